/*
 * Describes the main window's commands, builds the menus that offer them and forwards each one to
 * the document or the window. setUpManager() makes the command manager, on which the menus and the
 * shortcuts depend; before it, getMenu() returns empty menus and listenForKeysAtTopLevel() does
 * nothing. getCommandInfo() works out names and active states from the owners' current answers,
 * and perform() carries a command out. releaseManager() undoes the connections to the window, the
 * target and the menu bar.
 */
#include "app/window/MainCommands.h"

#include "app/handoff/HostDetection.h"

namespace
{
// A new command needs an entry here as well as a case in getCommandInfo() and one in perform():
// getAllCommands() announces only the ids in this table.
constexpr juce::CommandID tableOrder[] = {
    commandGetPhoto,    commandOpenProject, commandSavePreset,     commandSaveOrApply,  commandSaveProject,
    commandNewProject,  commandPreferences, commandUndo,           commandRedo,         commandCut,
    commandCopy,        commandPaste,       commandPasteAndMatchStyle, commandDelete,   commandSelectAll,
    commandZoomIn,      commandZoomOut,     commandFitInWindow,    commandActualSize,   commandHidePanels,
    commandAbout,       commandInfo,        commandProductTips,    commandProducts,     commandCheckForUpdates,
    commandRevealPresetFolder
};

// The framework's own commands that the menus show; the framework's targets
// (the application, text editors) perform them.
void registerFrameworkMenuCommands (juce::ApplicationCommandManager& manager)
{
    // PopupMenu::addCommandItem() adds nothing for an id the manager doesn't know, so an
    // unregistered command would be missing from its menu.
    struct Entry
    {
        juce::CommandID id;
        const char* name;
    };
    for (auto entry : { Entry { juce::StandardApplicationCommandIDs::quit, "Quit" },
                        Entry { juce::StandardApplicationCommandIDs::cut, "Cut" },
                        Entry { juce::StandardApplicationCommandIDs::copy, "Copy" },
                        Entry { juce::StandardApplicationCommandIDs::paste, "Paste" },
                        Entry { juce::StandardApplicationCommandIDs::deselectAll, "Deselect All" } })
    {
        // What the target or the application has registered under this id is kept; this list only
        // fills the gaps.
        if (manager.getCommandForID (entry.id) != nullptr)
            continue;
        juce::ApplicationCommandInfo info (entry.id);
        info.setInfo (entry.name, {}, "General", 0);
        manager.registerCommand (info);
    }
}
} // namespace

// Only references are kept, so the three owners must outlive this object.
MainCommands::MainCommands (const MainMenuChoicesOwner& c, MainCommandsOwner& d, WindowCommandsOwner& w)
    : choices (c), document (d), window (w)
{
}

MainCommands::~MainCommands() = default;

// The order matters: the target and the application register first, because
// registerFrameworkMenuCommands() skips the ids it finds. Registering asks the target for its
// command infos at once, so it must be ready to answer by now.
void MainCommands::setUpManager (juce::ApplicationCommandTarget& target, juce::Component& window,
                                 juce::MenuBarModel& menus)
{
    manager = std::make_unique<juce::ApplicationCommandManager>();

    manager->registerAllCommandsForTarget (&target);
    if (auto* app = juce::JUCEApplication::getInstance())
        manager->registerAllCommandsForTarget (app);
    registerFrameworkMenuCommands (*manager);
    // With a first target set, the manager starts its search for a command's performer there
    // instead of at the focused component.
    manager->setFirstCommandTarget (&target);

    listenForKeysAtTopLevel (window);
    menus.setApplicationCommandManagerToWatch (manager.get());
}

// A component without a parent is its own top level. A window set up before it is placed therefore
// holds the listener itself at first, and the call after it gains a parent moves the listener up.
void MainCommands::listenForKeysAtTopLevel (juce::Component& window)
{
    if (manager == nullptr)
        return;
    auto* top = window.getTopLevelComponent();
    // The listener is already in place. keyHolder turns null when its component is deleted, so a
    // new top-level component is still picked up after that.
    if (top == keyHolder.getComponent())
        return;
    // Without the removal the former top-level component would go on feeding its keys to the
    // mappings.
    if (auto* old = keyHolder.getComponent())
        old->removeKeyListener (manager->getKeyMappings());
    keyHolder = top;
    top->addKeyListener (manager->getKeyMappings());
}

// Call this while the menu bar model still exists; destroying MainCommands doesn't detach anything
// by itself. The manager object stays, so getManager() is still not null afterwards, and a second
// call finds no key holder and only clears the same pointers again.
void MainCommands::releaseManager (juce::MenuBarModel& menus)
{
    if (manager == nullptr)
        return;
    if (auto* holder = keyHolder.getComponent())
        holder->removeKeyListener (manager->getKeyMappings());
    keyHolder = nullptr;
    menus.setApplicationCommandManagerToWatch (nullptr);
    manager->setFirstCommandTarget (nullptr);
}

// Appends to the array, leaving what the caller has already put there.
void MainCommands::getAllCommands (juce::Array<juce::CommandID>& commands) const
{
    commands.addArray (tableOrder, (int) std::size (tableOrder));
}

// Nothing is cached: each call asks the owners again, so the active state is as fresh as the last
// query.
void MainCommands::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result) const
{
    const bool enabled = choices.areControlsEnabled();
    const bool exclusive = choices.isExclusiveMode();
    const int hostKind = choices.getHostKind();
    const bool inHost = isHostOfKind (hostKind, 1);
    // The framework's command modifier is Ctrl on Windows and Linux and Cmd on macOS.
    const int ctrl = juce::ModifierKeys::commandModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    const int alt = juce::ModifierKeys::altModifier;

    auto set = [&result] (const juce::String& name, const juce::String& description, bool active)
    {
        // setInfo() overwrites all the flags, so setActive() has to come after it or the disabled
        // state would be lost.
        result.setInfo (name, description, "General", 0);
        result.setActive (active);
    };
    auto key = [&result] (int keyCode, int modifiers)
    {
        result.addDefaultKeypress (keyCode, juce::ModifierKeys (modifiers));
    };

    switch (id)
    {
        case commandGetPhoto:
            // Disabled controls block this only while a picture is shown. With an empty canvas it
            // stays active, so that a first photo can be fetched; in a host it is off either way.
            set ("Get Photo...", {}, ! (choices.isPictureShown() && ! enabled) && ! inHost);
            key ('o', ctrl);
            break;
        case commandOpenProject: set ("Open Project", "Opens a Project File", ! inHost); break;
        case commandSavePreset:
            set ("Save Preset", "Saves your current effect into a preset", enabled);
            key ('s', ctrl | shift);
            break;
        case commandSaveOrApply:
            // The host changes only the wording; the key, the active state and the call made by
            // perform() are the same in all three branches.
            if (hostKind == hostPhotoshop || hostKind == hostPaintShop || hostKind == hostAffinityPhoto)
                set ("Apply to Photo...", "Save your changes and go back to Host.", enabled);
            else if (hostKind == hostLightroom)
                set ("Apply to Photo...", "Save your changes and go back to Lightroom.", enabled);
            else
                set ("Save Photo...", "Saves your current photo", enabled);
            key ('s', ctrl);
            break;
        case commandSaveProject:
            // Saving a project needs the controls enabled, while opening one or starting a new one
            // depends on the host alone.
            set ("Save Project", "Saves your current effect into a project", enabled && ! inHost);
            break;
        case commandNewProject:
            set ("New Project", "Start a new workspace", ! inHost);
            key ('n', ctrl);
            break;
        case commandPreferences: set ("Preferences", "Preferences", true); break;
        case commandUndo:
            // Both conditions count: with the controls disabled, undo stays off even when there is
            // a state to go back to.
            set ("Undo", "This will revert your last change", enabled && document.canUndo());
            key ('z', ctrl);
            break;
        case commandRedo:
            set ("Redo", "This will Apply your last change back", enabled && document.canRedo());
            key ('z', ctrl | shift);
            break;
        case commandCut: set ("Cut", {}, enabled); key ('x', ctrl); break;
        case commandCopy: set ("Copy", {}, enabled); key ('c', ctrl); break;
        case commandPaste: set ("Paste", {}, enabled); key ('v', ctrl); break;
        case commandPasteAndMatchStyle:
            set ("Past and Match Style", {}, enabled);
            key ('v', ctrl | shift | alt);
            break;
        case commandDelete: set ("Delete", {}, enabled); break;
        case commandSelectAll:
            set ("Select All", "Selects All", enabled);
            key ('a', ctrl);
            break;
        // The four view commands also work in exclusive mode, where they stay active even if the
        // other controls are disabled.
        case commandZoomIn: set ("Zoom In", {}, enabled || exclusive); key ('=', ctrl); break;
        case commandZoomOut: set ("Zoom Out", {}, enabled || exclusive); key ('-', ctrl); break;
        case commandFitInWindow: set ("Fit In Window", {}, enabled || exclusive); key ('0', ctrl); break;
        case commandActualSize: set ("Actual Size", {}, enabled || exclusive); key ('1', ctrl); break;
        case commandHidePanels: set ("Hide Panels", {}, true); key (juce::KeyPress::tabKey, 0); break;
        case commandAbout: set ("About " + choices.getProductName(), {}, true); key (juce::KeyPress::F1Key, 0); break;
        case commandInfo: set ("Quorlan Info", {}, true); break;
        case commandProductTips: set ("Product Tips", {}, enabled); break;
        case commandProducts: set ("Quorlan Products", {}, true); break;
        case commandCheckForUpdates: set ("Check for Updates", {}, true); break;
        case commandRevealPresetFolder: set ("Reveal Preset Folder", {}, true); break;
        default: break;
    }
}

// The active state isn't checked here, so a direct call runs a command even when getCommandInfo()
// reports it as inactive. True means the id was recognised, not that the action succeeded.
bool MainCommands::perform (juce::CommandID id)
{
    switch (id)
    {
        case commandGetPhoto: document.getPhoto(); return true;
        case commandOpenProject: document.openProject(); return true;
        case commandSavePreset: document.savePreset(); return true;
        case commandSaveOrApply: document.saveOrApply(); return true;
        case commandSaveProject: document.saveProject(); return true;
        case commandNewProject: document.newProject(); return true;
        case commandPreferences: window.showPreferences(); return true;
        case commandUndo: document.undo(); return true;
        case commandRedo: document.redo(); return true;
        case commandCut:
        case commandCopy:
        case commandPaste:
        case commandPasteAndMatchStyle:
        case commandDelete:
        case commandCheckForUpdates:
            return true; // offered, does nothing
        case commandSelectAll: document.selectAll(); return true;
        case commandZoomIn: window.zoomIn(); return true;
        case commandZoomOut: window.zoomOut(); return true;
        case commandFitInWindow: window.fitInWindow(); return true;
        case commandActualSize: window.showActualSize(); return true;
        case commandHidePanels: window.togglePanels(); return true;
        case commandAbout: window.showAboutBox(); return true;
        case commandInfo: window.openInfoPage(); return true;
        case commandProductTips: window.showProductTips(); return true;
        case commandProducts: window.openProductsPage(); return true;
        case commandRevealPresetFolder: window.revealPresetFolder(); return true;
        default: return false;
    }
}

// The positions are the indices getMenu() switches on, so a name added or moved here needs the
// same change there.
juce::StringArray MainCommands::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

// Builds a new menu on each call. The product's choices decide which entries it holds.
juce::PopupMenu MainCommands::getMenu (int index) const
{
    juce::PopupMenu menu;
    auto* commands = manager.get();
    if (commands == nullptr)
        return menu;

    // The item takes its name, shortcut and enabled state from the manager now; a menu built
    // earlier doesn't follow later changes.
    auto add = [&menu, commands] (juce::CommandID id) { menu.addCommandItem (commands, id); };

    switch (index)
    {
        case 0:
            add (commandGetPhoto);
            add (commandSaveOrApply);
            menu.addSeparator();
            if (choices.hasProjectCommands())
            {
                add (commandOpenProject);
                add (commandSaveProject);
            }
            if (choices.hasNewProjectCommand())
                add (commandNewProject);
            // addSeparator() does nothing directly after another separator, so a product with
            // neither project entries nor New Project still gets a single line here.
            menu.addSeparator();
            add (commandSavePreset);
            menu.addSeparator();
            add (commandPreferences);
            menu.addSeparator();
            add (juce::StandardApplicationCommandIDs::quit);
            break;

        case 1:
            add (commandUndo);
            add (commandRedo);
            menu.addSeparator();
            // These are the framework's ids, not the table's commandCut, commandCopy and
            // commandPaste, which perform() accepts without acting.
            add (juce::StandardApplicationCommandIDs::cut);
            add (juce::StandardApplicationCommandIDs::copy);
            add (juce::StandardApplicationCommandIDs::paste);
            // Only the menu entry depends on layers mode; the table lists the command and its
            // default key in every mode.
            if (choices.isLayersMode())
                add (commandSelectAll);
            add (juce::StandardApplicationCommandIDs::deselectAll);
            break;

        case 2:
            add (commandZoomIn);
            add (commandZoomOut);
            add (commandFitInWindow);
            add (commandActualSize);
            menu.addSeparator();
            add (commandHidePanels);
            break;

        case 3:
            add (commandAbout);
            menu.addSeparator();
            // The separator belongs to the optional entry, so leaving the entry out doesn't leave
            // a stray line behind.
            if (choices.isLayersMode() || choices.hasShareMenu())
            {
                add (commandRevealPresetFolder);
                menu.addSeparator();
            }
            add (commandInfo);
            if (choices.hasProductTips())
                add (commandProductTips);
            add (commandProducts);
            break;

        // An index outside 0 to 3 gives an empty menu.
        default:
            break;
    }
    return menu;
}
