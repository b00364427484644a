#pragma once

// The main window's activity while work runs: the busy state that blocks
// input, the titled activity indicator on the canvas, and the window's modal
// overlay that the indicator stands in while a preview render runs. The
// preview renderer drives it at each render's start and end; the other work
// (a preset loading, a file saved) shows and hides the indicator through it,
// and the full-resolution render marks the window busy through it.

#include "app/preview/PreviewRenderer.h"
#include "app/window/CanvasActivityIndicator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SxActivityContainer;
class SxAppHost;

class WindowActivity final : public PreviewRenderActivity
{
public:
    // The overlays are the window's modal layer (the host outlives this);
    // showsRenderOverlay answers whether a render that asks for its overlay
    // shows it (the component's shouldShowRenderOverlay).
    WindowActivity (SxAppHost& overlays, std::function<bool()> showsRenderOverlay);

    // The canvas the indicator is centred on; none before the window is
    // built and after it goes.
    void setCanvas (juce::Component* canvas) noexcept { canvasComponent = canvas; }

    bool isBusy() const noexcept { return busy; }
    void setBusy (bool isBusyNow) noexcept { busy = isBusyNow; }

    // The indicator, made when first asked for even when not shown (see
    // CanvasActivityIndicator).
    void showIndicator (const juce::String& title, bool animate, bool show);
    void hideIndicator();
    SxActivityContainer* getIndicator() const noexcept { return indicator.get(); }

    // A preview render starts: busy, the canvas repainted, the "Rendering..."
    // indicator made (and shown with showOverlay when showsRenderOverlay
    // agrees) and made the window's modal overlay, so that input is blocked,
    // visibly or not.
    void renderStarting (bool showOverlay) override;
    // The render ended: not busy, then the overlay and the indicator go.
    void renderEnded() override;

private:
    SxAppHost& overlays;
    std::function<bool()> showsRenderOverlay;
    juce::Component* canvasComponent = nullptr;
    CanvasActivityIndicator indicator;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE (WindowActivity)
};
