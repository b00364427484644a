#include "app/window/UserAlerts.h"

#include "widgets/SxAppHost.h"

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
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, nullptr,
                                                juce::ModalCallbackFunction::create ([] (int)
        {
            // The box held the window like a modal overlay: a render that
            // ended under it left the window's controls off for it. Once it
            // is answered they come back, unless another overlay is still
            // up or the window is busy.
            if (auto* host = SxAppHost::getInstance())
                host->hideOverlay (nullptr);
        }));
}
} // namespace lumetra::app
