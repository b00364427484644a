#pragma once

// What the widget toolkit asks of the program's main component. The main
// component implements this interface and installs itself with setInstance
// from its constructor; the toolkit reaches it only through getInstance,
// which is null before that (and in tests that install no host).

#include "widgets/SxCallbacks.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SxToolHost;

class SxAppHost : public SxControlChangedCallback
{
public:
    virtual ~SxAppHost();

    // The installed host (borrowed), or null.
    static SxAppHost* getInstance();
    // Installs the host; null uninstalls. Whoever installs uninstalls before
    // the host goes away.
    static void setInstance (SxAppHost* host);

    // The installed host's tool side, or null (no host, or a host without
    // tools).
    static SxToolHost* getToolHostInstance();

    // The host as the tools and the tool strip reach it. A host that reaches
    // the tool interface by more than one path answers with its own.
    virtual SxToolHost* getToolHost();

    // The main component: the parent of dialogs, alerts and bubbles, and the
    // default parent of slider value pop-ups.
    virtual juce::Component& getHostComponent() = 0;

    // The user's settings file, or null when there is none.
    virtual juce::PropertiesFile* getSettingsFile() = 0;

    // The main window's look-and-feel, or null.
    virtual juce::LookAndFeel* getMainWindowLookAndFeel() { return nullptr; }

    // True while the main component is busy (a render or a modal job); the
    // controls are then not enabled again by hideOverlay.
    virtual bool isBusy() const { return false; }

    // Shows a component as the modal overlay: remembers soundAllowed in
    // beepOnOutsideClick, makes the component modal without taking the
    // keyboard focus (which makes it visible; it is not deleted when
    // dismissed), then disables the top-bar and panel controls.
    virtual void showOverlay (juce::Component* component, bool soundAllowed);

    // Ends the component's modal state (result 1; null is allowed).
    // beepOnOutsideClick becomes whether no modal component remains. While
    // another overlay is still up the controls stay disabled; otherwise they
    // are enabled again unless the main component is busy. Deletes nothing.
    //
    // Only overlays count, not every modal component: a label's name
    // editor, a menu or the framework's file dialog is modal too, but
    // nothing tells the window when it ends, so controls left off for it
    // would stay off.
    virtual void hideOverlay (juce::Component* component);

    // What showOverlay and hideOverlay do to the component and the sound
    // flag, for whoever switches the controls itself: the component made
    // modal with soundAllowed remembered in beep (and counted as an overlay
    // while it stays modal); its modal state ended, beep set as above, and
    // whether no overlay remains (the controls may come back).
    static void enterOverlay (juce::Component* component, bool soundAllowed, bool& beep);
    static bool leaveOverlay (juce::Component* component, bool& beep);

    // Whether a component entered as an overlay is still modal.
    static bool isAnyOverlayUp();

    // Gives the keyboard focus to the canvas.
    virtual void focusCanvas() {}

    // The canvas component, or null when the host has none.
    virtual juce::Component* getCanvasComponent() { return nullptr; }

    // The application's main window, in whose coordinates call-out boxes
    // point at their targets: by default the host's top-level component.
    virtual juce::Component& getMainWindow() { return *getHostComponent().getTopLevelComponent(); }

    // The tooltip window: created when the setting "showToolTips" is on and
    // there is none; removed.
    virtual void createTooltipWindow() {}
    virtual void removeTooltipWindow() {}

    // Rebuilds the built-in presets without overwriting the user's own.
    virtual void refreshPresets() {}
    // A gesture that reports many changes (a drag across a colour
    // selector's colours) begins and ends: its changes make one edit.
    virtual void beginEditGesture() {}
    virtual void endEditGesture() {}

    // The main look-and-feel plays the alert sound only while this is true.
    bool beepOnOutsideClick = true;

    // Set at the start of the main component's quit request, never cleared.
    bool quitStarted = false;

    // Saved pictures go next to the opened picture (true) or to the last
    // saved location (false).
    bool useImageLocation = true;

protected:
    // Enables or disables the main window's top-bar and panel controls.
    virtual void setOverlayControlsEnabled (bool enabled) = 0;
};
