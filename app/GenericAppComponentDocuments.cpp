// The main component's documents in and out: a photo opened (from the
// chooser, a drop or the command line), a new document started from it, the
// picture saved or applied to the host, and the plug-in hand-off that brings
// the host's picture in and hands the result back. The work is done by
// PhotoOpening and the parked original (app/documents/), picture saving
// (app/window/PictureSaving.h) and the hand-off session (app/handoff/).

#include "app/GenericAppComponent.h"

#include "app/GenericApplication.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PhotoOpening.h"
#include "app/window/PictureSaving.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "platform/gui/FileDialogs.h"

//==============================================================================
// Photos

bool GenericAppComponent::readPhoto (const juce::File& file, SxOpenedPicture& photo)
{
    return lumetra::app::PhotoOpening (&GenericAppComponent::showAlert).read (file, photo);
}

void GenericAppComponent::getPhoto()
{
    const auto file = lumetra::platform::FileDialogs::get().browseForFileToOpen (
        { "Image Selection", "*.jpg;*.jpeg;*.png;*.tiff;*.tif" });
    if (file.existsAsFile())
        openImage (file, false);
    if (useImageLocation && settings != nullptr)
        settings->setValue ("ImagePath", file.getFullPathName());
}

void GenericAppComponent::openImage (const juce::File& file, bool fitCanvas)
{
    // The photo is read before anything of the current document goes; one
    // that cannot be read (or could not be rendered in the memory free)
    // changes nothing, and the user is told why.
    SxOpenedPicture photo;
    if (! lumetra::app::PhotoOpening (&GenericAppComponent::showAlert).readOrTell (file, photo))
        return;

    if (settings != nullptr)
        settings->removeValue ("freshProjectUndoCount");
    currentImageFile = file;
    imageMetadata = photo.metadata;
    resolutionX = photo.resolutionX;
    resolutionY = photo.resolutionY;
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (file.getFileName());

    setPictures (std::move (photo.picture), nullptr);
    lumetra::app::parkFullSizeOriginal (*document.getBaseImage());
    newProjectFromImage (false);

    if (fitCanvas)
        startTimer (timerFitAfterOpen, 1500);
}

void GenericAppComponent::newProjectFromImage (bool markFresh)
{
    const auto original = document.getBaseImage();
    if (original == nullptr || layerManager == nullptr)
        return;
    if (markFresh && settings != nullptr)
        settings->setValue ("freshProject", true);

    const auto box = getPreviewBounds();
    auto preview = lumetra::app::PhotoOpening::makePreview (*original, (int) (box.right - box.left),
                                                            (int) (box.bottom - box.top), isHighQualityPreview());
    const int previewWidth = preview->width, previewHeight = preview->height;

    setActiveTool (nullptr);
    layerManager->removeAllLayers (true, true);
    layerManager->appendLayer (std::make_unique<StaticImageLayer>());
    setPictures (original, std::move (preview));

    // A plug-in host's selection at the preview's size, scaled the same way
    // (only a plug-in run has one).
    handoff.scaleMaskToPreview (previewWidth, previewHeight);

    effects.setCallback (this);

    showImage (document.getPreview().get());
    if (canvas != nullptr)
        canvas->fitToWindow (false);

    // main window (app/window/): the controls come on with the first picture
    if (! ui.firstImageWasShown)
    {
        ui.firstImageWasShown = true;
        firstImageShown();
    }

    selectFirstEffect();
    layerChanged();
    // ==== Online services: the notification check after enough saves ====
    if (settings != nullptr && readStoredInt (*settings, "currentSaveCount_v2", 0) > 5)
        startNotificationCheck();
    // ==== Online services: end ====
    startTimer (timerPresetPreviews, 100);
}

bool GenericAppComponent::saveOrApply()
{
    if (isHostMaskKind (hostKind))
        return handoff.isRequestLoaded() && applyToHost();

    const auto result = renderFullResolution();

    lumetra::app::PictureSaveContext context;
    context.settings = settings;
    context.useImageLocation = useImageLocation;
    context.currentImageFile = currentImageFile;
    context.renderOnly = renderOnly;
    context.renderOutputPath = renderOutputPath;
    context.resolutionX = resolutionX;
    context.resolutionY = resolutionY;
    context.metadata = imageMetadata;
    context.alert = &GenericAppComponent::showAlert;

    const auto target = lumetra::app::choosePictureSaveTarget (context);
    if (target == juce::File() || result == nullptr)
        return false;
    if (! lumetra::app::writeSavedPicture (*result, target, context))
        return false;
    if (! renderOnly)
        pictureSaved();
    return true;
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (isHost (1))
        return false;
    for (auto& name : files)
        if (lumetra::app::PhotoOpening::opensDroppedName (name, getProjectFileExtension()))
            return true;
    return false;
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        openImage (juce::File (files[0]), false);
}

//==============================================================================
// The plug-in hand-off

void GenericAppComponent::endHandoff (lumetra::app::HandoffStatus status)
{
    lumetra::app::HandoffSession::endProcess (status);
}

void GenericAppComponent::setUpExchangePaths()
{
    if (isHost (1))
        handoff.begin();
}

void GenericAppComponent::readExchangeHeader() { handoff.checkRequestOrEnd (hostKind); }

void GenericAppComponent::loadExchangeImage()
{
    if (! isHostMaskKind (hostKind))
        return;

    // The host's picture becomes the document's photo; its selection comes
    // with the session (the preview shows the unselected area unchanged).
    auto picture = handoff.readPictureOrEnd();
    currentImageFile = juce::File();
    imageMetadata.clear();
    resolutionX = resolutionY = 72.0f;
    setPictures (std::move (picture), nullptr);

    exchangeImageLoaded();
}

void GenericAppComponent::scheduleTestAutoApply()
{
    juce::Component::SafePointer<GenericAppComponent> self (this);
    lumetra::app::HandoffSession::scheduleTestAutoApply ([self]
    {
        if (self != nullptr)
            self->saveOrApply();
    });
}

void GenericAppComponent::exchangeImageLoaded()
{
    if (handoff.isReplay())
    {
        // A replayed action: the recorded settings, applied without asking.
        if (! replayHostAction (true))
            endHandoff (lumetra::app::HandoffStatus::damagedRequest);
        return;
    }

    newProjectFromImage (false);
    if (canvas != nullptr)
        canvas->fitToWindow (false);
    scheduleTestAutoApply();
}

bool GenericAppComponent::replayHostAction (bool startDocument)
{
    const bool replayed = handoff.replayInto (*layerManager, [this, startDocument] (const SxPropertySet& set)
    {
        suppressPreviewRender = true;
        if (startDocument)
            newProjectFromImage (false);
        // The same rebuild as an undo's or a preset's: the layers panel, the
        // controls and the tools let go of the layers it replaces.
        rebuildStackFrom (set, LayerSaveOptions::text());
    });
    return replayed && saveOrApply();
}

void GenericAppComponent::rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options)
{
    layerManager->readFromPropertySet (set, this, options);
}

bool GenericAppComponent::applyToHost()
{
    if (layerManager == nullptr)
        return false;

    using Outcome = lumetra::app::HandoffSession::ApplyOutcome;
    const auto outcome = handoff.apply (
        *layerManager, [this] (const SxPropertySet& set) { rebuildStackFrom (set, LayerSaveOptions::text()); },
        [this] { return renderFullResolution(); });
    if (outcome == Outcome::notRendered)
        showAlert ("Not Applied", "The picture could not be rendered.");
    else if (outcome == Outcome::notHandedBack)
        showAlert ("Not Applied", "The result could not be handed back to the host.");
    else
        GenericApplication::quitMessageLoop();
    return outcome == Outcome::applied;
}
