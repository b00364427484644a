#include "panels/tape/TapeControls.h"

#include "layers/tape/TapeEffect.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
void setTooltipOn (juce::Component* component, const juce::String& text)
{
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (component))
        client->setTooltip (text);
}
} // namespace

TapeControls::TapeControls (TapeEffect& layer, LayerControlsHost& h) : LayerControls (layer, h), tape (layer) {}

TapeControls::~TapeControls() = default;

void TapeControls::createControls()
{
    LayerControls::createControls();
    getHost().setControlsTitle ("Tape Layer");

    auto* page = getTabPages().front();
    page->build (5, 3);
    page->setHomeButton (SxWidgetImages::get ("icon_Mtab_adjust"), SxWidgetImages::get ("icon_Mtab_adjust_active"),
                         SxWidgetImages::get ("icon_Mtab_adjust_active"));
    page->setName ("Adjust"); // after the button: it titles the button too
    const int pageWidth = page->getWidth();

    auto* style = new SxLabelSegmentController ("tapeStyleSegmentController", "Tape Style", &tape.tapeStyle, false, false);
    for (auto* title : { "Clear", "Masking", "Duct", "Cloth" })
        style->addSegments (title, 1);
    style->rebuildSegments();
    style->setDefaultTooltip ("Switching this will.");
    style->owner = this;
    style->setSize (pageWidth, 53);
    page->addFullWidthItem (style, false); // the row's own height, the layout's width

    const juce::String colourTip ("Changes the tape color. Select the box to bring up the color picker. Use the slider to adjust the opacity.");
    auto* colour = new SxColorChipSelectionSlider ("ripColorSlider", nullptr, "Tape Color", &tape.ripColor, false, false);
    colour->setFloatTarget (&tape.ripColorStrength);
    colour->owner = this;
    colour->addListener (this);
    setTooltipOn (colour->slider, colourTip);
    setTooltipOn (colour->getChip(), colourTip);
    page->addFullWidthItem (colour, false);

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
    page->addItem (slider ("variationSlider", "Variation", &tape.seed, "Changes the look of the wrinkle."), false);

    auto* spacer = new SxLayoutComponent (false, false);
    spacer->setSize (pageWidth, 54);
    page->addItem (spacer, false);
    page->setSpaceAfter (spacer, -15);
    page->layoutItems();

    updateControls();
}

//==============================================================================
void TapeControls::controlChanged (juce::Component* control)
{
    beginLayerEdit();
    const auto name = control != nullptr ? control->getName() : juce::String();

    if (name == "resetToolButton")
        tape.clearCuts();
    else if (name == "resetObjectButton")
        tape.resetStrip();
    else if (name == "removeLightButton")
        tape.resetLights();

    updateControls();
    tape.notifyLayerChanged();
    tape.requestRender();
}

//==============================================================================
void TapeControls::transformChanged (SxTool*, SxTransform*, const SxPlacement& before, bool final)
{
    tape.stripMoved (before);
    if (final)
        tape.requestRender();
}

std::vector<SxTransform*> TapeControls::getPlacementItems (SxTool*)
{
    return { &tape.getTapeItem() };
}

void TapeControls::placementReset()
{
    tape.clearCuts();
    tape.notifyLayerChanged();
    tape.requestRender();
}

//==============================================================================
void registerTapeControls()
{
    LayerControlsRegistry::add (LayerClassNames::tape, [] (Layer& layer, LayerControlsHost& host) -> std::unique_ptr<LayerControls> {
        if (auto* tape = dynamic_cast<TapeEffect*> (&layer))
            return std::make_unique<TapeControls> (*tape, host);
        return {};
    });
}
