// The canvas tools in the real main component, driven as a user would: a
// photo is opened, a paper layer is added, and synthetic mouse events on the
// canvas draw a torn path, move the sheet with the main placement tool, add
// a crease and move the light; the saved picture then differs from the one
// saved before the gestures where they were, and nowhere they could not
// reach. Also: the global tools the window builds, and the placement tool's
// answers from the main component.

#include "CanvasSessionSupport.h"

#include "app/GenericAppComponent.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/preview/PreviewRenderer.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxPanTool.h"
#include "core/files/SxImageFormats.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/paper/SxFunItem.h"
#include "layers/stack/LayerManager.h"
#include "panels/layers/LayerControls.h"
#include "panels/paper/ItemEditor.h"
#include "panels/paper/RipifyTools.h"
#include "platform/gui/FileDialogs.h"
#include "rendering/lighting/SxShading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using canvassession::Product;
using canvassession::makeEvent;
using canvassession::writePhoto;
using documenttest::Folder;

struct ToolsInTheWindow : ::testing::Test
{
    void SetUp() override
    {
        previousWarning = RipifyToolClient::showWarning;
        RipifyToolClient::showWarning = [this] (const juce::String& title, const juce::String&) { warnings.add (title); };
        component = std::make_unique<Product>();
        component->buildUserInterface();
        component->setSize (1280, 900);
    }

    void TearDown() override
    {
        component.reset();
        RipifyToolClient::showWarning = previousWarning;
    }

    GenericAppDocument& canvas() { return *component->getCanvas(); }

    SxTool* layerTool (const juce::String& name) { return canvassession::selectedLayerTool (*component, name); }

    void drawOnCanvas (const std::vector<SxFloatPoint>& documentPoints)
    {
        canvassession::drawOnCanvas (canvas(), documentPoints);
    }

    juce::Image save (const juce::File& file)
    {
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        EXPECT_TRUE (component->saveOrApply());
        return SxImageFormats::loadFrom (file);
    }

    std::unique_ptr<Product> component;
    RecordedAlerts alerts;
    juce::StringArray warnings;
    std::function<void (const juce::String&, const juce::String&)> previousWarning;
};

TEST_F (ToolsInTheWindow, TheWindowBuildsTheRealGlobalTools)
{
    const auto tools = component->getGlobalTools();
    ASSERT_EQ (tools.size(), 2);
    EXPECT_NE (dynamic_cast<SxPanTool*> (tools[0]), nullptr);
    EXPECT_EQ (tools[0]->getName(), "panTool");
    EXPECT_EQ (component->getPanTool(), tools[0]);

    auto* placement = dynamic_cast<SxLayerFunStuffPlacementTool*> (tools[1]);
    ASSERT_NE (placement, nullptr);
    EXPECT_EQ (placement->getName(), "placementTool");
    EXPECT_EQ (component->getMainPlacementTool(), placement);
    EXPECT_EQ (placement->layerHost, static_cast<SxLayerPlacementHost*> (component.get()));
    EXPECT_EQ (placement->renderHost, static_cast<SxToolRenderHost*> (component.get()));
    // The items' editors open from the placement tools.
    EXPECT_TRUE ((bool) SxFunStuffPlacementTool::openItemEditor);
}

TEST_F (ToolsInTheWindow, ThePlacementToolSeesEveryPaperSheetAndSelectsThroughTheStack)
{
    Folder folder;
    component->openImage (writePhoto (folder.file ("photo.png"), 300, 200), false);
    auto& stack = *component->getLayerManager();
    auto* first = dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
    auto* second = dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // The "Background" sheet and the two new ones, bottom first; the last
    // added is selected.
    auto layers = component->getItemLayers();
    ASSERT_EQ (layers.size(), 3u);
    EXPECT_EQ (layers[0].layer, stack.getLayer (1));
    EXPECT_EQ (layers[1].layer, first);
    EXPECT_EQ (layers[2].layer, second);
    EXPECT_FALSE (layers[1].selected);
    EXPECT_TRUE (layers[2].selected);
    for (auto& l : layers)
    {
        ASSERT_NE (l.client, nullptr);
        ASSERT_EQ (l.client->getItems (nullptr).size(), 1u);
    }
    EXPECT_EQ (layers[1].client->getItems (nullptr)[0], &first->getRipItem());

    struct Case
    {
        const char* label;
        int layerIndex; // into layers; -1 none
        bool additive;
        bool firstSelected, secondSelected;
    };
    const Case cases[] = {
        { "a plain pick selects that layer alone", 1, false, true, false },
        { "an additive pick adds a layer", 2, true, true, true },
        { "an additive pick of a selected layer drops it", 1, true, false, true },
        { "nothing picked: nothing selected", -1, false, false, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        component->selectLayerRow (c.layerIndex < 0 ? nullptr : layers[(size_t) c.layerIndex].layer, c.additive);
        EXPECT_EQ (first->isSelected(), c.firstSelected);
        EXPECT_EQ (second->isSelected(), c.secondSelected);
        // The controls belong to the one selected layer, or to none.
        const bool one = c.firstSelected != c.secondSelected;
        EXPECT_EQ (component->getObjects().layerControls().getControls() != nullptr, one);
    }

    // Removing a layer drops its sheet answers with it.
    component->selectLayerRow (first, false);
    component->removeSelectedLayers();
    EXPECT_EQ (stack.findLayer (first), stack.getNumLayers());
    EXPECT_EQ (component->getItemLayers().size(), 2u);
    // The layers panel may select another layer; the controls never belong
    // to the removed one.
    if (auto* controls = component->getObjects().layerControls().getControls())
        EXPECT_LT (stack.findLayer (&controls->getLayer()), stack.getNumLayers());

    // The photo layer is never removed.
    component->deleteLayerRow (stack.getLayer (0));
    EXPECT_EQ (stack.getNumLayers(), 3);
}

TEST_F (ToolsInTheWindow, NewShapeTapeAndObjectLayersArePlacedAndTheirItemsAreThePlacementTools)
{
    Folder folder;
    component->openImage (writePhoto (folder.file ("photo.png"), 300, 200), false);
    const float w = (float) component->getPreviewImage()->width, h = (float) component->getPreviewImage()->height;
    const auto& prototypes = component->getObjects().effects().getCategories().front().categoryPrototypes;
    const auto add = [&] (const juce::String& className) -> Layer*
    {
        for (int i = 0; i < prototypes.size(); ++i)
            if (prototypes[i]->getClassName() == className)
            {
                auto* layer = component->addLayerFromPrototypeIndex (i);
                return layer;
            }
        return nullptr;
    };

    // A new shape's picture follows the style drawn for it: colour and
    // paper styles take the shape's own placement.
    auto* shape = dynamic_cast<RipShapeLayer*> (add ("RipShapeLayer"));
    ASSERT_NE (shape, nullptr);
    ASSERT_TRUE (shape->imageStyleMode == 1 || shape->imageStyleMode == 2);
    EXPECT_EQ (shape->getBackgroundItem().center, shape->getRipItem().center);
    EXPECT_EQ (shape->getBackgroundItem().scale, shape->getRipItem().scale);

    // A new tape strip lies in the middle half of the document.
    auto* tape = dynamic_cast<TapeEffect*> (add ("TapeEffect"));
    ASSERT_NE (tape, nullptr);
    const auto strip = tape->getTapeItem().center;
    EXPECT_TRUE (strip.x >= w * 0.25f && strip.x <= w * 0.75f && strip.y >= h * 0.25f && strip.y <= h * 0.75f)
        << strip.x << ", " << strip.y;
    // Not where a strip made without a document lies.
    EXPECT_FALSE (strip.x == 350.0f && strip.y == 350.0f);

    auto* object = dynamic_cast<RipObjectLayer*> (add ("RipObjectLayer"));
    ASSERT_NE (object, nullptr);

    // Every one of them hands the placement tool its item.
    const auto layers = component->getItemLayers();
    const auto itemOf = [&layers] (Layer* layer) -> SxFunItem*
    {
        for (auto& l : layers)
            if (l.layer == layer && l.client != nullptr && l.client->getItems (nullptr).size() == 1)
                return l.client->getItems (nullptr)[0];
        return nullptr;
    };
    EXPECT_EQ (itemOf (shape), &shape->getRipItem());
    EXPECT_EQ (itemOf (tape), &tape->getTapeItem());
    EXPECT_EQ (itemOf (object), &object->getObjectItem());

    // The placement tool moves the selected object.
    auto* placement = component->getMainPlacementTool();
    component->setActiveTool (placement);
    ASSERT_TRUE (object->isSelected());
    const auto before = object->getObjectItem().center;
    std::vector<SxFloatPoint> path;
    for (int i = 0; i <= 8; ++i)
        path.push_back ({ before.x + 4.0f * (float) i, before.y + 3.0f * (float) i });
    drawOnCanvas (path);
    EXPECT_NEAR (object->getObjectItem().center.x, before.x + 32.0f, 1.0f);
    EXPECT_NEAR (object->getObjectItem().center.y, before.y + 24.0f, 1.0f);
}

TEST_F (ToolsInTheWindow, AScriptedSessionChangesTheSavedPictureOnlyWhereTheGesturesReach)
{
    Folder folder;
    component->openImage (writePhoto (folder.file ("photo.png"), 440, 330), false);
    ASSERT_NE (component->getPreviewImage(), nullptr);
    const float previewWidth = (float) component->getPreviewImage()->width;
    const float previewHeight = (float) component->getPreviewImage()->height;
    canvas().fitToWindow (false);

    // A paper layer, placed where the test wants it: a quarter of the
    // document in its upper left.
    auto* paper = dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
    ASSERT_NE (paper, nullptr);
    // The test edits the sheet itself, as no control does: the render the
    // new layer started is stopped first.
    component->getObjects().previewRenderer().stopRenderBeforeEdit();
    for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
    {
        placement->scale = { previewWidth * 0.3f, previewHeight * 0.3f };
        placement->center = { previewWidth * 0.3f, previewHeight * 0.3f };
        placement->update();
    }
    paper->invalidate();
    ASSERT_NE (component->getObjects().layerControls().getControls(), nullptr);

    const auto untouched = save (folder.file ("untouched.png"));
    ASSERT_TRUE (untouched.isValid());
    const auto sheetBefore = paper->getRipItem().getBoundingBox();

    // 1. The torn-path tool: a loop inside the sheet.
    auto* rip = layerTool ("ripTool");
    ASSERT_NE (rip, nullptr);
    component->setActiveTool (rip);
    ASSERT_TRUE (rip->isSelected());
    {
        std::vector<SxFloatPoint> loop;
        const auto centre = paper->getRipItem().center;
        const float rx = previewWidth * 0.1f, ry = previewHeight * 0.1f;
        for (int i = 0; i <= 72; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::twoPi / 72.0f;
            loop.push_back ({ centre.x + rx * std::cos (a), centre.y + ry * std::sin (a) });
        }
        drawOnCanvas (loop);
    }
    EXPECT_EQ (paper->pointMasks.size(), 1u);

    // 2. The main placement tool: the sheet moves right and down.
    auto* placement = component->getMainPlacementTool();
    component->setActiveTool (placement);
    ASSERT_TRUE (placement->isSelected());
    const auto centreBefore = paper->getRipItem().center;
    const SxFloatPoint shift { previewWidth * 0.15f, previewHeight * 0.1f };
    {
        std::vector<SxFloatPoint> path;
        for (int i = 0; i <= 10; ++i)
            path.push_back ({ centreBefore.x + shift.x * (float) i / 10.0f, centreBefore.y + shift.y * (float) i / 10.0f });
        drawOnCanvas (path);
    }
    EXPECT_NEAR (paper->getRipItem().center.x, centreBefore.x + shift.x, 2.0f);
    EXPECT_NEAR (paper->getRipItem().center.y, centreBefore.y + shift.y, 2.0f);
    // The torn path went along with the sheet.
    EXPECT_EQ (paper->pointMasks.size(), 1u);
    const auto sheetAfter = paper->getRipItem().getBoundingBox();

    // 3. The crease tool: a line across the moved sheet.
    auto* crease = layerTool ("creaseTool");
    ASSERT_NE (crease, nullptr);
    component->setActiveTool (crease);
    ASSERT_TRUE (crease->isSelected());
    {
        const auto c = paper->getRipItem().center;
        const float half = previewWidth * 0.12f;
        std::vector<SxFloatPoint> line;
        for (int i = 0; i <= 10; ++i)
            line.push_back ({ c.x - half + 2.0f * half * (float) i / 10.0f, c.y - previewHeight * 0.05f + previewHeight * 0.01f * (float) i });
        drawOnCanvas (line);
    }
    EXPECT_EQ (paper->manualSegments.size(), 1u);
    EXPECT_EQ (paper->manualSegmentData.size(), 1u);

    // 4. The light tool: the light's handle is dragged elsewhere.
    auto* light = dynamic_cast<SxLightTool*> (layerTool ("lightTool"));
    ASSERT_NE (light, nullptr);
    component->setActiveTool (light);
    ASSERT_TRUE (light->isSelected());
    auto* sxLight = paper->getShading().lights[0];
    ASSERT_NE (sxLight, nullptr);
    const float azimuthBefore = sxLight->azimuth, elevationBefore = sxLight->elevation;
    {
        auto& c = canvas();
        const auto handle = light->lightToView (*sxLight);
        const juce::Point<float> down (handle.x, handle.y);
        const auto target = c.imageToView ({ previewWidth * 0.85f, previewHeight * 0.8f });
        c.mouseDown (makeEvent (c, down, down, false));
        for (int i = 1; i <= 10; ++i)
            c.mouseDrag (makeEvent (c, down + (juce::Point<float> (target.x, target.y) - down) * ((float) i / 10.0f), down, true));
        c.mouseUp (makeEvent (c, { target.x, target.y }, down, true));
    }
    EXPECT_TRUE (sxLight->azimuth != azimuthBefore || sxLight->elevation != elevationBefore);
    component->setActiveTool (placement);

    // 5. Save, and compare with the picture saved before the gestures.
    const auto edited = save (folder.file ("edited.png"));
    ASSERT_TRUE (edited.isValid());
    ASSERT_EQ (edited.getBounds(), untouched.getBounds());
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");

    // Where the gestures could reach: the sheet before and after the move,
    // with room for its shadow, in the saved picture's pixels.
    const float toSaved = (float) edited.getWidth() / previewWidth;
    auto reach = sheetBefore;
    reach.unionWith (sheetAfter);
    const float margin = 0.08f * juce::jmax (previewWidth, previewHeight);
    const juce::Rectangle<float> reachSaved ((reach.left - margin) * toSaved, (reach.top - margin) * toSaved,
                                             (reach.right - reach.left + 2.0f * margin) * toSaved,
                                             (reach.bottom - reach.top + 2.0f * margin) * toSaved);
    const auto sheetAfterSaved = juce::Rectangle<float> (sheetAfter.left * toSaved, sheetAfter.top * toSaved,
                                                         (sheetAfter.right - sheetAfter.left) * toSaved,
                                                         (sheetAfter.bottom - sheetAfter.top) * toSaved);
    ASSERT_FALSE (reachSaved.contains (edited.getBounds().toFloat())) << "the test would check nothing outside";

    int changedOutside = 0, changedInMovedSheet = 0, pixelsInMovedSheet = 0;
    for (int y = 0; y < edited.getHeight(); ++y)
        for (int x = 0; x < edited.getWidth(); ++x)
        {
            const bool changed = edited.getPixelAt (x, y) != untouched.getPixelAt (x, y);
            const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
            if (! reachSaved.contains (p))
                changedOutside += changed ? 1 : 0;
            if (sheetAfterSaved.contains (p))
            {
                ++pixelsInMovedSheet;
                changedInMovedSheet += changed ? 1 : 0;
            }
        }
    EXPECT_EQ (changedOutside, 0);
    ASSERT_GT (pixelsInMovedSheet, 0);
    EXPECT_GT (changedInMovedSheet, pixelsInMovedSheet / 4);
}
} // namespace
