// The composite rows: the labelled segment row bound to an int, the
// labelled picker opener and the slider with a picker opener.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"

using namespace lumetra::test;

namespace
{
// Reads the bound value while it is told.
struct RowReadingOwner : SxControlChangedCallback
{
    // Must be set before the first callback, because controlChanged dereferences it unchecked.
    int* bound = nullptr;
    juce::Array<int> seen;
    juce::StringArray names;
    void controlChanged (juce::Component* c) override
    {
        // Copies the value at the moment of the call, so a row that told its owner before writing
        // would leave the old value here.
        seen.add (*bound);
        names.add (c->getName());
    }
};

class LabelRowTest : public WidgetWindowTest
{
protected:
    // Builds a 300 by 50 row with three segments inside a fresh panel. `target` may be null, which
    // gives a row bound to nothing. The segments are added first and rebuildSegments is called
    // once after them, so the row is laid out with all three.
    SxLabelSegmentController* makeRow (const juce::String& caption, bool sideBySide, bool compact, int* target)
    {
        auto* panel = new SxComponent ("panel");
        host.addAndMakeVisible (panel);
        panel->setBounds (0, 0, 300, 200);
        auto* row = new SxLabelSegmentController ("edgeStyle", caption, target, sideBySide, compact);
        panel->addAndMakeVisible (row);
        row->setBounds (0, 0, 300, 50);
        row->addSegments ("Torn", 1);
        row->addSegments ("Cut", 1);
        row->addSegments ("Deckle", 1);
        row->rebuildSegments();
        return row;
    }
};
} // namespace

TEST_F (LabelRowTest, AClickWritesTheBoundIntBeforeTheOwnerHears)
{
    int style = 0;
    RowReadingOwner owner;
    owner.bound = &style;
    auto* row = makeRow ("Edge Style", false, false, &style);
    row->owner = &owner;

    EXPECT_EQ (row->getName(), "edgeStyle");
    EXPECT_EQ (row->getCaption()->getName(), "SxLabelSegmentControllerLabel");
    EXPECT_EQ (row->getCaption()->getBounds(), juce::Rectangle<int> (0, 0, 190, 20));
    EXPECT_EQ (row->getRow()->getName(), "presetSegmentController");
    // Stacked layout: the segments sit below the 20 pixel caption and are indented by 8, leaving
    // 300 - 8 = 292. Each gets 292 / 3 = 97 in whole pixels.
    EXPECT_EQ (row->getRow()->getBounds(), juce::Rectangle<int> (8, 20, 292, 27));
    EXPECT_EQ (row->getRow()->getSegment (0)->getWidth(), 292 / 3);

    pump();
    clickOn (*row->getRow()->getSegment (2));
    EXPECT_EQ (style, 2);
    // `style` started at 0, so a 2 seen by the owner proves that the int was written before the
    // callback ran.
    EXPECT_EQ (owner.seen, juce::Array<int> (2));
    EXPECT_EQ (owner.names, juce::StringArray ("edgeStyle"));
    EXPECT_EQ (row->selectedIndex, 2);
}

TEST_F (LabelRowTest, UpdateSelectsTheBoundValueClampedButKeepsItUnclamped)
{
    // Out of range on purpose: three segments allow 0 to 2. The row shows the last segment, index
    // 2, while `selectedIndex` keeps the 7, so an update does not lose the bound value.
    int style = 7;
    auto* row = makeRow ("Edge Style", false, true, &style);
    // The compact flag lowers the segments from 27 to 22 pixels.
    EXPECT_EQ (row->getRow()->getHeight(), 22);
    row->update();
    EXPECT_EQ (row->getRow()->getSelectedIndex(), 2);
    EXPECT_EQ (row->selectedIndex, 7);

    auto* unbound = makeRow ("Edge Style", false, false, nullptr);
    unbound->setSelectedIndex (1);
    // Puts the field out of step with the row, which still has segment 1 selected. With no target,
    // update() resets the field to 0 and leaves the row's own selection alone, so the two differ
    // afterwards.
    unbound->selectedIndex = 5;
    unbound->update();
    EXPECT_EQ (unbound->selectedIndex, 0);
    EXPECT_EQ (unbound->getRow()->getSelectedIndex(), 1);

    // Without a target or an owner a click still selects.
    pump();
    clickOn (*unbound->getRow()->getSegment (2));
    EXPECT_EQ (unbound->selectedIndex, 2);
}

TEST_F (LabelRowTest, SideBySideMovesTheRowRightOfTheCaption)
{
    // Only the caption differs between the two rows, so any difference in position comes from its
    // measured text width.
    auto* shortRow = makeRow ("Add", true, false, nullptr);
    auto* longRow = makeRow ("Background Style", true, false, nullptr);

    EXPECT_EQ (shortRow->getCaption()->getPosition(), juce::Point<int> (0, 3));
    const int shortWidth = shortRow->getCaption()->getPreferredWidth();
    const int longWidth = longRow->getCaption()->getPreferredWidth();
    EXPECT_GT (longWidth, shortWidth);
    // The segments start 5 pixels after the caption's preferred width and take what remains of the
    // 300.
    EXPECT_EQ (shortRow->getRow()->getX(), shortWidth + 5);
    EXPECT_EQ (longRow->getRow()->getX(), longWidth + 5);
    EXPECT_EQ (longRow->getRow()->getY(), 0);
    EXPECT_EQ (longRow->getRow()->getWidth(), 300 - longWidth - 5);
}

TEST_F (LabelRowTest, ANewSizeFitsTheSegmentsAndKeepsTheSelection)
{
    auto* row = makeRow ("Edge Style", false, false, nullptr);
    row->setSelectedIndex (1);
    row->setSize (200, 50);
    // 200 - 8 = 192, and 192 / 3 = 64 divides without a remainder. The resize must not disturb the
    // selected segment.
    EXPECT_EQ (row->getRow()->getWidth(), 192);
    EXPECT_EQ (row->getRow()->getSegment (0)->getWidth(), 64);
    EXPECT_EQ (row->getRow()->getSelectedIndex(), 1);
}

TEST_F (LabelRowTest, SegmentsFromText)
{
    auto* row = makeRow ("Edge Style", false, false, nullptr);
    // Replaces the three segments from makeRow instead of adding to them.
    row->setSegmentsFromText ("Crease,Fold");
    EXPECT_EQ (row->getSegmentsText(), "Crease,Fold");
    EXPECT_EQ (row->getRow()->getNumSegments(), 2);
    row->setSegmentsFromText ("Only");
    // A single name does not read back as it was given: a comma and a space follow it. Code that
    // compares or stores this text has to allow for that.
    EXPECT_EQ (row->getSegmentsText(), "Only, ");
}

TEST_F (LabelRowTest, LabelledPickerOpenerSitsAtTheRightEnd)
{
    auto* panel = new SxComponent ("panel");
    host.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 300, 200);
    auto* row = new SxLabelImageList ("shapeList", "Shape", "NoSuchGroup", "Shapes", 0, 0, {}, true, false);
    panel->addAndMakeVisible (row);

    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 300, 60));
    EXPECT_EQ (row->getCaption()->getName(), "SxLabelSliderLabel");
    EXPECT_EQ (row->getCaption()->getBounds(), juce::Rectangle<int> (80, 25, 150, 23));
    auto* list = row->getImageList();
    EXPECT_EQ (list->getName(), "shapeList");
    // Ends at 245 + 50 = 295, 5 pixels short of the row's right edge. The opener inside is inset
    // by 2 on each side: 50 - 4 = 46.
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (245, 10, 50, 50));
    EXPECT_TRUE (list->hasOpener);
    EXPECT_TRUE (list->showItemNumbers);
    EXPECT_FALSE (list->showSelectionFrame);
    EXPECT_EQ (list->columnCount, 3);
    EXPECT_EQ (list->title, "Shapes");
    ASSERT_NE (list->getOpener(), nullptr);
    EXPECT_EQ (list->getOpener()->getBounds(), juce::Rectangle<int> (2, 2, 46, 46));
}

TEST_F (LabelRowTest, ImageListSliderUpdatesFromItsTargetsAndNeedsACaption)
{
    auto* panel = new SxComponent ("panel");
    host.addAndMakeVisible (panel);
    panel->setBounds (0, 0, 300, 200);

    float strength = 0.25f;
    // The target holds a folder and an extension, yet it has to match the plain item name "Kraft",
    // which is index 1 in the list below.
    juce::String chosen = "Papers\\Kraft.jpg";
    auto* row = new SxLabelImageListSlider ("paperStrength", nullptr, "Paper", "NoSuchGroup", "Papers", false, false,
                                            {}, false, true, false);
    panel->addAndMakeVisible (row);
    row->setFloatTarget (&strength);
    row->selectedNameTarget = &chosen;
    auto* list = row->getImageList();
    ASSERT_NE (list, nullptr);
    // Filled by hand, and before update(), which looks the chosen name up in this list.
    list->itemNames = { "Linen", "Kraft" };

    row->update();
    EXPECT_DOUBLE_EQ (row->slider->getValue(), 0.25);
    EXPECT_EQ (list->selectedIndex, 1);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 300, 60));
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (249, 10, 50, 50));
    // The slider ends at 5 + 240 = 245, which leaves 4 pixels before the picker at 249.
    EXPECT_EQ (row->slider->getBounds(), juce::Rectangle<int> (5, 18, 240, 34));
    EXPECT_EQ (row->getCaption()->getName(), "SxLabelImageListSliderLabel");
    EXPECT_TRUE (list->showSelectionFrame);

    auto* bare = new SxLabelImageListSlider ("bare", nullptr, {}, "NoSuchGroup", "Papers", false, false, {}, false,
                                             false, true);
    panel->addAndMakeVisible (bare);
    // Without a picker the accessor returns null, so callers have to check it, and update() must
    // cope as well.
    EXPECT_EQ (bare->getImageList(), nullptr);
    bare->update(); // no list: the slider alone refreshes
}
