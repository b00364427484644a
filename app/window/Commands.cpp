// The main component's commands (menu entries and keyboard shortcuts) and
// its four menus, and the preferences panel that one command opens.

#include "app/program/LumetraAppComponent.h"

#include "app/documents/PresetFile.h"
#include "app/window/WebPages.h"
#include "canvas/GenericAppDocument.h"
#include "widgets/SxPreferenceComponent.h"

namespace
{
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
        if (manager.getCommandForID (entry.id) != nullptr)
            continue;
        juce::ApplicationCommandInfo info (entry.id);
        info.setInfo (entry.name, {}, "General", 0);
        manager.registerCommand (info);
    }
}
} // namespace

void GenericAppComponent::setUpCommandManager()
{
    ui.commandManager = std::make_unique<juce::ApplicationCommandManager>();
    auto& manager = *ui.commandManager;

    manager.registerAllCommandsForTarget (this);
    if (auto* app = juce::JUCEApplication::getInstance())
        manager.registerAllCommandsForTarget (app);
    registerFrameworkMenuCommands (manager);
    manager.setFirstCommandTarget (this);

    addKeyListener (manager.getKeyMappings());
    setApplicationCommandManagerToWatch (&manager);
}

void GenericAppComponent::releaseWindowParts()
{
    hideTooltips();
    if (ui.commandManager != nullptr)
    {
        removeKeyListener (ui.commandManager->getKeyMappings());
        setApplicationCommandManagerToWatch (nullptr);
        ui.commandManager->setFirstCommandTarget (nullptr);
    }
}

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (tableOrder, (int) std::size (tableOrder));
}

void GenericAppComponent::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const bool enabled = ui.controlsEnabled;
    const bool inHost = isHost (1);
    const int ctrl = juce::ModifierKeys::commandModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    const int alt = juce::ModifierKeys::altModifier;

    auto set = [&result] (const juce::String& name, const juce::String& description, bool active)
    {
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
        {
            const bool pictureShown = canvas != nullptr && canvas->getDocumentImage() != nullptr;
            set ("Get Photo...", {}, ! (pictureShown && ! enabled) && ! inHost);
            key ('o', ctrl);
            break;
        }
        case commandOpenProject: set ("Open Project", "Opens a Project File", ! inHost); break;
        case commandSavePreset:
            set ("Save Preset", "Saves your current effect into a preset", enabled);
            key ('s', ctrl | shift);
            break;
        case commandSaveOrApply:
            if (hostKind == hostPhotoshop || hostKind == hostPaintShop || hostKind == hostAffinityPhoto)
                set ("Apply to Photo...", "Save your changes and go back to Host.", enabled);
            else if (hostKind == hostLightroom)
                set ("Apply to Photo...", "Save your changes and go back to Lightroom.", enabled);
            else
                set ("Save Photo...", "Saves your current photo", enabled);
            key ('s', ctrl);
            break;
        case commandSaveProject:
            set ("Save Project", "Saves your current effect into a project", enabled && ! inHost);
            break;
        case commandNewProject:
            set ("New Project", "Start a new workspace", ! inHost);
            key ('n', ctrl);
            break;
        case commandPreferences: set ("Preferences", "Preferences", true); break;
        case commandUndo:
            set ("Undo", "This will revert your last change", enabled);
            key ('z', ctrl);
            break;
        case commandRedo:
            set ("Redo", "This will Apply your last change back", enabled);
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
        case commandZoomIn: set ("Zoom In", {}, enabled || ui.exclusiveMode); key ('=', ctrl); break;
        case commandZoomOut: set ("Zoom Out", {}, enabled || ui.exclusiveMode); key ('-', ctrl); break;
        case commandFitInWindow: set ("Fit In Window", {}, enabled || ui.exclusiveMode); key ('0', ctrl); break;
        case commandActualSize: set ("Actual Size", {}, enabled || ui.exclusiveMode); key ('1', ctrl); break;
        case commandHidePanels: set ("Hide Panels", {}, true); key (juce::KeyPress::tabKey, 0); break;
        case commandAbout: set ("About " + getProductName(), {}, true); key (juce::KeyPress::F1Key, 0); break;
        case commandInfo: set ("Quorlan Info", {}, true); break;
        case commandProductTips: set ("Product Tips", {}, enabled); break;
        case commandProducts: set ("Quorlan Products", {}, true); break;
        case commandCheckForUpdates: set ("Check for Updates", {}, true); break;
        case commandRevealPresetFolder: set ("Reveal Preset Folder", {}, true); break;
        default: break;
    }
}

bool GenericAppComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case commandGetPhoto: getPhoto(); return true;
        case commandOpenProject: openChooser(); return true;
        case commandSavePreset: showSavePresetDialog(); return true;
        case commandSaveOrApply: saveOrApply(); return true;
        case commandSaveProject: saveProject (false); return true;
        case commandNewProject: newProject (true); return true;
        case commandPreferences: showPreferences(); return true;
        case commandUndo: undo(); return true;
        case commandRedo: redo(); return true;
        case commandCut:
        case commandCopy:
        case commandPaste:
        case commandPasteAndMatchStyle:
        case commandDelete:
        case commandCheckForUpdates:
            return true; // offered, does nothing
        case commandSelectAll: selectAll(); return true;
        case commandZoomIn:
            if (canvas != nullptr)
                canvas->zoomIn();
            return true;
        case commandZoomOut:
            if (canvas != nullptr)
                canvas->zoomOut();
            return true;
        case commandFitInWindow:
            if (canvas != nullptr)
                canvas->fitToWindow (false);
            return true;
        case commandActualSize:
            if (canvas != nullptr)
                canvas->showActualSize();
            return true;
        case commandHidePanels: togglePanels(); return true;
        case commandAbout: showAboutBox(); return true;
        case commandInfo: openInfoPage(); return true;
        case commandProductTips: showStartupTips(); return true;
        case commandProducts: openProductsPage(); return true;
        case commandRevealPresetFolder: lumetra::app::revealFolder (lumetra::app::getPresetFolder()); return true;
        default: return false;
    }
}

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

juce::PopupMenu GenericAppComponent::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* manager = ui.commandManager.get();
    if (manager == nullptr)
        return menu;

    auto add = [&menu, manager] (juce::CommandID id) { menu.addCommandItem (manager, id); };

    switch (index)
    {
        case 0:
            add (commandGetPhoto);
            add (commandSaveOrApply);
            menu.addSeparator();
            if (hasProjectCommands())
            {
                add (commandOpenProject);
                add (commandSaveProject);
            }
            if (hasNewProjectCommand())
                add (commandNewProject);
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
            add (juce::StandardApplicationCommandIDs::cut);
            add (juce::StandardApplicationCommandIDs::copy);
            add (juce::StandardApplicationCommandIDs::paste);
            if (isLayersMode())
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
            if (isLayersMode() || hasShareMenu())
            {
                add (commandRevealPresetFolder);
                menu.addSeparator();
            }
            add (commandInfo);
            if (hasProductTips())
                add (commandProductTips);
            add (commandProducts);
            break;

        default:
            break;
    }
    return menu;
}

//==============================================================================
void GenericAppComponent::showPreferences()
{
    if (ui.preferencesPanel != nullptr)
        return;

    auto* panel = new SxPreferenceComponent();
    panel->setName ("preferenceDialog");
    addAndMakeVisible (panel);
    ui.preferencesPanel = panel;
    // Centred (450 wide) above the top edge.
    sxSetBounds (*panel, "(parent.width / 2) - 225, -236, left+450, top+235");

    // It slides down to hang from the top edge, 25 pixels still hidden.
    const auto target = panel->getBounds().withY (panel->getY() + panel->getHeight() - 25);
    ui.preferencesAnimator.animateComponent (panel, target, 1.0f, 300, false, 0.5, 0.5, 10);
    showOverlay (panel, true);
}

//==============================================================================
void LumetraAppComponent::activateDefaultTool()
{
    if (auto* tool = getMainPlacementTool())
        setActiveTool (tool);
}
