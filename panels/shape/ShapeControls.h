#pragma once

#include "panels/paper/RipifyControls.h"

class RipShapeLayer;
class SxComponent;

// The shape layer's panel: the paper layer's panel (and its tools) with the
// shape item's editor (the list of shapes) in a container named
// "funStuffUIContainer" on page 0, and the shape layer's own answer to a
// change of the background style.
class ShapeControls : public RipifyControls
{
public:
    ShapeControls (RipShapeLayer& layer, LayerControlsHost& host);
    ~ShapeControls() override;

    juce::String getPanelTitle() const override { return "Shape Layer"; }
    // The paper layer's panel first, then the shape list on page 0.
    void createControls() override;
    void destroyControls() override;
    int updateControls() override;

    // Only the light settings' rule of the paper layer: the picture inside a
    // shape moves without torn paths.
    bool canUseTool (SxTool* tool) override;

    // "imageStyleSegmentController" is answered here (the picture's
    // placement follows the shape); every other control goes to the paper
    // layer's handler.
    void controlChanged (juce::Component* control) override;

    // A pick in the shape list; the paper panel's lists go to its handler.
    void itemChosen (GenericImageList* list, int index) override;

    // Adds the shape item's editor container to the page and fills it.
    void createShapeControls (SxMainTabComponent& page);

    // The background style changed (the paper panel's style control).
    void imageStyleChanged();

    SxComponent* getShapeEditorContainer() const noexcept { return shapeEditorContainer; }
    GenericImageList* getShapeList() const noexcept { return shapeList; }

private:
    RipShapeLayer& shape;
    SxComponent* shapeEditorContainer = nullptr;
    GenericImageList* shapeList = nullptr;
};

// Registers the shape layer's controls under "RipShapeLayer".
void registerShapeControls();
