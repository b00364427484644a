// The pop-over list: its sizes, choosing entries, closing it otherwise, and
// showing the same list again.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

using namespace lumetra::test;

namespace
{
// Drives a pop-over list through a real widget window. The fixture builds a list next to an
// anchor, shows it in a call-out box, sends clicks, keys or mouse events, and reads back a log of
// what the list reported. Choosing an entry and closing the list in another way are separate
// reports, so most checks look at both sides of the log. Entries outlive each showing while the
// box does not, so a list can be shown again with the same buttons. The log and the anchor belong
// to the fixture and are shared by the helpers and the tests.
struct PopoverLog : SxPopoverComboBoxCallback
{
    void popoverItemSelected (SxPopoverComboBox*, int index) override { selected.add (index); }
    void popoverChanged (SxPopoverComboBox*) override { ++changed; }

    // Indices in the order chosen; nothing clears it between clicks, so later checks in a test
    // expect the earlier choices too.
    juce::Array<int> selected;
    int changed = 0;
};

class PopoverComboBoxTest : public WidgetWindowTest
{
protected:
    // Returns a raw pointer to a list that reports to the fixture's log but is not shown yet. Row
    // height, enabled state or another callback can therefore still be set before showList. The
    // anchor spans y 20 to 50, which leaves room for the box below it.
    SxPopoverComboBox* makeList (int entries, int maximumHeight = 150, int width = 100)
    {
        auto* list = new SxPopoverComboBox ("openProjectImageComboBox", width, maximumHeight, true);
        list->callback = &log;
        for (int i = 0; i < entries; ++i)
            list->addEntry ("Entry " + juce::String (i));
        host.addAndMakeVisible (list);
        list->setBounds (0, 0, 1, 1);
        anchor.setBounds (300, 20, 60, 30);
        host.addAndMakeVisible (anchor);
        return list;
    }

    void clickEntry (SxPopoverComboBox& list, int index) { clickOn (*list.getEntryButton (index)); }

    void TearDown() override
    {
        // The anchor is a fixture member, not a heap object, so it leaves the host before the base
        // class takes the window down.
        host.removeChildComponent (&anchor);
        WidgetWindowTest::TearDown();
    }

    juce::Component anchor;
    PopoverLog log;
};

TEST_F (PopoverComboBoxTest, ListHeightFollowsTheEntriesUpToTheMaximum)
{
    struct Case
    {
        int entries, rowHeight, maximum, visible, full;
    };

    // Each row takes its height plus a gap of 3, the last one included: 3 rows of 32 give 3 * 35 =
    // 105, and 4 rows of 20 give 4 * 23 = 92. Six rows of 32 need 210, so 150 stay visible and the
    // rest scrolls. An empty list has height 0 and must still get a scroller and a box.
    const Case cases[] = {
        { 3, 32, 150, 105, 105 },
        { 6, 32, 150, 150, 210 },
        { 4, 20, 500, 92, 92 },
        { 0, 32, 150, 0, 0 },
    };

    for (const auto& c : cases)
    {
        auto* list = makeList (c.entries, c.maximum);
        list->setRowHeight (c.rowHeight);
        list->showList (&anchor);

        auto* scroller = list->getScroller();
        ASSERT_NE (scroller, nullptr);
        EXPECT_EQ (scroller->getName(), "SxPopoverComponentScroller");
        EXPECT_EQ (scroller->getHeight(), c.visible) << c.entries;
        EXPECT_EQ (scroller->getWidth(), 100);
        EXPECT_EQ (scroller->getViewedComponent()->getName(), "SxLayoutComponentScrollerInsideComponent");
        // The content keeps its full height even where the scroller is cut to the maximum.
        EXPECT_EQ (scroller->getViewedComponent()->getHeight(), c.full);
        EXPECT_EQ (scroller->getScrollBarThickness(), 10);

        auto* box = list->getCallOutBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getHeight(), c.visible + 2 * SxCallOutBox::borderSize);
        EXPECT_GE (box->getY(), anchor.getBottom()); // below the anchor
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_FALSE (host.beepOnOutsideClick);

        for (int i = 0; i < c.entries; ++i)
        {
            auto* button = list->getEntryButton (i);
            EXPECT_EQ (button->getName(), juce::String (i));
            // Row i starts at i * (rowHeight + 3), so with a height of 32 the second button is at
            // y 35. The width stays 100 even in the case that scrolls.
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, i * (c.rowHeight + 3), 100, c.rowHeight));
            auto* label = button->getChildComponent (0);
            EXPECT_EQ (label->getName(), "popovercomboBoxLabel" + juce::String (i));
            EXPECT_EQ (static_cast<juce::Label*> (label)->getText(), "Entry " + juce::String (i));
        }

        // Takes the box down before its list is deleted, so the next case starts with no overlay
        // up.
        host.hideOverlay (box);
        delete list;
    }
}

TEST_F (PopoverComboBoxTest, ChoosingAnEntryReportsItsIndexAndClosesTheList)
{
    auto* list = makeList (3);
    list->setEntryEnabled ("Entry 0", false);
    list->showList (&anchor);
    auto* box = list->getCallOutBox();
    // A SafePointer turns null when its component is deleted, so the box can be checked after the
    // click without touching freed memory.
    juce::Component::SafePointer<SxCallOutBox> watch (box);

    clickEntry (*list, 0); // disabled: ignored
    EXPECT_TRUE (log.selected.isEmpty());

    clickEntry (*list, 1);
    EXPECT_EQ (log.selected, juce::Array<int> ({ 1 }));
    EXPECT_EQ (log.changed, 0);
    // No messages are pumped in between: choosing an entry deletes the box within the click
    // itself.
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (list->getCallOutBox(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.controlsEnabled);

    // Without a list shown a click still reports.
    list->buttonClicked (list->getEntryButton (2));
    EXPECT_EQ (log.selected, juce::Array<int> ({ 1, 2 }));
}

// What an entry does may hold the message loop in a dialog of its own (Open
// Image, Reset Layers): by then the list is gone, its box neither showing
// nor modal.
TEST_F (PopoverComboBoxTest, TheListIsGoneWhenTheChosenEntryActs)
{
    // Records the state of the list from inside the callback, because looking after the click
    // would not show the order of closing and reporting. The starting values -1 and true make the
    // checks fail if the callback is never called.
    struct LookingAtTheWindow : SxPopoverComboBoxCallback
    {
        void popoverItemSelected (SxPopoverComboBox* box, int) override
        {
            boxWhenActing = box->getCallOutBox();
            modalWhenActing = juce::Component::getNumCurrentlyModalComponents();
            listShowingWhenActing = box->getScroller() != nullptr && box->getScroller()->isShowing();
        }

        SxCallOutBox* boxWhenActing = nullptr;
        int modalWhenActing = -1;
        bool listShowingWhenActing = true;
    } looking;

    auto* list = makeList (3);
    // Replaces the log that makeList set; the recorder is declared before the list and outlives
    // it.
    list->callback = &looking;
    list->showList (&anchor);
    clickEntry (*list, 1);
    EXPECT_EQ (looking.boxWhenActing, nullptr) << "the list's box was still up";
    EXPECT_EQ (looking.modalWhenActing, 0);
    EXPECT_FALSE (looking.listShowingWhenActing);
    delete list;
}

TEST_F (PopoverComboBoxTest, ClosingOtherwiseReportsAChangeNotASelection)
{
    enum How { escape, releaseOutside };

    for (auto how : { escape, releaseOutside })
    {
        // Assigning keeps the log's address, so the callback pointers stay valid while the counts
        // start from zero for each way of closing.
        log = {};
        auto* list = makeList (3);
        list->showList (&anchor);
        juce::Component::SafePointer<SxCallOutBox> box (list->getCallOutBox());

        if (how == escape)
        {
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        else
        {
            // The pointer arrives with the button up and then presses. Neither step may close the
            // list; the release that follows does.
            mouse ({ 700, 500 }, false);
            mouse ({ 700, 500 }, true);
            EXPECT_EQ (log.changed, 0);
            EXPECT_TRUE (box->isVisible());
            mouse ({ 700, 500 }, false);
        }

        EXPECT_EQ (log.changed, 1);
        EXPECT_TRUE (log.selected.isEmpty());
        EXPECT_EQ (list->getCallOutBox(), nullptr);
        // The list forgets its box at once, but the box itself is only required to be gone after
        // pending messages have run.
        pump();
        EXPECT_EQ (box.getComponent(), nullptr);
        delete list; // the owner deletes the list
    }
}

TEST_F (PopoverComboBoxTest, ShowingAgainKeepsTheEntryButtons)
{
    auto* list = makeList (2);
    list->showList (&anchor);
    auto* first = list->getEntryButton (0);
    ASSERT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));

    // Added while the list is closed: the next showing must append a third row and leave the
    // existing two as they are, giving 3 * 35 = 105.
    list->addEntry ("Entry 2");
    list->showList (&anchor);
    EXPECT_EQ (list->getEntryButton (0), first);
    EXPECT_EQ (first->getNumChildComponents(), 1); // one label, not two
    EXPECT_EQ (list->getScroller()->getViewedComponent()->getHeight(), 105);

    clickEntry (*list, 2);
    EXPECT_EQ (log.selected, juce::Array<int> ({ 2 }));

    // Shown while still open: the earlier box goes, the buttons stay.
    list->showList (&anchor);
    list->showList (&anchor);
    // A box left over from the first showing would make this count 2.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    clickEntry (*list, 0);
    EXPECT_EQ (log.selected, juce::Array<int> ({ 2, 0 }));
    pump();
}

// Goes through both ways of closing, a choice and Escape, since each makes its own report; the
// test passes by getting through them with a null callback.
TEST_F (PopoverComboBoxTest, WithoutCallbackNothingIsCalled)
{
    auto* list = makeList (2);
    list->callback = nullptr;
    list->showList (&anchor);
    clickEntry (*list, 1);
    list->showList (&anchor);
    key (juce::KeyPress (juce::KeyPress::escapeKey));
    pump();
    delete list;
}

TEST_F (PopoverComboBoxTest, PictureEntriesShowTheirPicture)
{
    auto* list = makeList (0);
    const auto picture = standInPicture ("preset_thumb");
    list->addImageEntry ("Warm", picture);
    EXPECT_EQ (list->getEntryButton (0)->getNormalImage(), picture);
    EXPECT_FLOAT_EQ (list->getEntryButton (0)->getImageSettings().normalOpacity, 0.9f);
    list->addEntry ("Plain");
    // Image equality in JUCE compares the shared pixel data, not the pixels, so the button must
    // hold the very image the lookup gives for this name. A text entry has a picture too, kept
    // invisible by the opacity of 0 and stretched over the row.
    EXPECT_EQ (list->getEntryButton (1)->getNormalImage(), standInPicture ("ShareTableButton_Down"));
    EXPECT_FLOAT_EQ (list->getEntryButton (1)->getImageSettings().normalOpacity, 0.0f);
    EXPECT_FALSE (list->getEntryButton (1)->getImageSettings().keepProportions);
}
} // namespace
