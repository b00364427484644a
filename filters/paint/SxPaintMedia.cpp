/*
 * Builds the parts of painted looks: reliefs pressed from pairs of pack textures, pixel scatter,
 * pencil edges and an oil-painted watercolour ground. The reliefs share mixedTexturePair, which
 * picks and blends the textures, and pressRelief, which fixes the light. The pencil functions form
 * a chain in which the picture version calls the mask version, which calls pencilEdgeMask and then
 * pencilSketchInto. Scatter and texture choice both reseed the one shared random generator, so a
 * call to either changes what a later draw elsewhere returns.
 */
#include "filters/paint/SxPaintMedia.h"

#include "core/content/SxResourcePack.h"
#include "core/geometry/SxGeometry.h"
#include "filters/adjust/SxColourAdjust.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/edges/SxEdgeMasks.h"
#include "filters/paint/SxOilPaint.h"
#include "filters/tone/SxLevels.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/lighting/SxEmboss.h"
#include "rendering/paper/SxDropShadow.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

// Works in place and copies rather than swaps: the source position keeps its value until something
// lands on it, and a value moved right or down can be picked up again later in the scan.
template <typename Value>
void scatterValues (Value* values, int w, int h, float distance, int seed, float turn)
{
    seedSharedRandom (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Three numbers are drawn for each position even if its target falls outside, so the
            // sequence stays in step with the position.
            const float r1 = nextSharedRandom();
            const float r2 = nextSharedRandom();
            const float r3 = nextSharedRandom();
            // The distance factor is signed, so half a turn still reaches both sides.
            const float a = turn * r1 - kPi;
            // With r2 = 0.75 and distance 4 the factor is 2. Floor rounds towards the left and
            // top, so -0.4 moves by -1 and 0.4 not at all; a distance of 0 leaves the values in
            // place.
            const int dx = (int) std::floor (std::sin (a) * (2.0f * r2 * distance - distance));
            const int dy = (int) std::floor (std::cos (a) * (2.0f * r3 * distance - distance));
            const int tx = x + dx, ty = y + dy;
            if (tx >= 0 && ty >= 0 && tx < w && ty < h)
                values[(size_t) ty * (size_t) w + (size_t) tx] = values[(size_t) y * (size_t) w + (size_t) x];
        }
}
// How a texture of the pair is brought to the picture's size.
enum class TextureFit
{
    stretchTopLeft, // its top-left part (textureScale of it) scaled over the picture
    resize          // the whole texture resized to the picture, bilinear
};

// The mixed texture pair of a numbered set, or null when the picture is
// empty or a texture is missing. Seeds the shared generator and draws the
// two numbers and the mix weight from it.
SxRef<SxImageAlphaByte> mixedTexturePair (int w, int h, int seed, const juce::String& group,
                                          const juce::String& prefix, TextureFit fit, float textureScale)
{
    seedSharedRandom (seed);
    // A draw of 0.6 gives 3.4 and so texture 3. The order of the draws is part of the result:
    // changing it gives other textures and another mix for the same seed.
    const int first = (int) (4.0f * nextSharedRandom() + 1.0f);
    int second = (int) (4.0f * nextSharedRandom() + 1.0f);
    // The second draw may hit the same number again; the texture is then mixed with itself. The
    // repeat also shifts which number becomes the mix weight.
    if (second == first)
        second = (int) (4.0f * nextSharedRandom() + 1.0f);
    const float mix = nextSharedRandom();
    if (w <= 0 || h <= 0)
        return {};

    SxRef<SxImageAlphaByte> masks[2];
    const int numbers[2] = { first, second };
    for (int i = 0; i < 2; ++i)
    {
        const SxRef<SxImageAlphaByte> texture = loadPackGrayImage (group, prefix + juce::String (numbers[i]));
        if (texture == nullptr || texture->isNull() || texture->width <= 0 || texture->height <= 0)
            return {};
        if (fit == TextureFit::resize)
        {
            // The resize is done on a new image, not on the one loadPackGrayImage returned.
            masks[i] = sxMakeRef<SxImageAlphaByte> (*texture);
            masks[i]->resize (w, h, 1);
        }
        else
        {
            // A scale of 0 or less (or not a number) takes one texture pixel.
            const float k = textureScale > 0.0f ? std::min (1.0f, textureScale) : 0.0f;
            // A 1024-pixel-wide texture at scale 0.5 gives 512 columns, passed on as 0 to 511.
            // Scales above 1 are held at the whole texture.
            const int tw = std::max (1, (int) ((float) texture->width * k));
            const int th = std::max (1, (int) ((float) texture->height * k));
            masks[i] = sxMakeRef<SxImageAlphaByte> (w, h);
            if (masks[i] != nullptr && ! masks[i]->isNull())
                masks[i]->blitScaled (*texture, SxFloatRect (0.0f, 0.0f, (float) (tw - 1), (float) (th - 1)),
                                      SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), 4);
        }
        // Both masks must have the picture's exact size before they are blended with each other
        // and pressed into it.
        if (masks[i] == nullptr || masks[i]->isNull() || masks[i]->width != w || masks[i]->height != h)
            return {};
        masks[i]->invertRegion();
    }
    masks[0]->blendTowards (*masks[1], mix);
    return masks[0];
}

// The lighting every texture relief shares.
void pressRelief (SxImageRgbaBytes& picture, const SxImageAlphaByte& heights, float depth, float sheen)
{
    embossFromMask (picture, heights, nullptr, 1.0f, -45.0f, 55.0f, depth, 0.0f, sheen, nullptr);
}
} // namespace

void reliefFromNamedTextures (SxImageRgbaBytes& picture, int seed, float depth, const juce::String& group,
                              const juce::String& prefix, float textureScale)
{
    // This runs before the picture is tested for null, so the shared generator is reseeded even
    // when nothing is drawn. realismRelief does the same; gouacheRelief returns first.
    const auto texture = mixedTexturePair (picture.width, picture.height, seed, group, prefix,
                                           TextureFit::stretchTopLeft, textureScale);
    // A depth of 0.5 gives 32.5, and a depth of 0 still presses with 10.
    if (texture != nullptr && ! picture.isNull())
        pressRelief (picture, *texture, 45.0f * depth + 10.0f, 0.0f);
}

void gouacheRelief (SxImageRgbaBytes& picture, int seed, float strength, float scale, const juce::String& group,
                    bool lightTexture, float textureScale)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;
    const int w = picture.width, h = picture.height;
    SxImageAlphaByte grey (picture);
    grey.invertRegion();
    // The blur radius follows the long side, so the sharpening keeps its look across picture
    // sizes: 0.8 at 1024 pixels, 1.6 at 2048.
    sharpenWithBlurMix (grey, grey, 2.2f, 0.8f * (float) std::max (w, h) / 1024.0f);

    const auto texture = mixedTexturePair (w, h, seed, group, "Gouche", TextureFit::stretchTopLeft, textureScale);
    if (texture == nullptr)
        return;
    grey.blendTowards (*texture, lightTexture ? 0.35f : 0.65f);
    // The heights come from the picture's own grey and the texture together, so brush marks and
    // paper are lit as one surface. Strength 0.6 at scale 1 gives a depth of 42.
    pressRelief (picture, grey, (45.0f * strength + 15.0f) * scale, 0.35f);
}

void realismRelief (SxImageRgbaBytes& picture, int seed, float strength, float scale, const juce::String& group)
{
    // The scale of 1 is only a filler, as TextureFit::resize does not read it.
    const auto texture = mixedTexturePair (picture.width, picture.height, seed, group, "Realism-",
                                           TextureFit::resize, 1.0f);
    if (texture != nullptr && ! picture.isNull())
        pressRelief (picture, *texture, 50.0f * strength * scale, 0.35f);
}

void scatterPixels (SxImageRgbaBytes& picture, float distance, int seed)
{
    if (! picture.isNull())
        scatterValues (picture.data, picture.width, picture.height, distance, seed, kPi);
}

void scatterPixels (SxImageAlphaByte& mask, float distance, int seed)
{
    if (! mask.isNull())
        scatterValues (mask.data, mask.width, mask.height, distance, seed, 2.0f * kPi);
}

void pencilSketchInto (const SxImageAlphaByte& source, SxImageAlphaByte& dst, float radius, float tone)
{
    // On a size mismatch dst is left untouched, since the loop below uses one index for both.
    if (source.isNull() || dst.isNull() || source.width != dst.width || source.height != dst.height)
        return;

    SxImageAlphaByte blurred (source.width, source.height);
    fractionalBlurAlpha (&source, &blurred, radius, nullptr);

    const size_t n = (size_t) source.width * (size_t) source.height;
    for (size_t i = 0; i < n; ++i)
    {
        const int b = blurred.data[i];
        // A pixel darker than its blurred surroundings falls below 1: 100 over 200 gives 0.5 and
        // the byte 127. Brighter pixels are held at 1, so only the dark side of an edge leaves a
        // line.
        const float ratio = b == 0 ? 1.0f : std::min (1.0f, (float) source.data[i] / (float) b);
        dst.data[i] = (uint8_t) std::clamp ((int) (ratio * 255.0f), 0, 255);
    }
    applyLevels (dst, 120, 255, tone * 0.5f - 0.1f, 1.0f);
}

void pencilEdgeMask (const SxImageAlphaByte& source, SxImageAlphaByte& dst, const SxImageAlphaByte* mask, float radius,
                     float blurRadius, float tone)
{
    if (source.isNull() || dst.isNull())
        return;

    // All steps work on s and dst is written last. Source and dst must have the same size, because
    // s takes dst's and pencilSketchInto skips unequal ones.
    SxImageAlphaByte s (dst.width, dst.height);
    pencilSketchInto (source, s, radius, tone);
    // Flat areas are 255 in the sketch and become 0 here, so the lines are the bright part of the
    // mask.
    s.invertRegion();
    applyContrastCurve (s, s, 0.4f, 0.985f);
    if (blurRadius > 0.0f)
        fractionalBlurAlpha (&s, &s, blurRadius, nullptr);
    // Multiplying after the blur keeps the lines within the mask; the other way round the blur
    // would spread them past its border.
    if (mask != nullptr && ! mask->isNull())
        s.multiplyBy (*mask);
    dst.copyPixelsFrom (s);
}

void pencilEdgeMaskOf (const SxImageRgbaBytes& picture, SxImageAlphaByte& dst, const SxImageAlphaByte* mask,
                       float radius, float blurRadius, float tone)
{
    SxImageAlphaByte grey (picture.width, picture.height);
    grey.setGrayFromRgba (picture);
    SxImageAlphaByte edges (picture.width, picture.height);
    pencilEdgeMask (grey, edges, mask, radius, blurRadius, tone);
    dst.copyPixelsFrom (edges);
}

void pencilEdgePicture (const SxImageRgbaBytes& picture, SxImageRgbaBytes& dst, const SxImageAlphaByte* mask,
                        float radius, float blurRadius, float tone)
{
    SxImageAlphaByte edges (picture.width, picture.height);
    pencilEdgeMaskOf (picture, edges, mask, radius, blurRadius, tone);
    dst.copyFromGrayImage (edges);
}

void watercolourBase (SxImageRgbaBytes& picture, SxRef<SxImageAlphaByte>& edgeMaskOut, const SxImageAlphaByte& brush,
                      float edgeDetail, float edgeStrength, float paintDetail, float scatterDistance, bool limitSize)
{
    const int w = picture.width, h = picture.height;
    // On this return edgeMaskOut keeps whatever the caller passed in.
    if (picture.isNull() || w <= 0 || h <= 0)
        return;

    const float limit = limitSize ? 1500.0f : (float) w;
    SxFloatRect fitted (0.0f, 0.0f, (float) w, (float) h);
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, limit, limit));
    const float b = fitted.right - fitted.left;
    // One factor, taken from the width, serves both sides and so keeps the proportions. If a 3000
    // x 2000 picture is fitted to a width of 1500, g is 1501/3000 and the working height 1000.
    const float g = (float) (int) (b + 1.0f) / (float) w;

    const int ww = std::max (1, (int) ((float) w * g));
    const int wh = std::max (1, (int) ((float) h * g));
    SxImageRgbaBytes work (ww, wh);
    work.resampleFrom (picture, SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                       SxFloatRect (0.0f, 0.0f, (float) (ww - 1), (float) (wh - 1)), SxResampleType::bilinear);
    {
        // oilPaint mixes colours without looking at alpha, so transparent parts must get a
        // definite colour first; otherwise whatever colour they hold would enter the neighbouring
        // windows.
        SxImageRgbaBytes clone (work);
        work.fill (SxPixel::makeWord (255, 127, 127, 127));
        work.compositeOver (clone);
    }

    const float v = (float) std::max (ww, wh) / limit;
    const float u = 1.0f - paintDetail;
    // The brush shrinks with the working size. At v = 1 it is 19 for a paintDetail of 0 and 9 for
    // 1.
    oilPaint (work, brush, (10.0f * u + 9.0f) * v);

    SxImageAlphaByte e (work);
    edgeMaskOut = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (e));
    // More edgeDetail lowers the second value, from 1.0 at 0 to 0.1 at 1, while more edgeStrength
    // raises the first, from 0.1 to 0.55.
    makeEdgeMask (&e, edgeMaskOut.get(), 0.45f * edgeStrength + 0.1f, 0.9f * (1.0f - edgeDetail) + 0.1f, 0.0f, true, v);
    edgeMaskOut->resize (w, h, 1);
    // Scattering follows the resize, so the distance is in pixels of the full picture. The fixed
    // seed 0 repeats the same pattern on each call and leaves the shared generator reseeded for
    // the caller.
    scatterPixels (*edgeMaskOut, u * scatterDistance, 0);

    picture.resampleFrom (work, SxFloatRect (0.0f, 0.0f, (float) (ww - 1), (float) (wh - 1)),
                          SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), SxResampleType::bilinear);
}

void tileNoiseTexture (SxImageAlphaByte& mask, float scale)
{
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage ("General_Sunbrae_Content", "GenNoise_t");
    if (texture == nullptr || texture->isNull())
        return;
    // The offset is zero, so the noise lies the same way on each call; tileGrainTexture can shift
    // its pattern.
    tileTexture (mask, *texture, 0.25f * scale, SxFloatPoint (0.0f, 0.0f));
}

void tileGrainTexture (SxImageAlphaByte& mask, float repeat, float scale)
{
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage ("General_Sunbrae_Content", "GrainF_t");
    if (texture == nullptr || texture->isNull())
        return;
    // repeat is a fraction of the texture, whatever its size: 0.5 on a 512-pixel-wide texture
    // gives an offset of 256.
    tileTexture (mask, *texture, 0.22f * scale,
                 SxFloatPoint (repeat * (float) texture->width, repeat * (float) texture->height));
}
