/*
 * Turns a picture into mosaic tiles in place. applyMosaic sets the module-wide params, measures
 * gradients, lays out the grid, lets localizeGrid move its vertices and has renderGrid paint the
 * cells. Each step reads what earlier ones stored in the MosaicGrid, so their order is fixed. A
 * cell yields one or more polygons, and processPolygon may cut one in two before renderTile
 * averages its colour and fills it. Tiles are painted into the same image that later ones are
 * measured on, and params and drawCounter outlive a call, so both paint order and earlier calls
 * can affect the result.
 */
#include "filters/mosaic/SxMosaic.h"

#include "filters/floods/SxFloodFills.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// applyMosaic overwrites seven of these fields on every call; the others, such as lightDirection,
// allowSplit and tileHeight, keep what the caller set through mosaicParams().
MosaicParams params;
int drawCounter = 0;

// Steps the counter before using it, so after setMosaicDrawCounter (0) the first value is randomAt
// (1, 0). An added, dropped or reordered draw shifts all the later ones and so changes the
// picture.
float draw()
{
    return randomAt (++drawCounter, 0);
}

//==============================================================================
// Gradients

struct Kernel
{
    int taps[7]; // -3..3 at index t + 3
    int divisor;
    // Derivative sums are signed, so convolveLine adds 128 to fit them in a byte: 128 means no
    // change, more means rising values along the line.
    bool derivative;
};

// Sigma 1 gives the taps 2, 34, 154, 255, 154, 34, 2 and the divisor 635. The divisor is the sum
// of the truncated taps, so a flat line passes through unchanged.
Kernel gaussianKernel (float sigma)
{
    Kernel k {};
    for (int i = 1; i <= 3; ++i)
    {
        const int g = (int) (std::exp (-(float) (i * i) / (2.0f * sigma * sigma)) * 255.0f);
        k.taps[3 + i] = k.taps[3 - i] = g;
    }
    k.taps[3] = 255;
    k.divisor = 0;
    for (int t : k.taps)
        k.divisor += t;
    k.derivative = false;
    return k;
}

// Taps are odd about the centre, so a flat line sums to 0. Sigma 1 gives -8, -69, -154, 0, 154,
// 69, 8 and the divisor 462.
Kernel derivativeKernel (float sigma)
{
    Kernel k {};
    for (int i = 1; i <= 3; ++i)
    {
        const int d = (int) (std::exp (-(float) (i * i) / (2.0f * sigma * sigma)) * (float) i / (sigma * sigma) * 255.0f);
        k.taps[3 + i] = d;
        k.taps[3 - i] = -d;
    }
    k.taps[3] = 0;
    // Twice the positive side halves the range to fit a signed byte: a step from 0 to 255 gives
    // 255 * 231 / 462 = 127, stored as 255 after the shift by 128.
    k.divisor = 2 * (k.taps[4] + k.taps[5] + k.taps[6]);
    // A very small or very large sigma truncates all taps to 0; the divisor must still be usable.
    if (k.divisor == 0)
        k.divisor = 1;
    k.derivative = true;
    return k;
}

// Convolves one line of n values (stride apart) of four bytes, in place
// through a scratch copy; the window cut at either end weighs the end value by
// the missing taps.
void convolveLine (uint8_t* line, int n, size_t stride, const Kernel& k, std::vector<uint8_t>& scratch)
{
    // Later sums still need the old values of bytes already overwritten, so they read the scratch.
    // It is resized for each line, which lets one buffer serve both columns and rows.
    scratch.resize ((size_t) n * 4);
    for (int c = 0; c < n; ++c)
        for (int b = 0; b < 4; ++b)
            scratch[(size_t) c * 4 + (size_t) b] = line[(size_t) c * stride + (size_t) b];

    for (int c = 0; c < n; ++c)
    {
        // For c = 1 the window starts at -1, and the taps for -3 and -2 fall on the first value:
        // with the sigma 1 smoothing kernel that is a weight of 2 + 34 = 36. The total weight
        // stays the same, so borders neither darken nor show false gradients.
        const int start = std::max (-3, -c), end = std::min (3, n - 1 - c);
        int startWeight = 0, endWeight = 0;
        for (int t = -3; t < start; ++t)
            startWeight += k.taps[t + 3];
        for (int t = end + 1; t <= 3; ++t)
            endWeight += k.taps[t + 3];
        for (int b = 0; b < 4; ++b)
        {
            int sum = 0;
            for (int t = start; t <= end; ++t)
                sum += k.taps[t + 3] * scratch[(size_t) (c + t) * 4 + (size_t) b];
            if (start > -3)
                sum += startWeight * scratch[(size_t) b];
            if (end < 3)
                sum += endWeight * scratch[(size_t) (n - 1) * 4 + (size_t) b];
            int v = sum / k.divisor;
            if (k.derivative)
                v += 128;
            line[(size_t) c * stride + (size_t) b] = (uint8_t) std::clamp (v, 0, 255);
        }
    }
}

// Columns with one kernel, then rows with the other, on a copy of the image;
// the byte of each pixel farthest from 128 into map.
void gaussianDerivative (const SxImageRgbaBytes& image, const Kernel& columns, const Kernel& rows, std::vector<uint8_t>& map)
{
    const int w = image.width, h = image.height;
    SxImageRgbaBytes copy (image);
    // Addresses the picture as four bytes per pixel and w * 4 bytes per row, so rows must lie
    // without padding.
    uint8_t* bytes = (uint8_t*) copy.data;
    std::vector<uint8_t> scratch;
    for (int x = 0; x < w; ++x)
        convolveLine (bytes + (size_t) x * 4, h, (size_t) w * 4, columns, scratch);
    // The second pass works on the rounded bytes of the first. If that was the derivative,
    // smoothing keeps its zero level, since a line of 128 stays 128.
    for (int y = 0; y < h; ++y)
        convolveLine (bytes + (size_t) y * (size_t) w * 4, w, 4, rows, scratch);

    map.assign ((size_t) w * (size_t) h, 128);
    for (size_t i = 0; i < map.size(); ++i)
    {
        const uint8_t* p = bytes + i * 4;
        // Each map picks its channel pixel by pixel, alpha included. The comparison is strict, so
        // on a tie the earlier byte wins; a pixel with no change in any channel stays 128.
        int best = 128;
        for (int b = 0; b < 4; ++b)
            if (std::abs (p[b] - 128) > std::abs (best - 128))
                best = p[b];
        map[i] = (uint8_t) best;
    }
}

//==============================================================================
// Grids

void makeSquareGrid (MosaicGrid& grid, float s)
{
    // Vertices sit at cell middles and tiles span between them, so one extra row and column on
    // each side are needed to cover the borders. Width 40 and size 16 give 3 columns and vertices
    // at x = -8, 8, 24, 40, 56.
    const int size = std::max (1, (int) s);
    grid.multiple = 1;
    grid.rows = (grid.height + size - 1) / size;
    grid.columns = (grid.width + size - 1) / size;
    grid.rowStride = (grid.columns + 2) * grid.multiple;
    grid.vertices.assign ((size_t) (grid.rows + 2) * (size_t) grid.rowStride, SxFloatPoint());
    for (int i = -1; i <= grid.rows; ++i)
        for (int j = -1; j <= grid.columns; ++j)
            grid.vertex (i, j, 0) = SxFloatPoint ((float) (j * size + size / 2), (float) (i * size + size / 2));
}

// Here s is the height of a hexagon, l2 its side and l3 half a side. Each cell is three sides wide
// and serves two hexagons, but stores only four vertices; the rest are borrowed from the cells to
// the right and below.
void makeHexagonGrid (MosaicGrid& grid, float s)
{
    const float r3 = std::sqrt (3.0f);
    const float l1 = s / 2.0f, l2 = s / r3, l3 = s / (2.0f * r3), hw = 3.0f * s / r3;
    grid.multiple = 4;
    grid.columns = (int) (((float) grid.width + 2.0f * hw - 1.0f) / hw);
    grid.rows = (int) (((float) grid.height + s - 1.0f) / s);
    grid.rowStride = (grid.columns + 2) * grid.multiple;
    grid.vertices.assign ((size_t) (grid.rows + 2) * (size_t) grid.rowStride, SxFloatPoint());
    for (int i = -1; i <= grid.rows; ++i)
        for (int j = -1; j <= grid.columns; ++j)
        {
            const float x = hw * (float) j + l3, y = s * (float) i;
            grid.vertex (i, j, 0) = SxFloatPoint (x, y);
            grid.vertex (i, j, 1) = SxFloatPoint (x + l2, y);
            grid.vertex (i, j, 2) = SxFloatPoint (x + l2 + l3, y + l1);
            grid.vertex (i, j, 3) = SxFloatPoint (x - l3, y + l1);
        }
}

// Here s is the width of an octagon and h its side, with u the inset of the slanted corners. The
// pitch h + s leaves room between the stored octagons for a second octagon and two squares per
// cell, all built from the same vertices.
void makeOctagonGrid (MosaicGrid& grid, float s)
{
    const float h = s / (std::sqrt (2.0f) + 1.0f), p = h + s, u = std::sqrt (2.0f) * h * 0.5f;
    grid.multiple = 8;
    grid.columns = (int) (((float) grid.width + 2.0f * p - 1.0f) / p);
    grid.rows = (int) (((float) grid.height + p - 1.0f) / p);
    grid.rowStride = (grid.columns + 2) * grid.multiple;
    grid.vertices.assign ((size_t) (grid.rows + 2) * (size_t) grid.rowStride, SxFloatPoint());
    for (int i = -1; i <= grid.rows; ++i)
        for (int j = -1; j <= grid.columns; ++j)
        {
            const float x = (float) j * p, y = (float) i * p;
            const SxFloatPoint v[8] = { { x, y }, { x + h, y }, { x + h + u, y + u }, { x + h + u, y + u + h },
                                        { x + h, y + 2 * u + h }, { x, y + 2 * u + h }, { x - u, y + u + h }, { x - u, y + u } };
            for (int k = 0; k < 8; ++k)
                grid.vertex (i, j, k) = v[k];
        }
}

// t is the height of an equilateral triangle with side s. A cell is two triangle rows high, its
// second vertex shifted by half a side, and four triangles are cut from it and its neighbours.
void makeTriangleGrid (MosaicGrid& grid, float s)
{
    const float half = s / 2.0f, t = std::sqrt (3.0f) * half;
    grid.multiple = 2;
    grid.columns = (int) (((float) grid.width + s - 1.0f) / s);
    grid.rows = (int) (((float) grid.height + 2.0f * t - 1.0f) / (2.0f * t));
    grid.rowStride = (grid.columns + 2) * grid.multiple;
    grid.vertices.assign ((size_t) (grid.rows + 2) * (size_t) grid.rowStride, SxFloatPoint());
    for (int i = -1; i <= grid.rows; ++i)
        for (int j = -1; j <= grid.columns; ++j)
        {
            grid.vertex (i, j, 0) = SxFloatPoint ((float) j * s, 2.0f * t * (float) i);
            grid.vertex (i, j, 1) = SxFloatPoint ((float) j * s + half, 2.0f * t * (float) i + t);
        }
}

// Moves each vertex to the strongest gradient in a window whose side shrinks as neatness grows.
// Size 15 and neatness 0.65 give r = 5.25 and q = 2, so the window runs from 2 pixels before the
// vertex to 3 after. It needs grid.magnitude and the vertices to be filled already.
void localizeGrid (MosaicGrid& grid)
{
    const float r = (1.0f - params.tileNeatness) * (float) (int) params.tileSize;
    const int q = (int) (r * 0.5f);
    const int w = grid.width, h = grid.height;
    for (SxFloatPoint& v : grid.vertices)
    {
        // Both draws happen even when the vertex then snaps to an edge, so the number of draws
        // here depends on the grid and not on the picture's content.
        const float r1 = draw(), r2 = draw();
        const float fx = (float) (int) (v.x + (float) (int) (r1 - r * 0.5f));
        const float fy = (float) (int) (v.y + (float) (int) (r2 - r * 0.5f));
        const int xs = (int) (v.x - (float) q), ys = (int) (v.y - (float) q);
        // Vertices outside the picture search the nearest border pixels, which also keeps the
        // magnitude lookups in range.
        const int x0 = std::clamp (xs, 0, w - 1), x1 = std::clamp (xs + (int) r, 0, w - 1);
        const int y0 = std::clamp (ys, 0, h - 1), y1 = std::clamp (ys + (int) r, 0, h - 1);
        int best = grid.magnitude[(size_t) y0 * (size_t) w + (size_t) x0];
        bool moved = false;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const int m = grid.magnitude[(size_t) y * (size_t) w + (size_t) x];
                // Strictly greater: on a tie the first pixel in row order is kept, and in a flat
                // window nothing beats the corner, so the vertex takes the fallback position
                // below.
                if (m > best)
                {
                    best = m;
                    v = SxFloatPoint ((float) x, (float) y);
                    moved = true;
                }
            }
        if (! moved)
            v = SxFloatPoint (fx, fy);
    }
}

//==============================================================================
// Scan conversion: for each of the scanlines of the polygon's truncated
// extent (times k) the smallest and largest crossing.

struct Span
{
    // The extents are in whole pixels, while left and right are in subpixels, k to a pixel. A line
    // covers left up to but not including right, and is empty when left >= right.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<int> left, right; // per scanline
};

// Widens the spans by one polygon edge. The last line y2 is left out, so an edge ending at a
// vertex and the next one starting there do not both claim its line.
void convertSegment (Span& span, int k, int x1, int y1, int x2, int y2)
{
    if (y1 == y2)
        return;
    if (y1 > y2)
    {
        std::swap (x1, x2);
        std::swap (y1, y2);
    }
    const float slope = (float) (x2 - x1) / (float) (y2 - y1);
    // Samples at the middle of each scanline: from (0, 0) to (4, 2) the slope is 2 and the
    // crossings are 1 and 3.
    float x = (float) x1 + 0.5f * slope;
    for (int y = y1; y < y2; ++y, x += slope)
    {
        const int line = y - span.minY * k;
        if (line >= 0 && line < (int) span.left.size())
        {
            span.left[(size_t) line] = std::min (span.left[(size_t) line], (int) x);
            span.right[(size_t) line] = std::max (span.right[(size_t) line], (int) x);
        }
    }
}

// Keeps a single span per line, so any notch in a concave polygon is filled across. An empty
// polygon gives no lines.
Span scanPolygon (const std::vector<SxFloatPoint>& poly, int k)
{
    Span span;
    if (poly.empty())
        return span;
    span.minX = span.maxX = (int) poly[0].x;
    span.minY = span.maxY = (int) poly[0].y;
    for (const SxFloatPoint& p : poly)
    {
        span.minX = std::min (span.minX, (int) p.x);
        span.maxX = std::max (span.maxX, (int) p.x);
        span.minY = std::min (span.minY, (int) p.y);
        span.maxY = std::max (span.maxY, (int) p.y);
    }
    const int lines = std::max (0, (span.maxY - span.minY) * k);
    // Starting with left at the far right and right at the far left makes the first crossing win
    // and leaves an uncrossed line empty.
    span.left.assign ((size_t) lines, span.maxX * k);
    span.right.assign ((size_t) lines, span.minX * k);
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const SxFloatPoint& a = poly[(i + n - 1) % n];
        const SxFloatPoint& b = poly[i];
        // Coordinates are truncated before the multiplication, so corners lie on whole pixels
        // whatever k is, matching the extents above.
        convertSegment (span, k, (int) a.x * k, (int) a.y * k, (int) b.x * k, (int) b.y * k);
    }
    return span;
}

// Calls visit (x, y) for every pixel of the polygon inside the image, without
// supersampling.
template <typename Visit>
void forEachTilePixel (const MosaicGrid& grid, const std::vector<SxFloatPoint>& poly, Visit&& visit)
{
    const Span span = scanPolygon (poly, 1);
    for (size_t line = 0; line < span.left.size(); ++line)
    {
        const int y = (int) line + span.minY;
        if (y < 0 || y >= grid.height)
            continue;
        for (int x = std::max (0, span.left[line]); x < std::min (grid.width, span.right[line]); ++x)
            visit (x, y);
    }
}

// The mean of the vertices, not the centre of area; an empty polygon gives (0, 0).
SxFloatPoint centreOf (const std::vector<SxFloatPoint>& poly)
{
    float x = 0.0f, y = 0.0f;
    for (const SxFloatPoint& p : poly)
    {
        x += p.x;
        y += p.y;
    }
    const float n = (float) std::max<size_t> (1, poly.size());
    return SxFloatPoint (x / n, y / n);
}

//==============================================================================
// Rendering

struct MosaicTarget
{
    SxImageRgbaBytes& image;
    // Null when the caller passed no mask or one of another size.
    SxImageAlphaByte* mask;
};

// Adds up the light of the tile's edges, in full within one pixel and then falling linearly to
// zero at tileHeight: with tileHeight 4, a distance of 2 counts half. Distance is taken to the
// endless line through an edge. Negative results darken.
float specContribution (const MosaicGrid& grid, float x, float y)
{
    float sum = 0.0f;
    for (const MosaicEdgeVector& e : grid.edges)
    {
        float dist = std::fabs ((x - e.baseX) * e.normalX + (y - e.baseY) * e.normalY);
        // Draws once per edge and pixel, so turning roughSurface on also changes the random values
        // of all later tiles.
        if (params.roughSurface)
            dist -= dist * draw();
        if (dist < 1.0f)
            sum += e.light;
        else if (dist <= params.tileHeight)
            sum += e.light * (1.0f - dist / params.tileHeight);
    }
    return sum * 0.25f;
}

// Replaces grid.edges with those of this tile, which specContribution then reads; it must run
// before the tile's pixels are lit.
void makeEdgeVectors (MosaicGrid& grid, const std::vector<SxFloatPoint>& poly)
{
    grid.edges.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
        const SxFloatPoint& a = poly[(i + n - 1) % n];
        const SxFloatPoint& b = poly[i];
        const float x1 = (float) (int) a.x, y1 = (float) (int) a.y, x2 = (float) (int) b.x, y2 = (float) (int) b.y;
        MosaicEdgeVector e { x1, y1, 0.0f, 0.0f, 0.0f };
        // With vertices running clockwise on screen this normal points into the tile. At light
        // direction 135 the light is about (0.71, 0.71), so the top and left edges of a square
        // brighten and the bottom and right ones darken; reversed winding would swap them.
        const float nx = -(y2 - y1), ny = x2 - x1;
        const float length = std::sqrt (nx * nx + ny * ny);
        // Two vertices may have snapped to the same pixel; such an edge keeps a zero normal and
        // adds no light.
        if (length > 0.0f)
        {
            e.normalX = nx / length;
            e.normalY = ny / length;
        }
        e.light = e.normalX * grid.lightX + e.normalY * grid.lightY;
        grid.edges.push_back (e);
    }
}

// Fills the tile with its colour (or, without colour averaging, the image's
// own pixels), lit by the edge highlight.
void fillTile (MosaicGrid& grid, MosaicTarget& target, const std::vector<SxFloatPoint>& poly, SxPixel colour, float variation)
{
    if (poly.size() < 3)
        return;
    if (target.mask != nullptr)
    {
        std::vector<SxFloatPoint> copy (poly);
        fillPolygon (*target.mask, copy, 255.0f);
    }

    // Antialiasing counts coverage on a 3 x 3 subgrid in each pixel.
    const int k = params.antialiasing ? 3 : 1;
    makeEdgeVectors (grid, poly);
    const Span span = scanPolygon (poly, k);
    const int rowWidth = (span.maxX - span.minX) * k;
    if (rowWidth <= 0)
        return;
    std::vector<int> counters ((size_t) rowWidth, 0);
    const uint8_t back[4] = { grid.background.a, grid.background.r, grid.background.g, grid.background.b };
    const uint8_t fore[4] = { grid.foreground.a, grid.foreground.r, grid.foreground.g, grid.foreground.b };

    for (size_t line = 0; line < span.left.size(); ++line)
    {
        // Counters gather the k subpixel lines of one pixel row; they are cleared on the first of
        // them and read on the last.
        if (line % (size_t) k == 0)
            std::fill (counters.begin(), counters.end(), 0);
        for (int x = span.left[line]; x < span.right[line]; ++x)
        {
            int idx = x - span.minX * k;
            if (idx < 0 || idx >= rowWidth)
                idx = 0;
            counters[(size_t) idx] += 255;
        }
        if ((line + 1) % (size_t) k != 0)
            continue;

        const int y = (int) line / k + span.minY;
        if (y < 0 || y >= grid.height)
            continue;
        SxPixel* row = target.image.getRow (y);
        for (int px = 0; px < rowWidth / k; ++px)
        {
            const int x = px + span.minX;
            if (x < 0 || x >= grid.width)
                continue;
            int sum = 0;
            for (int s = 0; s < k; ++s)
                sum += counters[(size_t) (px * k + s)];
            // Coverage from 0 to 255: 6 of 9 subpixels give 6 * 255 / 9 = 170.
            const int c = sum / (k * k);
            if (c <= 0)
                continue;
            const float h = specContribution (grid, (float) x, (float) y);
            const SxPixel source = params.colourAveraging ? colour : row[x];
            const uint8_t bytes[4] = { source.a, source.r, source.g, source.b };
            uint8_t out[4];
            for (int b = 0; b < 4; ++b)
            {
                const int v = bytes[b];
                // A positive highlight moves the byte towards the foreground, a negative one
                // towards the background, alpha included.
                const int X = h >= 0.0f ? fore[b] - v : v - back[b];
                // With a background of 0, a value of 100, h = 0.25 and coverage 170, the lit value
                // is 100 + 38 = 138 and the result 138 * 170 / 255 = 92. The variation is already
                // in the tile colour on this path; the other path adds it per pixel.
                if (params.colourAveraging)
                    out[b] = (uint8_t) std::clamp ((c * (v + (int) ((float) X * h)) + back[b] * (255 - c)) / 255, 0, 255);
                else
                {
                    const int p = v + (int) ((float) X * h);
                    const int q = std::clamp ((int) ((float) p + variation), 0, 255);
                    out[b] = (uint8_t) (back[b] + ((c * (q - back[b])) >> 8));
                }
            }
            row[x] = params.outline ? SxPixel (255, 0, 0, 0) : SxPixel (out[0], out[1], out[2], out[3]);
        }
    }
}

// Averages the unshrunk polygon, then adds the variation equally to all four bytes, alpha
// included.
SxPixel tileColour (MosaicGrid& grid, const SxImageRgbaBytes& image, const std::vector<SxFloatPoint>& poly, float variation)
{
    int64_t sums[4] = { 0, 0, 0, 0 };
    int64_t count = 0;
    forEachTilePixel (grid, poly, [&] (int x, int y) {
        const SxPixel p = image.getRow (y)[x];
        sums[0] += p.a;
        sums[1] += p.r;
        sums[2] += p.g;
        sums[3] += p.b;
        ++count;
    });
    // A polygon with no pixel inside the picture reuses the previous colour, which also avoids
    // dividing by zero.
    if (count == 0)
        return grid.lastColour;
    uint8_t out[4];
    for (int b = 0; b < 4; ++b)
        out[b] = (uint8_t) std::clamp ((int) ((float) (sums[b] / count) + variation), 0, 255);
    grid.lastColour = SxPixel (out[0], out[1], out[2], out[3]);
    return grid.lastColour;
}

std::vector<SxFloatPoint> scaledAbout (const std::vector<SxFloatPoint>& poly, SxFloatPoint centre, float scale)
{
    std::vector<SxFloatPoint> out;
    out.reserve (poly.size());
    for (const SxFloatPoint& v : poly)
        out.emplace_back (centre.x + (v.x - centre.x) * scale, centre.y + (v.y - centre.y) * scale);
    return out;
}

// The snapshot of the image the tile colours are measured on is the image as
// the tiles before it left it, as in one pass over the picture.
void renderTile (MosaicGrid& grid, MosaicTarget& target, const std::vector<SxFloatPoint>& poly, SxFloatPoint centre, float variation)
{
    SxPixel colour = grid.lastColour;
    if (params.colourAveraging)
        colour = tileColour (grid, target.image, poly, variation);
    // Measuring uses the full polygon but filling the shrunk one; the pixels of the gap are not
    // written and keep what the image held.
    fillTile (grid, target, scaledAbout (poly, centre, grid.scale), colour, variation);
}

// Decides whether a tile is painted whole or as two pieces, from the mean gradient and mean
// position of its strong pixels.
void processPolygon (MosaicGrid& grid, MosaicTarget& target, const std::vector<SxFloatPoint>& poly, bool varied, bool splitAllowed)
{
    // Takes one draw for a plain tile and two for a varied one, so the choice of varied tiles also
    // shifts the values drawn later.
    const float a = varied ? draw() : 0.0f;
    const float b = draw();
    float variation = a * 127.0f;
    if (b * 2.0f == 0.0f)
        variation = -variation;

    // Direction of the strong gradients inside the tile.
    float dirX = 0.0f, dirY = 0.0f, locX = 0.0f, locY = 0.0f;
    int64_t all = 0, strong = 0;
    double sumH = 0.0, sumV = 0.0, sumX = 0.0, sumY = 0.0;
    forEachTilePixel (grid, poly, [&] (int x, int y) {
        ++all;
        const size_t i = (size_t) y * (size_t) grid.width + (size_t) x;
        // Magnitudes are whole numbers, so 6 is the weakest that counts as strong.
        if ((float) grid.magnitude[i] > 5.5f)
        {
            ++strong;
            sumH += grid.horizontal[i];
            sumV += grid.vertical[i];
            sumX += x;
            sumY += y;
        }
    });
    if (all > 0)
    {
        // With a tenth or less of the pixels strong, the direction is set to the neutral 128,
        // which makes the magnitude below 0 and rules out a split.
        if ((float) strong > 0.1f * (float) all)
        {
            dirX = (float) (sumH / (double) strong);
            dirY = (float) (sumV / (double) strong);
            locX = (float) (sumX / (double) strong);
            locY = (float) (sumY / (double) strong);
        }
        else
        {
            dirX = dirY = 128.0f;
        }
    }

    const float magnitude = std::sqrt ((dirY - 128.0f) * (dirY - 128.0f) + (dirX - 128.0f) * (dirX - 128.0f));
    const SxFloatPoint centre = centreOf (poly);
    const float distance = std::sqrt ((locX - centre.x) * (locX - centre.x) + (locY - centre.y) * (locY - centre.y));

    // The strong pixels must also centre within a quarter of the tile size from the tile's middle,
    // under 4 pixels for size 16; an edge near the rim would cut off only a sliver.
    if (! (magnitude > 5.5f && 2.0f * distance / params.tileSize < 0.5f && params.allowSplit && splitAllowed))
    {
        renderTile (grid, target, poly, centre, variation);
        return;
    }

    // Split along the gradient's edge, a gap apart.
    std::vector<SxFloatPoint> moved;
    // The cut is made with the tile's centre as origin, so the line's point is simply an offset
    // from the middle.
    for (const SxFloatPoint& v : poly)
        moved.emplace_back (v.x - centre.x, v.y - centre.y);
    // Each piece is cut back by this much and then shrunk with the tile, so division by the scale
    // restores the wanted spacing: size 15 and spacing 1 give scale 0.933 and gap 0.536, and 2 *
    // 0.536 * 0.933 = 1.
    const float gap = params.tileSpacing / (2.0f * grid.scale);
    // The gradient turned by 90 degrees, so the cut runs along the edge rather than across it. The
    // magnitude passed the 5.5 test, so the division cannot be by zero.
    const SxFloatPoint e (-(dirY - 128.0f) / magnitude, (dirX - 128.0f) / magnitude);
    for (int side = 0; side < 2; ++side)
    {
        const float sign = side == 0 ? 1.0f : -1.0f;
        std::vector<SxFloatPoint> piece;
        // Reversing the direction keeps the opposite half, and the point moves into the half being
        // kept, so the two pieces recede from each other.
        mosaicClipPolygon (moved, piece, SxFloatPoint (e.x * sign, e.y * sign), SxFloatPoint (-e.y * gap * sign, e.x * gap * sign));
        if (piece.empty())
            continue;
        for (SxFloatPoint& v : piece)
        {
            v.x += centre.x;
            v.y += centre.y;
        }
        // Each piece gets its own average colour, but both shrink about the centre of the whole
        // tile and share one variation.
        renderTile (grid, target, piece, centre, variation);
    }
}

// Visits cells row by row. The loops stop one short of the last vertex row and column because
// polygons reach into the next cell both ways.
void renderGrid (MosaicGrid& grid, MosaicTarget& target)
{
    const int R = grid.rowStride, m = grid.multiple;
    const int total = (grid.columns + 1) * (grid.rows + 1);
    int n = 0;
    for (int i = -1; i <= grid.rows - 1; ++i)
        for (int j = -1; j <= grid.columns - 1; ++j)
        {
            ++n;
            // Uses the cell's number directly and leaves drawCounter alone. A colourVariation of 0
            // makes the left side 0.
            const bool varied = (float) (int) ((float) total * params.colourVariation) > randomAt (n, 0) * (float) total;
            // Same indexing as MosaicGrid::vertex, but k may go beyond the cell: adding m reaches
            // the cell to the right, adding R the cell below.
            auto v = [&] (int k) { return grid.vertices[(size_t) (R + m + i * R + j * m + k)]; };
            auto poly = [&] (std::initializer_list<int> ks) {
                std::vector<SxFloatPoint> p;
                for (int k : ks)
                    p.push_back (v (k));
                return p;
            };
            switch (params.tileType)
            {
                case 0:
                    // Vertices are listed clockwise, which the edge lighting relies on.
                    processPolygon (grid, target, poly ({ 0, 1, R + 1, R }), varied, true);
                    break;
                case 1:
                    processPolygon (grid, target, poly ({ 0, 1, 2, R + 1, R, 3 }), varied, true);
                    processPolygon (grid, target, poly ({ 2, 2 * m - 1, R + m, R + m + 3, R + 2, R + 1 }), varied, true);
                    break;
                case 2:
                    processPolygon (grid, target, poly ({ 0, 1, 2, 3, 4, 5, 6, 7 }), varied, true);
                    processPolygon (grid, target, poly ({ 3, 2 * m - 2, 2 * m - 3, R + m, R + 2 * m - 1, R + 2, R + 1, 4 }), varied, true);
                    // The small squares between octagons are never split.
                    processPolygon (grid, target, poly ({ 2, 2 * m - 1, 2 * m - 2, 3 }), varied, false);
                    processPolygon (grid, target, poly ({ 5, 4, R + 1, R }), varied, false);
                    break;
                default:
                    processPolygon (grid, target, poly ({ 0, m, 1 }), varied, true);
                    processPolygon (grid, target, poly ({ 1, m, m + 1 }), varied, true);
                    processPolygon (grid, target, poly ({ 1, R + m, R }), varied, true);
                    processPolygon (grid, target, poly ({ 1, m + 1, R + m }), varied, true);
                    break;
            }
        }
}
} // namespace

MosaicParams& mosaicParams()
{
    return params;
}

void setMosaicDrawCounter (int value)
{
    drawCounter = value;
}

// Smoothing down the columns and differentiating along the rows gives horizontal; the reverse
// gives vertical. It also sets the grid's width and height, which the grid makers need.
void mosaicFindGradients (const SxImageRgbaBytes& image, MosaicGrid& grid, float sigma)
{
    const Kernel g = gaussianKernel (sigma), d = derivativeKernel (sigma);
    grid.width = image.width;
    grid.height = image.height;
    gaussianDerivative (image, g, d, grid.horizontal);
    gaussianDerivative (image, d, g, grid.vertical);

    const int w = image.width, h = image.height;
    // The one-pixel border keeps the value 5, just under the 5.5 limit in processPolygon, so it
    // never counts towards a split.
    grid.magnitude.assign ((size_t) w * (size_t) h, 5);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
        {
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            const float dv = (float) grid.vertical[i] - 128.0f, dh = (float) grid.horizontal[i] - 128.0f;
            grid.magnitude[i] = (uint8_t) std::min (255, (int) std::sqrt (dv * dv + dh * dh));
        }
}

// Keeps the part of the polygon on one side of the line through p with direction d; for d = (1, 0)
// that is the part with y at or below p on screen. Points on the line are kept. The input may not
// be the same vector as out, which is cleared first.
void mosaicClipPolygon (const std::vector<SxFloatPoint>& polygon, std::vector<SxFloatPoint>& out, SxFloatPoint d, SxFloatPoint p)
{
    out.clear();
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const SxFloatPoint a = polygon[(i + n - 1) % n];
        const SxFloatPoint b = polygon[i];
        const float ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y;
        // The cross product of d with the vertex relative to p: its sign tells the side.
        const float sideA = ay * d.x - ax * d.y;
        const float sideB = by * d.x - bx * d.y;
        if (sideA < 0.0f && sideB < 0.0f)
            continue;
        if (sideA >= 0.0f && sideB >= 0.0f)
        {
            out.push_back (b);
            continue;
        }
        const float wx = ax - bx, wy = ay - by;
        const float det = d.x * wy - d.y * wx;
        // det equals sideA - sideB, so it is zero only when rounding hides the difference; the
        // check guards the division.
        if (det == 0.0f)
        {
            out.push_back (b);
            continue;
        }
        // Distance along d from p to the crossing. For p = (0, 0), d = (1, 0), a = (2, -1) and b =
        // (4, 1), w is (-2, -2), det is -2 and t = 1 * 2 + 1 = 3, giving the point (3, 0).
        const float t = (wy / det) * ax - (wx / det) * ay;
        out.emplace_back (p.x + t * d.x, p.y + t * d.y);
        // An edge coming in adds the crossing and then its end; one going out adds only the
        // crossing, as its start was handled by the previous edge.
        if (sideA < 0.0f && sideB > 0.0f)
            out.push_back (b);
    }
}

void applyMosaic (SxImageRgbaBytes& image, SxImageAlphaByte* mask, int tileSize, int tileSpacing, int, float neatness, int,
                  uint8_t outline)
{
    // The mask is cleared even if its size does not match and it is then ignored.
    if (mask != nullptr && ! mask->isNull())
        std::fill (mask->data, mask->data + (size_t) mask->width * (size_t) mask->height, (uint8_t) 0);
    if (mask != nullptr && (mask->isNull() || mask->width != image.width || mask->height != image.height))
        mask = nullptr;

    // These settings are stored before the image is checked, so a call with an empty image still
    // changes them.
    params.tileType = 0;
    params.tileSize = (float) std::max (4, tileSize);
    params.tileSpacing = (float) tileSpacing;
    params.tileNeatness = neatness;
    params.outline = outline;
    params.colourVariation = 0.0f;
    params.antialiasing = 0;

    if (image.isNull() || image.width <= 0 || image.height <= 0)
        return;

    MosaicGrid grid;
    mosaicFindGradients (image, grid, 1.0f);
    switch (params.tileType)
    {
        case 0: makeSquareGrid (grid, params.tileSize); break;
        case 1: makeHexagonGrid (grid, params.tileSize); break;
        case 2: makeOctagonGrid (grid, params.tileSize); break;
        default: makeTriangleGrid (grid, params.tileSize); break;
    }
    localizeGrid (grid);

    const float d = params.lightDirection * 3.1415927f / 180.0f;
    grid.lightX = -std::cos (d);
    grid.lightY = std::sin (d);
    grid.background = SxPixel (0, 0, 0, 0);
    grid.foreground = SxPixel (255, 255, 255, 255);
    // The shrink stops at half size: spacing 10 on size 15 gives 0.5, not 0.33. This also keeps
    // the scale above zero for the division in processPolygon.
    grid.scale = params.tileSpacing > params.tileSize / 2.0f ? 0.5f : 1.0f - params.tileSpacing / params.tileSize;

    MosaicTarget target { image, mask };
    renderGrid (grid, target);
}
