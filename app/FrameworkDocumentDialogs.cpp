// The framework's side of the document dialogs: native message boxes and
// file choosers, modal on the message thread.

#include "app/documents/DocumentDialogs.h"
#include "app/window/FileDialogFilters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::app
{
namespace
{
DocumentDialogs* frameworkDialogsWhenShowable()
{
    // Built on the first call and kept until the process ends, so the pointer handed out stays
    // valid between calls.
    static FrameworkDocumentDialogs framework;
    // Worked out anew on each call. The message manager is tested first, without creating one, so
    // the desktop is not touched in a run that has none.
    const bool canShow = juce::MessageManager::getInstanceWithoutCreating() != nullptr
                         && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    return canShow ? &framework : nullptr;
}
} // namespace

void useFrameworkDocumentDialogs()
{
    // Registers the function, not its answer, so this may run before there is a message manager or
    // a display.
    DocumentDialogs::setWindowProvider (&frameworkDialogsWhenShowable);
}

DocumentDialogs::SaveChangesAnswer FrameworkDocumentDialogs::askToSaveChanges()
{
    // With no callback given, the call blocks until the user answers and returns the button's
    // number.
    const int result = juce::NativeMessageBox::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                                   saveChangesTitle, saveChangesText, nullptr, nullptr);
    // The framework gives 1 for yes, 2 for no and 0 for cancel; anything but a clear yes or no
    // counts as cancel.
    switch (result)
    {
        case 1:  return SaveChangesAnswer::yes;
        case 2:  return SaveChangesAnswer::no;
        default: return SaveChangesAnswer::cancel;
    }
}

bool FrameworkDocumentDialogs::askToReplacePreset (const juce::String& presetName)
{
    // Blocks in the same way; only OK gives true.
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, replacePresetTitle,
                                                    replacePresetText (presetName), nullptr, nullptr);
}

bool FrameworkDocumentDialogs::askToResetLayers (const juce::String& title, const juce::String& text)
{
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, text, nullptr, nullptr);
}

juce::File FrameworkDocumentDialogs::chooseProjectToSave (const ProjectSaveRequest& request)
{
    // The program's file types (app/window/FileDialogFilters.h).
    return browseWithProgramTypes (true, request.title, request.initialFile, request.filter,
                                   request.warnAboutOverwriting);
}

juce::File FrameworkDocumentDialogs::chooseProjectToOpen (const ProjectOpenRequest& request)
{
    // Passes no starting file, and leaves out the overwrite choice that saving passes on.
    return browseWithProgramTypes (false, request.title, {}, request.filter);
}
} // namespace lumetra::app
