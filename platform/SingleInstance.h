#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

// One running program per user. The first start listens on a local socket in
// the user's runtime folder; a later start connects, hands over its command
// line and ends. The running program receives the command line on a
// background thread.
namespace lumetra::platform
{
// The user's private runtime folder: $XDG_RUNTIME_DIR when it is an absolute
// path to a folder of ours that nobody else may enter, otherwise
// /tmp/lumetra-<uid>, created with mode 0700 and checked the same way.
// Empty when neither is safe to use.
juce::File getUserRuntimeFolder();

class SingleInstance
{
public:
    enum class Role
    {
        primary,    // this start is the running program; others reach it
        handedOver, // the running program took the command line: end this start
        unavailable // no instance could be reached or set up: run on alone
    };

    // Receives a second start's command line on the listening thread. Hand
    // it to the message thread; do not block here for long.
    using CommandLineReceiver = std::function<void (const juce::String& commandLine)>;

    // The socket "<name>.socket" in the user's runtime folder; an empty file
    // when there is no safe folder or the path is too long for a socket.
    static juce::File getDefaultSocketFile (const juce::String& name);

    explicit SingleInstance (juce::File socketFile);

    // Stops the listening thread and removes the socket, unless another
    // program has put its own in its place meanwhile.
    ~SingleInstance();

    SingleInstance (const SingleInstance&) = delete;
    SingleInstance& operator= (const SingleInstance&) = delete;

    // Reaches the running program and hands it `commandLine`, or, when there
    // is none (no socket, or one left behind by a program that has ended),
    // becomes the running program itself and calls `receiver` for every
    // command line that later starts hand over. Call once.
    Role start (const juce::String& commandLine, CommandLineReceiver receiver);

    // How long a start waits for the running program's answer, and how long
    // the running program waits for a whole message. The second is shorter,
    // so a connection that sends nothing delays a real start only briefly.
    static constexpr int handOverTimeoutMs = 5000;
    static constexpr int receiveTimeoutMs = 1000;

private:
    Role handOver (int fd, const juce::String& commandLine);
    bool listen();
    void run();
    void serve (int connection);

    juce::File socketFile;
    CommandLineReceiver receiver;
    int listenFd = -1;
    int wakeRead = -1, wakeWrite = -1;
    unsigned long long socketInode = 0;
    std::thread thread;
};
} // namespace lumetra::platform
