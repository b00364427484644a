#include "layers/document/FullResolutionRender.h"

#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/StaticImageLayer.h"

#include <algorithm>
#include <new>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// While a full-size render runs, every allocation of 4 MB or more is mapped
// apart, so that its pages go back to the system as soon as it is freed.
// Otherwise malloc raises its own mapping threshold after the first large
// buffer freed and keeps freed sheets and masks of up to 32 MB in its heap,
// where they add to the peak memory of the stages after. Afterwards the
// threshold is the 32 MB malloc would settle on anyway, which suits the
// small pictures of the previews. The pages malloc holds free when the
// render starts (what the previews and the opening of the photo let go of)
// go back to the system first: the render's pictures are mapped apart and
// never take them, so they would only stay resident beside its peak.
struct LargeAllocationsMappedApart
{
    LargeAllocationsMappedApart()
    {
        setThreshold (4 << 20);
#if defined(__GLIBC__)
        (void) malloc_trim (0);
#endif
    }
    ~LargeAllocationsMappedApart() { setThreshold (32 << 20); }

    static void setThreshold (int bytes)
    {
#if defined(__GLIBC__)
        (void) mallopt (M_MMAP_THRESHOLD, bytes);
#else
        (void) bytes;
#endif
    }
};
} // namespace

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
    std::optional<LargeAllocationsMappedApart> mappedApart;
    mappedApart.emplace();
    // Effects are scaled to the picture the photo layer now shows.
    const auto request = CompositeRequest()
                             .withScale ((float) std::max (prepared->width, prepared->height) / 1024.0f)
                             .withFullQuality (true)
                             .withOwnership (true);
    try
    {
        renderSheetsAhead (request);
        result = stack.renderComposite (request);
    }
    catch (const std::bad_alloc&)
    {
        // The memory could not hold the render: the sheets made for it go,
        // and finish() puts the geometry and the preview back.
        for (auto* paper : sheetsMadeAhead)
            paper->dropSheetMadeAhead();
        sheetsMadeAhead.clear();
        throw;
    }
    for (auto* paper : sheetsMadeAhead)
        paper->dropSheetMadeAhead();
    sheetsMadeAhead.clear();
    // The inverse of the mapping made before takes the same two sizes.
    stack.remapAllFromDocumentSize (previewSize, sourceSize);
    geometryMapped = false;
    keepOverlayPicturesAgain();
    mappedApart.reset();

    if (composePreviewAfter)
    {
        photoLayer->setPhoto (preview);
        previewShown = true;
        composedPreview = stack.renderComposite (document.previewRequest());
    }
}

void FullResolutionRender::renderSheetsAhead (const CompositeRequest& request)
{
    const int docWidth = prepared->width, docHeight = prepared->height;

    // As the composite hands them over: every layer's picture below has the
    // prepared picture's size.
    LayerRenderParams params;
    params.scale = request.scale;
    params.fullQuality = true;
    params.imageSoFar = prepared.get();
    params.bounds = { 0.0f, 0.0f, (float) docWidth - 1.0f, (float) docHeight - 1.0f };

    // The layer composed first, over the photo: made ahead or in the
    // composite, its sheet works beside the same pictures.
    const auto layers = document.getLayerManager().getLayers();
    Layer* lowest = nullptr;
    for (size_t i = 1; i < layers.size() && lowest == nullptr; ++i)
        if (layers[i] != nullptr && layers[i]->isVisible())
            lowest = layers[i];

    // From the top down, the paper layers that render, until another kind
    // of layer renders or the sheets made hold two document pictures (each
    // one more then works beside them); the lowest layer follows the ones
    // above it all the same. A paper layer whose sheet may not be made
    // ahead (its add-ons hear of the render first) makes it in the
    // composite, as another kind of layer renders there.
    const int64_t limit = 2 * (int64_t) docWidth * (int64_t) docHeight;
    int64_t held = 0;
    for (size_t i = layers.size(); i-- > 1;)
    {
        auto* layer = layers[i];
        if (layer == nullptr || ! layer->isVisible())
            continue;
        auto* paper = dynamic_cast<Ripify*> (layer);
        if (paper == nullptr || ! paper->canMakeSheetAhead() || (held >= limit && layer != lowest))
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
