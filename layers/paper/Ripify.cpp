/*
 * Keeps a torn paper sheet's settings, picture, placement, torn paths and crease lines, and
 * stores, loads and remaps them together. Paths and creases are held in document pixels, so when
 * the document or the sheet changes they are rescaled or carried through the old frame into the
 * new one. One item places the picture and the other the sheet: most changes copy the first to the
 * second, but when the user moves the sheet the picture follows it. Stored sets carry the size of
 * their document, and loading uses it to fit the geometry to the current working picture. Random
 * settings come from one replaceable source of draws, whose order decides the look of a new sheet.
 */
#include "layers/paper/Ripify.h"

#include "layers/paper/CreaseSubLayer.h"

#include "core/files/SxPictureFiles.h"

#include "core/files/SxImageFile.h"
#include "core/content/SxResourcePack.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"
#include "layers/masks/SxLightList.h"
#include "layers/undo/SxUndoImageCache.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/SxRandom.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void saveFunItemKeys (const SxFunItem& item, SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize)
{
    item.saveToPropertySet (set, previewSize, options);
}

void loadFunItemKeys (SxFunItem& item, const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint previewSize)
{
    item.loadFromPropertySet (set, previewSize, options);
}

void copyPlacement (SxFunItem& to, const SxTransform& from)
{
    to.center = from.center;
    to.scale = from.scale;
    to.orientation = from.orientation;
    // Only centre, scale and angle were copied, so the target keeps flags such as
    // isFreeFormAspect. The update has to follow, because the fields were written directly.
    to.update();
}

//==============================================================================
namespace
{
// Numbers that do not fit a float read as the fallback: a damaged value
// must neither reach the render nor change when it is written again.
float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

float readFloat (const SxPropertySet& set, const char* key, float fallback = 0.0f)
{
    return finiteOr ((float) set.getDoubleValue (key, (double) fallback), fallback);
}

void makeFinite (SxFloatPoint& p)
{
    p.x = finiteOr (p.x, 0.0f);
    p.y = finiteOr (p.y, 0.0f);
}

void makeFinite (SxTransform& t)
{
    makeFinite (t.center);
    makeFinite (t.scale);
    // The angle is a double, so it is tested twice: 1e300 is finite as a double but has no finite
    // float.
    if (! std::isfinite (t.orientation) || ! std::isfinite ((float) t.orientation))
        t.orientation = 0.0;
}

// The aspect of a picture, 0 for none.
float aspectOf (const SxImageRgbaBytes* picture)
{
    return picture != nullptr && picture->width > 0 && picture->height > 0 ? (float) picture->width / (float) picture->height
                                                                            : 0.0f;
}

// The placement of a sheet's picture as stored in `set`, fitted to a
// document of the working size. The document's photo (style 3, of aspect
// `photoAspect`) shows in its own proportions: a sheet stored with another
// document (a preset's, another picture's) takes the photo's aspect. A sheet
// stored with a document of this very size keeps what it stored: the
// "Background" sheet spans the preview, whose whole pixels are not exactly
// the photo's aspect, and fitting it again moved its edge at every reopen of
// a project.
void readPicturePlacement (SxFunItem& item, const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint working,
                           int imageStyleMode, float photoAspect)
{
    const SxFloatPoint old (readFloat (set, "oldDocumentSize.x"), readFloat (set, "oldDocumentSize.y"));
    loadFunItemKeys (item, set, options, working);
    makeFinite (item);

    // Sizes within half a pixel on both axes count as the same document. A set without the stored
    // size reads as 0 x 0 and so counts as another document.
    const bool storedWithThisDocument = std::abs (old.x - working.x) < 0.5f && std::abs (old.y - working.y) < 0.5f;
    if (imageStyleMode == 3 && ! options.inMemory && ! storedWithThisDocument && photoAspect > 0.0f)
    {
        // The smaller side of the photo's shape keeps its length and the other follows: a 600 x
        // 600 sheet becomes 900 x 600 for aspect 1.5 and 600 x 1200 for aspect 0.5.
        if (photoAspect < 1.0f)
            item.scale.y = item.scale.x / photoAspect;
        else
            item.scale.x = item.scale.y * photoAspect;
    }
    // Needed after the scale was changed directly, so that the item's derived state matches it.
    item.update();
}

void makeFinite (SxCreaseData& d)
{
    for (float* v : { &d.mDepth, &d.mWidth, &d.mFrequency, &d.mUneven, &d.mBumps })
        *v = finiteOr (*v, 0.0f);
}

juce::String withoutPictureExtension (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}

// A position from a document of oldSize in one of newSize; sizes of 0 or
// beyond sense leave the point alone.
void rescalePoint (SxFloatPoint& p, SxFloatPoint newSize, SxFloatPoint oldSize, int mode)
{
    // Written as a negation so that NaN sizes are turned away too.
    if (! (oldSize.x > 0.0f && oldSize.y > 0.0f && newSize.x > 0.0f && newSize.y > 0.0f))
        return;
    p.rescale (newSize, oldSize, mode);
}

// The point keeps its relative place in the frame: what lay in the middle of `from` ends up in the
// middle of `to`. `from` must not be degenerate, as its mapping has to be inverted.
void remapThrough (SxFloatPoint& p, const SxTransform& from, const SxTransform& to)
{
    from.documentToUnit (p);
    to.unitToDocument (p);
}

// The light is newly allocated and the caller has to pass it on, as randomizeSettings does with
// addLight.
SxLight* makeDefaultLight()
{
    auto* light = new SxLight (-0.375f, 0.5f, SxPixel (127, 255, 255, 255));
    light->selected = true;
    return light;
}

// Item number int(r x n) of a pack group, clamped; "" for an empty group.
juce::String pickPackItem (const juce::String& group, float r)
{
    const auto names = getPackGroupItemNames (group, false);
    const int n = names.size();
    if (n == 0)
        return {};
    // With 10 items, r = 0.37 picks item 3. The limit matters for r = 1, which would give 10, one
    // past the last item; it also needs the group to be non-empty, which was checked above.
    const int index = juce::jlimit (0, n - 1, (int) (r * (float) n));
    return names[index];
}
} // namespace

// Works out a sheet's size straight from its stored keys, using a temporary item so that no layer
// is touched. A non-empty "smallPlacement" set takes precedence; otherwise the general placement
// keys are read with the same photo fitting that loadFromPropertySet applies.
SxFloatPoint storedSheetSize (const SxPropertySet& set, LayerSaveOptions options, SxFloatPoint working, float photoAspect)
{
    SxFunItem sheet;
    const auto own = createPropertySetFromXmlValue (set, "smallPlacement");
    if (pairsOf (own).size() > 0)
    {
        loadFunItemKeys (sheet, own, options, working);
        makeFinite (sheet);
    }
    else
    {
        readPicturePlacement (sheet, set, options, working, set.getIntValue ("imageStyleMode", 0), photoAspect);
    }
    return sheet.scale;
}

// While set, this function supplies the draws in place of the system generator. It is a single
// static pointer, so it affects all paper layers at once, including ones under construction.
float (*Ripify::randomDraw)() = nullptr;

namespace
{
float draw() { return Ripify::randomDraw != nullptr ? Ripify::randomDraw() : systemRandom(); }
} // namespace

//==============================================================================
Ripify::Ripify()
{
    rerenderWhenBelowChanges = false;
    shading = std::make_unique<SxShading>();
    backgroundItem = std::make_unique<SxFunItem>();
    ripItem = std::make_unique<SxFunItem>();
    backgroundItem->isFreeFormAspect = false;
    ripItem->isFreeFormAspect = false;
    backgroundItem->update();
    ripItem->update();
    // Comes last because randomizeSettings puts the default light into the shading, and would skip
    // that step if the shading did not exist yet.
    resetToDefaults();
}

Ripify::~Ripify() = default;

Layer* Ripify::createNewInstance() const
{
    // The new layer has random settings of its own; nothing is copied from this one.
    auto* layer = new Ripify();
    layer->name = layer->getTypeName();
    return layer;
}

juce::String Ripify::getClassName() const { return LayerClassNames::paper; }
juce::String Ripify::getTypeName() const { return "Paper"; }
juce::String Ripify::getFamilyName() const { return "Rip Layer"; }

const char* Ripify::paperGroup() { return "ScrapbookPapers"; }
const char* Ripify::paperPreviewGroup() { return "ScrapbookPapers_Preview"; }

void registerPaperLayerPrototype()
{
    // Building a prototype runs the normal constructor and so uses up random draws; the check
    // limits that to the first registration.
    if (! isLayerClassRegistered (LayerClassNames::paper))
        registerLayerPrototype (std::make_unique<Ripify>());

    // Paper layers are where crease sub-layers are stored.
    registerCreaseSubLayerPrototype();
}

//==============================================================================
void Ripify::resetToDefaults()
{
    edgeMode = 0;
    ripStyleMode = 0;
    ripWidth = 0.0f;
    ripSmoothing = 0.5f;
    ripFiberLength = 0.0f;
    ripFiberAmount = 0.5f;
    ripBumpMaskStrength = 0.25f;
    imageStyleMode = 0;
    ripBumpMaskFileName = "Texture06_t";
    wrinkle = 0.0f;
    // Overwrites the rip and bump values set above and picks a paper, so what lasts from this
    // method is the two modes, the image style and the wrinkle of 0.
    randomizeSettings();
}

void Ripify::randomizeSettings()
{
    // The order of the draws is part of what a document looks like.
    seed = draw();
    curl = 0.5f * draw();
    // For a draw r in [0, 1) the width and both fibre settings lie from 0.25 to just under 0.6; r
    // = 0.5 gives 0.425.
    ripWidth = 0.25f + 0.35f * draw();
    ripFiberLength = 0.25f + 0.35f * draw();
    ripFiberAmount = 0.25f + 0.35f * draw();
    ripSmoothing = 0.25f + 0.75f * draw();
    ripBumpMaskStrength = 0.15f * draw();
    (void) draw();
    // The discarded draw just above holds its place in the sequence: without it the paper would be
    // picked by the eighth draw instead of the ninth.
    ripBumpMaskFileName = "Texture06_t";
    // The number is drawn before the group is looked at, so even an empty group uses up one draw.
    paperTextureImagePath = pickPackItem (paperGroup(), draw());

    if (shading != nullptr)
    {
        // Clearing first leaves exactly one light, the selected default, however often the
        // settings are randomised.
        shading->removeAllLights();
        shading->addLight (makeDefaultLight());
    }
}

//==============================================================================
SxFloatPoint Ripify::getWorkingSize() const
{
    if (callback != nullptr)
        if (auto* preview = callback->getPreviewImage())
            return { (float) preview->width, (float) preview->height };

    // Code that uses this size has to cope with 0 x 0: saving then writes relative scales of 0,
    // and loading leaves paths and creases where they were stored.
    return {};
}

void Ripify::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    Layer::saveToPropertySet (set, options);

    // The same flag is written again below as "renderShadows", and that later key is the one that
    // decides on loading.
    setPropertyBool (set, "enableShadows", shading->shadowsEnabled);
    setPropertyFloat (set, "seed", seed);
    setPropertyFloat (set, "curl", curl);
    setPropertyFloat (set, "wrinkle", wrinkle);
    setPropertyInt (set, "ripStyleMode", ripStyleMode);
    setPropertyFloat (set, "ripWidth", ripWidth);
    setPropertyFloat (set, "ripSmoothing", ripSmoothing);
    setPropertyFloat (set, "ripFiberLength", ripFiberLength);
    setPropertyFloat (set, "ripFiberAmount", ripFiberAmount);
    setColourKeys (set, "ripColor", ripColor);
    setPropertyString (set, "backgroundImagePath", backgroundImagePath);

    // The picture of style 0. The document's own photo (style 3) is never
    // stored with the layer: presets must not carry it, and projects store
    // it once for the whole document.
    if (imageStyleMode == 0 && backgroundImage != nullptr)
    {
        // A cache key means something only to the cache that issued it, so it is used for
        // in-memory sets alone; other sets carry the picture itself.
        auto* cache = (options.inMemory && callback != nullptr) ? callback->getUndoImageCache() : nullptr;
        const auto key = cache != nullptr ? cache->store (backgroundImage.get()) : juce::String();

        // A picture the cache could not keep stays in the set itself.
        if (key.isNotEmpty())
            setPropertyString (set, "backgroundImageUndoKey", key);
        else
            set.addImage (backgroundImage.get(), "backgroundImage");
    }

    setPropertyInt (set, "imageStyleMode", imageStyleMode);
    setColourKeys (set, "backgroundColor", backgroundColor);
    setPropertyString (set, "ripBumpMaskFileName", ripBumpMaskFileName);
    setPropertyFloat (set, "ripBumpMaskStrength", ripBumpMaskStrength);
    setPropertyString (set, "paperTextureImagePath", paperTextureImagePath);
    setPropertyFloat (set, "paperTintStrength", paperTintStrength);
    setColourKeys (set, "paperTintColor", paperTintColor);

    const auto working = getWorkingSize();
    // Paths and creases below are stored in plain document pixels; this size is what lets loading
    // move them into a document of another size.
    setPropertyFloat (set, "oldDocumentSize.x", working.x);
    setPropertyFloat (set, "oldDocumentSize.y", working.y);

    saveFunItemKeys (*backgroundItem, set, options, working);
    // Stored as a share of the document: a sheet 400 wide in an 800 wide document gives 0.5. The
    // test avoids dividing by 0 when there is no working picture.
    setPropertyFloat (set, "scale.x", working.x != 0.0f ? backgroundItem->scale.x / working.x : 0.0f);
    setPropertyFloat (set, "scale.y", working.y != 0.0f ? backgroundItem->scale.y / working.y : 0.0f);

    // The count goes with numbered keys, so path 0 is stored as "pointMask0" with its mode in
    // "subMask0Bool"; loading rebuilds the same names from the count.
    setPropertyInt (set, "totalMaskCount", (int) pointMasks.size());
    for (size_t i = 0; i < pointMasks.size(); ++i)
    {
        const juce::String n ((int) i);
        setPropertyInt (set, "subMask" + n + "Bool", pointMasks[i].subtract ? 1 : 0);
        savePointListToPropertySet (pointMasks[i], set, "pointMask" + n);
    }

    setPropertyBool (set, "renderShadows", shading->shadowsEnabled);
    saveLightList (*shading, set);

    // Unlike the crease sub-layer, which stores lines relative to a 1000 x 1000 document, the
    // sheet writes its lines unscaled.
    setPropertyInt (set, "manualSegments.size", (int) manualSegments.size());
    for (size_t i = 0; i < manualSegments.size(); ++i)
        manualSegments[i].saveToPropertySet (set, "segment" + juce::String ((int) i));

    setPropertyInt (set, "manualSegmentData.size", (int) manualSegmentData.size());
    for (size_t i = 0; i < manualSegmentData.size(); ++i)
        manualSegmentData[i].saveToPropertySet (set, "segmentData" + juce::String ((int) i));
}

void Ripify::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    // Dropped before anything is read, so that a set without a picture cannot leave the previous
    // one showing.
    effectImage.reset();
    backgroundImage.reset();
    capturedImage.reset();
    paperImage.reset();

    const auto working = getWorkingSize();

    shading->shadowsEnabled = set.getIntValue ("enableShadows", 0) != 0;

    seed = readFloat (set, "seed");
    curl = readFloat (set, "curl");
    wrinkle = readFloat (set, "wrinkle");
    ripStyleMode = set.getIntValue ("ripStyleMode", 0);
    ripWidth = readFloat (set, "ripWidth");
    ripSmoothing = readFloat (set, "ripSmoothing");
    ripFiberLength = readFloat (set, "ripFiberLength");
    ripFiberAmount = readFloat (set, "ripFiberAmount");
    ripColor = readColourKeys (set, "ripColor");

    imageStyleMode = set.getIntValue ("imageStyleMode", 0);
    // Styles 0 and 3 show a picture and keep its proportions; styles 1 and 2 may be stretched
    // freely.
    const bool freeForm = imageStyleMode == 1 || imageStyleMode == 2;
    backgroundItem->isFreeFormAspect = freeForm;
    ripItem->isFreeFormAspect = freeForm;

    backgroundColor = readColourKeys (set, "backgroundColor");

    ripBumpMaskFileName = withoutPictureExtension (set.getValue ("ripBumpMaskFileName", "mint"));
    ripBumpMaskStrength = readFloat (set, "ripBumpMaskStrength");
    paperTextureImagePath = withoutPictureExtension (set.getValue ("paperTextureImagePath", "sketch01"));

    backgroundImagePath = set.getValue ("backgroundImagePath", {});
    auto* original = callback != nullptr ? callback->getOriginalImage() : nullptr;

    if (imageStyleMode == 0)
    {
        // Three sources are tried in turn, each only if the one before gave nothing: the undo
        // cache, the picture inside the set, then the named file. A key the cache can no longer
        // resolve therefore still falls back to a stored picture.
        if (options.inMemory && callback != nullptr && set.containsKey ("backgroundImageUndoKey"))
            if (auto* cache = callback->getUndoImageCache())
                backgroundImage = cache->find (set.getValue ("backgroundImageUndoKey"));

        if (backgroundImage == nullptr)
            backgroundImage = set.getImageByPath ("backgroundImage");

        // A picture the document names on the user's disk is opened as a
        // photo is: only a regular file, within the photo's limits of size
        // and memory.
        if (backgroundImage == nullptr && backgroundImagePath.isNotEmpty() && juce::File::isAbsolutePath (backgroundImagePath))
        {
            SxOpenedPicture named;
            if (readPictureFile (juce::File (backgroundImagePath), named))
                backgroundImage = std::move (named.picture);
        }
    }
    else if (imageStyleMode == 3 && ! options.inMemory && original == nullptr)
    {
        // Style 3 needs the document's photo, and there is none here. An attached picture stands
        // in for it, and the switch to style 0 makes later saves store that picture with the
        // layer. The aspect flags set above hold for both styles.
        if (auto attached = set.getImageByPath ("backgroundImage"))
        {
            backgroundImage = std::move (attached);
            imageStyleMode = 0;
        }
    }

    paperTintStrength = readFloat (set, "paperTintStrength");
    paperTintColor = readColourKeys (set, "paperTintColor");
    const SxFloatPoint old (readFloat (set, "oldDocumentSize.x"), readFloat (set, "oldDocumentSize.y"));
    // Has to follow the picture loading, which may have turned style 3 into 0; the photo's aspect
    // is applied for style 3 only.
    readPicturePlacement (*backgroundItem, set, options, working, imageStyleMode, aspectOf (original));
    copyPlacement (*ripItem, *backgroundItem);

    // Paths and creases: read, limited by what the set holds, and moved from
    // the document they were stored with to the working picture.
    pointMasks.clear();
    const int maskCount = readBoundedCount (set, "totalMaskCount");
    for (int i = 0; i < maskCount; ++i)
    {
        const juce::String n (i);
        SxPointMask mask;
        loadPointListFromPropertySet (mask, set, "pointMask" + n);
        for (auto& p : mask.points)
            rescalePoint (p, working, old, 4);
        // The points were just moved into the working picture, so the path must be labelled with
        // that size for later mappings to start from the right one.
        mask.documentSize = working;
        mask.subtract = set.getIntValue ("subMask" + n + "Bool", 0) != 0;
        pointMasks.push_back (std::move (mask));
    }

    // This read overrides "enableShadows" from above; a set without the key turns shadows on.
    shading->shadowsEnabled = set.getIntValue ("renderShadows", 1) != 0;
    loadLightList (*shading, set);

    auto& editable = const_cast<SxPropertySet&> (set); // the segment reader only reads
    manualSegments.clear();
    const int segmentCount = readBoundedCount (set, "manualSegments.size");
    for (int i = 0; i < segmentCount; ++i)
    {
        SxSegment segment;
        segment.loadFromPropertySet (editable, "segment" + juce::String (i));
        rescalePoint (segment.mPt1, working, old, 4);
        rescalePoint (segment.mPt2, working, old, 4);
        // Checked after rescaling, so that a number which overflows during the scaling is caught
        // as well.
        makeFinite (segment.mPt1);
        makeFinite (segment.mPt2);
        manualSegments.push_back (segment);
    }

    manualSegmentData.clear();
    const int dataCount = readBoundedCount (set, "manualSegmentData.size");
    for (int i = 0; i < dataCount; ++i)
    {
        SxCreaseData data;
        const juce::String key = "segmentData" + juce::String (i);
        // An entry without stored data still yields a default crease. Skipping it would shift the
        // later creases onto the wrong lines.
        if (holdsXml (set, key))
            data.loadFromPropertySet (set, key);
        makeFinite (data);
        manualSegmentData.push_back (data);
    }

    Layer::loadFromPropertySet (set, options);
}

//==============================================================================
void Ripify::documentChanged (bool sizeChanged)
{
    Layer::documentChanged (sizeChanged);
    effectImage.reset();
}

void Ripify::documentChanged (const SxImageRgbaBytes& picture, bool keepPlacement)
{
    documentChanged (true);

    if (keepPlacement)
        return;

    // The sheet is laid over the whole new document: a 640 x 480 picture gives centre (320, 240)
    // and scale 640 x 480. Torn paths belonged to the old sheet and are cleared below.
    backgroundItem->center = { (float) picture.width * 0.5f, (float) picture.height * 0.5f };
    backgroundItem->scale = { (float) picture.width, (float) picture.height };
    backgroundItem->orientation = 0.0;
    backgroundItem->update();
    copyPlacement (*ripItem, *backgroundItem);
    pointMasks.clear();
}

void Ripify::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapToDocumentSize (oldSize, newSize);
    forwardRemapToSubLayers (oldSize, newSize);
    // The snapshot must be taken before the geometry is rescaled, or the inverse mapping would
    // restore scaled values.
    geometryBeforeRemap.keep (oldSize, newSize, { *backgroundItem, *ripItem, pointMasks, manualSegments });
    rescaleGeometry (newSize, oldSize);
}

void Ripify::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapFromDocumentSize (oldSize, newSize);
    forwardInverseRemapToSubLayers (oldSize, newSize);

    // The geometry as it was before the mapping this one undoes (the render
    // between them fits ripItem to the sheet it made, which the next render
    // does again); otherwise the same mapping, the two sizes exchanged
    // (without passing the call to the sub-layers a second time).
    if (auto kept = geometryBeforeRemap.takeFor (oldSize, newSize))
    {
        // The kept placements are copied into the existing items, which stay the same objects and
        // keep their aspect flags.
        copyPlacement (*backgroundItem, kept->background);
        copyPlacement (*ripItem, kept->rip);
        pointMasks = std::move (kept->pointMasks);
        manualSegments = std::move (kept->manualSegments);
        // These pictures were made for the other document size and must not be reused after the
        // geometry jumps back.
        effectImage.reset();
        capturedImage.reset();
        return;
    }
    rescaleGeometry (oldSize, newSize);
}

void Ripify::rescaleGeometry (SxFloatPoint to, SxFloatPoint from)
{
    if (! (from.x > 0.0f && from.y > 0.0f && to.x > 0.0f && to.y > 0.0f))
        return;

    // Sheet, paths and creases all use the same sizes and the same mode; a different mode for one
    // of them would shift it against the rest.
    backgroundItem->rescale (to, from, 1);
    backgroundItem->update();
    ripItem->rescale (to, from, 1);
    ripItem->update();

    for (auto& m : pointMasks)
        m.transformPoints (to, from, 1);

    for (auto& s : manualSegments)
    {
        s.mPt1.rescale (to, from, 1);
        s.mPt2.rescale (to, from, 1);
        // Scaling the axes differently turns a line, so its direction has to be computed again.
        s.computeDirection();
    }

    effectImage.reset();
    capturedImage.reset();
}

//==============================================================================
void Ripify::fitAspectKeepingDiagonal (SxTransform& placement, float aspect)
{
    // An aspect of 0, below 0, infinite or NaN leaves the placement as it is.
    if (! (aspect > 0.0f) || ! std::isfinite (aspect))
        return;

    float w = placement.scale.x, h = placement.scale.y;
    if (! (w > 0.0f && h > 0.0f))
        return;

    // The diagonal is the measure of size that survives the change. A 400 x 300 sheet has a half
    // diagonal of 250; for aspect 1 it is first cut to 300 x 300, whose half diagonal is about
    // 212, then enlarged by about 1.18 to roughly 354 x 354.
    const float before = std::sqrt ((w * 0.5f) * (w * 0.5f) + (h * 0.5f) * (h * 0.5f));
    const float r = w / h;

    // Both branches shorten the side that is too long for the new aspect; the factor k below then
    // makes up the lost diagonal.
    if ((r > 1.0f && r > aspect) || (r <= 1.0f && r >= aspect))
        w = h * aspect;
    else
        h = w / aspect;

    const float after = std::sqrt ((w * 0.5f) * (w * 0.5f) + (h * 0.5f) * (h * 0.5f));
    const float k = after > 0.0f ? before / after : 1.0f;
    placement.scale = { w * k, h * k };
    placement.update();
}

void Ripify::storeBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path)
{
    backgroundImage.reset();
    // Taken out of the member straight away, so an adopted picture can serve one call only and
    // cannot turn up in a later one.
    auto adopted = std::move (adoptedImage);
    adoptedImage.reset();

    // The absolute path test comes before a juce::File is built, because that class expects a full
    // path. A path that names no existing file leaves backgroundImagePath unchanged.
    const bool isFile = path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();

    if (isFile)
    {
        backgroundImagePath = path;
        // A picture passed in is copied and stays the caller's, an adopted one is taken over
        // without a copy, and the file is read only when neither was given.
        if (image != nullptr)
            backgroundImage = sxMakeRef<SxImageRgbaBytes> (*image);
        else if (adopted != nullptr)
            backgroundImage = std::move (adopted);
        else
            backgroundImage = loadImageFile (juce::File (path));
    }
    else if (image != nullptr)
    {
        backgroundImage = sxMakeRef<SxImageRgbaBytes> (*image);
    }

    // An empty picture counts as none. Callers divide by the height to get the aspect, so a height
    // of 0 must not get through.
    if (backgroundImage != nullptr && (backgroundImage->isNull() || backgroundImage->width <= 0 || backgroundImage->height <= 0))
        backgroundImage.reset();
}

void Ripify::adoptBackgroundImage (SxRef<SxImageRgbaBytes> picture, const juce::String& path)
{
    // Through the virtual setter, so that a sheet of another shape places
    // the picture its own way.
    adoptedImage = std::move (picture);
    setBackgroundImage (nullptr, path);
    // Clears the picture in case an overriding setter did not take it.
    adoptedImage.reset();
}

void Ripify::setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path)
{
    storeBackgroundImage (image, path);

    // The placement is copied before the fit changes it, because the crease lines below are mapped
    // from the old frame to the new one.
    const SxTransform before = *backgroundItem;

    if (backgroundImage != nullptr)
        fitAspectKeepingDiagonal (*backgroundItem, (float) backgroundImage->width / (float) backgroundImage->height);

    backgroundItem->update();
    copyPlacement (*ripItem, *backgroundItem);

    for (auto& s : manualSegments)
    {
        remapThrough (s.mPt1, before, *backgroundItem);
        remapThrough (s.mPt2, before, *backgroundItem);
    }

    effectImage.reset();
    setNeedsRender (true);
}

void Ripify::clearManualCreases()
{
    // Without a working picture the creases stay as they are. Otherwise both lists go together,
    // since line and shape are paired by index.
    if (callback == nullptr || callback->getPreviewImage() == nullptr)
        return;

    manualSegmentData.clear();
    manualSegments.clear();
}

// The new frame comes first here, while remapThrough wants the old one first, hence the swapped
// arguments in the loop.
void Ripify::remapCreaseSegments (const SxTransform& to, const SxTransform& from)
{
    for (auto& s : manualSegments)
    {
        remapThrough (s.mPt1, from, to);
        remapThrough (s.mPt2, from, to);
    }
}

SxFloatRect Ripify::getContentBounds()
{
    // Brings the item up to date first, so the box also reflects fields that were changed
    // directly.
    backgroundItem->update();
    return backgroundItem->getBoundingBox();
}

void Ripify::prepareRegion (const SxFloatRect&) {}

void Ripify::renderTextIntoMask (SxImageRgbaBytes&, SxFloatPoint, const LayerRenderParams&) {}

//==============================================================================
bool Ripify::addTornPath (const SxPointList& path, SxFloatPoint documentSize)
{
    // A path of 14 points or fewer is refused with nothing changed; 15 is the shortest accepted.
    if (path.size() < 15)
        return false;

    SxPointMask mask;
    mask.points = path;
    mask.documentSize = documentSize;
    // Edge mode 1 adds the path's area; the other modes, the default 0 among them, take it away.
    mask.subtract = edgeMode != 1;
    pointMasks.push_back (std::move (mask));
    effectImage.reset();
    setNeedsRender (true);
    return true;
}

void Ripify::sheetMoved (const SxTransform& oldPlacement)
{
    // By now ripItem already holds the new placement and the argument is where it was before. A
    // copy is needed because the argument is const and has to be updated before use.
    SxTransform old = oldPlacement;
    old.update();
    ripItem->update();
    const SxTransform& now = *ripItem;

    // A frame without area cannot be inverted, and its scale is a divisor below, so picture, paths
    // and creases then stay put.
    if (old.isDegenerate() || now.isDegenerate())
        return;

    // The picture follows the sheet: its centre is carried through the frames, the turn is added
    // and the sizes grow by the same ratio. A sheet widened from 200 to 300 takes a 400 wide
    // picture to 600.
    SxFloatPoint c = backgroundItem->center;
    remapThrough (c, old, now);
    backgroundItem->center = c;
    backgroundItem->orientation += now.orientation - old.orientation;
    backgroundItem->scale = { backgroundItem->scale.x * now.scale.x / old.scale.x,
                              backgroundItem->scale.y * now.scale.y / old.scale.y };
    backgroundItem->update();

    for (auto& m : pointMasks)
        for (auto& p : m.points)
            remapThrough (p, old, now);

    for (auto& s : manualSegments)
    {
        remapThrough (s.mPt1, old, now);
        remapThrough (s.mPt2, old, now);
    }

    setNeedsRender (true);
}

void Ripify::resetPlacement()
{
    const auto doc = getWorkingSize();
    const SxTransform before = *backgroundItem;

    // An aspect of 0 stands for a sheet without a picture to fit, which then covers the whole
    // document.
    float aspect = 0.0f;
    if (imageStyleMode == 0 && backgroundImage != nullptr)
        aspect = (float) backgroundImage->width / (float) backgroundImage->height;
    else if (imageStyleMode == 3 && callback != nullptr && callback->getOriginalImage() != nullptr)
        aspect = (float) callback->getOriginalImage()->width / (float) callback->getOriginalImage()->height;

    backgroundItem->center = { doc.x * 0.5f, doc.y * 0.5f };
    backgroundItem->scale = doc;
    backgroundItem->orientation = 0.0;

    // In a 1000 x 500 document, aspect 1.5 gives 750 x 500 and aspect 4 gives 1000 x 250; the
    // picture always lies fully inside.
    if (aspect > 0.0f && doc.x > 0.0f && doc.y > 0.0f)
    {
        // Fitted inside the document with the picture's aspect.
        if (doc.x / doc.y > aspect)
            backgroundItem->scale = { doc.y * aspect, doc.y };
        else
            backgroundItem->scale = { doc.x, doc.x / aspect };
    }

    backgroundItem->update();
    copyPlacement (*ripItem, *backgroundItem);

    SxTransform from = before;
    from.update();
    // Paths move with the sheet from its old frame to the reset one. With no area in either frame,
    // for instance without a working picture, they are left where they are.
    if (! from.isDegenerate() && ! backgroundItem->isDegenerate())
        for (auto& m : pointMasks)
            for (auto& p : m.points)
                remapThrough (p, from, *backgroundItem);

    setNeedsRender (true);
}

// Uses the same ranges as the crease sub-layer's default crease but takes its numbers from draw(),
// so a function set in randomDraw controls it. The order is unevenness, depth, direction, type,
// and changing it would change the creases a given sequence makes.
SxCreaseData Ripify::makeRandomCreaseData()
{
    SxCreaseData data;
    data.mUneven = 0.4f + 0.3f * draw();
    // Calculated in double and narrowed at the end; plain float arithmetic could differ in the
    // last digit.
    data.mDepth = (float) (0.25 + 0.35 * (double) draw());
    data.mWayup = draw() > 0.5f ? 1 : 0;
    data.mSeed = 0;
    data.mWidth = 0.25f;
    // The limit matters for a draw of exactly 1, which would otherwise give type 2.
    data.mCreaseType = std::min (1, (int) (2.0f * draw()));
    data.mBumps = 0.5f;
    return data;
}
