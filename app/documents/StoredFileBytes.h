#pragma once

// Reading helpers shared by the project and preset readers. Every size and
// offset they take from the bytes is checked against the bytes themselves.

#include "app/documents/DocumentFileStatus.h"

#include <juce_core/juce_core.h>

#include <cstddef>

class SxPropertySet;

namespace lumetra::app
{
// The whole file. Files larger than their 32-bit offsets can address are
// damaged; missing or unreadable files, and anything but a regular file (a
// FIFO is never waited for), cannot be opened. `reason`, when given, says
// why.
DocumentFileStatus loadStoredFile (const juce::File& file, juce::MemoryBlock& bytes, juce::String* reason = nullptr);

// Whether the data starts with the four characters of `tag`.
bool hasTag (const char* data, size_t size, const char (&tag)[5]);

// The little-endian int32 at `position`; the caller has checked the size.
juce::int32 readInt32At (const char* data, size_t position);

// The thumbnail fields of "VER3" bytes: true only when the offset lies after
// the 12-byte header and the 4-byte pair count, and the thumbnail, offset
// plus length, lies inside the data.
bool readThumbnailPlace (const char* data, size_t size, size_t& offset, size_t& length);

// The stream form of a set held in exactly these bytes; false when it is cut
// short or its count is negative.
bool readStreamForm (const char* data, size_t size, SxPropertySet& set);

// The XML form of a set in this text (parsed safely); false when it does not
// parse or an announced picture is missing or damaged.
bool readXmlForm (const char* data, size_t size, SxPropertySet& set);
} // namespace lumetra::app
