/*
 * Draws pencil strokes as rows of stamped dabs and roughens the result with a paper texture.
 * Rendering takes over the caller's strokes, shuffles and optionally resamples them, stamps them
 * onto a copy of the destination, thins that copy's alpha by the texture, and finally lays it over
 * the destination. The destination stays unchanged until that last step, so an early exit leaves
 * the picture as it was. The texture functions also work alone, on a picture's alpha or on a mask,
 * through a 256-entry table built once per call.
 */
#include "strokes/pencil/SxPencilRender.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterBytes.h"
#include "filters/adjust/SxContrastCurves.h"
#include "rendering/SxRandom.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/dabs/SxDabFootprint.h"

#include <algorithm>
#include <cmath>

namespace
{
// The stamp is fetched once per render and handed to every dab.
void pencilDab (SxImageRgbaBytes& destination, const SxImageAlphaByte& stamp, SxFloatPoint centre, uint32_t colour,
                float opacity, float grain, const SxImageAlphaByte* texture)
{
    // The loops visit just the rows and columns the footprint returns; subtracting y0 and x0 turns
    // a picture position into a stamp position.
    const auto f = SxDabFootprint::place (centre, stamp.width, stamp.height, destination.width, destination.height);
    if (f.isEmpty() || stamp.data == nullptr)
        return;
    const bool textured = texture != nullptr && texture->data != nullptr && texture->width > 0 && texture->height > 0;
    const float grainFactor = grain + 0.15f;

    for (int y = f.firstRow; y <= f.lastRow; ++y)
    {
        const uint8_t* stampRow = stamp.data + (size_t) (y - f.y0) * (size_t) stamp.width;
        SxPixel* row = destination.getRow (y);
        // The texture is tiled from the picture's origin, not the dab's, so overlapping dabs meet
        // the same grain at the same pixel.
        const uint8_t* textureRow = textured ? texture->data + (size_t) (y % texture->height) * (size_t) texture->width
                                             : nullptr;
        for (int x = f.firstColumn; x <= f.lastColumn; ++x)
        {
            const int b = stampRow[x - f.x0];
            if (b == 0)
                continue;
            const int k = textured ? truncToByte ((float) textureRow[x % texture->width] * grainFactor) : 255;
            // 65025 is 255 x 255, which brings the product of two bytes back to 0..1. With grain
            // 0.35 the factor is 0.5, so texture byte 200 gives k = 100, and a full stamp byte of
            // 255 then blends at about 0.39 x opacity.
            row[x].blendColor (colour, (float) (k * b) * opacity / 65025.0f);
        }
    }
}

SxRef<SxImageAlphaByte> resizedTexture (const SxImageAlphaByte& texture, float scale)
{
    // Works on a copy, so the caller's texture keeps its size. A side never drops below 1: 200
    // pixels at scale 0.001 truncate to 0 and become 1, which keeps the modulo used for tiling
    // valid.
    auto t = sxMakeRef<SxImageAlphaByte> (texture);
    const int w = std::max (1, sxTruncToIntPinned ((float) texture.width * scale));
    const int h = std::max (1, sxTruncToIntPinned ((float) texture.height * scale));
    if (w != t->width || h != t->height)
        t->resize (w, h, 1);
    if (t->isNull() || t->width <= 0 || t->height <= 0)
        return nullptr;
    return t;
}
} // namespace

void paintPencilDab (SxImageRgbaBytes& destination, SxFloatPoint centre, SxPixel colour, SxBrush& brush,
                     float opacity, float grain, const SxImageAlphaByte* texture)
{
    if (destination.isNull())
        return;
    // The stamp is requested again for each dab here; renderPencilStrokes avoids that by fetching
    // it once and calling pencilDab directly.
    const SxImageAlphaByte* stamp = brush.getStamp (1.0f);
    if (stamp != nullptr)
        pencilDab (destination, *stamp, centre, colour.toWord(), opacity, grain, texture);
}

void shuffleStrokesForRendering (SxStrokeList& strokes, juce::Random* random)
{
    const int n = (int) strokes.size();
    if (n < 2)
        return;
    for (int i = 0; i <= n - 2; ++i)
    {
        // One number is drawn per position, so a given generator state and list length lead to the
        // same order again.
        const float r = random != nullptr ? random->nextFloat() : systemRandom();
        // For n = 5, r = 0.5 gives trunc(1.5) = 1 and r = 0.1 gives trunc(-0.5) = 0. The clamp
        // keeps the index inside the list.
        const int j = std::clamp (sxTruncToIntPinned (r * (float) n - 1.0f), 0, n - 1);
        std::swap (strokes[(size_t) i], strokes[(size_t) j]);
    }
}

void resampleStrokes (SxStrokeList& strokes, float spacing)
{
    for (auto& stroke : strokes)
        if (! stroke.mLine.isEmpty())
            stroke.mLine = stroke.mLine.resampled (spacing);
}

float pencilTaper (int index, int count)
{
    const int half = (int) ((float) count * 0.5f);
    if (index <= half)
        return 1.0f;
    // For count = 10, half is 5: index 7 gives u = 0.6 and a taper of 0.36, and the last index, 9,
    // gives 0.04. The last point thus stays slightly above 0, and the divisor is at least 1 for
    // any non-empty stroke.
    const double u = 1.0 - (double) (index - half) / (double) (count - half);
    return (float) (u * u);
}

SxRef<SxImageRgbaBytes> takeStrokesForRendering (SxImageRgbaBytes& destination, SxStrokeList& strokes,
                                                 SxStrokeList& list, const SxBrush& brush, bool resample,
                                                 juce::Random* random)
{
    // Swapping before the checks empties the caller's list even when no canvas can be made. The
    // list passed in must be empty, or its strokes would end up in the caller's.
    list.swap (strokes);
    if (destination.isNull() || destination.width <= 0 || destination.height <= 0)
        return {};

    auto canvas = destination.clone();
    if (canvas == nullptr || canvas->isNull())
        return {};

    shuffleStrokesForRendering (list, random);
    // A brush of diameter 20 gives a spacing of 0.81, close enough for the dabs to merge into a
    // line.
    if (resample)
        resampleStrokes (list, brush.diameter * 0.135f * 0.3f);
    return canvas;
}

void renderPencilStrokes (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, SxStrokeList& strokes,
                          SxBrush& brush, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                          bool resample, juce::Random* random)
{
    juce::ignoreUnused (source);
    SxStrokeList list;
    auto canvas = takeStrokesForRendering (destination, strokes, list, brush, resample, random);
    if (canvas == nullptr)
        return;

    // The raw pointer is kept for the whole loop, which works because nothing in the loop touches
    // the brush. Without a stamp no dabs are drawn, but the texture and the final compositing
    // still run.
    const SxImageAlphaByte* stamp = brush.getStamp (1.0f);
    if (stamp != nullptr)
    {
        for (const auto& stroke : list)
        {
            const uint32_t colour = stroke.mColor.toWord();
            forEachTaperedDab (stroke, [&] (SxFloatPoint point, float opacity) {
                // With a null texture pencilDab ignores grain, so grain acts in this renderer
                // solely through the paper texture below.
                pencilDab (*canvas, *stamp, point, colour, opacity, grain, nullptr);
            });
        }
    }

    // Thins the canvas in place, before compositing, so that the destination, still without
    // strokes, shows through where the texture is dark.
    if (paperTexture != nullptr && ! paperTexture->isNull())
        applyTextureToAlpha (*canvas, *canvas, *paperTexture, textureScale, grain * 0.75f, true);

    destination.compositeOver (*canvas);
}

void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& texture, float scale, float threshold, bool soft)
{
    if (source.isNull() || destination.isNull() || texture.isNull())
        return;
    auto t = resizedTexture (texture, scale);
    if (t == nullptr)
        return;

    // A higher threshold lowers the cut-off and keeps more. Threshold 0.75 gives c = 63: bytes
    // below 63 vanish, and in soft mode 159 maps to 96 / 192 x 255, about 127.
    const int c = sxTruncToIntPinned (255.0f - threshold * 255.0f);
    uint8_t table[256];
    for (int g = 0; g < 256; ++g)
    {
        int a = 0;
        if (g >= c)
        {
            if (! soft)
                a = 255;
            else if (c != 255)
                a = truncToByte ((float) (g - c) / (float) (255 - c) * 255.0f);
        }
        table[g] = (uint8_t) a;
    }

    const int W = std::min (source.width, destination.width);
    const int H = std::min (source.height, destination.height);
    for (int y = 0; y < H; ++y)
    {
        const SxPixel* in = source.getRow (y);
        SxPixel* out = destination.getRow (y);
        const uint8_t* textureRow = t->data + (size_t) (y % t->height) * (size_t) t->width;
        for (int x = 0; x < W; ++x)
        {
            // The pixel is copied before anything is written, which is what lets source and
            // destination be the same picture. Its colour passes through unchanged.
            SxPixel p = in[x];
            const int a = table[textureRow[x % t->width]];
            p.a = (uint8_t) (int) ((float) a / 255.0f * (float) p.a);
            out[x] = p;
        }
    }
}

void applyTextureToMask (SxImageAlphaByte& mask, const SxImageAlphaByte& texture, float scale, float gain,
                         bool linear, float amount)
{
    if (mask.isNull() || texture.isNull())
        return;
    auto t = resizedTexture (texture, scale);
    if (t == nullptr)
        return;

    uint8_t table[256];
    for (int f = 0; f < 256; ++f)
    {
        // Gain counts in linear mode alone; 0.75 makes the factor 1 and leaves the texture bytes
        // as they are.
        if (linear)
            table[f] = (uint8_t) truncToByte ((gain + 0.25f) * (float) f);
        else
            table[f] = (uint8_t) truncToByte (
                255.0f * applyBrightnessContrast (applyBrightnessContrast ((float) f / 255.0f, -0.15f, 0.0f), 0.0f, 0.45f));
    }

    for (int y = 0; y < mask.height; ++y)
    {
        uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;
        const uint8_t* textureRow = t->data + (size_t) (y % t->height) * (size_t) t->width;
        for (int x = 0; x < mask.width; ++x)
        {
            const float m = (float) row[x];
            const float g = (float) table[textureRow[x % t->width]];
            // The amount mixes the textured value with the old one: g = 51, m = 200 and amount 0.5
            // give 20 + 100 = 120, and amount 0 leaves the mask unchanged.
            row[x] = (uint8_t) truncToByte (g / 255.0f * m * amount + (1.0f - amount) * m);
        }
    }
}
