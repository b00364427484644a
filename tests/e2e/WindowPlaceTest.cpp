// Where the program's window stands: the user moves it by its title bar
// (or leaves it where it came), quits, and at every start after that its
// content stands where it stood, as large as it was, under openbox (which
// tells the frame it puts around a window) and twm (which tells none); it
// stays there through the user's work; closed maximised, it comes back
// maximised and then to its own size; left mostly off this screen, it comes
// back wholly on it.

#include "tests/e2e/support/UserSteps.h"

#include <thread>

namespace lumetra::e2e
{
namespace
{
struct PlaceCase
{
    const char* label;
    WindowManagerKind windowManager;
    // Moved by its title bar before the first quit. (twm holds the whole
    // server while it moves a window by its title bar, where no input of the
    // test's reaches it: a window under twm stays where it came.)
    bool movedFirst;
};

class WindowPlace : public ::testing::TestWithParam<PlaceCase>
{
};

// The program's window once it is shown and waits for the user.
std::optional<XWindow> shownAndAtRest (ProgramUser& user, ProgramRun& run)
{
    const auto window = run.waitForMainWindow();
    if (! window || ! run.waitUntilIdle())
        return std::nullopt;
    return user.screen().window (window->id);
}

// File > Quit, and the program ends by itself.
bool quitFromTheMenu (ProgramUser& user, ProgramRun& run)
{
    if (! run.chooseMenu ("File", "Quit"))
        return false;
    const auto end = run.waitForEnd (20s);
    EXPECT_EQ (end.shellStatus(), 0) << "the program did not end well";
    return ! run.isRunning();
}

TEST_P (WindowPlace, ComesBackWhereTheUserLeftIt)
{
    ProgramUser user (GetParam().windowManager);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);

    juce::Rectangle<int> left;
    {
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);

        left = window->content;
        if (GetParam().movedFirst)
        {
            // Dragged by its title bar, just above the content, up and left.
            const auto grip = juce::Point<int> (window->content.getCentreX(), window->content.getY() - 8);
            const juce::Point<int> by (-150, -90);
            user.screen().drag (grip, grip + by);
            ASSERT_TRUE (waitUntil ([&]
            {
                const auto now = user.screen().window (window->id);
                return now && now->content.getPosition() != window->content.getPosition();
            }, 10s)) << "the window did not move";
            ASSERT_TRUE (run->waitUntilIdle());
            left = user.screen().window (window->id)->content;
        }
        ASSERT_EQ (left.withPosition (0, 0), window->content.withPosition (0, 0)) << "moving the window changed its size";
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }

    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE ("restart " + std::to_string (start));
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);
        EXPECT_EQ (window->content, left) << "the window's content came back at " << window->content.toString()
                                          << ", not where it was left, " << left.toString();
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }
}

// The window's content as the X server has it, once `condition` holds for
// it (at most ten seconds); the last one seen otherwise.
std::optional<XWindow> windowOnceItIs (Desktop& screen, unsigned long id, const std::function<bool (const XWindow&)>& condition)
{
    std::optional<XWindow> last;
    waitUntil ([&]
    {
        last = screen.window (id);
        return last && condition (*last);
    }, 10s);
    return last;
}

// Maximised with the window manager's key, no longer maximised, maximised
// again, closed so and started again: the window comes back maximised, and
// no longer maximised it has the place and the size it had before it was
// maximised.
class MaximisedWindow : public ::testing::TestWithParam<WindowManagerKind>
{
};

TEST_P (MaximisedWindow, ComesBackToItsSizeWhenNoLongerMaximised)
{
    if (! isInstalled (GetParam()))
        GTEST_SKIP() << nameOf (GetParam()) << " is not installed";
    ProgramUser user (GetParam());
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    const auto fillsTheScreen = [&] (const XWindow& w) { return w.content.getWidth() == user.screen().screen().getWidth(); };

    // The window manager gives the keyboard to a new window; its key for
    // maximising acts on the window that has it.
    const auto startAndTakeTheKeyboard = [&] (std::unique_ptr<ProgramRun>& run)
    {
        const auto window = startWithPhoto (user, run, photo);
        if (window && ! waitUntil ([&] { return user.screen().inputFocus() == window->id; }, 10s))
        {
            ADD_FAILURE() << "the window never had the keyboard's input";
            return std::optional<XWindow>();
        }
        return window;
    };

    juce::Rectangle<int> normal;
    {
        std::unique_ptr<ProgramRun> run;
        const auto window = startAndTakeTheKeyboard (run);
        ASSERT_TRUE (window);
        normal = window->content;
        Hand hand (user, *run);
        for (const bool maximise : { true, false, true })
        {
            SCOPED_TRACE (maximise ? "maximised" : "no longer maximised");
            ASSERT_TRUE (hand.key ("alt+F10"));
            const auto now = windowOnceItIs (user.screen(), window->id, [&] (const XWindow& w)
            {
                return maximise ? fillsTheScreen (w) : w.content == normal;
            });
            ASSERT_TRUE (now);
            ASSERT_EQ (maximise ? fillsTheScreen (*now) : now->content == normal, true) << now->content.toString();
            ASSERT_TRUE (run->waitUntilIdle());
        }
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }

    std::unique_ptr<ProgramRun> run;
    const auto window = startAndTakeTheKeyboard (run);
    ASSERT_TRUE (window);
    const auto maximised = windowOnceItIs (user.screen(), window->id, fillsTheScreen);
    ASSERT_TRUE (maximised && fillsTheScreen (*maximised)) << "the window did not come back maximised: "
                                                            << maximised->content.toString();
    ASSERT_TRUE (run->waitUntilIdle());
    Hand hand (user, *run);
    ASSERT_TRUE (hand.key ("alt+F10"));
    const auto back = windowOnceItIs (user.screen(), window->id, [&] (const XWindow& w) { return w.content == normal; });
    ASSERT_TRUE (back);
    EXPECT_EQ (back->content, normal) << "no longer maximised, the window's content is at " << back->content.toString()
                                      << ", not where it was before it was maximised, " << normal.toString();
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, MaximisedWindow,
                          ::testing::Values (WindowManagerKind::fluxbox, WindowManagerKind::icewm),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });

// Left where it stood on a larger screen (in the middle of one twice as wide
// and high), and started again on this one, where that place is mostly off
// the screen: the whole window comes back on the screen, as large as it was,
// under twm (which places a window where it asks) as under icewm. The
// settings are the ones the program left on the larger screen, the user's
// own, carried over as a user who moved from a large monitor to a laptop's
// screen carries them.
TEST (WindowPlace, LeftMostlyOffThisScreenComesBackWhollyOnIt)
{
    if (! isInstalled (WindowManagerKind::icewm))
        GTEST_SKIP() << "icewm is not installed";
    const juce::Point<int> large { 3200, 2000 }, small { 1600, 1000 };
    juce::Rectangle<int> left;
    juce::String settings;
    {
        ProgramUser user (WindowManagerKind::twm, large);
        ASSERT_TRUE (user.isReady());
        const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);
        left = window->content;
        ASSERT_TRUE (quitFromTheMenu (user, *run));
        settings = user.settingsFile().loadFileAsString();
    }
    const auto smallScreen = juce::Rectangle<int> (0, 0, small.x, small.y);
    const auto area = [] (juce::Rectangle<int> r) { return r.getWidth() * r.getHeight(); };
    ASSERT_LT (area (left.getIntersection (smallScreen)) * 2, area (left)) << "not mostly off this screen: " << left.toString();

    for (const auto windowManager : { WindowManagerKind::twm, WindowManagerKind::icewm })
    {
        SCOPED_TRACE (nameOf (windowManager));
        ProgramUser user (windowManager, small);
        ASSERT_TRUE (user.isReady());
        user.settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (user.settingsFile().replaceWithText (settings));
        const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
        auto run = user.start ({ photo.getFullPathName() });
        const auto window = shownAndAtRest (user, *run);
        ASSERT_TRUE (window);
        EXPECT_TRUE (smallScreen.contains (window->content)) << "the window's content came back at "
                                                             << window->content.toString() << ", not wholly on the screen";
        EXPECT_EQ (window->content.getWidth(), left.getWidth());
        EXPECT_EQ (window->content.getHeight(), left.getHeight());
        ASSERT_TRUE (quitFromTheMenu (user, *run));
    }
}

// The file dialog's name box: its one text box outside the folder list.
const ScreenItem* nameBoxOf (const ScreenMap& map, const ScreenItem& dialog)
{
    const ScreenItem* found = nullptr;
    for (const auto* item : map.inside (dialog))
        if (item->role == "editableText")
            if (const auto* parent = map.parentOf (*item); parent == nullptr || parent->role != "comboBox")
                found = item;
    return found;
}

// Answers the file dialog that the keys opened: once it shows with the
// keyboard in its name box, the name typed at once, and Return once the box
// holds it; true once the dialog has gone.
bool typeIntoTheDialog (Hand& hand, const juce::String& title, const juce::String& name)
{
    auto& run = hand.program();
    const auto nameBoxWhere = [&] (const std::function<bool (const ScreenItem& dialog, const ScreenItem& box)>& holds)
    {
        return run.waitForScreen ([&] (const ScreenMap& m)
        {
            const auto* dialog = windowTitled (m, title);
            const auto* box = dialog != nullptr ? nameBoxOf (m, *dialog) : nullptr;
            return box != nullptr && holds (*dialog, *box);
        }).has_value();
    };
    if (! nameBoxWhere ([] (const ScreenItem& dialog, const ScreenItem& box) { return dialog.flags.containsChar ('F') && box.hasFocus(); }))
        return false;
    if (! hand.type (name) || ! nameBoxWhere ([&] (const ScreenItem&, const ScreenItem& box) { return box.text == name; }))
        return false;
    return hand.key ("Return")
           && run.waitForScreen ([&] (const ScreenMap& m) { return windowTitled (m, title) == nullptr; }).has_value();
}

// Under twm the window stays where it is through the user's work: saves,
// photos opened into the document, undos and redos, each after the user
// has looked at the last one's result for a few seconds.
TEST (WindowStaysPut, ThroughSavesOpensUndosAndRedosUnderTwm)
{
    ProgramUser user (WindowManagerKind::twm);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    writePhoto (user.pictures().getChildFile ("other.jpg"), 200, 150);
    std::unique_ptr<ProgramRun> run;
    const auto window = startWithPhoto (user, run, photo);
    ASSERT_TRUE (window);
    // twm gives the keys to the window under the pointer.
    ASSERT_TRUE (waitUntil ([&] { return user.screen().inputFocus() == window->id; }, 5s))
        << "the window never had the keyboard's input";
    Hand hand (user, *run);
    const auto where = user.screen().window (window->id)->content;

    const auto rowsShow = [&] (const juce::String& names)
    {
        return run->waitForScreen ([&] (const ScreenMap& m) { return layerRowNames (m) == names; }).has_value();
    };
    int saves = 0;
    const auto save = [&]
    {
        const auto file = user.pictures().getChildFile ("saved-" + juce::String (++saves) + ".jpg");
        if (! hand.key ("ctrl+s") || ! typeIntoTheDialog (hand, "Save Image Location", file.getFileName()))
            return false;
        if (waitUntil ([&] { return readPicture (file).isValid(); }, 30s))
            return true;
        juce::StringArray names;
        for (const auto& f : user.pictures().findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        ADD_FAILURE() << "no " << file.getFileName() << " was written; the pictures folder holds "
                      << names.joinIntoString (", ");
        return false;
    };
    const auto open = [&] { return hand.key ("ctrl+o") && typeIntoTheDialog (hand, "Image Selection", "other.jpg"); };
    const auto undo = [&] { return hand.key ("ctrl+z"); };
    const auto redo = [&] { return hand.key ("ctrl+shift+z"); };

    struct Action
    {
        const char* name;
        std::function<bool()> take;
        // The layers panel's rows after it.
        const char* rows;
    };
    const Action actions[] = {
        { "save", save, "Background" },
        { "open", open, "other | Background" },
        { "undo", undo, "Background" },
        { "redo", redo, "other | Background" },
        { "save", save, "other | Background" },
        { "open", open, "other | other | Background" },
        { "undo", undo, "other | Background" },
        { "undo", undo, "Background" },
        { "redo", redo, "other | Background" },
        { "save", save, "other | Background" },
    };
    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        // The user looks at what the last action did before the next: the
        // program, at rest, has drawn nothing for a few seconds when the
        // keys come.
        std::this_thread::sleep_for (3s);
        ASSERT_TRUE (action.take()) << "the " << action.name << " did not go through";
        ASSERT_TRUE (rowsShow (action.rows));
        ASSERT_TRUE (run->waitUntilIdle());
        const auto now = user.screen().window (window->id);
        ASSERT_TRUE (now);
        EXPECT_EQ (now->content, where) << "the window's content moved from " << where.toString() << " to "
                                        << now->content.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, WindowPlace,
                          ::testing::Values (PlaceCase { "openbox_moved", WindowManagerKind::openbox, true },
                                             PlaceCase { "twm", WindowManagerKind::twm, false }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
