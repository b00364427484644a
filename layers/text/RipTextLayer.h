#pragma once

#include "layers/paper/Ripify.h"
#include "layers/text/SxRipTextItem.h"

// The torn text layer: a paper layer whose sheet is shaped by a piece of
// text instead of hand-torn paths. The letters, grown by the item's margin,
// are the outline of the torn paper and are printed on the sheet in the
// text colour; with "Reverse Rip" the letters are torn out of the sheet
// instead. Everything else is the paper layer's.
//
// The text, its font and the letter masks belong to the layer's item (the
// one placement the layer placement tool moves); the background placement
// follows it. Torn paths still add or tear sheet around the letters.
class RipTextLayer : public Ripify
{
public:
    // A new layer with its item at (350, 350), 500 x 150. With a main
    // component that has a working picture, the item (and the background
    // placement, which then takes the picture's aspect around it) gets a
    // random centre in the middle half of the picture.
    explicit RipTextLayer (LayerCallback* main = nullptr);
    ~RipTextLayer() override;

    Layer* createNewInstance() const override; // named "Text"
    juce::String getClassName() const override;
    juce::String getTypeName() const override; // "Text"

    // The paper layer's keys, then the item's keys as the XML text of a
    // nested set under "smallPlacement".
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    // A new working picture: the rendered sheet goes; the text keeps its
    // place.
    void documentChanged (const SxImageRgbaBytes& picture, bool keepPlacement) override;

    // The letters are fitted at the preview's size during a full-resolution
    // render, so they keep their size within the item.
    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    using Ripify::documentChanged;

    // A new background photo; the background placement takes its aspect
    // around the text without moving.
    void setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path) override;

    // The text layer keeps no captured picture: only drops it.
    void captureLayerImage (SxFloatPoint offset) override;

    // The item's integer bounding box.
    SxFloatRect getContentBounds() override;

    // Only the letters, in black, where the item lies.
    void drawEditingOverlay (SxImageRgbaBytes& output, const LayerRenderParams& params) override;

    // The sheet's outline: the letters grown by the margin (or their inverse
    // when reversed) inside the item, changed by the torn paths.
    void rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params) override;

    // Prints the letters in the text colour onto the sheet's picture (not
    // when reversed).
    void renderTextIntoMask (SxImageRgbaBytes& picture, SxFloatPoint offset, const LayerRenderParams& params) override;

    // The layer placement tool moved the text from `oldPlacement` to the
    // item's current placement: the background placement follows (picture
    // backgrounds grow only when the text leaves them), the torn paths and
    // creases with it.
    void sheetMoved (const SxTransform& oldPlacement) override;

    // The layer placement tool's reset (picture and paper styles): the
    // background placement takes the text's place with the picture's aspect.
    void resetPlacement() override;

    // The background style changed: the paper picture goes and, for a
    // photo or the document's picture, the background placement becomes the
    // smallest of the picture's aspect that covers the text.
    void imageStyleChanged();

    // Places the item and the background placement for a working picture of
    // `size` (random centre in the middle half).
    void placeForDocument (SxFloatPoint size);

    SxRipTextItem& getTextItem() noexcept { return *textItem; }
    const SxRipTextItem& getTextItem() const noexcept { return *textItem; }

    // The sheet's outline as the render makes it (for tests and the
    // editing previews).
    void rasterizeTextMask (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params);

private:
    // The aspect of the background picture of styles 0 and 3 (0: none).
    float pictureAspect() const;

    // The smallest size of the aspect that covers the text item, centred
    // on it with its angle.
    void coverTextWithAspect (float aspect);

    // The background placement takes the aspect B without moving (the
    // side that changes depends on the text's aspect).
    void giveBackgroundTheAspect (float B);

    SxRipTextItem* textItem = nullptr; // the paper layer's ripItem
};

// Registers the torn text layer's prototype under "RipTextLayer".
void registerTextLayerPrototype();
