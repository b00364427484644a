#pragma once

// A document without a window: its pictures, its layer stack and the answers
// the layers and the stack ask of their owner. The command-line render, the
// built-in presets' thumbnails, the contact-sheet tools, the benchmarks and
// the tests hold one; whoever wants to hear of render requests, tool changes
// or repaints sets the hook for it (nothing is asked of anybody otherwise).

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "core/support/SxLargeBuffers.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"

#include <functional>
#include <optional>

class StaticImageLayer;

class Document : public LayerCallback, public LayerManagerCallback
{
public:
    Document();
    ~Document() override;

    Document (const Document&) = delete;
    Document& operator= (const Document&) = delete;

    //==============================================================================
    // Starting

    // Starts from an opened photo the way the program opens one: the photo
    // becomes the document's photo, the base picture under the layers is a
    // transparent picture of the photo's size, the preview a transparent
    // picture of the base fitted into the preview box (larger or smaller),
    // and the stack holds the photo layer alone, showing the preview. The
    // photo is shared, not copied. False (the document as it was) without a
    // photo or when a picture cannot be made.
    bool startFromPhoto (SxRef<SxImageRgbaBytes> photo, int previewBoxWidth, int previewBoxHeight);

    // Empties the stack and puts the photo layer in, showing `shown` (shared).
    StaticImageLayer& startPhotoLayer (SxRef<SxImageRgbaBytes> shown);

    // The layer at the bottom of the stack, or null before a start.
    StaticImageLayer* getPhotoLayer() const;

    LayerManager& getLayerManager() noexcept { return layerManager; }
    const LayerManager& getLayerManager() const noexcept { return layerManager; }

    //==============================================================================
    // Pictures. Each is shared with whoever else holds it; setting one
    // changes no layer.

    // The document's photo: what the layers draw from (getOriginalImage).
    const SxRef<SxImageRgbaBytes>& getPhoto() const noexcept { return photo; }
    void setPhoto (SxRef<SxImageRgbaBytes> newPhoto) { photo = std::move (newPhoto); }

    // The full-size picture under the layers: the photo layer shows it
    // during a full-resolution render.
    const SxRef<SxImageRgbaBytes>& getBaseImage() const noexcept { return baseImage; }
    void setBaseImage (SxRef<SxImageRgbaBytes> newBase) { baseImage = std::move (newBase); }

    // The working picture at preview size (getPreviewImage).
    const SxRef<SxImageRgbaBytes>& getPreview() const noexcept { return preview; }
    void setPreview (SxRef<SxImageRgbaBytes> newPreview);

    // A plug-in host's selection over the photo (0 selected .. 255 not
    // selected), and the same scaled to the preview's size (made when the
    // mask or the preview is set; null without either).
    const SxRef<SxImageAlphaByte>& getHostMask() const noexcept { return hostMask; }
    const SxRef<SxImageAlphaByte>& getPreviewHostMask() const noexcept { return previewHostMask; }
    void setHostMask (SxRef<SxImageAlphaByte> newMask);

    //==============================================================================
    // Renders

    // The scale of effect sizes in a preview: the larger side of the picture
    // the photo layer shows / 1024 (1 without one), unless fixed.
    float getPreviewScale() const;

    // Fixes the preview scale (tools and tests rendering small pictures at
    // the effect sizes of a larger one); none: it follows the photo layer.
    void setPreviewScale (std::optional<float> fixedScale) { fixedPreviewScale = fixedScale; }

    // A preview composite's request: preview quality at the preview scale.
    CompositeRequest previewRequest() const;

    // The preview composite (still the top layer's picture); null without a
    // photo layer.
    SxRef<SxImageRgbaBytes> renderPreview();

    // The whole document at full resolution, owned by the caller: the first
    // layer above the photo prepares the base picture, the photo layer shows
    // it while the layers' geometry is mapped to its size, effects scaled to
    // it; then the geometry and the photo layer's preview are put back, so a
    // second render gives the same picture. Null without a photo layer, a
    // base picture and a preview. (FullResolutionRender makes it in steps,
    // for a caller that composes on another thread.)
    SxRef<SxImageRgbaBytes> renderFullResolution();

    //==============================================================================
    // Hooks: each is called when set, for the callback of the same name.

    // renderRequested and autoRenderRequested.
    std::function<void (bool showOverlay, const SxFloatRect* region)> onRenderRequested;
    std::function<void (const SxFloatRect& region, bool editingOverlay)> onRenderRect;
    std::function<void (SxTool* tool)> onActiveToolChanged;
    std::function<void()> onDefaultToolWanted;
    std::function<void()> onRepaint;
    std::function<void()> onLayerChanged;
    std::function<void()> onLayersAboutToChange;

    //==============================================================================
    // LayerCallback
    SxImageRgbaBytes* getPreviewImage() override { return preview.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return photo.get(); }
    void repaintCanvas() override;
    void layerChanged() override;
    void setActiveTool (SxTool* tool) override;
    void renderRect (const SxFloatRect& region, bool editingOverlay) override;

    // LayerManagerCallback
    void renderRequested (bool showOverlay, const SxFloatRect* region) override;
    void autoRenderRequested (bool showOverlay, const SxFloatRect* region) override;
    void activateDefaultTool() override;
    void layersAboutToChange() override;

private:
    void makePreviewHostMask();

    // The working pictures of one preview serve the next stages and the
    // next previews; the last of this document's members to go.
    SxPreviewBufferReuse previewBuffers;
    SxRef<SxImageRgbaBytes> photo, baseImage, preview;
    SxRef<SxImageAlphaByte> hostMask, previewHostMask;
    std::optional<float> fixedPreviewScale;
    LayerManager layerManager;
};
