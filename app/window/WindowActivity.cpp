#include "app/window/WindowActivity.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxAppHost.h"

WindowActivity::WindowActivity (SxAppHost& overlayHost, std::function<bool()> showsOverlay)
    : overlays (overlayHost), showsRenderOverlay (std::move (showsOverlay))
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
    showIndicator ("Rendering...", true, showOverlay && showsRenderOverlay != nullptr && showsRenderOverlay());
    if (auto* overlay = indicator.get(); overlay != nullptr && ! overlay->isCurrentlyModal (false))
        overlays.showOverlay (overlay, true);
}

void WindowActivity::renderEnded()
{
    // Not busy before the overlay goes: hiding it enables the controls only
    // when the window is not busy.
    busy = false;
    if (indicator.get() != nullptr)
        overlays.hideOverlay (indicator.get());
    hideIndicator();
}
