#pragma once

// The window side of a layer: its panel (the tab pages of the adjustment
// panel and the controls on them), its canvas tools and the answers the tools
// ask of their client. The layer itself stays in the engine (it renders in the
// command-line run and the plug-in's replay without a window); while a layer
// is the selected one, the main component asks the registry below for its
// controls, builds them and drops them again when the selection moves on.
//
// Dropping the controls (destroyControls, the destructor, the tools'
// destructors) never touches the layer: when a layer is deleted the main
// component may drop its controls only afterwards.
//
// One controls class per layer class, in the layer's own controls file
// (panels/paper/RipifyControls.cpp for the paper layer, and so on), found by
// the layer's stored class name.

#include "widgets/SxCallbacks.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxTabs.h"
#include "widgets/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Layer;
class GenericAppDocument;

// What a layer's controls ask of the main component beyond the layer's own
// LayerCallback: the canvas, the shared pan tool and the active tool.
class LayerControlsHost : public SxToolHost
{
public:
    // The canvas the tools work on; null before the window is built.
    virtual GenericAppDocument* getDocumentCanvas() = 0;

    // The title of the adjustment panel while the layer's controls show.
    virtual void setControlsTitle (const juce::String& title) {}

    // A control is about to change the layer (the main component stops a
    // preview render still reading it).
    virtual void aboutToEditLayer() {}

    // The box into which pictures that layers load for their own use are
    // fitted.
    virtual SxFloatRect getMaxPlacedImageSize() const { return { 0.0f, 0.0f, 3199.0f, 3199.0f }; }

    // A notice for the user (a title and a text), shown without waiting.
    virtual void tellUser (const juce::String& title, const juce::String& message) {}
};

class LayerControls : public GenericImageListCallback,
                      public SegmentControllerCallback,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::Slider::Listener,
                      public SxClockMultiTimer,
                      public SxMainTabComponentCallback,
                      public SxComboBoxCallback,
                      public SxTabLayer
{
public:
    LayerControls (Layer& layer, LayerControlsHost& host);
    ~LayerControls() override;

    LayerControls (const LayerControls&) = delete;
    LayerControls& operator= (const LayerControls&) = delete;

    Layer& getLayer() const noexcept { return layer; }
    LayerControlsHost& getHost() const noexcept { return host; }

    //==============================================================================
    // Tools: owned here, deleted with the controls (the canvas's active tool
    // is cleared first when it is one of them).

    // Builds the layer's tools and adds them with addTool; returns how many.
    // Every add-on of the layer hears that its tool bar is built; the types
    // then build their tools (calling this first). Returns the tools added.
    virtual int createTools();
    virtual bool canUseTool (SxTool* tool) { return true; }

    // Appends the tool; the first tool of the list becomes current.
    void addTool (std::unique_ptr<SxTool> tool);
    // Removes and deletes it; the first remaining tool becomes current.
    void removeTool (SxTool* tool);
    void deleteTools();
    bool hasTools() const noexcept { return ! tools.empty(); }
    // When the tool is already selected on the canvas it only becomes
    // current; otherwise the host first makes it the active tool.
    void setCurrentTool (SxTool* tool);

    // SxTabLayer
    juce::Array<SxTool*> getTools() override;
    SxTool* getCurrentTool() override { return currentTool; }
    int getActiveTabIndex() override;
    void setActiveTabIndex (int index) override;

    //==============================================================================
    // The panel

    // Base: forgets the tool list (without deleting) and creates the tab
    // pages; types then build their controls on the pages.
    virtual void createControls();
    // The layer's add-ons hear it first; then clears the active tool when it
    // is one of ours, removes and deletes the tab pages and forgets the
    // controls.
    virtual void destroyControls();
    // Refreshes every tab page, every registered control and then every
    // add-on of the layer; returns the number of add-ons.
    virtual int updateControls();
    virtual void updateControlStates() {}
    virtual int getNumTabPages() const { return 0; }
    virtual bool hasScrollingPanel() const { return false; }

    const std::vector<SxMainTabComponent*>& getTabPages() const noexcept { return tabPageList; }

    // Offered every key first by the main component while the layer is the
    // selected one.
    virtual bool keyPressed (const juce::KeyPress& key) { return false; }
    virtual bool keyStateChanged (bool isKeyDown) { return false; }

    //==============================================================================
    // Control routing: clicks and slider moves go to controlChanged.
    //
    // One change of a control is one layer change (runLayerChange): the
    // preview render stops once, before anything of the layer is written.
    // A bound slider leaves its value to these controls, which write it when
    // they hear of the change; a bound segment row or colour chip hands its
    // write over (applyControlChange).
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void controlChanged (juce::Component* control) override {}
    void applyControlChange (juce::Component* control, const std::function<void()>& write) override;
    bool writesBoundSliders() const override { return true; }

    // Runs a change of the layer: a running preview render is stopped first,
    // once (beginLayerEdit inside the change, and a change inside it, stop
    // nothing more).
    void runLayerChange (const std::function<void()>& change);
    // Stops the timer that fired (timers run on the injectable clock).
    void timerCallback (int timerId) override;

protected:
    // Every handler that changes the layer calls it first (inside a change
    // that runLayerChange runs, the render has stopped already).
    void beginLayerEdit()
    {
        if (changeDepth == 0)
            host.aboutToEditLayer();
    }
    // And this last: the edit becomes one undo step and the document counts
    // as changed (a step that changed nothing is not stored again).
    void endLayerEdit();

    // A control that updateControls refreshes (borrowed; it lives on a page).
    void addUpdatedControl (SxUpdateComponent* control);

    Layer& layer;
    LayerControlsHost& host;

    std::vector<std::unique_ptr<SxTool>> tools;
    SxTool* currentTool = nullptr;

private:
    void createTabPages();
    // Clears the canvas's active tool when it is one of ours.
    void releaseActiveTool();

    std::vector<std::unique_ptr<SxMainTabComponent>> tabPages;
    std::vector<SxMainTabComponent*> tabPageList;
    std::vector<SxUpdateComponent*> controls;
    bool controlsBuilt = false; // between createControls and destroyControls
    int changeDepth = 0;        // inside runLayerChange
};

// The controls classes by layer class name.
namespace LayerControlsRegistry
{
using Factory = std::function<std::unique_ptr<LayerControls> (Layer&, LayerControlsHost&)>;

// Registers (or replaces) the factory of a class name.
void add (const juce::String& className, Factory factory);

// New controls for the layer, by its getClassName(); generic controls (no
// panel, no tools) when the class has none registered.
std::unique_ptr<LayerControls> create (Layer& layer, LayerControlsHost& host);
} // namespace LayerControlsRegistry
