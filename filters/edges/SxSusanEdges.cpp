/*
 * Turns a mask into a drawing of its edges: a pixel with few neighbours of similar brightness gets
 * a high response, and the highest responses across an edge are marked in a byte map.
 * susanEdgeMask runs the stages in order: brightness table, susanEdgesSmall, susanThin,
 * susanDrawEdges; susanEdges37 is a wider detector on the same buffers. The response array r and
 * the map mid link the stages. Callers fill r with 0 and mid with 100 first, because the detectors
 * write only where they find something.
 */
#include "filters/edges/SxSusanEdges.h"

#include "core/images/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// With threshold 20 and form 6, a difference of 0 gives 100, 10 gives 98, 20 gives 36 and 30 gives
// 0: nearly flat inside the threshold, then a steep drop.
uint8_t* susanBrightnessTable (int threshold, int form)
{
    uint8_t* table = new uint8_t[516];
    std::memset (table, 0, 516);
    // bp[-256] is byte 2 and bp[256] is byte 514, so every difference stays inside the table.
    uint8_t* bp = table + 258;
    const float t = (float) threshold;

    for (int k = -256; k <= 256; ++k)
    {
        float temp = (float) k / t;
        temp = temp * temp;
        if (form == 6)
            temp = temp * temp * temp;
        temp = std::exp (-temp);
        bp[k] = (uint8_t) (int) (100.0 * (double) temp);
    }

    return table;
}

namespace
{
// Non-maximum test along the direction (a, b): above the response on the
// positive side and not below it on the negative side.
inline bool isMaximum (const int32_t* r, int width, int i, int j, int a, int b, int m) noexcept
{
    // Strict on one side only, so two equal responses side by side leave one mark: the pixel whose
    // equal lies on the negative side passes, the other fails.
    return r[(i + a) * width + j + b] < m && m >= r[(i - a) * width + j - b];
}

// The step (a, b) across an edge whose first moments are (x, y), between
// pixels: along a row, a column or a diagonal by the slope y / x.
inline void firstMomentStep (int x, int y, int& a, int& b) noexcept
{
    // A zero x has no slope; the large value selects the step along a column.
    float q = x == 0 ? 1000000.0f : (float) y / (float) x;
    int s = 1;
    if (q < 0.0f)
    {
        q = -q;
        s = -1;
    }

    if (q < 0.5f)
    {
        a = 0;
        b = 1;
    }
    else if (q > 2.0f)
    {
        a = 1;
        b = 0;
    }
    else
    {
        // Moments of equal sign point down-right or up-left, which gives (1, 1); opposite signs
        // give (-1, 1).
        a = s;
        b = 1;
    }
}

// The step (a, b) across an edge at the pixel from its second moments: by the
// ratio xx / yy, and on a diagonal against the sign of the cross moment xy.
inline void secondMomentStep (int xx, int yy, int xy, int& a, int& b) noexcept
{
    // This default also serves yy = 0: similar neighbours can then lie only in the pixel's own
    // row, so the step crosses to the next row.
    a = 1;
    b = 0;
    if (yy == 0)
        return;

    const float q = (float) xx / (float) yy;
    if (q < 0.5f)
    {
        a = 0;
        b = 1;
    }
    else if (q <= 2.0f)
    {
        // A positive xy means the similar pixels follow the down-right diagonal, so the step
        // across them goes up-right.
        a = xy > 0 ? -1 : 1;
        b = 1;
    }
}
} // namespace

// Needs two sweeps, because the maximum test reads finished responses on both sides. Beside a
// sharp vertical step three neighbours differ, so n = 100 + 5 x 100 = 600 and the response is 130;
// in a flat area n is 900 and r is not written.
void susanEdgesSmall (const uint8_t* image, int32_t* r, uint8_t* mid, const uint8_t* bp, int width, int height)
{
    const int maxNo = 730;
    const int w = width;

    for (int i = 1; i < height - 1; ++i)
        for (int j = 1; j < width - 1; ++j)
        {
            const uint8_t* p = image + (i - 1) * w + j - 1;
            // cp[-v] is the table entry for centre minus v; two bytes differ by at most 255, so no
            // range check is needed.
            const uint8_t* cp = bp + image[i * w + j];

            // The centre counts as fully similar to itself.
            int n = 100;
            n += cp[-p[0]] + cp[-p[1]] + cp[-p[2]];
            n += cp[-p[w]] + cp[-p[w + 2]];
            n += cp[-p[2 * w]] + cp[-p[2 * w + 1]] + cp[-p[2 * w + 2]];

            if (n <= maxNo)
                r[i * w + j] = maxNo - n;
        }

    // Starts one pixel further in than the first sweep, so that isMaximum reads only positions
    // that sweep has visited.
    for (int i = 2; i < height - 2; ++i)
        for (int j = 2; j < width - 2; ++j)
        {
            const int m = r[i * w + j];
            if (m <= 0)
                continue;

            const int n = maxNo - m;
            const uint8_t* p = image + (i - 1) * w + j - 1;
            const uint8_t* cp = bp + image[i * w + j];

            const int tl = cp[-p[0]], t = cp[-p[1]], tr = cp[-p[2]];
            const int l = cp[-p[w]], rr = cp[-p[w + 2]];
            const int bl = cp[-p[2 * w]], b = cp[-p[2 * w + 1]], br = cp[-p[2 * w + 2]];

            if (n > 250)
            {
                // Between pixels: the first moments give the edge direction.
                const int x = (tr + rr + br) - (tl + l + bl);
                const int y = (bl + b + br) - (tl + t + tr);
                const float z = std::sqrt ((float) (x * x + y * y));

                // With the differing column on the right of a vertical step, x = -300 and y = 0,
                // so z = 300 exceeds 0.4 x 600 = 240. On a one-pixel line the two similar
                // neighbours cancel, z is 0 and the second moments decide.
                if (z > 0.4f * (float) n)
                {
                    int a, bb;
                    firstMomentStep (x, y, a, bb);
                    if (isMaximum (r, w, i, j, a, bb, m))
                        mid[i * w + j] = 1;
                    // The decision is final here: a pixel that fails this test is not tried again
                    // with the second moments.
                    continue;
                }
            }

            // At the pixel: the second moments give the direction.
            const int xx = tl + l + bl + tr + rr + br;
            const int yy = tl + t + tr + bl + b + br;
            int a, bb;
            secondMomentStep (xx, yy, (tl + br) - (tr + bl), a, bb);

            if (isMaximum (r, w, i, j, a, bb, m))
                mid[i * w + j] = 2;
        }
}

// Same two sweeps as susanEdgesSmall, but with 36 neighbours n can reach 3700, so maxNo has to be
// chosen on that scale.
void susanEdges37 (const uint8_t* image, int32_t* r, uint8_t* mid, const uint8_t* bp, int maxNo, int width,
                   int height)
{
    // The circular mask: rows -3..3 holding 3, 5, 7, 7, 7, 5, 3 pixels.
    static const int halfWidths[7] = { 1, 2, 3, 3, 3, 2, 1 };
    const int w = width;

    auto forEachNeighbour = [&] (int i, int j, auto&& visit)
    {
        const uint8_t* cp = bp + image[i * w + j];
        for (int dy = -3; dy <= 3; ++dy)
        {
            const int half = halfWidths[dy + 3];
            for (int dx = -half; dx <= half; ++dx)
                if (dx != 0 || dy != 0)
                    visit (dx, dy, (int) cp[-image[(i + dy) * w + j + dx]]);
        }
    };

    for (int i = 3; i < height - 3; ++i)
        for (int j = 3; j < width - 3; ++j)
        {
            int n = 100;
            forEachNeighbour (i, j, [&n] (int, int, int v) { n += v; });
            if (n <= maxNo)
                r[i * w + j] = maxNo - n;
        }

    // Looks two pixels out on both sides; a tie fails on the positive side and passes on the
    // negative one, as in isMaximum.
    auto isMaximum2 = [&] (int i, int j, int a, int b, int m)
    {
        return m > r[(i + a) * w + j + b] && m >= r[(i - a) * w + j - b] && m > r[(i + 2 * a) * w + j + 2 * b]
            && m >= r[(i - 2 * a) * w + j - 2 * b];
    };

    // The step of two reaches row or column 2, which the first sweep never writes, so the caller's
    // zeros in r are needed there.
    for (int i = 4; i < height - 4; ++i)
        for (int j = 4; j < width - 4; ++j)
        {
            const int m = r[i * w + j];
            if (m <= 0)
                continue;

            const int n = maxNo - m;

            if (n > 600)
            {
                int x = 0, y = 0;
                forEachNeighbour (i, j, [&] (int dx, int dy, int v) {
                    x += v * dx;
                    y += v * dy;
                });
                const float z = std::sqrt ((float) (x * x + y * y));

                if (z > 0.9f * (float) n)
                {
                    int a, b;
                    firstMomentStep (x, y, a, b);
                    if (isMaximum2 (i, j, a, b, m))
                        mid[i * w + j] = 1;
                    continue;
                }
            }

            int xx = 0, yy = 0, xy = 0;
            forEachNeighbour (i, j, [&] (int dx, int dy, int v) {
                xx += v * dx * dx;
                yy += v * dy * dy;
                xy += v * dx * dy;
            });

            int a, b;
            secondMomentStep (xx, yy, xy, a, b);

            if (isMaximum2 (i, j, a, b, m))
                mid[i * w + j] = 2;
        }
}

// Scans in row order but jumps back after changes that can alter the verdict on pixels already
// passed. Tests reach two pixels out, and the outer four rows and columns are read as neighbours
// but never thinned themselves.
void susanThin (const int32_t* r, uint8_t* mid, int width, int height)
{
    const int w = width;

    // Weights of the 3 x 3 responses for a line end, by the position of its
    // one neighbour (top-left, top, top-right, left, right, bottom-left,
    // bottom, bottom-right), rows top to bottom.
    static const int endWeights[8][9] = {
        { 0, 0, 2, 0, 0, 3, 2, 3, 4 }, { 0, 0, 0, 2, 0, 2, 3, 4, 3 }, { 2, 0, 0, 3, 0, 0, 4, 3, 2 },
        { 0, 2, 3, 0, 0, 4, 0, 2, 3 }, { 3, 2, 0, 4, 0, 0, 3, 2, 0 }, { 2, 3, 4, 0, 0, 3, 0, 0, 2 },
        { 3, 4, 3, 2, 0, 2, 0, 0, 0 }, { 4, 3, 2, 3, 0, 0, 2, 0, 0 }
    };
    static const int neighbourRow[8] = { -1, -1, -1, 0, 0, 1, 1, 1 };
    static const int neighbourCol[8] = { -1, 0, 1, -1, 1, -1, 0, 1 };

    auto edge = [&] (int i, int j) { return mid[i * w + j] < 8; };

    // Each step back is paid for by a point removed or added; the limit only
    // guards against a map that would trade points for ever.
    int64_t budget = (int64_t) 16 * (int64_t) width * (int64_t) height + 1024;

    for (int i = 4; i < height - 4; ++i)
        for (int j = 4; j < width - 4; ++j)
        {
            if (! edge (i, j))
                continue;

            bool nb[8];
            int n = 0;
            for (int k = 0; k < 8; ++k)
            {
                nb[k] = edge (i + neighbourRow[k], j + neighbourCol[k]);
                n += nb[k] ? 1 : 0;
            }
            const bool tl = nb[0], t = nb[1], tr = nb[2], l = nb[3], rt = nb[4], bl = nb[5], b = nb[6], br = nb[7];

            auto stepBack = [&] (int row, int column)
            {
                // Once the budget is spent the scan only moves forward, and therefore ends.
                if (--budget < 0)
                    return;
                // i and j are the loop counters themselves. The loop's ++j still follows, so
                // callers pass one column less than the pixel to look at next.
                i = std::max (4, row);
                j = std::max (4, column);
            };

            if (n == 0)
            {
                mid[i * w + j] = 100;
                continue;
            }

            const int centre = mid[i * w + j];

            // The mark counts the growth: 1, 2 or 3 leads to 4, then 5, then 6, and a 6 is not
            // extended, so a line end gains at most three points.
            if (n == 1 && centre < 6)
            {
                int which = 0;
                while (! nb[which])
                    ++which;

                int best = 0, bestIndex = 0;
                for (int k = 0; k < 9; ++k)
                {
                    // The weight is greatest opposite the neighbour: with one at the top-left, the
                    // bottom-right gets 4. The centre and the neighbour itself weigh 0, so neither
                    // can be chosen.
                    const int value = endWeights[which][k] * r[(i + k / 3 - 1) * w + j + k % 3 - 1];
                    if (value > best)
                    {
                        best = value;
                        bestIndex = k;
                    }
                }

                if (best > 0)
                {
                    const int ci = i + bestIndex / 3 - 1;
                    const int cj = j + bestIndex % 3 - 1;
                    mid[ci * w + cj] = (uint8_t) (centre > 3 ? centre + 1 : 4);

                    // A point added before this one in scan order is looked at next.
                    if (ci < i || (ci == i && cj < j))
                        stepBack (ci, cj - 1);
                }
                continue;
            }

            if (n == 2)
            {
                // Two diagonal neighbours on one side of the square: the pixel
                // moves onto the side pixel between them when that responds
                // nearly as strongly and nothing lies beyond it.
                int si = 0, sj = 0;
                bool pair = false;
                bool beyondClear = false;

                if (tl && tr)
                {
                    pair = true;
                    si = i - 1;
                    sj = j;
                    beyondClear = ! edge (i - 2, j - 1) && ! edge (i - 2, j) && ! edge (i - 2, j + 1);
                }
                else if (bl && br)
                {
                    pair = true;
                    si = i + 1;
                    sj = j;
                    beyondClear = ! edge (i + 2, j - 1) && ! edge (i + 2, j) && ! edge (i + 2, j + 1);
                }
                else if (tl && bl)
                {
                    pair = true;
                    si = i;
                    sj = j - 1;
                    beyondClear = ! edge (i - 1, j - 2) && ! edge (i, j - 2) && ! edge (i + 1, j - 2);
                }
                else if (tr && br)
                {
                    pair = true;
                    si = i;
                    sj = j + 1;
                    beyondClear = ! edge (i - 1, j + 2) && ! edge (i, j + 2) && ! edge (i + 1, j + 2);
                }

                if (pair)
                {
                    const int rs = r[si * w + sj];
                    const int rp = r[i * w + j];
                    // 220 against 300 is 0.73 and the pixel moves; 200 against 300 is 0.67 and it
                    // stays. The zero test avoids a division by 0.
                    const bool strong = rp != 0 ? (float) rs / (float) rp > 0.7f : rs > 0;

                    if (strong && beyondClear)
                    {
                        mid[i * w + j] = 100;
                        // Mark 3 counts as an unextended point, so a line end here can still grow
                        // by three.
                        mid[si * w + sj] = 3;
                    }
                    continue;
                }

                // A corner of two side neighbours that the line also passes
                // one step further along: the corner pixel is redundant.
                const bool oneVertical = t != b;
                const bool oneHorizontal = l != rt;
                // With n = 2 this means one vertical and one horizontal neighbour, such as top and
                // left. These touch diagonally, so the line stays joined without the corner.
                if (oneVertical && oneHorizontal)
                {
                    const bool remove = (l && (edge (i - 1, j - 2) || edge (i + 1, j - 2)))
                                     || (rt && (edge (i - 1, j + 2) || edge (i + 1, j + 2)))
                                     || (t && (edge (i - 2, j - 1) || edge (i - 2, j + 1)))
                                     || (b && (edge (i + 2, j - 1) || edge (i + 2, j + 1)));
                    if (remove)
                    {
                        mid[i * w + j] = 100;
                        // Apart from the clamp at 4, the scan resumes at the upper-left neighbour,
                        // the first in scan order whose surroundings have changed.
                        stepBack (i - 1, j - 2);
                    }
                }
                continue;
            }

            // n > 2: a pixel whose neighbours stay connected without it goes.
            if ((int) t + (int) b + (int) l + (int) rt >= 2)
            {
                const int a = (bl || l) ? 1 : 0;
                const int bb = (tl || t) ? 1 : 0;
                const int c = (br || b) ? 1 : 0;
                const int d = (tr || rt) ? 1 : 0;
                // Counts the separate groups of neighbours. Top, left and bottom give 3 - 2 = 1:
                // they join diagonally and the pixel goes. Top, top-right and bottom give 3 - 1 =
                // 2: the pixel is their only bridge and stays.
                const int links = a + bb + c + d - (a && b ? 1 : 0) - (bb && l ? 1 : 0) - (c && rt ? 1 : 0) - (d && t ? 1 : 0);

                if (links < 2)
                {
                    mid[i * w + j] = 100;
                    stepBack (i - 1, j - 2);
                }
            }
        }
}

void susanDrawEdges (uint8_t* image, const uint8_t* mid, int width, int height)
{
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
        if (mid[i] < 8)
            image[i] = 0;
}

void SxImageAlphaByte::susanEdgeMask()
{
    if (isNull())
        return;

    const size_t n = (size_t) width * (size_t) height;
    std::vector<int32_t> r (n, 0);
    std::unique_ptr<uint8_t[]> table (susanBrightnessTable (20, 6));
    std::vector<uint8_t> mid (n, 100);

    susanEdgesSmall (data, r.data(), mid.data(), table.get() + 258, width, height);
    susanThin (r.data(), mid.data(), width, height);

    // Must follow the detection, which reads the brightnesses, and precede the drawing. A mask
    // with a side below 5 gets no marks and ends as all 255.
    std::memset (data, 255, n);
    susanDrawEdges (data, mid.data(), width, height);
}
