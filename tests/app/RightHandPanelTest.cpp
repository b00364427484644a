// The right-hand panel on its own, in a small window of stand-in parts: the
// panels the user left open come back at start, Tab hides what is shown and
// shows both when nothing is, and the splitter's proportions are stored only
// in the layers mode and only when asked.

#include "app/window/RightHandPanel.h"

#include "tests/support/TestSupport.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The preset browser's stand-in: it hears its own buttons' names and slides
// at once, up into view or down out of it.
struct StandInBrowser : juce::Component,
                        juce::Button::Listener
{
    void buttonClicked (juce::Button* button) override
    {
        heard.add (button->getName());
        const int bottom = getParentComponent()->getHeight();
        if (button->getName() == "upArrowButton")
            setTopLeftPosition (0, bottom - getHeight());
        else if (button->getName() == "presetArrowDownButton")
            setTopLeftPosition (0, bottom);
    }

    juce::StringArray heard;
};

struct RightHandPanelFixture : ::testing::Test
{
    RightHandPanelFixture()
    {
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("settings.xml"),
                                                           juce::PropertiesFile::Options());
        window.setSize (1024, 768);
        topBar.setComponentID ("topBar");
        window.addAndMakeVisible (topBar);
        topBar.setBounds (0, 0, 1024, 33);
        browser.setComponentID ("presetControlComponent");
        window.addAndMakeVisible (browser);
        browser.setBounds (0, 768, 1024, 140); // below the window: hidden
        panel.setComponentID ("effectControlComponent");
        window.addAndMakeVisible (panel);
        panel.setBounds (1024, 33, 256, 735); // beyond the right edge: hidden
        window.addAndMakeVisible (arrowRight);
        window.addAndMakeVisible (leftArrow);

        parts.presetBrowser = &browser;
        parts.effectControlPanel = &panel;
        parts.arrowRightButton = &arrowRight;
        parts.leftArrowButton = &leftArrow;
    }

    ~RightHandPanelFixture() override { parts.panelAnimator.cancelAllAnimations (false); }

    RightHandPanel::Hooks hooks()
    {
        return { [this] { return withSettings ? settings.get() : nullptr; },
                 [this] (int timerId, int) { timers.push_back (timerId); },
                 [this] (juce::Component* control)
                 {
                     clicked.add (control->getName());
                     // The window's dispatch: the show arrow shows the panel.
                     if (control == &leftArrow)
                         rightHandPanel.show();
                 },
                 [this] { return layersMode; } };
    }

    // Puts the browser and the panel in or out of view, as nothing else
    // placed them.
    void place (bool browserShown, bool panelShown)
    {
        for (juce::Component* c : { (juce::Component*) &browser, (juce::Component*) &panel })
            sxSetPositioner (*c, nullptr);
        browser.setTopLeftPosition (0, browserShown ? 768 - 140 : 768);
        panel.setBounds (panelShown ? 1024 - 256 : 1024, 33, 256, 735);
    }

    // Ends every slide at once and runs the timers that finish them.
    void settle()
    {
        parts.panelAnimator.cancelAllAnimations (true);
        for (int id : timers)
            rightHandPanel.timerFired (id);
        timers.clear();
    }

    bool browserShown() const { return ! rightHandPanel.isPresetBrowserHidden(); }
    bool panelShown() const { return ! rightHandPanel.isHidden(); }

    lumetra::test::TemporaryFolder folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool withSettings = true;
    bool layersMode = false;
    std::vector<int> timers;
    juce::StringArray clicked;

    juce::Component window;
    juce::Component topBar;
    StandInBrowser browser;
    SxColorComponent panel;
    SxImageButton arrowRight { "arrowRightButton" };
    SxImageButton leftArrow { "leftArrowButton" };
    MainWindowParts parts;
    RightHandPanel rightHandPanel { parts, window, hooks() };
};
} // namespace

TEST_F (RightHandPanelFixture, PanelsLeftOpenComeBackAtStart)
{
    struct Case
    {
        const char* label;
        bool withSettings;
        const char* browserOpened; // the stored value, or null: none stored
        const char* panelOpened;
        bool browserAfter, panelAfter;
    };
    const Case cases[] = {
        { "no settings: both open", false, nullptr, nullptr, true, true },
        { "nothing stored: both open", true, nullptr, nullptr, true, true },
        { "both left open", true, "1", "1", true, true },
        { "the browser left closed", true, "0", "1", false, true },
        { "the panel left closed", true, "1", "0", true, false },
        { "both left closed", true, "0", "0", false, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        place (false, false);
        browser.heard.clear();
        clicked.clear();
        settings->clear();
        withSettings = c.withSettings;
        if (c.browserOpened != nullptr)
            settings->setValue ("PresetManagerOpened", juce::String (c.browserOpened) == "1");
        if (c.panelOpened != nullptr)
            settings->setValue ("effectControlComponentOpened", juce::String (c.panelOpened) == "1");

        rightHandPanel.restoreAtStart();
        settle();
        EXPECT_EQ (browserShown(), c.browserAfter);
        EXPECT_EQ (panelShown(), c.panelAfter);
        // The panel comes back as a click of its show arrow would bring it.
        EXPECT_EQ (clicked, c.panelAfter ? juce::StringArray ("leftArrowButton") : juce::StringArray());
    }

    // What is already shown is not asked to show again.
    browser.heard.clear();
    clicked.clear();
    rightHandPanel.restoreAtStart();
    EXPECT_TRUE (browser.heard.isEmpty());
    EXPECT_TRUE (clicked.isEmpty());
}

TEST_F (RightHandPanelFixture, TabHidesWhatIsShownAndShowsBothWhenNothingIs)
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
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        place (c.browserBefore, c.panelBefore);
        rightHandPanel.toggle();
        settle();
        EXPECT_EQ (browserShown(), c.browserAfter);
        EXPECT_EQ (panelShown(), c.panelAfter);
        // The stored state follows the panel.
        EXPECT_EQ (settings->getBoolValue ("effectControlComponentOpened", false), c.panelAfter);
    }
}

TEST_F (RightHandPanelFixture, ASlideThatRunsIgnoresTheNextClick)
{
    rightHandPanel.show();
    ASSERT_EQ (timers, std::vector<int> ({ timerPanelOpened }));
    rightHandPanel.hide();
    rightHandPanel.show();
    EXPECT_EQ (timers, std::vector<int> ({ timerPanelOpened })) << "no second slide while the first runs";

    settle();
    EXPECT_TRUE (panelShown());
    EXPECT_FALSE (leftArrow.isEnabled());
    EXPECT_TRUE (arrowRight.isEnabled());
    EXPECT_FALSE (rightHandPanel.timerFired (timerFocusCanvas)) << "not a panel timer";
}

TEST_F (RightHandPanelFixture, SplitterProportionsAreStoredInTheLayersModeWhenAsked)
{
    SxComponent layers ("layers"), adjust ("adjust");
    GenericAppComponentStretchableLayoutResizerBar splitter (&parts.splitterLayout, 1, window);
    for (juce::Component* c : { (juce::Component*) &layers, (juce::Component*) &splitter, (juce::Component*) &adjust })
    {
        panel.addAndMakeVisible (c);
        c->setSize (256, 0); // the width is the panel's; the layout sets the heights
    }
    parts.layersPanel = &layers;
    parts.splitterBar = &splitter;
    parts.adjustPanel = &adjust;
    panel.setSize (256, 608);
    settings->setValue ("layerSplitterBarSize", -0.5);
    settings->setValue ("controlSplitterBarSize", -0.5);
    rightHandPanel.restoreProportions();

    auto stored = [this] { return settings->getDoubleValue ("layerSplitterBarSize", 0.0); };

    layersMode = false;
    rightHandPanel.layOut (true);
    EXPECT_EQ (layers.getHeight(), 0) << "outside the layers mode nothing is laid out";

    layersMode = true;
    settings->setValue ("layerSplitterBarSize", 1.0); // a mark: what layOut stores replaces it
    rightHandPanel.layOut (false);
    // Equal shares on either side of the splitter, over the panel's height.
    const int half = layers.getHeight();
    EXPECT_GT (half, 250);
    EXPECT_EQ (splitter.getBounds(), juce::Rectangle<int> (0, half, 256, 8));
    EXPECT_EQ (adjust.getBounds(), juce::Rectangle<int> (0, half + 8, 256, 608 - half - 8));
    EXPECT_EQ (stored(), 1.0) << "a resize alone stores nothing";

    rightHandPanel.layOut (true);
    EXPECT_NEAR (stored(), -half / 608.0, 1e-6);
    EXPECT_NEAR (settings->getDoubleValue ("controlSplitterBarSize", 0.0), -(608 - half - 8) / 608.0, 1e-6);

    // A stored value beyond the item's limits is clamped by the layout.
    settings->setValue ("layerSplitterBarSize", -0.95);
    settings->setValue ("controlSplitterBarSize", -0.05);
    rightHandPanel.restoreProportions();
    rightHandPanel.layOut (false);
    EXPECT_LE (layers.getHeight(), (int) std::ceil (0.8 * 608));
    for (auto* c : { (juce::Component*) &layers, (juce::Component*) &splitter, (juce::Component*) &adjust })
        panel.removeChildComponent (c);
}
