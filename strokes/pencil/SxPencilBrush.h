#pragma once

#include "core/images/SxPixel.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/stroke/SxStroke.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

// The brush of the pencil drawings: a circular stamp that fades with the
// fourth power of the fading band, (s^4 x opacity) instead of a smoothstep,
// so it drops off much faster away from the centre. A shaped pencil brush
// builds the same stamp as SxBrush.
class SxPencilBrush : public SxBrush
{
public:
    using SxBrush::SxBrush;

    void rebuildStamp() override;
};

// The pencil drawing drivers. Each builds strokes from the source with a
// pencil brush of the diameter truncated to a whole number (softness 1,
// opacity 1) and draws them onto the destination with the pencil renderer
// (resampled, with the grain and the optional paper texture at its scale).
// The source and the destination may be the same picture: the strokes are
// then built from an unchanged copy. `random` drives the renderer's stroke
// shuffle (null: the framework's system generator).

// Lightness hatching (count grid cells, length, variation, base angle) plus
// line strokes at density `count`.
void drawPencilSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int count, int seed,
                       float length, float variation, float diameter, float baseAngle, float grain,
                       const SxImageAlphaByte* paperTexture, float textureScale, juce::Random* random = nullptr);

// Line strokes alone.
void drawPencilLines (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int density, int seed,
                      float diameter, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                      juce::Random* random = nullptr);

// Edge-line strokes found on a copy of the source fitted into 1501 x 1501
// pixels, mapped back into the source's coordinates and all given `colour`;
// appended to the list.
void buildScaledEdgeStrokes (const SxImageRgbaBytes& source, SxStrokeList& strokes, int density, int seed,
                             float diameter, SxPixel colour, float edgeSoftness);

// The working size buildScaledEdgeStrokes uses for a source of this size.
SxFloatPoint scaledEdgeWorkingSize (int width, int height);

// Edge-line strokes of one colour drawn onto the destination.
void drawPencilEdgeLines (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int density, int seed,
                          float diameter, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                          SxPixel colour, float edgeSoftness, juce::Random* random = nullptr);
