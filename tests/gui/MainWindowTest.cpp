// The main window as the product builds it: where every part sits, which
// controls wait for the first picture, the tooltips, Tab and the space bar,
// the sliding right-hand panel, overlays and exclusive mode, the about box,
// the web pages and the news button. Also writes a picture of the window.

#include "tests/gui/TestSettings.h"
#include "tests/support/TestSupport.h"
#include "app/program/LumetraAppComponent.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/TopBarPopovers.h"
#include "app/window/WebPages.h"
#include "canvas/GenericAppDocument.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layers/LayerControls.h"
#include "panels/presets/PresetManager.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "platform/gui/FileDialogs.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTabs.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The product with its settings in a file of its own, no host detection and
// no preset folder writes.
class TestProduct : public LumetraAppComponent
{
public:
    ~TestProduct() override { settingsFileOnDisk.deleteFile(); }

    // Off, so that a test can assign hostKind itself before the interface is built, as
    // HostKindsChooseTheSaveButton does.
    bool isHostDetectionEnabled() const override { return false; }
    void setUpPresetFolders (bool) override {}
    // Counts the request in place of showing the tips; WebPagesGoThroughTheLauncher reads the
    // counter after a click on the info button.
    void showStartupTips() override { ++startupTipsShown; }
    void undo() override { calls.add ("undo"); }
    void redo() override { calls.add ("redo"); }
    void randomizeEffect() override { calls.add ("randomizeEffect"); }
    // Records the call and answers false, so a test sees that the save path was reached without a
    // picture being written.
    bool saveOrApply() override
    {
        calls.add ("saveOrApply");
        return false;
    }

    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };
    int startupTipsShown = 0;
    // The names of the overridden actions in the order they were called.
    // ControlsAreToldApartByName clears it before each button it tries.
    juce::StringArray calls;

protected:
    // Uses settingsFileOnDisk, a member of this class, which exists only once the base constructor
    // has finished. That suits the two-step start: construct first, then initialise().
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

// A picture whose second channel grows from left to right and whose third grows from top to
// bottom, so that a shifted or mirrored picture can be told by eye. The products are formed before
// the division, as x / width alone would be 0 in whole numbers: at x 320 of 640 the value is 40 +
// 57600 / 640 = 130. The largest values, 219 and 209 at 640 x 480, fit a byte.
SxRef<SxImageRgbaBytes> makeGradientPhoto (int width, int height)
{
    auto photo = sxMakeRef<SxImageRgbaBytes> (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo->getRow (y)[x] = SxPixel (255, (uint8_t) (40 + 180 * x / width), (uint8_t) (90 + 120 * y / height), 150);
    return photo;
}

} // namespace

namespace juce
{
// Lets a failed comparison print a rectangle as its four numbers instead of raw bytes. The test
// library finds it by the argument's type, so it has to stand in the namespace of Rectangle.
void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace
{
// Looks through the direct children only, in child order, and gives the first whose name or
// component ID matches, or nullptr. A part nested deeper has to be asked for on its own parent, as
// the tests do with the adjust panel and the about box.
juce::Component* findChild (juce::Component& parent, const juce::String& nameOrId)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == nameOrId || child->getComponentID() == nameOrId)
            return child;
    return nullptr;
}

// Builds the whole window anew for each test and lets the test drive it without waiting for real
// time. Tests act through controlChanged(), commands or key presses, then call settle() to finish
// the slides before they read positions. A test that needs enabled controls calls openPicture()
// first, since SetUp() leaves the window without a picture.
struct MainWindowFixture : ::testing::Test
{
    void SetUp() override
    {
        // Installed before the component exists, so that a page opened while the window is being
        // built lands in the list as well and not in a browser. The launcher it replaces is kept
        // for TearDown().
        previousLauncher = lumetra::app::installWebPageLauncher ([this] (const juce::String& url) { opened.add (url); });
        component = std::make_unique<TestProduct>();
        // The order matters: the settings come with initialise(), the interface reads them while
        // it is built, and the tooltips are set on controls that must exist by then.
        component->initialise();
        component->buildUserInterface();
        component->setUpTooltips();
    }

    void TearDown() override
    {
        // The component goes while the recording launcher is still in place. That launcher holds a
        // pointer to this fixture, so it must be replaced before the fixture itself is gone.
        component.reset();
        lumetra::app::installWebPageLauncher (previousLauncher);
    }

    MainWindowParts& parts() { return component->getObjects().windowParts(); }

    // A document without layers: the canvas shows the preview, the controls
    // come on as with the first picture.
    void openPicture()
    {
        // The document is 640 x 480 and its preview half that size, which
        // ActualSizeShowsOneDocumentPixelPerScreenPixel relies on. The pictures must be set before
        // the preview is shown, and firstImageShown() then enables the waiting controls.
        component->getObjects().session().setPictures (makeGradientPhoto (640, 480), makeGradientPhoto (320, 240));
        component->showImage (component->getPreviewImage());
        component->firstImageShown();
    }

    // Ends every slide at once and runs the timer that finishes it.
    void settle()
    {
        // Passing true puts the sliding components at their destinations. The work after a slide
        // hangs on a timer, though, so the callback is run by hand for the timers that are
        // running; without it the panels would look placed while their hidden state and arrows
        // were still the old ones.
        parts().panelAnimator.cancelAllAnimations (true);
        for (int id : { (int) timerPanelClosed, (int) timerPanelOpened })
            if (component->isTimerRunning (id))
                component->timerCallback (id);
        // The preset browser slides itself.
        if (auto* browser = dynamic_cast<PresetManager*> (parts().presetBrowser))
        {
            // The browser has an animator and timers of its own, which the lines above do not
            // reach.
            browser->getAnimator().cancelAllAnimations (true);
            for (int id : { (int) PresetManager::showFinishedTimer, (int) PresetManager::hideFinishedTimer })
                if (browser->isTimerRunning (id))
                {
                    // Stopped before the callback is run by hand, so that the same timer does not
                    // fire once more when a test later runs the message loop.
                    browser->stopTimer (id);
                    browser->timerCallback (id);
                }
        }
    }

    void pressTab()
    {
        // Sends Tab through the command manager's key mappings, the way a shortcut arrives, and
        // not through the component's keyPressed(). The slides it starts are finished before it
        // returns, so a test can read the panels at once.
        component->getObjects().window().commands.getManager()->getKeyMappings()->keyPressed (juce::KeyPress (juce::KeyPress::tabKey),
                                                                     component.get());
        settle();
    }

    bool browserShown() { return ! component->getObjects().window().panel.isPresetBrowserHidden(); }
    bool panelShown() { return ! component->getObjects().window().panel.isHidden(); }

    lumetra::test::ProgramPictures pictures;
    std::unique_ptr<TestProduct> component;
    juce::StringArray opened;
    lumetra::app::WebPageLauncher previousLauncher;
};
} // namespace

// Compares every row with the child of that name, then goes down into the right-hand panel. Bounds
// are relative to the direct parent, so the inner parts count from the panel's own corner and not
// from the window's.
TEST_F (MainWindowFixture, EveryPartSitsWhereItsBoundsSayAfterTheBuild)
{
    // The table holds for this size. The right-hand panel waits at x 1024 and the preset browser
    // at y 768, both just past the edge; the panel's height of 735 is 768 less the 33 of the top
    // bar.
    ASSERT_EQ (component->getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));

    struct Part
    {
        const char* nameOrId;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // Both panels start out of view (right and below); the canvas fills the
    // rest under the two bars.
    const Part mainChildren[] = {
        { "topBar", { 0, 0, 1024, 33 }, true },
        { "topBarShadow", { 0, 33, 1024, 8 }, true },
        { "getPhotoButton", { 16, 1, 50, 30 }, true },
        { "savePhotoButton", { 82, 1, 50, 30 }, true },
        { "zoomInButton", { 367, 1, 50, 30 }, true },
        { "undoButton", { 427, 1, 50, 30 }, true },
        { "redoButton", { 487, 1, 50, 30 }, true },
        { "zoomOutButton", { 547, 1, 50, 30 }, true },
        { "newsButton", { 790, 1, 50, 30 }, false },
        { "infoButton", { 844, 1, 50, 30 }, true },
        { "productsButton", { 898, 1, 50, 30 }, true },
        { "randomizeButton", { 956, 1, 50, 30 }, false },
        { "presetControlComponent", { 0, 768, 1024, 140 }, true },
        { "effectControlComponent", { 1024, 33, 256, 735 }, true },
        { "arrowRightButton", { 735, 33, 41, 30 }, true },
        { "leftArrowButton", { 989, 33, 41, 30 }, true },
        { "subToolBarComp", { 0, 33, 1024, 30 }, true },
        { "subToolInsideControlComponent", { 50, 33, 974, 30 }, true },
        { "GenericAppDocument", { 0, 63, 1025, 706 }, true }, // the canvas between bars and panels
        { "upArrowButton", { 0, 735, 41, 30 }, true }, // the preset browser's show arrow
    };

    // Collects the children that carry a name or an ID and compares their number with the table's,
    // so that a control added to the window without a row here fails the test instead of going
    // unchecked.
    juce::StringArray named;
    for (auto* child : component->getChildren())
        if (child->getName().isNotEmpty() || child->getComponentID().isNotEmpty())
            named.add (child->getName() + "/" + child->getComponentID());
    EXPECT_EQ (named.size(), (int) std::size (mainChildren)) << "a named child without a row in this table: "
                                                              << named.joinIntoString (", ");

    for (auto& part : mainChildren)
    {
        auto* c = findChild (*component, part.nameOrId);
        // Stops at a missing part, since the next lines read through the pointer.
        ASSERT_NE (c, nullptr) << part.nameOrId;
        EXPECT_EQ (c->getBounds(), part.bounds) << part.nameOrId;
        EXPECT_EQ (c->isVisible(), part.visible) << part.nameOrId;
    }

    // Unnamed children: the two invisible online panels.
    EXPECT_TRUE (parts().notificationPanel->getBounds().isEmpty());
    EXPECT_TRUE (parts().newsController->getBounds().isEmpty());

    // No crop or show-original button in this product.
    EXPECT_EQ (findChild (*component, "cropButton"), nullptr);
    EXPECT_EQ (findChild (*component, "originalButton"), nullptr);

    // Inside the right-hand panel (256 x 735): layers over the splitter over
    // the adjust panel, and inside the adjust panel its title row and pages.
    auto& panel = *parts().effectControlPanel;
    // The heights share out the panel's 735: the adjust panel starts at 371, where the 8-high
    // splitter at 363 ends, and its 364 reach the bottom edge. The layer container, also 364 high,
    // runs one row under the splitter.
    EXPECT_EQ (findChild (panel, "layerContainer")->getBounds(), juce::Rectangle<int> (0, 0, 256, 364));
    EXPECT_EQ (parts().splitterBar->getBounds(), juce::Rectangle<int> (0, 363, 256, 8));
    EXPECT_EQ (parts().adjustPanel->getBounds(), juce::Rectangle<int> (0, 371, 256, 364));
    EXPECT_EQ (findChild (*parts().adjustPanel, "effectTabSegmentTitleBar")->getBounds(), juce::Rectangle<int> (0, 0, 256, 30));
    EXPECT_EQ (parts().tabSegmentController->getBounds(), juce::Rectangle<int> (62, 0, 194, 30));
    EXPECT_EQ (parts().adjustTitleLabel->getBounds(), juce::Rectangle<int> (2, 3, 298, 23));
    EXPECT_EQ (parts().adjustTitleLabel->getText(), "ADJUST");
    // The 44-high button is centred on the 30-high title row, hence the negative top: (30 - 44) /
    // 2 = -7.
    EXPECT_EQ (parts().randomizeEffectButton->getBounds(), juce::Rectangle<int> (206, -7, 44, 44));
    // From 35 down, 329 high, so the pages end with the adjust panel at 364.
    EXPECT_EQ (parts().mainTabController->getBounds(), juce::Rectangle<int> (0, 35, 256, 329));

    // The global tools: pan tool, then the main placement tool; the pan tool
    // is the active one.
    ASSERT_EQ (parts().globalTools.size(), 2);
    // The order in the list is checked as well as the tools in it, so inserting a tool ahead of
    // these two fails here.
    EXPECT_EQ (parts().globalTools[0]->getName(), "panTool");
    EXPECT_EQ (parts().globalTools[1]->getName(), "placementTool");
    EXPECT_TRUE (parts().panTool->isSelected());
}

TEST_F (MainWindowFixture, ControlsWaitForTheFirstPicture)
{
    // The group that waits for a picture; the get-photo button, the web
    // buttons and the show-panel arrow stay usable.
    // The preset browser waits by its own switch, which leaves its
    // thumbnails on.
    juce::Component* waiting[] = { parts().savePhotoButton, parts().zoomInButton, parts().zoomOutButton,
                                   parts().undoButton, parts().redoButton, parts().randomizeEffectButton };
    // These must work without a picture: they load the first one, open a page or the tips, or
    // bring the panel in.
    juce::Component* usable[] = { parts().getPhotoButton, parts().infoButton, parts().productsButton,
                                  parts().leftArrowButton };
    auto* browser = component->getObjects().presetManager();
    ASSERT_NE (browser, nullptr);

    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled);
    for (auto* c : waiting)
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    for (auto* c : usable)
        EXPECT_TRUE (c->isEnabled()) << c->getName();
    // Two separate states: the browser's own switch is off while the component and its list stay
    // enabled in the framework's sense. Disabling the component instead would fail the two checks
    // that follow.
    EXPECT_FALSE (browser->isPanelEnabled());
    EXPECT_TRUE (browser->isEnabled());
    EXPECT_TRUE (browser->getList()->isEnabled());
    // The tool strip is held off by a component laid over it, not by being disabled; the strip
    // counts as blocked only while that component exists and is visible.
    EXPECT_TRUE (parts().toolStrip->getBlockingComponent() != nullptr
                 && parts().toolStrip->getBlockingComponent()->isVisible());

    openPicture();
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
    for (auto* c : waiting)
        EXPECT_TRUE (c->isEnabled()) << c->getName();
    EXPECT_TRUE (browser->isPanelEnabled());
}

// Reads the texts after setUpTooltips() has run, so a text given while the controls were built and
// replaced later does not count. The list mixes buttons and tools, which is why it holds plain
// components and casts them.
TEST_F (MainWindowFixture, ButtonsEndWithTheirFinalTooltips)
{
    const std::pair<juce::Component*, const char*> tips[] = {
        { parts().getPhotoButton, "Load a photo or project from your hard drive" },
        { parts().savePhotoButton, "Save your image or project to your hard drive" },
        { parts().zoomInButton, "Zoom in to examine small details : keyboard (+)" },
        { parts().panTool.get(), "Move your image within the app (spacebar)" },
        { parts().zoomOutButton, "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { parts().redoButton, "Redo the last edit that was undone" },
        { parts().infoButton, "Opens up the Product Tips dialog" },
        { parts().productsButton, "Takes you to our website" },
        { parts().leftArrowButton, "Click to hide/show layers and settings" },
        { parts().undoButton, "Undo the last edit" },
        { parts().arrowRightButton, "Click to hide the Adjust Tab." },
        { parts().newsButton, "Shows the Latest News." },
        { parts().mainPlacementTool.get(), "Moves and transforms the selected object : keyboard ( T )" },
    };
    // The cast result is used at once, so a row added here has to name a control that is a
    // SettableTooltipClient.
    for (auto& [c, tip] : tips)
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (c)->getTooltip(), juce::String (tip)) << c->getName();
}

TEST_F (MainWindowFixture, TooltipWindowFollowsTheSetting)
{
    // Already there after SetUp(), with no call from the test.
    EXPECT_NE (parts().tooltipWindow, nullptr);
    auto* first = parts().tooltipWindow.get();
    // Calling it again must keep the window that exists; the pointer is compared to show that it
    // was not replaced.
    component->showTooltips();
    EXPECT_EQ (parts().tooltipWindow.get(), first) << "a second call made a second window";

    // Changing the setting does not remove the window by itself in this test: hideTooltips() takes
    // it away, and showTooltips() then reads the setting and leaves it away.
    component->getSettingsFile()->setValue ("showToolTips", false);
    component->hideTooltips();
    component->showTooltips();
    EXPECT_EQ (parts().tooltipWindow, nullptr);

    component->getSettingsFile()->setValue ("showToolTips", true);
    component->showTooltips();
    EXPECT_NE (parts().tooltipWindow, nullptr);
}

// Tab works on both panels together: if either is in view, whatever is in view goes, and only with
// both away do both come. So Tab after hiding a single panel brings two back.
TEST_F (MainWindowFixture, TabHidesWhatIsShownAndShowsBothWhenNothingIs)
{
    struct Case
    {
        const char* label;
        bool browserBefore, panelBefore;
        bool browserAfter, panelAfter;
    };
    const Case cases[] = {
        { "none shown: both come", false, false, true, true },
        { "both shown: both go", true, true, false, false },
        { "only the browser: it goes", true, false, false, false },
        { "only the panel: it goes", false, true, false, false },
    };
    openPicture();
    // Each case starts from what the one before left, so only the differences are clicked. The
    // first finds both hidden and ends with both shown, which is the start of the second; that one
    // ends with both hidden, so the third brings in just the browser and the fourth just the
    // panel.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The browser's buttons slide it from where it is: clicked only to
        // change its state.
        if (c.browserBefore != browserShown())
            component->getObjects().window().panel.clickPresetBrowserButton (c.browserBefore ? "upArrowButton" : "presetArrowDownButton");
        // Finished before the other panel is touched, so that the states read next are final and
        // no slide is still under way when the next click comes.
        settle();
        if (c.panelBefore != panelShown())
            c.panelBefore ? component->getObjects().window().panel.show() : component->getObjects().window().panel.hide();
        settle();
        // Checks the starting state first, so that a failed set-up is not taken for a wrong answer
        // to Tab.
        ASSERT_EQ (browserShown(), c.browserBefore);
        ASSERT_EQ (panelShown(), c.panelBefore);

        pressTab();
        EXPECT_EQ (browserShown(), c.browserAfter);
        EXPECT_EQ (panelShown(), c.panelAfter);
    }

    // After hiding one, the next Tab shows both.
    pressTab();
    EXPECT_TRUE (browserShown());
    EXPECT_TRUE (panelShown());
}

// The same key press reaches the window twice, as a key state and as a key press. Both panels
// start hidden, so one toggle shows them and a second would hide them again, which is what the two
// checks would catch.
TEST_F (MainWindowFixture, OneTabPressTogglesOnceThroughBothKeyCallbacks)
{
    openPicture();
    // Stands in for the keyboard query, as no real key is down during the test.
    parts().isKeyDown = [] (int code) { return code == juce::KeyPress::tabKey; };

    // The framework first reports the key state, then the press.
    component->keyStateChanged (true);
    pressTab();
    EXPECT_TRUE (browserShown());
    EXPECT_TRUE (panelShown());
}

TEST_F (MainWindowFixture, TabOnTheStartScreenMovesBetweenItsSizeBoxesAndKeepsThePanels)
{
    openPicture();
    // Keyboard focus needs a real, visible window; without these two lines the size boxes could
    // not take it.
    component->addToDesktop (0);
    component->setVisible (true);
    component->showNewProjectWizard();
    auto* wizard = dynamic_cast<SxNewProjectWizard*> (component->getObjects().session().getNewDocuments().getWizard());
    ASSERT_NE (wizard, nullptr);
    ASSERT_NE (wizard->getWidthBox(), nullptr);
    // Shown before the editing starts, since a component that is not showing cannot take the
    // focus.
    wizard->getCustomSizeGroup()->setVisible (true);
    settle();
    const bool browserBefore = browserShown(), panelBefore = panelShown();

    // Focus may change only after messages have been handled, so this runs the message loop in
    // steps of 10 ms, at most 50 times, until the state is the wanted one. Passing true to
    // hasKeyboardFocus() counts children too, as the text editor inside a box may hold the focus
    // for it. With wanted false it waits for the focus to leave.
    auto focusIn = [] (juce::Component* c, bool wanted) {
        for (int i = 0; i < 50 && c->hasKeyboardFocus (true) != wanted; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return c->hasKeyboardFocus (true) == wanted;
    };

    wizard->getWidthBox()->beginEditing();
    ASSERT_TRUE (focusIn (wizard->getWidthBox(), true));
    // pressTab() also finishes slides, so a panel that had wrongly started to move would show in
    // the checks below.
    pressTab();
    EXPECT_TRUE (focusIn (wizard->getHeightBox(), true));
    EXPECT_EQ (browserShown(), browserBefore);
    EXPECT_EQ (panelShown(), panelBefore);
    // From the height box Tab goes back to the width box, so the two form a ring and the focus
    // does not run on into the panels' handling.
    pressTab();
    EXPECT_TRUE (focusIn (wizard->getWidthBox(), true));
    EXPECT_EQ (browserShown(), browserBefore);
    EXPECT_EQ (panelShown(), panelBefore);

    // With the focus outside the size boxes Tab hides or shows the panels.
    juce::TextEditor elsewhere;
    component->addAndMakeVisible (elsewhere);
    elsewhere.setBounds (10, 10, 100, 24);
    elsewhere.grabKeyboardFocus();
    // Waits until the wizard and its children have lost the focus; until then Tab would still
    // belong to the size boxes.
    ASSERT_TRUE (focusIn (wizard, false));
    pressTab();
    // Which panel moves depends on what was in view before, so a change in either one is enough.
    EXPECT_TRUE (browserShown() != browserBefore || panelShown() != panelBefore);

    // The editor lives on the test's stack and the wizard is still open, so both are taken out
    // here before the window leaves the desktop.
    component->removeChildComponent (&elsewhere);
    component->getObjects().session().getNewDocuments().closeWizard();
    component->removeFromDesktop();
}

TEST_F (MainWindowFixture, SlidingPanelIgnoresASecondClickAndRemembersItsState)
{
    openPicture();
    auto* settings = component->getSettingsFile();
    // Reports the arrow as changed, the same call that a click on it leads to, so no mouse is
    // needed.
    component->controlChanged (parts().leftArrowButton);
    settle();
    EXPECT_TRUE (panelShown());
    EXPECT_TRUE (settings->getBoolValue ("effectControlComponentOpened", false));
    // Slid in by its own width: 1024 - 256 = 768.
    EXPECT_EQ (parts().effectControlPanel->getBounds(), juce::Rectangle<int> (768, 33, 256, 735));
    // The two arrows take turns: with the panel in view the showing arrow is off and the hiding
    // one on.
    EXPECT_FALSE (parts().leftArrowButton->isEnabled());
    EXPECT_TRUE (parts().arrowRightButton->isEnabled());

    component->controlChanged (parts().arrowRightButton);
    // The setting is written when the slide starts, not when it ends; settle() has not run yet.
    EXPECT_FALSE (settings->getBoolValue ("effectControlComponentOpened", true));
    const auto target = parts().panelAnimator.getComponentDestination (parts().effectControlPanel);

    // Still sliding: a second click changes nothing, not even the setting.
    settings->setValue ("effectControlComponentOpened", true);
    // The setting was turned to true by hand just before. A click that was acted on would write
    // false again, so finding true shows that it was ignored, and the unchanged destination shows
    // that the slide was not restarted.
    component->controlChanged (parts().arrowRightButton);
    EXPECT_TRUE (settings->getBoolValue ("effectControlComponentOpened", false));
    EXPECT_EQ (parts().panelAnimator.getComponentDestination (parts().effectControlPanel), target);

    settle();
    EXPECT_FALSE (panelShown());
    // The showing arrow comes back with the end of the slide, which settle() brought about.
    EXPECT_TRUE (parts().leftArrowButton->isEnabled());
}

TEST_F (MainWindowFixture, SplitterProportionsAreStoredAndRestored)
{
    // A size other than the one from the build, so that the window lays itself out again and
    // stores the proportions.
    component->setSize (1100, 800);
    auto* settings = component->getSettingsFile();
    const double layers = settings->getDoubleValue ("layerSplitterBarSize", 0.0);
    const double adjust = settings->getDoubleValue ("controlSplitterBarSize", 0.0);
    // The layout manager reads negative sizes as shares of the whole and positive ones as pixels,
    // so a positive value here would mean that a fixed height had been stored.
    EXPECT_LT (layers, 0.0);
    EXPECT_LT (adjust, 0.0);
    // The two shares and the 8-pixel splitter fill the panel. In a panel 735 high the splitter
    // takes 8 / 735, about 0.011, so the shares add up to about -0.989.
    EXPECT_NEAR (layers + adjust, -(1.0 - 8.0 / parts().effectControlPanel->getHeight()), 0.01);

    // A stored value beyond the item's limits is clamped by the layout.
    TestProduct second;
    second.initialise();
    // Written between initialise(), which makes the settings available, and buildUserInterface(),
    // so that the layout finds it while it is set up. -0.9 asks for nine tenths of the height.
    second.getSettingsFile()->setValue ("layerSplitterBarSize", -0.9);
    second.buildUserInterface();
    second.setSize (1024, 800);
    auto& p = second.getObjects().windowParts();
    const int panelHeight = p.effectControlPanel->getHeight();
    ASSERT_GT (panelHeight, 0);
    // The layers may have at most 0.8 of the height, which leaves the adjust panel at least 0.2.
    // Rounding up here and down below allows for the odd pixel.
    EXPECT_LE (p.layersPanel->getHeight(), (int) std::ceil (0.8 * panelHeight));
    EXPECT_GE (p.adjustPanel->getHeight(), (int) std::floor (0.2 * panelHeight));
}

// Drives keyStateChanged() directly: going down switches to the pan tool, coming up goes back to
// the tool that was active before, and true is returned for both.
TEST_F (MainWindowFixture, SpaceSwitchesToThePanToolAndBackUnlessTyping)
{
    openPicture();
    auto* placement = component->getMainPlacementTool();
    component->activateDefaultTool();
    ASSERT_TRUE (placement->isSelected());

    bool spaceDown = false;
    // Reads the flag by reference, so that setting spaceDown below acts as pressing or releasing
    // the key.
    parts().isKeyDown = [&spaceDown] (int code) { return code == juce::KeyPress::spaceKey && spaceDown; };

    spaceDown = true;
    EXPECT_TRUE (component->keyStateChanged (true));
    EXPECT_TRUE (parts().panTool->isSelected());
    // A held key reports its state again. If that second report stored the pan tool as the one to
    // return to, the release below would not lead back to the placement tool.
    EXPECT_TRUE (component->keyStateChanged (true)) << "held: the pan tool stays";
    EXPECT_TRUE (parts().panTool->isSelected());
    spaceDown = false;
    EXPECT_TRUE (component->keyStateChanged (false));
    EXPECT_TRUE (placement->isSelected());

    // The space pressed in a text box is a blank, not the pan tool.
    component->addToDesktop (0);
    component->setVisible (true);
    juce::TextEditor editor;
    component->addAndMakeVisible (editor);
    editor.setBounds (100, 100, 100, 24);
    editor.grabKeyboardFocus();
    // The focus arrives through the message loop, so this waits for it, at most 50 times 10 ms.
    for (int i = 0; i < 50 && ! editor.hasKeyboardFocus (false); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (editor.hasKeyboardFocus (false));
    spaceDown = true;
    component->keyStateChanged (true);
    // The tool is what counts here; what keyStateChanged() returns while typing is left open.
    EXPECT_TRUE (placement->isSelected());
    spaceDown = false;
    component->removeChildComponent (&editor);
    component->removeFromDesktop();
}

// No picture is opened in this test. The space bar must then leave the tool alone, whereas T picks
// the placement tool even so.
TEST_F (MainWindowFixture, KeysWaitForAPictureAndTPicksThePlacementTool)
{
    bool spaceDown = true;
    parts().isKeyDown = [&spaceDown] (int code) { return code == juce::KeyPress::spaceKey && spaceDown; };
    component->activateDefaultTool();
    component->keyStateChanged (true);
    EXPECT_TRUE (component->getMainPlacementTool()->isSelected()) << "no picture: space does nothing";
    spaceDown = false;

    component->setActiveTool (parts().panTool.get());
    // The plain key, the shifted one and the one with the command modifier must all do.
    for (auto key : { juce::KeyPress ('t'), juce::KeyPress ('T', juce::ModifierKeys::shiftModifier, 'T'),
                      juce::KeyPress ('t', juce::ModifierKeys::commandModifier, 0) })
    {
        // Back to the pan tool before each key, or the switch made by the key before would let the
        // next one pass without doing anything.
        component->setActiveTool (parts().panTool.get());
        // The tool changes although the answer is false, so a caller must not take false to mean
        // that nothing happened.
        EXPECT_FALSE (component->keyPressed (key)) << "T is never reported as handled";
        EXPECT_TRUE (component->getMainPlacementTool()->isSelected());
    }
}

// Overlays add up: the controls come back when the last one is hidden, not the first. Exclusive
// mode is a second, separate hold, which enableControls() cannot lift and endExclusiveMode() does.
TEST_F (MainWindowFixture, OverlaysAndExclusiveModeHoldTheControlsOff)
{
    openPicture();
    juce::Component first, second;
    component->addChildComponent (first);
    component->addChildComponent (second);

    component->showOverlay (&first, false);
    component->showOverlay (&second, false);
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled);
    component->hideOverlay (&first);
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled) << "the second overlay is still up";
    component->hideOverlay (&second);
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
    // Hiding no overlay is allowed and leaves the controls on.
    component->hideOverlay (nullptr);
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);

    component->beginExclusiveMode (&first);
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled);
    component->enableControls();
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled) << "exclusive mode blocks enabling";
    component->endExclusiveMode();
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
    EXPECT_FALSE (component->getObjects().windowParts().exclusiveMode);

    // Both components live on the test's stack and are children of a window that outlasts them, so
    // they are taken out first.
    component->removeChildComponent (&first);
    component->removeChildComponent (&second);
}

TEST_F (MainWindowFixture, ActualSizeShowsOneDocumentPixelPerScreenPixel)
{
    // A 640 x 480 document shown through its 320 x 240 preview.
    openPicture();
    component->getObjects().window().commands.getManager()->invokeDirectly (0x3004, false);
    auto* canvas = component->getCanvas();
    ASSERT_NE (canvas, nullptr);
    // The canvas zoom counts from the preview: 640 document pixels over 320 preview pixels is 2,
    // so a zoom of 1 would show the document at half its size.
    EXPECT_FLOAT_EQ (canvas->getZoom(), 2.0f);
    // Takes the two opposite corners of the preview, in preview pixels, to the view. Their
    // distance must be the document's size, and their middle the canvas's middle.
    const auto left = canvas->imageToView ({ 0.0f, 0.0f }), right = canvas->imageToView ({ 320.0f, 240.0f });
    EXPECT_FLOAT_EQ (right.x - left.x, 640.0f);
    EXPECT_FLOAT_EQ (right.y - left.y, 480.0f);
    // Centred in the canvas.
    EXPECT_NEAR ((left.x + right.x) * 0.5f, (float) canvas->getWidth() * 0.5f, 0.5f);
    EXPECT_NEAR ((left.y + right.y) * 0.5f, (float) canvas->getHeight() * 0.5f, 0.5f);
}

TEST_F (MainWindowFixture, AboutBoxShowsNameCompanyAndVersionUntilClicked)
{
    openPicture();
    component->getObjects().window().commands.getManager()->invokeDirectly (0x4008, false);

    auto* box = dynamic_cast<SxInputCloseComponent*> (findChild (*component, "aboutBox"));
    ASSERT_NE (box, nullptr);
    // Centred across the window: (1024 - 400) / 2 = 312.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (312, 286, 400, 266));
    // Modal, and the main controls are off as under any overlay, so the box has to be closed
    // before work goes on.
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled);
    EXPECT_NE (findChild (*box, "aboutBoxRounded"), nullptr);

    struct Row
    {
        const char* name;
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // Three labels of one size in one column, 28 pixels apart: 33, 61, 89.
    const Row rows[] = {
        { "AboutBoxNameLabel", "Lumetra - x64", { 174, 33, 190, 20 } },
        { "AboutBoxCompanyLabel", "Quorlan Software", { 174, 61, 190, 20 } },
        { "AboutBoxVersionLabel", "Version : 1.1.2", { 174, 89, 190, 20 } },
    };
    for (auto& row : rows)
    {
        auto* label = dynamic_cast<juce::Label*> (findChild (*box, row.name));
        ASSERT_NE (label, nullptr) << row.name;
        EXPECT_EQ (label->getText(), juce::String (row.text));
        EXPECT_EQ (label->getBounds(), row.bounds) << row.name;
        EXPECT_EQ (label->getFont().getHeight(), 15.0f);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    }

    // Asks the box to close without a mouse click. It leaves the window during this call, so the
    // pointer is not used afterwards and the child is looked up again by name.
    box->closeRequested();
    EXPECT_EQ (findChild (*component, "aboutBox"), nullptr);
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
}

TEST_F (MainWindowFixture, WebPagesGoThroughTheLauncher)
{
    component->controlChanged (parts().productsButton);
    component->controlChanged (parts().infoButton); // the product's info button shows the tips
    component->getObjects().window().commands.getManager()->invokeDirectly (0x4001, false);
    component->getObjects().window().commands.getManager()->invokeDirectly (0x4002, false);

    // Three pages for four actions, in the order of the calls: the products button, then the two
    // commands. The info button adds no page and raises the tips counter instead.
    EXPECT_EQ (opened, juce::StringArray ({ "https://www.quorlan.com/products.html",
                                            "https://www.quorlan.com/lumetra/info-desktop.php",
                                            "https://www.quorlan.com/products.html" }));
    EXPECT_EQ (component->startupTipsShown, 1);

    // The preset folder opens in the file browser through its own seam.
    juce::Array<juce::File> revealed;
    auto previous = lumetra::app::installFolderRevealer ([&revealed] (const juce::File& f) { revealed.add (f); });
    component->getObjects().window().commands.getManager()->invokeDirectly (0x4006, false);
    // Put back before the checks: the installed function refers to the local list, and a failing
    // ASSERT leaves the test at once.
    lumetra::app::installFolderRevealer (previous);
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0].getFileName(), "EffectPresets");
}

TEST_F (MainWindowFixture, NewsButtonShowsTheCountUpToNine)
{
    struct Case
    {
        int show, count;
        bool visible;
        int shown;
    };
    // The first number decides whether the button is seen, the second what it counts. 12 is held
    // to 9, a count of 0 does not hide the button, and a hidden button still takes its 3.
    for (auto c : { Case { 1, 12, true, 9 }, Case { 1, 0, true, 0 }, Case { 0, 3, false, 3 }, Case { 1, 4, true, 4 } })
    {
        component->newsCountChanged (c.show, c.count);
        EXPECT_EQ (parts().newsButton->isVisible(), c.visible) << c.count;
        EXPECT_EQ (parts().newsButton->getCount(), c.shown) << c.count;
    }
}

TEST_F (MainWindowFixture, HostKindsChooseTheSaveButton)
{
    struct Case
    {
        int hostKind;
        bool getPhoto;
        juce::Rectangle<int> save;
        const char* tooltip;
    };
    const Case cases[] = {
        { hostStandalone, true, { 82, 1, 50, 30 }, "Save your image or project to your hard drive" },
        { hostPhotoshop, false, { 15, 5, 130, 24 }, "Save your image or project to your hard drive" },
        { hostLightroom, false, { 15, 5, 130, 24 }, "Save your image or project to your hard drive" },
    };
    for (auto& c : cases)
    {
        // A product of its own for each kind, since the kind is read while the interface is built;
        // changing it on the fixture's finished window would not rebuild the buttons.
        TestProduct product;
        product.initialise(); // as the program (a plug-in host would look for its request here)
        product.hostKind = c.hostKind;
        product.buildUserInterface();
        auto& p = product.getObjects().windowParts();
        // In a plug-in host there is no get-photo button at all, not just a hidden one, and the
        // save button takes its place as a wider one of another class.
        EXPECT_EQ (findChild (product, "getPhotoButton") != nullptr, c.getPhoto) << c.hostKind;
        EXPECT_EQ (p.savePhotoButton->getBounds(), c.save) << c.hostKind;
        EXPECT_EQ (dynamic_cast<SxRoundRectangleButton*> (p.savePhotoButton) != nullptr, ! c.getPhoto) << c.hostKind;
    }

    TestProduct lightroom;
    lightroom.initialise();
    lightroom.hostKind = hostLightroom;
    lightroom.buildUserInterface();
    // Read right after buildUserInterface(), with no call of setUpTooltips(), so this is the text
    // given during the build.
    EXPECT_EQ (lightroom.getObjects().windowParts().savePhotoButton->getTooltip(), "Apply your image back to Lightroom.");
}

TEST_F (MainWindowFixture, PictureOfTheWindow)
{
    openPicture();
    component->getCanvas()->fitToWindow (false);
    pressTab(); // both panels in view

    // The folder above the one that holds the test program: for a program in build/bin the
    // pictures go to build.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    auto write = [this, &folder] (const char* name)
    {
        const auto snapshot = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile (name);
        // An output stream opened on an existing file writes on at its end, so an old picture has
        // to go first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (snapshot, out);
    };
    EXPECT_TRUE (write ("main-window.png"));

    component->showAboutBox();
    EXPECT_TRUE (write ("main-window-about.png"));
    // Closed again so that TearDown() does not take the window apart with a modal box still up.
    if (auto* box = dynamic_cast<SxInputCloseComponent*> (findChild (*component, "aboutBox")))
        box->closeRequested();
}

namespace
{
// The least a layer needs to be put in the stack: it can make another of its kind and tell its
// class name, and it adds nothing to the picture handling.
class PlainLayer : public Layer
{
public:
    Layer* createNewInstance() const override { return new PlainLayer(); }
    juce::String getClassName() const override { return "PlainLayer"; }
};

// Answers with no canvas and no tools, so that layer controls can be made on their own, outside
// the real window's host.
struct NoCanvasHost : LayerControlsHost
{
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
};

// Layer controls with a fixed number of pages, which count the keys offered to them. takesKeys
// decides whether they claim a key or let it go on to the next in line.
class ThreePageControls : public LayerControls
{
public:
    using LayerControls::LayerControls;
    int getNumTabPages() const override { return 3; }
    bool keyPressed (const juce::KeyPress&) override
    {
        ++keysOffered;
        return takesKeys;
    }
    int keysOffered = 0;
    bool takesKeys = true;
};

// A tool that claims whatever key reaches it and counts them, so the count tells whether a key got
// past the layer's controls.
class KeyTool : public SxTool
{
public:
    KeyTool() : SxTool ("keyTool") {}
    bool keyPressed (const juce::KeyPress&) override
    {
        ++keys;
        return true;
    }
    int keys = 0;
};
} // namespace

TEST_F (MainWindowFixture, AdjustPanelShowsTheSelectedLayersPagesAndKeysGoToItFirst)
{
    openPicture();
    // The manager takes over the layer and hands back a plain pointer, which the test borrows for
    // as long as the layer stays in the stack.
    auto* layer = component->getLayerManager()->appendLayer (std::make_unique<PlainLayer>());
    component->getLayerManager()->selectLayer (layer, true);

    NoCanvasHost host;
    ThreePageControls controls (*layer, host);
    // The controls are created before the builder is asked to show their pages, and destroyed at
    // the end after the builder has let go of them.
    controls.createControls();
    component->getObjects().window().builder.showLayerControlsPages (&controls);
    EXPECT_EQ (parts().mainTabController->getNumPages(), 3);
    EXPECT_EQ (parts().tabSegmentController->getNumButtons(), 3);
    EXPECT_EQ (parts().mainTabController->getSelectedIndex(), 0);
    EXPECT_EQ (component->getObjects().windowParts().shownLayerControls, &controls);

    // The layer's controls first, then the active tool unless a render runs.
    KeyTool tool;
    component->setActiveTool (&tool);
    const juce::KeyPress key ('k');
    EXPECT_TRUE (component->keyPressed (key));
    // Claimed by the layer's controls, so the active tool is not asked.
    EXPECT_EQ (controls.keysOffered, 1);
    EXPECT_EQ (tool.keys, 0);

    controls.takesKeys = false;
    EXPECT_TRUE (component->keyPressed (key));
    EXPECT_EQ (tool.keys, 1);
    // While busy, a key that the controls refuse stops there: the tool's count stays at 1 and the
    // answer is false.
    component->getObjects().activity().setBusy (true);
    EXPECT_FALSE (component->keyPressed (key));
    EXPECT_EQ (tool.keys, 1);
    component->getObjects().activity().setBusy (false);

    // Space is taken, and does nothing else.
    EXPECT_TRUE (component->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (tool.keys, 1);

    // The tool and the controls live on the test's stack, so the window must forget both before
    // they go; showing nullptr also clears the pages.
    component->setActiveTool (nullptr);
    component->getObjects().window().builder.showLayerControlsPages (nullptr);
    EXPECT_EQ (parts().mainTabController->getNumPages(), 0);
    controls.destroyControls();
}

TEST_F (MainWindowFixture, ControlsAreToldApartByName)
{
    openPicture();
    // Takes the place of the system's file dialogs and keeps each request in a list, so that no
    // real dialog opens and the test can count them.
    lumetra::platform::ScriptedFileDialogs dialogs;

    struct Case
    {
        const char* name;
        const char* call; // recorded by the test product, or empty
    };
    const Case cases[] = {
        { "undoButton", "undo" },       { "redoButton", "redo" },         { "randomizeButton", "randomizeEffect" },
        { "pluginQuitAlertApplyButton", "" }, // only with a plug-in host
        { "somethingElse", "" },
    };
    for (auto& c : cases)
    {
        component->calls.clear();
        // A fresh button that is not part of the window and shares nothing but the name with the
        // real one, so the window can go by the name alone.
        juce::TextButton button (c.name);
        component->buttonClicked (&button);
        EXPECT_EQ (component->calls.joinIntoString (","), juce::String (c.call)) << c.name;
    }

    // Standalone, the get-photo and save buttons offer a photo or a project
    // in a list; in a plug-in host they ask for a picture and apply at once.
    juce::TextButton getPhoto ("getPhotoButton"), save ("savePhotoButton");
    for (auto* button : { &getPhoto, &save })
    {
        component->calls.clear();
        component->controlChanged (button);
        // Opening the list must not save yet; the choice is still to be made.
        EXPECT_TRUE (component->calls.isEmpty()) << button->getName();
        auto* list = component->getTopBarPopovers().getList();
        ASSERT_NE (list, nullptr);
        EXPECT_EQ (list->getName(), button == &save ? "saveProjectImageComboBox" : "openProjectImageComboBox");
        ASSERT_NE (list->getCallOutBox(), nullptr);
        // Closed before the next button opens its own list, so that getList() gives the one just
        // asked for.
        list->getCallOutBox()->dismiss();
    }
    EXPECT_TRUE (dialogs.requests.empty());

    // From here the same names mean something else: get-photo makes a file request at once, and
    // both apply buttons lead to saveOrApply(), which ran for neither of them while standalone.
    component->hostKind = hostPhotoshop;
    component->controlChanged (&getPhoto);
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Image Selection");
    for (auto* name : { "savePhotoButton", "pluginQuitAlertApplyButton" })
    {
        component->calls.clear();
        juce::TextButton apply (name);
        component->controlChanged (&apply);
        EXPECT_EQ (component->calls, juce::StringArray ("saveOrApply")) << name;
    }
    component->hostKind = hostStandalone;
}

TEST_F (MainWindowFixture, PreferencesSlideDownAsAnOverlayAndAwayAgain)
{
    openPicture();
    component->getObjects().window().commands.getManager()->invokeDirectly (0x2010, false);
    auto* panel = findChild (*component, "preferenceDialog");
    ASSERT_NE (panel, nullptr);
    // Starts just out of sight: 235 high from -236, it ends one pixel above the window. Across,
    // (1024 - 450) / 2 = 287.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (287, -236, 450, 235));
    // The resting place keeps the top 26 pixels above the window's edge, so the lower 209 are in
    // view.
    EXPECT_EQ (parts().preferencesAnimator.getComponentDestination (panel), juce::Rectangle<int> (287, -26, 450, 235));
    EXPECT_TRUE (panel->isCurrentlyModal (false));
    EXPECT_FALSE (component->getObjects().windowParts().controlsEnabled);
    parts().preferencesAnimator.cancelAllAnimations (true);

    juce::TextButton done ("savePreferenceDoneButton");
    component->controlChanged (&done);
    // Slides away further than it came from: from -308 its lower edge is at -73.
    EXPECT_EQ (parts().preferencesAnimator.getComponentDestination (panel), juce::Rectangle<int> (287, -308, 450, 235));
    parts().preferencesAnimator.cancelAllAnimations (true);
    // The end of the slide does not remove the panel; a timer does. It is run by hand here, as the
    // test has no message loop running, and with the overlay gone the controls come back.
    ASSERT_TRUE (component->isTimerRunning (timerHideFirstOverlay));
    component->timerCallback (timerHideFirstOverlay);
    EXPECT_EQ (findChild (*component, "preferenceDialog"), nullptr);
    EXPECT_TRUE (component->getObjects().windowParts().controlsEnabled);
}

TEST_F (MainWindowFixture, GetPhotoWaitsWhileAPictureIsShownWithTheControlsOff)
{
    // Asks for the command's info as a menu would and reads the disabled flag from a fresh record,
    // so each call tells the state at that moment.
    auto active = [this]
    {
        juce::ApplicationCommandInfo info (0x2011);
        component->getCommandInfo (0x2011, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    EXPECT_TRUE (active()) << "no picture yet";
    openPicture();
    EXPECT_TRUE (active());
    // The command is held off by the two together, a picture and controls that are off. Without a
    // picture the controls are off as well, yet the first check finds the command active, or no
    // first picture could be loaded.
    component->disableControls();
    EXPECT_FALSE (active()) << "a render or a dialog holds the picture";

    // Tab does nothing through the key state while the controls are off.
    parts().isKeyDown = [] (int code) { return code == juce::KeyPress::tabKey; };
    EXPECT_FALSE (component->keyStateChanged (true));
}
