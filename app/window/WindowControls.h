#pragma once

// The main window's controls: what a click does, told by the control's name
// (a control of any type with a known name does the same), and the controls
// enabled and disabled as a group (off until the first picture, during
// exclusive mode and under overlays).

#include "app/window/MainWindowParts.h"

class Document;
class PanelControls;

// What the controls' clicks do to the document and the program.
class WindowControlsOwner
{
public:
    virtual ~WindowControlsOwner() = default;

    virtual void getPhoto() = 0;
    virtual bool hasShareMenu() const = 0;
    virtual void showShareMenu (juce::Component* at) = 0;
    virtual void saveOrApply() = 0;
    // Whether there is a full-size picture to compare with.
    virtual bool hasOriginal() const = 0;
    virtual void showOriginal (bool down) = 0;
    virtual void randomizeEffect() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool hasProductTips() const = 0;
    virtual void showProductTips() = 0;
    virtual void openInfoPage() = 0;
    virtual void openProductsPage() = 0;
    virtual int getHostKind() const = 0;
};

// The window around the controls: its preferences and quit, and what
// follows the group: the window's own enable and disable (a product may add
// to them), the preset browser's thumbnails, the keyboard focus and the
// canvas repainted.
class ControlsWindowOwner
{
public:
    virtual ~ControlsWindowOwner() = default;

    virtual void closePreferences() = 0;
    virtual void quit() = 0;
    virtual void enableControls() = 0;
    virtual void disableControls() = 0;
    virtual void setPresetThumbnailsEnabled (bool enabled) = 0;
    virtual void takeKeyboardFocus() = 0;
    virtual void repaintCanvas() = 0;
};

class WindowControls
{
public:
    // The parts, the window and the panels are borrowed; so are the document,
    // whose preview says whether there is anything to edit, and the menu bar
    // model, told when the group's commands change.
    WindowControls (MainWindowParts& parts, WindowControlsOwner& owner, ControlsWindowOwner& window,
                    PanelControls& panels, const Document& document, juce::MenuBarModel& menus);

    // What a click of the control does, by its name.
    void controlChanged (juce::Component* control);

    // On: only with a preview and outside exclusive mode.
    void enable();
    void disable();
    // The controls come on with the first picture, with the keyboard focus.
    void firstImageShown();

    // Exclusive mode: one owner has the window; the controls and the preset
    // thumbnails are off until it ends.
    void beginExclusiveMode (juce::Component* exclusiveOwner);
    void endExclusiveMode();

private:
    void setGroupEnabled (bool enabled);
    void setPresetBrowserEnabled (bool enabled);

    MainWindowParts& parts;
    WindowControlsOwner& owner;
    ControlsWindowOwner& window;
    PanelControls& panels;
    const Document& document;
    juce::MenuBarModel& menus;
};
