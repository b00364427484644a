#include "rendering/lighting/SxIlluminate.h"

#include "core/images/SxImageRgbaBytes.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <functional>
#include <optional>

void clipRectToPicture (SxFloatRect& rect, int width, int height)
{
    rect.clipTo (SxFloatRect (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
}

//==============================================================================
namespace
{
// True when two pictures share any pixel memory.
bool sharesPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    if (a.data == nullptr || b.data == nullptr || a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0)
        return false;
    const auto* aEnd = a.data + (size_t) a.width * (size_t) a.height;
    const auto* bEnd = b.data + (size_t) b.width * (size_t) b.height;
    return std::less<const SxPixel*>() (a.data, bEnd) && std::less<const SxPixel*>() (b.data, aEnd);
}
} // namespace

bool SxShading::illuminate (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                            const SxHeightMap& map, const SxMaterial& material, float opacity, SxFloatRect* rect,
                            const SxCancelCheck& cancel) const
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0)
        return true;

    if (rect != nullptr)
    {
        // Refraction reads the base at displaced positions, which may lie
        // in pixels being lit: the rows then read the unlit picture from a
        // private copy.
        std::optional<SxImageRgbaBytes> unlit;
        if (material.refraction > 0.0f && base != nullptr && sharesPixels (*base, target))
        {
            unlit.emplace (*base);
            base = &*unlit;
        }
        clipRectToPicture (*rect, target.width, target.height);
        illuminateRows (base, target, mask, map, material, opacity, *rect);
        return true;
    }

    return illuminateArea (base, target, mask, map, material, opacity,
                           SxFloatRect (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1)), cancel);
}

bool SxShading::illuminateArea (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                                const SxHeightMap& map, const SxMaterial& material, float opacity,
                                const SxFloatRect& area, const SxCancelCheck& cancel) const
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0)
        return true;

    // The rows of the area, as illuminateRows truncates and clips its band;
    // an area that misses the target lights nothing.
    if (! (area.left <= area.right && area.top <= area.bottom) || area.right < 0.0f || area.bottom < 0.0f
        || area.left > (float) (target.width - 1) || area.top > (float) (target.height - 1))
        return true;
    const int top = area.top > 0.0f ? (int) area.top : 0;
    const int bottom = (int) std::min (area.bottom, (float) (target.height - 1));
    const float left = std::max (area.left, 0.0f), right = std::min (area.right, (float) (target.width - 1));

    // Refraction reads the base at displaced positions, which may lie in rows
    // that are being lit: when the base is the target, every row reads the
    // unlit picture from a private copy instead.
    std::optional<SxImageRgbaBytes> unlit;
    if (material.refraction > 0.0f && base != nullptr && sharesPixels (*base, target))
    {
        unlit.emplace (*base);
        base = &*unlit;
    }

    // The bands follow the rows being written.
    SxRowBandOptions options;
    options.rowsPerStep = sxIlluminateRowsPerStep;
    options.cancel = &cancel;
    options.name = "Illuminate3DThread";
    return runInRowBands (
        target.width, bottom - top + 1,
        [&] (int first, int last) {
            illuminateRows (base, target, mask, map, material, opacity,
                            SxFloatRect (left, (float) (top + first), right, (float) (top + last)));
        },
        options);
}
