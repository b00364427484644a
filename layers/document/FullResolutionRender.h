#pragma once

// One full-resolution render of a document, in three steps, so that the
// composite may run on another thread while the document's own thread waits
// (the program runs it under its activity window):
//
//   1. Made, on the document's thread: the first layer above the photo
//      prepares the base picture, the photo layer shows it and the layers'
//      geometry is mapped to its size.
//   2. run(), on any one thread while nothing else touches the document: the
//      composite at full quality with effects scaled to the prepared picture
//      (the caller's to keep), then the geometry back; when asked, the photo
//      layer shows the preview again and the preview is composed.
//   3. finish() (or the destructor), on the document's thread again: what
//      run() left undone, or all of it when run() never ran, is put back,
//      so the stack is as it was before the render.
//
// Document::renderFullResolution runs the three steps on one thread.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "core/support/SxLargeBuffers.h"

#include <vector>

class Document;
class Ripify;
struct CompositeRequest;
class StaticImageLayer;

class FullResolutionRender
{
public:
    // Step 1. Prepares nothing (isPrepared false) without a photo layer, a
    // base picture and a preview.
    explicit FullResolutionRender (Document& document);
    // Finishes, if finish() was not called.
    ~FullResolutionRender();

    FullResolutionRender (const FullResolutionRender&) = delete;
    FullResolutionRender& operator= (const FullResolutionRender&) = delete;

    bool isPrepared() const noexcept { return photoLayer != nullptr; }

    // Step 2: once; nothing when not prepared. With composePreviewAfter the
    // preview composite is made here too (takeComposedPreview).
    void run (bool composePreviewAfter);

    // Step 3: the geometry back at the preview's size and the photo layer
    // showing the preview, unless run() already put them back.
    void finish();

    // The full-resolution picture, owned by the caller; null when the render
    // did not run or composed nothing.
    SxRef<SxImageRgbaBytes> takeResult() noexcept { return std::move (result); }

    // The preview composite run() made (the top layer's picture, shared with
    // it); null when it made none.
    SxRef<SxImageRgbaBytes> takeComposedPreview() noexcept { return std::move (composedPreview); }

private:
    // The paper layers that keep a picture for the editing overlay: a
    // full-size one is never shown (the preview composed after the render
    // makes the overlay's picture anew), so they keep none while the
    // full-size composite runs, which holds one sheet-sized picture less per
    // layer.
    void keepOverlayPicturesAgain();
    std::vector<Ripify*> overlayPictureKeepers;

    // The sheets of the paper layers at the top of the stack, made before
    // the composite starts: their working pictures then never share the
    // memory with the pictures composed below them (the layers' outputs and
    // the coverage mask), and until its compose each holds only the box of
    // its pixels that show.
    void renderSheetsAhead (const CompositeRequest& request);
    std::vector<Ripify*> sheetsMadeAhead;

    // The working pictures one layer lets go of serve the next ones.
    SxLargeBufferReuse reuse;
    Document& document;
    StaticImageLayer* photoLayer = nullptr;
    SxRef<SxImageRgbaBytes> preview, prepared;
    SxFloatPoint previewSize, sourceSize;
    bool ran = false, geometryMapped = false, previewShown = true;
    SxRef<SxImageRgbaBytes> result, composedPreview;
};
