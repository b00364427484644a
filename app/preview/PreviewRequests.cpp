/*
 * Splits the layer stack's notifications between the renderer and the window, changing only its
 * one-shot quiet flag on the way.
 */
#include "app/preview/PreviewRequests.h"

#include "app/preview/PreviewRenderer.h"

namespace lumetra::app
{
PreviewRequests::PreviewRequests (LayerManagerCallback& w, PreviewRenderer& r, const bool& s, std::function<void()> cancel)
    : window (w), renderer (r), suppressed (s), cancelPresetLoad (std::move (cancel))
{
}

void PreviewRequests::renderRequested (bool showOverlay, const SxFloatRect* region)
{
    // The flag is used up even if suppression then blocks the render, so it cannot silence a later
    // request.
    if (quietOnce)
    {
        quietOnce = false;
        showOverlay = false;
    }
    if (cancelPresetLoad)
        cancelPresetLoad();
    if (! suppressed)
        renderer.requestRender (showOverlay, region);
}

void PreviewRequests::autoRenderRequested (bool showOverlay, const SxFloatRect* region)
{
    // Passes showOverlay on unchanged; a pending quietOnce still waits for renderRequested.
    window.autoRenderRequested (showOverlay, region);
}

void PreviewRequests::activateDefaultTool() { window.activateDefaultTool(); }

void PreviewRequests::layersAboutToChange() { renderer.stopRenderBeforeEdit(); }
} // namespace lumetra::app
