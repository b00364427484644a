#include "app/documents/ProjectSession.h"

#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "platform/SpecialFolders.h"

#include <new>

namespace lumetra::app
{
namespace
{
const char* const imagePathKey = "ImagePath";
const char* const freshProjectKey = "freshProject";
const char* const freshUndoCountKey = "freshProjectUndoCount";
const char* const pendingKey = "NeedsToLoadImagePath";
} // namespace

ProjectSession::ProjectSession (juce::PropertySet& settingsToUse, ProjectSessionHost& hostToUse,
                                juce::String extensionToUse, DocumentDialogs* dialogsToUse)
    : settings (settingsToUse), host (hostToUse), extension (std::move (extensionToUse)), explicitDialogs (dialogsToUse)
{
}

DocumentDialogs& ProjectSession::dialogs() const
{
    return explicitDialogs != nullptr ? *explicitDialogs : DocumentDialogs::get();
}

bool ProjectSession::hasUnsavedChanges() const
{
    return ! readStoredBool (settings, freshProjectKey, true);
}

bool ProjectSession::cameFromProject() const
{
    return isProjectPath (settings.getValue (imagePathKey), extension);
}

ProjectSaveRequest ProjectSession::makeSaveRequest() const
{
    ProjectSaveRequest request;
    request.title = "Save Project Location";
    request.initialFile = platform::getSpecialFolder (platform::SpecialFolder::documents)
                              .getChildFile ("project." + extension);
    request.filter = "*." + extension + ";";
    request.warnAboutOverwriting = true;
    return request;
}

ProjectOpenRequest ProjectSession::makeOpenRequest() const
{
    return { "Image Selection", "*" + extension + ";" };
}

bool ProjectSession::confirmBeforeOpening (const juce::String& target)
{
    if (! hasUnsavedChanges())
        return true;

    switch (dialogs().askToSaveChanges())
    {
        case DocumentDialogs::SaveChangesAnswer::cancel:
            return false;

        case DocumentDialogs::SaveChangesAnswer::no:
            return true;

        case DocumentDialogs::SaveChangesAnswer::yes:
            break;
    }
    return saveBeforeOpening (target);
}

bool ProjectSession::saveBeforeOpening (const juce::String& target)
{
    if (cameFromProject())
        return saveProject (false);

    // The save dialog comes first; the save opens the target once the
    // project is written.
    settings.setValue (pendingKey, target);
    host.saveSettings();
    saveProject (true);
    return false;
}

bool ProjectSession::openProject (const juce::File& file)
{
    {
        // Read before anything is asked: the question to save the document
        // comes only before a project that opens.
        ProjectContents contents;
        const auto status = readProjectFile (file, contents, host.heldDocumentEstimate());
        if (status != DocumentFileStatus::ok)
        {
            host.reportFailure (file, status, contents.problem);
            return false;
        }
        if (! hasUnsavedChanges())
            return showOpened (file, contents);

        switch (dialogs().askToSaveChanges())
        {
            case DocumentDialogs::SaveChangesAnswer::cancel:
                return false;

            case DocumentDialogs::SaveChangesAnswer::no:
                return showOpened (file, contents);

            case DocumentDialogs::SaveChangesAnswer::yes:
                break;
        }
    }

    // What was read goes before the save; the project is read again after
    // it, since the save may have written this very file.
    if (! saveBeforeOpening (file.getFullPathName()))
        return false;
    return openProject (file);
}

bool ProjectSession::showOpened (const juce::File& file, ProjectContents& contents)
{
    settings.setValue (imagePathKey, file.getFullPathName());
    host.saveSettings();
    // The layers of classes this version does not know, kept as stand-ins.
    const auto unknown = contents.unknownLayerClasses;
    const int unknownCount = unknown.isEmpty() ? 0 : countUnknownStoredLayers (contents.set, 1);

    // The memory read the document's figures as enough; should the
    // layers or the preview still not fit, the program goes on without them.
    try
    {
        host.showProject (contents, file);
    }
    catch (const std::bad_alloc&)
    {
        const auto problem = renderOutOfMemoryProblem();
        host.reportNotice ("Project Not Opened", "\"" + file.getFileName() + "\" could not be opened: " + problem + ".");
        return false;
    }
    if (unknownCount > 0)
        host.reportNotice ("Layer Not Shown", unknownLayersNotice (file, unknownCount, unknown));
    return true;
}

bool ProjectSession::openChooser()
{
    const auto chosen = dialogs().chooseProjectToOpen (makeOpenRequest());
    return chosen != juce::File() && openProject (chosen);
}

bool ProjectSession::saveProject (bool openPendingAfterwards)
{
    juce::File target;

    if (cameFromProject())
        target = juce::File (settings.getValue (imagePathKey));
    else
        target = projectFileForChosenFile (dialogs().chooseProjectToSave (makeSaveRequest()), extension);

    auto status = DocumentFileStatus::cannotWrite;

    if (target != juce::File())
    {
        status = host.writeProject (target);

        if (status != DocumentFileStatus::ok)
            host.reportFailure (target, status);
    }

    if (status != DocumentFileStatus::ok)
    {
        // Still unsaved; whatever was to be opened afterwards is not.
        if (openPendingAfterwards && settings.containsKey (pendingKey))
        {
            settings.removeValue (pendingKey);
            host.saveSettings();
        }

        return false;
    }

    markSaved();

    if (openPendingAfterwards)
        openPending();

    return true;
}

void ProjectSession::markSaved()
{
    // The saved document is the state the next change starts from: its
    // first snapshot already ends the fresh state.
    settings.setValue (freshUndoCountKey, 1);
    settings.setValue (freshProjectKey, true);
    host.saveSettings();
}

void ProjectSession::openPending()
{
    const auto pending = settings.getValue (pendingKey);

    if (pending.isEmpty())
        return;

    settings.removeValue (pendingKey);
    host.saveSettings();

    if (pending == newProjectRequest)
    {
        host.startNewProject();
        return;
    }

    if (! juce::File::isAbsolutePath (pending))
        return;

    const juce::File file (pending);

    if (! file.existsAsFile())
        return;

    if (isProjectFileName (pending, extension))
        openProject (file);
    else
        host.openPhoto (file);
}
} // namespace lumetra::app
