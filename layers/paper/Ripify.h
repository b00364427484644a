#pragma once

#include "core/images/SxPixel.h"
#include "core/geometry/SxPointList.h"
#include "core/geometry/SxSegment.h"
#include "layers/stack/GeometryBeforeRemap.h"
#include "layers/stack/Layer.h"
#include "layers/paper/RipifyItems.h"
#include "layers/masks/SxPointMask.h"
#include "rendering/paper/SxCrease.h"
#include "rendering/SxHeightMap.h"

#include <functional>
#include <memory>
#include <vector>

class SxShading;
class SxHeightMap;

// The paper layer: a sheet of paper over the layers below it, torn along the
// user's paths, with a rim, fibres, curl, wrinkle, creases, a surface
// texture, lights and drop shadows. Its picture is a photo, a plain colour,
// a paper texture from the resource pack or the document's own photo.
//
// This is the engine side: settings, stored forms, the data the canvas tools
// edit, and the render. The panel and the tools live in the controls library.
class Ripify : public Layer
{
public:
    Ripify();
    ~Ripify() override;

    //==============================================================================
    Layer* createNewInstance() const override;
    juce::String getClassName() const override;
    juce::String getTypeName() const override;   // "Paper"
    juce::String getFamilyName() const override; // "Rip Layer"

    void resetToDefaults() override;
    void randomizeSettings() override;

    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    // Drops the rendered sheet with the base pictures.
    void documentChanged (bool sizeChanged) override;

    // A new working picture: drops the rendered sheet and, unless the
    // placement is kept, centres both placements on the picture with its size
    // and deletes the torn paths.
    virtual void documentChanged (const SxImageRgbaBytes& picture, bool keepPlacement);

    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;

    void render (LayerRenderParams& params) override;
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override;

    // Also drops the sheet (effect picture) of the stopped render.
    void discardUnfinishedRender() override;

    // Makes the sheet of the next full-quality composite now, ahead of it,
    // for a picture below of imageSoFar's size (only its size is read; the
    // sheet never depends on the pixels below): the composite then composes
    // this sheet instead of making it again. The sheet keeps only the box
    // of its pixels on the document that are not transparent, so that it
    // holds at most one picture of the document's size until it is
    // composed. A composite whose picture
    // below has another size, or a preview, makes its own; so does any
    // render after one that stopped. Nothing when the params are not full
    // quality or have no picture below, or when the sheet may not be made
    // ahead (canMakeSheetAhead).
    void renderSheetAhead (const LayerRenderParams& params);

    // Whether the sheet may be made ahead of the composite: not while
    // add-ons are attached, which hear of the render before any picture of
    // the layer is made and may change the parameters the sheet is made
    // with. Such a layer makes its sheet in the composite.
    bool canMakeSheetAhead() const;

    // Lets go of a sheet made ahead that no composite took.
    void dropSheetMadeAhead();

    //==============================================================================
    // Own operations

    // A new background photo: a copy of the given picture, or the file at
    // `path` when no picture is given; the placement takes its aspect.
    virtual void setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path);
    // The same with the picture the caller has just read from the file at
    // `path` (a dropped photo), taken over without a copy.
    void adoptBackgroundImage (SxRef<SxImageRgbaBytes> picture, const juce::String& path);

    // Empties the manual creases while the document has a working picture.
    virtual void clearManualCreases();

    // Both ends of every manual segment from `from`'s unit square into `to`.
    virtual void remapCreaseSegments (const SxTransform& to, const SxTransform& from);

    // Cuts the visible sheet out of the bounds-sized effect picture (its
    // top-left corner in the document is minus `offset`) into the captured
    // picture and fits `ripItem` to it.
    virtual void captureLayerImage (SxFloatPoint offset);

    // The integer bounding box of the background placement.
    virtual SxFloatRect getContentBounds();

    virtual void prepareRegion (const SxFloatRect& region);
    virtual void drawEditingOverlayWithMask (SxImageRgbaBytes& output, const SxImageAlphaByte& mask,
                                             const LayerRenderParams& params);
    virtual void drawEditingOverlay (SxImageRgbaBytes& output, const LayerRenderParams& params);

    // Fills a cleared mask with the sheet: 255 where it exists, 0 where it
    // is torn away. Paths are moved by `offset` first.
    virtual void rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params);

    // Text layers draw their text here; nothing in the paper layer.
    virtual void renderTextIntoMask (SxImageRgbaBytes& picture, SxFloatPoint offset, const LayerRenderParams& params);

    //==============================================================================
    // What the canvas tools report

    // A finished torn path: paths of fewer than 15 points are dropped. The
    // path belongs to a document of `documentSize`. Returns whether a path
    // was added.
    bool addTornPath (const SxPointList& path, SxFloatPoint documentSize);

    // The layer placement tool moved the sheet from `oldPlacement` to
    // `ripItem`'s current placement: the background placement, the torn paths
    // and the manual creases follow.
    virtual void sheetMoved (const SxTransform& oldPlacement);

    // The layer placement tool's reset: the background placement fits the
    // document (with the picture's aspect in styles 0 and 3). The shape
    // layer resets its own way.
    virtual void resetPlacement();

    // Where the random values of new settings come from: the system
    // generator, unless a test puts its own sequence here.
    static float (*randomDraw)();

    // Called on the rendering thread once a render has drawn the document's
    // photo (image style 3) into the sheet, which reads nothing more of it.
    // An owner that renders once and keeps nothing else reading the photo
    // (the command-line render) lets it go here, before the sheet's working
    // pictures are made.
    std::function<void()> onPhotoDrawn;

    // Whether a render keeps the picture of the visible sheet that the
    // editing overlay shows while the sheet is moved (getCapturedImage). An
    // owner that never shows an overlay (the command-line render) turns it
    // off, and so does a full-size render: the render then holds one
    // picture less while the sheet's working pictures live, and fits the
    // sheet's placement all the same. A shape layer keeps none then either.
    bool keepsCapturedPicture = true;

    // A new crease setting for a line the user draws (random values).
    static SxCreaseData makeRandomCreaseData();

    // "Remove Edge" mode of the torn-path tool deletes all paths.
    void clearTornPaths() { pointMasks.clear(); }

    // The placement-tool item list: `ripItem` alone.
    std::vector<SxFunItem*> getPlacementItems() { return { ripItem.get() }; }

    SxImageRgbaBytes* getEffectImage() const noexcept { return effectImage.get(); }
    SxImageRgbaBytes* getCapturedImage() const noexcept { return capturedImage.get(); }
    SxImageRgbaBytes* getBackgroundImage() const noexcept { return backgroundImage.get(); }
    SxShading& getShading() noexcept { return *shading; }
    SxFunItem& getBackgroundItem() noexcept { return *backgroundItem; }
    SxFunItem& getRipItem() noexcept { return *ripItem; }
    const SxFunItem& getRipItem() const noexcept { return *ripItem; }

    //==============================================================================
    float seed = 0.0f;
    float curl = 0.0f;
    float wrinkle = 0.0f;
    int ripStyleMode = 0;
    float ripWidth = 0.0f;
    float ripSmoothing = 0.5f;
    float ripFiberLength = 0.0f;
    float ripFiberAmount = 0.0f;
    SxPixel ripColor { 255, 229, 229, 229 };
    juce::String backgroundImagePath;
    int imageStyleMode = 0;
    SxPixel backgroundColor { 255, 255, 255, 255 };
    juce::String ripBumpMaskFileName { "mint" };
    float ripBumpMaskStrength = 0.25f;
    juce::String paperTextureImagePath { "Texture06_t" };
    float paperTintStrength = 0.0f;
    SxPixel paperTintColor { 255, 255, 0, 0 };
    int edgeMode = 0;

    // Whether the tool that moves the picture inside the sheet is the
    // selected tool (the controls library keeps it up to date); editing
    // previews then show the raw picture inside the sheet.
    bool moveToolSelected = false;

    std::vector<SxPointMask> pointMasks;
    std::vector<SxSegment> manualSegments;
    std::vector<SxCreaseData> manualSegmentData;

    // Milliseconds spent in each stage of render, added up while a caller
    // (a benchmark) points this at its record; nothing is measured while it
    // is null.
    struct RenderStageTimes
    {
        double picture = 0, mask = 0, edge = 0, fibres = 0, wrinkle = 0, capture = 0, folds = 0, shadows = 0,
               place = 0;
    };
    static RenderStageTimes* stageTimes;

    // Gives the placement the aspect while keeping its half-diagonal (the
    // picture's aspect inside the old rectangle).
    static void fitAspectKeepingDiagonal (SxTransform& placement, float aspect);

    // The pack group of the paper textures and the one of their previews.
    static const char* paperGroup();
    static const char* paperPreviewGroup();

protected:
    // The working picture's size, or (0, 0) without one.
    SxFloatPoint getWorkingSize() const;

    // The storing half of setBackgroundImage: a copy of the given picture,
    // or the picture adoptBackgroundImage hands over, or the file at `path`
    // when no picture is given; the path is kept only when it names a file.
    // The placements do not change.
    void storeBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path);

    // Whether the picture should be drawn bilinearly / softly.
    // The sheet into effectImage (the body of render).
    void renderSheet (const LayerRenderParams& params);

    void drawBackground (SxImageRgbaBytes& picture, SxFunItem& local, const LayerRenderParams& params);
    void renderWrinkle (SxHeightMap& map, const SxFunItem& local, const LayerRenderParams& params);
    void renderFolds (const LayerRenderParams& params, SxHeightMap& map, const SxFunItem& local, SxFloatPoint offset);

    // Composes the bounds-sized effectImage at (effectLeft, effectTop) over
    // the region of the output, and sets the coverage mask's bytes of the
    // region to the sheet's alpha (0 where it has no pixels).
    void composePlacedSheet (SxImageRgbaBytes& output, const SxFloatRect& region, SxImageAlphaByte* coverage);

    std::unique_ptr<SxShading> shading;
    std::unique_ptr<SxFunItem> backgroundItem;
    std::unique_ptr<SxFunItem> ripItem;

    SxRef<SxImageRgbaBytes> backgroundImage;
    // The picture adoptBackgroundImage hands to storeBackgroundImage (through
    // the subclasses' setBackgroundImage); held only during that call.
    SxRef<SxImageRgbaBytes> adoptedImage;
    SxRef<SxImageRgbaBytes> effectImage;
    // Whether effectImage is a full-quality sheet that keeps the size of the
    // render's bounds (it is composed from its place, its top-left pixel at
    // (effectLeft, effectTop) in the document) rather than one of the
    // document's size.
    bool effectPlaced = false;
    int effectLeft = 0, effectTop = 0;
    // Whether the sheet was made ahead of the composite (renderSheetAhead),
    // and for a picture below of which size.
    bool sheetMadeAhead = false;
    int aheadWidth = 0, aheadHeight = 0;
    SxRef<SxImageRgbaBytes> capturedImage;
    SxRef<SxImageRgbaBytes> paperImage;

    // The torn area of the layer being moved with the move tool, inverted.
    SxRef<SxImageAlphaByte> overlayMask;

private:
    // The working pictures a preview render leaves for the next one: the
    // sheet's picture, its mask and heights, and the document-sized sheet.
    // A render of the same size takes them over (when nothing else holds
    // them) and clears them, so that their memory stays mapped between
    // renders instead of being faulted in afresh each time. A full-quality
    // render lets them go before it starts, so that they never add to its
    // peak.
    struct PreviewScratch
    {
        SxRef<SxImageRgbaBytes> sheet, whole;
        SxRef<SxImageAlphaByte> mask;
        SxHeightMap heights;
    };
    PreviewScratch scratch;

    // Cuts the placed, full-quality sheet down to the box of its pixels
    // that lie on a document of docWidth x docHeight and are not
    // transparent, in its own buffer (the pages past the kept pixels go back
    // to the system). It composes as before.
    void cropPlacedSheetToDocument (int docWidth, int docHeight);

    // Moves the sheet, its items, torn paths and creases from one document
    // size to another; sizes that are not positive change nothing.
    void rescaleGeometry (SxFloatPoint to, SxFloatPoint from);

    // What rescaleGeometry moves, as it was before a mapping to another
    // document size, put back by the inverse mapping.
    struct SheetGeometry
    {
        SxTransform background, rip;
        std::vector<SxPointMask> pointMasks;
        std::vector<SxSegment> manualSegments;
    };
    GeometryBeforeRemap<SheetGeometry> geometryBeforeRemap;
};

// Registers the paper layer's prototype under "Ripify", and the crease
// sub-layer's (registerCreaseSubLayerPrototype).
void registerPaperLayerPrototype();
