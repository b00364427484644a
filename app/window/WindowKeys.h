#pragma once

// The main window's keys: the space bar pans (the pan tool while it is held,
// then the tool before it), the shown layer controls hear a key first, then
// the active tool; nothing reaches them before a picture is shown or while a
// render runs. Tab is the Hide Panels command's: here it only stops while the
// controls are off.

#include "app/window/MainWindowParts.h"

#include <functional>

class SxTool;

class WindowKeys
{
public:
    // What the keys ask of the window.
    struct Hooks
    {
        // The canvas while it shows a picture, else null.
        std::function<juce::Component*()> canvasWithPicture;
        // Whether the stack has a selected layer.
        std::function<bool()> hasSelectedLayer;
        std::function<bool()> isBusy;
        std::function<SxTool*()> activeTool;
        std::function<void (SxTool*)> setActiveTool;
    };

    // The parts are borrowed (the shown layer controls, the pan tool, the
    // controls' state and the key query).
    WindowKeys (MainWindowParts& parts, Hooks hooks);

    // True when the key was used (space is always used: the pan follows the
    // key state).
    bool keyPressed (const juce::KeyPress& key);
    bool keyStateChanged (bool isKeyDown);

private:
    MainWindowParts& parts;
    Hooks hooks;
};
