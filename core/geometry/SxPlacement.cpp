/*
 * Carries a placed item between reference frames and to and from a property set. Saving writes the
 * document size beside the transform, and loading uses that size to choose how the values are
 * fitted to the new document. Both remap and loadFromPropertySet set centre, scale and orientation
 * first and call update() last.
 */
#include "core/geometry/SxPlacement.h"
#include "core/properties/SxPropertySet.h"

#include <algorithm>

void SxPlacement::remap (SxTransform newFrame, SxTransform oldFrame)
{
    scale = { scale.x * newFrame.scale.x / oldFrame.scale.x, scale.y * newFrame.scale.y / oldFrame.scale.y };

    SxFloatPoint p = center;
    oldFrame.documentToUnit (p);
    newFrame.unitToDocument (p);
    center = p;

    orientation += newFrame.orientation - oldFrame.orientation;
    update();
}

void SxPlacement::saveToPropertySet (SxPropertySet& parent, const juce::String& key,
                                     SxFloatPoint documentSize, int mode) const
{
    // A plain copy is rescaled, so saving leaves the item itself unchanged.
    SxTransform copy (center, orientation, scale);
    if (mode == 1)
        copy.rescale ({ 1000.0f, 1000.0f }, documentSize, 1);

    SxPropertySet set;
    // The real document size is stored even in mode 1, so a set saved with mode 1 has to be loaded
    // with mode 1 too; otherwise its 1000-space values would be read as document pixels.
    setPropertyFloat (set, "origImageSize.x", documentSize.x);
    setPropertyFloat (set, "origImageSize.y", documentSize.y);
    setPropertyFloat (set, "transform.center.x", copy.center.x);
    setPropertyFloat (set, "transform.center.y", copy.center.y);
    setPropertyFloat (set, "transform.scale.x", copy.scale.x);
    setPropertyFloat (set, "transform.scale.y", copy.scale.y);
    setPropertyDouble (set, "transform.orientation", copy.orientation);
    setPropertyInt (set, "isSelected", isSelected ? 1 : 0);
    set.storeAsXmlValue (parent, key);
}

void SxPlacement::loadFromPropertySet (SxPropertySet& parent, const juce::String& key,
                                       SxFloatPoint documentSize, int mode)
{
    const SxPropertySet set = createPropertySetFromXmlValue (parent, key);
    auto read = [&set] (const char* name) { return readStoredFloat (set, name, 0.0f); };

    SxFloatPoint c (read ("transform.center.x"), read ("transform.center.y"));
    SxFloatPoint s (read ("transform.scale.x"), read ("transform.scale.y"));
    const double angle = readStoredDouble (set, "transform.orientation", 0.0);
    const SxFloatPoint stored (read ("origImageSize.x"), read ("origImageSize.y"));
    isSelected = set.getIntValue ("isSelected", 0) != 0;

    if (mode == 1 || stored.x == 0.0f || stored.y == 0.0f)
    {
        const SxFloatPoint space (1000.0f, 1000.0f);
        c.rescale (documentSize, space, mode);
        // Mode 4 adds a centring offset, which suits a position but not a size; mode 3 uses the
        // same smaller ratio without it.
        s.rescale (documentSize, space, mode == 4 ? 3 : mode);
    }
    else
    {
        // From 200 x 100 to 400 x 400, k is 2: a centre at (100, 50) goes to (200, 200), the
        // middle again.
        const float k = std::min (documentSize.x / stored.x, documentSize.y / stored.y);
        s = { s.x * k, s.y * k };
        c = { c.x * k + (documentSize.x - stored.x * k) * 0.5f, c.y * k + (documentSize.y - stored.y * k) * 0.5f };
    }

    center = c;
    scale = s;
    orientation = angle;
    update();
}
