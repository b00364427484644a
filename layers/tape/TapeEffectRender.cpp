// The tape layer's render: the strip with its serrated ends, cut by the
// paths, its relief (texture, wrinkle and a little of what lies below), its
// tinted colour, the lighting and the drop shadow; and the quick preview
// drawn while the strip is moved.
#include "layers/tape/TapeEffect.h"

#include "core/content/SxResourcePack.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "layers/stack/LayerPixels.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRowBands.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using layerpixels::pixelRange;
using layerpixels::wholeOf;

// What each style makes of the strip.
struct StyleLook
{
    const char* texture;     // grey item of the "Canvas" group, or null
    float specular, glossiness;
    bool reflectionMap;      // "CHROME_2" as the material's reflection picture
    float reflection;        // its weight
    float textureScale;
    float depthFactor;       // texture depth = (T x 0.9 + 0.2) x this (style 0: see below)
    SxPixel base;
    bool translucent;
    float shadowStrength;    // factor on the first light's shadow strength
    float D, B;
    float tintFactor;        // F = ripColorStrength x this
};

const StyleLook kStyles[4] = {
    { "SketchPaper_t", 0.65f, 0.75f, false, 0.0f, 0.5f, 0.0f, SxPixel (63, 191, 191, 191), true, 0.35f, 7.0f, 1.0f, 0.2f },
    { "Vellum_right_t", 0.0f, 0.75f, false, 0.0f, 0.25f, 0.0725f, SxPixel (255, 226, 226, 212), false, 0.5f, 1.4f, 2.5f, 0.5f },
    { "Canvas_Small_t", 0.45f, 0.8f, true, 0.5f, 0.95f, 0.0225f, SxPixel (255, 155, 155, 155), false, 0.5f, 7.0f, 1.0f, 1.0f },
    { "Canvas_Small_t", 0.0f, 0.75f, true, 0.0f, 0.75f, 0.04f, SxPixel (255, 244, 244, 232), false, 0.35f, 3.5f, 0.75f, 0.5f },
};

// Rows per step of the strip's bands (between cancel checks).
constexpr int stripRowsPerStep = 32;

// False when the cancel check stopped the bands.
bool inRowBands (int width, int rowCount, const SxRowsFunction& rows, const SxCancelCheck& cancel)
{
    SxRowBandOptions options;
    options.rowsPerStep = stripRowsPerStep;
    options.cancel = &cancel;
    options.name = "TapeStripThread";
    return runInRowBands (width, rowCount, rows, options);
}
} // namespace

//==============================================================================
void TapeEffect::rasterizePointMasks (SxImageAlphaByte& mask, std::vector<SxPointMask> masks, SxFloatPoint offset) const
{
    if (mask.isNull())
        return;

    for (size_t i = 0; i < masks.size(); ++i)
    {
        SxPointList points = masks[i].points;
        points.translate (offset);
        const bool cut = i < pointMasks.size() ? pointMasks[i].subtract : masks[i].subtract;
        points.fillIntoMask (mask, cut ? 0 : 255);
    }
}

//==============================================================================
void TapeEffect::render (LayerRenderParams& params)
{
    // The base render's first steps without its copy of the picture below:
    // the add-ons hear of the render, then the output picture is made. Only
    // its size matters here: renderIfNeeded fills the render region from
    // the picture below before composing the strip.
    tellAddonsRender (params);
    allocateOutputImage (params);
    tapeImage.reset();

    if (params.imageSoFar == nullptr || params.imageSoFar->isNull() || outputImage == nullptr)
        return;

    SxStageClock<RenderStageTimes> clock (stageTimes);
    const auto& below = *params.imageSoFar;
    const int w = below.width, h = below.height;

    auto tape = sxMakeRef<SxImageRgbaBytes> (w, h);
    auto cuts = sxMakeRef<SxImageAlphaByte> (w, h);
    auto under = sxMakeRef<SxImageAlphaByte> (w, h);
    SxHeightMap map (w, h);
    if (tape->isNull() || cuts->isNull() || under->isNull() || map.isEmpty())
        return;

    // The cut mask: the strip everywhere but inside the cuts.
    std::memset (cuts->data, 255, (size_t) w * (size_t) h);
    rasterizePointMasks (*cuts, pointMasks, {});

    // Settings come from sliders of 0 .. 1; a damaged document may hold
    // anything, which must not turn into endless teeth or noise positions.
    const float wrinkleAmount = std::clamp (wrinkle, 0.0f, 1.0f);
    const float wrinkleSize = std::clamp (wrinkleScale, 0.0f, 1.0f);
    const float teeth = std::clamp (serration, 0.0f, 1.0f);
    const float T = std::clamp (textureStrength, 0.0f, 1.0f);
    const float tint = std::clamp (ripColorStrength, 0.0f, 1.0f);
    const float depth = std::clamp (overallDepth, 0.0f, 1.0f);
    const float s = params.scale > 0.0f && std::isfinite (params.scale) ? params.scale : 1.0f;

    // The strip.
    auto& item = *tapeItem;
    const float sizeX = item.scale.x, sizeY = item.scale.y;
    item.update();
    SxFloatRect R = item.getBoundingBox();
    R.clipTo (wholeOf (*outputImage));

    // The surface of the style.
    const auto reflection = loadPackColorImage (reflectionGroup(), "CHROME_2");
    SxMaterial material;
    SxShading lighting (*shading);
    SxRef<SxImageAlphaByte> texture;
    SxPixel base (0, 0, 0, 0);
    float D = depth * 7.0f, B = 1.0f, F = 0.5f;

    if (tapeStyle >= 0 && tapeStyle <= 3)
    {
        const auto& look = kStyles[tapeStyle];
        texture = loadPackGrayImage (textureGroup(), look.texture);
        if (texture != nullptr && texture->isNull())
            texture.reset();

        material.specular = look.specular;
        material.glossiness = look.glossiness;
        material.reflectionMap = look.reflectionMap && reflection != nullptr && ! reflection->isNull() ? reflection.get() : nullptr;
        material.reflection = look.reflection;
        material.textureScale = look.textureScale;
        material.textureDepth = tapeStyle == 0 ? (wrinkleAmount * 0.05f + 0.025f) * (T * 0.9f + 0.2f)
                                               : (T * 0.9f + 0.2f) * look.depthFactor;
        material.tileTexture = true;
        material.heightTexture = texture.get();
        base = look.base;
        D = look.D;
        B = look.B;
        F = tint * look.tintFactor;

        material.prepare (&map, params.fullQuality);
        lighting.illuminateAsTranslucent = look.translucent;
        if (auto* first = lighting.lights.getFirst())
        {
            first->shadowHeight *= 0.1f;
            first->shadowRadius *= 0.2f;
            first->shadowStrength *= look.shadowStrength;
        }
    }

    const float k = 1.05f / ((wrinkleSize * 0.5f + 0.5f) * 0.5f * s);

    // A little of the coverage below lifts the strip where it lies on paper.
    if (params.coverageMask != nullptr && ! params.coverageMask->isNull())
        under->copyPixelsFrom (*params.coverageMask);
    else
        under->setFromImageFirstChannel (below);
    if (under->isNull())
        return;
    // Only the strip's pixels read it: the blur keeps to them (each reads the
    // unblurred neighbours around it all the same).
    boxBlurAlpha (under.get(), under.get(), s * 1.75f, &R);

    SxOctaveNoise noise;
    noise.init (sxTruncToInt (seed * 2000.0f));

    SxPixel colour = base;
    blendPixelTowards (colour, ripColor.toWord(), F);
    const int colourAlpha = colour.a;
    const float lift = (wrinkleAmount * 0.8f + 0.2f) * B;
    const float serrationSize = teeth * 1.2f + 0.45f;
    const SxFloatPoint centre ((float) w * 0.5f, (float) h * 0.5f);
    const float angle = -(float) item.orientation;
    clock.lap (&RenderStageTimes::setUp);

    int x0, y0, x1, y1;
    if (! item.isDegenerate() && pixelRange (R, w, h, x0, y0, x1, y1))
    {
        // Every pixel of the strip depends on its own position alone: the
        // rows are split into bands.
        const bool done = inRowBands (x1 - x0 + 1, y1 - y0 + 1, [&] (int top, int bottom) {
            const int first = y0 + top, last = y0 + bottom;
            for (int y = first; y <= last; ++y)
            {
                float* heights = map.getRow (y);
                SxPixel* row = tape->getRow (y);
                const uint8_t* cutRow = cuts->data + (size_t) y * (size_t) w;
                const uint8_t* underRow = under->data + (size_t) y * (size_t) w;

                for (int x = x0; x <= x1; ++x)
                {
                    SxFloatPoint uv ((float) x, (float) y);
                    item.documentToUnit (uv);
                    const float u = uv.x, v = uv.y;
                    if (! (u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f))
                        continue;

                    const float X = u * sizeX, Y = v * sizeY;
                    const float wy = std::min ({ Y, 1.5f, sizeY - Y });
                    const float c = std::cos (30.0f * v / (serrationSize + 0.2f));
                    const float S = serrationSize * (c * c) * sizeY * 0.05f;
                    const float wx = std::min ({ X - S, 1.5f, (sizeX - X) - S });
                    const float W = wx * wy * 0.44444445f;
                    if (W <= 0.0f || cutRow[x] == 0)
                        continue;

                    const float t = material.sampleTextureHeight (X, Y, (float) map.width, (float) map.height);

                    SxFloatPoint p ((float) x, (float) y);
                    p.rotateAround (angle, centre);
                    const float n = noise.getWarpedValue (p.x * 0.00125f * k, p.y * 0.00125f * 3.0f * k, 1) - 0.25f;

                    heights[x] += (lift * n * W + t * W + (float) underRow[x] / 255.0f * 0.05f) * D;

                    const int a = std::clamp ((int) ((float) cutRow[x] * W), 0, 255);
                    SxPixel c2 = colour;
                    const int ta = colourAlpha * a;
                    c2.a = (uint8_t) ((ta + ((ta + 128) >> 8) + 128) >> 8);
                    compositePixelOver (row[x], c2.toWord());
                }
            }
        }, params.cancelCheck());
        if (! done)
            return;
    }
    clock.lap (&RenderStageTimes::strip);

    // The lighting sees the relief alone.
    under.reset();
    cuts.reset();
    material.textureDepth = 0.0f;
    material.heightTexture = nullptr;
    texture.reset();

    if (params.isCancelled())
        return;
    lighting.prepareLights (*tape, true);
    if (! lighting.illuminate (tape.get(), *tape, nullptr, map, material, 1.0f, nullptr, params.cancelCheck()))
        return;
    clock.lap (&RenderStageTimes::lighting);
    if (params.isCancelled())
        return;
    lighting.renderDropShadows (tape.get(), nullptr, &map, nullptr, s, 1.0f / ((D / 7.0f) * B), true);
    clock.lap (&RenderStageTimes::shadows);

    // Only a finished strip is kept.
    if (params.isCancelled())
        return;
    tapeImage = tape;

    if (! params.fullQuality)
        buildTapePreview ({});
    clock.lap (&RenderStageTimes::preview);
}

SxImageRgbaBytes* TapeEffect::renderIfNeeded (LayerRenderParams& params)
{
    if (params.imageSoFar == nullptr)
        return outputImage.get();

    const bool overlay = params.editingOverlay && isSelected();

    // A tape picture released after a full-quality compose is made again
    // before it is composed.
    if (dirty || ! hasOutputMatching (params.imageSoFar) || (tapeImage == nullptr && ! overlay))
    {
        dirty = false;
        render (params);

        // Nothing is composed from a stopped render.
        if (params.isCancelled())
            return outputImage.get();
    }

    if (outputImage == nullptr)
        return nullptr;

    // Only the render region changes.
    auto& output = *outputImage;
    SxFloatRect region = params.bounds;
    region.clipTo (wholeOf (output));

    if (params.imageSoFar != params.baseImage)
        output.blitFrom (*params.imageSoFar, region, SxFloatPoint (region.left, region.top));
    else
        output.fillRect (region, SxPixel::makeWord (0, 255, 255, 255));

    if (overlay)
        drawEditingOverlay (output, params);
    else if (tapeImage != nullptr && tapeImage->width == output.width && tapeImage->height == output.height)
        output.compositeOver (*tapeImage, &region);

    if (params.fullQuality)
        tapeImage.reset();

    return outputImage.get();
}

void TapeEffect::discardUnfinishedRender()
{
    Layer::discardUnfinishedRender();

    // A stopped render keeps no strip; its preview went with the strip it
    // was made from.
    tapeImage.reset();
    tapePreview.reset();
}

//==============================================================================
void TapeEffect::buildTapePreview (SxFloatPoint offset)
{
    tapePreview.reset();
    if (tapeImage == nullptr || tapeImage->isNull())
        return;

    SxTransform placement (tapeItem->center + offset, tapeItem->orientation, tapeItem->scale);
    placement.update();

    const int pw = sxTruncToInt (placement.scale.x), ph = sxTruncToInt (placement.scale.y);

    // Nearest samples of the strip never need more pixels than a few times
    // the tape picture's own: a damaged size makes no preview.
    if (pw <= 0 || ph <= 0 || (int64_t) pw * ph > 4 * tapeImage->getPixelCount() + 4096)
        return;

    auto preview = sxMakeRef<SxImageRgbaBytes> (pw, ph);
    if (preview->isNull())
        return;

    const auto& tape = *tapeImage;
    for (int j = 0; j < ph; ++j)
    {
        SxPixel* row = preview->getRow (j);
        for (int i = 0; i < pw; ++i)
        {
            SxFloatPoint p ((float) i / placement.scale.x, (float) j / placement.scale.y);
            placement.unitToDocument (p);
            const int x = sxTruncToInt (p.x), y = sxTruncToInt (p.y);
            if (p.x >= 0.0f && p.y >= 0.0f && x < tape.width && y < tape.height)
                row[i] = tape.getRow (y)[x];
        }
    }

    tapePreview = preview;
}

void TapeEffect::drawEditingOverlay (SxImageRgbaBytes& picture, const LayerRenderParams& params)
{
    tapeItem->update();
    if (tapePreview == nullptr || tapePreview->isNull())
        return;

    SxFloatRect limit = params.bounds;
    limit.clipTo (wholeOf (picture));

    int x0, y0, x1, y1;
    if (! pixelRange (tapeItem->getBoundingBox(), picture.width, picture.height, x0, y0, x1, y1))
        return;
    x0 = std::max (x0, sxTruncToInt (limit.left));
    y0 = std::max (y0, sxTruncToInt (limit.top));
    x1 = std::min (x1, sxTruncToInt (limit.right));
    y1 = std::min (y1, sxTruncToInt (limit.bottom));

    const auto& preview = *tapePreview;
    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = picture.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint uv ((float) x, (float) y);
            tapeItem->documentToUnit (uv);
            if (! (uv.x >= 0.0f && uv.x < 1.0f && uv.y >= 0.0f && uv.y < 1.0f))
                continue;
            const float px = uv.x * (float) preview.width, py = uv.y * (float) preview.height;
            const SxPixel p = params.fullQuality ? preview.sampleAt (px, py, 1) : preview.getPixel ((int) px, (int) py);
            compositePixelOver (row[x], p.toWord());
        }
    }
}
