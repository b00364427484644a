/*
 * Fills areas of byte masks, either from a polygon outline or by flooding outward from a seed, and
 * lists the connected regions of a mask. The floods share one scanline routine and differ in the
 * test and the write they hand to it; the write must make a pixel fail the test, since that is how
 * visited pixels are recognised. Region listing sweeps the mask and starts a labelling flood at
 * each unlabelled pixel that reaches the threshold. Mask cleaning builds on that listing,
 * smoothing once and listing again when there are too many regions. The polygon fill stands apart
 * and steps a list of active edges row by row.
 */
#include "filters/floods/SxFloodFills.h"

#include "filters/median/SxConstantTimeMedian.h"
#include "filters/palette/SxPaletteMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Bounds are inclusive on all four sides, also after toRect, so a single pixel gives a rectangle
// of zero width and height.
struct IntBox
{
    int left, top, right, bottom;

    void include (int x, int y) noexcept
    {
        left = std::min (left, x);
        right = std::max (right, x);
        top = std::min (top, y);
        bottom = std::max (bottom, y);
    }

    SxFloatRect toRect() const { return SxFloatRect ((float) left, (float) top, (float) right, (float) bottom); }
};

// The scanline fill shared by the floods. qualifies (x, y) and fill (x, y)
// are only called for pixels inside the w x h picture.
template <typename Qualifies, typename Fill>
IntBox scanlineFill (int w, int h, int seedX, int seedY, int64_t popLimit, Qualifies&& qualifies, Fill&& fill)
{
    // The box starts as the seed point, which is also what comes back when the seed lies outside
    // the picture or nothing is filled.
    IntBox box { seedX, seedY, seedX, seedY };
    if (seedX < 0 || seedY < 0 || seedX >= w || seedY >= h)
        return box;

    std::vector<std::pair<int, int>> stack;
    stack.emplace_back (seedX, seedY);
    int64_t pops = 0;

    // Fills one row in one direction until a pixel fails the test. Of the rows above and below,
    // only the first pixel of each qualifying run is pushed: if 3, 4, 5 and 7 qualify above, a
    // rightward scan pushes 3 and 7. The two directions track runs separately, so a run can be
    // pushed twice; the later pop then finds its pixels already filled.
    auto scan = [&] (int start, int y, int step) {
        bool aboveRun = false, belowRun = false;
        for (int x = start; x >= 0 && x < w && qualifies (x, y); x += step)
        {
            fill (x, y);
            box.include (x, y);
            if (y > 0)
            {
                const bool q = qualifies (x, y - 1);
                if (q && ! aboveRun)
                    stack.emplace_back (x, y - 1);
                aboveRun = q;
            }
            if (y < h - 1)
            {
                const bool q = qualifies (x, y + 1);
                if (q && ! belowRun)
                    stack.emplace_back (x, y + 1);
                belowRun = q;
            }
        }
    };

    // The limit counts popped seeds, not pixels, and one pop can fill a whole row. When it is
    // reached the fill stops part-way without telling the caller.
    while (! stack.empty() && pops < popLimit)
    {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++pops;
        // Passing the current left edge as x means only the vertical range can grow here.
        box.include (box.left, y);
        scan (x, y, 1);
        if (x > 0)
            scan (x - 1, y, -1);
    }
    return box;
}

// An edge on the current row. dy is positive, because edges are stored top to bottom and
// horizontal ones are dropped. The exact crossing is x + error / (2 dy), which keeps the stepping
// in integers.
struct PolygonEdge
{
    int x, yEnd, dx, dy, error;
};

// a before b: smaller x, then the smaller slope dx / dy.
bool edgeBefore (const PolygonEdge& a, const PolygonEdge& b) noexcept
{
    if (a.x != b.x)
        return a.x < b.x;
    // Cross-multiplying compares the slopes without division and is valid because both dy are
    // positive. Edges leaving a common vertex thus get the order in which they separate below it.
    // The products can reach 2^50, hence int64_t.
    return (int64_t) a.dx * b.dy < (int64_t) b.dx * a.dy;
}

int truncToInt (float v) noexcept
{
    // Far-off vertices are held to a range whose arithmetic cannot overflow.
    const float limit = 16777216.0f;
    if (! (v == v))
        return 0;
    return (int) std::clamp (v, -limit, limit);
}
} // namespace

// Even-odd scanline fill that writes only pixels strictly between two crossings, so the outline
// columns keep their old values. An open outline is closed by appending the first point to the
// caller's own vector.
void fillPolygon (SxImageAlphaByte& mask, std::vector<SxFloatPoint>& points, float value)
{
    if (points.empty())
        return;
    if (points.front().x != points.back().x || points.front().y != points.back().y)
        points.push_back (points.front());

    const int n = (int) points.size();
    std::vector<int> xs ((size_t) n), ys ((size_t) n);
    int yMin = 100000, yMax = 0;
    for (int i = 0; i < n; ++i)
    {
        xs[(size_t) i] = truncToInt (points[(size_t) i].x);
        ys[(size_t) i] = truncToInt (points[(size_t) i].y);
        yMin = std::min (yMin, ys[(size_t) i]);
        yMax = std::max (yMax, ys[(size_t) i]);
    }

    // Values up to 1 are fractions of 255 and larger ones are byte values: 1 gives 255, but 2
    // gives 2.
    const float scaled = value <= 1.0f ? value * 255.0f : value;
    const uint8_t byte = (uint8_t) std::clamp ((int) std::clamp (scaled, -1.0f, 256.0f), 0, 255);

    // Bucket of edges by their lower y.
    const int rows = yMax - yMin + 1;
    if (rows <= 0)
        return;
    std::vector<std::vector<PolygonEdge>> buckets ((size_t) rows);
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        int x0 = xs[(size_t) i], y0 = ys[(size_t) i], x1 = xs[(size_t) j], y1 = ys[(size_t) j];
        // A horizontal edge adds no crossing and would make dy zero in the stepping. This also
        // drops the pair that wraps from the closing point to its equal, the first.
        if (y0 == y1)
            continue;
        if (y0 > y1)
        {
            std::swap (x0, x1);
            std::swap (y0, y1);
        }
        buckets[(size_t) (y0 - yMin)].push_back ({ x0, y1, x1 - x0, y1 - y0, 0 });
    }

    std::vector<PolygonEdge> active;
    for (int y = yMin; y <= yMax; ++y)
    {
        // Order matters: finished edges leave first, the remaining ones step, and new ones join at
        // their exact start. An edge ending at a vertex is therefore gone when the next one starts
        // there, so the vertex counts once and crossings stay paired.
        active.erase (std::remove_if (active.begin(), active.end(), [y] (const PolygonEdge& e) { return e.yEnd == y; }),
                      active.end());
        for (PolygonEdge& e : active)
        {
            // Adds the whole part of the slope and collects the rest in error. With dx 5 and dy 2,
            // the first row gives x + 2 and error 2; the second gives x + 4 and error 4, which
            // exceeds dy, so x becomes + 5 and error 0.
            const int q = e.dx / e.dy;
            e.x += q;
            e.error += 2 * e.dx - 2 * e.dy * q;
            if (e.error > e.dy || e.error < -e.dy)
            {
                if (e.dx > 0)
                {
                    e.x += 1;
                    e.error -= 2 * e.dy;
                }
                else
                {
                    e.x -= 1;
                    e.error += 2 * e.dy;
                }
            }
        }
        for (const PolygonEdge& e : buckets[(size_t) (y - yMin)])
            active.push_back (e);
        std::stable_sort (active.begin(), active.end(), edgeBefore);

        // Rows outside the mask are skipped only here, after the edges have been stepped, so that
        // x is right once the polygon enters the mask.
        if (y < 0 || y >= mask.height)
            continue;
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        for (size_t k = 0; k + 1 < active.size(); k += 2)
        {
            // Crossings at 2 and 6 fill 3 to 5; crossings at 4 and 5 fill nothing.
            const int from = std::max (active[k].x + 1, 0);
            const int to = std::min (active[k + 1].x - 1, mask.width - 1);
            for (int x = from; x <= to; ++x)
                row[x] = byte;
        }
    }
}

// Floods from the seed with a soft edge: coverage falls from 255 at the seed's colour to 0 where
// the scaled colour distance reaches 1.
void floodSelect (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, SxFloatPoint seed, int toleranceR,
                  int toleranceG, int toleranceB, int toleranceA)
{
    const int w = std::min (image.width, mask.width);
    const int h = std::min (image.height, mask.height);
    if (image.isNull() || mask.isNull() || w <= 0 || h <= 0)
        return;

    const int sx = truncToInt (seed.x), sy = truncToInt (seed.y);
    const SxPixel s = image.getPixel (sx, sy);

    float tables[4][256];
    const int tolerances[4] = { toleranceR, toleranceG, toleranceB, toleranceA };
    const int seedValues[4] = { s.r, s.g, s.b, s.a };
    for (int c = 0; c < 4; ++c)
    {
        // A zero tolerance would divide by zero. With 0.0001 a difference of 1 already gives a
        // distance of 10000, so that channel has to match exactly.
        const float t = tolerances[c] == 0 ? 0.0001f : (float) tolerances[c];
        for (int v = 0; v < 256; ++v)
        {
            const float d = (float) (v - seedValues[c]) / t;
            tables[c][v] = d * d;
        }
    }

    const int stride = mask.width;
    auto coverageAt = [&] (int x, int y) -> int {
        const SxPixel p = image.getRow (y)[x];
        // With all tolerances 20, a pixel off by 10 in red and 10 in green has distance sqrt(0.25
        // + 0.25) = 0.707 and coverage 74.
        const float d = std::sqrt (tables[0][p.r] + tables[1][p.g] + tables[2][p.b] + tables[3][p.a]);
        const float c = 255.0f - d * 255.0f;
        return c > 0.0f ? (int) c : 0;
    };
    // Writing the coverage makes this strict test fail, which ends the flood. Zero coverage never
    // qualifies, and mask values already as high are kept and act as barriers.
    auto qualifies = [&] (int x, int y) { return mask.data[(size_t) y * (size_t) stride + (size_t) x] < coverageAt (x, y); };
    auto fill = [&] (int x, int y) { mask.data[(size_t) y * (size_t) stride + (size_t) x] = (uint8_t) coverageAt (x, y); };

    scanlineFill (w, h, sx, sy, 99999, qualifies, fill);
}

// Marks the connected pixels at or above the threshold and returns their inclusive box. Label 0 is
// refused because 0 marks an unvisited pixel, so the flood could not recognise its own work.
SxFloatRect floodLabel (const SxImageAlphaByte& mask, Gray16Image& labels, uint8_t threshold, int x, int y,
                        uint16_t label)
{
    const int w = std::min (mask.width, labels.width);
    const int h = std::min (mask.height, labels.height);
    if (mask.isNull() || labels.data == nullptr || label == 0)
        return SxFloatRect ((float) x, (float) y, (float) x, (float) y);

    const size_t ms = (size_t) mask.width, ls = (size_t) labels.width;
    auto qualifies = [&] (int px, int py) {
        return mask.data[(size_t) py * ms + (size_t) px] >= threshold && labels.data[(size_t) py * ls + (size_t) px] == 0;
    };
    auto fill = [&] (int px, int py) { labels.data[(size_t) py * ls + (size_t) px] = label; };
    return scanlineFill (w, h, x, y, (int64_t) w * h - 1, qualifies, fill).toRect();
}

SxFloatRect floodGraded (const SxImageAlphaByte& source, SxImageAlphaByte& output, uint8_t threshold, int x, int y)
{
    const int w = std::min (source.width, output.width);
    const int h = std::min (source.height, output.height);
    if (source.isNull() || output.isNull())
        return SxFloatRect ((float) x, (float) y, (float) x, (float) y);

    uint8_t grade[256];
    for (int s = 0; s < 256; ++s)
    {
        // Spreads threshold..255 over 1..255; the + 1 keeps visited pixels apart from the 0 that
        // means unvisited. With threshold 100, 100 gives 1, 200 gives 165 and 255 gives 255.
        // Threshold 255 is handled apart because the divisor would be zero.
        const int g = threshold == 255 ? 255 : (int) ((float) (s - threshold) / (float) (255 - threshold) * 255.0f);
        grade[s] = (uint8_t) (g >= 255 ? 255 : std::max (g, 0) + 1);
    }

    const size_t ss = (size_t) source.width, os = (size_t) output.width;
    auto qualifies = [&] (int px, int py) {
        return source.data[(size_t) py * ss + (size_t) px] >= threshold && output.data[(size_t) py * os + (size_t) px] == 0;
    };
    auto fill = [&] (int px, int py) {
        output.data[(size_t) py * os + (size_t) px] = grade[source.data[(size_t) py * ss + (size_t) px]];
    };
    return scanlineFill (w, h, x, y, (int64_t) w * h - 1, qualifies, fill).toRect();
}

// Appends to regions and seeds without clearing them. If the low byte of separate is not 0, each
// connected region gets its own box and seed; otherwise all matching pixels share one box and no
// seed is added.
void labelRegions (const SxImageAlphaByte& mask, Gray16Image* labels, std::vector<SxFloatRect>& regions,
                   std::vector<SxFloatPoint>& seeds, uint8_t threshold, int separate, const SxFloatRect* rect)
{
    if (mask.isNull() || mask.width <= 0 || mask.height <= 0)
        return;

    // Labels left from an earlier run would look like visited pixels and hide regions.
    if (labels != nullptr && labels->data != nullptr)
        std::memset (labels->data, 0, (size_t) labels->width * (size_t) labels->height * sizeof (uint16_t));

    int left = 0, top = 0, right = mask.width - 1, bottom = mask.height - 1;
    // The rectangle is inclusive and limits only where floods may start; a flood can run beyond
    // it.
    if (rect != nullptr)
    {
        left = std::max (left, truncToInt (rect->left));
        top = std::max (top, truncToInt (rect->top));
        right = std::min (right, truncToInt (rect->right));
        bottom = std::min (bottom, truncToInt (rect->bottom));
    }

    const size_t ms = (size_t) mask.width;

    if ((separate & 0xff) != 0)
    {
        std::unique_ptr<Gray16Image> temporary;
        Gray16Image* map = labels;
        // A missing or too small label map is replaced by a temporary one, so the caller then gets
        // boxes and seeds but no labels.
        if (map == nullptr || map->width < mask.width || map->height < mask.height)
        {
            temporary = std::make_unique<Gray16Image> (mask.width, mask.height);
            map = temporary.get();
        }
        const size_t ls = (size_t) map->width;
        int next = 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
            {
                // The limit includes entries the caller already had in regions.
                if ((int) regions.size() >= kMaxRegionCount)
                    return;
                if (mask.data[(size_t) y * ms + (size_t) x] >= threshold && map->data[(size_t) y * ls + (size_t) x] == 0)
                {
                    regions.push_back (floodLabel (mask, *map, threshold, x, y, (uint16_t) next++));
                    seeds.emplace_back ((float) x, (float) y);
                }
            }
        return;
    }

    bool any = false;
    IntBox box { 0, 0, 0, 0 };
    const bool labelThem = labels != nullptr && labels->data != nullptr && labels->width >= mask.width
                           && labels->height >= mask.height;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (mask.data[(size_t) y * ms + (size_t) x] >= threshold)
            {
                if (! any)
                    box = { x, y, x, y };
                any = true;
                box.include (x, y);
                if (labelThem)
                    labels->data[(size_t) y * (size_t) labels->width + (size_t) x] = 1;
            }
    if (any)
        regions.push_back (box.toRect());
}

// Works on a copy and returns true only when it finds between 1 and largestCount regions;
// otherwise the caller's mask stays as it was.
bool cleanRegionMask (SxImageAlphaByte& mask, int largestCount)
{
    if (mask.isNull() || mask.width <= 0 || mask.height <= 0)
        return false;

    // Two levels: below 128 becomes 0, the rest 255.
    SxImageAlphaByte copy (mask);
    posterize (copy, 2);

    const SxImageAlphaByte::IntBounds b = copy.getBoundsAbove (200);
    // Bright pixels reaching all four borders are taken as background, so the copy is inverted
    // before its regions are counted.
    if (b.left == 0 && b.top == 0 && b.right == copy.width - 1 && b.bottom == copy.height - 1)
        copy.invertRegion();

    Gray16Image labels (copy.width, copy.height);
    std::vector<SxFloatRect> regions;
    std::vector<SxFloatPoint> seeds;
    labelRegions (copy, &labels, regions, seeds, 200, 1);

    if ((int) regions.size() > largestCount)
    {
        // The radius is the longer side x 5 / 1024, truncated: 2048 gives 10, and sides below 205
        // give 0.
        const int radius = (int) ((float) std::max (copy.width, copy.height) * (1.0f / 1024.0f) * 5.0f);
        medianFilterAlpha (&copy, &copy, radius);
        // labelRegions resets the label map itself but appends to these lists, so the first pass's
        // entries must go before counting again.
        regions.clear();
        seeds.clear();
        labelRegions (copy, &labels, regions, seeds, 200, 1);
    }

    if ((int) regions.size() > largestCount || regions.empty())
        return false;

    mask.copyPixelsFrom (copy);
    return true;
}
