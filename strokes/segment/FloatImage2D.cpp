/*
 * Allocates float and byte pixel buffers with row tables, and blurs a float channel with a
 * Gaussian. The blur is one row filter that writes its output transposed, so running it twice
 * filters rows and then columns and turns the picture upright again. The kernel is stored as one
 * half only, and has to be normalised before it is applied or the picture's brightness would
 * change.
 */
#include "strokes/segment/FloatImage2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

FloatImage2D::FloatImage2D (int w, int h, bool zeroFill)
    : width (std::max (w, 0)), height (std::max (h, 0))
{
    const size_t count = (size_t) width * (size_t) height;
    storage.reset (zeroFill ? new float[count]() : new float[count]);
    data = storage.get();
    rows.resize ((size_t) height);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = data + (size_t) y * (size_t) width;
}

RgbImage2D::RgbImage2D (int w, int h, bool zeroFill)
    : width (std::max (w, 0)), height (std::max (h, 0))
{
    const size_t count = (size_t) width * (size_t) height * 3;
    storage.reset (zeroFill ? new uint8_t[count]() : new uint8_t[count]);
    data = storage.get();
    rows.resize ((size_t) height);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = data + (size_t) y * (size_t) width * 3;
}

std::vector<float> makeHalfGaussianKernel (float sigma)
{
    // The floor keeps the division below from dividing by zero. At 0.01 there are two taps and the
    // second is practically 0, so the picture passes through unblurred.
    const float s = std::max (sigma, 0.01f);
    // For sigma 0.8 this gives ceil(3.2) + 1 = 5 taps, which reach 4 pixels to each side.
    const int length = (int) std::ceil (4.0f * s) + 1;
    std::vector<float> kernel ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const float q = (float) i / s;
        const float q2 = q * q;
        kernel[(size_t) i] = (float) std::exp (-0.5 * (double) q2);
    }
    return kernel;
}

void normalizeHalfKernel (std::vector<float>& kernel)
{
    if (kernel.empty())
        return;
    float sum = 0.0f;
    for (size_t i = 1; i < kernel.size(); ++i)
        sum += std::fabs (kernel[i]);
    // The centre tap is used once and each other tap on both sides: taps 1 and 0.5 total 2 and
    // become 0.5 and 0.25.
    const float total = std::fabs (kernel[0]) + 2.0f * sum;
    for (float& tap : kernel)
        tap /= total;
}

void FloatImage2D::convolveRowsTransposed (FloatImage2D& destination, const std::vector<float>& kernel) const
{
    const int length = (int) kernel.size();
    const float* taps = kernel.data();
    const int w = width;
    if (length == 0 || w == 0)
        return;

    for (int y = 0; y < height; ++y)
    {
        const float* src = rows[(size_t) y];
        // The interior needs no clamping: every tap stays inside the row.
        const int firstInner = std::min (length - 1, w);
        // With w = 10 and 4 taps the inner columns are 3 to 6. In a row too narrow for the kernel
        // this falls below firstInner, the middle loop is skipped and the clamped loops cover the
        // whole row.
        const int lastInner = w - length; // inclusive

        auto clamped = [&] (int x)
        {
            float v = taps[0] * src[x];
            for (int i = 1; i < length; ++i)
                v += taps[i] * (src[std::max (x - i, 0)] + src[std::min (x + i, w - 1)]);
            return v;
        };

        int x = 0;
        for (; x < firstInner; ++x)
            destination.rows[(size_t) x][y] = clamped (x);
        for (; x <= lastInner; ++x)
        {
            float v = taps[0] * src[x];
            for (int i = 1; i < length; ++i)
                v += taps[i] * (src[x - i] + src[x + i]);
            destination.rows[(size_t) x][y] = v;
        }
        for (; x < w; ++x)
            destination.rows[(size_t) x][y] = clamped (x);
    }
}

std::unique_ptr<FloatImage2D> smoothFloatImage (const FloatImage2D& source, float sigma)
{
    auto kernel = makeHalfGaussianKernel (sigma);
    normalizeHalfKernel (kernel);
    // Width and height are swapped because it receives the transposed first pass. Neither buffer
    // needs zeroing, since the passes write each element.
    FloatImage2D temporary (source.height, source.width, false);
    auto result = std::make_unique<FloatImage2D> (source.width, source.height, false);
    source.convolveRowsTransposed (temporary, kernel);
    temporary.convolveRowsTransposed (*result, kernel);
    return result;
}
