#pragma once

// Starts the real program as a child process for the tests that run it: its
// arguments, the environment it inherits less the variables named and plus
// the ones set, its working folder and the files its output goes into; then
// waits for its end at most a given time and kills it when it runs over.
//
// A start that fails is a test failure that says why; a program that never
// started is never signalled or waited for (a pid of -1 or 0 would reach
// every process of the user or the whole process group).

#include <juce_core/juce_core.h>

#include <chrono>
#include <sys/types.h>

namespace lumetra::test
{
// What to start and with what.
struct ProgramLaunch
{
    // The program to start; the Lumetra program this binary was built with
    // when empty.
    juce::String program;
    juce::StringArray arguments;

    // Inherited variables left out: a name, or a prefix ending in '*'.
    juce::StringArray removedVariables;
    // Variables set for the program after the inherited ones, replacing any
    // inherited variable of the same name.
    juce::StringPairArray setVariables { false };

    // Where the program starts; the test's own working folder when not set.
    juce::File workingFolder;
    // The files its standard output and error are written into (created or
    // emptied first); the test's own when not set.
    juce::File standardOutput, standardError;
};

// How a program ended.
struct ProgramEnd
{
    // False when it never started, or ran over its time and was killed.
    bool ended = false;
    // The code it exited with; -1 when a signal ended it.
    int exitCode = -1;
    // The signal that ended it; 0 when it exited.
    int signal = 0;

    // As a shell reports it: the exit code, 128 + the signal, or -1 when it
    // did not end by itself.
    int shellStatus() const;
};

// A started program; one still running when this ends is killed and waited
// for, so no test leaves a process behind.
class LaunchedProgram
{
public:
    LaunchedProgram() = default;
    explicit LaunchedProgram (const ProgramLaunch& launch);
    // A program that something else in this process started (the plug-in in
    // the test's host): watched, never collected, since its end is its
    // starter's to collect. Its end is known only as an end (no exit code or
    // signal); one still running when this ends is killed.
    static LaunchedProgram watching (pid_t process);
    ~LaunchedProgram();

    LaunchedProgram (LaunchedProgram&& other) noexcept;
    LaunchedProgram& operator= (LaunchedProgram&& other) noexcept;
    LaunchedProgram (const LaunchedProgram&) = delete;
    LaunchedProgram& operator= (const LaunchedProgram&) = delete;

    // The process id, kept after the end; -1 when the start failed.
    pid_t pid() const { return id; }
    // True from a successful start until its end has been collected (a
    // watched program: until it has ended).
    bool isRunning() const;

    // Sends the signal to the program; false (and nothing sent) when it is
    // not running.
    bool signal (int signalNumber);

    // Waits for the end, at most `timeout`; a program still running then is
    // killed and the result says it did not end.
    ProgramEnd waitForEnd (std::chrono::milliseconds timeout);

private:
    void killAndCollect();
    // Whether the watched process is still the one watched and has not ended.
    bool watchedRuns() const;

    pid_t id = -1;
    bool running = false;
    // For a watched program: when it started (in clock ticks since boot), so
    // that a process that took its id over is not taken for it.
    bool watched = false;
    unsigned long long startTime = 0;
};

// The lines of a text file without the empty ones (none when it is missing).
juce::StringArray nonEmptyLines (const juce::File& file);
} // namespace lumetra::test
