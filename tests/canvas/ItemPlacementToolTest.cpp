// The item placement tool over one client's items: its press table with the
// item's own buttons, locked items, and the live and final reports.

#include "ToolTestSupport.h"

#include "canvas/tools/SxFunStuffPlacementTool.h"
#include "layers/paper/SxFunItem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tooltest;

namespace
{
// The client owns its items through the list it inherits, while the tool works with plain pointers
// to them. Each callback leaves a count or a pointer behind for the tests to check.
struct FakeItems : SxFunStuffPlacementToolCallback, OwnedFunItems
{
    std::vector<SxFunItem*> getItems (SxTool*) override { return list(); }
    void transformChanged (SxTool*, SxFunItem*, const SxPlacement&, const SxFloatRect&, bool final) override
    {
        (final ? finals : steps)++;
    }
    // Only notes the request. The item stays in the list, so a test can go on using it after the
    // close button was clicked.
    void deleteItem (SxFunItem* item) override { deleted.push_back (item); }
    // The new index is the item's place in the finished list. Moving the middle one of (item,
    // middle, top) to 2 first leaves (item, top), then inserts at the end: (item, top, middle).
    // The check against the size before removal therefore also fits the insertion.
    bool moveItem (SxFunItem* item, int newIndex) override
    {
        auto at = std::find_if (items.begin(), items.end(), [item] (auto& i) { return i.get() == item; });
        if (! canMove || at == items.end() || newIndex < 0 || newIndex >= (int) items.size())
            return false;
        // Ownership is taken out of the slot before it is erased; otherwise erasing would delete
        // the item. Its address does not change, so the tool's pointers to it stay good.
        auto held = std::move (*at);
        items.erase (at);
        items.insert (items.begin() + newIndex, std::move (held));
        return true;
    }
    void resetItem (SxFunItem* item) override { resets.push_back (item); }
    // Takes ownership of the plain pointer; returning true tells the tool that the item was kept.
    bool appendItem (SxFunItem* item) override
    {
        items.emplace_back (item);
        return true;
    }
    void selectionChanged (SxTool*, SxFunItem* item) override { chosen.push_back (item); }

    int steps = 0, finals = 0;
    std::vector<SxFunItem*> chosen;
    // Set to false, this makes the client refuse every reordering.
    bool canMove = true;
    std::vector<SxFunItem*> deleted, resets;
};

// An item of 200 x 100 centred on document (300, 250): view corners (300,
// 250) .. (500, 350). With close, edit and clone buttons they sit on the top
// edge: close (400, 250), edit (366, 250), clone (434, 250); reset at the
// bottom edge's middle (400, 350).
struct ItemToolFixture : ::testing::Test
{
    // The item reference is declared last, so the client is already built when it adds the item.
    // The callback, host and canvas are set before the tool is selected, which also selects the
    // item.
    ItemToolFixture() : item (client.add ({ 300, 250 }, { 200, 100 }))
    {
        tool.itemCallback = &client;
        tool.renderHost = &host;
        tool.canvas = &canvas;
        tool.setSelected (true);
    }
    // Deselects while the client, host and canvas are still there.
    ~ItemToolFixture() override { tool.setSelected (false); }

    TestCanvas canvas;
    FakeItems client;
    RecordingRenderHost host;
    SxFunStuffPlacementTool tool { "itemTool" };
    Gesture<SxFunStuffPlacementTool> gesture { tool, canvas };
    SxFunItem& item;
};

// The edit and lock buttons share the place (366, 250), so each case turns on just one of them.
TEST_F (ItemToolFixture, PressPositionChoosesTheMode)
{
    EXPECT_TRUE (item.isSelected);
    struct Case { const char* what; float x, y; int mode; bool lockButton; };
    const Case cases[] = {
        { "corner 0", 300, 250, 2, false }, { "corner 3", 500, 350, 2, false },
        { "inside", 450, 320, 1, false },   { "close", 400, 250, 666, false },
        { "edit", 366, 250, 10, false },    { "clone", 434, 250, 11, false },
        { "reset", 400, 350, 12, false },   { "lock", 366, 250, 20, true },
        { "empty canvas", 800, 600, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        item.itemEditButton = ! c.lockButton;
        item.itemLockButton = c.lockButton;
        item.itemCloneButton = item.itemResetButton = true;
        tool.selectSingleItem (&item);
        gesture.press (c.x, c.y);
        EXPECT_EQ (tool.getItemMode(), c.mode);
        // Drops the press without a release, since a release would carry out the button's action.
        canvas.pointers.clear();
    }
}

// Corners 0 and 2 are the ends of the top edge, so their distance is the item's width: 200 at
// first, 100 after the change of scale.
TEST_F (ItemToolFixture, ButtonsActOnAClickAndSmallItemsOfferOnlyCloseAndReset)
{
    item.itemResetButton = true;
    gesture.click (400, 350);
    EXPECT_EQ (client.resets.size(), 1u);
    gesture.click (400, 250);
    EXPECT_EQ (client.deleted.size(), 1u);

    // 100 px between corners 0 and 2: no edit button.
    item.scale = { 100, 100 };
    item.itemEditButton = true;
    item.update();
    // Asks the tool where button 1, edit, would be on the smaller item. The press lands right
    // there, yet must not choose the edit mode.
    const auto edit = tool.getFunButtonPosition (item, SxFunStuffPlacementTool::buttonDistance, 1);
    gesture.press (edit.x, edit.y);
    EXPECT_NE (tool.getItemMode(), 10);
    EXPECT_FALSE (tool.isLargeEnoughForButtons (item));
}

// The item is turned, so the clone button, number 2, is no longer at its usual place and the tool
// is asked for it. The copy's centre lies 30 pixels right and down, from (300, 250) to (330, 280),
// and adding it makes one final report and one undo step.
TEST_F (ItemToolFixture, TheCloneButtonAddsASelectedCopyBelowAndRightOfTheItem)
{
    item.itemCloneButton = true;
    item.itemResetButton = true;
    item.orientation = 0.25f;
    item.update();
    const auto clone = tool.getFunButtonPosition (item, SxFunStuffPlacementTool::buttonDistance, 2);
    gesture.click (clone.x, clone.y);

    ASSERT_EQ (client.items.size(), 2u);
    auto& copy = *client.items.back();
    EXPECT_EQ (copy.center, SxFloatPoint (330, 280));
    EXPECT_EQ (copy.scale, item.scale);
    EXPECT_FLOAT_EQ (copy.orientation, 0.25f);
    EXPECT_TRUE (copy.itemResetButton);
    EXPECT_TRUE (copy.isSelected);
    EXPECT_FALSE (item.isSelected);
    EXPECT_EQ (client.chosen.back(), &copy);
    EXPECT_EQ (client.finals, 1);
    EXPECT_EQ (host.undoSteps, 1);

    // A client that keeps no added items: nothing changes.
    struct Refusing : FakeItems
    {
        // Returns false without keeping the pointer, so ownership stays with the caller.
        bool appendItem (SxFunItem*) override { return false; }
    } refusing;
    auto& only = refusing.add ({ 300, 250 }, { 200, 100 });
    only.itemCloneButton = true;
    tool.itemCallback = &refusing;
    tool.selectSingleItem (&only);
    gesture.click (clone.x, clone.y);
    EXPECT_EQ (refusing.items.size(), 1u);
    EXPECT_TRUE (only.isSelected);
    EXPECT_EQ (host.undoSteps, 1);
    // The refusing client ends with this test body, before the fixture's destructor deselects the
    // tool. The tool must be back on the lasting client by then.
    tool.itemCallback = &client;
}

// Mode 0 is also what empty canvas gives; the grabbed item is what tells the two apart.
TEST_F (ItemToolFixture, ALockedItemIsPickedButNotMoved)
{
    item.isCurrentlyLocked = true;
    gesture.press (450, 320);
    EXPECT_EQ (tool.getItemMode(), 0);
    EXPECT_EQ (tool.getGrabbedItem(), &item);
    gesture.drag (480, 340);
    gesture.release (480, 340);
    EXPECT_EQ (item.center, SxFloatPoint (300, 250));
    EXPECT_EQ (client.steps + client.finals, 0);
}

// The second drag is 430 pixels left of the press, which would put the centre at x = -130. The
// centre keeps its last place inside, (310, 260), and the release does not change that.
TEST_F (ItemToolFixture, DragsReportLiveAndOnceAtTheEndAndKeepTheCentreInside)
{
    gesture.press (450, 320);
    gesture.drag (460, 330);
    gesture.drag (20, 330); // centre would leave the picture
    EXPECT_EQ (item.center, SxFloatPoint (310, 260));
    gesture.release (20, 330);
    EXPECT_EQ (client.steps, 2);
    EXPECT_EQ (client.finals, 1);

    // A corner drag twice as far turns nothing and doubles the size (the
    // item's corner 2 is now at view (510, 260), its centre at (410, 310)).
    gesture.press (510, 260);
    gesture.drag (610, 210);
    // From the centre (410, 310) the corner goes from (100, -50) to (200, -100): the same
    // direction at twice the distance, so the width grows from 200 to 400.
    EXPECT_NEAR (item.scale.x, 400.0f, 0.5f);
}
} // namespace

// The end of the client's list is the top and index 0 the bottom. The tool's active index must
// follow the item through each move.
TEST_F (ItemToolFixture, SelectedItemMovesToTheTopOrBottomOfTheClientsList)
{
    SxFunItem& middle = client.add ({ 100, 100 }, { 20, 20 });
    SxFunItem& top = client.add ({ 150, 100 }, { 20, 20 });

    tool.selectSingleItem (&middle);
    ASSERT_EQ (tool.getActiveIndex(), 1);
    tool.bringSelectedToFront();
    EXPECT_EQ (client.list(), (std::vector<SxFunItem*> { &item, &top, &middle }));
    EXPECT_EQ (tool.getActiveIndex(), 2);

    tool.sendSelectedToBack();
    EXPECT_EQ (client.list(), (std::vector<SxFunItem*> { &middle, &item, &top }));
    EXPECT_EQ (tool.getActiveIndex(), 0);

    // selecting with bring-to-front on moves the picked item to the top
    tool.bringToFrontOnSelect = true;
    // The list is (middle, item, top) here, so picking the item takes it from index 1 to 2 and
    // leaves (middle, top, item).
    tool.selectSingleItem (&item);
    EXPECT_EQ (client.list().back(), &item);
    EXPECT_EQ (tool.getActiveIndex(), 2);

    // nothing selected, or a client that keeps its order: nothing moves
    tool.bringToFrontOnSelect = false;
    tool.selectSingleItem (nullptr);
    tool.sendSelectedToBack();
    EXPECT_EQ (client.list().back(), &item);
    tool.selectSingleItem (&top);
    client.canMove = false;
    tool.bringSelectedToFront();
    // The client refused, so the active index must stay at 1, where the item still is, and not run
    // ahead to 2.
    EXPECT_EQ (tool.getActiveIndex(), 1);
    EXPECT_EQ (client.list()[1], &top);
}
