/*
 * Stamps brush imprints onto colour pictures, masks and height maps, and renders whole stroke
 * lists into a mask. Each dab function borrows a stamp from the brush, places its footprint on the
 * target and lets forEachDabPixel combine stamp bytes with the limiting mask; a small callback
 * then applies the resulting weight to one pixel. The borrowed stamp must outlive that walk, so
 * nothing may ask the same brush for another stamp in between. renderStrokesIntoMask drives the
 * mask versions with a brush it keeps between calls under a lock.
 */
#include "strokes/dabs/SxBrushDabs.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "rendering/SxHeightMap.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/dabs/SxDabFootprint.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{
// The limiting mask's value at a target pixel: read in place when the mask
// has the target's width, otherwise sampled bilinearly at (x G, y G).
struct LimitReader
{
    const SxImageAlphaByte* mask = nullptr;
    float scale = 1.0f;
    // Stays true when the caller does not allow other sizes, so such a mask is read pixel for
    // pixel whatever its width.
    bool direct = true;

    LimitReader (const SxImageAlphaByte* m, int targetWidth, bool allowOtherSize)
        : mask (m != nullptr && ! m->isNull() ? m : nullptr)
    {
        if (mask != nullptr && allowOtherSize && targetWidth > 0)
        {
            // The width ratio serves both axes. A mask 50 wide on a target 100 wide gives 0.5, so
            // target pixel (40, 20) samples the mask at (20, 10).
            scale = (float) mask->width / (float) targetWidth;
            direct = scale == 1.0f;
        }
    }

    int at (int x, int y) const noexcept
    {
        // Full weight when there is no mask, or when the mask given was a null picture.
        if (mask == nullptr)
            return 255;
        if (! direct)
            return mask->sampleAt ((float) x * scale, (float) y * scale, 1);
        if (x >= mask->width || y >= mask->height)
            return 0; // a mask smaller than the target protects what it lacks
        return mask->data[(size_t) y * (size_t) mask->width + (size_t) x];
    }
};

// Calls fn (x, y, a) for every covered pixel whose weight is not 0.
template <typename Fn>
void forEachDabPixel (const SxImageAlphaByte& stamp, SxDabFootprint f, const LimitReader& limit, Fn&& fn)
{
    if (f.isEmpty() || stamp.isNull())
        return;

    for (int y = f.firstRow; y <= f.lastRow; ++y)
    {
        // x0 and y0 tie the stamp to the target: target pixel (x, y) takes the stamp byte at (x -
        // x0, y - y0). The row and column bounds may be narrowed freely without shifting the
        // imprint, but must not reach outside the stamp.
        const uint8_t* stampRow = stamp.data + (size_t) (y - f.y0) * (size_t) stamp.width;

        if (limit.mask == nullptr)
        {
            // Without a limiting mask the weight is the stamp byte itself
            // (b x 255 / 255 rounded).
            for (int x = f.firstColumn; x <= f.lastColumn; ++x)
                if (const int b = stampRow[x - f.x0]; b != 0)
                    fn (x, y, b);
            continue;
        }

        for (int x = f.firstColumn; x <= f.lastColumn; ++x)
        {
            const int b = stampRow[x - f.x0];
            if (b == 0)
                continue;
            // Looked up only after the stamp byte proved nonzero, which spares the bilinear
            // sampling in the empty corners of a round stamp.
            const int m = limit.at (x, y);
            if (m == 0)
                continue;
            fn (x, y, dabWeight (b, m));
        }
    }
}
} // namespace

void paintBrushDab (SxImageRgbaBytes& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    SxPixel colour, SxBrush& brush, float scale)
{
    if (target.isNull())
        return;

    const auto& stamp = *brush.getStamp (scale);
    // Uses the size of the picture getStamp returned, not the brush's diameter, because scaling
    // may have changed it.
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, target.width, target.height);
    forEachDabPixel (stamp, f, LimitReader (limit, target.width, true), [&] (int x, int y, int a)
    {
        compositePixelOverWithAlpha (target.getRow (y)[x], colour, a);
    });
}

void eraseBrushDab (SxImageRgbaBytes& target, const SxImageAlphaByte* limit, SxFloatPoint centre, SxBrush& brush)
{
    if (target.isNull())
        return;

    const auto& stamp = *brush.getStamp (1.0f);
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, target.width, target.height);
    forEachDabPixel (stamp, f, LimitReader (limit, target.width, false), [&] (int x, int y, int a)
    {
        auto& p = target.getRow (y)[x];
        // The subtraction is done in int, so it can go below 0 and be caught there before it is
        // narrowed to a byte.
        p.a = (uint8_t) std::max (p.a - a, 0);
    });
}

void cloneBrushDab (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte* limit,
                    SxFloatPoint centre, SxBrush& brush, const SxFloatRect* limitRect, float scale)
{
    if (target.isNull() || source.isNull())
        return;

    const auto& stamp = *brush.getStamp (scale);
    // The smaller of the two sizes bounds the footprint, so one pair of coordinates is valid in
    // both pictures.
    auto f = SxDabFootprint::place (centre, stamp.width, stamp.height,
                                    std::min (target.width, source.width), std::min (target.height, source.height));

    if (limitRect != nullptr)
    {
        // Works on a copy, so the caller's rectangle is left as it was. The far edges are width -
        // 1 and height - 1 because the footprint's last column and row are inclusive: a right edge
        // of 10.7 still covers column 10. Only the bounds move, not x0 and y0, so the stamp stays
        // aligned; if they cross, the pixel loops simply do not run.
        SxFloatRect r = *limitRect;
        r.clipTo (SxFloatRect (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1)));
        f.firstColumn = std::max (f.firstColumn, sxTruncToIntPinned (r.left));
        f.lastColumn = std::min (f.lastColumn, sxTruncToIntPinned (r.right));
        f.firstRow = std::max (f.firstRow, sxTruncToIntPinned (r.top));
        f.lastRow = std::min (f.lastRow, sxTruncToIntPinned (r.bottom));
    }

    forEachDabPixel (stamp, f, LimitReader (limit, target.width, true), [&] (int x, int y, int a)
    {
        compositePixelOverWithAlpha (target.getRow (y)[x], source.getRow (y)[x], a);
    });
}

void paintBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    uint8_t value, SxBrush& brush)
{
    if (target.isNull())
        return;

    const auto& stamp = *brush.getStamp (1.0f);
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, target.width, target.height);
    // Leaves before the table is touched, so a dab that misses the target does not cause a refill.
    if (f.isEmpty())
        return;

    // v = trunc(a / 255 x value) for every weight, kept per thread for the
    // last value (a stroke's dabs share one).
    struct LevelTable
    {
        // No uint8_t equals -1, so the first dab on each thread fills the table.
        int value = -1;
        uint8_t v[256];
    };
    static thread_local LevelTable levels;
    if (levels.value != value)
    {
        const float level = (float) value;
        for (int a = 0; a < 256; ++a)
            levels.v[a] = (uint8_t) (int) ((float) a / 255.0f * level);
        levels.value = value;
    }

    const uint8_t* v = levels.v;
    forEachDabPixel (stamp, f, LimitReader (limit, target.width, false), [&] (int x, int y, int a)
    {
        uint8_t& p = target.data[(size_t) y * (size_t) target.width + (size_t) x];
        // With value 200 and weight 128 the table holds 100; a pixel at 50 gains 100 x 205 / 255 =
        // 80 and becomes 130. The gain cannot exceed 255 - p, so the sum needs no clamp.
        p = (uint8_t) (p + v[a] * (255 - p) / 255);
    });
}

void eraseBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                    SxBrush& brush, float amount)
{
    if (target.isNull())
        return;

    if (! (amount == amount))
        amount = 0.0f; // not a number: erase nothing

    const auto& stamp = *brush.getStamp (1.0f);
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, target.width, target.height);
    forEachDabPixel (stamp, f, LimitReader (limit, target.width, false), [&] (int x, int y, int a)
    {
        uint8_t& p = target.data[(size_t) y * (size_t) target.width + (size_t) x];
        // A pixel at 200 under weight 128 and amount 0.5 drops to 136. The upper bound matters
        // only for a negative amount, which raises the pixel instead.
        p = (uint8_t) std::clamp (sxTruncToInt ((float) p - (float) a * amount), 0, 255);
    });
}

void paintHeightMapDab (SxHeightMap& target, const SxImageAlphaByte* limit, SxFloatPoint centre,
                        float value, SxBrush& brush)
{
    if (target.isEmpty())
        return;

    const auto& stamp = *brush.getStamp (1.0f);
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, target.width, target.height);
    forEachDabPixel (stamp, f, LimitReader (limit, target.width, false), [&] (int x, int y, int a)
    {
        float& h = target.getRow (y)[x];
        // Closes part of the gap to 1: h = 0.5 with full weight and value 0.5 becomes 0.75.
        // Repeated dabs therefore approach 1 rather than value, and h stays within 0 to 1 as long
        // as it starts there and value is in that range.
        h = h + (float) a / 255.0f * value * (1.0f - h);
    });
}

//==============================================================================
namespace
{
// The brush kept between calls of renderStrokesIntoMask. A call takes it out
// under the lock and puts it back when done, so two calls at once never share
// one brush (the second builds its own).
std::mutex cachedMaskBrushLock;
// Null until a first call has finished, and again while a call has the brush out.
std::unique_ptr<SxBrush> cachedMaskBrush;

uint8_t strokeMaskValue (float opacity)
{
    // NaN becomes the value 0, which adds nothing when painted.
    if (! (opacity == opacity))
        return 0;
    // Opacity 0.5 gives 127 and 1 gives 255, while 2 is taken as the level 2 itself. The pin below
    // keeps the conversion to int64_t within its range.
    const float v = opacity <= 1.0f ? opacity * 255.0f : opacity;
    // Low 8 bits of the truncated value; values beyond 64 bits are pinned.
    const double d = std::clamp ((double) v, -9.0e18, 9.0e18);
    return (uint8_t) ((int64_t) d & 0xff);
}
} // namespace

void renderStrokesIntoMask (SxImageAlphaByte& target, const SxStrokeList& strokes)
{
    if (strokes.empty())
        return;

    std::unique_ptr<SxBrush> brush;
    {
        std::lock_guard<std::mutex> lock (cachedMaskBrushLock);
        // Moving the pointer out leaves the cache null, so the lock need not be held while the
        // strokes are drawn.
        brush = std::move (cachedMaskBrush);
    }

    for (const auto& stroke : strokes)
    {
        // Brushes are whole-pixel sized, so strokes whose diameters truncate
        // alike share one.
        const int diameter = sxTruncToInt (stroke.mDiameter);
        // Comparing the diameter is enough, because the brushes kept here are all made with the
        // same softness and opacity. Strokes that alternate between two sizes rebuild the stamp at
        // each change.
        if (brush == nullptr || sxTruncToInt (brush->diameter) != diameter)
        {
            brush = std::make_unique<SxBrush> (diameter, 0.5f, 1.0f);
            brush->rebuildStamp();
        }

        if (stroke.strokeStyle == 1)
        {
            for (const auto& p : stroke.mLine)
                eraseBrushDab (target, nullptr, p, *brush, stroke.mOpacity);
        }
        else
        {
            const uint8_t value = strokeMaskValue (stroke.mOpacity);
            for (const auto& p : stroke.mLine)
                paintBrushDab (target, nullptr, p, value, *brush);
        }
    }

    std::lock_guard<std::mutex> lock (cachedMaskBrushLock);
    // When calls overlap, the last one to finish leaves its brush in the cache, and the one stored
    // before it is freed by this assignment.
    cachedMaskBrush = std::move (brush);
}
