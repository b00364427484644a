/*
 * Implements what layers share: settings, add-ons, sub-layers and the pictures a render works on.
 * `renderIfNeeded` decides by the dirty flag and the output's size whether to call `render`, which
 * tells the add-ons, provides an output as large as the picture below and copies that picture in
 * as the starting point. Loading, copying and abandoned renders set the flag again. Add-ons may
 * leave the list during a walk: their slot becomes null, and `compactAddons` closes the gaps.
 */
#include "layers/stack/Layer.h"

#include "layers/addons/AddonCallback.h"

#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerPixels.h"
#include "layers/stack/LayerStorage.h"
#include "layers/stack/SubLayer.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Layer::Layer() = default;

// Sub-layers go with their unique_ptr handles, pictures with their SxRefs.
// Add-ons still attached are deleted here; each takes itself out of the list
// in its destructor.
Layer::~Layer()
{
    // The last entry is read afresh on each turn, because deleting an add-on changes the list and
    // would invalidate an iterator held across it.
    while (! addons.empty())
    {
        auto* addon = addons.back();
        if (addon == nullptr)
        {
            addons.pop_back();
            continue;
        }

        delete addon;

        if (! addons.empty() && addons.back() == addon)
            addons.pop_back(); // a destructor that did not unregister
    }
}

//==============================================================================
void Layer::addAddon (AddonCallback* addon)
{
    if (addon != nullptr)
        addons.push_back (addon);
}

void Layer::removeAddon (AddonCallback* addon)
{
    auto found = std::find (addons.begin(), addons.end(), addon);
    // The null test matters because a search for null could find a slot emptied during a walk.
    if (addon == nullptr || found == addons.end())
        return;

    if (addonWalkDepth > 0)
        *found = nullptr; // a walk is under way: keep its indices valid
    else
        addons.erase (found);
}

// Shifts later entries forward, so it must not run while a walk still uses indices.
void Layer::compactAddons() const
{
    addons.erase (std::remove (addons.begin(), addons.end(), nullptr), addons.end());
}

std::vector<AddonCallback*> Layer::getAddons() const
{
    std::vector<AddonCallback*> result;
    for (auto* addon : addons)
        if (addon != nullptr)
            result.push_back (addon);
    return result;
}

void Layer::tellAddonsControlsUpdated()
{
    forEachAddon ([] (AddonCallback& a) { a.controlsUpdated(); });
}

void Layer::tellAddonsCreateTools()
{
    forEachAddon ([this] (AddonCallback& a) { a.createTools (*this); });
}

void Layer::tellAddonsDestroyControls()
{
    forEachAddon ([] (AddonCallback& a) { a.destroyControls(); });
}

void Layer::tellAddonsRender (LayerRenderParams& params)
{
    forEachAddon ([&] (AddonCallback& a) { a.render (params); });
}

//==============================================================================
juce::String Layer::getTypeName() const { return "Layer"; }
juce::String Layer::getFamilyName() const { return getTypeName(); }

juce::String Layer::getDisplayName() const
{
    return name.isEmpty() ? getTypeName() : name;
}

// Copies by saving and loading, so whatever a type does not save is not carried over.
void Layer::copyFrom (const Layer& other)
{
    if (&other == this)
        return; // would only duplicate its own sub-layers

    SxPropertySet stored;
    other.saveToPropertySet (stored, LayerSaveOptions::text());
    writeSubLayers (other, stored, {});

    selected = false;
    setNeedsRender (true);
    // Set before loading, so that a type's own loading can already reach the document through
    // them.
    manager = other.manager;
    callback = other.callback;
    loadFromPropertySet (stored, LayerSaveOptions::text());

    readSubLayers (*this, stored, {});
}

bool Layer::hasOpacityControl() const { return opacityControlShown; }
void Layer::resetToDefaults() {}
void Layer::randomizeSettings() {}

//==============================================================================
void Layer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    forEachAddon ([&] (AddonCallback& a) { a.saveToPropertySet (set, options); });

    setPropertyString (set, "layerName", name);
    setPropertyFloat (set, "layerOpacity", opacity);
    setPropertyBool (set, "visible", visible);
}

void Layer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    forEachAddon ([&] (AddonCallback& a) { a.loadFromPropertySet (set, options); });

    cacheImage.reset();

    // Missing keys give an empty name, full opacity and a visible layer; with an empty name
    // `getDisplayName` shows the type name.
    name = set.getValue ("layerName", {});
    opacity = readStoredFloat (set, "layerOpacity", 1.0f);
    visible = set.getIntValue ("visible", 1) != 0;

    setNeedsRender (true);
}

// The flag tells a stored set that happens to be empty from no stored set.
void Layer::setLastStoredSet (const SxPropertySet& set)
{
    lastStoredSet = set;
    lastStoredSetValid = true;
}

void Layer::forgetLastStoredSet()
{
    lastStoredSet = SxPropertySet();
    lastStoredSetValid = false;
}

//==============================================================================
void Layer::notifyLayerChanged()
{
    if (callback != nullptr)
        callback->layerChanged();
}

void Layer::invalidate() { setNeedsRender (true); }

// The dirty flag is not touched, yet the next `renderIfNeeded` still renders, because a layer
// without an output fails `hasOutputMatching`.
void Layer::documentChanged (bool sizeChanged)
{
    cacheImage.reset();
    forEachAddon ([&] (AddonCallback& a) { a.documentChanged (sizeChanged); });
    releaseOutputImage();
}

void Layer::releaseCaches()
{
    cacheImage.reset();
    releaseOutputImage();
}

// Returns the given picture itself and not a copy, so writing into the result would change the
// caller's picture.
SxRef<SxImageRgbaBytes> Layer::prepareSourceImage (SxImageRgbaBytes* picture)
{
    return SxRef<SxImageRgbaBytes>::retain (picture);
}

// Reaches the add-ons only; a type with sub-layers has to call `forwardRemapToSubLayers` for them,
// and its inverse on the way back.
void Layer::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    forEachAddon ([&] (AddonCallback& a) { a.remapToDocumentSize (oldSize, newSize); });
}

void Layer::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    forEachAddon ([&] (AddonCallback& a) { a.remapFromDocumentSize (oldSize, newSize); });
}

// Without a manager there is nobody to notify, so the layer just marks itself. With a region, the
// invalidation comes before the notification, so that a render started by it finds the layers
// already marked.
void Layer::requestRender (const SxFloatRect* region)
{
    if (manager == nullptr)
    {
        setNeedsRender (true);
        return;
    }

    if (region == nullptr)
    {
        manager->invalidateFrom (this, true);
    }
    else
    {
        manager->invalidateFrom (this, false);
        manager->notifyRenderRequested (region);
    }
}

bool Layer::isPinned() const { return false; }
bool Layer::isSelected() const { return selected; }
void Layer::setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
bool Layer::isVisible() const { return visible; }
void Layer::setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }
bool Layer::needsRender() const { return dirty; }

// Passes either value down, so false clears the sub-layers too. `renderIfNeeded` writes `dirty`
// directly and thereby leaves their marks alone.
void Layer::setNeedsRender (bool shouldRender)
{
    dirty = shouldRender;

    for (auto& sub : subLayers)
        sub->setNeedsRender (shouldRender);
}

int Layer::getActiveTabIndex() const
{
    // -1 means that no tab was chosen yet, and the type's default is asked for each time.
    return activeTabIndex == -1 ? getDefaultTabIndex() : activeTabIndex;
}

int Layer::getDefaultTabIndex() const { return 0; }

//==============================================================================
void Layer::render (LayerRenderParams& params)
{
    // Add-ons run before the allocation and before the bounds are read, so changes they make to
    // `params` take effect in this render.
    tellAddonsRender (params);

    allocateOutputImage (params);

    if (outputImage == nullptr || params.imageSoFar == nullptr)
        return;

    // Start from the picture below inside the bounds: whatever a type draws
    // on top then lands on fresh pixels, never on its own earlier result.
    SxFloatRect area = params.bounds;
    // Edges are inclusive: for a width of 100 the last column is 99. The clipping works on a copy,
    // which leaves `params.bounds` unchanged for the caller.
    area.clipTo (SxFloatRect (0.0f, 0.0f, (float) outputImage->width - 1.0f, (float) outputImage->height - 1.0f));
    layerpixels::startFromBelow (*outputImage, params.imageSoFar, area, 0);
}

SxImageRgbaBytes* Layer::renderIfNeeded (LayerRenderParams& params)
{
    // An output of another size than the picture below is rendered again even when nothing marked
    // the layer.
    if (! dirty && hasOutputMatching (params.imageSoFar))
        return outputImage.get();

    // Cleared before the render: a change made while a render thread runs
    // marks the layer again, and the next composite picks it up.
    dirty = false;
    render (params);
    return outputImage.get();
}

// `renderIfNeeded` cleared the flag before it started, so a render that was stopped has to set it
// again or its partial output would be taken as finished.
void Layer::discardUnfinishedRender()
{
    cacheImage.reset();
    maskImage.reset();
    setNeedsRender (true);
}

// Compares sizes only. When the picture below changes but keeps its size, the dirty flag has to
// bring about the new render.
bool Layer::hasOutputMatching (const SxImageRgbaBytes* below) const noexcept
{
    return outputImage != nullptr && below != nullptr && outputImage->width == below->width
           && outputImage->height == below->height;
}

namespace
{
// A picture of the right size is kept together with its old pixels, so the code that uses it has
// to overwrite them. Without a picture below nothing changes.
void allocateLike (SxRef<SxImageRgbaBytes>& picture, const SxImageRgbaBytes* below)
{
    if (below == nullptr)
        return;

    if (picture != nullptr && picture->width == below->width && picture->height == below->height)
        return;

    picture = sxMakeRef<SxImageRgbaBytes> (below->width, below->height);
}
} // namespace

void Layer::allocateOutputImage (const LayerRenderParams& params) { allocateLike (outputImage, params.imageSoFar); }
void Layer::allocateCacheImage (const LayerRenderParams& params) { allocateLike (cacheImage, params.imageSoFar); }
void Layer::allocateMaskImage (const LayerRenderParams& params) { allocateLike (maskImage, params.imageSoFar); }

void Layer::releaseOutputImage() { outputImage.reset(); }
void Layer::releaseMaskImage() { maskImage.reset(); }

SxRef<SxImageRgbaBytes> Layer::takeOutputImage()
{
    return std::move (outputImage);
}

LayerRenderParams Layer::getRenderParams() const { return renderParams; }

void Layer::repaintDocumentRect (const SxFloatRect& rect, bool editingOverlay)
{
    if (callback != nullptr)
        callback->renderRect (rect, editingOverlay);
}

void Layer::repaintWholeDocument (bool editingOverlay)
{
    if (outputImage == nullptr)
        return;

    repaintDocumentRect (SxFloatRect (0.0f, 0.0f, (float) outputImage->width - 1.0f, (float) outputImage->height - 1.0f),
                         editingOverlay);
}

//==============================================================================
void Layer::addSubLayer (Layer* layer)
{
    // Ownership passes to the list here, so the caller must not delete the layer afterwards.
    if (layer != nullptr)
        subLayers.emplace_back (layer);
}

void Layer::insertSubLayer (Layer* layer, int index)
{
    if (layer == nullptr)
        return;

    // The layer goes in after `index`, and the slot is clamped to the list. With three sub-layers,
    // -1 gives slot 0, 0 gives slot 1 and 9 gives slot 3, the end.
    const int at = juce::jlimit (0, (int) subLayers.size(), index + 1);
    subLayers.emplace (subLayers.begin() + at, layer);
}

// Gives ownership back to the caller: dropping the result deletes the layer. A layer that is not
// in the list gives null.
std::unique_ptr<Layer> Layer::removeSubLayer (Layer* layer)
{
    auto it = std::find_if (subLayers.begin(), subLayers.end(), [layer] (auto& s) { return s.get() == layer; });

    if (it == subLayers.end())
        return {};

    // Moved out before the erase, which would otherwise delete the layer along with its slot.
    auto removed = std::move (*it);
    subLayers.erase (it);
    return removed;
}

void Layer::forwardRemapToSubLayers (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    for (auto& sub : subLayers)
        sub->remapToDocumentSize (oldSize, newSize);
}

void Layer::forwardInverseRemapToSubLayers (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    for (auto& sub : subLayers)
        sub->remapFromDocumentSize (oldSize, newSize);
}

// Sub-layers that are not a `SubLayer` are passed over.
void Layer::forwardTransformToSubLayers (const SxTransform& oldTransform, const SxTransform& newTransform)
{
    for (auto& sub : subLayers)
        if (auto* subLayer = dynamic_cast<SubLayer*> (sub.get()))
            subLayer->remapSegments (newTransform, oldTransform);
}

// The pointers do not own the layers and are valid only as long as the sub-layers stay alive.
std::vector<Layer*> Layer::getSubLayers() const
{
    std::vector<Layer*> list;
    list.reserve (subLayers.size());
    for (auto& sub : subLayers)
        list.push_back (sub.get());
    return list;
}

//==============================================================================
namespace layerpixels
{
// Fills the region with the picture below, or with `colour` when there is none. Plain cases are
// copied row by row in bands; the others go to the picture's own fill and blit.
void startFromBelow (SxImageRgbaBytes& output, const SxImageRgbaBytes* below, SxFloatRect& region, uint32_t colour)
{
    // These tests make the raw row access below valid: finite edges inside the output, and a
    // picture below of the same size, so that one column index fits both.
    const bool plain = output.data != nullptr && std::isfinite (region.left) && std::isfinite (region.top)
                       && std::isfinite (region.right) && std::isfinite (region.bottom) && region.left >= 0.0f
                       && region.top >= 0.0f && region.right >= 0.0f && region.bottom >= 0.0f
                       && region.right <= (float) (output.width - 1) && region.bottom <= (float) (output.height - 1)
                       && (below == nullptr
                           || (below->data != nullptr && below->width == output.width && below->height == output.height));
    if (! plain)
    {
        if (below == nullptr)
            output.fillRect (region, colour);
        else
            output.blitFrom (*below, region, SxFloatPoint (region.left, region.top));
        return;
    }

    const int x0 = sxTruncToInt (region.left), y0 = sxTruncToInt (region.top);
    const int x1 = sxTruncToInt (region.right), y1 = sxTruncToInt (region.bottom);
    // The tests above check each edge against the picture but not left against right, so an empty
    // region ends here.
    if (x1 < x0 || y1 < y0)
        return;
    const SxPixel p = SxPixel::fromWord (colour);
    // Bands over the region's rows only: a small region of a large picture
    // is shared out like a picture of its own size.
    auto rows = [&] (int top, int bottom) {
        // Band rows count from the region's top and include the last one: with y0 = 40, a band
        // from 0 to 9 writes rows 40 to 49. Separate bands therefore write separate rows.
        for (int y = y0 + top; y <= y0 + bottom; ++y)
        {
            SxPixel* row = output.getRow (y);
            // Both branches include column x1: a region from 10 to 19 writes 10 pixels, hence the
            // + 1.
            if (below == nullptr)
                std::fill (row + x0, row + x1 + 1, p);
            else
                std::memcpy (row + x0, below->getRow (y) + x0, (size_t) (x1 - x0 + 1) * sizeof (SxPixel));
        }
    };
    SxRowBandOptions options;
    options.name = "LayerStartThread";
    // `rows` captures this function's variables by reference, so the bands must be finished when
    // this call returns.
    runInRowBands (x1 - x0 + 1, y1 - y0 + 1, rows, options);
}
} // namespace layerpixels
