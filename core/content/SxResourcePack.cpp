#include "core/content/SxResourcePack.h"

#include "core/support/SxAppServices.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxPropertySetPairs.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"
#include "platform/SpecialFolders.h"

namespace
{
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

// A zero-terminated UTF-8 text; the end of the data also ends it.
juce::String readText (const char* data, size_t size, size_t& pos)
{
    const size_t start = pos;

    while (pos < size && data[pos] != 0)
        ++pos;

    // Every ill-formed part of the UTF-8 becomes '?', so that no text
    // operation can run past the end of a damaged one.
    auto text = makeStringFromUtf8 (data + start, pos - start, "?");

    if (pos < size)
        ++pos; // the terminator

    return text;
}

// The stream form of a property set: a pair count, then key and value texts.
// A later equal key replaces the value in its place.
juce::StringPairArray parsePairs (const juce::MemoryBlock& block)
{
    juce::StringPairArray pairs (false);
    SxPropertyPairWriter writer (pairs); // indexed, so big catalogs stay linear
    const auto* data = static_cast<const char*> (block.getData());
    const size_t size = block.getSize();

    if (size < 4)
        return pairs;

    const int count = (int) juce::ByteOrder::littleEndianInt (data);
    size_t pos = 4;

    for (int i = 0; i < count && pos < size; ++i)
    {
        const auto key = readText (data, size, pos);
        const auto value = readText (data, size, pos);
        writer.set (key, value);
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
    const int count = juce::jlimit (0, index.size(), safeIntValue (get ("Count")));

    for (int j = 0; j < count; ++j)
    {
        const auto number = juce::String (j);
        group.itemNames.add (get ("Name" + number));
        group.itemPositions.add (safeIntValue (get ("Location" + number)));
        group.itemSizes.add (safeIntValue (get ("Size" + number)));
    }

    group.itemCount = count;
    return true;
}

// Offsets and lengths in a pack count in 32 bits.
constexpr juce::int64 maxPackBytes = juce::int64 (1) << 32;

int64_t readInt64 (juce::InputStream& in)
{
    char bytes[8] = {};
    if (in.read (bytes, 8) != 8)
        return 0;

    return (int64_t) juce::ByteOrder::littleEndianInt64 (bytes);
}

void readCatalogInto (const juce::File& file, std::vector<SxPackGroup>& groups, int& version)
{
    groups.clear();
    version = 0;

    SxRegularFileInputStream in (file, maxPackBytes);
    if (! in.openedOk())
        return;

    const int64_t fileSize = in.getTotalLength();

    // Only the low 32 bits of the offset and the length count.
    const auto catalogOffset = (int64_t) (int32_t) (uint32_t) (uint64_t) readInt64 (in);
    if (catalogOffset < 8 || catalogOffset > fileSize - 8 || ! in.setPosition (catalogOffset))
        return;

    const auto catalogLength = (int64_t) (int32_t) (uint32_t) (uint64_t) readInt64 (in);
    if (catalogLength <= 0 || catalogLength > fileSize - catalogOffset - 8)
        return;

    juce::MemoryBlock block;
    if (in.readIntoMemoryBlock (block, (ssize_t) catalogLength) != (size_t) catalogLength)
        return;

    const auto pairs = parsePairs (block);
    version = safeIntValue (pairs.getValue ("binaryFileVersion", {}));

    for (int e = 0; e < pairs.size(); ++e)
    {
        SxPackGroup group;
        group.groupName = pairs.getAllKeys()[e];
        const auto& value = pairs.getAllValues().getReference (e);

        if (! readGroupItems (value, group) && value.isNotEmpty())
            group.optionText = value;

        groups.push_back (std::move (group));
    }
}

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

    SxRegularFileInputStream in (getResourcePackFile(), maxPackBytes);
    if (! in.openedOk())
        return false;

    if ((int64_t) position + (int64_t) itemSize > in.getTotalLength() || ! in.setPosition (position))
        return false;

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

void setResourcePackFile (const juce::File& file)
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    s.overrideFile = file;
    s.groups.clear();
    s.formatVersion = 0;
}

void resetPackGroupList()
{
    auto& s = state();
    const juce::ScopedLock sl (s.lock);
    s.groups.clear();
    s.formatVersion = 0;
}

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

void readPackItemToMemoryBlock (const juce::String& group, const juce::String& item, juce::MemoryBlock& block)
{
    juce::HeapBlock<unsigned char> bytes;
    int itemSize = 0;

    if (readItemBytes (group, item, bytes, itemSize))
        block.replaceAll (bytes.get(), (size_t) itemSize);
}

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

SxRef<SxImageRgbaBytes> loadPackColorImage (const juce::String& group, const juce::String& item)
{
    return createColorImageFromPicture (loadPackImage (group, item));
}

SxRef<SxImageAlphaByte> loadPackGrayImage (const juce::String& group, const juce::String& item)
{
    return createGrayImageFromPicture (loadPackImage (group, item));
}

SxRef<SxImageRgbaBytes> getCachedPackColorImage (const juce::String& group, const juce::String& item)
{
    static SxColorImageCache cache;
    return cache.findOrCreate (group + item, [&] { return loadPackColorImage (group, item); });
}

SxRef<SxImageAlphaByte> getCachedPackGrayImage (const juce::String& group, const juce::String& item)
{
    static SxGrayImageCache cache;
    return cache.findOrCreate (group + item, [&] { return loadPackGrayImage (group, item); });
}
