/*
 * Turns a list of colours into numbered red, green, blue and alpha keys and back, for two stores:
 * an XML settings file and a project's property set. Reading the file runs from bytes to text, to
 * key/value pairs, to pixels, and a failure on the way yields no pairs, which become zero pixels.
 * Saving goes the other way but starts from the pairs already on disk. Edits and project loads
 * change the list in memory, then both save it and tell the listener; setColors saves without
 * telling.
 */
#include "panels/document/ColorHistoryAddon.h"

#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"
#include "platform/SpecialFolders.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>

namespace
{
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

// Our file nests two deep; anything deeper is not ours.
constexpr int maxXmlDepth = 8;

// Going through unsigned makes negative numbers wrap predictably: 300 gives 44, 256 gives 0 and -1
// gives 255.
uint8_t lowByte (int value)
{
    return (uint8_t) ((uint32_t) value & 0xffu);
}

juce::String key (const char* stem, int index)
{
    return juce::String (stem) + juce::String (index);
}

// The fallback serves a missing key only; a key that is present with unreadable text gives 0.
int readStoredInteger (const juce::StringPairArray& values, const juce::String& k, int fallback)
{
    return values.containsKey (k) ? ColorHistoryFile::parseStoredInteger (values[k]) : fallback;
}

int readSetInteger (const SxPropertySet& set, const juce::String& k, int fallback)
{
    return set.containsKey (k) ? ColorHistoryFile::parseStoredInteger (set.getValue (k)) : fallback;
}

// The child of that name; names differing only in letter case count as the
// same (the way the program's home system compares file names), an exact
// match first.
juce::File findChildIgnoringCase (const juce::File& parent, const juce::String& name)
{
    // When nothing matches, the exact path is returned although it does not exist, so that a save
    // can create it.
    const auto exact = parent.getChildFile (name);
    if (exact.exists() || ! parent.isDirectory())
        return exact;

    for (const auto& entry : juce::RangedDirectoryIterator (parent, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (name))
            return entry.getFile();

    return exact;
}
} // namespace

//==============================================================================
int ColorHistoryFile::parseStoredInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Unsigned arithmetic keeps overflow well defined, where a signed int would not be:
    // "4294967297" comes out as 1.
    uint32_t value = 0;
    while (p.isDigit())
    {
        value = value * 10u + (uint32_t) (*p - '0');
        ++p;
    }

    // Negating in unsigned form also covers the lowest 32-bit value, which has no positive
    // counterpart. "-5" ends as -5, whose low byte is 251.
    if (negative)
        value = 0u - value;

    return (int) value;
}

juce::StringPairArray ColorHistoryFile::parseValues (const juce::String& text)
{
    // Keys compare case-sensitively, so "Red0" does not stand in for "red0". When a name occurs
    // twice, the later element wins.
    juce::StringPairArray values (false);
    const auto xml = parseXmlSafely (text, maxXmlDepth);

    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return values;

    for (auto* e : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        // A property can hold nested XML in place of the attribute. It is kept as one line of
        // text, so a later save carries it on as a plain attribute value.
        if (auto* child = e->getFirstChildElement())
            values.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            values.set (name, e->getStringAttribute (valueAttribute));
    }

    return values;
}

juce::StringPairArray ColorHistoryFile::readValues (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String error;
    if (! sxReadRegularFile (file, maxFileBytes, bytes, error))
        return juce::StringPairArray (false);

    // The size goes along because the block's bytes carry no terminating zero.
    return parseValues (makeStringFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize()));
}

juce::String ColorHistoryFile::formatValues (const juce::StringPairArray& values)
{
    // Sorting works on a copy of the keys. Natural order puts "red2" before "red10", and equal
    // values give the same text whatever order they were set in.
    juce::StringArray keys (values.getAllKeys());
    keys.sortNatural();

    juce::XmlElement doc (fileTag);
    for (const auto& k : keys)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, k);
        e->setAttribute (valueAttribute, values[k]);
    }

    return doc.toString();
}

std::vector<SxPixel> ColorHistoryFile::coloursFromValues (const juce::StringPairArray& values, int capacity)
{
    std::vector<SxPixel> list;
    list.reserve ((size_t) juce::jmax (0, capacity));

    // The result has exactly capacity entries whatever the file holds; a negative capacity gives
    // an empty list. With only "red0" = 12 stored, entry 0 is red 12 with alpha, green and blue 0.
    for (int i = 0; i < capacity; ++i)
        list.push_back (SxPixel (lowByte (readStoredInteger (values, key ("alpha", i), 0)),
                                 lowByte (readStoredInteger (values, key ("red", i), 0)),
                                 lowByte (readStoredInteger (values, key ("green", i), 0)),
                                 lowByte (readStoredInteger (values, key ("blue", i), 0))));

    return list;
}

//==============================================================================
ColorHistoryAddon::ColorHistoryAddon() = default;
ColorHistoryAddon::~ColorHistoryAddon() = default;

juce::File ColorHistoryAddon::getColorHistoryFile() const
{
    // The explicit folder name wins, then the running application's name; the fixed name serves
    // when there is no application object or its name is empty.
    auto folder = colorHistoryFolderName;

    if (folder.isEmpty())
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            folder = app->getApplicationName();

    if (folder.isEmpty())
        folder = "Lumetra";

    const auto roaming = lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData);
    return findChildIgnoringCase (findChildIgnoringCase (roaming, folder), "Color History.plist");
}

void ColorHistoryAddon::loadColorHistory()
{
    const auto stored = ColorHistoryFile::coloursFromValues (ColorHistoryFile::readValues (getColorHistoryFile()),
                                                             capacity);
    // Entries are added behind those already there, so this belongs on an empty list: a second
    // call at capacity 27 would leave 54. The listener is not told.
    colours.insert (colours.end(), stored.begin(), stored.end());
}

bool ColorHistoryAddon::saveColorHistory()
{
    const auto file = getColorHistoryFile();
    // Starting from the stored pairs preserves keys that do not belong to this list. A file that
    // could not be read contributes none, so the new text then holds only the entries below.
    auto values = ColorHistoryFile::readValues (file);
    const auto before = values;

    for (size_t i = 0; i < colours.size(); ++i)
    {
        const auto& c = colours[i];
        const int index = (int) i;
        values.set (key ("red", index), juce::String ((int) c.r));
        values.set (key ("green", index), juce::String ((int) c.g));
        values.set (key ("blue", index), juce::String ((int) c.b));
        values.set (key ("alpha", index), juce::String ((int) c.a));
    }

    // The existence check matters for an empty list: it changes no pair, yet a missing file still
    // has to be created.
    if (file.existsAsFile() && values == before)
        return true;

    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto text = ColorHistoryFile::formatValues (values);
    // The byte count leaves out the terminating zero, so none ends up in the file.
    return writeFileAtomically (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void ColorHistoryAddon::loadFromPropertySet (const SxPropertySet& set)
{
    colours.clear();

    // A crafted count never makes more entries than the list holds.
    const int count = juce::jlimit (0, capacity, readSetInteger (set, "totalColors", capacity));

    // The list may come out shorter than the capacity: a stored total of 5 gives five entries, and
    // a negative one gives none.
    for (int i = 0; i < count; ++i)
        colours.push_back (SxPixel (lowByte (readSetInteger (set, key ("ColorAlpha", i), 0)),
                                    lowByte (readSetInteger (set, key ("ColorRed", i), 0)),
                                    lowByte (readSetInteger (set, key ("ColorGreen", i), 0)),
                                    lowByte (readSetInteger (set, key ("ColorBlue", i), 0))));

    tellListener (false);
    saveColorHistory();
}

void ColorHistoryAddon::saveToPropertySet (SxPropertySet& set) const
{
    // The total bounds the reading in loadFromPropertySet, so keys of higher indices left in the
    // set are ignored there.
    setPropertyInt (set, "totalColors", (int) colours.size());

    for (size_t i = 0; i < colours.size(); ++i)
    {
        const auto& c = colours[i];
        const int index = (int) i;
        setPropertyInt (set, key ("ColorRed", index), c.r);
        setPropertyInt (set, key ("ColorGreen", index), c.g);
        setPropertyInt (set, key ("ColorBlue", index), c.b);
        setPropertyInt (set, key ("ColorAlpha", index), c.a);
    }
}

bool ColorHistoryAddon::containsColor (SxPixel colour) const
{
    return std::find (colours.begin(), colours.end(), colour) != colours.end();
}

void ColorHistoryAddon::addColor (SxPixel colour)
{
    if (containsColor (colour))
        return;

    // The newest entry goes in front and the oldest leave at the back. This is a loop because
    // setColors does not limit the length: 30 entries become 31 here, and four are dropped at
    // capacity 27.
    colours.insert (colours.begin(), colour);
    while ((int) colours.size() > capacity)
        colours.pop_back();

    saveColorHistory();
    tellListener (true);
}

void ColorHistoryAddon::removeColor (SxPixel colour)
{
    if (! containsColor (colour))
        return;

    // The length stays the same, so later entries move up and the gap fills at the end: A, B, A, C
    // without A becomes B, C and two transparent black entries. The colour is passed by value, so
    // it stays intact while the entries shift, even when it came from this list.
    const auto before = colours.size();
    colours.erase (std::remove (colours.begin(), colours.end(), colour), colours.end());
    colours.resize (before, SxPixel (0, 0, 0, 0));

    saveColorHistory();
    tellListener (true);
}

void ColorHistoryAddon::setColors (std::vector<SxPixel> newColours)
{
    // The list is taken as it is, with no limit on its length and no check for duplicates.
    colours = std::move (newColours);
    saveColorHistory();
}

void ColorHistoryAddon::resetColors()
{
    // Writing zeros into every slot is what clears the file's entries; merely emptying the list
    // would leave the old keys there, because saving only overwrites the indices in use.
    colours.assign ((size_t) capacity, SxPixel (0, 0, 0, 0));
    tellListener (true);
    saveColorHistory();
}

void ColorHistoryAddon::tellListener (bool edited)
{
    // The listener gets its own copy, so it can call back and change the list without disturbing
    // the one it was handed.
    if (listener != nullptr)
        listener->colorHistoryChanged (colours, edited);
}
