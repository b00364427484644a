// The image checkbox: clicks flip and report, setChecked stays quiet.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxImageButton.h"

using namespace lumetra::test;

namespace
{
// Clicks checkboxes in the test window and compares what they show, what they report and where
// their parts lie. This log acts as the owner: it stores the state read from the checkbox during
// the callback, so a report sent before the flip would be recorded with the old value. Comparing
// the whole list then checks the number, order and timing of the reports at once.
struct ChangeLog : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override
    {
        auto* box = dynamic_cast<SxCheckbox*> (c);
        statesAtCall.add (box != nullptr && box->isChecked());
    }

    juce::Array<bool> statesAtCall;
};

class CheckboxTest : public WidgetWindowTest
{
};

TEST_F (CheckboxTest, ClickFlipsThenReportsOnceAndSetCheckedIsQuiet)
{
    ChangeLog owner;
    auto* box = new SxCheckbox ("showTooltips", "Show Tooltips", &owner);
    host.addAndMakeVisible (box);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (0, 0, 190, 31));
    box->setBounds (25, 100, 180, 15);

    // JUCE images are equal only when they share the same pixel data, so a copy with identical
    // pixels would fail the checks below.
    const auto unchecked = standInPicture ("check_box_square_inactive");
    const auto checked = standInPicture ("check_box_square_active");
    EXPECT_FALSE (box->isChecked());
    EXPECT_EQ (box->getToggle().getNormalImage(), unchecked);
    EXPECT_EQ (box->getToggle().getDownImage(), checked);

    clickOn (*box);
    EXPECT_TRUE (box->isChecked());
    EXPECT_EQ (owner.statesAtCall, juce::Array<bool> ({ true }));
    // The pressed picture belongs to the state a click would lead to, so it swaps against the
    // other two on a flip.
    EXPECT_EQ (box->getToggle().getNormalImage(), checked);
    EXPECT_EQ (box->getToggle().getOverImage(), checked);
    EXPECT_EQ (box->getToggle().getDownImage(), unchecked);

    // A click on the caption reaches the toggle, which covers the checkbox.
    click ({ 25 + 100, 107 });
    EXPECT_FALSE (box->isChecked());
    EXPECT_EQ (owner.statesAtCall, juce::Array<bool> ({ true, false }));

    box->setChecked (true);
    box->setChecked (false);
    EXPECT_EQ (owner.statesAtCall.size(), 2);
}

TEST_F (CheckboxTest, CaptionSitsRightOfTheBox)
{
    auto* box = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", nullptr);
    host.addAndMakeVisible (box);
    auto& caption = box->getCaption();
    EXPECT_EQ (caption.getName(), "SxPanelComponentTitleLabel");
    EXPECT_EQ (sxGetBoundsExpression (caption),
               "parent.height +1, (parent.height/2-1) - (parent.height - 5)/2 , parent.width - 32, parent.height");
    // The left edge is parent.height + 1, which at the default height of 31 gives 32.
    EXPECT_EQ (caption.getX(), 32);
    EXPECT_FLOAT_EQ (caption.getFont().getHeight(), 11.0f);
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colour (240, 240, 240));
    // JUCE draws the last child frontmost, so the toggle lies over the caption and takes the
    // clicks made there.
    EXPECT_EQ (box->getIndexOfChildComponent (&box->getToggle()), box->getNumChildComponents() - 1);

    // Without an owner a click only flips the state.
    clickOn (*box);
    EXPECT_TRUE (box->isChecked());

    box->setSize (100, 20);
    box->sizeToCaption();
    // The text is measured at font height 12 although the caption's own font is 11, and is cut to
    // whole pixels before 28 is added.
    const int text = (int) juce::Font (12.0f).getStringWidthFloat ("Use Image Location");
    EXPECT_EQ (box->getHeight(), 20);
    EXPECT_EQ (box->getWidth(), text + 28);
}

TEST_F (CheckboxTest, StateHoldsWithoutPictures)
{
    SxWidgetImages::setLookup ({});
    ChangeLog owner;
    auto* box = new SxCheckbox ("c", "Caption", &owner);
    host.addAndMakeVisible (box);
    clickOn (*box);
    clickOn (*box);
    EXPECT_EQ (owner.statesAtCall, juce::Array<bool> ({ true, false }));
}
} // namespace
