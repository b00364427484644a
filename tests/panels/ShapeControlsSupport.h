#pragma once

// The main component's parts that the shape and object controls tests need.

#include "panels/layers/LayerControls.h"
#include "layers/document/Document.h"

namespace shapecontrolstest
{
struct Host : LayerControlsHost
{
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    void setControlsTitle (const juce::String& t) override { title = t; }
    juce::String title;
};

// Counts undo states and render requests.
struct Main : Document
{
    void layerChanged() override { ++changes; }
    void renderRequested (bool, const SxFloatRect*) override { ++renders; }
    int changes = 0, renders = 0;
};
} // namespace shapecontrolstest
