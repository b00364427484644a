#pragma once

// The preview renders of one document: one render at a time on a
// RenderThread, the requests that arrive meanwhile dropped (the completion
// composes what changed), the immediate render of one rectangle, and the
// stop of a running render before an edit on the message thread. Everything
// here runs on the message thread except the render itself.
//
// The renderer knows its owner only through PreviewRendererOwner (the
// preview picture, the request of a preview composite and where a composed
// picture is shown) and the window's activity through PreviewRenderActivity
// (the busy state and overlay while a render runs).

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerManager.h"

#include <juce_core/juce_core.h>

#include <memory>

class RenderThread;

// What a render's start and end show in the window: the busy state that
// blocks input and the "Rendering..." overlay (the main window's
// WindowActivity, app/window/).
class PreviewRenderActivity
{
public:
    virtual ~PreviewRenderActivity() = default;

    // A threaded render is about to start: input is blocked, with the
    // "Rendering..." overlay visible when showOverlay.
    virtual void renderStarting (bool showOverlay) = 0;
    // The running render has ended (finished or stopped): input comes back.
    virtual void renderEnded() = 0;
};

class PreviewRendererOwner
{
public:
    virtual ~PreviewRendererOwner() = default;

    // The preview picture: a render covers it (its rectangle clips the
    // areas asked for); null while there is no document.
    virtual const SxImageRgbaBytes* getPreviewPicture() = 0;
    // A preview-quality request of the whole picture at the current scale.
    virtual CompositeRequest previewRequest() = 0;
    // A composed picture to show: the whole picture (region null; the
    // composite may be null when there was nothing to compose) or that
    // region of it.
    virtual void showComposedPreview (SxImageRgbaBytes* composed, const SxFloatRect* region) = 0;
    // Run after each threaded render has been shown and its thread is gone.
    virtual void previewRenderFinished() = 0;
    // A render stopped by an edit that asked for none of its own: the owner
    // asks for it again (through its own request, which may add to it).
    virtual void renderStoppedByEditAgain() = 0;
    // A render ran out of memory: the document is too large to render in
    // the memory available. The canvas keeps what it showed; the owner
    // tells the user.
    virtual void previewRenderOutOfMemory() = 0;
};

class PreviewRenderer
{
public:
    PreviewRenderer (PreviewRendererOwner& owner, PreviewRenderActivity& activity);
    // A render still running is stopped and waited for; its completion
    // message, if already posted, then finds no renderer and does nothing.
    ~PreviewRenderer();

    // The stack the renders compose (not owned); none: nothing renders.
    void setStack (LayerManager* stack) { layers = stack; }
    LayerManager* getStack() const { return layers; }

    // Starts a threaded render of the region (none: the whole preview),
    // clipped to the preview's rectangle. Dropped without a preview or a
    // stack, while a render runs (its completion catches up on what changed)
    // and while a full-resolution render runs.
    void requestRender (bool showOverlay, const SxFloatRect* region);

    // Composes one rectangle at once on the calling thread and shows it;
    // nothing while a render runs.
    void renderRect (const SxFloatRect& region, bool editingOverlay);

    // Shows the picture a finished render handed over; composes the whole
    // stack first when there is none (the render was stopped or covered part
    // of the picture) or it is no longer what the stack would compose (the
    // stack changed meanwhile). A composite the memory cannot hold shows
    // nothing new and the owner is told (previewRenderOutOfMemory), as when
    // the threaded render ran out of memory.
    void showRenderedPreview (SxRef<SxImageRgbaBytes> finished);

    // Run by the render thread's completion message on the message thread:
    // waits for the thread to end, takes its picture over and shows it.
    void renderThreadFinished();

    // Stops the running render, waits for it and tells the activity it ended.
    void stopRunningRender();

    // Every edit of the layers on the message thread comes here first: a
    // render still reading the layers is stopped and waited for, so nothing
    // it reads changes under it; its picture is never shown. Unless the edit
    // asks for a render of its own, the stopped one is asked for again once
    // the message thread is free. Nothing on other threads.
    void stopRenderBeforeEdit();

    // Stops a running render and waits for it without telling the owner or
    // the activity (the window is going).
    void abandonRunningRender();

    bool isRenderRunning() const { return thread != nullptr; }
    RenderThread* getRenderThread() const { return thread.get(); }
    // How many running renders an edit has stopped.
    int getRendersStoppedByEdits() const noexcept { return rendersStoppedByEdits; }

    // While the full-resolution render runs (its activity window runs the
    // message loop while its job reads the stack) no preview render starts
    // and no rectangle is composed: it puts the preview back itself.
    void setFullResolutionRenderRunning (bool running) { fullResolutionRenderRunning = running; }
    bool isFullResolutionRenderRunning() const { return fullResolutionRenderRunning; }

private:
    bool coversWholePreview (const SxFloatRect& area);

    PreviewRendererOwner& owner;
    PreviewRenderActivity& activity;
    LayerManager* layers = nullptr;
    std::unique_ptr<RenderThread> thread;
    bool stoppedRenderToRedo = false;
    bool fullResolutionRenderRunning = false;
    int rendersStoppedByEdits = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PreviewRenderer)
    JUCE_DECLARE_NON_COPYABLE (PreviewRenderer)
};
