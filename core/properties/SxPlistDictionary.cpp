/*
 * Keeps settings in one XML tree and moves them between that tree, XML text and files. Loading
 * reads the bytes under a size limit, decodes them by their byte-order mark and passes the text to
 * parseText, which replaces the tree only once a dictionary has been found. The setters share
 * append, which fixes the order of key and value that the index-based getters count on. The
 * getters find an element by position or key and convert its text, so the type name stored with a
 * value plays no part in reading.
 */
#include "core/properties/SxPlistDictionary.h"

#include "core/properties/SxAtomicFile.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"

namespace
{
const char* const plistDocumentType =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// Turning a null element into empty text lets the getters chain a lookup and a conversion without
// checking for a missing value in between.
juce::String textOf (const juce::XmlElement* element)
{
    return element != nullptr ? element->getAllSubText() : juce::String();
}

// The whole text must match, with no trimming: "TRUE" counts, "2" and " 1" do not.
bool isTrueText (const juce::String& text)
{
    return text == "1" || text.equalsIgnoreCase ("true");
}

bool isFalseText (const juce::String& text)
{
    return text == "0" || text.equalsIgnoreCase ("false");
}
} // namespace

SxPlistDictionary::SxPlistDictionary() : dictElement (std::make_unique<juce::XmlElement> ("dict")) {}

SxPlistDictionary::~SxPlistDictionary() = default;

bool SxPlistDictionary::parseText (const juce::String& xmlText)
{
    auto document = parseXmlSafely (xmlText);

    if (document == nullptr)
        return false;

    // Only direct children of the root are searched, so a dictionary nested deeper is not found.
    const juce::XmlElement* dict = document->getTagName() == "dict" ? document.get()
                                                                     : document->getChildByName ("dict");

    if (dict == nullptr)
        return false;

    // The element may be owned by the parsed document, which is destroyed on return, so the tree
    // is copied.
    dictElement = std::make_unique<juce::XmlElement> (*dict);
    return true;
}

namespace
{
// A dictionary of settings; anything near this size is not one.
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
} // namespace

bool SxPlistDictionary::loadFromFile (const juce::File& file)
{
    // Set before the read, so after a failed load the path names the new file while the old pairs
    // remain.
    filePath = file.getFullPathName();

    juce::MemoryBlock bytes;
    juce::String error;

    if (! sxReadRegularFile (file, maxFileBytes, bytes, error))
        return false;

    auto* data = static_cast<const unsigned char*> (bytes.getData());
    auto size = bytes.getSize();

    // UTF-16 with its byte-order mark goes through the framework's decoder;
    // anything else is UTF-8, checked and repaired before any parsing.
    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff)))
        return parseText (juce::String::createStringFromData (data, (int) size));

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
    {
        // Pointer and size move together, keeping the mark out of the text and the end of the
        // buffer unchanged.
        data += 3;
        size -= 3;
    }

    return parseText (makeStringFromUtf8 (reinterpret_cast<const char*> (data), size));
}

bool SxPlistDictionary::saveToFile (const juce::File& file) const
{
    if (dictElement == nullptr)
        return false;

    juce::XmlElement::TextFormat format;
    format.dtd = plistDocumentType;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    juce::MemoryOutputStream text;
    dictElement->writeTo (text, format);
    return writeFileAtomically (file, text.getData(), text.getDataSize());
}

void SxPlistDictionary::append (const juce::String& key, const char* type, const juce::String& value)
{
    if (dictElement == nullptr)
        dictElement = std::make_unique<juce::XmlElement> ("dict");

    // Key first, then value: the third pair becomes children 4 and 5, where valueAt (2) looks for
    // its value.
    dictElement->createNewChildElement ("key")->addTextElement (key);
    dictElement->createNewChildElement (type)->addTextElement (value);
}

void SxPlistDictionary::setString (const juce::String& key, const juce::String& value) { append (key, "string", value); }
void SxPlistDictionary::setInt (const juce::String& key, int value) { append (key, "integer", juce::String (value)); }
// The formatter picks a short decimal that reads back as the same float, with 100 written as
// "100".
void SxPlistDictionary::setFloat (const juce::String& key, float value) { append (key, "float", formatPropertyFloat (value)); }
void SxPlistDictionary::setBool (const juce::String& key, bool value) { append (key, "bool", value ? "1" : "0"); }

int SxPlistDictionary::getNumPairs() const
{
    // Integer division leaves out a trailing key without a value: 5 children make 2 pairs.
    return dictElement != nullptr ? dictElement->getNumChildElements() / 2 : 0;
}

const juce::XmlElement* SxPlistDictionary::valueAt (int index) const
{
    if (index < 0 || index >= getNumPairs())
        return nullptr;

    return dictElement->getChildElement (2 * index + 1);
}

// The first match wins, so after setInt ("a", 1) and setInt ("a", 2) a lookup of "a" still finds
// 1.
const juce::XmlElement* SxPlistDictionary::valueAfter (const juce::String& key) const
{
    if (dictElement == nullptr)
        return nullptr;

    for (auto* child = dictElement->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getAllSubText() == key)
            return child->getNextElement();

    return nullptr;
}

juce::String SxPlistDictionary::getStringAt (int index) const { return textOf (valueAt (index)); }
int SxPlistDictionary::getIntAt (int index) const { return safeIntValue (textOf (valueAt (index))); }
float SxPlistDictionary::getFloatAt (int index) const { return (float) safeDoubleValue (textOf (valueAt (index))); }
bool SxPlistDictionary::getBoolAt (int index) const { return isTrueText (textOf (valueAt (index))); }

juce::String SxPlistDictionary::getString (const juce::String& key) const { return textOf (valueAfter (key)); }
int SxPlistDictionary::getInt (const juce::String& key) const { return safeIntValue (textOf (valueAfter (key))); }
float SxPlistDictionary::getFloat (const juce::String& key) const { return (float) safeDoubleValue (textOf (valueAfter (key))); }

bool SxPlistDictionary::getBool (const juce::String& key) const
{
    if (dictElement == nullptr)
        return false;

    // Has its own loop because valueAfter stops at the first match, whereas here "maybe" followed
    // by "1" under the same key gives true.
    for (auto* child = dictElement->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->getAllSubText() != key)
            continue;

        // When the match is the last child this is empty text, which is neither true nor false,
        // and the loop ends.
        auto value = textOf (child->getNextElement());

        if (isTrueText (value))
            return true;

        if (isFalseText (value))
            return false;
    }

    return false;
}
