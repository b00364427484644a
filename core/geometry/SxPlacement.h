#pragma once

#include "core/geometry/SxTransform.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// A rotated rectangle that can be selected on the canvas, saved into a
// property set, reloaded for a document of another size and re-expressed from
// one reference frame into another. Placed items of the layers derive from it.
class SxPlacement : public SxTransform
{
public:
    SxPlacement() = default;

    // Carries the item from oldFrame into newFrame: size scaled by the frames'
    // size ratio, centre through the frames' unit squares, orientation turned
    // by the frames' difference.
    virtual void remap (SxTransform newFrame, SxTransform oldFrame);

    // Stores a child set under key: the document size, the centre, size and
    // orientation (mode 1: relative to a 1000 x 1000 document) and the
    // selection flag.
    virtual void saveToPropertySet (SxPropertySet& parent, const juce::String& key,
                                    SxFloatPoint documentSize, int mode) const;

    // Reads the child set back for a document of documentSize: values of a
    // 1000 x 1000 space (mode 1, or no stored document size) are rescaled with
    // the mode; values of another document keep their aspect, centred.
    virtual void loadFromPropertySet (SxPropertySet& parent, const juce::String& key,
                                      SxFloatPoint documentSize, int mode);

    bool isSelected = false;
};
