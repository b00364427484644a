#pragma once

// File access for the hand-off, without a framework: a checked byte source
// over a file, a sink into a file, and replacing a file through a temporary
// file and a rename so that a reader never sees half a file.

#include "plugin/shared/HandoffFormat.h"

#include <cstdio>
#include <functional>
#include <string>

namespace lumetra::handoff
{
class FileSource : public ByteSource
{
public:
    explicit FileSource (const std::string& path);
    ~FileSource() override;

    FileSource (const FileSource&) = delete;
    FileSource& operator= (const FileSource&) = delete;

    bool isOpen() const noexcept { return file != nullptr; }
    bool read (void* destination, size_t size) override;
    uint64_t remaining() const override { return size - position; }

private:
    std::FILE* file = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
};

class FileSink : public ByteSink
{
public:
    explicit FileSink (std::FILE* f) noexcept : file (f) {}
    bool write (const void* data, size_t size) override;

private:
    std::FILE* file;
};

// folder + "/" + name (no doubled separator).
std::string joinPath (const std::string& folder, const std::string& name);

// Whether the file opens for reading and updating.
bool fileOpensForUpdate (const std::string& path);

// Deletes the file; true when it is gone afterwards (also when it never was).
bool removeFile (const std::string& path);

// Writes the file's new content through `writer` into a temporary file in the
// same folder, flushes it to disk and renames it over `path`. On any failure
// the temporary file is removed and `path` is left as it was.
bool replaceFile (const std::string& path, const std::function<bool (ByteSink&)>& writer);

// The four-byte signal file (int32 32).
bool writeSignalFile (const std::string& path);
} // namespace lumetra::handoff
