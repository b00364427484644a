// The sliding alerts and the fade notice on the hand-driven clock: when
// they report, to whom, and when they are gone.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

using namespace lumetra::test;

namespace
{
// Records each report with the time it came and whether the overlay was
// still up then.
struct OwnerLog : SxControlChangedCallback
{
    // A report keeps the raw pointer for identity checks. It may outlive the component it names,
    // so compare it and do not dereference it once the alert can have been deleted.
    struct Report
    {
        juce::Component* component;
        juce::int64 at;
        int modalCount;
    };

    void controlChanged (juce::Component* c) override
    {
        // The time and the modal count are read inside the callback, because both may have changed
        // by the time the test looks. That is how a test can tell that the overlay was left before
        // the report came, and not merely by the end of the run.
        reports.push_back ({ c, SxClock::now(), juce::Component::getNumCurrentlyModalComponents() });
    }

    std::vector<Report> reports;
};

// Adds to the window fixture an owner that logs reports and a way to move the time. The alerts are
// created with new and expected to delete themselves, so the tests hold them by SafePointer, which
// turns null when the component goes.
class AlertComponentTest : public WidgetWindowTest
{
protected:
    // Moves the clock in 10 ms steps, ticking the animator of whatever is
    // still alive and firing due timers.
    template <class Alert>
    void run (juce::Component::SafePointer<Alert>& alert, int ms)
    {
        // The step is added inside the loop because the last one may be shorter: 25 ms runs as 10,
        // 10 and 5. With 0 ms nothing moves and no timer is fired.
        for (int done = 0; done < ms;)
        {
            const int step = juce::jmin (10, ms - done);
            clock.advance (step);
            done += step;

            // Checked anew on each step, since a timer fired in the step before may have deleted
            // the alert. The clock and the timers go on without it, which lets a test look for
            // late callbacks.
            if (alert != nullptr)
                alert->getAnimator().tick();

            SxClockMultiTimer::fireDueTimers();
        }
    }

    OwnerLog owner;
};

TEST_F (AlertComponentTest, AlertSlidesDownCentredAndHoldsTheOverlay)
{
    juce::Component::SafePointer<SxAlertComponent> alert (new SxAlertComponent (
        "ExceededLayers", "Too Many Layers", "Cannot add this as it will exceed the maximum number of layers.",
        &owner));

    EXPECT_EQ (alert->getParentComponent(), &host);
    EXPECT_EQ (alert->getName(), "ExceededLayers");
    // Centred in the 800 pixel wide host: (800 - 600) / 2 = 100. At y = -201 the 200 pixel high
    // alert ends at -1, just out of sight above the top edge.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_TRUE (host.beepOnOutsideClick);
    EXPECT_FALSE (host.controlsEnabled);

    EXPECT_EQ (alert->getFrame()->getBounds(), juce::Rectangle<int> (0, 0, 600, 200));
    EXPECT_EQ (alert->getPicture()->getBounds(), juce::Rectangle<int> (20, 55, 120, 120));
    EXPECT_EQ (alert->getTitleLabel()->getName(), "SxAlertLabel");
    EXPECT_EQ (alert->getTitleLabel()->getText(), "Too Many Layers");
    EXPECT_EQ (alert->getTitleLabel()->getBounds(), juce::Rectangle<int> (205, 35, 190, 23));
    EXPECT_EQ (alert->getMessage()->getBounds(), juce::Rectangle<int> (150, 55, 435, 90));
    EXPECT_EQ (alert->getMessage()->text, "Cannot add this as it will exceed the maximum number of layers.");
    EXPECT_EQ (alert->getDoneButton()->getName(), "sxAlertDoneButton");
    EXPECT_EQ (alert->getDoneButton()->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));
    ASSERT_EQ (alert->getDoneButton()->getNumChildComponents(), 1);
    EXPECT_EQ (alert->getDoneButton()->getChildComponent (0)->getName(), "doneLabel");

    // The slide takes 300 ms. It rests at y = -25, so the top 25 pixels of the frame stay above
    // the window.
    run (alert, 300);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -25, 600, 200));

    // Resting, it follows the main component's width.
    host.setSize (1000, 600);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, -25, 600, 200));
    host.setSize (800, 600);
}

TEST_F (AlertComponentTest, OkReportsAfterTheOverlayIsLeftAndTheAlertGoesAtSixHundred)
{
    juce::Component::SafePointer<SxAlertComponent> alert (
        new SxAlertComponent ("ExceededLayers", "Too Many Layers", "Message", &owner));

    alert->buttonClicked (alert->getDoneButton()); // while sliding in: ignored
    run (alert, 300);
    EXPECT_FALSE (alert->isClosing());

    // Taken before the click, so that the report's time can be checked as a distance from it,
    // whatever the clock read at the start.
    const auto clickedAt = clock.now;
    clickOn (*alert->getDoneButton());
    EXPECT_TRUE (alert->isClosing());
    clickOn (*alert->getDoneButton()); // a second click changes nothing
    alert->buttonClicked (alert->getDoneButton());

    // Stops one 10 ms step short of the 300 ms slide, so that the next step shows the report
    // coming at the end of the slide and not earlier.
    run (alert, 290);
    EXPECT_TRUE (owner.reports.empty());
    run (alert, 10);
    // With a height of 200 the bottom edge is now at -72, well above the window. The alert still
    // exists here, as its deletion comes 300 ms later.
    EXPECT_EQ (alert->getY(), -272);
    ASSERT_EQ (owner.reports.size(), 1u);
    EXPECT_EQ (owner.reports[0].component, alert.getComponent());
    EXPECT_EQ (owner.reports[0].at - clickedAt, 300);
    EXPECT_EQ (owner.reports[0].modalCount, 0); // the overlay was left first
    EXPECT_TRUE (host.controlsEnabled);

    alert->buttonClicked (alert->getDoneButton()); // slid out, not yet gone: still nothing new
    run (alert, 290);
    EXPECT_NE (alert.getComponent(), nullptr);
    run (alert, 10);
    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_EQ (owner.reports.size(), 1u);
    EXPECT_EQ (host.getNumChildComponents(), 0);
}

TEST_F (AlertComponentTest, AlertWithoutOwnerOnlySlidesAwayAndGoes)
{
    // With a null owner there is nobody to report to. The test shows that the slide and the
    // deletion do not depend on a report.
    juce::Component::SafePointer<SxAlertComponent> alert (new SxAlertComponent ("a", "T", "M", nullptr));
    run (alert, 300);
    alert->buttonClicked (alert->getDoneButton());
    // Covers the 300 ms slide out and the 300 ms wait before the deletion in one go.
    run (alert, 600);
    EXPECT_EQ (alert.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

// One row of the table below: the button to click, and what the owner should then see.
struct PluginCase
{
    const char* name;
    enum Which { apply, quit, cancel } which;
    int reportAfter;      // ms after the click
    bool reportsTheAlert; // else the clicked button
    bool deleted;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PluginCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo (const PluginCase& c, std::ostream* os)
{
    *os << c.name;
}

class PluginAlertButtons : public AlertComponentTest,
                           public ::testing::WithParamInterface<PluginCase>
{
};

TEST_P (PluginAlertButtons, ReportWhatAndWhenTheButtonSays)
{
    const auto& c = GetParam();
    juce::Component::SafePointer<SxPluginAlertComponent> alert (new SxPluginAlertComponent (
        "pluginQuitAlert", "Quit or Apply?", "Plugin is active, would you like to Quit or Apply?", &owner));

    EXPECT_EQ (alert->getPicture()->getBounds(), juce::Rectangle<int> (40, 40, 130, 130));
    EXPECT_EQ (alert->getTitleLabel()->getBounds(), juce::Rectangle<int> (220, 35, 190, 23));
    EXPECT_EQ (alert->getMessageLabel()->getBounds(), juce::Rectangle<int> (220, 55, 380, 70));
    EXPECT_EQ (alert->applyButton->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
    EXPECT_EQ (alert->quitButton->getBounds(), juce::Rectangle<int> (366, 135, 97, 31));
    EXPECT_EQ (alert->cancelButton->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));
    EXPECT_EQ (alert->quitButton->getNormalImage(), standInPicture ("butn_blk-dialog-r"));
    EXPECT_EQ (alert->quitButton->getDownImage(), standInPicture ("butn_blu-dialog-r-down"));

    run (alert, 300);
    // The cancel case deletes the alert and empties the SafePointer, so the address is kept here
    // for the comparison below. It is only compared, never followed.
    auto* const alertItself = alert.getComponent();
    juce::Button* button = c.which == PluginCase::apply  ? alert->applyButton
                         : c.which == PluginCase::quit   ? alert->quitButton
                                                         : alert->cancelButton;
    const auto clickedAt = clock.now;
    clickOn (*button);

    // The overlay is left at once, whatever the button.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // 700 ms is past the 600 ms after which a plain alert goes, so both a missing and a wrongly
    // made deletion would show. Exactly one report is allowed in that time.
    run (alert, 700);
    ASSERT_EQ (owner.reports.size(), 1u);
    EXPECT_EQ (owner.reports[0].at - clickedAt, c.reportAfter);
    EXPECT_EQ (owner.reports[0].component,
               c.reportsTheAlert ? static_cast<juce::Component*> (alertItself) : button);
    EXPECT_EQ (alert.getComponent() == nullptr, c.deleted);

    if (alert != nullptr)
        EXPECT_EQ (alert->getY(), -272); // left hidden above the edge
}

// Apply reports its button in the same instant as the click, quit reports its button after the
// slide, and cancel reports the alert itself after the slide. Just the cancel case ends with the
// alert deleted. The lambda makes the case name part of the test name, so names must be unique and
// hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Buttons, PluginAlertButtons,
                          ::testing::Values (PluginCase { "apply", PluginCase::apply, 0, false, false },
                                             PluginCase { "quit", PluginCase::quit, 300, false, false },
                                             PluginCase { "cancel", PluginCase::cancel, 300, true, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
class FadeMessageTest : public AlertComponentTest
{
};

TEST_F (FadeMessageTest, FadesInHoldsFadesOutAndGoes)
{
    juce::Component panel;
    host.addAndMakeVisible (panel);
    panel.setBounds (100, 100, 400, 300);

    const auto madeAt = clock.now;
    juce::Component::SafePointer<SxAlertFadeMessage> notice (
        new SxAlertFadeMessage ("sxInfoWizardFadeMessage", "Registered", 800, &panel));

    EXPECT_EQ (notice->getParentComponent(), &panel);
    EXPECT_EQ (notice->getBounds(), panel.getLocalBounds());
    EXPECT_FLOAT_EQ (notice->getAlpha(), 0.0f);
    EXPECT_EQ (notice->getPicture()->getBounds(), juce::Rectangle<int> (82, 51, 236, 169));
    EXPECT_EQ (notice->getLabel()->getName(), "SxAlertFadeMessageLabel");
    EXPECT_EQ (notice->getLabel()->getText(), "Registered");
    EXPECT_EQ (notice->getLabel()->getBounds(), juce::Rectangle<int> (23, 64, 190, 40));

    // Halfway through the 800 ms fade in. Strict bounds are used so that the test does not depend
    // on the exact curve.
    run (notice, 400);
    EXPECT_GT (notice->getAlpha(), 0.0f);
    EXPECT_LT (notice->getAlpha(), 1.0f);

    run (notice, 410); // 810 ms
    EXPECT_FLOAT_EQ (notice->getAlpha(), 1.0f);
    run (notice, 2290 - 810); // 2290 ms: still held
    EXPECT_FLOAT_EQ (notice->getAlpha(), 1.0f);
    EXPECT_TRUE (notice->isVisible());

    int elapsed = 2290;
    // Steps singly to find the moment of deletion to within 10 ms. The limit of 4000 ends the loop
    // if the notice never goes, and the check after it then fails.
    while (notice != nullptr && elapsed < 4000)
    {
        run (notice, 10);
        elapsed += 10;
    }

    EXPECT_EQ (notice.getComponent(), nullptr);
    EXPECT_GE (elapsed, 3100);
    EXPECT_LE (elapsed, 3110);
    // Shows that the counted steps and the clock agree, so the bounds above really measure the
    // time since the notice was made.
    EXPECT_EQ (clock.now - madeAt, elapsed);
    host.removeChildComponent (&panel);
}

TEST_F (FadeMessageTest, PressRemovesItAtOnceAndNoTimerFiresAfterwards)
{
    // One press in each stage: before the first tick, during the fade in, while held, and during
    // the fade out, which lies between 2290 and about 3100 ms.
    for (int pressAt : { 0, 500, 1500, 2500 })
    {
        juce::Component::SafePointer<SxAlertFadeMessage> notice (
            new SxAlertFadeMessage ("notice", "Registered", 800, nullptr));
        // A null parent puts the notice on the main component.
        EXPECT_EQ (notice->getParentComponent(), &host);
        run (notice, pressAt);
        ASSERT_NE (notice.getComponent(), nullptr);

        if (notice->isVisible())
        {
            click ({ 5, 5 });
        }
        else
        {
            // Fading out, a snapshot stands in its place: the press goes to the notice itself.
            notice->mouseDown (makeMouseEvent (*notice, {}, 0, {}));
        }

        EXPECT_EQ (notice.getComponent(), nullptr) << pressAt;
        // The notice is gone, so this moves just the clock and the timers. 4000 ms is longer than
        // its whole life of about 3100 ms, so a timer left behind would come due here.
        run (notice, 4000);
    }
}
} // namespace
