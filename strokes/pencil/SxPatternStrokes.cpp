/*
 * Lays out strokes by drawing numbers from a seeded random sequence, placing each stroke with
 * them, and keeping it if its colour and, for straight strokes, its mask value are strong enough.
 * Types 0 and 1 share the straight helper; types 7 and 9 copy a centred template curve into each
 * grid cell and sample it. A running index ties the strokes together: each one uses up a fixed
 * number of draws, kept or not, so rejecting one does not alter those after it. The brush is set
 * up once, on the first stroke tried.
 */
#include "strokes/pencil/SxPatternStrokes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxRandom.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/curves/SxBezierCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Returns the shape centred on the origin, so that a later translate by a point puts its centre
// there and turning about that point spins it in place.
SxBezierCurve makeTemplate (int type)
{
    SxBezierCurve curve;
    if (type == 7)
        curve.points = { { { 50.0f, 50.0f }, { 50.0f, 25.0f }, { 75.0f, 75.0f } },
                         { { 75.0f, 75.0f }, { 25.0f, 50.0f }, { 25.0f, 100.0f } },
                         { { 50.0f, 100.0f }, { 75.0f, 50.0f }, { 50.0f, 125.0f } } };
    else
        curve.points = { { { 704.0f, 158.0f }, { 707.0f, 207.0f }, { 701.0f, 109.0f } },
                         { { 635.0f, 158.2774f }, { 633.0f, 116.0f }, { 638.0f, 200.0f } } };

    const SxFloatPoint centre = curve.getCentre();
    curve.translate ({ -centre.x, -centre.y });
    if (type == 7)
        curve.rotateAndScale (0.0, curve.getCentre(), 0.75f);
    return curve;
}
} // namespace

void buildPatternStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte* mask, int type, int count,
                          int seed, float length, float variation, float diameter, float baseAngle, SxBrush& brush,
                          SxStrokeList& strokes, float angleRange, bool useMaskOpacity, bool colourFromPicture,
                          SxPixel fixedColour)
{
    strokes.clear();
    if (type != 0 && type != 1 && type != 7 && type != 9)
        return;

    const float W = (float) picture.width;
    const float H = (float) picture.height;
    if (! (W > 0.0f && H > 0.0f))
        return;

    // Maps variation 0..1 to 0.2..0.9, so some randomness remains even at 0 and the length never
    // becomes wholly random.
    const float v = variation * 0.7f + 0.2f;
    int n = 0;
    bool brushSet = false;
    auto r = [seed] (int k) { return randomAt (k, seed); };

    auto colourAt = [&] (SxFloatPoint p) -> SxPixel
    {
        if (! colourFromPicture)
            return fixedColour;
        return picture.getPixel (sxTruncToIntPinned (p.x), sxTruncToIntPinned (p.y));
    };
    auto maskAt = [&] (SxFloatPoint p) -> int
    {
        // Without a usable mask the answer is 255, which passes the keep test and means full
        // opacity.
        if (mask == nullptr || mask->isNull() || mask->width <= 0 || mask->height <= 0)
            return 255;
        // Clamped, unlike colourAt: a point off the picture still gets the nearest mask value.
        const int x = std::clamp (sxTruncToIntPinned (p.x), 0, mask->width - 1);
        const int y = std::clamp (sxTruncToIntPinned (p.y), 0, mask->height - 1);
        return mask->data[(size_t) y * (size_t) mask->width + (size_t) x];
    };
    auto setBrushOnce = [&] (float opacity)
    {
        if (brushSet)
            return;
        brushSet = true;
        brush.diameter = diameter;
        brush.opacity = opacity;
        brush.softness = 1.0f;
        brush.rebuildStamp();
    };
    // Ranges from (1 - v) * length up to length. With length 100 and v 0.55, a draw of 0.5 gives
    // 27.5 + 45 = 72.5.
    auto strokeLength = [&] (int k) { return r (k) * length * v + (1.0f - v) * length; };

    // Appends a straight stroke from its colour and mask points.
    auto straight = [&] (SxFloatPoint p, SxFloatPoint e, SxFloatPoint colourPoint, SxFloatPoint maskPoint)
    {
        const SxPixel colour = colourAt (colourPoint);
        const int m = maskAt (maskPoint);
        const float opacity = useMaskOpacity ? (float) m / 255.0f : 1.0f;
        // Comes before the keep test, so the first stroke tried sets the brush's opacity even if
        // it is then dropped.
        setBrushOnce (opacity);
        if (colour.a > 10 && m > 10)
        {
            SxPointList line { p, e };
            SxStroke stroke (line, colour, opacity);
            stroke.mDiameter = diameter;
            strokes.push_back (std::move (stroke));
        }
    };

    if (type == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            const SxFloatPoint p { (float) sxTruncToIntPinned (r (n + 1) * W),
                                   (float) sxTruncToIntPinned (r (n + 2) * H) };
            // Half a turn is enough, since a straight line looks the same from either end.
            const double a = (double) r (n + 3) * kPi;
            const float L = strokeLength (n + 4);
            n += 4;
            const SxFloatPoint e { p.x + L * (float) std::cos (a), p.y + L * (float) std::sin (a) };
            const SxFloatPoint mid { (p.x + e.x) * 0.5f, (p.y + e.y) * 0.5f };
            const bool inside = mid.x >= 0.0f && mid.x <= W && mid.y >= 0.0f && mid.y <= H;
            // A midpoint off the picture would read as transparent and lose the stroke, so the
            // start point stands in. At width 200, a start at x 190 with a level length of 100 has
            // its middle at 240 and falls back to 190.
            const SxFloatPoint at = inside ? mid : p;
            straight (p, e, at, at);
        }
        return;
    }

    const float q = std::sqrt ((float) std::max (count, 0));
    // For count 100 on 400 x 200, q is 10, giving 20 columns and 5 rows, with cells 20 wide and 40
    // high. The minimum of 1 keeps the cell size divisions valid for a zero or negative count.
    const int cols = std::max (sxTruncToIntPinned (q * W / H), 1);
    const int rows = std::max (sxTruncToIntPinned (q / (W / H)), 1);
    const float cw = W / (float) cols;
    const float ch = H / (float) rows;
    const float start = -length / 2.0f;
    // A start so far out that a cell step no longer moves it would never end.
    if (! (cw > 0.0f && ch > 0.0f && std::isfinite (start)) || start + cw <= start || start + ch <= start)
        return;

    SxBezierCurve shape;
    if (type != 0)
        shape = makeTemplate (type);

    // Starting outside adds cells beyond cols * rows: in that example, length 40 starts at -20 and
    // visits 21 x 6 = 126 cells.
    for (float x = start; x < W; x += cw)
    {
        for (float y = start; y < H; y += ch)
        {
            if (type == 0)
            {
                const SxFloatPoint p { x + r (n + 1) * diameter * v, y + r (n + 2) * diameter * v };
                // Lightness comes from the picture even when the stroke colour is fixed. A start
                // outside reads as black, leaving baseAngle alone to set the direction.
                const SxPixel pixel = picture.getPixel (sxTruncToIntPinned (p.x), sxTruncToIntPinned (p.y));
                const int l = (int) ((float) (pixel.r + pixel.g + pixel.b) * 0.33333334f);
                // A value of 360 makes half a turn here, so lightness 255 with angleRange 180 and
                // baseAngle 0 gives 90 degrees.
                const double a = ((double) l / 255.0 * angleRange + baseAngle) / 360.0 * kPi;
                const float L = strokeLength (n + 3);
                n += 3;
                const SxFloatPoint e { p.x + L * (float) std::cos (a), p.y + L * (float) std::sin (a) };
                // Colour is taken at the start and mask value at the middle, with no fallback for
                // a start outside the picture.
                straight (p, e, p, { (p.x + e.x) * 0.5f, (p.y + e.y) * 0.5f });
                continue;
            }

            const SxFloatPoint c { x + r (n + 1) * diameter * v, y + r (n + 2) * diameter * v };
            const double rotation = (double) r (n + 3) * 2.0 * kPi;
            // The scale is 1 when the drawn length is 70. Length 70, v 0.55 and a draw of 0.5 give
            // 50.75 / 70 = 0.725.
            const float s = (r (n + 4) * length * v + (1.0f - v) * length) / 70.0f;
            n += 4;

            // Copied for each cell, because moving and scaling the shared shape would add up from
            // cell to cell.
            SxBezierCurve copy = shape;
            copy.translate (c);
            copy.rotateAndScale (rotation, c, s);
            SxPointList line;
            copy.sampleInto (line, 20.0f);

            auto inside = [W, H] (SxFloatPoint p) { return p.x >= 0.0f && p.x <= W && p.y >= 0.0f && p.y <= H; };
            SxFloatPoint colourPoint = c;
            // With the centre outside, an end of the curve that reaches into the picture supplies
            // the colour. If neither end does, the last sample is used and reads as transparent,
            // which drops the stroke unless the colour is fixed.
            if (! inside (c) && ! line.isEmpty())
                colourPoint = inside (line[0]) ? line[0] : line[line.size() - 1];

            const SxPixel colour = colourAt (colourPoint);
            // Curve strokes are fully opaque and do not consult the mask, so the brush gets
            // opacity 1 here.
            setBrushOnce (1.0f);
            if (colour.a > 10)
            {
                SxStroke stroke (line, colour, 1.0f);
                stroke.mDiameter = diameter;
                strokes.push_back (std::move (stroke));
            }
        }
    }
}
