#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A property-list style dictionary: a "dict" element whose children alternate
// between a "key" element and a typed value element ("string", "integer",
// "float" or "bool"). Pair i is child 2i (the key) and child 2i + 1 (the
// value). Keys are compared case-sensitively and are not unique: setting a
// key again appends another pair.
class SxPlistDictionary
{
public:
    // An empty "dict".
    SxPlistDictionary();
    ~SxPlistDictionary();

    // Takes the document's root when it is a "dict", else the root's first
    // "dict" child. Text that does not parse, or holds no dictionary, gives
    // false and keeps the dictionary held so far.
    bool parseText (const juce::String& xmlText);

    // Remembers the file's path, then reads it as parseText does. A missing
    // file gives false and keeps the dictionary.
    bool loadFromFile (const juce::File& file);

    // Writes the dictionary as an XML document (UTF-8, with the Apple
    // property list 1.0 document type), replacing the file in one step.
    bool saveToFile (const juce::File& file) const;

    bool isValid() const noexcept { return dictElement != nullptr; }

    // The path of the file last loaded.
    const juce::String& getFilePath() const noexcept { return filePath; }

    void setString (const juce::String& key, const juce::String& value);
    void setInt (const juce::String& key, int value);
    void setFloat (const juce::String& key, float value);
    void setBool (const juce::String& key, bool value);

    // The number of complete key-value pairs.
    int getNumPairs() const;

    // The value of pair `index` as text, integer, float or boolean; the
    // empty text, 0 or false when there is no such pair.
    juce::String getStringAt (int index) const;
    int getIntAt (int index) const;
    float getFloatAt (int index) const;
    bool getBoolAt (int index) const;

    // The text of the child after the first child (key or value) whose text
    // equals `key`; the empty text, 0 or false when there is none or it is
    // the last child.
    juce::String getString (const juce::String& key) const;
    int getInt (const juce::String& key) const;
    float getFloat (const juce::String& key) const;

    // Scans every child whose text equals `key`: the next child's "1" or
    // "true" gives true, "0" or "false" gives false (any case); any other
    // text goes on to a later match.
    bool getBool (const juce::String& key) const;

    const juce::XmlElement* getDictElement() const noexcept { return dictElement.get(); }

private:
    void append (const juce::String& key, const char* type, const juce::String& value);
    const juce::XmlElement* valueAt (int index) const;
    const juce::XmlElement* valueAfter (const juce::String& key) const;

    std::unique_ptr<juce::XmlElement> dictElement;
    juce::String filePath;

    JUCE_DECLARE_NON_COPYABLE (SxPlistDictionary)
};
