// The product's panels in the main window: the layers panel (its delegate is
// the main component, its rows follow the stack), the selected layer's tab
// pages in the adjust panel, the document-size read-out and the colour
// history kept with projects.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/DocumentDialogs.h"
#include "app/documents/ProjectFile.h"
#include "canvas/SxToolCallbacks.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSimpleComponents.h"

#include <cmath>

LumetraAppComponent::LumetraAppComponent()
    : documentSizeAddon (std::make_unique<DocumentSizeAddon> (*this)),
      projectColours (std::make_unique<ProjectColours> (colorHistory))
{
    // The adjust panel shows the selected layer's pages, captioned with its
    // type; it lets go of them before they are dropped.
    onLayerControlsChanged = [this] (LayerControls* controls)
    {
        showLayerControlsPages (controls);
        if (auto* title = ui.adjustTitleLabel)
            title->setText (controls != nullptr ? "ADJUST : " + controls->getLayer().getTypeName() : juce::String ("ADJUST"),
                            juce::dontSendNotification);
    };
    onLayersChanged = [this]
    {
        if (auto* panel = getLayerController())
        {
            panel->update();
            panel->scrollToSelectedRow();
        }
    };
    onDocumentSizeShown = [this] (int width, int height)
    {
        documentSizeAddon->setDocumentSize ((float) width, (float) height);
    };
}

void LumetraAppComponent::initialise()
{
    GenericAppComponentLayers::initialise();
    colorHistory.loadColorHistory();
}

//==============================================================================
// The layers panel

juce::Component* LumetraAppComponent::createLayersPanel()
{
    auto* panel = new LayerController();
    panel->setDelegate (this);
    panel->setLayerManager (layerManager);
    panel->setLayerCallback (this);
    panel->setComponentID ("layerContainer");
    return panel;
}

LayerController* LumetraAppComponent::getLayerController() const
{
    return dynamic_cast<LayerController*> (ui.layersPanel);
}

Layer* LumetraAppComponent::cloneLayerPrototype (Layer* prototype)
{
    return GenericAppComponentLayers::cloneLayerPrototype (prototype);
}

void LumetraAppComponent::listLayerPrototypes (SxPopoverComboBox& popover)
{
    for (auto& name : listLayerPrototypes())
        popover.addEntry (name);
}

void LumetraAppComponent::addLayerFromPrototypeIndex (SxPopoverComboBox*, int index)
{
    addLayerFromPrototypeIndex (index);
}

void LumetraAppComponent::destroyLayerControls (Layer& layer)
{
    if (controlsLayer == &layer)
        dropLayerControls();
    // The layer goes: its first render must not find it.
    if (lastAddedLayer == &layer)
        lastAddedLayer = nullptr;
}

bool LumetraAppComponent::confirmResetLayers (const juce::String& title, const juce::String& text)
{
    return lumetra::app::DocumentDialogs::get().askToResetLayers (title, text);
}

void LumetraAppComponent::layerRowControlChanged (Layer& layer, juce::Component* control)
{
    // The row has set the layer's opacity: the composite is drawn again.
    if (control != nullptr && control->getName() == "layerOpacitySlider" && layerManager != nullptr)
    {
        layerManager->invalidateAbove (&layer, false);
        layerManager->notifyRenderRequested();
    }
}

void LumetraAppComponent::renderRequested (bool showOverlay, const SxFloatRect* region)
{
    if (quietRenderOnce)
    {
        quietRenderOnce = false;
        showOverlay = false;
    }
    GenericAppComponentLayers::renderRequested (showOverlay, region);
}

//==============================================================================
// Document size

void LumetraAppComponent::buildDocumentSizeReadout (juce::Component& subToolContent)
{
    documentSizeAddon->buildReadout (&subToolContent);
    if (const auto& original = document.getBaseImage())
        documentSizeAddon->setDocumentSize ((float) original->width, (float) original->height);
}

void LumetraAppComponent::documentSizeApplied (DocumentSizeAddon*, SxFloatPoint size)
{
    documentSizeApplied ((int) std::lround (size.x), (int) std::lround (size.y));
}

bool LumetraAppComponent::canEditDocumentSize (DocumentSizeAddon*) { return canEditDocumentSize(); }

//==============================================================================
// Projects

lumetra::app::ProjectColourHistory* LumetraAppComponent::getProjectColourHistory() { return projectColours.get(); }

void LumetraAppComponent::showProject (lumetra::app::ProjectContents& contents, const juce::File& file)
{
    GenericAppComponentLayers::showProject (contents, file);
    if (onLayersChanged)
        onLayersChanged();
}
