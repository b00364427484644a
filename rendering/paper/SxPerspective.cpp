#include "rendering/paper/SxPerspective.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSampleRows.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxDisplaceInline.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Fills the band of the target from an undisplaced picture of its size,
// whose row r is rowOf (r), sampled bilinearly where each pixel's displaced
// point lands. The displacement's direction across and the map column
// depend on the column alone, and are taken once per column.
template <typename RowOf>
void displaceRows (const RowOf& rowOf, SxImageRgbaBytes& target, const SxHeightMap& map, SxFloatPoint centre,
                   float amount, const SxFloatRect& band)
{
    const int width = target.width, height = target.height;
    const int x0 = std::max (0, sxTruncToInt (band.left));
    const int y0 = std::max (0, sxTruncToInt (band.top));
    const float right = std::min (band.right, (float) (width - 1));
    const float bottom = std::min (band.bottom, (float) (height - 1));
    if (! ((float) x0 <= right))
        return;

    // Without heights no point moves.
    const bool moves = ! map.isEmpty();
    const float mw = (float) map.width, mh = (float) map.height;
    std::vector<float> directions;
    std::vector<int> columns;
    for (int x = x0; moves && (float) x <= right; ++x)
    {
        directions.push_back (sxDisplaceDirection ((float) x, centre.x, mw));
        columns.push_back (sxDisplaceIndex ((float) x, map.width));
    }

    for (int y = y0; (float) y <= bottom; ++y)
    {
        SxPixel* row = target.data + (size_t) y * (size_t) width;
        const float dy = sxDisplaceDirection ((float) y, centre.y, mh);
        const float* mapRow = moves ? map.getRow (sxDisplaceIndex ((float) y, map.height)) : nullptr;
        for (int x = x0; (float) x <= right; ++x)
        {
            const size_t i = (size_t) (x - x0);
            SxFloatPoint p ((float) x, (float) y);
            if (moves)
                sxDisplaceByHeight (p, directions[i], dy, mapRow[columns[i]], mw, mh, amount);
            // Heights that are not numbers leave the pixel where it is.
            const float px = p.x == p.x ? std::clamp (p.x, 0.0f, (float) (width - 1)) : (float) x;
            const float py = p.y == p.y ? std::clamp (p.y, 0.0f, (float) (height - 1)) : (float) y;
            const int r0 = (int) py;
            const int r1 = r0 < height - 1 ? r0 + 1 : r0;
            row[x] = sxSampleRowsBilinear (rowOf (r0), rowOf (r1), width, px, py - (float) r0);
        }
    }
}

void displaceFromCopy (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxHeightMap& map,
                       SxFloatPoint centre, float amount, const SxFloatRect& band)
{
    displaceRows ([&source] (int r) { return source.getRow (r); }, target, map, centre, amount, band);
}

// The rows of the undisplaced picture that displaceRows reads for each row
// of the target: a row's points move along y by its heights times a factor
// of the row alone, monotonically, so the row's lowest and highest heights
// bound them. Rows whose bound cannot be trusted (heights so large that
// the product overflows) read from anywhere.
struct RowReach
{
    int first = 0, last = 0;
};

std::vector<RowReach> findRowReaches (const SxImageRgbaBytes& target, const SxHeightMap& map, SxFloatPoint centre,
                                      float amount)
{
    const int height = target.height;
    struct Range
    {
        float low = 0.0f, high = 0.0f;
        bool finite = false, other = false;
    };
    std::vector<Range> ranges ((size_t) map.height);
    SxRowBandOptions options;
    options.name = "PerspectiveReachThread";
    runInRowBands (
        map.width, map.height,
        [&] (int top, int bottom) {
            for (int r = top; r <= bottom; ++r)
            {
                Range range;
                const float* row = map.getRow (r);
                for (int x = 0; x < map.width; ++x)
                {
                    const float v = row[x];
                    if (! std::isfinite (v))
                    {
                        range.other = true;
                        continue;
                    }
                    range.low = range.finite ? std::min (range.low, v) : v;
                    range.high = range.finite ? std::max (range.high, v) : v;
                    range.finite = true;
                }
                ranges[(size_t) r] = range;
            }
        },
        options);

    const float mw = (float) map.width, mh = (float) map.height;
    std::vector<RowReach> reaches ((size_t) height);
    for (int y = 0; y < height; ++y)
    {
        const Range& range = ranges[(size_t) sxDisplaceIndex ((float) y, map.height)];
        const float dy = sxDisplaceDirection ((float) y, centre.y, mh);
        int first = y, last = y < height - 1 ? y + 1 : y;
        bool anywhere = false;
        auto include = [&] (float v) {
            if (! std::isfinite (v * dy * 2.75f * amount))
            {
                anywhere = true;
                return;
            }
            SxFloatPoint p (0.0f, (float) y);
            sxDisplaceByHeight (p, 0.0f, dy, v, mw, mh, amount);
            const float py = p.y == p.y ? std::clamp (p.y, 0.0f, (float) (height - 1)) : (float) y;
            const int r0 = (int) py;
            // A row of room on either side for rounding.
            first = std::min (first, std::max (r0 - 1, 0));
            last = std::max (last, std::min (r0 + 2, height - 1));
        };
        if (range.finite)
        {
            include (range.low);
            include (range.high);
        }
        reaches[(size_t) y] = anywhere ? RowReach { 0, height - 1 } : RowReach { first, last };
    }
    return reaches;
}
} // namespace

void renderPerspectiveRows (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, const SxHeightMap& map,
                            const SxMaterial& material, SxFloatPoint centre, const SxFloatRect& band)
{
    if (source == nullptr || source->data == nullptr || target.data == nullptr || map.data == nullptr)
        return;
    if (source->width != target.width || source->height != target.height)
        return;
    const float amount = material.warp * (float) std::max (target.width, target.height) / 1024.0f;
    displaceFromCopy (*source, target, map, centre, amount, band);
}

void renderPerspectiveFromMapCentre (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || map.isEmpty())
        return;

    const SxImageRgbaBytes copy (target);
    if (copy.data == nullptr)
        return;

    const SxFloatPoint centre ((float) map.width * 0.5f, (float) map.height * 0.5f);
    const float amount = material.resolutionScale * material.warp;
    displaceFromCopy (copy, target, map, centre, amount,
                      SxFloatRect (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1)));
}

void renderPerspective (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material, SxFloatPoint centre)
{
    renderPerspectiveInBands (target, map, material, centre, {});
}

bool renderPerspectiveInBands (SxImageRgbaBytes& target, const SxHeightMap& map, const SxMaterial& material,
                               SxFloatPoint centre, const SxCancelCheck& cancel)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || map.data == nullptr || map.width <= 0
        || map.height <= 0)
        return true;

    const int width = target.width, height = target.height;
    const float amount = material.warp * (float) std::max (width, height) / 1024.0f;

    SxRowBandOptions options;
    options.rowsPerStep = sxPerspectiveRowsPerStep;
    options.cancel = &cancel;
    options.name = "PerspectiveThread";

    // The target is displaced in place, one block of rows after another.
    // Every pixel reads undisplaced pixels: those of the block and of the
    // rows above it that it reaches come from a ring of saved rows, those
    // below the block are not written yet. The ring holds the rows from the
    // highest one a block reaches to the block's last; when that is most of
    // the picture, one whole copy serves instead.
    // Blocks of at least an eighth of the picture: every block waits for
    // its slowest band before the next starts.
    const int blockRows = std::max ({ 256, 64 * getNumCpusCached(), (height + 7) / 8 });
    const auto reaches = findRowReaches (target, map, centre, amount);
    int ringRows = 0;
    for (int top = 0; top < height; top += blockRows)
    {
        const int bottom = std::min (top + blockRows, height) - 1;
        int first = top;
        for (int y = top; y <= bottom; ++y)
            first = std::min (first, reaches[(size_t) y].first);
        ringRows = std::max (ringRows, bottom - first + 1);
    }

    const size_t rowBytes = (size_t) width * sizeof (SxPixel);
    SxRowBandOptions copyOptions;
    copyOptions.name = "PerspectiveCopyThread";

    if (ringRows * 2 > height)
    {
        // Every band reads undisplaced pixels from one private copy, made in
        // row bands too, so that the band threads first write its fresh
        // pages, before any band displaces.
        auto source = sxMakeRef<SxImageRgbaBytes> (width, height);
        if (source->data == nullptr)
            return true;
        runInRowBands (width, height, [&] (int top, int bottom) {
            std::memcpy (source->getRow (top), target.getRow (top), (size_t) (bottom - top + 1) * rowBytes);
        }, copyOptions);
        const SxImageRgbaBytes* copy = source.get();
        return runInRowBands (
            width, height,
            [&] (int top, int bottom) {
                displaceFromCopy (*copy, target, map, centre, amount, rowsRect (width, top, bottom));
            },
            options);
    }

    SxImageRgbaBytes ring (width, ringRows);
    if (ring.data == nullptr)
        return true;
    for (int top = 0; top < height; top += blockRows)
    {
        // The block's rows are saved in row bands: the ring's fresh pages are
        // first written by the band threads, not all by this one.
        const int bottom = std::min (top + blockRows, height) - 1;
        runInRowBands (width, bottom - top + 1, [&] (int first, int last) {
            for (int y = top + first; y <= top + last; ++y)
                std::memcpy (ring.getRow (y % ringRows), target.getRow (y), rowBytes);
        }, copyOptions);

        const auto rowOf = [&] (int r) -> const SxPixel* {
            return r > bottom ? target.getRow (r) : ring.getRow (r % ringRows);
        };
        const bool finished = runInRowBands (
            width, bottom - top + 1,
            [&] (int first, int last) {
                displaceRows (rowOf, target, map, centre, amount, rowsRect (width, top + first, top + last));
            },
            options);
        if (! finished)
            return false;
    }
    return true;
}
