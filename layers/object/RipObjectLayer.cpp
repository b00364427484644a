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

using layerpixels::wholeOf;

juce::String newRandomKey() { return juce::String (juce::Random::getSystemRandom().nextInt (0x7fffffff)); }

float readFloat (const SxPropertySet& set, const char* key, float fallback)
{
    return finiteOr ((float) set.getDoubleValue (key, (double) fallback), fallback);
}

struct StageClock
{
    explicit StageClock (RipObjectLayer::RenderStageTimes* t) : times (t), last (t != nullptr ? now() : 0.0) {}
    static double now() { return juce::Time::getMillisecondCounterHiRes(); }
    void lap (double RipObjectLayer::RenderStageTimes::*stage)
    {
        if (times == nullptr)
            return;
        const double t = now();
        times->*stage += t - last;
        last = t;
    }
    RipObjectLayer::RenderStageTimes* times;
    double last;
};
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

        if (cache != nullptr)
            setPropertyString (set, "customObjectUndoKey", cache->store (objectImage.get()));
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
    if (oldSize.x > 0.0f && oldSize.y > 0.0f && newSize.x > 0.0f && newSize.y > 0.0f)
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
    StageClock clock (stageTimes);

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

    SxHeightMap map (W, H);
    if (map.isEmpty())
        return;
    if (right >= left)
    {
        SxImageRgbaBytes P (W, H);
        if (P.isNull())
            return;
        objectItem->renderImage (P, *objectImage, nullptr, false, params.fullQuality, 1.0f);

        // A dent of depth 1 in the shape of the silhouette.
        for (int y = top; y <= bottom; ++y)
        {
            const SxPixel* src = P.getRow (y);
            float* dst = map.getRow (y);
            for (int x = left; x <= right; ++x)
            {
                const float v = (float) src[x].a / 255.0f;
                dst[x] = v > 0.0f ? -v : v;
            }
        }
    }
    clock.lap (&RenderStageTimes::silhouette);
    if (params.isCancelled())
        return;

    // Softened inside the box. Every row of the blur depends only on the
    // map it reads, so the rows are split into bands reading one copy. (A
    // map without a silhouette is flat and stays so.)
    const bool hasSilhouette = right >= left;
    if (hasSilhouette)
    {
        int bx0, by0, bx1, by1;
        if (pixelRange (box, W, H, bx0, by0, bx1, by1))
        {
            const SxHeightMap source (map);
            // Bands of the box's rows, counted from its top.
            auto rows = [&] (const SxFloatRect& band) {
                const int first = by0 + sxTruncToInt (band.top);
                const int last = std::min (by1, by0 + sxTruncToInt (band.bottom));
                if (last < first)
                    return;
                const SxFloatRect part ((float) bx0, (float) first, (float) bx1, (float) last);
                cosineBlurHeightMap (&source, &map, radius, &part);
            };
            SxRowBandOptions options;
            options.reuseThreads = true;
            options.rowsPerStep = objectRowsPerStep;
            options.cancel = &params.cancelCheck();
            runInRowBands (
                W, by1 - by0 + 1,
                [&] (const SxFloatRect& band) -> std::unique_ptr<juce::Thread> {
                    return std::make_unique<SxRowsBandThread> ("ObjectBlurThread", band, rows);
                },
                rows, options);
        }
    }
    clock.lap (&RenderStageTimes::blur);
    if (params.isCancelled())
        return;

    // The lit dent, 127 where the paper is flat.
    auto shadingPicture = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (W, H));
    if (shadingPicture->data == nullptr)
        return;

    SxShading shading;
    SxMaterial material;
    material.specular = 0.0f;
    material.reflection = 0.0f;
    material.textureDepth = 0.0f;
    material.prepare (&map, params.fullQuality);
    shading.prepareLights (O, true);

    // The shading of the whole picture, worked out only where the map is
    // not flat. Flat paper must read 127, which leaves the picture alone;
    // the grey lighting gives flat paper a little less (125 under the
    // default light), which would darken the whole document. So the
    // shading is moved by that difference.
    int flatValue = 127;
    {
        SxImageAlphaByte flat (1, 1);
        SxFloatRect one (0.0f, 0.0f, 0.0f, 0.0f);
        shading.renderGrayShading (flat, nullptr, material, one);
        if (flat.data != nullptr)
            flatValue = flat.data[0];
        std::memset (shadingPicture->data, 127, (size_t) W * (size_t) H);
    }
    const int shift = 127 - flatValue;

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
    auto* target = shadingPicture.get();
    auto rows = [&] (const SxFloatRect& band) {
        const int first = rowsTop + sxTruncToInt (band.top);
        const int last = std::min (rowsBottom, rowsTop + sxTruncToInt (band.bottom));
        if (last < first)
            return;
        SxFloatRect part (active.left, (float) first, active.right, (float) last);
        shading.renderGrayShading (*target, &map, material, part);
        if (shift != 0)
            for (int y = first; y <= last; ++y)
            {
                uint8_t* row = target->data + (size_t) y * (size_t) W;
                for (int x = sxTruncToInt (part.left); x <= sxTruncToInt (part.right); ++x)
                    row[x] = (uint8_t) juce::jlimit (0, 255, (int) row[x] + shift);
            }
    };
    SxRowBandOptions options;
    options.reuseThreads = true;
    options.rowsPerStep = objectRowsPerStep;
    options.cancel = &params.cancelCheck();
    runInRowBands (
        W, std::max (0, rowsBottom - rowsTop + 1),
        [&] (const SxFloatRect& band) -> std::unique_ptr<juce::Thread> {
            return std::make_unique<SxRowsBandThread> ("ObjectShadingThread", band, rows);
        },
        rows, options);
    clock.lap (&RenderStageTimes::shading);

    // Only a finished shading is kept.
    if (params.isCancelled())
        return;
    impressionShading = shadingPicture;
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
    const bool shadingFits = impressionShading != nullptr && impressionShading->width == below->width
                             && impressionShading->height == below->height;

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

    StageClock clock (stageTimes);
    auto& O = *outputImage;

    // Only the render bounds change: outside them the output keeps what an
    // earlier compose made of it.
    SxFloatRect region = params.bounds;
    region.clipTo (wholeOf (O));
    O.blitFrom (*below, region, SxFloatPoint (region.left, region.top));

    const float depth = std::clamp (depthStrength, 0.0f, 1.0f);
    const float radius = std::clamp (radiusStrength, 0.0f, 1.0f);
    const float k = (radius * 1.5f + 1.0f) * (depth * 1.5f);
    applyGrain (O, impressionShading.get(), 0.0f, 0.0f, 0, k, &region);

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
