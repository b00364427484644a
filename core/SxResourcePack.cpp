#include "core/SxResourcePack.h"

#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageCache.h"
#include "core/SxImageFormats.h"
#include "core/SxImageRgbaBytes.h"
#include "platform/SpecialFolders.h"

#include <unordered_map>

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

// The catalog's pairs, in stream order; a later equal key replaces the value
// in its place.
struct CatalogPairs
{
    juce::StringArray keys, values;
    std::unordered_map<std::string, int> index; // key -> position, so big catalogs stay linear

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

        bool ok = i + extra < size;
        uint32_t code = c & (0x3fu >> extra);
        for (size_t k = 1; ok && k <= extra; ++k)
        {
            ok = (b[i + k] & 0xc0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3fu);
        }

        if (ok && code >= minimum && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff) && code != 0)
        {
            clean.append (data + i, extra + 1);
            i += extra + 1;
        }
        else
        {
            clean.push_back ('?');
            ++i;
        }
    }

    return juce::String::fromUTF8 (clean.data(), (int) clean.size());
}

// A zero-terminated UTF-8 text; the end of the data also ends it.
juce::String readText (const char* data, size_t size, size_t& pos)
{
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

    const int count = (int) juce::ByteOrder::littleEndianInt (data);
    size_t pos = 4;

    for (int i = 0; i < count && pos < size; ++i)
    {
        const auto key = readText (data, size, pos);
        const auto value = readText (data, size, pos);

        if (key.isNotEmpty())
            pairs.set (key, value);
    }

    return pairs;
}

// A small XML reader for the catalog's group values. The framework's parser
// is not safe on damaged text, and a pack comes from outside the program, so
// this one checks every index against the end and nests at most 64 deep.
// It keeps elements and their text; attributes, comments, declarations and
// processing instructions are skipped.
class CatalogXmlReader
{
public:
    struct Element
    {
        std::vector<Element> children;
        std::string text; // all text inside, in document order
    };

    explicit CatalogXmlReader (const juce::String& source) : text (source.toStdString()) {}

    // The root element, or false when the text is not well-formed.
    bool parse (Element& root)
    {
        skipMisc();
        if (! parseElement (root, 0))
            return false;
        skipMisc();
        return pos == text.size();
    }

private:
    bool startsWith (const char* s) const { return text.compare (pos, strlen (s), s) == 0; }

    bool skipPast (const char* terminator)
    {
        const auto end = text.find (terminator, pos);
        if (end == std::string::npos)
            return false;
        pos = end + strlen (terminator);
        return true;
    }

    void skipSpace()
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }

    // Blanks, the declaration, comments and processing instructions.
    void skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<?")) { if (! skipPast ("?>")) { pos = text.size() + 1; return; } }
            else if (startsWith ("<!--")) { if (! skipPast ("-->")) { pos = text.size() + 1; return; } }
            else if (startsWith ("<!DOCTYPE")) { if (! skipPast (">")) { pos = text.size() + 1; return; } }
            else return;
        }
    }

    static bool isNameChar (char c)
    {
        return std::isalnum ((unsigned char) c) || c == '_' || c == '-' || c == '.' || c == ':' || (unsigned char) c >= 0x80;
    }

    std::string readName()
    {
        const size_t start = pos;
        while (pos < text.size() && isNameChar (text[pos]))
            ++pos;
        return text.substr (start, pos - start);
    }

    bool appendEntity (std::string& out)
    {
        const auto end = text.find (';', pos);
        if (end == std::string::npos || end - pos > 12)
            return false;

        const auto name = text.substr (pos + 1, end - pos - 1);
        pos = end + 1;

        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#')
        {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const auto digits = name.substr (hex ? 2 : 1);
            if (digits.empty() || digits.find_first_not_of (hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                return false;
            const auto code = std::strtoul (digits.c_str(), nullptr, hex ? 16 : 10);
            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;
            out += juce::String::charToString ((juce::juce_wchar) code).toStdString();
        }
        else
            return false;

        return true;
    }

    bool parseElement (Element& element, int depth)
    {
        if (depth > 64 || pos >= text.size() || text[pos] != '<')
            return false;

        ++pos;
        const auto name = readName();
        if (name.empty())
            return false;

        // Attributes are skipped, quoted values included.
        for (;;)
        {
            if (pos >= text.size())
                return false;
            const char c = text[pos];
            if (c == '"' || c == '\'')
            {
                const auto end = text.find (c, pos + 1);
                if (end == std::string::npos)
                    return false;
                pos = end + 1;
            }
            else if (c == '/')
            {
                if (pos + 1 >= text.size() || text[pos + 1] != '>')
                    return false;
                pos += 2;
                return true;
            }
            else if (c == '>')
            {
                ++pos;
                break;
            }
            else if (c == '<')
                return false;
            else
                ++pos;
        }

        for (;;)
        {
            if (pos >= text.size())
                return false;

            if (startsWith ("</"))
            {
                pos += 2;
                if (readName() != name)
                    return false;
                skipSpace();
                if (pos >= text.size() || text[pos] != '>')
                    return false;
                ++pos;
                return true;
            }

            if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                pos += 9;
                const auto end = text.find ("]]>", pos);
                if (end == std::string::npos)
                    return false;
                element.text += text.substr (pos, end - pos);
                pos = end + 3;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (text[pos] == '<')
            {
                element.children.emplace_back();
                if (! parseElement (element.children.back(), depth + 1))
                    return false;
                element.text += element.children.back().text;
            }
            else if (text[pos] == '&')
            {
                if (! appendEntity (element.text))
                    return false;
            }
            else
                element.text += text[pos++];
        }
    }

    std::string text;
    size_t pos = 0;
};

// The XML form of a property set: the first child element is the dictionary;
// its children alternate key and value.
bool parseXmlPairs (const juce::String& text, CatalogPairs& pairs)
{
    if (! text.trimStart().startsWithChar ('<'))
        return false;

    CatalogXmlReader::Element root;
    if (! CatalogXmlReader (text).parse (root))
        return false;

    if (root.children.empty())
        return true;

    const auto& dict = root.children.front();
    for (size_t k = 0; k < dict.children.size(); k += 2)
    {
        const auto key = juce::String::fromUTF8 (dict.children[k].text.data(), (int) dict.children[k].text.size());
        const auto value = k + 1 < dict.children.size()
                               ? juce::String::fromUTF8 (dict.children[k + 1].text.data(), (int) dict.children[k + 1].text.size())
                               : juce::String();

        if (key.isNotEmpty())
            pairs.set (key, value);
    }

    return true;
}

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

    juce::FileInputStream in (file);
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
    version = pairs.get ("binaryFileVersion").getIntValue();

    for (int e = 0; e < pairs.keys.size(); ++e)
    {
        SxPackGroup group;
        group.groupName = pairs.keys[e];
        const auto& value = pairs.values.getReference (e);

        CatalogPairs items;
        if (parseXmlPairs (value, items))
        {
            // Every item needs its own keys, so a count above the pairs
            // present is a damaged catalog: it is cut to what can be there.
            const int count = juce::jlimit (0, items.keys.size(), items.get ("Count").getIntValue());

            for (int j = 0; j < count; ++j)
            {
                const auto index = juce::String (j);
                group.itemNames.add (items.get ("Name" + index));
                group.itemPositions.add (items.get ("Location" + index).getIntValue());
                group.itemSizes.add (items.get ("Size" + index).getIntValue());
            }

            group.itemCount = count;
        }
        else if (value.isNotEmpty())
        {
            group.optionText = value;
        }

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

    juce::FileInputStream in (getResourcePackFile());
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

SxImageRgbaBytes* loadPackColorImage (const juce::String& group, const juce::String& item)
{
    const auto image = loadPackImage (group, item);
    if (! image.isValid())
        return nullptr;

    auto* result = new SxImageRgbaBytes (image);
    if (result->isNull())
    {
        delete result;
        return nullptr;
    }

    return result;
}

SxImageAlphaByte* loadPackGrayImage (const juce::String& group, const juce::String& item)
{
    std::unique_ptr<SxImageRgbaBytes> colour (loadPackColorImage (group, item));
    if (colour == nullptr)
        return nullptr;

    auto* mask = new SxImageAlphaByte();
    mask->setGrayFromRgba (*colour);

    if (mask->isNull())
    {
        delete mask;
        return nullptr;
    }

    return mask;
}

SxImageRgbaBytes* getCachedPackColorImage (const juce::String& group, const juce::String& item)
{
    static SxColorImageCache cache;
    const auto key = group + item;

    if (auto* cached = cache.find (key))
        return cached;

    auto* image = loadPackColorImage (group, item);
    if (image != nullptr && ! cache.add (image, key))
    {
        delete image;
        return cache.find (key);
    }

    return image;
}

SxImageAlphaByte* getCachedPackGrayImage (const juce::String& group, const juce::String& item)
{
    static SxGrayImageCache cache;
    const auto key = group + item;

    if (auto* cached = cache.find (key))
        return cached;

    auto* mask = loadPackGrayImage (group, item);
    if (mask != nullptr && ! cache.add (mask, key))
    {
        delete mask;
        return cache.find (key);
    }

    return mask;
}
