#pragma once

#include "panels/layers/LayerControls.h"

class RipShapeLayer;
class SxComponent;

// The shape layer's panel: the paper layer's panel with the shape item's
// editor (the list of shapes) in a container named "funStuffUIContainer" on
// page 0, and the shape layer's own answer to a change of the background
// style.
//
// Until the paper layer's controls are in this branch, it derives from
// LayerControls and keeps its own controls in its own methods
// (createShapeControls, imageStyleChanged), so that only the base class
// changes when they arrive.
class ShapeControls : public LayerControls
{
public:
    ShapeControls (RipShapeLayer& layer, LayerControlsHost& host);
    ~ShapeControls() override;

    int getNumTabPages() const override { return 1; }
    bool hasScrollingPanel() const override { return true; }
    void createControls() override;
    void destroyControls() override;
    int updateControls() override;

    // "imageStyleSegmentController" is answered here (the picture's
    // placement follows the shape); every change ends in an undo state and
    // a render.
    void controlChanged (juce::Component* control) override;

    // A pick in the shape list.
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
