#include "core/properties/SxAtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An OutputStream over a POSIX file descriptor, buffered, that remembers
// whether any write failed.
class DescriptorOutputStream final : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int fileDescriptor) : fd (fileDescriptor) { buffer.malloc (bufferSize); }
    ~DescriptorOutputStream() override { flushBuffer(); }

    void flush() override { flushBuffer(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    bool write (const void* data, size_t numBytes) override
    {
        if (failed)
            return false;

        if (numBytes == 0)
            return true;

        auto* src = static_cast<const char*> (data);

        if (used + numBytes <= bufferSize)
        {
            memcpy (buffer + used, src, numBytes);
            used += numBytes;
        }
        else
        {
            if (! flushBuffer())
                return false;

            if (numBytes < bufferSize)
            {
                memcpy (buffer, src, numBytes);
                used = numBytes;
            }
            else if (! writeAll (src, numBytes))
            {
                return false;
            }
        }

        position += (juce::int64) numBytes;
        return true;
    }

    bool hasFailed() const noexcept { return failed; }

private:
    static constexpr size_t bufferSize = 1 << 16;

    bool flushBuffer()
    {
        if (used == 0 || failed)
            return ! failed;

        auto ok = writeAll (buffer, used);
        used = 0;
        return ok;
    }

    bool writeAll (const char* src, size_t numBytes)
    {
        while (numBytes > 0)
        {
            auto written = ::write (fd, src, numBytes);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                failed = true;
                return false;
            }

            src += written;
            numBytes -= (size_t) written;
        }

        return true;
    }

    int fd;
    juce::HeapBlock<char> buffer;
    size_t used = 0;
    juce::int64 position = 0;
    bool failed = false;
};

// Opens a new, exclusive temporary file beside the target. Returns -1 when
// the folder is missing or not writable.
int createTemporarySibling (const juce::File& target, juce::File& temporary)
{
    auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        return -1;

    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = folder.getChildFile ("." + target.getFileName() + ".tmp"
                                         + juce::String::toHexString (random.nextInt64()));
        auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd >= 0)
            return fd;

        if (errno != EEXIST)
            return -1;
    }

    return -1;
}

// The file that writing to `target` should replace: a symbolic link is
// followed (link by link, relative links against the link's own folder) so
// that the save lands in the file it points to and the link stays a link. A
// link whose target does not exist yet gives that target. False for a cycle
// or a chain too long to be meant.
bool resolveLinks (const juce::File& target, juce::File& resolved)
{
    resolved = target;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info {};
        if (::lstat (resolved.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return true;

        char link[4096];
        const auto length = ::readlink (resolved.getFullPathName().toRawUTF8(), link, sizeof (link) - 1);
        if (length <= 0)
            return false;
        link[length] = 0;
        const juce::String next = juce::String::fromUTF8 (link, (int) length);
        resolved = next.startsWithChar ('/') ? juce::File (next) : resolved.getParentDirectory().getChildFile (next);
    }
    return false;
}
} // namespace

bool writeFileAtomically (const juce::File& requested, const std::function<bool (juce::OutputStream&)>& writer)
{
    juce::File target;
    if (! resolveLinks (requested, target) || target.isDirectory() || writer == nullptr)
        return false;

    juce::File temporary;
    auto fd = createTemporarySibling (target, temporary);

    if (fd < 0)
        return false;

    bool ok;
    {
        DescriptorOutputStream out (fd);
        ok = writer (out);
        out.flush();
        ok = ok && ! out.hasFailed();
    }

    struct stat previous {};
    if (ok && ::stat (target.getFullPathName().toRawUTF8(), &previous) == 0)
        ::fchmod (fd, previous.st_mode & 07777);

    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return false;
    }

    // Make the rename itself durable.
    auto dirFd = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (dirFd >= 0)
    {
        ::fsync (dirFd);
        ::close (dirFd);
    }

    return true;
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return false;

    return writeFileAtomically (target, [data, size] (juce::OutputStream& out)
    {
        return size == 0 || out.write (data, size);
    });
}
