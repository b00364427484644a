#pragma once

// The main window's commands: the command table (names, descriptions, which
// are active now, their default keys), what each does, the four menus of the
// menu bar, and the command manager that carries the keys to them.

#include "app/window/MainWindowParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The state the command table follows and the product's choices of menu
// entries.
class MainMenuChoicesOwner
{
public:
    virtual ~MainMenuChoicesOwner() = default;

    virtual bool areControlsEnabled() const = 0;
    virtual bool isExclusiveMode() const = 0;
    virtual int getHostKind() const = 0;
    // Whether the canvas shows a picture.
    virtual bool isPictureShown() const = 0;
    virtual juce::String getProductName() const = 0;
    virtual bool hasProjectCommands() const = 0;
    virtual bool hasNewProjectCommand() const = 0;
    virtual bool isLayersMode() const = 0;
    virtual bool hasShareMenu() const = 0;
    virtual bool hasProductTips() const = 0;
};

// What the commands do to the document.
class MainCommandsOwner
{
public:
    virtual ~MainCommandsOwner() = default;

    virtual void getPhoto() = 0;
    virtual void openProject() = 0;
    virtual void savePreset() = 0;
    virtual void saveOrApply() = 0;
    virtual void saveProject() = 0;
    virtual void newProject() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Whether there is a state to go back or forward to.
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void selectAll() = 0;
};

// What the commands do to the window: the canvas's view, the panels, the
// pages and boxes it shows.
class WindowCommandsOwner
{
public:
    virtual ~WindowCommandsOwner() = default;

    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void fitInWindow() = 0;
    virtual void showActualSize() = 0;
    virtual void togglePanels() = 0;
    virtual void showPreferences() = 0;
    virtual void showAboutBox() = 0;
    virtual void openInfoPage() = 0;
    virtual void showProductTips() = 0;
    virtual void openProductsPage() = 0;
    virtual void revealPresetFolder() = 0;
};

class MainCommands
{
public:
    MainCommands (const MainMenuChoicesOwner& choices, MainCommandsOwner& document, WindowCommandsOwner& window);
    ~MainCommands();

    // The commands in table order.
    void getAllCommands (juce::Array<juce::CommandID>& commands) const;
    // Name, description, whether active now and the default keys of one of
    // the table's commands; nothing for any other id.
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& result) const;
    // Carries a command out; false for an id not in the table. The commands
    // the table offers that nothing here does (cut, copy, paste, ...) are
    // taken and do nothing.
    bool perform (juce::CommandID id);

    static juce::StringArray getMenuBarNames();
    // The menu at the index of getMenuBarNames (empty without a manager).
    juce::PopupMenu getMenu (int index) const;

    // The command manager: the target's commands, the application's and the
    // framework's menu commands; the window hears its keys and its changes.
    void setUpManager (juce::ApplicationCommandTarget& target, juce::Component& window, juce::MenuBarModel& menus);
    // The keys are heard by the window's top-level component (the main
    // window, once the component is in one): a shortcut reaches its command
    // wherever the keyboard focus is in that window, also when no component
    // holds it (the focused control was deleted, a menu was used). Called
    // again whenever the window's parents change.
    void listenForKeysAtTopLevel (juce::Component& window);
    // Before the window goes: no key or target is left pointing at it.
    void releaseManager (juce::MenuBarModel& menus);
    juce::ApplicationCommandManager* getManager() const { return manager.get(); }

private:
    const MainMenuChoicesOwner& choices;
    MainCommandsOwner& document;
    WindowCommandsOwner& window;
    std::unique_ptr<juce::ApplicationCommandManager> manager;
    // The component whose key listener the mappings are.
    juce::Component::SafePointer<juce::Component> keyHolder;
};
