#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "core/images/SxSmartPtr.h"
#include "strokes/stroke/SxStroke.h"

#include <juce_core/juce_core.h>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Pencil rendering: strokes stamped dab by dab through a brush with a fading
// tail, roughened by a paper texture that thins the drawn layer's alpha, and
// laid over the picture.

// One dab of the colour through the brush's stamp at scale 1: each covered
// pixel gets the colour at K b opacity / 65025, b the stamp byte (0 skips)
// and K the tiled texture byte times (grain + 0.15), clamped (255 without a
// texture).
void paintPencilDab (SxImageRgbaBytes& destination, SxFloatPoint centre, SxPixel colour, SxBrush& brush,
                     float opacity, float grain, const SxImageAlphaByte* texture);

// The shuffle of the stroke renderers: for i = 0 .. n - 2 stroke i swaps with
// stroke max(trunc(r n - 1), 0), r from `random` (the framework's system
// generator when null, so two renders differ). Lists of fewer than two strokes
// stay.
void shuffleStrokesForRendering (SxStrokeList& strokes, juce::Random* random);

// Replaces the line of every stroke with a point by the line resampled at
// `spacing`, keeping its reference size.
void resampleStrokes (SxStrokeList& strokes, float spacing);

// The fading tail of a stroke of `count` points: 1 up to the middle point
// (index trunc(count / 2)), then (1 - (k - half) / (count - half))^2.
float pencilTaper (int index, int count);

// What the stroke renderers do before drawing: the strokes are moved from
// `strokes` (left empty) into `list`, shuffled, and resampled at 0.0405 x
// brush diameter when asked; the result is a copy of the destination to draw
// them on, null (with nothing shuffled) when the destination is empty or
// cannot be copied.
SxRef<SxImageRgbaBytes> takeStrokesForRendering (SxImageRgbaBytes& destination, SxStrokeList& strokes,
                                                 SxStrokeList& list, const SxBrush& brush, bool resample,
                                                 juce::Random* random);

// Calls dab (point, opacity) for the dabs of a stroke: a one-point stroke is
// one dab at the stroke's opacity; otherwise every point after the first that
// differs from the one before, at its tapered opacity.
template <class Dab>
void forEachTaperedDab (const SxStroke& stroke, Dab&& dab)
{
    const int c = stroke.mLine.size();
    if (c == 1)
    {
        dab (stroke.mLine[0], stroke.mOpacity);
        return;
    }
    for (int k = 1; k < c; ++k)
        if (! (stroke.mLine[k] == stroke.mLine[k - 1]))
            dab (stroke.mLine[k], pencilTaper (k, c) * stroke.mOpacity);
}

// Draws the strokes onto a copy of the destination (shuffled, resampled at
// 0.0405 x brush diameter when asked, each point that differs from the one
// before stamped with the stroke's colour at its tapered opacity; a one-point
// stroke is one dab), thins that copy's alpha by the paper texture when given
// (threshold grain x 0.75, soft) and lays it over the destination. The list
// is consumed (left empty). The source is not read; it may be the
// destination. `random` drives the shuffle (null: the system generator).
void renderPencilStrokes (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, SxStrokeList& strokes,
                          SxBrush& brush, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                          bool resample, juce::Random* random = nullptr);

// Writes the source's pixels into the destination (same size; may be the
// source) with their alpha thinned by the texture resized by `scale` (at
// least one pixel each way) and tiled. c = trunc(255 - threshold x 255); a
// texture byte g below c gives alpha 0. Soft: (g - c) / (255 - c) x 255 (0
// where that is 0 / 0). Hard: 255 from c on. The pixel's alpha becomes
// trunc(a / 255 x alpha).
void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& texture, float scale, float threshold, bool soft);

// Scales the mask's values by the texture resized by `scale` and tiled:
// linear g = (gain + 0.25) f, otherwise f through brightness -0.15 and then
// contrast 0.45; mask = g / 255 x m x amount + (1 - amount) x m.
void applyTextureToMask (SxImageAlphaByte& mask, const SxImageAlphaByte& texture, float scale, float gain,
                         bool linear, float amount);
