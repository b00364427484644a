#pragma once

// The full-resolution render as the window runs it: the document's
// FullResolutionRender prepared here, composed on the thread of an activity
// window ("Rendering...", "Saving...") while this thread waits in its modal
// loop, and put back here. Meanwhile the canvas shows a copy of its picture
// (the render may let go of the layers' preview pictures) without the tools'
// drawing, and the preview renderer drops the requests that arrive. Then the
// preview composed again is shown.

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerManager.h"

#include <functional>

class Document;
class GenericAppDocument;
class PreviewRenderer;

namespace lumetra::app
{
struct FullResolutionOnCanvas
{
    Document& document;
    PreviewRenderer& previewRenderer;
    // May be null (no window).
    GenericAppDocument* canvas = nullptr;
    // Whether the render composes the preview again at its end.
    bool composePreviewAfter = true;
    // The request the preview is composed with when the render composed none
    // (asked for once the document is put back).
    std::function<CompositeRequest()> previewRequest;
    // Shows the preview composed again (on the canvas).
    std::function<void (SxImageRgbaBytes*)> showPreview;

    struct Outcome
    {
        // The full-size composite; null when the render failed.
        SxRef<SxImageRgbaBytes> result;
        // The preview composed again, shown.
        SxRef<SxImageRgbaBytes> composedPreview;
        // The render failed for want of memory (an allocation failed or
        // threw): the document is too large to render in the memory
        // available. The result is null then.
        bool outOfMemory = false;
    };

    // The caller has stopped any running preview render first.
    Outcome run();
};
} // namespace lumetra::app
