/*
 * Holds a layer's tools and tab pages while it is selected, and turns control events into layer
 * changes. createControls builds the pages, updateControls refreshes them and destroyControls
 * drops them; tools arrive separately through addTool. Button clicks, slider moves and handed-over
 * writes go through runLayerChange, which warns the host before anything is written and then lets
 * controlChanged react. The registry at the end picks the controls class by the layer's class
 * name, with plain LayerControls as the fallback.
 */
#include "panels/layers/LayerControls.h"

#include "layers/stack/Layer.h"
#include "widgets/SxSlider.h"

#include <algorithm>
#include <map>
#include <mutex>

LayerControls::LayerControls (Layer& l, LayerControlsHost& h) : layer (l), host (h) {}

LayerControls::~LayerControls()
{
    // Timers stop first so that none can fire into controls that are half gone. Virtual calls in a
    // destructor stay in this class, so a derived class has to run its own destroyControls in its
    // own destructor.
    stopAllTimers();
    destroyControls();
    deleteTools();
}

void LayerControls::addTool (std::unique_ptr<SxTool> tool)
{
    if (tool == nullptr)
        return;
    tools.push_back (std::move (tool));
    // Picks the front of the list, not the tool just added: after createControls has reset the
    // current tool, adding B to a list that still holds A makes A current.
    if (currentTool == nullptr)
        currentTool = tools.front().get();
}

void LayerControls::removeTool (SxTool* tool)
{
    if (tool == nullptr)
        return;
    if (tool->isSelected())
        host.setActiveTool (nullptr);
    tools.erase (std::remove_if (tools.begin(), tools.end(), [tool] (const auto& t) { return t.get() == tool; }), tools.end());
    // The current tool returns to the front even if another one was removed: with A, B, C and C
    // current, removing B makes A current. The erase above has deleted the tool, so the caller's
    // pointer is dead from here on.
    currentTool = tools.empty() ? nullptr : tools.front().get();
}

void LayerControls::releaseActiveTool()
{
    for (auto& tool : tools)
        if (tool->isSelected())
        {
            host.setActiveTool (nullptr);
            return;
        }
}

void LayerControls::deleteTools()
{
    // The host has to let go of the active tool before clear deletes it, or it would keep a
    // dangling pointer.
    releaseActiveTool();
    tools.clear();
    currentTool = nullptr;
}

void LayerControls::setCurrentTool (SxTool* tool)
{
    if (tool != nullptr && tool->isSelected())
    {
        currentTool = tool;
        return;
    }
    host.setActiveTool (tool);
    currentTool = tool;
}

juce::Array<SxTool*> LayerControls::getTools()
{
    juce::Array<SxTool*> list;
    for (auto& tool : tools)
        list.add (tool.get());
    return list;
}

int LayerControls::getActiveTabIndex() { return layer.getActiveTabIndex(); }
void LayerControls::setActiveTabIndex (int index) { layer.setActiveTabIndex (index); }

int LayerControls::createTools()
{
    layer.tellAddonsCreateTools();
    return 0;
}

void LayerControls::createControls()
{
    currentTool = nullptr;
    controlsBuilt = true;
    createTabPages();
}

void LayerControls::createTabPages()
{
    // At least one page is made, so the base count of 0 still gives page 0, the one that starts
    // visible. Pages are appended, so destroyControls has to run before a second build.
    const int n = std::max (1, getNumTabPages());
    for (int i = 0; i < n; ++i)
    {
        auto page = std::make_unique<SxMainTabComponent> (false, hasScrollingPanel());
        page->setComponentID (juce::String (i));
        page->juce::Component::setName (juce::String (i));
        page->setBounds (0, 0, 256, 1000);
        page->setVisible (i == 0);
        page->pageCallback = this;
        tabPageList.push_back (page.get());
        tabPages.push_back (std::move (page));
    }
}

void LayerControls::destroyControls()
{
    // The add-ons hear it first, once for the controls that were built.
    if (controlsBuilt)
    {
        // Cleared before the call, so a repeated or nested destroyControls does not tell the
        // add-ons twice.
        controlsBuilt = false;
        layer.tellAddonsDestroyControls();
    }
    releaseActiveTool();
    // Each page leaves its parent before it is deleted. The raw page and control pointers are
    // cleared along with the pages, since they would dangle otherwise.
    for (auto& page : tabPages)
        if (auto* parent = page->getParentComponent())
            parent->removeChildComponent (page.get());
    tabPages.clear();
    tabPageList.clear();
    controls.clear();
}

int LayerControls::updateControls()
{
    for (auto* page : tabPageList)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (page))
            updatable->update();
    for (auto* control : controls)
        control->update();
    layer.tellAddonsControlsUpdated();
    return (int) layer.getAddons().size();
}

void LayerControls::addUpdatedControl (SxUpdateComponent* control)
{
    if (control != nullptr)
        controls.push_back (control);
}

void LayerControls::runLayerChange (const std::function<void()>& change)
{
    // Has to run before the depth is raised, because it calls the host only at depth 0. A slider
    // move warns the host here, then runs at depth 1, where a beginLayerEdit in controlChanged
    // does nothing; the destructor of inside brings the depth back to 0, even if the change
    // throws.
    beginLayerEdit();
    struct Depth
    {
        int& depth;
        explicit Depth (int& d) : depth (d) { ++depth; }
        ~Depth() { --depth; }
    } inside (changeDepth);
    change();
}

void LayerControls::buttonClicked (juce::Button* button)
{
    runLayerChange ([&] { controlChanged (button); });
}

void LayerControls::sliderValueChanged (juce::Slider* slider)
{
    runLayerChange ([&]
                    {
                        // The slider kept its value for this moment.
                        if (auto* bound = dynamic_cast<SxSliderBase*> (slider))
                            bound->writeCommittedValue();
                        controlChanged (slider);
                    });
}

void LayerControls::applyControlChange (juce::Component* control, const std::function<void()>& write)
{
    runLayerChange ([&]
                    {
                        write();
                        controlChanged (control);
                    });
}
void LayerControls::endLayerEdit() { layer.notifyLayerChanged(); }

void LayerControls::timerCallback (int timerId) { stopTimer (timerId); }

//==============================================================================
namespace
{
struct Registry
{
    std::mutex lock;
    std::map<juce::String, LayerControlsRegistry::Factory> factories;
};

Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

void LayerControlsRegistry::add (const juce::String& className, Factory factory)
{
    auto& r = registry();
    std::lock_guard<std::mutex> guard (r.lock);
    r.factories[className] = std::move (factory);
}

std::unique_ptr<LayerControls> LayerControlsRegistry::create (Layer& layer, LayerControlsHost& host)
{
    // The factory is copied under the lock and called after its release, so a factory may itself
    // use the registry without deadlocking on this non-recursive mutex.
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> guard (r.lock);
        auto it = r.factories.find (layer.getClassName());
        if (it != r.factories.end())
            factory = it->second;
    }
    // A factory may return null to decline the layer, which then gets the generic controls.
    if (factory)
        if (auto controls = factory (layer, host))
            return controls;
    return std::make_unique<LayerControls> (layer, host);
}
