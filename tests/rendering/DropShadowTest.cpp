#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxPixelHelpers.h"
#include "rendering/filters/SxBlur.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "rendering/paper/SxDropShadow.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace lumetra::test;

namespace
{
// A transparent 80 x 60 picture with an opaque red square 20..39.
SxImageRgbaBytes sheet()
{
    SxImageRgbaBytes p (80, 60);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            p.data[y * 80 + x] = SxPixel (255, 200, 0, 0);
    return p;
}

uint8_t alphaAt (const SxImageRgbaBytes& p, int x, int y) { return p.data[y * p.width + x].a; }

int div255 (int v) { return (v + ((v + 128) >> 8) + 128) >> 8; }

// One light's footprint, no supersampling, a flat map, written out step by
// step and blurred over the whole mask, with the rectangle its shadow is
// drawn in (limited to R); false when nothing casts.
struct ReferenceFootprint
{
    SxRef<SxImageAlphaByte> blurred;
    SxPixel shadow;
    int left = 0, top = 0, right = -1, bottom = -1;
};

bool referenceFootprint (const SxImageRgbaBytes& picture, const SxLight& light, float s, const SxFloatRect& R,
                         ReferenceFootprint& result)
{
    const int w = picture.width, h = picture.height;
    const float blur = (light.shadowRadius * 0.85f + 3.0f) * s;
    SxPixel shadow = light.shadowColor;
    shadow.a = (uint8_t) (int) (light.shadowStrength * 255.0f);
    const float dist = s * light.shadowHeight;
    const float a = light.azimuth * 3.141592f * 2.0f;
    const float e0 = std::max (light.elevationLowerModifier, 0.35f);
    const float el = (light.elevationUpperModifier - e0) * light.elevation + e0;
    const float t = std::min (std::tan ((1.0f - el) * 3.141592f * 0.5f), 10.0f);
    const float ox = t * dist * std::cos (a), oy = t * dist * std::sin (a);

    SxImageAlphaByte S (w, h);
    int bx0 = 1 << 30, by0 = 1 << 30, bx1 = -1, by1 = -1;
    for (int Y = 0; Y < h; ++Y)
        for (int X = 0; X < w; ++X)
        {
            const int c = picture.data[Y * w + X].a;
            if (c == 0) continue;
            const int x0 = std::clamp ((int) ((float) X - ox), 0, w - 1), x1 = std::clamp ((int) ((float) X - ox) + 1, 0, w);
            const int y0 = std::clamp ((int) ((float) Y - oy), 0, h - 1), y1 = std::clamp ((int) ((float) Y - oy) + 1, 0, h);
            bx0 = std::min (bx0, x0); by0 = std::min (by0, y0); bx1 = std::max (bx1, x1); by1 = std::max (by1, y1);
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    S.data[yy * w + xx] = std::max (S.data[yy * w + xx], (uint8_t) c);
        }
    if (bx1 < 0) return false;
    const int more = (int) (blur * 1.125f + 4.0f);
    result.left = std::clamp (std::clamp (bx0 - more, 0, w - 1), (int) R.left, (int) R.right);
    result.right = std::clamp (std::clamp (bx1 + more, 0, w - 1), (int) R.left, (int) R.right);
    result.top = std::clamp (std::clamp (by0 - more, 0, h - 1), (int) R.top, (int) R.bottom);
    result.bottom = std::clamp (std::clamp (by1 + more, 0, h - 1), (int) R.top, (int) R.bottom);
    result.blurred = sxMakeRef<SxImageAlphaByte> (w, h);
    fractionalBlurAlpha (&S, result.blurred.get(), blur, nullptr);
    result.shadow = shadow;
    return true;
}

// One light: the shadow composed under the picture's pixels that are not
// opaque, inside the footprint's rectangle.
SxImageRgbaBytes referenceShadow (const SxImageRgbaBytes& picture, const SxLight& light, float s, const SxFloatRect& R)
{
    const int w = picture.width;
    SxImageRgbaBytes out (picture);
    ReferenceFootprint f;
    if (! referenceFootprint (picture, light, s, R, f))
        return out;
    for (int y = f.top; y <= f.bottom; ++y)
        for (int x = f.left; x <= f.right; ++x)
        {
            const SxPixel p = picture.data[y * w + x];
            if (p.a == 255) continue;
            SxPixel c = f.shadow;
            c.a = (uint8_t) div255 (f.blurred->data[y * w + x] * f.shadow.a);
            compositePixelOver (c, p.toWord());
            out.data[y * w + x] = c;
        }
    return out;
}

// Several lights: their shadows laid over each other first, each inside
// its own rectangle, then the picture over them inside the union of the
// rectangles.
SxImageRgbaBytes referenceShadows (const SxImageRgbaBytes& picture, const std::vector<const SxLight*>& lights, float s,
                                   const SxFloatRect& R)
{
    const int w = picture.width, h = picture.height;
    SxImageRgbaBytes out (picture), shadows (w, h);
    int l = w, t = h, r = -1, b = -1;
    for (const auto* light : lights)
    {
        ReferenceFootprint f;
        if (! referenceFootprint (picture, *light, s, R, f))
            continue;
        l = std::min (l, f.left); t = std::min (t, f.top); r = std::max (r, f.right); b = std::max (b, f.bottom);
        for (int y = f.top; y <= f.bottom; ++y)
            for (int x = f.left; x <= f.right; ++x)
            {
                if (picture.data[y * w + x].a == 255) continue;
                SxPixel c = f.shadow;
                c.a = (uint8_t) div255 (f.blurred->data[y * w + x] * f.shadow.a);
                compositePixelOver (shadows.data[y * w + x], c.toWord());
            }
    }
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
        {
            const SxPixel p = picture.data[y * w + x];
            if (p.a == 255) continue;
            SxPixel c = shadows.data[y * w + x];
            compositePixelOver (c, p.toWord());
            out.data[y * w + x] = c;
        }
    return out;
}
} // namespace

TEST (DropShadowTest, NoLightsNoShadow)
{
    SxImageRgbaBytes picture = sheet();
    const SxHeightMap map (80, 60);
    SxShading shading = shadingWith ({});
    shading.renderDropShadows (&picture, nullptr, &map, nullptr, 1.0f, 1.0f, true);
    EXPECT_EQ (bytesOf (picture), bytesOf (sheet()));
}

TEST (DropShadowTest, ShadowFallsAwayFromTheLightAndLeavesOpaquePixels)
{
    const SxHeightMap map (80, 60);
    for (bool quality : { true, false })
    {
        SxImageRgbaBytes picture = sheet();
        SxShading shading = shadingWith ({ lightAt (-0.375f, 0.5f) }); // from the upper left
        if (quality)
            shading.renderDropShadowsHighQuality (&picture, &map, nullptr, 1.0f, 1.0f);
        else
            shading.renderDropShadows (&picture, nullptr, &map, nullptr, 1.0f, 1.0f, false);
        for (int y = 20; y < 40; ++y)
            for (int x = 20; x < 40; ++x)
                EXPECT_EQ (picture.data[y * 80 + x], SxPixel (255, 200, 0, 0));
        // Lower right gets the shadow, upper left (towards the light) less.
        const SxPixel below = picture.data[44 * 80 + 44];
        EXPECT_GT (below.a, 0);
        EXPECT_LE (below.a, 153); // shadowStrength 0.6
        EXPECT_EQ (below.r, 0);
        EXPECT_GT (alphaAt (picture, 44, 44), alphaAt (picture, 15, 15));
        EXPECT_EQ (alphaAt (picture, 79, 0), 0);
    }
}

TEST (DropShadowTest, OneLightMatchesTheStepByStepShadow)
{
    const SxHeightMap map (80, 60);
    struct Case { float azimuth, elevation, radius, scale; SxFloatRect rect; };
    const SxFloatRect whole (0.0f, 0.0f, 79.0f, 59.0f), part (30.0f, 31.0f, 79.0f, 59.0f);
    const Case cases[] = {
        { -0.375f, 0.5f, 10.0f, 1.0f, whole },  // two box passes
        { 0.2f, 0.1f, 4.0f, 1.0f, whole },
        { 0.6f, 0.8f, 0.0f, 0.5f, whole },      // a blur of 1.5: mixed box passes
        { 0.0f, 0.0f, 2.0f, 0.4f, whole },
        { -0.375f, 0.5f, 10.0f, 1.0f, part },   // the rectangle cuts through the shadow
        { 0.6f, 0.8f, 0.0f, 0.5f, part },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes picture = sheet();
        picture.data[10 * 80 + 60] = SxPixel (128, 0, 255, 0); // a half-covered pixel of its own
        const SxImageRgbaBytes original (picture);
        SxShading shading = shadingWith ({ lightAt (c.azimuth, c.elevation, c.radius) });
        shading.renderDropShadows (&picture, nullptr, &map, &c.rect, c.scale, 1.0f, false);
        EXPECT_EQ (bytesOf (picture), bytesOf (referenceShadow (original, *shading.lights[0], c.scale, c.rect)))
            << "azimuth " << c.azimuth << " radius " << c.radius;
    }
}

// Several lights lay their shadows over each other before the picture goes
// over them; every light's blur starts from its own footprint, whatever the
// lights before it left in the working pictures.
TEST (DropShadowTest, SeveralLightsMatchTheStepByStepShadows)
{
    const SxHeightMap map (80, 60);
    struct Light { float azimuth, elevation, radius; };
    struct Case { std::vector<Light> lights; float scale; SxFloatRect rect; };
    const SxFloatRect whole (0.0f, 0.0f, 79.0f, 59.0f), part (30.0f, 31.0f, 79.0f, 59.0f);
    const Case cases[] = {
        { { { -0.375f, 0.5f, 10.0f }, { 0.2f, 0.1f, 4.0f } }, 1.0f, whole },                  // two box passes each
        { { { 0.6f, 0.8f, 0.0f }, { 0.0f, 0.0f, 2.0f } }, 0.5f, whole },                      // mixed box passes
        { { { 0.2f, 0.1f, 4.0f }, { 0.6f, 0.8f, 0.0f }, { -0.375f, 0.5f, 10.0f } }, 1.0f, whole }, // three, blurs of every kind
        { { { -0.375f, 0.5f, 10.0f }, { 0.7f, 0.3f, 6.0f } }, 1.0f, part },                   // the rectangle cuts through
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes picture = sheet();
        picture.data[10 * 80 + 60] = SxPixel (128, 0, 255, 0);
        for (int x = 20; x < 40; ++x)
            picture.data[39 * 80 + x].a = 170; // a soft lower rim
        const SxImageRgbaBytes original (picture);
        SxShading shading;
        shading.removeAllLights();
        for (const auto& l : c.lights)
            shading.addLight (lightAt (l.azimuth, l.elevation, l.radius));
        for (int cpus : { 1, 4 })
        {
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes shaded (original);
            shading.renderDropShadows (&shaded, nullptr, &map, &c.rect, c.scale, 1.0f, false);
            std::vector<const SxLight*> lights;
            for (auto* light : shading.lights)
                lights.push_back (light);
            EXPECT_EQ (bytesOf (shaded), bytesOf (referenceShadows (original, lights, c.scale, c.rect)))
                << c.lights.size() << " lights, scale " << c.scale << ", cpus " << cpus;
        }
    }
}

TEST (DropShadowTest, OverheadLightCastsStraightDown)
{
    SxImageRgbaBytes picture = sheet();
    const SxHeightMap map (80, 60);
    SxShading shading = shadingWith ({ lightAt (0.1f, 1.0f) });
    shading.renderDropShadows (&picture, nullptr, &map, nullptr, 1.0f, 1.0f, true);
    // Symmetric around the square: 5 pixels out on either side.
    EXPECT_GT (alphaAt (picture, 15, 30), 0);
    EXPECT_EQ (alphaAt (picture, 15, 30), alphaAt (picture, 44, 30));
    EXPECT_EQ (alphaAt (picture, 30, 15), alphaAt (picture, 30, 44));
}

TEST (DropShadowTest, TwoLightsDeepenWhereTheyOverlap)
{
    const SxHeightMap map (80, 60);
    SxImageRgbaBytes one = sheet(), two = sheet();
    SxShading left = shadingWith ({ lightAt (0.0f, 0.5f) });
    SxShading both = shadingWith ({ lightAt (0.0f, 0.5f), lightAt (0.5f, 0.5f) });
    left.renderDropShadows (&one, nullptr, &map, nullptr, 1.0f, 1.0f, true);
    both.renderDropShadows (&two, nullptr, &map, nullptr, 1.0f, 1.0f, true);
    EXPECT_GT (alphaAt (two, 30, 43), alphaAt (one, 30, 43));
    EXPECT_GT (alphaAt (two, 16, 30), 0); // the second light's shadow on the other side
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            EXPECT_EQ (two.data[y * 80 + x], SxPixel (255, 200, 0, 0));
}

TEST (DropShadowTest, SupersamplingOnlyForSmallBlurs)
{
    const SxHeightMap map (80, 60);
    struct Case { float radius; bool differs; };
    // radius 10 gives a blur of 11.5 (no supersampling either way); radius 0 a
    // blur of 3, supersampled three times when quality is allowed.
    const Case cases[] = { { 10.0f, false }, { 0.0f, true } };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes fine = sheet(), plain = sheet();
        SxShading shading = shadingWith ({ lightAt (0.13f, 0.3f, c.radius) });
        shading.renderDropShadows (&fine, nullptr, &map, nullptr, 1.0f, 1.0f, true);
        shading.renderDropShadows (&plain, nullptr, &map, nullptr, 1.0f, 1.0f, false);
        EXPECT_EQ (bytesOf (fine) != bytesOf (plain), c.differs) << "radius " << c.radius;
    }
}

TEST (DropShadowTest, MaskAndRectangle)
{
    const SxHeightMap map (80, 60);
    // With a coverage mask the picture's alpha is scaled by it.
    SxImageRgbaBytes picture (80, 60);
    for (int i = 0; i < 80 * 60; ++i)
        picture.data[i] = SxPixel (255, 0, 0, 255);
    SxImageAlphaByte mask (80, 60);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            mask.data[y * 80 + x] = 255;
    mask.data[45 * 80 + 45] = 128;
    SxShading shading = shadingWith ({ lightAt (-0.375f, 0.5f) });
    shading.renderDropShadows (&picture, &mask, &map, nullptr, 1.0f, 1.0f, true);
    EXPECT_EQ (picture.data[30 * 80 + 30], SxPixel (255, 0, 0, 255)); // m = 255: untouched
    EXPECT_LT (picture.data[45 * 80 + 45].b, 255);                    // half covered: shadow shows
    EXPECT_LT (picture.data[44 * 80 + 44].a, 255);                    // uncovered: only the shadow

    // Nothing outside the rectangle changes.
    SxImageRgbaBytes part = sheet();
    const SxFloatRect rect (40.0f, 40.0f, 79.0f, 59.0f);
    shading.renderDropShadows (&part, nullptr, &map, &rect, 1.0f, 1.0f, true);
    const SxImageRgbaBytes original = sheet();
    bool changedInside = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            if (x < 40 || y < 40)
            {
                EXPECT_EQ (part.data[y * 80 + x], original.data[y * 80 + x]) << x << "," << y;
            }
            else
                changedInside = changedInside || part.data[y * 80 + x] != original.data[y * 80 + x];
        }
    EXPECT_TRUE (changedInside);

    // A rectangle outside the picture draws nothing; damaged numbers draw nothing harmful.
    SxImageRgbaBytes outside = sheet();
    const SxFloatRect far (500.0f, 500.0f, 900.0f, 900.0f);
    shading.renderDropShadows (&outside, nullptr, &map, &far, 1.0f, 1.0f, true);
    EXPECT_EQ (bytesOf (outside), bytesOf (sheet()));
    SxShading odd = shadingWith ({ lightAt (std::nanf (""), 2.0f, -50.0f), lightAt (0.2f, -3.0f, 1.0e20f) });
    SxImageRgbaBytes damaged = sheet();
    odd.renderDropShadows (&damaged, nullptr, nullptr, nullptr, 1.0f, 1.0e9f, true);
    // The paper stays on top and whatever shows around it is black shadow.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const SxPixel p = damaged.data[y * 80 + x];
            if (x >= 20 && x < 40 && y >= 20 && y < 40)
                EXPECT_EQ (p, SxPixel (255, 200, 0, 0)) << x << "," << y;
            else
                EXPECT_EQ (p, SxPixel (p.a, 0, 0, 0)) << x << "," << y;
        }
}

TEST (DropShadowTest, SameShadowForAnyBandCount)
{
    // A sheet with uneven heights (negative ones too, and tall spikes) whose
    // shadows are cast past the picture's edges, where the stamps pile up on
    // the first and last rows and columns: each band stamps only its own
    // rows, and must still see every footprint row that reaches them.
    const int w = 120, h = 90;
    SxImageRgbaBytes sheetPicture (w, h);
    SxHeightMap map (w, h);
    // The upper half of the sheet is wider than the lower half, so that
    // boxes cast from different rows differ.
    for (int y = 5; y < 85; ++y)
        for (int x = 10; x < 110; ++x)
        {
            if (y > 40 && (x < 30 || x > 90))
                continue;
            const bool edge = x < 14 || y < 9 || x > 105 || y > 80;
            sheetPicture.data[y * w + x] = SxPixel ((uint8_t) (edge ? 120 : 255), 40, 90, 160);
            map.data[y * w + x] = (float) ((x / 9 + y / 7) % 5) - 1.5f + ((x + y) % 17 == 0 && x % 5 == 0 ? 8.0f : 0.0f);
        }

    struct Case { float azimuth, elevation, radius, scale, heightFactor; int lights; float shadowHeight = 10.0f; bool flat = false; };
    const Case cases[] = {
        { 0.25f, 0.2f, 10.0f, 1.0f, 1.0f, 1 },  // cast towards the first row
        { 0.75f, 0.2f, 10.0f, 1.0f, 1.0f, 1 },  // towards the last row
        { 0.1f, 0.4f, 0.0f, 0.4f, 2.0f, 1 },    // supersampled footprint
        { 0.6f, 0.1f, 4.0f, 1.5f, 3.0f, 2 },    // two lights
        { 0.3f, 0.0f, 2.0f, 1.0f, 25.0f, 1 },   // spikes cast far past the first row
        { 0.8f, 0.0f, 2.0f, 1.0f, 25.0f, 1 },   // and far past the last row
        { 0.75f, 0.3f, 6.0f, 1.0f, 6.0f, 1 },   // steps cast across band edges
        // A flat sheet cast further than a band is high: whole bands of
        // boxes land on the first or last row, or on another band's rows.
        { 0.75f, 0.0f, 4.0f, 1.5f, 1.0f, 1, 60.0f, true },
        { 0.25f, 0.2f, 4.0f, 1.0f, 1.0f, 1, 40.0f, true },
    };
    const SxHeightMap flatMap (w, h);
    for (const auto& c : cases)
    {
        std::vector<uint8_t> first;
        for (int cpus : { 1, 2, 3, 4, 8 })
        {
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes picture (sheetPicture);
            SxShading shading = c.lights == 1 ? shadingWith ({ lightAt (c.azimuth, c.elevation, c.radius, c.shadowHeight) })
                                              : shadingWith ({ lightAt (c.azimuth, c.elevation, c.radius, c.shadowHeight),
                                                               lightAt (c.azimuth + 0.4f, c.elevation, c.radius, c.shadowHeight) });
            shading.renderDropShadows (&picture, nullptr, c.flat ? &flatMap : &map, nullptr, c.scale, c.heightFactor, true);
            if (cpus == 1)
            {
                first = bytesOf (picture);
                EXPECT_NE (first, bytesOf (sheetPicture)) << "azimuth " << c.azimuth;
            }
            else
                EXPECT_EQ (bytesOf (picture), first) << "azimuth " << c.azimuth << " cpus " << cpus;
        }
    }
}

TEST (DropShadowTest, LeavingOutHiddenCastersChangesNothing)
{
    // A sheet mostly opaque, with see-through holes, a soft rim and uneven
    // heights: the footprint pixels far from every see-through pixel cast
    // nothing that shows, and leaving them out must give the same bytes, for
    // any band split, supersampling and number of lights.
    const int w = 250, h = 180;
    SxImageRgbaBytes sheetPicture (w, h);
    SxHeightMap map (w, h);
    for (int y = 8; y < 172; ++y)
        for (int x = 10; x < 240; ++x)
        {
            const bool rim = x < 14 || y < 12 || x > 235 || y > 167;
            const bool hole = ((x - 90) * (x - 90) + (y - 95) * (y - 95) < 120) || (x > 180 && x < 184 && y > 40 && y < 140);
            if (hole && (x + y) % 3 != 0)
                continue;
            sheetPicture.data[y * w + x] = SxPixel ((uint8_t) (rim || hole ? 130 : 255), 40, 90, 160);
            map.data[y * w + x] = (float) ((x / 13 + y / 11) % 7) - 2.5f + ((x * 7 + y) % 97 == 0 ? 9.0f : 0.0f);
        }

    struct Case { float azimuth, elevation, radius, scale, heightFactor; int lights; };
    const Case cases[] = {
        { 0.25f, 0.3f, 4.0f, 0.4f, 1.0f, 1 },   // supersampled footprint
        { 0.75f, 0.5f, 2.0f, 0.25f, 1.0f, 1 },
        { 0.6f, 0.2f, 0.0f, 0.3f, 3.0f, 2 },    // two lights
        { 0.1f, 0.6f, 0.0f, 0.6f, 1.0f, 1 },
    };
    int64_t leftOut = 0;
    for (const auto& c : cases)
    {
        auto render = [&] (bool leaveOut, int cpus) {
            ScopedCpuCount count (cpus);
            setDropShadowLeavesOutHiddenCasters (leaveOut);
            SxImageRgbaBytes picture (sheetPicture);
            SxShading shading = c.lights == 1 ? shadingWith ({ lightAt (c.azimuth, c.elevation, c.radius) })
                                              : shadingWith ({ lightAt (c.azimuth, c.elevation, c.radius),
                                                               lightAt (c.azimuth + 0.4f, c.elevation, c.radius) });
            shading.renderDropShadows (&picture, nullptr, &map, nullptr, c.scale, c.heightFactor, true);
            setDropShadowLeavesOutHiddenCasters (true);
            return bytesOf (picture);
        };
        takeDropShadowCastersLeftOut();
        const auto everyCaster = render (false, 1);
        EXPECT_EQ (takeDropShadowCastersLeftOut(), 0);
        for (int cpus : { 1, 5 })
            EXPECT_EQ (render (true, cpus), everyCaster) << "azimuth " << c.azimuth << " cpus " << cpus;
        leftOut += takeDropShadowCastersLeftOut();
    }
    EXPECT_GT (leftOut, 0); // the fixture does leave some out
}

// Handing the heights over gives the same shadows as lending them, for one
// light and several, on any number of bands; the map is empty afterwards.
TEST (DropShadowTest, TakingTheHeightsGivesTheSameShadowsAndEmptiesTheMap)
{
    const int w = 80, h = 60;
    SxHeightMap uneven (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            uneven.data[y * w + x] = (float) ((x / 7 + y / 5) % 4) * 1.5f - 2.0f;
    SxImageRgbaBytes original = sheet();
    for (int x = 20; x < 40; ++x)
        original.data[39 * w + x].a = 170; // a soft lower rim

    for (int lights : { 1, 2 })
        for (int cpus : { 1, 4 })
        {
            ScopedCpuCount count (cpus);
            SxShading shading = lights == 1 ? shadingWith ({ lightAt (0.6f, 0.3f, 4.0f) })
                                            : shadingWith ({ lightAt (0.6f, 0.3f, 4.0f), lightAt (0.1f, 0.5f, 10.0f) });
            SxImageRgbaBytes lent (original), taken (original);
            shading.renderDropShadowsHighQuality (&lent, &uneven, nullptr, 1.0f, 2.0f);
            SxHeightMap map (uneven);
            renderDropShadowsHighQualityTakingHeights (shading, taken, map, 1.0f, 2.0f);
            EXPECT_NE (bytesOf (lent), bytesOf (original));
            EXPECT_EQ (bytesOf (taken), bytesOf (lent)) << lights << " lights, cpus " << cpus;
            EXPECT_TRUE (map.isEmpty());
        }
}

TEST (DropShadowTest, HeightsThatAreNotNumbersOrHugeCastAsWithEveryCasterOnOneBand)
{
    // The range of heights on each row bounds which rows a band scans and
    // which casters may be left out. Rows holding NaN, infinities, huge
    // values, only negative or only positive heights (on a width that is not
    // a multiple of four) must give the shadows of the plain scan: one band,
    // every caster stamped.
    const int w = 123, h = 70;
    SxImageRgbaBytes sheetPicture (w, h);
    SxHeightMap map (w, h);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (int y = 6; y < 64; ++y)
        for (int x = 9; x < w; ++x)
        {
            const bool rim = x < 13 || y < 10 || x > 118 || y > 59 || (x > 50 && x < 54);
            sheetPicture.data[y * w + x] = SxPixel ((uint8_t) (rim ? 140 : 255), 40, 90, 160);
            map.data[y * w + x] = (float) ((x / 7 + y / 5) % 6) - 2.0f;
        }
    for (int y = 20; y < 30; ++y) // rows of only negative, then only positive heights
        for (int x = 0; x < w; ++x)
            map.data[y * w + x] = y < 25 ? -3.5f - (float) (x % 3) : 2.5f + (float) (x % 4);
    const struct { int x, y; float v; } odd[] = {
        { 121, 12, nan }, { 122, 13, 7.0f }, { 40, 33, nan }, { 60, 40, 1.0e12f }, { 61, 41, -1.0e12f },
        { 122, 44, -20.0f }, { 121, 15, 25.0f }, { 30, 50, inf }, { 31, 52, -inf }, { 0, 55, nan },
    };

    for (const bool extremes : { false, true })
    {
        SxHeightMap heights (map);
        for (const auto& o : odd)
            if (extremes || std::isnan (o.v) || std::abs (o.v) < 100.0f)
                heights.data[o.y * w + o.x] = o.v;

        auto render = [&] (bool leaveOut, int cpus) {
            ScopedCpuCount count (cpus);
            setDropShadowLeavesOutHiddenCasters (leaveOut);
            SxImageRgbaBytes picture (sheetPicture);
            SxShading shading = shadingWith ({ lightAt (0.3f, 0.3f, 2.0f) });
            shading.renderDropShadows (&picture, nullptr, &heights, nullptr, 0.5f, 1.0f, true);
            setDropShadowLeavesOutHiddenCasters (true);
            return bytesOf (picture);
        };
        const auto plain = render (false, 1);
        EXPECT_NE (plain, bytesOf (sheetPicture));
        for (int cpus : { 1, 3, 8 })
            EXPECT_EQ (render (true, cpus), plain) << (extremes ? "with" : "without") << " infinities, cpus " << cpus;
    }
}

TEST (DropShadowTest, ShownPartIsDrawnAsTheWholeDrawsIt)
{
    // Inside the shown rectangle every pixel is the whole render's, outside
    // it every pixel keeps the picture's, for one light and two, with and
    // without supersampling, handing the heights over or not; the casters
    // outside the rectangle still cast into it.
    const int w = 110, h = 80;
    SxImageRgbaBytes sheetPicture (w, h);
    SxHeightMap map (w, h);
    for (int y = 10; y < 70; ++y)
        for (int x = 8; x < 71; ++x)
        {
            const bool rim = x < 12 || y < 14 || x > 66 || y > 65;
            sheetPicture.data[y * w + x] = SxPixel ((uint8_t) (rim ? 110 : 255), 30, 120, 200);
            map.data[y * w + x] = (float) ((x / 6 + y / 9) % 4) - 1.0f;
        }

    struct Case
    {
        const char* name;
        SxFloatRect shown;
        int lights;
        float scale;
        bool takeHeights;
    };
    const Case cases[] = {
        { "the middle, one light", { 30, 20, 70, 50 }, 1, 1.0f, false },
        { "a corner, two lights", { 0, 0, 40, 30 }, 2, 1.0f, true },
        { "supersampled, right edge", { 60, 5, 109, 79 }, 1, 0.4f, true },
        { "beyond the picture", { -20, -20, 200, 200 }, 2, 0.4f, false },
        { "one row", { 0, 66, 109, 66 }, 1, 1.0f, false },
        { "where no shadow falls", { 95, 72, 109, 79 }, 1, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto shading = c.lights == 1 ? shadingWith ({ lightAt (0.2f, 0.3f, 4.0f) })
                                     : shadingWith ({ lightAt (0.2f, 0.3f, 4.0f), lightAt (0.7f, 0.2f, 2.0f) });
        SxImageRgbaBytes whole (sheetPicture);
        shading.renderDropShadows (&whole, nullptr, &map, nullptr, c.scale, 1.0f, true);
        ASSERT_NE (bytesOf (whole), bytesOf (sheetPicture));

        for (int cpus : { 1, 4 })
        {
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes part (sheetPicture);
            SxHeightMap heights (map);
            renderDropShadowsShownIn (shading, part, heights, c.scale, 1.0f, c.shown, c.takeHeights);
            EXPECT_EQ (heights.isEmpty(), c.takeHeights);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const bool shows = (float) x >= c.shown.left && (float) x <= c.shown.right
                                    && (float) y >= c.shown.top && (float) y <= c.shown.bottom;
                    ASSERT_EQ (part.data[y * w + x], (shows ? whole : sheetPicture).data[y * w + x])
                        << x << ", " << y << ", " << cpus << " processors";
                }
        }
    }
}
