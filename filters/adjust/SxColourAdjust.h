#pragma once

// Colour adjustments: weighted desaturation, hue shift, power (gamma)
// curves, solarize, unsharp sharpening against a box blur of fractional
// radius, the pencil-sketch composite, and the natural cubic spline that
// curve-based filters and the pencil brush use. The destination comes first.
// Rectangles have inclusive edges (null = the whole picture) and, like every
// extent here, are clipped to the destination and to the source.

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxPointList.h"

#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// g = trunc(G wG + R wR + B wB) (clamped) of each source pixel; dest's R, G, B
// = trunc(ch (1 - amount) + g amount) of the source channel (clamped); alpha
// the source's.
void desaturateFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float weightR, float weightG,
                     float weightB, float amount, const SxFloatRect* rect = nullptr);

// mask byte = trunc(R wR + G wG + B wB) of the source pixel, clamped.
void setGreyFrom (SxImageAlphaByte& mask, const SxImageRgbaBytes& source, float weightR, float weightG, float weightB,
                  const SxFloatRect* rect = nullptr);

// The HSL hue byte of every pixel plus trunc(amount x 100), modulo 256.
void shiftHue (SxImageRgbaBytes& picture, float amount);

// R, G, B (or every byte) = trunc(powf(v / 255, exponent) x 255), clamped;
// alpha kept.
void applyGamma (SxImageRgbaBytes& picture, float exponent);
void applyGamma (SxImageAlphaByte& mask, float exponent);

// Every colour channel of 128 or more becomes 255 - value; alpha copied.
void solarizeRgba (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source);

// Unsharp sharpening: the blur is the box blur of the source at the radius
// mixed with the one at R = max(ceil(radius), 1) by 1 - (R - radius), so a
// fractional radius interpolates; each channel becomes
// trunc((s - d) x amount + s), clamped; alpha the source's. dest may be the
// source.
void sharpenWithBlurMix (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float amount, float radius);
void sharpenWithBlurMix (SxImageAlphaByte& dest, const SxImageAlphaByte& source, float amount, float radius);

// Desaturate, invert, box blur (radius max(width, height) / 1024 x 10) and
// soft light with the source as base: a pencil-sketch look, into dest.
void pencilSketchFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source);

// The second derivatives of the natural cubic spline through the points, one
// float per point (the first and last 0); fewer than two points give an empty
// list. Callers pass increasing x; neighbouring points with equal x are
// merged into one (their mean y) and share its derivative, so nothing divides
// by zero.
std::vector<float> buildSplineCurve (const std::vector<SxFloatPoint>& points);
std::vector<float> buildSplineCurve (const SxPointList& points);
