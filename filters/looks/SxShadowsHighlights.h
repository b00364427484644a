#pragma once

// Shadow lift and highlight compression: each pixel's lightness is overlaid
// with blurred lightness maps at several scales (sizes for a 1024-pixel
// picture, scaled by max(width, height) / 1024), with saturation control;
// and the finished looks that chain them with levels, tone-range masks,
// masked blends and sharpening. A strength of 0 gives back the pixel handed
// in; pixels are packed words (alpha in the low byte).

#include <cstdint>

class SxImageRgbaBytes;

// overlay(L, q) of a lightness byte with a value byte, divisor 128, clamped.
int overlayLightness (int lightness, int value) noexcept;

uint32_t highlightCompressPixel (uint32_t pixel, uint8_t lightness, uint8_t wideLightness, float strength,
                                 float saturation);
uint32_t shadowLiftPixel (uint32_t pixel, uint8_t q, uint8_t r, float strength, float saturation);
uint32_t shadowOverlayPixel (uint32_t pixel, uint8_t inverseLightness, uint8_t r, float strength);
uint32_t extremesContrastPixel (uint32_t pixel, uint8_t q, float strength);

// dest and src have the same size (otherwise dest is left alone).
void shadowsHighlightsFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float shadowStrength,
                            float highlightStrength, float saturation);
void highlightsFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float saturation);
void shadowOverlayFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float strength);

void shadowsHighlightsLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float shadowStrength,
                            float highlightStrength, float saturation);
void shadowsHighlightsToneLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float shadowStrength,
                                float highlightStrength, float saturation);
void desaturatedSharpLook (SxImageRgbaBytes& dest, const SxImageRgbaBytes& src, float shadowStrength,
                           float highlightStrength, float sharpenAmount, float colourAmount);
