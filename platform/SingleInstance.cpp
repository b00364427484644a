/*
 * Decides under a lock file whether this start talks to a running program or becomes it. start()
 * tries to connect first: an answered connection goes to handOver(), while a missing or refused
 * one leads to listen(), which binds the socket and launches run() on a thread. That thread passes
 * each accepted connection to serve(), which reads a length header and the text, acknowledges, and
 * then calls the receiver. The descriptors are set before the thread starts and closed only after
 * it is joined, so they need no mutex. The destructor wakes the thread through a pipe.
 */
#include "platform/SingleInstance.h"
#include "platform/Utf8Text.h"

#include "platform/InstanceMessage.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumetra::platform
{
namespace
{
using Clock = std::chrono::steady_clock;

// A folder that only we can enter: a real folder (no link), ours, with no
// rights for group or others.
bool isPrivateFolder (const char* path)
{
    struct stat st;
    // lstat looks at the name itself, so a link is refused even when it points to a private
    // folder. Mode 0700 & 077 gives 0 and passes; 0750 & 077 gives 050 and fails.
    return lstat (path, &st) == 0 && S_ISDIR (st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool fitsSocketAddress (const juce::String& path)
{
    // Strictly less, to leave room for the terminating zero: with Linux's 108-byte sun_path, a
    // path of 107 bytes fits and one of 108 does not.
    return path.getNumBytesAsUTF8() < sizeof (sockaddr_un::sun_path);
}

sockaddr_un makeAddress (const juce::File& file)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    auto path = file.getFullPathName();
    // No bounds check here: callers must have passed the path through fitsSocketAddress. The zero
    // byte after the path comes from the {} above.
    std::memcpy (address.sun_path, path.toRawUTF8(), path.getNumBytesAsUTF8());
    return address;
}

int remainingMs (Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    // Clamped at 0, because poll takes a negative timeout as "wait for ever". A deadline that has
    // passed still allows one immediate look at the descriptor.
    return left > 0 ? (int) left : 0;
}

// Sends or receives exactly `size` bytes before the deadline; false on
// timeout, error or end of stream.
bool transfer (int fd, bool sending, uint8_t* data, size_t size, Clock::time_point deadline)
{
    // A size of 0 succeeds at once without touching the descriptor or `data`, so an empty text
    // needs no special case.
    while (size > 0)
    {
        pollfd p { fd, (short) (sending ? POLLOUT : POLLIN), 0 };
        auto ready = poll (&p, 1, remainingMs (deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;

        // Without MSG_NOSIGNAL, sending to a peer that has closed its end would raise SIGPIPE,
        // which by default ends the process.
        auto n = sending ? send (fd, data, size, MSG_NOSIGNAL) : recv (fd, data, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        // A stream may move fewer bytes than asked: with 4 of 10 done, the next round asks for the
        // remaining 6 under the same deadline.
        data += n;
        size -= (size_t) n;
    }
    return true;
}

bool readExactly (int fd, uint8_t* data, size_t size, Clock::time_point deadline)
{
    return transfer (fd, false, data, size, deadline);
}

bool writeAll (int fd, const uint8_t* data, size_t size, Clock::time_point deadline)
{
    return transfer (fd, true, const_cast<uint8_t*> (data), size, deadline);
}

// Serialises the decision between starts that run at the same moment, so
// that two of them never both find the old socket dead and both listen.
class StartLock
{
public:
    explicit StartLock (const juce::File& socketFile)
    {
        auto path = socketFile.getFullPathName() + ".lock";
        fd = open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return;

        // Twice the hand-over time, 10000 ms, since another start may hold the lock through a
        // whole hand-over of up to 5000 ms.
        auto deadline = Clock::now() + std::chrono::milliseconds (SingleInstance::handOverTimeoutMs * 2);
        // LOCK_NB with a short sleep instead of a blocking flock, so that the deadline can end the
        // wait.
        while (flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            if ((errno != EWOULDBLOCK && errno != EINTR) || remainingMs (deadline) == 0)
            {
                close (fd);
                fd = -1;
                return;
            }
            usleep (10 * 1000);
        }
        locked = true;
    }

    ~StartLock()
    {
        if (fd >= 0)
            close (fd); // releases the lock
    }

    bool isLocked() const { return locked; }

private:
    int fd = -1;
    bool locked = false;
};
} // namespace

juce::File getUserRuntimeFolder()
{
    if (auto* runtime = std::getenv ("XDG_RUNTIME_DIR"))
        if (runtime[0] == '/' && isPrivateFolder (runtime))
            return juce::File (makeStringFromUtf8 (runtime));

    auto fallback = "/tmp/lumetra-" + juce::String ((unsigned int) geteuid());
    // mkdir fails harmlessly when the folder exists; the check then decides.
    mkdir (fallback.toRawUTF8(), 0700);
    // /tmp is shared, so the name may already belong to another user or be a link; only this
    // check, not mkdir's result, decides whether it is used.
    if (isPrivateFolder (fallback.toRawUTF8()))
        return juce::File (fallback);
    return {};
}

juce::File SingleInstance::getDefaultSocketFile (const juce::String& name)
{
    auto folder = getUserRuntimeFolder();
    if (folder == juce::File())
        return {};
    auto file = folder.getChildFile (name + ".socket");
    if (! fitsSocketAddress (file.getFullPathName()))
        return {};
    return file;
}

SingleInstance::SingleInstance (juce::File file) : socketFile (std::move (file))
{
}

SingleInstance::~SingleInstance()
{
    if (thread.joinable())
    {
        char wake = 1;
        while (write (wakeWrite, &wake, 1) < 0 && errno == EINTR)
        {
        }
        // Must come before the descriptors are closed, as run() is still polling them until it
        // returns.
        thread.join();
    }

    if (listenFd >= 0)
    {
        close (listenFd);

        // Remove the socket only when it is still the one we made.
        struct stat st;
        auto path = socketFile.getFullPathName();
        // A socket that replaced ours at this path has another inode number, so it stays.
        if (lstat (path.toRawUTF8(), &st) == 0 && S_ISSOCK (st.st_mode) && (unsigned long long) st.st_ino == socketInode)
            unlink (path.toRawUTF8());
    }
    if (wakeRead >= 0)
        close (wakeRead);
    if (wakeWrite >= 0)
        close (wakeWrite);
}

SingleInstance::Role SingleInstance::start (const juce::String& commandLine, CommandLineReceiver commandLineReceiver)
{
    jassert (listenFd < 0 && ! thread.joinable());
    if (socketFile == juce::File() || ! fitsSocketAddress (socketFile.getFullPathName()))
        return Role::unavailable;

    // Held until start() returns, so it covers the connection attempt, the hand-over and the whole
    // of listen().
    StartLock lock (socketFile);
    if (! lock.isLocked())
        return Role::unavailable;

    auto fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Role::unavailable;

    auto address = makeAddress (socketFile);
    if (connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        return handOver (fd, commandLine);

    // Saved first, because close may overwrite errno.
    auto error = errno;
    close (fd);

    // No socket, or one that nobody listens on any more: its program ended
    // without removing it. Anything else is not ours to replace.
    if (error != ENOENT && error != ECONNREFUSED)
        return Role::unavailable;

    // Set before listen() starts the thread that reads it.
    receiver = std::move (commandLineReceiver);
    return listen() ? Role::primary : Role::unavailable;
}

SingleInstance::Role SingleInstance::handOver (int fd, const juce::String& commandLine)
{
    auto message = instance_message::encode (commandLine);
    auto deadline = Clock::now() + std::chrono::milliseconds (handOverTimeoutMs);

    uint8_t reply = 0;
    // The steps run in order and stop at the first failure; a message that could not be encoded
    // sends nothing. Only the acknowledgement byte counts as taken.
    bool taken = message && writeAll (fd, message->data(), message->size(), deadline)
              && readExactly (fd, &reply, 1, deadline) && reply == instance_message::acknowledgement;
    close (fd);
    return taken ? Role::handedOver : Role::unavailable;
}

bool SingleInstance::listen()
{
    auto path = socketFile.getFullPathName();
    struct stat st;
    if (lstat (path.toRawUTF8(), &st) == 0)
    {
        if (! S_ISSOCK (st.st_mode))
            return false; // something else has that name: leave it alone
        // bind fails on a name that exists, even a dead socket's. start() has already found that
        // nobody answers there, and the lock keeps other starts out meanwhile.
        unlink (path.toRawUTF8());
    }

    int pipeFds[2];
    if (pipe2 (pipeFds, O_CLOEXEC) != 0)
        return false;
    wakeRead = pipeFds[0];
    wakeWrite = pipeFds[1];

    listenFd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return false;

    auto address = makeAddress (socketFile);
    // bind creates the socket file with the umask applied, so group and others get no rights from
    // the first moment. The umask belongs to the whole process and is put back at once.
    auto oldMask = umask (077);
    auto bound = bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    umask (oldMask);

    if (! bound || ::listen (listenFd, 8) != 0 || lstat (path.toRawUTF8(), &st) != 0)
    {
        close (listenFd);
        listenFd = -1;
        return false;
    }
    socketInode = (unsigned long long) st.st_ino;

    thread = std::thread ([this] { run(); });
    return true;
}

void SingleInstance::run()
{
    for (;;)
    {
        pollfd fds[2] = { { wakeRead, POLLIN, 0 }, { listenFd, POLLIN, 0 } };
        auto ready = poll (fds, 2, -1);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the listening socket, so a shutdown wins over a connection that is
        // waiting.
        if (fds[0].revents != 0)
            return;
        if ((fds[1].revents & POLLIN) == 0)
            continue;

        auto connection = accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one at a time; others wait in the backlog meanwhile, also while
        // the receiver runs.
        serve (connection);
        close (connection);
    }
}

void SingleInstance::serve (int connection)
{
    // Only our own user's programs may hand us anything.
    ucred peer {};
    socklen_t peerSize = sizeof (peer);
    if (getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != geteuid())
        return;

    // One deadline for header, text and acknowledgement together, so a peer that sends byte by
    // byte cannot extend it.
    auto deadline = Clock::now() + std::chrono::milliseconds (receiveTimeoutMs);
    uint8_t header[instance_message::headerSize];
    if (! readExactly (connection, header, sizeof (header), deadline))
        return;

    auto length = instance_message::readLength (header);
    if (! length)
        return;

    std::vector<uint8_t> text (*length);
    if (! readExactly (connection, text.data(), text.size(), deadline))
        return;

    auto commandLine = instance_message::decodeText (text.data(), text.size());
    if (! commandLine)
        return;

    auto ack = instance_message::acknowledgement;
    // Sent before the receiver runs, so the other start need not wait for its work; it confirms
    // that the text arrived and decoded, not that it was acted on.
    writeAll (connection, &ack, 1, deadline);
    if (receiver)
        receiver (*commandLine);
}
} // namespace lumetra::platform
