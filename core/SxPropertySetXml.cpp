#include "core/SxPropertySet.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxImageSerialisation.h"
#include "core/SxPropertySetPairs.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
const char* const imageCountKey = "propertyImageCount";
const char* const imagePrefix = "propertyImage";
const char* const imagePathPrefix = "propertyPath";
const char* const maskCountKey = "propertyAlphaImageCount";
const char* const maskPrefix = "propertyAlphaImage";
const char* const maskPathPrefix = "propertyAlphaPath";

// Whether `key` is prefix + i + suffix for a decimal i (as the writer spells
// it: no sign, no leading zeros) below `limit`.
bool matchIndexedKey (const juce::String& key, const char* prefix, const char* suffix, int limit, int& index)
{
    auto* text = key.toRawUTF8();
    auto prefixLength = std::strlen (prefix);
    auto suffixLength = std::strlen (suffix);
    auto length = rawByteLength (key);

    if (length <= prefixLength + suffixLength || std::memcmp (text, prefix, prefixLength) != 0
        || std::memcmp (text + length - suffixLength, suffix, suffixLength) != 0)
        return false;

    auto* digits = text + prefixLength;
    auto numDigits = length - prefixLength - suffixLength;

    if (numDigits > 10 || (numDigits > 1 && digits[0] == '0'))
        return false;

    juce::int64 value = 0;

    for (size_t i = 0; i < numDigits; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return false;

        value = value * 10 + (digits[i] - '0');
    }

    if (value >= limit)
        return false;

    index = (int) value;
    return true;
}

// The attachment entries of the XML form: the count, then each picture's
// packed data and path. False when a picture cannot be stored.
template <typename Picture>
bool storeAttachments (juce::PropertySet& set, const std::vector<SxRef<Picture>>& pictures, const juce::StringArray& paths,
                       const char* countKey, const char* dataPrefix, const char* pathPrefix)
{
    setPropertyInt (set, countKey, (int) pictures.size());

    for (size_t i = 0; i < pictures.size(); ++i)
    {
        auto index = juce::String ((int) i);

        if (! pictures[i]->saveToPropertySet (set, dataPrefix + index, false))
            return false;

        setPropertyString (set, pathPrefix + index, paths[(int) i]);
    }

    return true;
}

// The attachment entries of the XML form, found by scanning the pairs once
// rather than by counting up to a count that a damaged file may set to
// anything.
template <typename Picture, typename Reader, typename Attach>
bool restoreAttachments (juce::StringPairArray& pairs, const char* countKey, const char* dataPrefix,
                         const char* pathPrefix, Reader&& readPicture, Attach&& attach)
{
    SxPropertyPairWriter writer (pairs);
    auto* countText = writer.find (countKey);
    auto count = countText != nullptr ? countText->getIntValue() : 0;

    if (count <= 0)
        return true;

    std::map<int, juce::String> dataByIndex;
    std::map<int, juce::String> pathByIndex;
    auto& keys = pairs.getAllKeys();
    auto& values = pairs.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        int index = 0;

        if (matchIndexedKey (keys[i], dataPrefix, "_data", count, index))
            dataByIndex[index] = values[i];
        else if (matchIndexedKey (keys[i], pathPrefix, "", count, index))
            pathByIndex[index] = values[i];
    }

    bool complete = (juce::int64) dataByIndex.size() == (juce::int64) count;

    for (auto& [index, text] : dataByIndex)
    {
        if (SxRef<Picture> picture = readPicture (text))
        {
            attach (picture.get(), pathByIndex[index]); // the set takes a reference of its own
        }
        else
        {
            complete = false;
        }
    }

    writer.removeIf ([&] (const juce::String& key)
    {
        int index = 0;
        return matchIndexedKey (key, dataPrefix, "_data", count, index)
            || matchIndexedKey (key, pathPrefix, "", count, index);
    });

    return complete;
}
} // namespace

//==============================================================================
namespace
{
// The one-line text of an element, as the framework writes it on one line,
// except that line breaks inside texts become character references (the
// framework writes them as they are, which breaks the line and turns "\r"
// into "\n" when read back) and a text of nothing but white space goes into a
// CDATA section (the framework's reader drops such texts otherwise).
bool isPlainXmlChar (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || (c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", c) != nullptr);
}

void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text)
{
    auto* p = text.toRawUTF8();
    auto* end = p + rawByteLength (text);

    while (p < end)
    {
        // Runs of characters that need no escaping go out in one piece:
        // pictures stored as base-64 text are nothing else.
        auto* run = p;
        while (run < end && isPlainXmlChar ((unsigned char) *run))
            ++run;

        if (run > p)
        {
            out.write (p, (size_t) (run - p));
            p = run;
            continue;
        }

        juce::CharPointer_UTF8 character (p);
        auto c = (juce::uint32) character.getAndAdvance();
        p = character.getAddress();

        switch (c)
        {
            case '&': out << "&amp;"; break;
            case '"': out << "&quot;"; break;
            case '>': out << "&gt;"; break;
            case '<': out << "&lt;"; break;
            default:  out << "&#" << (int) c << ';'; break;
        }
    }
}

void writeElement (juce::MemoryOutputStream& out, const juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        auto text = element.getText();

        if (text.isNotEmpty() && ! text.containsNonWhitespaceChars())
            out << "<![CDATA[" << text << "]]>";
        else
            writeEscaped (out, text);

        return;
    }

    out << '<' << element.getTagName();

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        out << ' ' << element.getAttributeName (i) << "=\"";
        writeEscaped (out, element.getAttributeValue (i));
        out << '"';
    }

    if (element.getFirstChildElement() == nullptr)
    {
        out << "/>";
        return;
    }

    out << '>';

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        writeElement (out, *child);

    out << "</" << element.getTagName() << '>';
}

size_t estimateTextSize (const juce::XmlElement& element)
{
    size_t size = 16 + rawByteLength (element.getTagName()) * 2;

    if (element.isTextElement())
        return size + rawByteLength (element.getText());

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        size += estimateTextSize (*child);

    return size;
}

juce::String writeOneLineDocument (const juce::XmlElement& element)
{
    // Reserved up front: the stream otherwise grows in small steps, copying
    // a stored picture's text over and over.
    juce::MemoryOutputStream out (estimateTextSize (element) + 64);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    writeElement (out, element);
    return out.toUTF8();
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> SxPropertySet::createXml (const juce::String&) const
{
    SxPropertySet copy (*this);

    if (! storeAttachments (copy, images, imagePaths, imageCountKey, imagePrefix, imagePathPrefix)
        || ! storeAttachments (copy, masks, maskPaths, maskCountKey, maskPrefix, maskPathPrefix))
        return nullptr;

    const juce::ScopedLock lock (getLock());

    auto plist = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = plist->createNewChildElement ("dict");

    auto& keys = copy.getAllProperties().getAllKeys();
    auto& values = copy.getAllProperties().getAllValues();

    // Prepending from the back builds the list in order without walking it
    // for every child.
    for (int i = keys.size(); --i >= 0;)
    {
        auto* value = new juce::XmlElement ("string");
        value->addTextElement (values[i]);
        dict->prependChildElement (value);

        auto* key = new juce::XmlElement ("key");
        key->addTextElement (keys[i]);
        dict->prependChildElement (key);
    }

    return plist;
}

bool SxPropertySet::restoreFromXml (const juce::XmlElement& element)
{
    const juce::ScopedLock lock (getLock());

    clear();

    if (auto* dict = element.getFirstChildElement())
    {
        SxPropertyPairWriter writer (getAllProperties());
        juce::String key;
        bool haveKey = false;

        for (auto* child : dict->getChildIterator())
        {
            if (! haveKey)
                key = child->getAllSubText();
            else
                writer.set (key, child->getAllSubText());

            haveKey = ! haveKey;
        }

        if (haveKey)
            writer.set (key, {});
    }

    auto imagesComplete = restoreAttachments<SxImageRgbaBytes> (
        getAllProperties(), imageCountKey, imagePrefix, imagePathPrefix,
        [] (const juce::String& text) { return sxCreateImageFromPackedText (text); },
        [this] (SxImageRgbaBytes* image, const juce::String& path) { addImage (image, path); });

    auto masksComplete = restoreAttachments<SxImageAlphaByte> (
        getAllProperties(), maskCountKey, maskPrefix, maskPathPrefix,
        [] (const juce::String& text) { return sxCreateAlphaImageFromPackedText (text); },
        [this] (SxImageAlphaByte* mask, const juce::String& path) { addAlphaImage (mask, path); });

    if (getAllProperties().size() > 0)
        propertyChanged();

    return imagesComplete && masksComplete;
}

bool SxPropertySet::storeAsXmlValue (juce::PropertySet& target, const juce::String& key) const
{
    auto xml = createXml();

    if (xml == nullptr)
        return false;

    target.setValue (key, writeOneLineDocument (*xml));
    return true;
}

//==============================================================================
SxPropertySet createPropertySetFromXmlValue (const juce::PropertySet& source, const juce::String& key)
{
    SxPropertySet set;

    if (auto xml = parseXmlSafely (source.getValue (key)))
        set.restoreFromXml (*xml);

    return set;
}

bool storePropertySetAsXmlValue (juce::PropertySet& target, const juce::String& key, const SxPropertySet& set,
                                 const juce::String&)
{
    return set.storeAsXmlValue (target, key);
}

SxPropertySet& readPropertySetFromXmlValue (const juce::PropertySet& source, SxPropertySet& set,
                                            const juce::String& key)
{
    set = createPropertySetFromXmlValue (source, key);
    return set;
}

//==============================================================================
namespace
{
// Whether the framework's parser would take `c` into a name.
bool isFrameworkNameChar (juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

// The same for single bytes, where a byte from 0x80 up stands for "decode
// and look again".
struct NameByteTable
{
    enum : unsigned char { other, name, decode };
    unsigned char kind[256];

    NameByteTable()
    {
        for (int b = 0; b < 256; ++b)
            kind[b] = b >= 0x80 ? decode : (isFrameworkNameChar ((juce::juce_wchar) b) ? name : other);
    }
};

const NameByteTable& getNameByteTable()
{
    static const NameByteTable table;
    return table;
}

// Passes blanks, comments and processing instructions, as the framework's
// parser does between the parts of a tag.
juce::CharPointer_UTF8 skipFrameworkGap (juce::CharPointer_UTF8 p)
{
    for (;;)
    {
        p.incrementToEndOfWhitespace();
        auto* at = p.getAddress();
        const char* terminator = std::strncmp (at, "<!--", 4) == 0 ? "-->"
                               : std::strncmp (at, "<?", 2) == 0   ? "?>"
                                                                   : nullptr;
        if (terminator == nullptr)
            return p;

        auto* close = std::strstr (at + 2, terminator);

        if (close == nullptr)
            return p;

        p = juce::CharPointer_UTF8 (close + std::strlen (terminator));
    }
}

// Whether every name the framework's parser could take for an element or an
// attribute is a valid XML name (it asserts on anything else). Its recovery
// from errors reads on in ways a well-formedness check cannot follow, so the
// whole text is searched: every run of name characters after a "<" (and
// blanks or comments), and every run followed by "=" and a quote.
bool frameworkNamesAreValid (const char* text, size_t length)
{
    auto isValidName = [] (juce::CharPointer_UTF8 start, juce::CharPointer_UTF8 end)
    {
        auto first = *start;
        bool ascii = true;

        for (auto p = start; p != end; ++p)
            ascii = ascii && *p < 0x80;

        return ascii ? ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' || first == ':')
                     : juce::XmlElement::isValidXmlName (juce::String (start, end));
    };

    auto runEnd = [] (juce::CharPointer_UTF8 p)
    {
        while (isFrameworkNameChar (*p))
            ++p;

        return p;
    };

    // Element names.
    for (auto* next = static_cast<const char*> (std::memchr (text, '<', length)); next != nullptr;
         next = static_cast<const char*> (std::memchr (next + 1, '<', (size_t) (text + length - next - 1))))
    {
        auto p = juce::CharPointer_UTF8 (next + 1);

        if (! isFrameworkNameChar (*p))
            p = skipFrameworkGap (p);

        if (isFrameworkNameChar (*p) && ! isValidName (p, runEnd (p)))
            return false;
    }

    // Attribute names: only a run that could not start a name needs a look
    // at what follows it.
    auto& nameBytes = getNameByteTable();
    auto* p = text;
    auto* end = text + length;

    while (p < end)
    {
        auto kind = nameBytes.kind[(unsigned char) *p];

        if (kind == NameByteTable::other)
        {
            ++p;
            continue;
        }

        auto* start = p;

        while (p < end && nameBytes.kind[(unsigned char) *p] == NameByteTable::name)
            ++p;

        juce::CharPointer_UTF8 finish (p);
        bool valid = true;

        if (p < end && nameBytes.kind[(unsigned char) *p] == NameByteTable::decode)
        {
            // Characters beyond ASCII: decoded one by one.
            juce::CharPointer_UTF8 first (start);

            if (! isFrameworkNameChar (*first))
            {
                p = (first + 1).getAddress();
                continue;
            }

            finish = runEnd (first);
            p = finish.getAddress();
            valid = isValidName (first, finish);
        }
        else
        {
            auto c = *start;
            valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        }

        if (valid)
            continue;

        auto after = skipFrameworkGap (finish);

        if (*after != '=')
            continue;

        after = skipFrameworkGap (after + 1);

        if (*after == '"' || *after == '\'')
            return false;
    }

    return true;
}

// Whether the elements of XML text nest at most `maxDepth` deep and every end
// tag closes the innermost open element (the framework's parser is recursive
// and does not compare end tags with their elements). Found without building
// anything: comments, CDATA sections, processing instructions and
// declarations are skipped, quoted attribute values are passed over, and an
// element that closes itself does not count.
bool elementsNestProperly (const char* text, size_t length, int maxDepth)
{
    auto startsWith = [&] (size_t at, const char* what)
    {
        auto n = std::strlen (what);
        return at + n <= length && std::memcmp (text + at, what, n) == 0;
    };

    auto skipPast = [&] (size_t from, const char* terminator)
    {
        auto n = std::strlen (terminator);

        for (size_t i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
                return i + n;

        return length;
    };

    auto nameEnd = [&] (size_t from)
    {
        while (from < length && ! juce::CharacterFunctions::isWhitespace (text[from]) && text[from] != '/'
               && text[from] != '>')
            ++from;

        return from;
    };

    struct Name { size_t start, size; };
    std::vector<Name> open; // never more than maxDepth + 1 entries
    size_t i = 0;

    while (i < length)
    {
        auto* next = static_cast<const char*> (std::memchr (text + i, '<', length - i));

        if (next == nullptr)
            break;

        i = (size_t) (next - text);

        if (startsWith (i, "<!--"))
        {
            i = skipPast (i + 4, "-->");
        }
        else if (startsWith (i, "<![CDATA["))
        {
            i = skipPast (i + 9, "]]>");
        }
        else if (startsWith (i, "<?"))
        {
            i = skipPast (i + 2, "?>");
        }
        else if (startsWith (i, "<!"))
        {
            i = skipPast (i + 2, ">");
        }
        else if (startsWith (i, "</"))
        {
            auto end = nameEnd (i + 2);

            if (open.empty() || open.back().size != end - (i + 2)
                || std::memcmp (text + open.back().start, text + i + 2, open.back().size) != 0)
                return false;

            open.pop_back();
            i = skipPast (end, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            Name name { i + 1, nameEnd (i + 1) - (i + 1) };
            char quote = 0;
            char previous = 0;
            size_t j = i + 1;

            for (; j < length; ++j)
            {
                auto c = text[j];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/' || j >= length)
            {
                if ((int) open.size() >= maxDepth)
                    return false;

                open.push_back (name);
            }

            i = j + 1;
        }
    }

    return true;
}

// Whether every numeric character reference is a run of decimal digits, or
// of hexadecimal digits after an "x", ended by a ";", that names a character
// (not 0, not a surrogate, at most U+10FFFF). The framework's parser turns
// anything else into text that is not valid UTF-8, and after "&#x" at the
// very end it steps past the end of the text.
bool characterReferencesAreValid (const char* text, size_t length)
{
    for (size_t i = 0; i + 1 < length; ++i)
    {
        auto* next = static_cast<const char*> (std::memchr (text + i, '&', length - i));

        if (next == nullptr)
            break;

        i = (size_t) (next - text);

        if (i + 1 >= length || text[i + 1] != '#')
            continue;

        auto j = i + 2;
        auto hex = j < length && (text[j] == 'x' || text[j] == 'X');

        if (hex)
            ++j;

        juce::uint32 code = 0;
        size_t digits = 0;

        for (; j < length && text[j] != ';'; ++j)
        {
            auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j])
                             : (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1);

            if (digit < 0 || ++digits > 8)
                return false;

            code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        if (j >= length || digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i = j;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& input, int maxDepth)
{
    if (input.isEmpty())
        return nullptr;

    auto text = isWellFormedUtf8 (input.toRawUTF8(), rawByteLength (input))
                    ? input
                    : makeStringFromUtf8 (input.toRawUTF8(), rawByteLength (input));
    auto* raw = text.toRawUTF8();
    auto length = rawByteLength (text);

    // Entity declarations could make a small document expand without bound,
    // and the framework's parser loops for ever on a processing instruction
    // followed by text inside an element. Nothing this program reads has
    // either, apart from the XML declaration at the start.
    auto* afterDeclaration = raw;

    while (afterDeclaration < raw + length && juce::CharacterFunctions::isWhitespace (*afterDeclaration))
        ++afterDeclaration;

    if (std::strncmp (afterDeclaration, "<?xml", 5) == 0)
        if (auto* end = std::strstr (afterDeclaration, "?>"))
            afterDeclaration = end + 2;

    if (std::strstr (afterDeclaration, "<?") != nullptr || std::strstr (raw, "<!ENTITY") != nullptr
        || ! characterReferencesAreValid (raw, length) || ! elementsNestProperly (raw, length, maxDepth)
        || ! frameworkNamesAreValid (raw, length))
        return nullptr;

    return juce::parseXML (text);
}
