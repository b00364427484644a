/*
 * Changes the colours of pictures and masks pixel by pixel, and solves the spline system behind
 * curves. The picture operations return early on a null picture, and those with a separate source
 * stay within the area both pictures share. Weighted sums and curves are cut to bytes by
 * truncToByte, which also clamps them. Sharpening blurs into temporary pictures before it writes,
 * while the sketch chains several operations inside dest. The spline part is independent of the
 * pictures and hands back one second derivative per input point.
 */
#include "filters/adjust/SxColourAdjust.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterBytes.h"
#include "filters/SxFilterExtent.h"
#include "filters/blend/SxBlendModes.h"
#include "rendering/filters/SxBlur.h"

#include <algorithm>
#include <cmath>

namespace
{
// A radius the blurs can take: not a number is 0, huge is capped.
inline float saneRadius (float radius, int width, int height) noexcept
{
    // Written as a negated test so that not-a-number fails it along with zero and negative radii.
    if (! (radius > 0.0f))
        return 0.0f;
    // A 100 x 50 picture caps the radius at 101. The cap also keeps an infinite radius from
    // reaching the conversion to int in the sharpening code.
    return std::min (radius, (float) std::max (width, height) + 1.0f);
}
} // namespace

// The grey is cut to a whole byte before it is mixed. With weights 0.33, 0.34, 0.33 the pixel
// (200, 100, 50) gives 116.5, stored as 116; an amount of 0.5 then yields (158, 108, 83). An
// amount outside 0..1 extrapolates and is clamped.
void desaturateFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float wR, float wG, float wB,
                     float amount, const SxFloatRect* rect)
{
    if (dest.isNull() || source.isNull())
        return;
    // A rectangle from 2.5 to 5.0 covers columns 2 to 5: the left edge truncates to 2 and the
    // right becomes 6, one past the end. The second clip matters when the source is smaller than
    // dest.
    const SxPixelExtent e = clipExtent (rect, dest.width, dest.height).clippedTo (source.width, source.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        const SxPixel* in = source.getRow (y);
        SxPixel* out = dest.getRow (y);
        for (int x = e.left; x < e.right; ++x)
        {
            // Copied before out[x] is written, so dest may be the source.
            const SxPixel p = in[x];
            const float g = (float) truncToByte ((float) p.g * wG + (float) p.r * wR + (float) p.b * wB);
            auto mix = [g, amount] (int ch) { return truncToByte ((float) ch * (1.0f - amount) + g * amount); };
            out[x] = SxPixel (p.a, mix (p.r), mix (p.g), mix (p.b));
        }
    }
}

void setGreyFrom (SxImageAlphaByte& mask, const SxImageRgbaBytes& source, float wR, float wG, float wB,
                  const SxFloatRect* rect)
{
    if (mask.isNull() || source.isNull())
        return;
    const SxPixelExtent e = clipExtent (rect, mask.width, mask.height).clippedTo (source.width, source.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        const SxPixel* in = source.getRow (y);
        // Mask rows are packed, width bytes each. Widening y first keeps the offset of a large
        // mask from overflowing int.
        uint8_t* out = mask.data + (int64_t) y * mask.width;
        for (int x = e.left; x < e.right; ++x)
            out[x] = truncToByte ((float) in[x].r * wR + (float) in[x].g * wG + (float) in[x].b * wB);
    }
}

void shiftHue (SxImageRgbaBytes& picture, float amount)
{
    if (picture.isNull())
        return;
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        // Until pixelHslToRgb runs, the pixel holds HSL in place, with the hue byte in r.
        pixelRgbToHsl (p);
        const float shifted = (float) p.r + amount * 100.0f;
        // A shift that is not finite leaves the hue alone, but the pixel still makes the trip
        // through HSL and back.
        if (std::isfinite (shifted))
        {
            // The remainder is taken in double, so a huge amount cannot overflow the int
            // conversion. fmod keeps the sign, hence the added 256: hue 10 with amount -0.5 gives
            // -40, then 216, while hue 250 with amount 0.5 gives 300, then 44.
            const double wrapped = std::fmod (std::trunc ((double) shifted), 256.0);
            p.r = (uint8_t) (((int) wrapped + 256) % 256);
        }
        pixelHslToRgb (p);
    }
}

void applyGamma (SxImageRgbaBytes& picture, float exponent)
{
    if (picture.isNull())
        return;
    // The power is worked out once per byte value instead of once per channel. Exponent 2 maps 128
    // to 64; an exponent of 0 or below maps every value to 255.
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = truncToByte (std::pow ((float) v / 255.0f, exponent) * 255.0f);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        SxPixel& p = picture.data[i];
        p.r = table[p.r];
        p.g = table[p.g];
        p.b = table[p.b];
    }
}

void applyGamma (SxImageAlphaByte& mask, float exponent)
{
    if (mask.isNull())
        return;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = truncToByte (std::pow ((float) v / 255.0f, exponent) * 255.0f);
    // The mask is walked as one run of bytes, with the count widened to 64 bits before
    // multiplying.
    for (int64_t i = 0; i < (int64_t) mask.width * mask.height; ++i)
        mask.data[i] = table[mask.data[i]];
}

void solarizeRgba (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source)
{
    if (dest.isNull() || source.isNull())
        return;
    // For a byte, inverting the bits equals 255 - v, so 200 becomes 55 and 128 becomes 127, while
    // 127 stays. No result exceeds 127.
    auto flip = [] (uint8_t v) { return (v & 0x80) ? (uint8_t) ~v : v; };
    const int w = std::min (dest.width, source.width), h = std::min (dest.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = source.getRow (y);
        SxPixel* out = dest.getRow (y);
        for (int x = 0; x < w; ++x)
            out[x] = SxPixel (in[x].a, flip (in[x].r), flip (in[x].g), flip (in[x].b));
    }
}

void sharpenWithBlurMix (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, float amount, float radius)
{
    if (dest.isNull() || source.isNull())
        return;
    radius = saneRadius (radius, source.width, source.height);
    // At least 1, so a radius below 1 is mixed towards the blur of radius 1.
    const int whole = std::max ((int) std::ceil (radius), 1);

    // The blurs go into pictures of their own, so dest may be the source.
    SxImageRgbaBytes wholeBlur (source.width, source.height);
    SxImageRgbaBytes blurred (source.width, source.height);
    if (wholeBlur.isNull() || blurred.isNull())
        return;
    boxBlurRgba (&source, &wholeBlur, (float) whole);
    boxBlurRgba (&source, &blurred, radius);
    // Radius 2.25 has whole = 3 and takes the larger blur with weight 0.25. A whole radius of 1 or
    // more gives weight 1, and radius 0 gives weight 0.
    blurred.mixWith (wholeBlur, 1.0f - ((float) whole - radius));

    const int w = std::min (dest.width, source.width), h = std::min (dest.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* s = source.getRow (y);
        const SxPixel* d = blurred.getRow (y);
        SxPixel* out = dest.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            // Pushes the channel away from its blurred value: 120 over a blur of 100 with amount
            // 0.5 becomes 130. 250 over 200 would reach 275 and is held at 255.
            auto sharpen = [amount] (int sv, int dv) { return truncToByte ((float) (sv - dv) * amount + (float) sv); };
            out[x] = SxPixel (s[x].a, sharpen (s[x].r, d[x].r), sharpen (s[x].g, d[x].g), sharpen (s[x].b, d[x].b));
        }
    }
}

// Follows the same steps as the colour version, on one byte per pixel.
void sharpenWithBlurMix (SxImageAlphaByte& dest, const SxImageAlphaByte& source, float amount, float radius)
{
    if (dest.isNull() || source.isNull())
        return;
    radius = saneRadius (radius, source.width, source.height);
    const int whole = std::max ((int) std::ceil (radius), 1);

    SxImageAlphaByte wholeBlur (source.width, source.height);
    SxImageAlphaByte blurred (source.width, source.height);
    if (wholeBlur.isNull() || blurred.isNull())
        return;
    boxBlurAlpha (&source, &wholeBlur, (float) whole, nullptr);
    boxBlurAlpha (&source, &blurred, radius, nullptr);
    blurred.blendTowards (wholeBlur, 1.0f - ((float) whole - radius));

    const int w = std::min (dest.width, source.width), h = std::min (dest.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        // Each picture has its own width as row length, so the three row starts are computed
        // separately.
        const uint8_t* s = source.data + (int64_t) y * source.width;
        const uint8_t* d = blurred.data + (int64_t) y * blurred.width;
        uint8_t* out = dest.data + (int64_t) y * dest.width;
        for (int x = 0; x < w; ++x)
            out[x] = truncToByte ((float) (s[x] - d[x]) * amount + (float) s[x]);
    }
}

void pencilSketchFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source)
{
    if (dest.isNull() || source.isNull())
        return;
    const int m = std::max (dest.width, dest.height);
    // When dest is the source, the soft light still needs the original.
    SxImageRgbaBytes original (source);
    // The weights add up to 1 and the amount is 1, so the three channels all become the grey
    // value, ready to be inverted.
    desaturateFrom (dest, original, 0.33f, 0.34f, 0.33f, 1.0f);
    dest.invertColors();
    // The radius grows with the picture, so the look does not depend on its size: 10 for a longer
    // side of 1024, 20 for 2048.
    boxBlurRgba (&dest, &dest, (float) m / 1024.0f * 10.0f);
    blendSoftLight (dest, original, dest);
}

namespace
{
// Sets up one equation per inner point, linking its second derivative to those of its neighbours,
// and solves the tridiagonal system in two sweeps. For (0,0), (1,1), (2,0) the inner row has
// diagonal 2/3 and right side -2, so the middle derivative is -3.
std::vector<float> splineOf (const SxFloatPoint* points, int count)
{
    std::vector<float> result;
    if (count < 2)
        return result;

    // Merge runs of equal x into one point (mean y); remember which merged
    // point each input point belongs to.
    std::vector<float> xs, ys;
    std::vector<int> owner ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        // Only the last merged point is compared, so equal x values that are not neighbours stay
        // separate.
        if (! xs.empty() && points[i].x == xs.back())
        {
            // Running mean over the run.
            const int run = (int) std::count (owner.begin(), owner.begin() + i, (int) xs.size() - 1);
            // run counts the inputs already merged here. For y values 2, 4, 9 the mean goes from 2
            // to 3 and then to (3 x 2 + 9) / 3 = 5.
            ys.back() = (ys.back() * (float) run + points[i].y) / (float) (run + 1);
        }
        else
        {
            xs.push_back (points[i].x);
            ys.push_back (points[i].y);
        }
        owner[(size_t) i] = (int) xs.size() - 1;
    }

    const int n = (int) xs.size();
    std::vector<float> merged ((size_t) n, 0.0f);
    // With one or two distinct x values there is no inner point, and all derivatives stay 0.
    if (n >= 3)
    {
        // The first and last rows keep these defaults, 1 x m = 0, which fixes the end derivatives
        // at zero.
        std::vector<float> sub ((size_t) n, 0.0f), diag ((size_t) n, 1.0f), sup ((size_t) n, 0.0f), rhs ((size_t) n, 0.0f);
        for (int i = 1; i < n - 1; ++i)
        {
            sub[(size_t) i] = (xs[(size_t) i] - xs[(size_t) i - 1]) / 6.0f;
            diag[(size_t) i] = (xs[(size_t) i + 1] - xs[(size_t) i - 1]) / 3.0f;
            sup[(size_t) i] = (xs[(size_t) i + 1] - xs[(size_t) i]) / 6.0f;
            rhs[(size_t) i] = (ys[(size_t) i + 1] - ys[(size_t) i]) / (xs[(size_t) i + 1] - xs[(size_t) i])
                            - (ys[(size_t) i] - ys[(size_t) i - 1]) / (xs[(size_t) i] - xs[(size_t) i - 1]);
        }
        // The downward sweep clears the entries below the diagonal. With increasing x the diagonal
        // stays above zero; the test covers other input.
        for (int i = 1; i < n; ++i)
        {
            const float f = diag[(size_t) i - 1] != 0.0f ? sub[(size_t) i] / diag[(size_t) i - 1] : 0.0f;
            diag[(size_t) i] -= f * sup[(size_t) i - 1];
            sub[(size_t) i] = 0.0f;
            rhs[(size_t) i] -= f * rhs[(size_t) i - 1];
        }
        // The upward sweep clears the entries above the diagonal and needs the lower ones gone
        // already. Each row is then a single division.
        for (int i = n - 2; i >= 0; --i)
        {
            const float f = diag[(size_t) i + 1] != 0.0f ? sup[(size_t) i] / diag[(size_t) i + 1] : 0.0f;
            diag[(size_t) i] -= f * sub[(size_t) i + 1];
            sup[(size_t) i] = 0.0f;
            rhs[(size_t) i] -= f * rhs[(size_t) i + 1];
        }
        for (int i = 1; i < n - 1; ++i)
        {
            const float v = diag[(size_t) i] != 0.0f ? rhs[(size_t) i] / diag[(size_t) i] : 0.0f;
            merged[(size_t) i] = std::isfinite (v) ? v : 0.0f;
        }
    }

    // Spreads the merged results back, so points of one run share a value and the list matches the
    // input in length.
    result.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        result[(size_t) i] = merged[(size_t) owner[(size_t) i]];
    // The ends of the natural spline.
    result.front() = 0.0f;
    result.back() = 0.0f;
    return result;
}
} // namespace

std::vector<float> buildSplineCurve (const std::vector<SxFloatPoint>& points)
{
    return splineOf (points.data(), (int) points.size());
}

std::vector<float> buildSplineCurve (const SxPointList& points)
{
    // splineOf needs the points in one contiguous array.
    std::vector<SxFloatPoint> copy (points.begin(), points.end());
    return splineOf (copy.data(), (int) copy.size());
}
