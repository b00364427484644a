/*
 * Draws torn paper edges and their fibres on small pictures and compares the sheet, rip mask, rim
 * mask and height map, mostly byte for byte. Many tests go through one helper that fills a fresh
 * set of buffers; the others call the renderer directly because they vary its buffers or settings.
 * The renderer rewrites the rip mask it is given, so a test that needs the mask as it was keeps a
 * copy or builds it again. Fibres and strokes are checked against slower, pixel-by-pixel versions
 * written here, and several tests change the processor count and must put it back.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxRandom.h"
#include "rendering/paper/SxRipEdge.h"
#include "rendering/lighting/SxShading.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lumetra::test;

namespace
{
constexpr int W = 70, H = 56;
// Alpha comes first, then red, green and blue. Its red of 240 is far from the face's 20, so a rim
// pixel can be told from the face by comparing whole pixels.
const uint32_t rimWhite = SxPixel::makeWord (255, 240, 235, 225);

// Blue runs from 100 to 149 and starts 20 further on in each row (70 % 50), so a face pixel copied
// from a neighbouring place does not pass for the right one.
SxImageRgbaBytes paperFace()
{
    SxImageRgbaBytes p (W, H);
    for (int i = 0; i < W * H; ++i)
        p.data[i] = SxPixel (255, 20, 60, (uint8_t) (100 + i % 50));
    return p;
}

// The region fills columns 10 to 59 and rows 8 to 47, leaving margins of 10 and 8 pixels. Tests
// use column 35, row 28 as its deep inside and column 2, row 2 as a point well outside it.
SxImageAlphaByte tornRegion()
{
    SxImageAlphaByte m (W, H);
    for (int y = 8; y < 48; ++y)
        for (int x = 10; x < 60; ++x)
            m.data[y * W + x] = 255;
    return m;
}

// The buffers of one render. The rip mask goes in as the region to tear and comes back rewritten,
// so after a render it is a result and no longer the input.
struct Result
{
    SxImageRgbaBytes target { W, H };
    SxImageAlphaByte rip { tornRegion() };
    SxImageAlphaByte rim { W, H };
    SxHeightMap map { W, H };
};

// Only style, seed, lighting and scale vary here. Tests that call the renderer themselves and
// compare with this helper must repeat its other arguments exactly, such as 0.5 for width and
// smoothing and 0.175 for the relief.
Result renderStyle (int style, int seed, SxShading* shading = nullptr, float scale = 1.0f)
{
    Result r;
    const SxImageRgbaBytes face = paperFace();
    renderRipEdge (&r.target, &face, &r.rip, &r.map, &r.rim, 0.5f, 0.5f, rimWhite, seed, style, 0.175f, scale, true, shading, 0.5f);
    return r;
}
} // namespace

TEST (RipEdgeTest, EmptyRipMaskChangesNothing)
{
    for (int style : { 0, 1, 2, 3 })
    {
        SxImageRgbaBytes target (W, H);
        // An opaque colour found in neither the face nor the rim, so that a stray write shows up
        // in the comparison.
        for (int i = 0; i < W * H; ++i)
            target.data[i] = SxPixel (255, 1, 2, 3);
        const std::vector<uint8_t> before = bytesOf (target);
        SxImageAlphaByte rip (W, H), rim (W, H);
        const SxImageRgbaBytes face = paperFace();
        renderRipEdge (&target, &face, &rip, nullptr, &rim, 0.5f, 0.5f, rimWhite, 7, style, 0.175f, 1.0f, true, nullptr, 0.5f);
        // The flat style writes the face with the mask as its alpha, so an empty mask clears the
        // sheet. The other styles blend over the target and leave it alone where there is no
        // coverage.
        if (style == 3)
        {
            for (int i = 0; i < W * H; ++i)
                EXPECT_EQ (target.data[i].a, 0); // a pure replace by the face at coverage 0
        }
        else
        {
            EXPECT_EQ (bytesOf (target), before) << "style " << style;
        }
        EXPECT_EQ (bytesOf (rip), std::vector<uint8_t> (W * H, 0));
        EXPECT_EQ (bytesOf (rim), std::vector<uint8_t> (W * H, 0));
    }
}

TEST (RipEdgeTest, FlatStyleIsAPureReplace)
{
    Result r = renderStyle (3, 1);
    const SxImageRgbaBytes face = paperFace();
    // Built again because the render has already rewritten the mask in the result.
    const SxImageAlphaByte region = tornRegion();
    for (int i = 0; i < W * H; ++i)
    {
        SxPixel expected = face.data[i];
        expected.a = region.data[i];
        EXPECT_EQ (r.target.data[i], expected);
        EXPECT_EQ (r.rim.data[i], 0);
    }
    // With only 0 and 255 in the mask, rewriting it changes nothing: screening 0 with itself gives
    // 0, and 255 with itself gives 255.
    EXPECT_EQ (bytesOf (r.rip), bytesOf (region));
}

// The flat style's outlines are the rip mask itself, which the call also
// rewrites: with soft values (over an opaque face, so that the coverage is
// the mask) every pixel's face alpha and screened mask byte come from the
// mask as it was.
TEST (RipEdgeTest, FlatStyleWithASoftMaskReadsTheMaskBeforeRewritingIt)
{
    Result r;
    // 7 shares no factor with 256, so the 3920 pixels run through all the byte values from 0 to
    // 255.
    for (int i = 0; i < W * H; ++i)
        r.rip.data[i] = (uint8_t) ((i * 7) % 256);
    const SxImageAlphaByte before (r.rip);
    SxImageRgbaBytes face = paperFace();
    for (int i = 0; i < W * H; ++i)
        face.data[i].a = 255;
    renderRipEdge (&r.target, &face, &r.rip, &r.map, &r.rim, 0.5f, 0.5f, rimWhite, 1, 3, 0.175f, 1.0f, true, nullptr, 0.5f);
    for (int i = 0; i < W * H; ++i)
    {
        const int v = before.data[i];
        // The mask is screened with itself. For v = 100 the integer sum is 100 + 155 x 100 / 255 =
        // 160, while the face's alpha must stay near 100; reading the mask after rewriting it
        // would give about 160 there too.
        ASSERT_EQ (r.rip.data[i], (uint8_t) (v + (255 - v) * v / 255)) << i;
        ASSERT_LE (std::abs ((int) r.target.data[i].a - v), 1) << i;
        ASSERT_EQ (r.rim.data[i], 0);
    }
}

TEST (RipEdgeTest, StraightStyleHasARimOfConstantWidth)
{
    Result r = renderStyle (1, 1);
    // A = (0.5 x 0.8 + 0.2) x 10 + 4 = 10: the rim is the outer 10 pixels or so.
    const SxImageRgbaBytes face = paperFace();
    const int row = 28 * W;
    EXPECT_EQ (r.target.data[row + 10], SxPixel::fromWord (rimWhite)); // on the edge
    EXPECT_EQ (r.target.data[row + 59], SxPixel::fromWord (rimWhite));
    EXPECT_EQ (r.target.data[row + 35], face.data[row + 35]);          // deep inside: the face
    EXPECT_EQ (r.target.data[row + 5].a, 0);                           // outside
    // Counts only pixels of the exact rim colour, so softened ones at the border with the face are
    // left out; hence the range of 8 to 11 around the computed 10. Both scans stop at the middle
    // of the region, before the rim on the opposite side could be counted.
    int rimWidthLeft = 0, rimWidthTop = 0;
    for (int x = 10; x < 35; ++x) rimWidthLeft += r.target.data[row + x] == SxPixel::fromWord (rimWhite) ? 1 : 0;
    for (int y = 8; y < 28; ++y) rimWidthTop += r.target.data[y * W + 35] == SxPixel::fromWord (rimWhite) ? 1 : 0;
    EXPECT_EQ (rimWidthLeft, rimWidthTop);
    EXPECT_GE (rimWidthLeft, 8);
    EXPECT_LE (rimWidthLeft, 11);
    // No relief in this style.
    for (int i = 0; i < W * H; ++i)
        EXPECT_EQ (r.map.data[i], 0.0f);
}

TEST (RipEdgeTest, SameSeedSameRimAndOtherSeedOtherRim)
{
    for (int style : { 0, 2 })
    {
        const Result a = renderStyle (style, 5000);
        const Result b = renderStyle (style, 5000);
        // The second seed shows that the seed really takes effect; a renderer that ignored it
        // would still pass the two comparisons of equal seeds.
        const Result c = renderStyle (style, 6000);
        EXPECT_EQ (bytesOf (a.target), bytesOf (b.target)) << "style " << style;
        EXPECT_EQ (bytesOf (a.rim), bytesOf (b.rim));
        EXPECT_NE (bytesOf (a.target), bytesOf (c.target)) << "style " << style;
    }
}

TEST (RipEdgeTest, RimIsTheBandBetweenTheOutlines)
{
    const Result r = renderStyle (0, 3);
    int rimPixels = 0;
    for (int i = 0; i < W * H; ++i)
    {
        rimPixels += r.rim.data[i] != 0 ? 1 : 0;
        // The rip mask after the call covers the rim as well as the inside.
        EXPECT_GE (r.rip.data[i], r.rim.data[i]);
    }
    // Without a lower bound the loop above would also pass on an empty rim, since any byte is at
    // least 0.
    EXPECT_GT (rimPixels, 100);
    EXPECT_EQ (r.rim.data[28 * W + 35], 0); // the inside is paper, not rim
    EXPECT_EQ (r.rip.data[28 * W + 35], 255);
    EXPECT_EQ (r.rip.data[2 * W + 2], 0);
}

TEST (RipEdgeTest, TornStyleReliefWithAndWithoutLight)
{
    const Result unlit = renderStyle (0, 11);
    // The height map is filled along the rim (times 0.175) even without a shading.
    float highest = 0.0f;
    // The 0.175 handed to the renderer scales the relief, so full relief comes out as 0.175 and
    // the highest height must lie above 0 and no higher than that.
    for (int i = 0; i < W * H; ++i)
        highest = std::max (highest, unlit.map.data[i]);
    EXPECT_GT (highest, 0.0f);
    EXPECT_LE (highest, 0.175f);
    EXPECT_EQ (unlit.map.data[2 * W + 2], 0.0f);

    // A map that held other heights is set afresh.
    {
        Result again;
        // 9 is far above the 0.175 limit, so a height left over from before would show at any
        // pixel. Seed 11 and style 0 repeat the unlit render that this one is compared with.
        std::fill (again.map.data, again.map.data + W * H, 9.0f);
        const SxImageRgbaBytes face = paperFace();
        renderRipEdge (&again.target, &face, &again.rip, &again.map, &again.rim, 0.5f, 0.5f, rimWhite, 11, 0, 0.175f, 1.0f, true, nullptr, 0.5f);
        for (int i = 0; i < W * H; ++i)
            EXPECT_EQ (again.map.data[i], unlit.map.data[i]) << i;
    }

    SxShading shading;
    const Result lit = renderStyle (0, 11, &shading);
    EXPECT_NE (bytesOf (lit.target), bytesOf (unlit.target));
    // Light may change colours but not the rim's shape. The loop below relies on this, as it uses
    // the unlit rim to tell which pixels may differ.
    EXPECT_EQ (bytesOf (lit.rim), bytesOf (unlit.rim));
    // Only the rim is lit.
    for (int i = 0; i < W * H; ++i)
        if (unlit.rim.data[i] == 0)
        {
            EXPECT_EQ (lit.target.data[i], unlit.target.data[i]) << i;
        }

    // The lighting splits into bands; the picture does not depend on them.
    std::vector<uint8_t> reference;
    for (int cpus : { 1, 2, 4 })
    {
        setNumCpusCachedForTesting (cpus);
        // A new shading for each count, so that nothing an earlier render may have left in it can
        // affect the comparison.
        SxShading s;
        const Result banded = renderStyle (0, 11, &s);
        if (reference.empty())
            reference = bytesOf (banded.target);
        else
        {
            EXPECT_EQ (bytesOf (banded.target), reference) << cpus;
        }
    }
    // 0 brings back the real processor count. The checks in the loop do not end the test when they
    // fail, so this line is still reached and later tests are not left with a chosen count.
    setNumCpusCachedForTesting (0);
}

TEST (RipEdgeTest, PaperFibresAreRepeatable)
{
    const Result r = renderStyle (0, 4);
    // Each call draws on its own copy of the rendered sheet, so the second set of fibres does not
    // land on top of the first.
    auto fibres = [&] (uint32_t colour) {
        SxImageRgbaBytes picture (r.target);
        drawPaperFibres (picture, nullptr, &r.rim, 0.9f, 5.0f, false, colour, 0.5f, 1.0f);
        return picture;
    };
    const SxImageRgbaBytes a = fibres (rimWhite), b = fibres (rimWhite);
    EXPECT_EQ (bytesOf (a), bytesOf (b));
    EXPECT_NE (bytesOf (a), bytesOf (r.target));
    // Strokes stay within half their length (plus their width) of the rim.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // Each end of a stroke lies at most 5 / 2 = 2.5 pixels from its rim pixel along either
            // axis, and the stroke reaches 1 pixel further, the larger of its width 0.5 and
            // softness 1. That makes 3.5, so a square of 4 pixels each way takes in any rim pixel
            // that could have drawn here.
            bool nearRim = false;
            for (int yy = std::max (0, y - 4); yy <= std::min (H - 1, y + 4) && ! nearRim; ++yy)
                for (int xx = std::max (0, x - 4); xx <= std::min (W - 1, x + 4) && ! nearRim; ++xx)
                    nearRim = r.rim.data[yy * W + xx] != 0;
            if (! nearRim)
            {
                EXPECT_EQ (a.data[y * W + x], r.target.data[y * W + x]) << x << "," << y;
            }
        }

    // An empty rim draws nothing.
    SxImageAlphaByte none (W, H);
    SxImageRgbaBytes untouched (r.target);
    drawPaperFibres (untouched, nullptr, &none, 0.9f, 5.0f, false, rimWhite, 0.5f, 1.0f);
    EXPECT_EQ (bytesOf (untouched), bytesOf (r.target));
}

// The fibres run in row bands. For any processor count they are the fibres
// drawn one by one down the rim (rows, then columns), each stroke whole, and
// the shared generator ends where drawing their values from it one by one
// leaves it.
TEST (RipEdgeTest, PaperFibresInBandsAreTheFibresDrawnOneByOne)
{
    constexpr int w = 90, h = 160;
    SxImageAlphaByte rim (w, h);
    SxImageRgbaBytes face (w, h), start (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Rims across every band boundary, and a last rim pixel low down.
            const bool onRim = (y % 37 < 3) || (x % 23 == 5 && y > 10) || (y == h - 2 && x == 41);
            // Rim bytes run from 120 to 255. They scale each pixel's chance of a fibre below, so
            // the walk has to read their values and not just whether they are set.
            rim.data[y * w + x] = onRim ? (uint8_t) (120 + (x * 7 + y * 13) % 136) : 0;
            face.data[y * w + x] = SxPixel (255, (uint8_t) (x * 2), (uint8_t) y, 90);
            start.data[y * w + x] = SxPixel (200, 30, 40, (uint8_t) (x + y));
        }

    struct Case { float density, length, strokeWidth, scale; bool fromFace; };
    // The cases mix fixed and face colours, widths above and below the softness, and a length of
    // 30 x 1.5 = 45 pixels, whose strokes can reach far beyond the rows of the rim pixel they
    // start from.
    const Case cases[] = { { 0.9f, 5.0f, 0.5f, 1.0f, false }, { 0.6f, 9.0f, 1.5f, 2.0f, true }, { 1.2f, 30.0f, 0.25f, 1.5f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "length " << c.length << " scale " << c.scale);

        // One by one, as a single thread walks the rim.
        SxImageRgbaBytes expected (start);
        // A larger density value gives fewer fibres. For 1.2 at scale 1.5, p is about 0.46, so a
        // rim byte of 255 draws when its random value is below 0.46. For 0.9 at scale 1, p is
        // about 1.23, and a byte of 120 gives about 0.58.
        const float p = (1.0f / c.density) * (1.0f / c.density) / c.scale, L = c.length * c.scale;
        int strokes = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The pixel's row-by-row index k picks its random values: k decides whether it
                // draws, and k + 1 to k + 4 place the two ends. Neighbouring pixels therefore
                // share some values, and an index counted within a band would give other fibres.
                const int m = rim.data[y * w + x], k = y * w + x;
                if (m == 0 || ! ((float) m * p / 255.0f > randomAt (k, 0)))
                    continue;
                // Taking 0.5 from the random value and multiplying by L spreads the end around the
                // rim pixel, up to half the length to either side. The two ends are drawn
                // independently, so L is a limit on each axis and not the stroke's length.
                const SxFloatPoint a ((float) x + (randomAt (k + 1, 0) - 0.5f) * L, (float) y + (randomAt (k + 3, 0) - 0.5f) * L);
                const SxFloatPoint b ((float) x + (randomAt (k + 2, 0) - 0.5f) * L, (float) y + (randomAt (k + 4, 0) - 0.5f) * L);
                const uint32_t colour = c.fromFace ? face.data[k].toWord() : rimWhite;
                drawFibreStroke (expected, colour, a, c.strokeWidth, 1.0f, b, c.strokeWidth, 1.0f, c.scale);
                ++strokes;
            }
        // Enough strokes must be drawn for the comparison to mean something; an empty rim walk
        // would match a renderer that does nothing.
        ASSERT_GT (strokes, 20);
        // Read straight after the walk, before anything else draws from the shared generator and
        // moves its seed.
        const juce::int64 expectedSeed = sharedRandom().random.getSeed();

        for (int cpus : { 1, 2, 3, 4, 6 })
        {
            const ScopedCpuCount cpuCount (cpus);
            // The walk above started from whatever state the generator was in, while each run here
            // starts from 99. Both must still give the same fibres and the same final seed, so
            // neither may depend on what was drawn before.
            seedSharedRandom (99);
            SxImageRgbaBytes drawn (start);
            drawPaperFibres (drawn, &face, &rim, c.density, c.length, c.fromFace, rimWhite, c.strokeWidth, c.scale);
            EXPECT_EQ (bytesOf (drawn), bytesOf (expected)) << cpus;
            EXPECT_EQ (sharedRandom().random.getSeed(), expectedSeed) << cpus;
        }
    }
}

TEST (RipEdgeTest, FibreStroke)
{
    SxImageRgbaBytes p (20, 20);
    // The stroke runs along row 10 from column 4 to 15 with width 1.5. One row off the line is 1 /
    // 1.5, about 0.67 of the way out, which leaves about a third of full strength. Three rows off,
    // or three pixels past the end at column 18, is 2 widths away and draws nothing.
    drawFibreStroke (p, SxPixel::makeWord (255, 255, 0, 0), SxFloatPoint (4, 10), 1.5f, 1.0f, SxFloatPoint (15, 10), 1.5f, 1.0f, 1.0f);
    EXPECT_EQ (p.data[10 * 20 + 10], SxPixel (255, 255, 0, 0)); // on the stroke: full strength
    EXPECT_GT (p.data[11 * 20 + 10].a, 0);                       // softened beside it
    EXPECT_LT (p.data[11 * 20 + 10].a, 255);
    EXPECT_EQ (p.data[13 * 20 + 10].a, 0);                       // beyond its width
    EXPECT_EQ (p.data[10 * 20 + 18].a, 0);                       // past its end

    // A stroke without length draws nothing.
    SxImageRgbaBytes q (8, 8);
    drawFibreStroke (q, SxPixel::makeWord (255, 1, 2, 3), SxFloatPoint (4, 4), 2.0f, 1.0f, SxFloatPoint (4, 4), 2.0f, 1.0f, 1.0f);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (q.data[i].a, 0);
}

// Every pixel of a stroke's box asked the stroke's rule one by one (the
// stroke itself skips the columns its width cannot reach).
void referenceStroke (SxImageRgbaBytes& target, uint32_t colour, SxFloatPoint p0, float w, SxFloatPoint p1, float softness)
{
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    // The length is a divisor here and below, so the two ends must differ; the cases that use this
    // reference keep to that.
    const float len = std::sqrt (dx * dx + dy * dy);
    const float ux = dx / len, uy = dy / len;
    // R is how far the stroke can reach from its line: its width, or the softness if that is
    // larger. e0 turns pixels past an end into fractions of the width, held at 100 for widths
    // under 0.01 to avoid dividing by almost nothing.
    const float R = std::max (softness, w), e0 = w < 0.01f ? 100.0f : 1.0f / w;
    // The box is cut to the picture, so a stroke may start or end outside it. For an end at x = -6
    // with a reach of 1.25, the first column becomes 0.
    const int bx0 = std::max ((int) (std::min (p0.x, p1.x) - R), 0), bx1 = std::min ((int) (std::max (p0.x, p1.x) + R), target.width - 1);
    const int by0 = std::max ((int) (std::min (p0.y, p1.y) - R), 0), by1 = std::min ((int) (std::max (p0.y, p1.y) + R), target.height - 1);
    for (int py = by0; py <= by1; ++py)
        for (int px = bx0; px <= bx1; ++px)
        {
            // u is the distance along the stroke, measured from p0: negative before the start and
            // above len past the end.
            const float u = ((float) px - p0.x) * ux + ((float) py - p0.y) * uy;
            const float f = u / len;
            // Both ends have the same width in this reference, so the width between them stays w.
            const float wv = w + (w - w) * f;
            // The distance from the line as a fraction of the reach, where 1 is the outer border.
            // The negated test below also skips a value that is not a number.
            const float d = std::abs ((((float) py - p0.y) * ux - ((float) px - p0.x) * uy) / std::max (softness, wv));
            if (! (d < 1.0f))
                continue;
            // A stroke thinner than its softness is spread wider but drawn fainter: width 0.25
            // with softness 1.25 gives an alpha of 0.2.
            float alpha = 1.0f;
            if (softness > wv)
                alpha *= wv / softness;
            // Zero between the two ends and growing beyond them. Before the start it is negative,
            // so there the test e >= 1 never applies and the squared sum q sets the limit. Adding
            // the squares is what rounds the ends.
            const float e = u < 0.0f ? u * e0 : (u > len ? (u - len) * e0 : 0.0f);
            const float q = e * e + d * d;
            if (e >= 1.0f || q >= 1.0f)
                continue;
            // Strength falls in a straight line from 255 on the line to 0 at the border, so
            // halfway out it is 127. It is cut to a whole byte before blending, and that rounding
            // has to match for the bytes to agree.
            const int v = std::clamp ((int) ((1.0f - std::sqrt (q)) * 255.0f * alpha), 0, 255);
            if (v != 0)
                target.getRow (py)[px].blendColor (colour, (float) v / 255.0f);
        }
}

TEST (RipEdgeTest, FibreStrokeMatchesItsRuleOnEveryPixel)
{
    struct Case { SxFloatPoint a, b; float width, softness; };
    // The strokes slope both ways, run almost level and almost upright, and include one shorter
    // than its softness and one whose ends lie outside the 48-pixel picture on both sides. These
    // are the shapes in which skipping columns could lose or add a pixel.
    const Case cases[] = {
        { { 3.2f, 4.7f }, { 40.5f, 30.1f }, 1.5f, 1.0f },  { { 40.0f, 2.0f }, { 3.0f, 41.0f }, 0.8f, 2.5f },
        { { 5.0f, 20.0f }, { 44.0f, 20.004f }, 2.0f, 1.0f }, { { 21.3f, 1.0f }, { 21.9f, 46.0f }, 3.0f, 0.5f },
        { { 10.5f, 10.5f }, { 12.0f, 11.0f }, 6.0f, 7.0f }, { { -6.0f, 30.0f }, { 60.0f, 12.0f }, 0.25f, 1.25f },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes drawn (48, 48), expected (48, 48);
        const uint32_t colour = SxPixel::makeWord (255, 200, 120, 40);
        drawFibreStroke (drawn, colour, c.a, c.width, 1.0f, c.b, c.width, 1.0f, c.softness);
        referenceStroke (expected, colour, c.a, c.width, c.b, c.softness);
        EXPECT_EQ (bytesOf (drawn), bytesOf (expected)) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
        // Makes sure that something was drawn, since two blank pictures would also match.
        EXPECT_NE (bytesOf (drawn), bytesOf (SxImageRgbaBytes (48, 48)));
    }
}

TEST (RipEdgeTest, ScreenAndTint)
{
    struct ScreenCase { uint8_t v, s, expected; };
    // Screening adds to v the share s / 255 of what v lacks to 255. So 77 with 255 gives 77 + 178
    // = 255, 77 with 0 stays 77, and a mask already at 255 cannot overflow.
    const ScreenCase screens[] = { { 0, 255, 255 }, { 77, 255, 255 }, { 77, 0, 77 }, { 100, 100, 160 }, { 255, 3, 255 } };
    for (const auto& c : screens)
    {
        SxImageAlphaByte a (3, 2), b (3, 2);
        std::fill (a.data, a.data + 6, c.v);
        std::fill (b.data, b.data + 6, c.s);
        screenWith (a, b, nullptr);
        EXPECT_EQ (a.data[4], c.expected) << (int) c.v << " screen " << (int) c.s;
    }
    SxImageAlphaByte part (4, 4), full (4, 4);
    std::fill (full.data, full.data + 16, (uint8_t) 255);
    // In a 4 x 4 mask, entry 5 is column 1, row 1, inside the rectangle; entries 0 and 15 are
    // opposite corners outside it and must keep their 0.
    const SxFloatRect rect (1.0f, 1.0f, 2.0f, 2.0f);
    screenWith (part, full, &rect);
    EXPECT_EQ (part.data[5], 255);
    EXPECT_EQ (part.data[0], 0);
    EXPECT_EQ (part.data[15], 0);

    const uint32_t tintColour = SxPixel::makeWord (255, 200, 100, 50);
    SxPixel unchanged (90, 10, 20, 30);
    tint (unchanged, tintColour, 0.0f);
    EXPECT_EQ (unchanged, SxPixel (90, 10, 20, 30));

    // A mid grey takes on the tint's colour, to within 2 per channel for rounding, and keeps its
    // own alpha of 90 although the tint is opaque.
    SxPixel grey (90, 128, 128, 128);
    tint (grey, tintColour, 1.0f);
    EXPECT_EQ (grey.a, 90);
    EXPECT_NEAR (grey.r, 200, 2);
    EXPECT_NEAR (grey.g, 100, 2);
    EXPECT_NEAR (grey.b, 50, 2);

    // Black and white have no room for colour without changing their lightness, so even a full
    // tint leaves them as they are.
    SxPixel black (255, 0, 0, 0), white (255, 255, 255, 255);
    tint (black, tintColour, 1.0f);
    tint (white, tintColour, 1.0f);
    EXPECT_EQ (black, SxPixel (255, 0, 0, 0));
    EXPECT_EQ (white, SxPixel (255, 255, 255, 255));
}

TEST (RipEdgeTest, MismatchedPicturesAreRefused)
{
    SxImageRgbaBytes target (W, H), small (10, 10);
    SxImageAlphaByte rip = tornRegion(), other (5, 5);
    // Taken before the calls, because a refused render must leave the mask as well as the sheet
    // untouched.
    const std::vector<uint8_t> before = bytesOf (rip), blank = bytesOf (target), otherBefore = bytesOf (other);
    renderRipEdge (&target, &small, &rip, nullptr, nullptr, 0.5f, 0.5f, rimWhite, 1, 0, 0.175f, 1.0f, true, nullptr, 0.5f);
    EXPECT_EQ (bytesOf (rip), before);
    EXPECT_EQ (bytesOf (target), blank);
    const SxImageRgbaBytes face = paperFace();
    renderRipEdge (&target, &face, &other, nullptr, nullptr, 0.5f, 0.5f, rimWhite, 1, 0, 0.175f, 1.0f, true, nullptr, 0.5f);
    EXPECT_EQ (bytesOf (target), blank);
    EXPECT_EQ (bytesOf (other), otherBefore);

    // A rim mask of another size is left out: the render is the one without it.
    SxImageAlphaByte ripA = tornRegion(), ripB = tornRegion();
    SxImageRgbaBytes withOther (W, H), without (W, H);
    // The two renders differ only in the rim mask they are given. Each has its own rip mask, since
    // the first call rewrites the one it receives and would otherwise change the input of the
    // second.
    renderRipEdge (&withOther, &face, &ripA, nullptr, &other, 1.0e9f, 0.5f, rimWhite, 1, 0, 0.175f, 0.01f, true, nullptr, 0.5f);
    renderRipEdge (&without, &face, &ripB, nullptr, nullptr, 1.0e9f, 0.5f, rimWhite, 1, 0, 0.175f, 0.01f, true, nullptr, 0.5f);
    EXPECT_EQ (bytesOf (withOther), bytesOf (without));
    EXPECT_EQ (bytesOf (ripA), bytesOf (ripB));
    EXPECT_EQ (bytesOf (other), otherBefore);
}

TEST (RipEdgeTest, OddSettingsAndShapesRenderWithoutHarm)
{
    // Sizes, styles and settings a damaged document could carry: each
    // renders the same twice over and leaves finite heights.
    struct Case { int w, h, style; float width, smoothing, scale; };
    // The sizes go down to one pixel, one column and one row. Styles 4 and -1 lie outside the
    // range 0 to 3 used elsewhere, scales include 0 and -2, and the last two cases pass a width
    // that is not a number and an infinite smoothing.
    const Case cases[] = {
        { 1, 1, 0, 0.5f, 0.5f, 1.0f }, { 1, 9, 0, 1.0f, 1.0f, 2.0f }, { 9, 1, 2, 0.0f, 0.0f, 0.3f },
        { 13, 11, 0, -5.0f, 3.0f, 0.01f }, { 13, 11, 1, 40.0f, -1.0f, 8.0f }, { 13, 11, 2, 1.0f, 1.0f, 0.0f },
        { 13, 11, 4, 0.5f, 0.5f, 1.0f }, { 13, 11, -1, 0.5f, 0.5f, 1.0f }, { 30, 20, 0, 0.5f, 0.5f, -2.0f },
        { 30, 20, 0, std::nanf (""), 0.5f, 1.0f }, { 30, 20, 2, 0.5f, INFINITY, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.w << "x" << c.h << " style " << c.style << " width " << c.width
                                           << " smoothing " << c.smoothing << " scale " << c.scale);
        // Kept outside the loop so that the second run can compare with the first.
        std::vector<uint8_t> firstPicture, firstRim;
        std::vector<float> firstHeights;
        for (int run = 0; run < 2; ++run)
        {
            SxShading shading;
            SxImageRgbaBytes target (c.w, c.h), face (c.w, c.h);
            SxImageAlphaByte rip (c.w, c.h), rim (c.w, c.h);
            for (int i = 0; i < c.w * c.h; ++i)
            {
                face.data[i] = SxPixel ((uint8_t) (i * 53), 10, 20, 30);
                // Each third pixel is fully set and the others take scattered values, so the mask
                // has hard and soft edges right up to the picture's border.
                rip.data[i] = (uint8_t) ((i * 97) % 3 == 0 ? 255 : (i * 31) & 0xff);
            }
            SxHeightMap map (c.w, c.h);
            renderRipEdge (&target, &face, &rip, &map, &rim, c.width, c.smoothing, rimWhite, 3, c.style, 0.175f, c.scale, false, &shading, 0.5f);
            // The fibres follow the rim that the edge has just produced and take their colour from
            // the face, so odd settings pass through both steps, scale included.
            drawPaperFibres (target, &face, &rim, 0.8f, 9.0f, true, rimWhite, 0.5f, c.scale);
            ASSERT_EQ (target.width, c.w);
            ASSERT_EQ (target.height, c.h);
            const std::vector<float> heights (map.data, map.data + (size_t) c.w * (size_t) c.h);
            for (float v : heights)
                EXPECT_TRUE (std::isfinite (v));
            if (run == 0)
            {
                firstPicture = bytesOf (target);
                firstRim = bytesOf (rim);
                firstHeights = heights;
            }
            else
            {
                EXPECT_EQ (bytesOf (target), firstPicture);
                EXPECT_EQ (bytesOf (rim), firstRim);
                EXPECT_EQ (heights, firstHeights);
            }
        }
    }
}

// The edge's pixel passes, bevels and blurs run in row bands: every style
// gives the same picture, masks and heights for any processor count, at a
// scale whose bevels and blurs reach across the bands.
TEST (RipEdgeTest, EveryStyleSameForEveryBandCount)
{
    for (int style : { 0, 1, 2, 3 })
        for (float scale : { 1.0f, 2.5f })
        {
            std::vector<uint8_t> target, rip, rim;
            std::vector<float> heights;
            for (int cpus : { 1, 2, 3, 4 })
            {
                ScopedCpuCount count (cpus);
                SxShading shading;
                const Result r = renderStyle (style, 5, &shading, scale);
                const std::vector<float> map (r.map.data, r.map.data + W * H);
                // The single-processor render comes first in the list and becomes the reference
                // for the others, so 1 must stay at the front.
                if (cpus == 1)
                {
                    target = bytesOf (r.target);
                    rip = bytesOf (r.rip);
                    rim = bytesOf (r.rim);
                    heights = map;
                    continue;
                }
                EXPECT_EQ (bytesOf (r.target), target) << style << " " << scale << " " << cpus;
                EXPECT_EQ (bytesOf (r.rip), rip) << style << " " << scale << " " << cpus;
                EXPECT_EQ (bytesOf (r.rim), rim) << style << " " << scale << " " << cpus;
                EXPECT_EQ (map, heights) << style << " " << scale << " " << cpus;
            }
        }
}

// The paper layer draws the sheet's picture into the target itself: the edge
// drawn in place must give what a separate new target gets, for every style
// (a semi-transparent face, so alphas change and rims blend), and for
// settings that draw nothing at all.
TEST (RipEdgeTest, InPlaceGivesWhatASeparateTargetGets)
{
    struct Case { int style; float width; };
    // Besides the four usual styles, this tries one outside their range and widths that are not a
    // number or infinite.
    const Case cases[] = { { 0, 0.5f }, { 1, 0.5f }, { 2, 0.5f }, { 3, 0.5f }, { 5, 0.5f }, { 0, std::nanf ("") }, { 3, INFINITY } };
    for (const auto& c : cases)
        for (bool lit : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << "style " << c.style << " width " << c.width << (lit ? " lit" : ""));
            SxImageRgbaBytes face = paperFace();
            // Each third pixel gets an alpha from 0 to 199, so a render that read a pixel it had
            // already written would blend differently from one with a separate source.
            for (int i = 0; i < W * H; i += 3)
                face.data[i].a = (uint8_t) (i % 200);

            // One shading for each render, so that the first cannot leave anything behind for the
            // second.
            SxShading shadingA, shadingB;
            SxImageRgbaBytes separate (W, H);
            SxImageAlphaByte ripA = tornRegion(), rimA (W, H);
            SxHeightMap mapA (W, H);
            renderRipEdge (&separate, &face, &ripA, &mapA, &rimA, c.width, 0.5f, rimWhite, 9, c.style, 0.175f, 1.5f, true,
                           lit ? &shadingA : nullptr, 0.5f);

            SxImageRgbaBytes inPlace (face);
            SxImageAlphaByte ripB = tornRegion(), rimB (W, H);
            SxHeightMap mapB (W, H);
            // The same picture is both target and source, starting as a copy of the face, while
            // the render above writes to a new sheet and leaves its source alone.
            renderRipEdge (&inPlace, &inPlace, &ripB, &mapB, &rimB, c.width, 0.5f, rimWhite, 9, c.style, 0.175f, 1.5f, true,
                           lit ? &shadingB : nullptr, 0.5f);

            EXPECT_EQ (bytesOf (inPlace), bytesOf (separate));
            EXPECT_EQ (bytesOf (ripB), bytesOf (ripA));
            EXPECT_EQ (bytesOf (rimB), bytesOf (rimA));
            EXPECT_EQ (std::vector<float> (mapB.data, mapB.data + W * H), std::vector<float> (mapA.data, mapA.data + W * H));
        }
}

// The rip mask handed back early holds its result already, and a caller that
// lets it go then changes nothing the edge draws afterwards (the lit rim of
// the torn style included).
TEST (RipEdgeTest, RipMaskLetGoOfWhenDoneLeavesTheSameEdge)
{
    for (int style : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (style);
        SxShading reference, early;
        const Result expected = renderStyle (style, 5, &reference);

        const SxImageRgbaBytes face = paperFace();
        SxImageRgbaBytes target (W, H);
        SxImageAlphaByte rim (W, H);
        SxHeightMap map (W, H);
        // The renderer gets only a plain pointer to this mask, so the reference held here is the
        // one that keeps it alive.
        auto rip = sxMakeRef<SxImageAlphaByte> (tornRegion());
        std::vector<uint8_t> ripWhenDone;
        int calls = 0;
        // The arguments repeat those of the helper with seed 5; only the callback at the end is
        // new. It copies the mask's bytes first and then drops the reference, after which the
        // renderer must not read the mask again.
        renderRipEdge (&target, &face, rip.get(), &map, &rim, 0.5f, 0.5f, rimWhite, 5, style, 0.175f, 1.0f, true, &early,
                       0.5f, {}, [&] {
                           ++calls;
                           ripWhenDone = bytesOf (*rip);
                           rip.reset();
                       });
        // A second call would read through the reference already dropped, and with no call at all
        // the mask would never be handed back.
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (ripWhenDone, bytesOf (expected.rip));
        EXPECT_EQ (bytesOf (target), bytesOf (expected.target));
        EXPECT_EQ (bytesOf (rim), bytesOf (expected.rim));
    }
}

// The torn style's relief is lit from a height map the renderer makes itself
// when the caller gives none: the sheet, its rim and the rip mask come out
// as with the caller's map, lit or not, in the target or in the source.
TEST (RipEdgeTest, TornReliefWithoutACallersMapDrawsTheSame)
{
    SxShading lit;
    // The cast gives both entries of the list the same pointer type, which the loop needs.
    for (SxShading* shading : { (SxShading*) nullptr, &lit })
        for (bool inPlace : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "lit " << (shading != nullptr) << ", in place " << inPlace);
            const SxImageRgbaBytes face = paperFace();
            Result given, own;
            if (inPlace)
            {
                // For a render in place the target is also the source, so both sheets must hold
                // the face before the call.
                given.target.copyPixelsFrom (face);
                own.target.copyPixelsFrom (face);
            }
            renderRipEdge (&given.target, inPlace ? &given.target : &face, &given.rip, &given.map, &given.rim, 0.5f,
                           0.5f, rimWhite, 5, 0, 0.175f, 1.5f, true, shading, 0.5f);
            // Without a caller's map the relief heights cannot be compared, so the sheet, rim and
            // rip mask stand for them; in the lit runs a different relief would show in the sheet.
            renderRipEdge (&own.target, inPlace ? &own.target : &face, &own.rip, nullptr, &own.rim, 0.5f, 0.5f,
                           rimWhite, 5, 0, 0.175f, 1.5f, true, shading, 0.5f);
            EXPECT_EQ (bytesOf (own.target), bytesOf (given.target));
            EXPECT_EQ (bytesOf (own.rim), bytesOf (given.rim));
            EXPECT_EQ (bytesOf (own.rip), bytesOf (given.rip));
        }
}
