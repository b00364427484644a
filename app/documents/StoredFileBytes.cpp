/*
 * Loads a whole stored file into memory and decodes pieces of such bytes: a tag, little-endian
 * numbers, a thumbnail's place and a property set as stream or XML. The decoders take a plain
 * pointer and size and keep no state. Each reports bytes it cannot accept by returning false,
 * except readInt32At, which relies on its caller's size check.
 */
#include "app/documents/StoredFileBytes.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"

#include <cstring>
#include <limits>
#include <new>

namespace lumetra::app
{
DocumentFileStatus loadStoredFile (const juce::File& file, juce::MemoryBlock& bytes, juce::String* reason)
{
    // Only a regular file, opened without waiting (a FIFO would block for
    // ever), and never one larger than its 32-bit offsets can address.
    SxRegularFileReader reader (file, std::numeric_limits<juce::int32>::max());
    if (! reader.isOpen())
    {
        if (reason != nullptr)
            *reason = reader.getError();
        // The status hangs on the opening words of the reader's message, so rewording that message
        // changes the result.
        return reader.getError().startsWith ("the file is too large") ? DocumentFileStatus::damaged
                                                                        : DocumentFileStatus::cannotOpen;
    }

    try
    {
        bytes.setSize ((size_t) reader.getSize());
    }
    catch (const std::bad_alloc&)
    {
        if (reason != nullptr)
            *reason = "not enough memory for its " + juce::String (reader.getSize()) + " bytes";
        return DocumentFileStatus::cannotOpen;
    }

    // An empty file skips the read and still ends as ok, with zero bytes.
    if (reader.getSize() > 0 && ! reader.read (bytes.getData(), bytes.getSize()))
    {
        if (reason != nullptr)
            *reason = reader.getError();
        bytes.reset();
        return DocumentFileStatus::cannotOpen;
    }

    return DocumentFileStatus::ok;
}

bool hasTag (const char* data, size_t size, const char (&tag)[5])
{
    return size >= 4 && std::memcmp (data, tag, 4) == 0;
}

// Needs four readable bytes from position on; readThumbnailPlace ensures this with its 12-byte
// header check.
juce::int32 readInt32At (const char* data, size_t position)
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (data + position);
}

bool readThumbnailPlace (const char* data, size_t size, size_t& offset, size_t& length)
{
    constexpr size_t headerSize = 12, countSize = 4;

    if (size < headerSize)
        return false;

    const auto storedOffset = (juce::int64) readInt32At (data, 4);
    const auto storedLength = (juce::int64) readInt32At (data, 8);

    // In 64 bits the sum cannot overflow. With size 100, offset 16 and length 84 pass, length 85
    // fails.
    if (storedOffset < (juce::int64) (headerSize + countSize) || storedLength < 0
        || storedOffset + storedLength > (juce::int64) size)
        return false;

    offset = (size_t) storedOffset;
    length = (size_t) storedLength;
    return true;
}

bool readStreamForm (const char* data, size_t size, SxPropertySet& set)
{
    // The false leaves the bytes uncopied, so data must outlive the stream.
    juce::MemoryInputStream in (data, size, false);
    return set.readFromStream (in);
}

bool readXmlForm (const char* data, size_t size, SxPropertySet& set)
{
    auto xml = parseXmlSafely (makeStringFromUtf8 (data, size));
    return xml != nullptr && set.restoreFromXml (*xml);
}
} // namespace lumetra::app
