#pragma once

// The selected layer's controls: while one layer is the selected one, its
// controls (panel pages, tools, keys) exist; they are dropped before the
// selection moves on or the layer goes away.

#include <juce_core/juce_core.h>

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

class Layer;
class LayerControls;
class LayerControlsHost;
class LayerManager;
class SxTool;

// What the controls flow asks of the main component.
class LayerControlsFlowOwner
{
public:
    virtual ~LayerControlsFlowOwner() = default;
    // What the controls are built for (the tools' host).
    virtual LayerControlsHost& getControlsHost() = 0;
    virtual LayerManager* getLayerManager() = 0;
    // Whether the controls build their tools (the window has a tool strip).
    virtual bool buildsLayerTools() = 0;
    // A replayed action of a host shows no controls.
    virtual bool showsNoControls() = 0;
    // The controls were built (or dropped: null); the window lays out or
    // lets go of their pages.
    virtual void layerControlsChanged (LayerControls* controls) = 0;
};

class LayerControlsFlow
{
public:
    explicit LayerControlsFlow (LayerControlsFlowOwner& owner);
    ~LayerControlsFlow();

    LayerControls* getControls() const { return controls.get(); }
    Layer* getLayer() const { return layer; }
    juce::String getTitle() const { return title; }
    void setTitle (const juce::String& newTitle) { title = newTitle; }
    // What the controls are given as their host.
    LayerControlsHost& getHost() const { return owner.getControlsHost(); }

    // Drops the controls shown, then builds the layer's (none for null or
    // the photo layer).
    void show (Layer* layer);
    void drop();
    // Builds or drops the controls so that they belong to the selected layer.
    void syncToSelection();
    // Drops the controls when they show this layer (it goes).
    void layerGoes (Layer& goingLayer);
    // The selected layer may refuse a tool other than the active one.
    bool refusesTool (SxTool* tool, SxTool* activeTool) const;
    // The controls show the layer's settings again (they were changed from
    // outside).
    void refresh (Layer& changedLayer);

    // While one lives, controls built for a layer of the kind shown now, at
    // its place in the stack, open their pages scrolled as the ones shown
    // now: an undo or a redo builds the stack anew, and the user goes on
    // where they were.
    class KeepPlace
    {
    public:
        explicit KeepPlace (LayerControlsFlow* flow);
        ~KeepPlace();

    private:
        LayerControlsFlow* const flow;
    };

private:
    LayerControlsFlowOwner& owner;
    std::unique_ptr<LayerControls> controls;
    Layer* layer = nullptr;
    juce::String title;

    struct Place
    {
        bool kept = false;
        juce::String kind;
        int position = -1;
        std::vector<juce::Point<int>> scrolls; // each page's
    };
    Place kept;
    int positionOf (const Layer* l) const;
};
