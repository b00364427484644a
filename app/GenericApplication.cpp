#include "app/GenericApplication.h"

#include "app/documents/DocumentDialogs.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/session/HandOverQueue.h"
#include "app/window/UserAlerts.h"
#include "core/properties/SxAtomicFile.h"
#include "platform/CommandLine.h"
#include "platform/HostProcess.h"
#include "platform/CrashHandler.h"
#include "platform/SingleInstance.h"
#include "platform/gui/WindowManagerState.h"
#include "widgets/SxMainLookAndFeel.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

namespace
{
juce::String& programCommandLine()
{
    static juce::String line;
    return line;
}

GenericApplication* applicationInstance = nullptr;

std::vector<GenericApplication::CompanionStart>& companionStarts()
{
    static std::vector<GenericApplication::CompanionStart> starts;
    return starts;
}

// A path named on the command line, as the system finds it from the working
// folder (a ".." after a link is the link's parent, not the text before it).
juce::File commandLineFile (const juce::String& path)
{
    return fileNamedOnCommandLine (juce::File::getCurrentWorkingDirectory(), path);
}

bool hasDisplay()
{
    const auto* x = std::getenv ("DISPLAY");
    const auto* wayland = std::getenv ("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}

} // namespace

//==============================================================================

void GenericApplication::setProgramCommandLine (const juce::String& line) { programCommandLine() = line; }
const juce::String& GenericApplication::getProgramCommandLine() { return programCommandLine(); }
GenericApplication* GenericApplication::getInstance() { return applicationInstance; }

bool GenericApplication::addCompanion (CompanionStart start)
{
    companionStarts().push_back (std::move (start));
    return true;
}

juce::String GenericApplication::workStillToCome (int horizonMs) const
{
    juce::StringArray work;
    if (mainComponent != nullptr)
        work.addIfNotAlreadyThere (mainComponent->workStillToCome (horizonMs));
    if (mainWindow != nullptr && mainWindow->isSettlingItsPlace())
        work.add ("the window's place settling");
    if (lumetra::platform::anyWindowPictureOnItsWay())
        work.add ("a picture on its way to the screen");
    if (handOvers != nullptr && handOvers->getNumWaiting() > 0)
        work.add ("a second start's command line");
    work.removeEmptyStrings();
    return work.joinIntoString (", ");
}

void GenericApplication::quitMessageLoop()
{
    juce::JUCEApplicationBase::quit();

    // A pipe watched by the message loop, made once on the message thread:
    // one byte makes the loop dispatch (and read) it, after which the loop
    // sees the quit flag. Nothing else posts a message once the quit is
    // posted (the framework drops them), so it has to be a descriptor.
    static int wakePipe[2] = { -1, -1 };
    if (wakePipe[0] < 0)
    {
        if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        juce::LinuxEventLoop::registerFdCallback (wakePipe[0], [] (int fd)
        {
            char buffer[16];
            while (::read (fd, buffer, sizeof (buffer)) > 0) {}
        });
    }
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
}

GenericApplication::GenericApplication()
{
    const bool renderOnlyRun = lumetra::platform::parseRenderOnlyCommandLine (programCommandLine()).has_value();
    auto crashOptions = lumetra::platform::makeCrashHandlerOptions (hasDisplay() && ! renderOnlyRun);
    crashOptions.cleanUp = removeTemporaryFilesOfSaves; // a crash leaves no half-written save behind
    lumetra::platform::CrashHandler::install (crashOptions);
    applicationInstance = this;
}

GenericApplication::~GenericApplication()
{
    companions.clear();
    handOvers.reset();
    mainWindow.reset();
    singleInstance.reset();
    if (applicationInstance == this)
        applicationInstance = nullptr;
}

GenericAppComponent* GenericApplication::createAppComponent()
{
    if (mainComponent == nullptr)
        mainComponent = new GenericAppComponent();
    return mainComponent;
}

void GenericApplication::initialise (const juce::String&)
{
    // Our own command line, rebuilt from argv the way the program expects it.
    commandLine = programCommandLine();

    // Document questions use the framework's message boxes while a window
    // can be shown; a run without one gets answers that never block.
    lumetra::app::useFrameworkDocumentDialogs();

    // The command-line render runs without a window or a main component: it
    // prints the process line as every start does, writes its picture and
    // ends with its exit code.
    if (isRenderOnlyCommandLine (commandLine))
    {
        // Ctrl+C or a kill ends the run at once, without its output: the
        // framework's own SIGINT handler would only ask the (never running)
        // message loop to quit.
        // Output to a closed pipe or past the file size limit fails as a
        // write with its reason instead of ending the run: `Lumetra -r ... |
        // head` still renders, and "cannot write" says why.
        ::signal (SIGPIPE, SIG_IGN);
        ::signal (SIGXFSZ, SIG_IGN);
        installSaveCleanupOnTermination();
        std::fputs (lumetra::platform::formatProcessIdLine (lumetra::platform::getProcessIds()).toRawUTF8(), stdout);
        std::fflush (stdout);
        const int code = runRenderOnlyCommand (commandLine, juce::File::getCurrentWorkingDirectory(),
                                               [] (const juce::String& line)
        {
            std::fputs ((line + "\n").toRawUTF8(), stderr);
            std::fflush (stderr);
        });
        setApplicationReturnValue (code);
        quit();
        return;
    }

    using lumetra::platform::SingleInstance;
    if (! lumetra::platform::runsAsOwnInstance (commandLine))
    {
        singleInstance = std::make_unique<SingleInstance> (SingleInstance::getDefaultSocketFile ("Lumetra"));
        const auto role = singleInstance->start (commandLine, [] (const juce::String& line)
        {
            juce::MessageManager::callAsync ([line]
            {
                if (auto* app = GenericApplication::getInstance())
                    app->anotherInstanceStarted (line);
            });
        });

        if (role == SingleInstance::Role::handedOver)
        {
            singleInstance.reset();
            setApplicationReturnValue (0);
            quit();
            return;
        }
    }

    mainWindow.reset();
    mainWindow = std::make_unique<QuorMainWindow> (*this);

    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getProductName());

    handleCommandLine (mainWindow.get(), commandLine);

    (new InitializeCompleteMessage())->post();

    for (const auto& start : companionStarts())
        if (auto companion = start())
            companions.push_back (std::move (companion));
}

void GenericApplication::handleCommandLine (QuorMainWindow*, const juce::String& line)
{
    if (mainComponent != nullptr)
        applyStartCommandLine (*mainComponent, line);
}

namespace
{
// The names of a start's or a second start's command line, opened as a drop
// of the same files is. A name in a folder the system does not find names
// nothing: it is told as a name that is not there is ("not found"), the
// render-only run's word, with the path as it was given.
void openCommandLineNames (GenericAppComponent& component, const juce::String& line)
{
    juce::StringArray paths, refused;
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    for (const auto& name : lumetra::platform::namesOnCommandLine (line))
    {
        const auto file = commandLineFile (name);
        if (file != juce::File())
            paths.add (file.getFullPathName());
        else
            refused.add ("cannot open " + (name.startsWithChar ('/') ? name : workingFolder.getFullPathName() + "/" + name)
                         + ": not found");
    }
    if (! paths.isEmpty() || ! refused.isEmpty())
        component.openNamedFiles (paths, refused);
}
} // namespace

void applyStartCommandLine (GenericAppComponent& component, const juce::String& line)
{
    if (line.isEmpty())
        return;

    if (line.startsWith ("-r"))
    {
        if (const auto paths = lumetra::platform::parseRenderOnlyCommandLine (line))
        {
            if (commandLineFile (paths->input).exists())
            {
                component.renderOnly = true;
                component.renderInputPath = paths->input;
                component.renderOutputPath = paths->output;
            }
        }
        return;
    }

    if (line == lumetra::platform::pluginCommandLine)
        return;

    openCommandLineNames (component, line);
}

void GenericApplication::anotherInstanceStarted (const juce::String& line)
{
    // A notice or question still up stays true: what the second start named
    // opens once the user has answered it, not under it.
    if (handOvers == nullptr)
        handOvers = std::make_unique<lumetra::app::HandOverQueue> ([this] (const juce::String& handedOver)
                                                                   { openCommandLineFile (mainWindow.get(), handedOver); });
    handOvers->handOver (line);
}

void GenericApplication::openCommandLineFile (QuorMainWindow*, const juce::String& line)
{
    if (mainComponent != nullptr)
        openSecondStartCommandLine (*mainComponent, line);
}

void openSecondStartCommandLine (GenericAppComponent& component, const juce::String& line)
{
    openCommandLineNames (component, line);
}

void GenericApplication::openRequestedFiles (const juce::StringArray& paths)
{
    if (mainComponent != nullptr)
        mainComponent->openFiles (paths);
}

void GenericApplication::systemRequestedQuit()
{
    if (mainComponent == nullptr || mainComponent->quitRequested())
        quit();
}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->onApplicationResumed();
}

void GenericApplication::shutdown()
{
    if (mainComponent != nullptr)
        mainComponent->prepareForShutdown();

    // No further command lines once we are on our way out.
    companions.clear();
    singleInstance.reset();
    handOvers.reset();
    mainWindow.reset();
    mainComponent = nullptr;
}

//==============================================================================

bool QuorMainWindow::saveWindowStateEnabled = false;

juce::Point<int> QuorMainWindow::computeInitialSize (int displaysWidth)
{
    const int w0 = (int) (displaysWidth * 0.3);
    return { juce::jlimit (1024, 1920, w0), juce::jmax ((int) (w0 * 0.65), 601) };
}

std::optional<QuorMainWindow::RestoredState> QuorMainWindow::restoreWindowState (juce::ResizableWindow& window,
                                                                                 const juce::String& state)
{
    // "[fs ]x y width height[ frame top left bottom right]"
    auto tokens = juce::StringArray::fromTokens (state, false);
    tokens.removeEmptyStrings();
    tokens.trim();

    RestoredState restored;
    if (tokens[0].startsWithIgnoreCase ("fs"))
    {
        restored.maximised = true;
        tokens.remove (0);
    }
    // No state without a place and a size (as the framework's restore holds).
    const juce::Rectangle<int> stored (tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(),
                                       tokens[3].getIntValue());
    if (tokens.size() < 4 || stored.isEmpty())
        return std::nullopt;
    if (tokens.size() == 9 && tokens[4] == "frame")
        restored.frame = juce::BorderSize<int> (tokens[5].getIntValue(), tokens[6].getIntValue(),
                                                tokens[7].getIntValue(), tokens[8].getIntValue());

    // The limits hold the frame, as the framework's constrainer counts it
    // once the peer knows it; until then the stored frame stands in for it,
    // or a window closed at its smallest height came back a frame taller.
    auto* limits = window.getConstrainer();
    const auto frameNow = [&window, &restored]
    {
        if (auto* peer = window.getPeer(); peer != nullptr && peer->getFrameSizeIfPresent())
            return *peer->getFrameSizeIfPresent();
        return restored.frame.value_or (juce::BorderSize<int>());
    };
    const auto withinLimits = [limits] (juce::Rectangle<int> framed)
    {
        if (limits != nullptr)
            framed.setSize (juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), framed.getWidth()),
                            juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), framed.getHeight()));
        return framed;
    };

    // Enough of the window on the screen to use (a place kept from a larger
    // screen, or from a display no longer there, may lie mostly off it, the
    // panels on the right out of reach): the whole window, frame and all, on
    // the free area of the display that holds the most of it (or the nearest
    // one), moved no further than it must. A window larger than that area
    // becomes as large as the area (not below its limits), its title bar in
    // the area's top left corner. (Under a window manager that tells no frame
    // and whose frame the state does not name, the content is held so.)
    auto place = stored;
    {
        const auto frame = frameNow();
        auto framed = withinLimits (frame.addedTo (stored));
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (framed))
        {
            const auto area = display->userArea;
            const auto least = limits != nullptr ? juce::Point<int> (limits->getMinimumWidth(), limits->getMinimumHeight())
                                                 : juce::Point<int>();
            framed.setSize (juce::jmin (framed.getWidth(), juce::jmax (area.getWidth(), least.x)),
                            juce::jmin (framed.getHeight(), juce::jmax (area.getHeight(), least.y)));
            framed.setPosition (juce::jmax (area.getX(), juce::jmin (framed.getX(), area.getRight() - framed.getWidth())),
                                juce::jmax (area.getY(), juce::jmin (framed.getY(), area.getBottom() - framed.getHeight())));
        }
        place = frame.subtractedFrom (framed);
    }

    // The framework's restore at that place; then the size put back (the
    // peer may have learnt its frame meanwhile).
    tokens.set (0, juce::String (place.getX()));
    tokens.set (1, juce::String (place.getY()));
    tokens.set (2, juce::String (place.getWidth()));
    tokens.set (3, juce::String (place.getHeight()));
    if (! window.restoreWindowStateFromString (tokens.joinIntoString (" ")))
        return std::nullopt;
    const auto frame = frameNow();
    const auto content = frame.subtractedFrom (withinLimits (frame.addedTo (place)));
    if (window.getWidth() != content.getWidth() || window.getHeight() != content.getHeight())
        window.setBounds (window.getBounds().withSize (content.getWidth(), content.getHeight()));
    restored.place = content;
    return restored;
}

QuorMainWindow::QuorMainWindow (std::function<void()> close)
    : juce::DocumentWindow ("QuorMainWindow", juce::Colour (211, 211, 211), juce::DocumentWindow::allButtons, false),
      closeRequested (std::move (close))
{
    setResizable (true, false);
    setResizeLimits (1024, 660, 15000, 15000);
    setTitleBarHeight (22);
}

QuorMainWindow::QuorMainWindow (GenericApplication& application)
    : QuorMainWindow ([&application] { application.systemRequestedQuit(); })
{
    mainComponent = application.createAppComponent();
    application.mainComponent = mainComponent;
    mainComponent->startCommandLine = application.commandLine;
    start();
}

QuorMainWindow::QuorMainWindow (GenericAppComponent& component, std::function<void()> close)
    : QuorMainWindow (std::move (close))
{
    mainComponent = &component;
    start();
}

void QuorMainWindow::start()
{
    mainComponent->initialise();
    mainComponent->buildUserInterface();
    mainComponent->setUpTooltips();

    juce::Rectangle<int> all;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        all = all.isEmpty() ? display.userArea : all.getUnion (display.userArea);
    const auto size = computeInitialSize (all.getWidth());
    mainComponent->setSize (size.x, size.y);

    setContentOwned (mainComponent, true);
    // Centred at a size within the window's own limits, as every later start
    // restores it: the content's first size may be below them.
    const auto* limits = getConstrainer();
    centreWithSize (juce::jlimit (limits->getMinimumWidth(), limits->getMaximumWidth(), getWidth()),
                    juce::jlimit (limits->getMinimumHeight(), limits->getMaximumHeight(), getHeight()));
    setMenuBar (mainComponent); // the window's menu bar (app/window/MainCommands.h)
    keepMenuBarAnswering();

    // The native title bar before the window goes on the desktop, and the
    // window shown only once its saved place is set. Switching a window on
    // the desktop to the native title bar brings it to the front, which
    // shows it: the window manager then framed and placed it while the
    // state was being restored, and whether the restore found the frame
    // known yet decided whether the window came back a frame higher, and as
    // tall as it was closed.
    setUsingNativeTitleBar (true);
    lumetra::platform::handOverPlacesAsTheContents();
    lumetra::platform::countKeysUnderThePointerAsTheInput();
    addToDesktop();
    windowLookAndFeel = std::make_unique<SxMainWindowLookAndFeel>();
    setLookAndFeel (windowLookAndFeel.get());

    if (auto* settings = mainComponent->getSettingsFile())
    {
        const auto state = settings->getValue ("windowSavedState");
        if (const auto restored = state.isNotEmpty() ? restoreWindowState (*this, state) : std::nullopt)
        {
            if (! restored->place.isEmpty())
                placeToConfirm = normalPlace = restored->place;
            maximiseOncePlaced = restored->maximised;
            normalFrame = restored->frame;
            frameOfTheState = restored->frame.value_or (juce::BorderSize<int>());
        }
        settings->setValue ("freshProject", true);
        saveWindowStateEnabled = true;
    }
    if (normalPlace.isEmpty())
        normalPlace = getBounds();

    // The framework asks for the window's place once more at its first
    // paint (it makes its picture then), and writes its size hints without
    // the size limits as it does. Painted before it is shown, that is where
    // the window was asked to be, and the hints that the window manager
    // reads as it shows the window are the window's own; painted after the
    // window manager has placed the window but before it has told its frame,
    // the window was asked to stand a frame lower.
    if (auto* peer = getPeer())
    {
        peer->repaint (getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
    keepSizeHintsWithThePlace();
    {
        // Showing brings the window to the front at once, long before the
        // window manager has placed it.
        const juce::ScopedValueSetter<bool> showing (beingShown, true);
        setVisible (true);
    }
    keepSizeHintsWithThePlace();
}

QuorMainWindow::~QuorMainWindow()
{
    // A place not yet taken is the last one the user left the window at.
    if (isTimerRunning())
        timerCallback();
    saveWindowStateEnabled = false;
    setMenuBar (nullptr);
    clearContentComponent();
    mainComponent = nullptr;
    setLookAndFeel (nullptr);
}

void QuorMainWindow::placeReported (bool mayBeShown)
{
    auto* peer = getPeer();
    if (peer == nullptr || ! isVisible() || beingShown)
        return;

    if (placeToConfirm.has_value() && getBounds() == *placeToConfirm)
        placeToConfirm.reset();

    const auto frame = peer->getFrameSizeIfPresent();
    if (placing)
    {
        // A window manager maps a window once it has framed and placed it;
        // one that frames windows may tell the frame before that. One that
        // never tells a frame (or no window manager at all) leaves the
        // window with none counted. The window is seen mapped when it comes
        // to the front, after what the window manager did before it mapped
        // the window (asked at a move instead, the server may have mapped
        // the window while the frame it told before is still to be read).
        if (! frame && ! (mayBeShown && lumetra::platform::isWindowMapped (*peer)))
            return;
        placing = false;
        peer->setConstrainer (getConstrainer());
    }

    maximised = lumetra::platform::isWindowMaximised (*peer);
    if (! maximised && ! peer->isMinimised())
    {
        if (placeToConfirm.has_value())
        {
            // Placed elsewhere: a framed window's place is taken as asked.
            // (The place of a window without a known frame cannot be asked
            // for: the window manager puts its frame there.)
            const auto place = *placeToConfirm;
            placeToConfirm.reset();
            if (frame)
            {
                setBounds (place); // and reported from there
                return;
            }
        }
        startTimer (placeSettlingTime);
    }

    if (maximiseOncePlaced)
    {
        maximiseOncePlaced = false;
        lumetra::platform::requestWindowMaximised (*peer, true);
    }
}

void QuorMainWindow::timerCallback()
{
    stopTimer();
    takeTheNormalPlace();
}

void QuorMainWindow::takeTheNormalPlace()
{
    auto* peer = getPeer();
    if (peer == nullptr || placing)
        return;
    // Where the window manager has left the window meanwhile.
    maximised = lumetra::platform::isWindowMaximised (*peer);
    if (! maximised && ! peer->isMinimised())
    {
        normalPlace = getBounds();
        normalFrame = lumetra::platform::windowFrameOf (*peer);
    }
    saveWindowState();
}

void QuorMainWindow::keepSizeHintsWithThePlace()
{
    auto* peer = getPeer();
    if (peer == nullptr || ! placing)
        return;

    peer->setConstrainer (nullptr);
    // The limits are the whole window's, as the framework counts them.
    const auto frame = peer->getFrameSizeIfPresent() ? *peer->getFrameSizeIfPresent() : frameOfTheState;
    const auto* limits = getConstrainer();
    lumetra::platform::setWindowPlaceAndLimitHints (
        *peer, getBounds(),
        { limits->getMinimumWidth() - frame.getLeftAndRight(), limits->getMinimumHeight() - frame.getTopAndBottom() },
        { limits->getMaximumWidth() - frame.getLeftAndRight(), limits->getMaximumHeight() - frame.getTopAndBottom() });
}

juce::String QuorMainWindow::windowStateToSave() const
{
    auto state = (maximised ? "fs " : "") + normalPlace.toString();
    auto frame = normalFrame;
    if (auto* peer = getPeer(); ! frame && ! maximised && peer != nullptr)
        frame = lumetra::platform::windowFrameOf (*peer);
    if (frame)
        state << " frame " << frame->getTop() << ' ' << frame->getLeft() << ' ' << frame->getBottom() << ' '
              << frame->getRight();
    return state;
}

void QuorMainWindow::saveWindowState()
{
    if (mainComponent == nullptr || ! saveWindowStateEnabled)
        return;

    // Nothing is kept while the window manager places the window: its
    // position may still be the one asked for, not where it stands; the
    // state of the last start stays meanwhile.
    if (placing || getPeer() == nullptr)
        return;

    if (auto* settings = mainComponent->getSettingsFile())
    {
        settings->setValue ("windowSavedState", windowStateToSave());
        settings->saveIfNeeded();
    }
}

void QuorMainWindow::moved()
{
    placeReported();
    saveWindowState();
    juce::DocumentWindow::moved();
    keepSizeHintsWithThePlace();
}

void QuorMainWindow::resized()
{
    placeReported();
    saveWindowState();
    juce::DocumentWindow::resized();
    keepSizeHintsWithThePlace();
}

void QuorMainWindow::broughtToFront()
{
    // As the window manager shows the window: it may have told the frame
    // only after it placed the window (which the peer takes in unnoticed).
    placeReported (true);
    saveWindowState();
    juce::DocumentWindow::broughtToFront();
}

void QuorMainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    keepMenuBarAnswering();
}

void QuorMainWindow::keepMenuBarAnswering()
{
    // The framework turns off the menu bar of a window it does not count as
    // the active one, and counts a window whose content took the keyboard
    // focus before the window was showing as not active until the focus
    // goes to another window and back: after a start, the menus stayed grey
    // and took no clicks. A menu bar here answers whether or not its window
    // has the focus, as on every desktop.
    if (auto* bar = getMenuBarComponent())
        bar->setEnabled (true);
}

void QuorMainWindow::closeButtonPressed()
{
    if (closeRequested)
        closeRequested();
}

void InitializeCompleteMessage::messageCallback()
{
    if (auto* component = GenericAppComponent::getInstance())
        component->initialiseComplete();
}

juce::JUCEApplicationBase* createApplication() { return new LumetraApp(); }
