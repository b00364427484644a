// The call-out box: where it goes, what dismisses it, and that its listener
// hears of it once.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCallOutBox.h"

using namespace lumetra::test;

namespace
{
struct PlaceCase
{
    const char* name;
    juce::Rectangle<int> target;
    bool verticalOnly;
    juce::Rectangle<int> expected;
};

void PrintTo (const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class CallOutPlacement : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P (CallOutPlacement, ChoosesTheFirstPlaceThatNeedsLeastShifting)
{
    const auto& c = GetParam();
    const juce::Rectangle<int> area (0, 0, 800, 600);
    EXPECT_EQ (SxCallOutBox::placeBox ({ 300, 400 }, c.target, area, c.verticalOnly), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Places, CallOutPlacement,
    ::testing::Values (
        PlaceCase { "roomBelow", { 300, 10, 40, 20 }, false, { 170, 30, 300, 400 } },
        PlaceCase { "roomAbove", { 300, 560, 40, 20 }, true, { 170, 160, 300, 400 } },
        // Beside the target there is room, above and below there is not.
        PlaceCase { "besideAllowed", { 10, 280, 20, 40 }, false, { 30, 100, 300, 400 } },
        PlaceCase { "verticalOnlyNeverBeside", { 10, 280, 20, 40 }, true, { 0, 200, 300, 400 } },
        PlaceCase { "leftWhenRightIsFull", { 770, 280, 20, 40 }, false, { 470, 100, 300, 400 } }),
    [] (const auto& info) { return std::string (info.param.name); });

struct CloseLog : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { closed.add (c); }
    juce::Array<juce::Component*> closed;
};

class CallOutBoxTest : public WidgetWindowTest
{
protected:
    SxCallOutBox* openBox()
    {
        content.setSize (200, 100);
        auto* box = new SxCallOutBox (content, { 300, 50, 40, 20 }, &host, true);
        box->closeListener = &log;
        host.showOverlay (box, false);
        box->grabKeyboardFocus();
        return box;
    }

    juce::Component content;
    CloseLog log;
};

TEST_F (CallOutBoxTest, HoldsItsContentInsideTheBorderAndPointsAtTheTarget)
{
    juce::Component::SafePointer<SxCallOutBox> box (openBox());
    EXPECT_EQ (box->getParentComponent(), &host);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (200, 70, 240, 140));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (20, 20, 200, 100));
    EXPECT_EQ (box->getArrowTip(), juce::Point<float> (320.0f, 70.0f));

    juce::Image canvas (juce::Image::ARGB, box->getWidth(), box->getHeight(), true);
    {
        juce::Graphics g (canvas);
        box->paint (g);
    }
    EXPECT_EQ (canvas.getPixelAt (120, 90), juce::Colour (59, 59, 59));

    box->fillAlpha = 0.75f;
    canvas.clear (canvas.getBounds());
    {
        juce::Graphics g (canvas);
        box->paint (g);
    }
    EXPECT_NEAR (canvas.getPixelAt (120, 90).getFloatAlpha(), 0.75f, 0.01f);

    // The content is given back when the box goes.
    box->dismiss();
    pump();
    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (content.getParentComponent(), nullptr);
}

TEST_F (CallOutBoxTest, EveryWayOfClosingTellsTheListenerOnce)
{
    enum How { escape, hidden, dismissCall, releaseOutside };

    for (auto how : { escape, hidden, dismissCall, releaseOutside })
    {
        log.closed.clear();
        juce::Component::SafePointer<SxCallOutBox> box (openBox());
        ASSERT_TRUE (box->isCurrentlyModal());

        switch (how)
        {
            case escape: EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case hidden: box->setVisible (false); break;
            case dismissCall: box->dismiss(); break;
            case releaseOutside:
                mouse ({ 700, 500 }, false);
                mouse ({ 700, 500 }, true);
                EXPECT_TRUE (log.closed.isEmpty()); // a press alone closes nothing
                EXPECT_TRUE (box->isVisible());
                mouse ({ 700, 500 }, false);
                break;
        }

        ASSERT_EQ (log.closed.size(), 1) << how;
        EXPECT_EQ (log.closed[0], box.getComponent());
        ASSERT_NE (box.getComponent(), nullptr); // freed only after the message
        EXPECT_TRUE (box->isDismissed());
        EXPECT_FALSE (box->isVisible());
        EXPECT_FALSE (box->isCurrentlyModal());
        EXPECT_EQ (box->closeListener, nullptr);
        EXPECT_TRUE (host.controlsEnabled);

        box->dismiss();
        sxRequestClose (box);
        EXPECT_EQ (log.closed.size(), 1);

        pump();
        EXPECT_EQ (box.getComponent(), nullptr) << how;
    }

    EXPECT_EQ (lookAndFeel.alerts, 0);
}

TEST_F (CallOutBoxTest, OtherKeysAreNotTheBoxs)
{
    auto* box = openBox();
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (log.closed.isEmpty());
}

TEST_F (CallOutBoxTest, WhileQuittingEscapeOnlyMarksTheBox)
{
    host.quitStarted = true;
    juce::Component::SafePointer<SxCallOutBox> box (openBox());
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    pump();
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_TRUE (box->isDismissed());
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (log.closed.isEmpty());
    host.quitStarted = false;
    box->exitModalState (0);
    delete box.getComponent();
}
} // namespace
