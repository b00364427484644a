#pragma once

// What the main window lays over itself or opens beside itself: the tooltip
// window (when the "showToolTips" setting allows it), the about box, the
// preferences panel that slides down from the top edge and away again, and
// the notices (the notification check, the news check and the news button's
// count).

#include "app/window/MainWindowParts.h"

#include <functional>

class WindowOverlays
{
public:
    // What the overlays ask of the window.
    struct Hooks
    {
        std::function<juce::PropertiesFile*()> settings;
        std::function<juce::LookAndFeel*()> lookAndFeel;
        std::function<juce::String()> productName;
        // Starts one of the window's one-shot timers (timerHideFirstOverlay);
        // the window hands it back to timerFired.
        std::function<void (int timerId, int milliseconds)> startTimer;
        // The window's modal overlay state (SxAppHost's showOverlay and
        // hideOverlay).
        std::function<void (juce::Component*)> showOverlay;
        std::function<void (juce::Component*)> hideOverlay;
    };

    // The parts and the window are borrowed and outlive the overlays.
    WindowOverlays (MainWindowParts& parts, juce::Component& window, Hooks hooks);

    void showTooltips();
    void hideTooltips();

    // A click catcher over the canvas area with the product's name, maker
    // and version, which closes itself.
    void showAboutBox();

    // Once: the preferences panel, centred, slides down to hang from the top
    // edge as the window's overlay.
    void showPreferences();
    // Its cancel or done button: it slides away (not while it still slides)
    // and goes at the end of the slide.
    void closePreferences();

    void startNotificationCheck();
    void startNewsCheck();
    // The news button shows while there is news, with the unread count.
    void newsCountChanged (int show, int count);

    // The end of the preferences' slide away; false for other timers.
    bool timerFired (int timerId);

private:
    MainWindowParts& parts;
    juce::Component& window;
    Hooks hooks;
};
