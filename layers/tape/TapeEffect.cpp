/*
 * Keeps the state of a strip of tape: its placement, its randomly drawn look, its lights and the
 * paths that cut it. The strip and its cuts share document coordinates, so loading, resizing and
 * moving the strip each have to carry both. Saving records the working picture's size along with
 * them, and loading uses it to map the cuts to the current picture. Where the strip's placement
 * fields are written directly, tapeItem->update() follows.
 */
#include "layers/tape/TapeEffect.h"

#include "layers/masks/SxLightList.h"
#include "layers/paper/RipifyItems.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/SxRandom.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <cmath>

namespace
{
// A number that does not fit a float reads as 0: a damaged value must
// neither reach the render nor change when it is written again.
float readFloat (const SxPropertySet& set, const char* key)
{
    // A stored 1e300 becomes infinite as a float and so reads as 0, as does a missing key.
    const auto v = (float) set.getDoubleValue (key, 0.0);
    return std::isfinite (v) ? v : 0.0f;
}

void makeFinite (SxTransform& t)
{
    // Each value is checked by itself, so one damaged number does not cost the others.
    for (float* v : { &t.center.x, &t.center.y, &t.scale.x, &t.scale.y })
        if (! std::isfinite (*v))
            *v = 0.0f;
    // Tested as a float although it is a double: an angle too large for a float is finite here but
    // would become infinite later.
    if (! std::isfinite ((float) t.orientation))
        t.orientation = 0.0;
}

// False for NaN as well, since comparisons with NaN fail; one zero side is enough to fail.
bool positive (SxFloatPoint size) { return size.x > 0.0f && size.y > 0.0f; }

SxLight* makeDefaultLight()
{
    // SxPixel takes alpha first, so this light is white at about half alpha.
    auto* light = new SxLight (-0.375f, 0.5f, SxPixel (127, 255, 255, 255));
    light->selected = true;
    return light;
}
} // namespace

// Shared by all tape layers. While set, it supplies each draw made here, so a fixed sequence gives
// a repeatable strip; null means the system generator.
float (*TapeEffect::randomDraw)() = nullptr;
TapeEffect::RenderStageTimes* TapeEffect::stageTimes = nullptr;

namespace
{
float draw() { return TapeEffect::randomDraw != nullptr ? TapeEffect::randomDraw() : systemRandom(); }
} // namespace

//==============================================================================
TapeEffect::TapeEffect()
{
    rerenderWhenBelowChanges = true;
    // Made before randomizeSettings runs, which sets up the default light only when the shading
    // exists.
    shading = std::make_unique<SxShading>();

    tapeItem = std::make_unique<SxFunItem>();
    tapeItem->isFreeFormAspect = true; // length and width change independently
    tapeItem->editorHasTitle = false;
    placeNewStrip (callback != nullptr ? callback->getPreviewImage() : nullptr);

    tapeStyle = 0;
    serration = 0.0f;
    textureStrength = 0.5f;
    overallDepth = 0.0f;
    wrinkleScale = 0.5f;
    ripColor = SxPixel (255, 229, 229, 229);
    ripColorStrength = 0.5f;
    wrinkle = 0.5f;

    randomizeSettings();
}

TapeEffect::~TapeEffect() = default;

Layer* TapeEffect::createNewInstance() const
{
    // The constructor gives no name, so a layer built directly, like the registered prototype,
    // does not get "Tape" from it.
    auto* layer = new TapeEffect();
    layer->name = "Tape";
    return layer;
}

juce::String TapeEffect::getClassName() const { return LayerClassNames::tape; }
juce::String TapeEffect::getTypeName() const { return "Tape"; }

void registerTapeLayerPrototype()
{
    // Further calls change nothing; the first prototype stays.
    if (! isLayerClassRegistered (LayerClassNames::tape))
        registerLayerPrototype (std::make_unique<TapeEffect>());
}

void TapeEffect::placeNewStrip (const SxImageRgbaBytes* document)
{
    if (document != nullptr && document->width > 0 && document->height > 0)
    {
        const auto W = (float) document->width, H = (float) document->height;
        // Keeps the centre in the middle half of the picture: at a width of 1000 it falls between
        // 250 and 750. These two draws happen only with a document, so without one a fixed
        // sequence gives different values from here on.
        const float cx = draw() * W * 0.5f + W * 0.25f;
        const float cy = draw() * H * 0.5f + H * 0.25f;
        tapeItem->center = { cx, cy };
    }
    else
    {
        tapeItem->center = { 350.0f, 350.0f };
    }

    // Between -1.25 and 1.25, evenly to both sides of level.
    tapeItem->orientation = (double) (draw() * 2.5f - 1.25f);
    // 300 to 450 long and 55 to 80 wide, whatever the size of the document.
    const float width = draw() * 150.0f + 300.0f;
    const float height = draw() * 25.0f + 55.0f;
    tapeItem->scale = { width, height };
    tapeItem->update();
}

//==============================================================================
void TapeEffect::resetToDefaults()
{
    // Apart from cutMode and tapeStyle, the values set here are drawn anew by randomizeSettings at
    // the end, so two resets give different looks. The strip's placement and its cuts stay.
    ripColor = SxPixel (255, 229, 229, 229);
    textureStrength = 0.5f;
    overallDepth = 0.0f;
    serration = 0.0f;
    cutMode = 0;
    tapeStyle = 0;
    wrinkleScale = 0.5f;
    ripColorStrength = 0.5f;
    wrinkle = 0.5f;
    randomizeSettings();
}

void TapeEffect::randomizeSettings()
{
    // The order of the draws is part of what a document looks like.
    seed = draw();
    // Each line scales a draw of 0 to 1 and lifts it off zero: here 0.25 to 0.6, with a draw of
    // 0.5 giving 0.425.
    serration = draw() * 0.35f + 0.25f;
    overallDepth = draw() * 0.35f + 0.25f;
    wrinkleScale = draw() * 0.35f + 0.25f;
    wrinkle = draw() * 0.75f + 0.25f;
    textureStrength = draw() * 0.5f + 0.25f;
    ripColorStrength = draw() * 0.75f + 0.25f;

    if (shading != nullptr)
        resetLights();

    // The cast drops the fraction: draws below 0.5 give case 0, and those from 0.5 up to just
    // below 1 give case 1.
    switch ((int) (draw() * 2.0f))
    {
        case 0: ripColor = SxPixel (255, 0, 200, 255); break;
        // The light default tint: a black one would turn every style of tape,
        // masking tape above all, a dirty grey.
        case 1: ripColor = SxPixel (255, 229, 229, 229); break;
        default: ripColor = SxPixel (255, 255, 255, 255); break; // a draw of exactly 1
    }
}

void TapeEffect::resetLights()
{
    // Lights the user added go too; exactly one default light remains.
    shading->removeAllLights();
    shading->addLight (makeDefaultLight());
}

//==============================================================================
SxFloatPoint TapeEffect::getWorkingSize() const
{
    if (callback != nullptr)
        if (auto* preview = callback->getPreviewImage())
            return { (float) preview->width, (float) preview->height };

    // A size of zero stands for "no document"; callers test for it before they divide or rescale.
    return {};
}

void TapeEffect::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    Layer::saveToPropertySet (set, options);

    setPropertyFloat (set, "seed", seed);
    setPropertyInt (set, "tapeStyle", tapeStyle);
    setPropertyFloat (set, "serration", serration);
    setPropertyFloat (set, "wrinkle", wrinkle);
    setPropertyFloat (set, "textureStrength", textureStrength);
    setPropertyFloat (set, "overallDepth", overallDepth);
    setPropertyFloat (set, "wrinkleScale", wrinkleScale);
    setColourKeys (set, "ripColor", ripColor);
    setPropertyFloat (set, "ripColorStrength", ripColorStrength);

    // The cut points are saved in this picture's coordinates, so a load needs its size to map them
    // to another one.
    const auto working = getWorkingSize();
    setPropertyFloat (set, "oldDocumentSize.x", working.x);
    setPropertyFloat (set, "oldDocumentSize.y", working.y);

    tapeItem->saveToPropertySet (set, working, options);
    // Stored as a fraction of the picture: a strip 400 long on a width of 1600 gives 0.25. Without
    // a document 0 is written instead of dividing by zero.
    setPropertyFloat (set, "scale.x", working.x != 0.0f ? tapeItem->scale.x / working.x : 0.0f);
    setPropertyFloat (set, "scale.y", working.y != 0.0f ? tapeItem->scale.y / working.y : 0.0f);

    setPropertyInt (set, "totalMaskCount", (int) pointMasks.size());
    for (size_t i = 0; i < pointMasks.size(); ++i)
    {
        const juce::String n ((int) i);
        setPropertyInt (set, "subMask" + n + "Bool", pointMasks[i].subtract ? 1 : 0);
        savePointListToPropertySet (pointMasks[i], set, "pointMask" + n);
    }

    saveLightList (*shading, set);
}

void TapeEffect::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    // These pictures belong to the settings about to be replaced.
    tapeImage.reset();
    tapePreview.reset();

    seed = readFloat (set, "seed");
    tapeStyle = set.getIntValue ("tapeStyle", 0);
    serration = readFloat (set, "serration");
    wrinkle = readFloat (set, "wrinkle");
    textureStrength = readFloat (set, "textureStrength");
    overallDepth = readFloat (set, "overallDepth");
    wrinkleScale = readFloat (set, "wrinkleScale");
    ripColor = readColourKeys (set, "ripColor");
    ripColorStrength = readFloat (set, "ripColorStrength");
    const SxFloatPoint old (readFloat (set, "oldDocumentSize.x"), readFloat (set, "oldDocumentSize.y"));

    const auto working = getWorkingSize();
    tapeItem->loadFromPropertySet (set, working, options);
    // Before update(), so that nothing is derived from an infinite or NaN value.
    makeFinite (*tapeItem);
    tapeItem->update();

    // The paths, limited by what the set holds, moved from the document they
    // were stored with to the working picture (smaller ratio, centred).
    pointMasks.clear();
    const int maskCount = readBoundedCount (set, "totalMaskCount");
    for (int i = 0; i < maskCount; ++i)
    {
        const juce::String n (i);
        SxPointMask mask;
        mask.subtract = set.getIntValue ("subMask" + n + "Bool", 0) != 0;
        loadPointListFromPropertySet (mask, set, "pointMask" + n);
        for (auto& p : mask.points)
        {
            // Without both sizes there is no ratio to apply, and the points stay as stored. From
            // 1000 x 500 to 2000 x 2000 the ratios are 2 and 4, and 2 is used.
            if (positive (old) && positive (working))
                p.rescale (working, old, 4);
            // Checked after the rescale, which catches damaged stored values and overflow from the
            // scaling alike. The point is reset rather than removed, so the path keeps its count.
            if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                p = {};
        }
        // The points are now in working coordinates, so the mask must carry that size and not the
        // stored one.
        mask.documentSize = working;
        pointMasks.push_back (std::move (mask));
    }

    loadLightList (*shading, set);

    Layer::loadFromPropertySet (set, options);
}

//==============================================================================
void TapeEffect::documentChanged (bool sizeChanged)
{
    Layer::documentChanged (sizeChanged);
    tapeImage.reset();
}

void TapeEffect::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapToDocumentSize (oldSize, newSize);
    forwardRemapToSubLayers (oldSize, newSize);
    // Must come before rescaleGeometry, since it keeps the unscaled strip and cuts for
    // remapFromDocumentSize to restore exactly, free of rounding from scaling there and back.
    geometryBeforeRemap.keep (oldSize, newSize, { *tapeItem, pointMasks });
    rescaleGeometry (newSize, oldSize);
}

void TapeEffect::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapFromDocumentSize (oldSize, newSize);
    forwardInverseRemapToSubLayers (oldSize, newSize);

    // The strip and the cuts as they were before the mapping this one
    // undoes; otherwise mapped back by the sizes.
    if (auto kept = geometryBeforeRemap.takeFor (oldSize, newSize))
    {
        copyPlacement (*tapeItem, kept->strip);
        pointMasks = std::move (kept->pointMasks);
        // The kept geometry is already in the old size; rescaling it as well would map it twice.
        return;
    }
    // The sizes are swapped compared with remapToDocumentSize: from the new one back to the old.
    rescaleGeometry (oldSize, newSize);
}

void TapeEffect::rescaleGeometry (SxFloatPoint to, SxFloatPoint from)
{
    // Sizes of 0 (no document) or beyond sense change nothing.
    if (! positive (from) || ! positive (to))
        return;

    // The strip and the cuts use the same mode, so that the cuts keep their place on the tape.
    tapeItem->rescale (to, from, 1);
    tapeItem->update();

    for (auto& m : pointMasks)
        m.transformPoints (to, from, 1);
}

//==============================================================================
void TapeEffect::addCutPath (const SxPointList& path)
{
    // The path must be in working-picture coordinates, as that size is recorded with it. Any
    // cutMode other than 1 makes the path subtract.
    SxPointMask mask;
    mask.points = path;
    mask.documentSize = getWorkingSize();
    mask.subtract = cutMode != 1;
    pointMasks.push_back (std::move (mask));
}

void TapeEffect::stripMoved (const SxTransform& oldPlacement)
{
    // The caller has already put the new placement into tapeItem and passes the former one, which
    // is copied because update() changes it.
    SxTransform old = oldPlacement;
    old.update();
    tapeItem->update();

    // A strip of no size has no inside to carry the cuts through.
    if (old.isDegenerate() || tapeItem->isDegenerate())
        return;

    for (auto& m : pointMasks)
        for (auto& p : m.points)
        {
            // Through the old strip's unit square into the new strip, in place. With level strips,
            // a point at x 150 on one centred at 100 and 200 long lies a quarter length right of
            // centre; centred at 300 and 400 long, it lands at 400.
            old.documentToUnit (p);
            tapeItem->unitToDocument (p);
        }
}

void TapeEffect::resetStrip()
{
    const auto working = getWorkingSize();
    // Needs an output picture and a document; otherwise the strip stays as it is.
    if (outputImage == nullptr || ! positive (working))
        return;

    const auto w = (float) outputImage->width, h = (float) outputImage->height;
    // Edges are inclusive, hence the 1 taken off here and added back for the scale: a width of 800
    // runs from 0 to 799.
    SxFloatRect fitted (0.0f, 0.0f, working.x - 1.0f, working.y - 1.0f);
    fitted.fitCentred ({ 0.0f, 0.0f, w - 1.0f, h - 1.0f });

    // The casts cut the size down to whole numbers. The cut paths are not carried along here.
    tapeItem->scale = { (float) (int) (fitted.right - fitted.left + 1.0f), (float) (int) (fitted.bottom - fitted.top + 1.0f) };
    tapeItem->center = { w * 0.5f, h * 0.5f };
    tapeItem->orientation = 0.0;
    tapeItem->update();
}
