// The slide-in side panel: its steps on the hand-driven clock, what its owner
// hears, its deletion, and the variant that lets the canvas take the mouse.

#include "extras/widgets/SxSlideInComponent.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

using namespace lumetra::test;

namespace
{
// Counts the two notices separately, because a close gives the owner one or the other: the button
// gives slideInClosed, a request from elsewhere gives slideInCloseRequested.
struct SlideOwner : SxSlideInComponentCallback
{
    int closed = 0, closeRequests = 0;
    void slideInClosed (juce::Component*) override { ++closed; }
    void slideInCloseRequested (juce::Component*) override { ++closeRequests; }
};

class SlideInTest : public HeadlessExtrasTest
{
protected:
    // Creates the chosen variant and shows it at once, so the clock of every step starts here. The
    // panel deletes itself after a close, which leaves the raw pointer dangling. Check safe before
    // using panel once a close may have run its course.
    SxSlideInComponent* open (bool documentActive = false, juce::Component* content = nullptr)
    {
        panel = documentActive ? new SxSlideInComponentDocumentActive ("slideIn", &owner)
                               : new SxSlideInComponent ("slideIn", &owner);
        safe = panel;
        panel->show ("Adjust", content, "Done");
        return panel;
    }

    void TearDown() override
    {
        // safe is null if the panel has already deleted itself, and deleting null does nothing.
        // Tests that leave the panel open rely on this line to free it.
        delete safe.getComponent();
        exitModalComponents();
    }

    SlideOwner owner;
    SxSlideInComponent* panel = nullptr;
    juce::Component::SafePointer<juce::Component> safe;
};
} // namespace

// Follows one opening on the clock: a wait of 100 ms, a slide of 300 ms, and at 450 ms the
// anchoring to the column.
TEST_F (SlideInTest, SlidesInOverTheEffectColumnAndStaysAnchoredThere)
{
    auto* content = new juce::Component ("content");
    open (false, content);

    EXPECT_EQ (panel->getParentComponent(), host.effectPanel);
    // The column is 256 wide, so x = 256 places the panel just out of view. The inside area leaves
    // 33 pixels above and below, 500 - 66 = 434, and the 100-pixel button is centred at (256 -
    // 100) / 2 = 78.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (256, 0, 256, 500)); // just beyond the right edge
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_FALSE (host.controlsEnabled);
    EXPECT_EQ (panel->getPanel()->getTitle(), "Adjust");
    EXPECT_EQ (content->getParentComponent(), panel->getInsideComponent());
    EXPECT_EQ (panel->getInsideComponent()->getBounds(), juce::Rectangle<int> (0, 33, 256, 434));
    EXPECT_EQ (panel->getCloseButton()->getBounds(), juce::Rectangle<int> (78, 470, 100, 23));

    advance (90, &panel->getAnimator());
    EXPECT_FALSE (panel->getAnimator().isAnimating (panel)); // waits 100 ms
    advance (10, &panel->getAnimator());
    EXPECT_TRUE (panel->getAnimator().isAnimating (panel));
    advance (300, &panel->getAnimator());
    EXPECT_NEAR (panel->getX(), 0, 1); // the easing's last step may round by a pixel

    // Re-anchored 350 ms after the slide began: the offset from the right
    // edge is the column's width at that moment, the size follows the column.
    advance (50, &panel->getAnimator());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 256, 500));
    // The offset from the right edge stays 256 while the panel takes the column's new size, so its
    // x becomes 300 - 256 = 44.
    host.effectPanel->setSize (300, 400);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (44, 0, 300, 400));
}

TEST_F (SlideInTest, TheCloseButtonTellsTheOwnerOnceAndThePanelGoesASecondLater)
{
    open();
    // 500 ms is past the wait, the slide and the anchoring at 450 ms, so the close starts from a
    // panel at rest.
    advance (500, &panel->getAnimator());

    panel->buttonClicked (panel->getCloseButton());
    // The panel still exists for a second after the first click, so its button can be hit again.
    // The owner must hear of one close, not two.
    panel->buttonClicked (panel->getCloseButton()); // a second click while it leaves
    EXPECT_EQ (owner.closed, 1);
    EXPECT_EQ (owner.closeRequests, 0);
    // The modal state ends and the host's controls come back with the click itself, not when the
    // panel has gone.
    EXPECT_FALSE (panel->isCurrentlyModal());
    EXPECT_TRUE (host.controlsEnabled);

    advance (500, &panel->getAnimator());
    // The panel leaves by its width plus one pixel: 256 + 1 = 257.
    EXPECT_NEAR (panel->getX(), 257, 1); // out to the right
    ASSERT_NE (safe.getComponent(), nullptr);
    // This stops at 990 ms after the click and the next step reaches 1000, which pins the deletion
    // to the end of the second.
    advance (490, &panel->getAnimator());
    EXPECT_NE (safe.getComponent(), nullptr);
    advance (10, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);
    EXPECT_EQ (host.effectPanel->getNumChildComponents(), 0);
}

TEST_F (SlideInTest, ACloseRequestTellsOnlyTheRequestAndACloseDuringTheSlideInWins)
{
    open();
    // 200 ms falls inside the slide, which runs from 100 to 400 ms after opening.
    advance (200, &panel->getAnimator()); // still sliding in
    panel->closeRequested();
    EXPECT_EQ (owner.closeRequests, 1);
    EXPECT_EQ (owner.closed, 0);

    // This goes to 800 ms after opening, past the 450 ms at which the anchoring would have come
    // due. Had it still run, the panel would be back at 0 and not at 257.
    advance (600, &panel->getAnimator()); // no re-anchoring pulls it back
    EXPECT_NEAR (panel->getX(), 257, 1);
    advance (400, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);
}

// The owner and the content are both null, and the close comes straight after show, before the
// slide has begun. The panel must still delete itself after its second.
TEST_F (SlideInTest, WithoutAnOwnerNothingIsCalled)
{
    panel = new SxSlideInComponent ("slideIn", nullptr);
    safe = panel;
    panel->show ("Adjust", nullptr, "Done");
    EXPECT_EQ (panel->getInsideComponent()->getNumChildComponents(), 0);
    panel->close();
    advance (1000, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);
}

TEST_F (SlideInTest, OnlyTheDocumentVariantLetsTheCanvasTakeEventsWhileModal)
{
    auto* other = new juce::Component();
    host.addAndMakeVisible (other);

    // The using declarations make the check callable from the test and take over the constructors.
    // The behaviour under test stays that of the document variant.
    struct Probe : SxSlideInComponentDocumentActive
    {
        using SxSlideInComponentDocumentActive::SxSlideInComponentDocumentActive;
        using SxSlideInComponentDocumentActive::canModalEventBeSentToComponent;
    };
    auto* probe = new Probe ("slideIn", &owner);
    panel = probe;
    // This test never closes the panel, so safe has to be set for TearDown to free it.
    safe = probe;
    probe->show ("Adjust", nullptr, "Done");
    EXPECT_TRUE (probe->canModalEventBeSentToComponent (host.canvas));
    EXPECT_FALSE (probe->canModalEventBeSentToComponent (other));
}

namespace
{
// Unlike the fixture above, this one has no clean-up for the panel. Each test closes its panel and
// runs the clock until it has deleted itself.
class SlideInWindowTest : public WindowExtrasTest
{
protected:
    SlideOwner owner;
};
} // namespace

TEST_F (SlideInWindowTest, TheCloseButtonClosesAndAClickBesideThePanelRequestsAClose)
{
    auto* panel = new SxSlideInComponent ("slideIn", &owner);
    juce::Component::SafePointer<juce::Component> safe (panel);
    panel->show ("Adjust", nullptr, "Done");
    advance (500, &panel->getAnimator());

    clickOn (*panel->getCloseButton());
    EXPECT_EQ (owner.closed, 1);
    EXPECT_EQ (owner.closeRequests, 0);
    advance (1000, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);

    // A release behind the overlay is the toolkit's close request.
    panel = new SxSlideInComponent ("slideIn", &owner);
    safe = panel;
    panel->show ("Adjust", nullptr, "Done");
    advance (500, &panel->getAnimator());
    // This click lands outside the panel. The owner's counts carry over from the first panel, so
    // closed stays at 1 and just closeRequests goes up.
    click ({ 100, 300 });
    EXPECT_EQ (owner.closeRequests, 1);
    EXPECT_EQ (owner.closed, 1);
    advance (1000, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);
}

TEST_F (SlideInWindowTest, ADocumentPanelLetsAPressReachTheCanvasOnly)
{
    // A listener for each of the two components, so a press that gets through can be told apart by
    // where it arrived.
    struct Presses : juce::MouseListener
    {
        int count = 0;
        void mouseDown (const juce::MouseEvent&) override { ++count; }
    } canvasPresses, otherPresses;

    auto* other = new juce::Component ("other");
    host.addAndMakeVisible (other);
    other->setBounds (300, 0, 200, 50);
    other->addMouseListener (&otherPresses, false);
    host.canvas->addMouseListener (&canvasPresses, false);

    auto* panel = new SxSlideInComponentDocumentActive ("slideIn", &owner);
    juce::Component::SafePointer<juce::Component> safe (panel);
    panel->show ("Adjust", nullptr, "Done");
    advance (500, &panel->getAnimator());

    // The first click is on the canvas. The second is inside other, which covers x 300 to 500 and
    // y 0 to 50, and the modal panel must hold it back.
    click ({ 100, 300 });
    click ({ 400, 20 });
    EXPECT_EQ (canvasPresses.count, 1);
    EXPECT_EQ (otherPresses.count, 0);

    // The listeners are locals of this test while the components belong to the host's tree, so
    // they are removed before they go out of scope. A component left with a pointer to one would
    // call into a dead object.
    host.canvas->removeMouseListener (&canvasPresses);
    other->removeMouseListener (&otherPresses);
    panel->close();
    advance (1000, &panel->getAnimator());
    EXPECT_EQ (safe.getComponent(), nullptr);
}
