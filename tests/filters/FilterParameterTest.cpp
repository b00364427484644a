// Parameters that are not numbers, infinite or absurd: every filter of the
// CImg family, the watershed, the diffusions, the line integral and the
// equalisation either leave the picture alone or give a picture, never a
// crash, a hang or undefined arithmetic (the sanitizer build runs this too).
#include "filters/cimg/CImgBridges.h"
#include "filters/cimg/CImgFilters.h"
#include "filters/equalise/FourierEqualise.h"
#include "filters/regions/Watershed.h"
#include "filters/smoothing/LineIntegralSmoothing.h"
#include "filters/smoothing/TensorDiffusion.h"
#include "tests/filters/CImgPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace cimgtest;

// Runs in two stages: a table of in-place colour filters goes through one shared loop, then the
// mask diffusion and mask watershed, whose arguments differ, are called by hand. The checks are
// loose because many cases may validly return either the input or a filtered picture; simply
// returning from each call is part of the test.
TEST (FilterParameterTest, NonFiniteAndAbsurdParameters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; std::function<void (SxImageRgbaBytes&)> apply; };
    // One row per call, with the name printed on failure. INT_MIN is the harshest negative level
    // count, since negating it overflows int. The equalise rows pass p as both picture arguments,
    // so they also exercise source and destination being the same object.
    const Case cases[] = {
        { "deriche nan", [=] (SxImageRgbaBytes& p) { blurColourDeriche (p, nan); } },
        { "deriche inf", [=] (SxImageRgbaBytes& p) { blurColourDeriche (p, inf); } },
        { "deriche -inf", [=] (SxImageRgbaBytes& p) { blurColourDeriche (p, -inf); } },
        { "deriche huge", [=] (SxImageRgbaBytes& p) { blurColourDeriche (p, 1e30f); } },
        { "quantize negative", [=] (SxImageRgbaBytes& p) { quantizeColourLevels (p, std::numeric_limits<int>::min()); } },
        { "bilateral nan", [=] (SxImageRgbaBytes& p) { blurColourBilateral (p, nan, nan, nan, 1); } },
        { "bilateral inf", [=] (SxImageRgbaBytes& p) { blurColourBilateral (p, inf, inf, -inf, 2); } },
        { "bilateral huge", [=] (SxImageRgbaBytes& p) { blurColourBilateral (p, 1e20f, 1e20f, 1e9f, 1); } },
        { "bilateral zero", [=] (SxImageRgbaBytes& p) { blurColourBilateral (p, 0.0f, 0.0f, 0.0f, 1); } },
        { "lanczos nan", [=] (SxImageRgbaBytes& p) { resizeLanczos (p, nan, 4.0f); } },
        { "lanczos inf", [=] (SxImageRgbaBytes& p) { resizeLanczos (p, inf, inf); } },
        { "lanczos negative", [=] (SxImageRgbaBytes& p) { resizeLanczos (p, -5.0f, 3.0f); } },
        { "lanczos absurd", [=] (SxImageRgbaBytes& p) { resizeLanczos (p, 1e6f, 1e6f); } },
        { "gradient nan", [=] (SxImageRgbaBytes& p) { gradientMagnitude (p, nan, nan, true); } },
        { "gradient inf", [=] (SxImageRgbaBytes& p) { gradientMagnitude (p, inf, inf, false); } },
        { "gradient negative power", [=] (SxImageRgbaBytes& p) { gradientMagnitude (p, 0.0f, -1.0f, false); } },
        { "watershed nan", [=] (SxImageRgbaBytes& p) { watershedRegions (p, nan, nan, 0); } },
        { "watershed inf", [=] (SxImageRgbaBytes& p) { watershedRegions (p, inf, inf, 0); } },
        { "line integral nan", [=] (SxImageRgbaBytes& p) { smoothColourAlongTensorLines (p, nan, nan, nan, nan); } },
        { "line integral inf", [=] (SxImageRgbaBytes& p) { smoothColourAlongTensorLines (p, inf, 0.5f, inf, inf); } },
        { "line integral negative", [=] (SxImageRgbaBytes& p) { smoothColourAlongTensorLines (p, -60.0f, -1.0f, -30.0f, -1.0f); } },
        { "equalise nan", [=] (SxImageRgbaBytes& p) { equalizeHistogramFourier (p, p, nan, nan, nan, nan, nan); } },
        { "equalise inf", [=] (SxImageRgbaBytes& p) { equalizeHistogramFourier (p, p, inf, 1.0f, inf, inf, -inf); } },
        { "equalise negative", [=] (SxImageRgbaBytes& p) { equalizeHistogramFourier (p, p, -5.0f, 2.0f, 1.0f, -1.0f, 3.0f); } },
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so a filter never receives what the previous one left behind.
        SxImageRgbaBytes picture (7, 6);
        fillNoise (picture, 31);
        const SxImageRgbaBytes original (picture);
        c.apply (picture);
        // ASSERT leaves the whole test, skipping the remaining cases and the mask stage; the
        // comparison below needs a picture that still has pixels.
        ASSERT_FALSE (picture.isNull()) << c.name;
        // A resize may change the dimensions, and then no pixel-for-pixel comparison with the
        // original is possible. At equal size only alpha must survive; colours are free to change.
        if (picture.width == original.width && picture.height == original.height)
        {
            EXPECT_TRUE (sameAlpha (picture, original)) << c.name;
        }
    }

    // The mask diffusion with a given field: an infinite amount runs the
    // capped number of passes; not a number runs none.
    SxImageAlphaByte mask (6, 5);
    // Fills all 6 x 5 bytes with distinct values from 0 to 29 x 8 = 232, so nothing wraps and
    // there is contrast for the diffusion to change.
    for (int i = 0; i < 30; ++i)
        mask.data[i] = (uint8_t) (i * 8);
    TensorField field;
    // Computed once from the untouched mask and passed to both runs, which therefore differ only
    // in the amount.
    diffusionTensorsForMask (field, mask);
    SxImageAlphaByte none (mask), capped (mask);
    diffuseMaskAlongTensors (none, nan, false, &field);
    diffuseMaskAlongTensors (capped, inf, false, &field);
    EXPECT_TRUE (std::equal (none.data, none.data + 30, mask.data));
    // Guards against infinity being treated like NaN and skipped: at least one byte must have
    // moved.
    EXPECT_FALSE (std::equal (capped.data, capped.data + 30, mask.data));
    // Has no expectation beyond returning. It stays last because it is handed mask itself, the
    // reference for the two comparisons above.
    watershedRegionsMask (mask, nan, inf);
}
