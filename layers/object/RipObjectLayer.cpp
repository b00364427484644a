#include "layers/object/RipObjectLayer.h"

#include "layers/shape/PackPictureHelpers.h"

#include "core/content/SxResourcePack.h"
#include "layers/paper/Ripify.h"
#include "layers/paper/RipifyItems.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerPixels.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/undo/SxUndoImageCache.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxRandom.h"
#include "rendering/SxRowBands.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/lighting/SxShading.h"
#include "rendering/paper/SxGrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace packpictures;

namespace
{
// Rows per step of the dent's bands (between cancel checks).
constexpr int objectRowsPerStep = 32;

// The pressed look, as parts of the ridge's radius and in shading steps
// (127 is flat paper; the dent's strength multiplies them when applied):
// the contact shadow lies this far down and right of the silhouette, is
// softened over this part of the radius and is this deep where the
// silhouette covers it fully; the lit dent keeps this part of its
// brightness and darkness as a rim.
constexpr float contactShadowOffset = 0.3f;
constexpr float contactShadowSoftness = 0.4f;
constexpr float contactShadowDepth = 32.0f;
constexpr float dentRimGain = 0.15f;

using layerpixels::wholeOf;

juce::String newRandomKey() { return juce::String (juce::Random::getSystemRandom().nextInt (0x7fffffff)); }

float readFloat (const SxPropertySet& set, const char* key, float fallback)
{
    return finiteOr ((float) set.getDoubleValue (key, (double) fallback), fallback);
}
} // namespace

RipObjectLayer::RenderStageTimes* RipObjectLayer::stageTimes = nullptr;

const char* RipObjectLayer::objectGroup() { return "Rip_Objects"; }
const char* RipObjectLayer::objectThumbnailGroup() { return "Thumbnail_Rip_Objects"; }
const char* RipObjectLayer::ownPhotoName() { return "00_GetPhoto"; }

void registerObjectLayerPrototype()
{
    if (! isLayerClassRegistered (LayerClassNames::object))
        registerLayerPrototype (std::make_unique<RipObjectLayer>());
}

//==============================================================================
RipObjectLayer::RipObjectLayer (SxFloatPoint workingSize)
{
    rerenderWhenBelowChanges = false;

    objectFileName = pickItemBelowLast (objectGroup(), draw());
    if (objectFileName.isNotEmpty())
        setObjectImage (loadPackColorImage (objectGroup(), objectFileName));

    const float a = aspectOf (objectImage.get());
    const float e = a > 0.0f ? a : 1.0f;

    objectItem = std::make_unique<SxFunItem>();
    objectItem->isFreeFormAspect = false;
    objectItem->center = { 350.0f, 350.0f };
    objectItem->scale = { 350.0f, 350.0f / e };

    if (workingSize.x > 0.0f && workingSize.y > 0.0f)
        placeOnDocument (workingSize);

    objectItem->update();
    depthStrength = radiusStrength = 0.5f;
    randomizeSettings();
}

RipObjectLayer::~RipObjectLayer() = default;

Layer* RipObjectLayer::createNewInstance() const
{
    auto* layer = new RipObjectLayer();
    layer->name = "Object";
    return layer;
}

juce::String RipObjectLayer::getClassName() const { return LayerClassNames::object; }
juce::String RipObjectLayer::getTypeName() const { return "Object"; }

void RipObjectLayer::setObjectImage (SxRef<SxImageRgbaBytes> picture)
{
    objectImage = std::move (picture);
    if (objectImage != nullptr && (objectImage->isNull() || objectImage->width <= 0 || objectImage->height <= 0))
        objectImage.reset();
}

SxFloatPoint RipObjectLayer::getWorkingSize() const
{
    if (callback != nullptr)
        if (auto* preview = callback->getPreviewImage())
            return { (float) preview->width, (float) preview->height };
    return {};
}

void RipObjectLayer::placeOnDocument (SxFloatPoint size)
{
    const float W = size.x, H = size.y;
    if (! (W > 0.0f && H > 0.0f))
        return;

    const float r1 = draw();
    const float r2 = draw();
    objectItem->center = { r1 * W * 0.5f + W * 0.25f, r2 * H * 0.5f + H * 0.25f };

    const float a = aspectOf (objectImage.get());
    const float e = a > 0.0f ? a : 1.0f;
    const float w = std::min (W, H) * 0.175f;
    objectItem->scale = e < 1.0f ? SxFloatPoint (w * e, w) : SxFloatPoint (w, w / e);
    objectItem->update();
    placedOnDocument = true;
}

//==============================================================================
void RipObjectLayer::resetToDefaults()
{
    depthStrength = radiusStrength = 0.5f;
    randomizeSettings();
}

void RipObjectLayer::randomizeSettings()
{
    depthStrength = 0.25f + 0.75f * draw();
    radiusStrength = 0.25f + 0.75f * draw();
}

//==============================================================================
bool RipObjectLayer::imageListItemSelected (int index, const PhotoRequest& askForPhoto)
{
    const auto names = getPackGroupItemNames (objectThumbnailGroup(), false);
    if (! juce::isPositiveAndBelow (index, names.size()))
        return false;

    const float old = aspectOf (objectImage.get());
    const float a = old > 0.0f ? old : 1.0f;
    const auto previousName = objectFileName;
    auto previousImage = std::move (objectImage);

    objectFileName = names[index];

    if (objectFileName == ownPhotoName())
    {
        auto photo = askForPhoto ? askForPhoto() : SxRef<SxImageRgbaBytes>();
        setObjectImage (std::move (photo));

        if (objectImage == nullptr)
        {
            // Cancelled: the previous object stays as it was (the user's own
            // photo included, which the pack could not give back).
            objectFileName = previousName;
            objectImage = std::move (previousImage);
            return false;
        }

        customObjectFileName = newRandomKey();
    }
    else
    {
        setObjectImage (loadPackColorImage (objectGroup(), objectFileName));
    }

    const float c = aspectOf (objectImage.get());
    if (c > 0.0f)
    {
        if (a < c)
            objectItem->scale.y = objectItem->scale.x / c;
        else
            objectItem->scale.x = objectItem->scale.y * c;
    }
    objectItem->update();

    impressionShading.reset();
    setNeedsRender (true);
    return true;
}

void RipObjectLayer::resetPlacement()
{
    const float a = aspectOf (objectImage.get());
    const float e = a > 0.0f ? a : 1.0f;
    objectItem->orientation = 0.0;
    objectItem->center = { 350.0f, 350.0f };
    objectItem->scale = { 350.0f, 350.0f / e };

    const auto doc = getWorkingSize();
    if (doc.x > 0.0f && doc.y > 0.0f)
    {
        const float r1 = draw();
        const float r2 = draw();
        objectItem->center = { r1 * doc.x * 0.5f + doc.x * 0.25f, r2 * doc.y * 0.5f + doc.y * 0.25f };
    }

    objectItem->update();
    impressionShading.reset();
    setNeedsRender (true);
}

//==============================================================================
void RipObjectLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    Layer::saveToPropertySet (set, options);

    setPropertyString (set, "objectFileName", objectFileName);
    setPropertyString (set, "customObjectFileName", customObjectFileName);

    if (objectFileName == ownPhotoName() && objectImage != nullptr)
    {
        // Undo snapshots keep only the photo's key; the cache keeps the photo.
        auto* cache = (options.inMemory && callback != nullptr) ? callback->getUndoImageCache() : nullptr;
        const auto key = cache != nullptr ? cache->store (objectImage.get()) : juce::String();

        // A photo the cache could not keep stays in the set itself.
        if (key.isNotEmpty())
            setPropertyString (set, "customObjectUndoKey", key);
        else
            set.addImage (objectImage.get(), "custom_Object");
    }

    const auto working = getWorkingSize();
    setPropertyFloat (set, "oldDocumentSize.x", working.x);
    setPropertyFloat (set, "oldDocumentSize.y", working.y);

    saveFunItemKeys (*objectItem, set, options, working);
    setPropertyFloat (set, "scale.x", working.x != 0.0f ? objectItem->scale.x / working.x : 0.0f);
    setPropertyFloat (set, "scale.y", working.y != 0.0f ? objectItem->scale.y / working.y : 0.0f);

    setPropertyFloat (set, "depthStrength", depthStrength);
    setPropertyFloat (set, "radiusStrength", radiusStrength);
}

void RipObjectLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    objectImage.reset();
    impressionShading.reset();

    depthStrength = readFloat (set, "depthStrength", 0.0f);
    radiusStrength = readFloat (set, "radiusStrength", 0.0f);

    objectFileName = withoutPictureExtension (set.getValue ("objectFileName", "Ribbon Natural"));
    customObjectFileName = set.containsKey ("customObjectFileName") ? set.getValue ("customObjectFileName")
                                                                     : newRandomKey();

    if (objectFileName == ownPhotoName())
    {
        if (options.inMemory && callback != nullptr && set.containsKey ("customObjectUndoKey"))
            if (auto* cache = callback->getUndoImageCache())
                setObjectImage (cache->find (set.getValue ("customObjectUndoKey")));

        if (objectImage == nullptr)
            setObjectImage (set.getImageByPath ("custom_Object"));
    }
    else if (objectFileName.isNotEmpty())
    {
        setObjectImage (loadPackColorImage (objectGroup(), objectFileName));
    }

    (void) readFloat (set, "oldDocumentSize.x", 0.0f);
    (void) readFloat (set, "oldDocumentSize.y", 0.0f);
    loadFunItemKeys (*objectItem, set, options, getWorkingSize());
    makeFinite (*objectItem);
    objectItem->isFreeFormAspect = false;
    objectItem->update();

    placedOnDocument = true;
    Layer::loadFromPropertySet (set, options);
}

//==============================================================================
void RipObjectLayer::documentChanged (bool sizeChanged)
{
    Layer::documentChanged (sizeChanged);
    impressionShading.reset();

    // A new layer is placed on the first document it meets.
    if (! placedOnDocument)
        placeOnDocument (getWorkingSize());
}

void RipObjectLayer::releaseCaches()
{
    Layer::releaseCaches();
    impressionShading.reset();
}

void RipObjectLayer::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapToDocumentSize (oldSize, newSize);
    placementBeforeRemap.keep (oldSize, newSize, *objectItem);
    if (oldSize.x > 0.0f && oldSize.y > 0.0f && newSize.x > 0.0f && newSize.y > 0.0f)
    {
        objectItem->rescale (newSize, oldSize, 1);
        objectItem->update();
    }
    impressionShading.reset();
}

void RipObjectLayer::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapFromDocumentSize (oldSize, newSize);
    // The placement as it was before the mapping this one undoes; otherwise
    // mapped back by the sizes.
    if (auto kept = placementBeforeRemap.takeFor (oldSize, newSize))
    {
        copyPlacement (*objectItem, *kept);
    }
    else if (oldSize.x > 0.0f && oldSize.y > 0.0f && newSize.x > 0.0f && newSize.y > 0.0f)
    {
        objectItem->rescale (oldSize, newSize, 1);
        objectItem->update();
    }
    impressionShading.reset();
}

//==============================================================================
void RipObjectLayer::render (LayerRenderParams& params)
{
    Layer::render (params);
    impressionShading.reset();

    if (outputImage == nullptr || outputImage->isNull())
        return;

    auto& O = *outputImage;
    const int W = O.width, H = O.height;
    const float s = params.scale;
    const float radius = (std::clamp (radiusStrength, 0.0f, 1.0f) * 25.0f + 10.0f) * s;
    SxStageClock<RenderStageTimes> clock (stageTimes);

    // The box the dent may reach: the object's with room for the ridge.
    objectItem->update();
    SxFloatRect box = objectItem->getBoundingBox();
    if (! box.isEmpty())
    {
        const float g = radius * 2.0f;
        box = { box.left - g, box.top - g, box.right + g, box.bottom + g };
    }
    box.clipTo (wholeOf (O));

    // The object's silhouette: the alpha of the object drawn alone. The
    // drawing never reaches past the object's box grown by 2 pixels, so
    // only that area is read; everywhere else the silhouette is 0.
    SxFloatRect area = objectItem->getBoundingBox();
    if (! area.isEmpty())
        area = { area.left - 2.0f, area.top - 2.0f, area.right + 2.0f, area.bottom + 2.0f };
    int left = 0, top = 0, right = -1, bottom = -1;
    if (objectImage != nullptr)
        pixelRange (area, W, H, left, top, right, bottom);

    const bool hasSilhouette = right >= left;

    // The blur works inside the box's pixels, each reading the heights up
    // to its integer radius away; the shading works inside `active` (below)
    // and reads one pixel around it. Everything else of the map is flat and
    // of the shading 127, so both are made only over a window of the
    // document holding those areas. Each side of the window is the
    // document's edge or lies that far out, so the blur's sums, its radius
    // (limited by the map's larger side) and the slopes' neighbours are the
    // ones a whole-document map gives, value for value.
    int bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;
    const bool blurred = hasSilhouette && pixelRange (box, W, H, bx0, by0, bx1, by1);

    // Where the map is not flat: the blurred box and the silhouette, with
    // the neighbours the slopes read.
    SxFloatRect active = box;
    const SxFloatRect shape ((float) left, (float) top, (float) right, (float) bottom);
    if (active.isEmpty())
        active = shape;
    else
        active.unionWith (shape);
    active = { active.left - 1.0f, active.top - 1.0f, active.right + 1.0f, active.bottom + 1.0f };
    active.clipTo (wholeOf (O));

    const int rowsTop = sxTruncToInt (active.top);
    const int rowsBottom = hasSilhouette ? sxTruncToInt (active.bottom) : rowsTop - 1;
    const int columnsLeft = sxTruncToInt (active.left), columnsRight = sxTruncToInt (active.right);

    // The window, in document pixels (inclusive); a single pixel when
    // nothing is shaded.
    int wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
    if (hasSilhouette)
    {
        wx0 = std::min (left, columnsLeft - 1);
        wy0 = std::min (top, rowsTop - 1);
        wx1 = std::max (right, columnsRight + 1);
        wy1 = std::max (bottom, rowsBottom + 1);
        if (blurred)
        {
            const int r = radius > 0.0f ? sxTruncToInt (std::min (radius, 1.0e6f) + 0.5f) : 0;
            wx0 = std::min (wx0, bx0 - r);
            wy0 = std::min (wy0, by0 - r);
            wx1 = std::max (wx1, bx1 + r);
            wy1 = std::max (wy1, by1 + r);
        }
        wx0 = std::max (wx0, 0);
        wy0 = std::max (wy0, 0);
        wx1 = std::min (wx1, W - 1);
        wy1 = std::min (wy1, H - 1);
    }
    const int windowWidth = wx1 - wx0 + 1, windowHeight = wy1 - wy0 + 1;

    SxHeightMap map (windowWidth, windowHeight);
    if (map.isEmpty())
        return;
    if (hasSilhouette)
    {
        SxImageRgbaBytes P (right - left + 1, bottom - top + 1);
        if (P.isNull())
            return;
        // The object drawn into its box and, from its coverage, a dent of
        // depth 1 in the shape of the silhouette, in bands of the box's rows.
        // The placement's corners are refreshed here, as drawing always did;
        // each band draws with its own copy, since drawing refreshes them again.
        objectItem->update();
        const SxTransform placement = *objectItem;
        auto rows = [&] (int bandTop, int bandBottom) {
            SxTransform frame = placement;
            frame.renderImageInWindowRows (P, left, top, W, H, *objectImage, nullptr, false, params.fullQuality, 1.0f,
                                           top + bandTop, top + bandBottom);
            for (int y = top + bandTop; y <= top + bandBottom; ++y)
            {
                const SxPixel* src = P.getRow (y - top);
                float* dst = map.getRow (y - wy0) + (left - wx0);
                for (int i = 0; i <= right - left; ++i)
                {
                    const float v = (float) src[i].a / 255.0f;
                    dst[i] = v > 0.0f ? -v : v;
                }
            }
        };
        SxRowBandOptions options;
        options.rowsPerStep = objectRowsPerStep;
        options.cancel = &params.cancelCheck();
        options.name = "ObjectSilhouetteThread";
        runInRowBands (P.width, P.height, rows, options);
    }
    clock.lap (&RenderStageTimes::silhouette);
    if (params.isCancelled())
        return;

    // The contact shadow: the silhouette moved a little away from the light
    // (the default light stands to the upper left, so down and to the
    // right), as deep as the dent. It is softened with the dent below.
    SxHeightMap contact (windowWidth, windowHeight);
    const int shadowOffset = sxTruncToInt (radius * contactShadowOffset + 0.5f);
    if (hasSilhouette && ! contact.isEmpty())
        for (int y = 0; y < windowHeight; ++y)
        {
            const int from = y - shadowOffset;
            float* dst = contact.getRow (y);
            if (from < 0 || from >= windowHeight)
                continue;
            const float* src = map.getRow (from);
            for (int x = std::max (0, shadowOffset); x < windowWidth; ++x)
                dst[x] = -src[x - shadowOffset];
        }

    // Softened inside the box: the dent by the ridge's radius, the contact
    // shadow by a part of it. Every row of the blur depends only on the map
    // it reads, so the rows are split into bands reading one copy. (A map
    // without a silhouette is flat and stays so.)
    if (blurred)
    {
        const SxHeightMap source (map), contactSource (contact);
        const float contactRadius = radius * contactShadowSoftness;
        // Bands of the box's rows, counted from its top.
        auto rows = [&] (int top, int bottom) {
            const int first = by0 + top;
            const int last = std::min (by1, by0 + bottom);
            if (last < first)
                return;
            const SxFloatRect part ((float) (bx0 - wx0), (float) (first - wy0), (float) (bx1 - wx0),
                                    (float) (last - wy0));
            cosineBlurHeightMap (&source, &map, radius, &part);
            if (! contact.isEmpty())
                cosineBlurHeightMap (&contactSource, &contact, contactRadius, &part);
        };
        SxRowBandOptions options;
        options.rowsPerStep = objectRowsPerStep;
        options.cancel = &params.cancelCheck();
        options.name = "ObjectBlurThread";
        runInRowBands (W, by1 - by0 + 1, rows, options);
    }
    clock.lap (&RenderStageTimes::blur);
    if (params.isCancelled())
        return;

    // The lit dent, 127 where the paper is flat.
    auto shadingPicture = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (windowWidth, windowHeight));
    if (shadingPicture->data == nullptr)
        return;

    SxShading shading;
    SxMaterial material;
    material.specular = 0.0f;
    material.reflection = 0.0f;
    material.textureDepth = 0.0f;
    material.prepare (&map, params.fullQuality);
    material.resolutionScale = (float) std::max (W, H) / 1024.0f;   // the document's, not the window's
    shading.prepareLights (O, true);

    // The shading, worked out only where the map is not flat. Flat paper
    // must read 127, which leaves the picture alone; the grey lighting gives
    // flat paper a little less (125 under the default light), which would
    // darken the whole document. So the shading is moved by that difference.
    int flatValue = 127;
    {
        SxImageAlphaByte flat (1, 1);
        SxFloatRect one (0.0f, 0.0f, 0.0f, 0.0f);
        shading.renderGrayShading (flat, nullptr, material, one);
        if (flat.data != nullptr)
            flatValue = flat.data[0];
        std::memset (shadingPicture->data, 127, (size_t) windowWidth * (size_t) windowHeight);
    }
    const int shift = 127 - flatValue;

    auto* target = shadingPicture.get();
    auto rows = [&] (int top, int bottom) {
        const int first = rowsTop + top;
        const int last = std::min (rowsBottom, rowsTop + bottom);
        if (last < first)
            return;
        SxFloatRect part ((float) (columnsLeft - wx0), (float) (first - wy0), (float) (columnsRight - wx0),
                          (float) (last - wy0));
        shading.renderGrayShading (*target, &map, material, part);

        // The lit dent is a gentle rim, the contact shadow darkens the paper
        // just outside the object's edge away from the light: an object
        // pressed into the paper, not a scorch around it.
        for (int y = first - wy0; y <= last - wy0; ++y)
        {
            uint8_t* row = target->data + (size_t) y * (size_t) windowWidth;
            const float* shadow = contact.isEmpty() ? nullptr : contact.getRow (y);
            for (int x = sxTruncToInt (part.left); x <= sxTruncToInt (part.right); ++x)
            {
                const float lit = (float) ((int) row[x] + shift - 127);
                const float dark = shadow != nullptr ? std::clamp (shadow[x], 0.0f, 1.0f) * contactShadowDepth : 0.0f;
                row[x] = (uint8_t) juce::jlimit (0, 255, sxTruncToInt (127.5f + lit * dentRimGain - dark));
            }
        }
    };
    SxRowBandOptions options;
    options.rowsPerStep = objectRowsPerStep;
    options.cancel = &params.cancelCheck();
    options.name = "ObjectShadingThread";
    runInRowBands (W, std::max (0, rowsBottom - rowsTop + 1), rows, options);
    clock.lap (&RenderStageTimes::shading);

    // Only a finished shading is kept.
    if (params.isCancelled())
        return;
    impressionShading = shadingPicture;
    impressionX = wx0;
    impressionY = wy0;
    impressionDocument = { W, H };
}

void RipObjectLayer::discardUnfinishedRender()
{
    Layer::discardUnfinishedRender();
    impressionShading.reset();
}

SxImageRgbaBytes* RipObjectLayer::renderIfNeeded (LayerRenderParams& params)
{
    if (params.imageSoFar == nullptr)
        return outputImage.get();

    const auto* below = params.imageSoFar;

    // The shading goes after a full-quality compose (and with the caches):
    // it is made again before the dent is applied.
    const bool shadingFits = impressionShading != nullptr && impressionDocument.x == below->width
                             && impressionDocument.y == below->height;

    if (dirty || ! hasOutputMatching (below) || ! shadingFits)
    {
        dirty = false;
        render (params);

        // Nothing is composed from a stopped render.
        if (params.isCancelled())
            return outputImage.get();
    }

    if (outputImage == nullptr || impressionShading == nullptr)
        return outputImage.get();

    SxStageClock<RenderStageTimes> clock (stageTimes);
    auto& O = *outputImage;

    // Only the render bounds change: outside them the output keeps what an
    // earlier compose made of it.
    SxFloatRect region = params.bounds;
    region.clipTo (wholeOf (O));
    O.blitFrom (*below, region, SxFloatPoint (region.left, region.top));

    const float depth = std::clamp (depthStrength, 0.0f, 1.0f);
    const float radius = std::clamp (radiusStrength, 0.0f, 1.0f);
    const float k = (radius * 1.5f + 1.0f) * (depth * 1.5f);
    applyGrainInWindow (O, *impressionShading, impressionX, impressionY, k, &region);

    if (objectImage != nullptr)
    {
        objectItem->update();
        objectItem->renderImage (O, *objectImage, &region, false, params.fullQuality, 1.0f);

        if (auto* coverage = params.coverageMask)
        {
            int x0, y0, x1, y1;
            SxFloatRect area = objectItem->getBoundingBox();
            if (coverage->width == O.width && coverage->height == O.height
                && pixelRange (area, O.width, O.height, x0, y0, x1, y1))
            {
                x0 = std::max (x0, sxTruncToInt (region.left));
                y0 = std::max (y0, sxTruncToInt (region.top));
                x1 = std::min (x1, sxTruncToInt (region.right));
                y1 = std::min (y1, sxTruncToInt (region.bottom));
                const auto& object = *objectImage;
                for (int y = y0; y <= y1; ++y)
                {
                    uint8_t* dst = coverage->data + (size_t) y * (size_t) coverage->width;
                    for (int x = x0; x <= x1; ++x)
                    {
                        SxFloatPoint uv ((float) x, (float) y);
                        objectItem->documentToUnit (uv);
                        if (uv.x < 0.0f || uv.x >= 1.0f || uv.y < 0.0f || uv.y >= 1.0f)
                            continue;
                        const int ox = std::min ((int) (uv.x * (float) object.width), object.width - 1);
                        const int oy = std::min ((int) (uv.y * (float) object.height), object.height - 1);
                        dst[x] = object.getRow (oy)[ox].a;
                    }
                }
            }
        }
    }

    // A full-resolution shading is large: it goes once it is composed.
    if (params.fullQuality)
        impressionShading.reset();

    clock.lap (&RenderStageTimes::compose);
    return outputImage.get();
}
