// A replayed host action rebuilds the stack from the recorded settings, in
// the real main component: the layers panel, the adjust panel and the tools
// follow the rebuilt stack and keep nothing of the layers it replaced.

#include "DocumentFlowTestSupport.h"

#include "app/flows/LayerControlsFlow.h"
#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layerlist/LayerItem.h"

#include <gtest/gtest.h>

namespace
{
struct ReplayingComponent : documenttest::Component<LumetraAppComponent>
{
    // Replays `recorded` as the plug-in's recorded action, on the document
    // as it is. The host's request is never read here, so nothing is handed
    // back: only the rebuilt stack is looked at.
    void replay (const juce::File& folder, const SxPropertySet& recorded)
    {
        hostKind = hostPhotoshop;
        handoff.setPaths (lumetra::app::getHandoffPathsIn (folder));
        ASSERT_TRUE (handoff.getPaths().action.replaceWithText (lumetra::app::makeActionText (recorded)));
        documentSide->replayHostAction (false);
    }

    bool stackHolds (const Layer* layer)
    {
        for (auto* each : getLayerManager()->getLayers())
            if (each == layer)
                return true;
        return false;
    }
};
} // namespace

TEST (ReplayedHostAction, ThePanelsFollowTheRebuiltStack)
{
    documenttest::Folder folder;
    RecordedAlerts alerts;
    const auto photo = documenttest::writePng (folder.file ("photo.png"), 160, 120);

    ReplayingComponent c;
    c.buildUserInterface();
    c.setSize (1280, 900);
    c.openImage (photo, false);
    ASSERT_NE (c.getObjects().layerController(), nullptr);

    // The recording: the photo and its "Background" paper layer only.
    SxPropertySet recorded;
    c.getLayerManager()->writeToPropertySet (recorded, LayerSaveOptions::text());
    const int recordedLayers = c.getLayerManager()->getNumLayers();

    // The document meanwhile has two more layers, rows and controls of its
    // own, and the last one selected.
    ASSERT_NE (c.addLayerFromPrototypeIndex (0), nullptr);
    ASSERT_NE (c.addLayerFromPrototypeIndex (1), nullptr);
    ASSERT_EQ (c.getObjects().layerController()->getRows().size(), (size_t) recordedLayers + 1);

    c.replay (folder.root, recorded);
    ASSERT_FALSE (testing::Test::HasFatalFailure());
    auto& stack = *c.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), recordedLayers);

    // One row for each layer above the photo, each showing a layer of the
    // rebuilt stack.
    const auto& rows = c.getObjects().layerController()->getRows();
    ASSERT_EQ (rows.size(), (size_t) recordedLayers - 1);
    for (auto* row : rows)
        EXPECT_TRUE (c.stackHolds (&row->getLayer()));

    // The controls shown, if any, are those of a layer of the rebuilt stack.
    if (auto* shown = c.getObjects().windowParts().shownLayerControls)
        EXPECT_TRUE (c.stackHolds (&shown->getLayer()));
    if (auto* selected = c.getObjects().layerControls().getControls())
        EXPECT_TRUE (c.stackHolds (&selected->getLayer()));
}
