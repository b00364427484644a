#pragma once

#include "core/geometry/SxPointList.h"
#include "core/images/SxPixel.h"
#include "layers/masks/SxPointMask.h"
#include "layers/paper/SxFunItem.h"
#include "layers/stack/GeometryBeforeRemap.h"
#include "layers/stack/Layer.h"

#include <memory>
#include <vector>

class SxShading;

// The tape layer: one strip of adhesive tape laid over the picture. The strip
// is a placed item (a rotated rectangle in document pixels) with serrated
// ends, a paper or fabric texture, a noise wrinkle and, for duct tape, a
// chrome reflection; it is tinted towards a colour, lit by the layer's own
// lights and casts a drop shadow. Closed paths cut pieces out of the strip
// or put them back ("Cut Tape" / "Restore Tape").
//
// The tape renders into its own picture of the document's size, which is
// composed over the picture below. It depends on the layers below it (the
// relief takes a little of their coverage), so they re-render it.
//
// This is the engine side: settings, stored form, the edits the canvas tools
// and the panel make, and the render. The panel and the tools live in the
// controls library (panels/tape/).
class TapeEffect : public Layer
{
public:
    TapeEffect();
    ~TapeEffect() override;

    //==============================================================================
    Layer* createNewInstance() const override;
    juce::String getClassName() const override;   // "TapeEffect"
    juce::String getTypeName() const override;    // "Tape"

    void resetToDefaults() override;
    void randomizeSettings() override;

    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    // Drops the rendered strip with the base pictures.
    void documentChanged (bool sizeChanged) override;

    // The strip and the cuts follow the document from one size to another
    // (each axis by its own ratio) and back.
    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;

    void render (LayerRenderParams& params) override;
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override;

    // Also drops the strip and its preview.
    void discardUnfinishedRender() override;

    //==============================================================================
    // Own operations

    // Fills the masks into a one-byte picture: 0 inside a cut, 255 inside a
    // restore path, later paths over earlier ones. Each path is moved by
    // `offset` first; the i-th path takes its mode from the i-th path of the
    // layer's own list.
    void rasterizePointMasks (SxImageAlphaByte& mask, std::vector<SxPointMask> masks, SxFloatPoint offset) const;

    // Redraws the strip at its current placement from the last preview
    // rendering (nearest samples, bilinear at full quality), inside the
    // render bounds. Nothing without a preview rendering.
    void drawEditingOverlay (SxImageRgbaBytes& picture, const LayerRenderParams& params);

    // The last preview rendering resampled into the strip's own unrotated
    // frame (moved by `offset`).
    void buildTapePreview (SxFloatPoint offset);

    // Places a new strip: in the middle half of a document of that size (at
    // (350, 350) without one), turned by up to 1.25 radians either way,
    // 300 .. 450 long and 55 .. 80 wide, from fresh random values.
    void placeNewStrip (const SxImageRgbaBytes* document);

    //==============================================================================
    // What the canvas tools and the panel report. The callers record the
    // undo step and ask for the render.

    // A finished cut-tool path: a cut ("Cut Tape") or a restore path
    // ("Restore Tape", cutMode 1) drawn on the working picture.
    void addCutPath (const SxPointList& path);

    // Removes every cut and restore path.
    void clearCuts() { pointMasks.clear(); }

    // The placement tool moved the strip from `oldPlacement` to its current
    // placement: every cut moves with it.
    void stripMoved (const SxTransform& oldPlacement);

    // The strip fitted to the working picture's aspect inside the layer's
    // picture, centred and level. Nothing before the layer has rendered.
    void resetStrip();

    // One default light, selected, in place of the layer's lights.
    void resetLights();

    // Where the random values of new settings come from: the system
    // generator, unless a test puts its own sequence here.
    static float (*randomDraw)();

    // The placement-tool item list: the strip alone.
    std::vector<SxFunItem*> getPlacementItems() { return { tapeItem.get() }; }

    SxFunItem& getTapeItem() noexcept { return *tapeItem; }
    SxShading& getShading() noexcept { return *shading; }
    SxImageRgbaBytes* getTapeImage() const noexcept { return tapeImage.get(); }
    SxImageRgbaBytes* getTapePreview() const noexcept { return tapePreview.get(); }

    // Milliseconds spent in each stage of render, added up while a caller
    // (a benchmark) points this at its record; nothing is measured while it
    // is null.
    struct RenderStageTimes
    {
        double setUp = 0, strip = 0, lighting = 0, shadows = 0, preview = 0;
    };
    static RenderStageTimes* stageTimes;

    // The pack groups of the surface textures and the reflection picture.
    static const char* textureGroup() { return "Canvas"; }
    static const char* reflectionGroup() { return "Reflection_Maps"; }

    //==============================================================================
    int cutMode = 0;                     // 0 "Cut Tape", 1 "Restore Tape"
    int tapeStyle = 0;                   // "tapeStyle": 0 Clear, 1 Masking, 2 Duct, 3 Cloth
    std::vector<SxPointMask> pointMasks; // the cut and restore paths, in drawing order
    float seed = 0.0f;                   // "seed", shown as "Variation"
    float serration = 0.0f;              // "serration"
    float wrinkle = 0.5f;                // "wrinkle"
    float textureStrength = 0.5f;        // "textureStrength"
    float overallDepth = 0.0f;           // "overallDepth" (only for a style outside 0..3)
    float wrinkleScale = 0.5f;           // "wrinkleScale"
    SxPixel ripColor { 255, 229, 229, 229 }; // "ripColor.*": the tint
    float ripColorStrength = 0.5f;       // "ripColorStrength"

protected:
    // The working picture's size, or (0, 0) without one.
    SxFloatPoint getWorkingSize() const;

    // Moves the strip and the cuts from a document of `from` to one of `to`.
    void rescaleGeometry (SxFloatPoint to, SxFloatPoint from);

    std::unique_ptr<SxFunItem> tapeItem;
    std::unique_ptr<SxShading> shading;
    SxRef<SxImageRgbaBytes> tapeImage;
    SxRef<SxImageRgbaBytes> tapePreview;

private:
    // What rescaleGeometry moves, as it was before a mapping to another
    // document size, put back by the inverse mapping.
    struct StripGeometry
    {
        SxTransform strip;
        std::vector<SxPointMask> pointMasks;
    };
    GeometryBeforeRemap<StripGeometry> geometryBeforeRemap;
};

// Registers the tape layer's prototype under "TapeEffect".
void registerTapeLayerPrototype();
