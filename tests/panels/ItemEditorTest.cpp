// The placed item's editor: its panel and content, its refreshed controls,
// the room it needs, and opening from the placement tool's edit button.

#include "tests/canvas/ToolTestSupport.h"

#include "canvas/tools/SxFunStuffPlacementTool.h"
#include "layers/paper/SxFunItem.h"
#include "panels/paper/ItemEditor.h"
#include "widgets/SxPanelComponent.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// Counts its refreshes, so a test can tell how many times the editor has updated the controls
// registered with it.
struct CountingControl : SxComponent
{
    void update() override { ++updates; }
    int updates = 0;
};

struct EditorWithControl : SxFunItemEditor
{
    using SxFunItemEditor::SxFunItemEditor;
    // Runs as part of buildEditor(). The control is made a visible child of the content and also
    // registered through addEditorControl(); the tests keep just a plain pointer to read its
    // count.
    void fillEditor (SxComponent& content) override
    {
        control = new CountingControl();
        content.addAndMakeVisible (control);
        addEditorControl (control);
    }
    void editorClosed() override { ++closings; }
    CountingControl* control = nullptr;
    int closings = 0;
};

TEST (ItemEditor, BuildsThePanelAndRefreshesItsControls)
{
    SxFunItem item;
    EditorWithControl editor (item);
    editor.buildEditor();
    EXPECT_TRUE (item.editorReady);
    ASSERT_NE (editor.getPanel(), nullptr);
    EXPECT_EQ (editor.getPanel()->getBounds(), juce::Rectangle<int> (0, 0, 320, 320));
    // Inside the 320 x 320 panel the content leaves 10 px at the left and right (10 + 300 + 10),
    // 30 px at the top and 14 px at the bottom (30 + 276 = 306).
    EXPECT_EQ (editor.getContent()->getBounds(), juce::Rectangle<int> (10, 30, 300, 276));
    // Building already refreshes the controls once, so the explicit updateEditor() below brings
    // the count to 2.
    EXPECT_EQ (editor.control->updates, 1);
    editor.updateEditor();
    EXPECT_EQ (editor.control->updates, 2);

    SxFunItem plain;
    // Set before buildEditor(), which lays the content out: without a title it fills the whole
    // panel.
    plain.editorHasTitle = false;
    SxFunItemEditor untitled (plain);
    untitled.buildEditor();
    EXPECT_EQ (untitled.getContent()->getBounds(), juce::Rectangle<int> (0, 0, 320, 320));
}

TEST (ItemEditor, NeedsRoomAndABuiltPanelToShow)
{
    TestCanvas canvas;
    ToolTestHost host (canvas);
    SxFunItem item;
    item.center = { 300, 250 };
    item.scale = { 100, 100 };
    EditorWithControl editor (item);

    // The width stays at 1000, so the height alone decides: 470 is the smallest that passes, and
    // one pixel less is refused.
    host.setSize (1000, 470);
    EXPECT_TRUE (editor.hasRoomForEditor());
    host.setSize (1000, 469);
    EXPECT_FALSE (editor.hasRoomForEditor());

    editor.showEditor (canvas); // not built: nothing
    EXPECT_FALSE (editor.isShowing());
    editor.buildEditor();
    editor.showEditor (canvas);
    EXPECT_TRUE (editor.isShowing());
    EXPECT_EQ (editor.getCanvas(), &canvas);
    editor.closeEditor();
    EXPECT_FALSE (editor.isShowing());
    // One closing in all: the refused showEditor() before the build did not count as an opening
    // that ended.
    EXPECT_EQ (editor.closings, 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (ItemEditor, ThePlacementToolsEditButtonOpensOneEditorAtATime)
{
    ItemEditors::installItemEditors();
    TestCanvas canvas;
    ToolTestHost host (canvas);
    SxFunItem item;
    item.center = { 300, 250 };
    item.scale = { 200, 100 };
    item.itemEditButton = true;
    item.update();

    struct Client : SxFunStuffPlacementToolCallback
    {
        // Returns a list of one pointer, so the item has to be set before the tool asks for it.
        std::vector<SxFunItem*> getItems (SxTool*) override { return { item }; }
        SxFunItem* item = nullptr;
    } client;
    client.item = &item;

    SxFunStuffPlacementTool tool ("itemTool");
    tool.itemCallback = &client;
    tool.canvas = &canvas;
    tool.setSelected (true);
    Gesture<SxFunStuffPlacementTool> gesture (tool, canvas);
    // The edit button sits 17 px left of the top edge's middle (one other
    // button besides the close button).
    const auto edit = tool.getFunButtonPosition (item, SxFunStuffPlacementTool::buttonDistance, 1);
    gesture.click (edit.x, edit.y);
    ASSERT_NE (ItemEditors::getOpenEditor(), nullptr);
    EXPECT_EQ (&ItemEditors::getOpenEditor()->getItem(), &item);
    EXPECT_TRUE (ItemEditors::getOpenEditor()->isShowing());

    ItemEditors::getOpenEditor()->closeEditor();
    // The closed editor is looked for after messages have run for 50 ms, not straight after
    // closeEditor().
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (ItemEditors::getOpenEditor(), nullptr);
    tool.setSelected (false);
    // A static member outlives this test's tool, so it is cleared to keep the opener from reaching
    // later tests.
    SxFunStuffPlacementTool::openItemEditor = nullptr;
}
} // namespace
