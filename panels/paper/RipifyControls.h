#pragma once

// The paper layer's window side: the panel "Paper Layer" (one scrolling page
// "Adjust"), the handler every control of the layer reports to, the answers
// of the background picture box and the keys. The text and shape layers'
// controls derive from it: the page is built in steps they can replace or
// extend (addEdgeControls, addBackgroundControls, addSurfaceControls and
// addExtraControls), and their own control names go to handleControl first.
//
// The canvas tools (torn path, move picture, light, crease) come from the
// paper layer's tool client; the controls own it and forward the tool
// questions and the keys to it.

#include "layers/paper/Ripify.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxCallbacks.h"

#include <memory>

class SxLabelSegmentController;
class SxColorChipSelectionSlider;
class SxLabelSlider;
class SxLabelImageList;
class SxLabelImageListSlider;
class SxLabelColorPicker;
class SxCustomImageComponent;
class SxComponent;
class SxImageComponent;
class RipifyToolClient;

class RipifyControls : public LayerControls,
                       public SxCustomImageComponentCallback
{
public:
    RipifyControls (Ripify& layer, LayerControlsHost& host);
    ~RipifyControls() override;

    Ripify& getPaperLayer() const noexcept { return paper; }

    //==============================================================================
    // The panel

    int getNumTabPages() const override { return 1; }
    bool hasScrollingPanel() const override { return true; }

    // Titles the panel, builds page 0 and refreshes it.
    void createControls() override;
    void destroyControls() override;
    int updateControls() override;
    // Shows and hides the rows that only some styles use, animated.
    void updateControlStates() override;

    // The title the panel gets while this layer is selected.
    virtual juce::String getPanelTitle() const { return "Paper Layer"; }

    //==============================================================================
    // Tools and keys: the tool client's.

    int createTools() override;
    bool canUseTool (SxTool* tool) override;
    bool keyPressed (const juce::KeyPress& key) override;
    RipifyToolClient* getToolClient() const noexcept { return toolClient.get(); }

    //==============================================================================
    // Reports

    void controlChanged (juce::Component* control) override;
    void itemChosen (GenericImageList* list, int index) override;

    // The background picture box.
    bool wantsImage() override { return true; }
    void imageChosen (SxImageRgbaBytes* picture, juce::File file) override;
    void imageSelectionCancelled() override;
    void imageRemoved() override;

    //==============================================================================
    // The surface textures the texture list offers, in order.
    static const juce::StringArray& surfaceTextureNames();

    // The tooltips of the background-style segments, in order (the fourth
    // only while the document has a photo of its own).
    static const juce::StringArray& backgroundStyleTooltips();

    // How long the show/hide animation of updateControlStates runs; tests
    // set 0 to apply it at once.
    int visibilityAnimationMs = 400;

    // The controls of page 0 (null while the panel is not built).
    SxLabelSegmentController* ripStyleController = nullptr;
    SxColorChipSelectionSlider* edgeWidthSlider = nullptr;
    SxLabelSlider* variationSlider = nullptr;
    SxLabelSlider* roughnessSlider = nullptr;
    SxLabelSlider* fibersSlider = nullptr;
    SxLabelSlider* fiberLengthSlider = nullptr;
    SxLabelSlider* curlSlider = nullptr;
    SxLabelSlider* wrinkleSlider = nullptr;
    SxComponent* backgroundRow = nullptr;
    SxLabelSegmentController* imageStyleController = nullptr;
    SxCustomImageComponent* customImageBox = nullptr;
    SxLabelColorPicker* backgroundColorChip = nullptr;
    SxLabelImageList* backgroundTextureList = nullptr;
    SxColorChipSelectionSlider* paperTintSlider = nullptr;
    SxLabelImageListSlider* surfaceTextureSlider = nullptr;

protected:
    // Builds page `index` (each page is built with gap 5 and top margin 3,
    // laid out afterwards). Page 0 is the "Adjust" page; derived controls
    // with more pages (getNumTabPages) build theirs here.
    virtual void buildPage (int index, SxMainTabComponent& page);

    // Page 0, in order: the edge rows, the background row, the surface rows,
    // then addExtraControls. Derived controls override any step.
    virtual void buildAdjustPage (SxMainTabComponent& page);
    virtual void addEdgeControls (SxMainTabComponent& page);
    virtual void addBackgroundControls (SxMainTabComponent& page);
    virtual void addSurfaceControls (SxMainTabComponent& page);
    virtual void addExtraControls (SxMainTabComponent& page) {}

    // A derived class's own controls: return true when the control was
    // handled (the common ending then still runs unless `skipEnding` is set).
    virtual bool handleControl (juce::Component& control, bool& skipEnding) { return false; }

    // The ending of every handled change: control states, refresh, an undo
    // state and a whole-picture render.
    void finishChange();

    // A captioned slider bound to a float of the layer.
    SxLabelSlider* makeSlider (const juce::String& name, const juce::String& caption, float* target,
                               const juce::String& tooltip);

    // Gives the background placement the aspect and fits the sheet to it.
    void applyBackgroundStyle();

    Ripify& paper;

private:
    void rebuildImageStyleSegments();
    // The style icons over the background-style segments, the chosen one lit.
    void showImageStyleIcons();
    juce::Component* findToolControl (const juce::String& name) const;

    std::unique_ptr<RipifyToolClient> toolClient;
    juce::OwnedArray<SxImageComponent> styleIcons;
};

// Registers the paper layer's controls under "Ripify".
void registerPaperControls();
