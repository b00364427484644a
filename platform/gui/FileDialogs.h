#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// The program's file dialogs go through this one small interface, so that
// tests and headless runs answer them without a window.
namespace lumetra::platform
{
struct FileOpenRequest
{
    juce::String title;    // "Image Selection"
    juce::String patterns; // "*.jpg;*.jpeg;*.png"
};

struct FileSaveRequest
{
    juce::String title;       // "Save Image Location"
    juce::File startFile;
    juce::String patterns;    // "*.jpg;*.jpeg;*.png;*.tif"
    bool warnBeforeReplacing = true;
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Asks the user for a file to save, warning before an existing one is
    // replaced (unless the request says not to). A default-constructed File
    // when the user cancels.
    virtual juce::File browseForFileToSave (const FileSaveRequest&) { return {}; }

    // Asks the user for one existing file. A default-constructed File when
    // the user cancels. Modal; runs on the message thread.
    virtual juce::File browseForFileToOpen (const FileOpenRequest& request) = 0;

    // The dialogs in use: the installed ones, otherwise the framework's when
    // a display exists and the headless ones (always cancel) without one.
    static FileDialogs& get();

    // Installs dialogs (not owned; null goes back to the default). Returns the
    // previous ones.
    static FileDialogs* install (FileDialogs* dialogs);
};

// Always cancels: the answer of a run without a window.
class HeadlessFileDialogs final : public FileDialogs
{
public:
    juce::File browseForFileToOpen (const FileOpenRequest&) override { return {}; }
};

// The framework's modal file chooser: the desktop's own dialog program when
// it has one, otherwise the framework's dialog box, which comes up with the
// keyboard focus in its file name box and the name there selected. Every
// file dialog of the program's window goes through these two (the program's
// own file types choose only the patterns).
class JuceFileDialogs final : public FileDialogs
{
public:
    juce::File browseForFileToOpen (const FileOpenRequest& request) override;
    juce::File browseForFileToSave (const FileSaveRequest& request) override;
};

// Answers from a script: each call records its request and takes the next
// answer (a cancel once the answers are used up). Installs itself for its
// lifetime.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    ScriptedFileDialogs (std::initializer_list<juce::File> answersInOrder = {});
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs (const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator= (const ScriptedFileDialogs&) = delete;

    juce::File browseForFileToOpen (const FileOpenRequest& request) override;
    // Save questions take their answers from the same list.
    juce::File browseForFileToSave (const FileSaveRequest& request) override;

    juce::Array<juce::File> answers;
    std::vector<FileOpenRequest> requests;
    std::vector<FileSaveRequest> saveRequests;

private:
    FileDialogs* previous = nullptr;
};
} // namespace lumetra::platform
