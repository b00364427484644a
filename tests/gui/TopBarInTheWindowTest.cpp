// The top bar's get-photo and save buttons in the program's window, clicked
// as a user clicks them: each opens its short list under the button ("Open
// Image", "Open Project", "New Project"; "Save Image", "Save Project"), and a
// click on an entry does what it says.
//
// With LUMETRA_SHOTS set, pictures of the window with each list open are
// written there.

#include "ProductOnTheDesktop.h"

#include "app/documents/DocumentDialogs.h"
#include "app/window/TopBarPopovers.h"
#include "platform/gui/FileDialogs.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxMainMenuButton.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Desk = canvassession::ProductOnTheDesktop;
using lumetra::test::keepShot;

using canvassession::pumpMessages;

// Whether the condition holds within about two seconds.
bool holdsWithinTwoSeconds (const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        pumpMessages();
    return condition();
}

struct TopBar
{
    TopBar() : photo (canvassession::writePhoto (folder.file ("photo.png"), 160, 120)) {}

    LumetraAppComponent& c() { return desk.c; }
    MainWindowParts& parts() { return c().getObjects().windowParts(); }
    bool photoShown() { return c().getObjects().session().getDocument().getPreview() != nullptr; }

    // A click on the top bar's button; the list it opened, if any.
    SxPopoverComboBox* openListOf (juce::Component* button)
    {
        EXPECT_NE (button, nullptr);
        if (button == nullptr)
            return nullptr;
        desk.click (*button);
        auto* list = c().getTopBarPopovers().getList();
        return list != nullptr && list->getCallOutBox() != nullptr && list->getCallOutBox()->isShowing() ? list : nullptr;
    }

    // The texts of the list's entries, as shown on them.
    static juce::StringArray entriesOf (SxPopoverComboBox& list)
    {
        juce::StringArray texts;
        for (int i = 0; i < list.getNumEntries(); ++i)
            if (auto* label = dynamic_cast<juce::Label*> (
                    canvassession::findNamed (*list.getEntryButton (i), "popovercomboBoxLabel" + juce::String (i))))
                texts.add (label->getText());
        return texts;
    }

    // A click on the entry of that text; the list closes.
    void choose (SxPopoverComboBox& list, const juce::String& text)
    {
        const int index = entriesOf (list).indexOf (text);
        ASSERT_GE (index, 0) << text;
        desk.click (*list.getEntryButton (index));
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the list stays over the window";
    }

    documenttest::Folder folder;
    const juce::File photo;
    RecordedAlerts alerts;
    lumetra::test::ProgramPictures programPictures;
    Desk desk { Desk::Holder::programWindow };
};
} // namespace

TEST (TopBarInTheWindow, GetPhotoOffersAPhotoAProjectOrANewProject)
{
    TopBar bar;
    lumetra::platform::ScriptedFileDialogs files ({ bar.photo });
    lumetra::app::ScriptedDocumentDialogs projects;

    auto* list = bar.openListOf (bar.parts().getPhotoButton);
    ASSERT_NE (list, nullptr) << "the get-photo button went straight to a dialog";
    EXPECT_EQ (list->getName(), "openProjectImageComboBox");
    EXPECT_EQ (TopBar::entriesOf (*list), juce::StringArray ({ "Open Image", "Open Project", "New Project" }));
    keepShot (bar.desk.top(), "topbar-open-list");

    // "Open Image": the picture dialog, and the photo it names opens.
    bar.choose (*list, "Open Image");
    ASSERT_EQ (files.requests.size(), 1u);
    EXPECT_EQ (files.requests[0].title, "Image Selection");
    EXPECT_TRUE (bar.photoShown());
    EXPECT_TRUE (projects.openRequests.empty());

    // "Open Project": the project dialog (answered with nothing: the photo
    // stays).
    list = bar.openListOf (bar.parts().getPhotoButton);
    ASSERT_NE (list, nullptr);
    bar.choose (*list, "Open Project");
    EXPECT_EQ (projects.openRequests.size(), 1u);
    EXPECT_EQ (files.requests.size(), 1u);
    EXPECT_TRUE (bar.photoShown());

    // "New Project": the untouched document goes and the start screen comes.
    documenttest::StandInWizard wizard;
    list = bar.openListOf (bar.parts().getPhotoButton);
    ASSERT_NE (list, nullptr);
    bar.choose (*list, "New Project");
    EXPECT_FALSE (bar.photoShown());
    EXPECT_EQ (wizard.made, 1);
    bar.c().getObjects().session().getNewDocuments().closeWizard();
    EXPECT_TRUE (bar.alerts.shown.isEmpty()) << bar.alerts.shown.joinIntoString ("\n");
}

TEST (TopBarInTheWindow, SaveOffersThePictureOrTheProject)
{
    TopBar bar;
    bar.c().openImage (bar.photo, false);
    bar.desk.settle();
    ASSERT_TRUE (bar.photoShown());

    const auto picture = bar.folder.file ("saved.png");
    const auto project = bar.folder.file ("saved.qrp");
    lumetra::platform::ScriptedFileDialogs files ({ picture });
    lumetra::app::ScriptedDocumentDialogs projects;
    projects.saveFiles = { project };

    struct Case
    {
        const char* entry;
        juce::File written;
        std::function<size_t()> asked;
    };
    const Case cases[] = {
        { "Save Project", project, [&projects] { return projects.saveRequests.size(); } },
        { "Save Image", picture, [&files] { return files.saveRequests.size(); } },
    };
    bool shot = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        auto* list = bar.openListOf (bar.parts().savePhotoButton);
        ASSERT_NE (list, nullptr) << "the save button went straight to a dialog";
        EXPECT_EQ (list->getName(), "saveProjectImageComboBox");
        EXPECT_EQ (TopBar::entriesOf (*list), juce::StringArray ({ "Save Image", "Save Project" }));
        if (! std::exchange (shot, true))
            keepShot (bar.desk.top(), "topbar-save-list");

        bar.choose (*list, c.entry);
        EXPECT_TRUE (holdsWithinTwoSeconds ([&c] { return c.written.existsAsFile(); })) << "nothing saved";
        EXPECT_EQ (c.asked(), 1u);
        bar.desk.settle();
    }
    EXPECT_TRUE (bar.alerts.shown.isEmpty()) << bar.alerts.shown.joinIntoString ("\n");
}
