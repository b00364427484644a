/*
 * Exercises a stacking layout in two layers: SxLayoutController measures and places rows, and
 * SxLayoutComponent puts such a stack in a scroller and sizes the scrolled content to it. Tests
 * hand over rows, measure, lay out or relayout with animation, then compare the result with sums
 * of margin, row heights and gaps. Animation phases are driven by calling timerCallback or ticking
 * the animator, so nothing waits for real time. A row that is laid out becomes a child of its
 * layout and is deleted with it; other rows stay with the test.
 */
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxLayoutController.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

using lumetra::test::ManualClock;

namespace
{
// A row that counts its refreshes and reports its deletion.
class Row : public SxComponent
{
public:
    // Neither pointer is owned. The log and the flag must outlive the row, because update and the
    // destructor write through them.
    Row (const juce::String& name, int height, juce::Array<juce::String>* log = nullptr, bool* deleted = nullptr)
        : SxComponent (name), updateLog (log), deletedFlag (deleted)
    {
        setSize (100, height);
    }

    ~Row() override
    {
        if (deletedFlag != nullptr)
            *deletedFlag = true;
    }

    void update() override
    {
        if (updateLog != nullptr)
            updateLog->add (getName());
    }

private:
    juce::Array<juce::String>* updateLog;
    bool* deletedFlag;
};

class LayoutControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 253 divides by neither 2 nor 3, so the column tests also pin down how fractions are
        // rounded.
        layout.setSize (253, 1000);
        layout.topMargin = 10;
    }

    Row* row (const juce::String& name, int height)
    {
        auto* r = new Row (name, height);
        owned.add (r);
        return r;
    }

    // Runs while layout still exists, so the parent pointer still tells who owns a row. Each entry
    // of owned is read here, so a test must not delete a row it got from row().
    void TearDown() override
    {
        // Rows still in the layout are its children and go with it; delete
        // the others here.
        for (auto* r : owned)
            if (r->getParentComponent() == nullptr)
                delete r;
    }

    SxLayoutController layout { 5 };
    juce::Array<Row*> owned;
};

TEST_F (LayoutControllerTest, MeasuresMarginSpacingAndGaps)
{
    // expected is the height with the queued hide applied: the margin, then the height of each
    // counted row plus a gap, which follows the last row too.
    struct Case
    {
        const char* name;
        std::vector<int> heights;
        int spaceBeforeSecond, spaceAfterSecond;
        bool hideFirst;
        int expected;
    };

    const Case cases[] = {
        { "empty", {}, 0, 0, false, 10 },
        { "one", { 30 }, 0, 0, false, 10 + 30 + 5 },
        { "two", { 30, 44 }, 0, 0, false, 10 + 30 + 5 + 44 + 5 },
        { "spaced", { 30, 44 }, 7, 3, false, 10 + 30 + 5 + 7 + 44 + 5 + 3 },
        { "firstHidden", { 30, 44 }, 0, 0, true, 10 + 44 + 5 },
    };

    for (const auto& c : cases)
    {
        SxLayoutController l (5);
        l.topMargin = 10;
        // Nothing is laid out here, so the rows stay with this array. Declared after the
        // controller, it is destroyed first.
        juce::OwnedArray<Row> rows;

        for (int h : c.heights)
            l.addItem (rows.add (new Row ("r", h)), false);

        if (rows.size() > 1)
        {
            l.setSpaceBefore (rows[1], c.spaceBeforeSecond);
            l.setSpaceAfter (rows[1], c.spaceAfterSecond);
        }

        if (c.hideFirst)
            l.queueVisibilityChange (rows[0], false);

        // With true, a row queued for hiding is left out; with false it still counts. For
        // firstHidden that gives 10 + 44 + 5 = 59 against 59 + 30 + 5 = 94.
        l.measureHeight (true);
        EXPECT_EQ (l.totalHeight, c.expected) << c.name;

        l.measureHeight (false);
        EXPECT_EQ (l.totalHeight, c.hideFirst ? c.expected + 35 : c.expected) << c.name;
    }
}

TEST_F (LayoutControllerTest, LaysOutFullWidthRowsAndSkipsTransparentOnes)
{
    auto* a = row ("a", 30);
    auto* empty = row ("empty", 0);
    auto* transparent = row ("transparent", 20);
    auto* invisible = row ("invisible", 20);
    auto* b = row ("b", 40);

    transparent->setAlpha (0.0f);
    invisible->setVisible (false);

    for (auto* r : { a, empty, transparent, invisible, b })
        layout.addItem (r, false);

    // The space moves the transparent row itself to 145, yet the row after it starts at 95, as if
    // the transparent one were not there.
    layout.setSpaceBefore (transparent, 50);
    layout.layoutItems();

    // invisible rows are made visible again by the layout; the transparent
    // one takes no space, its space before included
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 10, 253, 30));
    // The zero-height row comes out 45 high, so the next counted row starts at 45 + 45 + 5 = 95.
    EXPECT_EQ (empty->getBounds(), juce::Rectangle<int> (0, 45, 253, 45));
    EXPECT_EQ (transparent->getY(), 45 + 45 + 5 + 50);
    EXPECT_EQ (invisible->getBounds(), juce::Rectangle<int> (0, 95, 253, 20));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 120, 253, 40));
    EXPECT_EQ (layout.totalHeight, 165);
    // The right edge is stored relative to the parent's width, which is why the resize below
    // widens b without another layoutItems.
    EXPECT_EQ (sxGetBoundsExpression (*b), "0, 120, left + parent.width, top + 40");

    // Rows follow the layout's width through their expressions.
    layout.setSize (300, 1000);
    EXPECT_EQ (b->getWidth(), 300);
}

TEST_F (LayoutControllerTest, OwnPositionItemsKeepTheirEdgesAndGetANewTop)
{
    struct Case
    {
        const char* name;
        const char* expression;
        juce::Rectangle<int> expected; // with the item laid out at y 10 in a 253-wide layout
    };

    // The layout puts its own top, 10, in place of the one in the expression, and the bottom
    // follows because it is relative to top. In fourParts the right edge is 253 - 168.67 + 5 =
    // 89.33, rounded out to 90. In fiveParts the comma inside max makes a fifth part, and the left
    // edge is expected at 0.
    const Case cases[] = {
        { "fourParts", "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34", { 0, 10, 90, 34 } },
        { "leftMargin", "20, 99, right - 10, top + 12", { 20, 10, 0, 12 } },
        { "fiveParts", "max (20, 30), 99, left + 50, top + 12", { 0, 10, 50, 12 } },
    };

    for (const auto& c : cases)
    {
        SxLayoutController l (5);
        l.topMargin = 10;
        l.setSize (253, 500);
        auto* item = new Row (c.name, 12);
        // The item becomes a child before its bounds are set, so that parent.width in the
        // expression has a parent to refer to. From here on l also deletes it.
        l.addChildComponent (item);
        sxSetBounds (*item, c.expression);
        l.addItem (item, true);
        l.layoutItems();
        EXPECT_EQ (item->getBounds(), c.expected) << c.name;

        if (juce::String (c.name) == "fourParts")
        {
            EXPECT_EQ (sxGetBoundsExpression (*item),
                       "0, 10,  left + parent.width - (parent.width / 3 * 2) + 5,  top + 34");
        }
    }
}

TEST_F (LayoutControllerTest, OwnPositionWithoutExpressionIsLaidOutFullWidth)
{
    auto* item = row ("noExpression", 20);
    // The flag matters only for an item that carries an expression; without one the row gets the
    // same bounds as an ordinary row.
    layout.addItem (item, true);
    layout.layoutItems();
    EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (0, 10, 253, 20));
}

TEST_F (LayoutControllerTest, InsertBeforeLandsOneAboveTheReferencesPredecessor)
{
    struct Case
    {
        const char* name;
        int referenceIndex; // -1: not in the list
        int expectedIndex;
    };

    // A reference at index 3 puts the new row at 2, and one at 1 puts it at 0. Index 0 has no
    // predecessor, so the row lands at 0, and an unknown reference appends it at 4.
    const Case cases[] = { { "fourth", 3, 2 }, { "second", 1, 0 }, { "first", 0, 0 }, { "missing", -1, 4 } };

    for (const auto& c : cases)
    {
        SxLayoutController l (5);
        juce::OwnedArray<Row> rows;

        for (int i = 0; i < 4; ++i)
            l.addItem (rows.add (new Row ("r" + juce::String (i), 10)), false);

        Row outsider ("outsider", 10);
        auto* inserted = rows.add (new Row ("new", 10));
        l.insertItemBefore (inserted, c.referenceIndex >= 0 ? rows[c.referenceIndex] : &outsider, false);
        EXPECT_EQ (l.getItems().indexOf (inserted), c.expectedIndex) << c.name;
        EXPECT_EQ (l.getItems().size(), 5) << c.name;
    }
}

TEST_F (LayoutControllerTest, InsertAfterAndAtTop)
{
    auto* a = row ("a", 10);
    auto* b = row ("b", 10);
    auto* c = row ("c", 10);
    auto* d = row ("d", 10);
    layout.addItem (a, false);
    layout.addItem (b, false);
    layout.insertItemAfter (c, a, false);
    layout.insertItemAtTop (d, true);
    EXPECT_EQ (layout.getItems(), (juce::Array<juce::Component*> { d, a, c, b }));
    EXPECT_TRUE (layout.hasOwnPosition (d));

    layout.removeItem (a);
    EXPECT_EQ (layout.getItems(), (juce::Array<juce::Component*> { d, c, b }));
    layout.addItem (nullptr, false); // ignored
    EXPECT_EQ (layout.getItems().size(), 3);
}

TEST_F (LayoutControllerTest, FindsItemsAndSlidersByContainedName)
{
    auto* label = row ("opacityLabel", 10);
    auto* slider = new SxSlider ("opacitySlider", nullptr);
    layout.addItem (label, false);
    layout.addItem (slider, false);
    // The slider is not in owned, so laying it out is what gets it deleted, as a child of the
    // layout.
    layout.layoutItems();

    // The text may occur anywhere in the name and the first match in list order wins, so "opacity"
    // gives the label and an empty text the first item. findSlider passes over items that are not
    // sliders.
    EXPECT_EQ (layout.findItem ("Slider"), slider);
    EXPECT_EQ (layout.findItem ("opacity"), label);
    EXPECT_EQ (layout.findItem (""), label);
    EXPECT_EQ (layout.findItem ("missing"), nullptr);
    EXPECT_EQ (layout.findSlider ("opacity"), slider);
    EXPECT_EQ (layout.findSlider ("Label"), nullptr);
}

TEST_F (LayoutControllerTest, ClearKeepsOwnPositionMarksButDropsSpacing)
{
    auto* a = row ("a", 10);
    layout.addItem (a, true);
    layout.setSpaceBefore (a, 9);
    layout.clearItems();
    EXPECT_TRUE (layout.getItems().isEmpty());
    EXPECT_EQ (layout.getSpaceBefore (a), 0);
    EXPECT_TRUE (layout.hasOwnPosition (a));
    // The key is the low 32 bits of the row's address in hexadecimal, so it depends on the object
    // and not on its name.
    EXPECT_EQ (SxLayoutController::keyFor (a),
               juce::String::toHexString ((juce::uint32) (juce::pointer_sized_uint) a));
}

TEST_F (LayoutControllerTest, RowsOfTwoAndThree)
{
    auto* a = row ("a", 30);
    auto* b = row ("b", 44);
    layout.addTwoItemRow (a, b, false);
    auto* pair = layout.getItems().getLast();
    ASSERT_NE (pair, nullptr);
    // The combined row is as high as its taller item, max (30, 44) = 44. The columns split the
    // width into 122 + 9 + 122 = 253.
    EXPECT_EQ (pair->getHeight(), 44);
    EXPECT_EQ (pair->getWidth(), 253);
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 0, 122, 30));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (131, 0, 122, 44));

    auto* x = row ("x", 20);
    auto* y = row ("y", 34);
    auto* z = row ("z", 10);
    layout.addThreeItemRow (x, y, z, false);
    auto* triple = layout.getItems().getLast();
    ASSERT_NE (triple, nullptr);
    ASSERT_NE (triple, pair);
    EXPECT_EQ (triple->getHeight(), 34);
    EXPECT_EQ (sxGetBoundsExpression (*y),
               "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    // A third of 253 is 84.33, so the left edge is 89.33 and the right edge 89.33 + 253 - 5 -
    // 168.67 = 168.67. Rounding outwards gives 89 to 169, a width of 80.
    EXPECT_EQ (y->getBounds(), juce::Rectangle<int> (89, 10, 80, 34));
    layout.layoutItems(); // the rows become children and are deleted with the layout
}

//==============================================================================
TEST_F (LayoutControllerTest, AnimatedRelayoutRunsHideMoveShowClear)
{
    auto* a = row ("a", 30);
    auto* goes = row ("goes", 20);
    auto* comes = row ("comes", 25);
    layout.addItem (a, false);
    layout.addItem (goes, false);
    layout.addItem (comes, false);
    layout.layoutItems();
    // Has to come after layoutItems, which would make the row visible again.
    comes->setVisible (false);

    layout.queueVisibilityChange (goes, false);
    layout.queueVisibilityChange (comes, true);
    layout.queueVisibilityChange (a, true); // already shown: not queued
    EXPECT_EQ (layout.getNumQueuedChanges(), 2);

    // The timers are fired by hand below: move, fade in, clear. The first two callbacks each start
    // the next timer, so the order of the calls matters.
    layout.animateLayout (300, false);
    EXPECT_FALSE (goes->isVisible()); // fading out (or hidden at once when not on screen)
    EXPECT_EQ (comes->getAlpha(), 0.0f);
    EXPECT_TRUE (layout.isTimerRunning (SxLayoutController::moveShownTimer));
    EXPECT_EQ (layout.getTimerInterval (SxLayoutController::moveShownTimer), 250);

    layout.timerCallback (SxLayoutController::moveShownTimer);
    EXPECT_EQ (layout.getTimerInterval (SxLayoutController::fadeInTimer), 50);
    auto* move = layout.getAnimator().findTaskFor (comes);
    ASSERT_NE (move, nullptr);
    // The row being hidden no longer takes space although it is still queued: comes moves to 10 +
    // 30 + 5 = 45, and the total is 75.
    EXPECT_EQ (move->destination, juce::Rectangle<int> (0, 45, 253, 25));
    EXPECT_EQ (move->easingType, 10);
    EXPECT_EQ (move->msTotal, 300);
    EXPECT_EQ (layout.totalHeight, 10 + 35 + 30);

    layout.timerCallback (SxLayoutController::fadeInTimer);
    EXPECT_TRUE (comes->isVisible());
    EXPECT_EQ (layout.getAnimator().findTaskFor (comes)->easingType, 0);
    EXPECT_EQ (layout.getTimerInterval (SxLayoutController::clearTimer), 50);

    layout.timerCallback (SxLayoutController::clearTimer);
    EXPECT_EQ (layout.getNumQueuedChanges(), 0);
    EXPECT_FALSE (layout.isQueuedForHiding (goes));
    // Leaves no animation running when the fixture deletes the rows.
    layout.getAnimator().cancelAllAnimations (true);
}

TEST_F (LayoutControllerTest, PhaseLengthJumpsAtThreeHundred)
{
    struct Case
    {
        int duration;
        int moveDelay;
    };

    // From 300 up the values fit duration - 250 + 5, so 300 gives 55 and 1000 gives 755. Below
    // that the whole duration counts, 299 + 5 = 304, so one millisecond more shortens the delay
    // sharply.
    for (const auto& c : { Case { 299, 304 }, Case { 300, 55 }, Case { 1000, 755 } })
    {
        SxLayoutController l (5);
        Row r ("r", 10);
        r.setVisible (true);
        l.addItem (&r, false);
        l.queueVisibilityChange (&r, false);
        l.animateLayout (c.duration, false);
        EXPECT_EQ (l.getTimerInterval (SxLayoutController::moveTimer), c.moveDelay) << c.duration;
        // r is a local that was not laid out and is destroyed before l, so it is taken off the
        // list first.
        l.removeItem (&r);
    }
}

TEST_F (LayoutControllerTest, EmptyQueueMovesOnlyWhenForced)
{
    layout.animateLayout (300, false);
    for (auto id : { 105, 106, 110, 120 })
        EXPECT_FALSE (layout.isTimerRunning (id));

    layout.animateLayout (300, true);
    EXPECT_EQ (layout.getTimerInterval (SxLayoutController::moveTimer), 50);
    // With nothing queued and no force this call starts no timer, but it still cancels the move
    // left pending by the forced call.
    layout.animateLayout (200, false); // stops the pending move
    EXPECT_FALSE (layout.isTimerRunning (SxLayoutController::moveTimer));
}

TEST_F (LayoutControllerTest, VeryShortRelayoutHappensAtOnce)
{
    auto* a = row ("a", 30);
    auto* b = row ("b", 20);
    layout.addItem (a, false);
    layout.addItem (b, false);
    layout.layoutItems();

    layout.queueVisibilityChange (a, false);
    layout.animateLayout (5, false);
    EXPECT_EQ (a->getAlpha(), 0.0f);
    EXPECT_EQ (b->getY(), 10);
    EXPECT_FALSE (layout.getAnimator().isAnimatingAnything());
    for (auto id : { 105, 106, 110, 120 })
        EXPECT_FALSE (layout.isTimerRunning (id));
    EXPECT_EQ (layout.getNumQueuedChanges(), 1); // kept until cleared
}

//==============================================================================
class LayoutComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { panel.setSize (270, 400); }

    // The first argument, when true, lets the stack fill the panel's full width; the second turns
    // on drag scrolling and the vertical bar.
    SxLayoutComponent panel { false, true };
};

TEST_F (LayoutComponentTest, NewPanelHasRoomForTheMarginOnly)
{
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 15);
    EXPECT_EQ (panel.getScroller()->getBounds(), panel.getLocalBounds());
    panel.updateSize(); // the content takes the scroller's width when sized
    EXPECT_EQ (panel.getInnerComponent()->getWidth(), 270 - 8);
    EXPECT_EQ (panel.getScroller()->getName(), "SxLayoutComponentScroller");
    EXPECT_EQ (panel.getInnerComponent()->getName(), "SxLayoutComponentScrollerInsideComponent");
}

TEST_F (LayoutComponentTest, SizesContentToTheStack)
{
    panel.addItem (new Row ("a", 30), false);
    panel.addItem (new Row ("b", 44), false);
    panel.layoutItems();
    // The panel's default gap is 10, so the rows add 30 + 10 and 44 + 10. With the margin of 10
    // above and 5 below, that makes 109.
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 10 + 40 + 54 + 5);
    // The stack starts 5 in from the left and is 13 narrower than the 262-wide content, which
    // leaves 249.
    EXPECT_EQ (panel.getLayout()->getBounds(), juce::Rectangle<int> (5, 0, 262 - 13, 109));

    SxLayoutComponent wide (true, true);
    wide.setSize (270, 400);
    wide.addItem (new Row ("a", 30), false);
    wide.layoutItems();
    EXPECT_EQ (wide.getLayout()->getBounds(), juce::Rectangle<int> (0, 0, 270, 55));
}

TEST_F (LayoutComponentTest, UpdateReachesRememberedRowsInOrder)
{
    juce::Array<juce::String> log;
    auto* a = new Row ("a", 10, &log);
    auto* b = new Row ("b", 10, &log);
    auto* c = new Row ("c", 10, &log);
    auto* d = new Row ("d", 10, &log);
    auto* plain = new juce::Component ("plain");

    panel.addItem (a, false);
    panel.addTwoItemRow (b, plain, false);
    panel.insertItemAtTop (c, false);
    panel.addAndMakeVisible (d);
    panel.layoutItems();

    panel.update();
    // Updates follow the order in which rows were handed over, not their position: c is at the top
    // of the stack but comes third. d counts too, although it was added as a plain child.
    EXPECT_EQ (log, (juce::Array<juce::String> { "a", "b", "c", "d" }));

    log.clear();
    // removeItem makes the panel forget the row, while clearItems only empties the stack, so b, c
    // and d are still updated.
    panel.removeItem (a);
    panel.clearItems();
    panel.update();
    EXPECT_EQ (log, (juce::Array<juce::String> { "b", "c", "d" }));
    delete a; // forgotten by the panel; still a child of the layout until deleted
    log.clear();
    panel.update();
    EXPECT_EQ (log.size(), 3);
}

TEST_F (LayoutComponentTest, DeletingThePanelDeletesItsRows)
{
    bool kept = false, dropped = false;
    auto* heap = new SxLayoutComponent (false, true);
    heap->addItem (new Row ("kept", 10, nullptr, &kept), false);
    auto* removed = new Row ("dropped", 10, nullptr, &dropped);
    heap->addItem (removed, false);
    heap->layoutItems();
    heap->removeItem (removed);
    heap->layoutItems();
    delete heap;
    EXPECT_TRUE (kept);
    EXPECT_FALSE (dropped);
    // The row was taken out before the last layout pass and outlived the panel, so the test has to
    // delete it.
    delete removed;
}

TEST_F (LayoutComponentTest, RebuildStartsOver)
{
    bool deleted = false;
    juce::Array<juce::String> log;
    panel.addItem (new Row ("old", 10, &log, &deleted), false);
    panel.layoutItems();

    // Takes the new gap and top margin and deletes the old rows, so pointers to them are invalid
    // afterwards. The empty content is then 20 + 5 = 25 high.
    panel.build (4, 20);
    EXPECT_TRUE (deleted);
    EXPECT_TRUE (panel.getRememberedRows().isEmpty());
    EXPECT_EQ (panel.getLayout()->gap, 4);
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 25);

    panel.addItem (new Row ("new", 10, &log), false);
    panel.layoutItems();
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 20 + 10 + 4 + 5);
    // The old row is gone by now, so update would call into a deleted object if build had left it
    // remembered.
    panel.update();
    EXPECT_EQ (log, (juce::Array<juce::String> { "new" }));
}

TEST_F (LayoutComponentTest, RelayoutWithoutDurationResizesAtOnce)
{
    panel.addItem (new Row ("a", 30), false);
    panel.getLayout()->layoutItems(); // the stack grew, the content did not yet
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 15);
    panel.relayout (0, false);
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 55);
    EXPECT_FALSE (panel.getAnimator().isAnimatingAnything());
}

TEST_F (LayoutComponentTest, HidingRowsShrinksTheContentAfterTheRowsMoved)
{
    auto* a = new Row ("a", 30);
    auto* b = new Row ("b", 40);
    panel.addItem (a, false);
    panel.addItem (b, false);
    panel.layoutItems();
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 105);

    panel.getLayout()->queueVisibilityChange (a, false);
    panel.relayout (300, false);

    // The content has its own 700 ms task, longer than the 300 ms asked for the rows. Its target
    // counts b alone: 10 + 40 + 10 + 5 = 65.
    auto* shrink = panel.getAnimator().findTaskFor (panel.getInnerComponent());
    ASSERT_NE (shrink, nullptr);
    EXPECT_EQ (shrink->msTotal, 700);
    EXPECT_EQ (shrink->easingType, 9);
    EXPECT_EQ (shrink->destination.getHeight(), 10 + 50 + 5);
    EXPECT_TRUE (panel.getAnimator().isAnimating (panel.getLayout()));

    ManualClock clock;
    // 80 steps of 10 ms make 800 ms, enough to finish the 700 ms task.
    for (int i = 0; i < 80; ++i)
    {
        clock.advance (10);
        panel.getAnimator().tick();
    }
    EXPECT_EQ (panel.getInnerComponent()->getHeight(), 65);
    panel.getLayout()->clearVisibilityChanges();
}

TEST (SxLayoutComponent, FixedPanelNeitherScrollsNorShowsABar)
{
    SxLayoutComponent fixed (false, false);
    EXPECT_FALSE (fixed.getScroller()->dragScrollEnabled);
    EXPECT_FALSE (fixed.getScroller()->isVerticalScrollBarShown());
    EXPECT_FALSE (fixed.getScroller()->isHorizontalScrollBarShown());

    SxLayoutComponent scrolling (false, true);
    EXPECT_TRUE (scrolling.getScroller()->isVerticalScrollBarShown());
    EXPECT_FALSE (scrolling.getScroller()->horizontal);
    EXPECT_EQ (scrolling.getScroller()->getScrollBarThickness(), 10);
}

TEST (SxLayoutComponent, NestedPanelCountsItsStack)
{
    SxLayoutController outer (5);
    auto* nested = new SxLayoutComponent (false, false);
    nested->setSize (200, 300);
    nested->addItem (new Row ("inner", 30), false);
    nested->layoutItems();
    outer.addItem (nested, false);
    outer.measureHeight (true);
    // A nested panel counts with the height of its stack, 10 + 30 + 10 = 50, and not with its own
    // 300; the last 5 is the outer gap. The outer margin adds nothing, as it was not set.
    EXPECT_EQ (outer.totalHeight, (10 + 30 + 10) + 5);

    auto* empty = new SxLayoutComponent (false, false);
    empty->setSize (200, 77);
    outer.addItem (empty, false);
    outer.measureHeight (true);
    // Without rows there is no stack to count, so the nested panel's own height of 77 is used.
    EXPECT_EQ (outer.totalHeight, 55 + 77 + 5);
    // Makes both panels children of outer, which then deletes them.
    outer.layoutItems();
}
} // namespace
