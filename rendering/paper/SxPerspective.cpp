#include "rendering/paper/SxPerspective.h"

#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxDisplaceInline.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Fills the band of the target from the source sampled bilinearly where each
// pixel's displaced point lands; both pictures have the same size. The
// displacement's direction across and the map column depend on the column
// alone, and are taken once per column.
void displaceFromCopy (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxHeightMap& map,
                       SxFloatPoint centre, float amount, const SxFloatRect& band)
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
            row[x] = source.sampleAt (px, py, SxResampleType::bilinear);
        }
    }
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

    // Every band reads undisplaced pixels from one private copy, made in row
    // bands too (its fresh pages are first written by the band threads)
    // before any band displaces.
    auto source = sxMakeRef<SxImageRgbaBytes> (target.width, target.height);
    if (source->data == nullptr)
        return true;
    {
        SxRowBandOptions copyOptions;
        copyOptions.name = "PerspectiveCopyThread";
        runInRowBands (target.width, target.height, [&] (int top, int bottom) {
            std::memcpy (source->getRow (top), target.getRow (top),
                         (size_t) (bottom - top + 1) * (size_t) target.width * sizeof (SxPixel));
        }, copyOptions);
    }

    const SxImageRgbaBytes* copy = source.get();
    SxRowBandOptions options;
    options.rowsPerStep = sxPerspectiveRowsPerStep;
    options.cancel = &cancel;
    options.name = "PerspectiveThread";
    return runInRowBands (
        copy->width, copy->height,
        [&] (int top, int bottom) {
            renderPerspectiveRows (target, copy, map, material, centre, rowsRect (copy->width, top, bottom));
        },
        options);
    // Every band is done: the copy may go.
}
