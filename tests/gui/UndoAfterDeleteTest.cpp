// Deleting the selected sheet with the close button of the canvas's
// placement frame, then undoing, in the real main component: for every kind
// of layer, each undo goes back exactly one step: first to the stack with
// the sheet, then to the stack before it was added.

#include "DocumentFlowTestSupport.h"

#include "app/window/MainWindowParts.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"

#include <gtest/gtest.h>

namespace
{
using documenttest::AppComponent;

// The stack as the user sees it: each layer's type and name, and the
// selected one marked.
juce::StringArray describe (LayerManager& stack)
{
    juce::StringArray text;
    for (auto* layer : stack.getLayers())
        text.add (layer->getClassName() + ":" + layer->name + (layer->isSelected() ? "*" : ""));
    return text;
}

using documenttest::pumpFiveTurns;
} // namespace

TEST (UndoAfterDelete, EveryLayerTypeComesBackExactlyOneStepAtATime)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    const auto photo = documenttest::writePng (folder.file ("photo.png"), 160, 120);

    int types = 0;
    for (int index = 0;; ++index)
    {
        AppComponent c;
        c.buildUserInterface();
        c.setSize (1280, 900);
        c.openImage (photo, false);
        ASSERT_NE (c.getPreviewImage(), nullptr);
        if (index >= c.getCurrentCategoryPrototypes().size())
            break;
        ++types;

        auto& stack = *c.getLayerManager();
        const auto beforeAdd = describe (stack);
        auto* layer = c.addLayerFromPrototypeIndex (index);
        ASSERT_NE (layer, nullptr);
        SCOPED_TRACE (layer->getClassName().toStdString());
        pumpFiveTurns();
        const auto withSheet = describe (stack);
        ASSERT_EQ (withSheet.size(), beforeAdd.size() + 1);

        // The close button of the placement frame deletes the selected sheet.
        auto* tool = dynamic_cast<SxLayerFunStuffPlacementTool*> (c.getObjects().windowParts().mainPlacementTool.get());
        ASSERT_NE (tool, nullptr);
        tool->layerChanged();
        tool->removeLayersOfSelection();
        pumpFiveTurns();
        EXPECT_EQ (describe (stack).size(), beforeAdd.size());

        c.undo();
        pumpFiveTurns();
        EXPECT_EQ (describe (stack).joinIntoString (" | "), withSheet.joinIntoString (" | "))
            << "the first undo brings the sheet back";

        c.undo();
        pumpFiveTurns();
        EXPECT_EQ (describe (stack).joinIntoString (" | "), beforeAdd.joinIntoString (" | "))
            << "the second undo takes the added sheet away";

        c.redo();
        pumpFiveTurns();
        EXPECT_EQ (describe (stack).joinIntoString (" | "), withSheet.joinIntoString (" | "));
    }
    EXPECT_GE (types, 5);
}

TEST (UndoAfterDelete, EditUndoAndRedoAreOnlyOfferedWithAStateToGoTo)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    AppComponent c;
    c.buildUserInterface();
    c.setSize (1280, 900);
    const auto offered = [&c] (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        c.getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    const auto expectOffered = [&] (bool undo, bool redo, const char* when)
    {
        SCOPED_TRACE (when);
        EXPECT_EQ (offered (commandUndo), undo);
        EXPECT_EQ (offered (commandRedo), redo);
    };

    expectOffered (false, false, "no document");
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 160, 120), false);
    pumpFiveTurns();
    expectOffered (false, false, "a photo just opened");
    ASSERT_NE (c.addLayerFromPrototypeIndex (0), nullptr);
    pumpFiveTurns();
    expectOffered (true, false, "a layer added");
    c.undo();
    pumpFiveTurns();
    expectOffered (false, true, "the only step undone");
    c.redo();
    pumpFiveTurns();
    expectOffered (true, false, "redone");
}
