// The rows of colour chips and colour buttons: their layout tables, what a
// pick writes and reports, and the buttons' colours.

#include "extras/widgets/SxColorRows.h"
#include "tests/extras/ExtrasTestSupport.h"

using namespace lumetra::test;

namespace
{
// Keeps repeats and order, so a pick reported twice would show in the size.
struct ColourChanges : SxControlChangedCallback
{
    juce::Array<juce::Component*> controls;
    void controlChanged (juce::Component* c) override { controls.add (c); }
};

// Checks the height and size of each chip and hands back only the x positions, which vary with the
// row's width. It uses EXPECT because gtest's ASSERT macros need a function returning void.
template <class Row>
juce::Array<int> itemXs (Row& row)
{
    juce::Array<int> xs;
    for (auto* item : row.pickers)
    {
        EXPECT_EQ (item->getY(), 25);
        EXPECT_EQ (item->getWidth(), 23);
        EXPECT_EQ (item->getHeight(), 23);
        xs.add (item->getX());
    }
    return xs;
}
} // namespace

TEST_F (HeadlessExtrasTest, ChipRowsSpreadTheirChipsByTheTables)
{
    // All targets are transparent black, so the white and light sky blue read further down are the
    // chips' own starting colours: adding and laying out a row does not show its targets.
    SxPixel c[6] {};
    auto* parent = rowParent (host, 355, 60);
    auto* five = new SxLabelFiveColorPickers ("palette", "Palette", &c[0], &c[1], &c[2], &c[3], &c[4], false);
    // The row is given no bounds here; it takes them from its parent when added and again when the
    // parent is resized. The chips are 23 wide and step by 77 at b = 55 and by 63 at b = 41.
    parent->addAndMakeVisible (five);
    EXPECT_EQ (five->getBounds(), juce::Rectangle<int> (0, 0, 345, 50)); // b = 55
    EXPECT_EQ (itemXs (*five), juce::Array<int> (11, 88, 165, 242, 319));

    parent->setSize (300, 60); // W 290: b = 41
    EXPECT_EQ (itemXs (*five), juce::Array<int> (11, 74, 137, 200, 263));

    auto* six = new SxLabelSixColorPickers ("palette", "Palette", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], false);
    auto* sixParent = rowParent (host, 354, 60); // W 348: b = 40, the last gap 2 narrower
    sixParent->addAndMakeVisible (six);
    // Here the step is 23 + 40 = 63, and the last one is 61.
    EXPECT_EQ (itemXs (*six), juce::Array<int> (11, 74, 137, 200, 263, 324));

    for (auto* chip : five->pickers)
        EXPECT_EQ (chip->getName(), "paletteColor");
    EXPECT_EQ (five->getNumChildComponents(), 6);
    auto* caption = dynamic_cast<juce::Label*> (five->getChildComponent (0));
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getName(), "SxLabelFiveColorPickersLabel");
    EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (0, 0, 190, 23));

    // Only the last chip starts light sky blue.
    EXPECT_EQ (five->pickers[4]->getPixelColour(), SxPixel (255, 135, 206, 250));
    EXPECT_EQ (five->pickers[0]->getPixelColour(), SxPixel (255, 255, 255, 255));

    six->setTooltip ("Pick");
    for (auto* chip : six->pickers)
        EXPECT_EQ (chip->getTooltip(), "Pick");
}

TEST_F (HeadlessExtrasTest, APickWritesItsChipsColourReportsOnceAndShowsEveryColourAgain)
{
    SxPixel c[5] = { { 255, 1, 1, 1 }, { 255, 2, 2, 2 }, { 255, 3, 3, 3 }, { 255, 4, 4, 4 }, { 255, 5, 5, 5 } };
    SxLabelFiveColorPickers row ("palette", "Palette", &c[0], &c[1], &c[2], &c[3], nullptr, false);
    // The fifth target may be null at construction and supplied afterwards; its chip shows 5, 5, 5
    // after the pick.
    row.setTarget5 (&c[4]);
    ColourChanges changes;
    row.changeCallback = &changes;

    c[0] = SxPixel (255, 9, 9, 9); // changed under the row: shown again after the pick
    row.colourPicked (row.pickers[2], SxPixel (255, 30, 60, 90));
    EXPECT_EQ (c[2], SxPixel (255, 30, 60, 90));
    // The row reports itself rather than the chip, so the owner has to look at the colours to
    // learn what changed.
    EXPECT_EQ (changes.controls, juce::Array<juce::Component*> { &row });
    EXPECT_EQ (row.pickers[2]->getPixelColour(), SxPixel (255, 30, 60, 90));
    EXPECT_EQ (row.pickers[0]->getPixelColour(), SxPixel (255, 9, 9, 9));
    EXPECT_EQ (row.pickers[4]->getPixelColour(), SxPixel (255, 5, 5, 5));

    // The same colour again: nothing reported, nothing refreshed.
    c[0] = SxPixel (255, 8, 8, 8);
    row.colourPicked (row.pickers[2], SxPixel (255, 30, 60, 90));
    EXPECT_EQ (changes.controls.size(), 1);
    EXPECT_EQ (row.pickers[0]->getPixelColour(), SxPixel (255, 9, 9, 9));

    // An unset target is never written; the owner still hears the pick.
    row.setTarget4 (nullptr);
    row.colourPicked (row.pickers[3], SxPixel (255, 70, 70, 70));
    EXPECT_EQ (changes.controls.size(), 2);
    EXPECT_EQ (c[3], SxPixel (255, 4, 4, 4));

    row.changeCallback = nullptr;
    row.colourPicked (row.pickers[1], SxPixel (255, 20, 20, 20)); // no owner: still stored
    EXPECT_EQ (c[1], SxPixel (255, 20, 20, 20));
}

TEST_F (HeadlessExtrasTest, TheSevenButtonRowShowsTheListOpaqueOnceAndReportsTheButton)
{
    SxPixel list[7];
    // The alphas run from 0 to 180, so the buttons can only look opaque if the row drops the
    // alpha.
    for (int i = 0; i < 7; ++i)
        list[i] = SxPixel ((uint8_t) (i * 30), (uint8_t) (i * 10), (uint8_t) (i * 20), (uint8_t) (i * 35));

    auto* parent = rowParent (host, 301, 60); // W 291: b = 20
    auto* row = new SxLabelSevenColorButton ("swatch", "Colours", list);
    parent->addAndMakeVisible (row);

    juce::Array<int> xs;
    for (int i = 0; i < 7; ++i)
    {
        auto* b = row->buttons[(size_t) i];
        xs.add (b->getX());
        EXPECT_EQ (b->getBounds().withX (0), juce::Rectangle<int> (0, 25, 23, 23));
        EXPECT_EQ (b->getName(), "swatch" + juce::String (i));
        EXPECT_EQ (b->colour, juce::Colour (list[i].r, list[i].g, list[i].b)); // opaque
        EXPECT_EQ (b->frameColour, juce::Colours::black);
        EXPECT_TRUE (b->showFrame);
    }
    // Steps of 43 are the 23 wide button plus b = 20.
    EXPECT_EQ (xs, juce::Array<int> (11, 54, 97, 140, 183, 226, 269));

    list[0] = SxPixel (255, 200, 0, 0);
    // The buttons already took their colours from the list; update does not read them again, so
    // the first stays at its old black.
    row->update();
    EXPECT_EQ (row->buttons[0]->colour, juce::Colour (0, 0, 0));

    ColourChanges changes;
    row->buttonClicked (row->buttons[3]); // no owner yet: nothing
    row->changeCallback = &changes;
    // triggerClick only posts a message, so pump has to run the queue before the report can
    // arrive. This row passes on the clicked button instead of itself.
    row->buttons[3]->triggerClick();
    pump();
    EXPECT_EQ (changes.controls, juce::Array<juce::Component*> { row->buttons[3] });

    // Unlike the six chips above, the second button does not get the tooltip.
    row->setTooltip ("Pick a colour");
    EXPECT_EQ (row->buttons[0]->getTooltip(), "Pick a colour");
    EXPECT_TRUE (row->buttons[1]->getTooltip().isEmpty());
}
