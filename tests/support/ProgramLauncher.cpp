/*
 * Starts a program with posix_spawn and follows it to its end, or attaches to a process that
 * something else started. A launch is turned into argument and environment arrays plus a list of
 * file actions, and the resulting id and running flag then decide what the other methods may do. A
 * child started here is collected with waitpid, while a watched one is only looked up in /proc and
 * its status is left to its starter. Signals go out only while the running flag is set, so it must
 * be cleared once a child has been collected.
 */
#include "tests/support/ProgramLauncher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace lumetra::test
{
namespace
{
// A variable the launch sets counts as left out too, so the child never gets two entries for one
// name. A pattern ending in '*' matches by prefix: "LD_*" drops LD_PRELOAD, and "*" alone drops
// the whole inherited environment.
bool leftOut (const juce::String& name, const ProgramLaunch& launch)
{
    if (launch.setVariables.containsKey (name))
        return true;
    for (const auto& pattern : launch.removedVariables)
        if (pattern.endsWithChar ('*') ? name.startsWith (pattern.dropLastCharacters (1)) : name == pattern)
            return true;
    return false;
}

// The inherited environment less what the launch leaves out, then what it
// sets.
std::vector<std::string> environmentFor (const ProgramLaunch& launch)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const auto entry = juce::String::fromUTF8 (*e);
        // The decoded text serves only to compare names; the entry is passed on with its original
        // bytes.
        if (! leftOut (entry.upToFirstOccurrenceOf ("=", false, false), launch))
            env.push_back (*e);
    }
    for (const auto& key : launch.setVariables.getAllKeys())
        env.push_back ((key + "=" + launch.setVariables[key]).toStdString());
    return env;
}

// The pointers lead into the strings' own storage, so the vector must outlive the result and must
// not be changed meanwhile. The closing null is how the exec family finds the end of argv and
// envp.
std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back (s.data());
    pointers.push_back (nullptr);
    return pointers;
}

// The file actions of a launch; `error` is the first failure to record one.
struct FileActions
{
    // The posix_spawn functions return their error code instead of setting errno, so it is kept
    // here for the constructor of LaunchedProgram to report. After a first failure the remaining
    // actions are skipped.
    explicit FileActions (const ProgramLaunch& launch)
    {
        error = posix_spawn_file_actions_init (&actions);
        if (error != 0)
            return;
        initialised = true;
        const auto output = [this] (int descriptor, const juce::File& file)
        {
            // The child performs the open, not the test process, whose own output stays where it
            // was. The spawn library copies the path, so the temporary string may go once the call
            // returns.
            if (error == 0 && file != juce::File())
                error = posix_spawn_file_actions_addopen (&actions, descriptor, file.getFullPathName().toRawUTF8(),
                                                          O_WRONLY | O_CREAT | O_TRUNC, 0600);
        };
        output (1, launch.standardOutput);
        output (2, launch.standardError);
        if (error == 0 && launch.workingFolder != juce::File())
            error = posix_spawn_file_actions_addchdir_np (&actions, launch.workingFolder.getFullPathName().toRawUTF8());
    }

    ~FileActions()
    {
        // Destroying a list whose init failed would be undefined, hence the separate flag.
        if (initialised)
            posix_spawn_file_actions_destroy (&actions);
    }

    posix_spawn_file_actions_t actions;
    bool initialised = false;
    int error = 0;
};

// The state and the start time (in clock ticks since boot) of a process, from
// /proc; none when there is no such process.
struct ProcessState
{
    char state = 0;
    unsigned long long startTime = 0;
};

std::optional<ProcessState> processState (pid_t process)
{
    const auto stat = juce::File ("/proc/" + juce::String (process) + "/stat").loadFileAsString();
    // The fields after the name in its parentheses (which may hold blanks):
    // the state first, the start time the twentieth.
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
    if (fields.size() < 20)
        return {};
    return ProcessState { fields[0][0] == 0 ? '?' : (char) fields[0][0], (unsigned long long) fields[19].getLargeIntValue() };
}

// Exit code 3 gives exitCode 3 and signal 0; a death by SIGKILL gives signal 9 and leaves exitCode
// at -1.
ProgramEnd endFromStatus (int status)
{
    ProgramEnd end;
    end.ended = true;
    if (WIFEXITED (status))
        end.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        end.signal = WTERMSIG (status);
    return end;
}
} // namespace

int ProgramEnd::shellStatus() const
{
    if (! ended)
        return -1;
    // A program ended by SIGKILL (9) reports 137. A watched program's end carries neither code nor
    // signal, so it reports -1 as well.
    return signal != 0 ? 128 + signal : exitCode;
}

// On failure the id stays -1 and running stays false, which turns every later signal, wait and
// kill into a no-op. The test itself goes on, since ADD_FAILURE does not stop it.
LaunchedProgram::LaunchedProgram (const ProgramLaunch& launch)
{
    const auto program = launch.program.isNotEmpty() ? launch.program : juce::String (LUMETRA_PROGRAM);

    std::vector<std::string> args { program.toStdString() };
    for (const auto& a : launch.arguments)
        args.push_back (a.toStdString());
    auto argv = pointersTo (args);
    auto env = environmentFor (launch);
    auto envp = pointersTo (env);

    FileActions actions (launch);
    if (actions.error != 0)
    {
        ADD_FAILURE() << "Could not prepare the start of " << program << ": " << std::strerror (actions.error);
        return;
    }

    pid_t started = -1;
    // There is no search through PATH, so the program has to be given as a path.
    const auto error = posix_spawn (&started, argv[0], &actions.actions, nullptr, argv.data(), envp.data());
    if (error != 0 || started <= 0)
    {
        ADD_FAILURE() << "Could not start " << program << ": "
                      << (error != 0 ? std::strerror (error) : "no process id");
        return;
    }
    id = started;
    running = true;
}

LaunchedProgram LaunchedProgram::watching (pid_t process)
{
    LaunchedProgram program;
    const auto state = process > 0 ? processState (process) : std::nullopt;
    if (! state)
    {
        ADD_FAILURE() << "No process " << process << " to watch";
        return program;
    }
    program.id = process;
    program.running = true;
    program.watched = true;
    program.startTime = state->startTime;
    return program;
}

LaunchedProgram::~LaunchedProgram()
{
    if (running)
        killAndCollect();
}

// The source is left with no id and not running, so its destructor cannot kill the program that
// has moved on.
LaunchedProgram::LaunchedProgram (LaunchedProgram&& other) noexcept
    : id (std::exchange (other.id, -1)), running (std::exchange (other.running, false)),
      watched (std::exchange (other.watched, false)), startTime (std::exchange (other.startTime, 0))
{
}

LaunchedProgram& LaunchedProgram::operator= (LaunchedProgram&& other) noexcept
{
    // Without this check a self-move would kill the very program it should keep.
    if (this != &other)
    {
        // The program held so far has to go first, as its id is about to be overwritten and
        // nothing could collect it afterwards.
        if (running)
            killAndCollect();
        id = std::exchange (other.id, -1);
        running = std::exchange (other.running, false);
        watched = std::exchange (other.watched, false);
        startTime = std::exchange (other.startTime, 0);
    }
    return *this;
}

bool LaunchedProgram::watchedRuns() const
{
    const auto state = processState (id);
    return state && state->startTime == startTime && state->state != 'Z' && state->state != 'X';
}

bool LaunchedProgram::isRunning() const
{
    return running && (! watched || watchedRuns());
}

// Sending a signal leaves the running flag alone, even for SIGKILL; the end still has to be
// collected through waitForEnd or the destructor.
bool LaunchedProgram::signal (int signalNumber)
{
    // Until its end is collected the id stays the program's, even after it
    // has ended, so the signal cannot reach a process that took the id over.
    // A watched program's id is not held for it: it is looked at first.
    return running && id > 0 && (! watched || watchedRuns()) && ::kill (id, signalNumber) == 0;
}

// The end is reported once: a second call finds running false and returns a result with ended
// false.
ProgramEnd LaunchedProgram::waitForEnd (std::chrono::milliseconds timeout)
{
    if (! running || id <= 0)
        return {};

    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        if (watched)
        {
            if (! watchedRuns())
            {
                running = false;
                ProgramEnd ended;
                ended.ended = true;
                return ended;
            }
            if (std::chrono::steady_clock::now() > end)
            {
                killAndCollect();
                return {};
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            continue;
        }
        int status = 0;
        // WNOHANG makes this return 0 while the child still runs. The status is looked at before
        // the deadline, so even a zero timeout checks once, and an end during the last sleep still
        // counts.
        const auto done = waitpid (id, &status, WNOHANG);
        if (done == id)
        {
            running = false;
            return endFromStatus (status);
        }
        if (done < 0 && errno != EINTR)
        {
            ADD_FAILURE() << "Waiting for process " << id << " failed: " << std::strerror (errno);
            // The id can no longer be relied on to be this child's, so clearing the flag keeps the
            // destructor from signalling it.
            running = false;
            return {};
        }
        if (std::chrono::steady_clock::now() > end)
        {
            killAndCollect();
            return {};
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

// For a child started here this blocks until the kernel has delivered the end; for a watched
// process it returns right after the signal, possibly before the process is gone.
void LaunchedProgram::killAndCollect()
{
    if (! running || id <= 0)
        return;
    if (watched)
    {
        // Its starter collects it.
        if (watchedRuns())
            ::kill (id, SIGKILL);
        running = false;
        return;
    }
    ::kill (id, SIGKILL);
    int status = 0;
    // An interrupted wait is repeated, since giving up there would leave a zombie; any other error
    // ends the loop.
    while (waitpid (id, &status, 0) < 0 && errno == EINTR)
    {
    }
    running = false;
}

juce::StringArray nonEmptyLines (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    // By default this also removes lines that hold only whitespace.
    lines.removeEmptyStrings();
    return lines;
}
} // namespace lumetra::test
