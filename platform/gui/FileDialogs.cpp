#include "platform/gui/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace lumetra::platform
{
namespace
{
std::atomic<FileDialogs*> installed { nullptr };
} // namespace

FileDialogs& FileDialogs::get()
{
    if (auto* d = installed.load())
        return *d;

    static HeadlessFileDialogs headless;
    static JuceFileDialogs framework;

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return framework;
    return headless;
}

FileDialogs* FileDialogs::install (FileDialogs* dialogs)
{
    return installed.exchange (dialogs);
}

juce::File JuceFileDialogs::browseForFileToOpen (const FileOpenRequest& request)
{
    juce::FileChooser chooser (request.title, juce::File(), request.patterns, true);
    if (chooser.browseForFileToOpen (nullptr))
        return chooser.getResult();
    return {};
}

juce::File JuceFileDialogs::browseForFileToSave (const FileSaveRequest& request)
{
    juce::FileChooser chooser (request.title, request.startFile, request.patterns, true);
    if (chooser.browseForFileToSave (true))
        return chooser.getResult();
    return {};
}

ScriptedFileDialogs::ScriptedFileDialogs (std::initializer_list<juce::File> answersInOrder)
    : answers (answersInOrder)
{
    previous = install (this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    install (previous);
}

juce::File ScriptedFileDialogs::browseForFileToOpen (const FileOpenRequest& request)
{
    requests.push_back (request);
    if (answers.isEmpty())
        return {};
    return answers.removeAndReturn (0);
}
juce::File ScriptedFileDialogs::browseForFileToSave (const FileSaveRequest& request)
{
    saveRequests.push_back (request);
    if (answers.isEmpty())
        return {};
    return answers.removeAndReturn (0);
}
} // namespace lumetra::platform
