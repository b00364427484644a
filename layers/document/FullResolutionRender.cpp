#include "layers/document/FullResolutionRender.h"

#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/StaticImageLayer.h"

#include <algorithm>

FullResolutionRender::FullResolutionRender (Document& doc) : document (doc)
{
    auto* layer = document.getPhotoLayer();
    const auto& base = document.getBaseImage();
    if (layer == nullptr || base == nullptr || document.getPreview() == nullptr)
        return;

    auto& stack = document.getLayerManager();
    photoLayer = layer;
    preview = document.getPreview();

    // The first layer above the photo prepares the source picture; with the
    // photo layer alone the base picture itself is the source.
    if (auto* first = stack.getFirstUserLayer())
        prepared = first->prepareSourceImage (base.get());
    if (prepared == nullptr)
        prepared = base;

    previewSize = { (float) preview->width, (float) preview->height };
    sourceSize = { (float) prepared->width, (float) prepared->height };

    for (auto* layer : stack.getLayers())
        if (auto* paper = dynamic_cast<Ripify*> (layer); paper != nullptr && paper->keepsCapturedPicture)
        {
            paper->keepsCapturedPicture = false;
            overlayPictureKeepers.push_back (paper);
        }

    photoLayer->setPhoto (prepared);
    previewShown = false;
    stack.remapAllToDocumentSize (previewSize, sourceSize);
    geometryMapped = true;
}

FullResolutionRender::~FullResolutionRender() { finish(); }

void FullResolutionRender::run (bool composePreviewAfter)
{
    if (photoLayer == nullptr || ran)
        return;
    ran = true;

    auto& stack = document.getLayerManager();
    // Effects are scaled to the picture the photo layer now shows.
    const auto request = CompositeRequest()
                             .withScale ((float) std::max (prepared->width, prepared->height) / 1024.0f)
                             .withFullQuality (true)
                             .withOwnership (true);
    renderTopSheetAhead (request);
    result = stack.renderComposite (request);
    if (sheetMadeAhead != nullptr)
        sheetMadeAhead->dropSheetMadeAhead();
    sheetMadeAhead = nullptr;
    // The inverse of the mapping made before takes the same two sizes.
    stack.remapAllFromDocumentSize (previewSize, sourceSize);
    geometryMapped = false;
    keepOverlayPicturesAgain();

    if (composePreviewAfter)
    {
        photoLayer->setPhoto (preview);
        previewShown = true;
        composedPreview = stack.renderComposite (document.previewRequest());
    }
}

void FullResolutionRender::renderTopSheetAhead (const CompositeRequest& request)
{
    // The top layer that renders, when it is a paper layer.
    const auto layers = document.getLayerManager().getLayers();
    Layer* top = nullptr;
    for (size_t i = layers.size(); i-- > 1;)
        if (layers[i] != nullptr && layers[i]->isVisible())
        {
            top = layers[i];
            break;
        }
    auto* paper = dynamic_cast<Ripify*> (top);
    if (paper == nullptr)
        return;

    // As the composite hands it over: every layer's picture below has the
    // prepared picture's size.
    LayerRenderParams params;
    params.scale = request.scale;
    params.fullQuality = true;
    params.imageSoFar = prepared.get();
    params.bounds = { 0.0f, 0.0f, (float) prepared->width - 1.0f, (float) prepared->height - 1.0f };
    paper->renderSheetAhead (params);
    sheetMadeAhead = paper;
}

void FullResolutionRender::keepOverlayPicturesAgain()
{
    for (auto* paper : overlayPictureKeepers)
        paper->keepsCapturedPicture = true;
    overlayPictureKeepers.clear();
}

void FullResolutionRender::finish()
{
    if (photoLayer == nullptr)
        return;

    keepOverlayPicturesAgain();

    if (geometryMapped)
        document.getLayerManager().remapAllFromDocumentSize (previewSize, sourceSize);
    geometryMapped = false;

    if (! previewShown)
        photoLayer->setPhoto (preview);
    previewShown = true;

    prepared.reset();
}
