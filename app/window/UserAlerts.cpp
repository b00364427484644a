#include "app/window/UserAlerts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::app
{
namespace
{
AlertHandler& alertHandlerSlot()
{
    static AlertHandler handler;
    return handler;
}
} // namespace

AlertHandler installAlertHandler (AlertHandler handler)
{
    return std::exchange (alertHandlerSlot(), std::move (handler));
}

void showUserAlert (const juce::String& title, const juce::String& message)
{
    if (auto& handler = alertHandlerSlot())
    {
        handler (title, message);
        return;
    }
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::Desktop::getInstance().getDisplays().displays.size() > 0)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace lumetra::app
