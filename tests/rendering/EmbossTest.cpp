#include "rendering/lighting/SxEmboss.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::test;

namespace
{
SxImageAlphaByte flatMask (int w, int h, uint8_t v)
{
    SxImageAlphaByte m (w, h);
    std::fill (m.data, m.data + (size_t) w * (size_t) h, v);
    return m;
}

// A square plateau of height 8 on 0, rows and columns lo..hi: low enough
// that at depth 40 its walls lean towards a light at 55 degrees (a wall much
// steeper than the light receives less of it than flat ground).
SxImageAlphaByte plateau (int size, int lo, int hi)
{
    SxImageAlphaByte m = flatMask (size, size, 0);
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
            m.data[y * size + x] = 8;
    return m;
}

int greyAt (const SxImageRgbaBytes& p, int x, int y)
{
    const SxPixel& c = p.data[y * p.width + x];
    return c.r + c.g + c.b;
}

struct Settings
{
    float scale, azimuth, elevation, depth, shadeA, shadeB;
};

void emboss (SxImageRgbaBytes& p, const SxImageAlphaByte& m, const Settings& s, const SxImageAlphaByte* strength = nullptr,
             const SxFloatRect* rect = nullptr)
{
    embossFromMask (p, m, strength, s.scale, s.azimuth, s.elevation, s.depth, s.shadeA, s.shadeB, rect);
}

const Settings paper { 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f };
} // namespace

TEST (EmbossFromMask, FlatHeightsAndEmptySettingsLeaveThePictureAsItWas)
{
    const SxImageRgbaBytes photo = randomPicture (13, 11, 3);
    const SxImageAlphaByte bumps = randomMask (13, 11, 4);
    struct Case
    {
        const char* what;
        SxImageAlphaByte mask;
        Settings settings;
    };
    const Case cases[] = {
        { "flat 0", flatMask (13, 11, 0), paper },
        { "flat 200, steep and glossy", flatMask (13, 11, 200), { 1.0f, 30.0f, 10.0f, 1000.0f, 0.5f, 1.0f } },
        { "flat, tiled from a smaller mask", flatMask (4, 3, 90), { 0.7f, 100.0f, 80.0f, 20.0f, 0.0f, 0.0f } },
        { "depth 0", SxImageAlphaByte (bumps), { 1.0f, -45.0f, 55.0f, 0.0f, 0.0f, 0.35f } },
        { "depth not a number", SxImageAlphaByte (bumps), { 1.0f, -45.0f, 55.0f, NAN, 0.0f, 0.35f } },
        { "scale 0", SxImageAlphaByte (bumps), { 0.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f } },
        { "azimuth infinite", SxImageAlphaByte (bumps), { 1.0f, INFINITY, 55.0f, 40.0f, 0.0f, 0.35f } },
        { "no mask", SxImageAlphaByte(), paper },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxImageRgbaBytes p (photo);
        emboss (p, c.mask, c.settings);
        EXPECT_EQ (bytesOf (p), bytesOf (photo));
    }

    // Bumps under a strength mask of 255 leave it too.
    SxImageRgbaBytes p (photo);
    const SxImageAlphaByte full = flatMask (13, 11, 255);
    emboss (p, bumps, paper, &full);
    EXPECT_EQ (bytesOf (p), bytesOf (photo));
}

// A plateau lit from the upper right: its upper and right edges catch the
// light, its lower and left edges fall in shade, its flat top and the ground
// around it keep their colour; alpha is never touched.
TEST (EmbossFromMask, AStepLightsTheSideFacingTheLightAndShadesTheOther)
{
    const SxImageRgbaBytes grey = flatPicture (16, 16, SxPixel (200, 128, 128, 128));
    const SxImageAlphaByte m = plateau (16, 5, 10);
    SxImageRgbaBytes p (grey);
    emboss (p, m, { 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.0f });

    const int flat = greyAt (grey, 0, 0);
    EXPECT_GT (greyAt (p, 10, 8), flat); // right edge
    EXPECT_GT (greyAt (p, 8, 5), flat);  // upper edge
    EXPECT_LT (greyAt (p, 5, 8), flat);  // left edge
    EXPECT_LT (greyAt (p, 8, 10), flat); // lower edge
    EXPECT_EQ (greyAt (p, 7, 7), flat);  // top of the plateau
    EXPECT_EQ (greyAt (p, 1, 1), flat);  // ground
    for (int64_t i = 0; i < p.getPixelCount(); ++i)
        EXPECT_EQ (p.data[i].a, 200);

    // Light from the opposite side swaps lit and shaded edges.
    SxImageRgbaBytes q (grey);
    emboss (q, m, { 1.0f, 135.0f, 55.0f, 40.0f, 0.0f, 0.0f });
    EXPECT_LT (greyAt (q, 10, 8), flat);
    EXPECT_GT (greyAt (q, 5, 8), flat);

    // A deeper relief shades more.
    SxImageRgbaBytes deep (grey);
    emboss (deep, m, { 1.0f, -45.0f, 55.0f, 120.0f, 0.0f, 0.0f });
    EXPECT_LT (greyAt (deep, 5, 8), greyAt (p, 5, 8));
}

// Shade A is light that reaches every slope alike (1: nothing is darkened);
// shade B is a white sheen on the lit slopes, seen even on black.
TEST (EmbossFromMask, ShadeValuesLiftShadowsAndAddSheen)
{
    const SxImageAlphaByte m = plateau (16, 5, 10);
    const SxImageRgbaBytes grey = flatPicture (16, 16, SxPixel (255, 128, 128, 128));

    SxImageRgbaBytes matte (grey), ambient (grey), none (grey);
    emboss (matte, m, { 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.0f });
    emboss (ambient, m, { 1.0f, -45.0f, 55.0f, 40.0f, 0.5f, 0.0f });
    emboss (none, m, { 1.0f, -45.0f, 55.0f, 40.0f, 1.0f, 0.0f });
    EXPECT_LT (greyAt (matte, 5, 8), greyAt (ambient, 5, 8));
    EXPECT_LT (greyAt (ambient, 5, 8), greyAt (grey, 5, 8));
    EXPECT_EQ (bytesOf (none), bytesOf (grey));

    const SxImageRgbaBytes black = flatPicture (16, 16, SxPixel (255, 0, 0, 0));
    SxImageRgbaBytes dull (black), glossy (black);
    emboss (dull, m, { 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.0f });
    emboss (glossy, m, { 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f });
    EXPECT_EQ (bytesOf (dull), bytesOf (black));
    EXPECT_GT (greyAt (glossy, 10, 8), 0);
    EXPECT_EQ (greyAt (glossy, 5, 8), 0);
}

TEST (EmbossFromMask, RectangleStrengthMaskAndTiling)
{
    const SxImageRgbaBytes photo = randomPicture (20, 14, 9);
    const SxImageAlphaByte bumps = randomMask (20, 14, 10);

    SxImageRgbaBytes whole (photo), part (photo);
    emboss (whole, bumps, paper);
    const SxFloatRect rect (4.0f, 3.0f, 11.0f, 9.0f);
    emboss (part, bumps, paper, nullptr, &rect);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool inside = x >= 4 && x <= 11 && y >= 3 && y <= 9;
            EXPECT_EQ (part.data[y * 20 + x], (inside ? whole : photo).data[y * 20 + x]) << x << " " << y;
        }

    // A rectangle past every edge is clipped; one outside changes nothing.
    SxImageRgbaBytes big (photo), outside (photo);
    const SxFloatRect huge (-50.0f, -50.0f, 1.0e9f, 1.0e9f), away (30.0f, 0.0f, 40.0f, 5.0f);
    emboss (big, bumps, paper, nullptr, &huge);
    emboss (outside, bumps, paper, nullptr, &away);
    EXPECT_EQ (bytesOf (big), bytesOf (whole));
    EXPECT_EQ (bytesOf (outside), bytesOf (photo));

    // A half-strength mask gives something between the photo and the full
    // shading; a strength mask smaller than the picture is not used.
    SxImageRgbaBytes half (photo), small (photo);
    const SxImageAlphaByte mid = flatMask (20, 14, 128), tooSmall = flatMask (5, 5, 255);
    emboss (half, bumps, paper, &mid);
    emboss (small, bumps, paper, &tooSmall);
    EXPECT_EQ (bytesOf (small), bytesOf (whole));
    for (int64_t i = 0; i < photo.getPixelCount(); ++i)
    {
        const int lo = std::min (photo.data[i].r, whole.data[i].r), hi = std::max (photo.data[i].r, whole.data[i].r);
        EXPECT_GE (half.data[i].r, lo);
        EXPECT_LE (half.data[i].r, hi);
    }
    EXPECT_NE (bytesOf (half), bytesOf (whole));

    // A smaller mask is tiled over the picture: the same as embossing with
    // the tiled mask at scale 1.
    const SxImageAlphaByte tile = randomMask (6, 5, 11);
    SxImageAlphaByte tiled (20, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
            tiled.data[y * 20 + x] = tile.data[(y % 5) * 6 + x % 6];
    SxImageRgbaBytes fromTile (photo), fromTiled (photo);
    emboss (fromTile, tile, paper);
    emboss (fromTiled, tiled, paper);
    EXPECT_EQ (bytesOf (fromTile), bytesOf (fromTiled));
}

TEST (EmbossFromMask, SameBytesForAnyBandsAndEveryCall)
{
    const int w = 37, h = 29;
    const SxImageRgbaBytes photo = randomPicture (w, h, 21);
    const SxImageAlphaByte bumps = randomMask (w, h, 22);

    SxImageRgbaBytes reference (photo);
    embossFromMaskInBands (reference, bumps, nullptr, 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f, nullptr,
                           computeRowBands (1, h));
    EXPECT_NE (bytesOf (reference), bytesOf (photo));

    for (const auto& bands : { computeRowBands (2, h), computeRowBands (4, h), computeHalfBands (h) })
    {
        SxImageRgbaBytes p (photo);
        embossFromMaskInBands (p, bumps, nullptr, 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f, nullptr, bands);
        EXPECT_EQ (bytesOf (p), bytesOf (reference)) << bands.size() << " bands";
    }

    SxImageRgbaBytes again (photo);
    embossFromMask (again, bumps, nullptr, 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f);
    EXPECT_EQ (bytesOf (again), bytesOf (reference));

    // Bands of a rectangle count from its top.
    const SxFloatRect rect (3.0f, 5.0f, 30.0f, 20.0f);
    SxImageRgbaBytes one (photo), four (photo);
    embossFromMaskInBands (one, bumps, nullptr, 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f, &rect, computeRowBands (1, 16));
    embossFromMaskInBands (four, bumps, nullptr, 1.0f, -45.0f, 55.0f, 40.0f, 0.0f, 0.35f, &rect, computeRowBands (4, 16));
    EXPECT_EQ (bytesOf (one), bytesOf (four));
}
