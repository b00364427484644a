// The slider with a colour chip: layout, refresh from the model, and a
// colour picked on the chip reaching the model before the owner hears.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"

using namespace lumetra::test;

namespace
{
// Notes, at each callback, the colour that the bound model holds at that moment, so a callback
// that came before the store would leave the old colour in the list. The pointer is read without a
// check, so it has to be set before the first callback.
struct ReadingOwner : SxControlChangedCallback
{
    SxPixel* bound = nullptr;
    std::vector<SxPixel> seen;
    void controlChanged (juce::Component*) override { seen.push_back (*bound); }
};

class ChipSliderTest : public WidgetWindowTest
{
protected:
    // Sizes the panel before the row goes in: the row is given no bounds here, and the layout test
    // expects it to span the panel's 300.
    SxColorChipSelectionSlider* make (bool compact)
    {
        auto* panel = new SxComponent ("panel");
        host.addAndMakeVisible (panel);
        panel->setBounds (20, 20, 300, 200);
        auto* row = new SxColorChipSelectionSlider ("lightStrength", nullptr, "Light", &colour, false, compact);
        panel->addAndMakeVisible (row);
        row->setFloatTarget (&strength);
        owner.bound = &colour;
        row->owner = &owner;
        return row;
    }

    SxPixel colour { 255, 10, 20, 30 };
    float strength = 0.75f;
    ReadingOwner owner;
};
} // namespace

struct ChipLayoutCase
{
    const char* name;
    bool compact;
    juce::Rectangle<int> caption, slider, chip;
};

class ChipSliderLayout : public ChipSliderTest,
                         public ::testing::WithParamInterface<ChipLayoutCase>
{
};

TEST_P (ChipSliderLayout, PlacesCaptionSliderAndChip)
{
    const auto& c = GetParam();
    auto* row = make (c.compact);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 300, 44));
    EXPECT_EQ (row->getCaption()->getBounds(), c.caption);
    EXPECT_EQ (row->slider->getBounds(), c.slider);
    EXPECT_EQ (row->getChip()->getBounds(), c.chip);
    EXPECT_EQ (row->getChip()->getName(), "lightStrengthColor");
    // No update has run yet, so the chip shows its starting colour and not the model's 10, 20, 30.
    EXPECT_EQ (row->getChip()->getPixelColour(), SxPixel (255, 135, 206, 250));
}

// In the regular row the slider ends at 5 + 245 = 250, five short of the chip at 255. The compact
// row starts the slider at 60, ends it at 240 and lifts the chip from 16 to 6.
INSTANTIATE_TEST_SUITE_P (
    Modes, ChipSliderLayout,
    ::testing::Values (ChipLayoutCase { "regular", false, { 0, 0, 190, 23 }, { 5, 10, 245, 34 }, { 255, 16, 44, 23 } },
                       ChipLayoutCase { "compact", true, { 0, 5, 190, 23 }, { 60, 0, 180, 34 }, { 255, 6, 44, 23 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ChipSliderTest, UpdateShowsTheModelsValueAndColour)
{
    auto* row = make (false);
    row->update();
    // 0.75 has an exact float value, so the widened double can be compared exactly.
    EXPECT_DOUBLE_EQ (row->slider->getValue(), 0.75);
    EXPECT_EQ (row->getChip()->getPixelColour(), colour);
    // A refresh from the model is silent, or the owner would take it for a user's change.
    EXPECT_TRUE (owner.seen.empty());
}

TEST_F (ChipSliderTest, APickedColourIsStoredBeforeTheOwnerHears)
{
    auto* row = make (false);
    row->update();
    pump (30);

    clickOn (*row->getChip());
    ASSERT_TRUE (row->getChip()->isOpen());
    row->getChip()->getSelector().setCurrentColour (juce::Colour (200, 100, 50));
    pump (50);

    ASSERT_FALSE (owner.seen.empty());
    // The last reading was taken inside the callback: a store after the callback would have left
    // 255, 10, 20, 30 here.
    EXPECT_EQ (owner.seen.back(), SxPixel (255, 200, 100, 50));
    EXPECT_EQ (colour, SxPixel (255, 200, 100, 50));
    EXPECT_EQ (row->getChip()->getPixelColour(), SxPixel (255, 200, 100, 50));

    // Without an owner or a target a pick changes only the chip.
    row->owner = nullptr;
    row->setColourTarget (nullptr);
    // Called directly with both pointers null, so the handler has to cope without either; the
    // model keeps the earlier pick.
    row->colourPicked (row->getChip(), SxPixel (255, 1, 2, 3));
    EXPECT_EQ (colour, SxPixel (255, 200, 100, 50));
}
