#include "rendering/paper/SxRipEdge.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "rendering/lighting/SxBevel.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/paper/SxDropShadow.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/SxRandom.h"
#include "rendering/SxRowBands.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{
inline bool sameSize (const SxImageAlphaByte* m, int w, int h) { return m != nullptr && m->data != nullptr && m->width == w && m->height == h; }

inline int truncScaled (float v)
{
    if (! (v == v)) return 0;
    return (int) std::clamp (v, -1.0e9f, 1.0e9f);
}

// Runs pixels (begin, end) of a w x h picture in row bands: each pixel's
// result depends on that pixel alone.
template <typename Pixels>
void forPixelsInBands (int w, int h, Pixels&& pixels)
{
    SxRowBandOptions options;
    options.name = "RipEdgeBandThread";
    runInRowBands (
        w, h, [&] (int top, int bottom) { pixels ((size_t) top * (size_t) w, ((size_t) bottom + 1) * (size_t) w); },
        options);
}
} // namespace

//==============================================================================
void tint (SxPixel& pixel, uint32_t colour, float strength)
{
    const float L = (float) (pixel.r + pixel.g + pixel.b) / 765.0f;
    SxPixel base;
    if (L <= 0.5f)
    {
        base = SxPixel (255, 0, 0, 0);
        blendPixelTowards (base, colour, 2.0f * L);
    }
    else
    {
        base = SxPixel (255, 255, 255, 255);
        blendPixelTowards (base, colour, 1.0f - 2.0f * (L - 0.5f));
    }
    base.a = pixel.a;
    blendPixelTowards (pixel, base.toWord(), strength);
}

void screenWith (SxImageAlphaByte& mask, const SxImageAlphaByte& other, const SxFloatRect* rect)
{
    uint8_t* const data = mask.data;
    const int width = mask.width, height = mask.height;
    if (data == nullptr || other.data == nullptr)
        return;
    // Only the area both masks share.
    const int w = std::min (width, other.width), h = std::min (height, other.height);
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    if (rect != nullptr)
    {
        x0 = std::max (truncScaled (rect->left), 0);
        y0 = std::max (truncScaled (rect->top), 0);
        x1 = std::min (truncScaled (rect->right), w - 1);
        y1 = std::min (truncScaled (rect->bottom), h - 1);
    }
    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* v = data + (size_t) y * (size_t) width;
        const uint8_t* s = other.data + (size_t) y * (size_t) other.width;
        for (int x = x0; x <= x1; ++x)
            v[x] = (uint8_t) (v[x] + (255 - v[x]) * s[x] / 255);
    }
}

//==============================================================================
namespace
{
// drawFibreStroke on rows rowFrom .. rowTo only: every pixel's value is
// worked out as the whole stroke works it out.
void drawFibreStrokeRows (SxImageRgbaBytes& target, uint32_t colour, SxFloatPoint p0, float w0, float a0,
                          SxFloatPoint p1, float w1, float a1, float softness, int rowFrom, int rowTo)
{
    SxPixel* const data = target.data;
    const int width = target.width, height = target.height;
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    const float len = std::sqrt (dx * dx + dy * dy);
    // A stroke without length has no direction: nothing to draw.
    if (! (len > 0.0f) || ! std::isfinite (len))
        return;
    const float ux = dx / len, uy = dy / len;

    const float R = std::max ({ softness, w0, w1 });
    const float e0 = w0 < 0.01f ? 100.0f : 1.0f / w0;
    const float e1 = w1 < 0.01f ? 100.0f : 1.0f / w1;
    const int bx0 = std::max (truncScaled (std::min (p0.x, p1.x) - R), 0);
    const int bx1 = std::min (truncScaled (std::max (p0.x, p1.x) + R), width - 1);
    const int by0 = std::max ({ truncScaled (std::min (p0.y, p1.y) - R), 0, rowFrom });
    const int by1 = std::min ({ truncScaled (std::max (p0.y, p1.y) + R), height - 1, rowTo });

    // With one width along the stroke the distance across it has one
    // divisor, and along a row that is not parallel to the stroke only a
    // short run of columns can lie within it: the columns two pixels beyond
    // that run (worked out in doubles) are out of it whatever the rounding.
    const float across = std::max (softness, w0);
    const bool narrowRows = w0 == w1 && std::abs (uy) >= 1.0e-3f && std::isfinite (across) && std::isfinite (p0.x)
                         && std::isfinite (p0.y) && across < 1000.0f;

    for (int py = by0; py <= by1; ++py)
    {
        SxPixel* row = data + (size_t) py * (size_t) width;
        int fromX = bx0, toX = bx1;
        if (narrowRows)
        {
            const double along = ((double) py - (double) p0.y) * (double) ux;
            const double a = (double) p0.x + (along - (double) across) / (double) uy;
            const double b = (double) p0.x + (along + (double) across) / (double) uy;
            const double lo = std::floor (std::min (a, b)) - 2.0, hi = std::ceil (std::max (a, b)) + 2.0;
            fromX = (int) std::min (std::max ((double) bx0, lo), (double) bx1 + 1.0);
            toX = (int) std::max (std::min ((double) bx1, hi), (double) bx0 - 1.0);
        }
        for (int px = fromX; px <= toX; ++px)
        {
            const float u = ((float) px - p0.x) * ux + ((float) py - p0.y) * uy;
            const float f = u / len;
            const float wv = w0 + (w1 - w0) * f;
            const float d = std::abs ((((float) py - p0.y) * ux - ((float) px - p0.x) * uy) / std::max (softness, wv));
            if (! (d < 1.0f))
                continue;
            float alpha = a0 + (a1 - a0) * f;
            if (softness > wv)
                alpha *= wv / softness;
            if (! (alpha > 0.0f))
                continue;
            const float e = u < 0.0f ? u * e0 : (u > len ? (u - len) * e1 : 0.0f);
            if (e >= 1.0f)
                continue;
            const float q = e * e + d * d;
            if (q >= 1.0f)
                continue;
            const int v = std::clamp ((int) ((1.0f - std::sqrt (q)) * 255.0f * alpha), 0, 255);
            if (v != 0)
                row[px].blendColor (colour, (float) v / 255.0f);
        }
    }
}
} // namespace

void drawFibreStroke (SxImageRgbaBytes& target, uint32_t colour, SxFloatPoint p0, float w0, float a0,
                      SxFloatPoint p1, float w1, float a1, float softness)
{
    drawFibreStrokeRows (target, colour, p0, w0, a0, p1, w1, a1, softness, 0, target.height - 1);
}

void drawPaperFibres (SxImageRgbaBytes& target, const SxImageRgbaBytes* colourSource, const SxImageAlphaByte* rimMask,
                      float density, float length, bool useSourceColor, uint32_t colour, float strokeWidth, float s)
{
    const int width = target.width, height = target.height;
    if (target.data == nullptr || ! sameSize (rimMask, width, height))
        return;
    if (! (density != 0.0f) || ! (s > 0.0f))
        return;
    const float p = (1.0f / density) * (1.0f / density) / s;
    const float L = length * s;
    const bool fromSource = useSourceColor && colourSource != nullptr && colourSource->data != nullptr
                         && colourSource->width > 0 && colourSource->height > 0;
    const float sxr = fromSource ? (float) colourSource->width / (float) width : 1.0f;
    const float syr = fromSource ? (float) colourSource->height / (float) height : 1.0f;

    // A fibre starts from a rim pixel and reaches at most half its length
    // and its width (or softness) away from it, up or down.
    const double reachRows = std::ceil (0.5 * std::abs ((double) L) + (double) std::max (s, strokeWidth)) + 2.0;
    const bool banded = std::isfinite (reachRows) && std::isfinite (strokeWidth) && reachRows < (double) height;
    const int reach = banded ? (int) reachRows : height;

    // The two ends of the fibre from rim pixel (x, y), k = y x width + x,
    // with the random values of `random`.
    auto fibreEnds = [L] (auto&& random, int x, int y, int k) {
        const SxFloatPoint start ((float) x + (random (k + 1, 0) - 0.5f) * L, (float) y + (random (k + 3, 0) - 0.5f) * L);
        const SxFloatPoint end ((float) x + (random (k + 2, 0) - 0.5f) * L, (float) y + (random (k + 4, 0) - 0.5f) * L);
        return std::make_pair (start, end);
    };

    // The last rim pixel a walk met, and whether it drew a fibre.
    struct LastValue
    {
        int x = -1, y = -1, k = 0;
        bool drew = false;
    };

    // Every band walks the rim pixels in the same order (rows, then columns)
    // and draws the part of each fibre on its own rows, so every pixel
    // blends the same fibres in the same order whatever the split. The
    // random values come from randomValueAt, which any thread may call.
    auto rows = [&] (int top, int bottom, LastValue& last) {
        const int fromRow = std::max (0, top - reach), toRow = std::min (height - 1, bottom + reach);
        for (int y = fromRow; y <= toRow; ++y)
        {
            const uint8_t* rim = rimMask->data + (size_t) y * (size_t) width;
            for (int x = 0; x < width; ++x)
            {
                const int m = rim[x];
                if (m == 0)
                    continue;
                const int k = (int) ((int64_t) y * width + x);
                const float r = randomValueAt (k, 0);
                const bool draws = (float) m * p / 255.0f > r;
                last = { x, y, k, draws };
                if (! draws)
                    continue;
                const auto ends = fibreEnds (randomValueAt, x, y, k);
                uint32_t c = colour;
                if (fromSource)
                {
                    int cx = x, cy = y;
                    if (sxr != 1.0f || syr != 1.0f)
                    {
                        cx = std::clamp ((int) ((float) x * sxr), 0, colourSource->width - 1);
                        cy = std::clamp ((int) ((float) y * syr), 0, colourSource->height - 1);
                    }
                    c = colourSource->data[(size_t) cy * (size_t) colourSource->width + (size_t) cx].toWord();
                }
                drawFibreStrokeRows (target, c, ends.first, strokeWidth, 1.0f, ends.second, strokeWidth, 1.0f, s, top, bottom);
            }
        }
    };

    LastValue last;
    if (banded)
    {
        const auto pieces = computeRowPieces (getNumCpusCached(), height);
        std::vector<LastValue> lasts (pieces.size());
        SxRowBandOptions options;
        options.name = "FibreBandThread";
        runRowPieces (pieces, [&] (size_t index, int top, int bottom) { rows (top, bottom, lasts[index]); }, options);
        // The rim pixel met last in the walk of all the rows: that of the
        // last piece that met one (its walk reaches as far down as any).
        for (size_t i = pieces.size(); i-- > 0 && last.x < 0;)
            last = lasts[i];
    }
    else
    {
        rows (0, height - 1, last);
    }

    // The shared generator is left as drawing the values one by one from it
    // leaves it: the last pixel's values are drawn from it again.
    if (last.x >= 0)
    {
        (void) randomAt (last.k, 0);
        if (last.drew)
            (void) fibreEnds (randomAt, last.x, last.y, last.k);
    }
}

//==============================================================================
bool renderRipEdge (SxImageRgbaBytes* target, const SxImageRgbaBytes* source, SxImageAlphaByte* ripMask,
                    SxHeightMap* heightMap, SxImageAlphaByte* rimMask, float W, float M, uint32_t rimColor, int seed,
                    int style, float heightScale, float s, bool fullQuality, SxShading* shading, float textureDepthFactor,
                    const SxCancelCheck& cancel, const std::function<void()>& ripMaskDone)
{
    const auto stopped = [&cancel] { return cancel && cancel(); };

    if (target == nullptr || target->data == nullptr || source == nullptr || source->data == nullptr)
        return true;
    const int w = target->width, h = target->height;
    const size_t count = (size_t) std::max (w, 0) * (size_t) std::max (h, 0);

    // Nothing drawn leaves a separate target as it was; a target that is
    // the source becomes transparent, as a separate new one would stay.
    const bool inPlace = target == source;
    const auto drawNothing = [&] {
        if (inPlace)
            std::fill (target->data, target->data + count, SxPixel::fromWord (0));
        return true;
    };

    if (w <= 0 || h <= 0 || source->width != w || source->height != h || ! sameSize (ripMask, w, h))
        return drawNothing();
    if (rimMask != nullptr && ! sameSize (rimMask, w, h))
        rimMask = nullptr;
    if (heightMap != nullptr && (heightMap->data == nullptr || heightMap->width != w || heightMap->height != h))
        heightMap = nullptr;
    if (! std::isfinite (W) || ! std::isfinite (M) || ! std::isfinite (s) || ! std::isfinite (heightScale))
        return drawNothing();

    // 1. Coverage: the rip mask scaled by the source's alpha.
    // (The pointers are taken once: a byte store could otherwise alias them.)
    forPixelsInBands (w, h, [&] (size_t begin, size_t end) {
        uint8_t* const mask = ripMask->data;
        const SxPixel* const face = source->data;
        for (size_t i = begin; i < end; ++i)
            mask[i] = (uint8_t) div255 (mask[i] * face[i].a);
    });

    if (stopped())
        return false;

    // 2. The outer and inner outlines. The straight style's outer outline
    // and both of the flat style's are the rip mask itself: they are read
    // from it, not copied.
    const bool outerIsMask = style == 1 || style == 3;
    const bool innerIsMask = style == 3;
    std::optional<SxImageAlphaByte> ownOuter, ownInner;
    if (! outerIsMask)
        ownOuter.emplace (w, h);
    if (! innerIsMask)
        ownInner.emplace (w, h);
    SxImageAlphaByte& outer = outerIsMask ? *ripMask : *ownOuter;
    SxImageAlphaByte& inner = innerIsMask ? *ripMask : *ownInner;
    if (outer.data == nullptr || inner.data == nullptr)
        return drawNothing();
    float A = 0.0f;
    switch (style)
    {
        case 0:
        {
            A = (W * 0.9f + 0.1f) * 30.0f;
            SxImageAlphaByte mid (w, h);
            SxBevelStraight straight;
            bevelMask (ripMask, &mid, truncScaled (s * A * 0.5f), true, &straight);
            if (stopped())
                return false;
            const float k = (float) (((double) ((M * 3.0f + 1.5f) * s) * ((double) A / 20.0)) / 20.0 * 25.0);
            SxBevelRipOutside ragOut;
            ragOut.noise.setSeed (seed + 2);
            ragOut.noiseScale = k;
            bevelMask (&mid, &outer, truncScaled (s * A), false, &ragOut);
            fractionalBlurAlpha (&outer, &outer, s * 1.25f, nullptr);
            if (stopped())
                return false;
            SxBevelRipInside ragIn;
            ragIn.noise.setSeed (seed);
            ragIn.noiseScale = k;
            bevelMask (&mid, &inner, truncScaled (A * 1.5f * s), false, &ragIn);
            fractionalBlurAlpha (&inner, &inner, s, nullptr);
            break;
        }
        case 1:
        {
            A = (W * 0.8f + 0.2f) * 10.0f + 4.0f;
            SxBevelStraight straight;
            bevelMask (ripMask, &inner, truncScaled (s * A), false, &straight);
            break;
        }
        case 2:
        {
            A = (W * 0.8f + 0.2f) * 6.0f + 2.0f;
            const int n = truncScaled (s * A);
            SxBevelRipOutside ragOut;
            ragOut.noise.setSeed (seed + 2);
            ragOut.noiseScale = (float) (((double) ((M * 4.0f + 4.0f) * s) * ((double) A / 20.0)) / 20.0 * 25.0);
            bevelMask (ripMask, &outer, n, false, &ragOut);
            fractionalBlurAlpha (&outer, &outer, s * 0.75f, nullptr);
            if (stopped())
                return false;
            SxBevelRipInside ragIn;
            ragIn.noise.setSeed (seed);
            ragIn.noiseScale = (float) (((double) ((M * 6.0f + 4.0f) * s) * ((double) A / 20.0)) / 20.0 * 25.0);
            bevelMask (ripMask, &inner, n, false, &ragIn);
            fractionalBlurAlpha (&inner, &inner, s * 0.75f, nullptr);
            break;
        }
        case 3:
            break;
        default:
            break;
    }

    if (stopped())
        return false;

    // 3. The relief texture, needed only to light the torn rim; the pack's
    // cache keeps it decoded between renders (the lighting only reads it).
    SxRef<SxImageAlphaByte> texture;
    if (style == 0 && shading != nullptr)
        texture = getCachedPackGrayImage ("Generic_Shared_Content", "Newsprint_t");

    // 4. Painting: the rim colour through the outer outline, the paper's
    // face through the inner one (style 3 replaces the target instead). A
    // target that is the source starts transparent: each pixel of the
    // source is read before its place is written.
    // 5. The rim: the band between the two outlines.
    // 7. The rip mask becomes the outer outline screened with the inner one
    // (nothing after this pass reads the rip mask, and each pixel's outlines
    // are read before the mask's byte there is written: the outlines may be
    // the mask itself).
    // The three are one pass over the pixels.
    SxRef<SxImageAlphaByte> ownRim;
    if (rimMask == nullptr && style == 0 && shading != nullptr)
    {
        // The lighting below needs the rim to stay on it.
        ownRim = sxMakeRef<SxImageAlphaByte> (w, h);
        rimMask = ownRim->data != nullptr ? ownRim.get() : nullptr;
    }
    const SxPixel rimPixel = SxPixel::fromWord (rimColor);
    uint8_t* const rim = rimMask != nullptr ? rimMask->data : nullptr;
    forPixelsInBands (w, h, [&] (size_t begin, size_t end) {
        const uint8_t* const outerBytes = outer.data;
        const uint8_t* const innerBytes = inner.data;
        const SxPixel* const face = source->data;
        SxPixel* const out = target->data;
        uint8_t* const mask = ripMask->data;
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t o = outerBytes[i], n = innerBytes[i];
            const SxPixel src = face[i];
            SxPixel& dst = out[i];
            if (style == 3 && (n == 255 || n == 0))
            {
                // Both outlines are the mask: n / 255 x alpha is the alpha
                // itself (inside, where the mask stays 255) or 0 (outside,
                // where it stays 0), and there is no rim.
                SxPixel p = src;
                if (n == 0)
                    p.a = 0;
                if (! inPlace || p.a != src.a)
                    dst = p;
                if (rim != nullptr)
                    rim[i] = 0;
                continue;
            }
            if (style == 3)
            {
                SxPixel p = src;
                p.a = (uint8_t) (int) ((float) n / 255.0f * (float) src.a);
                // In place, an alpha that stays leaves the pixel untouched.
                if (! inPlace || p.a != src.a)
                    dst = p;
            }
            else
            {
                // Inside both outlines an opaque face pixel covers the rim;
                // outside both nothing is painted.
                if ((o & n) == 255 && src.a == 255)
                {
                    if (! inPlace)
                        dst = src;
                    if (rim != nullptr)
                        rim[i] = 0;
                    mask[i] = 255;
                    continue;
                }
                if ((o | n) == 0)
                {
                    if (inPlace)
                        dst = SxPixel::fromWord (0);
                    if (rim != nullptr)
                        rim[i] = 0;
                    mask[i] = 0;
                    continue;
                }
                if (inPlace)
                    dst = SxPixel::fromWord (0);
                if (o != 0)
                {
                    SxPixel c = rimPixel;
                    c.a = o;
                    compositePixelOver (dst, c.toWord());
                }
                if (n > 0)
                {
                    SxPixel p = src;
                    p.a = (uint8_t) (int) ((float) n / 255.0f * (float) src.a);
                    compositePixelOver (dst, p.toWord());
                }
            }
            if (rim != nullptr)
                rim[i] = (uint8_t) std::max (0, (int) o - (int) n);
            mask[i] = (uint8_t) (o + (255 - o) * n / 255);
        }
    });

    // Nothing after the painting reads the inner outline or the rip mask
    // (the outer outline read below is a mask of its own).
    ownInner.reset();
    if (ripMaskDone)
        ripMaskDone();

    if (stopped())
        return false;

    // 6. The raised, lit rim of the torn style.
    if (style == 0)
    {
        // The heights start from 0 and become the blurred inner bevel of the
        // outer outline / 255, which sets every one of them. Without the
        // caller's map the renderer makes its own only once the relief is
        // made and the outer outline gone, so that the map's pages never
        // share the memory with them; the relief goes once it is read.
        std::unique_ptr<SxHeightMap> ownMap;
        SxHeightMap* map = heightMap;
        auto ensureMap = [&] {
            if (map == nullptr)
            {
                ownMap = std::make_unique<SxHeightMap> (w, h);
                map = ownMap.get();
            }
            return map->data != nullptr;
        };
        std::optional<SxImageAlphaByte> relief (std::in_place, w, h);
        if (relief->data == nullptr)
        {
            relief.reset();
            if (ensureMap())
                std::fill (map->data, map->data + count, 0.0f);
        }
        else
        {
            if (stopped())
                return false;
            bevelMask (&outer, &*relief, truncScaled (A), false, nullptr);
            // Nor the outer one after the relief is made from it.
            ownOuter.reset();
            if (stopped())
                return false;
            boxBlurAlpha (&*relief, &*relief, s * 3.0f, nullptr);
            // The heights, scaled where they are above 0, in one pass.
            if (ensureMap())
            {
                const uint8_t* const reliefBytes = relief->data;
                forPixelsInBands (w, h, [&] (size_t begin, size_t end) {
                    for (size_t i = begin; i < end; ++i)
                    {
                        float v = (float) reliefBytes[i] / 255.0f;
                        if (v > 0.0f)
                            v *= heightScale;
                        map->data[i] = v;
                    }
                });
            }
            relief.reset();
        }

        if (map != nullptr && map->data != nullptr)
        {
            if (shading != nullptr && rimMask != nullptr)
            {
                SxMaterial material;
                material.textureDepth = textureDepthFactor * 0.1f;
                material.heightTexture = texture.get();
                material.tileTexture = true;
                material.textureScale = 0.35f;
                material.reflection = 0.0f;
                material.reflectionMap = nullptr;
                material.warp = 0.0f;
                material.prepare (map, fullQuality);
                material.resolutionScale = s;
                shading->prepareLights (*target, true);
                shading->prepared.normalZ = 0.2f / s / shading->depth;
                if (! shading->illuminate (target, *target, rimMask, *map, material, 1.0f, nullptr, cancel))
                    return false;
            }
        }
    }

    return true;
}
