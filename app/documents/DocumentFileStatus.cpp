#include "app/documents/DocumentFileStatus.h"

#include "core/SxPropertySet.h"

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
        case DocumentFileStatus::cannotWrite: return name + " could not be saved.";
    }

    return {};
}

bool hasConsistentLayerCount (const SxPropertySet& set, int firstIndex)
{
    if (! set.containsKey ("LayerCount"))
        return true;

    const auto text = set.getValue ("LayerCount").trim();

    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
        return false;

    const int count = text.getIntValue();
    const int pairs = const_cast<SxPropertySet&> (set).getAllProperties().size();

    if (count > pairs)
        return false;

    for (int i = 0; i < count; ++i)
        if (! set.containsKey ("ClassName" + juce::String (firstIndex + i)))
            return false;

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
