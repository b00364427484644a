#pragma once

// A crop panel for cutting a picture to the proportions of another picture
// (the reference): its rectangle always keeps the reference's width /
// height (a square without a reference). On Apply it crops the picture
// itself and hands the result to its delegate.
//
// open() shows the panel in a call-out box at a component, as the main
// component's modal overlay. The box owns the panel: when the box is
// dismissed (Escape, an outside click), the panel goes with it and
// releases its picture; after Apply the panel closes the box and goes too.

#include "core/images/SxImageRgbaBytes.h"
#include "panels/crop/CropOverlay.h"

class CropWithAspectController;
class SxCallOutBox;
class SxThreeImageButton;

class CropWithAspectDelegate
{
public:
    // Not called by the panel.
    virtual bool wantsCropWithAspect() { return false; }

    // The cropped picture; true when the delegate keeps it (it holds its
    // own reference through the handle). The panel goes right after.
    virtual bool cropFinished (CropWithAspectController* panel, const SxRef<SxImageRgbaBytes>& image)
    {
        return false;
    }

    virtual ~CropWithAspectDelegate() = default;
};

class CropWithAspectInsideComponent : public CropOverlay
{
public:
    explicit CropWithAspectInsideComponent (CropWithAspectController* controller);

    // When the rectangle is the whole picture: the largest rectangle of the
    // reference's aspect along the reference's longer side, centred on the
    // old centre.
    virtual void applyAspectToFullSelection();

    // The reference's width / height, 1.0 without one.
    float getAspectRatio() const override;
    // A landscape reference sets the height from the width, otherwise the
    // width follows the height; the reference decides, not the drag.
    SxFloatPoint constrainToAspect (SxFloatPoint size) const override;

protected:
    juce::Point<int> getSourceSize() const override;
    void layoutImage() override;

private:
    CropWithAspectController* controller;
};

class CropWithAspectController : public SxComponent,
                                 public juce::Button::Listener,
                                 public SxControlChangedCallback,
                                 public SegmentControllerCallback
{
public:
    explicit CropWithAspectController (CropWithAspectDelegate* delegate);
    ~CropWithAspectController() override;

    // Takes the picture, keeps the reference's proportions (the reference
    // itself is not kept), sets the rectangle (picture pixels) and shows the
    // panel in a call-out box pointing at pointAt. Without a picture the
    // panel deletes itself and answers false.
    bool open (SxRef<SxImageRgbaBytes> picture, const SxFloatRect& pixelRect, const SxImageRgbaBytes* reference,
               juce::Component* pointAt);

    // The rectangle in picture pixels, cut to whole numbers.
    virtual void getCropRect (SxFloatRect& out) const;

    // False for a picture less than 2 pixels wide or high: Apply is off.
    bool isCropAvailable() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void controlChanged (juce::Component* component) override;
    void segmentChanged (int, SegmentController*) override {}

    const SxImageRgbaBytes* getPicture() const { return picture.get(); }
    const juce::Image& getDisplayCopy() const { return displayCopy; }
    bool hasReference() const { return referenceWidth > 0 && referenceHeight > 0; }
    int getReferenceWidth() const { return referenceWidth; }
    int getReferenceHeight() const { return referenceHeight; }

    CropWithAspectInsideComponent* getOverlay() const { return overlay; }
    SxThreeImageButton* getApplyButton() const { return applyButton; }
    SxCallOutBox* getCallOutBox() const;

private:
    void buildUI();
    void apply();

    CropWithAspectDelegate* delegate;
    SxRef<SxImageRgbaBytes> picture;
    int referenceWidth = 0, referenceHeight = 0;
    juce::Image displayCopy;
    CropWithAspectInsideComponent* overlay = nullptr;
    SxThreeImageButton* applyButton = nullptr;
    juce::Component::SafePointer<juce::Component> box;

    JUCE_DECLARE_NON_COPYABLE (CropWithAspectController)
};
