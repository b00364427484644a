/*
 * Opens a file, checks the opened descriptor's type and size, and only then lets bytes be read
 * through it. The reader class owns the descriptor and does these checks in its constructor; the C
 * stream, the input stream and the whole-file read are built on it and pass its error text on.
 * Sequential reads and seeks share the descriptor's position, while reads at an offset leave it
 * alone. The size noted at opening bounds what the input stream and the whole-file read take.
 */
#include "core/support/SxFileReading.h"

#include "core/support/SxTiming.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

juce::String sxKindOfFile (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a FIFO";
    if (S_ISSOCK (mode))
        return "a socket";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    return "not a file";
}

SxRegularFileReader::SxRegularFileReader (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
    {
        error = "not found";
        return;
    }

    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int opened = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
    {
        error = errno == ENOENT ? juce::String ("not found") : juce::String (std::strerror (errno));
        return;
    }

    struct stat info {};
    // Asks about the descriptor, not the path, so the answer holds for the file that was opened
    // even if the name now leads to another one.
    if (::fstat (opened, &info) != 0)
    {
        // The text is taken before the close, which may overwrite errno.
        error = std::strerror (errno);
        ::close (opened);
        return;
    }
    if (! S_ISREG (info.st_mode))
    {
        error = "not a regular file (" + sxKindOfFile (info.st_mode) + ")";
        ::close (opened);
        return;
    }
    if (info.st_size > maxBytes)
    {
        error = "the file is too large (" + juce::String ((juce::int64) info.st_size) + " bytes; at most "
                + juce::String (maxBytes) + " are read)";
        ::close (opened);
        return;
    }

    // A regular file reads the same either way; the flag goes for clarity.
    ::fcntl (opened, F_SETFL, ::fcntl (opened, F_GETFL) & ~O_NONBLOCK);
    // Set only once every check has passed: the failures above close the local descriptor and
    // leave fd at -1, which is what isOpen() tests.
    fd = opened;
    size = (juce::int64) info.st_size;
}

SxRegularFileReader::~SxRegularFileReader()
{
    if (fd >= 0)
        ::close (fd);
}

bool SxRegularFileReader::read (void* into, size_t count)
{
    if (fd < 0)
        return false;

    auto* out = static_cast<char*> (into);
    while (count > 0)
    {
        // One call may return fewer bytes than asked, so the loop goes on from where it stopped.
        // Each call asks for at most 1 GiB, as systems limit a single read.
        const auto got = ::read (fd, out, std::min<size_t> (count, (size_t) 1 << 30));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            error = std::strerror (errno);
            return false;
        }
        if (got == 0)
        {
            error = "the file ended early (it shrank while it was read)";
            return false;
        }
        out += got;
        count -= (size_t) got;
    }
    return true;
}

namespace
{
// Reads `count` bytes at `offset`; an empty text when all were read, else
// the reason.
juce::String readPart (int fd, char* out, size_t count, off_t offset)
{
    while (count > 0)
    {
        // pread takes its own offset and does not move the descriptor's position, so several
        // threads can use one descriptor at once.
        const auto got = ::pread (fd, out, std::min<size_t> (count, (size_t) 1 << 30), offset);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return std::strerror (errno);
        }
        if (got == 0)
            return "the file ended early (it shrank while it was read)";
        out += got;
        offset += got;
        count -= (size_t) got;
    }
    return {};
}
} // namespace

bool SxRegularFileReader::readAt (void* into, size_t count, juce::int64 offset)
{
    if (fd < 0 || offset < 0)
        return false;

    // Parts of at least 1 MB, one per processor up to 8.
    constexpr size_t minPart = (size_t) 1 << 20;
    // With 12 processors, 5 MB gives min (12, 5) = 5 parts. Below 1 MB the division gives 0, which
    // the limit raises to 1.
    const auto parts = (size_t) juce::jlimit (1, 8, (int) std::min<size_t> ((size_t) getNumCpusCached(), count / minPart));
    // One slot per part, so the threads need no lock; the shared error member is written only
    // after they are joined.
    std::vector<juce::String> errors (parts);
    std::vector<std::thread> helpers;
    auto* out = static_cast<char*> (into);
    auto partRead = [&] (size_t i)
    {
        // The last part also takes the remainder of the division: 3145730 bytes in 3 parts give
        // two of 1048576 and a last one of 1048578.
        const size_t from = count / parts * i, to = i + 1 == parts ? count : count / parts * (i + 1);
        errors[i] = readPart (fd, out + from, to - from, (off_t) (offset + (juce::int64) from));
    };
    // Part 0 is left to the calling thread. If starting a thread throws, this stays at the first
    // part that has none.
    size_t started = 1;
    try
    {
        for (; started < parts; ++started)
            helpers.emplace_back (partRead, started);
    }
    catch (const std::system_error&)
    {
    }
    partRead (0);
    // Parts no thread could be started for are read here.
    for (size_t i = started; i < parts; ++i)
        partRead (i);
    // Joined before the results are looked at, and before the locals the helpers use by reference
    // go away.
    for (auto& helper : helpers)
        helper.join();

    // When several parts failed, the reason of the one nearest the start is reported.
    for (const auto& e : errors)
        if (e.isNotEmpty())
        {
            error = e;
            return false;
        }
    return true;
}

juce::int64 SxRegularFileReader::readSome (void* into, size_t count)
{
    if (fd < 0)
        return -1;

    for (;;)
    {
        // A short count is a valid result here and is not topped up; only an interrupted call is
        // repeated.
        const auto got = ::read (fd, into, std::min<size_t> (count, (size_t) 1 << 30));
        if (got >= 0)
            return (juce::int64) got;
        if (errno != EINTR)
        {
            error = std::strerror (errno);
            return -1;
        }
    }
}

bool SxRegularFileReader::seek (juce::int64 position)
{
    return fd >= 0 && position >= 0 && ::lseek (fd, (off_t) position, SEEK_SET) == (off_t) position;
}

int SxRegularFileReader::release() noexcept
{
    const int handed = fd;
    // From here the destructor closes nothing and isOpen() is false.
    fd = -1;
    return handed;
}

std::FILE* sxOpenRegularFile (const juce::File& file, juce::int64 maxBytes, juce::String& error)
{
    SxRegularFileReader reader (file, maxBytes);
    if (! reader.isOpen())
    {
        error = reader.getError();
        return nullptr;
    }

    const int fd = reader.release();
    auto* stream = ::fdopen (fd, "rb");
    // A failed fdopen leaves the descriptor open and still owned here.
    if (stream == nullptr)
    {
        error = std::strerror (errno);
        ::close (fd);
    }
    return stream;
}

SxRegularFileInputStream::SxRegularFileInputStream (const juce::File& file, juce::int64 maxBytes)
    : reader (file, maxBytes)
{
}

int SxRegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (! reader.isOpen() || destBuffer == nullptr || maxBytesToRead <= 0)
        return 0;

    // Never past the size the file had when it was opened: a file that
    // grows meanwhile does not make the reader take more than its limit.
    const auto wanted = std::min<juce::int64> (maxBytesToRead, reader.getSize() - position);
    if (wanted <= 0)
        return 0;

    auto* out = static_cast<char*> (destBuffer);
    juce::int64 done = 0;
    while (done < wanted)
    {
        // An error after some bytes ends the loop like the end of the file does: the caller gets
        // the count read so far.
        const auto got = reader.readSome (out + done, (size_t) (wanted - done));
        if (got <= 0)
            break;
        done += got;
    }

    position += done;
    return (int) done;
}

bool SxRegularFileInputStream::setPosition (juce::int64 newPosition)
{
    // Positions outside the file are clamped to its start or end. The stored position changes only
    // after the seek succeeded, so it keeps matching the descriptor's.
    newPosition = juce::jlimit<juce::int64> (0, reader.getSize(), newPosition);
    if (! reader.seek (newPosition))
        return false;
    position = newPosition;
    return true;
}

bool sxReadRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes, juce::String& error)
{
    // Emptied first, so that a file that fails the checks does not leave the caller's old contents
    // behind.
    bytes.reset();
    SxRegularFileReader reader (file, maxBytes);
    if (! reader.isOpen())
    {
        error = reader.getError();
        return false;
    }

    try
    {
        bytes.setSize ((size_t) reader.getSize(), false);
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory for its " + juce::String (reader.getSize()) + " bytes";
        return false;
    }

    // An empty file counts as success, with an empty block.
    if (reader.getSize() > 0 && ! reader.read (bytes.getData(), bytes.getSize()))
    {
        error = reader.getError();
        bytes.reset();
        return false;
    }
    return true;
}
