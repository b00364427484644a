#include "core/properties/SxAtomicFile.h"

#include "platform/Utf8Text.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    int getErrorNumber() const noexcept { return errorNumber; }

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
                errorNumber = errno;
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
    int errorNumber = 0;
};

thread_local int lastSaveError = 0;

// The saves in progress, for a signal handler to remove their temporary
// files: a slot is free (0), being filled (1) or names a file (2).
constexpr int trackedSlots = 16;
struct TrackedTemporary
{
    std::atomic<int> state { 0 };
    char path[4096] {};
};
TrackedTemporary tracked[trackedSlots];

int trackTemporary (const juce::File& temporary)
{
    const auto* path = temporary.getFullPathName().toRawUTF8();
    if (std::strlen (path) >= sizeof (tracked[0].path))
        return -1;
    for (int i = 0; i < trackedSlots; ++i)
    {
        int expected = 0;
        if (tracked[i].state.compare_exchange_strong (expected, 1))
        {
            std::strcpy (tracked[i].path, path);
            tracked[i].state.store (2);
            return i;
        }
    }
    return -1; // more saves at once than slots: this one is not tracked
}

void untrackTemporary (int slot)
{
    if (slot >= 0)
        tracked[slot].state.store (0);
}

constexpr const char* temporaryInfix = ".tmp";

// The system's limit of bytes for a file's name.
constexpr size_t nameMax = 255;

// Where UTF-8 text longer than `bytes` is cut to keep at most that many:
// between characters, never inside one.
size_t utf8CutBefore (const std::string& text, size_t bytes)
{
    size_t cut = bytes;
    while (cut > 0 && ((unsigned char) text[cut] & 0xc0) == 0x80)
        --cut;
    return cut;
}

// The start of the temporary names of saves to `target`: "." + its name +
// ".tmp". A name near the system's limit of 255 bytes keeps only as much of
// itself as leaves room for the dot, the infix and 16 hex digits (cut
// between characters), so a legal target name never makes the temporary
// name too long.
std::string temporaryPrefix (const juce::File& target)
{
    constexpr size_t room = nameMax - 1 - 4 - 16;
    auto name = target.getFileName().toStdString();
    if (name.size() > room)
        name.resize (utf8CutBefore (name, room));
    return "." + name + temporaryInfix;
}

// Whether `name` is "." + targetName + ".tmp" + 1 to 16 hex digits.
bool isTemporaryNameOf (const char* name, const std::string& prefix)
{
    if (std::strncmp (name, prefix.c_str(), prefix.size()) != 0)
        return false;
    const char* rest = name + prefix.size();
    const auto length = std::strlen (rest);
    if (length == 0 || length > 16)
        return false;
    for (const char* c = rest; *c != 0; ++c)
        if (! std::isxdigit ((unsigned char) *c))
            return false;
    return true;
}

// Removes the temporary files a killed save to `target` left: those of our
// naming that nobody holds locked. A file whose lock cannot be taken belongs
// to a save in progress (here or in another process) and is kept.
void removeStaleTemporaries (const juce::File& target)
{
    const auto prefix = temporaryPrefix (target);
    auto* dir = ::opendir (target.getParentDirectory().getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd (dir);
    while (auto* entry = ::readdir (dir))
    {
        if (! isTemporaryNameOf (entry->d_name, prefix))
            continue;
        const int fd = ::openat (dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {}, named {};
        if (::fstat (fd, &opened) == 0 && S_ISREG (opened.st_mode) && ::flock (fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat (dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat (dirFd, entry->d_name, 0);
        ::close (fd);
    }
    ::closedir (dir);
}

// Opens a new, exclusive temporary file beside the target, locked for the
// life of the descriptor, and tracked for the signal handler (`slot`, -1
// when it is not). Returns -1 when the folder is missing or not writable.
int createTemporarySibling (const juce::File& target, juce::File& temporary, int& slot)
{
    slot = -1;
    auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        return -1;

    removeStaleTemporaries (target);

    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = folder.getChildFile (makeStringFromUtf8 (temporaryPrefix (target).c_str())
                                         + juce::String::toHexString (random.nextInt64()));
        const auto* path = temporary.getFullPathName().toRawUTF8();

        // Tracked before it is made: a signal that ends the process while
        // the file is being made finds its name (one not made yet is
        // nothing to remove; the name is new and random, no one else's).
        slot = trackTemporary (temporary);
        auto fd = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            const int error = errno;
            untrackTemporary (slot);
            slot = -1;
            errno = error;
            if (error != EEXIST)
                return -1;
            continue;
        }

        // Another save's clean-up may have taken the new file for a stale
        // one before the lock was held: then the name is gone, try another.
        // (Where the folder takes no locks, nobody removes the file.)
        ::flock (fd, LOCK_EX);
        struct stat opened {}, named {};
        if (::fstat (fd, &opened) == 0 && ::stat (path, &named) == 0 && opened.st_ino == named.st_ino
            && opened.st_dev == named.st_dev)
            return fd;

        ::close (fd);
        untrackTemporary (slot);
        slot = -1;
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
        const juce::String next = makeStringFromUtf8 (link, (size_t) length);
        resolved = next.startsWithChar ('/') ? juce::File (next) : resolved.getParentDirectory().getChildFile (next);
    }
    return false;
}
} // namespace

namespace
{
// Writes the content into a new temporary file beside `target`, flushed to
// disk, then gives it its name through `place` (which returns whether the
// file now has its final name). The temporary file is removed on any
// failure, and by a signal handler while the save runs. A replacement keeps
// the permission bits of the file it replaces.
bool writeAndPlace (const juce::File& target, bool replaces, const std::function<bool (juce::OutputStream&)>& writer,
                    const std::function<bool (const juce::File& temporary)>& place)
{
    lastSaveError = 0;
    juce::File temporary;
    int slot = -1;
    auto fd = createTemporarySibling (target, temporary, slot);

    if (fd < 0)
    {
        lastSaveError = errno != 0 ? errno : EIO;
        return false;
    }

    bool ok;
    {
        DescriptorOutputStream out (fd);
        ok = writer (out);
        out.flush();
        if (out.hasFailed())
            lastSaveError = out.getErrorNumber();
        ok = ok && ! out.hasFailed();
    }

    struct stat previous {};
    if (ok && replaces && ::stat (target.getFullPathName().toRawUTF8(), &previous) == 0)
        ::fchmod (fd, previous.st_mode & 07777);

    // The file stays open, and so locked, until it has its final name: no
    // other save takes it for a stale one.
    if (ok && ::fsync (fd) != 0)
    {
        lastSaveError = errno;
        ok = false;
    }
    if (ok && ! place (temporary))
    {
        lastSaveError = errno != 0 ? errno : EIO;
        ok = false;
    }

    if (! ok)
        ::unlink (temporary.getFullPathName().toRawUTF8());
    untrackTemporary (slot);
    ::close (fd);

    if (! ok)
        return false;

    // Make the rename itself durable.
    auto dirFd = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (dirFd >= 0)
    {
        ::fsync (dirFd);
        ::close (dirFd);
    }

    return true;
}

// Gives `temporary` the name `name` only if nothing has it: a rename that
// refuses to replace, or where the file system has none, a hard link (which
// refuses too) and the temporary name removed. EEXIST in errno when the name
// was taken.
bool claimName (const juce::File& temporary, const juce::File& name)
{
    const auto* from = temporary.getFullPathName().toRawUTF8();
    const auto* to = name.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link (from, to) != 0)
        return false;
    ::unlink (from);
    return true;
}
} // namespace

namespace
{
thread_local SxNewFileScope* currentNewFileScope = nullptr;
}

SxNewFileScope::SxNewFileScope() : outer (currentNewFileScope)
{
    currentNewFileScope = this;
}

SxNewFileScope::~SxNewFileScope()
{
    currentNewFileScope = outer;
}

bool writeFileAtomically (const juce::File& requested, const std::function<bool (juce::OutputStream&)>& writer)
{
    if (auto* scope = currentNewFileScope)
    {
        scope->written = writeNewFileAtomically (requested, writer);
        return scope->written != juce::File();
    }

    juce::File target;
    if (! resolveLinks (requested, target) || target.isDirectory() || writer == nullptr)
        return false;

    return writeAndPlace (target, true, writer, [&target] (const juce::File& temporary)
    {
        return ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    });
}

juce::File writeNewFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer)
{
    if (writer == nullptr || target.getFileName().isEmpty())
        return {};

    // Past this many taken names something is wrong with the folder.
    constexpr int maxNumber = 100000;
    juce::File written;
    const bool ok = writeAndPlace (target, false, writer, [&target, &written] (const juce::File& temporary)
    {
        for (int n = 0; n <= maxNumber; ++n)
        {
            const auto candidate = numberedFileName (target, n);
            if (claimName (temporary, candidate))
            {
                written = candidate;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    });
    return ok ? written : juce::File();
}

int getLastSaveErrorNumber() noexcept
{
    return lastSaveError;
}

juce::File numberedFileName (const juce::File& target, int n)
{
    if (n <= 0)
        return target;
    // The stem gives up its last characters when the number would take the
    // name past the system's limit: a legal name has legal numbered names.
    const auto ending = (" (" + juce::String (n) + ")" + target.getFileExtension()).toStdString();
    auto stem = target.getFileNameWithoutExtension().toStdString();
    if (stem.size() + ending.size() > nameMax && ending.size() < nameMax)
        stem.resize (utf8CutBefore (stem, nameMax - ending.size()));
    return juce::File (target.getParentDirectory().getFullPathName() + "/" + juce::String::fromUTF8 (stem.data(), (int) stem.size())
                       + juce::String::fromUTF8 (ending.data(), (int) ending.size()));
}

void removeTemporaryFilesOfSaves() noexcept
{
    for (auto& slot : tracked)
        if (slot.state.load() == 2)
            ::unlink (slot.path);
}

namespace
{
void removeSaveTemporariesAndEnd (int signalNumber)
{
    removeTemporaryFilesOfSaves();
    ::signal (signalNumber, SIG_DFL);
    ::raise (signalNumber);
}
} // namespace

void installSaveCleanupOnTermination()
{
    struct sigaction action {};
    action.sa_handler = removeSaveTemporariesAndEnd;
    sigemptyset (&action.sa_mask);

    // Ctrl+C and a kill always (the framework's own SIGINT handler would
    // only ask a message loop to quit); every other catchable signal whose
    // default action ends the process unless something already handles or
    // ignores it. (The crash signals are the crash handler's, which removes
    // the files too.)
    for (int s : { SIGINT, SIGTERM })
        ::sigaction (s, &action, nullptr);

    for (int s : { SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                   SIGIO, SIGPWR, SIGSTKFLT })
    {
        struct sigaction current {};
        if (::sigaction (s, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
            && current.sa_handler == SIG_DFL)
            ::sigaction (s, &action, nullptr);
    }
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
