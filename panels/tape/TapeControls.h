#pragma once

// The window side of the tape layer: its one "Adjust" page (tape style, tint
// colour and strength, serration, texture, wrinkle and variation), its two
// canvas tools and the handler of the page's controls and the tools'
// options.
//
// - The cut tool ("ripTool") draws closed paths that cut pieces out of the
//   strip or, in "Restore Tape" mode, put them back; its options hold the
//   reset button that removes every path and the "Cut Tape" / "Restore Tape"
//   control.
// - The light tool ("lightTool") moves, copies, edits and removes the
//   strip's lights; its option is the button that resets them.
//
// The main placement tool moves the strip itself through the window's own
// answers for the tape (app/window/ToolWiring.cpp).

#include "canvas/SxToolCallbacks.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxLabelRows.h"

class TapeEffect;
class SxLightTool;
class SxPointListLineTool;

class TapeControls : public LayerControls,
                     public SxPointListLineToolCallback,
                     public SxLightToolCallback
{
public:
    TapeControls (TapeEffect& layer, LayerControlsHost& host);
    ~TapeControls() override;

    void createControls() override;
    // The page's controls and the cut tool's mode row.
    int updateControls() override;
    int getNumTabPages() const override { return 1; }
    bool hasScrollingPanel() const override { return true; }

    //==============================================================================
    // Tools

    // The cut tool (the current one) with its options, then the light tool
    // with its reset button. Returns how many were added.
    int createTools() override;

    // False while the light settings are open (they are asked to close
    // first), so that a click elsewhere only closes them.
    bool canUseTool (SxTool* tool) override;

    // Null before createTools and after the tools are dropped.
    SxPointListLineTool* getCutTool() const;
    SxLightTool* getLightTool() const;
    SxLabelSegmentController* getCutModeControl() const { return cutModeControl.getComponent(); }

    //==============================================================================
    // Every control, button and tool option of the layer ends here: the
    // named action, then the panel refreshes, the main component records an
    // undo step and the layer renders again.
    void controlChanged (juce::Component* control) override;

    // The cut tool finished a path: a cut or a restore path by the mode
    // chosen in its options (an undo step and a render).
    void pointListFinished (SxPointList points, juce::uint8 toolId) override;

    // The light tool
    void lightChanged (SxLight* light) override;
    void lightSelected (SxLight* light) override;
    void lightSettingsChanged (SxLight* light) override;
    void runLightChange (const std::function<void()>& change) override;

    TapeEffect& getTape() const noexcept { return tape; }

private:
    TapeEffect& tape;
    juce::Component::SafePointer<SxTool> cutTool, lightTool;
    juce::Component::SafePointer<SxLabelSegmentController> cutModeControl; // in the cut tool's options
};

// Registers the tape layer's controls under its class name.
void registerTapeControls();
