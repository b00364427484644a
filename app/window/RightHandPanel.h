#pragma once

// The right-hand panel of the main window and the preset browser below the
// canvas: the panel slides out to the right and back, the browser slides
// itself when it hears its own buttons' names, Tab hides both or shows both,
// and the panels the user left open come back at start. In the layers mode
// the panel holds the layers panel over the adjust panel with a splitter
// between them, whose proportions are kept in the settings.

#include "app/window/MainWindowParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the window's controls do with the panels: slide the right-hand panel
// out or in, and the preset browser's own buttons.
class PanelControls
{
public:
    virtual ~PanelControls() = default;

    virtual void hide() = 0;
    virtual void show() = 0;
    virtual void clickPresetBrowserButton (const juce::String& buttonName) = 0;
};

class RightHandPanel final : public PanelControls
{
public:
    // What the panel asks of the window it sits in.
    struct Hooks
    {
        // The settings file (null: nothing is remembered, both panels open).
        std::function<juce::PropertiesFile*()> settings;
        // Starts one of the window's one-shot timers (timerPanelClosed,
        // timerPanelOpened); the window hands it back to timerFired.
        std::function<void (int timerId, int milliseconds)> startTimer;
        // A control of the window clicked, as the window's dispatch hears it.
        std::function<void (juce::Component*)> clickControl;
        // Whether the panel holds the layers panel and the splitter.
        std::function<bool()> isLayersMode;
    };

    // The parts and the window are borrowed and outlive the panel.
    RightHandPanel (MainWindowParts& parts, juce::Component& window, Hooks hooks);

    // Out of view: past the window's right edge, or its bottom edge for the
    // browser (also when there is none).
    bool isHidden() const;
    bool isPresetBrowserHidden() const;

    // The browser reacts to the names of its own buttons, whichever button
    // carries the name.
    void clickPresetBrowserButton (const juce::String& buttonName) override;

    // Slide the panel out or in (the arrows follow; a click while it slides
    // does nothing) and remember it as "effectControlComponentOpened".
    void hide() override;
    void show() override;
    // Hides both panels, or shows both when both are hidden.
    void toggle();
    // The panels the user left open come back ("PresetManagerOpened",
    // "effectControlComponentOpened", both default on).
    void restoreAtStart();

    // The splitter's limits and its stored proportions ("layerSplitterBarSize",
    // "controlSplitterBarSize"), once the splitter is built.
    void restoreProportions();
    // Lays the layers panel, the splitter and the adjust panel out over the
    // panel's height, and stores the proportions when asked to.
    void layOut (bool storeProportions);

    // The end of a slide: the panel settles where its bounds say and the
    // other arrow comes. False for other timers.
    bool timerFired (int timerId);

private:
    juce::PropertiesFile* settings() const { return hooks.settings != nullptr ? hooks.settings() : nullptr; }
    void remember (const char* key, const juce::var& value);

    MainWindowParts& parts;
    juce::Component& window;
    Hooks hooks;
    // Which way the panel slid last.
    bool slidIn = false;
};
