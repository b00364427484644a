/*
 * Runs several SingleInstance objects in one process against a socket in a temporary folder, where
 * the first to start becomes primary and later ones hand their command lines to it. Command lines
 * arrive on the primary's listening thread and reach the test through an Inbox, whose mutex guards
 * the list. Plain sockets play the part of crashed programs and of clients that send damaged
 * messages.
 */
#include "platform/InstanceMessage.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using lumetra::platform::SingleInstance;
using Role = SingleInstance::Role;

namespace
{
// Collects what the running instance receives, from its listening thread.
class Inbox
{
public:
    // The returned function holds a pointer to this Inbox, which must therefore still exist
    // whenever a command line arrives.
    SingleInstance::CommandLineReceiver receiver()
    {
        return [this] (const juce::String& commandLine)
        {
            std::lock_guard<std::mutex> lock (mutex);
            received.add (commandLine);
            changed.notify_all();
        };
    }

    // Waits until `count` command lines arrived (or five seconds passed).
    juce::StringArray waitFor (int count)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The condition is tested before the first wait, so earlier arrivals count. After the
        // timeout the list is returned as it stands, and the caller's comparison fails instead of
        // hanging.
        changed.wait_for (lock, std::chrono::seconds (5), [&] { return received.size() >= count; });
        return received;
    }

    juce::StringArray now()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    juce::StringArray received;
};

// A private folder for the sockets of one test, with a short path.
class SocketFolder
{
public:
    SocketFolder()
    {
        // mkdtemp writes the chosen name over the six X, so this must be a writable array, and
        // makes the folder for this user only. The path is short because a socket address on Linux
        // holds just 108 bytes of it.
        char pattern[] = "/tmp/lmsiXXXXXX";
        folder = juce::File (mkdtemp (pattern));
    }
    ~SocketFolder() { folder.deleteRecursively(); }

    juce::File socket() const { return folder.getChildFile ("Lumetra.socket"); }
    juce::File folder;
};

// Connects as a bare client, so a test can send whatever bytes it likes. Returns -1 if the
// connection fails; otherwise the caller must close the descriptor.
int connectRaw (const juce::File& file)
{
    auto fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and its last byte is left out of the copy, so the path stays
    // terminated.
    std::strncpy (address.sun_path, file.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    if (connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        close (fd);
        return -1;
    }
    return fd;
}
} // namespace

TEST (SingleInstance, SecondStartsHandTheirCommandLinesOver)
{
    SocketFolder folder;
    // Declared before the instance, so that it outlives the one that calls into it.
    Inbox inbox;
    SingleInstance first (folder.socket());
    ASSERT_EQ (first.start ("", inbox.receiver()), Role::primary);

    const juce::String later[] = { "\"/home/u/My Photos/a.jpg\"", "", juce::String::fromUTF8 ("/b/\xe5\x86\x99.qrp") };
    for (auto& commandLine : later)
    {
        // The starts follow one another, which is why the inbox can be compared in order. The
        // empty command line must arrive as well: it is a start without a file.
        SingleInstance second (folder.socket());
        EXPECT_EQ (second.start (commandLine, [] (const juce::String&) { FAIL() << "a second start received"; }),
                   Role::handedOver);
    }
    EXPECT_EQ (inbox.waitFor (3), juce::StringArray (later, 3));

    // The socket lives in the folder, closed to everybody else.
    struct stat st;
    ASSERT_EQ (lstat (folder.socket().getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE (S_ISSOCK (st.st_mode));
    // 077 covers the rights of group and others: a mode of 0700 gives 0 here, 0755 would give 055.
    EXPECT_EQ (st.st_mode & 077, 0u);
}

TEST (SingleInstance, TheNextStartTakesOverWhenTheFirstHasEnded)
{
    SocketFolder folder;
    {
        SingleInstance first (folder.socket());
        ASSERT_EQ (first.start ("", {}), Role::primary);
    }
    EXPECT_FALSE (folder.socket().exists()); // removed on the way out

    // A socket left behind by a program that crashed: nobody listens on it.
    {
        // bind creates the socket file and close does not remove it. What stays is a name that
        // refuses connections, and the next start has to tell it from a running instance.
        auto fd = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, folder.socket().getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        ASSERT_EQ (bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (listen (fd, 1), 0);
        close (fd);
    }
    ASSERT_TRUE (folder.socket().exists());

    Inbox inbox;
    SingleInstance next (folder.socket());
    ASSERT_EQ (next.start ("", inbox.receiver()), Role::primary);
    // The role alone does not show that `next` can be reached; a third start that gets through
    // does.
    SingleInstance third (folder.socket());
    EXPECT_EQ (third.start ("/x.jpg", {}), Role::handedOver);
    EXPECT_EQ (inbox.waitFor (1), juce::StringArray ("/x.jpg"));
}

TEST (SingleInstance, ARunningInstanceKeepsASocketThatReplacedItsOwn)
{
    SocketFolder folder;
    auto first = std::make_unique<SingleInstance> (folder.socket());
    ASSERT_EQ (first->start ("", {}), Role::primary);

    // Someone removes the socket and another program listens there now.
    ASSERT_EQ (unlink (folder.socket().getFullPathName().toRawUTF8()), 0);
    SingleInstance other (folder.socket());
    ASSERT_EQ (other.start ("", {}), Role::primary);

    // On its way out `first` must notice that the file under its name is no longer its own.
    // Removing it would cut `other` off, and the third start would not be handed over.
    first.reset();
    EXPECT_TRUE (folder.socket().exists());
    SingleInstance third (folder.socket());
    EXPECT_EQ (third.start ("/x.jpg", {}), Role::handedOver);
}

TEST (SingleInstance, StartsAtTheSameMomentFindOneRunningInstance)
{
    SocketFolder folder;
    constexpr int starts = 6;
    std::vector<std::unique_ptr<SingleInstance>> instances;
    // Sized beforehand, so that each thread writes an element of its own and needs no lock; the
    // roles are read only after the joins.
    std::vector<Role> roles (starts);
    for (int i = 0; i < starts; ++i)
        instances.push_back (std::make_unique<SingleInstance> (folder.socket()));

    Inbox inbox;
    std::vector<std::thread> threads;
    // `i` is captured by value, as the loop changes it while the threads run.
    for (int i = 0; i < starts; ++i)
        threads.emplace_back ([&, i] { roles[(size_t) i] = instances[(size_t) i]->start ("/" + juce::String (i), inbox.receiver()); });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (std::count (roles.begin(), roles.end(), Role::primary), 1);
    // With one primary the other five must all hand over: losing the race may not end as
    // unavailable.
    EXPECT_EQ (std::count (roles.begin(), roles.end(), Role::handedOver), starts - 1);
    // Only the number is checked, since the order of arrival is open.
    EXPECT_EQ (inbox.waitFor (starts - 1).size(), starts - 1);
}

TEST (SingleInstance, WhatIsNotOursIsLeftAlone)
{
    SocketFolder folder;

    // A plain file under the socket's name is neither replaced nor used.
    ASSERT_TRUE (folder.socket().replaceWithText ("keep me"));
    SingleInstance blocked (folder.socket());
    // Unlike the socket left behind by a crash, a plain file is no leftover to clear away.
    EXPECT_EQ (blocked.start ("", {}), Role::unavailable);
    EXPECT_EQ (folder.socket().loadFileAsString(), "keep me");

    // No usable socket path at all.
    SingleInstance none ({});
    EXPECT_EQ (none.start ("", {}), Role::unavailable);
    // 120 characters after the folder's path are more than the 108 bytes a socket address has room
    // for.
    SingleInstance tooLong (folder.folder.getChildFile (juce::String::repeatedString ("x", 120)));
    EXPECT_EQ (tooLong.start ("", {}), Role::unavailable);
}

TEST (SingleInstance, BadConnectionsAreDroppedAndTheInstanceListensOn)
{
    SocketFolder folder;
    Inbox inbox;
    SingleInstance first (folder.socket());
    ASSERT_EQ (first.start ("", inbox.receiver()), Role::primary);

    // Just a header, announcing 4294967295 bytes.
    auto huge = std::vector<uint8_t> { 'L', 'M', 'C', 'L', 0xff, 0xff, 0xff, 0xff };
    auto cut = *lumetra::platform::instance_message::encode ("/a/long/path.jpg");
    // The header still announces 16 bytes, but only 13 follow.
    cut.resize (cut.size() - 3);
    // The length is right, but the two bytes are not valid UTF-8.
    auto badText = std::vector<uint8_t> { 'L', 'M', 'C', 'L', 2, 0, 0, 0, 0xc0, 0xaf };
    // The first entry has exactly the eight bytes of a header, with the wrong magic; the last
    // sends nothing at all.
    const std::vector<uint8_t> damaged[] = { { 'G', 'E', 'T', ' ', '/', ' ', 'H', 'T' }, huge, cut, badText, {} };

    for (auto& bytes : damaged)
    {
        auto fd = connectRaw (folder.socket());
        ASSERT_GE (fd, 0);
        if (! bytes.empty())
        {
            ASSERT_EQ (write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        }
        // Closes the sending side only: the instance sees the end of the message, while the test
        // can still read how it answers.
        shutdown (fd, SHUT_WR);
        uint8_t reply = 0;
        // 0 is a plain close and -1 a reset connection; an answer would give 1.
        EXPECT_LE (read (fd, &reply, 1), 0); // closed without an answer
        close (fd);
    }

    // A connection that sends nothing and stays open holds up a real start
    // only briefly.
    auto silent = connectRaw (folder.socket());
    ASSERT_GE (silent, 0);
    // The silent connection came first, so the instance has to give up on it in time for this
    // start to be handed over.
    SingleInstance second (folder.socket());
    EXPECT_EQ (second.start ("/after.jpg", {}), Role::handedOver);
    close (silent);

    // Nothing from the damaged connections may have reached the receiver.
    EXPECT_EQ (inbox.waitFor (1), juce::StringArray ("/after.jpg"));
}

TEST (SingleInstance, RuntimeFolderIsPrivate)
{
    lumetra::test::TemporaryFolder tmp;
    auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    // Kept apart from `saved`, which is empty both for an unset variable and for an empty one; the
    // end of the test must restore the right state.
    auto hadOne = std::getenv ("XDG_RUNTIME_DIR") != nullptr;

    auto privateFolder = tmp.getChildFile ("private");
    auto openFolder = tmp.getChildFile ("open");
    privateFolder.createDirectory();
    openFolder.createDirectory();
    // chmod sets the exact modes, whatever the umask made of the new folders.
    chmod (privateFolder.getFullPathName().toRawUTF8(), 0700);
    chmod (openFolder.getFullPathName().toRawUTF8(), 0755);

    setenv ("XDG_RUNTIME_DIR", privateFolder.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (lumetra::platform::getUserRuntimeFolder(), privateFolder);
    EXPECT_EQ (SingleInstance::getDefaultSocketFile ("Lumetra"), privateFolder.getChildFile ("Lumetra.socket"));

    auto fallback = juce::File ("/tmp/lumetra-" + juce::String ((unsigned int) geteuid()));
    // Refused in turn: a folder others can read, a relative path and an empty value. Each leads to
    // the folder in /tmp named after the user id.
    for (auto value : { openFolder.getFullPathName(), juce::String ("relative"), juce::String() })
    {
        setenv ("XDG_RUNTIME_DIR", value.toRawUTF8(), 1);
        EXPECT_EQ (lumetra::platform::getUserRuntimeFolder(), fallback) << value;
    }
    struct stat st;
    // The fallback must really exist, belong to this user and be closed to everybody else; lstat
    // would show a link as a link instead of following it.
    ASSERT_EQ (lstat (fallback.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_uid, geteuid());
    EXPECT_EQ (st.st_mode & 077, 0u);

    // The environment belongs to the whole test process, so later tests need the variable back as
    // it was.
    if (hadOne)
        setenv ("XDG_RUNTIME_DIR", saved.toRawUTF8(), 1);
    else
        unsetenv ("XDG_RUNTIME_DIR");
}
