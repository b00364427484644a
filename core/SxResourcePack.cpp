/*
 * Serves named items out of one catalogued binary file in the program folder, or a file set in its
 * place. The catalog at the end of a chain of offset and length is parsed into groups, which are
 * kept in a shared state behind a lock. Queries load the catalog on demand and look a group and
 * item up there. The item's bytes are then read from the file on each request and handed out as a
 * buffer, a memory block or a decoded image. Setting another file or resetting the list empties
 * the groups, which makes the next query parse the catalog again.
 */
#include "core/SxResourcePack.h"

#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageCache.h"
#include "core/SxImageFormats.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "core/SxPropertySetPairs.h"
#include "platform/SpecialFolders.h"

#include <unordered_map>

namespace
{
// The lock guards the other three fields. Empty groups mean "not loaded yet", so a file that
// yields no groups is tried again on the next query.
struct PackState
{
    juce::CriticalSection lock;
    std::vector<SxPackGroup> groups;
    int formatVersion = 0;
    juce::File overrideFile;
};

PackState& state()
{
    static PackState s;
    return s;
}

// The catalog's pairs, in stream order; a later equal key replaces the value
// in its place.
struct CatalogPairs
{
    juce::StringArray keys, values;
    std::unordered_map<std::string, int> index; // key -> position, so big catalogs stay linear

    // The position offered to the index is the key count before the append, which is where a new
    // pair lands. After setting "a", "b" and then "a" again, the third call finds position 0 and
    // replaces values[0], so the order stays "a", "b".
    void set (const juce::String& key, const juce::String& value)
    {
        const auto [it, added] = index.emplace (key.toStdString(), keys.size());

        if (! added)
            values.set (it->second, value);
        else
        {
            keys.add (key);
            values.add (value);
        }
    }

    // A missing key gives an empty string, the same as a key stored with an empty value.
    juce::String get (const juce::String& key) const
    {
        const auto it = index.find (key.toStdString());
        return it != index.end() ? values[it->second] : juce::String();
    }
};

// The bytes as text, with every byte that is not part of a well-formed UTF-8
// sequence replaced by '?', so that no text operation can run past the end
// of a damaged sequence.
juce::String textFromBytes (const char* data, size_t size)
{
    std::string clean;
    clean.reserve (size);
    const auto* b = reinterpret_cast<const uint8_t*> (data);

    for (size_t i = 0; i < size;)
    {
        const uint8_t c = b[i];
        size_t extra = 0;
        uint32_t minimum = 0;

        if (c < 0x80)                { clean.push_back ((char) c); ++i; continue; }
        else if ((c & 0xe0) == 0xc0) { extra = 1; minimum = 0x80; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; minimum = 0x800; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; minimum = 0x10000; }
        else                         { clean.push_back ('?'); ++i; continue; }

        // All continuation bytes must lie inside the data before any is read: with size 3, a
        // two-byte lead at i = 2 fails because 2 + 1 is not below 3.
        bool ok = i + extra < size;
        // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further
        // bytes. For C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        uint32_t code = c & (0x3fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k)
        {
            ok = (b[i + k] & 0xc0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3fu);
        }

        // The minimum turns away overlong forms, such as C0 80, which decodes to 0 although two
        // bytes start at 0x80. Surrogates and codes past the Unicode range are refused as well.
        if (ok && code >= minimum && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) && code != 0)
        {
            clean.append (data + i, extra + 1);
            i += extra + 1;
        }
        else
        {
            clean.push_back ('?');
            // Only the lead byte is skipped, so a good character right behind a damaged one
            // survives: C3 41 becomes "?A".
            ++i;
        }
    }

    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

// A zero-terminated UTF-8 text; the end of the data also ends it.
juce::String readText (const char* data, size_t size, size_t& pos)
{
    // The position moves past the terminator, ready for the next text: from 0 in "ab", zero, "c"
    // it returns "ab" and leaves 3. At the end of the data it returns an empty text and stays
    // there.
    const size_t start = pos;

    while (pos < size && data[pos] != 0)
        ++pos;

    auto text = textFromBytes (data + start, pos - start);

    if (pos < size)
        ++pos; // the terminator

    return text;
}

// The stream form of a property set: a pair count, then key and value texts.
CatalogPairs parsePairs (const juce::MemoryBlock& block)
{
    CatalogPairs pairs;
    const auto* data = static_cast<const char*> (block.getData());
    const size_t size = block.getSize();

    if (size < 4)
        return pairs;

    // The count is signed, so a value with the top bit set is negative and the loop below does not
    // run.
    const int count = (int) juce::ByteOrder::littleEndianInt (data);
    size_t pos = 4;

    // Stopping at the end of the data bounds the work by the block's size, however large the
    // stated count is.
    for (int i = 0; i < count && pos < size; ++i)
    {
        const auto key = readText (data, size, pos);
        // The value is read even when the key is empty, as skipping it would shift every later key
        // and value by one text.
        const auto value = readText (data, size, pos);

        if (key.isNotEmpty())
            pairs.set (key, value);
    }

    return pairs;
}

// The deepest nesting a group value may have: the XML form of a property set
// needs three levels.
constexpr int maxGroupXmlDepth = 65;

// A group's value is the XML form of a property set holding its items
// ("Count", then "Name<i>", "Location<i>" and "Size<i>"); false when it is
// not XML.
bool readGroupItems (const juce::String& value, SxPackGroup& group)
{
    // Plain option text is turned away here without starting the XML parser.
    if (! value.trimStart().startsWithChar ('<'))
        return false;

    const auto xml = parseXmlSafely (value, maxGroupXmlDepth);
    if (xml == nullptr)
        return false;

    SxPropertySet items;
    items.restoreFromXml (*xml);

    // Looked up through an index, so big groups stay linear.
    const SxPropertyPairWriter index (items.getAllProperties());
    const auto get = [&index] (const juce::String& key)
    {
        const auto* found = index.find (key);
        return found != nullptr ? *found : juce::String();
    };

    // Every item needs its own keys, so a count above the pairs present is a
    // damaged catalog: it is cut to what can be there.
    const int count = juce::jlimit (0, index.size(), get ("Count").getIntValue());

    // Each pass adds one entry to all three arrays, so one index describes one item. A missing key
    // still adds an empty name or a 0, which keeps them in step.
    for (int j = 0; j < count; ++j)
    {
        const auto number = juce::String (j);
        group.itemNames.add (get ("Name" + number));
        group.itemPositions.add (get ("Location" + number).getIntValue());
        group.itemSizes.add (get ("Size" + number).getIntValue());
    }

    group.itemCount = count;
    return true;
}

// A short read gives 0, which the caller refuses both as an offset (below 8) and as a length (not
// above 0).
int64_t readInt64 (juce::InputStream& in)
{
    char bytes[8] = {};
    if (in.read (bytes, 8) != 8)
        return 0;

    return (int64_t) juce::ByteOrder::littleEndianInt64 (bytes);
}

// The file starts with an 8-byte catalog offset; at that offset stand an 8-byte length and then
// the pairs. Any failed check returns with no groups and version 0. This function takes no lock:
// the caller either holds it or passes its own variables.
void readCatalogInto (const juce::File& file, std::vector<SxPackGroup>& groups, int& version)
{
    groups.clear();
    version = 0;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return;

    const int64_t fileSize = in.getTotalLength();

    // Only the low 32 bits of the offset and the length count.
    const auto catalogOffset = (int64_t) (int32_t) (uint32_t) (uint64_t) readInt64 (in);
    // The offset must clear the leading 8 bytes and leave room for the 8-byte length: in a file of
    // 100 bytes, 8 to 92 pass.
    if (catalogOffset < 8 || catalogOffset > fileSize - 8 || ! in.setPosition (catalogOffset))
        return;

    const auto catalogLength = (int64_t) (int32_t) (uint32_t) (uint64_t) readInt64 (in);
    // Subtracting the offset and the length field leaves what the catalog can occupy: with 100
    // bytes and offset 60, at most 32.
    if (catalogLength <= 0 || catalogLength > fileSize - catalogOffset - 8)
        return;

    juce::MemoryBlock block;
    if (in.readIntoMemoryBlock (block, (ssize_t) catalogLength) != (size_t) catalogLength)
        return;

    const auto pairs = parsePairs (block);
    // A catalog without this key has version 0. The key is an ordinary pair, so the loop below
    // also makes a group of it.
    version = pairs.get ("binaryFileVersion").getIntValue();

    for (int e = 0; e < pairs.keys.size(); ++e)
    {
        SxPackGroup group;
        group.groupName = pairs.keys[e];
        const auto& value = pairs.values.getReference (e);

        // Text that starts like XML but does not parse is kept as option text too.
        if (! readGroupItems (value, group) && value.isNotEmpty())
            group.optionText = value;

        groups.push_back (std::move (group));
    }
}

// getResourcePackFile takes the same lock while it is held here; this works because a
// juce::CriticalSection may be entered again by its own thread.
void ensureCatalog()
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);

    if (s.groups.empty())
        readCatalogInto (getResourcePackFile(), s.groups, s.formatVersion);
}

// Position and size of the first matching item (by stored or short name).
bool findItem (const juce::String& group, const juce::String& item, int& position, int& size, int& version)
{
    ensureCatalog();
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    version = s.formatVersion;

    for (auto& g : s.groups)
    {
        if (g.groupName != group)
            continue;

        for (int j = 0; j < g.itemCount; ++j)
        {
            const auto& stored = g.itemNames.getReference (j);

            // The first match in catalog order wins: if "a\x.png" and "b\x.png" are both stored,
            // "x" gives the former, and the latter needs its stored name.
            if (item == stored || item == getPackItemShortName (stored))
            {
                position = g.itemPositions[j];
                size = g.itemSizes[j];
                return true;
            }
        }
    }

    return false;
}

// Reads an item's bytes after checking its range against the file.
bool readItemBytes (const juce::String& group, const juce::String& item, juce::HeapBlock<unsigned char>& bytes,
                    int& size)
{
    int position = 0, itemSize = 0, version = 0;
    if (! findItem (group, item, position, itemSize, version))
        return false;

    // Scrambled items (version above 0) cannot be restored: they are not
    // handed out rather than handed out garbled.
    if (version != 0 || position < 8 || itemSize < 0)
        return false;

    juce::FileInputStream in (getResourcePackFile());
    if (! in.openedOk())
        return false;

    // The sum is made in 64 bits, since two large ints, say 2000000000 and 1000000000, would
    // overflow an int and slip past the comparison.
    if ((int64_t) position + (int64_t) itemSize > in.getTotalLength() || ! in.setPosition (position))
        return false;

    // At least one byte is allocated, so an empty item still has a real buffer.
    bytes.allocate ((size_t) juce::jmax (1, itemSize), false);
    if (itemSize > 0 && in.read (bytes.get(), itemSize) != itemSize)
        return false;

    size = itemSize;
    return true;
}
} // namespace

//==============================================================================
juce::File getResourcePackFile()
{
    auto& s = state();
    {
        const juce::ScopedLock sl (s.lock);
        if (s.overrideFile != juce::File())
            return s.overrideFile;
    }

    return lumetra::platform::getProgramFolder().getChildFile (getSxAppServices().getDisplayName() + ".bin");
}

// The catalog is dropped together with the file change, because positions from the old file mean
// nothing in the new one. An empty juce::File brings back the default file.
void setResourcePackFile (const juce::File& file)
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    s.overrideFile = file;
    s.groups.clear();
    s.formatVersion = 0;
}

// The file set by setResourcePackFile stays in force; only the parsed catalog goes.
void resetPackGroupList()
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    s.groups.clear();
    s.formatVersion = 0;
}

// Reads the catalog even if one is loaded. Parsing goes into local variables without the lock, so
// other threads can keep using the old groups until the finished ones are moved in.
void loadPackCatalog()
{
    std::vector<SxPackGroup> groups;
    int version = 0;
    readCatalogInto (getResourcePackFile(), groups, version);

    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    s.groups = std::move (groups);
    s.formatVersion = version;
}

int getPackFormatVersion()
{
    ensureCatalog();
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    return s.formatVersion;
}

// Returns a copy, which the caller can walk without the lock and which later reloads do not
// change.
std::vector<SxPackGroup> getPackGroups()
{
    ensureCatalog();
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    return s.groups;
}

int getPackGroupItemCount (const juce::String& group)
{
    ensureCatalog();
    auto& s = state();
    const juce::ScopedLock sl (s.lock);

    for (auto& g : s.groups)
        if (g.groupName == group)
            return g.itemCount;

    return 0;
}

// The folder part is cut first, so a dot in a folder name is not taken for an extension:
// "v1.2\logo" gives "logo". Only the last extension goes: "img\btn.up.png" gives "btn.up". Without
// a backslash the search returns -1, and the cut starts at 0.
juce::String getPackItemShortName (const juce::String& storedName)
{
    const auto afterSlash = storedName.substring (storedName.lastIndexOfChar ('\\') + 1);
    const int dot = afterSlash.lastIndexOfChar ('.');
    return dot >= 0 ? afterSlash.substring (0, dot) : afterSlash;
}

juce::StringArray getPackGroupItemNames (const juce::String& group, bool fullNames)
{
    ensureCatalog();
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    juce::StringArray names;

    for (auto& g : s.groups)
    {
        if (g.groupName == group)
        {
            for (int j = 0; j < g.itemCount; ++j)
                names.add (fullNames ? g.itemNames[j] : getPackItemShortName (g.itemNames[j]));

            break;
        }
    }

    return names;
}

// On success the caller owns the buffer and frees it with delete[]; an empty item gives a non-null
// buffer and size 0. On failure data and size are left untouched, so the caller must set them
// beforehand.
void readPackItem (const juce::String& group, const juce::String& item, unsigned char*& data, int& size)
{
    juce::HeapBlock<unsigned char> bytes;
    int itemSize = 0;

    if (! readItemBytes (group, item, bytes, itemSize))
        return;

    auto* result = new unsigned char[(size_t) juce::jmax (1, itemSize)];
    if (itemSize > 0)
        memcpy (result, bytes.get(), (size_t) itemSize);

    data = result;
    size = itemSize;
}

// When the item cannot be read, the block keeps its earlier content.
void readPackItemToMemoryBlock (const juce::String& group, const juce::String& item, juce::MemoryBlock& block)
{
    juce::HeapBlock<unsigned char> bytes;
    int itemSize = 0;

    if (readItemBytes (group, item, bytes, itemSize))
        block.replaceAll (bytes.get(), (size_t) itemSize);
}

// Options live in a group named after the given one plus "_optionData", as words where each key is
// followed by its value. From the text: width 20 depth 8, the key "width" gives "20". An unknown
// key, or a key that is the last word, gives an empty string.
juce::String getPackOptionValue (const juce::String& group, const juce::String& key)
{
    ensureCatalog();
    juce::String text;
    {
        auto& s = state();
        const juce::ScopedLock sl (s.lock);

        for (auto& g : s.groups)
            if (g.groupName == group + "_optionData")
            {
                text = g.optionText;
                break;
            }
    }

    if (text.isEmpty())
        return {};

    juce::StringArray tokens;
    tokens.addTokens (text, " \n\r\t", "\"");
    // Runs of separators produce empty tokens, which would otherwise stand between a key and its
    // value.
    tokens.removeEmptyStrings();

    const int index = tokens.indexOf (key);
    return index >= 0 ? tokens[index + 1] : juce::String();
}

juce::Image loadPackImage (const juce::String& group, const juce::String& item)
{
    juce::HeapBlock<unsigned char> bytes;
    int size = 0;

    if (! readItemBytes (group, item, bytes, size) || size <= 4)
        return {};

    // The pack comes from outside the program: only our own checked decoders
    // see its bytes.
    return SxImageFormats::loadFrom (bytes.get(), (size_t) size);
}

// Reads and decodes the item afresh on each call.
SxImageRgbaBytes* loadPackColorImage (const juce::String& group, const juce::String& item)
{
    return createColorImageFromPicture (loadPackImage (group, item));
}

SxImageAlphaByte* loadPackGrayImage (const juce::String& group, const juce::String& item)
{
    return createGrayImageFromPicture (loadPackImage (group, item));
}

// This cache is separate from the gray one, so the same item can be held in both forms.
SxImageRgbaBytes* getCachedPackColorImage (const juce::String& group, const juce::String& item)
{
    static SxColorImageCache cache;
    return cache.findOrCreate (group + item, [&] { return loadPackColorImage (group, item); });
}

SxImageAlphaByte* getCachedPackGrayImage (const juce::String& group, const juce::String& item)
{
    static SxGrayImageCache cache;
    return cache.findOrCreate (group + item, [&] { return loadPackGrayImage (group, item); });
}
