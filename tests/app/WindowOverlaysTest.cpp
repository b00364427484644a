// The main window's overlays on their own, in a bare window: the preferences
// panel is made once, is the window's overlay while it shows, ignores a close
// while it still slides and goes at the end of its slide away; the tooltip
// window follows the setting (shown when there are no settings); the about
// box names the product.

#include "app/window/WindowOverlays.h"

#include "tests/support/TestSupport.h"
#include "widgets/SxSimpleComponents.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct WindowOverlaysFixture : ::testing::Test
{
    WindowOverlaysFixture()
    {
        // The settings file lies in the test's own temporary folder, so nothing is read from or
        // written to the user's settings.
        settings = std::make_unique<juce::PropertiesFile> (folder.getChildFile ("settings.xml"),
                                                           juce::PropertiesFile::Options());
        window.setSize (1024, 768);
    }

    // This body runs before the members are destroyed. The animations are cancelled first, with
    // false so that components are not moved to their end positions, and then the remaining
    // children are deleted, because a juce::Component does not delete its children itself.
    ~WindowOverlaysFixture() override
    {
        overlays.hideTooltips();
        parts.preferencesAnimator.cancelAllAnimations (false);
        window.deleteAllChildren();
    }

    WindowOverlays::Hooks hooks()
    {
        // No real timer is started: the hook just notes the id, and the test calls timerFired when
        // it wants the time to be up. The overlay hooks likewise turn calls into text, such as
        // "show preferenceDialog", so that their order can be compared.
        return { [this] { return withSettings ? settings.get() : nullptr; },
                 [this] { return &lookAndFeel; },
                 [] { return juce::String ("Product"); },
                 [this] (int timerId, int) { timers.push_back (timerId); },
                 [this] (juce::Component* c) { overlayCalls.add ("show " + c->getName()); },
                 [this] (juce::Component* c) { overlayCalls.add ("hide " + c->getName()); } };
    }

    // Looks at direct children only and returns the first with that name, or null.
    juce::Component* findChild (const juce::String& name)
    {
        for (auto* child : window.getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }

    lumetra::test::TemporaryFolder folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    bool withSettings = true;
    juce::LookAndFeel_V4 lookAndFeel;
    std::vector<int> timers;
    juce::StringArray overlayCalls;
    juce::Component window;
    MainWindowParts parts;
    // Comes last because it is given parts and window and hooks into the members above; it is also
    // destroyed before them.
    WindowOverlays overlays { parts, window, hooks() };
};
} // namespace

TEST_F (WindowOverlaysFixture, PreferencesAreMadeOnceAndGoAtTheEndOfTheirSlideAway)
{
    // Without a panel the close must not even ask for a timer, or a later timeout would find
    // nothing to remove.
    overlays.closePreferences(); // nothing to close
    EXPECT_TRUE (timers.empty());

    overlays.showPreferences();
    overlays.showPreferences();
    auto* panel = findChild ("preferenceDialog");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (window.getNumChildComponents(), 1) << "one panel for two requests";
    EXPECT_EQ (overlayCalls, juce::StringArray ("show preferenceDialog"));

    overlays.closePreferences();
    EXPECT_TRUE (timers.empty()) << "still sliding down: the close is ignored";

    // Passing true jumps the panel to its end position and ends the slide, which replaces waiting
    // for the animation. After this the close is accepted.
    parts.preferencesAnimator.cancelAllAnimations (true);
    overlays.closePreferences();
    // Exactly one timer is expected in total, which also proves that the two earlier closes asked
    // for none.
    ASSERT_EQ (timers, std::vector<int> ({ timerHideFirstOverlay }));
    EXPECT_NE (findChild ("preferenceDialog"), nullptr) << "it stays while it slides away";

    // False means the timer id is not one handled here, so the panel must outlast this call and go
    // with timerHideFirstOverlay.
    EXPECT_FALSE (overlays.timerFired (timerPanelClosed));
    parts.preferencesAnimator.cancelAllAnimations (true);
    EXPECT_TRUE (overlays.timerFired (timerHideFirstOverlay));
    EXPECT_EQ (findChild ("preferenceDialog"), nullptr);
    EXPECT_EQ (parts.preferencesPanel, nullptr);
    EXPECT_EQ (overlayCalls, juce::StringArray ({ "show preferenceDialog", "hide preferenceDialog" }));

    // A new request makes a new panel.
    overlays.showPreferences();
    EXPECT_NE (findChild ("preferenceDialog"), nullptr);
}

TEST_F (WindowOverlaysFixture, TheTooltipWindowFollowsTheSetting)
{
    struct Case
    {
        const char* label;
        bool withSettings;
        const char* stored; // null: nothing stored
        bool shown;
    };
    // The first two rows fix the default: missing settings and a missing entry both count as
    // switched on, and just a stored false hides the tooltips.
    const Case cases[] = {
        { "no settings", false, nullptr, true },
        { "nothing stored", true, nullptr, true },
        { "switched on", true, "1", true },
        { "switched off", true, "0", false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Clears away the window of the row before; otherwise a window left from "switched on"
        // could be mistaken for a result of the next row.
        overlays.hideTooltips();
        settings->clear();
        withSettings = c.withSettings;
        // The text becomes a bool before it is stored: "1" is stored as true and "0" as false,
        // while null leaves the entry out.
        if (c.stored != nullptr)
            settings->setValue ("showToolTips", juce::String (c.stored) == "1");
        overlays.showTooltips();
        EXPECT_EQ (parts.tooltipWindow != nullptr, c.shown);
        // The pointer is null in the "switched off" row, so the look and feel may be asked for
        // only when a window is expected.
        if (c.shown)
            EXPECT_EQ (&parts.tooltipWindow->getLookAndFeel(), &lookAndFeel);
    }
}

TEST_F (WindowOverlaysFixture, TheAboutBoxNamesTheProduct)
{
    overlays.showAboutBox();
    auto* box = findChild ("aboutBox");
    ASSERT_NE (box, nullptr);
    // Collects the labels in child order and passes over other components, so the expected list
    // fixes both the texts and the order in which the box adds them.
    juce::StringArray texts;
    for (auto* child : box->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    // The first text is built from the name the hook returns; the version is written out here and
    // has to change together with the one in the box.
    EXPECT_EQ (texts, juce::StringArray ({ "Product - x64", "Quorlan Software", "Version : 1.1.2" }));
}
