// The product's own operations: its layer types and first effect, the
// placed-picture box, the built-in presets, and how a dropped photo or the
// host's picture starts a document drawn by the "Background" paper layer.
// Its panels, tools, presets and flows are wired in app/window/ and
// app/flows/.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/BuiltInPresets.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PresetFile.h"
#include "app/documents/RenderOnlyRun.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "panels/layerlist/LayerController.h"

void LumetraAppComponent::registerLayerPrototypes()
{
    GenericAppComponentLayers::registerLayerPrototypes();
    addLumetraEffects (effects);
}

void LumetraAppComponent::selectFirstEffect() { selectEffect (0, false); }

SxFloatRect LumetraAppComponent::getMaxPlacedImageSize() const
{
    const int choice = settings != nullptr ? settings->getIntValue ("RenderSize", 2) : 2;
    const float side = choice == 0 ? 850.0f : choice == 1 ? 1400.0f : 2400.0f;
    return { 0.0f, 0.0f, side, side };
}

LumetraAppComponent::~LumetraAppComponent()
{
    // A preview render still running reads the layers, their controls' and
    // the document's pictures: it ends before any of them goes.
    stopRunningRender();
    // ---- layer controls: they go before the layers they show ----
    dropLayerControls();
    // ---- end layer controls ----
    // ---- panels: the layers panel asks nothing more of this component ----
    if (auto* panel = getLayerController())
        panel->setDelegate (nullptr);
    onLayersChanged = nullptr;
    onLayerControlsChanged = nullptr;
    // ---- end panels ----
    // The layers may still ask for the photo while the stack goes.
    if (layerManager != nullptr)
        for (int i = 0; i < layerManager->getNumLayers(); ++i)
            if (auto* layer = layerManager->getLayer (i))
                if (layer->getCallback() == this)
                    layer->setCallback (nullptr);
}

bool LumetraAppComponent::hasDocument() const
{
    return layerManager != nullptr && layerManager->getNumLayers() > 0
           && dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) != nullptr && document.getPreview() != nullptr;
}

void LumetraAppComponent::openImage (const juce::File& file, bool)
{
    currentImageFile = file;
    filesDropped (juce::StringArray (file.getFullPathName()), 0, 0);
}

void LumetraAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // ---- document flows ----
    closeNewProjectWizard();
    // ---- end document flows ----
    if (files.isEmpty())
        return;

    if (hasDocument())
    {
        addDroppedPictureLayers (files);
        return;
    }

    const juce::File file (files[0]);
    if (file.getFileExtension() == "." + getProjectFileExtension() && hostKind == hostStandalone)
    {
        openProject (file);
        if (settings != nullptr)
            settings->setValue ("ImagePath", file.getFullPathName());
        return;
    }

    // Read first: a photo that cannot be read changes nothing.
    SxOpenedPicture photo;
    if (! readPhoto (file, photo))
        return;
    auto base = sxMakeRef<SxImageRgbaBytes> (photo.picture->width, photo.picture->height);
    if (base == nullptr || base->isNull())
        return;

    if (settings != nullptr)
        settings->setValue ("ImagePath", file.getFullPathName());
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());
    // The photo that starts the document is the current image file (saves
    // and send-to name their pictures after it).
    currentImageFile = file;
    imageMetadata = photo.metadata;
    resolutionX = photo.resolutionX;
    resolutionY = photo.resolutionY;

    setDocumentPhoto (std::move (photo.picture));
    setPictures (std::move (base), nullptr);
    lumetra::app::parkFullSizeOriginal (*document.getBaseImage());
    newProjectFromImage (false);

    if (auto* paper = dynamic_cast<Ripify*> (layerManager->getLayer (1)); paper != nullptr && document.getPreview() != nullptr)
        setUpBackgroundPaperLayer (*paper, file.getFullPathName(), document.getPreview()->width, document.getPreview()->height);
    // The first undo state is the document with its photo in place.
    pushFirstSnapshot();
    if (onLayersChanged) // panels: the rows show the named "Background" layer
        onLayersChanged();
    requestRender();
}

void LumetraAppComponent::exchangeImageLoaded()
{
    // ---- document flows ----
    closeNewProjectWizard();
    // ---- end document flows ----
    const auto hostPicture = document.getBaseImage();
    if (hostPicture == nullptr)
        return;

    // The host's picture becomes the document's photo; the original under
    // the paper layers is transparent white of its size.
    setDocumentPhoto (hostPicture->clone());
    auto base = sxMakeRef<SxImageRgbaBytes> (hostPicture->width, hostPicture->height);
    if (document.getPhoto() == nullptr || base == nullptr || base->isNull())
        endHandoff (lumetra::app::HandoffStatus::damagedRequest);
    base->fill (0x00FFFFFFu);
    currentImageFile = juce::File();
    setPictures (std::move (base), nullptr);

    if (handoff.isReplay())
    {
        if (! replayHostAction (true))
            endHandoff (lumetra::app::HandoffStatus::damagedRequest);
        return;
    }

    lumetra::app::parkFullSizeOriginal (*document.getBaseImage());
    newProjectFromImage (false);
    if (auto* paper = dynamic_cast<Ripify*> (layerManager->getLayer (1)); paper != nullptr && document.getPreview() != nullptr)
    {
        setUpBackgroundPaperLayer (*paper, {}, document.getPreview()->width, document.getPreview()->height);
        // The photo keeps its own proportions, as a replay of this document
        // places it.
        auto& item = paper->getBackgroundItem();
        const float aspect = (float) document.getPhoto()->width / (float) document.getPhoto()->height;
        if (aspect < 1.0f)
            item.scale.y = item.scale.x / aspect;
        else
            item.scale.x = item.scale.y * aspect;
        item.update();
    }
    pushFirstSnapshot(); // the first undo state holds the host's picture
    if (onLayersChanged) // panels
        onLayersChanged();
    requestRender();
    scheduleTestAutoApply();
}

void LumetraAppComponent::addDroppedPictureLayers (const juce::StringArray& files)
{
    const auto& categories = effects.getCategories();
    auto* category = categories.empty() ? nullptr : &categories.front();
    if (category == nullptr || category->categoryPrototypes.isEmpty())
        return;

    const auto& preview = document.getPreview();
    const float w = (float) preview->width, h = (float) preview->height;
    auto& random = juce::Random::getSystemRandom();
    for (auto& path : files)
    {
        const juce::File file (path);
        if (file.getFileExtension().toLowerCase() == ".qrp")
            continue;

        auto* layer = category->categoryPrototypes[0]->createNewInstance();
        layer->randomizeSettings();
        layer->setManager (layerManager);
        layer->setCallback (this);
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
            paper->setBackgroundImage (nullptr, file.getFullPathName());
        }
        layer->setNeedsRender (true);
        const int selected = layerManager->getSelectedLayerIndex();
        auto* inserted = selected < 0 ? layerManager->appendLayer (std::unique_ptr<Layer> (layer))
                                      : layerManager->insertLayerAt (std::unique_ptr<Layer> (layer), selected);
        layerManager->invalidateFrom (inserted, false);
    }
    if (onLayersChanged) // panels
        onLayersChanged();
    // The new sheets are a change of the document: undo takes them away.
    layerChanged();
    requestRender();
}

//==============================================================================
// Built-in presets

void LumetraAppComponent::setUpPresetFolders (bool refresh)
{
    lumetra::app::setUpBuiltInPresets (lumetra::app::getPresetFolder(), refresh);
}

void LumetraAppComponent::refreshPresets()
{
    setUpPresetFolders (true);
}
