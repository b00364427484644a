// Segment rows: widths, selection by click and by index, the pictures and
// opacities of the segments, and the scrolling row's layout and arrows.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSegmentController.h"

using namespace lumetra::test;

namespace
{
// Entry n of both arrays belongs to the same report, so a test can check which row sent an index.
// Empty arrays are the proof that nobody was called.
struct SegmentLog : SegmentControllerCallback
{
    juce::Array<int> indexes;
    juce::Array<SegmentController*> rows;
    void segmentChanged (int index, SegmentController* row) override
    {
        indexes.add (index);
        rows.add (row);
    }
};

class SegmentTest : public WidgetWindowTest
{
protected:
    // Bounds, titles and callback are in place before rebuild(), and the segments are read only
    // after it. Because the callback is already set, a report sent while building would land in
    // the log, so a test that expects an empty log covers the build too.
    SegmentController* makeRow (bool equalWidths, int width, int height, juce::StringArray titles)
    {
        auto* row = new SegmentController (equalWidths);
        host.addAndMakeVisible (row);
        row->setBounds (20, 20, width, height);
        for (auto& t : titles)
            row->addSegments (t, 1);
        row->callback = &log;
        row->rebuild();
        return row;
    }

    juce::Array<int> widths (SegmentController& row)
    {
        juce::Array<int> result;
        for (int i = 0; i < row.getNumSegments(); ++i)
            result.add (row.getSegment (i)->getWidth());
        return result;
    }

    SegmentLog log;
};

// expected and classes are indexed by segment, so both need count entries.
struct WidthCase
{
    const char* name;
    bool equalWidths;
    int width;
    int count;
    std::vector<int> expected;
    std::vector<const char*> classes;
};

class SegmentWidths : public SegmentTest,
                      public ::testing::WithParamInterface<WidthCase>
{
};
} // namespace

TEST_P (SegmentWidths, FitTheRowAndTheLastTakesTheRest)
{
    const auto& c = GetParam();
    juce::StringArray titles;
    for (int i = 0; i < c.count; ++i)
        titles.add ("T" + juce::String (i));

    auto* row = makeRow (c.equalWidths, c.width, 27, titles);
    ASSERT_EQ (row->getNumSegments(), c.count);

    for (int i = 0; i < c.count; ++i)
    {
        auto* segment = row->getSegment (i);
        EXPECT_EQ (segment->getWidth(), c.expected[(size_t) i]) << i;
        EXPECT_EQ (segment->getName(), juce::String (i));
        EXPECT_EQ (segment->getHeight(), 27);
        // The text of a typeid name differs between compilers but contains the class name, so only
        // a fragment such as "Left" is searched for.
        EXPECT_TRUE (juce::String (typeid (*segment).name()).contains (c.classes[(size_t) i])) << i;
        ASSERT_NE (segment->getCaption(), nullptr);
        EXPECT_EQ (segment->getCaption()->getName(), "SxSegmentButtonsLabel");
        EXPECT_EQ (segment->getCaption()->getText(), titles[i]);
        // The caption is 5 narrower than its segment and shares its centre: 91 in a segment of 96.
        EXPECT_EQ (segment->getCaption()->getWidth(), c.expected[(size_t) i] - 5);
        EXPECT_EQ (segment->getCaption()->getBounds().getCentre(), segment->getLocalBounds().getCentre());
    }

    EXPECT_EQ (row->getSelectedIndex(), 0);
    EXPECT_TRUE (log.indexes.isEmpty());
}

// Without equal widths the numbers follow (width - 10) / count, rounded down: 290 / 3 gives 96
// twice, and the last takes 300 - 192 = 108. With equal widths nothing is held back: 302 / 4 gives
// 75 three times, and the last takes 302 - 225 = 77. A lone segment without stretch stays at 190
// instead of taking the rest. The lambda makes the case name part of the test name, so names must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Rows, SegmentWidths,
    ::testing::Values (
        WidthCase { "threeInThreeHundred", false, 300, 3, { 96, 96, 108 }, { "Left", "Center", "Right" } },
        WidthCase { "threeEqual", true, 300, 3, { 100, 100, 100 }, { "Left", "Center", "Right" } },
        WidthCase { "fourEqualRemainder", true, 302, 4, { 75, 75, 75, 77 }, { "Left", "Center", "Center", "Right" } },
        WidthCase { "oneIsALeftCapWithoutStretch", false, 200, 1, { 190 }, { "Left" } },
        WidthCase { "oneEqual", true, 200, 1, { 200 }, { "Left" } },
        WidthCase { "two", false, 250, 2, { 120, 130 }, { "Left", "Right" } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SegmentTest, EmptyTitlesAreNumberedAndTooltipsFallBackToTheDefault)
{
    auto* row = new SegmentController (true);
    host.addAndMakeVisible (row);
    row->setBounds (0, 0, 300, 27);
    row->addSegments ("Clear", 1);
    // One call can add several segments. The empty title with a count of 2 makes the second and
    // third, each titled with its place counted from one.
    row->addSegments ({}, 2);
    // Only one tooltip is added and it goes to the first segment; the other two have none of their
    // own and show defaultTooltip.
    row->addTooltip ("the clear tape");
    row->defaultTooltip = "a tape";
    row->rebuild();

    EXPECT_EQ (row->getTitles(), juce::StringArray ("Clear", "2", "3"));
    EXPECT_EQ (row->getSegment (0)->getTooltip(), "the clear tape");
    EXPECT_EQ (row->getSegment (1)->getTooltip(), "a tape");
    EXPECT_EQ (row->getSegment (2)->getTooltip(), "a tape");
}

TEST_F (SegmentTest, ClickingSelectsAndReportsOnceClickingTheSelectedOneDoesNothing)
{
    auto* row = makeRow (false, 300, 27, { "Clear", "Masking", "Duct" });

    // Index 0 is selected from the start, so this click changes nothing and must not be reported.
    clickOn (*row->getSegment (0));
    EXPECT_TRUE (log.indexes.isEmpty());

    clickOn (*row->getSegment (2));
    // juce::Array<int> (2) is an array holding the one value 2, not an array of two.
    EXPECT_EQ (log.indexes, juce::Array<int> (2));
    EXPECT_EQ (log.rows.getFirst(), row);
    EXPECT_EQ (row->getSelectedIndex(), 2);
    EXPECT_FALSE (row->getSegment (0)->selected);
    EXPECT_TRUE (row->getSegment (2)->selected);

    clickOn (*row->getSegment (2));
    EXPECT_EQ (log.indexes.size(), 1);

    // The stored enabled flag gates clicks without dimming anything.
    row->setEnabled (false);
    clickOn (*row->getSegment (1));
    EXPECT_EQ (log.indexes.size(), 1);
    EXPECT_EQ (row->getSelectedIndex(), 2);
    // The row's setEnabled keeps its own flag and leaves the juce state alone, so isEnabled()
    // stays true. Dimming has to be tested by disabling a parent instead.
    EXPECT_TRUE (row->isEnabled());

    // Without a callback a click still selects and calls nobody.
    row->setEnabled (true);
    row->callback = nullptr;
    clickOn (*row->getSegment (1));
    EXPECT_EQ (row->getSelectedIndex(), 1);
    EXPECT_EQ (log.indexes.size(), 1);
}

TEST_F (SegmentTest, SelectingByIndexClampsToTheLastAndCallsNobody)
{
    auto* row = makeRow (false, 300, 27, { "A", "B", "C" });
    row->setSelectedIndex (7);
    // Index 7 in a row of three becomes 2. The scrolling row differs: there an index past the end
    // leaves the selection as it was.
    EXPECT_EQ (row->getSelectedIndex(), 2);
    row->setSelectedIndex (1);
    EXPECT_EQ (row->getSelectedIndex(), 1);
    EXPECT_TRUE (log.indexes.isEmpty());
}

struct PictureCase
{
    const char* name;
    int height;
    int segment;
    bool active;
    const char* left;
    const char* middle;
    const char* right;
};

class SegmentPictures : public SegmentTest,
                        public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P (SegmentPictures, ComeFromTheSetForTheHeight)
{
    const auto& c = GetParam();
    auto* row = makeRow (false, 300, c.height, { "A", "B", "C" });
    // State and height are passed in, so the active names can be read without selecting the
    // segment first.
    const auto names = row->getSegment (c.segment)->getSliceNames (c.active, c.height);
    EXPECT_EQ (names.left, c.left);
    EXPECT_EQ (names.middle, c.middle);
    EXPECT_EQ (names.right, c.right);
}

// The picture set changes between heights 26 and 27: 26 takes the seg_small names, 27 and 40 the
// seg_phone names. The separator before "active" is not uniform: the ends of a left segment use a
// hyphen, while the middle slice and the ends of the center and right segments use an underscore.
// The strings must match to the letter.
INSTANTIATE_TEST_SUITE_P (
    Heights, SegmentPictures,
    ::testing::Values (
        PictureCase { "leftSmall", 26, 0, false, "seg_small_L_left", "seg_small_center", "seg_small_L_right" },
        PictureCase { "leftSmallActive", 26, 0, true, "seg_small_L_left-active", "seg_small_center_active",
                      "seg_small_L_right-active" },
        PictureCase { "centerTall", 27, 1, false, "seg_phone_C_left", "seg_phone_center", "seg_phone_C_right" },
        PictureCase { "centerTallActive", 27, 1, true, "seg_phone_C_left_active", "seg_phone_center_active",
                      "seg_phone_C_right_active" },
        PictureCase { "rightTallActive", 40, 2, true, "seg_phone_R_left_active", "seg_phone_center_active",
                      "seg_phone_R_right_active" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SegmentTest, SelectedSegmentsDrawTheActiveSlicesAcrossTheWidth)
{
    auto* row = makeRow (false, 300, 27, { "A", "B", "C" });
    // The image has the row's size, so its pixel positions are also positions in the row.
    juce::Image image (juce::Image::ARGB, 300, 27, true);
    {
        juce::Graphics g (image);
        row->paintEntireComponent (g, true);
    }

    const auto colourOf = [] (const char* name) { return standInPicture (name).getPixelAt (0, 0); };
    // The segments cover x 0 to 95, 96 to 191 and 192 to 299. So 2, 50 and 93 hit the left, middle
    // and right slices of the selected one, 98 and 140 the left and middle of its neighbour, and
    // 297 the right end of the last. The middle slices are read at y = 2 because the caption is
    // centred on the segment, and (50, 13) would fall inside it.
    EXPECT_EQ (image.getPixelAt (2, 13), colourOf ("seg_phone_L_left-active"));
    EXPECT_EQ (image.getPixelAt (50, 2), colourOf ("seg_phone_center_active"));
    EXPECT_EQ (image.getPixelAt (93, 13), colourOf ("seg_phone_L_right-active"));
    EXPECT_EQ (image.getPixelAt (98, 13), colourOf ("seg_phone_C_left"));
    EXPECT_EQ (image.getPixelAt (140, 2), colourOf ("seg_phone_center"));
    EXPECT_EQ (image.getPixelAt (297, 13), colourOf ("seg_phone_R_right"));
}

TEST_F (SegmentTest, ADisabledParentDimsEverySegmentButASelectedLastOne)
{
    juce::Component parent;
    host.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 400, 100);
    auto* row = new SegmentController (false);
    parent.addAndMakeVisible (row);
    row->setBounds (0, 0, 300, 27);
    row->addSegments ("X", 3);
    row->rebuild();

    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (row->getSegment (i)->getDrawOpacity(), 1.0f);

    // A juce component counts as disabled when its parent is, which is how the dimming reaches the
    // segments. Index 0 is selected here and is dimmed all the same.
    parent.setEnabled (false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (row->getSegment (i)->getDrawOpacity(), 0.4f) << i;

    // Being selected restores full opacity for the last segment, but not for the first.
    row->setSelectedIndex (2);
    EXPECT_FLOAT_EQ (row->getSegment (2)->getDrawOpacity(), 1.0f);
    row->setSelectedIndex (0);
    EXPECT_FLOAT_EQ (row->getSegment (0)->getDrawOpacity(), 0.4f);

    // The parent is a local and juce parents do not delete their children, so the test detaches
    // and deletes the row itself.
    parent.removeChildComponent (row);
    delete row;
}

//==============================================================================
namespace
{
class ScrollingRowTest : public WidgetWindowTest
{
protected:
    SxScrollingSegmentController* makeRow (int width, int segmentWidth, int count, bool centred = true)
    {
        auto* row = new SxScrollingSegmentController (centred);
        host.addAndMakeVisible (row);
        row->setBounds (10, 300, width, 30);
        row->segmentWidth = segmentWidth;
        for (int i = 0; i < count; ++i)
            row->addSegment ("S" + juce::String (i));
        row->callback = &log;
        row->rebuild();
        // setBounds ran while the row was still empty, so the layout is run again by hand now that
        // the segments exist.
        row->resized();
        pump (50); // picture buttons hit-test where they were painted
        return row;
    }

    SegmentLog log;
};
} // namespace

// The scroller bounds are relative to the row, and the arrow flags describe the view before it has
// been scrolled.
struct ScrollingCase
{
    const char* name;
    int width, segmentWidth, count;
    juce::Rectangle<int> scroller;
    bool leftArrow, rightArrow;
};

class ScrollingRowLayout : public ScrollingRowTest,
                           public ::testing::WithParamInterface<ScrollingCase>
{
};

TEST_P (ScrollingRowLayout, CentresANarrowRowAndShowsArrowsForAWideOne)
{
    const auto& c = GetParam();
    auto* row = makeRow (c.width, c.segmentWidth, c.count);

    EXPECT_EQ (row->getScroller()->getBounds(), c.scroller);
    EXPECT_EQ (row->getScroller()->getName(), "SxScrollingSegementControllerScroller");
    EXPECT_EQ (row->getScroller()->getComponentID(), "PresetScrollerComponent");
    EXPECT_EQ (row->getLeftArrow()->isVisible(), c.leftArrow);
    EXPECT_EQ (row->getRightArrow()->isVisible(), c.rightArrow);
    EXPECT_EQ (row->getRow()->getWidth(), c.count * c.segmentWidth);

    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ (row->getSegment (i)->getBounds(), juce::Rectangle<int> (i * c.segmentWidth, 0, c.segmentWidth, 30));
    EXPECT_EQ (row->getSelectedIndex(), 0);
}

// Two segments of 100 fit in 300 and are centred: (300 - 200) / 2 = 50. In 250 they no longer fit,
// because 30 is kept free on each side and leaves a view of 190. Ten segments of 50 make 500
// behind a view of 240. The left arrow is hidden in all three cases, since the view starts at 0.
INSTANTIATE_TEST_SUITE_P (
    Widths, ScrollingRowLayout,
    ::testing::Values (ScrollingCase { "twoHundredInThreeHundred", 300, 100, 2, { 50, 0, 200, 30 }, false, false },
                       ScrollingCase { "twoHundredInTwoHundredFifty", 250, 100, 2, { 30, 0, 190, 30 }, false, true },
                       ScrollingCase { "tenNarrowOnes", 300, 50, 10, { 30, 0, 240, 30 }, false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ScrollingRowTest, SegmentClicksReportEvenTheSelectedOneAndIndexesBeyondTheEndSelectNothing)
{
    auto* row = makeRow (300, 100, 2);
    // Index 0 is already selected, yet it is reported, unlike in the plain segment row. That is
    // why the log reads 0, 1.
    clickOn (*row->getSegment (0));
    clickOn (*row->getSegment (1));
    EXPECT_EQ (log.indexes, juce::Array<int> (0, 1));
    EXPECT_EQ (row->getSelectedIndex(), 1);

    row->setSelectedIndex (5);
    EXPECT_EQ (row->getSelectedIndex(), 1);
    EXPECT_EQ (log.indexes.size(), 2);
}

TEST_F (ScrollingRowTest, ArrowsScrollAndAreNeverASegment)
{
    auto* row = makeRow (300, 50, 10);
    auto* scroller = row->getScroller();
    ASSERT_TRUE (row->getRightArrow()->isVisible());

    clickOn (*row->getRightArrow());
    pump (50);
    EXPECT_EQ (scroller->getViewPositionX(), 50);
    EXPECT_TRUE (row->getLeftArrow()->isVisible());
    EXPECT_TRUE (log.indexes.isEmpty());

    // From 50 the clicks lead to 100, 150, 200, 250 and then 260, where a last short step ends at
    // the limit. Ten rounds are more than enough, and the visibility check stops the clicking once
    // the arrow has gone.
    for (int i = 0; i < 10; ++i)
        if (row->getRightArrow()->isVisible())
        {
            clickOn (*row->getRightArrow());
            pump (50);
        }
    EXPECT_EQ (scroller->getViewPositionX(), 500 - 240);
    EXPECT_FALSE (row->getRightArrow()->isVisible());

    // A step to the left is a full 50 again, from 260 to 210, with no snapping back to a multiple
    // of the segment width.
    clickOn (*row->getLeftArrow());
    EXPECT_EQ (scroller->getViewPositionX(), 500 - 240 - 50);
    EXPECT_TRUE (log.indexes.isEmpty());
    EXPECT_EQ (row->getSelectedIndex(), 0);
}
