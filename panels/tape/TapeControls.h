#pragma once

// The window side of the tape layer: its one "Adjust" page (tape style, tint
// colour and strength, serration, texture, wrinkle and variation), the
// answers of the placement tool that moves the strip, and the handler of the
// page's controls and buttons.
//
// The cut tool and the light tool are not built here yet: their client
// interfaces are not part of the canvas library. The layer already takes
// what they report (TapeEffect::addCutPath, clearCuts, resetLights).

#include "canvas/SxToolCallbacks.h"
#include "panels/layers/LayerControls.h"

class TapeEffect;

class TapeControls : public LayerControls,
                     public SxPlacementToolCallback
{
public:
    TapeControls (TapeEffect& layer, LayerControlsHost& host);
    ~TapeControls() override;

    void createControls() override;
    int getNumTabPages() const override { return 1; }
    bool hasScrollingPanel() const override { return true; }

    // Every control, button and tool option of the layer ends here: the
    // named action, then the panel refreshes, the main component records an
    // undo step and the layer renders again.
    void controlChanged (juce::Component* control) override;

    // The placement tool moving the strip: the cuts move with it.
    void transformChanged (SxTool* tool, SxTransform* item, const SxPlacement& before, bool final) override;
    std::vector<SxTransform*> getPlacementItems (SxTool* tool) override;
    // The placement tool's reset of the strip: every cut goes (an undo step
    // and a render follow).
    void placementReset();

    TapeEffect& getTape() const noexcept { return tape; }

private:
    TapeEffect& tape;
};

// Registers the tape layer's controls under its class name.
void registerTapeControls();
