#pragma once

// Recording the program's settings text in the host's scripting descriptor
// and reading it back for a replay.

#include "plugin/host/FilterHostInterface.h"

#include <string>

namespace lumetra::plugin
{
// "aeSA", packed most significant first.
inline constexpr DescriptorKeyID settingsKey = 0x61655341;

// True when the descriptor parameters and both procedure tables are complete.
bool hasDescriptorProcs (const PIDescriptorParameters* parameters, bool* tooNew = nullptr) noexcept;

// The current key's text as a new string, or false.
bool getDescriptorText (const ReadDescriptorProcs* procs, const HandleProcs* handles, PIReadDescriptor token,
                        std::string& text);

OSErr putDescriptorText (const WriteDescriptorProcs* procs, const HandleProcs* handles, PIWriteDescriptor token,
                         DescriptorKeyID key, const std::string& text);

OSErr closeReadDescriptorAndDispose (PIDescriptorParameters* parameters, const HandleProcs* handles,
                                     PIReadDescriptor& token);
OSErr closeWriteDescriptorToParameters (PIDescriptorParameters* parameters, const HandleProcs* handles,
                                        PIWriteDescriptor& token);

struct RecordedAction
{
    bool replay = false;   // the host asks for a run without the program's interface
    bool hasText = false;  // an "aeSA" text was read
    std::string text;
};

// Reads the "aeSA" text of the host's descriptor (a later key replaces an
// earlier one) and whether the host asks for a replay.
RecordedAction readRecordedAction (FilterRecord* record);

// Stores `text` under "aeSA" in a new descriptor that replaces the host's.
// Nothing happens without text or without a complete descriptor interface.
void recordAction (FilterRecord* record, const std::string& text);
} // namespace lumetra::plugin
