/*
 * Cuts a torn paper sheet to a grey shape picture and keeps two placements in step: `ripItem` for
 * the shape and `backgroundItem` for the picture on the sheet. The shape's name decides which mask
 * is used; the mask is loaded on first need and held until it is reset. Shape picks, style
 * changes, new background pictures and resets first settle the two placements, then drop the
 * rendered sheet and mark the layer for rendering. During a render the paper layer draws its
 * torn-path mask, and the shape, sampled through its placement, is multiplied into it.
 */
#include "layers/shape/RipShapeLayer.h"

#include "layers/shape/PackPictureHelpers.h"

#include "core/content/SxResourcePack.h"
#include "core/images/SxMaskHelpers.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>

using namespace packpictures;

namespace
{
// NaN fails the comparison and infinity fails the second test, so callers can divide by an aspect
// that passes.
bool usableAspect (float a) { return a > 0.0f && std::isfinite (a); }

bool isBlank (const SxFloatRect& r) { return r.isEmpty(); }

// Shared edges count as inside, so a shape exactly as large as the picture still fits.
bool rectContains (const SxFloatRect& outer, const SxFloatRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

// Touching counts as meeting: a right edge at 10 meets a left edge at 10.
bool rectsMeet (const SxFloatRect& a, const SxFloatRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Half-open, because a coordinate of exactly 1 would sample one step past the last column or row.
inline bool insideUnit (const SxFloatPoint& p) noexcept
{
    return p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f;
}

} // namespace

const char* RipShapeLayer::shapeGroup() { return "Rip_Shapes"; }
const char* RipShapeLayer::shapeThumbnailGroup() { return "Thumbnail_Rip_Shapes"; }

// The check makes repeated calls harmless: a class name that is already registered is left alone.
void registerShapeLayerPrototype()
{
    if (! isLayerClassRegistered (LayerClassNames::shape))
        registerLayerPrototype (std::make_unique<RipShapeLayer>());
}

//==============================================================================
RipShapeLayer::RipShapeLayer (SxFloatPoint workingSize)
{
    shapeImagePath = pickItemBelowLast (shapeGroup(), draw());

    // Stays 1 when there is no shape or its aspect is unusable, which gives a square placement.
    float c = 1.0f;
    if (shapeImagePath.isNotEmpty())
    {
        // Loaded into a local only to measure it; `shapeMask` stays null until `loadShape` runs.
        const auto shape = loadPackGrayImage (shapeGroup(), shapeImagePath);
        if (usableAspect (aspectOf (shape.get())))
            c = aspectOf (shape.get());
    }

    auto item = std::make_unique<SxRipShapeItem> (this);
    // The typed pointer is taken before the move, which leaves `item` empty. `ripItem` owns the
    // object and `shapeItem` merely points at it.
    shapeItem = item.get();
    ripItem = std::move (item);
    backgroundItem = std::make_unique<SxFunItem>();
    ripItem->isFreeFormAspect = false;
    backgroundItem->isFreeFormAspect = false;

    for (auto* placement : { ripItem.get(), backgroundItem.get() })
    {
        placement->center = { 350.0f, 350.0f };
        // The width is fixed and the height follows the aspect: an aspect of 2 gives 350 by 175.
        placement->scale = { 350.0f, 350.0f / c };
        placement->orientation = 0.0;
    }

    // Without a size `placedOnDocument` stays false, and `documentChanged` does the placing later.
    if (workingSize.x > 0.0f && workingSize.y > 0.0f)
        placeOnDocument (workingSize);

    backgroundItem->update();
    ripItem->update();
    Ripify::resetToDefaults();
}

RipShapeLayer::~RipShapeLayer() = default;

Layer* RipShapeLayer::createNewInstance() const
{
    auto* layer = new RipShapeLayer();
    layer->name = layer->getTypeName();
    return layer;
}

juce::String RipShapeLayer::getClassName() const { return LayerClassNames::shape; }
juce::String RipShapeLayer::getTypeName() const { return "Shape"; }

void RipShapeLayer::placeOnDocument (SxFloatPoint size)
{
    const float W = size.x, H = size.y;
    // Written as a negated test so that NaN sizes are turned down too; the layer then still counts
    // as not placed.
    if (! (W > 0.0f && H > 0.0f))
        return;

    // Two statements fix the order of the draws, x before y; as arguments of one call their order
    // would be unspecified. On a width of 1000 a draw of 0.5 gives 250 + 250 = 500.
    const float r1 = draw();
    const float r2 = draw();
    const SxFloatPoint centre (r1 * W * 0.5f + W * 0.25f, r2 * H * 0.5f + H * 0.25f);
    ripItem->center = centre;
    backgroundItem->center = centre;

    // The picture's placement: the smallest rectangle of the document's
    // aspect around the shape.
    const float w = ripItem->scale.x, h = ripItem->scale.y;
    // Edges are inclusive, hence the - 1. For a 1000 by 500 document and a shape 350 wide, the
    // rectangle runs from 0 to 349 and from 0 to 174, which is 350 by 175.
    SxFloatRect reference = W > H ? SxFloatRect (0.0f, 0.0f, w - 1.0f, w * H / W - 1.0f)
                                  : SxFloatRect (0.0f, 0.0f, h * W / H - 1.0f, h - 1.0f);
    const float left = centre.x - w * 0.5f, top = centre.y - h * 0.5f;
    const SxFloatRect shape (left, top, left + w - 1.0f, top + h - 1.0f);
    enclosingRectWithAspect (reference, shape);
    // Adding 1 turns inclusive edges back into a size, and the casts drop any fraction.
    backgroundItem->scale = { (float) (int) (reference.right - reference.left + 1.0f),
                              (float) (int) (reference.bottom - reference.top + 1.0f) };

    ripItem->update();
    backgroundItem->update();
    placedOnDocument = true;
}

//==============================================================================
bool RipShapeLayer::loadShape()
{
    // A held mask is returned whatever the path says, so code that changes `shapeImagePath` has to
    // reset the mask as well.
    if (shapeMask == nullptr && shapeImagePath.isNotEmpty())
        shapeMask = loadPackGrayImage (shapeGroup(), shapeImagePath);

    // A picture without pixels counts as no shape, so later code can index the mask without
    // testing it again.
    if (shapeMask != nullptr && (shapeMask->data == nullptr || shapeMask->width <= 0 || shapeMask->height <= 0))
        shapeMask.reset();

    return shapeMask != nullptr;
}

float RipShapeLayer::getShapeAspect()
{
    return loadShape() ? aspectOf (shapeMask.get()) : 1.0f;
}

bool RipShapeLayer::imageListItemSelected (int index)
{
    const auto names = getPackGroupItemNames (shapeGroup(), false);
    if (! juce::isPositiveAndBelow (index, names.size()))
        return false;

    // The old aspect has to be read before the mask is dropped and the path changes; the second
    // call then loads the new shape.
    const float a = getShapeAspect();
    shapeMask.reset();
    shapeImagePath = names[index];
    const float b = getShapeAspect();

    const SxFloatPoint former = ripItem->scale;
    // One side stays and the other grows. From aspect 2 to 1, an item of 200 by 100 becomes 200 by
    // 200; from 1 to 2, 200 by 200 becomes 400 by 200.
    if (a > b)
        ripItem->scale.y = ripItem->scale.x / b;
    else
        ripItem->scale.x = ripItem->scale.y * b;
    ripItem->update();

    backgroundItem->update();
    const auto picture = backgroundItem->getBoundingBox();
    // The growth above may push the shape past the picture, so both boxes are compared after their
    // updates.
    if (isBlank (picture) || ! rectContains (picture, ripItem->getBoundingBox()))
    {
        // Refitted into the picture's placement instead of overflowing it.
        ripItem->scale = former;
        // The shape takes one side of the picture's placement: with a picture of 300 by 250 and a
        // new aspect of 1 it becomes 250 by 250 when a > b.
        if (a > b)
        {
            ripItem->scale.y = backgroundItem->scale.y;
            ripItem->scale.x = ripItem->scale.y * b;
        }
        else
        {
            ripItem->scale.x = backgroundItem->scale.x;
            ripItem->scale.y = ripItem->scale.x / b;
        }
        ripItem->update();
    }

    // Both images show the sheet cut to the former shape.
    effectImage.reset();
    capturedImage.reset();
    setNeedsRender (true);
    return true;
}

// A result of 0 fails `usableAspect`, which makes `applyImageStyle` lay the picture exactly on the
// shape. Style 0 prefers the layer's own picture and falls back to the preview.
float RipShapeLayer::currentPictureAspect() const
{
    if (imageStyleMode == 0)
    {
        if (backgroundImage != nullptr)
            return aspectOf (backgroundImage.get());
        return callback != nullptr ? aspectOf (callback->getPreviewImage()) : 0.0f;
    }

    if (imageStyleMode == 3 && callback != nullptr)
        return aspectOf (callback->getOriginalImage());

    return 0.0f;
}

void RipShapeLayer::applyImageStyle()
{
    paperImage.reset();
    ripItem->update();

    const float A = currentPictureAspect();
    if ((imageStyleMode == 0 || imageStyleMode == 3) && usableAspect (A))
    {
        // The picture covers the shape.
        const float shapeAspect = getShapeAspect();
        // The side that would fall short is extended. A shape of 200 by 100 with a picture of
        // aspect 1 gives 200 by 200; a shape of 100 by 200 with aspect 2 gives 400 by 200.
        if (shapeAspect > A)
        {
            backgroundItem->scale.x = ripItem->scale.x;
            backgroundItem->scale.y = backgroundItem->scale.x / A;
        }
        else
        {
            backgroundItem->scale.y = ripItem->scale.y;
            backgroundItem->scale.x = backgroundItem->scale.y * A;
        }
        backgroundItem->center = ripItem->center;
        backgroundItem->orientation = ripItem->orientation;
        backgroundItem->update();
    }
    else
    {
        copyPlacement (*backgroundItem, *ripItem);
    }

    ripItem->isFreeFormAspect = false;
    backgroundItem->isFreeFormAspect = false;
    effectImage.reset();
    setNeedsRender (true);
}

// Changes one side of the picture's size and leaves its centre and angle alone. Covering the shape
// depends on the size it starts from, which is why `resetPlacement` copies the shape's placement
// first.
void RipShapeLayer::fitPictureToShape (float b)
{
    if (! usableAspect (b))
        return;

    // Taken from the item's current sides, not from the shape picture; a height of zero counts as
    // square.
    const float a = ripItem->scale.y != 0.0f ? ripItem->scale.x / ripItem->scale.y : 1.0f;
    auto& size = backgroundItem->scale;

    // Starting at 200 by 100 with a = 2, b = 3 widens the picture to 300 by 100, while b = 1
    // raises it to 200 by 200.
    if (a > 1.0f)
    {
        if (b > a)
            size.x = b * size.y;
        else
            size.y = size.x / b;
    }
    else
    {
        if (b < a)
            size.y = size.x / b;
        else
            size.x = b * size.y;
    }
}

void RipShapeLayer::setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path)
{
    // Stored first, because the fit below reads the aspect of the held picture.
    storeBackgroundImage (image, path);

    if (backgroundImage != nullptr)
        fitPictureToShape (aspectOf (backgroundImage.get()));

    backgroundItem->update();
    ripItem->update();
    effectImage.reset();
    setNeedsRender (true);
}

void RipShapeLayer::resetPlacement()
{
    const auto doc = getWorkingSize();
    float aspect = 0.0f;
    // Unlike `currentPictureAspect`, the preview is not consulted here: style 0 without an own
    // picture takes the plain copy below.
    if (imageStyleMode == 0 && backgroundImage != nullptr)
        aspect = aspectOf (backgroundImage.get());
    else if (imageStyleMode == 3 && callback != nullptr)
        aspect = aspectOf (callback->getOriginalImage());

    if (usableAspect (aspect))
    {
        // The shape is centred and turned upright only when there is a picture aspect to fit;
        // otherwise it stays where it is and the picture moves to it.
        ripItem->center = { doc.x * 0.5f, doc.y * 0.5f };
        ripItem->orientation = 0.0;
        ripItem->update();
        copyPlacement (*backgroundItem, *ripItem);
        fitPictureToShape (aspect);
    }
    else
    {
        copyPlacement (*backgroundItem, *ripItem);
    }

    ripItem->update();
    backgroundItem->update();
    effectImage.reset();
    setNeedsRender (true);
}

//==============================================================================
void RipShapeLayer::documentChanged (const SxImageRgbaBytes& picture, bool keepPlacement)
{
    Ripify::documentChanged (true);

    // A layer that was placed or loaded before has the flag set and keeps its position.
    if (! keepPlacement && ! placedOnDocument)
        placeOnDocument ({ (float) picture.width, (float) picture.height });
}

SxFloatRect RipShapeLayer::getContentBounds()
{
    ripItem->update();
    return ripItem->getBoundingBox();
}

void RipShapeLayer::captureLayerImage (SxFloatPoint offset)
{
    // Dropped before the checks, so an early return leaves no outdated capture behind.
    capturedImage.reset();

    // The shape item is not fitted to the picture: with no picture kept
    // there is nothing to do.
    if (! keepsCapturedPicture || effectImage == nullptr || effectImage->isNull())
        return;

    ripItem->update();
    const int w = sxTruncToInt (ripItem->scale.x), h = sxTruncToInt (ripItem->scale.y);

    // Nearest samples of the sheet never need more pixels than a few times
    // the sheet's own picture.
    if (w <= 0 || h <= 0 || (int64_t) w * h > 4 * effectImage->getPixelCount() + 4096)
        return;

    auto captured = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    if (captured->isNull())
        return;

    const auto& effect = *effectImage;
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = captured->getRow (y);
        for (int x = 0; x < w; ++x)
        {
            // Each pixel goes from the item's unit square to the document and then, by the offset,
            // to the sheet; this undoes the item's rotation.
            SxFloatPoint p ((float) x / (float) w, (float) y / (float) h);
            ripItem->unitToDocument (p);
            p = p + offset;
            const int ex = sxTruncToInt (p.x), ey = sxTruncToInt (p.y);
            // The sign is tested on the float, since truncation would turn -0.5 into column 0.
            // Pixels that miss the sheet are not written.
            if (p.x >= 0.0f && p.y >= 0.0f && ex < effect.width && ey < effect.height)
                row[x] = effect.getRow (ey)[ex];
        }
    }

    capturedImage = captured;
}

void RipShapeLayer::rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params)
{
    if (mask.isNull())
        return;

    // No shape: no sheet.
    if (! loadShape())
        return;

    SxImageAlphaByte cut (mask.width, mask.height);
    if (cut.isNull())
        return;

    // The offset is applied to a copy, so rendering does not move the layer's own placement.
    SxFunItem local;
    copyPlacement (local, *ripItem);
    local.center = local.center + offset;
    local.update();

    const auto& shape = *shapeMask;
    int x0, y0, x1, y1;
    if (pixelRange (local.getBoundingBox(), mask.width, mask.height, x0, y0, x1, y1))
        for (int y = y0; y <= y1; ++y)
        {
            uint8_t* row = cut.data + (size_t) y * (size_t) cut.width;
            for (int x = x0; x <= x1; ++x)
            {
                SxFloatPoint uv ((float) x, (float) y);
                local.documentToUnit (uv);
                // The box of a turned shape is larger than the shape, so its corners hold pixels
                // outside the unit square.
                if (! insideUnit (uv))
                    continue;
                const float sx = uv.x * (float) shape.width, sy = uv.y * (float) shape.height;
                // Below full quality the nearest grey value is taken: 0.256 across a width of 100
                // is 25.6, so column 25. The clamps keep the index inside the picture.
                row[x] = params.fullQuality ? shape.sampleAt (sx, sy, 1)
                                            : shape.data[(size_t) std::min ((int) sy, shape.height - 1) * (size_t) shape.width
                                                         + (size_t) std::min ((int) sx, shape.width - 1)];
            }
        }

    // The paper layer draws first, because the shape can only be multiplied into a mask that is
    // already drawn.
    Ripify::rasterizePointMasks (mask, offset, params);
    mask.multiplyBy (cut);
}

//==============================================================================
void RipShapeLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    setPropertyString (set, "shapeImagePath", shapeImagePath);
    Ripify::saveToPropertySet (set, options);

    if (ripItem != nullptr)
    {
        SxPropertySet placement;
        // The shape's keys go into a set of their own, stored as one value, which keeps them apart
        // from the paper layer's keys.
        saveFunItemKeys (*ripItem, placement, options, getWorkingSize());
        placement.storeAsXmlValue (set, "smallPlacement");
    }
}

void RipShapeLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    // Used when the set names no shape; the draw is spent even when it does.
    const auto fallback = pickItemBelowLast (shapeGroup(), draw());
    shapeImagePath = withoutPictureExtension (set.getValue ("shapeImagePath", fallback));
    // Resetting the mask makes the next `loadShape` follow the loaded name.
    shapeMask.reset();

    Ripify::loadFromPropertySet (set, options);

    if (holdsXml (set, "smallPlacement"))
    {
        const auto placement = createPropertySetFromXmlValue (set, "smallPlacement");
        if (pairsOf (placement).size() > 0)
            loadFunItemKeys (*ripItem, placement, options, getWorkingSize());
    }

    makeFinite (*ripItem);
    ripItem->isFreeFormAspect = false;
    backgroundItem->isFreeFormAspect = false;
    // List picks reach the layer through this pointer, so it must name the layer that was just
    // loaded.
    shapeItem->setOwner (this);
    ripItem->update();
    backgroundItem->update();

    // Needs the two updates above for current boxes. A picture lying wholly apart from the shape
    // is brought back onto it, and styles 1 and 2 use the shape's placement in any case.
    if (! rectsMeet (ripItem->getBoundingBox(), backgroundItem->getBoundingBox()) || imageStyleMode == 1
        || imageStyleMode == 2)
        copyPlacement (*backgroundItem, *ripItem);

    capturedImage.reset();
    // Keeps a later `documentChanged` from moving the loaded layer to a random spot.
    placedOnDocument = true;
}
