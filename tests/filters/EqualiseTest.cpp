#include "filters/equalise/FourierEqualise.h"
#include "tests/filters/CImgPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace cimgtest;

namespace
{
SxImageRgbaBytes greyPicture (int w, int h, uint8_t grey, uint8_t alpha = 90)
{
    SxImageRgbaBytes picture (w, h);
    fillFlat (picture, SxPixel (alpha, grey, grey, grey));
    return picture;
}

// The colour output of one source pixel at a new luminance e.
SxPixel outputFor (SxPixel colour, int e, int mode)
{
    SxImageRgbaBytes source (1, 1), destination (1, 1);
    source.data[0] = colour;
    destination.data[0] = SxPixel (33, 1, 2, 3);
    FourierHeJob job (destination, source);
    job.settings.inputKind = 0;
    job.settings.colourMode = mode;
    job.accumulator.assign (1, (int16_t) (e * 128 - 16320));
    job.writeOutput();
    return destination.data[0];
}
} // namespace

TEST (EqualiseTest, DefaultOnUniformGreys)
{
    // Every window mean equals the pixel's own grey, the terms cancel and
    // each grey ends near 127.5 + 0.55 (g - 127.5).
    struct Case { int w, h; uint8_t grey; uint8_t expected; };
    const Case cases[] = { { 40, 30, 200, 167 }, { 40, 30, 0, 57 }, { 40, 30, 255, 197 },
                           { 23, 31, 128, 127 },
                           { 1, 20, 200, 167 }, { 20, 1, 0, 57 }, { 1, 1, 255, 197 } }; // windows of one pixel
    for (const Case& c : cases)
    {
        SxImageRgbaBytes picture = greyPicture (c.w, c.h, c.grey);
        equalizeHistogramFourierDefault (picture);
        for (int64_t i = 0; i < picture.getPixelCount(); ++i)
            ASSERT_EQ (picture.data[i], SxPixel (90, c.expected, c.expected, c.expected))
                << c.w << " x " << c.h << " grey " << (int) c.grey << " pixel " << i;
    }
}

TEST (EqualiseTest, DefaultSettingsAccumulatorStartAndActiveTerms)
{
    SxImageRgbaBytes picture = greyPicture (8, 6, 200);
    FourierHeJob job (picture, picture);
    FourierHeSettings& s = job.settings;
    s.inputKind = 0;
    s.sizeW = s.sizeH = 5;
    s.numberOfTerms = 45;
    s.heFactor = 0.0f;
    s.smootherWidth = 0.0f;
    s.passThrough = 0.55f;
    ASSERT_TRUE (job.prepare());
    EXPECT_EQ (s.activeTerms, 43);
    EXPECT_FLOAT_EQ (s.coefficientTolerance, 0.0025f);
    EXPECT_EQ (s.cosW[7], 2);
    EXPECT_EQ (s.sinH[45], 2);

    job.startAccumulator();
    EXPECT_EQ (job.accumulator[0], 5104);
    EXPECT_EQ (job.accumulator[47], 5104);

    EXPECT_EQ (job.settingsReport(),
               "HE factor: 0.000000.\n"
               "Colour input; colour output.\n"
               "Standard precision process.\n"
               "Gaussian smoother width: 0.000000.\n"
               "Hamming windowing of HE series.\n"
               "Prescale: 1.000000\tInput offset: 127.500000.\n"
               "Pass-thru, factor 0.550000.\n"
               "Coefficient tolerance 0.002500; active terms 43.\n"
               "Window filtering.\n"
               "Term:  cos-w cos-h sin-w sin-h; series; addback.\n");
}

TEST (EqualiseTest, ReportOfOtherSettings)
{
    SxImageRgbaBytes picture = greyPicture (8, 6, 10);
    FourierHeJob job (picture, picture);
    FourierHeSettings& s = job.settings;
    s.numberOfTerms = 6;
    s.seriesSource = 0;
    s.gaussianSmoothing = false;
    s.hammingWindow = false;
    s.diagnosticField = 3;
    s.addbackMode = 2;
    s.addbackFactor = 0.25f;
    s.windowAddback = false;
    s.filterType = 1;
    s.sizeW = s.sizeH = 2;
    s.passThrough = 0.0f;
    s.prescaleGiven = 0;
    ASSERT_TRUE (job.prepare());
    EXPECT_EQ (s.firstTerm, 6);
    EXPECT_FLOAT_EQ (s.prescale, 1.7f);
    EXPECT_EQ (job.settingsReport(),
               "Gray input; gray output.\n"
               "Standard precision process.\n"
               "Prescale: 1.700000\tInput offset: 127.500000.\n"
               "Addback: local-mean, factor 0.250000, coefficients NOT windowed/blurred.\n"
               "Coefficient tolerance 0.002500; active terms 6.\n"
               "DIAGNOSTIC OUTPUT: Raw sine field.\n"
               "Biased diffusion filtering.\n"
               "Term:  cos-d sin-d; series; addback.\n");

    // The job steps from the first term to the output and back to 0.
    EXPECT_TRUE (job.runTerm());
    EXPECT_EQ (job.nextTerm, 7);
    EXPECT_FALSE (job.runTerm());
    EXPECT_EQ (job.nextTerm, 0);
}

TEST (EqualiseTest, IdentitySettingsKeepTheGrey)
{
    // No term (term scale below 1/15) and nothing mixed in: the pass-through
    // start alone, each grey kept exactly (as its luminance byte, which the
    // weights' rounding puts one below for some greys).
    SxImageRgbaBytes ramp (32, 8);
    for (int64_t i = 0; i < ramp.getPixelCount(); ++i)
    {
        const uint8_t v = (uint8_t) (i * 255 / 255 % 256);
        ramp.data[i] = SxPixel ((uint8_t) (i % 7), v, v, v);
    }
    SxImageRgbaBytes noTerms (ramp.width, ramp.height);
    equalizeHistogramFourier (noTerms, ramp, 0.5f, 1.0f, 0.05f, 0.0f, 0.0f);
    std::vector<uint8_t> luminance;
    extractLuminanceBytes (ramp, luminance);
    EXPECT_EQ (luminance[19], 18);
    EXPECT_EQ (luminance[20], 20);
    for (int64_t i = 0; i < ramp.getPixelCount(); ++i)
    {
        ASSERT_EQ (noTerms.data[i].r, luminance[(size_t) i]) << i;
        ASSERT_NEAR (noTerms.data[i].r, ramp.data[i].r, 1) << i;
        ASSERT_EQ (noTerms.data[i].a, 0) << i; // the destination's alpha is not written
    }

    // Equalisation 0 and amount 0: the series is the identity, its terms
    // cancel to rounding.
    SxImageRgbaBytes noise (36, 28);
    fillNoise (noise, 17);
    for (int64_t i = 0; i < noise.getPixelCount(); ++i)
        noise.data[i].g = noise.data[i].b = noise.data[i].r;
    SxImageRgbaBytes identity (noise);
    equalizeHistogramFourier (identity, identity, 0.5f, 0.0f, 3.0f, 0.0f, 0.0f);
    for (int64_t i = 0; i < noise.getPixelCount(); ++i)
        ASSERT_NEAR (identity.data[i].r, noise.data[i].r, 1) << i;
    EXPECT_TRUE (sameAlpha (identity, noise));
}

TEST (EqualiseTest, EqualisationSpreadsALowContrastPicture)
{
    SxImageRgbaBytes picture (48, 40);
    fillNoise (picture, 5);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        p.r = p.g = p.b = (uint8_t) (100 + p.r % 40);
    }
    const SxImageRgbaBytes original (picture);
    equalizeHistogramFourierDefault (picture);
    const std::set<int> before = colourValues (original), after = colourValues (picture);
    EXPECT_GT (*after.rbegin() - *after.begin(), 2 * (*before.rbegin() - *before.begin()));
    EXPECT_TRUE (sameAlpha (picture, original));

    // The darkest pixel stays darker than the brightest: the curve rises.
    int darkest = 0, brightest = 0;
    for (int64_t i = 0; i < original.getPixelCount(); ++i)
    {
        if (original.data[i].r < original.data[darkest].r)
            darkest = (int) i;
        if (original.data[i].r > original.data[brightest].r)
            brightest = (int) i;
    }
    EXPECT_LT (picture.data[darkest].r, picture.data[brightest].r);
}

TEST (EqualiseTest, SuppliedWindowSizesAreFittedToThePicture)
{
    SxImageRgbaBytes picture (9, 5);
    fillNoise (picture, 3);
    FourierHeJob job (picture, picture);
    FourierHeSettings& s = job.settings;
    s.inputKind = 0;
    s.numberOfTerms = 4;
    s.sizeSource = 1;
    s.cosW = { 0, 100, -3, 4, 2 };
    s.cosH = { 0, 100, 1, 2, 3 };
    s.sinW = { 0, 7, 7, 7 }; // one short: the missing size counts as 0
    s.sinH = { 0, 1000000, 0, 0, 0 };
    ASSERT_TRUE (job.prepare());
    EXPECT_EQ (s.cosW[1], 4);
    EXPECT_EQ (s.cosW[2], 0);
    EXPECT_EQ (s.cosH[1], 2);
    EXPECT_EQ (s.sinW[4], 0);
    EXPECT_EQ (s.sinH[1], 2);
    while (job.runTerm())
    {
    }

    // Pictures of different sizes: nothing to run.
    SxImageRgbaBytes other (4, 4);
    FourierHeJob mismatched (other, picture);
    EXPECT_FALSE (mismatched.prepare());
}

TEST (EqualiseTest, HeFactorCoefficients)
{
    const double pi = 3.14159265358979323846;
    const std::vector<double> step = heFactorCoefficients (0.0, 5), identity = heFactorCoefficients (1.0, 5);
    const std::vector<double> half = heFactorCoefficients (0.5, 40), quarter = heFactorCoefficients (0.25, 40);
    for (int k = 1; k <= 5; ++k)
    {
        EXPECT_NEAR (step[(size_t) k], 4.0 / ((2 * k - 1) * pi), 1e-15);
        EXPECT_NEAR (identity[(size_t) k], (k % 2 ? 16.0 : -16.0) / (pi * pi * (2 * k - 1) * (2 * k - 1)), 1e-15);
    }

    // Against a plain midpoint sum of 2^(a + 1) x integral of u^a sin(lambda u).
    for (const auto& [alpha, c] : { std::make_pair (0.5, half), std::make_pair (0.25, quarter) })
        for (int k : { 1, 2, 7, 40 })
        {
            const double lambda = (k - 0.5) * pi;
            const int steps = 400000;
            double sum = 0.0;
            for (int j = 0; j < steps; ++j)
            {
                const double u = (j + 0.5) / steps;
                sum += std::pow (u, alpha) * std::sin (lambda * u);
            }
            EXPECT_NEAR (c[(size_t) k], std::pow (2.0, alpha + 1.0) * sum / steps, 2e-7) << "alpha " << alpha << " k " << k;
        }

    // The series with many terms follows its target curve.
    FourierHeSettings settings;
    settings.numberOfTerms = 40;
    settings.heFactor = 0.5f;
    settings.passThrough = 0.0f;
    settings.coefficients = half;
    for (double x : { -0.7, -0.2, 0.3, 0.8 })
        EXPECT_NEAR (heSeriesCurveAt (settings, x), heTargetCurveAt (settings, x), 0.03) << x;
    EXPECT_EQ (heTargetCurveAt (settings, 0.0), 0.0);
}

TEST (EqualiseTest, ColourModes)
{
    // Pure red with its luminance unchanged (54) still passes through the
    // XYZ weights in modes 0 to 3.
    for (int mode : { 0, 1, 2, 3 })
        EXPECT_EQ (outputFor (SxPixel (200, 255, 0, 0), 54, mode), SxPixel (33, 240, 5, 0)) << mode;

    // Beyond its gamut limit at luminance 255 or more, mode 1 moves red to
    // the white point at 255.
    for (int e : { 255, 300, 383 })
    {
        const SxPixel p = outputFor (SxPixel (0, 255, 0, 0), e, 1);
        EXPECT_GE (std::min ({ p.r, p.g, p.b }), 254) << e;
        EXPECT_EQ (p.a, 33);
    }
    float x = 0.64f, y = 0.33f;
    int luminance = 300;
    EXPECT_GT (clipChromaticityToGamut (x, y, luminance, true), 0);
    EXPECT_EQ (luminance, 255);
    EXPECT_FLOAT_EQ (x, 0.3128f);
    EXPECT_FLOAT_EQ (y, 0.329f);

    // Below 255 the chromaticity moves part of the way toward white; with
    // clip off the luminance is lowered to the limit instead.
    x = 0.64f, y = 0.33f, luminance = 120;
    EXPECT_GT (clipChromaticityToGamut (x, y, luminance, true), 0);
    EXPECT_GT (x, 0.3128f);
    EXPECT_LT (x, 0.64f);
    x = 0.64f, y = 0.33f, luminance = 120;
    EXPECT_EQ (clipChromaticityToGamut (x, y, luminance, false), 0);
    EXPECT_EQ (luminance, 54);
    EXPECT_FLOAT_EQ (x, 0.64f);

    // Black, the darkest colours and pure greys come out grey in every mode.
    const SxPixel greys[] = { SxPixel (1, 0, 0, 0), SxPixel (1, 5, 1, 14), SxPixel (1, 77, 77, 77) };
    for (int mode = 0; mode <= 8; ++mode)
        for (const SxPixel& g : greys)
        {
            EXPECT_EQ (outputFor (g, 150, mode), SxPixel (33, 150, 150, 150)) << mode;
            EXPECT_EQ (outputFor (g, -20, mode), SxPixel (33, 0, 0, 0)) << mode;
            EXPECT_EQ (outputFor (g, 300, mode), SxPixel (33, 255, 255, 255)) << mode;
        }

    // Mode 4 is the grey; other modes keep the source colour; modes 5 to 8
    // keep the hue order around the new grey and stay in range.
    EXPECT_EQ (outputFor (SxPixel (1, 200, 100, 50), 90, 4), SxPixel (33, 90, 90, 90));
    EXPECT_EQ (outputFor (SxPixel (1, 200, 100, 50), 90, 9), SxPixel (33, 200, 100, 50));
    EXPECT_EQ (outputFor (SxPixel (1, 200, 100, 50), 90, -1), SxPixel (33, 200, 100, 50));
    for (int mode = 5; mode <= 8; ++mode)
        for (int e : { 0, 40, 128, 250, 383 })
        {
            const SxPixel p = outputFor (SxPixel (1, 250, 120, 3), e, mode);
            EXPECT_GE (p.r, p.g) << mode << " " << e;
            EXPECT_GE (p.g, p.b) << mode << " " << e;
        }
    // The dark blend pulls a dark colour toward the grey (modes 6 against 5).
    const SxPixel plain = outputFor (SxPixel (1, 90, 20, 10), 40, 5), blended = outputFor (SxPixel (1, 90, 20, 10), 40, 6);
    EXPECT_LT (std::abs (blended.r - 40), std::abs (plain.r - 40));
}

TEST (EqualiseTest, GreyOutputs)
{
    struct Case { int acc; bool twoByte; SxPixel expected; };
    const Case cases[] = {
        { 16448, false, SxPixel (33, 255, 255, 255) }, { -16321, false, SxPixel (33, 0, 0, 0) },
        { 0, false, SxPixel (33, 127, 127, 127) },     { -16320, false, SxPixel (33, 0, 0, 0) },
        { 16447, true, SxPixel (33, 255, 255, 254) },  { 16448, true, SxPixel (33, 255, 255, 255) },
        { 0, true, SxPixel (33, 127, 127, 128) },      { -16400, true, SxPixel (33, 0, 0, 0) },
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes source (1, 1), destination (1, 1);
        destination.data[0] = SxPixel (33, 9, 9, 9);
        FourierHeJob job (destination, source);
        job.settings.inputKind = 2;
        job.settings.twoByteGreyOutput = c.twoByte;
        job.accumulator.assign (1, (int16_t) c.acc);
        job.writeOutput();
        EXPECT_EQ (destination.data[0], c.expected) << c.acc << " " << c.twoByte;
    }
}

TEST (EqualiseTest, TwoBytePrecision)
{
    // Runs the default series on `picture` with two-byte precision, the low
    // bytes from `low` (or none).
    auto run = [] (SxImageRgbaBytes& picture, const SxImageRgbaBytes* low, bool twoByte, float tolerance)
    {
        FourierHeJob job (picture, picture);
        FourierHeSettings& s = job.settings;
        s.inputKind = 0;
        s.twoBytePrecision = twoByte;
        s.coefficientTolerance = tolerance;
        s.sizeW = s.sizeH = std::min ({ 30, picture.width - 1, picture.height - 1 });
        s.numberOfTerms = 45;
        s.passThrough = 0.55f;
        job.lowSource = low;
        ASSERT_TRUE (job.prepare());
        EXPECT_FLOAT_EQ (s.coefficientTolerance, tolerance == 0.0f ? (twoByte ? 1e-5f : 0.0025f) : tolerance);
        while (job.runTerm())
        {
        }
    };

    // A uniform 16-bit grey: the low byte moves the result (256 x 10 + 255
    // starts the accumulator at -8201, 256 x 10 at -8272).
    SxImageRgbaBytes high = greyPicture (24, 18, 10), lowBytes = greyPicture (24, 18, 255), highOnly = greyPicture (24, 18, 10);
    run (high, &lowBytes, true, 0.0f);
    run (highOnly, nullptr, true, 0.0f);
    EXPECT_EQ (high.data[100], SxPixel (90, 63, 63, 63));
    EXPECT_EQ (highOnly.data[100], SxPixel (90, 62, 62, 62));

    // Low bytes 0 with the same tolerance: the same values as the byte tables.
    SxImageRgbaBytes noise (30, 22);
    fillNoise (noise, 9);
    SxImageRgbaBytes standard (noise), wide (noise);
    run (standard, nullptr, false, 0.0025f);
    run (wide, nullptr, true, 0.0025f);
    EXPECT_TRUE (samePixels (standard, wide));
    EXPECT_FALSE (samePixels (standard, noise));
}
