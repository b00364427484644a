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
    showUserAlertThen (title, message, nullptr);
}

void showUserAlertThen (const juce::String& title, const juce::String& message, std::function<void()> answered)
{
    if (auto& handler = alertHandlerSlot())
    {
        handler (title, message);
        if (answered)
            answered();
        return;
    }
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        if (answered)
            answered();
        return;
    }

    // One notice at a time: a new one takes the place of one still up (a
    // second start's project, handed over while the first one's notice is
    // up, would otherwise put its notice under the old one, which still
    // named the first file).
    static juce::Component::SafePointer<juce::AlertWindow> shown;
    if (auto* earlier = shown.getComponent())
        earlier->exitModalState (0);

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([answered = std::move (answered)] (int)
    {
        // Once the box is answered the window's controls are on, unless an
        // overlay of the window is still up or the window is busy.
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (nullptr);
        if (answered)
            answered();
    }));
    shown = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}
} // namespace lumetra::app
