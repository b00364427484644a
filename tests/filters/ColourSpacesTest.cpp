/*
 * Checks the colour space conversions at two levels: functions on three floats, and converters for
 * whole pictures. The float functions are tested by round trips, known values and, where OpenCV is
 * available, its own Lab conversion. The picture converters are then held to the pixel form,
 * pixelToLab, whose floats are scaled and cut to bytes here in the same way, so an error in the
 * pixel form itself shows only in the tests with known values, round trips or OpenCV. In-place
 * conversion must give the same bytes as conversion into a second picture.
 */
#include "filters/colour/SxColourSpaces.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxImageRgbaFloat.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

#if LUMETRA_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace lumetra::filtertest;

namespace
{
using Conversion = void (*) (float*, float*, float*, float, float, float);

struct Triple
{
    float a, b, c;
};

Triple run (Conversion f, Triple in)
{
    Triple out {};
    f (&out.a, &out.b, &out.c, in.a, in.b, in.c);
    return out;
}
} // namespace

TEST (ColourSpaces, EveryPairRoundTrips)
{
    struct Pair
    {
        const char* name;
        Conversion forward, back;
        float tolerance;
    };
    const Pair pairs[] = {
        { "yuv", rgbToYuv, yuvToRgb, 1e-4f },          { "ycbcr", rgbToYCbCr, yCbCrToRgb, 1e-4f },
        { "jpeg", rgbToJpegYCbCr, jpegYCbCrToRgb, 1e-4f }, { "ypbpr", rgbToYPbPr, yPbPrToRgb, 1e-4f },
        { "ydbdr", rgbToYDbDr, yDbDrToRgb, 1e-3f },      { "yiq", rgbToYiq, yiqToRgb, 1e-4f },
        { "hsv", rgbToHsv, hsvToRgb, 1e-5f },            { "hsl", rgbToHsl, hslToRgb, 1e-5f },
        { "hsi", rgbToHsi, hsiToRgb, 1e-4f },            { "lab", rgbToLab, labToRgb, 1e-3f },
        { "luv", rgbToLuv, luvToRgb, 1e-3f },            { "lch", rgbToLch, lchToRgb, 1e-3f },
        { "cat02", rgbToCat02Lms, cat02LmsToRgb, 1e-3f },
    };
    // The largest component is blue, red, a tie of red and green, and green in turn, so the hue
    // formulas are entered from each side. None is grey, since a grey has no hue to carry through
    // the round trip.
    const Triple colours[] = { { 0.2f, 0.4f, 0.6f }, { 0.9f, 0.1f, 0.3f }, { 0.5f, 0.5f, 0.1f }, { 0.05f, 0.7f, 0.35f } };
    for (const Pair& p : pairs)
        for (const Triple c : colours)
        {
            const Triple back = run (p.back, run (p.forward, c));
            EXPECT_NEAR (back.a, c.a, p.tolerance) << p.name;
            EXPECT_NEAR (back.b, c.b, p.tolerance) << p.name;
            EXPECT_NEAR (back.c, c.c, p.tolerance) << p.name;
        }
}

TEST (ColourSpaces, HueSpacesKnownValues)
{
    struct Case
    {
        const char* name;
        Conversion f;
        Triple in, expected;
    };
    // Hue is in degrees, the other values in 0..1. For (1, 0, 0.5) the hue is 60 x (0 - 0.5) =
    // -30, reported as 330. For (1, 0.5, 0.5) the lightness is (1 + 0.5) / 2 = 0.75 and the
    // saturation 0.5 / (1 - 0.5) = 1. Greys and black have no defined hue and must return 0, not a
    // division by zero.
    const Case cases[] = {
        { "hsv red", rgbToHsv, { 1, 0, 0 }, { 0, 1, 1 } },
        { "hsv blue", rgbToHsv, { 0, 0, 1 }, { 240, 1, 1 } },
        { "hsv magenta side", rgbToHsv, { 1, 0, 0.5f }, { 330, 1, 1 } },
        { "hsv grey", rgbToHsv, { 0.4f, 0.4f, 0.4f }, { 0, 0, 0.4f } },
        { "hsv black", rgbToHsv, { 0, 0, 0 }, { 0, 0, 0 } },
        { "hsl half lightness", rgbToHsl, { 1, 0, 0 }, { 0, 1, 0.5f } },
        { "hsl light", rgbToHsl, { 1, 0.5f, 0.5f }, { 0, 1, 0.75f } },
        { "hsv 360 wraps", hsvToRgb, { 360, 1, 1 }, { 1, 0, 0 } },
        { "hsv -60 is 300", hsvToRgb, { -60, 1, 1 }, { 1, 0, 1 } },
        { "hsv not a number", hsvToRgb, { NAN, 1, 1 }, { 0, 0, 0 } },
        { "hsi black", rgbToHsi, { 0, 0, 0 }, { 0, 0, 0 } },
        { "hsi green", rgbToHsi, { 0, 1, 0 }, { 120, 1, 1.0f / 3.0f } },
        { "luv black", luvToXyz, { 0, 5, 5 }, { 0, 0, 0 } },
    };
    for (const Case& c : cases)
    {
        const Triple out = run (c.f, c.in);
        EXPECT_NEAR (out.a, c.expected.a, 1e-4f) << c.name;
        EXPECT_NEAR (out.b, c.expected.b, 1e-4f) << c.name;
        EXPECT_NEAR (out.c, c.expected.c, 1e-4f) << c.name;
    }
}

TEST (ColourSpaces, XyzToRgbLiftsNegativeComponents)
{
    // Pure X gives R > 0, G < 0, B > 0: G is lifted to exactly 0.
    float r, g, b;
    xyzToRgb (&r, &g, &b, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ (g, 0.0f);
    EXPECT_GT (r, 0.0f);
    EXPECT_GT (b, 0.0f);
}

TEST (ColourSpaces, LabOfBlackWhiteAndPixels)
{
    SxImageRgbaBytes picture (3, 1);
    picture.data[0] = SxPixel (255, 0, 0, 0);
    picture.data[1] = SxPixel (7, 255, 255, 255);
    picture.data[2] = SxPixel (255, 255, 0, 0);
    SxImageRgbaBytes lab (3, 1);
    convertToLab (picture, lab);
    EXPECT_EQ (lab.data[0], SxPixel (255, 0, 128, 128));
    EXPECT_EQ (lab.data[1].a, 7);
    // White has L = 100, and 100 x 2.55 = 255; a float just below that is cut to 254, so both
    // bytes pass.
    EXPECT_GE (lab.data[1].r, 254);
    EXPECT_NEAR (lab.data[1].g, 128, 1);
    EXPECT_NEAR (lab.data[1].b, 128, 1);
    // Red: L 53.24, a 80.09, b 67.20.
    EXPECT_EQ (lab.data[2].r, (int) (53.24f * 2.55f));
    // 80.09 + 128 = 208.09 and 67.20 + 128 = 195.20; the offset of 128 lets the signed a and b fit
    // a byte.
    EXPECT_NEAR (lab.data[2].g, 208, 1);
    EXPECT_NEAR (lab.data[2].b, 195, 1);

    // In place gives the same bytes; the float form holds A, L, a, b.
    SxImageRgbaBytes inPlace (picture);
    convertToLab (inPlace, inPlace);
    EXPECT_TRUE (picturesEqual (inPlace, lab));

    SxImageRgbaFloat labFloat (3, 1);
    convertToLabFloat (picture, labFloat);
    // The field names mislead in a Lab float picture: r holds alpha, g holds L, b holds the a
    // component and a holds the b component. Alpha stays on its 0..255 scale, so 7 becomes 7.0.
    EXPECT_EQ (labFloat.data[1].r, 7.0f);
    EXPECT_NEAR (labFloat.data[2].g, 53.24f, 0.01f);
    EXPECT_NEAR (labFloat.data[2].b, 80.09f, 0.05f);
    EXPECT_NEAR (labFloat.data[2].a, 67.20f, 0.05f);

    LabColor colour;
    colour.first = 42.0f;
    pixelToLab (picture.data[2], colour);
    // pixelToLab writes l, a and b only; whatever the caller keeps in first has to survive.
    EXPECT_EQ (colour.first, 42.0f);
    EXPECT_EQ (colour.l, labFloat.data[2].g);

    SxImageAlphaByte mask (3, 1);
    lightnessToMask (labFloat, mask);
    EXPECT_EQ (mask.data[0], 0);
    EXPECT_EQ (mask.data[2], (int) (labFloat.data[2].g / 100.0f * 255.0f));
    mask.data[0] = 51;
    setLightnessFromMask (labFloat, mask);
    // The mask byte maps back as 51 / 255 x 100 = 20. Only L is replaced, so the alpha in r keeps
    // its 255.
    EXPECT_FLOAT_EQ (labFloat.data[0].g, 20.0f);
    EXPECT_EQ (labFloat.data[0].r, 255.0f);
}

TEST (ColourSpaces, LabPicturesComeBack)
{
    const SxImageRgbaBytes source = makeNoise (11, 7, 21);
    SxImageRgbaFloat labFloat (11, 7);
    convertToLabFloat (source, labFloat);
    SxImageRgbaBytes back (11, 7);
    labFloatImageToRgba (back, labFloat);
    for (int i = 0; i < 77; ++i)
    {
        EXPECT_EQ (back.data[i].a, source.data[i].a);
        EXPECT_NEAR (back.data[i].r, source.data[i].r, 1) << i;
        EXPECT_NEAR (back.data[i].g, source.data[i].g, 1) << i;
        EXPECT_NEAR (back.data[i].b, source.data[i].b, 1) << i;
    }

    // The byte form loses precision (L in steps of 1 / 2.55) but stays close.
    SxImageRgbaBytes lab (11, 7);
    convertToLab (source, lab);
    labImageToRgba (back, lab);
    for (int i = 0; i < 77; ++i)
    {
        EXPECT_EQ (back.data[i].a, source.data[i].a);
        EXPECT_NEAR (back.data[i].g, source.data[i].g, 12) << i;
    }

    // Odd sizes and a smaller output never go outside either picture.
    for (const OddSize s : kOddSizes)
    {
        const SxImageRgbaBytes odd = makeNoise (s.width, s.height, 2);
        SxImageRgbaBytes small (1, 1);
        convertToLab (odd, small);
        // The noise bytes are read as Lab here, so many triples match no real RGB colour and still
        // have to be converted. The 1 x 1 output limits how much of the source is read.
        labImageToRgba (small, odd);
        SxImageRgbaFloat f (s.width + 1, 1);
        convertToLabFloat (odd, f);
        labFloatImageToRgba (small, f);
    }
}

#if LUMETRA_HAVE_OPENCV
TEST (ColourSpaces, LabAgreesWithOpenCv)
{
    const SxImageRgbaBytes source = makeNoise (16, 16, 5);
    // Float input in 0..1 makes OpenCV return L in 0..100 and unshifted a and b, the same scale as
    // rgbToLab. With 8-bit input it would scale them to bytes and the comparison would fail.
    cv::Mat rgb (16, 16, CV_32FC3);
    for (int i = 0; i < 256; ++i)
        rgb.at<cv::Vec3f> (i / 16, i % 16) = cv::Vec3f (source.data[i].r / 255.0f, source.data[i].g / 255.0f,
                                                         source.data[i].b / 255.0f);
    cv::Mat lab;
    cv::cvtColor (rgb, lab, cv::COLOR_RGB2Lab);
    for (int i = 0; i < 256; ++i)
    {
        float L, a, b;
        rgbToLab (&L, &a, &b, source.data[i].r / 255.0f, source.data[i].g / 255.0f, source.data[i].b / 255.0f);
        const cv::Vec3f e = lab.at<cv::Vec3f> (i / 16, i % 16);
        // OpenCV's matrix and gamma approximation differ in the fourth digit.
        EXPECT_NEAR (L, e[0], 0.25f) << i;
        EXPECT_NEAR (a, e[1], 0.5f) << i;
        EXPECT_NEAR (b, e[2], 0.5f) << i;
    }
}
#endif

TEST (ColourSpaces, PictureConverterMatchesThePixelForm)
{
    // Flat runs (one colour reused) and noise (every colour new).
    const SxImageRgbaBytes pictures[] = {
        makeSteps (12, 3, 4, SxPixel (200, 10, 200, 30), SxPixel (255, 250, 40, 90)),
        makeNoise (9, 9, 44),
        makeGradient (16, 5),
    };
    for (const SxImageRgbaBytes& picture : pictures)
    {
        SxImageRgbaBytes lab (picture.width, picture.height);
        convertToLab (picture, lab);
        for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        {
            LabColor c;
            pixelToLab (picture.data[i], c);
            // Clamps first and then truncates, without rounding: 135.76 becomes 135. The picture
            // converter must cut in the same way, or bytes differ by one.
            auto byteOf = [] (float v) { return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v); };
            const SxPixel expected (picture.data[i].a, (uint8_t) byteOf (c.l * 2.55f), (uint8_t) byteOf (c.a + 128.0f),
                                    (uint8_t) byteOf (c.b + 128.0f));
            ASSERT_EQ (lab.data[i], expected) << "pixel " << i << " " << describePixel (picture.data[i]);
        }
    }
}

namespace
{
// Converts every `step`-th 24-bit colour with the picture converter and
// checks each against the bytes of the pixel form; returns the mismatches.
long labMismatches (int step)
{
    // Rounds up so that the last partial step is included. A step of 251 gives 66842 colours, the
    // last being 66841 x 251 = 16777091, still below 2^24.
    const int count = (16777216 + step - 1) / step;
    SxImageRgbaBytes colours (count, 1), lab (count, 1);
    for (int i = 0; i < count; ++i)
    {
        const int c = i * step;
        // Spreads the 24-bit number over R, G and B, the casts dropping the higher bits. With a
        // step of 251, i = 2 gives 502 = 256 + 246, so the colour is (0, 1, 246).
        colours.data[i] = SxPixel (255, (uint8_t) (c >> 16), (uint8_t) (c >> 8), (uint8_t) c);
    }
    convertToLab (colours, lab);
    // In place, the colours that go a slower way are read before any
    // neighbour's bytes land on them.
    SxImageRgbaBytes inPlace (colours);
    convertToLab (inPlace, inPlace);
    EXPECT_TRUE (picturesEqual (inPlace, lab));
    long bad = 0;
    for (int i = 0; i < count; ++i)
    {
        LabColor c;
        pixelToLab (colours.data[i], c);
        auto byteOf = [] (float v) { return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (int) v); };
        const SxPixel expected (255, (uint8_t) byteOf (c.l * 2.55f), (uint8_t) byteOf (c.a + 128.0f),
                                (uint8_t) byteOf (c.b + 128.0f));
        if (lab.data[i] != expected)
        {
            // Only the first five mismatches are printed, as a broken converter could fail for
            // millions of colours; the count goes on.
            if (bad < 5)
                ADD_FAILURE() << describePixel (colours.data[i]) << " gave " << describePixel (lab.data[i])
                              << ", expected " << describePixel (expected);
            ++bad;
        }
    }
    return bad;
}
} // namespace

// The picture converter (with its table of decoded bytes and its reuse along
// runs) must give the pixel form's bytes for every colour. A sample runs
// always; every colour (a few seconds) on request.
TEST (ColourSpaces, PictureConverterMatchesThePixelFormForSampledColours)
{
    EXPECT_EQ (labMismatches (251), 0);
}

// GoogleTest skips tests whose name starts with DISABLED_ unless it is run with
// --gtest_also_run_disabled_tests. A step of 1 needs three pictures of 16777216 pixels each in
// memory at once.
TEST (ColourSpaces, DISABLED_PictureConverterMatchesThePixelFormForEveryColour)
{
    EXPECT_EQ (labMismatches (1), 0);
}
