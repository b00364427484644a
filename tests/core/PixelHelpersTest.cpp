/*
 * Checks pixel packing, blending, interpolation and colour-conversion functions against fixed
 * expected results. Most tests walk a table of rows: each row's input is copied into a local, the
 * function under test overwrites that copy, and the result is compared with the row's expectation.
 * Pixel and colour results are integers compared exactly, so the tables also pin down where a
 * function truncates and where it rounds. The text or input streamed after a comparison tells
 * which row failed. The tests share no state and can run in any order.
 */
#include "core/images/SxPixelHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>

namespace
{
// Carries three channels of whichever colour model a test needs, so the meaning of a, b and c
// changes between RGB, HSV, HLS and CMY tables.
struct Triple
{
    int a, b, c;
    bool operator== (const Triple& o) const { return a == o.a && b == o.b && c == o.c; }
};

// Serves both the values EXPECT_EQ prints and the "<< c.in" row labels. It has to stay in the same
// namespace as Triple, because argument-dependent lookup finds it there from inside the test
// library.
std::ostream& operator<< (std::ostream& os, const Triple& t)
{
    return os << "(" << t.a << ", " << t.b << ", " << t.c << ")";
}

} // namespace

// Readable pixels in failure messages (local to this file).
static void PrintTo (const SxPixel& p, std::ostream* os)
{
    *os << "A" << (int) p.a << " R" << (int) p.r << " G" << (int) p.g << " B" << (int) p.b;
}

TEST (PixelHelpers, PixelWordLayout)
{
    // The constructor takes alpha first, then red, green and blue. Alpha 0x11 lands in the lowest
    // byte of the word and blue 0x44 in the highest.
    const SxPixel p (0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ (p.toWord(), 0x44332211u);
    EXPECT_EQ (SxPixel::fromWord (0x44332211u), p);

    // Copying the bytes avoids reading the pixel through a pointer of another type. The equality
    // ties the word to a little-endian machine, where the lowest byte comes first in memory.
    uint32_t word = 0;
    std::memcpy (&word, &p, 4);
    EXPECT_EQ (word, p.toWord()) << "memory order A, R, G, B";
}

TEST (PixelHelpers, CompositePixelOver)
{
    // The destination counts with weight k = its alpha x (255 - source alpha) / 255. In the half
    // over half row that is 128 x 127 / 255 = 63.75, taken as 64, so the alpha is 128 + 64 = 192
    // and each channel is 255 x 64 / 192 = 85. In the half over opaque row blue is 200 x 127 / 255
    // = 99.6, cut to 99.
    const struct { SxPixel destination, source, expected; const char* what; } cases[] = {
        { { 200, 1, 2, 3 }, { 0, 255, 255, 255 }, { 200, 1, 2, 3 }, "transparent source keeps the pixel" },
        { { 200, 1, 2, 3 }, { 255, 9, 8, 7 }, { 255, 9, 8, 7 }, "opaque source replaces it" },
        { { 0, 0, 0, 0 }, { 128, 200, 100, 50 }, { 128, 200, 100, 50 }, "half alpha over transparent: colour unchanged" },
        { { 0, 77, 66, 55 }, { 128, 200, 100, 50 }, { 128, 200, 100, 50 }, "colour under alpha 0 does not count" },
        { { 255, 0, 100, 200 }, { 128, 200, 100, 0 }, { 255, 100, 100, 99 }, "half alpha over opaque: alpha 128 + 127" },
        { { 128, 255, 255, 255 }, { 128, 0, 0, 0 }, { 192, 85, 85, 85 }, "half over half: k = 64" },
        { { 255, 10, 10, 10 }, { 1, 255, 255, 255 }, { 255, 10, 10, 10 }, "alpha 1 over opaque: 1 x 245 / 255 truncates" },
    };

    for (const auto& c : cases)
    {
        SxPixel d = c.destination;
        compositePixelOver (d, c.source.toWord());
        EXPECT_EQ (d, c.expected) << c.what;
    }
}

TEST (PixelHelpers, BlendColor)
{
    // Ordered comparisons with NaN are false and converting it to an integer is undefined, so a
    // plain "opacity <= 0" test would let it through to the arithmetic.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Opacity is scaled to 0..255 and truncated: 0.003 gives 0.765, hence 0, and 0.5 on an opaque
    // colour gives alpha 127. In the row with weight 127, red is (10 x 127 + 200 x 128) / 255 =
    // 105.4, stored as 105.
    const struct { SxPixel destination, colour; float opacity; SxPixel expected; const char* what; } cases[] = {
        { { 255, 10, 20, 30 }, { 0, 200, 100, 0 }, 1.0f, { 255, 10, 20, 30 }, "transparent colour changes nothing" },
        { { 255, 10, 20, 30 }, { 255, 200, 100, 0 }, 0.0f, { 255, 10, 20, 30 }, "opacity 0 changes nothing" },
        { { 255, 10, 20, 30 }, { 255, 200, 100, 0 }, 0.003f, { 255, 10, 20, 30 }, "under one step truncates to nothing" },
        { { 255, 10, 20, 30 }, { 255, 200, 100, 0 }, nan, { 255, 10, 20, 30 }, "opacity not a number changes nothing" },
        { { 100, 10, 20, 30 }, { 255, 200, 100, 0 }, 1.0f, { 255, 200, 100, 0 }, "opaque colour at full opacity is copied" },
        { { 100, 10, 20, 30 }, { 255, 200, 100, 0 }, 3.0f, { 255, 200, 100, 0 }, "opacity above 1 copies too" },
        { { 255, 10, 20, 30 }, { 128, 200, 100, 0 }, 1.0f, { 255, 105, 60, 14 }, "half alpha over opaque: weight 127, channels truncate" },
        { { 128, 255, 255, 255 }, { 128, 0, 0, 0 }, 1.0f, { 192, 85, 85, 85 }, "half over half: weight 64" },
        { { 255, 10, 10, 10 }, { 1, 255, 255, 255 }, 1.0f, { 255, 10, 10, 10 }, "alpha 1 over opaque: 2795 / 255 truncates" },
        { { 0, 50, 50, 50 }, { 255, 90, 180, 240 }, 0.5f, { 127, 90, 180, 240 }, "over transparent the colour comes through whole" },
    };

    for (const auto& c : cases)
    {
        SxPixel d = c.destination;
        d.blendColor (c.colour.toWord(), c.opacity);
        EXPECT_EQ (d, c.expected) << c.what;
    }
}

TEST (PixelHelpers, CompositePixelOverWithAlpha)
{
    // The extra alpha is clamped to 0..255 and multiplied into the source alpha with rounding,
    // before blending. So 1 x 127 / 255 = 0.498 becomes 0 and the destination keeps even its own
    // alpha of 200.
    const struct { SxPixel destination, source; int alpha; SxPixel expected; const char* what; } cases[] = {
        { { 200, 1, 2, 3 }, { 255, 9, 8, 7 }, 255, { 255, 9, 8, 7 }, "both opaque: a copy" },
        { { 0, 0, 0, 0 }, { 255, 9, 8, 7 }, 128, { 128, 9, 8, 7 }, "extra alpha 128 on an opaque source" },
        { { 200, 1, 2, 3 }, { 255, 9, 8, 7 }, 0, { 200, 1, 2, 3 }, "extra alpha 0 keeps the pixel" },
        { { 0, 0, 0, 0 }, { 128, 9, 8, 7 }, 128, { 64, 9, 8, 7 }, "128 x 128 / 255 rounds to 64" },
        { { 200, 1, 2, 3 }, { 1, 9, 8, 7 }, 127, { 200, 1, 2, 3 }, "1 x 127 / 255 rounds to 0" },
        { { 0, 0, 0, 0 }, { 255, 9, 8, 7 }, 1000, { 255, 9, 8, 7 }, "extra alpha limited to 255" },
        { { 0, 0, 0, 0 }, { 255, 9, 8, 7 }, -5, { 0, 0, 0, 0 }, "negative extra alpha counts as 0" },
    };

    for (const auto& c : cases)
    {
        SxPixel d = c.destination;
        compositePixelOverWithAlpha (d, c.source, c.alpha);
        EXPECT_EQ (d, c.expected) << c.what;
    }

    // With an opaque source and full extra alpha it equals compositePixelOver.
    for (int a : { 0, 1, 64, 128, 200, 254, 255 })
    {
        // Both pixels start at alpha 90, so the destination's weight matters too. The source alpha
        // varies while the extra alpha stays 255, which leaves the source alpha as it is, and the
        // two routes must agree for transparent, partial and opaque sources.
        SxPixel viaAlpha (90, 10, 20, 30), plain (90, 10, 20, 30);
        const SxPixel source ((uint8_t) a, 200, 150, 100);
        compositePixelOverWithAlpha (viaAlpha, source, 255);
        compositePixelOver (plain, source.toWord());
        EXPECT_EQ (viaAlpha, plain) << a;
    }
}

TEST (PixelHelpers, InterpolationKernels)
{
    // The kernel is even in x. At 3 it gives -1 because the outer polynomial runs on instead of
    // dropping to 0 beyond 2, so callers must keep distances within 2.
    const struct { float x, expected; } kernel[] = {
        { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 2.0f, 0.0f }, { 0.5f, 0.5625f }, { -0.5f, 0.5625f },
        { 1.5f, -0.0625f }, { -1.5f, -0.0625f }, { 3.0f, -1.0f },
    };
    for (const auto& k : kernel)
        EXPECT_FLOAT_EQ (cubicKernel (k.x), k.expected) << k.x;

    // The fraction runs from the second sample to the third. At 0.5 the kernel weights are
    // -0.0625, 0.5625, 0.5625 and -0.0625, which gives 0.5625 + 1.125 - 0.1875 = 1.5. They add up
    // to 1, so flat input stays flat.
    EXPECT_FLOAT_EQ (smoothInterpolate4 (0.5f, 0, 1, 2, 3), 1.5f);
    EXPECT_FLOAT_EQ (smoothInterpolate4 (0.0f, 7, -3, 12, 40), -3.0f);
    EXPECT_FLOAT_EQ (smoothInterpolate4 (1.0f, 7, -3, 12, 40), 12.0f);
    EXPECT_FLOAT_EQ (smoothInterpolate4 (0.5f, 5, 5, 5, 5), 5.0f);
}

TEST (PixelHelpers, RgbToHsv)
{
    // Hue is in whole degrees from 0 to 359, saturation and value run from 0 to 255. Greys have no
    // spread between channels and black has no maximum to divide by, so their undefined parts are
    // fixed at 0.
    const struct { Triple in, out; } cases[] = {
        { { 255, 0, 0 }, { 0, 255, 255 } },
        { { 0, 0, 255 }, { 240, 255, 255 } },
        { { 10, 10, 10 }, { 0, 0, 10 } },
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 255, 128, 0 }, { 30, 255, 255 } },
        { { 255, 255, 0 }, { 60, 255, 255 } },   // ties go to red
        { { 0, 255, 255 }, { 180, 255, 255 } },  // then to green
        { { 255, 0, 255 }, { 300, 255, 255 } },
        { { 255, 0, 1 }, { 0, 255, 255 } },      // 359.76 rounds to 360, stored as 0
        { { 100, 50, 50 }, { 0, 128, 100 } },    // 0.5 x 255 = 127.5 rounds away from zero
    };

    for (const auto& c : cases)
    {
        Triple t = c.in;
        rgbToHsvInPlace (t.a, t.b, t.c);
        EXPECT_EQ (t, c.out) << c.in;
    }
}

TEST (PixelHelpers, HsvToRgb)
{
    // At hue 30 green is halfway up, 127.5, and rounds to 128. A hue past 360 leaves the triple
    // holding its HSV numbers, unlike hlsToRgbInPlace, which wraps it.
    const struct { Triple in, out; } cases[] = {
        { { 120, 255, 255 }, { 0, 255, 0 } },
        { { 360, 255, 255 }, { 255, 0, 0 } },     // 360 is taken as 0
        { { 0, 255, 255 }, { 255, 0, 0 } },
        { { 30, 255, 255 }, { 255, 128, 0 } },
        { { 240, 255, 128 }, { 0, 0, 128 } },
        { { 300, 255, 255 }, { 255, 0, 255 } },
        { { 77, 0, 90 }, { 90, 90, 90 } },         // no saturation: grey
        { { 400, 255, 255 }, { 400, 255, 255 } },  // beyond 360: unchanged
    };

    for (const auto& c : cases)
    {
        Triple t = c.in;
        hsvToRgbInPlace (t.a, t.b, t.c);
        EXPECT_EQ (t, c.out) << c.in;
    }

    // Round trips of fully saturated colours.
    for (const Triple rgb : { Triple { 255, 0, 0 }, Triple { 0, 255, 0 }, Triple { 0, 0, 255 }, Triple { 255, 255, 0 } })
    {
        // These hues are exactly 0, 120, 240 and 60 degrees, so storing them as integers loses
        // nothing and exact equality can be demanded.
        Triple t = rgb;
        rgbToHsvInPlace (t.a, t.b, t.c);
        hsvToRgbInPlace (t.a, t.b, t.c);
        EXPECT_EQ (t, rgb);
    }
}

TEST (PixelHelpers, HlsConversions)
{
    // The channels come back as hue, saturation, lightness, in that order despite the function's
    // name. Lightness is also the return value.
    const struct { Triple in, out; int lightness; } toHls[] = {
        { { 255, 255, 255 }, { 0, 0, 255 }, 255 },
        { { 0, 0, 0 }, { 0, 0, 0 }, 0 },
        { { 255, 0, 0 }, { 0, 255, 128 }, 128 },   // L = 127.5
        { { 0, 0, 255 }, { 240, 255, 128 }, 128 },
        { { 200, 100, 100 }, { 0, 121, 150 }, 150 }, // S = 100 x 255 / (511 - 300) = 120.85, + 0.5 truncated
    };

    for (const auto& c : toHls)
    {
        Triple t = c.in;
        EXPECT_EQ (rgbToHlsInPlace (t.a, t.b, t.c), c.lightness) << c.in;
        EXPECT_EQ (t, c.out) << c.in;
    }

    // Pure red does not survive a round trip: its lightness of 127.5 is stored as 128, which lifts
    // the two empty channels to 1.
    const struct { Triple in, out; } toRgb[] = {
        { { 0, 255, 128 }, { 255, 1, 1 } },     // m1 = 128 / 127.5 - 1
        { { 120, 255, 64 }, { 0, 128, 0 } },
        { { 55, 0, 90 }, { 90, 90, 90 } },
        { { 480, 255, 64 }, { 0, 128, 0 } },   // hues beyond 360 wrap once
    };

    for (const auto& c : toRgb)
    {
        Triple t = c.in;
        hlsToRgbInPlace (t.a, t.b, t.c);
        EXPECT_EQ (t, c.out) << c.in;
    }
}

TEST (PixelHelpers, Lightness)
{
    // Only the largest and smallest channels count: (10 + 31) / 2 = 20.5, whatever the middle one
    // holds.
    EXPECT_EQ (rgbToLightness (10, 20, 31), 21);   // 20.5 rounds up
    EXPECT_EQ (rgbToLightness (0, 0, 0), 0);
    EXPECT_EQ (rgbToLightness (255, 0, 0), 128);
    EXPECT_EQ (rgbToLightness (7, 7, 7), 7);
}

TEST (PixelHelpers, CmykConversions)
{
    // On input k is the percentage of the common grey moved into black. For the 50 percent row the
    // inverted channels are 200, 150 and 100, so black is 100 x 50 / 100 = 50 and the first ink is
    // (200 - 50) x 255 / (255 - 50) = 186.6, truncated to 186. Full black would make that divisor
    // 0, so the inks are 0 there.
    const struct { Triple in; int k; Triple out; int black; } toCmyk[] = {
        { { 0, 0, 0 }, 100, { 0, 0, 0 }, 255 },
        { { 0, 0, 0 }, 0, { 255, 255, 255 }, 0 },
        { { 55, 105, 155 }, 50, { 186, 124, 62 }, 50 },
        { { 55, 105, 155 }, 400, { 164, 82, 0 }, 100 },  // percentage limited to 100: black = min(200, 150, 100)
        { { -10, 300, 0 }, 100, { 255, 0, 255 }, 0 },    // channels limited to 0..255 first
    };

    for (const auto& c : toCmyk)
    {
        Triple t = c.in;
        // The same variable takes the percentage in and the black amount, 0 to 255, out, so the
        // table's value needs a copy.
        int k = c.k;
        rgbToCmykInPlace (t.a, t.b, t.c, k);
        EXPECT_EQ (t, c.out) << c.in << " k " << c.k;
        EXPECT_EQ (k, c.black) << c.in << " k " << c.k;
    }

    // Here k is the black amount itself, not a percentage. Truncation makes the way back inexact:
    // 186 x 205 / 255 = 149.5 becomes 149, plus 50 is 199, and 255 - 199 = 56 where the original
    // red was 55.
    const struct { Triple in; int k; Triple out; } toRgb[] = {
        { { 186, 124, 62 }, 50, { 56, 106, 156 } },
        { { 0, 100, 255 }, 0, { 255, 155, 0 } },
        { { 0, 0, 0 }, 255, { 0, 0, 0 } },
    };

    for (const auto& c : toRgb)
    {
        Triple t = c.in;
        cmykToRgbInPlace (t.a, t.b, t.c, c.k);
        EXPECT_EQ (t, c.out) << c.in;
    }
}
