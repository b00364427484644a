/*
 * Finds edges with Sobel sums and turns them into boosted, softened masks. The two Sobel functions
 * write the raw edges, and the mask builders pass the alpha ones on through amplifyEdges and a
 * blur. The working-size functions scale the mask to fit a given square, work there and scale the
 * result back, so that filter sizes follow the working size and not the picture's resolution.
 * Filters that read neighbours get a separate source, which is why pixels are copied back and
 * forth between two buffers.
 */
#include "filters/edges/SxEdgeMasks.h"

#include "filters/SxSourceApart.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/median/SxConstantTimeMedian.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxRipEdge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// |Gv| + |Gh| of one interleaved channel over the inner rows and columns.
inline int sobelAt (const uint8_t* above, const uint8_t* row, const uint8_t* below, int x, int step) noexcept
{
    // step is the byte distance between neighbours of one channel: 1 for alpha, 4 for pixels. The
    // caller must keep x a step away from both row ends.
    const int l = x - step, r = x + step;
    const int gv = (below[l] + 2 * below[x] + below[r]) - (above[l] + 2 * above[x] + above[r]);
    // Each sum can reach 4 x 255 = 1020, hence the cap at 255 before callers narrow to a byte.
    const int gh = (above[l] + 2 * row[l] + below[l]) - (above[r] + 2 * row[r] + below[r]);
    return std::min (255, std::abs (gv) + std::abs (gh));
}

// The fitted working scale: the width the picture's (0, 0, w - 1, h - 1)
// rectangle gets when fitted into a square of side `side` - 1, over w.
float workingScale (int w, int h, int side) noexcept
{
    const int64_t W = w - 1, H = h - 1, T = side - 1;

    // A picture one pixel wide or high would divide by zero below, so it keeps its size.
    if (W <= 0 || H <= 0)
        return 1.0f;

    // Width fills the square unless the height would then overflow it. For 200 x 400 and side 101,
    // 399 * 100 / 199 = 200 exceeds 100, so fw = 100 * 199 / 399 = 49 and the scale is 50 / 200 =
    // 0.25.
    int64_t fw = T;
    if (H * T / W > T)
        fw = T * W / H;

    return (float) (fw + 1) / (float) w;
}

SxFloatRect wholeOf (const SxImageAlphaByte& mask)
{
    return { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) };
}
} // namespace

void sobelEdgesAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst)
{
    // Sobel reads the row above after that row's output is written, so the source must not share
    // pixels with dst.
    SxRef<SxImageAlphaByte> copy;
    if (! sxSourceApart (src, dst, copy))
        return;

    const int w = src->width, h = src->height;

    for (int y = 0; y < h; ++y)
    {
        uint8_t* out = dst->data + (size_t) y * (size_t) w;

        if (y == 0 || y == h - 1 || w < 3)
        {
            std::memset (out, 0, (size_t) w);
            continue;
        }

        const uint8_t* row = src->data + (size_t) y * (size_t) w;
        const uint8_t* above = row - w;
        const uint8_t* below = row + w;

        out[0] = 0;
        for (int x = 1; x < w - 1; ++x)
            out[x] = (uint8_t) sobelAt (above, row, below, x, 1);
        out[w - 1] = 0;
    }
}

void sobelEdgesRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst)
{
    SxRef<SxImageRgbaBytes> copy;
    if (! sxSourceApart (src, dst, copy))
        return;

    const int w = src->width, h = src->height;

    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = dst->getRow (y);
        const bool border = y == 0 || y == h - 1;

        for (int x = 0; x < w; ++x)
        {
            // Tested before the rows are fetched, because a border pixel has no row above or
            // below. Alpha is not written here.
            if (border || x == 0 || x == w - 1)
            {
                out[x].r = out[x].g = out[x].b = 0;
                continue;
            }

            // A pixel's bytes run alpha, r, g, b, hence the offsets 1 to 3.
            const uint8_t* row = (const uint8_t*) src->getRow (y);
            const uint8_t* above = (const uint8_t*) src->getRow (y - 1);
            const uint8_t* below = (const uint8_t*) src->getRow (y + 1);
            out[x].r = (uint8_t) sobelAt (above, row, below, 4 * x + 1, 4);
            out[x].g = (uint8_t) sobelAt (above, row, below, 4 * x + 2, 4);
            out[x].b = (uint8_t) sobelAt (above, row, below, 4 * x + 3, 4);
        }
    }
}

void amplifyEdges (SxImageAlphaByte& mask, float strength)
{
    uint8_t table[256];
    table[0] = 0;
    for (int v = 1; v < 256; ++v)
    {
        // With strength 1, a value of 10 becomes 50 and anything from 51 up becomes 255. A zero or
        // negative strength clears the mask.
        const float f = strength * 5.0f * (float) v;
        table[v] = f >= 255.0f ? (uint8_t) 255 : (f > 0.0f ? (uint8_t) (int) f : (uint8_t) 0);
    }

    const size_t n = (size_t) mask.width * (size_t) mask.height;
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = table[mask.data[i]];
}

void edgeGlowAtWorkingSize (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float strength, float workingSize)
{
    if (src == nullptr || dst == nullptr || src->isNull() || dst->isNull())
        return;

    // A square of side 1 or less holds no inner pixel, so no edge.
    if (! (workingSize >= 2.0f))
    {
        std::memset (dst->data, 0, (size_t) dst->width * (size_t) dst->height);
        return;
    }

    const int w = src->width, h = src->height;
    const float s = workingScale (w, h, (int) workingSize);

    // A long thin picture can truncate to a side of 0: 1000 x 2 with side 100 has scale 0.1, and 2
    // * 0.1 gives 0.
    SxRef<SxImageAlphaByte> small = sxMakeRef<SxImageAlphaByte> ((int) ((float) w * s), (int) ((float) h * s));
    if (small->isNull())
        return;
    small->blitScaled (*src, wholeOf (*src), wholeOf (*small), 4);

    SxRef<SxImageAlphaByte> edges = sxMakeRef<SxImageAlphaByte> (*small);
    sobelEdgesAlpha (small.get(), edges.get());
    amplifyEdges (*edges, strength);

    small->copyPixelsFrom (*edges);
    const int longer = std::max (small->width, small->height);
    // Blur grows with the working picture: a longer side equal to workingSize gives 1.5 / 0.93,
    // about 1.61.
    fractionalBlurAlpha (small.get(), edges.get(), (float) longer / (workingSize * 0.93f) * 1.5f, nullptr);

    dst->blitScaled (*edges, wholeOf (*edges), wholeOf (*dst), 1);
}

// Uses src as scratch: on return it holds the median result, inverted unless keepPolarity is set.
void makeEdgeMask (SxImageAlphaByte* src, SxImageAlphaByte* dst, float strength, float median, float inner,
                   bool keepPolarity, float scale)
{
    if (src == nullptr || dst == nullptr || src->isNull() || dst->isNull() || src == dst
        || src->width != dst->width || src->height != dst->height)
        return;

    SxRef<SxImageAlphaByte> innerMask;
    if (inner > 0.0f)
    {
        // Must be taken before the median result replaces src.
        innerMask = sxMakeRef<SxImageAlphaByte> (*src);
        innerMask->thresholdBand (0, (int) (27.0f * inner), 255);
        gaussianBlurAlpha (innerMask.get(), scale * 1.75f);
    }

    medianFilterAlpha (src, dst, (int) ((9.0f * median + 3.0f) * scale));
    src->copyPixelsFrom (*dst);

    if (! keepPolarity)
        src->invertRegion();

    SxRef<SxImageAlphaByte> keep = sxMakeRef<SxImageAlphaByte> (*dst);

    sobelEdgesAlpha (src, dst);
    amplifyEdges (*dst, strength);

    // Reaches its cap of 1 at strength 1.5; strength 0 gives 0.85.
    const float contrast = std::min (0.1f * strength + 0.85f, 1.0f);
    applyContrastCurve (*dst, *dst, 0.0f, contrast);

    // keep is the blur's source, so it needs the finished edges, not the pixels it was made with.
    keep->copyPixelsFrom (*dst);
    interpolatedBlurAlpha (keep.get(), dst, scale * 1.75f);

    if (innerMask != nullptr)
        screenWith (*dst, *innerMask, nullptr);
}

void makeEdgeMaskAtWorkingSize (SxImageAlphaByte* mask, float strength, float softness, float workingSize)
{
    if (mask == nullptr || mask->isNull())
        return;

    const int side = (int) workingSize;

    // No working picture fits a square of side 1 or less.
    if (side < 2)
        return;

    const int w = mask->width, h = mask->height;
    const float s = workingScale (w, h, side);

    SxRef<SxImageAlphaByte> small = sxMakeRef<SxImageAlphaByte> ((int) ((float) w * s), (int) ((float) h * s));
    if (small->isNull())
        return;
    small->blitScaled (*mask, wholeOf (*mask), wholeOf (*small), 4);

    SxRef<SxImageAlphaByte> edges = sxMakeRef<SxImageAlphaByte> (*small);
    const int n = std::max (edges->width, edges->height);

    // More softness means a smaller median: before scaling, softness 0 gives 9 + 3 = 12 and
    // softness 1 gives 9 * 0.15 + 3 = 4.35.
    makeEdgeMask (small.get(), edges.get(), strength, 1.0f - 0.85f * softness, 0.0f, true,
                  (float) n / (0.93f * (float) side));

    small = {};
    mask->blitScaled (*edges, wholeOf (*edges), wholeOf (*mask), 4);
}
