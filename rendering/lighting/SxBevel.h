#pragma once

// The distance bevel that turns the hard edge of a mask into a ramp, and the
// height profiles that shape the ramp (straight, or torn with noise).

#include "rendering/SxOctaveNoise.h"

#include <cstdint>

class SxImageAlphaByte;

// Height profile of a bevel: maps the normalised distance t (0 where the
// ramp starts, 1 at its full height) of the pixel (x, y) to a value in 0..1.
// The base profile is the linear ramp.
class SxBevelCallback
{
public:
    virtual ~SxBevelCallback() = default;
    virtual float evaluate (float t, float x, float y, float scale);
};

// A hard edge: 1 anywhere on the ramp, 0 before it.
class SxBevelStraight : public SxBevelCallback
{
public:
    float evaluate (float t, float x, float y, float scale) override;
};

// Torn steps whose position along the ramp wanders with octave noise.
class SxBevelRipOutside : public SxBevelCallback
{
public:
    SxBevelRipOutside();
    float evaluate (float t, float x, float y, float scale) override;

    SxOctaveNoise noise;
    float noiseScale = 1.0f;
};

class SxBevelRipInside : public SxBevelCallback
{
public:
    SxBevelRipInside();
    float evaluate (float t, float x, float y, float scale) override;

    SxOctaveNoise noise;
    float noiseScale = 1.0f;
};

// Distance bevel of width n: outward grows a ramp outside the shape (255 on
// the edge, 0 at n pixels out; the inside keeps its values); inward puts the
// ramp inside (0 on the edge, 255 about n pixels in; the outside stays 0).
// An optional profile reshapes the ramp. src and dst may be the same mask.
// Widths above sxMaxBevelWidth are taken as that width: in any mask that fits
// in memory the ramp is then flat to the last bit.
constexpr int sxMaxBevelWidth = 1 << 30;
void bevelMask (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile);

// Boundary flags of one row: 1 where the centre pixel is at least 128 and one
// of its eight neighbours (within the row's ends) is below 128, else 0.
void markMaskBoundary (uint8_t* out, const uint8_t* above, const uint8_t* centre, const uint8_t* below, int width);

// Blur, then with a profile every partial pixel is reshaped by it (without one
// every non-zero pixel becomes 255).
void blurAndProfileMask (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius, SxBevelCallback* profile);

// bevelMask whose result is then multiplied by the source (outward = false)
// or by its inverse (outward = true), keeping the ramp on one side only.
void bevelMaskClipped (const SxImageAlphaByte* src, SxImageAlphaByte* dst, int n, bool outward, SxBevelCallback* profile);
