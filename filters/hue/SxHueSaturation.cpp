/*
 * Adjusts the hue, saturation and lightness of colours through one set of lookup tables per hue
 * range. computeTransfers turns the settings into tables; applyToPixel converts a pixel to byte
 * HSL, picks one range or two neighbouring ones by its hue, looks the new values up and converts
 * back. applyToPixel only reads the tables, so they must be rebuilt after a setting changes.
 * applyToImage does that on each call, while saturatePixelCached keeps one shared record and
 * rebuilds it only for a new amount.
 */
#include "filters/hue/SxHueSaturation.h"

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxHueRamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Upper hue border of each range on the 0..255 circle. The first range straddles hue 0, so the
// seventh entry stands for its upper end and applyToPixel folds index 6 back to 0.
constexpr int kRangeBorders[7] = { 21, 64, 106, 149, 192, 234, 255 };

inline int clampByte (int v) noexcept { return std::clamp (v, 0, 255); }

// The adjusted pixel's R, G, B from h', s', l'.
void hslToRgbInt (SxPixel& p, int h, int s, int l) noexcept
{
    if (s == 0)
    {
        p.r = p.g = p.b = (uint8_t) clampByte (l);
        return;
    }
    double m1, m2;
    hslRampEnds (l, s, m1, m2);
    // Red and blue read the same ramp a third of the circle (85 of 255) either side of green. The
    // shifted hue can leave 0..255: h = 255 gives 340 and h = 0 gives -85.
    p.r = (uint8_t) clampByte (hslValueInt (m1, m2, h + 85));
    p.g = (uint8_t) clampByte (hslValueInt (m1, m2, h));
    p.b = (uint8_t) clampByte (hslValueInt (m1, m2, h - 85));
}

struct CachedSaturation
{
    SxHueSaturation record;
    double amount = 0.0;
    // Needed because amount starts at 0: without the flag a first request for 0 would match and
    // use tables that are still all zero.
    bool initialised = false;
};

CachedSaturation& cachedSaturation()
{
    static CachedSaturation cache;
    return cache;
}
} // namespace

void SxHueSaturation::reset() noexcept
{
    for (int i = 0; i < 7; ++i)
        hue[i] = lightness[i] = saturation[i] = 0.0;
    overlap = 0.0;
}

void SxHueSaturation::computeTransfers() noexcept
{
    for (int k = 0; k < 6; ++k)
    {
        // The master setting is added to each range's own before scaling. A total of 120 degrees
        // gives d = 85, so hue 200 becomes 285 and wraps to 30.
        const int d = sxTruncToInt ((hue[0] + hue[k + 1]) * 255.0 / 360.0);
        const int a = std::clamp (sxTruncToInt ((lightness[0] + lightness[k + 1]) * 127.0 / 100.0), -255, 255);
        const int c = std::clamp (sxTruncToInt ((saturation[0] + saturation[k + 1]) * 255.0 / 100.0), -255, 255);
        for (int v = 0; v < 256; ++v)
        {
            // one step of 255 around the circle, as the settings range needs;
            // shifts beyond a whole turn wrap fully so the table stays a hue
            long t = (long) v + d;
            if (t < 0)
                t += 255;
            else if (t > 255)
                t -= 255;
            if (t < 0 || t > 255)
                t = ((t % 255) + 255) % 255;
            hueTransfer[k][v] = (int) t;
            // A negative a scales towards 0, a positive one moves v towards 255 by that share of
            // the remaining distance: a = 127 takes 55 to 55 + 200 * 127 / 255 = 154.
            lightnessTransfer[k][v] = (uint8_t) (a < 0 ? v * (255 + a) / 255 : v + (255 - v) * a / 255);
            // c = -255 empties the saturation and c = 255 doubles it, hence the cap at 255.
            saturationTransfer[k][v] = std::min (255, v * (255 + c) / 255);
        }
    }
}

// Needs computeTransfers first: with the initial zero tables every colour comes out black.
void SxHueSaturation::applyToPixel (SxPixel& pixel) const noexcept
{
    int h = pixel.r, s = pixel.g, l = pixel.b;
    rgbToHslInt (h, s, l);
    h = clampByte (h);
    s = clampByte (s);
    l = clampByte (l);

    // Half-width of the mixing zone around a border, in hue steps: 21 at full overlap.
    const float o = (float) overlap / 100.0f * 21.0f;
    int primary = -1, secondary = -1;
    float ws = 0.0f;
    for (int j = 0; j < 7; ++j)
    {
        if ((float) h < (float) kRangeBorders[j] + o)
        {
            primary = j;
            // Mixing needs o above 1; smaller overlaps only push the border up by o. With o = 21
            // and h = 64, the border at 64 matches, ranges 1 and 2 are mixed, and ws = 21 / 42 =
            // 0.5.
            if (o > 1.0f && (float) h > (float) kRangeBorders[j] - o)
            {
                secondary = j + 1;
                ws = ((float) h - (float) kRangeBorders[j] + o) / (2.0f * o);
            }
            break;
        }
    }
    // With no overlap, hue 255 is below no border. The formula then gives 46, which the next test
    // turns into range 0.
    if (primary < 0)
        primary = (h + 21) / 6;
    if (primary >= 6)
    {
        primary = 0;
        secondary = -1;
    }
    // Past the last range the neighbour is the first one again.
    if (secondary >= 6)
        secondary = 0;

    int hn, sn, ln;
    if (secondary < 0)
    {
        hn = hueTransfer[primary][h];
        sn = saturationTransfer[primary][s];
        ln = lightnessTransfer[primary][l];
    }
    else
    {
        const float wp = 1.0f - ws;
        const int a = hueTransfer[primary][h], b = hueTransfer[secondary][h];
        if (std::abs (a - b) > 127)
            hn = sxTruncToInt ((float) (b + 255) * ws + (float) a * wp) % 255;
        else
            hn = sxTruncToInt ((float) b * ws + (float) a * wp);
        sn = sxTruncToInt ((float) saturationTransfer[secondary][s] * ws + (float) saturationTransfer[primary][s] * wp);
        ln = sxTruncToInt ((float) lightnessTransfer[secondary][l] * ws + (float) lightnessTransfer[primary][l] * wp);
    }
    hslToRgbInt (pixel, hn, clampByte (sn), clampByte (ln));
}

void SxHueSaturation::applyToImage (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst) noexcept
{
    computeTransfers();
    if (src.isNull() || dst.isNull())
        return;
    const int w = std::min (src.width, dst.width), h = std::min (src.height, dst.height);
    // The result depends on R, G and B alone: a direct-mapped cache of recent
    // colours spares photos most of their conversions (same bytes).
    constexpr uint32_t cacheBits = 16;
    std::vector<uint64_t> cache ((size_t) 1 << cacheBits, 0);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = src.getRow (y);
        SxPixel* out = dst.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            SxPixel p = in[x];
            // Bit 24 keeps the key from being 0, so the zero-filled cache entries cannot match,
            // not even for black. Alpha is left out of the key and stays as read from the source.
            const uint32_t key = (uint32_t) p.r | ((uint32_t) p.g << 8) | ((uint32_t) p.b << 16) | 0x1000000u;
            const uint32_t slot = (key * 2654435761u) >> (32 - cacheBits);
            const uint64_t entry = cache[slot];
            if ((uint32_t) (entry >> 32) == key)
            {
                const uint32_t rgb = (uint32_t) entry;
                p.r = (uint8_t) rgb;
                p.g = (uint8_t) (rgb >> 8);
                p.b = (uint8_t) (rgb >> 16);
            }
            else
            {
                applyToPixel (p);
                cache[slot] = ((uint64_t) key << 32) | (uint64_t) (p.r | (p.g << 8) | (p.b << 16));
            }
            out[x] = p;
        }
    }
}

void saturateImage (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, double amount)
{
    SxHueSaturation record;
    record.saturation[0] = amount * 100.0;
    record.applyToImage (src, dst);
}

void saturatePixelCached (SxPixel& pixel, double amount)
{
    CachedSaturation& cache = cachedSaturation();
    // Written as a negated equality so that a NaN amount also rebuilds.
    if (! cache.initialised || ! (cache.amount == amount))
    {
        cache.record.reset();
        cache.record.saturation[0] = amount * 100.0;
        cache.record.computeTransfers();
        cache.amount = amount;
        cache.initialised = true;
    }
    cache.record.applyToPixel (pixel);
}

void rgbToHslInt (int& r, int& g, int& b) noexcept
{
    const int mx = std::max (r, std::max (g, b));
    const int mn = std::min (r, std::min (g, b));
    const double l = (double) (mx + mn) / 2.0;
    double s = 0.0, h = 0.0;
    if (mx != mn)
    {
        const double d = (double) (mx - mn);
        // Dividing by 511 - mx - mn in the light half keeps the divisor above 0 for near-white
        // colours: 255 and 254 leave 2.
        s = l < 128.0 ? 255.0 * d / (double) (mx + mn) : 255.0 * d / (double) (511 - mx - mn);
        if (r == mx)
            h = (double) (g - b) / d;
        else if (g == mx)
            h = 2.0 + (double) (b - r) / d;
        else
            h = 4.0 + (double) (r - g) / d;
        // Turns sixths of the circle into 0..255 steps (255 / 6). Magenta (255, 0, 255) counts as
        // red-led, gives -1, then -42.5, and wraps to 212.5.
        h *= 42.5;
        if (h < 0.0)
            h += 255.0;
        else if (h > 255.0)
            h -= 255.0;
    }
    r = sxTruncToInt (h + 0.5);
    g = sxTruncToInt (s + 0.5);
    b = sxTruncToInt (l + 0.5);
}

int hslValueInt (double m1, double m2, double h) noexcept
{
    return sxTruncToInt (hslHueRamp (m1, m2, h, kHueCircleBytes) * 255.0 + 0.5);
}

int hlsComponent (double m1, double m2, double h) noexcept
{
    return sxTruncToInt (hslHueRamp (m1, m2, h, kHueCircleDegrees) * 255.0 + 0.5);
}
