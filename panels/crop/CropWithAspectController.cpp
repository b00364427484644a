/*
 * Runs a crop panel from opening to result, with the rectangle held to the proportions of a
 * reference picture. open prepares a reduced display copy, builds the controls and shows the panel
 * in a call-out box; the Apply click and the box's dismissal both come back through
 * controlChanged. apply cuts the rectangle out of the full-size picture and hands it to the
 * delegate. The panel deletes itself when it ends, so it must be created with new and not touched
 * by its creator afterwards.
 */
#include "panels/crop/CropWithAspectController.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

//==============================================================================
CropWithAspectInsideComponent::CropWithAspectInsideComponent (CropWithAspectController* owner)
    : controller (owner)
{
    wholePixelCrop = true;
}

// An empty size makes isUsable false, which in turn disables Apply and the mouse.
juce::Point<int> CropWithAspectInsideComponent::getSourceSize() const
{
    if (controller == nullptr || controller->getPicture() == nullptr || controller->getPicture()->isNull())
        return {};

    return { controller->getPicture()->width, controller->getPicture()->height };
}

void CropWithAspectInsideComponent::layoutImage()
{
    const auto source = getSourceSize();

    // Leaves pictureRect empty, so a later ensureLayout tries again.
    if (source.x < 1 || source.y < 1)
        return;

    const auto r = layoutPicture (source.x, source.y, getWidth(), getHeight());
    pictureRect = SxFloatRect ((float) sxTruncToInt (r.left), (float) sxTruncToInt (r.top),
                               (float) sxTruncToInt (r.right), (float) sxTruncToInt (r.bottom));
    // An exact copy, which lets applyAspectToFullSelection recognise an untouched selection by
    // plain comparison.
    cropRect = pictureRect;
    displayPicture = controller->getDisplayCopy();
}

float CropWithAspectInsideComponent::getAspectRatio() const
{
    // Without a reference the rectangle is kept square.
    if (controller == nullptr || ! controller->hasReference())
        return 1.0f;

    return (float) controller->getReferenceWidth() / (float) controller->getReferenceHeight();
}

SxFloatPoint CropWithAspectInsideComponent::constrainToAspect (SxFloatPoint size) const
{
    const float ratio = getAspectRatio();
    const bool landscapeReference = controller != nullptr && controller->hasReference()
                                 && controller->getReferenceHeight() < controller->getReferenceWidth();

    // A landscape reference lets the width lead; otherwise the height leads, also for a square
    // reference or none. A size of 150 x 120 becomes 150 x 100 for a 300 x 200 reference and 80 x
    // 120 for a 200 x 300 one.
    if (landscapeReference)
        size.y = size.x / ratio;
    else
        size.x = ratio * size.y;

    return size;
}

void CropWithAspectInsideComponent::applyAspectToFullSelection()
{
    // A rectangle that was already narrowed down is kept as it is; just the full selection is
    // given the ratio.
    if (cropRect != pictureRect || ! isUsable())
        return;

    const auto size = constrainToAspect ({ (float) wholeWidth (cropRect), (float) wholeHeight (cropRect) });
    // The centre is taken before the edges change, so the new rectangle is centred on the old one.
    const float cx = (cropRect.left + cropRect.right) * 0.5f;
    const float cy = (cropRect.top + cropRect.bottom) * 0.5f;

    cropRect.left = cx - size.x / 2.0f;
    cropRect.right = cropRect.left + size.x;
    cropRect.top = cy - size.y / 2.0f;
    cropRect.bottom = cropRect.top + size.y;
    repaint();
}

//==============================================================================
CropWithAspectController::CropWithAspectController (CropWithAspectDelegate* cropDelegate)
    : SxComponent (juce::String()), delegate (cropDelegate)
{
}

CropWithAspectController::~CropWithAspectController()
{
    // A box still open must not tell a panel that is gone.
    if (auto* callOut = getCallOutBox(); callOut != nullptr && callOut->closeListener == this)
        callOut->closeListener = nullptr;

    // The children are created with new in buildUI and addPanelFrame, and are freed here.
    deleteAllChildren();
}

SxCallOutBox* CropWithAspectController::getCallOutBox() const
{
    return dynamic_cast<SxCallOutBox*> (box.getComponent());
}

bool CropWithAspectController::isCropAvailable() const
{
    return overlay != nullptr && overlay->isUsable();
}

// Takes pixelRect in pixels of the new picture. False means that nothing was shown and that this
// object is already deleted, so the caller must drop its pointer in that case too.
bool CropWithAspectController::open (SxRef<SxImageRgbaBytes> newPicture, const SxFloatRect& pixelRect,
                                     const SxImageRgbaBytes* reference, juce::Component* pointAt)
{
    auto* host = SxAppHost::getInstance();
    juce::Component* window = host != nullptr ? &host->getMainWindow()
                                              : (pointAt != nullptr ? pointAt->getTopLevelComponent() : nullptr);

    if (window == nullptr || newPicture == nullptr || newPicture->isNull())
    {
        delete this;
        return false;
    }

    // The panel is a square of two thirds of the window's shorter side: a 1200 x 900 window gives
    // 600.
    const int side = (int) std::min ((float) window->getWidth() / 1.5f, (float) window->getHeight() / 1.5f);
    setSize (side, side);
    picture = std::move (newPicture);

    const int W = picture->width, H = picture->height;
    SxFloatRect fitted (0.0f, 0.0f, (float) (W - 1), (float) (H - 1));
    // The display copy is fitted into 1.5 times the panel's side, so a 600 pixel panel uses a 900
    // x 900 area. The crop itself is still taken from the full picture.
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, (float) side * 1.5f - 1.0f, (float) side * 1.5f - 1.0f));
    const int dw = CropOverlay::wholeWidth (fitted), dh = CropOverlay::wholeHeight (fitted);

    if (dw >= 1 && dh >= 1)
    {
        SxImageRgbaBytes display (dw, dh);

        if (! display.isNull())
        {
            display.resampleFrom (*picture, SxFloatRect (0.0f, 0.0f, (float) (W - 1), (float) (H - 1)),
                                  SxFloatRect (0.0f, 0.0f, (float) (dw - 1), (float) (dh - 1)),
                                  SxResampleType::automatic);
            display.toJuceImage (displayCopy);
        }
    }

    // Just the size is noted, so the reference need not outlive this call.
    if (reference != nullptr && ! reference->isNull() && reference->width > 0 && reference->height > 0)
    {
        referenceWidth = reference->width;
        referenceHeight = reference->height;
    }

    // Needs the panel's size, the picture, the display copy and the reference size set above,
    // because the overlay lays itself out during this call.
    buildUI();

    // Divides by the full width, as getCropRect multiplies by it: in a 400 pixel wide picture a
    // right edge of 400 gives 1, the picture's last pixel on screen.
    overlay->setCropRectNormalized ({ pixelRect.left / (float) W, pixelRect.top / (float) H,
                                      pixelRect.right / (float) W, pixelRect.bottom / (float) H });
    // Comes after the rectangle is set, since it acts on a full selection only.
    overlay->applyAspectToFullSelection();

    juce::Component* parent = window;
    if (host != nullptr)
        parent = host->getHostComponent().getParentComponent() != nullptr
                   ? host->getHostComponent().getParentComponent()
                   : &host->getHostComponent();

    // The box needs its target in the parent's coordinates; without a component to point at, it is
    // a single pixel in the parent's centre.
    const auto target = pointAt != nullptr ? parent->getLocalArea (pointAt, pointAt->getLocalBounds())
                                           : parent->getLocalBounds().withSizeKeepingCentre (1, 1);

    auto* callOut = new SxCallOutBox (*this, target, parent, false);
    callOut->closeListener = this;
    box = callOut;

    if (host != nullptr)
        host->showOverlay (callOut, false);

    setWantsKeyboardFocus (true);
    // Focus can only be taken by a component that is showing, so this follows the box; it lets
    // Escape reach keyPressed.
    grabKeyboardFocus();
    return true;
}

void CropWithAspectController::buildUI()
{
    CropOverlay::addPanelFrame (*this);

    auto* bottomBar = new SxColorComponent();
    bottomBar->setColour (SxPixel (255, 72, 72, 72));
    addAndMakeVisible (bottomBar);
    bottomBar->setBounds ("0, parent.height - 59, parent.width, parent.height");

    applyButton = new SxThreeImageButton ("applyButton", "Apply", false);
    addAndMakeVisible (applyButton);
    sxSetBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 23");
    applyButton->addListener (this);

    overlay = new CropWithAspectInsideComponent (this);
    addAndMakeVisible (overlay);
    overlay->setBounds ("4, 27, left+parent.width - 8, parent.height - 59");
    // The layout must be done before isCropAvailable is asked, as the overlay is not usable
    // without a picture rectangle.
    overlay->ensureLayout();

    const bool available = isCropAvailable();
    applyButton->setEnabled (available);
    overlay->setInterceptsMouseClicks (available, available);
}

// Gives source pixels cut to whole numbers. A right fraction of 1 in a 400 pixel wide picture
// yields 400, one past the last column, which apply limits to 399.
void CropWithAspectController::getCropRect (SxFloatRect& out) const
{
    if (overlay == nullptr || picture == nullptr)
    {
        out = {};
        return;
    }

    const auto f = overlay->getCropRectNormalized();
    const float W = (float) picture->width, H = (float) picture->height;
    out = SxFloatRect ((float) sxTruncToInt (f.left * W), (float) sxTruncToInt (f.top * H),
                       (float) sxTruncToInt (f.right * W), (float) sxTruncToInt (f.bottom * H));
}

bool CropWithAspectController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    if (auto* callOut = getCallOutBox(); callOut != nullptr && ! callOut->isDismissed())
    {
        callOut->dismiss(); // tells this panel, which goes with its box
        return true;
    }

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    juce::Component::SafePointer<CropWithAspectController> self (this);
    // The key handler is still running inside this object, so deletion waits for the message loop.
    // If the panel has gone by then, the safe pointer is null and the delete does nothing.
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    return true;
}

void CropWithAspectController::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;

    if (component == applyButton)
    {
        apply(); // the panel is gone afterwards
        return;
    }

    if (component == box.getComponent())
    {
        // A dismissed box frees itself; the panel and its picture go now.
        box = nullptr;
        delete this;
    }
}

void CropWithAspectController::apply()
{
    // Returns without deleting, so the panel stays open when there is nothing to crop.
    if (! isCropAvailable())
        return;

    if (auto* callOut = getCallOutBox())
    {
        // Cleared before dismissing, because the box's report would make controlChanged delete the
        // panel in the middle of this method.
        callOut->closeListener = nullptr;
        callOut->dismiss();
    }

    box = nullptr;

    if (delegate != nullptr)
    {
        SxFloatRect r;
        getCropRect (r);

        const float left = std::max (0.0f, r.left), top = std::max (0.0f, r.top);
        const float right = std::min ((float) (picture->width - 1), r.right);
        const float bottom = std::min ((float) (picture->height - 1), r.bottom);
        // Both edges are inclusive: left 100 and right 299 make 200 pixels.
        const int w = sxTruncToInt (right - left + 1.0f), h = sxTruncToInt (bottom - top + 1.0f);

        if (w >= 1 && h >= 1)
        {
            auto cropped = sxMakeRef<SxImageRgbaBytes> (w, h);

            if (! cropped->isNull())
            {
                // Source and target areas have the same number of pixels, so the cut is made at
                // the picture's own scale.
                cropped->resampleFrom (*picture, SxFloatRect (left, top, right, bottom),
                                       SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                                       SxResampleType::bilinear);
                picture = cropped;
                delegate->cropFinished (this, picture);
            }
        }
    }

    // Also reached without a delegate or when no cropped picture could be made; the delegate then
    // hears nothing. The delegate must not delete the panel in cropFinished, since that happens
    // here.
    delete this;
}
