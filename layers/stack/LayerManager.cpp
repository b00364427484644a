/*
 * Keeps the ordered stack of layers, bottom first with the photo layer at position 0, and composes
 * them into one picture. Edits tell the listener first, so that a preview render can stop before
 * the layers change, and then mark layers dirty or leave that to the caller. A composite walks the
 * stack upwards, handing each layer's result to the next as the picture below. One that is stopped
 * or runs out of memory puts the layer's output back and sets wholeRenderAfterStop, which makes
 * the next composite ignore its region and withholds getComposedPicture until a composite runs
 * through.
 */
#include "layers/stack/LayerManager.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/StaticImageLayer.h"

#include <algorithm>
#include <new>

namespace
{
void tellAboutToChange (LayerManagerCallback* listener)
{
    if (listener != nullptr)
        listener->layersAboutToChange();
}
} // namespace

LayerManager::LayerManager() = default;

LayerManager::~LayerManager() = default;

//==============================================================================
void LayerManager::resetAllToDefaults()
{
    tellAboutToChange (listener);
    for (auto& layer : layers)
        layer->resetToDefaults();
}

void LayerManager::randomizeAll()
{
    tellAboutToChange (listener);
    for (auto& layer : layers)
        layer->randomizeSettings();
}

void LayerManager::remapAllToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    tellAboutToChange (listener);
    for (auto& layer : layers)
        layer->remapToDocumentSize (oldSize, newSize);
}

void LayerManager::remapAllFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    tellAboutToChange (listener);
    for (auto& layer : layers)
        layer->remapFromDocumentSize (oldSize, newSize);
}

// Takes ownership and returns a borrowed pointer, or null for a null layer. With nothing selected
// the new layer goes on top.
Layer* LayerManager::addLayerAfterSelection (std::unique_ptr<Layer> layer)
{
    if (layer == nullptr)
        return nullptr;

    auto* selectedLayer = getSelectedLayer();

    if (selectedLayer == nullptr)
        return appendLayer (std::move (layer));

    // A sub-layer is not in the stack's own list, so findLayer would miss it; its parent marks the
    // place instead.
    if (selectedLayer->getParent() != nullptr)
        selectedLayer = selectedLayer->getParent();

    const int position = findLayer (selectedLayer);

    if (position >= getNumLayers())
        return appendLayer (std::move (layer));

    // One above the selected layer: with position 2 selected, the new layer lands at 3 and the old
    // 3 moves to 4.
    return insertAtPosition (std::move (layer), position + 1);
}

std::vector<Layer*> LayerManager::getLayers() const
{
    std::vector<Layer*> list;
    list.reserve (layers.size());
    for (auto& layer : layers)
        list.push_back (layer.get());
    return list;
}

Layer* LayerManager::getLayer (int position) const noexcept
{
    return position >= 0 && position < getNumLayers() ? layers[(size_t) position].get() : nullptr;
}

// A null layer gives 0, the photo's position, while an unknown one gives the layer count. Callers
// therefore test for null themselves and treat a result of getNumLayers() or more as not found.
int LayerManager::findLayer (const Layer* layer) const
{
    if (layer == nullptr)
        return 0;

    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].get() == layer)
            return (int) i;

    return getNumLayers();
}

// Without `exclusive`, other layers keep their selection. With it, a null `layer` deselects
// everything, as no candidate matches. Sub-layers are visited one level deep.
void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    auto apply = [layer, exclusive] (Layer* candidate) {
        if (candidate == layer)
            candidate->setSelected (true);
        else if (exclusive)
            candidate->setSelected (false);
    };

    for (auto& l : layers)
    {
        apply (l.get());
        for (auto* sub : l->getSubLayers())
            apply (sub);
    }

    // Called after the flags are set, so a listener that asks for the selected layer gets the new
    // one.
    if (listener != nullptr)
        listener->activateDefaultTool();
}

// With `allOthers` false this does the reverse: only `layer` itself is deselected and the rest
// stay as they are.
void LayerManager::deselectAllBut (Layer* layer, bool allOthers)
{
    if (! allOthers)
    {
        if (layer != nullptr)
            layer->setSelected (false);
        return;
    }

    for (auto& l : layers)
        if (l.get() != layer)
            l->setSelected (false);
}

// Searches from the bottom up, each layer before its own sub-layers, so the first match wins when
// several are selected. The result may be a sub-layer, which findLayer does not find.
Layer* LayerManager::getSelectedLayer() const
{
    for (auto& l : layers)
    {
        if (l->isSelected())
            return l.get();

        for (auto* sub : l->getSubLayers())
            if (sub->isSelected())
                return sub;
    }

    return nullptr;
}

// Looks at top-level layers only. 0 means either that the bottom layer is selected or that no
// top-level layer is, so it cannot tell the two apart.
int LayerManager::getSelectedLayerIndex() const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i]->isSelected())
            return (int) i;

    return 0;
}

std::vector<Layer*> LayerManager::getSelectedLayers() const
{
    std::vector<Layer*> list;
    for (auto& l : layers)
        if (l->isSelected())
            list.push_back (l.get());
    return list;
}

Layer* LayerManager::findPinnedLayer() const
{
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isPinned())
            return layers[i].get();

    return nullptr;
}

// Moves the lowest pinned layer to position 1 and keeps the order of the others: photo, A, B, P
// becomes photo, P, A, B. No layer is marked dirty here.
void LayerManager::movePinnedLayerToBottom()
{
    tellAboutToChange (listener);
    if (layers.size() < 2 || layers[1]->isPinned())
        return;

    for (size_t i = 2; i < layers.size(); ++i)
    {
        if (layers[i]->isPinned())
        {
            auto pinned = std::move (layers[i]);
            layers.erase (layers.begin() + (std::ptrdiff_t) i);
            layers.insert (layers.begin() + 1, std::move (pinned));
            return;
        }
    }
}

// For a sub-layer the search starts above its parent. A layer that is not in the stack gets the
// layer count as its position, so the loop does not run and the answer is false.
bool LayerManager::hasVisibleLayersAbove (Layer* layer)
{
    if (layer == nullptr)
        return false;

    layer->setManager (this);
    const Layer* inStack = layer->getParent() != nullptr ? layer->getParent() : layer;
    const int position = findLayer (inStack);

    for (int i = position + 1; i < getNumLayers(); ++i)
        if (layers[(size_t) i]->isVisible())
            return true;

    return false;
}

//==============================================================================
void LayerManager::invalidateAll()
{
    for (auto& l : layers)
        l->setNeedsRender (true);
}

// Marks the layer and the dependent layers above it; independent ones keep their cached results. A
// null layer marks nothing, but the render request still goes out when `notify` is set.
void LayerManager::invalidateFrom (Layer* layer, bool notify)
{
    const int k = layer != nullptr ? findLayer (layer) : getNumLayers();

    for (int i = getNumLayers() - 1; i >= k; --i)
    {
        auto* l = layers[(size_t) i].get();
        if (l == layer || l->dependsOnLayersBelow())
            l->setNeedsRender (true);
    }

    // Also reaches a layer the loop could not, such as a sub-layer, for which findLayer returns
    // the layer count.
    if (layer != nullptr)
        layer->setNeedsRender (true);

    if (notify)
        notifyRenderRequested (nullptr);
}

// Leaves `layer` itself alone. Returns true when a layer above is dirty afterwards, whether marked
// here or earlier; hidden layers count too.
bool LayerManager::invalidateAbove (Layer* layer, bool notify)
{
    const int k = layer != nullptr ? findLayer (layer) : getNumLayers();
    bool any = false;

    for (int i = getNumLayers() - 1; i > k; --i)
    {
        auto* l = layers[(size_t) i].get();

        if (l->dependsOnLayersBelow())
        {
            l->setNeedsRender (true);
            any = true;
        }
        else if (l->needsRender())
        {
            any = true;
        }
    }

    if (notify)
        notifyRenderRequested (nullptr);

    return any;
}

void LayerManager::notifyRenderRequested (const SxFloatRect* region)
{
    if (listener != nullptr)
        listener->renderRequested (true, region);
}

//==============================================================================
namespace
{
// Right and bottom name the last pixel, not one past it: a 100 by 50 picture gives 0, 0, 99, 49.
SxFloatRect wholePicture (const SxImageRgbaBytes& picture)
{
    return { 0.0f, 0.0f, (float) picture.width - 1.0f, (float) picture.height - 1.0f };
}
} // namespace

// Returns null for an empty stack, a missing photo or a cancelled render, and rethrows
// std::bad_alloc. Otherwise the result is shared with the layer that made it, unless the request
// takes ownership.
SxRef<SxImageRgbaBytes> LayerManager::renderComposite (const CompositeRequest& request)
{
    LayerRenderParams params;
    params.scale = request.scale;
    params.fullQuality = request.fullQuality;
    params.editingOverlay = request.editingOverlay;

    if (layers.empty())
        return {};

    // After a stopped composite a region is not enough: see renderComposite.
    const bool whole = wholeRenderAfterStop || ! request.region.has_value();

    // A check that is present but holds no function counts as no check, so it is never called
    // empty.
    params.cancel = request.cancel != nullptr && *request.cancel ? request.cancel : nullptr;
    if (params.isCancelled())
    {
        wholeRenderAfterStop = true; // its region is not forgotten
        return {};
    }

    if (! whole)
    {
        params.bounds = *request.region;
    }
    else
    {
        // The photo is rendered ahead of the loop because the bounds of a whole render come from
        // its size.
        auto* photo = layers[0]->renderIfNeeded (params);

        if (photo == nullptr || photo->isNull())
            return {};

        params.bounds = wholePicture (*photo);
    }

    // Holds the picture composed so far: a layer below may let go of its
    // output (the full-quality release) while it is still the result.
    SxRef<SxImageRgbaBytes> current;
    int topRendered = -1;
    const int count = getNumLayers();

    for (int i = 0; i < count; ++i)
    {
        auto* layer = layers[(size_t) i].get();
        // The photo layer renders even when hidden, since every layer above needs a picture to
        // start from.
        const bool renders = i == 0 || layer->isVisible();

        // A layer without a usable picture of its own draws it whole: a
        // region alone would leave the rest of a new picture empty. The
        // layers above then see the whole picture as changed as well.
        if (renders && i > 0 && current != nullptr && ! layer->hasOutputMatching (current.get()))
            params.bounds = wholePicture (*current);

        // The layer keeps a copy; the check is borrowed for this composite.
        LayerRenderParams stored = params;
        // The layer's copy outlives this call, and a kept pointer to the caller's check could
        // dangle.
        stored.cancel = nullptr;
        layer->setRenderParams (stored);

        if (! renders)
            continue;

        // This layer has not been touched yet, so there is nothing to put back; only the flag is
        // needed.
        if (params.isCancelled())
        {
            wholeRenderAfterStop = true;
            return {};
        }

        // What the render may change, kept to be put back if it is stopped.
        auto outputBefore = SxRef<SxImageRgbaBytes>::retain (layer->getOutputImage());
        // Stays empty when no pixels are saved: without a cancel check, for the photo, or when the
        // layer has no output of the right size to draw over.
        SxFloatRect keptArea = kSxEmptyRect;
        if (params.cancel != nullptr && current != nullptr && layer->hasOutputMatching (current.get()))
        {
            keptArea = params.bounds;
            // Bounds may reach past the picture, so they are cut to it before the copy.
            keptArea.clipTo (wholePicture (*outputBefore));
            auto& scratch = outputBeforeRender;
            // The scratch picture is a member reused from layer to layer and between composites;
            // it is made anew only when the size differs.
            if (scratch == nullptr || scratch->width != outputBefore->width || scratch->height != outputBefore->height)
                scratch = sxMakeRef<SxImageRgbaBytes> (outputBefore->width, outputBefore->height);
            if (scratch->isNull())
                scratch.reset();
            else if (! keptArea.isEmpty())
                scratch->blitFrom (*outputBefore, keptArea, SxFloatPoint (keptArea.left, keptArea.top));
        }

        SxImageRgbaBytes* result = nullptr;
        try
        {
            result = layer->renderIfNeeded (params);
        }
        catch (const std::bad_alloc&)
        {
            // The memory could not hold the layer's render: it is put back
            // as a stopped one is, and the caller hears of it.
            undoStoppedRender (*layer, outputBefore.get(), keptArea);
            wholeRenderAfterStop = true;
            throw;
        }

        // The check says yes from the moment it first did: a render that
        // asked it and stopped is seen here.
        if (params.isCancelled())
        {
            undoStoppedRender (*layer, outputBefore.get(), keptArea);
            wholeRenderAfterStop = true;
            return {};
        }

        // A layer above the photo that yields no picture is passed over, and the next one composes
        // on the result from further down.
        if (result == nullptr || result->isNull())
        {
            if (i == 0)
                return {}; // no photo: nothing to compose on
            continue;
        }

        // params.imageSoFar is only borrowed; this reference keeps that picture alive while the
        // next layer reads it.
        current = SxRef<SxImageRgbaBytes>::retain (result);
        params.imageSoFar = result;
        if (i == 0)
            params.baseImage = result;
        topRendered = i;

        // At full quality, a lower output is let go once the layer directly above has drawn on it,
        // to hold fewer large pictures. In a stack of four, position 2 releases 1 and position 3
        // releases 2. The photo at 0 is never released here, as baseImage still points to it.
        if (params.fullQuality && count > 2 && i >= 2 && layer->getOutputImage() != nullptr
            && layers[(size_t) i - 1]->getOutputImage() != nullptr)
            layers[(size_t) i - 1]->releaseOutputImage();
    }

    // Reached only when the loop went through the whole stack, so later requests may use a region
    // again.
    wholeRenderAfterStop = false;

    if (! request.takeOwnership || current == nullptr)
        return current;

    // The layer gives up its reference so that its next render cannot draw into the picture the
    // caller now owns; `current` keeps it alive.
    if (topRendered > 0)
        layers[(size_t) topRendered]->releaseOutputImage();

    // The result can be the photo layer's own picture, for instance when no layer above is
    // visible. The caller gets a copy, so changing it leaves the photo intact.
    if (current.get() == params.baseImage)
        return sxMakeRef<SxImageRgbaBytes> (*current);

    return current;
}

// Renders nothing: it returns the borrowed top result if every layer that counts is clean and
// matches the size of the picture below it, and null otherwise.
const SxImageRgbaBytes* LayerManager::getComposedPicture() const
{
    if (wholeRenderAfterStop || layers.empty())
        return nullptr;

    // As renderComposite goes through the stack: the photo layer always, the
    // layers above it when they are visible.
    const SxImageRgbaBytes* current = nullptr;
    for (size_t i = 0; i < layers.size(); ++i)
    {
        auto& layer = *layers[i];
        if (i == 0)
        {
            // The photo layer's result is its photo; any other layer at the
            // bottom renders every time.
            auto* photo = dynamic_cast<const StaticImageLayer*> (&layer);
            current = photo != nullptr ? photo->getPhoto() : nullptr;
            if (layer.needsRender() || current == nullptr || current->isNull())
                return nullptr;
            continue;
        }

        if (! layer.isVisible())
            continue;

        if (layer.needsRender() || ! layer.hasOutputMatching (current))
            return nullptr;

        current = layer.getOutputImage();
    }

    return current;
}

// Expects `area` to be the part of the output saved in outputBeforeRender just before the render,
// or empty when nothing was saved.
void LayerManager::undoStoppedRender (Layer& layer, const SxImageRgbaBytes* outputBefore, const SxFloatRect& area)
{
    layer.discardUnfinishedRender();

    // The picture the window may be showing gets its pixels back; a picture
    // the stopped render made anew is shown nowhere and goes. (The photo
    // layer's picture is never drawn into.)
    auto* output = layer.getOutputImage();
    if (output == nullptr)
        return;

    // Comparing addresses is reliable because the caller still holds a reference to the earlier
    // picture, so a new one cannot take its place in memory.
    if (output != outputBefore)
    {
        layer.releaseOutputImage();
        return;
    }

    // An empty area must skip the copy, since the scratch picture may still hold another layer's
    // pixels.
    if (! area.isEmpty() && outputBeforeRender != nullptr && outputBeforeRender->width == output->width
        && outputBeforeRender->height == output->height)
        output->blitFrom (*outputBeforeRender, area, SxFloatPoint (area.left, area.top));
}

//==============================================================================
Layer* LayerManager::insertAtPosition (std::unique_ptr<Layer> layer, int position)
{
    // The listener hears of it even when the layer then proves null and nothing is inserted.
    tellAboutToChange (listener);
    if (layer == nullptr)
        return nullptr;

    layer->setManager (this);
    auto* raw = layer.get();
    // Out-of-range positions are pulled in: with 3 layers, 7 becomes 3 (the top) and -1 becomes 0.
    position = juce::jlimit (0, getNumLayers(), position);
    layers.insert (layers.begin() + position, std::move (layer));
    return raw;
}

Layer* LayerManager::appendLayer (std::unique_ptr<Layer> layer)
{
    return insertAtPosition (std::move (layer), getNumLayers());
}

// `index` names the layer to insert above, so -1 puts the new one at the very bottom.
Layer* LayerManager::insertLayerAt (std::unique_ptr<Layer> layer, int index)
{
    return insertAtPosition (std::move (layer), index + 1);
}

// When `other` is null or not in the stack, null is returned and the passed layer is freed, as
// this function owns it.
Layer* LayerManager::insertLayerBefore (std::unique_ptr<Layer> layer, Layer* other)
{
    if (layer == nullptr)
        return nullptr;

    layer->setManager (this);
    const int position = findLayer (other);

    if (layers.empty() || other == nullptr || position >= getNumLayers())
        return nullptr;

    return insertAtPosition (std::move (layer), position);
}

// Inserting first lets the old layer still mark the place: with the old one at 2, the new one
// takes 2, the old moves to 3 and is deleted there.
void LayerManager::replaceLayer (std::unique_ptr<Layer> newLayer, Layer* oldLayer)
{
    insertLayerBefore (std::move (newLayer), oldLayer);
    deleteLayer (oldLayer);
}

// The new layer goes on top, not into the freed place: photo, A, B with N becomes photo, B, N.
// Returns the old layer only when `deleteOld` is false and there was one.
std::unique_ptr<Layer> LayerManager::replaceFirstUserLayer (std::unique_ptr<Layer> layer, bool deleteOld)
{
    std::unique_ptr<Layer> old;

    if (auto* first = getFirstUserLayer())
    {
        if (deleteOld)
            deleteLayer (first);
        else
            old = removeLayer (first);
    }

    if (auto* added = appendLayer (std::move (layer)))
        added->setNeedsRender (true);

    return old;
}

// Frees the layer, so the caller's pointer is dead afterwards. For a null or unknown layer nothing
// is removed, but all dependent layers are marked dirty.
void LayerManager::deleteLayer (Layer* layer)
{
    tellAboutToChange (listener);
    const int position = layer != nullptr ? findLayer (layer) : getNumLayers();

    if (position >= getNumLayers())
    {
        for (auto& l : layers)
            if (l->dependsOnLayersBelow())
                l->setNeedsRender (true);
        return;
    }

    invalidateFrom (layer, false);
    layers.erase (layers.begin() + position);

    // After the erase, `position` is the layer that stood directly above the deleted one.
    for (int i = getNumLayers() - 1; i >= position; --i)
        if (layers[(size_t) i]->dependsOnLayersBelow())
            layers[(size_t) i]->setNeedsRender (true);
}

// Hands the layer to the caller, or null when it is not in the stack. Unlike deleteLayer, it marks
// nothing dirty.
std::unique_ptr<Layer> LayerManager::removeLayer (Layer* layer)
{
    tellAboutToChange (listener);
    const int position = layer != nullptr ? findLayer (layer) : getNumLayers();

    if (position >= getNumLayers())
        return {};

    auto removed = std::move (layers[(size_t) position]);
    layers.erase (layers.begin() + position);
    return removed;
}

// Works from the top down and spares the photo unless `all` is set. The returned layers are
// therefore top first: photo, A, B gives B, A. With `deleteThem` the list is empty.
std::vector<std::unique_ptr<Layer>> LayerManager::removeAllLayers (bool all, bool deleteThem)
{
    std::vector<std::unique_ptr<Layer>> kept;
    const int keep = all ? 0 : 1;

    while (getNumLayers() > keep)
    {
        auto* top = layers.back().get();

        if (deleteThem)
            deleteLayer (top);
        else
            kept.push_back (removeLayer (top));
    }

    return kept;
}

// The layer directly above the photo, or null when there is none.
Layer* LayerManager::getFirstUserLayer() const
{
    return getLayer (1);
}
