/*
 * Builds the crop panel and carries its choices between the controls, the overlay that holds the
 * crop rectangle, and the owner. The picture has to be set before buildUI, which lays the overlay
 * out from it and enables the controls only if there is something to crop. Choosing a segment
 * resets the overlay's rectangle, while Apply asks for confirmation and then reports to the owner.
 * Escape takes the panel out of its box at once and leaves the rest of the cancelling to a posted
 * message.
 */
#include "panels/crop/CropController.h"

#include "widgets/SxCallOutBox.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

namespace
{
CropQuestion::Handler& questionHandler()
{
    static CropQuestion::Handler handler;
    return handler;
}
} // namespace

CropQuestion::Handler CropQuestion::install (Handler handler)
{
    // Returns the previous handler, so a caller can put it back afterwards.
    return std::exchange (questionHandler(), std::move (handler));
}

bool CropQuestion::ask()
{
    // An installed handler answers in place of the message box, even where there is no display.
    if (auto& handler = questionHandler())
        return handler (title, text);

    // Without a display nobody could answer: cancel.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, text, nullptr, nullptr);
}

//==============================================================================
CropInsideComponent::CropInsideComponent (CropController* owner)
    : controller (owner)
{
}

juce::Point<int> CropInsideComponent::getSourceSize() const
{
    if (controller == nullptr || controller->getPicture() == nullptr || controller->getPicture()->isNull())
        return {};

    return { controller->getPicture()->width, controller->getPicture()->height };
}

void CropInsideComponent::layoutImage()
{
    const auto source = getSourceSize();

    // Without a picture the size is 0 x 0 and the earlier rectangles stay as they are.
    if (source.x < 1 || source.y < 1)
        return;

    pictureRect = layoutPicture (source.x, source.y, getWidth(), getHeight());
    // Each layout starts again with the whole picture selected, so a crop has to be set after the
    // layout.
    cropRect = pictureRect;

    // The display copy: 1.5 x the shown size, resampled from the photograph
    // at high quality.
    const int dw = sxTruncToInt ((float) wholeWidth (pictureRect) * 1.5f);
    const int dh = sxTruncToInt ((float) wholeHeight (pictureRect) * 1.5f);

    if (dw < 1 || dh < 1)
        return;

    const auto& photo = *controller->getPicture();
    SxImageRgbaBytes display (dw, dh);

    if (display.isNull())
        return;

    // The rectangles run from the first pixel to the last, hence the - 1: a photo 4000 wide spans
    // 0 to 3999.
    display.resampleFrom (photo, SxFloatRect (0.0f, 0.0f, (float) (photo.width - 1), (float) (photo.height - 1)),
                          SxFloatRect (0.0f, 0.0f, (float) (dw - 1), (float) (dh - 1)), SxResampleType::automatic);
    display.toJuceImage (displayPicture);
}

// Width over height, measured in shown pixels. Mode 0 gives the picture's own ratio, or 1 when it
// has no height to divide by.
float CropInsideComponent::getAspectRatio() const
{
    switch (aspectMode)
    {
        case 0:
        {
            const int h = wholeHeight (pictureRect);
            return h > 0 ? (float) wholeWidth (pictureRect) / (float) h : 1.0f;
        }
        case 1: return 1.0f;
        case 2: return 0.6666667f;
        case 3: return 1.5f;
        case 4: return 0.75f;
        case 5: return 1.25f;
        case 6: return 1.777777f;
        default: return 1.0f;
    }
}

void CropInsideComponent::setAspectMode (int mode)
{
    aspectMode = mode;
    // The ratios below come from pictureRect, so the layout has to exist first.
    ensureLayout();

    if (mode == 0 || ! isUsable())
        return;

    const float pictureRatio = (float) wholeWidth (pictureRect) / (float) wholeHeight (pictureRect);
    // The crop is stored as fractions of the picture, so the wanted ratio is divided by the
    // picture's own. For a square on a 600 x 400 picture, r = 1 / 1.5 = 0.667; the crop is 0.533
    // wide and 0.8 high, which is 320 x 320 pixels.
    const float r = getAspectRatio() / pictureRatio;

    // The side that would otherwise grow too long is fixed at 0.8 and the other derived from it,
    // so both stay within the picture. With r = 1.185 the width is 0.8 and the height 0.675.
    if (r < 1.0f)
        setCropRectNormalized ({ 0.5f - r * 0.8f * 0.5f, 0.1f, 0.5f + r * 0.8f * 0.5f, 0.9f });
    else
        setCropRectNormalized ({ 0.1f, 0.5f - (0.8f / r) * 0.5f, 0.9f, 0.5f + (0.8f / r) * 0.5f });
}

SxFloatPoint CropInsideComponent::constrainToAspect (SxFloatPoint size) const
{
    if (aspectMode == 0)
        return size;

    const float ratio = getAspectRatio();

    if (size.y <= size.x)
        size.x = size.y * ratio;
    else
        size.y = size.x * ratio;

    return size;
}

SxFloatPoint CropInsideComponent::heightForWidth (SxFloatPoint size) const
{
    if (aspectMode == 0 || ! isUsable())
        return size;

    const float pictureRatio = (float) wholeWidth (pictureRect) / (float) wholeHeight (pictureRect);
    // Works in fractions and keeps the width. For a square on a 600 x 400 picture, a width of 0.4
    // gives a height of 0.4 / 0.667 = 0.6, so both sides are 240 pixels.
    return { size.x, size.x / (getAspectRatio() / pictureRatio) };
}

//==============================================================================
CropController::CropController()
    : SxComponent (juce::String())
{
}

CropController::~CropController()
{
    // The button, the aspect row and the overlay are made with plain new in buildUI, and this
    // frees them.
    deleteAllChildren();
}

void CropController::setPicture (SxImageRgbaBytes* newPicture)
{
    picture = SxRef<SxImageRgbaBytes>::retain (newPicture);
}

bool CropController::isCropAvailable() const
{
    return overlay != nullptr && overlay->isUsable();
}

void CropController::buildUI()
{
    CropOverlay::addPanelFrame (*this);

    applyButton = new juce::ImageButton ("applyButton");
    const auto normal = SxWidgetImages::get ("butn_iphone-dialog");
    applyButton->setImages (true, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                            juce::Colours::transparentBlack, SxWidgetImages::get ("butn_iphone-dialog-down"), 1.0f,
                            juce::Colours::transparentBlack);
    addAndMakeVisible (applyButton);
    sxSetBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    applyButton->addListener (this);

    auto* applyLabel = new juce::Label ("cancelImageListLabel", "Apply");
    applyLabel->setFont (juce::Font (12.0f));
    applyLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    applyLabel->setJustificationType (juce::Justification::centred);
    // Lets clicks on the text through to the button underneath.
    applyLabel->setInterceptsMouseClicks (false, false);
    applyButton->addAndMakeVisible (applyLabel);
    // Centred on the button's current size, so the button's bounds have to be set before this.
    applyLabel->setBounds (juce::Rectangle<int> (190, 23).withCentre (applyButton->getLocalBounds().getCentre()));

    aspectRow = new SxScrollingSegmentController (false);
    aspectRow->segmentWidth = 100;
    aspectRow->callback = this;
    addAndMakeVisible (aspectRow);
    sxSetBounds (*aspectRow, "0, parent.height - 76, left + parent.width, top + 27");
    // A segment's position is used directly as the aspect mode, so the order must match
    // getAspectRatio: Custom is 0, Square is 1.
    aspectRow->addSegment ("Custom");
    aspectRow->addSegment ("Square");
    aspectRow->rebuild();
    aspectRow->setEnabled (true);

    overlay = new CropInsideComponent (this);
    addAndMakeVisible (overlay);
    // In a panel 500 high the overlay ends at 421, the aspect row spans 424 to 451 and the button
    // 460 to 491. Changing one of these expressions means checking the other two.
    overlay->setBounds ("4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    overlay->ensureLayout();

    // Nothing to crop: no Apply, no aspect choice, no dragging.
    const bool available = isCropAvailable();
    applyButton->setEnabled (available);
    aspectRow->setEnabled (available);
    overlay->setInterceptsMouseClicks (available, available);
}

void CropController::setCrop (const SxFloatRect& fractions, int aspectMode)
{
    if (overlay == nullptr)
        return;

    // A mode without a segment, such as 3, leaves the row's selection alone but still goes to the
    // overlay.
    if (aspectRow != nullptr && juce::isPositiveAndBelow (aspectMode, aspectRow->getNumSegments()))
        aspectRow->setSelectedIndex (aspectMode);

    // The mode goes first, because setting a fixed ratio replaces the rectangle with a centred one
    // and would overwrite the fractions.
    overlay->setAspectMode (aspectMode);
    overlay->setCropRectNormalized (fractions);
}

void CropController::getCrop (SxFloatRect& fractions, int& aspectMode) const
{
    if (overlay == nullptr)
    {
        // Before buildUI the answer is the whole picture with a free ratio.
        fractions = { 0.0f, 0.0f, 1.0f, 1.0f };
        aspectMode = 0;
        return;
    }

    aspectMode = overlay->getAspectMode();
    fractions = overlay->getCropRectNormalized();
}

void CropController::segmentChanged (int index, SegmentController*)
{
    if (overlay != nullptr && isCropAvailable())
        overlay->setAspectMode (index);
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Taken before the panel is removed, since afterwards it has no parent to find. The cancelling
    // is posted because dismissing the box can delete this panel, which must not happen inside its
    // own key handler.
    auto* box = getParentComponent();

    if (box != nullptr)
        box->removeChildComponent (this);

    (new CancelCropDialogMessage (owner, this, box))->post();
    return true;
}

void CropController::buttonClicked (juce::Button* button)
{
    // Only Apply is checked and confirmed; other buttons go straight to the owner.
    if (button == applyButton)
    {
        if (! isCropAvailable())
            return;

        if (asksBeforeCropping && ! CropQuestion::ask())
        {
            // Cancel: the box goes, and its owner drops the panel with it.
            if (auto* box = findParentComponentOfClass<SxCallOutBox>())
                box->dismiss(); // the panel may be gone now
            return;
        }
    }

    if (owner != nullptr)
        owner->controlChanged (button);
}

//==============================================================================
CancelCropDialogMessage::CancelCropDialogMessage (SxControlChangedCallback* ownerToTell, CropController* panelToCancel,
                                                  juce::Component* boxToDismiss)
    : owner (ownerToTell), panel (panelToCancel), box (boxToDismiss)
{
}

void CancelCropDialogMessage::messageCallback()
{
    auto* p = panel.getComponent();

    // The panel may have been deleted between posting and delivery.
    if (p == nullptr)
        return;

    // Renamed before the dismissal and the callback below, so code reached from either already
    // sees the cancel name.
    if (auto* button = p->getApplyButton())
        button->setName ("cropCancel");

    if (auto* callOut = dynamic_cast<SxCallOutBox*> (box.getComponent()); callOut != nullptr && ! callOut->isDismissed())
    {
        callOut->dismiss(); // its owner drops the panel
        return;
    }

    // With no open box left to dismiss, the owner is told directly and receives the panel itself
    // instead of a button.
    p->setName ("cropCancel");

    if (owner != nullptr)
        owner->controlChanged (p);
}
