/*
 * Supplies the fixed sizes of a shape's placement item and hands list picks to the layer it
 * belongs to, when it has one.
 */
#include "layers/shape/SxRipShapeItem.h"

#include "layers/shape/RipShapeLayer.h"

SxRipShapeItem::SxRipShapeItem (RipShapeLayer* o) : owner (o) {}
SxRipShapeItem::~SxRipShapeItem() = default;

// The new item points to the same owner but does not take over this item's placement.
SxFunItem* SxRipShapeItem::createNewInstance() const { return new SxRipShapeItem (owner); }

SxFloatPoint SxRipShapeItem::getEditorSize() const { return { 250.0f, 320.0f }; }

SxFloatPoint SxRipShapeItem::getDefaultDisplaySize (float) const { return { 250.0f, 150.0f }; }

juce::String SxRipShapeItem::getTypeName() const { return "SxRipShapeItem"; }

void SxRipShapeItem::imageListItemSelected (int index)
{
    if (owner != nullptr)
        owner->imageListItemSelected (index);
}
