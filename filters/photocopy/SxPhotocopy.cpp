/*
 * Gives a picture or mask the look of a photocopy by comparing each pixel's lightness with that of
 * its surroundings. The lightness is blurred lightly into the fine map and strongly into the
 * coarse map, and the ratio of the two decides the tone: below 0.75 a pixel darkens towards black,
 * above it brightens towards white. How fast is taken from the picture itself, through histograms
 * of those ratios. The public functions differ in how they fill the fine map and where they store
 * the tone; in between they share runPhotocopy and photocopyValue.
 */
#include "filters/photocopy/SxPhotocopy.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "filters/blur/SxRecursiveGaussian.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Thousandths up to a ratio of 2.0. ratioHistogram must not be called with a higher limit, or its
// index would leave the histogram.
constexpr int kBins = 2000;

// Both maps are packed rows of width bytes, covering the area that source and destination share.
struct PhotocopyMaps
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> fine;   // lightness, then its light blur
    std::vector<uint8_t> coarse; // the strong blur
};

// Both blurs of the lightness, each columns then rows: the strong one into
// the coarse map first, while the fine map still holds the lightness, then
// the light one in place.
void blurMaps (PhotocopyMaps& maps, float radius, float detail)
{
    const int w = maps.width, h = maps.height;
    // The constant is 1 / 255, which makes g about 3.33. Dividing a distance by g gives the sigma
    // at which the Gaussian has dropped to 1 / 255 at that distance: a radius of 8 gives 9 / 3.33,
    // about 2.7.
    const double g = std::sqrt (-2.0 * std::log (0.00392156862745098));
    // Detail 0 gives 11 / g, about 3.3, and detail 1 gives 2 / g, about 0.6. From 0.9 upwards the
    // max holds the blur at its smallest.
    const double sigmaFine = (double) (std::max (1.0f, 10.0f * (1.0f - detail)) + 1.0f) / g;
    const double sigmaCoarse = (double) (std::fabs (radius) + 1.0f) / g;
    uint8_t* fine = maps.fine.data();
    recursiveGaussianBlurBytes (fine, w, maps.coarse.data(), w, w, h, sigmaCoarse);
    recursiveGaussianBlurBytes (fine, w, fine, w, w, h, sigmaFine);
}

// Widths, in units of the ratio, of the stretches below and above 0.75 over which a tone runs to
// full black or full white.
struct Ramps
{
    double dark = 1.0;
    double light = 0.0;
};

// The histogram, in thousandths, of the fine-to-coarse ratios in [low, high)
// where the coarse map is not zero; returns how many it counted.
int64_t ratioHistogram (const PhotocopyMaps& maps, double low, double high, std::vector<int64_t>& hist)
{
    // findRamps uses one histogram for both ranges, so the earlier counts must go.
    std::fill (hist.begin(), hist.end(), 0);
    int64_t counted = 0;
    const size_t count = maps.fine.size();
    for (size_t i = 0; i < count; ++i)
    {
        const int c = maps.coarse[i];
        if (c == 0)
            continue;
        const double q = (double) maps.fine[i] / (double) c;
        if (q >= low && q < high)
        {
            // A fine value of 50 over a coarse 80 is 0.625 and lands in bin 625.
            ++hist[(size_t) (int) (q * 1000.0)];
            ++counted;
        }
    }
    return counted;
}

// The first bin up to which more than `fraction` of the counted ratios lie;
// -1 for none.
int firstBinPast (const std::vector<int64_t>& hist, int64_t counted, double fraction)
{
    int64_t sum = 0;
    for (int k = 0; k < kBins; ++k)
    {
        sum += hist[(size_t) k];
        if ((double) sum / (double) counted > fraction)
            return k;
    }
    return -1;
}

Ramps findRamps (const PhotocopyMaps& maps, float lightness)
{
    std::vector<int64_t> hist (kBins, 0);
    Ramps r;

    // Dark ratios below 0.75 (a ratio is never negative).
    const int64_t darkCount = ratioHistogram (maps, 0.0, 0.75, hist);
    if (darkCount == 0)
        r.dark = 1.0;
    else
    {
        const int k = firstBinPast (hist, darkCount, 0.25);
        // The darkest quarter or so of these ratios turns black. If that quarter ends in bin 600
        // the ramp is 0.15 wide, and ratios of 0.6 and less lose all their tone.
        r.dark = k >= 0 ? 0.75 - (double) k / 1000.0 : 0.0;
    }

    const int64_t lightCount = ratioHistogram (maps, 0.75, 2.0, hist);
    const float t = 1.0f - lightness;
    // The higher the lightness, the shorter the ramp. At 1 it has no width and every ratio from
    // 0.75 up turns white; at 0 no bin passes the fraction and the width is 1.0.
    if (t != 0.0f && lightCount > 0)
    {
        const int k = firstBinPast (hist, lightCount, (double) t);
        r.light = k >= 0 ? (double) k / 1000.0 - 0.75 : 1.0;
    }
    else
        r.light = 0.0;
    return r;
}

inline uint8_t photocopyValue (int f, int c, const Ramps& r) noexcept
{
    // Covers a coarse value of 0, which could not be divided by, and paints the darkest
    // surroundings black.
    if (c < 3)
        return 0;
    const double q = (double) f / (double) c;
    double value;
    if (q < 0.75)
    {
        // With a dark ramp of 0.15, fine 70 over coarse 100 is 0.05 below the threshold, so u is
        // 2/3 and the tone 46. A ramp of no width means black.
        const double u = r.dark != 0.0 ? (r.dark - std::min (r.dark, 0.75 - q)) / r.dark : 0.0;
        value = (double) f * u;
    }
    else
    {
        // With a light ramp of 0.15, fine 80 over coarse 100 is a third of the way up, so the tone
        // is 255 - 175 * 2/3, or 138. Near 0.75 both branches approach the fine value, so tones do
        // not jump there.
        const double w = r.light != 0.0 ? std::min (r.light, q - 0.75) / r.light : 1.0;
        value = 255.0 - (255.0 - (double) f) * (1.0 - w);
    }
    // Written as a negation so that a NaN also ends here and never reaches the cast.
    if (! (value > 0.0))
        return 0;
    return value >= 255.0 ? (uint8_t) 255 : (uint8_t) (int) value;
}

// The blurred maps and ramps of a lightness map already in maps.fine.
Ramps runPhotocopy (PhotocopyMaps& maps, float radius, float detail, float lightness)
{
    // The ramps are measured on the blurred maps, so the blurs must come first; afterwards the
    // fine map no longer holds the plain lightness.
    maps.coarse.assign (maps.fine.size(), 0);
    blurMaps (maps, radius, detail);
    return findRamps (maps, lightness);
}

PhotocopyMaps lightnessMap (const SxImageRgbaBytes& src, int w, int h)
{
    PhotocopyMaps maps;
    maps.width = w;
    maps.height = h;
    maps.fine.resize ((size_t) w * (size_t) h);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = src.getRow (y);
        for (int x = 0; x < w; ++x)
            maps.fine[(size_t) y * w + x] = (uint8_t) rgbToLightness (row[x].r, row[x].g, row[x].b);
    }
    return maps;
}
} // namespace

void photocopyRgba (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float radius, float detail, float lightness)
{
    if (src.isNull() || dst.isNull())
        return;
    const int w = std::min (src.width, dst.width), h = std::min (src.height, dst.height);
    PhotocopyMaps maps = lightnessMap (src, w, h);
    const Ramps r = runPhotocopy (maps, radius, detail, lightness);
    // Each pixel's alpha is read before the pixel is written, so dst may be src.
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = src.getRow (y);
        SxPixel* out = dst.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * w + x;
            const uint8_t v = photocopyValue (maps.fine[i], maps.coarse[i], r);
            out[x] = SxPixel (in[x].a, v, v, v);
        }
    }
}

void photocopyRgbaToMask (const SxImageRgbaBytes& src, SxImageAlphaByte& dst, float radius, float detail,
                          float lightness)
{
    if (src.isNull() || dst.isNull())
        return;
    const int w = std::min (src.width, dst.width), h = std::min (src.height, dst.height);
    PhotocopyMaps maps = lightnessMap (src, w, h);
    const Ramps r = runPhotocopy (maps, radius, detail, lightness);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * w + x;
            // Each side steps by its own width, as the destination may be wider than the maps. Its
            // bytes outside the shared area stay.
            dst.data[(int64_t) y * dst.width + x] = photocopyValue (maps.fine[i], maps.coarse[i], r);
        }
}

void photocopyMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float detail, float lightness)
{
    if (src.isNull() || dst.isNull())
        return;
    const int w = std::min (src.width, dst.width), h = std::min (src.height, dst.height);
    PhotocopyMaps maps;
    maps.width = w;
    maps.height = h;
    maps.fine.resize ((size_t) w * (size_t) h);
    // Copied row by row because the source may be wider than the map. The source is read in full
    // before the first write, so dst may be src.
    for (int y = 0; y < h; ++y)
        std::copy (src.data + (int64_t) y * src.width, src.data + (int64_t) y * src.width + w,
                   maps.fine.begin() + (ptrdiff_t) y * w);
    const Ramps r = runPhotocopy (maps, radius, detail, lightness);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t) y * w + x;
            dst.data[(int64_t) y * dst.width + x] = photocopyValue (maps.fine[i], maps.coarse[i], r);
        }
}

void photocopyMaskDefault (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius)
{
    // Full detail gives the lightest fine blur, and a lightness of 0.25 ends the light ramp where
    // three quarters of the light ratios have been passed.
    photocopyMask (src, dst, radius, 1.0f, 0.25f);
}
