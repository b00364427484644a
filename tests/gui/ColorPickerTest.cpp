// Colour chips: what they show, what they report while the selector is
// open, how each way of opening closes again, and the bound wrappers.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

using namespace lumetra::test;

namespace
{
// Drives colour chips through painting, clicks, slider changes and keys, and checks the colour at
// each end of that path. A change in the selector reaches the chip, which writes it to its bound
// pixel and passes it to its callback; the labelled and stand-alone wrappers take that callback,
// update their model and tell their owner. This log keeps the picks in order, so the tests can
// tell silent updates from reported ones and count what closing adds.
struct PickLog : SxColorPickerCallback
{
    void colourPicked (SxColorPicker*, SxPixel p) override { picks.push_back (p); }
    std::vector<SxPixel> picks;
};

struct PickerChangeLog : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { changed.add (c); }
    juce::Array<juce::Component*> changed;
};

// Paints the chip into a cleared, transparent image of its own size, so the pixels read back come
// from the chip alone and not from the host behind it.
juce::Image paintChip (SxColorPicker& chip)
{
    juce::Image canvas (juce::Image::ARGB, chip.getWidth(), chip.getHeight(), true);
    juce::Graphics g (canvas);
    chip.paintEntireComponent (g, true);
    return canvas;
}

class ColorPickerTest : public WidgetWindowTest
{
protected:
    // The chip is 23 x 23, which makes (11, 11) its middle pixel. It reports to the fixture's log,
    // so a test that makes several chips gathers their picks in one list.
    SxColorPicker* addChip (bool dialogMode, juce::Colour border = juce::Colours::white)
    {
        auto* chip = new SxColorPicker ("paperColor", juce::Colours::white, border, false, dialogMode);
        host.addAndMakeVisible (chip);
        chip->setBounds (400, 300, 23, 23);
        chip->callback = &log;
        return chip;
    }

    // A user change in the selector, as a drag of a slider makes it.
    static void dragSlider (SxColorPicker& chip, int slider, double value)
    {
        // The slider notifies at once, but JUCE's selector queues its change message and merges
        // those still waiting. Dispatching after the step delivers it now, so three steps give
        // three picks instead of one.
        chip.getSelector().getSlider (slider)->setValue (value, juce::sendNotificationSync);
        chip.getSelector().dispatchPendingMessages();
    }

    PickLog log;
};

TEST_F (ColorPickerTest, ShowsTheColourGivenAsPixelBytes)
{
    auto* chip = addChip (false);
    // SxPixel takes alpha first, then red, green and blue, so this is the opaque colour 135, 206,
    // 250.
    chip->setPixelColour (SxPixel (255, 135, 206, 250));
    EXPECT_EQ (chip->getColour(), juce::Colour (135, 206, 250));
    EXPECT_EQ (paintChip (*chip).getPixelAt (11, 11), juce::Colour (135, 206, 250));
    EXPECT_EQ (chip->getSelector().getCurrentColour(), juce::Colour (135, 206, 250));
    EXPECT_TRUE (log.picks.empty()); // showing tells nobody

    // A disabled chip ignores the new colour and keeps the old one, yet paints a flat grey in its
    // place. That is why the stored colour and the painted pixel are checked separately.
    chip->pickerEnabled = false;
    chip->setPixelColour (SxPixel (255, 1, 2, 3));
    EXPECT_EQ (chip->getColour(), juce::Colour (135, 206, 250));
    EXPECT_EQ (paintChip (*chip).getPixelAt (11, 11), juce::Colour (105, 105, 105));
}

TEST_F (ColorPickerTest, BordersAndTheTransparentCheckerboard)
{
    struct Case
    {
        const char* name;
        juce::Colour border;
        bool alphaShown;
        SxPixel colour;
        // Expected pixels at (1, 1), (0, 0) and (12, 12) of a 24 x 24 chip. For the white border
        // these are the black inner outline, the border itself and the fill; with a black border
        // the fill already starts at (1, 1).
        juce::Colour at11, at00, atCentre;
    };

    const Case cases[] = {
        { "whiteBorder", juce::Colours::white, false, { 255, 200, 0, 0 }, juce::Colours::black, juce::Colours::white,
          juce::Colour (200, 0, 0) },
        { "blackBorderHasNoInnerOutline", juce::Colours::black, false, { 255, 200, 0, 0 }, juce::Colour (200, 0, 0),
          juce::Colours::black, juce::Colour (200, 0, 0) },
        // Without alpha a transparent colour is shown opaque.
        { "transparentWithoutAlpha", juce::Colours::black, false, { 0, 0, 200, 0 }, juce::Colour (0, 200, 0),
          juce::Colours::black, juce::Colour (0, 200, 0) },
        // With alpha, a fully transparent colour shows 2 x 2 squares.
        { "transparentWithAlpha", juce::Colours::black, true, { 0, 0, 200, 0 }, juce::Colours::white,
          juce::Colours::black, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        auto* chip = addChip (false, c.border);
        chip->setBounds (0, 0, 24, 24);
        chip->setAlphaShown (c.alphaShown);
        chip->setPixelColour (c.colour);
        const auto image = paintChip (*chip);
        EXPECT_EQ (image.getPixelAt (1, 1), c.at11) << c.name;
        EXPECT_EQ (image.getPixelAt (0, 0), c.at00) << c.name;
        EXPECT_EQ (image.getPixelAt (12, 12), c.atCentre) << c.name;

        if (c.alphaShown)
        {
            // Squares of 2 x 2 from (-1, -1): pixels 11 and 12 share one.
            EXPECT_EQ (image.getPixelAt (11, 12), juce::Colours::white);
            // A pixel's square index is (x + 1) / 2 in whole numbers, and squares whose two
            // indices add up to an even number are white. Pixel (13, 12) has 7 + 6 = 13 and is
            // black; (14, 14) has 7 + 7 = 14 and is white.
            EXPECT_EQ (image.getPixelAt (13, 12), juce::Colours::black);
            EXPECT_EQ (image.getPixelAt (12, 14), juce::Colours::black);
            EXPECT_EQ (image.getPixelAt (14, 14), juce::Colours::white);
        }
        // Deleting a component also takes it out of its parent, so the next case starts without
        // the old chip in the same place.
        delete chip;
    }
}

TEST_F (ColorPickerTest, SelectorHasNamedSlidersAndAlphaOnlyWhenAsked)
{
    auto* chip = addChip (false);
    auto& selector = chip->getSelector();
    // The index order matters beyond the names: dragSlider picks its channel by it, with 0 for red
    // and 3 for alpha.
    const char* names[] = { "Red", "Green", "Blue", "Alpha" };

    for (int i = 0; i < 4; ++i)
    {
        auto* slider = selector.getSlider (i);
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getName(), names[i]);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxLeft);
        EXPECT_EQ (slider->getTextBoxWidth(), 40);
        EXPECT_EQ (slider->getTextBoxHeight(), 20);
        EXPECT_TRUE (slider->isTextBoxEditable());
        (void) slider;
    }

    EXPECT_FALSE (selector.getSlider (3)->isVisible());
    // Switching off what is already off must leave the slider hidden, which a plain toggle would
    // get wrong.
    chip->setAlphaShown (false);
    EXPECT_FALSE (selector.getSlider (3)->isVisible());
    chip->setAlphaShown (true);
    EXPECT_TRUE (selector.getSlider (3)->isVisible());
    chip->setAlphaShown (false);
    EXPECT_FALSE (selector.getSlider (3)->isVisible());
    EXPECT_EQ (selector.findColour (juce::ColourSelector::labelTextColourId), juce::Colours::white);
}

TEST_F (ColorPickerTest, OpenSelectorReportsEveryChangeAndClosesWithoutReport)
{
    SxPixel model (255, 0, 0, 0);
    auto* chip = addChip (false);
    // The chip writes picks straight into this pixel as well as calling its callback, so the model
    // must outlive the chip's open selector.
    chip->colourTarget = &model;
    chip->setPixelColour (SxPixel (128, 10, 20, 30)); // translucent, but alpha is not shown

    clickOn (*chip);
    auto* box = chip->getCallOutBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getWidth(), 340);
    EXPECT_EQ (box->getHeight(), 340);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (chip->getSelector().getParentComponent(), box);

    for (double red : { 40.0, 80.0, 120.0 })
        dragSlider (*chip, 0, red);

    ASSERT_EQ (log.picks.size(), 3u);
    // Only red was moved: green and blue keep the 20 and 30 set before opening, and the alpha of
    // 128 is reported as 255 while alpha is not shown.
    EXPECT_EQ (log.picks[0], SxPixel (255, 40, 20, 30));
    EXPECT_EQ (log.picks[2], SxPixel (255, 120, 20, 30));
    EXPECT_EQ (model, SxPixel (255, 120, 20, 30));

    // A chip that shows alpha reports the real alpha.
    chip->setAlphaShown (true);
    chip->getSelector().getSlider (3)->setValue (64.0, juce::sendNotificationSync);
    chip->getSelector().dispatchPendingMessages();
    EXPECT_EQ (log.picks.back(), SxPixel (64, 120, 20, 30));
    chip->setAlphaShown (false);

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The box is gone and the selector is detached but not destroyed, since the chip keeps it for
    // the next opening.
    EXPECT_EQ (chip->getCallOutBox(), nullptr);
    EXPECT_EQ (chip->getSelector().getParentComponent(), nullptr);
    EXPECT_EQ (log.picks.size(), 4u); // closing reports nothing
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    pump();

    // It opens again, with the same selector.
    clickOn (*chip);
    EXPECT_NE (chip->getCallOutBox(), nullptr);
    EXPECT_EQ (chip->getSelector().getParentComponent(), chip->getCallOutBox());
}

TEST_F (ColorPickerTest, DialogModeFillsANarrowMainComponentAndEscapeActsAsDone)
{
    enum How { escape, done };

    for (auto how : { escape, done })
    {
        // Both passes share the fixture's log, so it is emptied to let the count below stand for
        // one closing.
        log.picks.clear();
        host.setSize (320, 500);
        auto* chip = addChip (true);
        chip->setBounds (100, 100, 23, 23);
        chip->setPixelColour (SxPixel (255, 1, 2, 3));
        clickOn (*chip);

        auto* dialog = chip->getDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (chip->getCallOutBox(), nullptr);
        EXPECT_EQ (dialog->getParentComponent(), &host);
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 320, 500));
        EXPECT_EQ (dialog->getTitle(), "Select Color");
        EXPECT_EQ (chip->getSelector().getBounds(), juce::Rectangle<int> (15, 45, 290, 360));
        auto* doneButton = chip->getDoneButton();
        ASSERT_NE (doneButton, nullptr);
        EXPECT_TRUE (doneButton->isVisible());
        // The button is centred in the 320 wide dialog: (320 - 97) / 2 is 111 in whole pixels.
        EXPECT_EQ (doneButton->getBounds(), juce::Rectangle<int> (111, 433, 97, 31));

        // A SafePointer turns null when its component is deleted, so this tells a destroyed dialog
        // from one that is merely hidden or detached.
        juce::Component::SafePointer<juce::Component> watch (dialog);
        if (how == escape)
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            clickOn (*doneButton);

        EXPECT_EQ (watch.getComponent(), nullptr);
        EXPECT_EQ (chip->getDialog(), nullptr);
        // No slider was moved, so this one pick comes from the closing itself: Escape and Done
        // both confirm the colour on show, unlike the call-out, which closes without a report. The
        // assert also guards the index on the next line.
        ASSERT_EQ (log.picks.size(), 1u) << how;
        EXPECT_EQ (log.picks[0], SxPixel (255, 1, 2, 3));
        delete chip;
    }
}

TEST_F (ColorPickerTest, DialogModeInAWideMainComponentOpensACallOutWithoutDone)
{
    auto* chip = addChip (true);
    clickOn (*chip);
    auto* box = chip->getCallOutBox();
    auto* dialog = chip->getDialog();
    ASSERT_NE (box, nullptr);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), box);
    EXPECT_EQ (dialog->getWidth(), 320);
    EXPECT_EQ (dialog->getHeight(), 405);
    EXPECT_EQ (chip->getSelector().getBounds(), juce::Rectangle<int> (15, 45, 290, 320));
    EXPECT_FALSE (chip->getDoneButton()->isVisible());

    // The dialog sits inside the call-out here, so closing the box has to destroy it as well.
    // Clicking outside confirms nothing, and the log stays empty.
    juce::Component::SafePointer<juce::Component> watch (dialog);
    mouse ({ 5, 590 }, false);
    mouse ({ 5, 590 }, true);
    mouse ({ 5, 590 }, false); // a release outside closes it
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (chip->getCallOutBox(), nullptr);
    EXPECT_TRUE (log.picks.empty());
    pump();
}

//==============================================================================
TEST_F (ColorPickerTest, LabelledPickerWritesChangesToItsTargetAndTellsItsOwner)
{
    SxPixel model (255, 10, 20, 30);
    PickerChangeLog owner;
    auto* row = new SxLabelColorPicker ("tapeColor", "Tape Color", &model, false, false);
    row->owner = &owner;
    juce::Component parent;
    host.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 270, 400);
    parent.addAndMakeVisible (row);
    // The expression lists left, top, right and bottom, not a size. With left 0 and a parent 270
    // wide the right edge is 270, and top + 35 gives the height of 35.
    row->setBounds ("0, 0, left + parent.width, top + 35");

    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 270, 35));
    EXPECT_EQ (row->caption->getName(), "SxLabelColorPickerLabel");
    EXPECT_EQ (row->caption->getBounds(), juce::Rectangle<int> (53, 0, 190, 23));
    EXPECT_EQ (row->chip->getName(), "tapeColorColor");
    // The chip hangs on the right edge: 246 + 23 = 269, one pixel short of the row's 270.
    EXPECT_EQ (row->chip->getBounds(), juce::Rectangle<int> (246, 0, 23, 23));
    EXPECT_EQ (row->chip->getColour(), juce::Colour (10, 20, 30));

    // Calls the row as its chip would. The pick equals the model's current value, so the owner is
    // not told; the next pick differs in red and goes through.
    row->colourPicked (row->chip, SxPixel (255, 10, 20, 30)); // no change: nothing
    EXPECT_TRUE (owner.changed.isEmpty());

    row->colourPicked (row->chip, SxPixel (255, 99, 20, 30));
    EXPECT_EQ (model, SxPixel (255, 99, 20, 30));
    EXPECT_EQ (owner.changed, juce::Array<juce::Component*> ({ row }));
    EXPECT_EQ (row->chip->getColour(), juce::Colour (99, 20, 30));

    // The model changes underneath: update re-reads it silently.
    model = SxPixel (255, 1, 1, 1);
    row->update();
    EXPECT_EQ (row->chip->getColour(), juce::Colour (1, 1, 1));
    EXPECT_EQ (owner.changed.size(), 1);

    // The parent lives on the stack and JUCE parents do not delete their children, so the row is
    // detached and deleted by hand, and the host lets go of the parent before it goes out of
    // scope.
    parent.removeChildComponent (row);
    delete row;
    host.removeChildComponent (&parent);
}

TEST_F (ColorPickerTest, LargeAndStandAloneLayouts)
{
    SxPixel model (255, 0, 0, 0);
    // This parent is never put in the window: the bounds expressions resolve against its size of
    // 300 x 100 alone.
    juce::Component parent;
    parent.setSize (300, 100);

    auto* large = new SxLabelColorPicker ("lightColor", "Light Color", &model, true, false);
    parent.addAndMakeVisible (large);
    large->setBounds ("0, 0, left + parent.width, top + 60");
    EXPECT_EQ (large->getHeight(), 60);
    EXPECT_EQ (large->chip->getBounds(), juce::Rectangle<int> (249, 10, 50, 50));
    EXPECT_EQ (large->caption->getBounds(), juce::Rectangle<int> (90, 25, 150, 23));

    auto* alone = new SxColorPickerStandAlone ("shape", "unused", &model, false);
    parent.addAndMakeVisible (alone);
    alone->setBounds ("0, 0, left + parent.width, top + parent.height");
    // The stand-alone form has no name of its own, while its chip still gets the given name with
    // "Color" added and fills the whole area.
    EXPECT_EQ (alone->getName(), "");
    EXPECT_EQ (alone->chip->getName(), "shapeColor");
    EXPECT_EQ (alone->chip->getBounds(), juce::Rectangle<int> (0, 0, 300, 100));

    PickerChangeLog owner;
    alone->owner = &owner;
    alone->colourPicked (alone->chip, SxPixel (255, 5, 5, 5));
    EXPECT_EQ (owner.changed.size(), 1);
    EXPECT_EQ (model, SxPixel (255, 5, 5, 5));

    // Both are deleted while the parent, the model and the owner they point to still exist.
    delete large;
    delete alone;
}
} // namespace
