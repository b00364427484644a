#pragma once

// Sharpening against a blurred copy: the unsharp mask (a sampled Gaussian for
// small radii, three box passes per direction from radius 10 on) and simpler
// sharpeners against a box blur, with their line helpers.

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// A normalised, symmetric Gaussian kernel sampled over each tap's width for
// the radius; returns its odd length L and hands the new[] array to the caller.
int makeSubsampledGaussianKernel (double radius, double** kernel);

// One line of count pixels convolved channel by channel; near the ends only
// the taps inside the line count, renormalised by their sum.
void convolveLine (const double* kernel, int L, const uint8_t* src, uint8_t* dst, int count, int bytesPerPixel);

// One box pass of width d over a line: odd d centred; even d shifted left
// (shift -1) or right (shift +1). Each channel (sum + n / 2) / n over the n
// window pixels inside the line.
void boxBlurLine (int d, int shift, const uint8_t* src, uint8_t* dst, int count, int bytesPerPixel);

// target becomes the source sharpened against a blurred copy of it. Source
// and target have the same size; they may be the same picture. Nothing
// happens for other sizes, a missing picture or a radius or amount that is
// not a number.
void unsharpMask (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, double radius, double amount);

// target = clamp(trunc(f + (f - g) x amount)) against a box blur of radius x
// 1.75 of the source (sharpenAgainstBlurRgba with the target first).
void sharpenAgainstBlur (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, float radius, float amount);

// dst = clamp(trunc(f + (f - g) x amount)) against a box blur of radius x 1.75.
void sharpenAgainstBlurRgba (SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, float radius, float amount);
void sharpenAlphaAgainstBlur (SxImageAlphaByte* dst, const SxImageAlphaByte* src, float radius, float amount);
