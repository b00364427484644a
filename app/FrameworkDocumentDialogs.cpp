// The framework's side of the document dialogs: native message boxes and
// file choosers, modal on the message thread.

#include "app/documents/DocumentDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::app
{
namespace
{
DocumentDialogs* frameworkDialogsWhenShowable()
{
    static FrameworkDocumentDialogs framework;
    const bool canShow = juce::MessageManager::getInstanceWithoutCreating() != nullptr
                         && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    return canShow ? &framework : nullptr;
}
} // namespace

void useFrameworkDocumentDialogs()
{
    DocumentDialogs::setWindowProvider (&frameworkDialogsWhenShowable);
}

DocumentDialogs::SaveChangesAnswer FrameworkDocumentDialogs::askToSaveChanges()
{
    const int result = juce::NativeMessageBox::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                                   saveChangesTitle, saveChangesText, nullptr, nullptr);
    switch (result)
    {
        case 1:  return SaveChangesAnswer::yes;
        case 2:  return SaveChangesAnswer::no;
        default: return SaveChangesAnswer::cancel;
    }
}

bool FrameworkDocumentDialogs::askToReplacePreset (const juce::String& presetName)
{
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, replacePresetTitle,
                                                    replacePresetText (presetName), nullptr, nullptr);
}

juce::File FrameworkDocumentDialogs::chooseProjectToSave (const ProjectSaveRequest& request)
{
    juce::FileChooser chooser (request.title, request.initialFile, request.filter, true);

    if (chooser.browseForFileToSave (request.warnAboutOverwriting))
        return chooser.getResult();

    return {};
}

juce::File FrameworkDocumentDialogs::chooseProjectToOpen (const ProjectOpenRequest& request)
{
    juce::FileChooser chooser (request.title, juce::File(), request.filter, true);

    if (chooser.browseForFileToOpen())
        return chooser.getResult();

    return {};
}
} // namespace lumetra::app
