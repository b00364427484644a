#pragma once

#include "core/images/SxPixel.h"
#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

//==============================================================================
// Typed setters for any property set. Values are always text:
//   setPropertyString  the string itself
//   setPropertyInt     decimal, "-" in front when negative
//   setPropertyFloat   the shortest decimal that reads back as the same
//                      float, written as C's "%g" writes that many
//                      significant digits (at least six) in the "C" locale,
//                      whatever the process locale: 0.5 is stored as "0.5",
//                      100 as "100", 0.00001 as "1e-05", 0.34188547 as
//                      "0.34188547", 2^24 as "16777216"; a value that six
//                      digits hold is written exactly as "%g" writes it
//   setPropertyDouble  the same for a double (0.1 as "0.1", pi as
//                      "3.141592653589793")
//   setPropertyBool    "1" or "0"
// So a stored document reads back as the numbers it was made of, and renders
// as it did. Each is one setValue call, so an empty key is ignored, a new key
// is appended and an existing key keeps its place.
void setPropertyString (juce::PropertySet& set, const juce::String& key, const juce::String& value);
void setPropertyInt (juce::PropertySet& set, const juce::String& key, int value);
void setPropertyFloat (juce::PropertySet& set, const juce::String& key, float value);
void setPropertyDouble (juce::PropertySet& set, const juce::String& key, double value);
void setPropertyBool (juce::PropertySet& set, const juce::String& key, bool value);

// The texts setPropertyFloat and setPropertyDouble store. Read back through
// a double (getDoubleValue, readStoredDouble, readStoredFloat) they give the
// value written, bit for bit.
juce::String formatPropertyFloat (float value);
juce::String formatPropertyDouble (double value);

// Stored numbers read back for a document: the value of getDoubleValue,
// except that text that is no finite number ("nan", "inf", "1e400"), or for
// a float one outside what a float holds, reads as `fallback`. A damaged
// file's number never reaches a layer's geometry or its render.
double readStoredDouble (const juce::PropertySet& set, const juce::String& key, double fallback);
float readStoredFloat (const juce::PropertySet& set, juce::StringRef key, float fallback);

// getIntValue and getBoolValue of any set (a settings file, say) without the
// framework's number parsing: a number outside int is held at the nearest
// end of int.
int readStoredInt (const juce::PropertySet& set, const juce::String& key, int fallback);
bool readStoredBool (const juce::PropertySet& set, const juce::String& key, bool fallback);

// The stored text of `key` in any set (null when the key is missing; the
// set's fallback set is not asked). An SxPropertySet answers through its key
// index, so reading n numbered keys of a large set costs n look-ups, not n
// scans of every key. The text lives in the set until it next changes.
const juce::String* findStoredValue (const juce::PropertySet& set, juce::StringRef key);

//==============================================================================
// The settings and document record of layers, lights, presets, projects and
// undo states: case-sensitive string keys to string values (the framework's
// PropertySet), plus pictures and masks attached under a path and named child
// sets.
//
// Attached pictures are shared, not copied: the set holds one reference on
// each. Child sets are owned copies. The stream form carries the pairs only;
// the XML form carries the pairs and the attached pictures; neither writes
// the child sets.
//
// The stream form, the attachment lists and assignment take no lock: a set is
// built, read or written by one thread at a time.
class SxPropertySet : public juce::PropertySet
{
public:
    SxPropertySet();
    SxPropertySet (const SxPropertySet& other);
    ~SxPropertySet() override;

    // Drops this set's attachments and child sets, shares the other's
    // pictures, copies its child sets and pairs, then notifies.
    SxPropertySet& operator= (const SxPropertySet& other);

    //==============================================================================
    // The framework's accessors of the pairs, the same in what they answer and
    // change, but looking keys up through a hash index once the set holds more
    // than a few dozen pairs (the framework's own look-up compares the key
    // with every key before it). Reached through a juce::PropertySet
    // reference, the framework's versions still answer correctly: every
    // change to the pairs that does not go through these drops the index, or
    // changes the key list so that the index sees it is stale.
    juce::String getValue (juce::StringRef key, const juce::String& defaultValue = {}) const noexcept;
    int getIntValue (juce::StringRef key, int defaultValue = 0) const noexcept;
    double getDoubleValue (juce::StringRef key, double defaultValue = 0.0) const noexcept;
    bool getBoolValue (juce::StringRef key, bool defaultValue = false) const noexcept;
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;
    bool containsKey (juce::StringRef key) const noexcept;
    void setValue (juce::StringRef key, const juce::var& value);
    void setValue (juce::StringRef key, const juce::XmlElement* xml);
    void removeValue (juce::StringRef key);

    // The position of `key` in the pairs, -1 when it is missing.
    int indexOfKey (juce::StringRef key) const noexcept;

    //==============================================================================
    // Attachments. A path (or child name) is used at most once: attaching
    // under a path already present, or attaching null, changes nothing.
    void addImage (SxImageRgbaBytes* image, const juce::String& path);
    void addAlphaImage (SxImageAlphaByte* mask, const juce::String& path);

    // Detach by pointer identity and release the set's reference.
    void removeImage (SxImageRgbaBytes* image);
    void removeAlphaImage (SxImageAlphaByte* mask);

    // A reference of the caller's own: the picture outlives its removal
    // from the set while the caller holds it. Null when no such path.
    SxRef<SxImageRgbaBytes> getImageByPath (const juce::String& path) const;
    SxRef<SxImageAlphaByte> getAlphaImageByPath (const juce::String& path) const;

    const std::vector<SxRef<SxImageRgbaBytes>>& getImages() const noexcept { return images; }
    const juce::StringArray& getImagePaths() const noexcept { return imagePaths; }
    const std::vector<SxRef<SxImageAlphaByte>>& getAlphaImages() const noexcept { return masks; }
    const juce::StringArray& getAlphaImagePaths() const noexcept { return maskPaths; }

    // Appends a copy of `child` under `name` unless the name is taken.
    void addChildSet (const SxPropertySet& child, const juce::String& name);

    // A copy of the named child, or an empty set.
    SxPropertySet getChildSet (const juce::String& name) const;
    const juce::StringArray& getChildSetNames() const noexcept { return childNames; }

    // A colour as the int keys key + ".r", ".g", ".b", ".a".
    void setColour (const juce::String& key, SxPixel colour);
    SxPixel getColour (const juce::String& key, SxPixel defaultColour) const;

    //==============================================================================
    // Stream form: the number of pairs (32-bit little-endian), then each key
    // and value as UTF-8 followed by a 0 byte, in the set's order.
    void writeToStream (juce::OutputStream& output) const;

    // Reads a stream form into this set: read keys replace equal keys in
    // place or are appended; pairs with an empty key are dropped; other pairs
    // and the attachments stay. What was read is kept even when the stream
    // ends early. Returns true only when the stream held the whole form its
    // count announced (a count of 0 included); false when it was cut short,
    // its count was negative or fewer than 4 bytes were there.
    //
    // The source is read through a 231072-byte buffer and may afterwards
    // stand up to one buffer beyond the end of the stream form.
    bool readFromStream (juce::InputStream& input);

    // The stream form in a new array; `size` receives its length.
    std::unique_ptr<char[]> toMemoryBlock (int& size) const;

    //==============================================================================
    // XML form: <plist><dict><key>k</key><string>v</string>...</dict></plist>,
    // every pair in order, preceded in a copy of the set by the attachment
    // keys "propertyImageCount", "propertyImage<i>_data", "propertyPath<i>"
    // and their "Alpha" counterparts. Null when an attached picture cannot be
    // stored (wider or taller than 32767 pixels). The tag is not used.
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& tag = {}) const;

    // Replaces the pairs with the dictionary of `element` (its first child,
    // read as alternating key and value children whatever their names) and
    // attaches the pictures it names, removing their data and path keys.
    // Returns false when an announced picture was missing or damaged (what
    // could be read is kept).
    bool restoreFromXml (const juce::XmlElement& element);

    // As restoreFromXml, given the texts of the dictionary's children in
    // order (each as getAllSubText gives it).
    bool restoreFromItemTexts (const juce::StringArray& texts);

    // Sets `key` of `target` to the one-line XML document of this set,
    // declaration included. Returns false (and leaves `target` alone) when
    // the XML form cannot be made.
    bool storeAsXmlValue (juce::PropertySet& target, const juce::String& key) const;

    //==============================================================================
    // Property-set files: "PROP" and the stream form, or "CPRP" and a zlib
    // stream (level 9) of the stream form. The file is replaced in one step.
    bool saveToFile (const juce::File& file, bool compressed) const;

    // Null when the file is missing, unreadable or damaged (an unknown tag,
    // a broken zlib stream or a stream form cut short).
    static std::unique_ptr<SxPropertySet> loadFromFile (const juce::File& file);

protected:
    void propertyChanged() override;

private:
    void releaseAttachments();

    // Keys to their positions, for sets past `indexedFrom` pairs. Valid while
    // the key list has the count and the storage it was built from; dropped
    // by every change the framework reports (a subclass that overrides
    // propertyChanged calls this class's). A key found is checked against the
    // list, so a key renamed in place behind the set's back is not found
    // under its old name; nothing renames keys in place.
    struct KeyIndex
    {
        // Open addressing: each slot holds a position in the key list, or -1;
        // a key's slot is found by the hash of its text and compared with
        // the key at that position, so a look-up allocates nothing.
        std::vector<int> slots;
        size_t mask = 0;
        int count = 0;
        const juce::String* storage = nullptr;
    };
    static constexpr int indexedFrom = 32;
    mutable std::unique_ptr<KeyIndex> keyIndex;
    bool keepIndexOnChange = false;

    std::vector<SxRef<SxImageRgbaBytes>> images;
    juce::StringArray imagePaths;
    std::vector<SxRef<SxImageAlphaByte>> masks;
    juce::StringArray maskPaths;
    std::vector<std::unique_ptr<SxPropertySet>> childSets;
    juce::StringArray childNames;
};

//==============================================================================
// XML values inside another set.

// The set whose XML form is the text of `key`; an empty set when the key is
// missing or its text does not parse.
SxPropertySet createPropertySetFromXmlValue (const juce::PropertySet& source, const juce::String& key);

// As createPropertySetFromXmlValue, for readers that tell a missing or
// broken text from an empty set: false, with `set` untouched, when the key is
// missing or its text does not parse. The text is parsed once.
bool readParsedXmlValue (const juce::PropertySet& source, const juce::String& key, SxPropertySet& set);

// Reads the XML value of `key` as written by SxPropertySet::storeAsXmlValue
// into `set`, for readers that refuse anything else: false, with the reason
// in `reason` when given, when the key is missing or empty, when its text
// does not parse, when the document is not a "plist" holding a "dict", or
// when the set lacks `requiredKey`, which every stored set of the reader's
// kind holds.
bool readStoredXmlValue (const juce::PropertySet& source, const juce::String& key, const char* requiredKey,
                         SxPropertySet& set, juce::String* reason = nullptr);

// As SxPropertySet::storeAsXmlValue.
bool storePropertySetAsXmlValue (juce::PropertySet& target, const juce::String& key,
                                 const SxPropertySet& set, const juce::String& tag = {});

// As createPropertySetFromXmlValue, into `set`; returns `set`.
SxPropertySet& readPropertySetFromXmlValue (const juce::PropertySet& source, SxPropertySet& set, const juce::String& key);

