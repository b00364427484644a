// The main window's controls on their own, against a stand-in window: what a
// click does by the control's name (some only in a plug-in host, with an
// original to compare or with a share menu), and the controls switched as a
// group, never on without a preview or in exclusive mode.

#include "app/window/WindowControls.h"

#include "app/window/RightHandPanel.h"
#include "app/handoff/HostDetection.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/document/Document.h"
#include "widgets/SxMainMenuButton.h"

#include <gtest/gtest.h>

namespace
{
// The window, its panels and its menu bar; the menu bar's listener counts the
// changes it is told of.
struct StandInWindow : WindowControlsOwner,
                       ControlsWindowOwner,
                       PanelControls,
                       juce::MenuBarModel,
                       juce::MenuBarModel::Listener
{
    // The window listens to itself as a menu bar model, which is how menuChanges gets counted. It
    // starts with a preview, so a test that needs none has to take it away.
    StandInWindow()
    {
        addListener (this);
        showPreview (true);
    }
    ~StandInWindow() override { removeListener (this); }

    void getPhoto() override { done.add ("getPhoto"); }
    void hide() override { done.add ("hidePanel"); }
    void show() override { done.add ("showPanel"); }
    void clickPresetBrowserButton (const juce::String& name) override { done.add ("browser " + name); }
    void closePreferences() override { done.add ("closePreferences"); }
    bool hasShareMenu() const override { return share; }
    void showShareMenu (juce::Component*) override { done.add ("shareMenu"); }
    void saveOrApply() override { done.add ("saveOrApply"); }
    bool hasOriginal() const override { return original; }
    void showOriginal (bool down) override { done.add (down ? "original down" : "original up"); }
    void randomizeEffect() override { done.add ("randomizeEffect"); }
    void undo() override { done.add ("undo"); }
    void redo() override { done.add ("redo"); }
    bool hasProductTips() const override { return tips; }
    void showProductTips() override { done.add ("tips"); }
    void openInfoPage() override { done.add ("infoPage"); }
    void openProductsPage() override { done.add ("productsPage"); }
    int getHostKind() const override { return hostKind; }
    void quit() override { done.add ("quit"); }

    // Logs, then passes on to the controls. A test that calls controls.enable() directly leaves no
    // "enableControls" in the log, so that entry proves the call came through the window.
    void enableControls() override
    {
        done.add ("enableControls");
        controls->enable();
    }
    void disableControls() override
    {
        done.add ("disableControls");
        controls->disable();
    }
    void setPresetThumbnailsEnabled (bool enabled) override { done.add (enabled ? "thumbnails on" : "thumbnails off"); }
    // MenuBarModel requires these, but no menu is opened here, so they stay empty.
    juce::StringArray getMenuBarNames() override { return {}; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
    void menuBarItemsChanged (juce::MenuBarModel*) override { ++menuChanges; }
    void menuCommandInvoked (juce::MenuBarModel*, const juce::ApplicationCommandTarget::InvocationInfo&) override {}
    // The menu bar hears of changes on the message loop.
    void deliverMenuChanges() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // The document has a preview to edit, or none yet.
    void showPreview (bool shown)
    {
        // The tests care only whether there is a preview, so a tiny 4 by 3 image will do.
        document.setPreview (shown ? SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (4, 3)) : nullptr);
    }
    void takeKeyboardFocus() override { done.add ("focus"); }
    void repaintCanvas() override { done.add ("repaint"); }

    Document document;
    // The table of clicks relies on these defaults: no share menu makes savePhotoButton save, an
    // original lets originalButton act, and no tips send infoButton to the info page.
    bool share = false, original = true, tips = false;
    int hostKind = hostStandalone;
    int menuChanges = 0;
    // Not owned, and used unchecked by enableControls and disableControls, so the fixture sets it
    // before a test runs.
    WindowControls* controls = nullptr;
    juce::StringArray done;
};

struct WindowControlsFixture : ::testing::Test
{
    // By now the controls member is already built, with parts still unfilled. Setting the pointers
    // here works because the controls use this same parts object rather than a copy.
    WindowControlsFixture()
    {
        window.controls = &controls;
        parts.getPhotoButton = &getPhotoButton;
        parts.savePhotoButton = &saveButton;
        parts.undoButton = &undoButton;
        parts.presetBrowser = &browser;
    }

    // Clicks a throwaway button that is not in parts, so nothing but its name can decide what
    // happens. The log is cleared first and holds this click alone.
    juce::StringArray click (const juce::String& name)
    {
        window.done.clear();
        juce::TextButton button (name);
        controls.controlChanged (&button);
        return window.done;
    }

    StandInWindow window;
    MainWindowParts parts;
    SxMainMenuButton getPhotoButton { "getPhotoButton", {}, {} };
    juce::TextButton saveButton { "savePhotoButton" };
    SxMainMenuButton undoButton { "undoButton", {}, {} };
    juce::Component browser;
    // The window is passed four times because it plays four separate roles. Declared last, the
    // controls are built after everything they refer to and destroyed before it.
    WindowControls controls { parts, window, window, window, window.document, window };
};
} // namespace

TEST_F (WindowControlsFixture, AClickIsToldByTheControlsName)
{
    struct Case
    {
        const char* name;
        const char* done; // comma-separated, empty: nothing
    };
    // Two names are easily confused: randomizeEffectButton is handed to the preset browser by
    // name, while randomizeButton randomizes the effect directly. A plain button that is not held
    // down gives "original up".
    const Case cases[] = {
        { "getPhotoButton", "getPhoto" },
        { "arrowRightButton", "hidePanel" },
        { "leftArrowButton", "showPanel" },
        { "randomizeEffectButton", "browser randomizeEffectButton" },
        { "cancelPreferenceButton", "closePreferences" },
        { "savePreferenceDoneButton", "closePreferences" },
        { "savePhotoButton", "saveOrApply" },
        { "originalButton", "original up" },
        { "randomizeButton", "randomizeEffect" },
        { "undoButton", "undo" },
        { "redoButton", "redo" },
        { "infoButton", "infoPage" },
        { "productsButton", "productsPage" },
        { "newsButton", "" }, // no news controller in this window
        { "pluginQuitAlertApplyButton", "" }, // only with a plug-in host
        { "pluginQuitAlertQuitButton", "" },
        { "somethingElse", "" },
    };
    // Joining with commas lets an empty text stand for no action, and makes a second, unwanted
    // action show up as a mismatch.
    for (auto& c : cases)
        EXPECT_EQ (click (c.name).joinIntoString (","), juce::String (c.done)) << c.name;
    // A null control must be ignored. The check below can expect an empty log because the last
    // case, "somethingElse", left it empty.
    controls.controlChanged (nullptr);
    EXPECT_TRUE (window.done.isEmpty());
}

TEST_F (WindowControlsFixture, SomeClicksDependOnTheHostTheProductAndThePicture)
{
    // The same two names did nothing in the standalone host. The flags set in this test stay set
    // for the clicks that follow.
    window.hostKind = hostPhotoshop;
    EXPECT_EQ (click ("pluginQuitAlertApplyButton"), juce::StringArray ("saveOrApply"));
    EXPECT_EQ (click ("pluginQuitAlertQuitButton"), juce::StringArray ("quit"));

    window.share = true;
    EXPECT_EQ (click ("savePhotoButton"), juce::StringArray ("shareMenu"));
    window.tips = true;
    EXPECT_EQ (click ("infoButton"), juce::StringArray ("tips"));

    window.original = false;
    EXPECT_TRUE (click ("originalButton").isEmpty()) << "nothing to compare with";

    // The show-original button says whether it is held down.
    window.original = true;
    // This is the window's own kind of button, told to notify on press. Nobody is pressing it when
    // controlChanged is called, so "original up" is reported.
    SxMainMenuButton original ("originalButton", {}, {});
    original.notifyOnPress = true;
    window.done.clear();
    controls.controlChanged (&original);
    EXPECT_EQ (window.done, juce::StringArray ("original up"));
}

TEST_F (WindowControlsFixture, TheGroupComesOnOnlyWithAPreviewAndOutsideExclusiveMode)
{
    controls.disable();
    EXPECT_FALSE (parts.controlsEnabled);
    EXPECT_FALSE (saveButton.isEnabled());
    EXPECT_FALSE (undoButton.isEnabled());
    EXPECT_FALSE (browser.isEnabled());
    // This button is in parts like the others, yet disable leaves it on.
    EXPECT_TRUE (getPhotoButton.isEnabled()) << "a photo can always be asked for";
    window.deliverMenuChanges();
    // Menu changes are delivered later, on the message loop, so the count is read only after the
    // loop has run.
    EXPECT_EQ (window.menuChanges, 1);

    window.showPreview (false);
    // Refused without an error: the state left by disable simply stays.
    controls.enable();
    EXPECT_FALSE (parts.controlsEnabled) << "nothing to edit yet";
    EXPECT_FALSE (saveButton.isEnabled());

    // With the preview back, exclusive mode is the only thing left that can hold the controls off.
    window.showPreview (true);
    controls.beginExclusiveMode (&browser);
    EXPECT_TRUE (parts.exclusiveMode);
    EXPECT_EQ (parts.exclusiveOwner, &browser);
    controls.enable();
    EXPECT_FALSE (parts.controlsEnabled) << "exclusive mode holds the controls off";

    window.done.clear();
    // The mode has to be over before the window is told to enable: its enableControls calls
    // controls.enable(), which would still refuse otherwise. The controls being on afterwards
    // proves that order.
    controls.endExclusiveMode();
    EXPECT_EQ (window.done, juce::StringArray ({ "enableControls", "thumbnails on" }))
        << "the window's own enable runs, so a product's additions come back too";
    EXPECT_TRUE (parts.controlsEnabled);
    EXPECT_TRUE (saveButton.isEnabled());
    EXPECT_TRUE (browser.isEnabled());
    EXPECT_EQ (parts.exclusiveOwner, nullptr);

    window.done.clear();
    // The list is compared in order: controls on, then keyboard focus, then the repaint. Unlike
    // the end of exclusive mode, this does not switch the thumbnails.
    controls.firstImageShown();
    EXPECT_EQ (window.done, juce::StringArray ({ "enableControls", "focus", "repaint" }));
}
