#pragma once

// The program's outermost layer: the application object, its product class,
// the main window and the message that ends start-up.

#include "app/GenericAppComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumetra::platform
{
class SingleInstance;
}

namespace lumetra::app
{
class HandOverQueue;
}

class QuorMainWindow;

class GenericApplication : public juce::JUCEApplication
{
public:
    // Installs the crash handler before anything else.
    GenericApplication();
    ~GenericApplication() override;

    // The command line rebuilt from main's arguments; main sets it before the
    // application object exists.
    static void setProgramCommandLine (const juce::String& commandLine);
    static const juce::String& getProgramCommandLine();

    static GenericApplication* getInstance();

    // Something a build of the program runs beside the window for as long as
    // the window lives: started once the main window exists (not in a
    // render-only run or a second start that hands over), dropped before the
    // window goes. The program adds none; a build made to be driven from
    // outside adds the report of what its windows show. Added before the
    // application starts (from a static object's constructor).
    struct Companion
    {
        virtual ~Companion() = default;
    };
    using CompanionStart = std::function<std::unique_ptr<Companion>()>;
    static bool addCompanion (CompanionStart start);

    // Ends the program's message loop, also from a callback that ran a modal
    // loop of its own (a full render behind its activity window). On Linux
    // the framework's event loop can come back from such a callback believing
    // it dispatched nothing; it then waits for the next event before it looks
    // at the quit flag, and with nothing else pending that wait never ends.
    // So the quit is followed by an event of our own that wakes the loop.
    static void quitMessageLoop();

    const juce::String getApplicationName() override { return "GenericApp"; }
    // The version the program reports ("Lumetra --version", the settings).
    static constexpr const char* programVersion = lumetra::app::programVersionText;

    const juce::String getApplicationVersion() override { return programVersion; }

    // The framework's own check never hands a second start's command line
    // over on Linux; our single-instance socket does (see initialise).
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& frameworkCommandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override;
    void unhandledException (const std::exception*, const juce::String&, int) override {}

    // Passes the paths to the main component's hook.
    virtual void openRequestedFiles (const juce::StringArray& paths);

    // The main component, created on the first call.
    virtual GenericAppComponent* createAppComponent();

    // Interprets the start-up command line: render-only or a photo to open.
    void handleCommandLine (QuorMainWindow* window, const juce::String& commandLine);

    // Opens what a second start named: a project by its suffix, else a photo.
    // (anotherInstanceStarted calls it once no box waits for the user.)
    void openCommandLineFile (QuorMainWindow* window, const juce::String& commandLine);

    QuorMainWindow* getMainWindow() const { return mainWindow.get(); }

    // What of the user's last step is still to come, in words, a part for
    // each kind joined by ", "; empty when the program waits for the user
    // (as far as its own work goes: a box that asks the user is not work).
    // The kinds: a render running or an activity under way, a step of the
    // window due within `horizonMs` (its one-shot timers, the toolkit's
    // clock timers, the canvas's animation, the window's place settling), a
    // picture of a window not yet on the screen, a second start's command
    // line waiting. A build that is driven from
    // outside reports it; the program does not need it itself.
    juce::String workStillToCome (int horizonMs) const;

    juce::String commandLine;
    GenericAppComponent* mainComponent = nullptr;

private:
    std::unique_ptr<lumetra::platform::SingleInstance> singleInstance;
    // What second starts hand over, waiting while a box is up.
    std::unique_ptr<lumetra::app::HandOverQueue> handOvers;
    std::vector<std::unique_ptr<Companion>> companions;
    std::unique_ptr<QuorMainWindow> mainWindow;
};

class LumetraApp : public GenericApplication
{
public:
    const juce::String getApplicationName() override { return "Lumetra"; }
    GenericAppComponent* createAppComponent() override;
};

class QuorMainWindow : public juce::DocumentWindow,
                       private juce::Timer
{
public:
    explicit QuorMainWindow (GenericApplication& application);
    // The same window around a main component made by the caller (the tests
    // make the product's with settings of their own); the close button calls
    // closeRequested.
    QuorMainWindow (GenericAppComponent& component, std::function<void()> closeRequested);
    ~QuorMainWindow() override;

    // The first size: 0.3 of the width of all displays' user areas, clamped
    // to 1024 .. 1920; the height 0.65 of the unclamped width, at least 601.
    static juce::Point<int> computeInitialSize (int displaysWidth);

    // What a window-state string put back: the content's place, whether the
    // window closed maximised, and the native frame it names (none when it
    // names none).
    struct RestoredState
    {
        juce::Rectangle<int> place;
        bool maximised = false;
        std::optional<juce::BorderSize<int>> frame;
    };

    // The framework's restore of a window-state string, then the stored size
    // put back: the string holds the content's bounds, and the window comes
    // back with the size it was closed with. (The framework's restore adds
    // the native frame to the stored bounds only when the window's peer knows
    // its frame as the restore starts, but takes it off again when the peer
    // learnt it meanwhile, as an X window manager tells it once the window is
    // first placed: the window shrank by its frame at every start.) The size
    // limits hold the native frame as well; while the peer does not know its
    // frame yet, the frame that the state names stands in for it.
    //
    // A state that starts with "fs" is a window closed maximised, with the
    // place it had before it was maximised: that place is put back here, and
    // the maximising is left to the window manager once the window is shown
    // (the framework asks for it before, which window managers ignore).
    // Nothing when the string is no state.
    static std::optional<RestoredState> restoreWindowState (juce::ResizableWindow& window, const juce::String& state);

    void moved() override;
    void resized() override;
    void broughtToFront() override;
    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;

    // Whether the window waits for its place to settle before taking it as
    // its place (see timerCallback).
    bool isSettlingItsPlace() const { return isTimerRunning(); }

    GenericAppComponent* mainComponent = nullptr;

    // False until the constructor has restored the saved state.
    static bool saveWindowStateEnabled;

private:
    // The window itself, not yet on the desktop.
    explicit QuorMainWindow (std::function<void()> closeRequested);
    // The main component's start-up, the window's size and saved place, and
    // then the window shown.
    void start();
    void saveWindowState();
    void keepMenuBarAnswering();
    // The window's state as "[fs ]x y width height[ frame top left bottom
    // right]", the framework's form: "fs" when the window manager keeps the
    // window maximised, the place it had when it was last not maximised, and
    // the native frame when one is known (the framework knows nothing of a
    // window that the window manager maximised).
    juce::String windowStateToSave() const;
    // Called whenever the window moved, changed size or came to the front
    // (which it does when it is shown): what the window manager did with it
    // (see placing and normalPlace).
    void placeReported (bool mayBeShown = false);
    void keepSizeHintsWithThePlace();
    // The window's place, taken as the place it comes back to when it is no
    // longer maximised once it has stood still for placeSettlingTime (see
    // normalPlace), and the state saved.
    void timerCallback() override;
    void takeTheNormalPlace();

    std::function<void()> closeRequested;
    std::unique_ptr<juce::LookAndFeel> windowLookAndFeel;
    // While the window manager frames and places the new window, which ends
    // once the window is framed or shown. The framework rewrites the window's
    // size hints without the place whenever the window is configured and its
    // peer has the constrainer, and with the place but without the size
    // limits whenever it moves the window: a window manager that places new
    // windows itself unless their hints ask for a place, and read them after
    // such a rewrite, put the window elsewhere, and one that read them after
    // a move never learnt the limits. So until then the peer has no
    // constrainer, and the window's hints hold both (written by the window
    // after each move).
    bool placing = true;
    bool beingShown = false;
    // Where the restored state put the window, until it is seen there: a
    // window framed elsewhere is asked for it once more (a framed window's
    // place is taken as asked).
    std::optional<juce::Rectangle<int>> placeToConfirm;
    // A window that closed maximised is shown where it stood before it was
    // maximised, and maximised by the window manager once it has placed it
    // there, as the user maximises a window: it comes back there when it is
    // no longer maximised. (Shown maximised at once, the window's peer
    // learns the frame of a maximised window, and keeps it: moved by the
    // framework later, the window stood off its place by the difference.)
    bool maximiseOncePlaced = false;
    // The frame that the restored state names, standing in for the native
    // frame in the size hints until the peer knows it.
    juce::BorderSize<int> frameOfTheState;
    // Where the window stands whenever the window manager does not keep it
    // maximised, with the native frame it has then (when known): the place
    // it comes back to when it is no longer maximised, which a maximised
    // window's state keeps. (The frame of a maximised window is not the
    // one it comes back with.) It is taken once the window has stood still
    // for a moment: a window manager maximises a window, or brings it back,
    // in steps (fluxbox moves it into the corner, then sizes it, then says
    // that it is maximised), and a step taken for the user's own place came
    // back as the window's size and place when it was no longer maximised.
    juce::Rectangle<int> normalPlace;
    static constexpr int placeSettlingTime = 200; // ms
    std::optional<juce::BorderSize<int>> normalFrame;
    bool maximised = false;
};

class InitializeCompleteMessage : public juce::MessageManager::MessageBase
{
public:
    void messageCallback() override;
};

juce::JUCEApplicationBase* createApplication();

// The start-up command line: "-r IN,OUT" with an existing input sets up a
// render-only run; otherwise the names it holds (one or several) open as a
// drop of the same files does (GenericAppComponent::openNamedFiles): a
// project among them by its suffix, the pictures on the document; a name
// that is not there, or that does not open, is told. Relative paths are
// taken from the working folder; a name means what it means to the system.
void applyStartCommandLine (GenericAppComponent& component, const juce::String& commandLine);

// A second start's command line: its names, as at the start.
void openSecondStartCommandLine (GenericAppComponent& component, const juce::String& commandLine);
