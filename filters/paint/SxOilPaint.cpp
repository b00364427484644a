#include "filters/paint/SxOilPaint.h"

#include "core/support/SxTiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void oilPaintBinAverage (const int32_t* counts, const int32_t* sums, float exponent, uint8_t* outPixel,
                         int channelCount) noexcept
{
    int32_t maxCount = 1;
    for (int i = 0; i < 256; ++i)
        maxCount = std::max (maxCount, counts[i]);

    const bool integral = exponent - std::floor (exponent) < 0.001f && exponent <= 255.0f;
    const int n = (int) exponent;

    float total = 0.000001f;
    float acc[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

    for (int bin = 0; bin < 256; ++bin)
    {
        const int32_t count = counts[bin];
        const float ratio = (float) count / (float) maxCount;
        float weight;
        if (integral)
        {
            // Repeated squaring of the ratio.
            float base = ratio, result = 1.0f;
            for (int e = n; e > 0; e >>= 1)
            {
                if (e & 1)
                    result *= base;
                base *= base;
            }
            weight = result;
        }
        else
        {
            weight = std::pow (ratio, exponent);
        }
        total += weight;

        if (count > 0)
        {
            const float perCount = weight / (float) count;
            for (int c = 1; c < channelCount; ++c)
                acc[c] += (float) sums[c * 256 + bin] * perCount;
        }
    }

    for (int c = 1; c < channelCount; ++c)
    {
        const float v = acc[c] / total;
        outPixel[c] = (uint8_t) std::clamp ((int) v, 0, 255);
    }
}

namespace
{
constexpr float kOilExponent = 8.0f;

// The working copy and the luminance bytes of a picture, made once per call.
struct OilSource
{
    std::vector<SxPixel> pixels;
    std::vector<uint8_t> luma;

    explicit OilSource (const SxImageRgbaBytes& image)
    {
        const size_t n = (size_t) image.width * (size_t) image.height;
        pixels.assign ((const SxPixel*) image.data, (const SxPixel*) image.data + n);
        luma.resize (n);
        for (size_t i = 0; i < n; ++i)
        {
            const SxPixel p = pixels[i];
            luma[i] = (uint8_t) (int) (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
        }
    }
};

// Oil-paints image in place; inside (dx, dy) says whether a window offset
// belongs to the neighbourhood of radius r.
template <typename Inside>
void oilPaintWindow (SxImageRgbaBytes& image, int r, Inside&& inside)
{
    const int w = image.width;
    const int h = image.height;
    if (image.isNull() || w <= 0 || h <= 0)
        return;

    const OilSource source (image);
    int32_t counts[256];
    int32_t sums[4 * 256];

    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = image.getRow (y);
        const int y0 = std::max (0, y - r), y1 = std::min (h, y + r + 1);
        for (int x = 0; x < w; ++x)
        {
            std::memset (counts, 0, sizeof (counts));
            std::memset (sums + 256, 0, sizeof (int32_t) * 3 * 256);
            const int x0 = std::max (0, x - r), x1 = std::min (w, x + r + 1);

            for (int yy = y0; yy < y1; ++yy)
            {
                const size_t rowStart = (size_t) yy * (size_t) w;
                const SxPixel* row = source.pixels.data() + rowStart;
                const uint8_t* lrow = source.luma.data() + rowStart;
                const int dy = yy - y;
                for (int xx = x0; xx < x1; ++xx)
                {
                    if (! inside (xx - x, dy))
                        continue;
                    const int bin = lrow[xx];
                    const SxPixel p = row[xx];
                    counts[bin] += 1;
                    sums[256 + bin] += p.r;
                    sums[512 + bin] += p.g;
                    sums[768 + bin] += p.b;
                }
            }

            oilPaintBinAverage (counts, sums, kOilExponent, (uint8_t*) &out[x], 4);
        }
    }
}
} // namespace

void oilPaintDisc (SxImageRgbaBytes& image, float size)
{
    const int r = std::max (0, (int) size) / 2;
    std::vector<int> squares ((size_t) r + 1);
    for (int i = 0; i <= r; ++i)
        squares[(size_t) i] = i * i;
    const int r2 = r * r;
    oilPaintWindow (image, r, [&] (int dx, int dy) { return squares[(size_t) std::abs (dx)] + squares[(size_t) std::abs (dy)] <= r2; });
}

void oilPaintRows (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    const int s = std::max (0, (int) size);
    const int r = s / 2;
    const int side = s + 1;

    SxImageAlphaByte scaled (side, side);
    if (! mask.isNull() && mask.width > 0 && mask.height > 0)
        scaled.blitScaled (mask, SxFloatRect (0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1)),
                           SxFloatRect (0.0f, 0.0f, (float) (side - 1), (float) (side - 1)), 1);

    const uint8_t* brush = scaled.data;
    oilPaintWindow (image, r, [&] (int dx, int dy) { return brush[(size_t) (dy + r) * (size_t) side + (size_t) (dx + r)] >= 128; });
}

WeightedMaskThread::WeightedMaskThread (SxImageRgbaBytes* bandToRender, const SxImageAlphaByte* brushMask, float brushSize)
    : juce::Thread ("WeightedMaskThread"), band (bandToRender), mask (brushMask), size (brushSize)
{
}

WeightedMaskThread::~WeightedMaskThread()
{
    // A running worker writes into its band: never leave it behind.
    stopThread (-1);
}

void WeightedMaskThread::run()
{
    oilPaintRows (*band, *mask, size);
}

void oilPaint (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    const int w = image.width;
    const int h = image.height;
    const int half = h / 2;
    const int m = std::max (0, (int) size);

    if (image.isNull() || getNumCpusCached() < 2 || m >= half)
    {
        oilPaintRows (image, mask, size);
        return;
    }

    const size_t rowBytes = (size_t) w * 4;
    auto rowOf = [rowBytes] (SxImageRgbaBytes& im, int y) { return (uint8_t*) im.data + (size_t) y * rowBytes; };

    SxImageRgbaBytes top (w, half + m);
    SxImageRgbaBytes bottom (w, h - half + m);
    if (top.isNull() || bottom.isNull())
    {
        oilPaintRows (image, mask, size);
        return;
    }

    std::memcpy (rowOf (top, 0), rowOf (image, 0), rowBytes * (size_t) (half + m));
    std::memcpy (rowOf (bottom, 0), rowOf (image, half - m), rowBytes * (size_t) (h - half + m));

    SxImageAlphaByte maskCopy (mask);
    {
        WeightedMaskThread worker (&top, &maskCopy, size);
        const bool started = worker.startThread();

        oilPaintRows (bottom, mask, size);

        if (started)
            worker.waitForThreadToExit (-1);
        else
            worker.run();
    }

    std::memcpy (rowOf (image, 0), rowOf (top, 0), rowBytes * (size_t) half);
    std::memcpy (rowOf (image, half), rowOf (bottom, m), rowBytes * (size_t) (h - half));
}
