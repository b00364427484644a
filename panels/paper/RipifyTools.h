#pragma once

// The paper layer's canvas tools and its answers to them: the torn-path tool
// ("ripTool"), the tool that moves the picture inside the sheet
// ("moveImageTool"), the light tool ("lightTool") and the crease tool
// ("creaseTool"), plus the sheet's answers to the main placement tool. The
// paper layer's controls own one of these and hand it createTools,
// canUseTool and the keys; the tools themselves live in the controls' tool
// list.
//
// Every edit lands in the layer's own data (torn paths, the two placements,
// the manual creases, the lights); undo states and renders are asked for
// through the layer's callback.

#include "canvas/SxToolCallbacks.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxTool.h"

#include <functional>

class Ripify;
class LayerControls;
class SxPointListLineTool;
class SxCenterResizePlacementTool;
class SxLightTool;
class SxCreaseTool;

// The sheet of a paper layer as the main placement tool sees it: its one
// item (the visible sheet), moves that carry the picture, the torn paths and
// the creases along, and the reset. It needs no panel, so the main component
// can answer for every paper layer of the stack, selected or not.
class RipifySheetItems : public SxFunStuffPlacementToolCallback
{
public:
    explicit RipifySheetItems (Ripify& layer) : layer (layer) {}

    std::vector<SxFunItem*> getItems (SxTool* tool) override;
    // The sheet moved from `before`: the rest follows; a final report
    // renders.
    void transformChanged (SxTool* tool, SxFunItem* item, const SxPlacement& before, const SxFloatRect& area,
                           bool final) override;
    // The picture fits the document again (undo state and render).
    void resetItem (SxFunItem* item) override;
    bool canApplyTransform() override { return true; }

private:
    Ripify& layer;
    // Live reports of one gesture all carry the state at its press: each
    // one carries the rest along from where the previous one left it.
    SxPlacement gestureStart, carriedTo;
    bool carrying = false;
};

class RipifyToolClient : public SxPointListLineToolCallback,
                         public SxPlacementToolCallback,
                         public SxFunStuffPlacementToolCallback,
                         public SxCreaseToolCallback,
                         public SxLightToolCallback,
                         public SxToolCallback,
                         public SxToolRenderHost,
                         public SxControlChangedCallback,
                         public juce::Button::Listener
{
public:
    RipifyToolClient (Ripify& layer, LayerControls& controls);
    ~RipifyToolClient() override;

    // Builds the four tools (rip, move picture, light, crease) and adds them
    // to the controls' tool list; the torn-path tool becomes current.
    // Returns how many were added.
    int createTools();

    // False (and the tool stays) while the light settings are open (they are
    // asked to close), and for the move tool while the sheet has no torn
    // path (the user is told why).
    bool canUseTool (SxTool* tool);

    // L, S, P and backslash activate the rip, light, move and crease tools;
    // only without Ctrl, Alt and the command modifier. Never consumes the
    // key.
    bool keyPressed (const juce::KeyPress& key);

    // The tools (null before createTools or after the controls dropped them).
    SxPointListLineTool* getRipTool() const;
    SxCenterResizePlacementTool* getMoveImageTool() const;
    SxLightTool* getLightTool() const;
    SxCreaseTool* getCreaseTool() const;

    // Shows the warning when the move tool cannot be used yet; tests and
    // unattended runs replace it. Arguments: title, message.
    static std::function<void (const juce::String&, const juce::String&)> showWarning;

    //==============================================================================
    // The torn-path tool
    void pointListFinished (SxPointList points, juce::uint8 toolId) override;

    // The move tool (the picture inside the sheet)
    void transformChanged (SxTool* tool, SxTransform* item, const SxPlacement& before, bool final) override;
    std::vector<SxTransform*> getPlacementItems (SxTool* tool) override;
    bool canApplyTransform (SxTool*) override { return true; }
    SxFloatPoint getMinimumItemSize() override { return { 50.0f, 50.0f }; }

    // The main placement tool (the sheet itself): as RipifySheetItems.
    void transformChanged (SxTool* tool, SxFunItem* item, const SxPlacement& before, const SxFloatRect& area,
                           bool final) override;
    std::vector<SxFunItem*> getItems (SxTool* tool) override;
    void resetItem (SxFunItem* item) override;
    bool canApplyTransform() override { return true; }

    // The crease tool
    std::vector<SxSegment>* getSegments() override;
    std::vector<SxCreaseData>* getCreaseData() override;
    SxCreaseData makeDefaultCreaseData() override;
    void segmentsChanged (int selectedIndex) override;
    void segmentSelected (int index) override;
    void runCreaseChange (const std::function<void()>& change) override;

    // The light tool
    void lightChanged (SxLight* light) override;
    void lightSelected (SxLight* light) override;
    void lightSettingsChanged (SxLight* light) override;
    void runLightChange (const std::function<void()>& change) override;

    // Any tool
    void toolStateChanged (SxTool* tool) override;
    void toolSelectionChanged (SxTool* tool, bool selected) override;

    // The main component's renders for the tools.
    void renderRect (const SxFloatRect& documentRect, bool editingOverlay) override;
    void layerChanged() override;

    // The tools' option controls: what would leave a tool pointing at data
    // that goes is closed first, then the controls' handler takes over.
    void controlChanged (juce::Component* component) override;
    void applyControlChange (juce::Component* component, const std::function<void()>& write) override;
    void buttonClicked (juce::Button* button) override;

private:
    void recordAndRender();
    void updateControls();
    SxFloatPoint getDocumentSize() const;

    Ripify& layer;
    LayerControls& controls;
    RipifySheetItems sheet { layer };

    juce::Component::SafePointer<SxTool> ripTool, moveImageTool, lightTool, creaseTool;
};
