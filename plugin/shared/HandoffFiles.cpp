#include "plugin/shared/HandoffFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumetra::handoff
{
namespace
{
// The descriptor of `path` opened with `access`, when it is a regular file;
// -1 otherwise. The open never waits, whatever the name turns out to be.
int openRegularFile (const std::string& path, int access)
{
    const int fd = ::open (path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return -1;

    struct stat info {};

    if (fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return -1;
    }

    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

FileSource::FileSource (const std::string& path)
{
    // Opened without waiting (a FIFO at the name would block the open for
    // ever) and kept only when it is a regular file no larger than the
    // format allows.
    const int fd = openRegularFile (path, O_RDONLY);

    if (fd < 0)
        return;

    struct stat info {};

    if (fstat (fd, &info) != 0 || info.st_size < 0 || (uint64_t) info.st_size > maxFileBytes
        || (file = fdopen (fd, "rb")) == nullptr)
    {
        ::close (fd);
        return;
    }

    size = (uint64_t) info.st_size;
}

FileSource::~FileSource()
{
    if (file != nullptr)
        std::fclose (file);
}

bool FileSource::read (void* destination, size_t count)
{
    if (file == nullptr || count > remaining())
        return false;

    if (count > 0 && std::fread (destination, 1, count, file) != count)
        return false;

    position += count;
    return true;
}

bool FileSink::write (const void* data, size_t count)
{
    return count == 0 || std::fwrite (data, 1, count, file) == count;
}

std::string joinPath (const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;

    if (folder.back() == '/')
        return folder + name;

    return folder + "/" + name;
}

bool fileOpensForUpdate (const std::string& path)
{
    const int fd = openRegularFile (path, O_RDWR);

    if (fd < 0)
        return false;

    ::close (fd);
    return true;
}

bool removeFile (const std::string& path)
{
    return ::unlink (path.c_str()) == 0 || errno == ENOENT;
}

bool replaceFile (const std::string& path, const std::function<bool (ByteSink&)>& writer)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp (temp.data());

    if (fd < 0)
        return false;

    // Keep the target's permission bits when it exists, else the usual ones.
    struct stat info {};
    const mode_t mode = ::stat (path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    ::fchmod (fd, mode);

    auto* f = ::fdopen (fd, "wb");

    if (f == nullptr)
    {
        ::close (fd);
        ::unlink (temp.c_str());
        return false;
    }

    FileSink sink (f);
    bool ok = writer (sink);
    ok = std::fflush (f) == 0 && ok;
    ok = ::fsync (fileno (f)) == 0 && ok;
    ok = std::fclose (f) == 0 && ok;

    if (ok && ::rename (temp.c_str(), path.c_str()) == 0)
        return true;

    ::unlink (temp.c_str());
    return false;
}

bool writeSignalFile (const std::string& path)
{
    return replaceFile (path, [] (ByteSink& sink)
    {
        const uint8_t bytes[4] = { (uint8_t) signalValue, 0, 0, 0 };
        return sink.write (bytes, 4);
    });
}
} // namespace lumetra::handoff
