/*
 * Mixes carried paint with a canvas under a brush stamp, using byte tables in place of per-pixel
 * divisions. The dab picks a stamp, clips its rectangle to the canvas and makes two blends per
 * covered pixel: canvas into carried paint, then carried paint into canvas. Both blends reduce
 * their amount to one effective alpha and share the same table-driven mixing. The carried image is
 * changed in place, so passing it on to the next dab is what drags colour along.
 */
#include "strokes/dabs/SxSmudgeDab.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace
{
std::unique_ptr<SxSmudgeBlendTables> buildTables()
{
    // The tables take 192 KB together, so they live on the heap.
    auto t = std::make_unique<SxSmudgeBlendTables>();

    for (int i = 0; i < 256; ++i)
    {
        for (int j = 0; j < 256; ++j)
        {
            const int index = i * 256 + j;

            const float m = std::round ((float) j / 255.0f * (float) i);
            t->multiply[index] = (uint8_t) std::clamp ((int) m, 0, 255);

            // Column 0 would divide by zero; above the diagonal of equal indices the quotient
            // exceeds 1 and is capped at 255.
            if (j == 0)
                t->ratio[index] = 0;
            else
                t->ratio[index] = (uint8_t) std::min (255, (int) std::round ((double) i / (double) j * 255.0));

            // Alpha 128 over alpha 128 gives 128 + 63.7, cut to 191.
            t->alphaUnion[index] = (uint8_t) std::min (255, (int) ((float) i + (float) j * (float) (255 - i) / 255.0f));
        }
    }

    return t;
}

inline void blendWithAlpha (SxPixel& d, const SxPixel& s, int a) noexcept
{
    if (a <= 0)
        return;

    // A full-strength blend copies the whole pixel, so the destination also takes the source's own
    // alpha.
    if (a >= 255)
    {
        d = s;
        return;
    }

    const auto& t = getSmudgeBlendTables();
    const int c = t.alphaUnion[d.a * 256 + a];
    if (c == 0)
        return;

    d.a = (uint8_t) c;
    // The source's share of the united alpha. With a = 128 over an opaque pixel ws is 128 and wd
    // 127, so red 200 over 100 gives 100 + 50 = 150. Over a fully transparent pixel ws is 255, and
    // the hidden old colour has no part in the result.
    const int ws = t.ratio[a * 256 + c];
    const int wd = 255 - ws;
    d.r = (uint8_t) std::min (255, t.multiply[s.r * 256 + ws] + t.multiply[d.r * 256 + wd]);
    d.g = (uint8_t) std::min (255, t.multiply[s.g * 256 + ws] + t.multiply[d.g * 256 + wd]);
    d.b = (uint8_t) std::min (255, t.multiply[s.b * 256 + ws] + t.multiply[d.b * 256 + wd]);
}
} // namespace

const SxSmudgeBlendTables& getSmudgeBlendTables()
{
    static const std::unique_ptr<SxSmudgeBlendTables> tables = buildTables();
    return *tables;
}

void blendPixelOver (SxPixel& destination, const SxPixel& source, int amount) noexcept
{
    // With byte amounts the result stays below a plain copy: 255 x 255 >> 8 is 254.
    blendWithAlpha (destination, source, (int) (((int64_t) amount * source.a) >> 8));
}

void blendPixelOverWide (SxPixel& destination, const SxPixel& source, int amount) noexcept
{
    // The largest amount, 65025, with an opaque source gives 253.
    blendWithAlpha (destination, source, (int) (((int64_t) amount * source.a) >> 16));
}

int stampIndexForAngle (float angle) noexcept
{
    // Truncation goes toward zero, so -1 radian becomes -57 and then 303, while a tiny negative
    // angle stays at 0.
    int deg = sxTruncToInt (angle / 6.2831855f * 360.0f);
    if (deg < 0)
        deg += 360;
    else if (deg >= 360)
        deg -= 360;
    // One turn at most was added or removed, so angles further out end at a limit: 13 radians
    // gives 744, then 384, then 359.
    return std::clamp (deg, 0, 359);
}

void paintSmudgeDab (SxImageRgbaBytes& destination, SxImageRgbaBytes& carried, SxFloatPoint centre,
                     SxBrush& brush, float opacity, float angle, float pickUp, const SxStampTable* stamps)
{
    if (destination.isNull() || carried.isNull())
        return;

    const SxImageAlphaByte* listed = nullptr;
    if (stamps != nullptr)
    {
        const auto deg = (size_t) stampIndexForAngle (angle);
        if (deg < stamps->size() && (*stamps)[deg] != nullptr)
            listed = (*stamps)[deg].get();
    }

    // An absent or null table entry falls back to the brush's own stamp.
    const SxImageAlphaByte& stamp = listed != nullptr ? *listed : *brush.getStamp (1.0f);
    if (stamp.isNull())
        return;

    const int w = stamp.width;
    const int h = stamp.height;
    const int diameter = sxTruncToInt (brush.diameter);
    const int limX = (int) std::min<int64_t> (std::max<int64_t> ((int64_t) sxTruncToIntPinned ((float) w + centre.x + 1.0f), diameter),
                                              destination.width);
    const int limY = (int) std::min<int64_t> (std::max<int64_t> ((int64_t) sxTruncToIntPinned ((float) h + centre.y + 1.0f), diameter),
                                              destination.height);
    // Limits below 1 must leave here, because the clamps below use limX - 1 and limY - 1 as upper
    // bounds and need them to be at least 0.
    if (limX <= 0 || limY <= 0 || ! (centre.x == centre.x) || ! (centre.y == centre.y))
        return;

    const int x0 = sxTruncToIntPinned (centre.x - (float) w * 0.5f);
    const int y0 = sxTruncToIntPinned (centre.y - (float) h * 0.5f);
    const int firstColumn = std::clamp (x0, 0, limX - 1);
    const int lastColumn = (int) std::min<int64_t> (std::clamp (sxTruncToIntPinned (centre.x + (float) w * 0.5f), 0, limX - 1),
                                                    (int64_t) x0 + w - 1);
    // Clamping can leave an edge row or column that the stamp does not cover; the sy and sx tests
    // in the loops skip it.
    const int firstRow = std::clamp (y0, 0, limY - 1);
    const int lastRow = (int) std::min<int64_t> (std::clamp (sxTruncToIntPinned (centre.y + (float) h * 0.5f), 0, limY - 1),
                                                 (int64_t) y0 + h - 1);

    // A dab that lies wholly outside picks up and deposits nothing: the
    // clamped range then holds only edge pixels the stamp does not reach.
    const int pick = std::clamp (sxTruncToInt (pickUp * 255.0f), 0, 255);
    const int deposit = std::clamp (sxTruncToInt (opacity * 255.0f), 0, 255);

    for (int y = firstRow; y <= lastRow; ++y)
    {
        const int sy = y - y0;
        if (sy < 0 || sy >= h || sy >= carried.height)
            continue;

        SxPixel* destinationRow = destination.getRow (y);
        SxPixel* carriedRow = carried.getRow (sy);
        const uint8_t* stampRow = stamp.data + (size_t) sy * (size_t) w;

        for (int x = firstColumn; x <= lastColumn; ++x)
        {
            const int sx = x - x0;
            if (sx < 0 || sx >= w || sx >= carried.width)
                continue;

            const int v = stampRow[sx];
            if (v == 0)
                continue;

            // Pick-up comes first, so the deposit already contains the canvas colour just taken.
            // The stamp byte only switches the pick-up on or off, but scales the deposit.
            blendPixelOver (carriedRow[sx], destinationRow[x], pick);
            blendPixelOverWide (destinationRow[x], carriedRow[sx], v * deposit);
        }
    }
}
