#pragma once

#include "core/images/SxPixel.h"

#include <cstdint>

// Per-pixel arithmetic that the renders call in their inner loops, and the
// conversions between RGB and the HSV, HLS and CMYK colour models. Channels
// are integers 0..255, hue in degrees 0..360.

// Straight-alpha source-over of a packed source word onto a pixel: source
// alpha 0 keeps the pixel, 255 copies the source, otherwise the blend is
// exactly rounded.
inline void compositePixelOver (SxPixel& destination, uint32_t source) noexcept
{
    const int a = (int) (source & 0xff);

    if (a == 0)
        return;

    if (a == 255)
    {
        destination = SxPixel::fromWord (source);
        return;
    }

    const int t = (255 - a) * destination.a;
    const int k = (t + ((t + 128) >> 8) + 128) >> 8;
    const int alpha = a + k;
    const float inv = (float) (1.0 / (double) alpha);

    const int sr = (int) ((source >> 8) & 0xff);
    const int sg = (int) ((source >> 16) & 0xff);
    const int sb = (int) ((source >> 24) & 0xff);

    destination.a = (uint8_t) alpha;
    destination.r = (uint8_t) (int) ((float) (sr * a + destination.r * k) * inv);
    destination.g = (uint8_t) (int) ((float) (sg * a + destination.g * k) * inv);
    destination.b = (uint8_t) (int) ((float) (sb * a + destination.b * k) * inv);
}

// compositePixelOver with the source alpha first scaled by an extra alpha
// 0..255 (exactly rounded).
void compositePixelOverWithAlpha (SxPixel& destination, const SxPixel& source, int alpha) noexcept;

// The interpolation between p1 (t = 0) and p2 (t = 1) used to resample
// pictures and curves.
float smoothInterpolate4 (float t, float p0, float p1, float p2, float p3) noexcept;

// The cubic convolution kernel with parameter -0.5.
float cubicKernel (float x) noexcept;

// r, g, b become hue, saturation, value.
void rgbToHsvInPlace (int& r, int& g, int& b) noexcept;

// hue, saturation, value become r, g, b; a hue beyond 360 changes nothing.
void hsvToRgbInPlace (int& h, int& s, int& v) noexcept;

// r, g, b become hue, saturation, lightness; returns the lightness.
int rgbToHlsInPlace (int& r, int& g, int& b) noexcept;

// hue, saturation, lightness become r, g, b.
void hlsToRgbInPlace (int& h, int& s, int& l) noexcept;

// round((max + min) x 0.5), halves away from zero.
int rgbToLightness (int r, int g, int b) noexcept;

// c, m, y become r, g, b under the black amount k.
void cmykToRgbInPlace (int& c, int& m, int& y, int k) noexcept;

// r, g, b become c, m, y; k goes in as the under-colour removal percentage
// and comes out as the black amount.
void rgbToCmykInPlace (int& r, int& g, int& b, int& k) noexcept;
