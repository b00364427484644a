/*
 * Sharpens a picture by blurring a copy and pushing each source byte away from its blurred
 * counterpart. Control runs in one order throughout: check the sizes and pointers, clone the
 * source if it is also the destination, blur into the destination, then combine the two there. The
 * destination therefore holds the blur until the last step, and the unblurred source has to
 * survive until then. The unsharp mask blurs with its own line helpers, rows first and columns
 * second, while the other entry points share one template and call the library box blur.
 */
#include "rendering/filters/SxSharpen.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/filters/SxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

int makeSubsampledGaussianKernel (double radius, double** kernel)
{
    // The added 1 keeps sigma at 1 or more, so radius 0 still blurs: sigma 1 gives ceil(1.5) * 2 +
    // 1 = 5 taps.
    double sigma = std::abs (radius) + 1.0;
    // The self-comparison catches a radius that is not a number; the cap also bounds the
    // allocation and keeps the int cast in range.
    if (! (sigma == sigma) || sigma > 1.0e5)
        sigma = 1.0e5;
    const double reach = 2.0 * sigma;
    const int L = std::max (1, (int) std::ceil (2.0 * sigma - 0.5) * 2 + 1);
    const int half = L / 2;
    double* taps = new double[(size_t) L];
    const double twoSigma2 = 2.0 * sigma * sigma;

    // The centre tap averages 51 samples from -0.5 to 0.5, both ends included. The other taps take
    // 50, leaving out their inner end, which belongs to the tap before.
    double centre = 0.0;
    for (int i = 0; i <= 50; ++i)
    {
        const double t = -0.5 + 0.02 * i;
        centre += std::exp (-t * t / twoSigma2);
    }
    taps[half] = centre / 51.0;

    for (int h = 1; h <= half; ++h)
    {
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double t = h - 0.5 + 0.02 * j;
            // Samples past two sigma count as zero but still divide by 50, so the outermost tap
            // fades with the part of it in reach. With sigma 1, tap 2 spans 1.5 to 2.5 and only
            // its inner half adds anything.
            if (t > reach)
                continue;
            sum += std::exp (-t * t / twoSigma2);
        }
        taps[half - h] = taps[half + h] = sum / 50.0;
    }

    // Dividing by the total makes the taps sum to 1, which convolveLine relies on when it skips
    // the division away from the ends.
    double total = 0.0;
    for (int k = 0; k < L; ++k)
        total += taps[k];
    for (int k = 0; k < L; ++k)
        taps[k] /= total;

    *kernel = taps;
    return L;
}

// src and dst must not overlap, because later pixels still read source bytes at positions already
// written.
void convolveLine (const double* kernel, int L, const uint8_t* src, uint8_t* dst, int count, int bpp)
{
    const int half = L / 2;
    for (int p = 0; p < count; ++p)
    {
        const int first = p - half;
        const bool inside = first >= 0 && first + L - 1 < count;
        const int k0 = std::max (0, -first);
        const int k1 = std::min (L - 1, count - 1 - first);
        for (int c = 0; c < bpp; ++c)
        {
            double sum = 0.0;
            if (inside)
            {
                for (int k = 0; k < L; ++k)
                    sum += kernel[k] * src[(size_t) (first + k) * (size_t) bpp + (size_t) c];
            }
            else
            {
                // The centre tap always lies on the line, so weight is above zero even when the
                // kernel is longer than the line.
                double weight = 0.0;
                for (int k = k0; k <= k1; ++k)
                {
                    sum += kernel[k] * src[(size_t) (first + k) * (size_t) bpp + (size_t) c];
                    weight += kernel[k];
                }
                sum /= weight;
            }
            dst[(size_t) p * (size_t) bpp + (size_t) c] = (uint8_t) std::clamp ((int) (sum + 0.5), 0, 255);
        }
    }
}

void boxBlurLine (int d, int shift, const uint8_t* src, uint8_t* dst, int count, int bpp)
{
    if (count <= 0 || d <= 0)
        return;
    int before, after;
    if (d % 2 == 1)
        before = after = (d - 1) / 2;
    else if (shift < 0)
    {
        before = d / 2;
        after = d / 2 - 1;
    }
    else
    {
        before = d / 2 - 1;
        after = d / 2;
    }

    for (int c = 0; c < bpp; ++c)
    {
        auto at = [&] (int i) -> uint32_t { return src[(size_t) i * (size_t) bpp + (size_t) c]; };
        uint32_t sum = 0, n = 0;
        // Window of pixel 0: [-before, after], in-line part only.
        for (int i = 0; i <= std::min (after, count - 1); ++i)
        {
            sum += at (i);
            ++n;
        }
        for (int p = 0; p < count; ++p)
        {
            // The window always contains pixel p itself, so n is at least 1 here.
            dst[(size_t) p * (size_t) bpp + (size_t) c] = (uint8_t) ((sum + n / 2) / n);
            const int leaving = p - before;
            const int entering = p + after + 1;
            if (leaving >= 0 && leaving < count) { sum -= at (leaving); --n; }
            if (entering >= 0 && entering < count) { sum += at (entering); ++n; }
        }
    }
}

namespace
{
uint8_t* pixelBytes (SxImageRgbaBytes* image) { return reinterpret_cast<uint8_t*> (image->data); }
const uint8_t* pixelBytes (const SxImageRgbaBytes* image) { return reinterpret_cast<const uint8_t*> (image->data); }
uint8_t* pixelBytes (SxImageAlphaByte* image) { return image->data; }
const uint8_t* pixelBytes (const SxImageAlphaByte* image) { return image->data; }

constexpr int sharpenChannels (const SxImageRgbaBytes*) { return 4; }
constexpr int sharpenChannels (const SxImageAlphaByte*) { return 1; }

void sharpenBoxBlur (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius) { boxBlurRgba (src, dst, radius); }
void sharpenBoxBlur (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius) { boxBlurAlpha (src, dst, radius, nullptr); }

inline uint8_t sharpenByte (int f, int g, double amount)
{
    const double v = (double) f + (double) (f - g) * amount;
    // Written as a negation so that a v that is not a number also gives 0; the range checks come
    // before the cast, which truncates. For example f = 100, g = 80 and amount 0.5 give 110.
    if (! (v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return (uint8_t) (int) v;
}

// Every byte of the picture g (a blur of f) becomes f pushed away from g by amount.
template <typename Image>
void sharpenBytes (const Image* f, Image* g, double amount)
{
    // Pixels are taken as one unbroken run of bytes, so in an RGBA picture the fourth channel is
    // sharpened like the others.
    const size_t count = (size_t) g->width * (size_t) g->height * (size_t) sharpenChannels (g);
    const uint8_t* from = pixelBytes (f);
    uint8_t* to = pixelBytes (g);
    for (size_t i = 0; i < count; ++i)
        to[i] = sharpenByte (from[i], to[i], amount);
}

// Sharpening against a box blur of radius x 1.75; src and dst may be the same.
template <typename Image>
void sharpenAgainstBoxBlur (Image* dst, const Image* src, float radius, float amount)
{
    if (dst == nullptr || src == nullptr || dst->data == nullptr || src->data == nullptr)
        return;
    if (dst->width != src->width || dst->height != src->height)
        return;
    // Declared outside the if so that the copy lives until sharpenBytes has read it.
    SxRef<Image> clone;
    if (src == dst)
    {
        clone = sxMakeRef<Image> (*src);
        src = clone.get();
    }
    sharpenBoxBlur (src, dst, radius * 1.75f);
    sharpenBytes (src, dst, (double) amount);
}

// Blurs the rows of src into dst, then the columns of dst in place.
template <typename LineBlur>
void blurSeparable (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, LineBlur&& blurLine)
{
    const int w = src->width, h = src->height;
    const size_t lineBytes = (size_t) std::max (w, h) * 4;
    std::vector<uint8_t> a (lineBytes), b (lineBytes);
    for (int y = 0; y < h; ++y)
    {
        std::memcpy (a.data(), pixelBytes (src) + (size_t) y * (size_t) w * 4, (size_t) w * 4);
        blurLine (a.data(), b.data(), w);
        std::memcpy (pixelBytes (dst) + (size_t) y * (size_t) w * 4, b.data(), (size_t) w * 4);
    }
    for (int x = 0; x < w; ++x)
    {
        // Each column is gathered into a contiguous line, so the same line blur serves both
        // directions; it reads dst, which already holds the blurred rows.
        uint8_t* column = pixelBytes (dst) + (size_t) x * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy (a.data() + (size_t) y * 4, column + (size_t) y * (size_t) w * 4, 4);
        blurLine (a.data(), b.data(), h);
        for (int y = 0; y < h; ++y)
            std::memcpy (column + (size_t) y * (size_t) w * 4, b.data() + (size_t) y * 4, 4);
    }
}
} // namespace

void unsharpMask (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, double radius, double amount)
{
    if (source == nullptr || source->data == nullptr || target.data == nullptr)
        return;
    if (source->width != target.width || source->height != target.height || target.width <= 0 || target.height <= 0)
        return;
    if (! (radius == radius) || ! (amount == amount))
        return;

    SxRef<SxImageRgbaBytes> clone;
    if (source == &target)
    {
        clone = sxMakeRef<SxImageRgbaBytes> (*source);
        if (clone->data == nullptr)
            return;
        source = clone.get();
    }

    // Negative radii also come here, and the kernel uses their magnitude.
    if (radius < 10.0)
    {
        double* kernel = nullptr;
        const int L = makeSubsampledGaussianKernel (radius, &kernel);
        blurSeparable (source, &target, [&] (const uint8_t* in, uint8_t* out, int n) { convolveLine (kernel, L, in, out, n, 4); });
        delete[] kernel;
    }
    else
    {
        const double root = (double) std::sqrt (2.0f * 3.14159265358979f);
        // The cap keeps the cast to int valid for huge or infinite radii. Radius 10 gives 19.3, so
        // d = 19; radius 13 gives 24.9, so d = 24.
        const double dd = std::min (root * 3.0 * radius / 4.0 + 0.5, 1.0e6);
        const int d = (int) dd;
        // The three passes alternate between out and tmp because boxBlurLine cannot work in place;
        // the result has to end in out.
        std::vector<uint8_t> tmp ((size_t) std::max (target.width, target.height) * 4);
        blurSeparable (source, &target, [&] (const uint8_t* in, uint8_t* out, int n) {
            if (d % 2 == 1)
            {
                boxBlurLine (d, 0, in, out, n, 4);
                boxBlurLine (d, 0, out, tmp.data(), n, 4);
                boxBlurLine (d, 0, tmp.data(), out, n, 4);
            }
            else
            {
                // An even window is off centre by half a pixel. One pass to each side cancels
                // that, and the third uses the odd width d + 1: 24, 24, 25 for d = 24.
                boxBlurLine (d, -1, in, out, n, 4);
                boxBlurLine (d, 1, out, tmp.data(), n, 4);
                boxBlurLine (d + 1, 0, tmp.data(), out, n, 4);
            }
        });
    }

    sharpenBytes (source, &target, amount);
}

void sharpenAgainstBlur (SxImageRgbaBytes& target, const SxImageRgbaBytes* source, float radius, float amount)
{
    sharpenAgainstBlurRgba (&target, source, radius, amount);
}

void sharpenAgainstBlurRgba (SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, float radius, float amount)
{
    sharpenAgainstBoxBlur (dst, src, radius, amount);
}

// The image type selects the one-channel overloads, so the shared template works here on single
// bytes.
void sharpenAlphaAgainstBlur (SxImageAlphaByte* dst, const SxImageAlphaByte* src, float radius, float amount)
{
    sharpenAgainstBoxBlur (dst, src, radius, amount);
}
