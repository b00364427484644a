#include "filters/blur/SxRecursiveGaussian.h"

#include "core/images/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>
#include <vector>

RecursiveGaussianCoefficients makeRecursiveGaussianCoefficients (double sigma)
{
    const double smallest = 1.0 / std::sqrt (-2.0 * std::log (1.0 / 255.0));
    if (! (sigma > 0.0) || ! std::isfinite (sigma))
        sigma = smallest;

    const double k = std::sqrt (6.283185307179586) * sigma;
    const double a0 = 1.6803 / k, a1 = 3.735 / k, c0 = -0.6803 / k, c1 = -0.2598 / k;
    const double w0 = 0.6318 / sigma, w1 = 1.997 / sigma;
    const double b0 = -1.783 / sigma, b1 = -1.723 / sigma;

    const double cw0 = std::cos (w0), sw0 = std::sin (w0), cw1 = std::cos (w1), sw1 = std::sin (w1);

    RecursiveGaussianCoefficients c;
    double* n = c.n;
    double* d = c.d;
    n[0] = a0 + c0;
    n[1] = std::exp (b0) * (a1 * sw0 - (2.0 * c0 + a0) * cw0) + std::exp (b1) * (c1 * sw1 - (2.0 * a0 + c0) * cw1);
    n[2] = 2.0 * std::exp (b0 + b1) * (n[0] * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1) + c0 * std::exp (2.0 * b0)
         + a0 * std::exp (2.0 * b1);
    n[3] = std::exp (b0 + 2.0 * b1) * (a1 * sw0 - a0 * cw0) + std::exp (2.0 * b0 + b1) * (c1 * sw1 - c0 * cw1);
    n[4] = 0.0;

    d[0] = 0.0;
    d[1] = -2.0 * std::exp (b1) * cw1 - 2.0 * std::exp (b0) * cw0;
    d[2] = 4.0 * cw1 * cw0 * std::exp (b0 + b1) + std::exp (2.0 * b1) + std::exp (2.0 * b0);
    d[3] = -2.0 * cw0 * std::exp (b0 + 2.0 * b1) - 2.0 * cw1 * std::exp (2.0 * b0 + b1);
    d[4] = std::exp (2.0 * b0 + 2.0 * b1);

    c.m[0] = 0.0;
    for (int i = 1; i < 5; ++i)
        c.m[i] = n[i] - d[i] * n[0];
    for (int i = 0; i < 5; ++i)
        c.db[i] = d[i];

    const double t = 1.0 + d[1] + d[2] + d[3] + d[4];
    c.sf = (n[0] + n[1] + n[2] + n[3] + n[4]) / t;
    c.sb = (c.m[1] + c.m[2] + c.m[3] + c.m[4]) / t;
    for (int i = 0; i < 5; ++i)
    {
        c.ef[i] = c.sf * d[i];
        c.eb[i] = c.sb * d[i];
    }
    return c;
}

namespace
{
// The recursions of `lanes` parallel lines at once: lane l, sample k is
// first[k x along + l x across]; the outputs go to forward[k x lanes + l] and
// backward[k x lanes + l]. Every lane gets exactly the arithmetic of a line
// run alone (the sums are taken in the same order), so interleaving lines
// only changes the speed.
void recursiveLines (const uint8_t* first, ptrdiff_t along, ptrdiff_t across, int count, int lanes,
                     const RecursiveGaussianCoefficients& c, double* forward, double* backward)
{
    if (count <= 0 || lanes <= 0)
        return;
    const double* n = c.n;
    const double* d = c.d;
    const double* m = c.m;
    const double* db = c.db;

    // Forward, the first (up to) four samples with the edge terms.
    for (int k = 0; k < std::min (count, 4); ++k)
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* line = first + l * across;
            double y = 0.0;
            for (int i = 0; i <= k; ++i)
                y += n[i] * (double) line[(k - i) * along] - d[i] * (i == 0 ? 0.0 : forward[(k - i) * lanes + l]);
            const double x0 = (double) line[0];
            for (int i = k + 1; i <= 4; ++i)
                y += (n[i] - c.ef[i]) * x0;
            forward[k * lanes + l] = y;
        }

    // Forward, steady part: nine multiply-adds a sample.
    for (int k = 4; k < count; ++k)
    {
        const uint8_t* x = first + k * along;
        double* y = forward + (ptrdiff_t) k * lanes;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* xl = x + l * across;
            double v = 0.0;
            v += n[0] * (double) xl[0] - d[0] * 0.0;
            v += n[1] * (double) xl[-along] - d[1] * y[l - lanes];
            v += n[2] * (double) xl[-2 * along] - d[2] * y[l - 2 * lanes];
            v += n[3] * (double) xl[-3 * along] - d[3] * y[l - 3 * lanes];
            v += n[4] * (double) xl[-4 * along] - d[4] * y[l - 4 * lanes];
            y[l] = v;
        }
    }

    // Backward, the last (up to) four samples with the edge terms.
    for (int j = 0; j < std::min (count, 4); ++j)
    {
        const int k = count - 1 - j;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* line = first + l * across;
            double y = 0.0;
            for (int i = 1; i <= j; ++i)
                y += m[i] * (double) line[(k + i) * along] - db[i] * backward[(k + i) * lanes + l];
            const double xl = (double) line[(count - 1) * along];
            for (int i = j + 1; i <= 4; ++i)
                y += (m[i] - c.eb[i]) * xl;
            backward[k * lanes + l] = y;
        }
    }

    // Backward, steady part: eight multiply-adds a sample.
    for (int k = count - 5; k >= 0; --k)
    {
        const uint8_t* x = first + k * along;
        double* y = backward + (ptrdiff_t) k * lanes;
        for (int l = 0; l < lanes; ++l)
        {
            const uint8_t* xl = x + l * across;
            double v = 0.0;
            v += m[1] * (double) xl[along] - db[1] * y[l + lanes];
            v += m[2] * (double) xl[2 * along] - db[2] * y[l + 2 * lanes];
            v += m[3] * (double) xl[3 * along] - db[3] * y[l + 3 * lanes];
            v += m[4] * (double) xl[4 * along] - db[4] * y[l + 4 * lanes];
            y[l] = v;
        }
    }
}
} // namespace

void recursiveGaussianLines (const uint8_t* first, ptrdiff_t along, ptrdiff_t across, int count, int lanes,
                             const RecursiveGaussianCoefficients& c, double* forward, double* backward)
{
    recursiveLines (first, along, across, count, lanes, c, forward, backward);
}

void recursiveGaussianLine (const uint8_t* first, int stride, int count, const RecursiveGaussianCoefficients& c,
                            double* forward, double* backward)
{
    recursiveLines (first, stride, 0, count, 1, c, forward, backward);
}

namespace
{
inline uint8_t storeByte (double v) noexcept
{
    if (! (v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return (uint8_t) (int) v;
}
} // namespace

void storeRecursiveSum (const double* forward, const double* backward, uint8_t* dst, int stride, int count)
{
    for (int k = 0; k < count; ++k)
        dst[(ptrdiff_t) k * stride] = storeByte (forward[k] + backward[k]);
}

void storeRecursiveLines (const double* forward, const double* backward, uint8_t* dst, ptrdiff_t along,
                          ptrdiff_t across, int count, int lanes)
{
    for (int k = 0; k < count; ++k)
    {
        const double* f = forward + (ptrdiff_t) k * lanes;
        const double* b = backward + (ptrdiff_t) k * lanes;
        uint8_t* out = dst + k * along;
        for (int l = 0; l < lanes; ++l)
            out[l * across] = storeByte (f[l] + b[l]);
    }
}

void recursiveGaussianBlur (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double sigma)
{
    if (source.isNull() || destination.isNull())
        return;
    const int w = std::min (source.width, destination.width);
    const int h = std::min (source.height, destination.height);
    if (w <= 0 || h <= 0)
        return;

    const RecursiveGaussianCoefficients c = makeRecursiveGaussianCoefficients (sigma);
    constexpr int maxLanes = 16;
    std::vector<double> forward ((size_t) std::max (w, h) * maxLanes);
    std::vector<double> backward (forward.size());
    std::vector<uint8_t> columns ((size_t) w * (size_t) h);

    // Columns of the source into the intermediate bytes, several neighbouring
    // columns at a time (lane = column).
    for (int x0 = 0; x0 < w; x0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, w - x0);
        recursiveLines (source.data + x0, source.width, 1, h, lanes, c, forward.data(), backward.data());
        for (int k = 0; k < h; ++k)
        {
            uint8_t* out = columns.data() + (size_t) k * w + x0;
            const double* f = forward.data() + (size_t) k * lanes;
            const double* b = backward.data() + (size_t) k * lanes;
            for (int l = 0; l < lanes; ++l)
                out[l] = storeByte (f[l] + b[l]);
        }
    }

    // Rows of the intermediate into the destination, several rows at a time
    // (lane = row).
    for (int y0 = 0; y0 < h; y0 += maxLanes)
    {
        const int lanes = std::min (maxLanes, h - y0);
        recursiveLines (columns.data() + (size_t) y0 * w, 1, w, w, lanes, c, forward.data(), backward.data());
        for (int l = 0; l < lanes; ++l)
        {
            uint8_t* out = destination.data + (int64_t) (y0 + l) * destination.width;
            for (int k = 0; k < w; ++k)
                out[k] = storeByte (forward[(size_t) k * lanes + l] + backward[(size_t) k * lanes + l]);
        }
    }
}
