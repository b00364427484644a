#pragma once

#include "layers/paper/SxFunItem.h"
#include "layers/stack/GeometryBeforeRemap.h"
#include "layers/stack/Layer.h"

#include <functional>
#include <memory>
#include <vector>

// The object layer: a picture pressed into the paper. The picture is a
// clip-art item of the pack group "Rip_Objects" or a photo of the user's
// own ("00_GetPhoto"). The layer dents the picture below around the object's
// silhouette, lights the dent, and draws the object on top; `objectItem`
// places the object on the document and is what the layer placement tool
// moves.
//
// Engine side only: the panel (sliders and picture list) lives in the
// controls library.
class RipObjectLayer : public Layer
{
public:
    // A new layer with a random object. With a working size the object is
    // placed at a random spot of the document's middle half at 0.175 of its
    // smaller side; without one, the first documentChanged that finds a
    // working picture places it.
    explicit RipObjectLayer (SxFloatPoint workingSize = {});
    ~RipObjectLayer() override;

    Layer* createNewInstance() const override;
    juce::String getClassName() const override;
    juce::String getTypeName() const override;   // "Object"

    // depthStrength = radiusStrength = 0.5, then randomizeSettings.
    void resetToDefaults() override;

    // Two draws: depthStrength, then radiusStrength, each 0.25 + 0.75 r.
    void randomizeSettings() override;

    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions options) const override;
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions options) override;

    // Each drops the dent's shading.
    void documentChanged (bool sizeChanged) override;
    void releaseCaches() override;

    // Also drops the dent's shading.
    void discardUnfinishedRender() override;
    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;
    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override;

    // Makes the dent's shading for the picture below.
    void render (LayerRenderParams& params) override;

    // The picture below with the dent and the object, inside the render
    // bounds.
    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override;

    //==============================================================================
    // A pick in the picture list: the index-th name of "Thumbnail_Rip_Objects"
    // (an index outside the group changes nothing). For "00_GetPhoto",
    // `askForPhoto` is asked for the user's photo; without one the previous
    // object stays. The item keeps its width or height and takes the new
    // aspect. Returns whether the object changed.
    using PhotoRequest = std::function<SxRef<SxImageRgbaBytes>()>;
    bool imageListItemSelected (int index, const PhotoRequest& askForPhoto);

    // The layer placement tool's reset: angle 0, the default size with the
    // object's aspect, centred at (350, 350) or, with a working picture, at
    // a new random spot of its middle half.
    void resetPlacement();

    // Places the object at a random spot (two draws) at its size for the
    // document.
    void placeOnDocument (SxFloatPoint workingSize);

    // The layer placement tool's items: `objectItem` alone.
    std::vector<SxFunItem*> getPlacementItems() { return { objectItem.get() }; }

    SxFunItem& getObjectItem() noexcept { return *objectItem; }
    SxImageRgbaBytes* getObjectImage() const noexcept { return objectImage.get(); }
    // The dent's shading over its window of the document (127 = flat; the
    // paper outside the window is flat), whose top-left pixel is the
    // document's getImpressionOrigin().
    SxImageAlphaByte* getImpressionShading() const noexcept { return impressionShading.get(); }
    juce::Point<int> getImpressionOrigin() const noexcept { return { impressionX, impressionY }; }

    static const char* objectGroup();            // "Rip_Objects"
    static const char* objectThumbnailGroup();   // "Thumbnail_Rip_Objects"
    static const char* ownPhotoName();           // "00_GetPhoto"

    // Milliseconds spent in each stage, added up while a caller (a
    // benchmark) points this at its record.
    struct RenderStageTimes
    {
        double silhouette = 0, blur = 0, shading = 0, compose = 0;
    };
    static RenderStageTimes* stageTimes;

    //==============================================================================
    float depthStrength = 0.5f;      // "depthStrength", 0 .. 1
    float radiusStrength = 0.5f;     // "radiusStrength", 0 .. 1
    juce::String objectFileName;     // "objectFileName"
    juce::String customObjectFileName;   // "customObjectFileName"

private:
    SxFloatPoint getWorkingSize() const;
    void setObjectImage (SxRef<SxImageRgbaBytes> picture);

    std::unique_ptr<SxFunItem> objectItem;
    // The object's placement as it was before a mapping to another document
    // size, put back by the inverse mapping.
    GeometryBeforeRemap<SxTransform> placementBeforeRemap;
    SxRef<SxImageRgbaBytes> objectImage;
    SxRef<SxImageAlphaByte> impressionShading;
    int impressionX = 0, impressionY = 0;        // the shading's place in the document
    juce::Point<int> impressionDocument;         // the size of the document it was made for
    bool placedOnDocument = false;
};

// Registers the object layer's prototype under "RipObjectLayer".
void registerObjectLayerPrototype();
