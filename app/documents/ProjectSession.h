#pragma once

// Opening and saving projects around the document: the unsaved-changes
// question, save in place or through the save dialog, and the file to open
// once a save that the question started has finished. Headless: the main
// component supplies the host (writing the file on its save job, rebuilding
// the document, telling the user) and the dialogs come from DocumentDialogs.
//
// Settings keys used: "ImagePath" (the file the document came from),
// "freshProject" (false while there are unsaved changes; default true),
// "freshProjectUndoCount" (1 after a save: the next snapshot is a change) and "NeedsToLoadImagePath"
// (the file, or "newProject", to open after the save the question started).
//
// A save that is cancelled in its dialog or that fails to write leaves the
// document unsaved and opens nothing else; a project that cannot be read
// leaves the open document as it was.

#include "app/documents/DocumentDialogs.h"
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/ProjectFile.h"

#include <juce_core/juce_core.h>

namespace lumetra::app
{
class ProjectSessionHost
{
public:
    virtual ~ProjectSessionHost() = default;

    // Writes the current document as a project to `file` (through the
    // writer of ProjectFile.h, on the save job) and reports how it went.
    virtual DocumentFileStatus writeProject (const juce::File& file) = 0;

    // Replaces the document by a project that was read completely.
    virtual void showProject (ProjectContents& contents, const juce::File& file) = 0;

    // Opens a picture as a new document / starts a new project.
    virtual void openPhoto (const juce::File& file) = 0;
    virtual void startNewProject() = 0;

    // Tells the user that a file could not be read or written.
    virtual void reportFailure (const juce::File& file, DocumentFileStatus status) = 0;

    // The same with what the reader found (failureMessage's reason).
    virtual void reportFailure (const juce::File& file, DocumentFileStatus status, const juce::String& reason)
    {
        juce::ignoreUnused (reason);
        reportFailure (file, status);
    }

    // Tells the user something about a project that opened (its layers of
    // a kind this version cannot show).
    virtual void reportNotice (const juce::String& title, const juce::String& message)
    {
        juce::ignoreUnused (title, message);
    }

    // The settings changed and should reach the disk.
    virtual void saveSettings() {}

    // The memory estimate of the document held now, which a project opened
    // replaces (0 without one): the project's document may have that part
    // of the process (readProjectFile).
    virtual juce::int64 heldDocumentEstimate() { return 0; }
};

class ProjectSession
{
public:
    static constexpr const char* newProjectRequest = "newProject";

    // Everything is borrowed; without dialogs, DocumentDialogs::get() asks.
    ProjectSession (juce::PropertySet& settings, ProjectSessionHost& host,
                    juce::String extension = projectExtension, DocumentDialogs* dialogs = nullptr);

    bool hasUnsavedChanges() const;

    // Whether the document came from a project file of this product.
    bool cameFromProject() const;

    // The unsaved-changes question before `target` (a file path, or
    // "newProject") replaces the document. True: go on and open it now.
    // False: do not: the user cancelled, the save failed or was cancelled,
    // or the save took the target over and opened it itself.
    bool confirmBeforeOpening (const juce::String& target);

    // The project is read first: one that does not open is told and asks
    // nothing. Then the question; only a complete read changes the document
    // ("ImagePath" included). After a save the question asked for, the
    // project is read again (the save may have written that very file).
    // Returns whether it was shown.
    bool openProject (const juce::File& file);

    // The open dialog, then openProject with the chosen file.
    bool openChooser();

    // Saves in place when the document came from a project, else asks for a
    // file. A successful save marks the document saved and, with
    // openPendingAfterwards, opens "NeedsToLoadImagePath". Returns whether
    // the project was written.
    bool saveProject (bool openPendingAfterwards);

    // The document as it is now has been saved (as a project or as a
    // picture): leaving it asks nothing until the next change.
    void markSaved();

    ProjectSaveRequest makeSaveRequest() const;
    ProjectOpenRequest makeOpenRequest() const;

private:
    DocumentDialogs& dialogs() const;
    void openPending();
    // The "Yes" of the question: the save, with the target opened after it
    // when the save asks for a file. True: go on and open the target now.
    bool saveBeforeOpening (const juce::String& target);
    // A project read whole becomes the document.
    bool showOpened (const juce::File& file, ProjectContents& contents);

    juce::PropertySet& settings;
    ProjectSessionHost& host;
    juce::String extension;
    DocumentDialogs* explicitDialogs;
};
} // namespace lumetra::app
