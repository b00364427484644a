// The file dialogs of the program a user runs, opened by their keys and by
// the top bar's lists, under openbox and twm, with and without a layer's
// rename open: the name box has the keyboard focus when the dialog comes up,
// its name selected, so that a name typed at once replaces it; Return saves
// or opens that name, Tab moves the focus inside the dialog and Escape
// closes it; a whole path typed opens at once. The user's photo is never
// touched.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
namespace
{
enum class Story
{
    savePicture,       // Ctrl+S, a name, Return: that picture is written
    getPhoto,          // Ctrl+O, a photo's name, Return: it comes in as a layer
    saveAndOpenProject // the lists' Save Project and Open Project
};

struct DialogCase
{
    const char* label;
    WindowManagerKind windowManager;
    Story story;
    // A layer's name being edited in the layers panel when the dialog is
    // asked for (its text box has the keyboard focus then).
    bool renameOpen;
};

// The dialog's window in the map.
const ScreenItem* dialogWindow (const ScreenMap& map, const juce::String& title)
{
    for (const auto* window : map.windows())
        if (window->title == title)
            return window;
    return nullptr;
}

// The dialog's file name box: its one text box outside the folder box.
const ScreenItem* nameBoxOf (const ScreenMap& map, const ScreenItem& window)
{
    juce::String folderBox;
    for (const auto* item : map.inside (window))
        if (item->name == "path")
            folderBox = item->path + ".";
    for (const auto* item : map.inside (window))
        if (item->role == "editableText" && (folderBox.isEmpty() || ! item->path.startsWith (folderBox)))
            return item;
    return nullptr;
}

// The program started with a photo of the user's own, and the user at its
// window.
class UserAtTheWindow
{
public:
    explicit UserAtTheWindow (WindowManagerKind windowManager) : user (windowManager) {}
    bool start()
    {
        if (! user.isReady())
            return false;
        photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
        photoBytes = photo.loadFileAsString();
        run = user.start ({ photo.getFullPathName() });
        window = run->waitForMainWindow();
        if (! window || ! run->waitUntilIdle())
            return false;
        // Under a window manager whose focus follows the pointer, the
        // pointer rests on the window as a user's does, and the keys go
        // there once the window manager has seen it come.
        screen().moveTo (window->content.getCentre());
        if (! waitUntil ([&] { return screen().inputFocus() == window->id; }, 5s))
        {
            ADD_FAILURE() << "The window never had the keyboard's input";
            return false;
        }
        return true;
    }

    Desktop& screen() { return user.screen(); }

    // A double click on the layer's name in the layers panel: its rename
    // box opens with the keyboard focus.
    bool openRename (const juce::String& layerName)
    {
        const auto map = run->screen();
        const ScreenItem* row = nullptr;
        if (map)
            for (const auto& item : map->items)
                if (item.role == "editableText" && item.text == layerName && item.depth() > 0 && item.path.startsWith ("0."))
                    row = &item;
        if (row == nullptr)
        {
            ADD_FAILURE() << "No layer named " << layerName << " in the layers panel";
            return false;
        }
        const auto rowPath = row->path;
        const auto renameBoxHasTheFocus = [&] (const ScreenMap& m)
        {
            const auto* focused = m.focused();
            return focused != nullptr && focused->path.startsWith (rowPath + ".") && focused->role == "editableText";
        };
        if (screen().doubleClick (row->centre())
            && waitUntil ([&] { const auto m = run->screen(); return m && renameBoxHasTheFocus (*m); }, 10s))
            return true;
        ADD_FAILURE() << "A double click on " << layerName << " did not open its rename";
        return false;
    }

    // Waits for the dialog to come up with the keyboard focus in its name
    // box, which holds `name`; false (and a failure saying what had the
    // focus) when it does not.
    bool waitForDialogTakingTheName (const juce::String& title, const juce::String& name)
    {
        if (! run->waitForWindowTitled (title))
            return false;
        return waitForFocusInDialog (title, [&] (const ScreenItem& focused, const ScreenItem& nameBox)
        {
            return &focused == &nameBox && nameBox.text == name;
        }, "its name box holding \"" + name + "\" with the keyboard focus");
    }

    bool waitForFocusInDialog (const juce::String& title,
                               const std::function<bool (const ScreenItem& focused, const ScreenItem& nameBox)>& wanted,
                               const juce::String& what)
    {
        const auto map = run->waitForScreen ([&] (const ScreenMap& m)
        {
            const auto* dialog = dialogWindow (m, title);
            const auto* nameBox = dialog != nullptr ? nameBoxOf (m, *dialog) : nullptr;
            const auto* focused = m.focused();
            return nameBox != nullptr && focused != nullptr && wanted (*focused, *nameBox);
        }, 10s);
        if (! map)
            ADD_FAILURE() << "The dialog \"" << title << "\" did not show " << what << "; the keys went to "
                          << whereTheKeysGo (title);
        return map.has_value();
    }

    bool waitForDialogGone (const juce::String& title)
    {
        return run->waitForScreen ([&] (const ScreenMap& m)
        {
            return dialogWindow (m, title) == nullptr && m.modalCount == (renameOpen ? 1 : 0);
        }, 10s).has_value();
    }

    // The dialog's name box holds what was typed.
    bool waitForTyped (const juce::String& title, const juce::String& typed)
    {
        return waitForFocusInDialog (title, [&] (const ScreenItem&, const ScreenItem& nameBox)
        {
            return nameBox.text == typed;
        }, "\"" + typed + "\" in its name box");
    }

    // Which window has the keyboard's input, for a failure's message.
    juce::String whereTheKeysGo (const juce::String& dialogTitle)
    {
        const auto focus = screen().inputFocus();
        const auto dialog = user.screen().viewableWindowOf (run->pid(), dialogTitle);
        if (dialog && focus == dialog->id)
            return "the dialog's window";
        if (window && focus == window->id)
            return "the program's main window";
        return "window " + juce::String::toHexString ((juce::int64) focus) + ", none of the program's";
    }

    bool photoUntouched() { return photo.loadFileAsString() == photoBytes; }

    ProgramUser user;
    juce::File photo;
    juce::String photoBytes;
    std::unique_ptr<ProgramRun> run;
    std::optional<XWindow> window;
    bool renameOpen = false;
};

class FileDialogs : public ::testing::TestWithParam<DialogCase>
{
};

TEST_P (FileDialogs, TheNameBoxTakesANameTypedAtOnce)
{
    const auto& param = GetParam();
    UserAtTheWindow u (param.windowManager);
    ASSERT_TRUE (u.start());
    const auto other = writePhoto (u.user.pictures().getChildFile ("other.jpg"), 200, 150);
    if (param.renameOpen)
    {
        ASSERT_TRUE (u.openRename ("Background")) << "the rename did not open";
        u.renameOpen = true;
    }
    auto& screen = u.screen();

    switch (param.story)
    {
        case Story::savePicture:
        {
            const juce::String title ("Save Image Location");
            screen.key ("ctrl+s");
            ASSERT_TRUE (u.waitForDialogTakingTheName (title, "photo.jpg"));

            // Escape closes it; Tab moves the focus inside it, Shift+Tab
            // back to the name box, whose name is selected again.
            screen.key ("Escape");
            ASSERT_TRUE (u.waitForDialogGone (title)) << "Escape left the dialog up; the keys went to "
                                                      << u.whereTheKeysGo (title);
            screen.key ("ctrl+s");
            ASSERT_TRUE (u.waitForDialogTakingTheName (title, "photo.jpg"));
            screen.key ("Tab");
            ASSERT_TRUE (u.waitForFocusInDialog (title, [] (const ScreenItem& focused, const ScreenItem& nameBox)
            {
                return &focused != &nameBox;
            }, "the focus on a part of its own other than the name box after Tab"));
            screen.key ("shift+Tab");
            ASSERT_TRUE (u.waitForDialogTakingTheName (title, "photo.jpg")) << "after Shift+Tab";

            screen.type ("typed.jpg");
            EXPECT_TRUE (u.waitForTyped (title, "typed.jpg"));
            screen.key ("Return");
            const auto saved = u.user.pictures().getChildFile ("typed.jpg");
            // Saves write a whole file under another name first.
            EXPECT_TRUE (waitUntil ([&] { return readPicture (saved).isValid(); }, 30s)) << "no typed.jpg was written";
            EXPECT_EQ (readPicture (saved).getWidth(), 320);
            break;
        }
        case Story::getPhoto:
        {
            const juce::String title ("Image Selection");
            screen.key ("ctrl+o");
            ASSERT_TRUE (u.waitForDialogTakingTheName (title, ""));
            screen.type ("other.jpg");
            EXPECT_TRUE (u.waitForTyped (title, "other.jpg"));
            screen.key ("Return");
            // The photo comes in as a layer of its own, named after it.
            EXPECT_TRUE (u.run->waitForScreen ([] (const ScreenMap& m)
            {
                for (const auto& item : m.items)
                    if (item.path.startsWith ("0.") && item.role == "editableText" && item.text == "other")
                        return true;
                return false;
            }, 10s)) << "other.jpg did not come in";
            break;
        }
        case Story::saveAndOpenProject:
        {
            ASSERT_TRUE (u.run->chooseMenu ("File", "Save Project"));
            ASSERT_TRUE (u.waitForDialogTakingTheName ("Save Project Location", "project.qrp"));
            screen.type ("work.qrp");
            EXPECT_TRUE (u.waitForTyped ("Save Project Location", "work.qrp"));
            screen.key ("Return");
            // The project dialog starts in the user's documents folder.
            const auto project = u.user.home().getChildFile ("Documents").getChildFile ("work.qrp");
            ASSERT_TRUE (waitUntil ([&] { return project.getSize() > 0; }, 20s)) << "no work.qrp was written";
            ASSERT_TRUE (u.run->waitUntilIdle());

            ASSERT_TRUE (u.run->chooseMenu ("File", "Open Project"));
            ASSERT_TRUE (u.waitForDialogTakingTheName ("Image Selection", ""));
            // A whole path typed into the name box opens the file at its
            // first Return, as a name alone does.
            screen.type (project.getFullPathName());
            EXPECT_TRUE (u.waitForTyped ("Image Selection", project.getFullPathName()));
            screen.key ("Return");
            EXPECT_TRUE (waitUntil ([&]
            {
                const auto shown = u.user.screen().window (u.window->id);
                return shown && shown->title == "work.qrp";
            }, 20s)) << "the project did not open";
            break;
        }
    }
    EXPECT_TRUE (u.photoUntouched()) << "the user's photo was changed";
    EXPECT_TRUE (u.run->isRunning());
}

INSTANTIATE_TEST_SUITE_P (
    ThreeStories, FileDialogs,
    ::testing::Values (DialogCase { "openbox_save", WindowManagerKind::openbox, Story::savePicture, false },
                       DialogCase { "openbox_save_duringRename", WindowManagerKind::openbox, Story::savePicture, true },
                       DialogCase { "openbox_getPhoto", WindowManagerKind::openbox, Story::getPhoto, false },
                       DialogCase { "openbox_getPhoto_duringRename", WindowManagerKind::openbox, Story::getPhoto, true },
                       DialogCase { "openbox_project", WindowManagerKind::openbox, Story::saveAndOpenProject, false },
                       DialogCase { "twm_save", WindowManagerKind::twm, Story::savePicture, false },
                       DialogCase { "twm_save_duringRename", WindowManagerKind::twm, Story::savePicture, true },
                       DialogCase { "twm_getPhoto", WindowManagerKind::twm, Story::getPhoto, false },
                       DialogCase { "twm_getPhoto_duringRename", WindowManagerKind::twm, Story::getPhoto, true },
                       DialogCase { "twm_project", WindowManagerKind::twm, Story::saveAndOpenProject, false }),
    [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
