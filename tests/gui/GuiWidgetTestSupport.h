#pragma once

// Shared fixture for the widget tests under an X server: the main-component
// stand-in on the desktop, synthetic mouse and key input through its peer,
// a hand-driven clock and stand-in interface pictures of the right sizes.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace lumetra::test
{
// The pixel sizes of the interface pictures the widgets use; any other name
// gives a 20 x 20 picture. The same name always gives the same picture
// (shared pixels), so tests can tell which picture a widget shows.
inline juce::Image standInPicture (const juce::String& name)
{
    static std::map<juce::String, juce::Image> made;

    if (auto it = made.find (name); it != made.end())
        return it->second;

    static const std::map<juce::String, juce::Point<int>> sizes {
        { "Button_Cyan_Left", { 12, 54 } },          { "Button_Cyan_Center", { 12, 54 } },
        { "Button_Cyan_Right", { 12, 54 } },         { "Button_Cyan_Left_Active", { 12, 54 } },
        { "Button_Cyan_Center_Active", { 12, 54 } }, { "Button_Cyan_Right_Active", { 12, 54 } },
        { "activity-window2", { 472, 338 } },        { "activity-spinner", { 130, 130 } },
        { "activity-spinner-still", { 130, 130 } },  { "butn_tool", { 102, 60 } },
        { "butn_tool-down", { 102, 60 } },           { "Notify_Number_Circle", { 26, 26 } },
        { "check_box_square_inactive", { 32, 32 } }, { "check_box_square_active", { 32, 32 } },
        { "ShareTableButton_Down", { 200, 64 } },    { "breaker-bar_share", { 294, 2 } },
        { "butn_blu-dialog-r", { 194, 62 } },        { "butn_blu-dialog-r-down", { 194, 62 } },
        { "butn_blk-dialog-r", { 194, 62 } },        { "butn_blk-dialog-long", { 386, 62 } },
        { "butn_blk-dialog-long-down", { 386, 62 } }, { "icon_png", { 1024, 1024 } },
    };

    auto size = juce::Point<int> (20, 20);
    if (auto it = sizes.find (name); it != sizes.end())
        size = it->second;

    juce::Image picture (juce::Image::ARGB, size.x, size.y, true);
    const auto hue = (float) (name.hashCode() & 0xff) / 255.0f;
    picture.clear (picture.getBounds(), juce::Colour::fromHSV (hue, 0.7f, 0.9f, 1.0f));
    made[name] = picture;
    return picture;
}

// Installs the stand-in pictures for the lifetime of the object.
struct StandInPictures
{
    StandInPictures() { SxWidgetImages::setLookup ([] (const juce::String& n) { return standInPicture (n); }); }
    ~StandInPictures() { SxWidgetImages::setLookup ({}); }
};

// The main-component stand-in with a settings file of its own (a fresh
// temporary file) and a record of the further services the widgets ask for.
class RecordingHost : public TestHost
{
public:
    juce::PropertiesFile* getSettingsFile() override
    {
        if (settings == nullptr)
        {
            juce::PropertiesFile::Options options;
            options.applicationName = "settings";
            options.filenameSuffix = ".xml";
            settings = std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), options);
        }
        return settings.get();
    }

    void focusCanvas() override { ++canvasFocus; }
    void createTooltipWindow() override { tooltipWindow = true; }
    void removeTooltipWindow() override { tooltipWindow = false; }
    void refreshPresets() override { ++presetRebuilds; }

    // Reads the settings back from the file, as a new run would.
    void reloadSettings() { settings.reset(); }

    juce::TemporaryFile settingsFile { ".xml" };
    std::unique_ptr<juce::PropertiesFile> settings;
    int canvasFocus = 0;
    bool tooltipWindow = false;
    int presetRebuilds = 0;
};

// Window tests take turns on a display. The keyboard focus and the pointer
// belong to the X server, not to a window: test processes with windows on
// one display (ctest -j on a desktop, or under one xvfb-run) would take them
// from each other. A test that puts a window on the desktop holds a lock
// named after the display until it ends (a file lock, so a process that
// dies lets go of it); the wait for it is bounded.
class DisplayTurn : public ::testing::EmptyTestEventListener
{
public:
    static void takeForThisTest()
    {
        if (descriptor() >= 0)
            return;
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        if (display.isEmpty())
            return;

        static const bool listening = []
        {
            ::testing::UnitTest::GetInstance()->listeners().Append (new DisplayTurn());
            return true;
        }();
        juce::ignoreUnused (listening);

        // Beside the server when it is the test's own (tests/support/with-own-display).
        const auto folder = juce::SystemStats::getEnvironmentVariable ("LUMETRA_TEST_DISPLAY_FOLDER", {});
        const auto lockFile = (folder.isNotEmpty() ? juce::File (folder) : juce::File::getSpecialLocation (juce::File::tempDirectory))
                                  .getChildFile ("lumetra-display-" + display.retainCharacters ("0123456789.") + ".lock");
        const int fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        const auto end = juce::Time::getMillisecondCounter() + 120000;
        while (::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (juce::Time::getMillisecondCounter() > end)
            {
                ::close (fd);
                ADD_FAILURE() << "another test held the display " << display << " for two minutes";
                return;
            }
            juce::Thread::sleep (10);
        }
        descriptor() = fd;
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        if (descriptor() >= 0)
            ::close (descriptor()); // closing lets go of the lock
        descriptor() = -1;
    }

private:
    static int& descriptor()
    {
        static int fd = -1;
        return fd;
    }
};

// Puts a test's host window on the desktop at 0, 0 with the look and feel as
// the default, once the test has the display to itself. The X server's own pointer is parked in the screen's far
// corner first, so no real crossing event mixes with the synthetic ones.
inline void showHostWindow (juce::Component& host, juce::LookAndFeel& lookAndFeel, int width, int height)
{
    DisplayTurn::takeForThisTest();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
    host.setBounds (0, 0, width, height);
    host.addToDesktop (0);
    host.setVisible (true);
}

// Ends every modal state a test left open (a component that stays modal
// after being asked a hundred times is a failure, not a reason to wait).
inline void exitModalComponents()
{
    for (int asked = 0; auto* modal = juce::Component::getCurrentlyModalComponent(); ++asked)
    {
        if (asked == 100)
        {
            ADD_FAILURE() << "a component stays modal";
            return;
        }
        modal->exitModalState (0);
    }
}

// Takes the host window off the desktop (its heap children deleted) and the
// look and feel out of use, after the given pause for the messages.
inline void closeHostWindow (juce::Component& host, int pumpMs)
{
    host.deleteAllChildren();
    host.removeFromDesktop();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (pumpMs);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// A synthetic mouse move or press at p (host coordinates), through the host
// window's peer.
inline void sendMouse (juce::Component& host, juce::Point<int> p, bool buttonDown)
{
    host.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(),
                                      buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                                 : juce::ModifierKeys(),
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

// Moves the real pointer to a point of the screen and lets the program hear
// of it before the test goes on: the X server reports the move with the real
// buttons up, and heard in the middle of a press that the test hands the
// window itself, that report would end the press where the pointer went.
inline void movePointerTo (juce::Point<int> screenPoint)
{
    juce::Desktop::setMousePosition (screenPoint);
    // Asking the server where the pointer is brings its reports of the move
    // in (they come before its answer); the program dispatches them from
    // its message loop.
    juce::Desktop::getMousePosition();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// The pop-up menu that shows (a list or a menu bar's menu), if any.
inline juce::Component* findMenuWindow()
{
    // A menu is a window of its own or, as the program's are, a part of the
    // window it belongs to.
    std::function<juce::Component* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::Component*
    {
        if (c.isShowing() && juce::String (typeid (c).name()).contains ("MenuWindow"))
            return &c;
        for (int i = c.getNumChildComponents(); --i >= 0;)
            if (auto* found = find (*c.getChildComponent (i)))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i))
            if (auto* found = find (*c))
                return found;
    return nullptr;
}

// Writes a picture of a component into the folder named by LUMETRA_SHOTS,
// when that is set (for looking at by eye).
inline void keepShot (juce::Component& c, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("LUMETRA_SHOTS", {});
    if (folder.isEmpty())
        return;
    juce::File (folder).createDirectory();
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), out);
}

// Pictures encoded as PNG bytes, with the lists of data pointers and sizes
// that the content pickers take; draw makes picture i of count.
struct PngPictures
{
    PngPictures (int count, const std::function<juce::Image (int index)>& draw)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (draw (i), out);
            blocks.add (out.getMemoryBlock());
        }
        for (auto& b : blocks)
        {
            data.push_back (b.getData());
            sizes.push_back ((int) b.getSize());
        }
    }

    juce::Array<juce::MemoryBlock> blocks;
    std::vector<const void*> data;
    std::vector<int> sizes;
};

// Counts alert sounds instead of ringing.
struct CountingLookAndFeel : juce::LookAndFeel_V4
{
    int alerts = 0;
    void playAlertSound() override { ++alerts; }
};

class WidgetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        showHostWindow (host, lookAndFeel, 800, 600);
        pump();
        ASSERT_NE (host.getPeer(), nullptr);
    }

    void TearDown() override
    {
        exitModalComponents();
        closeHostWindow (host, 20);
    }

    static void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    void mouse (juce::Point<int> p, bool buttonDown) { sendMouse (host, p, buttonDown); }

    void click (juce::Point<int> p)
    {
        mouse (p, false);
        mouse (p, true);
        mouse (p, false);
    }

    // A click in the middle of a component (host coordinates).
    void clickOn (juce::Component& c) { click (host.getLocalPoint (&c, c.getLocalBounds().getCentre())); }

    // A key press delivered as the window delivers it: to the focused
    // component, then up its parents.
    bool key (const juce::KeyPress& k) { return host.getPeer()->handleKeyPress (k); }
    bool type (juce::juce_wchar c) { return key (juce::KeyPress ((int) c, 0, c)); }

    StandInPictures pictures;
    CountingLookAndFeel lookAndFeel;
    ManualClock clock;
    RecordingHost host;
};
} // namespace lumetra::test
