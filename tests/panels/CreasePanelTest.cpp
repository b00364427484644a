// The crease sub-layer's panel: its page, the crease tool and the selected
// line's rows in the panel, and the remove and reset buttons.

#include "tests/canvas/ToolTestSupport.h"
#include "tests/support/FindComponent.h"

#include "canvas/tools/SxCreaseTool.h"
#include "layers/document/Document.h"
#include "layers/paper/CreaseSubLayer.h"
#include "panels/paper/CreasePanel.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
using lumetra::test::findByName;

// Stands in for the layer's owner and counts change reports, so a test can tell one report from
// several.
struct CountingMain : Document
{
    void layerChanged() override { ++changes; }
    int changes = 0;
};

// The least a host must offer here: the canvas is real, while the tool queries return nothing. The
// pointer is null until the fixture sets it.
struct CreaseHost : LayerControlsHost
{
    GenericAppDocument* getDocumentCanvas() override { return canvas; }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
    GenericAppDocument* canvas = nullptr;
};

struct CreasePanelFixture : ::testing::Test
{
    CreasePanelFixture()
    {
        main.setPreview (sxMakeRef<SxImageRgbaBytes> (800, 600));
        layer.setCallback (&main);
        // The two lists run in parallel, one creaseData entry for each segment, so they are
        // emptied together. The tests then count from zero.
        layer.segments.clear();
        layer.creaseData.clear();
        // Set before createControls so that the controls find a canvas if they ask for one while
        // being built.
        host.canvas = &canvas;
        controls.createControls();
    }
    ~CreasePanelFixture() override { controls.destroyControls(); }

    CountingMain main;
    CreaseSubLayer layer;
    TestCanvas canvas;
    CreaseHost host;
    // Declared last because it refers to the layer and the host, and is therefore destroyed before
    // them.
    CreaseControls controls { layer, host };
};

TEST_F (CreasePanelFixture, BuildsItsPageAndTool)
{
    auto* page = controls.getTabPages().front();
    EXPECT_EQ (page->getName(), "Adjust");
    for (auto name : { "variationSlider", "paperTextureImageListSlider", "ripToolControlsLabel", "removeCreaseButton",
                       "resetCreaseButton", "creaseTool" })
        EXPECT_NE (findByName (*page, name), nullptr) << name;
    ASSERT_NE (controls.getCreaseTool(), nullptr);
    EXPECT_EQ (controls.getTools().size(), 1);
    // The tool places its rows in the panel's own component, so the two must be the same object.
    EXPECT_EQ (controls.getCreaseTool()->getEditorContent(), controls.getSegmentOptions());
}

TEST_F (CreasePanelFixture, ADrawnLineShowsItsRowsAndTheButtonsRemoveAndReset)
{
    auto* tool = controls.getCreaseTool();
    tool->setSelected (true);
    Gesture<SxCreaseTool> g (*tool, canvas);
    g.press (200, 150);
    g.drag (400, 300);
    g.release (400, 300);
    ASSERT_EQ (layer.segments.size(), 1u);
    ASSERT_EQ (layer.creaseData.size(), 1u);
    EXPECT_EQ (tool->getEditorControls().size(), 5u); // type, direction, depth, crinkle, width
    // The whole gesture of press, drag and release is reported as one change.
    EXPECT_EQ (main.changes, 1);

    // The handler goes by the button's name, so a separate button with the right name can stand in
    // for the one on the page.
    juce::TextButton remove;
    remove.setName ("removeCreaseButton");
    controls.buttonClicked (&remove);
    EXPECT_TRUE (layer.segments.empty());
    EXPECT_TRUE (layer.creaseData.empty());
    EXPECT_TRUE (tool->getEditorControls().empty());

    juce::TextButton reset;
    reset.setName ("resetCreaseButton");
    controls.buttonClicked (&reset);
    // Reset does not leave the layer empty: it puts back one line and selects it, which brings the
    // five rows back.
    ASSERT_EQ (layer.segments.size(), 1u);
    EXPECT_EQ (tool->getSelectedIndex(), 0);
    EXPECT_EQ (tool->getEditorControls().size(), 5u);
    tool->setSelected (false);
}
} // namespace
