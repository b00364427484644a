// The product's additions to the main window: its parts (the main placement
// tool, the document size readout), its own control dispatch and keys ahead
// of the main window's (app/window/WindowControls.h, app/window/WindowKeys.h),
// the default tool and the info page. The parts themselves are built by
// app/window/MainWindowBuilder.h.

#include "app/program/LumetraAppComponent.h"

#include "app/flows/LayerControlsFlow.h"
#include "app/window/ToolWiring.h"
#include "app/window/TopBarPopovers.h"
#include "app/window/WebPages.h"
#include "canvas/GenericAppDocument.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
juce::Image picture (const juce::String& name) { return SxWidgetImages::get (name); }
} // namespace

void LumetraAppComponent::buildUserInterface()
{
    if (ui.built)
        return;
    GenericAppComponentLayers::buildUserInterface();

    if (ui.adjustTitleLabel != nullptr)
        ui.adjustTitleLabel->setText ("ADJUST", juce::dontSendNotification);

    // The main placement tool, after the pan tool.
    ui.mainPlacementTool = toolWiring->createMainPlacementTool (*this, *this);
    auto& tool = *ui.mainPlacementTool;
    tool.setName ("placementTool");
    tool.canvas = canvas;
    tool.setTopLeftPosition (0, 0);
    tool.setSize (50, 27);
    tool.setTooltip ("Moves and transforms the selected object : keyboard ( T )");
    if (auto* options = tool.getToolUIComponent())
    {
        auto* reset = new SxImageButton ("resetToolButton");
        reset->setImages (false, true, true, picture ("icon_Mtab_reset"), 1.0f, {}, picture ("icon_Mtab_reset"), 1.0f, {},
                          picture ("icon_Mtab_reset_active"), 1.0f, {});
        reset->addListener (&tool);
        options->addAndMakeVisible (reset);
        sxSetBounds (*reset, "0, 3, left + 24, top + 24");
        reset->setTooltip ("Resets the selected object back to its original size and location");
    }
    ui.globalTools.add (&tool);

    // panels: the placement tool follows the layers panel's changes; the
    // rows show the stack
    if (auto* panel = getObjects().layerController())
    {
        if (auto* listener = dynamic_cast<LayerChangedDelegate*> (&tool))
            panel->addLayerChangedDelegate (listener);
        panel->update();
    }

    // The document-size read-out inside the sub-tool content.
    if (ui.subToolContent != nullptr)
    {
        documentSizeAddon->buildReadout (ui.subToolContent);
        if (const auto& original = document.getBaseImage())
            documentSizeAddon->setDocumentSize ((float) original->width, (float) original->height);
    }

    if (ui.toolStrip != nullptr)
    {
        ui.toolStrip->rebuildTools (true, true);
        ui.toolStrip->setEnabled (ui.controlsEnabled); // the rebuild dropped its cover
    }
}

void LumetraAppComponent::controlChanged (juce::Component* component)
{
    // The main placement tool answers its own reset button.
    if (component != nullptr && component->getName() == "resetToolButton")
        return;
    // The get-photo button offers a new project too.
    if (component != nullptr && component->getName() == "getPhotoButton" && offersProjectChoices())
    {
        getTopBarPopovers().showOpenChoices (*component, true);
        return;
    }
    GenericAppComponentLayers::controlChanged (component);
}

bool LumetraAppComponent::keyPressed (const juce::KeyPress& key)
{
    // T (any modifiers) picks the main placement tool; the key stays
    // unhandled.
    if (key.getKeyCode() == 'T' || key.getKeyCode() == 't')
    {
        if (auto* tool = getMainPlacementTool(); tool != nullptr && ! tool->isSelected())
            setActiveTool (tool);
        return false;
    }
    // The selected layer's controls, unless the adjust panel shows them (the
    // base class offers the key to those).
    if (auto* controls = layerControls->getControls();
        controls != nullptr && controls != ui.shownLayerControls && ! activity.isBusy() && controls->keyPressed (key))
        return true;
    return GenericAppComponentLayers::keyPressed (key);
}

void LumetraAppComponent::activateDefaultTool()
{
    if (auto* tool = getMainPlacementTool())
        setActiveTool (tool);
}

void LumetraAppComponent::openInfoPage()
{
    openAdvertisementUrl (getInfoPageUrl());
}

juce::String LumetraAppComponent::getInfoPageUrl() const
{
    return lumetra::app::getLumetraInfoPageUrl();
}
