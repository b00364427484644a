/*
 * Exercises the basic widgets and the overlay host directly, reading the outcome from bounds,
 * recorded callbacks and pictures rendered by createComponentSnapshot. Several tests go through
 * the free sx functions, which take any JUCE component and have to treat the toolkit's own and
 * foreign ones correctly. Ownership runs through all of it: an SxComponent deletes the children it
 * still holds, so children on the stack are detached before their parent goes. The last test swaps
 * the process's standard output and must restore it before it reports anything.
 */
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxComponent.h"
#include "widgets/SxSimpleComponents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace
{
// Keeps each source in order, repeats included, so comparing with a one-element array also proves
// that there was a single call.
struct Notified : SxModelInputCallback
{
    juce::Array<juce::Component*> sources;
    void notify (juce::Component* source) override { sources.add (source); }
};

TEST (SxComponent, NamedOnConstruction)
{
    SxComponent named ("savePresetDoneButton");
    SxComponent unnamed;
    EXPECT_EQ (named.getName(), "savePresetDoneButton");
    EXPECT_TRUE (unnamed.getName().isEmpty());
    EXPECT_EQ (named.modelInputCallback, nullptr);
}

TEST (SxComponent, CloseRequestTellsOnlyARegisteredCallback)
{
    juce::Component parent;
    auto* c = new SxComponent ("panel");
    parent.addAndMakeVisible (c);
    c->setBounds (1, 2, 3, 4);

    c->closeRequested(); // no callback: nothing changes
    EXPECT_EQ (c->getParentComponent(), &parent);
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    Notified callback;
    c->modelInputCallback = &callback;
    // The free function takes a plain component pointer and still has to reach the callback of the
    // SxComponent behind it.
    sxRequestClose (c);
    EXPECT_EQ (callback.sources, (juce::Array<juce::Component*> { c }));

    // A component without the callback and a null pointer are both ignored, so the count stays at
    // the one call from above.
    juce::Component plain;
    sxRequestClose (&plain);
    sxRequestClose (nullptr);
    EXPECT_EQ (callback.sources.size(), 1);
    // The panel came from new and a plain JUCE parent does not delete its children, so it is
    // deleted here, while the callback it points to still exists.
    parent.deleteAllChildren();
}

TEST (SxComponent, KeepsTheLastBoundsExpression)
{
    juce::Component parent;
    parent.setSize (400, 300);
    SxComponent c;
    parent.addAndMakeVisible (c);

    EXPECT_TRUE (c.getBoundsExpression().isEmpty());

    // The four terms are left, top, right and bottom, not width and height: right is 10 + 400 - 30
    // = 380, so the width is 370, and bottom is 20 + 300 / 2 = 170, so the height is 150.
    c.setBounds ("10, 20, left + parent.width - 30, top + parent.height / 2");
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (10, 20, 370, 150));
    // Resizing the parent is enough to evaluate the expression again: right becomes 10 + 200 - 30
    // = 180 and bottom 20 + 50 = 70, hence 170 by 50.
    parent.setSize (200, 100);
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (10, 20, 170, 50));

    c.setBounds ("0, 0, left + parent.width, top + parent.height");
    // Setting bounds or size by numbers moves the component but leaves the stored text alone.
    c.setBounds (5, 5, 5, 5);
    c.setSize (7, 7);
    EXPECT_EQ (c.getBoundsExpression(), "0, 0, left + parent.width, top + parent.height");

    // Works the same for components that are not Sx components.
    juce::Label label;
    parent.addAndMakeVisible (label);
    // The parent is 200 wide by now, so left is 150, and "left + 50" refers to the label's own new
    // left edge.
    sxSetBounds (label, "parent.width - 50, 0, left + 50, top + 10");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (150, 0, 50, 10));
    EXPECT_EQ (sxGetBoundsExpression (label), "parent.width - 50, 0, left + 50, top + 10");
    parent.removeAllChildren();
}

TEST (SxComponent, UnreadableExpressionsAreStoredAndDoNoHarm)
{
    juce::Component parent;
    parent.setSize (100, 100);
    SxComponent c;
    parent.addAndMakeVisible (c);
    c.setBounds (1, 2, 3, 4);

    // Each text fails as a whole: even when some of its terms are readable, none of them is
    // applied, and the numeric bounds from before stay.
    for (const char* broken : { "((", ",,,,,", "1, , 3, 4", "10, 20 +, 30, 40" })
    {
        c.setBounds (juce::String (broken));
        EXPECT_EQ (c.getBoundsExpression(), juce::String (broken));
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (1, 2, 3, 4)) << broken; // kept, not applied
    }

    // Here only the stored text is checked, not the bounds, since the list mixes broken texts with
    // ones that name unknown or self-referring edges. Reaching the end without a crash or an
    // endless evaluation is part of the test.
    for (const char* text : { "", "((", "a, b, c, d", "1, 2", ",,,,,", "nosuch.left, 0, left + 5, top + 5",
                              "left, top, right, bottom" })
    {
        c.setBounds (juce::String (text));
        EXPECT_EQ (c.getBoundsExpression(), juce::String (text));
    }

    parent.removeAllChildren();
}

TEST (SxComponent, DeletesItsChildrenButNotOnesRemovedBefore)
{
    // The flag lives in the test, so a deletion can still be seen once the object itself is gone.
    struct Child : juce::Component
    {
        bool* flag;
        explicit Child (bool* f) : flag (f) {}
        ~Child() override { *flag = true; }
    };

    bool first = false, second = false, grandchild = false, removed = false;
    auto* panel = new SxComponent ("panel");
    auto* inner = new SxComponent ("inner");
    panel->addAndMakeVisible (new Child (&first));
    panel->addAndMakeVisible (new Child (&second));
    panel->addAndMakeVisible (inner);
    inner->addAndMakeVisible (new Child (&grandchild));
    auto* keep = new Child (&removed);
    panel->addAndMakeVisible (keep);
    // Removing a child hands it back to the caller; the panel's destructor no longer knows it, and
    // the test deletes it itself at the end.
    panel->removeChildComponent (keep);

    // One delete has to go two levels down: the panel deletes inner, whose own destructor deletes
    // the grandchild.
    delete panel;
    EXPECT_TRUE (first);
    EXPECT_TRUE (second);
    EXPECT_TRUE (grandchild);
    EXPECT_FALSE (removed);
    delete keep;
}

TEST (SxComponent, OverridesAreReachedThroughPlainComponents)
{
    // Each override notes its call and then runs the base version, so the test can check both that
    // it was reached and that the work was done.
    struct Recording : SxComponent
    {
        juce::StringArray calls;
        void addAndMakeVisible (juce::Component* child, int z) override
        {
            calls.add ("add");
            SxComponent::addAndMakeVisible (child, z);
        }
        void setSize (int w, int h) override
        {
            calls.add ("size " + juce::String (w) + "x" + juce::String (h));
            SxComponent::setSize (w, h);
        }
        void setPositioner (juce::Component::Positioner* p) override
        {
            calls.add (p == nullptr ? "positioner none" : "positioner");
            SxComponent::setPositioner (p);
        }
    } recording;

    // These JUCE methods are not virtual, so calling them on this reference would pass the
    // overrides by. The sx functions have to find the SxComponent behind it.
    juce::Component& plain = recording;
    juce::Component child;
    sxAddAndMakeVisible (plain, &child);
    sxSetSize (plain, 30, 40);
    sxSetPositioner (plain, nullptr);
    EXPECT_EQ (recording.calls, (juce::StringArray { "add", "size 30x40", "positioner none" }));
    EXPECT_EQ (recording.getWidth(), 30);
    EXPECT_TRUE (child.isVisible());

    // For a component that is not an SxComponent the same function falls back to JUCE's own
    // method.
    juce::Component other;
    sxSetSize (other, 3, 4);
    EXPECT_EQ (other.getHeight(), 4);
    // The child is on the stack while its parent deletes what it still holds, so it is detached
    // rather than left to the order of destruction.
    recording.removeAllChildren();
}

//==============================================================================
TEST (SxRoundedComponent, SmallShadowedPanelHasNoOutline)
{
    struct Case
    {
        int width, height;
        bool shadow;
        bool outlined;
    };

    // With a shadow one side of 60 or less is enough to drop the outline, and 61 by 61 keeps it.
    // Without a shadow the limit is far lower: a width of 4 has none, 5 by 5 has one.
    for (const auto& c : { Case { 59, 200, true, false }, Case { 200, 60, true, false }, Case { 61, 61, true, true },
                           Case { 4, 100, false, false }, Case { 5, 5, false, true } })
    {
        SxRoundedComponent panel ("p", 4.5f, true, false, c.shadow, true);
        panel.setSize (c.width, c.height);
        EXPECT_EQ (! panel.getOutline().isEmpty(), c.outlined) << c.width << "x" << c.height;
        // painting never fails
        (void) panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    }
}

TEST (SxRoundedComponent, ShadowIsBuiltOnceAndStretched)
{
    SxRoundedComponent panel ("p", 4.5f, false, false, true, false);
    panel.setSize (200, 150);
    const auto first = panel.getShadowImage();
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 200, 150));
    // The image keeps the 200 by 150 of its first use; painting at 300 by 300 stretches it instead
    // of building another.
    panel.setSize (300, 300);
    EXPECT_EQ (panel.getShadowImage().getBounds(), first.getBounds());

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (150, 150), juce::Colour (53, 53, 53));
    EXPECT_GT (image.getPixelAt (28, 150).getAlpha(), 0); // shadow outside the body
    EXPECT_EQ (image.getPixelAt (2, 150).getAlpha(), 0);
}

TEST (SxRoundedComponent, HeaderBandAndOutlineColours)
{
    SxRoundedComponent panel ("p", 4.5f, true, false, false, true);
    panel.setSize (200, 200);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (100, 15), juce::Colour (77, 77, 77));   // header strip
    EXPECT_EQ (image.getPixelAt (100, 100), juce::Colour (53, 53, 53));  // body
    EXPECT_EQ (image.getPixelAt (100, 150), juce::Colour (61, 61, 61));  // lower band 140..170
    EXPECT_EQ (image.getPixelAt (0, 100).getAlpha(), 0);                 // outer half of the stroke clipped
    // On a 200 by 200 panel the band is inset by 25 at each side, leaving 150, and ends 30 above
    // the bottom edge.
    EXPECT_EQ (panel.getBandPath().getBounds(), juce::Rectangle<float> (25.0f, 140.0f, 150.0f, 30.0f));
}

TEST (SxLabel, PreferredWidthAddsTheBorderOnce)
{
    SxLabel empty ("SxLabelSliderLabel", "");
    EXPECT_EQ (empty.getPreferredWidth(), 5);
    EXPECT_EQ (empty.getName(), "SxLabelSliderLabel");

    SxLabel text ("t", "Depth ");
    // The text width is cut to a whole number before the 5 is added: 38.7 gives 43, not 44.
    const int expected = (int) text.getFont().getStringWidthFloat ("Depth ") + 5;
    EXPECT_EQ (text.getPreferredWidth(), expected);
    // The trailing space may add less than a whole pixel, so the check only asks that the width is
    // no smaller than without it.
    EXPECT_GT (expected, (int) text.getFont().getStringWidthFloat ("Depth") + 5 - 1);
}

TEST (SimplePaint, ColourBorderAndCallback)
{
    SxColorComponent colour;
    colour.setSize (10, 10);
    EXPECT_EQ (colour.getColour(), SxPixel (255, 255, 255, 255));
    // SxPixel takes alpha first, so this is opaque with red 10, green 20 and blue 30.
    colour.setColour (SxPixel (255, 10, 20, 30));
    EXPECT_EQ (colour.createComponentSnapshot ({ 0, 0, 10, 10 }).getPixelAt (5, 5), juce::Colour (10, 20, 30));

    SxBorderComponent border (juce::Colours::red);
    border.setSize (10, 10);
    const auto image = border.createComponentSnapshot ({ 0, 0, 10, 10 });
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (9, 5), juce::Colours::red);
    // Inside the coloured outer ring lies a black one, and the middle is left unpainted.
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);

    struct Painter : SxPaintComponentCallback
    {
        juce::Array<SxPaintComponent*> seen;
        void paintComponent (SxPaintComponent* c, juce::Graphics& g) override
        {
            seen.add (c);
            g.fillAll (juce::Colours::green);
        }
    } painter;

    SxPaintComponent painted ("preview", &painter);
    painted.setSize (4, 4);
    EXPECT_EQ (painted.createComponentSnapshot ({ 0, 0, 4, 4 }).getPixelAt (2, 2), juce::Colours::green);
    EXPECT_EQ (painter.seen, (juce::Array<SxPaintComponent*> { &painted }));

    // A null callback is allowed: painting then has nobody to ask and must simply return.
    SxPaintComponent orphan ("none", nullptr);
    orphan.setSize (4, 4);
    (void) orphan.createComponentSnapshot ({ 0, 0, 4, 4 });
}

TEST (SxAppHost, OverlaysDisableControlsUntilTheLastOneGoes)
{
    lumetra::test::TestHost host;
    juce::Component a, b;
    host.addChildComponent (a);
    host.addChildComponent (b);

    host.showOverlay (&a, true);
    EXPECT_TRUE (a.isCurrentlyModal());
    EXPECT_TRUE (a.isVisible());
    EXPECT_TRUE (host.beepOnOutsideClick);
    EXPECT_FALSE (host.controlsEnabled);

    host.showOverlay (&b, false);
    EXPECT_FALSE (host.beepOnOutsideClick);

    // The beep setting of the first overlay does not come back when the second goes, and the
    // controls stay off because the first is still shown.
    host.hideOverlay (&b);
    EXPECT_FALSE (host.beepOnOutsideClick);
    EXPECT_FALSE (host.controlsEnabled);

    // The last overlay goes while the host is busy: the beep returns to its default, but the
    // controls have to wait.
    host.busy = true;
    host.hideOverlay (&a);
    EXPECT_TRUE (host.beepOnOutsideClick);
    EXPECT_FALSE (host.controlsEnabled); // busy: left disabled

    host.busy = false;
    // A null overlay hides nothing yet makes the host look again, which enables the controls now
    // that it is neither covered nor busy.
    host.hideOverlay (nullptr);
    EXPECT_TRUE (host.controlsEnabled);
    EXPECT_EQ (SxAppHost::getInstance(), &host);
    host.removeAllChildren();
}

// The framework's stock alert on Linux writes a bell to standard output. Once
// a toolkit component exists, an alert from any component without a look of
// its own (a modal overlay refusing a press) must leave standard output alone.
TEST (SxComponent, AlertSoundNeverWritesToStandardOutput)
{
    SxComponent overlay ("overlay");
    juce::Component plain;

    // Text still buffered from earlier would otherwise be flushed into the pipe and be taken for
    // the alert's.
    std::cout.flush();
    fflush (stdout);
    int pipeEnds[2] = { -1, -1 };
    ASSERT_EQ (pipe (pipeEnds), 0);
    const int savedStdout = dup (STDOUT_FILENO);
    ASSERT_GE (savedStdout, 0);
    dup2 (pipeEnds[1], STDOUT_FILENO);

    overlay.getLookAndFeel().playAlertSound();
    plain.getLookAndFeel().playAlertSound();
    // Flushed while standard output is still the pipe, so that a buffered bell is caught too.
    std::cout.flush();
    fflush (stdout);

    // Restored before any further check, as a failure message would otherwise go into the pipe.
    // Both copies of the writing end are closed by this and the next lines, so reading an empty
    // pipe gives 0 at once.
    dup2 (savedStdout, STDOUT_FILENO);
    close (savedStdout);
    close (pipeEnds[1]);
    char buffer[16];
    fcntl (pipeEnds[0], F_SETFL, O_NONBLOCK);
    const auto bytes = read (pipeEnds[0], buffer, sizeof (buffer));
    close (pipeEnds[0]);
    EXPECT_LE (bytes, 0) << "something was written to standard output";
}
} // namespace
