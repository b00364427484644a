/*
 * Turns a property set with its attached pictures into plist XML and back, and stores such XML as
 * a text value inside another set. On the way out, createXml packs the pictures into numbered
 * pairs of a copy, builds the element tree, and writeOneLineDocument turns that into text. On the
 * way back, both a ready tree and a parsed text become a flat list of alternating keys and values
 * for restoreFromItemTexts. That method must fill in the pairs first, because restoreAttachments
 * then looks among them for the pictures and takes their entries out again.
 */
#include "core/properties/SxPropertySet.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySetPairs.h"
#include "core/properties/SxSafeText.h"
#include "core/properties/SxXmlReader.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
// These names are part of the stored form and are shared by storeAttachments and
// restoreAttachments, so changing one makes pictures in existing documents unfindable. The index
// follows the prefix directly, and the data keys also end in "_data".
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

    // The length must exceed prefix plus suffix, so at least one digit is left between them and
    // neither comparison reads outside the text.
    if (length <= prefixLength + suffixLength || std::memcmp (text, prefix, prefixLength) != 0
        || std::memcmp (text + length - suffixLength, suffix, suffixLength) != 0)
        return false;

    auto* digits = text + prefixLength;
    auto numDigits = length - prefixLength - suffixLength;

    // Ten digits cannot overflow the 64-bit value below. Refusing leading zeros leaves one
    // spelling per index: "propertyImage12_data" gives 12, while "propertyImage07_data" is no
    // match, so two keys never claim the same picture.
    if (numDigits > 10 || (numDigits > 1 && digits[0] == '0'))
        return false;

    juce::int64 value = 0;

    for (size_t i = 0; i < numDigits; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return false;

        value = value * 10 + (digits[i] - '0');
    }

    // Passing this test also makes the cast to int lossless, since `limit` is an int. `index` is
    // written only on a match.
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
    // Written even when there are no pictures, so that a count left among the pairs by an earlier
    // restore is replaced and does not announce pictures the set no longer holds.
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
bool restoreAttachments (juce::StringPairArray& pairs, SxPropertyPairWriter& writer, const char* countKey,
                         const char* dataPrefix, const char* pathPrefix, Reader&& readPicture, Attach&& attach)
{
    auto* countText = writer.find (countKey);
    auto count = countText != nullptr ? safeIntValue (*countText) : 0;

    if (count <= 0)
        return true;

    // Ordered maps make the pictures attach by index, whatever order their keys have in the file.
    // They also hold strings of their own, independent of the pair lists that removeIf rebuilds
    // below.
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

    // Every index found is below `count` and occurs once, so equal sizes mean that 0 to count - 1
    // are all there. With a count of 3 and data for 0 and 2, the size is 2: both pictures are
    // still attached, but the result is false.
    bool complete = (juce::int64) dataByIndex.size() == (juce::int64) count;

    for (auto& [index, text] : dataByIndex)
    {
        if (SxRef<Picture> picture = readPicture (text))
        {
            // An index without a path entry yields an empty path here rather than stopping the
            // restore.
            attach (picture.get(), pathByIndex[index]); // the set takes a reference of its own
        }
        else
        {
            complete = false;
        }
    }

    // Entries of pictures that could not be read go as well. The count pair matches neither
    // pattern and stays in the set, where the next storeAttachments overwrites it.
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
    // The test for 0 is needed because strchr also finds the terminator of its list. The
    // apostrophe may pass as it is since attributes are written in double quotes; bytes of
    // multi-byte characters are not in the list and go to the decoder in writeEscaped.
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

        // Decodes a whole character, not a byte, so the reference carries its code point: "é" is
        // two bytes in UTF-8 but becomes the single "&#233;", and a line feed becomes "&#10;".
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

        // Text of white space alone cannot contain "]]>", so it needs no escaping inside the
        // section.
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

    // A text child counts as a child, so a pair with an empty value is written as
    // "<string></string>" and not in the short form.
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
    // Allows for the tag name twice plus brackets. Attributes and the growth from escaping are not
    // counted; an estimate that is too low only makes the stream grow later.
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
    // The picture entries go into a copy, so making the XML leaves this set's own pairs unchanged.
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
        // The value is prepended before its key, so the key ends up in front. For pairs a and b
        // the list is first b's key and value, then a's key and value ahead of them. The tree owns
        // each element once it is prepended.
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
    return restoreFromItemTexts (itemTextsOf (element).texts);
}

bool SxPropertySet::restoreFromItemTexts (const juce::StringArray& texts)
{
    // Held from clearing to the final notification, so users of the framework's locking accessors
    // do not meet a half-filled set. The lock is re-entrant, which lets the calls below take it
    // again.
    const juce::ScopedLock lock (getLock());

    clear();

    // One index of the keys serves the pairs and both kinds of attachment.
    SxPropertyPairWriter writer (getAllProperties());
    // Rounds up for a last key without a value: 5 texts make room for 3 pairs.
    writer.reserve ((texts.size() + 1) / 2);

    // A repeated key keeps its first position and takes the last value. Until the attachments are
    // done, pairs may change only through `writer`, or its index no longer fits the lists.
    for (int i = 0; i + 1 < texts.size(); i += 2)
        writer.set (texts[i], texts[i + 1]);

    if (texts.size() % 2 != 0)
        writer.set (texts[texts.size() - 1], {});

    // The two results are joined only at the end, so a damaged picture does not keep the masks
    // from being restored.
    auto imagesComplete = restoreAttachments<SxImageRgbaBytes> (
        getAllProperties(), writer, imageCountKey, imagePrefix, imagePathPrefix,
        [] (const juce::String& text) { return sxCreateImageFromPackedText (text); },
        [this] (SxImageRgbaBytes* image, const juce::String& path) { addImage (image, path); });

    auto masksComplete = restoreAttachments<SxImageAlphaByte> (
        getAllProperties(), writer, maskCountKey, maskPrefix, maskPathPrefix,
        [] (const juce::String& text) { return sxCreateAlphaImageFromPackedText (text); },
        [this] (SxImageAlphaByte* mask, const juce::String& path) { addAlphaImage (mask, path); });

    // The writer edits the lists directly, so nothing has been reported for the new pairs. This
    // one call does it for all of them and lets the set drop a key index that no longer fits.
    if (getAllProperties().size() > 0)
        propertyChanged();

    return imagesComplete && masksComplete;
}

bool SxPropertySet::storeAsXmlValue (juce::PropertySet& target, const juce::String& key) const
{
    auto xml = createXml();

    if (xml == nullptr)
        return false;

    setPropertyString (target, key, writeOneLineDocument (*xml));
    return true;
}

//==============================================================================
SxPropertySet createPropertySetFromXmlValue (const juce::PropertySet& source, const juce::String& key)
{
    SxPropertySet set;
    sxxml::ItemTexts items;
    juce::String why;

    // The result of the restore is ignored on purpose of keeping what is readable: a set with a
    // damaged picture is returned with its remaining content.
    if (readXmlItemsSafely (source.getValue (key), 256, items, why))
        set.restoreFromItemTexts (items.texts);

    return set;
}

bool readParsedXmlValue (const juce::PropertySet& source, const juce::String& key, SxPropertySet& set)
{
    const auto* text = findStoredValue (source, key);
    sxxml::ItemTexts items;
    juce::String why;

    // `text` points into `source`, so it is parsed completely into `items` before `set` is
    // changed. True means the text parsed, not that each announced picture could be read.
    if (text == nullptr || ! readXmlItemsSafely (*text, 256, items, why))
        return false;

    set.restoreFromItemTexts (items.texts);
    return true;
}

bool readStoredXmlValue (const juce::PropertySet& source, const juce::String& key, const char* requiredKey,
                         SxPropertySet& set, juce::String* reason)
{
    auto refuse = [reason, &key] (const juce::String& why)
    {
        if (reason != nullptr)
            *reason = "\"" + key + "\" " + why;
        return false;
    };

    const auto text = source.getValue (key);

    if (text.isEmpty())
        return refuse ("is missing or empty");

    sxxml::ItemTexts items;
    juce::String why;

    if (! readXmlItemsSafely (text, 256, items, why))
        return refuse ("is not an XML document: " + why);

    if (! items.rootTag.equalsIgnoreCase ("plist") || ! items.hasFirstChild
        || ! items.firstChildTag.equalsIgnoreCase ("dict"))
        return refuse ("is not a stored property set (its document is <" + items.rootTag + ">)");

    // Restored into a separate set because the required key can only be checked afterwards; `set`
    // is assigned once nothing can be refused any more.
    SxPropertySet read;
    read.restoreFromItemTexts (items.texts);

    if (! read.containsKey (requiredKey))
        return refuse ("lacks \"" + juce::String (requiredKey) + "\"");

    set = read;
    return true;
}

bool storePropertySetAsXmlValue (juce::PropertySet& target, const juce::String& key, const SxPropertySet& set,
                                 const juce::String&)
{
    return set.storeAsXmlValue (target, key);
}

SxPropertySet& readPropertySetFromXmlValue (const juce::PropertySet& source, SxPropertySet& set,
                                            const juce::String& key)
{
    // Unlike readParsedXmlValue, a missing or broken text leaves `set` empty instead of untouched,
    // and the assignment also drops its earlier attachments and child sets.
    set = createPropertySetFromXmlValue (source, key);
    return set;
}
