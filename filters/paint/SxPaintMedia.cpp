#include "filters/paint/SxPaintMedia.h"

#include "core/content/SxResourcePack.h"
#include "core/geometry/SxGeometry.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/edges/SxEdgeMasks.h"
#include "filters/paint/SxOilPaint.h"
#include "filters/tone/SxLevels.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxDropShadow.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;

template <typename Value>
void scatterValues (Value* values, int w, int h, float distance, int seed, float turn)
{
    seedSharedRandom (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float r1 = nextSharedRandom();
            const float r2 = nextSharedRandom();
            const float r3 = nextSharedRandom();
            const float a = turn * r1 - kPi;
            const int dx = (int) std::floor (std::sin (a) * (2.0f * r2 * distance - distance));
            const int dy = (int) std::floor (std::cos (a) * (2.0f * r3 * distance - distance));
            const int tx = x + dx, ty = y + dy;
            if (tx >= 0 && ty >= 0 && tx < w && ty < h)
                values[(size_t) ty * (size_t) w + (size_t) tx] = values[(size_t) y * (size_t) w + (size_t) x];
        }
}
} // namespace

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
    if (source.isNull() || dst.isNull() || source.width != dst.width || source.height != dst.height)
        return;

    SxImageAlphaByte blurred (source.width, source.height);
    fractionalBlurAlpha (&source, &blurred, radius, nullptr);

    const size_t n = (size_t) source.width * (size_t) source.height;
    for (size_t i = 0; i < n; ++i)
    {
        const int b = blurred.data[i];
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

    SxImageAlphaByte s (dst.width, dst.height);
    pencilSketchInto (source, s, radius, tone);
    s.invertRegion();
    applyContrastCurve (s, s, 0.4f, 0.985f);
    if (blurRadius > 0.0f)
        fractionalBlurAlpha (&s, &s, blurRadius, nullptr);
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
    if (picture.isNull() || w <= 0 || h <= 0)
        return;

    const float limit = limitSize ? 1500.0f : (float) w;
    SxFloatRect fitted (0.0f, 0.0f, (float) w, (float) h);
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, limit, limit));
    const float b = fitted.right - fitted.left;
    const float g = (float) (int) (b + 1.0f) / (float) w;

    const int ww = std::max (1, (int) ((float) w * g));
    const int wh = std::max (1, (int) ((float) h * g));
    SxImageRgbaBytes work (ww, wh);
    work.resampleFrom (picture, SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                       SxFloatRect (0.0f, 0.0f, (float) (ww - 1), (float) (wh - 1)), SxResampleType::bilinear);
    {
        SxImageRgbaBytes clone (work);
        work.fill (SxPixel::makeWord (255, 127, 127, 127));
        work.compositeOver (clone);
    }

    const float v = (float) std::max (ww, wh) / limit;
    const float u = 1.0f - paintDetail;
    oilPaint (work, brush, (10.0f * u + 9.0f) * v);

    SxImageAlphaByte e (work);
    edgeMaskOut = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (e));
    makeEdgeMask (&e, edgeMaskOut.get(), 0.45f * edgeStrength + 0.1f, 0.9f * (1.0f - edgeDetail) + 0.1f, 0.0f, true, v);
    edgeMaskOut->resize (w, h, 1);
    scatterPixels (*edgeMaskOut, u * scatterDistance, 0);

    picture.resampleFrom (work, SxFloatRect (0.0f, 0.0f, (float) (ww - 1), (float) (wh - 1)),
                          SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), SxResampleType::bilinear);
}

void tileNoiseTexture (SxImageAlphaByte& mask, float scale)
{
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage ("General_Sunbrae_Content", "GenNoise_t");
    if (texture == nullptr || texture->isNull())
        return;
    tileTexture (mask, *texture, 0.25f * scale, SxFloatPoint (0.0f, 0.0f));
}

void tileGrainTexture (SxImageAlphaByte& mask, float repeat, float scale)
{
    const SxRef<SxImageAlphaByte> texture = loadPackGrayImage ("General_Sunbrae_Content", "GrainF_t");
    if (texture == nullptr || texture->isNull())
        return;
    tileTexture (mask, *texture, 0.22f * scale,
                 SxFloatPoint (repeat * (float) texture->width, repeat * (float) texture->height));
}
