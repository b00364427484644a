/*
 * Fills, rescales, stores and reloads single strokes, then works on whole lists of them. Saving
 * and loading share one child set and its key names, so a key renamed on one side alone no longer
 * finds its stored value. The list functions change strokes in place: one swaps their order, the
 * other overwrites their colours.
 */
#include "strokes/stroke/SxStroke.h"

#include "core/geometry/SxPointListStorage.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <utility>

SxStroke::SxStroke() = default;

SxStroke::SxStroke (SxPointList& line, SxPixel colour, float opacity)
    : mLine (std::move (line)), mColor (colour), mOpacity (opacity)
{
    // Moving from a list does not promise to empty it, so both parts are reset explicitly.
    line.points.clear();
    line.referenceSize = {};
}

SxStroke::~SxStroke() = default;

void SxStroke::rescale (SxFloatPoint newSize, SxFloatPoint oldSize)
{
    // Either zero stops the whole rescale, so line and diameter stay in step and the division
    // below is defined.
    if (oldSize.x == 0.0f || oldSize.y == 0.0f)
        return;

    mLine.transformPoints (newSize, oldSize, 1);
    mDiameter = mDiameter * newSize.x / oldSize.x;
}

void SxStroke::saveToPropertySet (juce::PropertySet& parent, const juce::String& key) const
{
    SxPropertySet child;
    savePointListToPropertySet (mLine, child, "mLine");
    setPropertyInt (child, "mColor.red", mColor.r);
    setPropertyInt (child, "mColor.green", mColor.g);
    setPropertyInt (child, "mColor.blue", mColor.b);
    setPropertyInt (child, "mColor.alpha", mColor.a);
    setPropertyFloat (child, "mOpacity", mOpacity);
    setPropertyFloat (child, "mDiameter", mDiameter);
    setPropertyFloat (child, "mSoftness", mSoftness);
    setPropertyInt (child, "strokeStyle", strokeStyle);
    child.storeAsXmlValue (parent, key);
}

bool SxStroke::loadFromPropertySet (const juce::PropertySet& parent, const juce::String& key, juce::String* reason)
{
    // Every stored stroke holds its line.
    SxPropertySet child;
    // This check comes before any member is written, which is what keeps a refused load from
    // half-changing the stroke.
    if (! readStoredXmlValue (parent, key, "mLine", child, reason))
        return false; // not a stored stroke: refused whole

    mLine = SxPointList();
    loadPointListFromPropertySet (mLine, child, "mLine");

    // Keeps the low eight bits, so values wrap instead of clamping: 256 becomes 0 and -1 becomes
    // 255.
    auto byte = [&child] (const char* name) { return (uint8_t) (child.getIntValue (name, 255) & 0xff); };
    mColor.r = byte ("mColor.red");
    mColor.g = byte ("mColor.green");
    mColor.b = byte ("mColor.blue");
    mColor.a = byte ("mColor.alpha");
    mOpacity = readStoredFloat (child, "mOpacity", 1.0f);
    mDiameter = readStoredFloat (child, "mDiameter", 50.0f);
    mSoftness = readStoredFloat (child, "mSoftness", 1.0f);
    strokeStyle = child.getIntValue ("strokeStyle", 0);
    return true;
}

int shuffleStrokes (SxStrokeList& strokes, int seed)
{
    const int n = (int) strokes.size();
    if (n < 2)
        return 0;

    seedSharedRandom (seed);

    for (int i = 0; i < n - 1; ++i)
    {
        const float r = nextSharedRandom();
        // With n = 4, r = 0.9 gives 2.6 and so 2, while r = 0.1 gives -0.6 and so 0.
        const int j = std::max (sxTruncToInt (r * (float) n - 1.0f), 0);
        if (i != j)
            std::swap (strokes[(size_t) i], strokes[(size_t) j]);
    }

    return n - 1;
}

void colourStrokesFromImage (const SxImageRgbaBytes& picture, SxStrokeList& strokes)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;

    for (auto& stroke : strokes)
    {
        const int count = stroke.mLine.size();
        if (count == 0)
            continue;

        // Five points pick index 2, four also pick 2, and one picks 0.
        const SxFloatPoint m = stroke.mLine[std::min (count - 1, (int) ((float) count * 0.5f))];
        // A point off the picture takes the nearest edge pixel: at width 100, x = 140 reads column
        // 99. The size check above keeps the upper bound from going below 0.
        const int x = std::clamp (sxTruncToIntPinned (m.x), 0, picture.width - 1);
        const int y = std::clamp (sxTruncToIntPinned (m.y), 0, picture.height - 1);
        stroke.mColor = picture.getPixel (x, y);
    }
}
