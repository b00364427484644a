// The layer rows: the add menu's prototypes, adding a layer from it (with the
// first render on timer 'RIPL'), the row operation that puts a new layer into
// the stack, "Select All", and the placement tool's selection and removal,
// all through the layers panel.

#include "app/flows/LayerPanelFlow.h"

#include "app/documents/DocumentMemory.h"
#include "app/documents/PhotoOpening.h"
#include "app/effects/EffectCatalogue.h"
#include "app/flows/SheetOnDocument.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "panels/layerlist/LayerController.h"

#include <juce_events/juce_events.h>

#include <cmath>

LayerPanelFlow::LayerPanelFlow (LayerPanelFlowOwner& o) : owner (o) {}

LayerController* LayerPanelFlow::createPanel (LayerControllerDelegate& delegate, LayerManager* stack, LayerCallback& callback)
{
    auto* panel = new LayerController();
    panel->setDelegate (&delegate);
    panel->setLayerManager (stack);
    panel->setLayerCallback (&callback);
    panel->setComponentID ("layerContainer");
    return panel;
}

void LayerPanelFlow::showRows()
{
    if (auto* panel = owner.getLayersPanel())
    {
        panel->update();
        panel->scrollToSelectedRow();
    }
}

void LayerPanelFlow::rowControlChanged (Layer& layer, juce::Component* control)
{
    // The row has set the layer's opacity: the composite is drawn again.
    auto* stack = owner.getLayerManager();
    if (control != nullptr && control->getName() == "layerOpacitySlider" && stack != nullptr)
    {
        stack->invalidateAbove (&layer, false);
        stack->notifyRenderRequested();
    }
}

juce::StringArray LayerPanelFlow::listLayerPrototypes() const
{
    juce::StringArray names;
    const auto& categories = owner.getEffects().getCategories();
    if (! categories.empty())
        for (auto* prototype : categories.front().categoryPrototypes)
            names.add (prototype->getTypeName());
    return names;
}

Layer* LayerPanelFlow::addLayerRow (Layer* layer)
{
    std::unique_ptr<Layer> added (layer);
    auto* panel = owner.getLayersPanel();
    if (added == nullptr || panel == nullptr || owner.getLayerManager() == nullptr)
        return nullptr;

    // The row comes with the layer: the panel selects it (its controls
    // follow) and records the undo state.
    auto* row = panel->addLayerRow (std::move (added), -1);
    return row != nullptr ? &row->getLayer() : nullptr;
}

bool LayerPanelFlow::layersFitInMemory (const lumetra::app::LayersMemory& added, const juce::String& title,
                                        const juce::String& refusal)
{
    if (owner.getLayerManager() == nullptr || added.layers <= 0)
        return true;
    const auto problem = owner.memoryProblemWith (added);
    if (problem.isEmpty())
        return true;
    owner.showAlert (title, refusal + ": " + problem + ".");
    return false;
}

Layer* LayerPanelFlow::addLayerFromPrototypeIndex (int index)
{
    const auto& categories = owner.getEffects().getCategories();
    if (categories.empty() || ! juce::isPositiveAndBelow (index, categories.front().categoryPrototypes.size()))
        return nullptr;

    // Before anything is made: the document with the layer must still fit,
    // the layer counted by its kind wherever it will lie.
    auto* prototype = categories.front().categoryPrototypes[index];
    if (prototype == nullptr
        || ! layersFitInMemory (lumetra::app::newLayerMemory (prototype->getClassName()), "Layer Not Added",
                                "The layer was not added"))
        return nullptr;

    auto* layer = owner.cloneLayerPrototype (prototype);
    if (layer == nullptr)
        return nullptr;
    lastAddedLayer = layer;

    auto* preview = owner.getDocumentPreview();
    auto& random = juce::Random::getSystemRandom();
    if (auto* paper = dynamic_cast<Ripify*> (layer))
    {
        // Colour or paper, with equal chance.
        paper->imageStyleMode = 1 + (int) std::floor (2.0f * random.nextFloat());
        paper->getBackgroundItem().isFreeFormAspect = paper->getRipItem().isFreeFormAspect = true;

        // A plain paper sheet gets its own size and place.
        if (paper->getClassName() == LayerClassNames::paper && preview != nullptr)
        {
            const float w = (float) preview->width, h = (float) preview->height;
            const float a = random.nextFloat();
            const float s = 0.45f * a + 0.2f;
            const float ry = random.nextFloat();
            const float rx = random.nextFloat();
            for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
            {
                placement->scale = { w * s, h * s };
                placement->center = { w * (0.6f * rx + 0.25f), h * (0.6f * ry + 0.25f) };
                placement->update();
            }
        }
    }

    // A shape's picture placement follows the style just drawn; a new tape
    // strip gets its own place on the document.
    if (auto* shape = dynamic_cast<RipShapeLayer*> (layer))
        shape->applyImageStyle();
    if (auto* tape = dynamic_cast<TapeEffect*> (layer))
        tape->placeNewStrip (preview);

    owner.startFirstRenderTimer();
    auto* added = addLayerRow (layer);
    if (added == nullptr)
        lastAddedLayer = nullptr;
    return added;
}

bool LayerPanelFlow::addDroppedPictureLayers (const juce::StringArray& files)
{
    return addDroppedPictureLayers (files, {}, lumetra::app::PhotoOpening::Others::nothingCameIn);
}

bool LayerPanelFlow::addDroppedPictureLayers (const juce::StringArray& files, const juce::StringArray& refusedBefore,
                                              lumetra::app::PhotoOpening::Others before)
{
    auto* stack = owner.getLayerManager();
    auto* preview = owner.getDocumentPreview();
    const auto& categories = owner.getEffects().getCategories();
    auto* category = categories.empty() ? nullptr : &categories.front();
    if (category == nullptr || category->categoryPrototypes.isEmpty() || stack == nullptr || preview == nullptr)
        return false;

    // The pictures are read only when the document can hold them all.
    // Each becomes a paper sheet holding its picture.
    lumetra::app::LayersMemory pictures;
    for (auto& path : files)
        if (juce::File (path).getFileExtension().toLowerCase() != ".qrp")
            pictures += lumetra::app::newLayerMemory (category->categoryPrototypes[0]->getClassName(),
                                                      lumetra::app::droppedPictureBytes (juce::File (path)));
    if (! layersFitInMemory (pictures, "Picture Not Added",
                             pictures.layers == 1 ? "The picture was not added" : "The pictures were not added"))
        return false;

    // Each picture is read before its sheet is made, as a photo that starts
    // a document is: a file that holds no picture this program opens adds
    // nothing (no empty sheet named after it), and the user is told why in
    // the words every way into a document uses.
    const lumetra::app::PhotoOpening reader ([this] (const juce::String& title, const juce::String& message)
                                             { owner.showAlert (title, message); });
    auto refused = refusedBefore;
    int added = 0;
    const float w = (float) preview->width, h = (float) preview->height;
    auto& random = juce::Random::getSystemRandom();
    for (auto& path : files)
    {
        const juce::File file (path);
        if (file.getFileExtension().toLowerCase() == ".qrp")
            continue;

        SxOpenedPicture picture;
        if (! reader.read (file, picture))
        {
            refused.add (picture.error);
            continue;
        }

        auto* layer = category->categoryPrototypes[0]->createNewInstance();
        layer->randomizeSettings();
        layer->setManager (stack);
        layer->setCallback (&owner.getLayerCallback());
        layer->name = file.getFileNameWithoutExtension();
        if (auto* paper = dynamic_cast<Ripify*> (layer))
        {
            paper->documentChanged (*preview, false);
            const float s = 0.45f * random.nextFloat() + 0.2f;
            const double angle = 0.2 * random.nextFloat() - 0.1;
            const float r3 = random.nextFloat(), r4 = random.nextFloat();
            for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
            {
                placement->scale = { w * s, h * s };
                placement->orientation = angle;
                placement->center = { w * (0.6f * r4 + 0.25f), h * (0.6f * r3 + 0.25f) };
                placement->update();
            }
            paper->adoptBackgroundImage (std::move (picture.picture), file.getFullPathName());
            lumetra::app::keepSheetOnDocument (*paper, w, h);
        }
        layer->setNeedsRender (true);
        // As a layer of the add menu comes in: directly above the selected
        // layer (on top of the stack when none is selected), with its row,
        // selected with its controls shown, and an undo step of its own. So
        // the next picture goes directly above this one.
        if (auto* inserted = addLayerRow (layer))
        {
            stack->invalidateFrom (inserted, false);
            ++added;
        }
    }

    if (! refused.isEmpty())
        owner.showAlert ("Photo Not Opened",
                         lumetra::app::PhotoOpening::notOpenedMessage (
                             refused, added > 0 && before != lumetra::app::PhotoOpening::Others::filesOpened
                                          ? lumetra::app::PhotoOpening::Others::picturesCameIn
                                          : before));
    if (added > 0)
        owner.requestRender();
    return added > 0;
}

void LayerPanelFlow::firstLayerRenderDue()
{
    // The layer may have gone meanwhile.
    // (findLayer answers the layer count for a layer it does not hold.)
    auto* stack = owner.getLayerManager();
    if (lastAddedLayer != nullptr && stack != nullptr && stack->findLayer (lastAddedLayer) < stack->getNumLayers())
        lastAddedLayer->requestRender();
}

void LayerPanelFlow::layerGoes (Layer& layer)
{
    if (lastAddedLayer == &layer)
        lastAddedLayer = nullptr;
}

void LayerPanelFlow::selectAll()
{
    // The panel's own select-all: every row selected, no single layer's
    // controls, and every layer-changed listener told (the placement tool
    // frames the whole selection, as after Ctrl-clicking each row).
    if (auto* panel = owner.getLayersPanel())
        panel->selectAllLayers();
}

void LayerPanelFlow::selectLayerRow (Layer* layer, bool additive)
{
    if (auto* panel = owner.getLayersPanel())
        panel->selectLayerRow (layer, additive);
}

void LayerPanelFlow::deleteLayerRow (Layer* layer)
{
    // The panel has no row for the photo layer, which stays; a layer without
    // a row changes nothing and makes no undo step.
    auto* panel = owner.getLayersPanel();
    if (panel == nullptr || panel->findRowForLayer (layer) == nullptr)
        return;
    panel->deleteLayerRow (layer);
    recordDeletionSnapshot();
}

void LayerPanelFlow::recordDeletionSnapshot()
{
    // The placement frame's close button deletes every selected sheet, one
    // row at a time: the deletions become one undo step, recorded once they
    // are all done.
    if (deletionSnapshotPending)
        return;
    deletionSnapshotPending = true;
    juce::MessageManager::callAsync ([safe = juce::WeakReference<LayerPanelFlow> (this)]
                                     {
                                         if (auto* self = safe.get())
                                         {
                                             self->deletionSnapshotPending = false;
                                             self->owner.layerChanged();
                                         }
                                     });
}

void LayerPanelFlow::removeSelectedLayers()
{
    // As the panel's own remove button.
    if (auto* panel = owner.getLayersPanel())
    {
        juce::TextButton remove ("removeLayerButton");
        panel->controlChanged (&remove);
    }
}
