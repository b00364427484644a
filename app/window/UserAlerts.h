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
} // namespace lumetra::app
