#pragma once

// The interactive part of the crop panels: a picture fitted into the
// component with a bright crop rectangle over a veiled surround and four
// round corner handles. The corners resize the rectangle (never closer than
// 20 pixels to the opposite edge, never outside the picture), a press inside
// it moves it along the picture. The two crop panels differ only in how the
// picture is laid out and in the aspect constraint, which subclasses give.
//
// Rectangles are component pixels with inclusive edges; their widths and
// heights are whole pixels: the integer part of right - left + 1.

#include "core/geometry/SxGeometry.h"
#include "widgets/SxComponent.h"

class CropOverlay : public SxComponent
{
public:
    enum Handle
    {
        noHandle = 0,
        topLeft = 1,
        topRight = 2,
        bottomLeft = 3,
        bottomRight = 4,
        moveHandle = 5
    };

    // How close to a corner a press picks it, and the smallest side a corner
    // drag leaves.
    static constexpr float handleReach = 20.0f;
    // What a drag repaints beyond the edges it moved (handles and frame).
    static constexpr int repaintMargin = 45;

    CropOverlay();

    // The crop panels' frame: the dark background, the title bar and its
    // "Crop" title, as the panel's first children.
    static void addPanelFrame (SxComponent& panel);

    static int wholeWidth (const SxFloatRect& r);
    static int wholeHeight (const SxFloatRect& r);

    // Where a picture W x H goes in a component cw x ch: fitted and centred
    // with a margin of 10 pixels along the longer side (proportionally less
    // along the shorter), or 0.85 of the fitted size without margins when
    // the margins leave nothing.
    static SxFloatRect layoutPicture (int W, int H, int cw, int ch);

    // The picture rectangle and the crop rectangle (the whole picture until
    // the user or the owner chooses).
    const SxFloatRect& getPictureRect() const { return pictureRect; }
    const SxFloatRect& getCropRect() const { return cropRect; }
    int getDragHandle() const { return dragHandle; }
    const juce::Image& getDisplayPicture() const { return displayPicture; }

    // True when there is something to crop: a picture at least 2 x 2 pixels,
    // shown at least 2 x 2 pixels. Otherwise the overlay takes no input and
    // the rectangle stays the whole picture.
    bool isUsable() const;

    // Fractions of the shown picture (left, top, right, bottom): 0 at its
    // first pixel, 1 at its last. Setting lays the picture out first.
    virtual void setCropRectNormalized (const SxFloatRect& fractions);
    virtual SxFloatRect getCropRectNormalized() const;

    // width / height that the rectangle keeps, and the constraint a corner
    // drag applies to the new size.
    virtual float getAspectRatio() const = 0;
    virtual SxFloatPoint constrainToAspect (SxFloatPoint size) const = 0;

    // Lays the picture out when that has not happened yet (and the
    // component has a size).
    void ensureLayout();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}

protected:
    // The source picture's size (0 x 0 without a picture).
    virtual juce::Point<int> getSourceSize() const = 0;
    // Lays the picture out: sets the picture rectangle, the crop rectangle
    // and the display picture. Runs while the picture rectangle is empty.
    virtual void layoutImage() = 0;

    void dragTo (juce::Point<float> pointer);
    void repaintCornerDrag (const SxFloatRect& before, const SxFloatRect& after);
    void repaintMove (const SxFloatRect& before, const SxFloatRect& after);

    // Rectangles set from fractions are cut to whole pixels.
    bool wholePixelCrop = false;

    SxFloatRect pictureRect;
    SxFloatRect cropRect;
    int dragHandle = noHandle;
    juce::Point<float> lastPointer;
    juce::Image displayPicture;
};
