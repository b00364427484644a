/*
 * Runs the program under test as a user of its own, with temporary home folders and a separate X
 * desktop, and drives it by mouse while asking the program itself what it shows. ProgramUser owns
 * the folders and the desktop; each ProgramRun holds a reference to it and takes numbered files in
 * its root, so the user must outlive its runs. A question goes out as a numbered request file
 * beside the map file, and the answer is parsed into a ScreenMap once it carries the same number.
 * Waiting, clicking and resting are built on that exchange, with the X server asked for the real
 * window positions and /proc for the processor time. StartsFromHere instead changes the test
 * process's own environment, so that a program this process launches uses the same folders and can
 * be found and wrapped in a ProgramRun.
 */
#include "tests/e2e/support/ProgramRun.h"
#include "tests/e2e/support/UserSteps.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace lumetra::e2e
{
namespace
{
// Undoes the escaping of one field of the map. Fields are split at tabs and lines first and
// unescaped afterwards, so a backslash followed by t becomes a tab inside a name without ever
// having divided it. Any other escaped character stands for itself, which turns a doubled
// backslash into one, and a lone backslash at the very end is kept.
juce::String unescape (const juce::String& field)
{
    juce::String out;
    for (int i = 0; i < field.length(); ++i)
    {
        const auto c = field[i];
        if (c == '\\' && i + 1 < field.length())
        {
            const auto next = field[++i];
            out << (next == 't' ? juce::String ("\t") : next == 'n' ? juce::String ("\n")
                    : next == 'r' ? juce::String ("\r") : juce::String::charToString (next));
        }
        else
            out << juce::String::charToString (c);
    }
    return out;
}

// Reads an answer only if its first line repeats the number of the request, so an answer to an
// earlier question gives nothing and the caller goes on polling. The header is the request, focus
// and modal lines, then an optional work line, then one line of tab-separated fields for each
// item.
std::optional<ScreenMap> parseMap (const juce::String& text, const juce::String& request)
{
    auto lines = juce::StringArray::fromLines (text);
    if (lines.size() < 3 || lines[0] != "request " + request)
        return {};

    ScreenMap map;
    map.focusPath = lines[1].fromFirstOccurrenceOf ("focus ", false, false);
    map.modalCount = lines[2].fromFirstOccurrenceOf ("modal ", false, false).getIntValue();
    int first = 3;
    // With only three lines, lines[3] is an empty string, as JUCE's StringArray gives for an index
    // out of range, so a map without items still parses. A work line moves the start of the items
    // from 3 to 4, and "-" in it means that no work is to come.
    if (lines[3].startsWith ("work "))
    {
        const auto work = lines[3].fromFirstOccurrenceOf ("work ", false, false);
        map.workToCome = work == "-" ? juce::String() : unescape (work);
        first = 4;
    }
    for (int i = first; i < lines.size(); ++i)
    {
        auto fields = juce::StringArray::fromTokens (lines[i], "\t", {});
        // Lines without all seven fields, such as an empty last line, are passed over rather than
        // failing the whole map.
        if (fields.size() < 7)
            continue;
        ScreenItem item;
        item.path = fields[0];
        item.name = unescape (fields[1]);
        item.role = fields[2];
        item.title = unescape (fields[3]);
        item.text = unescape (fields[4]);
        auto numbers = juce::StringArray::fromTokens (fields[5], " ", {});
        item.bounds = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue() };
        item.flags = fields[6];
        item.visibleBounds = item.bounds;
        // Clipped by every component it sits in (its window's included).
        for (auto parent = item.path.upToLastOccurrenceOf (".", false, false); parent != item.path && parent.isNotEmpty();)
        {
            for (auto it = map.items.rbegin(); it != map.items.rend(); ++it)
                if (it->path == parent)
                {
                    item.visibleBounds = item.visibleBounds.getIntersection (it->bounds);
                    break;
                }
            if (! parent.containsChar ('.'))
                break;
            parent = parent.upToLastOccurrenceOf (".", false, false);
        }
        map.items.push_back (item);
    }
    return map;
}

juce::String currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "outside-a-test";
    // A parameterised test has slashes in its name, which would make folders of a screenshot's
    // file name.
    return (juce::String (info->test_suite_name()) + "." + info->name()).replaceCharacters ("/", "_");
}
} // namespace

juce::String ScreenItem::describe() const
{
    return path + " '" + name + "' " + role + " '" + title + "' '" + text + "' " + bounds.toString() + " " + flags;
}

// Gives the first match in the order of the map, or null. The pointer leads into this map's items,
// so it holds only while the map lives and its items are not changed; the waiting methods of
// ProgramRun therefore return copies.
const ScreenItem* ScreenMap::named (const juce::String& name) const
{
    for (const auto& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

const ScreenItem* ScreenMap::titled (const juce::String& title) const
{
    for (const auto& item : items)
        if (item.title == title)
            return &item;
    return nullptr;
}

const ScreenItem* ScreenMap::withText (const juce::String& text) const
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}

std::vector<const ScreenItem*> ScreenMap::allNamed (const juce::String& name) const
{
    std::vector<const ScreenItem*> found;
    for (const auto& item : items)
        if (item.name == name)
            found.push_back (&item);
    return found;
}

std::vector<const ScreenItem*> ScreenMap::inside (const ScreenItem& outer) const
{
    std::vector<const ScreenItem*> found;
    // The dot added to the path keeps siblings apart: "0.1." begins "0.1.4" but not "0.10". The
    // outer item itself is not among the results.
    for (const auto& item : items)
        if (item.path.startsWith (outer.path + "."))
            found.push_back (&item);
    return found;
}

// Cuts the last step off the path and looks the rest up. A path without a dot is a window and has
// no parent, so callers must be ready for null.
const ScreenItem* ScreenMap::parentOf (const ScreenItem& item) const
{
    if (! item.path.containsChar ('.'))
        return nullptr;
    const auto parentPath = item.path.upToLastOccurrenceOf (".", false, false);
    for (const auto& candidate : items)
        if (candidate.path == parentPath)
            return &candidate;
    return nullptr;
}

const ScreenItem* ScreenMap::focused() const
{
    for (const auto& item : items)
        if (item.path == focusPath)
            return &item;
    return nullptr;
}

std::vector<const ScreenItem*> ScreenMap::windows() const
{
    std::vector<const ScreenItem*> found;
    for (const auto& item : items)
        if (item.depth() == 0)
            found.push_back (&item);
    return found;
}

juce::String ScreenMap::describe() const
{
    juce::String text;
    text << "focus " << focusPath << ", modal " << modalCount << ", work " << (workToCome.isEmpty() ? "-" : workToCome) << "\n";
    for (const auto& item : items)
        text << juce::String::repeatedString ("  ", item.depth()) << item.describe() << "\n";
    return text;
}

//==============================================================================

ProgramUser::ProgramUser (WindowManagerKind windowManager, juce::Point<int> screenSize)
{
    // createTempFile only picks an unused name, so the folder itself has to be made before the
    // folders inside it. All of this comes before the desktop, which is given the home folder as
    // it starts.
    root = juce::File::createTempFile ("e2e-user");
    root.createDirectory();
    for (const auto& folder : { home(), configFolder(), dataFolder(), runtimeFolder(), pictures() })
        folder.createDirectory();
    // The runtime folder must be the user's alone, as the system makes it.
    ::chmod (runtimeFolder().getFullPathName().toRawUTF8(), 0700);

    Desktop::Options options;
    options.windowManager = windowManager;
    options.screenSize = screenSize;
    options.home = home();
    desktop = std::make_unique<Desktop> (options);
}

ProgramUser::~ProgramUser()
{
    // The desktop goes before the folders, since what runs on it has its home in them.
    desktop.reset();
    test::removeFolder (root);
}

juce::File ProgramUser::settingsFile() const
{
    return configFolder().getChildFile ("Lumetra").getChildFile ("Lumetra.plist");
}

juce::File ProgramUser::evidenceFolder()
{
    if (const auto* folder = std::getenv ("LUMETRA_E2E_EVIDENCE"); folder != nullptr && *folder != 0)
        return juce::File (juce::String (folder));
    return juce::File (LUMETRA_BUILD_DIR).getChildFile ("e2e-evidence");
}

// The variables that tie a program to this user's folders and display. Both ways of starting use
// them: a ProgramRun passes them to the launch, and StartsFromHere puts them into the test process
// itself. The false makes the keys case-sensitive, as environment names are.
juce::StringPairArray ProgramUser::environment() const
{
    juce::StringPairArray env (false);
    env.set ("DISPLAY", desktop != nullptr ? desktop->displayName() : juce::String());
    env.set ("HOME", home().getFullPathName());
    env.set ("XDG_CONFIG_HOME", configFolder().getFullPathName());
    env.set ("XDG_DATA_HOME", dataFolder().getFullPathName());
    env.set ("XDG_CACHE_HOME", root.getChildFile ("cache").getFullPathName());
    env.set ("XDG_RUNTIME_DIR", runtimeFolder().getFullPathName());
    return env;
}

std::unique_ptr<ProgramRun> ProgramUser::start (const juce::StringArray& arguments, const juce::StringPairArray& extraVariables)
{
    return std::make_unique<ProgramRun> (*this, arguments, extraVariables);
}

// Starts the program a second time for the same user and returns how that start ended. If it has
// not ended after 20 s, the destructor of the run ends it on leaving this method.
int ProgramUser::handOver (const juce::StringArray& arguments)
{
    ProgramRun second (*this, arguments, {});
    return second.waitForEnd (20s).shellStatus();
}

//==============================================================================

ProgramRun::ProgramRun (ProgramUser& u, const juce::StringArray& arguments, const juce::StringPairArray& extraVariables)
    : user (u)
{
    // The count belongs to the user, not to the run, so several runs of one user, at once or in
    // turn, never share a map or output file: the first start has screen-map-1, the second
    // screen-map-2.
    const int number = ++user.starts;
    mapFile = user.root.getChildFile ("screen-map-" + juce::String (number));
    out = user.root.getChildFile ("out-" + juce::String (number));
    err = user.root.getChildFile ("err-" + juce::String (number));

    test::ProgramLaunch launch;
    launch.arguments = arguments;
    // Nothing of the test's own desktop or folders reaches the program.
    launch.removedVariables = { "XDG_*", "WAYLAND_DISPLAY", "LUMETRA_TEST_*", "GTEST_*", "JUCE_FONT_PATH" };
    launch.setVariables = user.environment();
    launch.setVariables.set ("LUMETRA_TEST_SCREEN_MAP", mapFile.getFullPathName());
    // Added last, so a test's own variables take the place of those set above where the names are
    // the same.
    launch.setVariables.addArray (extraVariables);
    launch.workingFolder = user.pictures();
    launch.standardOutput = out;
    launch.standardError = err;
    program = test::LaunchedProgram (launch);
}

// Wraps a process that is already running, started by other means. Nothing is launched, so its
// output is not directed to the two files named here; the map file has to be the one the process
// was given in its environment, or no question will be answered.
ProgramRun::ProgramRun (ProgramUser& u, pid_t process, const juce::File& map)
    : user (u), mapFile (map), program (test::LaunchedProgram::watching (process))
{
    const int number = ++user.starts;
    out = user.root.getChildFile ("out-" + juce::String (number));
    err = user.root.getChildFile ("err-" + juce::String (number));
}

// A run still going is asked to end with SIGTERM and given 5 s. The screenshot comes first,
// because the window is gone once the program has ended.
ProgramRun::~ProgramRun()
{
    if (program.isRunning())
    {
        // What was on the screen when a failing test gave up on the run.
        if (::testing::Test::HasFailure())
            keepScreenshot ("at-the-end");
        endWithSignal (SIGTERM, 5s);
    }
}

bool ProgramRun::isRunning()
{
    if (! program.isRunning())
        return false;
    // Signal 0 only tests that the process exists, and a process that has ended but has not been
    // waited for still does. Its state in /proc is then Z, which counts as not running. The text
    // is taken after the last bracket, because the process name before it may hold brackets and
    // spaces of its own.
    return ::kill (program.pid(), 0) == 0 && [this]
    {
        juce::File stat ("/proc/" + juce::String (program.pid()) + "/stat");
        const auto fields = stat.loadFileAsString().fromLastOccurrenceOf (")", false, false).trim();
        return ! fields.startsWith ("Z");
    }();
}

test::ProgramEnd ProgramRun::waitForEnd (std::chrono::milliseconds limit)
{
    return program.waitForEnd (limit);
}

test::ProgramEnd ProgramRun::endWithSignal (int signal, std::chrono::milliseconds limit)
{
    program.signal (signal);
    return program.waitForEnd (limit);
}

// Asks once and polls for the answer, without recording a failure, so that callers may ask again.
// Each call takes a new number, so a late answer to the call before is not taken for this one. It
// gives nothing when the time is up or the program has ended without answering.
std::optional<ScreenMap> ProgramRun::askForTheMap (std::chrono::milliseconds limit)
{
    const auto request = juce::String (++requests);
    const auto requestFile = mapFile.getSiblingFile (mapFile.getFileName() + ".request");
    const auto writing = mapFile.getSiblingFile (mapFile.getFileName() + ".asking");
    // The number is written under another name and then moved into place, so the program never
    // finds a request file that is only half written.
    writing.replaceWithText (request);
    writing.moveFileTo (requestFile);

    std::optional<ScreenMap> map;
    waitUntil ([&]
    {
        map = parseMap (mapFile.loadFileAsString(), request);
        return map.has_value() || ! isRunning();
    }, limit);
    return map;
}

// As askForTheMap, but silence is recorded as a test failure. A recorded failure cannot be taken
// back, even if a later question is answered.
std::optional<ScreenMap> ProgramRun::screen (std::chrono::milliseconds limit)
{
    auto map = askForTheMap (limit);
    if (! map)
        ADD_FAILURE() << "The program " << (isRunning() ? "did not answer in time" : "is not running")
                      << " (asked what the screen shows)";
    return map;
}

std::optional<ScreenMap> ProgramRun::waitForScreen (const std::function<bool (const ScreenMap&)>& condition,
                                                    std::chrono::milliseconds limit)
{
    std::optional<ScreenMap> last;
    const bool met = waitUntil ([&]
    {
        // True here only stops the waiting early when the program has ended; the check after the
        // loop turns it into a failure.
        if (! isRunning())
            return true;
        const auto map = askForTheMap (limit);
        if (! map)
            return false;
        last = map;
        return condition (*map);
    }, limit);
    // The condition runs once more on the map that was accepted, so it must bear being called
    // again with the same map. Conditions that keep something between calls, as the one in placeOf
    // does, have to allow for this.
    if (! met || ! isRunning() || ! last || ! condition (*last))
    {
        ADD_FAILURE() << "The screen never showed what the test waited for"
                      << (isRunning() ? "" : " (the program is not running)") << "; it showed:\n"
                      << (last ? last->describe() : juce::String ("nothing"));
        keepScreenshot ("waited-for-the-screen");
        return {};
    }
    return last;
}

std::optional<ScreenItem> ProgramRun::waitForNamed (const juce::String& name, std::chrono::milliseconds limit, bool enabled)
{
    const auto map = waitForScreen ([&] (const ScreenMap& m)
    {
        // Only the first item of that name is looked at. If two share it and the first is
        // disabled, waiting for an enabled one does not move on to the second.
        const auto* item = m.named (name);
        return item != nullptr && (! enabled || item->isEnabled());
    }, limit);
    if (! map)
    {
        ADD_FAILURE() << "No " << (enabled ? "enabled " : "") << "'" << name << "' showed";
        return {};
    }
    return *map->named (name);
}

std::optional<ScreenItem> ProgramRun::waitForTitled (const juce::String& title, std::chrono::milliseconds limit, bool enabled)
{
    const auto map = waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* item = m.titled (title);
        return item != nullptr && (! enabled || item->isEnabled());
    }, limit);
    if (! map)
    {
        ADD_FAILURE() << "Nothing titled '" << title << "' showed";
        return {};
    }
    return *map->titled (title);
}

std::optional<juce::Point<int>> ProgramRun::whereOnTheScreen (const ScreenMap& map, const ScreenItem& item)
{
    // The program knows where an item stands in its window; where the
    // window stands on the screen the X server knows (the program may not
    // have learnt yet where the window manager put its window).
    const auto windowPath = item.path.upToFirstOccurrenceOf (".", false, false);
    const ScreenItem* window = nullptr;
    for (const auto& candidate : map.items)
        if (candidate.path == windowPath)
            window = &candidate;
    if (window == nullptr)
        return {};

    std::optional<XWindow> found;
    for (const auto& x : user.screen().windowsOf (program.pid()))
    {
        // A window can only be the right one if its content has the size the program reports.
        // Among those of the right size the same position wins over a match by title, even if the
        // titled one was met first.
        if (! x.viewable || x.content.getWidth() != window->bounds.getWidth() || x.content.getHeight() != window->bounds.getHeight())
            continue;
        // The one in the same place, else the one with its title.
        if (x.content == window->bounds || (! found && window->name.isNotEmpty() && x.title == window->name))
            found = x;
    }
    if (! found)
        return {};
    // Takes the item's offset within its window from the map and adds it to the window's corner
    // from the X server. If the map puts the window at 10, 20 and the item's centre at 110, 70,
    // and X has the window at 50, 60, the place is 150, 110.
    return found->content.getTopLeft() + (item.centre() - window->bounds.getTopLeft());
}

bool ProgramRun::clickWhen (const std::function<const ScreenItem* (const ScreenMap&)>& find, const juce::String& what,
                            std::chrono::milliseconds limit)
{
    const auto target = placeOf (find, what, limit);
    return target && user.screen().click (*target);
}

std::optional<juce::Point<int>> ProgramRun::placeOf (const std::function<const ScreenItem* (const ScreenMap&)>& find,
                                                      const juce::String& what, std::chrono::milliseconds limit)
{
    // Once it shows, enabled, and stands still: the same place in two looks
    // in a row (panels, rows and lists slide in; a window of its own first
    // has to be put on the screen).
    std::optional<juce::Point<int>> target, previous;
    const auto map = waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* item = find (m);
        // The place of the last look moves to previous, and target is emptied before the item is
        // checked. A look in which the item is missing, disabled or wholly clipped therefore
        // breaks the row, and two equal places are needed afresh. The repeated call in
        // waitForScreen asks the X server again, so the place must hold there too.
        previous = target;
        target.reset();
        if (item == nullptr || ! item->isEnabled() || item->visibleBounds.isEmpty())
            return false;
        target = whereOnTheScreen (m, *item);
        return target.has_value() && target == previous;
    }, limit);
    if (! map || ! target)
    {
        ADD_FAILURE() << "No enabled " << what << " showed where a click reaches it";
        return {};
    }
    return target;
}

bool ProgramRun::clickNamed (const juce::String& name, std::chrono::milliseconds limit)
{
    return clickWhen ([&] (const ScreenMap& m) { return m.named (name); }, "'" + name + "'", limit);
}

bool ProgramRun::clickTitled (const juce::String& title, std::chrono::milliseconds limit)
{
    return clickWhen ([&] (const ScreenMap& m) { return m.titled (title); }, "item titled '" + title + "'", limit);
}

// Opens a menu by its title on the menu bar and clicks one of its entries. The role of the parent
// tells the two apart, so an entry is found even when its title is also that of a menu.
bool ProgramRun::chooseMenu (const juce::String& menu, const juce::String& entry)
{
    const auto titleOf = [&] (const ScreenMap& m) -> const ScreenItem*
    {
        for (const auto& item : m.items)
            if (item.role == "menuItem" && item.title == menu)
                if (const auto* parent = m.parentOf (item); parent != nullptr && parent->role == "menuBar")
                    return &item;
        return nullptr;
    };
    if (! clickWhen (titleOf, "menu " + menu))
        return false;

    // An entry of the open menu: a menu item not on the menu bar.
    const auto entryOf = [&] (const ScreenMap& m) -> const ScreenItem*
    {
        for (const auto& item : m.items)
            if (item.role == "menuItem" && item.title == entry)
                if (const auto* parent = m.parentOf (item); parent == nullptr || parent->role != "menuBar")
                    return &item;
        return nullptr;
    };
    std::optional<juce::Point<int>> where;
    if (! waitForScreen ([&] (const ScreenMap& m)
        {
            const auto* item = entryOf (m);
            where = item != nullptr && item->isEnabled() ? whereOnTheScreen (m, *item) : std::nullopt;
            return where.has_value();
        }))
    {
        ADD_FAILURE() << "The menu " << menu << " showed no enabled entry " << entry;
        return false;
    }
    // The moment is taken only after the entry was seen, so the pause counts from a time when the
    // menu was surely open. Moving the pointer uses up part of the pause, and the click waits for
    // whatever remains.
    const auto shown = std::chrono::steady_clock::now();

    // The hand goes to the entry, and the click comes once the menu has
    // been open for longer than a press that opened it lasts.
    auto& screen = user.screen();
    screen.moveTo (*where);
    std::this_thread::sleep_until (shown + listOpeningPress);
    return screen.click (*where);
}

bool ProgramRun::answerFileDialog (const juce::String& title, const juce::File& file)
{
    Hand hand (user, *this);
    return giveFileDialog (hand, title, file);
}

namespace
{
int cpuTicksOf (pid_t process)
{
    // utime and stime of the whole process, the 14th and 15th fields.
    const auto stat = juce::File ("/proc/" + juce::String (process) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
    return fields.size() > 13 ? fields[11].getIntValue() + fields[12].getIntValue() : -1;
}

bool anyThreadRunnableIn (pid_t process)
{
    // The state of each thread, the field after the name: a thread that is
    // running or waits for a processor ('R') is work under way, however
    // little processor time a loaded machine gives it.
    for (const auto& task : juce::File ("/proc/" + juce::String (process) + "/task")
                                .findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = task.getChildFile ("stat").loadFileAsString();
        if (stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('R'))
            return true;
    }
    return false;
}
} // namespace

// One sample of a measurement that the caller repeats; the caller keeps both counters between
// calls and starts with firstTicks at -1. The first call sets the base and counts as sample 1, so
// true comes on the fifth call at the earliest, after four pauses of 50 ms, or about 200 ms. A
// busy sample moves the base and starts the count again.
bool processorStandsStill (pid_t process, int& firstTicks, int& stillSamples)
{
    // Processor time is counted in ticks of 10 ms: the program stands still
    // when at most a tick of it went by over the span (what the framework's
    // own timers take while it waits) and none of its threads was found
    // waiting for a processor meanwhile (on a loaded machine a render may
    // get little of one). The span is short: what the program still means
    // to do of its own accord it says itself (ScreenMap::workToCome); this
    // is for what the framework does after, such as drawing what changed.
    const auto ticks = cpuTicksOf (process);
    if (firstTicks < 0 || ticks - firstTicks > 1 || anyThreadRunnableIn (process))
    {
        firstTicks = ticks;
        stillSamples = 0;
    }
    // Samples 50 ms apart.
    if (++stillSamples < 5)
    {
        std::this_thread::sleep_for (50ms);
        return false;
    }
    return true;
}

bool ProgramRun::processorStandsStill (int& firstTicks, int& stillSamples)
{
    return e2e::processorStandsStill (program.pid(), firstTicks, stillSamples);
}

// Rest needs several things at once: a quiet processor, no work announced, nothing modal and no
// greyed menu on the menu bar. The processor is asked about first because it is the only check
// that does not make the program work; a question for the map costs it processor time.
bool ProgramRun::waitUntilIdle (std::chrono::milliseconds limit)
{
    int firstTicks = -1, stillSamples = 0;
    juce::String lastReason = "its processor time never stood still";
    const bool idle = waitUntil ([&]
    {
        if (! isRunning())
            return true;
        if (! processorStandsStill (firstTicks, stillSamples))
            return false;
        // Nothing of its own work is still to come (no render, no step of
        // the window due), nothing modal is up, and the menus are not greyed
        // as they are while the program works.
        const auto map = screen (limit);
        if (map && map->workToCome.isNotEmpty())
        {
            lastReason = "its own work was still to come: " + map->workToCome;
            // Starts the quiet span again from nothing, so that after a refusal the program must
            // be still for the full span before it is asked again.
            firstTicks = -1;
            return false;
        }
        bool menusOn = map.has_value();
        if (map)
            for (const auto& item : map->items)
                if (item.role == "menuItem" && ! item.isEnabled())
                    if (const auto* parent = map->parentOf (item); parent != nullptr && parent->role == "menuBar")
                        menusOn = false;
        if (! map || map->modalCount != 0 || ! menusOn)
        {
            lastReason = ! map ? juce::String ("it did not answer")
                         : map->modalCount != 0 ? juce::String (map->modalCount) + " components were modal"
                         : "its menus stayed greyed: " + [&]
                           {
                               juce::String bar;
                               for (const auto& item : map->items)
                                   if (item.role == "menuBar" || (item.role == "menuItem" && map->parentOf (item) != nullptr && map->parentOf (item)->role == "menuBar") || item.depth() == 0)
                                       bar << "\n" << item.describe();
                               return bar;
                           }();
            firstTicks = -1;
            return false;
        }
        return true;
    }, limit);
    if (! idle || ! isRunning())
    {
        ADD_FAILURE() << "The program did not come to rest: " << (isRunning() ? lastReason : juce::String ("it is not running"));
        keepScreenshot ("not-at-rest");
        return false;
    }
    return true;
}

// For a program that will not come to full rest, for instance one with a dialog open. The counters
// are not reset after a refusal, so the map is asked for again on the next poll as long as the
// processor has stayed quiet since the base was set.
bool ProgramRun::waitUntilStill (std::chrono::milliseconds limit)
{
    // As at rest (waitUntilIdle), whatever it shows and whatever of its own
    // work is still to come.
    int firstTicks = -1, stillSamples = 0;
    const bool still = waitUntil ([&]
    {
        if (! isRunning())
            return true;
        if (! processorStandsStill (firstTicks, stillSamples))
            return false;
        // Still, with a picture the server has not drawn yet, the screen
        // shows the one before it: a grab waits for it (a tip grown for the
        // next button showed without its frame).
        const auto map = askForTheMap (limit);
        return map.has_value() && ! map->workToCome.contains ("a picture on its way to the screen");
    }, limit);
    if (! still || ! isRunning())
    {
        ADD_FAILURE() << "The program did not come to rest: "
                      << (isRunning() ? "its processor time never stood still, or it did not answer" : "it is not running");
        keepScreenshot ("not-still");
        return false;
    }
    return true;
}

std::optional<XWindow> ProgramRun::waitForMainWindow (std::chrono::milliseconds limit)
{
    std::optional<XWindow> window;
    const bool shown = waitUntil ([&]
    {
        window = user.screen().viewableWindowOf (program.pid());
        return window.has_value() || ! isRunning();
    }, limit);
    if (! shown || ! window)
    {
        ADD_FAILURE() << "The program's window never showed" << (isRunning() ? "" : " (the program ended)")
                      << "\nstandard error:\n" << standardError();
        return {};
    }
    // Shown and answering.
    if (! screen (limit))
        return {};
    // Read afresh from the X server, since the window manager may have moved or resized the window
    // while the program was answering.
    return user.screen().window (window->id);
}

std::optional<XWindow> ProgramRun::waitForWindowTitled (const juce::String& title, std::chrono::milliseconds limit)
{
    std::optional<XWindow> window;
    if (! waitUntil ([&] { window = user.screen().viewableWindowOf (program.pid(), title); return window.has_value(); }, limit))
    {
        ADD_FAILURE() << "No window titled '" << title << "' showed";
        return {};
    }
    return window;
}

// Waits until the program and the X server agree on a window's content area. After a move or
// resize the server knows the new place first, and until the program has taken it in, positions in
// its map belong to the old one. The window is read again for each map, so the comparison is with
// where it stands now.
std::optional<XWindow> ProgramRun::waitUntilItHolds (unsigned long windowId, std::chrono::milliseconds limit)
{
    std::optional<XWindow> window;
    const auto map = waitForScreen ([&] (const ScreenMap& m)
    {
        window = user.screen().window (windowId);
        if (! window)
            return false;
        return std::any_of (m.items.begin(), m.items.end(), [&] (const ScreenItem& item)
                            { return item.depth() == 0 && item.bounds == window->content; });
    }, limit);
    if (! map)
    {
        ADD_FAILURE() << "The program never held its window as it stands, "
                      << (window ? window->content.toString() : juce::String ("gone"));
        return {};
    }
    return window;
}

juce::File ProgramRun::keepScreenshot (const juce::String& label)
{
    // The name is made of the test and the label only, so two screenshots with the same label in
    // one test have the same path.
    const auto file = ProgramUser::evidenceFolder().getChildFile (currentTestName() + "-" + label + ".png");
    writePng (user.screen().grabScreen(), file);
    std::cerr << "[ e2e      ] screenshot: " << file.getFullPathName() << std::endl;
    return file;
}

//==============================================================================

StartsFromHere::StartsFromHere (ProgramUser& u) : user (u)
{
    // Nothing of the test's own desktop, folders or fonts, as for a start of
    // the user's (the test's own LUMETRA_TEST_* and GTEST_* variables mean
    // nothing to the program and stay).
    juce::StringArray names;
    // The names are collected first and removed in a second loop, because unsetting a variable
    // changes the very list this loop walks through.
    for (char** e = environ; *e != nullptr; ++e)
    {
        const auto name = juce::String::fromUTF8 (*e).upToFirstOccurrenceOf ("=", false, false);
        if (name.startsWith ("XDG_") || name == "WAYLAND_DISPLAY" || name == "JUCE_FONT_PATH")
            names.add (name);
    }
    for (const auto& name : names)
        setVariable (name, {});
    const auto env = user.environment();
    for (const auto& name : env.getAllKeys())
        setVariable (name, env[name]);
    mapFile = user.root.getChildFile ("screen-map-from-here");
    setVariable ("LUMETRA_TEST_SCREEN_MAP", mapFile.getFullPathName());
}

// Gives the test process its environment back, so that tests after this one in the same process
// see what was there before. A variable that did not exist is removed again, not left empty.
StartsFromHere::~StartsFromHere()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        if (it->second)
            ::setenv (it->first.toRawUTF8(), it->second->toRawUTF8(), 1);
        else
            ::unsetenv (it->first.toRawUTF8());
    }
}

void StartsFromHere::setVariable (const juce::String& name, const juce::String& value)
{
    // Only the first change of a variable saves its value. XDG_CONFIG_HOME, for instance, may be
    // removed and then set to the user's folder; saving again at the second step would record it
    // as missing and lose the original.
    if (std::none_of (saved.begin(), saved.end(), [&] (const auto& entry) { return entry.first == name; }))
    {
        const auto* before = std::getenv (name.toRawUTF8());
        saved.emplace_back (name, before != nullptr ? std::optional<juce::String> (juce::String::fromUTF8 (before)) : std::nullopt);
    }
    // An empty value means that the variable is removed, so this method cannot set one to an empty
    // text.
    if (value.isEmpty())
        ::unsetenv (name.toRawUTF8());
    else
        ::setenv (name.toRawUTF8(), value.toRawUTF8(), 1);
}

// Finds the program by two marks: it is a direct child of this process, and its environment holds
// this object's map file. The first match is taken, so a program started from here earlier should
// have ended before the next one is waited for.
std::unique_ptr<ProgramRun> StartsFromHere::waitForTheProgram (std::chrono::milliseconds limit)
{
    const auto variable = ("LUMETRA_TEST_SCREEN_MAP=" + mapFile.getFullPathName()).toStdString();
    const auto self = ::getpid();
    pid_t found = 0;
    const bool started = waitUntil ([&]
    {
        auto* processes = ::opendir ("/proc");
        if (processes == nullptr)
            return false;
        while (auto* entry = ::readdir (processes))
        {
            const std::string name (entry->d_name);
            if (name.empty() || name.find_first_not_of ("0123456789") != std::string::npos)
                continue;
            // A child of this process (its parent, the field after the state).
            std::ifstream stat ("/proc/" + name + "/stat");
            std::string line;
            std::getline (stat, line);
            // The name in brackets may itself hold a bracket, so the fields are read after the
            // last one: from "4242 (name) S 4100" come the state S and the parent 4100. A process
            // that ended in the meantime gives an empty line and is passed over.
            const auto close = line.rfind (')');
            char state = 0;
            int parent = 0;
            if (close == std::string::npos || std::sscanf (line.c_str() + close + 1, " %c %d", &state, &parent) != 2
                || parent != self)
                continue;
            // Its environment: NUL-ended entries.
            std::ifstream environment ("/proc/" + name + "/environ", std::ios::binary);
            // /proc shows the environment a process was started with, so a child that has been
            // forked but does not yet run the program shows this process's initial one, without
            // the variable, and is not taken too early.
            for (std::string variableHere; std::getline (environment, variableHere, '\0');)
                if (variableHere == variable)
                    found = (pid_t) std::stoi (name);
            if (found != 0)
                break;
        }
        ::closedir (processes);
        return found != 0;
    }, limit);
    if (! started)
    {
        ADD_FAILURE() << "No program started from here with the screen map " << mapFile.getFullPathName();
        return nullptr;
    }
    // What an earlier start answered is no answer of this one's.
    mapFile.deleteFile();
    mapFile.getSiblingFile (mapFile.getFileName() + ".request").deleteFile();
    return std::make_unique<ProgramRun> (user, found, mapFile);
}

//==============================================================================

juce::File writePhoto (const juce::File& file, int width, int height)
{
    // The shapes are placed by shares of the size, so the picture looks alike at any size. At 400
    // x 200 the ellipse lies at 60, 40 with 120 x 70 and the rectangle at 220, 100 with 120 x 60.
    juce::Image picture (juce::Image::RGB, width, height, true);
    {
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd23c28), 0.0f, 0.0f,
                                                 juce::Colour (0xff2850d2), (float) width, (float) height, false));
        g.fillAll();
        g.setColour (juce::Colour (0xfff0e050));
        g.fillEllipse ((float) width * 0.15f, (float) height * 0.2f, (float) width * 0.3f, (float) height * 0.35f);
        g.setColour (juce::Colour (0xff30a040));
        g.fillRect (juce::Rectangle<float> ((float) width * 0.55f, (float) height * 0.5f, (float) width * 0.3f, (float) height * 0.3f));
    }
    file.getParentDirectory().createDirectory();
    // A JUCE FileOutputStream goes on at the end of an existing file, so an old picture has to be
    // removed or the new one would be added after it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (file.hasFileExtension ("png"))
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (picture, stream);
    }
    else
    {
        // Every extension other than png is written as JPEG. That loses detail, so the colours
        // read back may differ a little from those drawn, and comparisons need some tolerance.
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.95f);
        jpeg.writeImageToStream (picture, stream);
    }
    return file;
}

juce::Image readPicture (const juce::File& file)
{
    // The format is recognised from the content of the file. A file that cannot be read as a
    // picture gives a null image, so check isValid before using its size or pixels.
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace lumetra::e2e
