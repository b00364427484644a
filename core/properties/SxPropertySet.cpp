#include "core/properties/SxPropertySet.h"

#include "core/properties/SxAtomicFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySetPairs.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <cstring>

//==============================================================================
namespace
{
juce::String textOf (const char* first, const char* last) { return juce::String (first, (size_t) (last - first)); }

// The number the readers make of a stored text: the nearest double to the
// decimal ("C" locale), then for a float the nearest float to that.
template <typename Number>
bool readsBackAs (const char* first, const char* last, Number value)
{
    double read = 0.0;
    const auto parsed = std::from_chars (first, last, read);
    if (parsed.ec != std::errc() || parsed.ptr != last)
        return false;
    const Number back = (Number) read;
    return std::memcmp (&back, &value, sizeof (Number)) == 0;
}

// The shortest decimal that reads back as `value`, written as C's "%g"
// writes it with that many significant digits, and never fewer than six (so
// that a value six digits hold is written exactly as "%.6g" writes it: 100
// stays "100", not "1e+02"). The readers go through a double, so for a float
// the rare shortest text whose double lies on the other side of a half-way
// point between two floats (two of the four billion floats have one) is
// written with all nine digits instead, which always reads back.
template <typename Number>
juce::String shortestText (Number value)
{
    char text[64];
    auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::scientific);
    jassert (result.ec == std::errc());
    int digits = 0;
    for (const char* c = text; c < result.ptr && *c != 'e'; ++c)
        digits += *c >= '0' && *c <= '9' ? 1 : 0;

    result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, std::max (digits, 6));
    jassert (result.ec == std::errc());
    if (! std::isfinite (value) || readsBackAs (text, result.ptr, value))
        return textOf (text, result.ptr);

    result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general,
                            std::numeric_limits<Number>::max_digits10);
    jassert (result.ec == std::errc());
    return textOf (text, result.ptr);
}
} // namespace

juce::String formatPropertyFloat (float value) { return shortestText (value); }

juce::String formatPropertyDouble (double value) { return shortestText (value); }

namespace
{
// The text of `key` in the set or, when it has none, in its fallback sets,
// looked up through each set's index when it has one.
const juce::String* findInFallbackChain (const juce::PropertySet& set, juce::StringRef key)
{
    for (auto* s = &set; s != nullptr; s = s->getFallbackPropertySet())
        if (auto* text = findStoredValue (*s, key))
            return text;

    return nullptr;
}

// getDoubleValue of any set, without the framework's number parsing. The
// set's lock is held while its text is read, as the framework's getters do.
double storedDouble (const juce::PropertySet& set, juce::StringRef key, double fallback)
{
    const juce::ScopedLock lock (set.getLock());
    auto* text = findInFallbackChain (set, key);
    return text != nullptr ? safeDoubleValue (*text) : fallback;
}
} // namespace

double readStoredDouble (const juce::PropertySet& set, const juce::String& key, double fallback)
{
    const double v = storedDouble (set, key, fallback);
    return std::isfinite (v) ? v : fallback;
}

int readStoredInt (const juce::PropertySet& set, const juce::String& key, int fallback)
{
    const juce::ScopedLock lock (set.getLock());
    auto* text = findInFallbackChain (set, key);
    return text != nullptr ? safeIntValue (*text) : fallback;
}

bool readStoredBool (const juce::PropertySet& set, const juce::String& key, bool fallback)
{
    const juce::ScopedLock lock (set.getLock());
    auto* text = findInFallbackChain (set, key);
    return text != nullptr ? safeIntValue (*text) != 0 : fallback;
}

float readStoredFloat (const juce::PropertySet& set, juce::StringRef key, float fallback)
{
    const double v = storedDouble (set, key, (double) fallback);

    // Beyond the largest float and half its last step, the nearest float is
    // infinite (the shortest text of the largest float itself, "3.4028235e+38",
    // lies above it and reads back as it).
    constexpr double beyondFloats = 3.4028235677973366e38; // 2^128 - 2^103
    if (! std::isfinite (v) || std::fabs (v) >= beyondFloats)
        return fallback;

    return (float) v;
}

namespace
{
// Every typed setter stores through the set's own indexed setValue when it
// has one.
void storeText (juce::PropertySet& set, const juce::String& key, const juce::String& text)
{
    if (auto* indexed = dynamic_cast<SxPropertySet*> (&set))
        indexed->setValue (key, text);
    else
        set.setValue (key, text);
}
} // namespace

const juce::String* findStoredValue (const juce::PropertySet& set, juce::StringRef key)
{
    auto& pairs = const_cast<juce::PropertySet&> (set).getAllProperties();
    int index;

    if (auto* indexed = dynamic_cast<const SxPropertySet*> (&set))
        index = indexed->indexOfKey (key);
    else
    {
        // A set that ignores the case of keys (the framework's settings
        // files) finds a key written in another case, as its getters do.
        index = pairs.getAllKeys().indexOf (key, false);

        if (index < 0 && set.containsKey (key))
            index = pairs.getAllKeys().indexOf (key, true);
    }

    return index >= 0 ? &pairs.getAllValues().getReference (index) : nullptr;
}

void setPropertyString (juce::PropertySet& set, const juce::String& key, const juce::String& value)
{
    storeText (set, key, value);
}

void setPropertyInt (juce::PropertySet& set, const juce::String& key, int value)
{
    storeText (set, key, juce::String (value));
}

void setPropertyFloat (juce::PropertySet& set, const juce::String& key, float value)
{
    storeText (set, key, formatPropertyFloat (value));
}

void setPropertyDouble (juce::PropertySet& set, const juce::String& key, double value)
{
    storeText (set, key, formatPropertyDouble (value));
}

void setPropertyBool (juce::PropertySet& set, const juce::String& key, bool value)
{
    storeText (set, key, value ? "1" : "0");
}

//==============================================================================
SxPropertySet::SxPropertySet() : juce::PropertySet (false) {}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other), images (other.images), imagePaths (other.imagePaths), masks (other.masks),
      maskPaths (other.maskPaths)
{
    // The pictures are shared (each handle copy takes a reference); the
    // child sets are copied.
    for (size_t i = 0; i < other.childSets.size(); ++i)
    {
        childSets.push_back (std::make_unique<SxPropertySet> (*other.childSets[i]));
        childNames.add (other.childNames[(int) i]);
    }
}

SxPropertySet::~SxPropertySet()
{
    releaseAttachments();
}

//==============================================================================
namespace
{
// FNV-1a over the key's UTF-8 bytes.
size_t hashOfKey (const char* text) noexcept
{
    uint64_t h = 14695981039346656037ull;
    for (auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
        h = (h ^ *p) * 1099511628211ull;
    return (size_t) (h ^ (h >> 29));
}
} // namespace

int SxPropertySet::indexOfKey (juce::StringRef key) const noexcept
{
    const juce::ScopedLock lock (getLock());
    auto& keys = const_cast<SxPropertySet*> (this)->getAllProperties().getAllKeys();

    if (keys.size() < indexedFrom)
        return keys.indexOf (key, false);

    if (keyIndex == nullptr || keyIndex->count != keys.size() || keyIndex->storage != keys.begin())
    {
        // The first of equal keys is the one the framework finds.
        auto fresh = std::make_unique<KeyIndex>();
        size_t capacity = 64;
        while (capacity < (size_t) keys.size() * 2)
            capacity *= 2;
        fresh->slots.assign (capacity, -1);
        fresh->mask = capacity - 1;
        for (int i = 0; i < keys.size(); ++i)
        {
            const char* text = keys.getReference (i).toRawUTF8();
            for (size_t slot = hashOfKey (text) & fresh->mask;; slot = (slot + 1) & fresh->mask)
            {
                const int at = fresh->slots[slot];
                if (at < 0)
                {
                    fresh->slots[slot] = i;
                    break;
                }
                if (std::strcmp (keys.getReference (at).toRawUTF8(), text) == 0)
                    break;
            }
        }
        fresh->count = keys.size();
        fresh->storage = keys.begin();
        keyIndex = std::move (fresh);
    }

    // A key renamed in place behind the set's back no longer matches its
    // slot and is passed over.
    const char* text = key.text.getAddress();
    for (size_t slot = hashOfKey (text) & keyIndex->mask;; slot = (slot + 1) & keyIndex->mask)
    {
        const int at = keyIndex->slots[slot];
        if (at < 0)
            return -1;
        if (at < keys.size() && std::strcmp (keys.getReference (at).toRawUTF8(), text) == 0)
            return at;
    }
}

void SxPropertySet::propertyChanged()
{
    if (! keepIndexOnChange)
        keyIndex.reset();
}

juce::String SxPropertySet::getValue (juce::StringRef key, const juce::String& defaultValue) const noexcept
{
    if (auto* text = findStoredValue (*this, key))
        return *text;

    auto* other = getFallbackPropertySet();
    return other != nullptr ? other->getValue (key, defaultValue) : defaultValue;
}

int SxPropertySet::getIntValue (juce::StringRef key, int defaultValue) const noexcept
{
    auto* text = findInFallbackChain (*this, key);
    return text != nullptr ? safeIntValue (*text) : defaultValue;
}

double SxPropertySet::getDoubleValue (juce::StringRef key, double defaultValue) const noexcept
{
    auto* text = findInFallbackChain (*this, key);
    return text != nullptr ? safeDoubleValue (*text) : defaultValue;
}

bool SxPropertySet::getBoolValue (juce::StringRef key, bool defaultValue) const noexcept
{
    auto* text = findInFallbackChain (*this, key);
    return text != nullptr ? safeIntValue (*text) != 0 : defaultValue;
}

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return parseXmlSafely (getValue (key));
}

bool SxPropertySet::containsKey (juce::StringRef key) const noexcept
{
    return indexOfKey (key) >= 0;
}

void SxPropertySet::setValue (juce::StringRef key, const juce::var& value)
{
    jassert (key.isNotEmpty()); // as the framework: an empty key is not stored

    if (key.isEmpty())
        return;

    const auto text = value.toString();
    const juce::ScopedLock lock (getLock());
    const int index = indexOfKey (key);
    auto& pairs = getAllProperties();

    // The lists are the array's own members, exposed read-only; both change
    // together (as in SxPropertyPairWriter).
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());

    if (index >= 0)
    {
        if (values[index] == text)
            return;

        values.set (index, text);
    }
    else
    {
        const juce::String newKey (key);
        keys.add (newKey);
        values.add (text);

        // Kept up to date while it has room; grown by a rebuild otherwise.
        if (keyIndex != nullptr && keyIndex->count == keys.size() - 1 && (size_t) keys.size() * 2 <= keyIndex->slots.size())
        {
            const char* text = keys.getReference (keys.size() - 1).toRawUTF8();
            size_t slot = hashOfKey (text) & keyIndex->mask;
            while (keyIndex->slots[slot] >= 0)
                slot = (slot + 1) & keyIndex->mask;
            keyIndex->slots[slot] = keys.size() - 1;
            keyIndex->count = keys.size();
            keyIndex->storage = keys.begin();
        }
    }

    const juce::ScopedValueSetter<bool> keep (keepIndexOnChange, true);
    propertyChanged();
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    setValue (key, xml == nullptr ? juce::var()
                                  : juce::var (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())));
}

void SxPropertySet::removeValue (juce::StringRef key)
{
    const juce::ScopedLock lock (getLock());
    const int index = indexOfKey (key);

    if (index < 0)
        return;

    auto& pairs = getAllProperties();
    const_cast<juce::StringArray&> (pairs.getAllKeys()).remove (index);
    const_cast<juce::StringArray&> (pairs.getAllValues()).remove (index);
    propertyChanged(); // positions after it moved: the index goes
}

void SxPropertySet::releaseAttachments()
{
    images.clear();
    imagePaths.clear();
    masks.clear();
    maskPaths.clear();
    childSets.clear();
    childNames.clear();
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    if (this == &other)
        return *this;

    // Build the new lists first: `other` may be one of this set's own child
    // sets, or hold the only other reference on a picture attached here.
    SxPropertySet copy (other);

    releaseAttachments();
    images.swap (copy.images);
    imagePaths.swapWith (copy.imagePaths);
    masks.swap (copy.masks);
    maskPaths.swapWith (copy.maskPaths);
    childSets.swap (copy.childSets);
    childNames.swapWith (copy.childNames);

    // Copies the pairs, fallback and case flag, then calls propertyChanged.
    juce::PropertySet::operator= (copy);
    return *this;
}

//==============================================================================
namespace
{
// Attachment lists: a picture and its path at the same index.
template <typename Picture>
void attach (std::vector<SxRef<Picture>>& pictures, juce::StringArray& paths, Picture* picture, const juce::String& path)
{
    if (picture == nullptr || paths.contains (path))
        return;

    pictures.push_back (SxRef<Picture>::retain (picture));
    paths.add (path);
}

template <typename Picture>
void detach (std::vector<SxRef<Picture>>& pictures, juce::StringArray& paths, Picture* picture)
{
    auto it = std::find (pictures.begin(), pictures.end(), picture);

    if (it == pictures.end())
        return;

    paths.remove ((int) (it - pictures.begin()));
    pictures.erase (it); // gives the set's reference back
}
} // namespace

void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path) { attach (images, imagePaths, image, path); }
void SxPropertySet::addAlphaImage (SxImageAlphaByte* mask, const juce::String& path) { attach (masks, maskPaths, mask, path); }
void SxPropertySet::removeImage (SxImageRgbaBytes* image) { detach (images, imagePaths, image); }
void SxPropertySet::removeAlphaImage (SxImageAlphaByte* mask) { detach (masks, maskPaths, mask); }

SxRef<SxImageRgbaBytes> SxPropertySet::getImageByPath (const juce::String& path) const
{
    auto index = imagePaths.indexOf (path);
    return index >= 0 ? images[(size_t) index] : nullptr;
}

SxRef<SxImageAlphaByte> SxPropertySet::getAlphaImageByPath (const juce::String& path) const
{
    auto index = maskPaths.indexOf (path);
    return index >= 0 ? masks[(size_t) index] : SxRef<SxImageAlphaByte>();
}

void SxPropertySet::addChildSet (const SxPropertySet& child, const juce::String& name)
{
    if (childNames.contains (name))
        return;

    childSets.push_back (std::make_unique<SxPropertySet> (child));
    childNames.add (name);
}

SxPropertySet SxPropertySet::getChildSet (const juce::String& name) const
{
    auto index = childNames.indexOf (name);
    return index >= 0 ? SxPropertySet (*childSets[(size_t) index]) : SxPropertySet();
}

void SxPropertySet::setColour (const juce::String& key, SxPixel colour)
{
    setPropertyInt (*this, key + ".r", colour.r);
    setPropertyInt (*this, key + ".g", colour.g);
    setPropertyInt (*this, key + ".b", colour.b);
    setPropertyInt (*this, key + ".a", colour.a);
}

SxPixel SxPropertySet::getColour (const juce::String& key, SxPixel defaultColour) const
{
    auto channel = [this, &key] (const char* suffix, uint8_t fallback)
    {
        return (uint8_t) getIntValue (key + suffix, fallback);
    };

    return SxPixel (channel (".a", defaultColour.a), channel (".r", defaultColour.r),
                    channel (".g", defaultColour.g), channel (".b", defaultColour.b));
}

//==============================================================================
void SxPropertySet::writeToStream (juce::OutputStream& output) const
{
    auto& pairs = const_cast<SxPropertySet*> (this)->getAllProperties();
    auto& keys = pairs.getAllKeys();
    auto& values = pairs.getAllValues();

    output.writeInt (keys.size());

    // Every byte of each text and its 0 byte, even for damaged text that the
    // framework's own string writing would cut short.
    auto writeText = [&output] (const juce::String& text)
    {
        output.write (text.toRawUTF8(), rawByteLength (text) + 1);
    };

    for (int i = 0; i < keys.size(); ++i)
    {
        writeText (keys[i]);
        writeText (values[i]);
    }
}

namespace
{
// Reads the stream form through a block buffer of its own, scanning for the 0
// bytes that end the texts, so that megabyte values (pictures as base-64
// text) cost a memchr rather than a call per byte.
class StreamFormReader
{
public:
    static constexpr int blockSize = 231072;

    explicit StreamFormReader (juce::InputStream& sourceStream) : source (sourceStream)
    {
        auto total = source.getTotalLength();
        capacity = (total >= 0 && total < blockSize) ? (size_t) std::max<juce::int64> (32, total) : (size_t) blockSize;
        block.malloc (capacity + 1);
        block[capacity] = 0;
    }

    // The 32-bit little-endian count, or false when fewer than 4 bytes remain.
    bool readInt32 (int& value)
    {
        unsigned char bytes[4];

        for (auto& b : bytes)
        {
            if (! available())
                return false;

            b = (unsigned char) block[position++];
        }

        value = (int) juce::ByteOrder::littleEndianInt (bytes);
        return true;
    }

    bool exhausted() { return ! available(); }

    // Reads UTF-8 up to a 0 byte or the end of the stream; returns whether
    // the 0 byte was there.
    bool readText (juce::String& text)
    {
        workingSize = 0;

        for (;;)
        {
            if (! available())
            {
                text = makeString (working, workingSize);
                return false;
            }

            auto* start = block.get() + position;
            auto remaining = length - position;
            auto* zero = static_cast<const char*> (std::memchr (start, 0, remaining));

            if (zero != nullptr)
            {
                auto count = (size_t) (zero - start);
                position += count + 1;

                if (workingSize == 0)
                {
                    // The whole text lies in the block, followed by its 0 byte.
                    text = makeString (start, count);
                }
                else
                {
                    append (start, count);
                    text = makeString (working, workingSize);
                }

                return true;
            }

            append (start, remaining);
            position = length;
        }
    }

private:
    bool available()
    {
        if (position < length)
            return true;

        if (finished)
            return false;

        auto numRead = source.read (block.get(), (int) capacity);

        if (numRead <= 0)
        {
            finished = true;
            length = position = 0;
            return false;
        }

        length = (size_t) numRead;
        position = 0;
        block[length] = 0;
        return true;
    }

    // The working buffer starts at one block and grows in whole blocks, and
    // by half its size once it is large; it is reallocated in place where the
    // allocator can, so long values are not copied over and over.
    void append (const char* data, size_t count)
    {
        if (workingSize + count > workingCapacity)
        {
            workingCapacity = std::max ({ workingSize + count, workingCapacity + (size_t) blockSize,
                                          workingCapacity + workingCapacity / 2 });
            working.realloc (workingCapacity);
        }

        std::memcpy (working + workingSize, data, count);
        workingSize += count;
    }

    static juce::String makeString (const char* data, size_t count)
    {
        return makeStringFromUtf8 (data, count);
    }

    juce::InputStream& source;
    juce::HeapBlock<char> block;
    size_t capacity = 0, length = 0, position = 0;
    bool finished = false;
    juce::HeapBlock<char> working;
    size_t workingSize = 0, workingCapacity = 0;
};
} // namespace

bool SxPropertySet::readFromStream (juce::InputStream& input)
{
    StreamFormReader reader (input);

    int count = 0;

    if (! reader.readInt32 (count))
        return false;

    if (count <= 0)
        return count == 0;

    SxPropertyPairWriter pairs (getAllProperties());
    juce::String key, value;

    // Every pair takes at least two bytes, so the loop ends with the stream
    // whatever the count claims.
    for (int i = 0; i < count; ++i)
    {
        if (reader.exhausted())
            return false;

        auto keyComplete = reader.readText (key);
        auto valueComplete = keyComplete && reader.readText (value);

        if (! keyComplete)
            value = {};

        pairs.set (key, value);

        if (! valueComplete)
            return false;
    }

    return true;
}

namespace
{
// The exact size of a set's stream form, so that memory streams can reserve
// it instead of growing step by step under megabyte values.
size_t streamFormSize (SxPropertySet& set)
{
    auto& pairs = set.getAllProperties();
    size_t size = 4;

    for (int i = 0; i < pairs.size(); ++i)
        size += rawByteLength (pairs.getAllKeys()[i]) + rawByteLength (pairs.getAllValues()[i]) + 2;

    return size;
}
} // namespace

std::unique_ptr<char[]> SxPropertySet::toMemoryBlock (int& size) const
{
    juce::MemoryOutputStream out (streamFormSize (const_cast<SxPropertySet&> (*this)));
    writeToStream (out);

    size = (int) out.getDataSize();
    auto bytes = std::make_unique<char[]> (std::max<size_t> (1, out.getDataSize()));
    std::memcpy (bytes.get(), out.getData(), out.getDataSize());
    return bytes;
}

//==============================================================================
namespace
{
constexpr juce::int32 tagFromText (const char (&text)[5])
{
    return (juce::int32) ((juce::uint32) (unsigned char) text[0] | ((juce::uint32) (unsigned char) text[1] << 8)
                          | ((juce::uint32) (unsigned char) text[2] << 16) | ((juce::uint32) (unsigned char) text[3] << 24));
}

constexpr auto plainFileTag = tagFromText ("PROP");
constexpr auto compressedFileTag = tagFromText ("CPRP");
} // namespace

bool SxPropertySet::saveToFile (const juce::File& file, bool compressed) const
{
    juce::MemoryOutputStream form (streamFormSize (const_cast<SxPropertySet&> (*this)));
    writeToStream (form);

    juce::MemoryOutputStream content (form.getDataSize() + 4);

    if (compressed)
    {
        content.writeInt (compressedFileTag);

        juce::MemoryBlock zipped;
        if (! sxZlibCompress (form.getData(), form.getDataSize(), 9, zipped))
            return false;

        content.write (zipped.getData(), zipped.getSize());
    }
    else
    {
        content.writeInt (plainFileTag);
        content.write (form.getData(), form.getDataSize());
    }

    return writeFileAtomically (file, content.getData(), content.getDataSize());
}

std::unique_ptr<SxPropertySet> SxPropertySet::loadFromFile (const juce::File& file)
{
    juce::MemoryBlock content;

    juce::String error;
    if (! sxReadRegularFile (file, std::numeric_limits<juce::int32>::max(), content, error) || content.getSize() < 4)
        return nullptr;

    auto tag = (juce::int32) juce::ByteOrder::littleEndianInt (content.getData());
    auto* body = static_cast<const char*> (content.getData()) + 4;
    auto bodySize = content.getSize() - 4;

    juce::MemoryBlock expanded;

    if (tag == compressedFileTag)
    {
        if (! sxZlibDecompress (body, bodySize, expanded))
            return nullptr;

        body = static_cast<const char*> (expanded.getData());
        bodySize = expanded.getSize();
    }
    else if (tag != plainFileTag)
    {
        return nullptr;
    }

    auto set = std::make_unique<SxPropertySet>();
    juce::MemoryInputStream stream (body, bodySize, false);

    if (! set->readFromStream (stream))
        return nullptr;

    return set;
}
