/*
 * Draws straight crease lines as relief into a height map, then warps the picture by that relief,
 * presses a paper texture into it and lights it. Two parallel lists carry the creases: entry i of
 * one is a line, entry i of the other its shape, so code that adds or clears must treat both
 * alike. Lines live in document pixels and are stored relative to a 1000 x 1000 document, with the
 * working picture reached through the callback supplying the factors both ways. Rendering works on
 * copies of both lists and takes its crinkle choice from the stored seed, while resetting,
 * randomising and adding a crease draw from the system generator.
 */
#include "layers/paper/CreaseSubLayer.h"

#include "layers/stack/LayerRegistry.h"

#include "core/content/SxEmbeddedResources.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "core/geometry/SxTransform.h"
#include "core/properties/SxSafeText.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/paper/SxPerspective.h"
#include "rendering/SxRandom.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// Counts the crease layers made by cloning, for their names.
std::atomic<int> cloneCounter { 0 };

// Segments are stored relative to a document of this size.
constexpr float referenceSize = 1000.0f;

// Multiplies both end points per axis and recomputes the direction.
void scaleSegment (SxSegment& segment, float fx, float fy)
{
    segment.mPt1 = { segment.mPt1.x * fx, segment.mPt1.y * fy };
    segment.mPt2 = { segment.mPt2.x * fx, segment.mPt2.y * fy };
    // Unequal factors turn the line, so the old direction no longer fits: (0, 0)-(100, 100) scaled
    // by 2 and 1 becomes (0, 0)-(200, 100).
    segment.computeDirection();
}

// The ratio a / b per axis; 1 on an axis where either size cannot be used
// (no document, or a damaged size).
float ratioOf (float a, float b)
{
    // The negated comparisons also catch NaN, for which a plain "a <= 0" would be false.
    if (! (a > 0.0f) || ! (b > 0.0f) || ! std::isfinite (a) || ! std::isfinite (b))
        return 1.0f;
    return a / b;
}

// Cuts a four-character ending, so "limestone_t.jpg" becomes "limestone_t". The test is
// case-sensitive: a name ending in ".JPG" stays whole.
juce::String withoutPictureExtension (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}
} // namespace

//==============================================================================
CreaseSubLayer::CreaseSubLayer()
{
    // Virtual calls made during construction reach this class's own versions, so a derived class's
    // reset or addRandomCrease does not run here.
    resetToDefaults();
}

// Leaves the members at their header initialisers. The tag argument only tells this constructor
// from the public one, which draws random values.
CreaseSubLayer::CreaseSubLayer (NoRandom) {}

CreaseSubLayer::~CreaseSubLayer() = default;

std::unique_ptr<CreaseSubLayer> CreaseSubLayer::createForRender (float seedValue)
{
    // The constructor is private, so std::make_unique could not call it; plain new inside the
    // class can.
    std::unique_ptr<CreaseSubLayer> layer (new CreaseSubLayer (NoRandom {}));
    layer->seed = seedValue;
    return layer;
}

Layer* CreaseSubLayer::createNewInstance() const
{
    auto* layer = new CreaseSubLayer();
    // The increment comes before the read, so the first clone is number 1. Being atomic, the
    // counter gives distinct numbers even to clones made on different threads.
    layer->name = layer->getTypeName() + " " + juce::String (++cloneCounter);
    return layer;
}

void registerCreaseSubLayerPrototype()
{
    // The check makes repeated calls harmless. The prototype comes from createForRender because
    // the public constructor would use up random draws just to register a class.
    if (! isSubLayerClassRegistered (LayerClassNames::creaseSubLayer))
        registerSubLayerPrototype (CreaseSubLayer::createForRender (0.0f));
}

juce::String CreaseSubLayer::getClassName() const { return LayerClassNames::creaseSubLayer; }
juce::String CreaseSubLayer::getTypeName() const { return "Crease"; }

void CreaseSubLayer::resetToDefaults()
{
    perspective = 0.0f;
    seed = 0.0f;
    paperTextureStrength = 0.0f;
    paperTextureFileName = "limestone_t";
    // This replaces perspective, seed and texture strength again, so a reset layer ends with
    // perspective 0.5; of the values set above, the texture name is what lasts.
    randomizeSettings();
}

void CreaseSubLayer::randomizeSettings()
{
    perspective = 0.5f;
    // With a draw r in [0, 1) the strength runs from 0.15 to just under 0.5; r = 0.5 gives 0.325.
    paperTextureStrength = 0.15f + 0.35f * systemRandom();
    seed = systemRandom();
    addRandomCrease();
}

//==============================================================================
SxCreaseData CreaseSubLayer::makeDefaultCreaseData()
{
    SxCreaseData crease;
    crease.mUneven = 0.4f + 0.3f * systemRandom();
    crease.mDepth = 0.25f + 0.35f * systemRandom();
    crease.mWayup = systemRandom() > 0.5f ? 1 : 0;
    crease.mSeed = 0;
    crease.mWidth = 0.25f;
    crease.mBumps = 0.5f;
    // A draw below 0.5 truncates to type 0, one from 0.5 up to but not including 1 to type 1. Both
    // are types that renderCreases may roughen with the crinkle texture.
    crease.mCreaseType = (int) (2.0f * systemRandom());
    return crease;
}

// Without a usable document the result is (0, 0), which callers rely on: addRandomCrease gives up
// on it, and ratioOf turns it into a factor of 1, so saving and loading leave the points unscaled.
SxFloatPoint CreaseSubLayer::getDocumentSize() const
{
    if (callback == nullptr)
        return {};

    const auto* preview = callback->getPreviewImage();
    if (preview == nullptr || preview->isNull())
        return {};

    return { (float) preview->width, (float) preview->height };
}

void CreaseSubLayer::addRandomCrease()
{
    const SxFloatPoint size = getDocumentSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;

    // Reached only with a document, so the old creases survive a call made without one. Both lists
    // are emptied together to stay parallel.
    creaseData.clear();
    segments.clear();
    creaseData.push_back (makeDefaultCreaseData());

    // The edges are the first and last pixel, so an 800 pixel wide picture gives x from 0 to 799.
    const SxFloatRect area (0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f);
    const SxFloatPoint p1 = randomPointOnRectEdge (area);
    SxFloatPoint p2 = randomPointOnRectEdge (area);

    // Never horizontal or vertical. A one-pixel document has no such line:
    // there the direction's own nudge keeps the line apart.
    for (int guard = 0; guard < 10000 && (p2.x == p1.x || p2.y == p1.y); ++guard)
        p2 = randomPointOnRectEdge (area);

    SxSegment segment (p1, p2);
    segment.computeDirection();
    segments.push_back (segment);
}

void CreaseSubLayer::segmentsChanged (int)
{
    notifyLayerChanged();
    requestParentRender();
}

void CreaseSubLayer::segmentSelected (int) {}

void CreaseSubLayer::paperTextureSelected (int index)
{
    const juce::StringArray names = getPackGroupItemNames ("Paper_Texture_Maps", false);
    if (names.isEmpty())
        return;

    // The empty group has to be turned away first, since the upper limit would otherwise be -1,
    // below the lower one. In a group of 5 items, index 12 picks item 4.
    paperTextureFileName = names[juce::jlimit (0, names.size() - 1, index)];
    notifyLayerChanged();
    requestParentRender();
}

//==============================================================================
void CreaseSubLayer::saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const
{
    Layer::saveToPropertySet (set, options);

    setPropertyFloat (set, "perspective", perspective);
    setPropertyFloat (set, "seed", seed);
    setPropertyString (set, "paperTextureFileName", paperTextureFileName);
    setPropertyFloat (set, "paperTextureStrength", paperTextureStrength);

    const SxFloatPoint size = getDocumentSize();
    // In a 2000 x 500 document fx is 0.5 and fy is 2, so the point (1000, 250) is stored as (500,
    // 500).
    const float fx = ratioOf (referenceSize, size.x);
    const float fy = ratioOf (referenceSize, size.y);

    setPropertyInt (set, "manualSegments.size", (int) segments.size());
    for (size_t i = 0; i < segments.size(); ++i)
    {
        // A copy is scaled, because the live line must stay in document pixels.
        SxSegment stored = segments[i];
        stored.mPt1 = { stored.mPt1.x * fx, stored.mPt1.y * fy };
        stored.mPt2 = { stored.mPt2.x * fx, stored.mPt2.y * fy };
        stored.saveToPropertySet (set, "segment" + juce::String ((int) i));
    }

    setPropertyInt (set, "manualSegmentData.size", (int) creaseData.size());
    for (size_t i = 0; i < creaseData.size(); ++i)
        creaseData[i].saveToPropertySet (set, "segmentData" + juce::String ((int) i));
}

void CreaseSubLayer::loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options)
{
    perspective = readStoredFloat (set, "perspective", 0.0f);
    seed = readStoredFloat (set, "seed", 0.0f);
    paperTextureStrength = readStoredFloat (set, "paperTextureStrength", 0.0f);
    paperTextureFileName = withoutPictureExtension (set.getValue ("paperTextureFileName", {}));

    const SxFloatPoint size = getDocumentSize();
    // The inverse of the factors used when saving: a stored (500, 500) loaded into a 2000 x 500
    // document becomes (1000, 250) again.
    const float fx = ratioOf (size.x, referenceSize);
    const float fy = ratioOf (size.y, referenceSize);

    // Counts come from outside: every entry needs a key of its own, so no
    // more can be stored than the set holds.
    SxPropertySet readable (set);
    segments.clear();
    const int segmentCount = readBoundedCount (set, "manualSegments.size");
    for (int i = 0; i < segmentCount; ++i)
    {
        SxSegment segment;
        segment.loadFromPropertySet (readable, "segment" + juce::String (i));
        segment.mPt1 = { segment.mPt1.x * fx, segment.mPt1.y * fy };
        segment.mPt2 = { segment.mPt2.x * fx, segment.mPt2.y * fy };
        // Only the end points were rescaled; renderCreases computes the direction on its own copy
        // before using it.
        segments.push_back (segment);
    }

    creaseData.clear();
    const int creaseCount = readBoundedCount (set, "manualSegmentData.size");
    for (int i = 0; i < creaseCount; ++i)
    {
        SxCreaseData crease;
        crease.loadFromPropertySet (set, "segmentData" + juce::String (i));
        creaseData.push_back (crease);
    }

    // The crease tool pairs line i with crease i: a damaged set with fewer
    // creases than lines gets default creases, extra creases go.
    creaseData.resize (segments.size());

    Layer::loadFromPropertySet (set, options);
}

//==============================================================================
SxRef<SxImageRgbaBytes> CreaseSubLayer::prepareSourceImage (SxImageRgbaBytes* picture)
{
    if (picture == nullptr || picture->isNull() || picture->width <= 0 || picture->height <= 0
        || (callback != nullptr && callback->isHost (1)))
        return SxRef<SxImageRgbaBytes>::retain (picture);

    // Rectangles run from the first to the last pixel and are thus one less than the pixel count,
    // hence the + 1 below. A 1000 x 500 picture spans 999 by 499, is fitted to 1999 by about 998.5
    // and becomes 2000 x 999 pixels.
    SxFloatRect fitted (0.0f, 0.0f, (float) picture->width - 1.0f, (float) picture->height - 1.0f);
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, 1999.0f, 1999.0f));

    const int newWidth = sxTruncToInt (fitted.right - fitted.left) + 1;
    const int newHeight = sxTruncToInt (fitted.bottom - fitted.top) + 1;

    // The fit would shrink a larger picture, 4000 x 3000 to about 2000 x 1500, so such a picture
    // is handed back at its own size.
    if (newWidth <= picture->width && newHeight <= picture->height)
        return SxRef<SxImageRgbaBytes>::retain (picture);

    auto enlarged = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (newWidth, newHeight));
    // When the larger picture has no pixels, the work goes on with the smaller one instead of
    // none.
    if (enlarged->isNull())
        return SxRef<SxImageRgbaBytes>::retain (picture);

    enlarged->resampleFrom (*picture,
                            SxFloatRect (0.0f, 0.0f, (float) picture->width - 1.0f, (float) picture->height - 1.0f),
                            SxFloatRect (0.0f, 0.0f, (float) newWidth - 1.0f, (float) newHeight - 1.0f), 1);
    return enlarged;
}

void CreaseSubLayer::remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapToDocumentSize (oldSize, newSize);
    // The lines have to be kept before the loop scales them, or the inverse mapping would put back
    // scaled points.
    segmentsBeforeRemap.keep (oldSize, newSize, segments);
    const float fx = ratioOf (newSize.x, oldSize.x);
    const float fy = ratioOf (newSize.y, oldSize.y);
    for (auto& s : segments)
        scaleSegment (s, fx, fy);
}

void CreaseSubLayer::remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize)
{
    Layer::remapFromDocumentSize (oldSize, newSize);
    // The lines as they were before the mapping this one undoes; otherwise
    // mapped back by the sizes.
    if (auto kept = segmentsBeforeRemap.takeFor (oldSize, newSize))
    {
        // Putting back the kept lines restores the exact end points, where multiplying by a ratio
        // and then by its inverse can drift through rounding.
        segments = std::move (*kept);
        return;
    }
    const float fx = ratioOf (oldSize.x, newSize.x);
    const float fy = ratioOf (oldSize.y, newSize.y);
    for (auto& s : segments)
        scaleSegment (s, fx, fy);
}

// Carries each line along with its frame: an end point in the middle of the old frame lands in the
// middle of the new one, whatever the move, turn or stretch. The stored direction is not touched,
// since renderCreases computes its own.
void CreaseSubLayer::remapSegments (const SxTransform& newTransform, const SxTransform& oldTransform)
{
    for (auto& s : segments)
    {
        oldTransform.documentToUnit (s.mPt1);
        oldTransform.documentToUnit (s.mPt2);
        newTransform.unitToDocument (s.mPt1);
        newTransform.unitToDocument (s.mPt2);
    }
}

//==============================================================================
CreaseSubLayer::CrinkleChoice CreaseSubLayer::chooseCrinkleTextures (float seedValue)
{
    // The seed becomes a whole number, 0.5 giving 1050, and the three lookups read positions 0, 1
    // and 2 for it, so equal seeds give equal choices. A lookup r in [0, 1) maps to textures 1 to
    // 21: r = 0.5 gives 11.5, truncated to 11. Both choices may be the same texture.
    const int s = sxTruncToInt (seedValue * 2000.0f + 50.0f);
    CrinkleChoice choice;
    choice.first = (int) (randomAt (0, s) * 21.0f + 1.0f);
    choice.second = (int) (randomAt (1, s) * 21.0f + 1.0f);
    choice.blend = randomAt (2, s);
    return choice;
}

void CreaseSubLayer::renderCreases (const LayerRenderParams& params, SxImageRgbaBytes& picture,
                                    const SxTransform&, SxHeightMap& heightMap, const SxImageAlphaByte* mask,
                                    SxShading* shading, SxFloatPoint lightPosition)
{
    // The relief belongs to the picture pixel for pixel; any other map would
    // warp and light the picture by heights of other places.
    if (picture.isNull() || heightMap.isEmpty() || heightMap.width != picture.width || heightMap.height != picture.height)
        return;

    // The crease tool edits the lists in place; should their lengths differ, only complete pairs
    // are drawn and neither list is read past its end.
    const size_t count = std::min (segments.size(), creaseData.size());

    if (count > 0)
    {
        const int seedBase = sxTruncToInt (seed * 2000.0f);
        SxSegmentList segmentCopies (segments.begin(), segments.begin() + (std::ptrdiff_t) count);
        SxCreaseList creaseCopies (creaseData.begin(), creaseData.begin() + (std::ptrdiff_t) count);
        for (size_t i = 0; i < count; ++i)
        {
            // The direction must be ready before prepare receives the segment, because remapping
            // and loading can change end points without updating it.
            segmentCopies[i].computeDirection();
            creaseCopies[i].prepare (segmentCopies[i], seedBase);
        }

        // The crinkle texture roughens the uneven rounded creases alone; it
        // is made only when one of them is drawn. The cached pictures are
        // shared: blend into a copy of the first.
        SxRef<SxImageAlphaByte> crinkle;
        const bool crinkled = std::any_of (creaseCopies.begin(), creaseCopies.end(), [] (const SxCreaseData& d) {
            return (d.mCreaseType == 0 || d.mCreaseType == 1) && d.mUneven != 0.0f;
        });
        const CrinkleChoice choice = chooseCrinkleTextures (seed);
        if (crinkled)
            if (auto first = getCachedPackGrayImage ("Crinkle_Maps", "Texture_" + juce::String (choice.first)))
            {
                crinkle = sxMakeRef<SxImageAlphaByte> (*first);
                // Without the second texture the first is used unblended; without the first there
                // is no crinkle at all.
                if (auto second = getCachedPackGrayImage ("Crinkle_Maps", "Texture_" + juce::String (choice.second)))
                    crinkle->blendTowards (*second, choice.blend);
            }

        const bool done = heightMap.renderCreases (nullptr, std::move (segmentCopies), std::move (creaseCopies),
                                                   crinkle != nullptr && ! crinkle->isNull() ? crinkle.get() : nullptr,
                                                   params.cancelCheck());
        // The height map was given a plain pointer, so the copy has to live until that call
        // returns. Dropping it here keeps its memory from being held through warping and lighting.
        crinkle.reset();

        // A stopped render leaves the map and the picture half made; its
        // caller throws them away.
        if (! done)
            return;

        // Runs only after creases were drawn; with no crease the map goes on to the warp just as
        // the caller filled it.
        heightMap.shiftToMinimum();
    }

    if (params.isCancelled())
        return;

    // The paper texture, tiled when its name says so, at its own scale.
    float k = 1.0f;
    bool tile = false;
    const juce::String percentage = getPaperTextureScale (paperTextureFileName);
    if (paperTextureFileName.isNotEmpty() && percentage.isNotEmpty())
    {
        const int p = safeIntValue (percentage);
        // A percentage that reads as 0 counts as 100, since a factor of 0 would remove the texture
        // altogether; "50" gives 0.5.
        k = p == 0 ? 1.0f : (float) p / 100.0f;
        tile = paperTextureFileName.endsWith ("_t");
    }

    SxMaterial material;
    material.specular = 0.05f;
    material.reflection = 0.0f;
    // The percentage changes the depth of the texture, not its size, which stays at 0.5. A
    // strength of 0.5 at 100 percent gives a depth of 0.175.
    material.textureDepth = paperTextureStrength * 0.35f * k;
    material.textureScale = 0.5f;
    material.tileTexture = tile;
    const auto paperTexture = paperTextureFileName.isNotEmpty() ? getCachedPaperTextureGray (paperTextureFileName)
                                                               : SxRef<SxImageAlphaByte>();
    // The material holds a plain pointer, so the local reference above must outlive both the warp
    // and the lighting.
    material.heightTexture = paperTexture.get();
    // Some warp remains even at perspective 0, which gives 0.15; perspective 0.5 gives 0.775.
    material.warp = perspective * 1.25f + 0.15f;
    material.prepare (&heightMap, params.fullQuality);

    if (! renderPerspectiveInBands (picture, heightMap, material, lightPosition, params.cancelCheck()))
        return;

    if (shading != nullptr && ! params.isCancelled())
    {
        // The lights are prepared from the picture built up so far when the render has one,
        // otherwise from this picture, which is already warped by now.
        const SxImageRgbaBytes& reference = params.imageSoFar != nullptr ? *params.imageSoFar : picture;
        shading->prepareLights (reference, true);
        if (shownArea.isEmpty() || shading->illuminateAsTranslucent)
            shading->illuminate (nullptr, picture, mask, heightMap, material, 1.0f, nullptr, params.cancelCheck());
        else
            shading->illuminateArea (nullptr, picture, mask, heightMap, material, 1.0f, shownArea, params.cancelCheck());
    }
}
