/*
 * Checks how pencil strokes become pixels, from the brush stamp and the taper along a stroke to
 * single dabs, whole stroke lists and paper texture. Where possible the expected picture is built
 * from the lower-level dab and composite calls, so the renderer is measured against its own parts.
 * Stroke lists are consumed by rendering and have to be built again for another run. The texture
 * tests use tiny tiles whose bytes make the resulting alpha or mask value easy to work out by
 * hand.
 */
#include "strokes/pencil/SxPencilRender.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/pencil/SxPencilBrush.h"
#include "tests/strokes/StrokesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using strokestest::samePixels;

namespace
{
const SxPixel kPencilInk (255, 10, 20, 30);

SxImageRgbaBytes paper (int w, int h)
{
    SxImageRgbaBytes p (w, h);
    p.fill (SxPixel (255, 240, 235, 225).toWord());
    return p;
}

// Takes the points in drawing order, which matters because the taper depends on a point's place in
// the stroke.
SxStroke strokeOf (std::initializer_list<SxFloatPoint> points, float opacity = 1.0f)
{
    SxPointList line (points);
    return SxStroke (line, kPencilInk, opacity);
}

TEST (PencilBrush, FourthPowerProfile)
{
    SxPencilBrush pencil (10, 1.0f, 1.0f);
    SxBrush plain (10, 1.0f, 1.0f);
    pencil.rebuildStamp();
    plain.rebuildStamp();
    ASSERT_EQ (pencil.stamp->width, 10);
    ASSERT_EQ (pencil.stamp->height, 10);
    struct Case { int x, y, pencil, plain; };
    // The pencil falls off much faster than the plain brush. At (5, 7), 2 pixels from the centre
    // of a stamp of radius 5, the value fits (1 - 2 / 5)^4 x 255 = 33, where the plain brush still
    // has 165.
    const Case cases[] = { { 5, 5, 255, 255 }, { 5, 7, 33, 165 }, { 5, 9, 0, 26 }, { 0, 0, 0, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (pencil.stamp->data[c.y * 10 + c.x], c.pencil) << c.x << "," << c.y;
        EXPECT_EQ (plain.stamp->data[c.y * 10 + c.x], c.plain) << c.x << "," << c.y;
    }

    // A shaped pencil brush builds the same stamp as a shaped brush.
    auto shape = sxMakeRef<SxImageAlphaByte> (4, 4);
    // The bytes rise from 0 to 240 in steps of 16, so a shape that was flipped or shifted would
    // give a different stamp.
    for (int i = 0; i < 16; ++i)
        shape->data[i] = (uint8_t) (i * 16);
    pencil.setShape (shape);
    plain.setShape (shape);
    pencil.rebuildStamp();
    plain.rebuildStamp();
    // The 100 bytes are the whole 10 x 10 stamp.
    EXPECT_EQ (std::memcmp (pencil.stamp->data, plain.stamp->data, 100), 0);
}

TEST (PencilRender, TaperOfATenPointStroke)
{
    // The values fit the square of (n - k) / (n - n / 2), with n / 2 in whole numbers and the
    // result capped at 1. For k = 7 of 10 that is (3 / 5)^2 = 0.36, and for k = 2 of 3 it is (1 /
    // 2)^2 = 0.25.
    const float expected[] = { 1, 1, 1, 1, 1, 1, 0.64f, 0.36f, 0.16f, 0.04f };
    for (int k = 0; k < 10; ++k)
        EXPECT_FLOAT_EQ (pencilTaper (k, 10), expected[k]) << k;
    EXPECT_FLOAT_EQ (pencilTaper (1, 2), 1.0f);
    EXPECT_FLOAT_EQ (pencilTaper (2, 3), 0.25f);
}

TEST (PencilRender, DabsAtTheStrokePoints)
{
    SxPencilBrush brush (5, 1.0f, 1.0f);
    juce::Random random (1);

    struct Case
    {
        const char* name;
        SxStroke stroke;
        std::vector<std::pair<SxFloatPoint, float>> dabs;   // centre and opacity
    };
    std::vector<Case> cases;
    // A lone point gets a dab at the stroke's own opacity. Longer strokes leave no dab at their
    // first point, and a point equal to the one before it is skipped but still counts for the
    // taper: the last of three points is laid at 0.25.
    cases.push_back ({ "one point", strokeOf ({ { 8, 8 } }, 0.5f), { { { 8, 8 }, 0.5f } } });
    cases.push_back ({ "two points", strokeOf ({ { 4, 4 }, { 9, 4 } }), { { { 9, 4 }, 1.0f } } });
    cases.push_back ({ "repeated point", strokeOf ({ { 4, 4 }, { 4, 4 }, { 12, 4 } }), { { { 12, 4 }, 0.25f } } });
    cases.push_back ({ "no points", SxStroke(), {} });

    for (auto& c : cases)
    {
        // The dabs go onto a copy of the paper, which is then composited over fresh paper.
        // Painting them straight onto the result would leave out the second step that the renderer
        // is compared with.
        auto expected = paper (20, 16);
        auto canvas = expected.clone();
        for (const auto& d : c.dabs)
            paintPencilDab (*canvas, d.first, kPencilInk, brush, d.second, 0.5f, nullptr);
        auto composited = paper (20, 16);
        composited.compositeOver (*canvas);

        auto drawn = paper (20, 16);
        SxStrokeList list { c.stroke };
        renderPencilStrokes (drawn, drawn, list, brush, 0.5f, nullptr, 1.0f, false, &random);
        // The renderer leaves the list empty, even for a stroke without points, so a caller that
        // needs the strokes later must keep a copy.
        EXPECT_TRUE (list.empty()) << c.name;
        EXPECT_TRUE (samePixels (drawn, composited)) << c.name;
    }
}

TEST (PencilRender, DabWeightsAndTexture)
{
    SxPencilBrush brush (3, 1.0f, 1.0f);
    brush.rebuildStamp();
    // (3, 3) lies under stamp pixel (2, 2); without a texture the colour goes
    // on at b / 255 x opacity.
    const int b = brush.stamp->data[2 * 3 + 2];
    ASSERT_GT (b, 0);
    SxPixel expected (255, 255, 255, 255);
    // Since 65025 is 255 x 255, the amount is b / 255 x 0.5, the same as with a full texture byte
    // of 255.
    expected.blendColor (kPencilInk.toWord(), (float) (255 * b) * 0.5f / 65025.0f);
    SxImageRgbaBytes picture (6, 6);
    picture.fill (SxPixel (255, 255, 255, 255).toWord());
    paintPencilDab (picture, { 3, 3 }, kPencilInk, brush, 0.5f, 0.0f, nullptr);
    EXPECT_EQ (picture.getPixel (3, 3), expected);
    EXPECT_NE (expected, SxPixel (255, 255, 255, 255));

    // A texture byte of 0 stops the dab; the texture tiles the picture.
    SxImageAlphaByte texture (2, 2);
    SxImageRgbaBytes textured (6, 6);
    textured.fill (SxPixel (255, 255, 255, 255).toWord());
    paintPencilDab (textured, { 3, 3 }, kPencilInk, brush, 1.0f, 0.85f, &texture);
    // The pixel must still be white here, because the next dab is compared with one laid on white.
    EXPECT_EQ (textured.getPixel (3, 3), SxPixel (255, 255, 255, 255));
    texture.data[3] = 255;   // (1, 1) of every tile; (3, 3) lies there
    paintPencilDab (textured, { 3, 3 }, kPencilInk, brush, 0.5f, 0.85f, &texture);
    // At a byte of 255 the texture takes nothing away, so the colour equals that of the dab
    // without a texture.
    EXPECT_EQ (textured.getPixel (3, 3), expected);
}

TEST (PencilRender, SameGeneratorSameBytes)
{
    SxPencilBrush brush (4, 1.0f, 1.0f);
    // The strokes start 2 pixels apart and reach 9 pixels across, so neighbours overlap and their
    // order shows in the colours. The list is built inside the lambda because rendering empties
    // it.
    auto render = [&] (int seed)
    {
        SxStrokeList list;
        for (int i = 0; i < 12; ++i)
        {
            auto s = strokeOf ({ { (float) i * 2, 2 }, { (float) i * 2 + 6, 14 }, { (float) i * 2 + 9, 20 } });
            s.mColor = SxPixel (255, (uint8_t) (i * 20), 40, 200);
            list.push_back (s);
        }
        auto picture = paper (40, 24);
        juce::Random random (seed);
        renderPencilStrokes (picture, picture, list, brush, 0.4f, nullptr, 1.0f, true, &random);
        return picture;
    };
    const auto a = render (5), b = render (5), c = render (6);
    EXPECT_TRUE (samePixels (a, b));
    EXPECT_FALSE (samePixels (a, c));   // another order lays other colours on top
    EXPECT_FALSE (samePixels (a, paper (40, 24)));
}

TEST (PencilRender, ShuffleSwapsWithinTheList)
{
    SxStrokeList list (5);
    for (int i = 0; i < 5; ++i)
        list[(size_t) i].mOpacity = (float) i;
    juce::Random random (3);
    shuffleStrokesForRendering (list, &random);
    float sum = 0.0f;
    for (const auto& s : list)
        sum += s.mOpacity;
    // The opacities serve as labels: 0 + 1 + 2 + 3 + 4 = 10, so a stroke overwritten by another of
    // a different label changes the sum. The resulting order is not tested.
    EXPECT_EQ (sum, 10.0f);
    SxStrokeList one (1);
    shuffleStrokesForRendering (one, nullptr);
    EXPECT_EQ (one.size(), 1u);
}

TEST (TextureToAlpha, SoftAndHardThresholds)
{
    SxImageAlphaByte texture (4, 1);
    const uint8_t values[] = { 0, 100, 200, 255 };
    std::memcpy (texture.data, values, 4);
    SxImageRgbaBytes source (8, 2);
    source.fill (SxPixel (200, 1, 2, 3).toWord());

    struct Case { float threshold; bool soft; int alphas[4]; };
    const Case cases[] = {
        { 0.0f, true, { 0, 0, 0, 0 } },        // c = 255: everything vanishes, 0 / 0 counts as 0
        { 1.0f, true, { 0, 78, 156, 200 } },   // c = 0: a = g
        { 0.5f, true, { 0, 0, 113, 200 } },    // c = 127: a = (200 - 127) / 128 x 255 = 145, 145 / 255 x 200
        { 0.5f, false, { 0, 0, 200, 200 } },   // hard: all or nothing from c on
        { 1.0f, false, { 200, 200, 200, 200 } },
        { 0.0f, false, { 0, 0, 0, 200 } },
    };
    for (const auto& c : cases)
    {
        // The destination is twice as wide as the texture and has two rows, so reading row 1 up to
        // x = 7 also checks that the texture repeats both ways. The texture's alpha scales the
        // source's 200: a byte of 100 gives 100 / 255 x 200 = 78.
        SxImageRgbaBytes destination (8, 2);
        applyTextureToAlpha (source, destination, texture, 1.0f, c.threshold, c.soft);
        for (int x = 0; x < 8; ++x)
        {
            const SxPixel p = destination.getPixel (x, 1);
            EXPECT_EQ (p.a, c.alphas[x % 4]) << c.threshold << (c.soft ? " soft" : " hard") << " at " << x;
            EXPECT_EQ (p.r, 1);
        }
    }

    // In place, and with a texture scaled below one pixel.
    SxImageRgbaBytes picture (3, 3);
    picture.fill (SxPixel (255, 9, 9, 9).toWord());
    applyTextureToAlpha (picture, picture, texture, 0.01f, 1.0f, true);
    // At threshold 1 a soft pass takes the texture byte as alpha, so 0 means that a byte of 0 was
    // sampled.
    EXPECT_EQ (picture.getPixel (2, 2).a, 0);
}

TEST (TextureToAlpha, PaperPassThinsTheDrawnLayer)
{
    SxPencilBrush brush (5, 1.0f, 1.0f);
    SxImageAlphaByte texture (2, 2);   // all 0: nothing survives a soft pass below threshold 1
    SxImageRgbaBytes picture (12, 12);
    SxStrokeList list { strokeOf ({ { 6, 6 } }) };
    juce::Random random (2);
    renderPencilStrokes (picture, picture, list, brush, 0.5f, &texture, 1.0f, false, &random);
    EXPECT_EQ (picture.getPixel (6, 6).a, 0);
}

TEST (TextureToMask, LinearAndCurved)
{
    SxImageAlphaByte texture (2, 1);
    texture.data[0] = 0;
    texture.data[1] = 255;
    SxImageAlphaByte mask (4, 1);
    std::memset (mask.data, 200, 4);
    applyTextureToMask (mask, texture, 1.0f, 0.75f, true, 1.0f);
    EXPECT_EQ (mask.data[0], 0);
    EXPECT_EQ (mask.data[1], 200);
    EXPECT_EQ (mask.data[2], 0);

    // The mask is changed in place, so it must be refilled before another pass.
    std::memset (mask.data, 200, 4);
    applyTextureToMask (mask, texture, 1.0f, 0.75f, true, 0.5f);
    // With a last argument of 0.5, a texture byte of 0 takes away half of the mask: 200 becomes
    // 100. At 1.0 it took everything.
    EXPECT_EQ (mask.data[0], 100);
    EXPECT_EQ (mask.data[1], 200);

    std::memset (mask.data, 200, 4);
    applyTextureToMask (mask, texture, 1.0f, 0.0f, false, 1.0f);
    EXPECT_EQ (mask.data[0], 0);
    // The other mode may lower the mask a little even at a full texture byte, so a range is tested
    // instead of an exact value.
    EXPECT_LE (mask.data[1], 200);
    EXPECT_GT (mask.data[1], 150);
}
} // namespace
