#include "layers/masks/SxPointMask.h"

#include "core/geometry/SxPointListStorage.h"

void SxPointMask::transformPoints (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    for (auto& p : points)
        p.rescale (newSize, oldSize, mode);

    documentSize = newSize;
}

void savePointListToPropertySet (const SxPointMask& mask, juce::PropertySet& set, const juce::String& key)
{
    SxPointList list = mask.points;
    list.referenceSize = mask.documentSize;
    savePointListToPropertySet (list, set, key);
}

void loadPointListFromPropertySet (SxPointMask& mask, const juce::PropertySet& set, const juce::String& key)
{
    // The points are appended and the stored size is taken when present, as
    // the point list's own reader does.
    mask.points.referenceSize = mask.documentSize;
    loadPointListFromPropertySet (mask.points, set, key);
    mask.documentSize = mask.points.referenceSize;
    mask.points.referenceSize = {};
}
