/*
 * Vets a stored layer stack before it is loaded, finds the layer classes no prototype knows, and
 * words the outcomes for the user. hasConsistentLayerCount is the strict pass: it stops at the
 * first count, key or settings text that does not hold up and says why. The two functions for
 * unknown classes share one lenient walk, which clamps counts instead of refusing them.
 * parseStoredDouble stands apart from both and only turns text into a number.
 */
#include "app/documents/DocumentFileStatus.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"

#include <charconv>
#include <cmath>

namespace lumetra::app
{
juce::String failureMessage (DocumentFileStatus status, const juce::File& file, const juce::String& reason)
{
    const auto name = "\"" + file.getFileName() + "\"";
    const auto why = reason.isNotEmpty() ? " (" + reason + ")" : juce::String();

    switch (status)
    {
        case DocumentFileStatus::ok:          return {};
        case DocumentFileStatus::cannotOpen:  return name + " could not be opened" + why + ".";
        case DocumentFileStatus::damaged:     return name + " is damaged and could not be read" + why + ". Nothing was changed.";
        case DocumentFileStatus::notAPreset:  return name + " is not a layer preset. Nothing was changed.";
        case DocumentFileStatus::notAProject: return name + " is not a project" + why + ". Nothing was changed.";
        case DocumentFileStatus::noPhoto:     return name + " holds no photo. Nothing was changed.";
        case DocumentFileStatus::tooLargeToRender:
            // The reader's reason already says "too large" with the figures.
            if (reason.isNotEmpty())
                return name + " cannot be opened: " + reason + ". Nothing was changed.";
            return name + " is too large to render in the memory this computer has free. Nothing was changed.";
        case DocumentFileStatus::cannotWrite: return name + " could not be saved" + why + ".";
    }

    // The switch has a case for each status and no default, so only a value outside the
    // enumeration gets here.
    return {};
}

namespace
{
// Calls fn with the stored class name of every layer entry and of each of
// its sub-layer entries that no prototype knows, in stored order.
template <typename Fn>
void forEachUnknownStoredClass (const SxPropertySet& set, int firstIndex, Fn&& fn)
{
    // A missing name does not count as unknown: findStoredValue gives null for it and the entry is
    // passed over.
    const auto unknown = [] (const juce::String* name) { return name != nullptr && ! canCreateLayerByClassName (*name); };
    // Clamped rather than refused, so a negative count walks nothing and a huge one stops at
    // maxStoredLayers, even for a set that was not vetted first.
    const int count = juce::jlimit (0, maxStoredLayers, set.getIntValue ("LayerCount", 0));
    for (int i = firstIndex; i < firstIndex + count; ++i)
    {
        const juce::String index (i);
        if (const auto* name = findStoredValue (set, "ClassName" + index); unknown (name))
            fn (*name);

        const int subLayers = readBoundedCount (set, "SubLayerCount" + index);
        for (int j = 0; j < subLayers; ++j)
            if (const auto* name = findStoredValue (set, "SubLayerClassName" + index + "Sub" + juce::String (j)); unknown (name))
                fn (*name);
    }
}
} // namespace

juce::StringArray unknownLayerClasses (const SxPropertySet& set, int firstIndex)
{
    juce::StringArray names;
    forEachUnknownStoredClass (set, firstIndex, [&] (const juce::String& name) { names.addIfNotAlreadyThere (name); });
    return names;
}

// Counts entries, not names: two layers of the same unknown class add 2 here but give one name in
// unknownLayerClasses.
int countUnknownStoredLayers (const SxPropertySet& set, int firstIndex)
{
    int count = 0;
    forEachUnknownStoredClass (set, firstIndex, [&] (const juce::String&) { ++count; });
    return count;
}

juce::String unknownLayersNotice (const juce::File& file, int count, const juce::StringArray& classNames)
{
    // The count picks singular or plural in three places, so 1 gives "a layer", "It is kept as it
    // was" and "shows", while 3 gives "3 layers", "They are kept as they were" and "show".
    if (count <= 0)
        return {};
    return "\"" + file.getFileName() + "\" has " + (count == 1 ? juce::String ("a layer") : juce::String (count) + " layers")
           + " of a kind this version cannot show (" + classNames.joinIntoString (", ") + "). "
           + (count == 1 ? "It is kept as it was" : "They are kept as they were")
           + " and saved back with the document, but " + (count == 1 ? "shows" : "show") + " nothing.";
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

    // Nine digits at most, so the largest value, 999999999, fits an int and the conversion below
    // cannot overflow. A sign or a decimal point fails the digit test; empty text has to be tested
    // by itself because it holds no wrong character.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
        return -1;

    const int count = text.getIntValue();
    return count <= pairs ? count : -1;
}

// A stored layer's settings: present and whole XML. A text cut short would
// load as an empty set, that is as a default layer in place of the stored one.
std::unique_ptr<juce::XmlElement> wholeXml (const SxPropertySet& set, const juce::String& key)
{
    // Null stands for both a missing key and text that does not parse, so callers need only one
    // test.
    const auto* text = findStoredValue (set, key);
    return text != nullptr ? parseXmlSafely (*text) : nullptr;
}

// The counts a layer's settings hold against the limits: its paths
// ("totalMaskCount") and the points of each path, told from the length of
// its text (8 bytes a point, 4 characters of text for 3 bytes) without
// decoding it.
bool withinStoredLimits (const juce::XmlElement& settings, int layer, juce::String* reason)
{
    const auto* dict = settings.getFirstChildElement();
    if (dict == nullptr)
        return true;

    // Keys and values are sibling elements in turn. The body moves key on to its value and the
    // loop's own step moves on to the next key; a last key without a value ends the walk.
    for (auto* key = dict->getFirstChildElement(); key != nullptr; key = key->getNextElement())
    {
        auto* value = key->getNextElement();
        if (value == nullptr)
            break;
        const auto name = key->getAllSubText();

        if (name == "totalMaskCount")
        {
            const auto paths = safeLargeIntValue (value->getAllSubText().trim());
            if (paths > maxStoredPathsPerLayer)
            {
                if (reason != nullptr)
                    *reason = "layer " + juce::String (layer) + " has " + juce::String (paths) + " paths; at most "
                              + juce::String (maxStoredPathsPerLayer) + " are read";
                return false;
            }
        }
        else if (name.startsWith ("pointMask"))
        {
            // Widened before multiplying, since three times a long text's length could overflow an
            // int. 32 characters stand for 24 bytes, which is 3 points.
            const auto points = (juce::int64) value->getAllSubText().length() * 3 / 4 / 8;
            if (points > maxStoredPointsPerPath)
            {
                if (reason != nullptr)
                    *reason = "a path of layer " + juce::String (layer) + " has about " + juce::String (points)
                              + " points; at most " + juce::String (maxStoredPointsPerPath) + " are read";
                return false;
            }
        }
        key = value;
    }
    return true;
}
} // namespace

bool hasConsistentLayerCount (const SxPropertySet& set, int firstIndex, juce::String* reason,
                              std::map<juce::String, SxPropertySet>* parsedSettings)
{
    // Returns false so that each check below can record its reason and leave in one statement.
    auto refuse = [reason] (const juce::String& why)
    {
        if (reason != nullptr)
            *reason = why;
        return false;
    };

    // The cast is only for reading the number of pairs, which bounds the counts below: a set of 10
    // pairs that claims 11 layers is refused before the loop starts.
    const int pairs = const_cast<SxPropertySet&> (set).getAllProperties().size();
    const int count = storedCount (set, "LayerCount", pairs);

    if (count < 0)
        return refuse ("its layer count is not the number of layers it holds");
    if (count > maxStoredLayers)
        return refuse ("it has " + juce::String (count) + " layers; at most " + juce::String (maxStoredLayers) + " are read");

    for (int i = firstIndex; i < firstIndex + count; ++i)
    {
        const juce::String index (i);
        // Messages number layers from 1 whatever firstIndex is: index 2 is layer 3 in a preset
        // that starts at 0, and layer 2 in a stack set that starts at 1.
        const int layer = i - firstIndex + 1;

        if (! set.containsKey ("ClassName" + index))
            return refuse ("layer " + juce::String (layer) + " has no kind");

        const auto key = "EffectDictionary" + index;
        const auto settings = wholeXml (set, key);
        if (settings == nullptr)
            return refuse ("the settings of layer " + juce::String (layer) + " are missing or cut short");
        // Returns directly instead of through refuse, because withinStoredLimits has already
        // written the more exact reason.
        if (! withinStoredLimits (*settings, layer, reason))
            return false;
        // Filled layer by layer, so a refusal further on leaves the earlier layers' settings in
        // the map; its contents stand for the whole set only when the result is true.
        if (parsedSettings != nullptr)
            (*parsedSettings)[key].restoreFromXml (*settings);

        const int subLayers = storedCount (set, "SubLayerCount" + index, pairs);

        if (subLayers < 0)
            return refuse ("the sub-layer count of layer " + juce::String (layer) + " is not a count");

        for (int j = 0; j < subLayers; ++j)
        {
            const auto suffix = index + "Sub" + juce::String (j);

            // The parsed sub-layer settings are dropped after this test; only the layers' own
            // settings go into parsedSettings.
            if (! set.containsKey ("SubLayerClassName" + suffix) || wholeXml (set, "SubLayerEffectDictionary" + suffix) == nullptr)
                return refuse ("a sub-layer of layer " + juce::String (layer) + " is missing or cut short");
        }
    }

    return true;
}

double parseStoredDouble (const juce::String& text, double fallback)
{
    // Kept in a local because start and end point into its text and must stay valid until the
    // number is read.
    auto trimmed = text.trimStart();
    auto* start = trimmed.toRawUTF8();
    auto* end = start + rawByteLength (trimmed);

    // std::from_chars takes a leading minus but not a plus, so "+1.5" would fail without this
    // step.
    if (*start == '+')
        ++start;

    double value = 0.0;
    auto result = std::from_chars (start, end, value);

    // Out-of-range text such as "1e999" comes back as an error, while "inf" and "nan" parse
    // without one and need the finite test. "12abc" gives 12, because parsing stops at the first
    // character that does not fit.
    if (result.ec != std::errc() || ! std::isfinite (value))
        return fallback;

    return value;
}
} // namespace lumetra::app
