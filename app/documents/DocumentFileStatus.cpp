#include "app/documents/DocumentFileStatus.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"

#include <charconv>
#include <cmath>

namespace lumetra::app
{
juce::String failureMessage (DocumentFileStatus status, const juce::File& file)
{
    const auto name = "\"" + file.getFileName() + "\"";

    switch (status)
    {
        case DocumentFileStatus::ok:          return {};
        case DocumentFileStatus::cannotOpen:  return name + " could not be opened.";
        case DocumentFileStatus::damaged:     return name + " is damaged and could not be read. Nothing was changed.";
        case DocumentFileStatus::notAPreset:  return name + " is not a layer preset. Nothing was changed.";
        case DocumentFileStatus::noPhoto:     return name + " holds no photo. Nothing was changed.";
        case DocumentFileStatus::tooLargeToRender:
            return name + " is too large to render in the memory this computer has free. Nothing was changed.";
        case DocumentFileStatus::cannotWrite: return name + " could not be saved.";
    }

    return {};
}

namespace
{
// A stored count: absent (0), or a plain non-negative integer no larger than
// the number of pairs (every counted entry needs a key of its own). -1 when
// it is neither.
int storedCount (const SxPropertySet& set, const juce::String& key, int pairs)
{
    if (! set.containsKey (key))
        return 0;

    const auto text = set.getValue (key).trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
        return -1;

    const int count = text.getIntValue();
    return count <= pairs ? count : -1;
}

// A stored layer's settings: present and whole XML. A text cut short would
// load as an empty set, that is as a default layer in place of the stored one.
bool holdsWholeXml (const SxPropertySet& set, const juce::String& key)
{
    return set.containsKey (key) && parseXmlSafely (set.getValue (key)) != nullptr;
}
} // namespace

bool hasConsistentLayerCount (const SxPropertySet& set, int firstIndex)
{
    const int pairs = const_cast<SxPropertySet&> (set).getAllProperties().size();
    const int count = storedCount (set, "LayerCount", pairs);

    if (count < 0)
        return false;

    for (int i = firstIndex; i < firstIndex + count; ++i)
    {
        const juce::String index (i);

        if (! set.containsKey ("ClassName" + index) || ! holdsWholeXml (set, "EffectDictionary" + index))
            return false;

        const int subLayers = storedCount (set, "SubLayerCount" + index, pairs);

        if (subLayers < 0)
            return false;

        for (int j = 0; j < subLayers; ++j)
        {
            const auto suffix = index + "Sub" + juce::String (j);

            if (! set.containsKey ("SubLayerClassName" + suffix)
                || ! holdsWholeXml (set, "SubLayerEffectDictionary" + suffix))
                return false;
        }
    }

    return true;
}

double parseStoredDouble (const juce::String& text, double fallback)
{
    auto trimmed = text.trimStart();
    auto* start = trimmed.toRawUTF8();
    auto* end = start + rawByteLength (trimmed);

    if (*start == '+')
        ++start;

    double value = 0.0;
    auto result = std::from_chars (start, end, value);

    if (result.ec != std::errc() || ! std::isfinite (value))
        return fallback;

    return value;
}
} // namespace lumetra::app
