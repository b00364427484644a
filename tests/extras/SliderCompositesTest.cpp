// The slider composites: their layouts, the colour chips' routing, the value
// pop-up texts, the hue ramp and the rows with image lists.

#include "extras/widgets/SxColorSliderRows.h"
#include "extras/widgets/SxHueSelectionSlider.h"
#include "extras/widgets/SxImageListSliders.h"
#include "extras/widgets/SxRotarySliders.h"
#include "extras/widgets/SxSliderRows.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "widgets/SxImageButton.h"

using namespace lumetra::test;

namespace
{
// Keeps each chip handed to the owner, in call order, and ignores the colour. Tests compare this
// list to prove who was reported and how often, while the stored colours are checked separately.
struct Picks : SxColorPickerCallback
{
    juce::Array<SxColorPicker*> pickers;
    void colourPicked (SxColorPicker* picker, SxPixel) override { pickers.add (picker); }
};

// Logs the component passed with each change, so a test can tell a row that reports its button
// from one that reports itself.
struct SliderChanges : SxControlChangedCallback
{
    juce::Array<juce::Component*> controls;
    void controlChanged (juce::Component* c) override { controls.add (c); }
};

// The colour a chip shows before any target has been read into it. A row built with null colours
// still shows it after update().
const SxPixel skyBlue (255, 135, 206, 250);
} // namespace

// Pins exact pixel positions for three rows in a parent 300 wide. In the dual row the parts follow
// each other with 5-pixel gaps: the slider ends at 5 + 132 = 137, the pad runs from 142 to 196,
// the first chip from 201 to 245 and the second from 250 to 294. Changing one width therefore
// moves its neighbours and several of these numbers.
TEST_F (HeadlessExtrasTest, RotaryRowsChainTheirPadAndChipsAfterTheSlider)
{
    SxPixel first, second;
    auto* parent = rowParent (host, 300, 60);
    auto* dual = new SxLabelSliderDualColorPickerRoundSlider ("shadow", nullptr, "Shadow", &first, &second, false);
    parent->addAndMakeVisible (dual);

    EXPECT_EQ (dual->getBounds(), juce::Rectangle<int> (0, 0, 295, 51));
    EXPECT_EQ (dual->slider->getBounds(), juce::Rectangle<int> (5, 21, 132, 20));
    EXPECT_EQ (dual->offsetControl->getBounds(), juce::Rectangle<int> (142, 0, 54, 54));
    EXPECT_EQ (dual->firstChip->getBounds(), juce::Rectangle<int> (201, 17, 44, 23));
    EXPECT_EQ (dual->secondChip->getBounds(), juce::Rectangle<int> (250, 17, 44, 23));
    // Chip names are the row's name plus a suffix. The pick routing reads these names, so renaming
    // a chip would also change which colour it writes.
    EXPECT_EQ (dual->firstChip->getName(), "shadowColor");
    EXPECT_EQ (dual->secondChip->getName(), "shadowColor2");
    // The row was given a colour target, but nothing has called update() yet, so the chip has not
    // taken its colour from it.
    EXPECT_EQ (dual->firstChip->getPixelColour(), skyBlue);
    EXPECT_TRUE (dual->offsetControl->showBubble);
    EXPECT_TRUE (dual->offsetControl->getName().isEmpty());

    SxPixel colour;
    auto* single = new SxLabelSliderColorPickerRoundSlider ("glow", nullptr, "Glow", &colour, false);
    parent->addAndMakeVisible (single);
    // 295 - 109 = 186, so the pad spans 186 to 240 and leaves 5 pixels before the chip at 245. The
    // slider is 295 - 115 = 180 wide and ends at 185, just left of the pad.
    EXPECT_EQ (single->offsetControl->getBounds(), juce::Rectangle<int> (295 - 109, 0, 54, 54));
    EXPECT_EQ (single->slider->getBounds(), juce::Rectangle<int> (5, 21, 295 - 115, 20));
    EXPECT_EQ (single->colourChip->getBounds(), juce::Rectangle<int> (245, 17, 44, 23));

    auto* round = new SxLabelRoundSlider ("turn", nullptr, "Turn");
    parent->addAndMakeVisible (round);
    EXPECT_EQ (round->getBounds(), juce::Rectangle<int> (0, 0, 295, 37));
    EXPECT_EQ (round->slider->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (round->slider->getBounds(), juce::Rectangle<int> (5, 0, 290, 40));
    // The value a new row starts with when no target has been set.
    EXPECT_DOUBLE_EQ (round->slider->getValue(), 0.5);
}

// Calls colourPicked() directly, as a chip would, and follows the pick three ways: into the right
// colour target, back onto the chip and on to the owner. The row chooses the target by looking for
// "color2" in the chip's name without regard to case, so "shadowColor2" goes to the second colour
// and "shadowColor" to the first.
TEST_F (HeadlessExtrasTest, TheDualRowRoutesAPickByTheChipsName)
{
    SxPixel first (255, 0, 0, 0), second (255, 0, 0, 0);
    float angle = 0.0f, distance = 0.5f;
    Picks picks;
    SxLabelSliderDualColorPickerRoundSlider row ("shadow", nullptr, "Shadow", &first, &second, false);
    row.pickerCallback = &picks;
    row.offsetControl->setAngleTarget (&angle);
    row.offsetControl->setDistanceTarget (&distance);

    const SxPixel red (255, 255, 0, 0), green (255, 0, 255, 0);
    // The second chip goes first, while both targets are still black. A pick written to both
    // targets, or to the wrong one, would show in the untouched colour.
    row.colourPicked (row.secondChip, green);
    EXPECT_EQ (second, green);
    EXPECT_EQ (first, SxPixel (255, 0, 0, 0)); // "color2" is tested first
    row.colourPicked (row.firstChip, red);
    EXPECT_EQ (first, red);
    EXPECT_EQ (row.secondChip->getPixelColour(), green); // shown back through update
    // The owner gets the picking chip itself, once for each pick and in the order the picks were
    // made.
    EXPECT_EQ (picks.pickers, juce::Array<SxColorPicker*> (row.secondChip, row.firstChip));

    // A row named with "color2" sends both chips' picks to the second colour.
    SxLabelSliderDualColorPickerRoundSlider odd ("Color2Shadow", nullptr, "Shadow", &first, &second, false);
    // This row's first chip is called "Color2ShadowColor". It contains "color2", so the pick lands
    // in the second colour, and the first keeps the red stored above.
    odd.colourPicked (odd.firstChip, SxPixel (255, 1, 1, 1));
    EXPECT_EQ (second, SxPixel (255, 1, 1, 1));
    EXPECT_EQ (first, red);

    // Unset colours are neither written nor read.
    SxLabelSliderDualColorPickerRoundSlider loose ("shadow", nullptr, "Shadow", nullptr, nullptr, false);
    // With both targets null the pick has nowhere to go. The chip staying sky blue also shows that
    // the row does not paint the picked colour on the chip itself: a chip's colour comes back from
    // its target.
    loose.colourPicked (loose.firstChip, red);
    loose.update();
    EXPECT_EQ (loose.firstChip->getPixelColour(), skyBlue);
}

// Storing the pick must not depend on an owner being set: the first pick runs without one and
// still reaches the target. Only the pick made after the callback is attached is counted, hence
// one entry at the end.
TEST_F (HeadlessExtrasTest, TheSingleChipRowStoresThePickAndShowsTheTargetAgain)
{
    SxPixel colour (255, 0, 0, 0);
    Picks picks;
    SxLabelSliderColorPickerRoundSlider row ("glow", nullptr, "Glow", &colour, false);
    row.colourPicked (row.colourChip, SxPixel (255, 9, 8, 7)); // no owner yet
    EXPECT_EQ (colour, SxPixel (255, 9, 8, 7));

    row.pickerCallback = &picks;
    // The target is changed from outside the row. The chip does not watch it, so update() is the
    // step that makes the new colour visible.
    colour = SxPixel (255, 1, 2, 3);
    row.update();
    EXPECT_EQ (row.colourChip->getPixelColour(), colour);
    row.colourPicked (row.colourChip, SxPixel (255, 4, 5, 6));
    EXPECT_EQ (picks.pickers.size(), 1);
}

//==============================================================================
TEST_F (HeadlessExtrasTest, ValuePopUpsShowPercentagesOfTheSmallRanges)
{
    SxNegativeToOneLabelSlider balance ("balance", nullptr, "Balance", "Warm");
    EXPECT_DOUBLE_EQ (balance.slider->getValue(), 0.0);
    EXPECT_DOUBLE_EQ (balance.slider->getMinimum(), -1.0);
    EXPECT_DOUBLE_EQ (balance.slider->getMaximum(), 1.0);
    EXPECT_EQ (balance.slider->getComponentID(), "sliderControlComponent");

    // The inherited slider is the red one, and green and blue are added beside it. The caption
    // argument has no visible effect here, because the three labels have fixed texts.
    SxRGBSlider rgb ("filter", nullptr, "unused", false);
    // Each entry is a slider, a value and the expected text. The 0.07 entry guards the rounding:
    // 0.07 * 100 comes out slightly above 7 in double arithmetic, and the text must still be a
    // plain "7".
    const struct
    {
        juce::Slider* slider;
        double value;
        const char* text;
    } cases[] = { { balance.slider, -1.0, "-100" }, { balance.slider, 1.0, "100" }, { balance.slider, -0.25, "-25" },
                  { balance.slider, 0.0, "0" },     { rgb.slider, 0.5, "50" },      { rgb.greenSlider, 1.0, "100" },
                  { rgb.blueSlider, 0.07, "7" } };

    // The value is streamed into the message so a failure tells which entry broke.
    for (const auto& c : cases)
        EXPECT_EQ (c.slider->getTextFromValue (c.value), c.text) << c.value;
}

// The mark has to sit under the slider's zero. The slider covers x 5 to 295, so its middle is 150,
// and the 2-pixel mark at 149 straddles it.
TEST_F (HeadlessExtrasTest, TheMinusOneToOneRowCarriesAZeroMarkBehindItsSlider)
{
    auto* parent = rowParent (host, 300, 60);
    auto* row = new SxNegativeToOneLabelSlider ("balance", nullptr, "Balance", "Warm");
    parent->addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 295, 44));
    EXPECT_EQ (row->slider->getBounds(), juce::Rectangle<int> (5, 10, 290, 34));

    juce::ImageComponent* mark = nullptr;
    // The row offers no member for the mark, so it is found by its type. A second ImageComponent
    // in the row would make this loop pick the last one.
    for (auto* child : row->getChildren())
        if (auto* image = dynamic_cast<juce::ImageComponent*> (child))
            mark = image;
    ASSERT_NE (mark, nullptr);
    // 295 / 2 is integer division and gives 147, so x is 147 - 1 + 3 = 149. The mark's lower edge,
    // 26 + 18 = 44, meets the bottom of the row.
    EXPECT_EQ (mark->getBounds(), juce::Rectangle<int> (295 / 2 - 1 + 3, 26, 2, 18));
    // JUCE paints children in index order, so the lower index puts the mark behind the slider.
    // Adding it after the slider would draw it on top.
    EXPECT_LT (row->getIndexOfChildComponent (mark), row->getIndexOfChildComponent (row->slider));
}

// The last constructor argument chooses the form: false gives labels above the sliders, true a
// flat row without that 10-pixel strip. In the full form the sliders start at 5, 105 and 200 and
// touch each other. In the compact form each is 75 wide and starts 105 after the one before,
// leaving gaps of 30.
TEST_F (HeadlessExtrasTest, TheRgbSlidersKeepEqualThirdsInBothForms)
{
    auto* parent = rowParent (host, 300, 60);
    auto* full = new SxRGBSlider ("filter", nullptr, "unused", false);
    parent->addAndMakeVisible (full);
    // The bounds are set by hand after the row is added, so the figures below follow from a width
    // of 300 and not from whatever size the row gives itself.
    full->setBounds (0, 0, 300, 44);
    EXPECT_EQ (full->slider->getBounds(), juce::Rectangle<int> (5, 10, 100, 34));
    EXPECT_EQ (full->greenSlider->getBounds(), juce::Rectangle<int> (105, 10, 95, 34));
    EXPECT_EQ (full->blueSlider->getBounds(), juce::Rectangle<int> (200, 10, 100, 34));
    EXPECT_EQ (full->greenSlider->getName(), "filterGreen");
    EXPECT_EQ (full->blueSlider->getName(), "filterBlue");
    EXPECT_EQ (full->slider->getTooltip(), "Red Filter Strength.");
    EXPECT_EQ (full->greenSlider->getTooltip(), "Green Filter Strength.");
    EXPECT_EQ (full->blueSlider->getTooltip(), "Blue Filter Strength.");
    // The blue slider's component ID is fixed text, unlike its name, which is built from the row's
    // name.
    EXPECT_EQ (full->findChildWithID ("SxRGBSliderBlueSlider"), full->blueSlider);

    // The label is not a member of the row, so it is looked up by its component name. The
    // assertion after the loop stops the test before a null pointer is used.
    juce::Label* greenLabel = nullptr;
    for (auto* child : full->getChildren())
        if (child->getName() == "SxRGBSliderGreenLabel")
            greenLabel = dynamic_cast<juce::Label*> (child);
    ASSERT_NE (greenLabel, nullptr);
    EXPECT_EQ (greenLabel->getText(), "Green");
    // 95 / 2 is 47 in integer arithmetic, so the label starts at 47 + 105 - 95 = 57.
    EXPECT_EQ (greenLabel->getX(), 95 / 2 + 105 - 95);

    auto* compact = new SxRGBSlider ("filter", nullptr, "unused", true);
    parent->addAndMakeVisible (compact);
    compact->setBounds (0, 0, 300, 34);
    EXPECT_EQ (compact->slider->getBounds(), juce::Rectangle<int> (15, 0, 75, 34));
    EXPECT_EQ (compact->greenSlider->getBounds(), juce::Rectangle<int> (120, 0, 75, 34));
    EXPECT_EQ (compact->blueSlider->getBounds(), juce::Rectangle<int> (225, 0, 75, 34));

    // Three different values, so a slider wired to a neighbour's target would be noticed. The
    // targets are floats and the sliders hold doubles: 0.3f is off from 0.3 by about 1e-8, well
    // within the tolerance of 1e-6.
    float r = 0.1f, g = 0.2f, b = 0.3f;
    compact->setRedFloatTarget (&r);
    compact->setGreenFloatTarget (&g);
    compact->setBlueFloatTarget (&b);
    compact->update();
    EXPECT_NEAR (compact->greenSlider->getValue(), 0.2, 1e-6);
    EXPECT_NEAR (compact->blueSlider->getValue(), 0.3, 1e-6);
}

// Checks two rows that add a second control to the plain slider. In the button row the slider runs
// from 80 to 240 and the button from 245 to 295, leaving 5 pixels on either side of it.
TEST_F (HeadlessExtrasTest, TheSliderButtonRowTellsItsOwnerTheButton)
{
    auto* parent = rowParent (host, 300, 30);
    auto* row = new SxLabelSliderButton ("size", nullptr, "Size", "Reset");
    parent->addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 300, 23));
    EXPECT_EQ (row->slider->getBounds(), juce::Rectangle<int> (80, 2, 160, 23));
    EXPECT_EQ (row->button->getBounds(), juce::Rectangle<int> (245, 2, 50, 21));
    EXPECT_EQ (row->button->getName(), "sizeButton");

    row->buttonClicked (row->button); // no owner: nothing
    SliderChanges changes;
    row->changeCallback = &changes;
    row->buttonClicked (row->button);
    // One entry for two clicks, since the first came before the owner was set. The owner receives
    // the button and not the row, so it can tell a click from a slider change.
    EXPECT_EQ (changes.controls, juce::Array<juce::Component*> { row->button });

    auto* two = new SxLabelTwoSliders ("pair", nullptr, "Left", "Right");
    parent->addAndMakeVisible (two);
    // The two sliders meet at x 150 and fill the row from 5 to 300 with no gap.
    EXPECT_EQ (two->slider->getBounds(), juce::Rectangle<int> (5, 10, 145, 34));
    EXPECT_EQ (two->secondSlider->getBounds(), juce::Rectangle<int> (150, 10, 150, 34));
    // One call on the row must reach both sliders. The second is not part of the base slider row,
    // so the row has to pass the state on.
    two->setSliderEnabled (false);
    EXPECT_FALSE (two->secondSlider->isEnabled());
    EXPECT_FALSE (two->slider->isEnabled());
}

//==============================================================================
TEST (HueSlider, TheRampHasFiftyOneStopsAndIsRedAtBothEnds)
{
    const auto ramp = SxHueSelectSliderLookAndFeel::hueRamp (200, 40, 10.0f);
    ASSERT_EQ (ramp.getNumColours(), 51);
    // The third argument is an inset from top and bottom: for a height of 40 and an inset of 10
    // the end points lie at y 10 and 40 - 10 = 30. The x range stays the full 0 to 200.
    EXPECT_EQ (ramp.point1, juce::Point<float> (0.0f, 10.0f));
    EXPECT_EQ (ramp.point2, juce::Point<float> (200.0f, 30.0f));
    // The last stop lies a hair below 1 and must not reach it. Its hue is therefore just short of
    // a full turn, which is why its colour below is checked as red with at most 1 of blue and not
    // as exact red.
    EXPECT_NEAR (ramp.getColourPosition (50), 0.9999996, 1e-6);
    EXPECT_LT (ramp.getColourPosition (50), 1.0);
    EXPECT_EQ (ramp.getColour (0), juce::Colour (255, 0, 0));
    EXPECT_EQ (ramp.getColour (50).getRed(), 255);
    EXPECT_LE (ramp.getColour (50).getBlue(), 1);
    // Building a colour from this stop's own hue at full saturation and brightness gives the same
    // colour back, so the ramp's middle is neither pale nor dark.
    EXPECT_EQ (ramp.getColour (25), juce::Colour::fromHSV (ramp.getColour (25).getHue(), 1.0f, 1.0f, 1.0f));
    EXPECT_NEAR (ramp.getColour (25).getHue(), 0.5f, 0.01f);
}

// Checks the drawing by reading single pixels from a snapshot of the slider, so no window is
// needed. The ramp is sampled near its left end and at its middle, then again at the middle with
// the row disabled.
TEST_F (HeadlessExtrasTest, TheHueSliderDrawsItsRampInsideAndItsTrianglesAtTheValue)
{
    auto* parent = rowParent (host, 220, 80);
    auto* hue = new SxHueSelectionSlider ("hue", nullptr, "Hue");
    parent->addAndMakeVisible (hue);
    EXPECT_EQ (hue->getBounds(), juce::Rectangle<int> (10, 0, 220, 67)); // as wide as its parent, from x 10
    EXPECT_EQ (hue->slider->getBounds(), juce::Rectangle<int> (0, 19, 220, 48));
    // Addresses are compared, since the slider must use this row's own look-and-feel and not one
    // inherited from a parent.
    EXPECT_EQ (&hue->slider->getLookAndFeel(), &hue->getHueLookAndFeel());
    EXPECT_EQ (hue->getHueLookAndFeel().getSliderThumbRadius (*hue->slider), 10);

    // Value 0 puts the triangles at the left end, away from the pixel sampled at x 110. No
    // notification is sent, so only the drawing changes.
    hue->slider->setValue (0.0, juce::dontSendNotification);
    const auto picture = hue->slider->createComponentSnapshot (hue->slider->getLocalBounds());
    // Half-way down the slider's 48 pixels and close to the left end. Green is left unchecked
    // because the hue has already moved a little from red toward yellow at this point.
    const auto inside = picture.getPixelAt (12, 24);
    EXPECT_GT (inside.getRed(), 240);
    EXPECT_LT (inside.getBlue(), 40);
    // The middle of the 220-pixel slider, where the hue should be about half-way round the circle.
    // The tolerance of 0.06 leaves room for the exact start and end of the ramp.
    const auto middle = picture.getPixelAt (110, 24);
    EXPECT_NEAR (middle.getHue(), 0.5f, 0.06f);
    // Outside the ramp: the slider's background, no rainbow.
    EXPECT_NE (picture.getPixelAt (110, 3), middle);

    // Disabled, the same ramp (and the look-and-feel stays the slider's own).
    hue->setSliderEnabled (false);
    EXPECT_EQ (&hue->slider->getLookAndFeel(), &hue->getHueLookAndFeel());
    EXPECT_EQ (hue->slider->createComponentSnapshot (hue->slider->getLocalBounds()).getPixelAt (110, 24), middle);

    // The look-and-feel is let go of before it goes (a JUCE assertion otherwise).
    delete hue;
    SliderChanges changes;
    SxHueSelectionSlider other ("hue", nullptr, "Hue");
    // This button is not a child of the row. The row passes on the button it is given without
    // checking where it belongs.
    juce::TextButton attached;
    other.buttonClicked (&attached); // no owner: nothing
    other.changeCallback = &changes;
    other.buttonClicked (&attached);
    EXPECT_EQ (changes.controls, juce::Array<juce::Component*> { &attached });
}

//==============================================================================
TEST_F (HeadlessExtrasTest, SwatchAndChipRowsReportAndRouteTheirColours)
{
    // An empty caption gives the bare form: no swatches are created, so whiteButton stays null and
    // code using it has to check. The row also has no bounds expression of its own, while the
    // slider inside still has one that follows its parent's width.
    SxBlackAndWhiteButtonSlider bare ("strength", nullptr, {});
    EXPECT_EQ (bare.whiteButton, nullptr);
    EXPECT_EQ (bare.getNumChildComponents(), 1);
    EXPECT_EQ (bare.getBoundsExpression(), juce::String());
    EXPECT_EQ (sxGetBoundsExpression (*bare.slider), "0, 0, left + parent.width - 5, top + 20");

    auto* parent = rowParent (host, 300, 60);
    auto* bw = new SxBlackAndWhiteButtonSlider ("strength", nullptr, "Strength");
    parent->addAndMakeVisible (bw);
    EXPECT_EQ (bw->whiteButton->getBounds(), juce::Rectangle<int> (206, 12, 44, 23));
    EXPECT_EQ (bw->blackButton->getBounds(), juce::Rectangle<int> (255, 12, 44, 23));
    EXPECT_EQ (bw->whiteButton->getName(), "strengthwhite");
    EXPECT_EQ (bw->blackButton->frameColour, juce::Colours::white);
    SliderChanges changes;
    // Without an owner the click must pass quietly. The log below would hold two entries if it
    // were counted later.
    bw->buttonClicked (bw->blackButton);
    bw->changeCallback = &changes;
    bw->buttonClicked (bw->blackButton);
    EXPECT_EQ (changes.controls, juce::Array<juce::Component*> { bw->blackButton });

    SxPixel first (255, 0, 0, 0), second (255, 0, 0, 0);
    Picks picks;
    SxTwoColorChipSelectionSlider two ("tint", nullptr, "Tint", &first, &second, false);
    two.pickerCallback = &picks;
    two.colourPicked (two.secondChip, SxPixel (255, 2, 2, 2));
    two.colourPicked (two.firstChip, SxPixel (255, 1, 1, 1));
    // The stranger has the kind of name a row gives its first chip, but it is another object. This
    // row leaves both colours alone, so it goes by the chip's identity, unlike the shadow row
    // above, which goes by the name.
    SxColorPicker stranger ("tintColor", juce::Colours::white, juce::Colours::white, false, false);
    two.colourPicked (&stranger, SxPixel (255, 3, 3, 3)); // not one of the row's chips
    EXPECT_EQ (first, SxPixel (255, 1, 1, 1));
    EXPECT_EQ (second, SxPixel (255, 2, 2, 2));
    // The owner hears of all three picks, including the stranger's, which changed no colour. An
    // owner should not take the report as proof that a target was written.
    EXPECT_EQ (picks.pickers.size(), 3);
    EXPECT_EQ (two.secondChip->getPixelColour(), second);

    SxPixel colour (255, 0, 0, 0);
    float a = 0.2f, b = 0.7f;
    auto* dual = new SxColorChipDualSelectionSlider ("mix", nullptr, "Mix", "Amount", &colour, false);
    parent->addAndMakeVisible (dual);
    // The second slider spans 130 to 245 and the chip starts 5 pixels later, at 250.
    EXPECT_EQ (dual->colourChip->getBounds(), juce::Rectangle<int> (250, 16, 44, 23));
    EXPECT_EQ (dual->secondSlider->getBounds(), juce::Rectangle<int> (130, 10, 115, 34));
    dual->setFloatTarget (&a);
    dual->setSecondFloatTarget (&b);
    // No update() is called in this part, yet after the pick both sliders show the values of their
    // float targets.
    dual->colourPicked (dual->colourChip, SxPixel (255, 5, 5, 5));
    EXPECT_EQ (colour, SxPixel (255, 5, 5, 5));
    EXPECT_NEAR (dual->secondSlider->getValue(), 0.7, 1e-6);
    EXPECT_NEAR (dual->slider->getValue(), 0.2, 1e-6);
}

//==============================================================================
namespace
{
// Three 30 by 30 pictures with hues 0, 1/3 and 2/3, a different colour for each list item. The
// base class supplies the data and sizes arrays that the image tables are built from.
struct ListItems : PngPictures
{
    ListItems()
        : PngPictures (3, [] (int i)
                       {
                           juce::Image image (juce::Image::RGB, 30, 30, true);
                           image.clear (image.getBounds(), juce::Colour::fromHSV ((float) i / 3.0f, 0.8f, 0.9f, 1.0f));
                           return image;
                       })
    {
    }
};
} // namespace

// Builds each kind of row with an image list from the same small table and checks where the list
// sits, which names it holds and what selecting by name does. The bare forms without a caption
// follow at the end.
TEST_F (HeadlessExtrasTest, ImageListSliderRowsPlaceTheirListsAndCopyTheNames)
{
    ListItems items;
    const char* names[] = { "Dots", "Lines", "Waves", "Unused" };
    // The count of 3 decides how much is read. The names array has a fourth entry, which must not
    // appear in the table.
    const auto table = SxImageListSource::table (3, items.data.data(), items.sizes.data(), names);
    EXPECT_EQ (table.names, juce::StringArray ({ "Dots", "Lines", "Waves" }));

    auto* parent = rowParent (host, 300, 70);
    SxPixel colour (255, 1, 2, 3);
    auto* chipRow = new SxColorChipImageListSlider ("pattern", nullptr, "Pattern", &colour, table, "Patterns", false);
    parent->addAndMakeVisible (chipRow);
    EXPECT_EQ (chipRow->getBounds(), juce::Rectangle<int> (0, 0, 300, 60));
    EXPECT_EQ (chipRow->imageList->getBounds(), juce::Rectangle<int> (245, 10, 50, 50));
    EXPECT_EQ (chipRow->colourChip->getBounds(), juce::Rectangle<int> (195, 25, 44, 23));
    EXPECT_EQ (chipRow->imageList->itemNames, table.names);
    EXPECT_EQ (chipRow->imageList->columnCount, 3);
    EXPECT_TRUE (chipRow->imageList->hasOpener);
    // The name is looked up in the table's order, so "Waves" gives index 2.
    chipRow->selectItemByName ("Waves");
    EXPECT_EQ (chipRow->imageList->selectedIndex, 2);
    chipRow->update();
    EXPECT_EQ (chipRow->colourChip->getPixelColour(), colour);

    // The second list has a count of 0, so its null data and size pointers are not needed and the
    // names are ignored.
    auto* dualRow = new SxLabelDualImageListSlider ("pattern", nullptr, "Pattern", table, "Patterns",
                                                    SxImageListSource::table (0, nullptr, nullptr, names), "None", false);
    parent->addAndMakeVisible (dualRow);
    EXPECT_EQ (dualRow->imageList1->getBounds(), juce::Rectangle<int> (185, 10, 50, 50));
    EXPECT_EQ (dualRow->imageList2->getBounds(), juce::Rectangle<int> (245, 10, 50, 50));
    EXPECT_EQ (dualRow->imageList2->itemCount, 0);
    EXPECT_TRUE (dualRow->imageList2->getItemButtons().isEmpty());
    dualRow->selectSecondItemByName ("Lines"); // not there: the first
    // An unknown name falls back to index 0 even though this list is empty. Index 0 is therefore
    // no proof that there is an item to fetch.
    EXPECT_EQ (dualRow->imageList2->selectedIndex, 0);

    auto* withChip = new SxLabelImageListSliderWithColorPickerInImageList (
        "pattern", nullptr, "Pattern", "Colour", &colour, table, "Patterns", false, false, {});
    parent->addAndMakeVisible (withChip);
    EXPECT_EQ (withChip->imageList->getName(), "pattern");
    // The chip row exists as soon as the row is built, without the panel having been opened.
    ASSERT_NE (withChip->imageList->getChipRow(), nullptr); // built with the panel
    withChip->selectItemByName ("Waves"); // does nothing
    EXPECT_EQ (withChip->imageList->selectedIndex, 0);
    // In this row the list answers to the second selection call, while the first leaves the index
    // at its starting value of 0.
    withChip->selectSecondItemByName ("Waves");
    EXPECT_EQ (withChip->imageList->selectedIndex, 2);

    auto* multi = new SxLabelMultiSelectionImageListSlider ("pattern", nullptr, "Pattern", table, "Patterns", false,
                                                            false, {}, true, true);
    parent->addAndMakeVisible (multi);
    EXPECT_EQ (multi->imageList->getBounds(), juce::Rectangle<int> (249, 10, 50, 50));
    EXPECT_TRUE (multi->imageList->showItemNumbers);

    auto* twoSliders = new SxLabelImageListTwoSliders ("pattern", nullptr, "Pattern", "Scale", table, "Patterns", false);
    parent->addAndMakeVisible (twoSliders);
    EXPECT_EQ (twoSliders->imageList->getBounds(), juce::Rectangle<int> (244, 7, 50, 50));
    // The first slider ends at 5 + 117 = 122 and the second starts at 121 and ends at 243, one
    // pixel before the list at 244.
    EXPECT_EQ (twoSliders->slider->getBounds(), juce::Rectangle<int> (5, 22, 117, 30));
    EXPECT_EQ (twoSliders->secondSlider->getBounds(), juce::Rectangle<int> (121, 22, 122, 30));

    // Rows built without a caption are bare sliders.
    SxLabelImageListTwoSliders bareTwo ("p", nullptr, {}, "Scale", table, "Patterns", false);
    SxLabelMultiSelectionImageListSlider bareMulti ("p", nullptr, {}, table, "Patterns", false, false, {}, false, false);
    SxLabelImageListSliderWithColorPickerInImageList bareChip ("p", nullptr, {}, "Colour", &colour, table, "Patterns",
                                                               false, false, {});
    // The three addresses have different types, so the list has to name the common base; the
    // compiler could not deduce it from the elements.
    for (SxSlider* bare : std::initializer_list<SxSlider*> { &bareTwo, &bareMulti, &bareChip })
    {
        EXPECT_EQ (bare->getNumChildComponents(), 1);
        EXPECT_TRUE (bare->getBoundsExpression().isEmpty());
    }
    // In the bare form the slider is the only child. These calls have no expectations after them:
    // they pass by returning normally although the other controls were not added.
    bareTwo.setSliderEnabled (false);
    bareTwo.setSecondFloatTarget (nullptr);
    bareTwo.update();
    bareMulti.update();
    bareChip.selectSecondItemByName ("Dots");
}
