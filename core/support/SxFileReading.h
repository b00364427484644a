#pragma once

// Reading a file from outside (a photo, a project, a preset, a picture a
// document names) without being held up by what it really is: the file is
// opened without blocking, and only a regular file of a plausible size is
// read. A FIFO, a device or a socket at the name would block the open or the
// read for ever; a folder reads nothing useful.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <sys/types.h>

// What a file of this mode is, for a message: "a folder", "a FIFO", "a
// socket", "a device", or "not a file".
juce::String sxKindOfFile (mode_t mode);

// An open regular file: closes itself.
class SxRegularFileReader
{
public:
    // Opens `file` when it is a regular file (through symbolic links) of at
    // most `maxBytes`. Otherwise isOpen() is false and getError() says why in
    // a sentence fragment: "not found", "not a regular file (a FIFO)",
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

    // Reads `count` bytes at `offset` into `into`, as read() does, without
    // moving the position. A large count is read in parts on several
    // threads: each backs its own part of `into` with fresh pages, which on
    // some systems costs more than the copy.
    bool readAt (void* into, size_t count, juce::int64 offset);

    // Reads up to `count` bytes; the number read, 0 at the end, -1 on an
    // error (its reason in getError()).
    juce::int64 readSome (void* into, size_t count);

    // Moves the read position; false when the file is not open or the
    // system refuses.
    bool seek (juce::int64 position);

    // Hands the descriptor over to the caller, who closes it; -1 when the
    // file is not open.
    int release() noexcept;

private:
    int fd = -1;
    juce::int64 size = 0;
    juce::String error;
};

// The whole file into `bytes` (its size when opened), when it is a regular
// file of at most `maxBytes`. False, with `error` as SxRegularFileReader
// gives it, otherwise; no memory is asked for before the checks pass.
bool sxReadRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes, juce::String& error);

// The file as a C stream for reading (the caller closes it), when it is a
// regular file of at most `maxBytes`; null, with `error` set, otherwise.
std::FILE* sxOpenRegularFile (const juce::File& file, juce::int64 maxBytes, juce::String& error);

// The same checks in front of a stream, for readers that seek or read in
// pieces: a closed stream (openedOk() false, the reason in getError()) when
// the file is not a regular file of at most `maxBytes`.
class SxRegularFileInputStream : public juce::InputStream
{
public:
    SxRegularFileInputStream (const juce::File& file, juce::int64 maxBytes);

    bool openedOk() const noexcept { return reader.isOpen(); }
    const juce::String& getError() const noexcept { return reader.getError(); }

    juce::int64 getTotalLength() override { return reader.getSize(); }
    bool isExhausted() override { return position >= reader.getSize(); }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    SxRegularFileReader reader;
    juce::int64 position = 0;
};
