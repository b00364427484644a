// The image lists with a colour chip and with multiple selection, the
// horizontal strip, and the rows that place their openers.

#include "extras/widgets/SxHorizontalMobileImageList.h"
#include "extras/widgets/SxImageListRows.h"
#include "extras/widgets/SxImageListVariants.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"

using namespace lumetra::test;

namespace
{
// Checks image lists by calling their button handlers directly and comparing selection, layout and
// reports. Chosen records what a list reports to its owner, Items makes the pictures, and the
// fixture builds a list on top of either the headless or the window set-up. Reports come through
// the message loop, so the tests pump before reading them; delayed ones also need the manual clock
// moved on first.
struct Chosen : GenericImageListCallback
{
    // Kept in order of arrival with repeats, so the tests can tell one report of an index from
    // two.
    juce::Array<int> indexes;
    void itemChosen (GenericImageList*, int index) override { indexes.add (index); }
};

// Plain tiles, each of its own hue. The sources point into this object, so it must stay alive
// while they are read.
struct Items : PngPictures
{
    explicit Items (int count)
        : PngPictures (count, [count] (int i)
                       {
                           juce::Image image (juce::Image::RGB, 40, 40, true);
                           image.clear (image.getBounds(), juce::Colour::fromHSV ((float) i / (float) count, 0.8f, 0.9f, 1.0f));
                           return image;
                       })
    {
    }

    // The names set the item count, not the pictures: { "A", "B" } uses the first two of four, and
    // no names gives an empty source. There must never be more names than pictures, or the table
    // would read past the arrays.
    SxImageListSource source (const juce::StringArray& names) const
    {
        return SxImageListSource::table (names.size(), data.data(), sizes.data(), names);
    }
};

// Base is the headless or the window fixture, so the same set-up serves tests with and without a
// display.
template <class Base>
class ImageListFixture : public Base
{
protected:
    // Returns the list with its concrete type, so a test can reach members of the variant without
    // a cast.
    template <class List>
    List* setUp (List* list, const juce::StringArray& names, bool opener = true)
    {
        // The explicit this-> is needed: host belongs to a base class that depends on the template
        // parameter, and a bare name would not be looked up there.
        this->host.addAndMakeVisible (list);
        list->setBounds (600, 10, 50, 50);
        list->owner = &chosen;
        items.source (names).applyTo (*list);
        list->columnCount = 3;
        list->hasOpener = opener;
        list->title = "Patterns";
        // Comes last because the panel is built from the items, columns, opener flag and title set
        // above.
        list->refreshPanel();
        return list;
    }

    // Four pictures, the largest number of names a test passes to setUp.
    Items items { 4 };
    Chosen chosen;
};

using ImageListVariantsTest = ImageListFixture<HeadlessExtrasTest>;
using ImageListWindowTest = ImageListFixture<WindowExtrasTest>;
} // namespace

// Selection goes by name and keeps the order of choosing. Items 0 and 3 are both called "A", so
// they switch the same entry on and off.
TEST_F (ImageListVariantsTest, MultipleSelectionTogglesNamesAndKeepsThePanelOpen)
{
    auto* list = setUp (new MultiSelectionImageList ("multi", false, false, {}), { "A", "B", "C", "A" });
    EXPECT_EQ (list->getAutoCloseCheckbox(), nullptr); // removed from its panel
    ASSERT_EQ (list->getItemButtons().size(), 4);

    // Calls the handler as a button would, so no window or mouse input is needed.
    const auto clickItem = [list] (int i) { list->buttonClicked (list->getItemButtons()[i]); };
    clickItem (0);
    clickItem (1);
    EXPECT_EQ (list->selectedNames, juce::StringArray ({ "A", "B" }));
    clickItem (0);
    EXPECT_EQ (list->selectedNames, juce::StringArray ("B"));
    clickItem (3); // the same name as item 0: one entry
    clickItem (2);
    EXPECT_EQ (list->selectedNames, juce::StringArray ({ "B", "A", "C" }));
    // Item 0 removes the "A" that item 3 had added, since the two share a name.
    clickItem (0);
    EXPECT_EQ (list->selectedNames, juce::StringArray ({ "B", "C" }));
    // Two clicks take "B" out and add it again, which moves it from the front to the end.
    clickItem (1);
    clickItem (1);
    EXPECT_EQ (list->selectedNames, juce::StringArray ({ "C", "B" }));

    // Gives any queued report the chance to arrive; without this the check for none would prove
    // nothing.
    pump();
    EXPECT_TRUE (chosen.indexes.isEmpty()); // nothing reported
    // The last click was on item 1, so the 0 shows that toggling leaves the single selection
    // alone.
    EXPECT_EQ (list->selectedIndex, 0);

    // Building again keeps no checkbox either.
    list->destroyPanel();
    list->refreshPanel();
    EXPECT_EQ (list->getAutoCloseCheckbox(), nullptr);
}

TEST_F (ImageListWindowTest, TheColourListCarriesAChipRowAboveItsGrid)
{
    // The list is given the address, so the test can change the colour behind its back and see
    // when the chip catches up.
    SxPixel colour (255, 10, 120, 200);
    auto* list = setUp (new SxColorPickerImageList ("unused", "Pattern Colour", &colour, false, false, {}),
                        { "A", "B", "C" });
    auto* row = list->getChipRow();
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getName(), "colorPicker");
    EXPECT_EQ (row->getParentComponent(), list->getPanelContainer());
    EXPECT_EQ (row->caption->getText(), "Pattern Colour");
    EXPECT_EQ (row->chip->getPixelColour(), colour);
    EXPECT_EQ (row->getBoundsExpression(), "10, 35, left + parent.width-25 - 50, top + 35");

    // Open, the 306-pixel panel shows the row above the grid.
    colour = SxPixel (255, 99, 98, 97);
    list->clickOpener();
    EXPECT_EQ (row->chip->getPixelColour(), colour); // the opener shows the colour again first
    EXPECT_EQ (list->getPanelContainer()->getWidth(), 306);
    // The expression worked out for a parent 306 wide: left 10, width 306 - 25 - 50 = 231, top 35
    // and height 35. The row ends at 70, where the scroller begins.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (10, 35, 306 - 25 - 50, 35));
    EXPECT_EQ (list->getScroller()->getBounds().getY(), 70);
    list->getAnimator().cancelAllAnimations (true);

    // A pick in the chip writes the owner's colour.
    row->chip->setPixelColour (SxPixel (255, 1, 2, 3));
    row->colourPicked (row->chip, SxPixel (255, 1, 2, 3));
    EXPECT_EQ (colour, SxPixel (255, 1, 2, 3));

    // Built again, the list keeps its chip row and shows the colour again.
    colour = SxPixel (255, 50, 60, 70);
    list->buildPanel (false);
    EXPECT_EQ (list->getChipRow(), row);
    EXPECT_EQ (row->chip->getPixelColour(), colour);

    // The list forgets its chip row along with the panel, so the row pointer must not be used
    // after this.
    list->destroyPanel();
    EXPECT_EQ (list->getChipRow(), nullptr);
}

TEST_F (ImageListVariantsTest, TheColourListReportsAfterAClosingRequestButAtOnceOnClose)
{
    SxPixel colour (255, 10, 120, 200);
    auto* list = setUp (new SxColorPickerImageList ("unused", "Colour", &colour, false, false, {}), { "A", "B", "C" });
    // Set directly instead of by a click, so the one report that follows comes from the closing
    // request.
    list->selectedIndex = 2;

    list->requestClose();
    // The report is due after 350 ms. At 340 it must not have come, and one more step of 10 brings
    // it.
    advance (340);
    pump();
    EXPECT_TRUE (chosen.indexes.isEmpty());
    advance (10);
    pump();
    // An Array built from a single value holds that value: this is one entry, 2, and not two
    // entries.
    EXPECT_EQ (chosen.indexes, juce::Array<int> (2));

    // The close button needs no clock time, just the message loop: the count is still 1 right
    // after the call. The same index is reported a second time, giving 2, 2.
    list->buttonClicked (list->getCloseButton());
    EXPECT_EQ (chosen.indexes.size(), 1); // asynchronously
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (2, 2));
}

TEST_F (ImageListVariantsTest, TheStripLaysItsThumbnailsOutInOneRowOfTheSlideContainer)
{
    auto* strip = setUp (new SxHorizontalMobileImageList ("strip"), { "A", "B", "C", "D" });
    strip->showSelectionFrame = true;
    auto* container = strip->getPanelContainer();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "slideComponent");
    EXPECT_EQ (container->getParentComponent(), nullptr); // waits for the opener
    EXPECT_EQ (container->getHeight(), 120);
    EXPECT_EQ (strip->getAutoCloseCheckbox(), nullptr);
    EXPECT_EQ (strip->getOpener()->getName(), "ImageButtonClosed");

    // Works out at 68, and the layout checks below follow from it: the scroller is 68 + 15 + 30 =
    // 113 high.
    const int s = strip->cellSize;
    EXPECT_EQ (s, 61 - 20 + 27); // the scroller is 88 high during the build
    EXPECT_EQ (strip->getScroller()->getHeight(), s + 15 + 30);

    auto* inside = strip->getInsideComponent();
    ASSERT_NE (inside, nullptr);
    EXPECT_EQ (inside->getName(), "insideComponent");
    // One row: the cursor wraps once after the last item.
    EXPECT_EQ (inside->getBounds(), juce::Rectangle<int> (0, 0, 4 * (s + 15) + 15, s + 20));
    // An ASSERT, because the loop below indexes the buttons and must not run with fewer than four.
    ASSERT_EQ (strip->getItemButtons().size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        auto* b = strip->getItemButtons()[i];
        EXPECT_EQ (b->getName(), juce::String (i));
        // Buttons stand 68 + 15 = 83 apart and are 76 wide, so the first starts at 15, the second
        // at 98, with 7 pixels between them. Their pictures are 152 wide.
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (15 + i * (s + 15), 5, s + 8, s + 8));
        EXPECT_EQ (b->getNormalImage().getWidth(), 2 * (s + 8)); // composed at double density
    }

    // The opener puts the container across the main component's bottom.
    strip->buttonClicked (strip->getOpener());
    EXPECT_EQ (container->getParentComponent(), &host);
    // The top is 600 - 120 - 10 = 470, which leaves 10 pixels free under the strip.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (0, 600 - 120 - 10, 800, 120));
    EXPECT_TRUE (container->isCurrentlyModal());
    EXPECT_TRUE (strip->isPanelOpen());

    // A choice takes the strip away at once and reports 350 ms later.
    strip->buttonClicked (strip->getItemButtons()[2]);
    EXPECT_EQ (container->getParentComponent(), nullptr);
    EXPECT_FALSE (container->isCurrentlyModal());
    EXPECT_EQ (strip->selectedIndex, 2);
    pump();
    EXPECT_TRUE (chosen.indexes.isEmpty());
    advance (350);
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (2));
}

TEST_F (ImageListVariantsTest, AnEmptyStripBuildsWithoutReadingAnItem)
{
    // No names means a count of 0, although the fixture still has four pictures. Opening and
    // closing must work with no items, and the opener has no picture to show.
    auto* strip = setUp (new SxHorizontalMobileImageList ("strip"), {});
    EXPECT_TRUE (strip->getItemButtons().isEmpty());
    EXPECT_FALSE (strip->getOpener()->getNormalImage().isValid());
    strip->buttonClicked (strip->getOpener());
    strip->closePanel();
    EXPECT_EQ (strip->getPanelContainer()->getParentComponent(), nullptr);
}

TEST_F (ImageListVariantsTest, WithoutAnOpenerTheStripFillsTheListAndReportsAChoiceAtOnce)
{
    // Does not use setUp, which would give the list an opener and a 50 by 50 size. Here the opener
    // flag keeps its default and the list is 400 by 100.
    auto* strip = new SxHorizontalMobileImageList ("strip");
    host.addAndMakeVisible (strip);
    strip->setBounds (0, 0, 400, 100);
    strip->owner = &chosen;
    items.source ({ "A", "B" }).applyTo (*strip);
    strip->refreshPanel();
    EXPECT_EQ (strip->getScroller()->getParentComponent(), strip);
    // 20 less than the list's height of 100, just as the strip with an opener gets 68 from a
    // scroller 88 high.
    EXPECT_EQ (strip->cellSize, 80);
    strip->buttonClicked (strip->getItemButtons()[1]);
    // No clock step is needed here, unlike the 350 ms wait of a strip with an opener.
    pump();
    EXPECT_EQ (chosen.indexes, juce::Array<int> (1));
}

//==============================================================================
TEST_F (HeadlessExtrasTest, ImageListRowsPlaceTheirOpenersBesideTheCaptions)
{
    Items items (3);
    const auto source = items.source ({ "A", "B", "C" });
    // The rows take their width from this panel, so the 256 returns in the positions expected
    // below.
    auto* parent = rowParent (host, 256, 70);

    auto* dual = new SxLabelDualImageList ("firstList", "Paper", source, "Papers", "Edge", source, "Edges", false,
                                           false, {});
    parent->addAndMakeVisible (dual);
    EXPECT_EQ (dual->getBounds(), juce::Rectangle<int> (0, 0, 256, 60));
    // Relies on the caption being the row's first child; if another component came first, the cast
    // would give null and the next line would stop the test.
    auto* caption = dynamic_cast<SxLabel*> (dual->getChildComponent (0));
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (dual->imageList1->getBounds(), juce::Rectangle<int> (caption->getPreferredWidth() + 20, 10, 50, 50));
    // Starts at 205 and ends at 255, one pixel short of the row's edge. The rows with a colour
    // chip use 55 instead, so their list starts at 201 and ends at 251.
    EXPECT_EQ (dual->imageList2->getBounds(), juce::Rectangle<int> (256 - 51, 10, 50, 50));
    EXPECT_EQ (dual->imageList1->getName(), "firstList");
    EXPECT_EQ (dual->imageList2->getName(), "Papers"); // the first list's title
    EXPECT_EQ (dual->imageList2->title, "Edges");
    EXPECT_EQ (dual->imageList1->columnCount, 3);
    EXPECT_TRUE (dual->imageList1->hasOpener);

    SxPixel colour (255, 1, 2, 3);
    auto* mobile = new SxMobileLabelDualImageListColorPicker ("firstList", "Paper", source, "Papers", "Edge", source,
                                                              "Edges", "Colour", &colour, false, false, {});
    parent->addAndMakeVisible (mobile);
    // Here the second list is named after its own title, unlike in the dual row above.
    EXPECT_EQ (mobile->imageList2->getName(), "Edges");
    EXPECT_EQ (mobile->imageList2->getBounds(), juce::Rectangle<int> (256 - 55, 10, 50, 50));
    colour = SxPixel (255, 40, 50, 60);
    // The row reads the colour through its pointer and passes it to the chip inside the second
    // list.
    mobile->update();
    EXPECT_EQ (mobile->imageList2->getChipRow()->chip->getPixelColour(), colour);

    auto* single = new SxLabelImageListWithColorPickerInImageList ("unused", "Pattern", "Colour", &colour, source,
                                                                   "Patterns", false, false, {});
    parent->addAndMakeVisible (single);
    EXPECT_EQ (single->imageList->getBounds(), juce::Rectangle<int> (256 - 55, 10, 50, 50));
    single->setPickerAlphaShown (true);
    EXPECT_TRUE (single->imageList->getChipRow()->chip->isAlphaShown());
    // Choosing by name finds the index, 2 for "C"; choosing by index sets it directly.
    single->selectItemByName ("C");
    EXPECT_EQ (single->imageList->selectedIndex, 2);
    single->selectIndex (1);
    EXPECT_EQ (single->imageList->selectedIndex, 1);

    // An embedded source of no items gives an empty list.
    auto* empty = new SxLabelDualImageList ("none", "Paper", SxImageListSource::table (0, nullptr, nullptr, juce::StringArray()),
                                            "Papers", "Edge", source, "Edges", false, false, {});
    // With a count of 0 the table is given null pointers, so building the first list must not
    // touch picture data. The second list still has its three items.
    parent->addAndMakeVisible (empty);
    EXPECT_EQ (empty->imageList1->itemCount, 0);
    EXPECT_TRUE (empty->imageList1->getItemButtons().isEmpty());
}
