#pragma once

// The program a user runs, started as its own process on the test's desktop
// (Desktop.h), as the README starts it: the built program, a photo or a
// project on its command line, a user of its own (home, XDG folders and the
// runtime folder through which a second start hands its command line over).
// Any number of starts share one user: a second start while the first runs
// hands over and ends; a start after the first ended is a restart with the
// settings it left.
//
// Where things are on the screen comes from the program's screen map (the
// end-to-end tests' build of the program writes it where
// LUMETRA_TEST_SCREEN_MAP says, see tests/e2e/program/ScreenMap.h): the
// names, titles and bounds of what shows, as a screen reader would learn
// them. What a test judges is what the user gets: files written, stored
// settings, pixels on the screen.

#include "tests/e2e/support/Desktop.h"
#include "tests/support/ProgramLauncher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumetra::e2e
{
// How long after a list (a menu, a box's list) shows a hand's click into it
// comes at the soonest: the framework takes a release within 250 ms of a
// list's opening as the end of the press that opened it, not as a choice.
inline constexpr std::chrono::milliseconds listOpeningPress { 300 };

// One showing component, as the screen map tells it.
struct ScreenItem
{
    juce::String path, name, role, title, text, flags;
    juce::Rectangle<int> bounds;
    // The part of it not clipped away by the components it sits in (where a
    // click reaches it); empty when it is scrolled out of sight.
    juce::Rectangle<int> visibleBounds;

    bool isEnabled() const { return flags.containsChar ('e'); }
    bool hasFocus() const { return flags.containsChar ('f'); }
    bool isWindow() const { return flags.containsChar ('d'); }
    juce::Point<int> centre() const { return visibleBounds.getCentre(); }
    // The depth below its window (0 for the window itself).
    int depth() const { return path.retainCharacters (".").length(); }
    juce::String describe() const;
};

struct ScreenMap
{
    std::vector<ScreenItem> items;
    juce::String focusPath;
    int modalCount = 0;
    // What of the program's own work is still to come (a render, a step of
    // the window due soon), in its words; empty when it waits for the user.
    juce::String workToCome;

    // The first showing item by component name, by accessibility title, or
    // whose text is `text`; null when there is none.
    const ScreenItem* named (const juce::String& name) const;
    const ScreenItem* titled (const juce::String& title) const;
    const ScreenItem* withText (const juce::String& text) const;
    // Every showing item by name.
    std::vector<const ScreenItem*> allNamed (const juce::String& name) const;
    // The items inside `outer` (its path's descendants).
    std::vector<const ScreenItem*> inside (const ScreenItem& outer) const;
    // The component the item sits in, null for a window.
    const ScreenItem* parentOf (const ScreenItem& item) const;
    // The item with the keyboard focus, null when none.
    const ScreenItem* focused() const;
    // The windows of the program on the desktop (depth 0).
    std::vector<const ScreenItem*> windows() const;
    // Every line, for a failure's message.
    juce::String describe() const;
};

class ProgramUser;

// One start of the program.
class ProgramRun
{
public:
    ProgramRun (ProgramUser& user, const juce::StringArray& arguments, const juce::StringPairArray& extraVariables);
    // A start that something else in this process made (StartsFromHere):
    // watched, never collected (its end is its starter's to collect, and
    // says no exit code), its screen map in `mapFile`, its output unknown.
    ProgramRun (ProgramUser& user, pid_t process, const juce::File& mapFile);
    ~ProgramRun();

    pid_t pid() const { return program.pid(); }
    bool isRunning();
    // The exit, waiting at most `limit` (the run is killed past it).
    test::ProgramEnd waitForEnd (std::chrono::milliseconds limit = 20s);
    test::ProgramEnd endWithSignal (int signal, std::chrono::milliseconds limit = 20s);
    juce::String standardOutput() const { return out.loadFileAsString(); }
    juce::String standardError() const { return err.loadFileAsString(); }

    // The main window once the window manager shows it and the program
    // answers (at most `limit`); none (and a failure) when it does not.
    std::optional<XWindow> waitForMainWindow (std::chrono::milliseconds limit = 30s);
    // The program's viewable window with this title, once it shows.
    std::optional<XWindow> waitForWindowTitled (const juce::String& title, std::chrono::milliseconds limit = 10s);
    // The window once the program holds it where and as large as it stands
    // on the screen: the window manager may still be moving or sizing it
    // when the test sees a change, and the program learns of each change on
    // its own connection, after the test may have seen it. None (and a
    // failure) when the two do not agree in time.
    std::optional<XWindow> waitUntilItHolds (unsigned long windowId, std::chrono::milliseconds limit = 10s);

    // What the screen shows now; the program answers once its message
    // thread is free. None (and a failure) when it does not answer in time.
    std::optional<ScreenMap> screen (std::chrono::milliseconds limit = 10s);
    // Waits until `condition` holds for the screen map; the last map.
    std::optional<ScreenMap> waitForScreen (const std::function<bool (const ScreenMap&)>& condition,
                                            std::chrono::milliseconds limit = 10s);
    // Waits until a showing item of that name (or title) is there, and
    // enabled when asked; its state then.
    std::optional<ScreenItem> waitForNamed (const juce::String& name, std::chrono::milliseconds limit = 10s,
                                            bool enabled = true);
    std::optional<ScreenItem> waitForTitled (const juce::String& title, std::chrono::milliseconds limit = 10s,
                                             bool enabled = true);
    // Waits until the program waits for the user: it says none of its own
    // work is still to come (ScreenMap::workToCome), its processor time
    // stands still, nothing modal is up and its menus are not greyed (as
    // they are while it renders).
    bool waitUntilIdle (std::chrono::milliseconds limit = 30s);
    // Waits until what the program was last asked to do is taken in and
    // drawn: its processor time stands still with none of its threads
    // running or waiting for a processor, and it answers what the screen
    // shows. Unlike waitUntilIdle, a notice, a question, a menu or a held
    // button may be up, and a step of its own may be due (a held button's
    // long press): what was handed to it before has been taken in, and
    // the server has drawn the pictures it put on the screen.
    // False (and a failure) when it does not.
    bool waitUntilStill (std::chrono::milliseconds limit = 30s);

    // Clicks the middle of the named (or titled) item once it shows and is
    // enabled; false (and a failure) when it does not show.
    bool clickNamed (const juce::String& name, std::chrono::milliseconds limit = 10s);
    bool clickTitled (const juce::String& title, std::chrono::milliseconds limit = 10s);
    // Clicks the middle of the item `find` picks from the screen map, once
    // it shows, enabled, where a click reaches it.
    bool clickWhen (const std::function<const ScreenItem* (const ScreenMap&)>& find, const juce::String& what,
                    std::chrono::milliseconds limit = 10s);
    // Where on the screen a click reaches the item `find` picks, once it
    // shows, is enabled and stands still; none (and a failure) when it never
    // does.
    std::optional<juce::Point<int>> placeOf (const std::function<const ScreenItem* (const ScreenMap&)>& find,
                                             const juce::String& what, std::chrono::milliseconds limit = 10s);

    // Chooses an entry of the menu bar's menu, by their titles, as a user
    // does: a click on the menu's title, then on the entry.
    bool chooseMenu (const juce::String& menu, const juce::String& entry);
    // Answers the file dialog with that title with the file, typed as soon
    // as the dialog shows (see giveFileDialog in UserSteps.h).
    bool answerFileDialog (const juce::String& title, const juce::File& file);

    // Keeps a screenshot of the whole screen beside the test's evidence
    // (named after the test and `label`) and says where.
    juce::File keepScreenshot (const juce::String& label);

    // Where the item shows on the screen: its place in its window, and the
    // window's place as the X server has it (the program may not yet know
    // where the window manager put its window). None when its window is
    // not on the screen.
    std::optional<juce::Point<int>> whereOnTheScreen (const ScreenMap& map, const ScreenItem& item);

private:
    // Asks the program for its screen map and waits for the answer to
    // this request; none when the program ends or does not answer in time.
    std::optional<ScreenMap> askForTheMap (std::chrono::milliseconds limit);
    // One look at the program's processor time, the looks before counted in
    // the two (start them at -1 and 0); true once it has stood still for
    // 200 ms, after a pause of 50 ms when not.
    bool processorStandsStill (int& firstTicks, int& stillSamples);

    ProgramUser& user;
    juce::File mapFile, out, err;
    test::LaunchedProgram program;
    int requests = 0;
};

// The user of the program: folders of their own, on the test's desktop.
class ProgramUser
{
public:
    explicit ProgramUser (WindowManagerKind windowManager = WindowManagerKind::openbox,
                          juce::Point<int> screenSize = { 1600, 1000 });
    ~ProgramUser();

    bool isReady() const { return desktop != nullptr && desktop->isReady(); }
    Desktop& screen() { return *desktop; }

    // A start of the program with these arguments (a photo, a project, the
    // plug-in's "photoshop "); the variables are set on top of the user's.
    std::unique_ptr<ProgramRun> start (const juce::StringArray& arguments = {},
                                       const juce::StringPairArray& extraVariables = {});
    // A second start while a first runs: it hands its command line over and
    // ends; its exit code (-1 when it did not end in time).
    int handOver (const juce::StringArray& arguments);

    // The user's folders.
    juce::File home() const { return root.getChildFile ("home"); }
    juce::File configFolder() const { return root.getChildFile ("config"); }
    juce::File dataFolder() const { return root.getChildFile ("data"); }
    juce::File runtimeFolder() const { return root.getChildFile ("runtime"); }
    // A folder for the user's own pictures and projects.
    juce::File pictures() const { return root.getChildFile ("pictures"); }
    // The program's settings file, as it stores it.
    juce::File settingsFile() const;

    // Where a failing test's screenshots go.
    static juce::File evidenceFolder();

private:
    friend class ProgramRun;
    friend class StartsFromHere;
    juce::StringPairArray environment() const;

    juce::File root;
    std::unique_ptr<Desktop> desktop;
    int starts = 0;
};

// Starts of the program that something else in this process makes with this
// process's environment, one at a time: the plug-in in the test's host
// starts the program so. While this lives the environment is the one a start
// of the user's gets (the user's display and folders, a screen map; nothing
// of the test's own desktop or folders); the one before comes back after.
// Make and change it only while nothing else in this process reads the
// environment (before the host's run starts, after it ended).
class StartsFromHere
{
public:
    explicit StartsFromHere (ProgramUser& user);
    ~StartsFromHere();

    // The program a start from here made, once it runs: the child of this
    // process whose environment names the screen map. None (and a failure)
    // when no such program runs within `limit`.
    std::unique_ptr<ProgramRun> waitForTheProgram (std::chrono::milliseconds limit = 30s);

    // Sets one more variable for the starts from here (unsets it when the
    // value is empty), given back as it was after.
    void setVariable (const juce::String& name, const juce::String& value);

private:

    ProgramUser& user;
    juce::File mapFile;
    // The variables as they were: name, and value when one was set.
    std::vector<std::pair<juce::String, std::optional<juce::String>>> saved;
};

// A small photo of the test's own: a picture with a gradient and a few
// shapes (so that every part of it differs from the next), written as JPEG
// or PNG by its extension.
juce::File writePhoto (const juce::File& file, int width, int height);
// The picture in a file (JPEG, PNG, TIFF), an invalid one when none.
juce::Image readPicture (const juce::File& file);
// One look at a process's processor time, the looks before counted in the
// two (start them at -1 and 0): true once it has stood still for 200 ms,
// none of its threads running or waiting for a processor; after a pause of
// 50 ms when not.
bool processorStandsStill (pid_t process, int& firstTicks, int& stillSamples);
} // namespace lumetra::e2e
