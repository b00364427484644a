/*
 * Recolours pictures pixel by pixel: small file-local helpers do the byte arithmetic and the
 * public functions walk the pictures. Jitter and brightness/contrast depend on one channel value
 * at a time, so whole-picture calls work them out once as 256-entry tables; the gradient map does
 * the same for brightness. The other loops compute from the pixel in hand and save old values
 * before overwriting them, so the order of their steps matters. The glow instead fills a layer of
 * its own, blurs it repeatedly and composites it onto the picture last.
 */
#include "filters/adjust/SxToneAdjust.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "filters/SxFilterExtent.h"
#include "filters/adjust/SxColourAdjust.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/blend/SxBlendTables.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxRipEdge.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
inline uint8_t clampByte (int v) noexcept { return (uint8_t) std::clamp (v, 0, 255); }
inline uint8_t truncClamp (float v) noexcept { return clampByte (sxTruncToInt (v)); }
inline uint8_t truncClamp (double v) noexcept { return clampByte (sxTruncToInt (v)); }

// Mean brightness: the integer mean of R, G, B scaled to 0..1.
inline float meanBrightness (const SxPixel& p) noexcept
{
    return (float) ((p.r + p.g + p.b) / 3) * 0.003921569f;
}

// The table tint of the three colour channels at strength a.
void tintChannelsLut (SxPixel& p, const SxPixel& c, int a) noexcept
{
    // Has to come before the ramps are read below: light and dark are indexed directly by the
    // channel sum, 0..765.
    buildSumRampTables();
    const SxBlendTables& t = blendTables();
    const int s = p.r + p.g + p.b;
    int w, base;
    // 382 is just under half of 765, so a sum of 383 or more mixes the colour with white (base
    // 255) and a smaller one with black (base 0).
    if (s > 382)
    {
        w = std::clamp (sxTruncToInt (t.light[s]), 0, 255);
        base = 255;
    }
    else
    {
        w = std::clamp (sxTruncToInt (t.dark[s]), 0, 255);
        base = 0;
    }
    // The tables are flat, with 256 entries per weight, so w * 256 is the start of a row. Both w
    // and a must lie in 0..255 or the row falls outside the table; w is clamped above, and the
    // callers pass a byte or a clamped value for a.
    const int32_t* mulW = t.mul + w * 256;
    const int32_t* invW = t.inv + w * 256;
    const int32_t* mulA = t.mul + a * 256;
    const int32_t* invA = t.inv + a * 256;
    auto channel = [&] (uint8_t& v, uint8_t cv)
    {
        // Two steps per channel: the colour is first mixed with the black or white base at weight
        // w, then the pixel moves towards that mix at weight a.
        const uint8_t tv = (uint8_t) ((uint8_t) invW[base] + (uint8_t) mulW[cv]);
        v = (uint8_t) ((uint8_t) invA[v] + (uint8_t) mulA[tv]);
    };
    channel (p.r, c.r);
    channel (p.g, c.g);
    channel (p.b, c.b);
}

// The raised-cosine jitter of one value by the offset o.
uint8_t jitterValue (int v, float o) noexcept
{
    // The offset is weighted by a cosine hump that is strongest around 127 and fades towards both
    // ends, so dark and light values move little and 0 stays 0. With o = 20, value 64 has u = 0.5
    // and becomes 74.
    constexpr double pi = 3.1415927;
    const float scale = 1.0f / 128.0f;
    double u;
    if (v <= 127)
    {
        u = (1.0 - std::cos ((double) ((float) v * scale) * pi)) / 2.0;
        return truncClamp ((double) v + (double) o * u);
    }
    u = (1.0 - std::cos ((double) ((float) (v - 127) * scale) * pi)) / 2.0;
    return truncClamp ((double) v + (double) o * (1.0 - u));
}

// Draws one offset per channel, using the channel index as the position so the three differ. For a
// random value in 0..1 and strength 1 the offset spans -44.8..44.8 (0.35 x 128). The table builder
// and the single-pixel path both take their offsets from here and so agree for a seed.
std::array<float, 3> jitterOffsets (int seed, float sR, float sG, float sB)
{
    const float strengths[3] = { sR, sG, sB };
    std::array<float, 3> o {};
    for (int k = 0; k < 3; ++k)
    {
        const float r = randomAt (k, seed);
        o[(size_t) k] = (r * 0.7f - 0.35f) * (strengths[k] * 128.0f);
        // A NaN or infinite strength ends as offset 0, which leaves that channel unchanged.
        if (! std::isfinite (o[(size_t) k]))
            o[(size_t) k] = 0.0f;
    }
    return o;
}

// Maps a byte through brightness first and contrast second, so contrast acts on the brightened
// value. Brightness -0.5 scales 200 down to 100; +0.5 moves 100 half of the way to 255, giving
// 177.
std::array<uint8_t, 256> brightnessContrastTable (float b, float c)
{
    // NaN is the one value that differs from itself; it is treated as no adjustment.
    if (! (c == c))
        c = 0.0f;
    if (! (b == b))
        b = 0.0f;
    // Contrast 1 would divide by zero in the exponent below, and -1 would make the exponent 0 and
    // flatten the picture to mid-grey.
    if (c >= 1.0f)
        c = 0.99f;
    else if (c <= -1.0f)
        c = -0.99f;
    std::array<uint8_t, 256> table {};
    for (int i = 0; i < 256; ++i)
    {
        int v = i;
        if (b < 0.0f)
            v = clampByte (sxTruncToInt ((float) v * (b + 1.0f)));
        else if (b > 0.0f)
            v = clampByte (sxTruncToInt ((1.0f - (float) v / 255.0f) * b * 255.0f + (float) v));
        if (c != 0.0f)
        {
            const float x = (float) v / 255.0f;
            // The curve works on the distance m to the nearer end and is mirrored about the
            // middle. Contrast 0.5 gives exponent 2, so 64 drops to 32 while 191 rises to 222; a
            // negative contrast gives an exponent below 1 and pulls values towards the middle.
            const float m = std::max (0.0f, x > 0.5f ? 1.0f - x : x);
            const float k = c < 0.0f ? c + 1.0f : 1.0f / (1.0f - c);
            const float y = std::pow (2.0f * m, k) * 0.5f;
            v = clampByte (sxTruncToInt ((x > 0.5f ? 1.0f - y : y) * 255.0f));
        }
        table[(size_t) i] = (uint8_t) v;
    }
    return table;
}

// The two-step overlay of the texture channel over the photo channel.
uint8_t overlayTextureChannel (int textureValue, int photoValue) noexcept
{
    // A light texture scales the photo value up by as much as half, a dark one subtracts from it.
    // Texture 255 over photo 100 gives 150; the second step then applies the same formula to 150
    // with itself and ends at 163.
    const float a = (float) textureValue / 255.0f;
    const float b = (float) photoValue;
    const int d = a > 0.5f ? sxTruncToInt ((a - 0.5f) * b + b)
                           : sxTruncToInt (b - (1.0f - b / 255.0f) * 255.0f * (1.0f - 2.0f * a));
    // The first step can leave the byte range, for example texture 0 over photo 50 gives -155, and
    // the second step needs a byte value.
    const int dc = clampByte (d);
    const float df = (float) dc;
    const float e = df / 255.0f;
    const int r = e > 0.5f ? sxTruncToInt ((e - 0.5f) * df + df)
                           : sxTruncToInt (df - (1.0f - 2.0f * e) * ((1.0f - e) * 255.0f));
    return clampByte (r);
}

// The blend byte stays the same while the result of one pass becomes the base of the next, which
// strengthens the effect.
inline uint8_t softLightThrice (int base, int blend) noexcept
{
    return (uint8_t) softLightValue (softLightValue (softLightValue (base, blend), blend), blend);
}
} // namespace

void tintRect (SxImageRgbaBytes& picture, uint32_t colour, float strength, const SxFloatRect* rect)
{
    if (picture.isNull())
        return;
    SxFloatRect r (0.0f, 0.0f, (float) (picture.width - 1), (float) (picture.height - 1));
    if (rect != nullptr)
    {
        r = *rect;
        // Rectangle edges are inclusive, hence width - 1 and height - 1, whereas the extent made
        // from them below is half-open.
        r.clipTo (SxFloatRect (0.0f, 0.0f, (float) (picture.width - 1), (float) (picture.height - 1)));
    }
    const SxPixelExtent e = clipExtent (&r, picture.width, picture.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        SxPixel* row = picture.getRow (y);
        for (int x = e.left; x < e.right; ++x)
        {
            // Alpha is put back after the tint, so whatever the tint does to the whole pixel,
            // transparency stays as it was.
            const uint8_t alpha = row[x].a;
            tint (row[x], colour, strength);
            row[x].a = alpha;
        }
    }
}

void tintLut (SxPixel& pixel, uint32_t colour) noexcept
{
    const SxPixel c = SxPixel::fromWord (colour);
    tintChannelsLut (pixel, c, c.a);
    pixel.a = 255;
}

void tintPixelLut (SxPixel& pixel, uint32_t colour, float factor) noexcept
{
    const SxPixel c = SxPixel::fromWord (colour);
    if (c.a == 0)
        return;
    // A factor above 1 can push the strength past the tables: alpha 200 at factor 2 would be 400,
    // so it is held to 255.
    const int a = std::clamp (sxTruncToInt ((float) c.a * factor), 0, 255);
    tintChannelsLut (pixel, c, a);
}

void tintShadows (SxImageRgbaBytes& picture, uint32_t colour, float strength)
{
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        // The target starts white and moves towards the colour by the pixel's darkness: a black
        // pixel aims at the full colour, a white one at white. The target takes the pixel's own
        // alpha because the final blend moves alpha too.
        SxPixel t (255, 255, 255, 255);
        blendPixelTowards (t, colour, 1.0f - meanBrightness (p));
        t.a = p.a;
        blendPixelTowards (p, t.toWord(), strength);
    }
}

void duotone (SxImageRgbaBytes& picture, uint32_t shadowColour, uint32_t highlightColour)
{
    const SxPixel s = SxPixel::fromWord (shadowColour), h = SxPixel::fromWord (highlightColour);
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        // The brightness is taken before the channels are overwritten. With shadow red 0 and
        // highlight red 200, a mean of 51 gives m = 0.2 and red 40. The alphas of the two colours
        // play no part.
        const float m = meanBrightness (p);
        p.r = truncClamp ((float) s.r * (1.0f - m) + (float) h.r * m);
        p.g = truncClamp ((float) s.g * (1.0f - m) + (float) h.g * m);
        p.b = truncClamp ((float) s.b * (1.0f - m) + (float) h.b * m);
    }
}

std::vector<uint32_t> buildGradientMapTable (const std::vector<uint32_t>& colours)
{
    std::vector<uint32_t> table;
    if (colours.empty())
        return table;
    // Missing stops repeat the last colour given, so a short list still
    // spans the whole brightness range.
    uint32_t stops[5];
    for (size_t k = 0; k < 5; ++k)
        stops[k] = colours[std::min (k, colours.size() - 1)];
    // Five or fewer colours give 51 steps between neighbouring stops and 4 x 51 + 1 = 205 entries.
    // A longer list shortens the table without adding stops: ten colours give 25 steps and 101
    // entries.
    const int count = (int) std::max (colours.size(), (size_t) 5);
    const int n = 255 / count;
    table.reserve ((size_t) (4 * n + 1));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < n; ++i)
        {
            SxPixel p = SxPixel::fromWord (stops[k]);
            // The fraction stops short of 1, since the next stop is the first entry of the
            // following segment. That is why the last stop has to be appended after the loops.
            blendPixelTowards (p, stops[k + 1], (float) i / (float) n);
            table.push_back (p.toWord());
        }
    table.push_back (stops[4]);
    return table;
}

void applyGradientMap (const std::vector<uint32_t>& colours, SxImageRgbaBytes& picture)
{
    const std::vector<uint32_t> table = buildGradientMapTable (colours);
    if (table.empty())
        return;
    // Scales brightness to the table's length. With 205 entries, brightness 100 reads entry 80;
    // 255 would read entry 205, one past the end, so the index is also held to the last entry.
    const float s = (float) table.size() / 255.0f;
    const int last = (int) table.size() - 1;
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        const float y = 0.32f * (float) p.r + 0.39f * (float) p.g + 0.29f * (float) p.b;
        const int index = std::min (std::clamp (sxTruncToInt (y * s), 0, 255), last);
        p = SxPixel::fromWord (table[(size_t) index]);
    }
}

void buildJitterTables (int seed, float sR, float sG, float sB, std::vector<uint8_t>& red,
                        std::vector<uint8_t>& green, std::vector<uint8_t>& blue)
{
    const std::array<float, 3> o = jitterOffsets (seed, sR, sG, sB);
    std::vector<uint8_t>* tables[3] = { &red, &green, &blue };
    for (int k = 0; k < 3; ++k)
    {
        // Earlier contents of the caller's vectors are dropped, and they come back with exactly
        // 256 entries that a byte can index directly.
        tables[k]->clear();
        tables[k]->resize (256);
        for (int v = 0; v < 256; ++v)
            (*tables[k])[(size_t) v] = jitterValue (v, o[(size_t) k]);
    }
}

void jitterPixel (SxPixel& pixel, int seed, float sR, float sG, float sB)
{
    const std::array<float, 3> o = jitterOffsets (seed, sR, sG, sB);
    pixel.r = jitterValue (pixel.r, o[0]);
    pixel.g = jitterValue (pixel.g, o[1]);
    pixel.b = jitterValue (pixel.b, o[2]);
}

void jitterImage (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, int seed, float sR, float sG, float sB)
{
    if (dest.isNull())
        return;
    std::vector<uint8_t> tr, tg, tb;
    buildJitterTables (seed, sR, sG, sB, tr, tg, tb);
    for (int y = 0; y < dest.height; ++y)
    {
        SxPixel* out = dest.getRow (y);
        for (int x = 0; x < dest.width; ++x)
        {
            // The pixel is copied before the write, so dest may be the source itself. Outside the
            // source the transparent black stays so, because jitter maps 0 to 0.
            const SxPixel p = source.getPixel (x, y);
            out[x] = SxPixel (p.a, tr[p.r], tg[p.g], tb[p.b]);
        }
    }
}

void adjustBrightnessContrast (SxImageRgbaBytes& picture, float brightness, float contrast)
{
    // One table serves the three channels, so the power function runs at most 256 times, not once
    // per channel of the picture.
    const std::array<uint8_t, 256> table = brightnessContrastTable (brightness, contrast);
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        p.r = table[p.r];
        p.g = table[p.g];
        p.b = table[p.b];
    }
}

void overlayAndTint (SxImageRgbaBytes& texture, SxImageRgbaBytes& photo, float mixBack, uint32_t tintColour,
                     float tintStrength)
{
    const int w = std::min (texture.width, photo.width), h = std::min (texture.height, photo.height);
    if (texture.isNull() || photo.isNull())
        return;
    for (int y = 0; y < h; ++y)
    {
        SxPixel* t = texture.getRow (y);
        SxPixel* s = photo.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            // Kept because the photo is overwritten next, while the texture still has to mix back
            // towards the old pixel.
            const SxPixel old = s[x];
            const SxPixel overlay (t[x].a, overlayTextureChannel (t[x].r, s[x].r),
                                   overlayTextureChannel (t[x].g, s[x].g), overlayTextureChannel (t[x].b, s[x].b));
            // The photo moves at most half of the way to the overlay: texture alpha 255 gives 0.5.
            // Its alpha moves towards the texture's as well.
            blendPixelTowards (s[x], overlay.toWord(), (float) t[x].a / 255.0f * 0.5f);
            const uint8_t alpha = t[x].a;
            // The texture takes the changed photo pixel but keeps its own alpha, which the mix
            // back may then shift. The tint comes last, so it covers the mixed result.
            t[x] = s[x];
            t[x].a = alpha;
            blendPixelTowards (t[x], old.toWord(), mixBack);
            tint (t[x], tintColour, tintStrength);
        }
    }
}

// The base byte is its own weight between the plain product and the screen of the two bytes, so
// dark bases follow the product and light ones the screen. Base 100 with blend 128 gives 30 + 70 =
// 100, unchanged; with blend 255 it gives 61 + 100 = 161.
int softLightValue (int a, int b) noexcept
{
    return roundedProduct (255 - a, roundedProduct (a, b))
         + roundedProduct (a, 255 - roundedProduct (255 - a, 255 - b));
}

void softLightTriple (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend)
{
    // The blend picture does not limit the area; it is read through getPixel, unlike output, whose
    // rows are addressed directly.
    const int w = std::min (base.width, output.width), h = std::min (base.height, output.height);
    if (output.isNull() || base.isNull())
        return;
    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = output.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            const SxPixel l = blend.getPixel (x, y);
            const SxPixel b = base.getPixel (x, y);
            out[x] = SxPixel (l.a, softLightThrice (b.r, l.r), softLightThrice (b.g, l.g), softLightThrice (b.b, l.b));
        }
    }
}

void softLightColourMasked (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                            uint32_t colour)
{
    const int w = std::min (base.width, output.width), h = std::min (base.height, output.height);
    if (output.isNull() || base.isNull())
        return;
    const uint32_t colourAlpha = colour & 0xffu;
    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = output.getRow (y);
        const SxPixel* in = base.getRow (y);
        for (int x = 0; x < w; ++x)
        {
            // Outside the mask, or without one, the strength is 0 and the blend stays mid-grey,
            // which leaves the base almost unchanged.
            const uint32_t m = (mask.data != nullptr && x < mask.width && y < mask.height)
                                 ? mask.data[(int64_t) y * mask.width + x]
                                 : 0u;
            SxPixel l (255, 128, 128, 128);
            // Scales the colour's alpha by the mask and puts it in the low byte. The shift by 8
            // keeps the result just below full: 255 x 255 gives 254.
            compositePixelOver (l, (colour & 0xffffff00u) | ((m * colourAlpha) >> 8));
            const SxPixel b = in[x];
            out[x] = SxPixel (b.a, softLightThrice (b.r, l.r), softLightThrice (b.g, l.g), softLightThrice (b.b, l.b));
        }
    }
}

void shiftHue (SxPixel& pixel, float amount)
{
    // Sends the pixel through the picture routine as a 1 x 1 picture, so both forms share the same
    // hue arithmetic.
    SxImageRgbaBytes one (1, 1, &pixel);
    shiftHue (one, amount);
}

void shiftHue (SxImageRgbaBytes& picture, SxImageRgbaBytes& second, float amount)
{
    shiftHue (picture, amount);
    // When both names refer to one picture the result is already in place, and copying a row onto
    // itself is not allowed for std::copy.
    if (&second == &picture || second.isNull() || picture.isNull())
        return;
    const int w = std::min (picture.width, second.width), h = std::min (picture.height, second.height);
    for (int y = 0; y < h; ++y)
        std::copy (picture.getRow (y), picture.getRow (y) + w, second.getRow (y));
}

void addHighlightGlow (SxImageRgbaBytes& picture, uint32_t colour, float range, float blurAmount, float opacity)
{
    if (picture.isNull() || (colour & 0xffu) == 0)
        return; // a clear colour adds nothing
    SxImageRgbaBytes glow (picture.width, picture.height);
    if (glow.isNull())
        return;
    const float colourAlpha = (float) (colour & 0xffu);
    const float x = range;
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        const SxPixel& p = picture.data[i];
        const float m = meanBrightness (p);
        float weight;
        // The tests run in this order so that range 0 cannot reach the division by x below: a
        // brightness under 1 then gets weight 0. With range 0.3, brightness from 0.7 up has full
        // weight, 0.4 and below none, and 0.55 falls on the smooth step at t = 0.5, giving 0.5.
        if (m >= 1.0f - x)
            weight = 1.0f;
        else if (m <= 1.0f - 2.0f * x)
            weight = 0.0f;
        else
        {
            const float t = (1.0f - x - m) / x;
            weight = 1.0f - (3.0f - 2.0f * t) * t * t;
        }
        // Written as a negated test so that NaN, as from a NaN range, also becomes 0.
        if (! (weight >= 0.0f))
            weight = 0.0f;
        // Pixel alpha 128 with colour alpha 200 gives 100, and weight 0.5 makes it 50. The colour
        // bytes are the same across the layer; just alpha varies.
        const int alpha = sxTruncToInt ((float) sxTruncToInt ((float) p.a / 255.0f * colourAlpha) * weight);
        glow.data[i] = SxPixel::fromWord ((colour & 0xffffff00u) | (uint32_t) std::clamp (alpha, 0, 255));
    }
    const float radius = blurAmount * 0.5f + 1.0f;
    // The blurs read work and leave their result in glow. The second pass blurs the first result
    // again; then the twice-blurred layer is laid over the once-blurred one and that sum is
    // blurred a third time, which makes the glow denser than plain repeated blurring.
    SxImageRgbaBytes work (glow);
    if (work.isNull())
        return;
    boxBlurRgba (&work, &glow, radius);
    work.copyPixelsFrom (glow);
    boxBlurRgba (&work, &glow, radius);
    work.compositeOver (glow);
    boxBlurRgba (&work, &glow, radius);
    picture.compositeOverWithOpacity (glow, opacity);
}
