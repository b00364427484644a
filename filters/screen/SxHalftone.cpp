/*
 * Turns continuous tones into dots by comparing each channel with a position-dependent threshold.
 * For the newsprint look, a spot function rates the points of a square cell,
 * buildSpotThresholdMatrix turns the ratings into byte thresholds, and newsprintHalftone tiles
 * that matrix over the picture at a rotated angle. Several threshold tests around a position are
 * averaged when oversampling is on. thresholdByPattern does a single test per channel and takes
 * its thresholds from a picture instead of a matrix.
 */
#include "filters/screen/SxHalftone.h"

#include <algorithm>
#include <cmath>

double spotRound (double sx, double sy)
{
    // Runs from 1 in the centre to -1 in the corners. High ratings become high thresholds, so the
    // centre is the first part to go dark as the tone falls.
    return 1.0 - (sx * sx + sy * sy);
}

double spotLine (double, double sy)
{
    return std::fabs (sy);
}

double spotDiamond (double sx, double sy)
{
    // The value is the share of the square that lies inside the diamond through this point: 0.5 at
    // d = 1, and 0.875 at d = 1.5, where the four tips beyond the square are subtracted. Such
    // shares are already evenly spread over 0..1, so no sorting is needed.
    const double d = std::fabs (sx) + std::fabs (sy);
    if (d <= 1.0)
        return (2.0 * d * d) * 0.25;
    return (2.0 * d * d - 4.0 * (d - 1.0) * (d - 1.0)) * 0.25;
}

double spotPSSquare (double sx, double sy)
{
    // Outside the inner diamond the value is the squared distance to the nearest corner minus 1,
    // which is below 0, while inside it is at least 0. Light dots thus grow from the corners up to
    // the middle tone, and beyond it dark dots shrink around the centre.
    const double ax = std::fabs (sx), ay = std::fabs (sy);
    if (ax + ay > 1.0)
        return (ax - 1.0) * (ax - 1.0) + (ay - 1.0) * (ay - 1.0) - 1.0;
    return 1.0 - (ax * ax + ay * ay);
}

double spotPSDiamond (double sx, double sy)
{
    const double ax = std::fabs (sx), ay = std::fabs (sy);
    if (ax + ay <= 0.75)
        return 1.0 - (ax * ax + ay * ay);
    // The unequal weights treat the axes differently: (1, 0) gives 0 and (0, 1) gives 0.24, so
    // dark dots join along the sy axis first.
    if (ax + ay <= 1.23)
        return 1.0 - (0.76 * ay + ax);
    return (ax - 1.0) * (ax - 1.0) + (ay - 1.0) * (ay - 1.0) - 1.0;
}

// The position in this table is the spotIndex callers pass, so reordering the rows changes their
// meaning.
const SpotFunction spotFunctionTable[kSpotFunctionCount] = {
    { "Round", spotRound, false },
    { "Line", spotLine, false },
    { "Diamond", spotDiamond, true },
    { "PS Square (Euclidean Dot)", spotPSSquare, false },
    { "PS Diamond", spotPSDiamond, false },
};

int compareSpotValues (const SpotValue& a, const SpotValue& b) noexcept
{
    if (a.value < b.value)
        return -1;
    if (a.value > b.value)
        return 1;
    return 0;
}

std::vector<uint8_t> buildSpotThresholdMatrix (int spotIndex, int width)
{
    if (spotIndex < 0 || spotIndex >= kSpotFunctionCount || width < 1)
        return {};

    const int w = width;
    const size_t n = (size_t) w * (size_t) w;
    std::vector<uint8_t> matrix (n, 0);
    // A single cell has no extent, and w - 1 would divide by 0 below. Its threshold 0 lights every
    // value above 0.
    if (w == 1)
        return matrix;

    const SpotFunction& spot = spotFunctionTable[spotIndex];
    std::vector<SpotValue> records (n);

    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Maps the first column to -1 and the last to 1, so both edges of the cell are
            // sampled.
            const double sx = ((double) x / (double) (w - 1) - 0.5) * 2.0;
            const double sy = ((double) y / (double) (w - 1) - 0.5) * 2.0;
            const double v = std::clamp (spot.function (sx, sy), -1.0, 1.0);
            records[(size_t) y * (size_t) w + (size_t) x] = { y * w + x, v };
        }

    if (spot.balanced)
    {
        for (const SpotValue& r : records)
            matrix[(size_t) r.index] = (uint8_t) (int) (r.value * 254.0);
        return matrix;
    }

    // Equal ratings are common because the spots are symmetric; the stable sort keeps them in row
    // order, which makes the matrix reproducible.
    std::stable_sort (records.begin(), records.end(),
                      [] (const SpotValue& a, const SpotValue& b) { return compareSpotValues (a, b) < 0; });

    // For a width of 2 the thresholds are 0, 63, 127 and 191. As k stays below n, none reaches
    // 255.
    for (size_t k = 0; k < n; ++k)
        matrix[(size_t) records[k].index] = (uint8_t) ((int64_t) k * 255 / (int64_t) n);
    return matrix;
}

namespace
{
inline int wrapInto (int64_t t, int w) noexcept
{
    if (t >= 0)
        return (int) (t % w);
    // C++ gives a negative remainder for a negative t, so it is mirrored first: with w = 5, -1
    // becomes 4, -5 becomes 0 and -6 becomes 4.
    return (w - 1) - (int) ((w - 1 - t) % w);
}

struct ChannelScreen
{
    double sinT;
    double cosT;
};

ChannelScreen screenAt (double degrees)
{
    const double theta = degrees * 3.14159265358979323846 / 180.0;
    return { (double) std::sin ((float) theta), (double) std::cos ((float) theta) };
}
} // namespace

void newsprintHalftone (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float cellSize, int oversample,
                        int screenMode, int spotIndex)
{
    if (spotIndex < 0 || spotIndex >= kSpotFunctionCount || dst.isNull() || src.isNull())
        return;
    if (src.width < dst.width || src.height < dst.height)
        return;

    const int over = std::max (1, oversample);
    const bool shared = screenMode == 0 || screenMode == 3;
    ChannelScreen screens[3];
    if (screenMode == 3)
        screens[0] = screens[1] = screens[2] = screenAt (45.0);
    else if (screenMode == 0)
        screens[0] = screens[1] = screens[2] = screenAt (15.0);
    else
    {
        screens[0] = screenAt (15.0);
        screens[1] = screenAt (75.0);
        screens[2] = screenAt (0.0);
    }

    const double cell = std::max (1.0, (double) std::fabs (cellSize));
    const int w = (int) std::round (cell * over);
    const int h = over / 2;
    // The tent weights of one axis add up to (h + 1) squared, and both axes multiply. With
    // oversample 3, h is 1, the weights are 1, 2, 1 and norm is 16, so a fully lit window gives
    // exactly 255.
    const uint32_t norm = (uint32_t) ((h + 1) * (h + 1) * (h + 1) * (h + 1));

    const std::vector<uint8_t> matrix = buildSpotThresholdMatrix (spotIndex, w);
    const uint8_t* m = matrix.data();

    // An index at most one matrix side outside it, wrapped in (the window's
    // half width is below the side).
    auto wrapOnce = [w] (int i) { return i < 0 ? i + w : i >= w ? i - w : i; };

    auto screenValue = [&] (int tx, int ty, int value) -> uint8_t {
        uint32_t sum = 0;
        for (int oy = -h; oy <= h; ++oy)
        {
            const uint8_t* cells = m + (size_t) wrapOnce (ty + oy) * (size_t) w;
            const uint32_t wy = (uint32_t) (h - std::abs (oy) + 1);
            for (int ox = -h; ox <= h; ++ox)
            {
                // The strict comparison keeps solid areas solid: 0 exceeds no threshold, and 255
                // exceeds all of them, since they end at 254.
                if (value > cells[wrapOnce (tx + ox)])
                    sum += 255u * (uint32_t) (h - std::abs (ox) + 1) * wy;
            }
        }
        return (uint8_t) (sum / norm);
    };

    auto cellOf = [w] (const ChannelScreen& s, int px, int py, int& tx, int& ty) {
        // Rotates the position into the screen's own axes, rounds to the nearest matrix cell and
        // wraps it into the tile.
        tx = wrapInto ((int64_t) std::floor (px * s.cosT + py * s.sinT + 0.5), w);
        ty = wrapInto ((int64_t) std::floor (py * s.cosT - px * s.sinT + 0.5), w);
    };

    for (int y = 0; y < dst.height; ++y)
    {
        const SxPixel* in = src.getRow (y);
        SxPixel* out = dst.getRow (y);
        const int py = y * over;
        for (int x = 0; x < dst.width; ++x)
        {
            // Copied before out[x] is written, which is what lets src and dst be the same picture.
            const SxPixel p = in[x];
            // Positions count in oversampled steps, like the matrix side w, so the pattern repeats
            // about every cellSize pixels whatever the oversampling.
            const int px = x * over;
            SxPixel q;
            q.a = p.a;
            int tx, ty;
            if (shared)
            {
                cellOf (screens[0], px, py, tx, ty);
                q.r = screenValue (tx, ty, p.r);
                q.g = screenValue (tx, ty, p.g);
                q.b = screenValue (tx, ty, p.b);
            }
            else
            {
                cellOf (screens[0], px, py, tx, ty);
                q.r = screenValue (tx, ty, p.r);
                cellOf (screens[1], px, py, tx, ty);
                q.g = screenValue (tx, ty, p.g);
                cellOf (screens[2], px, py, tx, ty);
                q.b = screenValue (tx, ty, p.b);
            }
            out[x] = q;
        }
    }
}

void thresholdByPattern (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, const SxImageAlphaByte& pattern)
{
    if (dst.isNull() || src.isNull())
        return;

    for (int y = 0; y < dst.height; ++y)
    {
        SxPixel* out = dst.getRow (y);
        for (int x = 0; x < dst.width; ++x)
        {
            const SxPixel p = src.getPixel (x, y);
            const int t = pattern.sampleAt ((float) x, (float) y, 3);
            // A channel of 0 stays 0, as no byte lies below it; 255 stays 255 except where the
            // pattern is 255 too.
            out[x] = SxPixel (p.a, t < p.r ? 255 : 0, t < p.g ? 255 : 0, t < p.b ? 255 : 0);
        }
    }
}
