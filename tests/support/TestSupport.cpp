/*
 * Gives tests surroundings of their own: throwaway folders, a redirected home, paths into the
 * source tree, child programs and limits on the process itself. Temporary names come from one
 * random-name helper, and both folder classes delete through removeFolder when they go. The home
 * variables and the address-space limit belong to the whole process, so they reach every thread
 * and have to be put back, the first by the destructor, the second by the caller.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lumetra::test
{
namespace
{
// The constructor saves and the destructor restores by this list, so a variable that the
// constructor sets must stand here too, or it would go on naming a deleted folder.
const char* const homeVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                      "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_RUNTIME_DIR" };

// A name in `folder` that nothing has yet: prefix, random digits, suffix.
juce::File unusedChild (const juce::File& folder, const juce::String& prefix, const juce::String& suffix = {})
{
    for (;;)
    {
        auto candidate = folder.getChildFile (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + suffix);
        if (! candidate.exists())
            return candidate;
    }
}

juce::File makeUniqueTempFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (;;)
        if (auto candidate = unusedChild (base, prefix); candidate.createDirectory())
            return candidate;
}
} // namespace

TemporaryHome::TemporaryHome()
{
    root = makeUniqueTempFolder ("lumetra-test-home-");
    // Read before the first setenv below overwrites them. A variable that was not set gets no
    // entry, which is how the destructor tells it from one that was set but empty.
    for (auto* name : homeVariables)
        if (auto* value = std::getenv (name))
            saved.set (name, juce::String::fromUTF8 (value));

    auto set = [] (const char* name, const juce::File& f)
    {
        f.createDirectory();
        setenv (name, f.getFullPathName().toRawUTF8(), 1);
    };
    set ("HOME", root);
    set ("XDG_CONFIG_HOME", root.getChildFile (".config"));
    set ("XDG_DATA_HOME", root.getChildFile (".local/share"));
    set ("XDG_CACHE_HOME", root.getChildFile (".cache"));
    set ("XDG_DOCUMENTS_DIR", root.getChildFile ("Documents"));
    set ("XDG_PICTURES_DIR", root.getChildFile ("Pictures"));
    // The runtime folder is the user's alone, as the system makes it: a
    // program started here keeps its second-start socket in it, not in a
    // folder of the machine's temporary folder.
    set ("XDG_RUNTIME_DIR", root.getChildFile ("runtime"));
    ::chmod (root.getChildFile ("runtime").getFullPathName().toRawUTF8(), 0700);
}

TemporaryHome::~TemporaryHome()
{
    for (auto* name : homeVariables)
    {
        if (saved.containsKey (name))
            setenv (name, saved[name].toRawUTF8(), 1);
        else
            unsetenv (name);
    }
    removeFolder (root);
}

bool removeFolder (const juce::File& folder)
{
    // With an error code remove_all reports failure instead of throwing, which matters to the
    // destructors that call this. A folder that is already gone counts as removed.
    std::error_code error;
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
    return ! error && ! folder.exists();
}

TemporaryFolder::TemporaryFolder() : folder (makeUniqueTempFolder ("lumetra-test-"))
{
}

TemporaryFolder::~TemporaryFolder()
{
    removeFolder (folder);
}

juce::File temporaryHomeFile (const juce::String& suffix)
{
    // HOME is read at each call, so the name falls inside whichever TemporaryHome is in force.
    const auto* home = std::getenv ("HOME");
    return unusedChild (home != nullptr ? juce::File (juce::String::fromUTF8 (home))
                                        : juce::File::getSpecialLocation (juce::File::tempDirectory),
                        "file-", suffix);
}

juce::File testDataFolder()
{
    if (auto* env = std::getenv ("LUMETRA_TEST_DATA"))
        return juce::File (juce::String::fromUTF8 (env));
    // The build names the source folder: __FILE__ may be relative under a compiler cache.
    return juce::File (LUMETRA_TESTS_SOURCE_DIR).getChildFile ("data");
}

juce::File sourceTreeFile (const juce::String& path)
{
    return juce::File (LUMETRA_TESTS_SOURCE_DIR).getParentDirectory().getChildFile (path);
}

juce::String projectVersion()
{
    // From "project(Lumetra VERSION 1.4.2 LANGUAGES CXX)" the first cut leaves "1.4.2 LANGUAGES
    // CXX)" and the second, at the next space, "1.4.2".
    for (const auto& line : juce::StringArray::fromLines (sourceTreeFile ("CMakeLists.txt").loadFileAsString()))
        if (line.trim().startsWith ("project(Lumetra VERSION "))
            return line.fromFirstOccurrenceOf ("VERSION ", false, false).upToFirstOccurrenceOf (" ", false, false).trim();
    return {};
}

juce::String findSystemProgram (const juce::String& name)
{
    for (auto* dir : { "/usr/bin", "/bin", "/usr/sbin", "/usr/local/bin" })
    {
        auto f = juce::File (dir).getChildFile (name);
        if (f.existsAsFile())
            return f.getFullPathName();
    }
    return {};
}

int runProgram (const juce::StringArray& args, juce::String* output, int timeoutMs)
{
    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    // Reading comes before waiting: a program that fills the pipe would otherwise block on its
    // output and not exit.
    auto text = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        // Running too long is answered like a failed start, with -1, and `output` stays as the
        // caller left it.
        process.kill();
        return -1;
    }
    if (output != nullptr)
        *output = text;
    return (int) process.getExitCode();
}
bool finishesWithoutWaiting (const std::function<void()>& read, const juce::File& target)
{
    std::atomic<bool> done { false };
    std::thread reader ([&] { read(); done = true; });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    while (! done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    // The verdict is taken before the reader is helped along, so a read that ends only through the
    // loop below still counts as late.
    const bool inTime = done;
    // Closing the writing end gives a waiting reader its end of file. The loop repeats because one
    // read function may open the FIFO more than once, or not have opened it yet.
    while (! done)
    {
        // (A writer's open succeeds only while a reader has the FIFO open.)
        if (const int fd = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close (fd);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    reader.join();
    return inTime;
}
rlimit limitAddressSpace (size_t room)
{
    rlimit kept {};
    getrlimit (RLIMIT_AS, &kept);
    long pages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose (statm);
    }
    // Only the soft limit drops; the hard one stays, so the process may raise it again to the
    // returned value. With 25000 pages of 4096 bytes mapped and a room of 1000000, the limit
    // becomes 103400000 bytes.
    rlimit tight = kept;
    tight.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) room;
    setrlimit (RLIMIT_AS, &tight);
    return kept;
}

long processStatusKilobytes (const char* key)
{
    std::FILE* file = std::fopen ("/proc/self/status", "r");
    if (file == nullptr)
        return -1;
    char line[256];
    long result = -1;
    const auto length = std::strlen (key);
    // The key needs its colon: after "VmRSS:" the rest of the line reads as 10240 from "  10240
    // kB", while after "VmRSS" the scan meets the colon, finds no number and the result stays -1.
    while (std::fgets (line, sizeof (line), file) != nullptr)
        if (std::strncmp (line, key, length) == 0 && std::sscanf (line + length, "%ld", &result) == 1)
            break;
    std::fclose (file);
    return result;
}

} // namespace lumetra::test
