#pragma once

#include "layers/paper/SxFunItem.h"

class RipShapeLayer;

// The placement of a shape layer's shape on the document: the one item the
// layer placement tool moves. Its editor (built by the window code) holds the
// list of shapes; a pick in that list goes to the owning layer.
class SxRipShapeItem : public SxFunItem
{
public:
    explicit SxRipShapeItem (RipShapeLayer* owner = nullptr);
    ~SxRipShapeItem() override;

    SxFunItem* createNewInstance() const override;

    // (250, 320).
    SxFloatPoint getEditorSize() const override;

    // (250, 150), whatever the scale.
    SxFloatPoint getDefaultDisplaySize (float imageScaleFactor) const override;

    juce::String getTypeName() const override;   // "SxRipShapeItem"

    // A pick in the editor's shape list: passed on to the owner unchanged.
    void imageListItemSelected (int index);

    RipShapeLayer* getOwner() const noexcept { return owner; }
    void setOwner (RipShapeLayer* newOwner) noexcept { owner = newOwner; }

private:
    RipShapeLayer* owner = nullptr;
};
