/*
 * Holds a document's pictures and layer stack together and passes the requests of both on to
 * optional hooks. A start makes its pictures first, then stores them and rebuilds the stack around
 * the photo layer. The preview-size host mask derives from the host mask and the preview, so
 * either setter remakes it. Previews are composed by the layer manager directly, full-size
 * pictures through a FullResolutionRender that borrows the stack and restores it.
 */
#include "layers/document/Document.h"

#include "core/files/SxPictureFiles.h"
#include "layers/document/FullResolutionRender.h"
#include "layers/stack/Layer.h"
#include "layers/stack/StaticImageLayer.h"

#include <algorithm>

Document::Document()
{
    layerManager.setListener (this);
}

Document::~Document()
{
    // The layers go first: they may still ask for the pictures on their way.
    layerManager.removeAllLayers (true, true);
    // The manager is a member and outlives this body, so it must not keep a pointer to a document
    // being destroyed.
    layerManager.setListener (nullptr);
}

//==============================================================================
bool Document::startFromPhoto (SxRef<SxImageRgbaBytes> newPhoto, int previewBoxWidth, int previewBoxHeight)
{
    if (newPhoto == nullptr || newPhoto->isNull())
        return false;

    auto base = sxMakeRef<SxImageRgbaBytes> (newPhoto->width, newPhoto->height);
    if (base == nullptr || base->isNull())
        return false;

    // The base picture is transparent, so its preview is too.
    const auto size = computePreviewSize (base->width, base->height, previewBoxWidth, previewBoxHeight);
    auto newPreview = sxMakeRef<SxImageRgbaBytes> (size.x, size.y);
    if (newPreview == nullptr || newPreview->isNull())
        return false;

    // Nothing of the document changes before this point, so each failed return above leaves it as
    // it was. The preview is stored before the photo layer starts, because that call shares the
    // member.
    photo = std::move (newPhoto);
    baseImage = std::move (base);
    setPreview (std::move (newPreview));
    startPhotoLayer (preview);
    return true;
}

StaticImageLayer& Document::startPhotoLayer (SxRef<SxImageRgbaBytes> shown)
{
    layerManager.removeAllLayers (true, true);
    auto layer = std::make_unique<StaticImageLayer>();
    layer->setPhoto (std::move (shown));
    return *static_cast<StaticImageLayer*> (layerManager.appendLayer (std::move (layer)));
}

StaticImageLayer* Document::getPhotoLayer() const
{
    return dynamic_cast<StaticImageLayer*> (layerManager.getLayer (0));
}

//==============================================================================
void Document::setPreview (SxRef<SxImageRgbaBytes> newPreview)
{
    preview = std::move (newPreview);
    makePreviewHostMask();
}

void Document::setHostMask (SxRef<SxImageAlphaByte> newMask)
{
    hostMask = std::move (newMask);
    makePreviewHostMask();
}

void Document::makePreviewHostMask()
{
    // Dropped first, so that a mask of the former size cannot stay when either source is missing.
    previewHostMask.reset();
    if (hostMask == nullptr || hostMask->isNull() || preview == nullptr || preview->isNull())
        return;

    previewHostMask = sxMakeRef<SxImageAlphaByte> (preview->width, preview->height);
    // Both rectangles have inclusive edges, hence the minus 1: a mask 800 wide spans 0 to 799.
    previewHostMask->blitScaled (*hostMask, { 0.0f, 0.0f, (float) hostMask->width - 1.0f, (float) hostMask->height - 1.0f },
                                 { 0.0f, 0.0f, (float) preview->width - 1.0f, (float) preview->height - 1.0f }, 1);
}

//==============================================================================
float Document::getPreviewScale() const
{
    if (fixedPreviewScale)
        return *fixedPreviewScale;

    auto* photoLayer = getPhotoLayer();
    auto* shown = photoLayer != nullptr ? photoLayer->getPhoto() : nullptr;
    if (shown == nullptr)
        return 1.0f;
    // A shown picture of 2048 x 1536 gives 2048 / 1024 = 2, one of 512 x 400 gives 0.5.
    return (float) std::max (shown->width, shown->height) / 1024.0f;
}

CompositeRequest Document::previewRequest() const
{
    return CompositeRequest().withScale (getPreviewScale());
}

SxRef<SxImageRgbaBytes> Document::renderPreview()
{
    if (getPhotoLayer() == nullptr)
        return nullptr;
    return layerManager.renderComposite (previewRequest());
}

SxRef<SxImageRgbaBytes> Document::renderFullResolution()
{
    FullResolutionRender render (*this);
    render.run (false);
    // Should run() throw, the destructor of render does this restoring instead. The result stays
    // in render until it is taken.
    render.finish();
    return render.takeResult();
}

//==============================================================================
void Document::repaintCanvas()
{
    if (onRepaint)
        onRepaint();
}

void Document::layerChanged()
{
    if (onLayerChanged)
        onLayerChanged();
}

void Document::setActiveTool (SxTool* tool)
{
    if (onActiveToolChanged)
        onActiveToolChanged (tool);
}

void Document::renderRect (const SxFloatRect& region, bool editingOverlay)
{
    if (onRenderRect)
        onRenderRect (region, editingOverlay);
}

void Document::renderRequested (bool showOverlay, const SxFloatRect* region)
{
    if (onRenderRequested)
        onRenderRequested (showOverlay, region);
}

void Document::autoRenderRequested (bool showOverlay, const SxFloatRect* region)
{
    // Shares the hook of renderRequested, so the receiver cannot tell an automatic request from an
    // explicit one.
    if (onRenderRequested)
        onRenderRequested (showOverlay, region);
}

void Document::activateDefaultTool()
{
    if (onDefaultToolWanted)
        onDefaultToolWanted();
}

void Document::layersAboutToChange()
{
    if (onLayersAboutToChange)
        onLayersAboutToChange();
}
