#pragma once

// What the tab pages and the tool strip know of the canvas tools and of the
// layers that own them. The canvas tools derive from SxTool; the layers, the
// layer stack and the main component implement the small interfaces below,
// so the toolkit never depends on the subsystems built on top of it.

#include "widgets/SxComponent.h"

#include <memory>

class SxTool;

// Hears about a tool's selection and state.
class SxToolCallback
{
public:
    virtual ~SxToolCallback() = default;
    virtual void toolSelectionChanged (SxTool* tool, bool selected) {}
    virtual void toolStateChanged (SxTool* tool) {}
};

// A canvas tool, shown in the tool strip as a 24 x 24 icon button.
class SxTool : public SxComponent
{
public:
    explicit SxTool (const juce::String& componentName);
    ~SxTool() override;

    bool isSelected() const { return selected; }

    // Stores the flag and tells both listeners (each when set).
    virtual void setSelected (bool shouldBeSelected);

    // The tool's options ("toolUIComponent"), owned by the tool; the tool
    // strip only adds it to and removes it from its options container.
    juce::Component* getToolUIComponent() const { return toolUIComponent.get(); }

    // Not owned. The first belongs to the tool's layer, the second to the
    // tool strip.
    SxToolCallback* toolCallback = nullptr;
    SxToolCallback* secondToolCallback = nullptr;

protected:
    std::unique_ptr<juce::Component> toolUIComponent;

private:
    bool selected = false;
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

// What the tool strip asks of the main component. The installed SxAppHost
// implements it as well.
class SxToolHost
{
public:
    virtual ~SxToolHost() = default;

    // The global canvas tools in display order (owned by the main component).
    virtual juce::Array<SxTool*> getGlobalTools() = 0;
    virtual SxTool* getPanTool() = 0;

    // Makes the tool the active one on the canvas.
    virtual void setActiveTool (SxTool* tool) = 0;
};
