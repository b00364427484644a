#pragma once

#include "layers/stack/GeometryBeforeRemap.h"
#include "layers/stack/SubLayer.h"
#include "rendering/paper/SxCrease.h"

#include <memory>

class SxHeightMap;
class SxShading;
class SxTransform;

// Straight crease lines across the document, each with its own shape
// (SxCreaseData), drawn as relief into a height map; the picture is then
// warped by that relief and lit, with a paper texture pressed into it.
//
// The paper layer builds one for a single render (createForRender): such a
// layer draws no random values, so the same document renders the same way
// every time. As a stored sub-layer it is "CreaseSubLayer".
class CreaseSubLayer : public SubLayer
{
public:
    // A new crease layer: defaults, then random settings and one random
    // crease across the document (when there is one).
    CreaseSubLayer();
    ~CreaseSubLayer() override;

    // A layer for one render: perspective 0, no paper texture strength,
    // "limestone_t", no crease, `seed` as given. Draws no random value.
    static std::unique_ptr<CreaseSubLayer> createForRender (float seed);

    //==============================================================================
    // Named "Crease 1", "Crease 2" ... by a counter shared by all clones.
    Layer* createNewInstance() const override;
    juce::String getClassName() const override;   // "CreaseSubLayer"
    juce::String getTypeName() const override;    // "Crease"

    void resetToDefaults() override;
    void randomizeSettings() override;

    // The base keys, then "perspective", "seed", "paperTextureFileName",
    // "paperTextureStrength", "manualSegments.size", "segment%d" (end points
    // relative to a 1000 x 1000 document), "manualSegmentData.size",
    // "segmentData%d".
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    // Outside a plug-in host a picture whose larger side is below 2000 pixels
    // comes back enlarged (bilinear) to fit 2000 x 2000; otherwise the
    // picture itself.
    SxRef<SxImageRgbaBytes> prepareSourceImage (SxImageRgbaBytes* picture) override;

    // Segment end points scaled per axis by new / old (the inverse: old / new).
    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;

    // Each end point through the old frame's unit square into the new frame.
    void remapSegments (const SxTransform& newTransform, const SxTransform& oldTransform) override;

    //==============================================================================
    // Replaces the lines by one random crease across the working picture,
    // never horizontal or vertical. Nothing without a document.
    virtual void addRandomCrease();

    // Draws the creases into the height map (which has the picture's size),
    // lifts it so that its lowest height is 0, then warps the picture by it
    // around `lightPosition` with the paper texture, and lights it when a
    // shading is given (only where the mask, when given, is not 0). The
    // transform is the frame of the render; nothing here depends on it. A
    // map of another size than the picture leaves both alone. The render's
    // cancel check (params.cancel) is asked between the stages and between
    // steps of rows; once it says yes the call returns at once, leaving the
    // map and the picture half made for its caller to throw away.
    virtual void renderCreases (const LayerRenderParams& params, SxImageRgbaBytes& picture,
                                const SxTransform& transform, SxHeightMap& heightMap,
                                const SxImageAlphaByte* mask, SxShading* shading, SxFloatPoint lightPosition);

    //==============================================================================
    // What the crease tool edits (in place; the lists stay parallel).
    SxSegmentList& getSegments() noexcept { return segments; }
    SxCreaseList& getCreaseData() noexcept { return creaseData; }

    // A new crease for a line the user draws: defaults, then random
    // unevenness, depth and direction, seed 0, width 0.25, bumps 0.5 and a
    // random rounded type (0 or 1), drawn from the system generator.
    static SxCreaseData makeDefaultCreaseData();

    // The panel's paper texture list picked item `index` of the pack group
    // "Paper_Texture_Maps": that item becomes the paper texture (an index
    // past either end picks the nearest item; an empty group picks nothing),
    // then an undo state and a render of the parent.
    virtual void paperTextureSelected (int index);

    // The tool finished an edit: an undo state and a render of the parent.
    virtual void segmentsChanged (int selectedIndex);
    virtual void segmentSelected (int selectedIndex);

    // The two crinkle textures (1..21) and their blend factor for a seed.
    struct CrinkleChoice
    {
        int first = 1;
        int second = 1;
        float blend = 0.0f;
    };
    static CrinkleChoice chooseCrinkleTextures (float seed);

    //==============================================================================
    float perspective = 0.0f;                         // "perspective"
    float seed = 0.0f;                                // "seed", in [0, 1)
    juce::String paperTextureFileName { "limestone_t" }; // "paperTextureFileName"
    float paperTextureStrength = 0.0f;                // "paperTextureStrength"
    SxCreaseList creaseData;                          // crease i belongs to segment i
    SxSegmentList segments;                           // document pixels

    // Set for a render by a caller that knows which part of the picture can
    // ever show (picture pixels, inclusive edges); empty means all of it.
    // A picture lit as opaque changes only its colours, so only this part
    // is lit; one lit as translucent is lit whole (its alpha counts
    // everywhere). Not stored.
    SxFloatRect shownArea = kSxEmptyRect;

private:
    struct NoRandom {};
    explicit CreaseSubLayer (NoRandom);

    // The working picture's size, or (0, 0) without one.
    SxFloatPoint getDocumentSize() const;

    // The lines as they were before a mapping to another document size, put
    // back by the inverse mapping.
    GeometryBeforeRemap<SxSegmentList> segmentsBeforeRemap;
};

// Registers the crease layer's sub-layer prototype under "CreaseSubLayer"
// (once), so that stored crease sub-layers load. The prototype draws no
// random value.
void registerCreaseSubLayerPrototype();
