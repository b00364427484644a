#pragma once

// What the kernel sees happen to one file while a test runs: how often it is
// opened and read from, by this process or any other (inotify: every open
// and read counts, whatever library or program makes it).

#include <juce_core/juce_core.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace lumetra::test
{
class FileWatch
{
public:
    explicit FileWatch (const juce::File& file)
        : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0)
            watch = inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_OPEN | IN_ACCESS);
    }
    ~FileWatch()
    {
        if (fd >= 0)
            ::close (fd);
    }
    FileWatch (const FileWatch&) = delete;
    FileWatch& operator= (const FileWatch&) = delete;

    bool isWatching() const { return fd >= 0 && watch >= 0; }

    // The events since the last call.
    struct Counts
    {
        int opens = 0, reads = 0;
    };
    Counts take()
    {
        Counts counts;
        alignas (inotify_event) char buffer[4096];
        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got <= 0)
                return counts;
            for (ssize_t at = 0; at < got;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                counts.opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                counts.reads += (event->mask & IN_ACCESS) != 0 ? 1 : 0;
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }
    }

private:
    int fd = -1, watch = -1;
};
} // namespace lumetra::test
