// The tool holder's placement of one or two tools and the combo row's offset
// and reporting.

#include "extras/widgets/SxToolAndComboRows.h"
#include "tests/extras/ExtrasTestSupport.h"

using namespace lumetra::test;

TEST_F (HeadlessExtrasTest, TheToolHolderPlacesOneOrTwoToolsOnTheDivider)
{
    // With no tools the holder adds no child and gives no bounds expression, so nothing here
    // depends on a parent.
    SxToolHoldingComponent empty ("tools", "Tools", nullptr, nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
    EXPECT_TRUE (empty.getBoundsExpression().isEmpty());

    auto* parent = rowParent (host, 300, 60);
    auto* one = new SxToolHoldingComponent ("tools", "Tools", new juce::Component ("brush"), nullptr);
    parent->addAndMakeVisible (one);
    EXPECT_EQ (one->getBounds(), juce::Rectangle<int> (0, 0, 300, 50));
    ASSERT_NE (one->getDivider(), nullptr);
    EXPECT_EQ (one->getDivider()->getBounds(), juce::Rectangle<int> (5, 15, 251, 47));
    EXPECT_EQ (one->tools[0]->getParentComponent(), one->getDivider());
    // A 50-wide tool centred on the 251-wide divider starts at 125.5 - 25 = 100.5, cut to 100.
    EXPECT_EQ (one->tools[0]->getBounds(), juce::Rectangle<int> (100, 0, 50, 30));

    auto* two = new SxToolHoldingComponent ("tools", "Tools", new juce::Component ("brush"),
                                            new juce::Component ("eraser"));
    parent->addAndMakeVisible (two);
    ASSERT_EQ (two->tools.size(), 2);
    // The cast truncates: 96.635 - 25 gives 71 and 153.11 - 25 gives 128. The tools cover 71 to
    // 121 and 128 to 178, so they do not overlap.
    EXPECT_EQ (two->tools[0]->getX(), (int) (251 * 0.385 - 25));
    EXPECT_EQ (two->tools[1]->getX(), (int) (251 * 0.61 - 25));
    EXPECT_EQ (two->tools[1]->getBounds().withX (0), juce::Rectangle<int> (0, 0, 50, 30));
}

namespace
{
// Logs the selected id on each callback, so the array's size also counts the notifications.
struct ComboOwner : SxComboBoxCallback
{
    juce::Array<int> ids;
    void comboBoxChanged (juce::ComboBox* box) override { ids.add (box->getSelectedId()); }
};
} // namespace

TEST_F (HeadlessExtrasTest, TheComboRowStartsItsListBesideTheCaptionAndPassesChangesOn)
{
    ComboOwner owner;
    auto* parent = rowParent (host, 250, 40);
    auto* row = new SxLabelComboBox ("edgeStyle", "Edge", &owner);
    parent->addAndMakeVisible (row);
    EXPECT_EQ (row->getName(), "edgeStyle");
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 250, 20));
    EXPECT_EQ (row->getCaption()->getBounds(), juce::Rectangle<int> (0, 1, 190, 23));

    // The text width depends on the font, so it is read from the caption rather than fixed. If p
    // were 40, the list would start at 45 and be 205 wide, ending at the row's right edge.
    const int p = row->getCaption()->getPreferredWidth();
    EXPECT_GT (p, 20);
    EXPECT_EQ (row->comboBox->getBounds(), juce::Rectangle<int> (p + 5, 0, 250 - (p + 5), 20));
    EXPECT_EQ (row->comboBox->getName(), "edgeStyle");

    row->addItem ("Torn", 1);
    row->addItem ("Cut", 2);
    row->selectItemById (2);
    // This is a one-element array holding the id 2, not an array of size 2.
    EXPECT_EQ (owner.ids, juce::Array<int> (2));
    EXPECT_EQ (row->getSelectedId(), 2);

    row->comboCallback = nullptr;
    row->selectItemById (1); // no owner: nothing to tell
    EXPECT_EQ (row->getSelectedId(), 1);
    EXPECT_EQ (owner.ids.size(), 1);
}
