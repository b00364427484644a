#pragma once

// The stack's listener in the main window: a request for a render of the
// stack goes straight to the preview renderer (a pending preset load is
// cancelled first; nothing renders while previews are suppressed; the first
// request after a quiet one shows no "Rendering..." overlay), and an edit of
// the stack stops a render still reading it. The automatic requests (which
// the settings may turn off) and the choice of a tool for a selected layer
// stay the main component's.

#include "layers/stack/LayerCallback.h"

#include <functional>

class PreviewRenderer;

namespace lumetra::app
{
class PreviewRequests final : public LayerManagerCallback
{
public:
    // window: the main component (automatic requests, default tools);
    // suppressed: while set, no request starts a render; cancelPresetLoad:
    // drops a preset load waiting for its timer (may be empty). All outlive
    // this.
    PreviewRequests (LayerManagerCallback& window, PreviewRenderer& renderer, const bool& suppressed,
                     std::function<void()> cancelPresetLoad);

    void renderRequested (bool showOverlay, const SxFloatRect* region) override;
    void autoRenderRequested (bool showOverlay, const SxFloatRect* region) override;
    void activateDefaultTool() override;
    void layersAboutToChange() override;

    // Where a preset load waits for its timer (none: nowhere).
    void setPresetLoadCancel (std::function<void()> cancel) { cancelPresetLoad = std::move (cancel); }

    // The next request shows no overlay.
    void quietNextRequest() { quietOnce = true; }

private:
    LayerManagerCallback& window;
    PreviewRenderer& renderer;
    const bool& suppressed;
    std::function<void()> cancelPresetLoad;
    bool quietOnce = false;
};
} // namespace lumetra::app
