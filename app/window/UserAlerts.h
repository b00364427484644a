#pragma once

// Where messages for the user go (a title and a text). The default shows the
// framework's message box without waiting, when there is a display; tests
// and unattended runs install their own.

#include <juce_core/juce_core.h>

#include <functional>

namespace lumetra::app
{
using AlertHandler = std::function<void (const juce::String& title, const juce::String& message)>;

// Installs a handler (empty: the default again); returns the previous one.
AlertHandler installAlertHandler (AlertHandler handler);
void showUserAlert (const juce::String& title, const juce::String& message);
// The same; `answered` runs on the message thread once the notice has been
// answered (at once when a handler takes it, or when nothing can be shown).
void showUserAlertThen (const juce::String& title, const juce::String& message, std::function<void()> answered);
} // namespace lumetra::app
