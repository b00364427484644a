/*
 * Gathers pixel effects for paper, canvas and fibre looks together with small compositing and
 * grading steps. They fall into short chains: the canvas effect displaces pixels by a pack texture
 * and then runs a median over the result, while the fibre effect sends a mask through a tone curve
 * before working its texture in. Glow and grading combine curves, blur and tint helpers from other
 * modules. The remaining functions work directly on rows, and the two mask-driven composites stay
 * within the area their pictures share.
 */
#include "filters/texture/SxTextureOverlays.h"

#include "core/content/SxResourcePack.h"
#include "core/images/SxMaskHelpers.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/adjust/SxToneAdjust.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/median/SxConstantTimeMedian.h"
#include "rendering/filters/SxBlur.h"

#include <algorithm>
#include <cmath>

void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& dst, const SxImageAlphaByte& texture,
                        float textureScale, float amount)
{
    if (source.isNull() || dst.isNull() || dst.width != source.width || dst.height != source.height)
        return;
    // Moved pixels leave gaps, and this copy fills them with the source colour. dst has to be a
    // different picture, since source rows are still read after dst has been written to.
    dst.copyPixelsFrom (source);

    const int w = source.width, h = source.height;
    const float tw = (float) w * textureScale, th = (float) h * textureScale;
    // The negated tests also reject a scale that is not a number, and the upper limit keeps the
    // tile size within int.
    if (texture.isNull() || ! (tw >= 1.0f) || ! (th >= 1.0f) || tw > 65536.0f || th > 65536.0f)
        return;

    SxImageAlphaByte tile (texture);
    tile.resize ((int) tw, (int) th, 3);
    if (tile.isNull() || tile.width <= 0 || tile.height <= 0)
        return;

    constexpr float twoPi = 6.28318530717958647692f;
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* in = source.getRow (y);
        const uint8_t* trow = tile.data + (size_t) (y % tile.height) * (size_t) tile.width;
        for (int x = 0; x < w; ++x)
        {
            // One texture value sets both angle and distance: byte 51 gives f = 0.2, an angle of
            // 72 degrees and, for amount 50, a length of 10, so pixel (10, 10) lands on (19, 13).
            const float f = (float) trow[x % tile.width] / 255.0f;
            const float angle = f * twoPi;
            const float length = f * amount;
            const int tx = (int) (std::sin (angle) * length + (float) x);
            const int ty = (int) (std::cos (angle) * length + (float) y);
            if (tx >= 0 && ty >= 0 && tx < w && ty < h)
                dst.getRow (ty)[tx] = in[x];
        }
    }
}

void applyCanvasTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& dst, float strength)
{
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage ("Oil_Effect_General", "Canvas");
    if (texture == nullptr || texture->isNull())
    {
        if (! dst.isNull() && dst.width == source.width && dst.height == source.height)
            dst.copyPixelsFrom (source);
        return;
    }
    // Strength drives all three settings: 10 gives a texture scale of 3.5, a displacement of up to
    // 7.5 pixels and a median radius of 6.
    displaceByTexture (source, dst, *texture, strength * 0.15f + 2.0f, strength * 0.75f);
    medianFilterConstantTime (&dst, &dst, (int) (strength * 0.5f + 1.0f));
}

uint8_t fiberCurveValue (int i) noexcept
{
    // Input 10 gives 96 and input 19 gives 183; the falling part takes over at 20 with 193, passes
    // 160 at 35 and ends close to the constant 128.
    if (i < 20)
        return (uint8_t) (int) ((float) i / 20.0f * 193.0f);
    if (i < 50)
        return (uint8_t) (int) ((1.0f - (float) (i - 20) / 30.0f) * 65.0f + 128.0f);
    return 128;
}

void fiberCurve (SxImageAlphaByte& mask)
{
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = fiberCurveValue (i);
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    for (size_t i = 0; i < n && mask.data != nullptr; ++i)
        mask.data[i] = table[mask.data[i]];
}

void applyFiberTexture (SxImageAlphaByte& mask, juce::String group, float strength)
{
    if (mask.isNull())
        return;
    // Has to run before the texture step, which treats 128 as neutral. The curve sends bytes 0..13
    // below 128, 14..49 above it and the rest to exactly 128, so the texture leaves mask bytes
    // from 50 up at 128.
    fiberCurve (mask);

    const size_t n = (size_t) mask.width * (size_t) mask.height;
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage (group, "Fibers");
    if (texture != nullptr && ! texture->isNull())
    {
        texture->resize (mask.width, mask.height, 1);
        for (size_t i = 0; i < n; ++i)
        {
            int c = mask.data[i];
            const int t = texture->data[i];
            // A curve value of 193 stays 193 for texture byte 128, drops to 128 for 0 and is
            // limited to 255 for 255. The result is at least 128, so the next test cannot treat
            // the same byte twice.
            if (c > 128)
                c = std::min (255, (int) ((float) t * (float) (c - 128) * (1.0f / 128.0f)) + 128);
            if (c < 128)
                c = (c * t) >> 8;
            mask.data[i] = (uint8_t) c;
        }
    }

    // The inner clamp works on the float, so a very large product is limited before it is
    // converted to int.
    if (strength != 1.0f)
        for (size_t i = 0; i < n; ++i)
            mask.data[i] = (uint8_t) std::clamp ((int) std::clamp ((float) mask.data[i] * strength, -1.0f, 256.0f), 0, 255);
}

void softGlowTint (SxImageRgbaBytes& image, uint32_t tintColour, float tintStrength, float blurRadius,
                   float glowAmount, float brightnessAmount)
{
    if (image.isNull())
        return;
    applyContrastCurve (image, image, brightnessAmount * 0.25f, brightnessAmount * 0.45f);
    // Taken after the curve and before the blur overwrites image, so the overlay combines blurred
    // and sharp forms of the same adjusted picture.
    SxImageRgbaBytes photo (image);
    if (photo.isNull())
        return;
    boxBlurRgba (&photo, &image, blurRadius);
    overlayAndTint (image, photo, 1.0f - glowAmount, tintColour, tintStrength);
}

void colourGrade (SxImageRgbaBytes& dst, const SxImageRgbaBytes& source, float brightness, float contrast,
                  uint32_t tintColour, float tintStrength, float hueShift)
{
    if (dst.isNull())
        return;
    // Values that are not numbers leave their step out.
    if (! std::isfinite (brightness))
        brightness = 0.0f;
    if (! (contrast == contrast))
        contrast = 0.0f;
    if (! std::isfinite (hueShift))
        hueShift = 0.0f;
    // Keeps the exponent below finite and above 0: contrast 0.99 gives 100, 0.5 gives 2, -0.5
    // gives 0.5 and -0.99 gives 0.01. Infinite contrast ends here too.
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;

    // The low byte of the colour is its alpha: 128 at strength 0.5 gives 64. A product that is not
    // a number fails both comparisons and gives 0, which switches the tint off.
    const float tintAlpha = (float) (tintColour & 0xffu) * tintStrength;
    const int alpha = tintAlpha >= 255.0f ? 255 : (tintAlpha > 0.0f ? (int) tintAlpha : 0);
    const uint32_t tint = (tintColour & ~0xffu) | (uint32_t) alpha;

    const bool useBrightness = brightness != 0.0f;
    const bool useContrast = contrast != 0.0f;
    const bool useHue = hueShift != 0.0f;
    const SxByteTable bright = makeScaleBrightnessTable (brightness);
    const double exponent = contrast < 0.0f ? (double) contrast + 1.0 : 1.0 / (1.0 - (double) contrast);
    const SxByteTable lower = makeLowerContrastCurve (exponent);
    const SxByteTable upper = makeUpperContrastCurve (exponent);
    // A shift of -0.5 becomes -50 and then 206, which moves a byte hue to the same place.
    const int shift = sxTruncToInt (hueShift * 100.0f) & 255; // the hue wraps around the circle
    const auto contrastOf = [&] (uint8_t v) { return v >= 128 ? upper[v] : lower[v]; };

    for (int y = 0; y < dst.height; ++y)
    {
        SxPixel* out = dst.getRow (y);
        for (int x = 0; x < dst.width; ++x)
        {
            SxPixel p = source.getPixel (x, y);
            if (useBrightness)
            {
                p.r = bright[p.r];
                p.g = bright[p.g];
                p.b = bright[p.b];
            }
            if (useContrast)
            {
                p.r = contrastOf (p.r);
                p.g = contrastOf (p.g);
                p.b = contrastOf (p.b);
            }
            if (useHue)
            {
                pixelRgbToHsl (p);
                // After the conversion r holds the hue, and the cast wraps it: 200 + 100 becomes
                // 44.
                p.r = (uint8_t) (p.r + shift);
                pixelHslToRgb (p);
            }
            if (alpha != 0)
                tintLut (p, tint);
            out[x] = p;
        }
    }
}

void multiplyColourMasked (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour)
{
    const SxPixel c = SxPixel::fromWord (colour);
    const int w = std::min (image.width, mask.width), h = std::min (image.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = image.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < w; ++x)
        {
            const SxPixel o = row[x];
            SxPixel p ((uint8_t) o.a, (uint8_t) ((o.r * c.r) >> 8), (uint8_t) ((o.g * c.g) >> 8), (uint8_t) ((o.b * c.b) >> 8));
            // k is the coverage: mask 255 with alpha 255 gives 254, so only 1/255 of the original
            // is mixed back, while mask 0 gives a weight of 1 and restores it.
            const int k = ((m[x] * c.a) >> 8) & 255;
            blendPixelTowards (p, o.toWord(), 1.0f - (float) k / 255.0f);
            row[x] = p;
        }
    }
}

void blendFourByMask (SxImageRgbaBytes& t, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                      const SxImageRgbaBytes& c, const SxImageAlphaByte& mask)
{
    const int w = std::min ({ t.width, a.width, b.width, c.width, mask.width });
    const int h = std::min ({ t.height, a.height, b.height, c.height, mask.height });
    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = t.getRow (y);
        const SxPixel* ra = a.getRow (y);
        const SxPixel* rb = b.getRow (y);
        const SxPixel* rc = c.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < w; ++x)
        {
            const float v = (float) m[x] / 255.0f;
            SxPixel p;
            // Mask byte 191 gives v = 0.749, so a goes over b at weight 0.498. The ranges join
            // smoothly: b over c nears weight 1 just below 0.5, where this branch starts from b at
            // weight 0.
            if (v >= 0.5f)
            {
                p = rb[x];
                p.blendColor (ra[x].toWord(), (v - 0.5f) * 2.0f);
            }
            else if (v >= 0.25f)
            {
                p = rc[x];
                p.blendColor (rb[x].toWord(), (v - 0.25f) * 4.0f);
            }
            else
            {
                p = out[x];
                p.blendColor (rc[x].toWord(), v * 4.0f);
            }
            out[x] = p;
        }
    }
}

void rowToGray (uint8_t* row, int pixelCount, int bytesPerPixel, bool hasAlpha, const uint8_t* table)
{
    if (row == nullptr || table == nullptr || bytesPerPixel < 1)
        return;
    // Writing in place works because pixel i is read at i x bytesPerPixel, never before byte i,
    // and earlier writes end below i. Bytes after the first pixelCount keep their old content.
    for (int i = 0; i < pixelCount; ++i)
    {
        const uint8_t* p = row + (size_t) i * (size_t) bytesPerPixel;
        int grey;
        if (bytesPerPixel < 3)
        {
            grey = p[0];
            if (hasAlpha && bytesPerPixel == 2)
                grey = grey * p[1] / 255;
        }
        else
        {
            // Bytes 100, 200, 50 give 168, and a fourth byte of 128 lowers that to 84 before the
            // table lookup.
            grey = (int) (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] + 0.5);
            if (hasAlpha && bytesPerPixel >= 4)
                grey = (int) ((double) grey * p[3] / 255.0);
        }
        row[i] = table[std::clamp (grey, 0, 255)];
    }
}
