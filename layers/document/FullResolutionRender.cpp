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
    renderSheetsAhead (request);
    result = stack.renderComposite (request);
    for (auto* paper : sheetsMadeAhead)
        paper->dropSheetMadeAhead();
    sheetsMadeAhead.clear();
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

void FullResolutionRender::renderSheetsAhead (const CompositeRequest& request)
{
    // As the composite hands them over: every layer's picture below has the
    // prepared picture's size.
    LayerRenderParams params;
    params.scale = request.scale;
    params.fullQuality = true;
    params.imageSoFar = prepared.get();
    params.bounds = { 0.0f, 0.0f, (float) prepared->width - 1.0f, (float) prepared->height - 1.0f };

    // From the top down, the paper layers that render, until another kind
    // of layer renders or the sheets made hold a picture of the document's
    // size: one more would cost more than the composed pictures it saves.
    const auto documentPixels = (int64_t) prepared->width * (int64_t) prepared->height;
    int64_t held = 0;
    const auto layers = document.getLayerManager().getLayers();
    for (size_t i = layers.size(); i-- > 1 && held < documentPixels;)
    {
        if (layers[i] == nullptr || ! layers[i]->isVisible())
            continue;
        auto* paper = dynamic_cast<Ripify*> (layers[i]);
        if (paper == nullptr)
            break;
        paper->renderSheetAhead (params);
        sheetsMadeAhead.push_back (paper);
        if (auto* sheet = paper->getEffectImage())
            held += sheet->getPixelCount();
    }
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
