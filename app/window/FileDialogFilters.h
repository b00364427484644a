#pragma once

// The file types the program's open and save dialogs offer. They are not
// taken from the filter text a caller passes: an open dialog offers the
// picture types with "All" first, a save dialog the three picture types with
// the one that fits the suggested file chosen, and the program's own document
// kinds (named by their extension in the filter text) get a one-entry list.
// The default extension of a save is "png" unless the filter names exactly
// one extension.
//
// Also here: the text property editor whose label takes a dropped file and
// types its path, relative to one folder, into the editor.

#include "platform/gui/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lumetra::app
{
struct FileTypeEntry
{
    juce::String name;
    juce::String patterns;

    bool operator== (const FileTypeEntry& other) const { return name == other.name && patterns == other.patterns; }
};

struct FileTypeChoice
{
    std::vector<FileTypeEntry> entries;
    int selectedEntry = 1; // 1-based
    juce::String defaultExtension;
};

FileTypeChoice chooseFileTypes (bool isSaveDialog, const juce::File& initialFile, const juce::String& filterText);

// The framework's file chooser with the chosen types: the selected entry's
// patterns are its filter (the dialogs of this platform show one filter).
juce::String chooserFilterFor (const FileTypeChoice& choice);

// A saved file without an extension gets the default one.
juce::File withDefaultExtension (const juce::File& chosen, const FileTypeChoice& choice);

// The framework's chooser with the types; returns the chosen file (with the
// default extension added to a save), or a default File on cancel or
// without a display.
juce::File browseWithProgramTypes (bool isSaveDialog, const juce::String& title, const juce::File& initialFile,
                                   const juce::String& filterText, bool warnAboutOverwriting = true);

// The program's picture dialogs on the chooser above; the program installs
// them at start-up (tests install their own).
class ProgramFileDialogs final : public lumetra::platform::FileDialogs
{
public:
    juce::File browseForFileToOpen (const lumetra::platform::FileOpenRequest& request) override;
    juce::File browseForFileToSave (const lumetra::platform::FileSaveRequest& request) override;
};

// The text a dropped file puts into the editor: the first file's path
// relative to the folder (nothing for an empty drop).
juce::String droppedPathText (const juce::StringArray& files, const juce::File& relativeTo);

// The folder dropped paths are made relative to: the user's home folder.
juce::File getDroppedPathBaseFolder();

// A text property editor whose label accepts a dropped file.
class PathDropTextPropertyComponent : public juce::TextPropertyComponent,
                                      public juce::FileDragAndDropTarget
{
public:
    PathDropTextPropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName,
                                   int maxNumChars, bool isMultiLine);

    bool isInterestedInFileDrag (const juce::StringArray& files) override { return ! files.isEmpty(); }
    void filesDropped (const juce::StringArray& files, int x, int y) override;
};
} // namespace lumetra::app
