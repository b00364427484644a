// Records the program's alerts instead of showing them, for as long as it
// lives: each as "title: text" and its title alone.
#pragma once

#include "app/window/UserAlerts.h"

#include <juce_core/juce_core.h>

struct RecordedAlerts
{
    RecordedAlerts()
    {
        previous = lumetra::app::installAlertHandler ([this] (const juce::String& title, const juce::String& text)
        {
            shown.add (title + ": " + text);
            titles.add (title);
        });
    }
    ~RecordedAlerts() { lumetra::app::installAlertHandler (previous); }
    RecordedAlerts (const RecordedAlerts&) = delete;
    RecordedAlerts& operator= (const RecordedAlerts&) = delete;

    juce::StringArray shown, titles;
    lumetra::app::AlertHandler previous;
};
