/*
 * Rescales a mask's polygon and converts its points to and from text in a property set. Saving
 * writes only the packed base-64 form, while loading tries the text as XML first and then as
 * base-64. Both readers append, so a caller that wants only the stored points must start with an
 * empty list.
 */
#include "layers/masks/SxPointMask.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "layers/stack/LayerStorage.h"

void SxPointMask::transformPoints (SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    for (auto& p : points)
        p.rescale (newSize, oldSize, mode);

    documentSize = newSize;
}

void savePointListToPropertySet (const SxPointMask& mask, juce::PropertySet& set, const juce::String& key)
{
    juce::MemoryBlock block;

    {
        // The inner scope ends the stream before the block is encoded, because its destructor
        // trims the block to the bytes written.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (mask.points.size());

        for (auto& p : mask.points)
        {
            out.writeFloat (p.x);
            out.writeFloat (p.y);
        }

        if (mask.documentSize.x != 0.0f && mask.documentSize.y != 0.0f)
        {
            out.writeFloat (mask.documentSize.x);
            out.writeFloat (mask.documentSize.y);
        }
    }

    set.setValue (key, block.toBase64Encoding());
}

namespace
{
// The limit stops a damaged "Count" from adding points without keys: three points and "Count" make
// 7 pairs, and 7 / 2 allows 3.
void loadNestedForm (SxPointMask& mask, const SxPropertySet& nested)
{
    // Each point needs two keys of its own.
    const int count = juce::jlimit (0, pairsOf (nested).size() / 2, nested.getIntValue ("Count", 0));

    for (int i = 0; i < count; ++i)
    {
        const juce::String item = "Item=" + juce::String (i);
        mask.points.add ({ readStoredFloat (nested, item + "ValueX", 0.0f),
                           readStoredFloat (nested, item + "ValueY", 0.0f) });
    }
}

void loadPackedForm (SxPointMask& mask, const juce::String& text)
{
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || block.getSize() < 4)
        return;

    juce::MemoryInputStream in (block, false);
    const int stored = in.readInt();
    if (stored < 0)
        return; // damaged: nothing after it can be trusted

    // Only the points the block really holds.
    const auto available = (int64_t) (block.getSize() - 4) / 8;
    // A 30-byte block has room for (30 - 4) / 8 = 3 points, so a stored count of 1000 becomes 3.
    const int count = (int) juce::jlimit ((int64_t) 0, available, (int64_t) stored);

    mask.points.points.reserve (mask.points.points.size() + (size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const float x = in.readFloat();
        const float y = in.readFloat();
        mask.points.add ({ x, y });
    }

    // Two points with a size take 4 + 16 + 8 = 28 bytes, leaving 8 here; without them the mask
    // keeps its current documentSize.
    if (in.getNumBytesRemaining() >= 8)
    {
        mask.documentSize.x = in.readFloat();
        mask.documentSize.y = in.readFloat();
    }
}
} // namespace

void loadPointListFromPropertySet (SxPointMask& mask, const juce::PropertySet& set, const juce::String& key)
{
    const auto text = set.getValue (key);

    if (text.isEmpty())
        return;

    if (auto xml = parseXmlSafely (text))
    {
        SxPropertySet nested;
        nested.restoreFromXml (*xml);
        loadNestedForm (mask, nested);
        return;
    }

    loadPackedForm (mask, text);
}
