#pragma once

#include "core/geometry/SxPointList.h"
#include "core/images/SxPixel.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageRgbaBytes;

// One stroke of the stroke library: a poly-line in picture pixels (with the
// size of the picture it belongs to) and the colour, opacity, diameter and
// softness it is drawn with. Style 1 erases; every other style paints.
class SxStroke
{
public:
    // An empty line, opaque white, opacity 1, diameter 10, softness 1, style 0.
    SxStroke();

    // Takes over the line (the argument is left empty) with its reference
    // size; diameter 10, softness 1, style 0.
    SxStroke (SxPointList& line, SxPixel colour, float opacity);

    SxStroke (const SxStroke&) = default;
    SxStroke (SxStroke&&) noexcept = default;
    SxStroke& operator= (const SxStroke&) = default;
    SxStroke& operator= (SxStroke&&) noexcept = default;

    virtual ~SxStroke();

    // Maps the stroke from a picture of oldSize to one of newSize: each axis
    // of the line by its own ratio, the diameter by the horizontal ratio. A
    // zero old size leaves the stroke as it is.
    virtual void rescale (SxFloatPoint newSize, SxFloatPoint oldSize);

    // Stores the stroke as a child set (XML text) under `key` of `parent`.
    virtual void saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const;

    // Replaces the stroke from the child set under `key`; keys the set lacks
    // take their stored defaults (white, opacity 1, diameter 50, softness 1,
    // style 0), and so do numbers that are not finite or too large for a
    // float. A missing key, or text that is not a stored stroke (a stored
    // set with its "mLine"), leaves the stroke unchanged and says why in
    // `reason` when given. Returns whether the stroke was replaced.
    virtual bool loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key,
                                      juce::String* reason = nullptr);

    void setDiameter (float d) { mDiameter = d; }
    float getDiameter() const { return mDiameter; }
    void setSoftness (float s) { mSoftness = s; }
    float getSoftness() const { return mSoftness; }
    void setOpacity (float o) { mOpacity = o; }
    float getOpacity() const { return mOpacity; }
    void setColor (SxPixel c) { mColor = c; }
    SxPixel getColor() const { return mColor; }

    SxPointList mLine;
    SxPixel mColor { 255, 255, 255, 255 };
    float mOpacity = 1.0f;
    float mDiameter = 10.0f;
    float mSoftness = 1.0f;
    int strokeStyle = 0;
};

// The stroke list that generators append to and renderers consume.
using SxStrokeList = std::vector<SxStroke>;

// Reorders the list repeatably for a seed through the shared generator:
// for i = 0 .. n - 2 stroke i swaps with stroke max(trunc(r x n - 1), 0).
// Lists of fewer than two strokes stay. Returns the number of swaps (n - 1).
int shuffleStrokes (SxStrokeList& strokes, int seed);

// Gives every stroke with a point the colour of the picture under its middle
// point (index trunc(count x 0.5), clamped into the picture).
void colourStrokesFromImage (const SxImageRgbaBytes& picture, SxStrokeList& strokes);
