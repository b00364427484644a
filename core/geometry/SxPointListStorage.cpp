#include "core/geometry/SxPointListStorage.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"

#include <cstdint>

void savePointListToPropertySet (const SxPointList& list, juce::PropertySet& set, const juce::String& key)
{
    juce::MemoryBlock block;

    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (list.size());

        for (auto& p : list)
        {
            out.writeFloat (p.x);
            out.writeFloat (p.y);
        }

        if (list.referenceSize.x != 0.0f && list.referenceSize.y != 0.0f)
        {
            out.writeFloat (list.referenceSize.x);
            out.writeFloat (list.referenceSize.y);
        }
    }

    setPropertyString (set, key, block.toBase64Encoding()); // through the set's key index
}

namespace
{
void loadNestedForm (SxPointList& list, const SxPropertySet& nested)
{
    // Each point needs two keys of its own.
    const int pairs = const_cast<SxPropertySet&> (nested).getAllProperties().size();
    const int count = juce::jlimit (0, pairs / 2, nested.getIntValue ("Count", 0));

    for (int i = 0; i < count; ++i)
    {
        const juce::String item = "Item=" + juce::String (i);
        list.add ({ readStoredFloat (nested, item + "ValueX", 0.0f),
                    readStoredFloat (nested, item + "ValueY", 0.0f) });
    }
}

void loadPackedForm (SxPointList& list, const juce::String& text)
{
    // The block's size comes first, in decimal digits, before a dot; the
    // decoder reads whatever stands there with the framework's unchecked
    // arithmetic (a sign, a run of digits that wraps, letters after them)
    // and allocates it, so anything but plain digits giving a size the text
    // can hold is damage.
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 10)
        return;
    juce::int64 declared = 0;
    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return;
        declared = declared * 10 + (c - '0');
    }
    const juce::int64 textHolds = ((juce::int64) (text.length() - dot - 1) * 6) / 8 + 1;
    if (declared > textHolds)
        return;

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text) || block.getSize() < 4)
        return;

    juce::MemoryInputStream in (block, false);
    const int stored = in.readInt();
    if (stored < 0)
        return; // damaged: nothing after it can be trusted

    // Only the points the block really holds.
    const auto available = (int64_t) (block.getSize() - 4) / 8;
    const int count = (int) juce::jlimit ((int64_t) 0, available, (int64_t) stored);

    list.points.reserve (list.points.size() + (size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const float x = in.readFloat();
        const float y = in.readFloat();
        list.add ({ x, y });
    }

    if (in.getNumBytesRemaining() >= 8)
    {
        list.referenceSize.x = in.readFloat();
        list.referenceSize.y = in.readFloat();
    }
}
} // namespace

void loadPointListFromPropertySet (SxPointList& list, const juce::PropertySet& set, const juce::String& key)
{
    // Through the set's key index: a layer reads thousands of these.
    const auto* stored = findStoredValue (set, key);

    if (stored == nullptr || stored->isEmpty())
        return;

    const auto text = *stored;

    if (auto xml = parseXmlSafely (text))
    {
        SxPropertySet nested;
        nested.restoreFromXml (*xml);
        loadNestedForm (list, nested);
        return;
    }

    loadPackedForm (list, text);
}
