#pragma once

// The main window's activity while work runs: the busy state that blocks
// input, the titled activity indicator on the canvas, and the window's modal
// overlay that the indicator stands in while a preview render runs, with the
// window's controls off meanwhile. The preview renderer drives it at each
// render's start and end, and it switches the controls itself, so a render
// goes through nothing else of the window; the other work (a preset loading,
// a file saved) shows and hides the indicator through it, and the
// full-resolution render marks the window busy through it.

#include "app/preview/PreviewRenderer.h"
#include "app/window/CanvasActivityIndicator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SxActivityContainer;

class WindowActivity final : public PreviewRenderActivity
{
public:
    // beepOnOutsideClick is the window's flag of that name (SxAppHost's,
    // which outlives this); setControlsEnabled switches the window's
    // controls as a group, as its overlays do.
    WindowActivity (bool& beepOnOutsideClick, std::function<void (bool enabled)> setControlsEnabled);

    // Whether a render that asks for its overlay shows it (the product's
    // choice, shouldShowRenderOverlay; on until told).
    void setShowsRenderOverlay (bool shows) noexcept { showsRenderOverlay = shows; }
    // The switch of the window's controls from now on (none: they stay as
    // they are).
    void setControlsSwitch (std::function<void (bool enabled)> f) { setControlsEnabled = std::move (f); }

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
    // indicator made (and shown with showOverlay when the window shows render
    // overlays) and made the window's modal overlay with a sound on a click
    // outside it, so that input is blocked, visibly or not; the controls off.
    void renderStarting (bool showOverlay) override;
    // The render ended: not busy, then the overlay and the indicator go; the
    // controls come back unless another overlay is still modal.
    void renderEnded() override;

private:
    bool& beepOnOutsideClick;
    std::function<void (bool enabled)> setControlsEnabled;
    bool showsRenderOverlay = true;
    juce::Component* canvasComponent = nullptr;
    CanvasActivityIndicator indicator;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE (WindowActivity)
};
