#pragma once

// Small pictures for the filter tests and an exact comparison that names the
// first pixel where two pictures differ. Header only: the filter and stroke
// test binaries include it directly.
//
// Every generator is deterministic (its own small generator, seeded by the
// caller), so a failing case can be rebuilt from its arguments alone.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace lumetra::filtertest
{
// A small repeatable generator (xorshift32); seed 0 is taken as 1.
class TestNoise
{
public:
    explicit TestNoise (uint32_t seed) noexcept : state (seed == 0 ? 1u : seed) {}

    uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    uint8_t nextByte() noexcept { return (uint8_t) (next() >> 24); }

private:
    uint32_t state;
};

// --- Colour pictures ---------------------------------------------------------

// Every pixel the same.
inline SxImageRgbaBytes makeFlat (int width, int height, SxPixel colour)
{
    SxImageRgbaBytes picture (width, height);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        picture.data[i] = colour;
    return picture;
}

// Seeded noise in all four bytes; with opaque set, alpha is 255 everywhere.
inline SxImageRgbaBytes makeNoise (int width, int height, uint32_t seed, bool opaque = false)
{
    SxImageRgbaBytes picture (width, height);
    TestNoise noise (seed);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        p.a = opaque ? (uint8_t) 255 : noise.nextByte();
        p.r = noise.nextByte();
        p.g = noise.nextByte();
        p.b = noise.nextByte();
    }
    return picture;
}

// Opaque ramps: R rises from left to right over 0..255, G from top to
// bottom, B falls from left to right. Any size, 1 x 1 included.
inline SxImageRgbaBytes makeGradient (int width, int height)
{
    SxImageRgbaBytes picture (width, height);
    const int wd = width > 1 ? width - 1 : 1;
    const int hd = height > 1 ? height - 1 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.data[(int64_t) y * width + x] = SxPixel (255, (uint8_t) (x * 255 / wd), (uint8_t) (y * 255 / hd),
                                                             (uint8_t) (255 - x * 255 / wd));
    return picture;
}

// Vertical bands `step` columns wide that alternate between the two colours,
// starting with `first` at column 0: a sharp edge every `step` pixels.
inline SxImageRgbaBytes makeSteps (int width, int height, int step, SxPixel first, SxPixel second)
{
    SxImageRgbaBytes picture (width, height);
    const int s = step < 1 ? 1 : step;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.data[(int64_t) y * width + x] = ((x / s) % 2 == 0) ? first : second;
    return picture;
}

// A 1 x N (one row) or N x 1 (one column) strip of seeded noise.
inline SxImageRgbaBytes makeRowStrip (int length, uint32_t seed) { return makeNoise (length, 1, seed); }
inline SxImageRgbaBytes makeColumnStrip (int length, uint32_t seed) { return makeNoise (1, length, seed); }

// --- Grey pictures -----------------------------------------------------------

inline SxImageAlphaByte makeFlatMask (int width, int height, uint8_t value)
{
    SxImageAlphaByte mask (width, height);
    for (int64_t i = 0; i < (int64_t) mask.width * mask.height; ++i)
        mask.data[i] = value;
    return mask;
}

inline SxImageAlphaByte makeNoiseMask (int width, int height, uint32_t seed)
{
    SxImageAlphaByte mask (width, height);
    TestNoise noise (seed);
    for (int64_t i = 0; i < (int64_t) mask.width * mask.height; ++i)
        mask.data[i] = noise.nextByte();
    return mask;
}

// Rises from 0 at the left to 255 at the right (horizontal), or from the top
// to the bottom.
inline SxImageAlphaByte makeGradientMask (int width, int height, bool horizontal = true)
{
    SxImageAlphaByte mask (width, height);
    const int n = horizontal ? width : height;
    const int d = n > 1 ? n - 1 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.data[(int64_t) y * width + x] = (uint8_t) ((horizontal ? x : y) * 255 / d);
    return mask;
}

// Vertical bands `step` columns wide alternating between two values.
inline SxImageAlphaByte makeStepsMask (int width, int height, int step, uint8_t first, uint8_t second)
{
    SxImageAlphaByte mask (width, height);
    const int s = step < 1 ? 1 : step;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.data[(int64_t) y * width + x] = ((x / s) % 2 == 0) ? first : second;
    return mask;
}

inline SxImageAlphaByte makeRowStripMask (int length, uint32_t seed) { return makeNoiseMask (length, 1, seed); }
inline SxImageAlphaByte makeColumnStripMask (int length, uint32_t seed) { return makeNoiseMask (1, length, seed); }

// The odd sizes every operation must survive: 1 x 1, strips both ways, and
// a small picture with odd sides.
struct OddSize
{
    int width;
    int height;
};

inline const OddSize kOddSizes[] = { { 1, 1 }, { 1, 7 }, { 7, 1 }, { 13, 5 }, { 3, 17 } };

// --- Exact comparison --------------------------------------------------------

inline std::string describePixel (const SxPixel& p)
{
    std::ostringstream s;
    s << "(A " << (int) p.a << ", R " << (int) p.r << ", G " << (int) p.g << ", B " << (int) p.b << ")";
    return s.str();
}

// Success when both pictures have the same size and bytes; otherwise the
// message names the size mismatch or the first differing pixel (row by row)
// with both values.
inline ::testing::AssertionResult picturesEqual (const SxImageRgbaBytes& actual, const SxImageRgbaBytes& expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            const SxPixel& a = actual.data[(int64_t) y * actual.width + x];
            const SxPixel& e = expected.data[(int64_t) y * expected.width + x];
            if (a != e)
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): "
                                                     << describePixel (a) << ", expected " << describePixel (e);
        }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult picturesEqual (const SxImageAlphaByte& actual, const SxImageAlphaByte& expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
        {
            const int a = actual.data[(int64_t) y * actual.width + x];
            const int e = expected.data[(int64_t) y * expected.width + x];
            if (a != e)
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): " << a
                                                     << ", expected " << e;
        }
    return ::testing::AssertionSuccess();
}

inline SxPixel pixelAt (const SxImageRgbaBytes& picture, int x, int y)
{
    return picture.data[(int64_t) y * picture.width + x];
}

inline uint8_t byteAt (const SxImageAlphaByte& mask, int x, int y)
{
    return mask.data[(int64_t) y * mask.width + x];
}
} // namespace lumetra::filtertest
