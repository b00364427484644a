/*
 * Holds the state of a picture item and moves it between items, property sets and documents of
 * different sizes. Saving writes the geometry together with the document size it belongs to, and
 * loading uses that size to refit the geometry to the current document. The picture itself is not
 * part of the property set, only its file name is, so it is supplied separately through setImage.
 * The ownership flag given there later decides whether copyFrom clones or shares the pixels.
 */
#include "layers/paper/SxFunItem.h"

#include <algorithm>
#include <cmath>

SxFunItem::SxFunItem()
{
    center = { 0.0f, 0.0f };
    orientation = 0.0;
    scale = { 1.0f, 1.0f };
}

SxFunItem::~SxFunItem() = default;

void SxFunItem::copyFrom (const SxFunItem& other)
{
    if (&other == this)
        return;

    // Assigns the base part only; the item's own fields follow one by one, so a field added to the
    // class must be added here too.
    static_cast<SxPlacement&> (*this) = static_cast<const SxPlacement&> (other);

    placementImageFileName = other.placementImageFileName;
    ownsImage = other.ownsImage;
    itemEditButton = other.itemEditButton;
    itemLockButton = other.itemLockButton;
    itemCloseButton = other.itemCloseButton;
    itemCloneButton = other.itemCloneButton;
    itemResetButton = other.itemResetButton;
    isCurrentlyLocked = other.isCurrentlyLocked;
    editorHasTitle = other.editorHasTitle;
    isFreeFormAspect = other.isFreeFormAspect;

    if (other.image == nullptr)
        image.reset();
    else if (other.ownsImage)
        image = other.image->clone();
    else
        image = other.image;

    // The editor is the window code's to build again.
    editorReady = false;
}

// The caller receives a raw pointer and must free it.
SxFunItem* SxFunItem::createNewInstance() const { return new SxFunItem(); }

SxFloatPoint SxFunItem::getEditorSize() const { return { 320.0f, 320.0f }; }

SxFloatPoint SxFunItem::getDefaultDisplaySize (float imageScaleFactor) const
{
    const float h = imageScaleFactor * 150.0f;
    const auto* picture = getItemImage();

    // Rejecting a zero height here keeps the division below defined.
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
        return { h, h };

    // A 400 x 200 picture at factor 2 gives h = 300 and a size of 600 x 300.
    return { h * (float) picture->width / (float) picture->height, h };
}

void SxFunItem::itemClicked() {}

bool SxFunItem::toggleLocked()
{
    isCurrentlyLocked = ! isCurrentlyLocked;
    return isCurrentlyLocked;
}

void SxFunItem::saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions) const
{
    if (placementImageFileName.isNotEmpty())
        setPropertyString (set, "placementImageFileName", placementImageFileName);

    setPropertyFloat (set, "imageSize.x", documentSize.x);
    setPropertyFloat (set, "imageSize.y", documentSize.y);
    setPropertyFloat (set, "scaleX", scale.x);
    setPropertyFloat (set, "scaleY", scale.y);
    setPropertyFloat (set, "centerX", center.x);
    setPropertyFloat (set, "centerY", center.y);
    setPropertyDouble (set, "orientation", orientation);
    setPropertyBool (set, "isCurrentlyLocked", isCurrentlyLocked);
    setPropertyInt (set, "isFreeFormAspect", isFreeFormAspect ? 1 : 0);
}

namespace
{
// A document size that a fit can divide by.
bool isUsableSize (SxFloatPoint size)
{
    // An infinite size passes the sign tests, so it needs the finite check to keep the ratios
    // usable.
    return std::isfinite (size.x) && std::isfinite (size.y) && size.x > 0.0f && size.y > 0.0f;
}
} // namespace

void SxFunItem::loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions)
{
    // Saving skips an empty name, so a missing key must clear any name the item had.
    placementImageFileName = set.getValue ("placementImageFileName", {});

    const SxFloatPoint oldSize (readStoredFloat (set, "imageSize.x", 0.0f), readStoredFloat (set, "imageSize.y", 0.0f));
    SxFloatPoint storedScale (readStoredFloat (set, "scaleX", 0.0f), readStoredFloat (set, "scaleY", 0.0f));
    SxFloatPoint storedCentre (readStoredFloat (set, "centerX", 0.0f), readStoredFloat (set, "centerY", 0.0f));
    orientation = readStoredDouble (set, "orientation", 0.0);
    isCurrentlyLocked = set.getBoolValue ("isCurrentlyLocked", false);
    // A missing key counts as free aspect, although a new item starts with false.
    isFreeFormAspect = set.getIntValue ("isFreeFormAspect", 1) != 0;

    // Fit the old document, centred, into the new one. A size of 0 (or one
    // that is negative or not a number, which only a damaged set holds), on
    // either side, leaves the geometry as stored.
    if (isUsableSize (oldSize) && isUsableSize (documentSize))
    {
        // From 1000 x 500 to 500 x 500, m = min(0.5, 1) = 0.5. A centre of (1000, 500) becomes
        // (500, 250), then moves down by (500 - 250) / 2 = 125 to (500, 375).
        const float m = std::min (documentSize.x / oldSize.x, documentSize.y / oldSize.y);
        storedScale = storedScale * m;
        storedCentre.x = storedCentre.x * m + (documentSize.x - oldSize.x * m) / 2.0f;
        storedCentre.y = storedCentre.y * m + (documentSize.y - oldSize.y * m) / 2.0f;
    }

    scale = storedScale;
    center = storedCentre;
    update();
}

juce::String SxFunItem::getTypeName() const { return "FunItem"; }

SxImageRgbaBytes* SxFunItem::getItemImage() const { return image.get(); }

void SxFunItem::setImage (SxRef<SxImageRgbaBytes> picture, bool owns)
{
    image = std::move (picture);
    ownsImage = owns;
}
