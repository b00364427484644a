#pragma once

// Reading a file from outside (a photo, a project, a preset, a picture a
// document names) without being held up by what it really is: the file is
// opened without blocking, and only a regular file of a plausible size is
// read. A FIFO, a device or a socket at the name would block the open or the
// read for ever; a folder reads nothing useful.

#include <juce_core/juce_core.h>

// An open regular file: closes itself.
class SxRegularFileReader
{
public:
    // Opens `file` when it is a regular file (through symbolic links) of at
    // most `maxBytes`. Otherwise isOpen() is false and getError() says why in
    // a sentence fragment: "no such file", "not a regular file (a FIFO)",
    // "the file is too large (N bytes; at most M are read)", or the
    // system's reason.
    SxRegularFileReader (const juce::File& file, juce::int64 maxBytes);
    ~SxRegularFileReader();
    SxRegularFileReader (const SxRegularFileReader&) = delete;
    SxRegularFileReader& operator= (const SxRegularFileReader&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }
    const juce::String& getError() const noexcept { return error; }

    // The size the file had when it was opened.
    juce::int64 getSize() const noexcept { return size; }

    // Reads `count` bytes from the current position into `into`. False (with
    // the reason in getError()) when the file ended first or a read failed.
    bool read (void* into, size_t count);

private:
    int fd = -1;
    juce::int64 size = 0;
    juce::String error;
};

// The whole file into `bytes` (its size when opened), when it is a regular
// file of at most `maxBytes`. False, with `error` as SxRegularFileReader
// gives it, otherwise; no memory is asked for before the checks pass.
bool sxReadRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes, juce::String& error);
