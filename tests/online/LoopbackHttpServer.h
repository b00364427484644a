#pragma once

// A tiny HTTP server for the online tests. It listens on 127.0.0.1 at a port
// the system picks, answers each request from a table of paths (404 for
// anything else), closes every connection after one reply, and records the
// raw bytes of every request. It stops by itself after a bounded time and
// a bounded number of requests, and when it is destroyed.

#include "online/SxOnlineServices.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace lumetra::test
{
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        int status = 200;
        juce::MemoryBlock body;
        int delayMs = 0;
    };

    explicit LoopbackHttpServer (int lifetimeMs = 120000, int maxRequests = 500)
        : juce::Thread ("LoopbackHttpServer"), lifetimeMs (lifetimeMs), maxRequests (maxRequests)
    {
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LoopbackHttpServer() override
    {
        // The thread polls the listener every 50 ms: stop it before closing
        // the listener, which is not safe to close while another thread waits on it.
        signalThreadShouldExit();
        stopThread (10000);
        listener.close();
    }

    bool isListening() const { return listener.isConnected() && listener.getBoundPort() > 0; }
    int getPort() const { return listener.getBoundPort(); }
    juce::String getBase() const { return "http://127.0.0.1:" + juce::String (getPort()); }
    juce::String url (const juce::String& path) const { return getBase() + path; }

    void setReply (const juce::String& path, const juce::String& text, int status = 200)
    {
        Reply reply;
        reply.status = status;
        reply.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        setReply (path, std::move (reply));
    }

    void setReply (const juce::String& path, const juce::MemoryBlock& bytes, int status = 200)
    {
        Reply reply;
        reply.status = status;
        reply.body = bytes;
        setReply (path, std::move (reply));
    }

    void setReply (const juce::String& path, Reply reply)
    {
        const juce::ScopedLock lock (mutex);
        replies[path] = std::move (reply);
    }

    void removeReply (const juce::String& path)
    {
        const juce::ScopedLock lock (mutex);
        replies.erase (path);
    }

    // Every request so far, raw (request line, headers, body).
    juce::Array<juce::MemoryBlock> getRequests() const
    {
        const juce::ScopedLock lock (mutex);
        return requests;
    }

    juce::StringArray getRequestLines() const
    {
        juce::StringArray lines;
        for (auto& r : getRequests())
            lines.add (juce::String::fromUTF8 (static_cast<const char*> (r.getData()), (int) r.getSize())
                           .upToFirstOccurrenceOf ("\r\n", false, false));
        return lines;
    }

    int countRequestsFor (const juce::String& path) const
    {
        int n = 0;
        for (auto& line : getRequestLines())
            if (line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false)
                    .upToFirstOccurrenceOf ("?", false, false)
                == path)
                ++n;
        return n;
    }

    void clearRequests()
    {
        const juce::ScopedLock lock (mutex);
        requests.clear();
    }

private:
    void run() override
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) lifetimeMs;
        int served = 0;

        while (! threadShouldExit() && juce::Time::getMillisecondCounter() < deadline && served < maxRequests)
        {
            if (listener.waitUntilReady (true, 50) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

            if (connection == nullptr)
                continue;

            serve (*connection, deadline);
            ++served;
        }

        listener.close();
    }

    void serve (juce::StreamingSocket& connection, juce::uint32 deadline)
    {
        juce::MemoryBlock raw;
        juce::int64 headerEnd = -1, contentLength = 0;
        char buffer[8192];

        for (;;)
        {
            if (headerEnd >= 0 && (juce::int64) raw.getSize() >= headerEnd + contentLength)
                break;

            if (threadShouldExit() || juce::Time::getMillisecondCounter() > deadline
                || raw.getSize() > 32 * 1024 * 1024)
                return;

            if (connection.waitUntilReady (true, 50) != 1)
                continue;

            auto n = connection.read (buffer, (int) sizeof (buffer), false);
            if (n <= 0)
                break;

            raw.append (buffer, (size_t) n);

            if (headerEnd < 0)
            {
                auto text = juce::String::fromUTF8 (static_cast<const char*> (raw.getData()), (int) raw.getSize());
                auto end = text.indexOf ("\r\n\r\n");
                if (end >= 0)
                {
                    auto head = text.substring (0, end);
                    headerEnd = (juce::int64) head.getNumBytesAsUTF8() + 4;
                    for (auto& line : juce::StringArray::fromLines (head))
                        if (line.startsWithIgnoreCase ("Content-Length:"))
                            contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
                }
            }
        }

        Reply reply;
        reply.status = 404;
        {
            const juce::ScopedLock lock (mutex);
            requests.add (raw);

            auto requestLine = juce::String::fromUTF8 (static_cast<const char*> (raw.getData()), (int) raw.getSize())
                                   .upToFirstOccurrenceOf ("\r\n", false, false);
            auto path = requestLine.fromFirstOccurrenceOf (" ", false, false)
                            .upToFirstOccurrenceOf (" ", false, false)
                            .upToFirstOccurrenceOf ("?", false, false);

            if (auto it = replies.find (path); it != replies.end())
            {
                // Field by field: the framework's block assignment hands a null
                // pointer to memcpy when the body is empty.
                reply.status = it->second.status;
                reply.delayMs = it->second.delayMs;
                if (it->second.body.getSize() > 0)
                    reply.body = it->second.body;
            }
        }

        if (reply.delayMs > 0)
            wait (reply.delayMs);

        juce::MemoryOutputStream out;
        out << "HTTP/1.1 " << juce::String (reply.status) << (reply.status == 200 ? " OK" : " Error") << "\r\n"
            << "Content-Length: " << juce::String ((juce::int64) reply.body.getSize()) << "\r\n"
            << "Connection: close\r\n\r\n";
        out.write (reply.body.getData(), reply.body.getSize());

        auto* data = static_cast<const char*> (out.getData());
        size_t sent = 0;
        while (sent < out.getDataSize() && ! threadShouldExit())
        {
            if (connection.waitUntilReady (false, 100) != 1)
                continue;
            auto n = connection.write (data + sent, (int) juce::jmin ((size_t) 65536, out.getDataSize() - sent));
            if (n <= 0)
                break;
            sent += (size_t) n;
        }

        connection.close();
    }

    juce::StreamingSocket listener;
    const int lifetimeMs, maxRequests;
    juce::CriticalSection mutex;
    std::map<juce::String, Reply> replies;
    juce::Array<juce::MemoryBlock> requests;
};

// Keeps every request of the online services on this machine: anything but
// 127.0.0.1 is refused and fails the running test. Installed once per test
// binary; also points the services at a closed loopback port until a test
// names its own server, and fails tests that open a browser or leave a
// question unanswered.
inline void installLoopbackOnlyRequests()
{
    SxOnlineServices::setRequestFilter ([] (const juce::URL& url) {
        const auto address = url.toString (false);
        const bool loopback = address.startsWithIgnoreCase ("http://127.0.0.1:")
                           || address.startsWithIgnoreCase ("http://127.0.0.1/");
        if (! loopback)
            ADD_FAILURE() << "request outside the machine refused: " << address;
        return loopback;
    });
    SxOnlineServices::setServerBase ("http://127.0.0.1:9");
    SxOnlineServices::setUrlLauncher ([] (const juce::String& url) { ADD_FAILURE() << "browser opened: " << url; });
    SxOnlineServices::setOkCancelHandler ([] (const juce::String& title, const juce::String&) {
        ADD_FAILURE() << "unanswered question: " << title;
        return false;
    });
}

struct LoopbackOnlyEnvironment : ::testing::Environment
{
    void SetUp() override { installLoopbackOnlyRequests(); }
};
} // namespace lumetra::test
