#pragma once

// A layers panel over a small stack of stub layers, with a stand-in for the
// main component that records what the panel asks of it, the toolkit's host
// stand-in, a hand-driven clock and stand-in interface pictures.

#include "canvas/SxToolCallbacks.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/document/Document.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"

#include <functional>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace lumetra::test
{
// Stand-in interface pictures for one test: the same name gives the same
// picture (shared pixels) while the object lives, so tests can tell which
// picture a control shows; every picture goes with the object.
class PanelPictures
{
public:
    PanelPictures() { SxWidgetImages::setLookup ([this] (const juce::String& name) { return get (name); }); }
    ~PanelPictures() { SxWidgetImages::setLookup ({}); }

    juce::Image get (const juce::String& name)
    {
        if (auto it = made.find (name); it != made.end())
            return it->second;

        // The sizes of the program's own pictures where the layout depends
        // on them; 20 x 20 otherwise.
        static const std::map<juce::String, juce::Point<int>> sizes {
            { "layer_layer_selected", { 440, 96 } }, { "layer_layer_inactive", { 440, 96 } },
            { "layer_name_bkgnd", { 240, 40 } },     { "bar_top-shadow", { 64, 20 } },
            { "icon_vert_divider", { 2, 48 } },      { "activity-window2", { 472, 338 } },
        };
        auto size = juce::Point<int> (20, 20);
        if (auto it = sizes.find (name); it != sizes.end())
            size = it->second;

        juce::Image picture (juce::Image::ARGB, size.x, size.y, true);
        picture.clear (picture.getBounds(),
                       juce::Colour::fromHSV ((float) (name.hashCode() & 0xff) / 255.0f, 0.7f, 0.9f, 1.0f));
        made[name] = picture;
        return picture;
    }

    // The pixels of the named picture, to compare with what a control holds.
    juce::ImagePixelData* pixelsOf (const juce::String& name) { return get (name).getPixelData(); }

private:
    std::map<juce::String, juce::Image> made;
};

// A user layer that only carries a type name.
class PanelStubLayer : public Layer
{
public:
    explicit PanelStubLayer (const juce::String& type = "Paper") : typeName (type) {}

    Layer* createNewInstance() const override { return new PanelStubLayer (typeName); }
    juce::String getClassName() const override { return "PanelStubLayer"; }
    juce::String getTypeName() const override { return typeName; }

    juce::String typeName;
};

inline std::unique_ptr<Layer> makeNamedLayer (const juce::String& name, const juce::String& type = "Paper")
{
    auto layer = std::make_unique<PanelStubLayer> (type);
    layer->name = name;
    return layer;
}

// The document and the main component's side of the panel, counting what
// the panel asks of them.
class FakeMainComponent : public Document,
                          public LayerControllerDelegate
{
public:
    FakeMainComponent() { setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (8, 8))); }

    // LayerControllerDelegate
    void showLayerControls (Layer* layer) override
    {
        shownLayers.push_back (layer);
    }
    void listLayerPrototypes (SxPopoverComboBox& popover) override
    {
        for (auto* type : { "Paper", "Text", "Shape", "Tape", "Object" })
            popover.addEntry (type);
    }
    void addLayerFromPrototypeIndex (SxPopoverComboBox*, int index) override
    {
        static const char* types[] = { "Paper", "Text", "Shape", "Tape", "Object" };
        if (panel != nullptr && index >= 0 && index < 5)
            panel->addLayerRow (std::make_unique<PanelStubLayer> (types[index]), -1);
    }
    void showSaveLayersPresetDialog() override { ++presetDialogs; }
    int getMaxLayerCount() const override { return maxLayers; }
    void newProjectFromImage (bool markFresh) override
    {
        ++newProjects;
        lastMarkFresh = markFresh;
    }
    bool confirmResetLayers (const juce::String& title, const juce::String& text) override
    {
        questions.add (title + "|" + text);
        return resetAnswer;
    }
    void destroyLayerControls (Layer& layer) override { destroyedControls.push_back (&layer); }
    void setQuietRenderOnce() override { ++quietRenders; }
    // Where the program stops a running render before a layer changes.
    void aboutToEditLayer() override
    {
        ++editsAnnounced;
        if (editBeginning)
            editBeginning();
    }

    // The document's answers, counted; no working picture unless hasPreview.
    SxImageRgbaBytes* getPreviewImage() override { return hasPreview ? Document::getPreviewImage() : nullptr; }
    void layerChanged() override { ++undoSnapshots; }
    void renderRequested (bool, const SxFloatRect*) override { ++renderRequests; }
    void autoRenderRequested (bool, const SxFloatRect*) override { ++renderRequests; }

    LayerController* panel = nullptr;
    bool hasPreview = true;
    bool resetAnswer = false;
    int maxLayers = -1;

    std::vector<Layer*> shownLayers;
    std::vector<Layer*> destroyedControls;
    juce::StringArray questions;
    int presetDialogs = 0;
    int newProjects = 0;
    bool lastMarkFresh = false;
    int undoSnapshots = 0;
    int renderRequests = 0;
    int quietRenders = 0;
    int editsAnnounced = 0;
    std::function<void()> editBeginning;
};

struct CountingLayerChangedDelegate : LayerChangedDelegate
{
    void layerChanged() override { ++calls; }
    int calls = 0;
};

// The panel, 300 x 400, in the host, over a stack of a photo layer and the
// named user layers (bottom first).
class LayerPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setSize (800, 600);
        main.panel = &panel;
        manager.appendLayer (makeNamedLayer ("Photo"));
        panel.setDelegate (&main);
        panel.setLayerManager (&manager);
        panel.setLayerCallback (&main);
        panel.addLayerChangedDelegate (&changed);
        host.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 300, 400);
    }

    void TearDown() override
    {
        exitModalComponents();
        host.removeChildComponent (&panel);
    }

    // Adds user layers directly to the stack, then rebuilds the panel.
    void makeLayers (std::initializer_list<const char*> names)
    {
        for (auto* n : names)
            manager.appendLayer (makeNamedLayer (n));
        panel.update();
        settle();
    }

    Layer* layer (int stackPosition) const { return manager.getLayer (stackPosition); }

    Layer* layerNamed (const juce::String& name) const
    {
        for (auto* l : manager.getLayers())
            if (l->name == name)
                return l;
        return nullptr;
    }

    LayerItem* rowNamed (const juce::String& name) const { return panel.findRowForLayer (layerNamed (name)); }

    // Names of the user layers, bottom first.
    juce::StringArray stackNames() const
    {
        juce::StringArray names;
        for (int i = 1; i < manager.getNumLayers(); ++i)
            names.add (manager.getLayer (i)->getDisplayName());
        return names;
    }

    // Names of the rows, top first (as the list shows them).
    juce::StringArray rowNamesTopDown() const
    {
        juce::StringArray names;
        const auto& rows = panel.getRows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            names.add ((*it)->getLayer().getDisplayName());
        return names;
    }

    juce::StringArray selectedNames() const
    {
        juce::StringArray names;
        for (auto* l : manager.getSelectedLayers())
            names.add (l->getDisplayName());
        return names;
    }

    void select (std::initializer_list<const char*> names)
    {
        manager.selectLayer (nullptr, true);
        for (auto* n : names)
            layerNamed (n)->setSelected (true);
        for (auto* row : panel.getRows())
            row->update();
    }

    // Lets the clock run: timers fire and every slide and fade finishes.
    void settle (int ms = 600)
    {
        for (int t = 0; t < ms; t += 10)
        {
            clock.advance (10);
            SxClockMultiTimer::fireDueTimers();
            panel.getAnimator().tick();
            for (auto* row : panel.getRows())
                row->getAnimator().tick();
        }
    }

    PanelPictures pictures;
    RecordingHost host;
    ManualClock clock;
    FakeMainComponent main;
    LayerManager& manager = main.getLayerManager();
    CountingLayerChangedDelegate changed;
    LayerController panel;
};

// A mouse event on a component of the panel, positioned in that component.
inline juce::MouseEvent eventOn (juce::Component& c, juce::Point<int> p, juce::int64 timeMs, juce::Point<int> down,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    return makeMouseEvent (c, p.toFloat(), timeMs, down.toFloat(), mods);
}
} // namespace lumetra::test
