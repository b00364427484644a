#include "filters/median/SxHistogramMedian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

int histogramPercentile (const int32_t* counts, int64_t target) noexcept
{
    int64_t sum = 0;

    for (int i = 0; i < 256; ++i)
    {
        sum += counts[i];
        if (sum >= target)
            return i;
    }

    return 0;
}

namespace
{
// The sliding-histogram median of red, green and blue; each destination
// pixel's alpha is its own, or with takeSourceAlpha the source pixel's.
void medianOfColours (const SxImageRgbaBytes* source, SxImageRgbaBytes* dest, float radius, bool takeSourceAlpha)
{
    if (source == nullptr || dest == nullptr || source->isNull() || dest->isNull()
        || source->width != dest->width || source->height != dest->height)
        return;

    const int w = source->width;
    const int h = source->height;

    if (! (radius > 0.0f) || radius * 3.0f > (float) w || radius * 3.0f > (float) h)
    {
        if (source != dest)
            dest->copyPixelsFrom (*source);
        return;
    }

    SxRef<SxImageRgbaBytes> copy;
    if (source == dest)
    {
        copy = source->clone();
        if (copy == nullptr || copy->isNull())
            return;
        source = copy.get();
    }

    const int r = (int) std::round (radius);
    const int side = 2 * r + 1;
    const int64_t target = (int64_t) std::ceil ((float) (side * side) * 0.5f);

    // One block of 3 x 256 counts per row: the window around (column, row).
    constexpr size_t blockSize = 3 * 256;
    std::vector<int32_t> blocks ((size_t) h * blockSize, 0);

    auto clampX = [w] (int x) { return std::clamp (x, 0, w - 1); };
    auto clampY = [h] (int y) { return std::clamp (y, 0, h - 1); };
    auto pixel = [source] (int x, int y) -> const SxPixel& { return source->data[(size_t) y * (size_t) source->width + (size_t) x]; };

    // The windows around column 0: rows and columns outside repeat the edge.
    for (int m = 0; m < h; ++m)
    {
        int32_t* block = blocks.data() + (size_t) m * blockSize;

        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                const SxPixel& p = pixel (clampX (dx), clampY (m + dy));
                ++block[p.r];
                ++block[256 + p.g];
                ++block[512 + p.b];
            }
    }

    // Row j of the picture lies once in the windows of rows j - r .. j + r; the
    // first and last rows also stand in for the rows beyond the edge, in the
    // windows of the first and last r rows (r - m and m - (h - 1 - r) times).
    auto slide = [&] (int m, const SxPixel& in, const SxPixel& out, int times)
    {
        int32_t* block = blocks.data() + (size_t) m * blockSize;
        block[in.r] += times;
        block[256 + in.g] += times;
        block[512 + in.b] += times;
        block[out.r] -= times;
        block[256 + out.g] -= times;
        block[512 + out.b] -= times;
    };

    for (int i = 0; i < w; ++i)
    {
        if (i >= 1)
        {
            const int xIn = clampX (i + r);
            const int xOut = clampX (i - r - 1);

            if (xIn != xOut)
            {
                for (int j = 0; j < h; ++j)
                {
                    const SxPixel& in = pixel (xIn, j);
                    const SxPixel& out = pixel (xOut, j);
                    const int m0 = std::max (0, j - r);
                    const int m1 = std::min (h - 1, j + r);

                    for (int m = m0; m <= m1; ++m)
                        slide (m, in, out, 1);

                    if (j == 0)
                        for (int m = 0; m < r; ++m)
                            slide (m, in, out, r - m);

                    if (j == h - 1)
                        for (int m = std::max (0, h - r); m < h; ++m)
                            slide (m, in, out, m - (h - 1 - r));
                }
            }
        }

        for (int k = 0; k < h; ++k)
        {
            const int32_t* block = blocks.data() + (size_t) k * blockSize;
            SxPixel& d = dest->data[(size_t) k * (size_t) w + (size_t) i];
            if (takeSourceAlpha)
                d.a = pixel (i, k).a;
            d.r = (uint8_t) histogramPercentile (block, target);
            d.g = (uint8_t) histogramPercentile (block + 256, target);
            d.b = (uint8_t) histogramPercentile (block + 512, target);
        }
    }
}
} // namespace

void medianFilterRgba (const SxImageRgbaBytes* source, SxImageRgbaBytes* dest, float radius)
{
    medianOfColours (source, dest, radius, false);
}

void medianFilter (const SxImageRgbaBytes* source, SxImageRgbaBytes* dest, float radius)
{
    medianOfColours (source, dest, radius, true);
}
