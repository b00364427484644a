// The paper layer's tool client against a real paper layer in a small
// document: a drawn path tears the sheet, the move tool and the main
// placement tool move the picture and the sheet, the crease tool adds a
// crease, the light tool moves the light; each finished edit records one
// undo state.

#include "tests/canvas/ToolTestSupport.h"
#include "tests/layers/PaperTestSupport.h"

#include "canvas/tools/SxCenterResizePlacementTool.h"
#include "canvas/tools/SxCreaseTool.h"
#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxPointListLineTool.h"
#include "panels/layers/LayerControls.h"
#include "panels/paper/RipifyTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace papertest;
using namespace tooltest;

namespace
{
// Does the part of a tool switch that the tests rely on: one tool selected at a time and known to
// the canvas.
struct FakeControlsHost : LayerControlsHost
{
    GenericAppDocument* getDocumentCanvas() override { return canvas; }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool* tool) override
    {
        // The old tool is deselected before the new one is selected, so their states do not
        // overlap. Activating the current tool again skips this step.
        if (active != nullptr && active != tool)
            active->setSelected (false);
        active = tool;
        if (tool != nullptr)
        {
            // The tool gets its canvas before it is selected, so a selection handler can already
            // use it. Passing null leaves the canvas's current tool as it was, which is why the
            // fixture's destructor clears it.
            canvas->currentTool = tool;
            tool->canvas = canvas;
            tool->setSelected (true);
        }
    }
    GenericAppDocument* canvas = nullptr;
    SxTool* active = nullptr;
};

// Notes the names of reported controls without acting on them, so what changes the layer in these
// tests is the tool client itself.
struct RecordingControls : LayerControls
{
    using LayerControls::LayerControls;
    void controlChanged (juce::Component* c) override { changed.add (c->getName()); }
    int updateControls() override { return ++updates; }
    juce::StringArray changed;
    int updates = 0;
};

// A 96 x 64 document with a paper sheet over its middle, shown at zoom 1
// with the picture's corner at view (0, 0): view and document pixels agree.
struct PaperToolsFixture : ::testing::Test
{
    PaperToolsFixture()
        : paper (doc.addPaper (0, 1, { 48, 32 }, { 80, 56 }))
    {
        // Shadows would add to the rendered alpha, and the tests read that alpha to tell paper
        // from torn area.
        paper.getShading().shadowsEnabled = false;
        canvas.setSize (1000, 800);
        canvas.setDocumentImage (doc.main.getPreview().get());
        canvas.setPan (0.0f, 0.0f);
        // Has to be set before a tool is activated, since setActiveTool writes through this
        // pointer.
        host.canvas = &canvas;
        EXPECT_EQ (client.createTools(), 4);
    }

    // The tool is deselected while all members still exist. The client and the controls are
    // destroyed before the canvas, so the canvas must let go of the tool first, and of the preview
    // that belongs to the document.
    ~PaperToolsFixture() override
    {
        host.setActiveTool (nullptr);
        canvas.currentTool = nullptr;
        canvas.setDocumentImage (nullptr);
    }

    // Activates the tool the way the panel would and returns a gesture that feeds mouse events to
    // it. Coordinates are document pixels as well, thanks to zoom 1 and no pan.
    template <typename Tool>
    Gesture<Tool> use (Tool* tool)
    {
        host.setActiveTool (tool);
        return Gesture<Tool> (*tool, canvas);
    }

    // Renders the whole document anew on each call, so it reflects the layer's present state. The
    // point is not range-checked and must lie within 96 x 64.
    uint8_t alphaAt (int x, int y)
    {
        auto picture = doc.render();
        return picture->getRow (y)[x].a;
    }

    // The order matters: paper refers into doc, controls take paper and host, and client takes
    // paper and controls, so each is built after what it uses.
    NoPack noPack;
    PaperDocument doc;
    Ripify& paper;
    TestCanvas canvas { 1, 1 };
    FakeControlsHost host;
    RecordingControls controls { paper, host };
    RipifyToolClient client { paper, controls };
};

TEST_F (PaperToolsFixture, CreatesTheFourToolsWithTheTornPathToolCurrent)
{
    const auto tools = controls.getTools();
    ASSERT_EQ (tools.size(), 4);
    EXPECT_EQ (tools[0]->getName(), "ripTool");
    EXPECT_EQ (tools[1]->getName(), "moveImageTool");
    EXPECT_EQ (tools[2]->getName(), "lightTool");
    EXPECT_EQ (tools[3]->getName(), "creaseTool");
    // The first tool is current although no test has activated one yet.
    EXPECT_EQ (controls.getCurrentTool(), tools[0]);
    EXPECT_TRUE (client.getMoveImageTool()->liveReports);
    EXPECT_FALSE (client.getCreaseTool()->showDuringFullRender);
    EXPECT_EQ (client.getRipTool()->getToolUIComponent()->getNumChildComponents(), 2);
}

TEST_F (PaperToolsFixture, ADrawnPathTearsTheSheet)
{
    // Inside the sheet, outside the path drawn below.
    EXPECT_EQ (alphaAt (12, 10), 255);

    auto g = use (client.getRipTool());
    // The path is an ellipse with radii 30 and 20, spanning x 18 to 78 and y 12 to 52. The probe
    // at (12, 10) lies outside it but on the sheet, which starts at (8, 4).
    const SxFloatPoint centre (48, 32);
    g.press (centre.x + 30, centre.y);
    for (int i = 1; i <= 120; ++i)
    {
        // Runs once round the circle: at i = 30 the angle is a quarter turn and the point is (48,
        // 52).
        const float t = (float) i / 120.0f * 6.2831853f;
        g.drag (centre.x + 30 * std::cos (t), centre.y + 20 * std::sin (t));
    }
    g.release (centre.x + 30, centre.y + 1);

    ASSERT_EQ (paper.pointMasks.size(), 1u);
    EXPECT_TRUE (paper.pointMasks[0].subtract); // "Add Edge": only the path's area stays
    EXPECT_EQ (paper.pointMasks[0].documentSize, SxFloatPoint (96, 64));
    EXPECT_EQ (doc.main.changes, 1);
    EXPECT_LT (alphaAt (12, 10), 255);
    EXPECT_EQ (alphaAt (48, 32), 255);
}

TEST_F (PaperToolsFixture, PathsOfFewerThanFifteenPointsAreDropped)
{
    SxPointList path;
    // Fourteen points from x = 20 to 59, with y cycling through 20, 29 and 38 so that they do not
    // lie on one line. They are one short of the limit.
    for (int i = 0; i < 14; ++i)
        path.add ({ 20.0f + (float) i * 3.0f, 20.0f + (float) (i % 3) * 9.0f });
    client.pointListFinished (path, 1);
    EXPECT_TRUE (paper.pointMasks.empty());
    EXPECT_EQ (doc.main.changes, 0);

    // The fifteenth point makes the same path acceptable, so the count alone decided the refusal
    // above.
    path.add ({ 40, 50 });
    client.pointListFinished (path, 1);
    EXPECT_EQ (paper.pointMasks.size(), 1u);
    EXPECT_EQ (doc.main.changes, 1);

    // "Remove Edge" tears the path's area away.
    paper.edgeMode = 1;
    // The same path is added again under the other mode. It joins the list as a second mask and
    // leaves the first in place.
    client.pointListFinished (path, 1);
    ASSERT_EQ (paper.pointMasks.size(), 2u);
    EXPECT_FALSE (paper.pointMasks[1].subtract);
}

TEST_F (PaperToolsFixture, TheMoveToolWaitsForATornPathThenMovesThePicture)
{
    std::vector<juce::String> warnings;
    // The hook is static and captures a local vector by reference, so it has to be cleared before
    // the test ends or later warnings would write into a dead object.
    RipifyToolClient::showWarning = [&] (const juce::String& title, const juce::String&) { warnings.push_back (title); };

    // With no torn path the tool is refused with exactly one warning, and the path tool remains
    // usable.
    EXPECT_FALSE (client.canUseTool (client.getMoveImageTool()));
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0], "Image Resize & Move Tool is Not Active");
    EXPECT_TRUE (client.canUseTool (client.getRipTool()));

    paper.addTornPath (ellipsePath ({ 48, 32 }, 30, 20, 40), { 96, 64 });
    EXPECT_TRUE (client.canUseTool (client.getMoveImageTool()));

    auto g = use (client.getMoveImageTool());
    EXPECT_TRUE (paper.moveToolSelected);
    auto& picture = paper.getBackgroundItem();
    EXPECT_TRUE (picture.isSelected);
    g.press (50, 30);
    g.drag (55, 33);
    g.drag (60, 36);
    // The drag covers (10, 6) from the press point, and the picture started at (48, 32), so it
    // ends at (58, 38) however many drag steps there were.
    EXPECT_EQ (picture.center, SxFloatPoint (58, 38));
    EXPECT_EQ (doc.main.changes, 0);
    g.release (60, 36);
    EXPECT_EQ (doc.main.changes, 1);

    host.setActiveTool (client.getRipTool());
    EXPECT_FALSE (paper.moveToolSelected);
    RipifyToolClient::showWarning = nullptr;
}

TEST_F (PaperToolsFixture, MovingTheSheetCarriesThePictureThePathsAndTheCreases)
{
    paper.addTornPath (ellipsePath ({ 48, 32 }, 30, 20, 40), { 96, 64 });
    // A crease consists of a segment and its data at the same index, so both lists get an entry.
    paper.manualSegments.emplace_back (SxFloatPoint (20, 20), SxFloatPoint (70, 40));
    paper.manualSegmentData.emplace_back();
    const auto firstPoint = paper.pointMasks[0].points[0];

    auto items = client.getItems (nullptr);
    ASSERT_EQ (items.size(), 1u);
    auto& sheet = *items[0];
    // Taken before the sheet moves, because the carried parts are shifted by the difference
    // between this placement and the new one.
    const auto before = sxPlacementOf (sheet);
    sheet.center = sheet.center + SxFloatPoint (10, 4);
    sheet.update();
    client.transformChanged (nullptr, &sheet, before, sheet.getBoundingBox(), true);

    // A sheet shift of (10, 4) takes the picture from (48, 32) to (58, 36) and the crease's end
    // from y = 40 to 44.
    EXPECT_NEAR (paper.getBackgroundItem().center.x, 58.0f, 1e-3f);
    EXPECT_NEAR (paper.getBackgroundItem().center.y, 36.0f, 1e-3f);
    EXPECT_NEAR (paper.pointMasks[0].points[0].x, firstPoint.x + 10.0f, 1e-3f);
    EXPECT_NEAR (paper.manualSegments[0].mPt2.y, 44.0f, 1e-3f);
}

TEST_F (PaperToolsFixture, LiveReportsOfOneGestureCarryThePictureOnlyOnce)
{
    RipifySheetItems items (paper);
    auto& sheet = paper.getRipItem();
    // Stays the gesture's start in all three reports, while the sheet stands at +2, +4 and +6.
    // Applying each full difference in turn would move the picture by 12 instead of 6.
    const auto before = sxPlacementOf (sheet);
    const auto pictureStart = paper.getBackgroundItem().center;
    for (int step = 1; step <= 3; ++step)
    {
        sheet.center = before.center + SxFloatPoint ((float) step * 2.0f, 0.0f);
        sheet.update();
        // The last argument is true on the third step alone, which marks the end of the gesture.
        items.transformChanged (nullptr, &sheet, before, {}, step == 3);
    }
    EXPECT_NEAR (paper.getBackgroundItem().center.x, pictureStart.x + 6.0f, 1e-3f);

    // The next gesture starts from where this one ended.
    const auto second = sxPlacementOf (sheet);
    sheet.center = sheet.center + SxFloatPoint (0.0f, 5.0f);
    sheet.update();
    // A leftover from the first gesture would show here: the picture must move by exactly 5
    // downwards, measured from its starting height.
    items.transformChanged (nullptr, &sheet, second, {}, true);
    EXPECT_NEAR (paper.getBackgroundItem().center.y, pictureStart.y + 5.0f, 1e-3f);
}

TEST_F (PaperToolsFixture, TheCreaseToolAddsACreaseLikeTheSelectedOne)
{
    auto g = use (client.getCreaseTool());
    g.press (10, 10);
    g.drag (30, 20);
    g.drag (60, 50);
    g.release (60, 50);
    ASSERT_EQ (paper.manualSegments.size(), 1u);
    ASSERT_EQ (paper.manualSegmentData.size(), 1u);
    EXPECT_EQ (paper.manualSegments[0].mPt2, SxFloatPoint (60, 50));
    EXPECT_EQ (doc.main.changes, 1);

    // An unusual depth, so that finding it in the second crease proves it was copied from the
    // selected one and is not a default.
    paper.manualSegmentData[0].mDepth = 0.91f;
    g.press (80, 10); // empty paper, the first crease still selected
    g.drag (90, 40);
    g.release (90, 40);
    ASSERT_EQ (paper.manualSegmentData.size(), 2u);
    EXPECT_EQ (paper.manualSegmentData[1].mDepth, 0.91f);
    EXPECT_EQ (doc.main.changes, 2);
}

TEST_F (PaperToolsFixture, TheLightToolMovesTheLight)
{
    auto g = use (client.getLightTool());
    auto* light = paper.getShading().lights[0];
    const float azimuth = light->azimuth;
    // The handle's position is asked from the tool, so the press lands on the light wherever its
    // azimuth places it.
    const auto h = client.getLightTool()->lightToView (*light);
    g.press (h.x, h.y);
    g.drag (h.x + 30, h.y + 20);
    g.release (h.x + 30, h.y + 20);
    EXPECT_NE (light->azimuth, azimuth);
    EXPECT_EQ (doc.main.changes, 1);

    // The reset button: one default light, one undo state.
    juce::TextButton reset;
    reset.setName ("resetLightButton");
    client.buttonClicked (&reset);
    // The reset shares its control name with the panel's button, but here the client carries it
    // out itself, since the recording controls do nothing.
    ASSERT_EQ (paper.getShading().lights.size(), 1);
    EXPECT_FLOAT_EQ (paper.getShading().lights[0]->azimuth, -0.375f);
    EXPECT_EQ (doc.main.changes, 2);
}

TEST_F (PaperToolsFixture, SwitchingToolsFirstClosesTheLightSettings)
{
    ToolTestHost mainComponent (canvas);
    auto g = use (client.getLightTool());
    const auto h = client.getLightTool()->lightToView (*paper.getShading().lights[0]);
    g.click (h.x - 25, h.y - 12); // the edit button
    ASSERT_TRUE (client.getLightTool()->isCalloutOpen());
    // The first request is spent on closing the settings and is refused; the same request then
    // succeeds once nothing is open.
    EXPECT_FALSE (client.canUseTool (client.getRipTool()));
    EXPECT_FALSE (client.getLightTool()->isCalloutOpen());
    EXPECT_TRUE (client.canUseTool (client.getRipTool()));
    // Gives messages still queued after the closing a chance to run while the fixture's objects
    // exist.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (PaperToolsFixture, KeysActivateToolsWithoutConsumingTheKey)
{
    // False means the key was not consumed, yet the tool has been switched by the time the call
    // returns.
    EXPECT_FALSE (client.keyPressed (juce::KeyPress ('S')));
    EXPECT_EQ (host.active, client.getLightTool());
    EXPECT_FALSE (client.keyPressed (juce::KeyPress ('L')));
    EXPECT_EQ (host.active, client.getRipTool());
    EXPECT_FALSE (client.keyPressed (juce::KeyPress ('\\')));
    EXPECT_EQ (host.active, client.getCreaseTool());
    // Pressing the crease key while its tool is already active brings a hidden overlay back.
    client.getCreaseTool()->overlayHidden = true;
    client.keyPressed (juce::KeyPress ('\\'));
    EXPECT_FALSE (client.getCreaseTool()->overlayHidden);
}

TEST_F (PaperToolsFixture, OptionControlsReachTheControlsHandler)
{
    juce::TextButton button;
    for (auto name : { "resetToolButton", "creaseResetButton", "lightToolShadowsCheckbox" })
    {
        button.setName (name);
        client.buttonClicked (&button);
    }
    // The names arrive once each and in the order of the clicks, so the client passes these
    // buttons on without merging them.
    EXPECT_EQ (controls.changed, juce::StringArray ({ "resetToolButton", "creaseResetButton", "lightToolShadowsCheckbox" }));
}
} // namespace
