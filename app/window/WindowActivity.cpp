/*
 * Keeps the busy flag, the indicator and the modal overlay in step: renderStarting() puts them up,
 * and renderEnded() takes them down in the order that lets the controls come back.
 */
#include "app/window/WindowActivity.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"

WindowActivity::WindowActivity (bool& beep, std::function<void (bool)> switchControls)
    : beepOnOutsideClick (beep), setControlsEnabled (std::move (switchControls))
{
}

void WindowActivity::showIndicator (const juce::String& title, bool animate, bool show)
{
    indicator.show (canvasComponent, title, animate, show);
}

void WindowActivity::hideIndicator() { indicator.hide(); }

void WindowActivity::renderStarting (bool showOverlay)
{
    busy = true;
    if (canvasComponent != nullptr)
        canvasComponent->repaint();
    showIndicator ("Rendering...", true, showOverlay && showsRenderOverlay);
    // The false asks whether the overlay is anywhere in the modal stack, not just in front, so a
    // second start with no end between them does not enter it twice.
    if (auto* overlay = indicator.get(); overlay != nullptr && ! overlay->isCurrentlyModal (false))
    {
        SxAppHost::enterOverlay (overlay, true, beepOnOutsideClick);
        if (setControlsEnabled)
            setControlsEnabled (false);
    }
}

void WindowActivity::renderEnded()
{
    // Not busy before the overlay goes: the controls come back only when the
    // window is not busy.
    busy = false;
    if (indicator.get() != nullptr && SxAppHost::leaveOverlay (indicator.get(), beepOnOutsideClick)
        && setControlsEnabled)
        setControlsEnabled (true);
    hideIndicator();
}
