#pragma once

// Brightness and the two-sided power contrast curve, over colour pictures,
// grey pictures, single pixels, single bytes and single float values.
//
// For an exponent e the upper curve (values of 128 and above) is
// TU(e)[i] = trunc((1 - u^e x 0.5) x 255), u = 2 (1 - i / 255), and the lower
// curve (values below 128) TL(e)[i] = trunc(w^e x 0.5 x 255), w = 2 i / 255,
// both clamped to 0..255. A contrast c below 0 uses the exponent c + 1
// (flatter), above 0 the exponent 1 / (1 - c) (steeper).

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

using SxByteTable = std::array<uint8_t, 256>;

SxByteTable makeUpperContrastCurve (double exponent) noexcept;
SxByteTable makeLowerContrastCurve (double exponent) noexcept;

// Brightness tables. Scale form: b < 0 scales towards black (v (b + 1)),
// b >= 0 moves towards white ((1 - v / 255) b 255 + v). Offset form: adds
// b x 100 (computed as b / 2.55 x 255). Both truncate and clamp to 0..255.
SxByteTable makeScaleBrightnessTable (float brightness) noexcept;
SxByteTable makeOffsetBrightnessTable (float brightness) noexcept;

// The source's pixels through the offset brightness table (when the
// brightness is not 0) and then the contrast curve (when the contrast is not
// 0; limited to -0.99..0.99) into dest at the same places, alpha unchanged.
// The rectangle (inclusive edges, the whole source when null) is clipped to
// the source and to dest. dest may be the source.
void applyOffsetContrastCurve (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float brightness, float contrast,
                               const SxFloatRect* rect = nullptr);

// The same with the scale brightness table, into `picture`.
void applyContrastCurve (SxImageRgbaBytes& picture, const SxImageRgbaBytes& source, float brightness, float contrast,
                         const SxFloatRect* rect = nullptr);

// The same for every byte of a grey source, into `mask` (over the area both
// share); mask may be the source.
void applyContrastCurve (SxImageAlphaByte& mask, const SxImageAlphaByte& source, float brightness, float contrast);

// One value, nominally 0..1: brightness, then the contrast curve in float
// (contrast exactly 1 uses the exponent 127).
float applyBrightnessContrast (float value, float brightness, float contrast);

// R, G, B of a pixel (or one byte) through the scale brightness table and the
// contrast curve, always both (the contrast is not limited here). The tables
// are cached and rebuilt when the brightness or contrast changes; each thread
// keeps its own cache, so calls from several threads give the same results
// as from one.
void pixelBrightnessContrast (SxPixel& pixel, float brightness, float contrast);
void valueBrightnessContrast (uint8_t& value, float brightness, float contrast);
