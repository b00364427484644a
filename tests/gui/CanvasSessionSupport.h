#pragma once

// Shared by the tests that drive the program's main component through its
// canvas: the component with its previews rendered as in the running
// program, a photo with structure everywhere, and synthetic mouse events.

#include "DocumentFlowTestSupport.h"

#include "app/flows/LayerControlsFlow.h"
#include "app/program/LumetraAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "panels/layers/LayerControls.h"
#include "core/files/SxImageFormats.h"
#include "widgets/SxSegmentController.h"

#include <vector>

namespace canvassession
{
inline void pumpMessages (int ms = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// The program's main component with its own settings file; unlike the
// document-flow tests it renders its previews, as the running program does.
struct Product : documenttest::Component<LumetraAppComponent>
{
    Product() { suppressPreviewRender = false; }
};

// A photo with structure everywhere, so that every change of a sheet shows.
inline juce::File writePhoto (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / width), (juce::uint8) (y * 255 / height),
                                                  (juce::uint8) ((x / 8 + y / 8) % 2 == 0 ? 60 : 190)));
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}

// A mouse event on the component at `at`, pressed at `down`.
inline juce::MouseEvent makeEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, dragged);
}

// The first component of that name in the tree under root (root included).
inline juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed (*child, name))
            return found;
    return nullptr;
}

// The first segment row in the tree under root (a captioned row's own).
inline SegmentController* findSegments (juce::Component& root)
{
    if (auto* found = dynamic_cast<SegmentController*> (&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findSegments (*child))
            return found;
    return nullptr;
}

// The selected layer's tool of that name; null when it has none.
inline SxTool* selectedLayerTool (Product& product, const juce::String& name)
{
    if (auto* controls = product.getObjects().layerControls().getControls())
        for (auto* tool : controls->getTools())
            if (tool->getName() == name)
                return tool;
    return nullptr;
}

// A press, drag steps through the points and a release on the canvas, in
// document pixels of the preview.
inline void drawOnCanvas (GenericAppDocument& c, const std::vector<SxFloatPoint>& documentPoints)
{
    const auto view = [&c] (SxFloatPoint p)
    {
        const auto v = c.imageToView (p);
        return juce::Point<float> (v.x, v.y);
    };
    const auto down = view (documentPoints.front());
    c.mouseDown (makeEvent (c, down, down, false));
    for (size_t i = 1; i < documentPoints.size(); ++i)
        c.mouseDrag (makeEvent (c, view (documentPoints[i]), down, true));
    c.mouseUp (makeEvent (c, view (documentPoints.back()), down, true));
}
} // namespace canvassession
