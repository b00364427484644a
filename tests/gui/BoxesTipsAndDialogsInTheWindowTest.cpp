// The small windows that come and go over the program's window, driven as a
// user meets them in the window the program starts (the menu bar above it,
// the keys arriving at the window):
//
// - Escape closes the about box, as a click beside it does.
// - A file dialog takes what is typed into its name box at once.
// - A tooltip that goes away leaves the window as it was: the place it
//   covered is drawn again at once.
// - A notice shown while an earlier one is still up takes its place.
// - A font list draws each font's name readably, in the font itself when it
//   can draw it, otherwise in the interface's font.

#include "ProductOnTheDesktop.h"
#include "WhileModal.h"
#include "tests/support/ProgramLauncher.h"

#include "app/GenericApplication.h"
#include "app/flows/FlowTimers.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/FileDialogFilters.h"
#include "app/window/MainWindowParts.h"
#include "app/session/DocumentSession.h"
#include "layers/text/RipTextLayer.h"
#include "panels/text/RipTextControls.h"
#include "widgets/SxComboBox.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// The X event names clash with the framework's classes.
#undef KeyPress

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

namespace
{
using canvassession::findNamed;
using Desk = canvassession::ProductOnTheDesktop;

using canvassession::pumpMessages;

// Whether the condition holds within about `ms` milliseconds.
bool eventually (const std::function<bool()>& condition, int ms = 1000)
{
    for (int i = 0; i < ms / 10 && ! condition(); ++i)
        pumpMessages();
    return condition();
}

// The program started in its window with a small photo open.
struct ProgramWindow
{
    explicit ProgramWindow (const juce::File& folder)
        : photo (canvassession::writePhoto (folder.getChildFile ("photo.png"), 160, 120))
    {
        c().openImage (photo, false);
        desk.settle();
    }

    LumetraAppComponent& c() { return desk.c; }
    MainWindowParts& parts() { return c().getObjects().windowParts(); }

    const juce::File photo;
    Desk desk { Desk::Holder::programWindow };
};

// The pointer moved over the window to a place on the screen as a hand
// moves it, in steps, then resting there with the hand's slight tremble (a
// pixel to and fro) until the condition holds (at most about four seconds).
// Each move goes to the X server (where the pointer is) and, as its motion
// event, to the window's peer: the framework reads the server's events only
// when more arrive, and a test has no other hand on the mouse to bring them.
bool moveMouseUntil (juce::Component& window, juce::Point<int> target, const std::function<bool()>& condition)
{
    auto moveTo = [&window] (juce::Point<int> p)
    {
        juce::Desktop::setMousePosition (p);
        lumetra::test::sendMouse (window, window.getLocalPoint (nullptr, p), false);
        pumpMessages (20);
    };
    const auto from = juce::Desktop::getMousePosition();
    for (int step = 1; step <= 10; ++step)
        moveTo (from + (target - from) * step / 10);
    for (int i = 0; i < 200 && ! condition(); ++i)
        moveTo (target + juce::Point<int> (i % 2, 0));
    return condition();
}

// The screen's pixels in an area, as the X server holds them.
juce::Image screenPixels (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    juce::Image result;
    if (auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (pixels, x, y);
                result.setPixelAt (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                      (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (pixels);
    }
    XCloseDisplay (display);
    return result;
}

// The share of pixels that differ by more than a little in a channel.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getWidth() * a.getHeight() == 0)
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > 8 || std::abs (p.getGreen() - q.getGreen()) > 8
                || std::abs (p.getBlue() - q.getBlue()) > 8)
                ++differing;
        }
    return (double) differing / (a.getWidth() * a.getHeight());
}
} // namespace

//==============================================================================
TEST (BoxesInTheWindow, EscapeClosesTheAboutBoxAndGivesTheControlsBack)
{
    documenttest::Folder folder;
    ProgramWindow w (folder.root);

    w.desk.press (juce::KeyPress (juce::KeyPress::F1Key));
    ASSERT_NE (findNamed (w.c(), "aboutBox"), nullptr) << "F1 shows the about box";
    EXPECT_FALSE (w.parts().controlsEnabled);

    EXPECT_TRUE (w.desk.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (findNamed (w.c(), "aboutBox"), nullptr) << "Escape left the about box up";
    EXPECT_TRUE (w.parts().controlsEnabled);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// Ctrl+O and Ctrl+S open the framework's dialog box (this desktop has no
// dialog program) through the dialogs the program installs at its start: a
// name typed at once and Return open or save that file. The save dialog
// starts at the picture's own name, which its list selects once it has
// listed the folder: a name typed before then stays. Here no window manager
// stands between the dialog and the keys, which go to the dialog's window
// directly; the program under openbox and twm, typed at through the X
// server, is tests/e2e/FileDialogsTest.cpp.
TEST (BoxesInTheWindow, AFileDialogTakesTheNameTypedAtOnce)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop's own dialog program answers here";

    documenttest::Folder folder;
    const auto other = canvassession::writePhoto (folder.file ("other.png"), 120, 90);
    ProgramWindow w (folder.root);
    // The program's own dialogs, as its start installs them.
    lumetra::app::ProgramFileDialogs programDialogs;
    auto* previousDialogs = lumetra::platform::FileDialogs::install (&programDialogs);
    struct PutBack
    {
        lumetra::platform::FileDialogs* dialogs;
        ~PutBack() { lumetra::platform::FileDialogs::install (dialogs); }
    } putBack { previousDialogs };

    struct Case
    {
        const char* label;
        juce::KeyPress key;
        juce::String typed;
        std::function<bool()> done;
    };
    const int ctrl = juce::ModifierKeys::commandModifier;
    const Case cases[] = {
        { "Get Photo", juce::KeyPress ('o', ctrl, 0), other.getFullPathName(),
          [&]
          {
              // It comes in as a layer named after it.
              auto& stack = w.c().getObjects().session().getDocument().getLayerManager();
              for (int i = 1; i < stack.getNumLayers(); ++i)
                  if (stack.getLayer (i)->name == "other")
                      return true;
              return false;
          } },
        { "Save Photo", juce::KeyPress ('s', ctrl, 0), folder.file ("saved.jpg").getFullPathName(),
          [&] { return folder.file ("saved.jpg").existsAsFile(); } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        juce::String nameBoxText;
        bool typed = false;
        int ticksTyped = 0;
        // Inside the dialog's modal loop: the name typed key by key into
        // whatever has the keyboard focus, then Return once (a whole path
        // takes the file at once, as a name alone does); a dialog that did
        // not take them is cancelled after a while. The
        // driver keeps going until the dialog is over, however late it
        // comes; while something else lies over it (the overlay of a render
        // that ends meanwhile), the driver waits for it to come back.
        juce::Component::SafePointer<juce::Component> dialog;
        WhileModal driver ([&]
        {
            auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
            if (box == nullptr || ! box->isShowing() || box->getPeer() == nullptr)
                return typed && dialog == nullptr;
            dialog = box;
            if (! typed)
            {
                typed = true;
                for (auto ch : test.typed)
                    box->getPeer()->handleKeyPress (juce::KeyPress (0, juce::ModifierKeys(), ch));
                if (auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
                    nameBoxText = editor->getText();
                return false;
            }
            if (++ticksTyped == 1)
                box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
            if (ticksTyped < 60)
                return false;
            box->exitModalState (0);
            return true;
        });

        // The path is typed whole: the dialog may start in another folder.
        // The key is pressed once the window shows its picture, as a user
        // sees it first (its render starts on a timer).
        for (int i = 0; i < 3; ++i)
        {
            w.desk.settle();
            pumpMessages (300);
        }
        w.desk.press (test.key);
        const bool ended = eventually (test.done, 3000);

        EXPECT_TRUE (nameBoxText.endsWith (test.typed) || nameBoxText == juce::File (test.typed).getFileName())
            << "the name box held \"" << nameBoxText << "\"";
        EXPECT_TRUE (ended) << "the typed name was not taken";
        pumpMessages (50);
    }
}

// A tip shown over the top bar, then the mouse moved onto the canvas: once
// the tip is gone, the screen shows the window's own pixels where it was.
TEST (TipsInTheWindow, ATipThatGoesAwayLeavesNothingOnTheScreen)
{
    documenttest::Folder folder;
    ProgramWindow w (folder.root);
    ASSERT_NE (w.parts().tooltipWindow, nullptr);

    // The user's window is the active one: a program in the background
    // shows no tips.
    w.desk.top().toFront (true);
    ASSERT_TRUE (eventually ([] { return juce::Process::isForegroundProcess(); }));
    auto* button = findNamed (w.c(), "savePhotoButton");
    ASSERT_NE (button, nullptr);
    auto& tip = *w.parts().tooltipWindow;
    ASSERT_TRUE (moveMouseUntil (w.desk.top(), button->getScreenBounds().getCentre(), [&] { return tip.isVisible() && tip.isOnDesktop(); }))
        << "no tip came up";
    const auto covered = tip.getScreenBounds().getIntersection (w.desk.top().getScreenBounds());
    ASSERT_FALSE (covered.isEmpty());

    // Over the canvas the tip goes; the hand then rests.
    ASSERT_TRUE (moveMouseUntil (w.desk.top(), w.c().getCanvas()->getScreenBounds().getCentre(), [&] { return ! tip.isVisible(); }))
        << "the tip stayed";
    pumpMessages (200);

    auto& top = w.desk.top();
    const auto own = top.createComponentSnapshot (top.getLocalArea (nullptr, covered), true, 1.0f)
                         .convertedToFormat (juce::Image::RGB);
    const auto shown = screenPixels (covered);
    EXPECT_LT (differingShare (shown, own), 0.02) << "the screen still shows the tip where it was";
}

// A second start hands over a project the program cannot open while the
// notice of the first one is still up: one notice is left, and it names the
// second file.
TEST (NoticesInTheWindow, ANewNoticeTakesThePlaceOfOneStillUp)
{
    documenttest::Folder folder;
    ProgramWindow w (folder.root);
    const auto first = folder.file ("first.qrp"), second = folder.file ("second.qrp");
    first.replaceWithText ("not a project");
    second.replaceWithText ("not a project either");

    auto notices = []
    {
        juce::Array<juce::AlertWindow*> shown;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); box != nullptr && box->isVisible())
                shown.add (box);
        return shown;
    };
    // What the box says, as it tells a screen reader: its title and text.
    auto noticeText = [] (juce::AlertWindow& box) { return box.getDescription(); };

    openSecondStartCommandLine (w.c(), "\"" + first.getFullPathName() + "\"");
    w.desk.settle();
    ASSERT_EQ (notices().size(), 1);
    EXPECT_TRUE (noticeText (*notices().getFirst()).contains ("first.qrp"));

    openSecondStartCommandLine (w.c(), "\"" + second.getFullPathName() + "\"");
    w.desk.settle();
    pumpMessages (50);
    const auto shown = notices();
    ASSERT_EQ (shown.size(), 1) << "the first notice stayed up beside the second";
    EXPECT_TRUE (noticeText (*shown.getFirst()).contains ("second.qrp")) << noticeText (*shown.getFirst());

    const auto title = shown.getFirst()->getName();
    EXPECT_EQ (w.desk.answerMessageBox(), title);
    EXPECT_TRUE (notices().isEmpty());
    EXPECT_TRUE (w.parts().controlsEnabled) << "the controls stayed off once the notice was answered";
}

//==============================================================================
// The font list of a text layer, on a desktop whose fonts are a text font and
// a font of symbols only (one that cannot draw the letters of its own name).
// The child's part runs in a process of its own, whose font folder is set
// before the framework first looks for fonts.
namespace
{
constexpr const char* fontChildVariable = "LUMETRA_TEST_FONT_LIST_CHILD";
// A text font; a font of symbols that has no glyph for a letter (its name
// drew as blanks); a font of other scripts, which draws a box for each
// letter.
const juce::File textFont ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const juce::File symbolsOnlyFont ("/usr/share/fonts/X11/Type1/D050000L.pfb");
const juce::File otherScriptsFont ("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
} // namespace

// The child's part: a Text layer's font list opened with a click, and each
// font chosen in it with the keys. The report gets a line per
// font: its name, the typeface its row is drawn in, and the typeface the
// closed box then shows its name in.
TEST (FontListChild, DISABLED_ChooseEachFont)
{
    const juce::File report (juce::SystemStats::getEnvironmentVariable (fontChildVariable, {}));
    ASSERT_NE (report, juce::File());

    documenttest::Folder folder;
    ProgramWindow w (folder.root);
    const auto prototypes = w.c().getCurrentCategoryPrototypes();
    Layer* text = nullptr;
    for (int i = 0; i < prototypes.size() && text == nullptr; ++i)
        if (dynamic_cast<RipTextLayer*> (prototypes[i]) != nullptr)
            text = w.c().addLayerFromPrototypeIndex (i);
    ASSERT_NE (text, nullptr);
    // Its first render starts on a timer; the controls are off while it runs.
    eventually ([&] { return ! w.c().getFlowTimers().isTimerRunning (timerFirstLayerRender); }, 2000);
    w.desk.settle();
    auto* controls = dynamic_cast<RipTextControls*> (w.c().getObjects().layerControls().getControls());
    ASSERT_NE (controls, nullptr);
    auto* box = controls->getFontBox();
    ASSERT_NE (box, nullptr);
    // The presets put away with their arrow, as a user does to see the text
    // panel's font box, which they cover in a window of this height (a click
    // while the panels still slide is taken again).
    auto* down = findNamed (w.c(), "presetArrowDownButton");
    ASSERT_NE (down, nullptr);
    auto& top = w.desk.top();
    auto boxUncovered = [&]
    {
        auto* under = top.getComponentAt (top.getLocalPoint (box, box->getLocalBounds().getCentre()));
        return under == box || box->isParentOf (under);
    };
    for (int attempt = 0; attempt < 3 && ! boxUncovered(); ++attempt)
    {
        w.desk.click (*down);
        eventually (boxUncovered, 2000);
    }
    ASSERT_TRUE (boxUncovered()) << "the font box stayed covered";
    // A click at once would count as the second of a double click.
    pumpMessages (600);

    // The presses the box took, for a list that does not open.
    struct Downs : juce::MouseListener
    {
        int n = 0;
        void mouseDown (const juce::MouseEvent&) override { ++n; }
    } downs;
    box->addMouseListener (&downs, true);
    for (int index = 0; index < box->getNumItems(); ++index)
    {
        const auto name = box->getItemText (index);
        pumpMessages (200);
        w.desk.settle();
        ASSERT_TRUE (eventually ([&] { return box->isEnabled() && ! w.c().isBusy(); }, 3000));
        w.desk.click (*box, 50);
        juce::Component* menu = nullptr;
        ASSERT_TRUE (eventually ([&] { return (menu = lumetra::test::findMenuWindow()) != nullptr; }, 3000)) << "the list did not open " << index << " downs=" << downs.n << " active=" << box->isPopupActive() << " modal=" << juce::Component::getNumCurrentlyModalComponents();
        // The row of this entry: the rows, top to bottom, are the list's
        // entries in order.
        juce::Array<juce::Component*> rows;
        for (auto* child : menu->getChildren())
            if (child->isVisible() && child->getHeight() > 0)
                rows.add (child);
        std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
        ASSERT_EQ (rows.size(), box->getNumItems());
        auto* look = dynamic_cast<SxComboBoxLookAndFeel*> (&rows[index]->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        const auto rowFont = look->getPopupEntryFont (name, rows[index]->getHeight()).getTypefaceName();
        // Chosen with the keys, as the list takes them once it is up: from
        // the entry chosen before, which the list opens at.
        pumpMessages (300);
        const int from = box->getSelectedItemIndex();
        for (int i = from; i < index; ++i)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        for (int i = index; i < from; ++i)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
        menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (eventually ([] { return lumetra::test::findMenuWindow() == nullptr; }));
        w.desk.settle();
        ASSERT_EQ (box->getText(), name);
        const auto boxFont = box->getTextLabel() != nullptr ? box->getTextLabel()->getFont().getTypefaceName() : juce::String();
        report.appendText (name + "|" + rowFont + "|" + boxFont + "\n");
    }
}

// Each font's name is drawn in the font itself, but a name its font cannot
// draw (it would show as boxes or nothing) is drawn in the interface's font,
// in the list and in the closed box.
TEST (FontListInTheWindow, ANameItsFontCannotDrawIsDrawnInTheInterfaceFont)
{
    for (const auto& font : { textFont, symbolsOnlyFont, otherScriptsFont })
        if (! font.existsAsFile())
            GTEST_SKIP() << "needs " << font.getFullPathName();

    documenttest::Folder folder;
    const auto fonts = folder.file ("fonts");
    ASSERT_TRUE (fonts.createDirectory());
    for (const auto& font : { textFont, symbolsOnlyFont, otherScriptsFont })
        ASSERT_TRUE (font.createSymbolicLink (fonts.getChildFile (font.getFileName()), true));
    const auto report = folder.file ("report.txt");

    char self[PATH_MAX] = {};
    ASSERT_NE (realpath ("/proc/self/exe", self), nullptr);
    lumetra::test::ProgramLaunch launch;
    launch.program = self;
    launch.arguments = { "--gtest_also_run_disabled_tests", "--gtest_filter=FontListChild.*" };
    launch.removedVariables.add ("GTEST_*");
    launch.setVariables.set (fontChildVariable, report.getFullPathName());
    launch.setVariables.set ("JUCE_FONT_PATH", fonts.getFullPathName());
    launch.standardOutput = folder.file ("child-out.txt");
    launch.standardError = folder.file ("child-err.txt");
    lumetra::test::ProgramEnd end;
    {
        lumetra::test::LaunchedProgram child (launch);
        end = child.waitForEnd (std::chrono::seconds (120));
    }
    EXPECT_EQ (end.shellStatus(), 0) << launch.standardOutput.loadFileAsString().getLastCharacters (2000);

    juce::StringPairArray rowFonts, boxFonts;
    for (const auto& line : lumetra::test::nonEmptyLines (report))
    {
        const auto fields = juce::StringArray::fromTokens (line, "|", {});
        ASSERT_EQ (fields.size(), 3) << line;
        rowFonts.set (fields[0], fields[1]);
        boxFonts.set (fields[0], fields[2]);
    }
    ASSERT_EQ (rowFonts.size(), 3) << rowFonts.getDescription();
    EXPECT_EQ (rowFonts["DejaVu Sans"], "DejaVu Sans");
    EXPECT_EQ (boxFonts["DejaVu Sans"], "DejaVu Sans");
    for (const juce::String name : { "D050000L", "Droid Sans Fallback" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (rowFonts.containsKey (name));
        EXPECT_NE (rowFonts[name], name) << "the list draws the name in a font that cannot draw it";
        EXPECT_NE (boxFonts[name], name) << "the closed box draws the name in a font that cannot draw it";
    }
}
