// What the tools draw over the canvas: the canvas is painted into a picture
// with each tool current and in a typical state, and the marks are looked
// for where the tool should have drawn them.

#include "ToolTestSupport.h"

#include "canvas/tools/SxCreaseTool.h"
#include "canvas/tools/SxLayerFunStuffPlacementTool.h"
#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxPlacementTool.h"
#include "canvas/tools/SxPointListLineTool.h"
#include "rendering/lighting/SxShading.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
juce::Image paintCanvas (TestCanvas& canvas, SxTool& tool)
{
    canvas.currentTool = &tool;
    tool.canvas = &canvas;
    juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
    {
        juce::Graphics g (image);
        canvas.paintEntireComponent (g, false);
    }
    canvas.currentTool = nullptr;
    return image;
}

bool isWhite (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240;
}

TEST (ToolOverlay, TheTornPathShowsAsAWhiteLineWhileDrawing)
{
    TestCanvas canvas;
    SxPointListLineTool tool ("ripTool", {}, {}, {}, 1);
    tool.setSelected (true);
    Gesture<SxPointListLineTool> g (tool, canvas);
    g.press (200, 150);
    g.drag (300, 150);
    auto first = paintCanvas (canvas, tool);
    g.drag (400, 150); // only the new piece is stroked; the old one stays
    auto second = paintCanvas (canvas, tool);
    EXPECT_TRUE (isWhite (first, 250, 150));
    EXPECT_TRUE (isWhite (second, 250, 150));
    EXPECT_TRUE (isWhite (second, 350, 150));
    EXPECT_FALSE (isWhite (second, 350, 170));
    g.release (400, 150);
    auto after = paintCanvas (canvas, tool);
    EXPECT_FALSE (isWhite (after, 350, 150)); // not shown once the path is handed over
    tool.setSelected (false);
}

TEST (ToolOverlay, PlacementFramesAndHandles)
{
    TestCanvas canvas;
    struct Client : SxPlacementToolCallback
    {
        std::vector<SxTransform*> getPlacementItems (SxTool*) override { return { &a, &b }; }
        SxPlacement a, b;
    } client;
    client.a.center = { 300, 250 };
    client.a.scale = { 200, 100 };
    client.a.isSelected = true;
    client.a.update();
    client.b.center = { 600, 450 };
    client.b.scale = { 100, 100 };
    client.b.update();

    SxPlacementTool tool ("placementTool");
    tool.callback = &client;
    tool.setSelected (true);
    auto one = paintCanvas (canvas, tool);
    EXPECT_TRUE (isWhite (one, 300, 250)); // corner disc
    EXPECT_TRUE (isWhite (one, 400, 300)); // centre disc
    EXPECT_FALSE (isWhite (one, 700, 500)); // the unselected item has no frame

    client.b.isSelected = true;
    tool.rebuildSelectionFrame();
    auto group = paintCanvas (canvas, tool);
    const auto c = canvas.imageToView (tool.getGroupFrame().corners[3]);
    EXPECT_TRUE (isWhite (group, (int) c.x, (int) c.y));
    tool.setSelected (false);
}

TEST (ToolOverlay, CreaseLinesAndLightHandlesPaint)
{
    TestCanvas canvas;
    struct Creases : SxCreaseToolCallback
    {
        std::vector<SxSegment>* getSegments() override { return &segments; }
        std::vector<SxCreaseData>* getCreaseData() override { return &data; }
        std::vector<SxSegment> segments { SxSegment ({ 200, 200 }, { 400, 300 }) };
        std::vector<SxCreaseData> data { SxCreaseData() };
    } creases;
    SxCreaseTool crease ("creaseTool", {}, {}, {}, &creases);
    crease.setSelected (true);
    auto lines = paintCanvas (canvas, crease);
    EXPECT_TRUE (isWhite (lines, 400, 300)); // the selected line's middle handle
    crease.overlayHidden = true;
    auto hidden = paintCanvas (canvas, crease);
    EXPECT_FALSE (isWhite (hidden, 400, 300));
    crease.setSelected (false);

    SxShading shading;
    shading.addLight (std::make_unique<SxLight> (0.1f, 0.3f, SxPixel { 127, 255, 255, 255 }));
    SxLightTool light ("lightTool", {}, {}, {}, nullptr, &shading);
    light.setSelected (true);
    auto handles = paintCanvas (canvas, light);
    // Without the handle pictures an unselected light shows as a white ring.
    const auto at = light.lightToView (*shading.lights[1]);
    EXPECT_TRUE (isWhite (handles, (int) at.x + 12, (int) at.y));
    EXPECT_FALSE (isWhite (handles, (int) at.x + 30, (int) at.y));
    light.setSelected (false);
}
} // namespace
