// Close requests, drops and slider commits driven by synthetic mouse events
// through a real window's peer, under an X server.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

namespace
{
// Counts alert sounds instead of ringing a bell on standard output.
struct QuietLookAndFeel : juce::LookAndFeel_V4
{
    int alerts = 0;
    void playAlertSound() override { ++alerts; }
};

// SetUp registers this on the Desktop, so it counts presses and releases whichever component they
// go to. A release missing here was not just kept from one component but delivered to none.
struct MouseLog : juce::MouseListener
{
    int downs = 0, ups = 0;
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
};

// SetUp stretches this over the whole host, so a click that gets past an overlay lands here and
// shows in the counters.
class Underneath : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};

class Overlay : public SxComponent
{
public:
    Overlay() : SxComponent ("overlay") {}
    // Counts the request and then hands it to the base class, so the normal handling still runs.
    // Box in a later test leaves the base call out.
    void closeRequested() override
    {
        ++closeRequests;
        SxComponent::closeRequested();
    }
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    int closeRequests = 0, downs = 0, ups = 0;
};

// Accepts whatever is dragged and appends it, so a drop delivered twice would show up as two
// entries.
class DropTarget : public juce::Component,
                   public SxFileDropTarget
{
public:
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int, int) override { dropped.addArray (files); }
    juce::StringArray dropped;
};

struct Notified : SxModelInputCallback
{
    int count = 0;
    void notify (juce::Component*) override { ++count; }
};

class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lumetra::test::showHostWindow (host, lookAndFeel, 780, 460);
        // Added before anything a test creates, so later children lie above it and it gets just
        // what they leave over.
        host.addAndMakeVisible (underneath);
        underneath.setBounds (host.getLocalBounds());
        juce::Desktop::getInstance().addGlobalMouseListener (&globalLog);
        pump();
        // A fatal failure here makes googletest skip the test body, which relies on the peer,
        // while TearDown still runs.
        ASSERT_NE (host.getPeer(), nullptr);
    }

    void TearDown() override
    {
        // The desktop keeps a plain pointer to globalLog, so it has to be unregistered before the
        // fixture is destroyed.
        juce::Desktop::getInstance().removeGlobalMouseListener (&globalLog);
        lumetra::test::exitModalComponents();
        // This is a member of the fixture, not a heap object, so it must be out of the host before
        // closeHostWindow deletes the children.
        host.removeChildComponent (&underneath);
        lumetra::test::closeHostWindow (host, 30); // deletes what the tests created on the heap
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    // The flag is the state of the button, not an event. A press is a false followed by a true, a
    // release a true followed by a false, and two equal states in a row are a move or a drag.
    // Points are relative to the host.
    void mouse (juce::Point<int> p, bool buttonDown) { lumetra::test::sendMouse (host, p, buttonDown); }

    void click (juce::Point<int> p)
    {
        // Brings the pointer to p with the button up first, so the press begins there and not at
        // the place of the previous event.
        mouse (p, false);
        mouse (p, true);
        mouse (p, false);
    }

    void dragAndRelease (juce::Point<int> from, juce::Point<int> to)
    {
        mouse (from, false);
        mouse (from, true);
        // Multiplying before dividing makes the fourth step land exactly on the target, so the
        // release adds no movement. From y 150 to y 90 the steps are 135, 120, 105 and 90.
        for (int i = 1; i <= 4; ++i)
            mouse (from + (to - from) * i / 4, true);
        mouse (to, false);
    }

    bool drop (juce::Point<int> p)
    {
        juce::ComponentPeer::DragInfo info;
        info.files = { "/tmp/picture.png" };
        info.position = p;
        // The move comes first, as in a real drag, so the peer has found the component under the
        // point before the drop. The path is handed over as text; no such file has to exist.
        host.getPeer()->handleDragMove (info);
        return host.getPeer()->handleDragDrop (info);
    }

    // Declared before the host because members are destroyed in reverse order: the look and feel
    // has to outlive the window that uses it.
    QuietLookAndFeel lookAndFeel;
    lumetra::test::TestHost host;
    Underneath underneath;
    MouseLog globalLog;
};

TEST_F (GuiTest, ReleaseOutsideAnOverlayAsksItToCloseOnce)
{
    Overlay overlay;
    // Added hidden; showOverlay is what shows it and makes it modal. SxInputCloseComponent needs
    // no such call in the tests below.
    host.addChildComponent (overlay);
    overlay.setBounds (300, 200, 200, 200);
    host.showOverlay (&overlay, true);

    click ({ 50, 50 });

    EXPECT_EQ (overlay.closeRequests, 1);
    EXPECT_EQ (underneath.downs, 0);
    EXPECT_EQ (underneath.ups, 0);
    EXPECT_EQ (globalLog.ups, 0);   // the release is dropped for everyone
    EXPECT_EQ (globalLog.downs, 1); // the press keeps the usual modal handling...
    EXPECT_EQ (lookAndFeel.alerts, 1); // ...including the alert

    // Moving the mouse about afterwards asks nothing more.
    mouse ({ 60, 60 }, false);
    mouse ({ 310, 210 }, false);
    EXPECT_EQ (overlay.closeRequests, 1);
    overlay.exitModalState (0);
}

TEST_F (GuiTest, OtherFrameworkClassesTakeCloseRequestsTheSameWay)
{
    struct Box : SxWithCloseRequests<juce::Label>
    {
        Box() : SxWithCloseRequests<juce::Label> ("box", "Box") {}
        // Leaves the box modal, since nothing is passed on to the base. The second click, at (310,
        // 210), falls inside its 300 to 400 by 200 to 230 area and so must not add to the count.
        void closeRequested() override { ++closeRequests; }
        int closeRequests = 0;
    } box;

    host.addChildComponent (box);
    box.setBounds (300, 200, 100, 30);
    host.showOverlay (&box, false);

    click ({ 50, 50 });
    EXPECT_EQ (box.closeRequests, 1);
    EXPECT_EQ (underneath.ups, 0);
    click ({ 310, 210 });
    EXPECT_EQ (box.closeRequests, 1);
    box.exitModalState (0);
}

TEST_F (GuiTest, ReleasesThatStartInsideTheOverlayAreNotCloseRequests)
{
    Overlay overlay;
    host.addChildComponent (overlay);
    overlay.setBounds (300, 200, 200, 200);
    host.showOverlay (&overlay, true);

    click ({ 400, 300 });
    // The press starts inside and the release happens outside. The starting point decides, so this
    // is no close request, and the overlay still gets the release because a drag stays with the
    // component that was pressed.
    dragAndRelease ({ 400, 300 }, { 50, 50 });

    EXPECT_EQ (overlay.closeRequests, 0);
    EXPECT_EQ (overlay.downs, 2);
    EXPECT_EQ (overlay.ups, 2);
    EXPECT_EQ (underneath.downs + underneath.ups, 0);
    EXPECT_EQ (lookAndFeel.alerts, 0);
    overlay.exitModalState (0);
}

TEST_F (GuiTest, PressWhoseOverlayWentAwayIsNotRemembered)
{
    Overlay overlay;
    host.addChildComponent (overlay);
    overlay.setBounds (300, 200, 200, 200);
    host.showOverlay (&overlay, true);

    mouse ({ 50, 50 }, false);
    mouse ({ 50, 50 }, true);
    // With the overlay gone in mid-press, nothing blocks the release any more, so it reaches the
    // component underneath as an ordinary mouse up.
    host.hideOverlay (&overlay); // closed by something else during the press
    mouse ({ 50, 50 }, false);
    EXPECT_EQ (overlay.closeRequests, 0);
    EXPECT_EQ (underneath.ups, 1);

    // Shown again: moving over the component pressed before asks nothing.
    host.showOverlay (&overlay, true);
    mouse ({ 55, 55 }, false);
    mouse ({ 60, 50 }, false);
    EXPECT_EQ (overlay.closeRequests, 0);

    // A complete new press and release outside does ask, which shows that the forgotten press has
    // not switched off later requests.
    click ({ 60, 50 });
    EXPECT_EQ (overlay.closeRequests, 1);
    overlay.exitModalState (0);
}

TEST_F (GuiTest, WithoutAnOverlayClicksArriveAsUsual)
{
    click ({ 50, 50 });
    EXPECT_EQ (underneath.downs, 1);
    EXPECT_EQ (underneath.ups, 1);
    EXPECT_EQ (globalLog.ups, 1);
}

TEST_F (GuiTest, ClickCatchingOverlayClosesItselfAndEnablesTheControls)
{
    Notified owner;
    auto* about = new SxInputCloseComponent ("aboutBox");
    // The overlay deletes itself when it closes, so after the click the raw pointer must not be
    // used. The SafePointer turns null on deletion and can still be checked.
    juce::Component::SafePointer<juce::Component> watch (about);
    about->modelInputCallback = &owner;
    host.addAndMakeVisible (about);
    about->setBounds (300, 200, 200, 200);

    // Becoming visible in the host was enough to make it modal and to switch off both host flags.
    EXPECT_TRUE (about->isCurrentlyModal());
    EXPECT_FALSE (host.controlsEnabled);
    EXPECT_FALSE (host.beepOnOutsideClick);

    click ({ 50, 50 });

    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (owner.count, 1);
    EXPECT_TRUE (host.controlsEnabled);
    EXPECT_TRUE (host.beepOnOutsideClick);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (underneath.ups, 0);

    click ({ 50, 50 }); // now the click goes through
    EXPECT_EQ (underneath.downs, 1);
    EXPECT_EQ (underneath.ups, 1);
}

TEST_F (GuiTest, OnlyTheTopmostOverlayIsAskedAndControlsWaitForTheLast)
{
    Overlay lower;
    host.addChildComponent (lower);
    // Covers x 100 to 600, and the upper one x 300 to 400 and y 200 to 300. So (150, 150) is
    // inside the lower one alone, and (20, 20) is outside both.
    lower.setBounds (100, 100, 500, 400);
    host.showOverlay (&lower, true);

    auto* upper = new SxInputCloseComponent ("popover");
    juce::Component::SafePointer<juce::Component> watch (upper);
    host.addAndMakeVisible (upper);
    upper->setBounds (300, 200, 100, 100);

    click ({ 150, 150 }); // inside the lower overlay, outside the upper one
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (lower.closeRequests, 0);
    // The lower overlay is still modal, so closing the upper one must not enable the controls yet.
    EXPECT_FALSE (host.controlsEnabled);
    EXPECT_FALSE (host.beepOnOutsideClick);
    EXPECT_EQ (lower.ups, 0);

    click ({ 20, 20 });
    EXPECT_EQ (lower.closeRequests, 1);
    lower.exitModalState (0);
}

TEST_F (GuiTest, DropOntoABlockedTargetAsksFirstAndArrivesOnceTheOverlayIsGone)
{
    DropTarget target;
    host.addAndMakeVisible (target);
    target.setBounds (0, 0, 200, 200);

    auto* overlay = new SxInputCloseComponent ("overlay");
    juce::Component::SafePointer<juce::Component> watch (overlay);
    host.addAndMakeVisible (overlay);
    overlay->setBounds (300, 200, 200, 200);

    EXPECT_TRUE (drop ({ 50, 50 }));
    // Checked before pumping: the overlay is asked and deleted during the drop call itself, while
    // the files arrive later.
    EXPECT_EQ (watch.getComponent(), nullptr);
    pump(); // the framework delivers drops asynchronously
    EXPECT_EQ (target.dropped, juce::StringArray ("/tmp/picture.png"));
    EXPECT_EQ (lookAndFeel.alerts, 0);
    host.removeChildComponent (&target);
}

TEST_F (GuiTest, DropIsSwallowedWhileTheOverlayStays)
{
    DropTarget target;
    host.addAndMakeVisible (target);
    target.setBounds (0, 0, 200, 200);

    Overlay overlay;
    host.addChildComponent (overlay);
    overlay.setBounds (300, 200, 200, 200);
    host.showOverlay (&overlay, false);

    drop ({ 50, 50 });
    pump();
    EXPECT_EQ (overlay.closeRequests, 1);
    EXPECT_TRUE (target.dropped.isEmpty());

    overlay.exitModalState (0);
    // Nothing is modal now, so this drop arrives. A size of 1 also proves that the earlier drop
    // was discarded and not held back for later.
    drop ({ 60, 60 });
    pump();
    EXPECT_EQ (target.dropped.size(), 1);
    EXPECT_EQ (overlay.closeRequests, 1);
    host.removeChildComponent (&target);
}

//==============================================================================
struct SliderListener : juce::Slider::Listener
{
    int calls = 0;
    void sliderValueChanged (juce::Slider*) override { ++calls; }
};

TEST_F (GuiTest, SliderCommitsOnRelease)
{
    float model = 0.5f;
    SliderListener listener;
    auto* slider = new SxSlider ("opacitySlider", nullptr);
    slider->setFloatTarget (&model);
    slider->addListener (&listener);
    host.addAndMakeVisible (slider);
    slider->setBounds (100, 300, 305, 20); // inner slider 300 wide
    // Brings the model's 0.5 into the slider, so that the thumb stands where thumbAt (0.5) points.
    slider->update();

    // Turns a slider value into a host point: the slider's own position, plus the inner slider's
    // pixel offset for that value, plus 10 to reach the middle of the 20 pixel height.
    const auto thumbAt = [slider] (double v)
    {
        return slider->getPosition()
             + juce::Point<int> ((int) slider->slider->getPositionOfValue (v), 10);
    };

    // A press and release on the thumb writes nothing and tells nobody.
    click (thumbAt (0.5));
    pump();
    EXPECT_FLOAT_EQ (model, 0.5f);
    EXPECT_EQ (listener.calls, 0);

    // Needs no move beforehand, because the click above left the pointer on this spot with the
    // button up.
    mouse (thumbAt (0.5), true);
    for (double v : { 0.6, 0.7, 0.8 })
        mouse (thumbAt (v), true);
    EXPECT_FLOAT_EQ (model, 0.5f); // still dragging
    EXPECT_EQ (listener.calls, 0);

    mouse (thumbAt (0.8), false);
    // thumbAt cuts the position down to whole pixels, so the release may miss 0.8 slightly; the
    // tolerance allows for that.
    EXPECT_NEAR (model, 0.8f, 0.011f);
    EXPECT_EQ (listener.calls, 0); // told after the release, asynchronously
    pump();
    EXPECT_EQ (listener.calls, 1);

    slider->setSliderEnabled (false);
    // Aims well away from the thumb at 0.8, so a slider that still reacted would change the model.
    click (thumbAt (0.2));
    pump();
    EXPECT_NEAR (model, 0.8f, 0.011f);
    EXPECT_EQ (listener.calls, 1);
}

TEST_F (GuiTest, PanelRowsScrollByDraggingAndStillTakeClicks)
{
    auto* panel = new SxLayoutComponent (false, true);
    host.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 270, 200);

    int clicks = 0;
    juce::Array<juce::TextButton*> buttons;

    // Ten rows of 40 pixels need at least 400 in a panel 200 high. That leaves room to scroll by
    // 200 or more, so the 60 pixel drag below is not cut short at the end.
    for (int i = 0; i < 10; ++i)
    {
        auto* button = new juce::TextButton ("row" + juce::String (i));
        button->setSize (250, 40);
        button->onClick = [&clicks] { ++clicks; };
        panel->addItem (button, false);
        buttons.add (button);
    }

    panel->layoutItems();
    auto* scroller = panel->getScroller();
    EXPECT_EQ (scroller->getViewPositionY(), 0);

    click ({ 100, 30 });
    EXPECT_EQ (clicks, 1);

    dragAndRelease ({ 100, 150 }, { 100, 90 });
    // The content follows the pointer one to one: dragging up from 150 to 90 moves the view down
    // by 60.
    EXPECT_EQ (scroller->getViewPositionY(), 60);
    EXPECT_EQ (clicks, 1); // the drag was not a click
    // Stops the timer that the drag may have left running, so the view does not move on by itself.
    scroller->stopTimer (SxScroller::glideTimer);

    // The second constructor argument decides about drag scrolling: true for the panel above,
    // false here.
    SxLayoutComponent fixed (false, false);
    EXPECT_FALSE (fixed.getScroller()->dragScrollEnabled);
}
} // namespace

namespace
{
TEST_F (GuiTest, FadeOutOfAShowingComponentFadesASnapshotInItsPlace)
{
    // Time moves only through advance, and the test calls tick itself, so the fade can be checked
    // at exact moments without waiting.
    lumetra::test::ManualClock clock;
    EaseComponentAnimator animator;
    juce::Label row ("row", "Row");
    host.addAndMakeVisible (row);
    row.setBounds (100, 100, 100, 50);
    ASSERT_TRUE (row.isShowing());
    const int children = host.getNumChildComponents();

    animator.fadeOut (&row, 0); // no time: only hidden
    EXPECT_FALSE (row.isVisible());
    EXPECT_FALSE (animator.isAnimating (&row));

    // The call above hid the row, and the snapshot is expected for a component that is showing.
    row.setVisible (true);
    animator.fadeOut (&row, 300);
    EXPECT_FALSE (row.isVisible());
    ASSERT_EQ (host.getNumChildComponents(), children + 1);
    // The snapshot sits directly below the row in the z-order, so it is found one index before it.
    auto* proxy = host.getChildComponent (host.getIndexOfChildComponent (&row) - 1);
    EXPECT_EQ (proxy->getBounds(), row.getBounds());
    EXPECT_TRUE (proxy->isVisible());

    clock.advance (150);
    animator.tick();
    // Half of the 300 ms has passed. The fade follows a sine, so alpha is 1 - sin (pi / 4), about
    // 0.29, where a linear fade would give 0.5.
    EXPECT_NEAR (proxy->getAlpha(), 1.0f - std::sin (juce::MathConstants<float>::pi / 4.0f), 0.01f);

    // Brings the total to 310 ms, past the end. The tick then removes the snapshot, so proxy must
    // not be used after it.
    clock.advance (160);
    animator.tick();
    EXPECT_FALSE (animator.isAnimating (&row));
    EXPECT_EQ (host.getNumChildComponents(), children); // the snapshot is gone
    EXPECT_FALSE (row.isVisible());
    // The row is left transparent as well as hidden, so setVisible alone would not bring it back
    // into view.
    EXPECT_EQ (row.getAlpha(), 0.0f);
    host.removeChildComponent (&row);
}
} // namespace
