#pragma once

// The crop panel: a square panel, shown by its owner (the main component) in
// a call-out box at the crop button, with the background photograph fitted
// into its middle, the crop rectangle and its handles, a "Custom" /
// "Square" aspect choice and an "Apply" button. The panel never changes the
// document: it keeps the rectangle as fractions of the picture and reports
// the Apply click to its owner, which reads the rectangle back (getCrop),
// crops the photograph and closes the box.
//
// What the owner does: set the picture and the owner, size the panel, call
// buildUI, optionally setCrop, show it in an SxCallOutBox whose close
// listener is the owner too. A report of the apply button (compared by
// identity) means Apply; a report of the box means the panel was dismissed
// (Escape, an outside click, or Cancel in the "Crop Image?" question): the
// owner deletes the panel. When the panel is not in a call-out box, Escape
// reports the panel itself, named "cropCancel": the owner drops it.

#include "core/images/SxImageRgbaBytes.h"
#include "panels/crop/CropOverlay.h"

#include <functional>

class CropController;
class SxScrollingSegmentController;

// The question before a crop: an OK / Cancel box, no icon. Tests and
// unattended runs install a handler; without one the framework's native box
// asks, and a run without a display answers Cancel.
namespace CropQuestion
{
constexpr const char* title = "Crop Image?";
constexpr const char* text = "This will clear your layers back to the defaults";

using Handler = std::function<bool (const juce::String& title, const juce::String& text)>;

// Installs a handler (empty: the default again); returns the previous one.
Handler install (Handler handler);

// True for OK.
bool ask();
} // namespace CropQuestion

// The overlay of the crop panel: free or fixed-ratio rectangles.
class CropInsideComponent : public CropOverlay
{
public:
    explicit CropInsideComponent (CropController* controller);

    // 0 free; 1 square; 2 to 6 fixed ratios (2 : 3, 3 : 2, 3 : 4, 5 : 4,
    // 16 : 9). A mode other than 0 lays out a centred rectangle of its ratio
    // spanning 0.8 of the picture along the limiting side.
    virtual void setAspectMode (int mode);
    virtual int getAspectMode() const { return aspectMode; }

    float getAspectRatio() const override;
    // Mode 0 keeps the size; otherwise the side that follows is chosen by
    // the larger side of the size.
    SxFloatPoint constrainToAspect (SxFloatPoint size) const override;
    // The size with its height following its width for the mode's ratio.
    virtual SxFloatPoint heightForWidth (SxFloatPoint size) const;

protected:
    juce::Point<int> getSourceSize() const override;
    void layoutImage() override;

private:
    CropController* controller;
    int aspectMode = 0;
};

class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    // Receives the Apply click and the Escape report (borrowed).
    SxControlChangedCallback* owner = nullptr;

    // Whether Apply asks "Crop Image?" first: the owner sets it when the
    // crop clears its layers.
    bool asksBeforeCropping = true;

    // The photograph to crop; set before buildUI. The panel keeps a
    // reference while it lives.
    void setPicture (SxImageRgbaBytes* picture);
    const SxImageRgbaBytes* getPicture() const { return picture.get(); }

    virtual void buildUI();

    // The rectangle as fractions (left, top, right, bottom) of the picture,
    // and the aspect mode. Setting selects the mode's segment (a mode
    // without one keeps the selection), then the mode, then the rectangle,
    // which wins over the one the mode lays out.
    virtual void setCrop (const SxFloatRect& fractions, int aspectMode);
    virtual void getCrop (SxFloatRect& fractions, int& aspectMode) const;

    // False for a picture less than 2 pixels wide or high (or none): Apply
    // and the overlay are then disabled and the rectangle is the whole
    // picture.
    bool isCropAvailable() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component*) override {}
    void segmentChanged (int index, SegmentController*) override;

    juce::ImageButton* getApplyButton() const { return applyButton; }
    CropInsideComponent* getOverlay() const { return overlay; }
    SxScrollingSegmentController* getAspectRow() const { return aspectRow; }

private:
    SxRef<SxImageRgbaBytes> picture;
    juce::ImageButton* applyButton = nullptr;
    CropInsideComponent* overlay = nullptr;
    SxScrollingSegmentController* aspectRow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CropController)
};

// Posted by Escape: delivered on the message thread, it cancels the crop
// of a panel that still exists (the box it sat in is dismissed, or without
// a box the owner hears the panel as "cropCancel"). Never an Apply.
class CancelCropDialogMessage : public juce::CallbackMessage
{
public:
    CancelCropDialogMessage (SxControlChangedCallback* owner, CropController* panel, juce::Component* box);

    void messageCallback() override;

private:
    SxControlChangedCallback* owner;
    juce::Component::SafePointer<CropController> panel;
    juce::Component::SafePointer<juce::Component> box;
};
