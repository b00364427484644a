#pragma once

#include "core/images/SxImageRgbaBytes.h"
#include "core/geometry/SxPlacement.h"
#include "core/properties/SxPropertySet.h"
#include "core/images/SxSmartPtr.h"
#include "layers/stack/LayerRenderParams.h"

#include <juce_core/juce_core.h>

// A picture placed on the document: a rotated, scaled rectangle in document
// pixels that carries a picture and its file name, can be locked and can keep
// or free its aspect ratio. The paper, tape and object layers own their items
// and free them; text and shape items derive from it.
//
// This is the engine side of an item; its editor panel is built by the
// window code.
class SxFunItem : public SxPlacement
{
public:
    // Centre (0, 0), orientation 0, scale (1, 1).
    SxFunItem();
    ~SxFunItem() override;

    SxFunItem (const SxFunItem&) = delete;
    SxFunItem& operator= (const SxFunItem&) = delete;

    using SxPlacement::loadFromPropertySet;
    using SxPlacement::saveToPropertySet;

    // Every field of the other item; the picture is cloned when the other
    // owns its picture and shared otherwise.
    virtual void copyFrom (const SxFunItem& other);

    // A new default item of the same kind.
    virtual SxFunItem* createNewInstance() const;

    // The editor panel's size: (320, 320).
    virtual SxFloatPoint getEditorSize() const;

    // The size a new item is shown at: 150 x the canvas's image scale factor
    // high, as wide as the picture's aspect asks (square without a picture).
    virtual SxFloatPoint getDefaultDisplaySize (float imageScaleFactor) const;

    // A click on the item that did not move it; nothing here.
    virtual void itemClicked();

    // Flips the lock and returns the new state.
    virtual bool toggleLocked();

    // Keys in this order: "placementImageFileName" (only when not empty),
    // "imageSize.x", "imageSize.y" (the document size given), "scaleX",
    // "scaleY", "centerX", "centerY", "orientation", "isCurrentlyLocked",
    // "isFreeFormAspect".
    virtual void saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize,
                                    LayerSaveOptions options = {}) const;

    // Reads the keys back and fits the stored geometry into the current
    // document: the old document is scaled by the smaller of the two size
    // ratios and centred. Without a stored size or a current document the
    // geometry is used as stored. Updates the corners.
    virtual void loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize,
                                      LayerSaveOptions options = {});

    virtual juce::String getTypeName() const;   // "FunItem"

    // The item's picture (borrowed), or null.
    virtual SxImageRgbaBytes* getItemImage() const;

    // Sets the picture; `owns` says whether copies of the item clone it.
    void setImage (SxRef<SxImageRgbaBytes> picture, bool owns);

    //==============================================================================
    juce::String placementImageFileName;   // "placementImageFileName"
    SxRef<SxImageRgbaBytes> image;
    bool ownsImage = true;
    bool editorReady = false;

    // Which buttons the placement tools offer on the item.
    bool itemEditButton = false;
    bool itemLockButton = false;
    bool itemCloseButton = true;
    bool itemCloneButton = false;
    bool itemResetButton = false;

    bool isCurrentlyLocked = false;        // "isCurrentlyLocked"; locked items are not moved or picked
    bool editorHasTitle = true;
    bool isFreeFormAspect = false;         // "isFreeFormAspect"; edge handles change the aspect
};
