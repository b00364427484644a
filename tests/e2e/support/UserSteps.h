#pragma once

// Steps a user takes again and again in the program's window, each through
// the real window with real input: a hand that clicks, drags and types at a
// hand's pace, picking an entry from one of the program's short lists,
// saving through the file dialog with a name typed into it, reading what
// the layers panel's rows and the notices show, and judging pictures
// against each other.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
// The user's hand on the pointer and the keys of one run of the program.
//
// Input comes at a hand's pace, a few hundredths of a second between one
// press, release or key and the next, and before the test next asks what
// the screen shows: the framework reads the X server's events only when
// more arrive on its connection, and an event that one of its own round
// trips (the screen map's look at which window has the keyboard, the
// tooltip's look at the pointer) took into the client library's queue
// waits there until the next one comes. Input sent back to back with such
// round trips in between is read late or, as the last of its kind, not
// until the hand moves again; no hand is that fast, nor that still (after
// each action the pointer moves a pixel aside and back).
class Hand
{
public:
    Hand (ProgramUser& user, ProgramRun& run) : user (user), run (run) {}

    void moveTo (juce::Point<int> position);
    bool click (juce::Point<int> position);
    bool doubleClick (juce::Point<int> position);
    // Presses at `from`, moves there in steps and lets go.
    bool drag (juce::Point<int> from, juce::Point<int> to);
    // As Desktop::key and Desktop::type.
    bool key (const juce::String& combination);
    bool type (const juce::String& text);

    ProgramRun& program() { return run; }
    ProgramUser& owner() { return user; }

private:
    static void pause();
    // After an action: see rest() in the source.
    void rest();

    ProgramUser& user;
    ProgramRun& run;
    juce::Point<int> at { 0, 0 };
};

// Starts the program with the photo and waits until its window shows and it
// waits for the user. None (and a failure) when the window never shows.
std::optional<XWindow> startWithPhoto (ProgramUser& user, std::unique_ptr<ProgramRun>& run, const juce::File& photo,
                                       const juce::StringPairArray& extraVariables = {});

// A test that begins with the program started on a 320 x 240 photo
// ("photo.jpg" in the user's pictures folder), its window waiting for the
// user and a hand on it. A start that fails ends the test there.
class StartedOnAPhoto : public ::testing::Test
{
protected:
    void SetUp() override;

    ProgramUser user;
    juce::File photo;
    std::unique_ptr<ProgramRun> run;
    std::optional<XWindow> window;
    std::optional<Hand> hand;
};

// A failure that says how the program ended (its exit code or signal and
// its standard error), when it is no longer running.
void tellHowItEnded (ProgramRun& run);

// The first item `pick` finds, once it shows, is enabled and stands still
// (the same place in two looks in a row: panels, rows and lists slide in);
// none (and a failure) when it never does.
std::optional<ScreenItem> waitForStill (ProgramRun& run, const std::function<const ScreenItem* (const ScreenMap&)>& pick);

// Clicks the named item once it shows, is enabled and stands still.
bool clickNamed (Hand& hand, const juce::String& name);

// Clicks the named button, then the entry of the short list it opens (the
// layers panel's add and duplicate menus, the top bar's lists).
bool chooseFromList (Hand& hand, const juce::String& buttonName, const juce::String& entry);

// Clicks the button with this title in the program's window of that title
// (a question's or a notice's).
bool answer (Hand& hand, const juce::String& windowTitle, const juce::String& button);

// Waits for the file dialog titled `title`, clicks into its name box and
// gives it `target`: the name alone when the dialog is in the target's
// folder, else the whole path, then Return; true once the dialog has gone.
bool giveFileDialog (Hand& hand, const juce::String& title, const juce::File& target);

// Saves the picture (Ctrl+S) as `target` through the save dialog and waits
// until it is written and the program is at rest.
bool savePicture (Hand& hand, const juce::File& target);

// Saves the project ("Save Project" of the top bar's save list) as `target`
// and waits until it is written and the program is at rest.
bool saveProject (Hand& hand, const juce::File& target);

// The names the layers panel's rows show, top row first, as one line
// ("Title | Background").
juce::String layerRowNames (const ScreenMap& map);

// The program's window (a desktop window of the screen map) with this
// title, null when none shows.
const ScreenItem* windowTitled (const ScreenMap& map, const juce::String& title);
// All the text a window shows (its labels and texts), for a notice.
juce::String textOf (const ScreenMap& map, const ScreenItem& window);

// The share of pixels of `area` (in both pictures' coordinates) that differ
// by at most `tolerance` in every colour channel.
double shareAlike (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance);
} // namespace lumetra::e2e
