/*
 * Compares each pixel with a blur of its surroundings to bring out local contrast, and thins the
 * shapes in a mask by deleting edge pixels. The three comparisons share one scheme: check that the
 * sizes agree, blur into a private copy, then decide pixel by pixel from source and blur, which
 * lets the target be the source itself. Thinning works in place and repeats its four directional
 * sub-passes until a whole round deletes nothing.
 */
#include "filters/masks/SxLocalContrastMasks.h"

#include "filters/SxFilterBytes.h"
#include "filters/tone/SxLevels.h"
#include "rendering/filters/SxBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Rows of 32 codes, in code order.
const uint8_t thinningDeleteTable[512] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

namespace
{

inline float thresholdMargin (float offset) noexcept
{
    // Offset 0 tolerates 12.75 levels below the blur, 0.5 tolerates 6.375, and 1 tolerates none.
    return (1.0f - std::clamp (offset, 0.0f, 1.0f)) * 12.75f;
}

inline float luma (const SxPixel& p) noexcept
{
    return 0.218f * (float) p.r + 0.718f * (float) p.g + 0.064f * (float) p.b;
}
} // namespace

void SxImageAlphaByte::localContrastMask (SxImageAlphaByte& dst, float radius, float gamma) const
{
    if (isNull() || dst.isNull() || dst.width != width || dst.height != height)
        return;

    SxRef<SxImageAlphaByte> blurred = sxMakeRef<SxImageAlphaByte> (*this);
    fractionalBlurAlpha (this, blurred.get(), radius, nullptr);

    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
    {
        const int v = data[i];
        const int b = blurred->data[i];

        // Handled apart because the ratio cannot be formed at 0. Otherwise a pixel at or above its
        // blur gives 255, and v = 60 against b = 120 gives 127.
        if (b == 0)
            dst.data[i] = v > 0 ? 255 : 0;
        else
            dst.data[i] = truncToByte (std::min (1.0f, (float) v / (float) b) * 255.0f);
    }

    blurred = {};
    applyLevels (dst, 120, 255, 0.5f * gamma - 0.1f, 1.0f);
}

void adaptiveThresholdAlpha (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float offset)
{
    if (src.isNull() || dst.isNull() || src.width != dst.width || src.height != dst.height)
        return;

    SxRef<SxImageAlphaByte> blurred = sxMakeRef<SxImageAlphaByte> (src);
    fractionalBlurAlpha (&src, blurred.get(), radius, nullptr);

    const float k = thresholdMargin (offset);
    const size_t n = (size_t) src.width * (size_t) src.height;
    // The test is strict, so flat areas become 255 even with k at 0. With a blur of 100 and k =
    // 6.375, 93 becomes 0 and 94 becomes 255.
    for (size_t i = 0; i < n; ++i)
        dst.data[i] = (float) src.data[i] < (float) blurred->data[i] - k ? 0 : 255;
}

void adaptiveThresholdRgba (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float radius, float offset)
{
    if (src.isNull() || dst.isNull() || src.width != dst.width || src.height != dst.height)
        return;

    SxRef<SxImageRgbaBytes> blurred = src.clone();
    // When no copy can be made, dst stays as it was.
    if (blurred == nullptr || blurred->isNull())
        return;
    fractionalBlurRgba (&src, blurred.get(), radius);

    const float k = thresholdMargin (offset);
    const int64_t n = src.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        const uint8_t v = luma (src.data[i]) < luma (blurred->data[i]) - k ? 0 : 255;
        dst.data[i] = SxPixel (src.data[i].a, v, v, v);
    }
}

void SxImageAlphaByte::thin()
{
    if (isNull())
        return;

    const int w = width, h = height;
    const size_t n = (size_t) w * (size_t) h;

    // Set pixels (200 or more) as they are now, and as they were when the
    // sub-pass began; outside the mask nothing is set.
    std::vector<uint8_t> set (n), before (n);
    for (size_t i = 0; i < n; ++i)
        set[i] = data[i] >= 200 ? 1 : 0;

    // The bits of the top, bottom, left and right neighbours. A sub-pass deletes only pixels that
    // are open on its side, so a shape shrinks from one side at a time.
    const int directions[4] = { 7, 1, 5, 3 };
    bool changed = true;

    // Each further round follows the removal of at least one set pixel, so the loop must end.
    while (changed)
    {
        changed = false;

        for (int direction : directions)
        {
            // Decisions read this snapshot while deletions go to set, so the outcome does not
            // depend on the scan order. Without it, one deletion would open the next pixel in the
            // same sweep.
            before = set;
            const uint16_t directionBit = (uint16_t) (1u << direction);

            auto isSet = [&] (int x, int y) -> uint32_t
            {
                return (x >= 0 && y >= 0 && x < w && y < h) ? before[(size_t) y * (size_t) w + (size_t) x] : 0u;
            };

            for (int y = 0; y < h; ++y)
            {
                // The code of (x, y) slides from its left neighbour's: the
                // columns move one place left and the new column x + 1 enters.
                uint32_t code = (isSet (0, y - 1) << 7) | (isSet (0, y) << 4) | (isSet (0, y + 1) << 1)
                              | (isSet (1, y - 1) << 6) | (isSet (1, y) << 3) | (isSet (1, y + 1) << 0);

                for (int x = 0; x < w; ++x)
                {
                    // The mask 0x1b6 frees bits 0, 3 and 6 for the new column and drops what was
                    // shifted out of the old left column. A lone centre, 16, becomes 32, the left
                    // neighbour of the next pixel.
                    if (x > 0)
                        code = ((code << 1) & 0x1b6u) | (isSet (x + 1, y - 1) << 6) | (isSet (x + 1, y) << 3)
                             | (isSet (x + 1, y + 1) << 0);

                    if ((code & 0x10u) != 0 && (code & directionBit) == 0 && thinningDeleteTable[code] != 0)
                    {
                        const size_t i = (size_t) y * (size_t) w + (size_t) x;
                        // Surviving pixels keep their grey value, and bytes below 200 are never
                        // touched.
                        data[i] = 0;
                        set[i] = 0;
                        changed = true;
                    }
                }
            }
        }
    }
}
