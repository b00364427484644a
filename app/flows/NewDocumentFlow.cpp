// How the product starts and clears documents: "New Project" with its
// unsaved-changes question, the new-project wizard and the document it asks
// for (a photo, a colour or a paper, always shown through the "Background"
// paper layer over a transparent base picture), projects with their
// background photo, the start-up tips and the change of the document's
// pixel size.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/ParkedOriginal.h"
#include "app/documents/RenderOnlyRun.h"
#include "core/content/SxResourcePack.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "online/SxInfoWizardController.h"

#include <new>

namespace
{
SxNewProjectWizardFactory& wizardFactorySlot()
{
    static SxNewProjectWizardFactory factory;
    return factory;
}

bool isStorableSize (int width, int height)
{
    return width >= 1 && height >= 1 && width <= sxMaxStoredImageSide && height <= sxMaxStoredImageSide;
}

juce::String sizeRangeText()
{
    return "Width and height must be whole numbers from 1 to " + juce::String (sxMaxStoredImageSide) + " pixels.";
}

const juce::StringArray& wizardTipTexts()
{
    static const juce::StringArray texts {
        "Use the Lasso tool to create a ripped shape by circling around on the image. If you rip out too much "
        "switch the tool to Add Rip to add the area back in.",
        "All images placed in the app get an edge.To remove the edge change Edge Style to None.",
        "Multiple images dropped in the app are auto-arranged to different angles and sizes. To square them up, "
        "use Reset on the Selection tool.",
        "Make word collages one letter at a time. Add wrinkle, curl and creases to make them lift off the surface.",
        "Turn off shadows by choosing the Light tool then checking off the Render Shadows box on the right.",
        "Create plain text by changing the Edge Style to None. This will remove the ripped paper around it.",
        "Remove shadows from the paper surface by turning down the Light Strength. Be careful when using this, it "
        "will effect the creases and folds.",
        "A robust 3D light engine allows for multiple light sources. Set them up to cast creative shadows or "
        "natural looking ones.",
        "Objects placed will automatically create a depth impression. If you want a little more depth, add a "
        "crease line to the image below the object.",
        "Add an artistic touch to your project!\r\nBy using two Shapes and two Objects a paper flower can quickly "
        "be made.",
        "Use your own clip-art and images saved with transparency (.png). Drop them in the app and apply rip, "
        "curl, wrinkles and folds.",
        "You can put an image into any shape by changing Background Style to Image. Use the Move Image tool to "
        "move, resize and rotate the image inside the shape.",
        "Free Lumetra Projects like a menu, business card, music cover, photo frame, scrapbook page and more are "
        "available. Use them as a basis to your design projects. Download them at: "
        "https://www.quorlan.com/lumetra/projects"
    };
    return texts;
}

juce::Image embeddedPicture (const juce::String& name)
{
    juce::Image image;
    if (auto picture = getImageNamed (name))
        picture->toJuceImage (image);
    return image;
}
} // namespace

//==============================================================================
// The wizard

void LumetraAppComponent::setNewProjectWizardFactory (SxNewProjectWizardFactory factory)
{
    wizardFactorySlot() = std::move (factory);
}

void LumetraAppComponent::showNewProjectWizard()
{
    if (isHost (1) || newProjectWizard != nullptr)
        return;

    auto& factory = wizardFactorySlot();

    juce::Array<juce::Image> pictures;
    for (int i = 1; i <= 13; ++i)
        pictures.add (embeddedPicture (juce::String::formatted ("Rip_ProjectWizard_%02d", i)));

    juce::Component* wizard = nullptr;
    if (factory)
    {
        wizard = factory (*this, pictures, "infoPage", wizardTipTexts());
    }
    else
    {
        // The program's own start screen; "More Info..." opens the info page.
        auto* page = new SxNewProjectWizard (this, pictures, "infoPage", wizardTipTexts());
        juce::Component::SafePointer<LumetraAppComponent> self (this);
        page->openInfoLink = [self] (const juce::String&)
        {
            if (self != nullptr)
                self->openInfoPage();
        };
        page->buildPage();
        wizard = page;
    }
    if (wizard == nullptr)
        return;

    newProjectWizard = wizard;
    addAndMakeVisible (wizard);
    sxSetBounds (*wizard, "(effectControlComponent.left / 2) - (780 / 2), ((presetControlComponent.top) / 2) - 238, "
                          "left + 868, top + 544");
}

void LumetraAppComponent::closeNewProjectWizard()
{
    if (newProjectWizard == nullptr)
        return;

    auto* wizard = newProjectWizard.getComponent();
    removeChildComponent (wizard);
    wizardClosed (wizard);
    delete wizard;
}

void LumetraAppComponent::wizardClosed (juce::Component*) { newProjectWizard = nullptr; }

bool LumetraAppComponent::perform (const InvocationInfo& info)
{
    if (info.commandID == commandHidePanels)
        if (auto* wizard = dynamic_cast<SxNewProjectWizard*> (newProjectWizard.getComponent()))
            if (wizard->moveFocusBetweenSizeEditors())
                return true;
    return GenericAppComponentLayers::perform (info);
}

void LumetraAppComponent::openProjectRequested (juce::Component*) { openChooser(); }

void LumetraAppComponent::comboItemChosen (const juce::String& boxName, int index)
{
    if (boxName == "openProjectImageComboBox" && index == 2)
        newProject (true);
    else
        GenericAppComponentLayers::comboItemChosen (boxName, index);
}

//==============================================================================
// New project and reset

void LumetraAppComponent::newProject (bool resetWhenFresh)
{
    if (isWizardShowing())
        return;

    auto& session = getProjectSession();
    const bool unsaved = session.hasUnsavedChanges();

    // Cancel, a cancelled or failed save, or a save that opens the new
    // project itself afterwards: nothing more here.
    if (! session.confirmBeforeOpening (lumetra::app::ProjectSession::newProjectRequest))
        return;

    if (unsaved || resetWhenFresh)
        resetWorkspace();
    showNewProjectWizard();
}

void LumetraAppComponent::resetWorkspace()
{
    dropLayerControls();
    setActiveTool (nullptr);

    setPictures (nullptr, nullptr);
    setDocumentPhoto (nullptr);
    lastAddedLayer = nullptr;

    if (layerManager != nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        layerManager->removeAllLayers (true, true);
    }
    if (onLayersChanged)
        onLayersChanged();

    resetUndo();
    showImage (nullptr);
    if (settings != nullptr)
    {
        settings->setValue ("freshProject", true);
        settings->removeValue ("freshProjectUndoCount");
    }
}

//==============================================================================
// The document the wizard asks for

void LumetraAppComponent::setUpBackgroundLayer (int mode, const juce::String& photoPath, SxPixel colour,
                                                const juce::String& paperName)
{
    auto* layer = layerManager != nullptr ? dynamic_cast<Ripify*> (layerManager->getLayer (1)) : nullptr;
    if (layer == nullptr || document.getPreview() == nullptr)
        return;

    setUpBackgroundPaperLayer (*layer, photoPath, document.getPreview()->width, document.getPreview()->height);
    if (mode == 1)
    {
        layer->backgroundImagePath = {};
        layer->backgroundColor = colour;
        layer->imageStyleMode = 1;
    }
    else if (mode == 2)
    {
        layer->backgroundImagePath = {};
        layer->paperTextureImagePath = paperName;
        layer->imageStyleMode = 2;
    }

    if (selectedLayerControls != nullptr && controlsLayer == layer)
    {
        selectedLayerControls->updateControls();
        selectedLayerControls->updateControlStates();
    }
}

void LumetraAppComponent::showDocumentSize (int width, int height)
{
    shownDocumentSize = { width, height };
    if (onDocumentSizeShown)
        onDocumentSizeShown (width, height);
}

void LumetraAppComponent::pushFirstSnapshot()
{
    // The first snapshot of the new document keeps it fresh.
    resetUndo();
    if (settings != nullptr)
    {
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("freshProject", true);
    }
    layerChanged();
}

void LumetraAppComponent::newProjectRequested (const SxNewProjectSettings& request)
{
    newProjectWizard = nullptr;

    const juce::File file = request.imageFile;
    if (request.backgroundMode == 0 && lumetra::app::isProjectPath (file.getFullPathName(), getProjectFileExtension())
        && hostKind == hostStandalone)
    {
        openProject (file);
        return;
    }

    // Everything is read and made before the current document goes.
    SxOpenedPicture photo;
    SxRef<SxImageRgbaBytes> base;
    if (request.backgroundMode == 0)
    {
        if (! readPhoto (file, photo) || photo.picture == nullptr)
        {
            showAlert ("New Project", "The picture " + file.getFullPathName() + " could not be read.");
            return;
        }
        base = sxMakeRef<SxImageRgbaBytes> (photo.picture->width, photo.picture->height);
    }
    else
    {
        if (! isStorableSize (request.width, request.height))
        {
            showAlert ("New Project", sizeRangeText());
            return;
        }
        try
        {
            base = sxMakeRef<SxImageRgbaBytes> (request.width, request.height);
        }
        catch (const std::bad_alloc&)
        {
            base.reset();
        }
    }
    if (base == nullptr || base->isNull())
    {
        showAlert ("New Project", "There is not enough memory for a document of that size.");
        return;
    }

    if (settings != nullptr)
    {
        settings->setValue ("freshProject", true);
        settings->setValue ("ImagePath", request.backgroundMode == 0 ? file.getFullPathName() : juce::String());
        settings->removeValue ("freshProjectUndoCount");
    }
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (request.backgroundMode == 0 ? file.getFileName() : juce::String());

    dropLayerControls();
    currentImageFile = juce::File();
    imageMetadata.clear();
    resolutionX = resolutionY = 72.0f;
    if (request.backgroundMode == 0)
    {
        imageMetadata = photo.metadata;
        resolutionX = photo.resolutionX;
        resolutionY = photo.resolutionY;
        setDocumentPhoto (std::move (photo.picture));
    }
    else
    {
        setDocumentPhoto (nullptr);
    }

    setPictures (std::move (base), nullptr);
    lumetra::app::parkFullSizeOriginal (*document.getBaseImage());
    newProjectFromImage (false);
    setUpBackgroundLayer (request.backgroundMode, request.backgroundMode == 0 ? file.getFullPathName() : juce::String(),
                          request.colour, request.paperName);
    requestRender();

    pushFirstSnapshot();
    if (onLayersChanged)
        onLayersChanged();
    showDocumentSize (document.getBaseImage()->width, document.getBaseImage()->height);
}

//==============================================================================
// Projects

void LumetraAppComponent::openProject (const juce::File& file)
{
    closeNewProjectWizard();
    GenericAppComponentLayers::openProject (file);
    if (const auto& original = document.getBaseImage())
        showDocumentSize (original->width, original->height);
}

void LumetraAppComponent::readProjectFields (lumetra::app::ProjectContents& contents)
{
    setDocumentPhoto (contents.backgroundImage);
}

//==============================================================================
// Start-up tips

void LumetraAppComponent::showStartupTips()
{
    juce::Array<juce::Image> pages;
    for (auto* name : { "Rip_Info-01", "Rip_Info-02", "Rip_Info-04", "Rip_Info-05", "Rip_Info-06", "Rip_Info-07",
                        "Rip_Info-08", "Rip_Info-09", "Rip_Info-10" })
        pages.add (embeddedPicture (name));
    SxInfoWizardController::open (pages, "lumetraStartupTips", true, "infoPage", 680, 477);
}

//==============================================================================
// Document size

bool LumetraAppComponent::canEditDocumentSize() const
{
    if (isWizardShowing() || document.getBaseImage() == nullptr)
        return false;
    return hostKind != hostPhotoshop;
}

bool LumetraAppComponent::documentSizeApplied (int width, int height)
{
    if (! canEditDocumentSize() || layerManager == nullptr)
        return false;

    if (! isStorableSize (width, height))
    {
        showAlert ("Document Size Not Changed", sizeRangeText());
        return false;
    }

    // The new pictures are made before anything of the document changes.
    SxRef<SxImageRgbaBytes> resized, preview;
    try
    {
        resized = document.getBaseImage()->clone();
        if (resized != nullptr)
            resized->resize (width, height, SxResampleType (3));

        const auto box = getPreviewBounds();
        const auto size = computePreviewSize (width, height, (int) (box.right - box.left), (int) (box.bottom - box.top));
        preview = sxMakeRef<SxImageRgbaBytes> (size.x, size.y);
        if (resized != nullptr && ! resized->isNull() && preview != nullptr && ! preview->isNull())
            preview->resampleFrom (*resized, { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f },
                                   { 0.0f, 0.0f, (float) size.x - 1.0f, (float) size.y - 1.0f }, SxResampleType (3));
    }
    catch (const std::bad_alloc&)
    {
        resized.reset();
    }

    if (resized == nullptr || resized->isNull() || resized->width != width || resized->height != height
        || preview == nullptr || preview->isNull())
    {
        showAlert ("Document Size Not Changed", "There is not enough memory for a document of that size.");
        return false;
    }

    resetUndo();

    SxPropertySet set;
    layerManager->writeToPropertySet (set, LayerSaveOptions::memory());
    if (layerManager->getSelectedLayers().size() == 1)
        setPropertyInt (set, "ActiveUndoLayer", layerManager->getSelectedLayerIndex());

    setActiveTool (nullptr);
    dropLayerControls();

    setPictures (std::move (resized), nullptr);
    lumetra::app::parkFullSizeOriginal (*document.getBaseImage());

    layerManager->removeAllLayers (true, true);
    layerManager->appendLayer (std::make_unique<StaticImageLayer>());
    setPictures (document.getBaseImage(), std::move (preview));
    showImage (document.getPreview().get());
    if (canvas != nullptr)
        canvas->fitToWindow (false);

    setActiveTool (nullptr);
    layerManager->readFromPropertySet (set, this, LayerSaveOptions::memory());
    // The reader's base layer shows the new preview.
    setPictures (document.getBaseImage(), document.getPreview());

    if (onLayersChanged)
        onLayersChanged();
    syncLayerControlsToSelection();

    showDocumentSize (width, height);
    layerChanged();
    return true;
}
