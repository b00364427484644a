#include "app/documents/StoredFileBytes.h"

#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"

#include <cstring>
#include <limits>

namespace lumetra::app
{
DocumentFileStatus loadStoredFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! file.existsAsFile())
        return DocumentFileStatus::cannotOpen;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return DocumentFileStatus::cannotOpen;

    const auto total = in.getTotalLength();

    if (total < 0)
        return DocumentFileStatus::cannotOpen;

    if (total > std::numeric_limits<juce::int32>::max())
        return DocumentFileStatus::damaged;

    bytes.setSize ((size_t) total);

    if (total > 0 && in.read (bytes.getData(), (int) total) != (int) total)
        return DocumentFileStatus::cannotOpen;

    return DocumentFileStatus::ok;
}

bool hasTag (const char* data, size_t size, const char (&tag)[5])
{
    return size >= 4 && std::memcmp (data, tag, 4) == 0;
}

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

    if (storedOffset < (juce::int64) (headerSize + countSize) || storedLength < 0
        || storedOffset + storedLength > (juce::int64) size)
        return false;

    offset = (size_t) storedOffset;
    length = (size_t) storedLength;
    return true;
}

bool readStreamForm (const char* data, size_t size, SxPropertySet& set)
{
    juce::MemoryInputStream in (data, size, false);
    return set.readFromStream (in);
}

bool readXmlForm (const char* data, size_t size, SxPropertySet& set)
{
    auto xml = parseXmlSafely (makeStringFromUtf8 (data, size));
    return xml != nullptr && set.restoreFromXml (*xml);
}
} // namespace lumetra::app
