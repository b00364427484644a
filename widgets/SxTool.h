#pragma once

// The canvas tools and what the tab pages and the tool strip know of them and
// of the layers that own them. A tool is at once its small image button in
// the tool strip and the object that receives the canvas's mouse events while
// it is the current tool. The layers, the layer stack and the main component
// implement the small interfaces below, so the toolkit never depends on the
// subsystems built on top of it; the canvas reaches the tools through
// SxToolCanvas, which it implements.

#include "core/geometry/SxGeometry.h"
#include "widgets/SxComponent.h"

#include <list>
#include <memory>

class SxTool;

// The mouse and touch sources currently pressed on the canvas, in press order:
// one entry is a one-finger gesture, two a pinch.
using SxPointerList = std::list<juce::MouseEvent>;

// Hears about a tool's selection and state.
class SxToolCallback
{
public:
    virtual ~SxToolCallback() = default;
    // A control of the tool's options changed (no tool of the program sends it).
    virtual void toolStateChanged (SxTool* tool) {}
    // Sent by SxTool::setSelected to both listeners.
    virtual void toolSelectionChanged (SxTool* tool, bool selected) {}
};

// What a tool may ask of the canvas it works on. The canvas stores itself in
// the tool before every call it makes into it.
class SxToolCanvas
{
public:
    virtual ~SxToolCanvas() = default;

    virtual juce::Component& getCanvasComponent() = 0;

    // The tool the canvas hands its mouse events to (not owned), or null.
    virtual SxTool* getCurrentTool() const = 0;
    virtual void setCurrentTool (SxTool* tool) = 0;

    virtual SxPointerList getActivePointers() const = 0;

    // View pixels per document pixel.
    virtual float getZoom() const = 0;
    // The zoom step nearest to the value, kept around the view centre and
    // clamped like setZoom (the pinch: a step above would climb by itself).
    virtual void setZoomToNearestStep (float value) = 0;
    // Moves the picture; the delta is changed in place where a clamp applied.
    virtual void panBy (SxFloatPoint& delta) = 0;
    // The shown picture's width and height; (0, 0) without one.
    virtual SxFloatPoint getImageSize() const = 0;

    // Whether the two-finger pinch gesture is on (touch hosts only).
    virtual bool isPinchEnabled() const = 0;
};

// A canvas tool. The base does nothing with the mouse but the pinch gesture;
// every other operation is a hook for the tools built on it.
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer
{
public:
    // A tool without pictures (drawn by the tool itself).
    explicit SxTool (const juce::String& componentName);
    SxTool (const juce::String& componentName, const juce::Image& normal, const juce::Image& over,
            const juce::Image& down);
    ~SxTool() override;

    bool isSelected() const { return selected; }

    // After each zoom change that is not a pan, so the tool can re-derive
    // what depends on the view.
    virtual void prepareTool() {}

    // Stores the flag, tells both listeners, shows the down picture while
    // selected and, when it stops being the canvas's current tool, takes
    // itself off the canvas and restores the normal cursor.
    virtual void setSelected (bool shouldBeSelected);

    // Refreshes every control of the tool's options from its model.
    virtual void refreshOptions();

    // Repaints the whole canvas (when the tool has one).
    virtual void repaintDocument();

    // Drawn by the canvas at the start and at the end of its paint.
    virtual void paintUnderlay (juce::Graphics& g) {}
    virtual void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) {}

    // Forwarded by the main component while the tool is selected.
    virtual bool keyPressed (const juce::KeyPress& key) override { return false; }
    virtual bool keyStateChanged (bool isKeyDown) override { return false; }

    virtual void beginStrokeAt (int x, int y) {}
    virtual void continueStrokeAt (int x, int y) {}
    virtual void endStrokeAt (int x, int y) {}

    // The canvas's mouse events. The base runs the pinch gesture on down,
    // drag, up. The tool's button in a tool strip never receives the mouse
    // itself: a child covering it takes the hover, the press and the click
    // (which runs buttonClicked) and shows the tool's tooltip.
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override {}
    void mouseExit (const juce::MouseEvent& e) override {}

    // The tool's own button: asks the main component to make it the active
    // tool, or no tool when it already is.
    void buttonClicked (juce::Button* button) override;

    void timerCallback (int timerId) override {}
    void resized() override;

    // The tool's options ("toolUIComponent"), owned by the tool; the tool
    // strip only adds it to and removes it from its options container.
    juce::Component* getToolUIComponent() const { return toolUIComponent.get(); }

    // The tool's three button pictures, which tool bars read to make buttons
    // of their own.
    const juce::Image& getNormalImage() const noexcept { return normalImage; }
    const juce::Image& getOverImage() const noexcept { return overImage; }
    const juce::Image& getDownImage() const noexcept { return downImage; }

    // Not owned. The first belongs to the tool's layer, the second to the
    // tool strip.
    SxToolCallback* toolCallback = nullptr;
    SxToolCallback* secondToolCallback = nullptr;

    // Not owned: the canvas the tool works on, set by the canvas before every
    // call and by the main component when it makes the tool active.
    SxToolCanvas* canvas = nullptr;

    // The pinch in progress: view midpoint ((0, 0): none) and distance.
    float pinchMidX = 0.0f, pinchMidY = 0.0f;
    float pinchDistance = 0.0f;

protected:
    std::unique_ptr<SxComponent> toolUIComponent;
    juce::Image normalImage, overImage, downImage;

private:
    class StripButton;

    void applyImages();

    bool selected = false;
    std::unique_ptr<StripButton> stripButton;
};

// A layer as the tab pages and the tool strip see it.
class SxTabLayer
{
public:
    virtual ~SxTabLayer() = default;

    // The layer's tools in display order (owned by the layer).
    virtual juce::Array<SxTool*> getTools() = 0;
    virtual SxTool* getCurrentTool() = 0;

    // The page shown last, kept in the layer (-1: none stored).
    virtual int getActiveTabIndex() = 0;
    virtual void setActiveTabIndex (int index) = 0;
};

// The layer stack's selection.
class SxTabLayerManager
{
public:
    virtual ~SxTabLayerManager() = default;

    // The selected layers in stack order.
    virtual juce::Array<SxTabLayer*> getSelectedLayers() = 0;
    // The first selected layer or sub-layer, or null.
    virtual SxTabLayer* getSelectedLayer() = 0;
};

// What the tool strip and the tools ask of the main component. The installed
// SxAppHost implements it as well.
class SxToolHost
{
public:
    virtual ~SxToolHost() = default;

    // The global canvas tools in display order (owned by the main component).
    virtual juce::Array<SxTool*> getGlobalTools() = 0;
    virtual SxTool* getPanTool() = 0;

    // Makes the tool the active one on the canvas (null: none).
    virtual void setActiveTool (SxTool* tool) = 0;
};
