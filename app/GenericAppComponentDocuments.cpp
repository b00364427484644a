// The main component's documents in and out: a photo, a project, a drop and
// the host's picture handed to the document session (app/session/), which
// opens them; the window's side of its changes; the picture saved or applied
// to the host, and the plug-in hand-off that brings the host's picture in and
// hands the result back (app/window/PictureSaving.h, app/handoff/).

#include "app/GenericAppComponent.h"

#include "app/GenericApplication.h"
#include "app/ThreadedActivityWindow.h"
#include "app/documents/ParkedOriginal.h"
#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectFile.h"
#include "app/preview/PreviewRenderer.h"
#include "app/window/PictureSaving.h"
#include "app/window/UserAlerts.h"
#include "core/support/SxRenderMemory.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "platform/gui/FileDialogs.h"

//==============================================================================
// Photos: the document session opens them

void GenericAppComponent::getPhoto()
{
    const auto file = lumetra::platform::FileDialogs::get().browseForFileToOpen (
        { "Image Selection", "*.jpg;*.jpeg;*.png;*.tiff;*.tif" });
    if (file.existsAsFile())
        openImage (file, false);
    // The remembered place is the document's: a photo that came in as a
    // layer of the open document does not rename it.
    if (useImageLocation && settings != nullptr && session.getPictureFile() == file)
        settings->setValue ("ImagePath", file.getFullPathName());
}

void GenericAppComponent::openImage (const juce::File& file, bool fitCanvas)
{
    if (session.openPhoto (file, fitCanvas))
        startTimer (timerFitAfterOpen, 1500);
}

void GenericAppComponent::openProject (const juce::File& file)
{
    if (isLayersMode())
        session.openProject (file);
}

void GenericAppComponent::openNamedFiles (const juce::StringArray& paths, const juce::StringArray& refused)
{
    if (session.getOptions().paperDocuments)
    {
        session.filesDropped (paths, refused);
        return;
    }
    if (! refused.isEmpty())
        lumetra::app::showUserAlert ("Photo Not Opened", lumetra::app::PhotoOpening::notOpenedMessage (refused, false));
    if (paths.isEmpty())
        return;
    const juce::File file (paths[0]);
    if (lumetra::app::isProjectFileName (file.getFileName(), getProjectFileExtension()))
        openProject (file);
    else
        openImage (file, true);
}

//==============================================================================
// The window's side of the document session

void GenericAppComponent::DocumentSide::stopRenderBeforeEdit()
{
    component.getObjects().previewRenderer().stopRenderBeforeEdit();
}

void GenericAppComponent::DocumentSide::setWindowName (const juce::String& name)
{
    // A document without a name of its own (a colour or paper one, or none)
    // is the program's window: a window without a title is "Unnamed Window"
    // in the title bar.
    if (auto* window = component.getTopLevelComponent(); window != nullptr && window != &component)
        window->setName (name.isNotEmpty() ? name : component.getProductName());
}

void GenericAppComponent::DocumentSide::showPicture (SxImageRgbaBytes* picture, bool fit)
{
    // The prototypes report to the document that the component shows.
    if (picture != nullptr)
        component.effects.setCallback (&component.session.getLayerCallback());
    component.showImage (picture);
    if (fit && component.canvas != nullptr)
        component.canvas->fitToWindow (false);
}

void GenericAppComponent::DocumentSide::stackStarted()
{
    // main window (app/window/): the controls come on with the first picture
    auto& ui = component.ui;
    if (! ui.firstImageWasShown)
    {
        ui.firstImageWasShown = true;
        component.firstImageShown();
    }

    component.selectFirstEffect();
    // ==== Online services: the notification check after enough saves ====
    if (auto* settings = component.settings; settings != nullptr && readStoredInt (*settings, "currentSaveCount_v2", 0) > 5)
        component.startNotificationCheck();
    // ==== Online services: end ====
    component.startTimer (timerPresetPreviews, 100);
}

bool GenericAppComponent::saveOrApply()
{
    if (isHostMaskKind (hostKind))
    {
        // The plug-in run: the result goes back to the host, which ends the run.
        if (! handoff.isRequestLoaded() || layerManager == nullptr)
            return false;

        using Outcome = lumetra::app::HandoffSession::ApplyOutcome;
        const auto outcome = handoff.apply (
            *layerManager, [this] (const SxPropertySet& set) { session.rebuildStackFrom (set, LayerSaveOptions::text()); },
            [this] { return renderFullResolution(); });
        // Refused: the document stays as it is, to be applied again or left
        // with Quit, which tells the host that nothing was applied.
        if (outcome == Outcome::notRendered)
            lumetra::app::showUserAlert ("Not Applied", "The picture could not be rendered.");
        else if (outcome == Outcome::notHandedBack)
            lumetra::app::showUserAlert ("Not Applied", "The result could not be handed back to the host.");
        else if (outcome == Outcome::outOfMemory)
        {
            const auto problem = renderOutOfMemoryProblem();
            lumetra::app::showUserAlert ("Not Applied", "Nothing was applied to the host's picture: " + problem
                                                            + ". The document is kept as it was.");
        }
        else
            GenericApplication::quitMessageLoop();
        return outcome == Outcome::applied;
    }

    const auto result = renderFullResolution();

    lumetra::app::PictureSaveContext context;
    context.settings = settings;
    context.useImageLocation = useImageLocation;
    context.currentImageFile = session.getPictureFile();
    context.renderOnly = renderOnly;
    context.renderOutputPath = renderOutputPath;
    context.resolutionX = session.getResolutionX();
    context.resolutionY = session.getResolutionY();
    context.metadata = session.getMetadata();
    context.alert = &lumetra::app::showUserAlert;
    // The file is written on a thread behind the "Saving..." activity, as
    // the render was: meanwhile the message loop runs, so the closed save
    // dialog is painted away and the activity shows.
    context.runWrite = [] (const std::function<void()>& write)
    {
        SaveFileActivityWindow window;
        window.writePicture = write;
        window.runThread (juce::Thread::Priority::normal);
    };

    const auto target = lumetra::app::choosePictureSaveTarget (context);
    if (target == juce::File() || result == nullptr)
        return false;
    if (! lumetra::app::writeSavedPicture (*result, target, context))
        return false;
    if (! renderOnly && isLayersMode())
        session.getProjects().markSaved();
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

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int) { session.filesDropped (files); }

//==============================================================================
// The plug-in hand-off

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

    // The host's picture is weighed as a photo file is, against what the
    // program holds without a document.
    session.noteMemoryIfWithoutDocument();
    if (auto picture = handoff.readPictureOrEnd())
    {
        session.hostPictureArrived (std::move (picture));
        return;
    }

    // Refused in the words a photo file's refusal has; with nothing to edit
    // the run ends once the user has read them, and the host hears that
    // nothing was applied.
    lumetra::app::PhotoOpening::tellNotOpened ([] (const juce::String& title, const juce::String& message)
    {
        lumetra::app::showUserAlertThen (title, message, [] { GenericApplication::quitMessageLoop(); });
    }, "cannot open the host's picture: " + handoff.getProblem());
}

bool GenericAppComponent::DocumentSide::replayHostAction (bool startDocument)
{
    auto& c = component;
    const bool replayed = c.handoff.replayInto (*c.layerManager, [&c, startDocument] (const SxPropertySet& set)
    {
        c.suppressPreviewRender = true;
        if (startDocument)
            c.session.startFromPicture (false);
        // The same rebuild as an undo's or a preset's: the layers panel, the
        // controls and the tools let go of the layers it replaces.
        c.session.rebuildStackFrom (set, LayerSaveOptions::text());
    });
    return replayed && c.saveOrApply();
}

