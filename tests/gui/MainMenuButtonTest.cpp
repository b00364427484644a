// The top-bar buttons: what they report to the main component while held,
// their frame pictures, and the count badge.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxMainMenuButton.h"

using namespace lumetra::test;

namespace
{
// Checks what the top-bar buttons tell the component they sit in, through the fixture's window and
// simulated mouse. addButton() places a button in the host, mouse() then moves, presses and
// releases at window positions, and the host collects the controls that reported a change in
// changedControls. reportsFrom() counts the entries of one button, so a test can tell its reports
// from those of other controls. The badge test leaves the mouse out and drives the count directly.
class MainMenuButtonTest : public WidgetWindowTest
{
protected:
    SxMainMenuButton* addButton()
    {
        auto* button = new SxMainMenuButton ("originalButton", standInPicture ("icon_original"), "Show the original");
        host.addAndMakeVisible (button);
        button->setTopLeftPosition (100, 100);
        return button;
    }

    int reportsFrom (juce::Component* c) const
    {
        int n = 0;
        for (auto* changed : host.changedControls)
            n += changed == c ? 1 : 0;
        return n;
    }
};

TEST_F (MainMenuButtonTest, SizedFromItsFrameWithTheIconCentred)
{
    auto* button = addButton();
    EXPECT_EQ (button->getWidth(), 51);
    EXPECT_EQ (button->getHeight(), 30);
    EXPECT_EQ (button->getTooltip(), "Show the original");
    EXPECT_EQ (button->getName(), "originalButton");
    // The 10 x 10 icon in the 51 x 30 frame: (51 - 10) / 2 rounds down to 20, and (30 - 10) / 2 is
    // 10.
    EXPECT_EQ (button->getIcon()->getBounds(), juce::Rectangle<int> (20, 10, 10, 10));

    EXPECT_FLOAT_EQ (button->getImageSettings().normalOpacity, 0.0f);
    EXPECT_FLOAT_EQ (button->getImageSettings().overOpacity, 1.0f);
    EXPECT_EQ (button->getDownImage(), standInPicture ("butn_tool-down"));
    button->setHighlighted (true);
    EXPECT_FLOAT_EQ (button->getImageSettings().normalOpacity, 1.0f);
    button->setHighlighted (false);
    EXPECT_FLOAT_EQ (button->getImageSettings().normalOpacity, 0.0f);
}

TEST_F (MainMenuButtonTest, ReportsPressLeaveAndReleaseOnlyWhenAsked)
{
    auto* button = addButton();
    // The button stands at 100, 100 and is 51 x 30, so 110, 110 hits it and 400, 400 is well clear
    // of it.
    const juce::Point<int> inside (110, 110), outside (400, 400);

    struct Case
    {
        const char* name;
        bool notify, enabled, leaveWhilePressed;
        int reports;
    };

    const Case cases[] = {
        { "silent", false, true, false, 0 },
        { "pressRelease", true, true, false, 2 },
        { "pressLeaveRelease", true, true, true, 3 },
        { "disabled", true, false, true, 0 },
    };

    for (const auto& c : cases)
    {
        // The cases share one button and one host, so the reports of the case before must go
        // first.
        host.changedControls.clear();
        button->notifyOnPress = c.notify;
        button->setEnabled (c.enabled);

        // Moved in with the mouse button up, so that the press starts on the button and is not
        // dragged onto it.
        mouse (inside, false);
        mouse (inside, true);
        EXPECT_EQ (button->isPressed(), c.notify && c.enabled) << c.name;

        if (c.leaveWhilePressed)
        {
            mouse (outside, true);
            EXPECT_FALSE (button->isPressed()) << c.name;
        }

        mouse (c.leaveWhilePressed ? outside : inside, false);
        EXPECT_FALSE (button->isPressed()) << c.name;
        mouse (outside, false); // leaving after the release tells nothing
        EXPECT_EQ (reportsFrom (button), c.reports) << c.name;
        EXPECT_EQ (host.changedControls.size(), c.reports) << c.name;
    }
}

TEST_F (MainMenuButtonTest, BadgeShowsTheCountClampedToOneDigit)
{
    auto* button = new SxNotifyButton ("newsButton", standInPicture ("icon_news"), "News");
    host.addAndMakeVisible (button);
    EXPECT_EQ (button->getBadge().getBounds(), juce::Rectangle<int> (28, 11, 16, 16));
    EXPECT_FALSE (button->getBadge().isVisible());
    EXPECT_EQ (button->getNumberLabel().getText(), "0");

    struct Case
    {
        int given, stored;
    };

    // The count is held to 0 to 9: 12 is stored as 9 and -3 as 0. The closing 0 follows a 9, so it
    // also shows that a visible badge is hidden again.
    for (const auto c : { Case { 3, 3 }, Case { -3, 0 }, Case { 12, 9 }, Case { 9, 9 }, Case { 0, 0 } })
    {
        button->setCount (c.given);
        EXPECT_EQ (button->getCount(), c.stored) << c.given;
        EXPECT_EQ (button->getNumberLabel().getText(), juce::String (c.stored));
        EXPECT_EQ (button->getBadge().isVisible(), c.stored != 0);
        EXPECT_EQ (button->getNumberLabel().isVisible(), c.stored != 0);
    }

    EXPECT_EQ (button->getNumberLabel().getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
}
} // namespace
