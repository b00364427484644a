/*
 * Shows notices over the host's window: alerts that slide down from the top edge, wait for a
 * button and slide back up, and a message that fades in, holds and fades out. Numbered one-shot
 * timers carry each sequence on, in step with the animations. An alert's constructor builds its
 * contents and calls slideIn last; a button press has to pass startClosing before anything else
 * happens. Alerts and messages can end in delete this, so they must be made with new and not be
 * touched after that.
 */
#include "widgets/SxAlertComponent.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxWidgetImages.h"

namespace
{
// Where the slide in ends: from -201 the alert moves down by 200 - 24 = 176 to -25, so settling
// here brings no jump. In a parent 1000 wide the left edge is at 200.
const char* const restingBounds = "(parent.width / 2) - (width / 2), -25, left + 600, top + 200";

juce::Label* makeAlertLabel (const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 23);
    return label;
}

// A button's caption, centred at 50 % / 45 % of the button.
void addButtonLabel (juce::Component& button, const juce::String& name, const juce::String& text)
{
    auto* label = makeAlertLabel (name, text);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    button.addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.45f);
}
} // namespace

//==============================================================================
SxAlertPaintComponent::SxAlertPaintComponent()
    : SxComponent (juce::String())
{
}

void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (250, 250, 250));
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::left, 8, 1.0f);
}

//==============================================================================
SxSlidingAlertBase::SxSlidingAlertBase (const juce::String& name, SxControlChangedCallback* owner_)
    : SxComponent (name), owner (owner_)
{
    // The bounds expression below reads the parent, so the alert joins the host first. If no width
    // comes out of it, a plain 600 by 200 stands in.
    if (auto* host = SxAppHost::getInstance())
        host->getHostComponent().addAndMakeVisible (this);

    setBounds ("(parent.width / 2) - (width / 2), -201, left + 600, top + 200");
    if (getWidth() == 0)
        setSize (600, 200);

    frame = new SxDialogPanelComponent();
    addAndMakeVisible (frame);
    sxSetBounds (*frame, "0, 0, left + parent.width, top + parent.height");
    frame->setTitle ({});
    frame->buildFrame();

    picture = new SxImageComponent (juce::String());
    picture->setImage (SxWidgetImages::get ("icon_png"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (picture);
}

SxSlidingAlertBase::~SxSlidingAlertBase()
{
    stopAllTimers();
    animator.cancelAllAnimations (false);

    // Frees the captions when the alert is deleted from outside. After deleteAlert the list is
    // empty, and the child test compares pointers alone, so a button already gone is not
    // dereferenced.
    for (auto* b : buttons)
        if (getIndexOfChildComponent (b) >= 0)
            b->deleteAllChildren();
}

SxImageButton* SxSlidingAlertBase::makeButton (const juce::String& name, const juce::String& normalPicture,
                                               const juce::String& labelName, const juce::String& labelText)
{
    const auto normal = SxWidgetImages::get (normalPicture);
    // Size and pressed picture come from the blue button whatever the normal picture is, so all
    // buttons match.
    const auto sizePicture = SxWidgetImages::get ("butn_blu-dialog-r");

    auto* button = new SxImageButton (name);
    button->setSize (sizePicture.getWidth() / 2, sizePicture.getHeight() / 2);
    button->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {},
                       SxWidgetImages::get ("butn_blu-dialog-r-down"), 1.0f, {});
    addAndMakeVisible (button);
    addButtonLabel (*button, labelName, labelText);
    button->addListener (this);
    buttons.add (button);
    return button;
}

void SxSlidingAlertBase::slideIn()
{
    auto* host = SxAppHost::getInstance();

    if (host == nullptr)
        return;

    // The positioner has to go first, or a new layout of the parent could pull the alert back to
    // its old bounds during the animation.
    sxSetPositioner (*this, nullptr);
    animator.animateComponent (this, getBounds().translated (0, getHeight() - 24), 1.0f, 300, false, 0.5, 0.5, 10);
    startTimer (1, 300);
    host->showOverlay (this, true);
}

bool SxSlidingAlertBase::startClosing()
{
    // A press during the slide in is ignored, and so is a second press while the alert closes, so
    // the closing timers are not started twice.
    if (closing || animator.isAnimating (this))
        return false;

    closing = true;
    stopTimer (1);
    sxSetPositioner (*this, nullptr);
    // From -25 a height of 200 gives -25 - 247 = -272, so the bottom edge ends 72 px above the
    // parent's top.
    animator.animateComponent (this, getBounds().translated (0, -getHeight() - 47), 1.0f, 300, false, 0.5, 0.5, 9);
    return true;
}

void SxSlidingAlertBase::restInPlace()
{
    if (! closing)
        setBounds (restingBounds);
}

void SxSlidingAlertBase::deleteAlert()
{
    // Order matters: the captions go while their buttons exist, and the list is emptied before the
    // buttons are deleted, so the destructor finds none to visit.
    for (auto* b : buttons)
        b->deleteAllChildren();

    buttons.clear();
    deleteAllChildren();
    delete this;
}

void SxSlidingAlertBase::closeAfterSlide()
{
    // The owner hears at 300 ms, when the slide is over, and the alert lives until 600 ms, so the
    // pointer passed to the owner is still good then.
    startTimer (2, 300);
    startTimer (3, 600);
}

// True means the timer was one of the shared three. After 3 the alert is gone, so a caller may use
// the result but no member.
bool SxSlidingAlertBase::runSharedTimer (int timerID)
{
    switch (timerID)
    {
        case 1:
            restInPlace();
            return true;

        case 2:
            if (owner != nullptr)
                owner->controlChanged (this);
            return true;

        case 3:
            deleteAlert(); // nothing may follow
            return true;

        default:
            return false;
    }
}

//==============================================================================
SxAlertComponent::SxAlertComponent (const juce::String& name, const juce::String& title,
                                    const juce::String& messageText, SxControlChangedCallback* owner_)
    : SxSlidingAlertBase (name, owner_)
{
    sxSetBounds (*getPicture(), "20, 55, left + 120, top + 120");

    titleLabel = makeAlertLabel ("SxAlertLabel", title);
    titleLabel->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    sxSetBounds (*titleLabel, "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    message = new SxAlertPaintComponent();
    message->text = messageText;
    addAndMakeVisible (message);
    sxSetBounds (*message, "150, 55, left + parent.width - 150 - 15, top + 90");

    doneButton = makeButton ("sxAlertDoneButton", "butn_blu-dialog-r", "doneLabel", "OK");
    sxSetBounds (*doneButton, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");

    slideIn();
}

void SxAlertComponent::buttonClicked (juce::Button*)
{
    if (! startClosing())
        return;

    closeAfterSlide();
}

void SxAlertComponent::timerCallback (int timerID)
{
    stopTimer (timerID);

    // Off the overlay before the owner hears of it.
    if (timerID == 2)
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (this);

    runSharedTimer (timerID); // the alert may be gone after this
}

//==============================================================================
SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& name, const juce::String& title,
                                                const juce::String& messageText, SxControlChangedCallback* owner_)
    : SxSlidingAlertBase (name, owner_)
{
    // Without left or top in them the last two values are edges, not sizes: a square of 130 px
    // from 40 to 170.
    sxSetBounds (*getPicture(), "40, 40, 170, 170");

    titleLabel = makeAlertLabel ("SxAlertLabel", title);
    titleLabel->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);
    sxSetBounds (*titleLabel, "220, 35, left + 190, top + 23");

    messageLabel = makeAlertLabel ("SxAlertLabel", messageText);
    messageLabel->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (messageLabel);
    sxSetBounds (*messageLabel, "220, 55, 600, top + 70");

    const auto blue = SxWidgetImages::get ("butn_blu-dialog-r");
    const auto black = SxWidgetImages::get ("butn_blk-dialog-r");
    const auto halfW = juce::String (blue.getWidth() / 2);
    // Top, right and bottom shared by the three buttons. The message runs from 55 to 125, so the
    // row starts at 135.
    const auto rest = ", " + juce::String (messageLabel->getBottom() + 10) + ", left + " + halfW + ", top + "
                    + juce::String (blue.getHeight() / 2);

    applyButton = makeButton ("pluginQuitAlertApplyButton", "butn_blu-dialog-r", "doneLabel", "Apply");
    sxSetBounds (*applyButton, "parent.width - " + halfW + " - 30" + rest);

    quitButton = makeButton ("pluginQuitAlertQuitButton", "butn_blk-dialog-r", "quitLabel", "Quit");
    // The black picture's full width counts for two buttons. If both pictures give a half width of
    // 97, Apply starts at 473 and Quit spans 366 to 463, leaving 10 px between them.
    sxSetBounds (*quitButton, "parent.width - " + juce::String (black.getWidth()) + " - 40" + rest);

    cancelButton = makeButton ("pluginQuitAlertCancelButton", "butn_blk-dialog-r", "cancelLabel", "Cancel");
    sxSetBounds (*cancelButton, "0 + " + juce::String (black.getWidth()) + rest);

    slideIn();
}

void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (! startClosing())
        return;

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);

    if (button == applyButton)
    {
        // The owner hears at once, during the slide. Apply starts no timer 3, so this class does
        // not delete the alert on this path; Quit does not either.
        if (owner != nullptr)
            owner->controlChanged (applyButton);
    }
    else if (button == cancelButton)
    {
        closeAfterSlide();
    }
    else if (button == quitButton)
    {
        // Quit reaches the owner after the 300 ms slide, under an id the shared timers 1 to 3
        // leave free.
        startTimer (20, 300);
    }
}

void SxPluginAlertComponent::timerCallback (int timerID)
{
    stopTimer (timerID);

    if (runSharedTimer (timerID))
        return; // the alert may be gone

    if (timerID == 20 && owner != nullptr)
        owner->controlChanged (quitButton);
}

//==============================================================================
SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeMs,
                                        juce::Component* parent)
    : SxComponent (name), fadeDuration (juce::jmax (0, fadeMs))
{
    if (parent == nullptr)
        if (auto* host = SxAppHost::getInstance())
            parent = &host->getHostComponent();

    if (parent != nullptr)
        parent->addAndMakeVisible (this);

    // Covers the whole parent, so a press anywhere on it reaches mouseDown and ends the notice.
    // Alpha 0 hides it until the fade in.
    setBounds ("0, 0, left + parent.width, top + parent.height");
    setAlpha (0.0f);

    const auto card = SxWidgetImages::get ("activity-window2");
    picture = new SxImageComponent (juce::String());
    picture->setImage (card, juce::RectanglePlacement::stretchToFit);
    picture->setSize (card.getWidth() / 2, card.getHeight() / 2);
    picture->setInterceptsMouseClicks (false, false); // a press anywhere is the notice's
    addAndMakeVisible (picture);
    picture->setCentreRelative (0.5f, 0.45f);

    label = new juce::Label ("SxAlertFadeMessageLabel", text);
    label->setFont (juce::Font (26.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 40);
    label->setJustificationType (juce::Justification::centred);
    picture->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);

    startTimer (1, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    stopAllTimers();
    animator.cancelAllAnimations (false);

    // The label is a child of the picture, so deleting the notice's own children would not free
    // it.
    if (picture != nullptr)
        picture->deleteAllChildren();
}

void SxAlertFadeMessage::timerCallback (int timerID)
{
    stopTimer (timerID);

    switch (timerID)
    {
        case 1:
            animator.fadeIn (this, fadeDuration);
            // With a fade of 500 ms the notice is fully shown from 500 to 2000 ms and gone at 2500
            // ms.
            startTimer (2, fadeDuration + 1500);
            break;

        case 2:
            animator.fadeOut (this, fadeDuration);
            startTimer (3, fadeDuration);
            break;

        case 3:
            deleteNotice(); // nothing may follow
            break;

        default:
            break;
    }
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent&)
{
    stopTimer (1);
    stopTimer (2);
    stopTimer (3);
    deleteNotice();
}

void SxAlertFadeMessage::deleteNotice()
{
    // The label has to go while the picture still exists; the null pointer then tells the
    // destructor to skip it.
    picture->deleteAllChildren();
    deleteAllChildren();
    picture = nullptr;
    label = nullptr;
    delete this;
}
