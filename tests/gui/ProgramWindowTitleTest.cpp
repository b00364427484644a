// The title of the program's own window, as the window manager shows it: a
// photo's name while it is the document, and the program's name once New
// Project has cleared it and for the document the start screen makes
// without a file.

#include "ProgramWindowStarts.h"

#include "app/ComponentObjects.h"
#include "app/flows/NewDocumentFlow.h"
#include "app/preview/PreviewRenderer.h"
#include "app/session/DocumentSession.h"
#include "panels/wizard/SxNewProjectWizard.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/PhotoFiles.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

namespace
{
using lumetra::test::ProgramWindowStarts;

// Until no preview render runs and nothing keeps the component busy (at most
// about five seconds), then a little longer for the repaints.
void settle (LumetraAppComponent& c)
{
    for (int i = 0; i < 250; ++i)
    {
        ProgramWindowStarts::pump (20);
        if (! c.getObjects().previewRenderer().isRenderRunning() && ! c.isBusy())
            break;
    }
    ProgramWindowStarts::pump (50);
}

TEST (ProgramWindowTitle, NamesThePhotoThenTheProgramAfterNewProject)
{
    lumetra::test::StandInWindowManager windowManager ({});
    ASSERT_TRUE (windowManager.isManaging());
    ProgramWindowStarts starts;
    auto& window = starts.start (windowManager);
    auto& c = starts.component();
    auto& peer = *window.getPeer();
    auto& newDocuments = c.getObjects().session().getNewDocuments();

    const auto photo = lumetra::test::writeTealPng (lumetra::test::temporaryHomeFile (".png"), 64, 48);
    // Keys go where the start put the keyboard focus.
    c.grabKeyboardFocus();

    // Ctrl+O and the photo in the file dialog.
    {
        lumetra::platform::ScriptedFileDialogs dialogs { photo };
        peer.handleKeyPress (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0));
        settle (c);
        ASSERT_EQ (dialogs.requests.size(), 1u);
    }
    ASSERT_NE (c.getPreviewImage(), nullptr);
    ASSERT_FALSE (newDocuments.isWizardShowing());
    EXPECT_EQ (windowManager.titleOf (peer), photo.getFileName());

    // Ctrl+N: the photo is gone, the start screen is up.
    peer.handleKeyPress (juce::KeyPress ('n', juce::ModifierKeys::commandModifier, 0));
    settle (c);
    ASSERT_TRUE (newDocuments.isWizardShowing());
    EXPECT_EQ (c.getPreviewImage(), nullptr);
    EXPECT_EQ (windowManager.titleOf (peer), "Lumetra");

    // The start screen's New Project button: a plain document of its own,
    // with no file to name it.
    auto* page = dynamic_cast<SxNewProjectWizard*> (newDocuments.getWizard());
    ASSERT_NE (page, nullptr);
    auto& done = *page->getDoneButton();
    const auto at = window.getLocalPoint (&done, done.getLocalBounds().getCentre());
    lumetra::test::sendMouse (window, at, false);
    lumetra::test::sendMouse (window, at, true);
    lumetra::test::sendMouse (window, at, false);
    settle (c);
    ASSERT_FALSE (newDocuments.isWizardShowing());
    ASSERT_NE (c.getPreviewImage(), nullptr);
    EXPECT_EQ (windowManager.titleOf (peer), "Lumetra");

    photo.deleteFile();
}
} // namespace
