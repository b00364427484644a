/*
 * Builds the tape layer's page of controls and its two canvas tools, and turns what they report
 * into changes of the TapeEffect. The sliders and segment rows are given the addresses of the
 * layer's own fields, so controlChanged acts by name on the reset buttons alone before it
 * refreshes the panel, notifies the layer and requests a render. A finished cut path takes the
 * same route through pointListFinished. The light callbacks refresh the panel, and lightChanged
 * also notifies and renders.
 */
#include "panels/tape/TapeControls.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxPointListLineTool.h"
#include "layers/tape/TapeEffect.h"
#include "panels/layers/ToolOptions.h"
#include "rendering/lighting/SxShading.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// Components that cannot hold a tooltip are passed over, and so is null, since dynamic_cast of a
// null pointer gives null.
void setTooltipOn (juce::Component* component, const juce::String& text)
{
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (component))
        client->setTooltip (text);
}
} // namespace

TapeControls::TapeControls (TapeEffect& layer, LayerControlsHost& h) : LayerControls (layer, h), tape (layer) {}

TapeControls::~TapeControls()
{
    // The tools call back into these controls: they go first.
    stopAllTimers();
    destroyControls();
    deleteTools();
}

void TapeControls::createControls()
{
    // The base has to run first: front() below needs the page to exist.
    LayerControls::createControls();
    getHost().setControlsTitle ("Tape Layer");

    auto* page = getTabPages().front();
    page->build (5, 3);
    page->setHomeButton (SxWidgetImages::get ("icon_Mtab_adjust"), SxWidgetImages::get ("icon_Mtab_adjust_active"),
                         SxWidgetImages::get ("icon_Mtab_adjust_active"));
    page->setName ("Adjust"); // after the button: it titles the button too
    const int pageWidth = page->getWidth();

    // The row holds the address of tapeStyle, as the controls below hold those of other fields, so
    // the layer has to outlive the page.
    auto* style = new SxLabelSegmentController ("tapeStyleSegmentController", "Tape Style", &tape.tapeStyle, false, false);
    for (auto* title : { "Clear", "Masking", "Duct", "Cloth" })
        style->addSegments (title, 1);
    style->rebuildSegments();
    style->setDefaultTooltip ("Switching this will.");
    style->owner = this;
    style->setSize (pageWidth, 53);
    page->addFullWidthItem (style, false); // the row's own height, the layout's width

    const juce::String colourTip ("Changes the tape color. Select the box to bring up the color picker. Use the slider to adjust the opacity.");
    // One control serves two fields: the chip works on ripColor and the slider on
    // ripColorStrength.
    auto* colour = new SxColorChipSelectionSlider ("ripColorSlider", nullptr, "Tape Color", &tape.ripColor, false, false);
    colour->setFloatTarget (&tape.ripColorStrength);
    colour->owner = this;
    colour->addListener (this);
    setTooltipOn (colour->slider, colourTip);
    setTooltipOn (colour->getChip(), colourTip);
    page->addFullWidthItem (colour, false);

    // Makes one captioned slider bound to a float of the layer and listened to by this panel. It
    // returns a bare new object, which the caller hands straight to the page.
    auto slider = [this] (const char* name, const char* caption, float* target, const char* tip) {
        auto* s = new SxLabelSlider (name, nullptr, caption, false);
        s->setFloatTarget (target);
        s->addListener (this);
        setTooltipOn (s->slider, tip);
        return s;
    };

    page->addItem (slider ("serrationSlider", "Serration", &tape.serration,
                           "Adjusts the size of the teeth on the ends of the tape."),
                   false);
    page->addItem (slider ("textureStrengthSlider", "Texture Strength", &tape.textureStrength,
                           "Adjusts the opacity of the surface texture."),
                   false);
    page->addTwoItemRow (slider ("wrinkleSlider", "Wrinkle", &tape.wrinkle, "Adds wrinkle to the tapes surface."),
                         slider ("wrinkleScaleSlider", "Wrinkle Scale", &tape.wrinkleScale,
                                 "Adjusts the size of the surface wrinkle."),
                         false);
    // This slider moves the layer's seed, a float like the other targets.
    page->addItem (slider ("variationSlider", "Variation", &tape.seed, "Changes the look of the wrinkle."), false);

    // An empty item of 54 pixels leaves room below the last slider, and the negative space after
    // it takes back 15 of them, so 39 remain.
    auto* spacer = new SxLayoutComponent (false, false);
    spacer->setSize (pageWidth, 54);
    page->addItem (spacer, false);
    page->setSpaceAfter (spacer, -15);
    page->layoutItems();

    // Brings the new controls in line with the layer's present values.
    updateControls();
}

int TapeControls::updateControls()
{
    // The base's count is returned unchanged, without the mode row. The row's SafePointer is null
    // before createTools and after the row is deleted, so the page can be refreshed with or
    // without the tools.
    const int addons = LayerControls::updateControls();
    // The mode row lives in the cut tool's options, not on the page.
    if (auto* mode = cutModeControl.getComponent())
        mode->update();
    return addons;
}

//==============================================================================
// Tools

SxPointListLineTool* TapeControls::getCutTool() const { return dynamic_cast<SxPointListLineTool*> (cutTool.getComponent()); }
// The member is a SafePointer to the base class SxTool, so the cast restores the type. A deleted
// tool reads as null, and the cast passes that on.
SxLightTool* TapeControls::getLightTool() const { return dynamic_cast<SxLightTool*> (lightTool.getComponent()); }

int TapeControls::createTools()
{
    LayerControls::createTools();
    auto* canvas = getHost().getDocumentCanvas();

    {
        const auto p = ToolOptions::pictures ("tool_rip");
        auto tool = std::make_unique<SxPointListLineTool> ("ripTool", p.normal, p.over, p.down, (juce::uint8) 1);
        tool->callback = this;
        tool->canvas = canvas;
        tool->setBounds (0, 0, 50, 27);
        tool->setTooltip ("Add back the effect that was removed.");

        auto& options = *tool->getToolUIComponent();
        ToolOptions::addResetButton (options, "resetToolButton", {}, this);
        // The row is bound to the layer's cutMode, which is why pointListFinished passes just the
        // points to addCutPath and no mode.
        auto* mode = new SxLabelSegmentController ("ripControlSegmentController", "", &tape.cutMode, true, true);
        mode->addSegments ("Cut Tape", 1);
        mode->addSegments ("Restore Tape", 1);
        // The segments share the row's width: it is placed first.
        mode->setBounds (25, 4, 180, 22);
        mode->rebuildSegments();
        mode->owner = this;
        options.addAndMakeVisible (mode);
        // This pointer turns null by itself when the row is deleted, so updateControls needs no
        // word from the tool.
        cutModeControl = mode;

        // Taken before the move below, after which the unique_ptr is empty and get() would give
        // null.
        cutTool = tool.get();
        addTool (std::move (tool)); // the first tool: the layer's current one
    }

    {
        const auto p = ToolOptions::pictures ("tool_light");
        // The tool works on the tape's own shading by address and reports back through the light
        // callbacks of this object.
        auto tool = std::make_unique<SxLightTool> ("lightTool", p.normal, p.over, p.down, this, &tape.getShading());
        tool->canvas = canvas;
        tool->showEditButton = true;
        tool->hideLightButtons = false;
        tool->alternateHandles = false;
        tool->setTooltip ("Drag light around to move light and shadow direction. Use sub-menus to edit, delete and "
                          "clone a selected light. Click anywhere on the desktop area to hide and show lights.");
        ToolOptions::addResetButton (*tool->getToolUIComponent(), "removeLightButton",
                                     "Reset the lighting or crease lines (depending on which tool is currently selected).",
                                     this);
        lightTool = tool.get();
        addTool (std::move (tool));
    }

    // The mode row did not exist when createControls made its refresh, so the panel is refreshed
    // again.
    updateControls();
    // The number of addTool calls above; it has to change with them.
    return 2;
}

bool TapeControls::canUseTool (SxTool*)
{
    // The call both closes the settings and answers whether they were open, and a true answer
    // refuses the tool. The rule is the same for whichever tool is asked about.
    return ! ToolOptions::closeOpenLightSettings (getLightTool());
}

//==============================================================================
void TapeControls::controlChanged (juce::Component* control)
{
    // Opened before the branches below, which change the layer.
    beginLayerEdit();
    // A null control gets an empty name, which matches no branch. Sliders and rows have no branch
    // either, since they are bound to their fields; for these the shared ending below is all that
    // happens.
    const auto name = control != nullptr ? control->getName() : juce::String();

    if (name == "resetToolButton")
    {
        tape.clearCuts();
    }
    else if (name == "resetObjectButton")
    {
        tape.resetStrip();
    }
    else if (name == "removeLightButton")
    {
        // One default light; the light settings, when open, show it (the
        // lights they showed are gone).
        tape.resetLights();
        // Needs both a living tool and at least one light to show; otherwise the reset stands
        // without the settings.
        if (auto* light = getLightTool(); light != nullptr && ! tape.getShading().lights.isEmpty())
            light->showLightSettings (tape.getShading().lights.getFirst());
    }

    updateControls();
    tape.notifyLayerChanged();
    tape.requestRender();
}

void TapeControls::pointListFinished (SxPointList points, juce::uint8)
{
    // The new path and the refresh after it run as one layer change. controlChanged is called for
    // its shared ending: the cut tool's name matches none of its reset buttons. The tool id is
    // ignored because this panel creates just one tool of this kind.
    runLayerChange ([&]
                    {
                        tape.addCutPath (points);
                        controlChanged (cutTool.getComponent());
                    });
}

//==============================================================================
// Lights

void TapeControls::lightChanged (SxLight*)
{
    // No edit is opened here; changes that come through runLightChange already run inside
    // runLayerChange.
    updateControls();
    tape.notifyLayerChanged();
    tape.requestRender();
}

void TapeControls::lightSelected (SxLight* light)
{
    // Selecting a light changes what the settings show and not the layer, so there is no
    // notification and no render.
    if (auto* tool = getLightTool())
        tool->showLightSettings (light);
    updateControls();
}

// Refreshes the panel alone; the notification and the render belong to lightChanged.
void TapeControls::lightSettingsChanged (SxLight*) { updateControls(); }

// A change of a light's settings is one change of the layer.
void TapeControls::runLightChange (const std::function<void()>& change) { runLayerChange (change); }

//==============================================================================
void registerTapeControls()
{
    // The factory checks the layer's real type before it binds a reference to it; another type
    // gives an empty pointer.
    LayerControlsRegistry::add (LayerClassNames::tape, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        if (auto* tape = dynamic_cast<TapeEffect*> (&layer))
            return std::make_unique<TapeControls> (*tape, host);
        return {};
    });
}
