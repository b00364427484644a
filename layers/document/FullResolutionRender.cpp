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
    result = stack.renderComposite (CompositeRequest()
                                        .withScale ((float) std::max (prepared->width, prepared->height) / 1024.0f)
                                        .withFullQuality (true)
                                        .withOwnership (true));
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
