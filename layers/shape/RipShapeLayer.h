#pragma once

#include "layers/paper/Ripify.h"
#include "layers/shape/SxRipShapeItem.h"

// The shape layer: a paper sheet cut to a grey shape picture of the pack
// group "Rip_Shapes". It keeps every paper setting (edge, fibres, curl,
// wrinkle, background style, lights, creases, torn paths); `ripItem` is the
// shape's placement (an SxRipShapeItem) and `backgroundItem` places the
// sheet's picture, which covers the shape.
//
// Engine side only: the shape list and the panel live in the controls
// library, which calls imageListItemSelected and applyImageStyle.
class RipShapeLayer : public Ripify
{
public:
    // A new layer with a random shape. With a working size (the document's
    // working picture), the shape is placed at a random spot of its middle
    // half and the picture's placement encloses it with the document's
    // aspect; without one, the layer is placed by the first
    // documentChanged (picture, false).
    explicit RipShapeLayer (SxFloatPoint workingSize = {});
    ~RipShapeLayer() override;

    Layer* createNewInstance() const override;
    juce::String getClassName() const override;
    juce::String getTypeName() const override;   // "Shape"

    // "shapeImagePath" first, every paper key, then "smallPlacement": the
    // shape item's keys as XML text.
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    using Ripify::documentChanged;

    // Drops the rendered sheet; the placements and torn paths stay. A layer
    // that was never placed on a document is placed on this one.
    void documentChanged (const SxImageRgbaBytes& picture, bool keepPlacement) override;

    // Stores the picture as the paper layer does; only the picture's
    // placement changes, to the picture's aspect (the shape and the torn
    // paths stay where they are).
    void setBackgroundImage (const SxImageRgbaBytes* image, const juce::String& path) override;

    // The visible sheet under the shape item, at the item's size.
    void captureLayerImage (SxFloatPoint offset) override;

    // The integer bounding box of the shape item.
    SxFloatRect getContentBounds() override;

    // The paper layer's torn-path mask multiplied by the shape.
    void rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams& params) override;

    // The layer placement tool's reset.
    void resetPlacement() override;

    //==============================================================================
    // A pick in the shape list: the shape at that index of "Rip_Shapes"
    // (an index outside the group changes nothing). The shape item takes the
    // new shape's aspect, refitted into the picture's placement when it
    // would no longer fit inside it. Returns whether the shape changed.
    bool imageListItemSelected (int index);

    // The background style changed: the picture's placement follows the
    // shape (styles 1 and 2) or covers it with the picture's aspect (styles
    // 0 and 3).
    void applyImageStyle();

    // Places the shape at a random spot of the document's middle half (two
    // draws) and lets the picture's placement enclose it with the
    // document's aspect.
    void placeOnDocument (SxFloatPoint workingSize);

    SxRipShapeItem& getShapeItem() noexcept { return *shapeItem; }

    // The shape picture while it is held (loaded by the render), or null.
    const SxImageAlphaByte* getShapeMask() const noexcept { return shapeMask.get(); }

    // The aspect (width / height) of the current shape, loading it when it
    // is not held; 1 when there is none.
    float getShapeAspect();

    static const char* shapeGroup();            // "Rip_Shapes"
    static const char* shapeThumbnailGroup();   // "Thumbnail_Rip_Shapes"

    // The name of the shape in "Rip_Shapes" ("shapeImagePath").
    juce::String shapeImagePath;

private:
    // Loads the shape when it is not held; false when there is none.
    bool loadShape();

    // The picture's aspect for the current background style, or 0.
    float currentPictureAspect() const;

    // The rule that gives the picture's placement the aspect b of the
    // picture against the shape item's aspect a.
    void fitPictureToShape (float pictureAspect);

    SxRipShapeItem* shapeItem = nullptr;   // == ripItem
    SxRef<SxImageAlphaByte> shapeMask;
    bool placedOnDocument = false;
};

// Registers the shape layer's prototype under "RipShapeLayer".
void registerShapeLayerPrototype();
