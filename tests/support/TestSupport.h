#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
 #define LUMETRA_TEST_UNDER_SANITIZERS 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define LUMETRA_TEST_UNDER_SANITIZERS 1
 #endif
#endif

namespace lumetra::test
{
// True in the sanitizer build (ASan and UBSan, unoptimised), where pixel work
// runs tens of times slower. A test whose check repeats the same work many
// times may repeat it fewer times there; the normal build runs it in full.
#ifdef LUMETRA_TEST_UNDER_SANITIZERS
constexpr bool underSanitizers = true;
#else
constexpr bool underSanitizers = false;
#endif

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR and the XDG user folders at a fresh temporary folder for
// its lifetime, and restores the previous values afterwards.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File getFolder() const { return root; }

private:
    juce::File root;
    juce::StringPairArray saved;
};

// Removes the folder and everything in it, sockets included (the
// framework's own recursive delete takes a socket for a folder, fails to
// remove it, and so leaves the folders around it behind). False when
// something stays.
bool removeFolder (const juce::File& folder);

// A fresh, empty temporary folder that is deleted with the object.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File getFolder() const { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

// A name for a file of the test's own inside the run's temporary home: it
// goes with the home when the test binary ends, even when something writes
// it again after the test let go of it (a settings file saved as its
// component is destroyed). The file is not created.
juce::File temporaryHomeFile (const juce::String& suffix);

// The folder of checked-in test fixtures (tests/data).
juce::File testDataFolder();

// A file of the source tree by its path from the top ("README.md").
juce::File sourceTreeFile (const juce::String& path);

// The project's version, "x.y.z" from the "project(Lumetra VERSION x.y.z"
// line of the top CMakeLists.txt; empty when there is no such line.
juce::String projectVersion();

// The full path of a program from a Debian package, or an empty string when it
// is not installed. Looks in /usr/bin first, so that shims earlier on PATH
// (for example a stand-in "convert") are passed over.
juce::String findSystemProgram (const juce::String& name);

// Runs a program with arguments and waits; returns its exit code, or -1 when
// it could not be started. Its output is collected into `output` if given.
int runProgram (const juce::StringArray& args, juce::String* output = nullptr, int timeoutMs = 60000);
// Runs `read` on a thread. Should it still run after two seconds (waiting
// on the FIFO `target`, or reading gigabytes), the FIFO's writing end is
// opened and closed until it returns, and the answer is false: a test fails
// instead of hanging.
bool finishesWithoutWaiting (const std::function<void()>& read, const juce::File& target);

// Kilobytes of a line of this process's /proc/self/status ("VmSize:",
// "VmPeak:", "VmRSS:", "VmHWM:"); -1 without it.
long processStatusKilobytes (const char* key);

// Lowers this process's address-space limit to `room` bytes past what it
// maps now; returns the limit it had (for setrlimit to put back).
rlimit limitAddressSpace (size_t room);

} // namespace lumetra::test
