// The main window's commands on their own, against a stand-in window: which
// action each command runs, Get Photo while a picture is shown with the
// controls off, the menus as the product's choices shape them, and the keys
// that reach the commands through the command manager until it is released.

#include "app/window/MainCommands.h"

#include "app/handoff/HostDetection.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// A window that records what the commands ask it to do.
struct StandInWindow : MainMenuChoicesOwner, MainCommandsOwner, WindowCommandsOwner
{
    // The getters answer from the fields below, so a test steers the commands by assigning a field
    // between two calls on the same object.
    bool areControlsEnabled() const override { return controls; }
    bool isExclusiveMode() const override { return exclusive; }
    int getHostKind() const override { return hostKind; }
    bool isPictureShown() const override { return pictureShown; }
    juce::String getProductName() const override { return "Product"; }
    bool hasProjectCommands() const override { return projects; }
    bool hasNewProjectCommand() const override { return newProject_; }
    bool isLayersMode() const override { return layers; }
    bool hasShareMenu() const override { return share; }
    bool hasProductTips() const override { return tips; }

    // Each action adds its own name to the list and changes nothing else, so running one command
    // never alters the state the next one sees.
    void getPhoto() override { done.add ("getPhoto"); }
    void openProject() override { done.add ("openProject"); }
    void savePreset() override { done.add ("savePreset"); }
    void saveOrApply() override { done.add ("saveOrApply"); }
    void saveProject() override { done.add ("saveProject"); }
    void newProject() override { done.add ("newProject"); }
    void showPreferences() override { done.add ("showPreferences"); }
    void undo() override { done.add ("undo"); }
    void redo() override { done.add ("redo"); }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    void selectAll() override { done.add ("selectAll"); }
    void zoomIn() override { done.add ("zoomIn"); }
    void zoomOut() override { done.add ("zoomOut"); }
    void fitInWindow() override { done.add ("fitInWindow"); }
    void showActualSize() override { done.add ("showActualSize"); }
    void togglePanels() override { done.add ("togglePanels"); }
    void showAboutBox() override { done.add ("showAboutBox"); }
    void openInfoPage() override { done.add ("openInfoPage"); }
    void showProductTips() override { done.add ("showProductTips"); }
    void openProductsPage() override { done.add ("openProductsPage"); }
    void revealPresetFolder() override { done.add ("revealPresetFolder"); }

    // The starting state is a standalone window with its controls on and both undo and redo
    // possible, so a test has to set just the fields its cases vary.
    bool controls = true, exclusive = false, pictureShown = false;
    bool undoable = true, redoable = true;
    int hostKind = hostStandalone;
    bool projects = false, newProject_ = false, layers = false, share = false, tips = false;
    // The names of the actions run, in order. Nothing here empties it, so a test clears it before
    // the step it wants to look at alone.
    juce::StringArray done;
};

// The window component the manager listens to, as a command target that
// hands everything to the commands.
struct CommandWindow : juce::Component,
                       juce::ApplicationCommandTarget,
                       juce::MenuBarModel
{
    // Keeps a reference, so the commands have to outlive this window. The tests declare the
    // commands first for that reason.
    explicit CommandWindow (MainCommands& c) : commands (c) {}

    // Null ends the chain of targets here: a command this window does not perform is not offered
    // to another one.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { commands.getAllCommands (ids); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        commands.getCommandInfo (id, info);
    }
    // Only the id is passed on. The result tells the manager whether the command was handled.
    bool perform (const InvocationInfo& info) override { return commands.perform (info.commandID); }
    juce::StringArray getMenuBarNames() override { return MainCommands::getMenuBarNames(); }
    juce::PopupMenu getMenuForIndex (int index, const juce::String&) override { return commands.getMenu (index); }
    // Left empty because items that come from a command manager are invoked through that manager
    // and arrive in perform.
    void menuItemSelected (int, int) override {}

    MainCommands& commands;
};

// The ids of a menu in order; 0 stands for a separator.
std::vector<int> menuIds (const MainCommands& commands, int index)
{
    std::vector<int> ids;
    // The menu is kept in a local because the iterator walks the menu it was given and does not
    // own it.
    const auto menu = commands.getMenu (index);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.push_back (it.getItem().isSeparator ? 0 : it.getItem().itemID);
    return ids;
}

bool isActive (const MainCommands& commands, juce::CommandID id)
{
    // A new info starts with no flags set, so a disabled flag found below was put there by
    // getCommandInfo.
    juce::ApplicationCommandInfo info (id);
    commands.getCommandInfo (id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}
} // namespace

// Walks the commands that are offered, not the table, so an offered command without a row is
// checked too: it has to report success and leave the window alone.
TEST (MainCommands, EachCommandRunsItsOwnAction)
{
    StandInWindow window;
    MainCommands commands (window, window, window);
    const std::map<juce::CommandID, const char*> actions = {
        { commandGetPhoto, "getPhoto" },         { commandOpenProject, "openProject" },
        { commandSavePreset, "savePreset" },     { commandSaveOrApply, "saveOrApply" },
        { commandSaveProject, "saveProject" },   { commandNewProject, "newProject" },
        { commandPreferences, "showPreferences" }, { commandUndo, "undo" },
        { commandRedo, "redo" },                 { commandSelectAll, "selectAll" },
        { commandZoomIn, "zoomIn" },             { commandZoomOut, "zoomOut" },
        { commandFitInWindow, "fitInWindow" },   { commandActualSize, "showActualSize" },
        { commandHidePanels, "togglePanels" },   { commandAbout, "showAboutBox" },
        { commandInfo, "openInfoPage" },         { commandProductTips, "showProductTips" },
        { commandProducts, "openProductsPage" }, { commandRevealPresetFolder, "revealPresetFolder" },
    };

    juce::Array<juce::CommandID> all;
    commands.getAllCommands (all);
    for (auto id : all)
    {
        // Cleared for each command, so the comparison below also fails if a command runs a second
        // action besides its own.
        window.done.clear();
        EXPECT_TRUE (commands.perform (id)) << id;
        const auto action = actions.find (id);
        if (action == actions.end())
            EXPECT_TRUE (window.done.isEmpty()) << id << " is offered and does nothing";
        else
            EXPECT_EQ (window.done, juce::StringArray (action->second)) << id;
    }
    // The table has 20 rows and six more commands have no window action, which makes 26. The loop
    // alone would not notice a row whose command is no longer offered; this count does.
    EXPECT_EQ ((int) actions.size() + 6, all.size()) << "cut, copy, paste, paste and match style, delete, updates";
}

// Get Photo is active in a standalone run unless a picture is shown with its controls off. The
// controls alone do not decide it: the first row has them off and the command is still active.
TEST (MainCommands, GetPhotoWaitsWhileAShownPictureHasItsControlsOff)
{
    struct Case
    {
        bool pictureShown, controls;
        int hostKind;
        bool active;
    };
    const Case cases[] = {
        { false, false, hostStandalone, true },  // the start screen
        { true, true, hostStandalone, true },
        { true, false, hostStandalone, false },  // a render or an overlay holds the controls
        { false, true, hostPhotoshop, false },   // the host owns the picture
    };
    StandInWindow window;
    MainCommands commands (window, window, window);
    for (auto& c : cases)
    {
        // The same commands object is asked again after each change, so the answer has to come
        // from the window's present state and not from one kept since construction.
        window.pictureShown = c.pictureShown;
        window.controls = c.controls;
        window.hostKind = c.hostKind;
        EXPECT_EQ (isActive (commands, commandGetPhoto), c.active)
            << c.pictureShown << c.controls << " host " << c.hostKind;
    }
}

// Each command needs the controls on and its own direction available. In the third row only redo
// is possible, so redo is active and undo is not; in the last row both are possible and both are
// off.
TEST (MainCommands, UndoAndRedoAreOffOnlyWithNothingToGoTo)
{
    struct Case
    {
        bool controls, undoable, redoable;
        bool undoActive, redoActive;
    };
    const Case cases[] = {
        { true, false, false, false, false }, // a fresh document
        { true, true, false, true, false },   // after an edit
        { true, false, true, false, true },   // after undoing the only edit
        { true, true, true, true, true },
        { false, true, true, false, false },  // the controls are off
    };
    StandInWindow window;
    MainCommands commands (window, window, window);
    for (auto& c : cases)
    {
        window.controls = c.controls;
        window.undoable = c.undoable;
        window.redoable = c.redoable;
        SCOPED_TRACE (::testing::Message() << c.controls << c.undoable << c.redoable);
        EXPECT_EQ (isActive (commands, commandUndo), c.undoActive);
        EXPECT_EQ (isActive (commands, commandRedo), c.redoActive);
    }
}

// One set of commands builds the menus for all the cases, so a menu has to be made anew from the
// window's answers each time it is asked for.
TEST (MainCommands, MenusFollowTheProductsChoices)
{
    namespace ids = juce::StandardApplicationCommandIDs;
    StandInWindow window;
    MainCommands commands (window, window, window);
    CommandWindow target (commands);
    EXPECT_TRUE (menuIds (commands, 0).empty()) << "no menus before the manager";
    // The target is command target, component and menu model in one, so it is passed for all three
    // parameters.
    commands.setUpManager (target, target, target);

    struct Case
    {
        const char* label;
        bool projects, newProject, layers, share, tips;
        // The expected ids include the separators as 0, so a group that disappears has to take its
        // separator with it.
        std::vector<int> file, edit, help;
    };
    // The third row sets projects, share and tips together. The last row shows that layers alone
    // brings both Select All and the preset folder command.
    const Case cases[] = {
        { "nothing extra", false, false, false, false, false,
          { commandGetPhoto, commandSaveOrApply, 0, commandSavePreset, 0, commandPreferences, 0, ids::quit },
          { commandUndo, commandRedo, 0, ids::cut, ids::copy, ids::paste, ids::deselectAll },
          { commandAbout, 0, commandInfo, commandProducts } },
        { "a new project without projects", false, true, false, false, false,
          { commandGetPhoto, commandSaveOrApply, 0, commandNewProject, 0, commandSavePreset, 0, commandPreferences, 0,
            ids::quit },
          { commandUndo, commandRedo, 0, ids::cut, ids::copy, ids::paste, ids::deselectAll },
          { commandAbout, 0, commandInfo, commandProducts } },
        { "share menu and tips", true, false, false, true, true,
          { commandGetPhoto, commandSaveOrApply, 0, commandOpenProject, commandSaveProject, 0, commandSavePreset, 0,
            commandPreferences, 0, ids::quit },
          { commandUndo, commandRedo, 0, ids::cut, ids::copy, ids::paste, ids::deselectAll },
          { commandAbout, 0, commandRevealPresetFolder, 0, commandInfo, commandProductTips, commandProducts } },
        { "layers", false, false, true, false, false,
          { commandGetPhoto, commandSaveOrApply, 0, commandSavePreset, 0, commandPreferences, 0, ids::quit },
          { commandUndo, commandRedo, 0, ids::cut, ids::copy, ids::paste, commandSelectAll, ids::deselectAll },
          { commandAbout, 0, commandRevealPresetFolder, 0, commandInfo, commandProducts } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        window.projects = c.projects;
        window.newProject_ = c.newProject;
        window.layers = c.layers;
        window.share = c.share;
        window.tips = c.tips;
        EXPECT_EQ (menuIds (commands, 0), c.file);
        EXPECT_EQ (menuIds (commands, 1), c.edit);
        // The view menu is written out here and not in the cases because none of the choices
        // changes it.
        EXPECT_EQ (menuIds (commands, 2), (std::vector<int> { commandZoomIn, commandZoomOut, commandFitInWindow,
                                                              commandActualSize, 0, commandHidePanels }));
        EXPECT_EQ (menuIds (commands, 3), c.help);
    }
    // The target is declared after the commands and so destroyed before them. The manager is
    // released while both still exist.
    commands.releaseManager (target);
}

TEST (MainCommands, KeysReachTheCommandsUntilTheManagerIsReleased)
{
    StandInWindow window;
    MainCommands commands (window, window, window);
    CommandWindow target (commands);
    commands.setUpManager (target, target, target);
    // Stops the test here on null, since everything below goes through this pointer.
    ASSERT_NE (commands.getManager(), nullptr);
    // The framework's menu commands are there for the menus to show.
    EXPECT_NE (commands.getManager()->getCommandForID (juce::StandardApplicationCommandIDs::quit), nullptr);

    // Hands the key straight to the key table with the target as its source, so the test needs no
    // focus and no window on screen.
    auto press = [&commands, &target] (const juce::KeyPress& key)
    {
        return commands.getManager()->getKeyMappings()->keyPressed (key, &target);
    };
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    // Differs from undo by Shift alone, so a table that ignored Shift would run undo twice and
    // fail the comparison below.
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (press (undoKey));
    EXPECT_TRUE (press (redoKey));
    // Synchronous invocation is not guaranteed: let the message loop run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (window.done, juce::StringArray ({ "undo", "redo" }));

    // With the controls off the key is refused by the table.
    window.done.clear();
    window.controls = false;
    commands.getManager()->commandStatusChanged();
    press (undoKey);
    // Gives a command that was queued in spite of the controls time to arrive; without it the
    // empty list would prove nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (window.done.isEmpty());

    // Released, the manager no longer reaches the window.
    window.controls = true;
    commands.releaseManager (target);
    // The manager itself still exists after the release. Passing false asks for a synchronous
    // call, so no message loop is needed before the check.
    commands.getManager()->invokeDirectly (commandUndo, false);
    EXPECT_TRUE (window.done.isEmpty());
}
