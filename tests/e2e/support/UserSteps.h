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
// Each action is given once, at a hand's pace: a few hundredths of a second
// between one press, release or key and the next, and before the test next
// asks what the screen shows. The pointer goes only where the action takes
// it and stays there, as a user's does: an input the program leaves waiting
// in its queue until something else arrives is a fault the user meets, and
// a test through the hand meets it too.
class Hand
{
public:
    Hand (ProgramUser& user, ProgramRun& run) : user (user), run (run) {}

    void moveTo (juce::Point<int> position);
    bool click (juce::Point<int> position);
    // Clicks the item `find` picks once a user sees it where it will stay
    // (ProgramRun::placeOf); false (and a failure) when it never shows.
    bool clickOn (const std::function<const ScreenItem* (const ScreenMap&)>& find, const juce::String& what);
    bool doubleClick (juce::Point<int> position);
    // As Desktop::clickFrameButton; false when the program has ended.
    bool clickFrameButton (juce::Point<int> position);
    // Presses at `from`, moves there in steps and lets go.
    bool drag (juce::Point<int> from, juce::Point<int> to);
    // As Desktop::key and Desktop::type.
    bool key (const juce::String& combination);
    bool type (const juce::String& text);

    ProgramRun& program() { return run; }
    ProgramUser& owner() { return user; }

private:
    static void pause();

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

// A user of their own with the program started on a photo of the given
// size under the window manager, the main window shown and still, the
// pointer resting on it; `ready` tells whether all that came about.
struct ProgramOnAPhoto
{
    explicit ProgramOnAPhoto (WindowManagerKind windowManager, int photoWidth = 1200, int photoHeight = 900);

    // A click as a hand gives it: onto the place, the button pressed, held
    // until the program has taken the press, and let go. (A menu takes an
    // entry when the button goes up over it after it saw the button down.)
    bool clickAndHold (juce::Point<int> at);
    // The screen's pixels in an area.
    juce::Image grab (juce::Rectangle<int> area) { return user.screen().grab (area); }

    ProgramUser user;
    std::unique_ptr<ProgramRun> run;
    XWindow window;
    bool ready = false;
};

// The share of the pixels of two pictures of one size that differ by more
// than `tolerance` in a channel (1 when the sizes differ).
double differingShare (const juce::Image& a, const juce::Image& b, int tolerance = 8);

// The program's viewable windows that the window manager leaves alone (its
// menus and tips), none when it shows none.
std::vector<XWindow> unmanagedWindowsOf (ProgramUser& user, ProgramRun& run);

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

// The message a crash leaves for the user, answered as a user does: a
// window of a process of its own (the crashed program has ended), titled
// "Exception", with one button, OK; once it has the keyboard, Return. False
// (and a failure) when it never shows, never has the keyboard, or does not
// go with its process at the answer. `crashed` is the program that crashed.
bool answerCrashMessage (ProgramUser& user, pid_t crashed);

// The share of pixels of `area` (in both pictures' coordinates) that differ
// by at most `tolerance` in every colour channel.
double shareAlike (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance);

// The middles of the white handles (discs) the placement tool draws over the
// canvas: the places where a 5 x 5 square is pure white, one point a handle.
std::vector<juce::Point<int>> whiteHandles (const juce::Image& canvas);

// The frame the placement tool draws around the selected layers, between
// its outermost handles (top left and bottom right); none without two.
std::optional<juce::Rectangle<int>> placementFrameOf (const juce::Image& canvas);
} // namespace lumetra::e2e
