// The product's additions to the main window's parts (the main placement
// tool, the document size readout) and the layers edition's final tooltips.
// The parts themselves are built by app/window/MainWindowBuilder.h.

#include "app/program/LumetraAppComponent.h"

#include "canvas/GenericAppDocument.h"
#include "panels/layerlist/LayerController.h"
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
    ui.mainPlacementTool = createMainPlacementTool();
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
    if (auto* panel = getLayerController())
    {
        if (auto* listener = dynamic_cast<LayerChangedDelegate*> (&tool))
            panel->addLayerChangedDelegate (listener);
        panel->update();
    }

    if (ui.subToolContent != nullptr)
        buildDocumentSizeReadout (*ui.subToolContent);

    if (ui.toolStrip != nullptr)
    {
        ui.toolStrip->rebuildTools (true, true);
        ui.toolStrip->setEnabled (ui.controlsEnabled); // the rebuild dropped its cover
    }
}

void GenericAppComponentLayers::setUpWindowTooltips()
{
    struct Replacement
    {
        const char* name;
        const char* tooltip;
    };
    static const Replacement replacements[] = {
        { "getPhotoButton", "Load a photo or project from your hard drive" },
        { "savePhotoButton", "Save your image or project to your hard drive" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "panTool", "Move your image within the app (spacebar)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };

    juce::Array<juce::SettableTooltipClient*> clients;
    for (auto* c : { (juce::Component*) ui.getPhotoButton, (juce::Component*) ui.savePhotoButton,
                     (juce::Component*) ui.cropButton, (juce::Component*) ui.zoomInButton,
                     (juce::Component*) ui.panTool.get(), (juce::Component*) ui.zoomOutButton,
                     (juce::Component*) ui.redoButton, (juce::Component*) ui.originalButton,
                     (juce::Component*) ui.infoButton, (juce::Component*) ui.productsButton,
                     (juce::Component*) ui.leftArrowButton })
    {
        if (c == nullptr)
            continue;
        for (auto& r : replacements)
            if (c->getName() == r.name)
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
                    client->setTooltip (r.tooltip);
    }
}
