/*
 * Moves a side panel through a chain of one-shot timers. show() attaches the component to a column
 * of the main component, builds frame, content holder and close button, then starts the slide-in
 * timer, whose step starts the re-anchor timer. Both ways of closing meet in slideOut(), which
 * sets closing so that further close calls are ignored. The last timer deletes the object, so it
 * must be created with new, and holders must drop their pointers once it closes.
 */
#include "extras/widgets/SxSlideInComponent.h"

#include "widgets/SxAppHost.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"

namespace
{
juce::Component* effectControlPanel()
{
    auto* host = SxAppHost::getInstance();
    if (host == nullptr)
        return nullptr;

    auto& main = host->getHostComponent();
    for (auto* child : main.getChildren())
        if (child->getComponentID() == "effectControlComponent")
            return child;

    // A main component without the column: the panel covers the main component.
    return &main;
}
} // namespace

SxSlideInComponent::SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* owner)
    : SxComponent (name), callback (owner)
{
}

SxSlideInComponent::~SxSlideInComponent()
{
    stopAllTimers();
    animator.cancelAllAnimations (false);

    // slideOut() takes the overlay down in a normal close; this covers destruction while the panel
    // is still modal.
    if (isCurrentlyModal())
        if (auto* host = SxAppHost::getInstance())
            host->hideOverlay (this);
}

void SxSlideInComponent::show (const juce::String& title, juce::Component* content, const juce::String& caption)
{
    // 1-2. The parent's size, just beyond its right edge.
    if (auto* parent = effectControlPanel())
        parent->addAndMakeVisible (this);
    setBounds (juce::String::formatted ("parent.width, 0, left + parent.width, top+parent.height"));

    // 3.
    panel = new SxPanelComponent (false, true);
    addAndMakeVisible (panel);
    panel->setBounds ("0, 0, left + parent.width, top + parent.height");
    panel->setTitle (title);
    panel->buildFrame();

    // 4.
    insideComponent = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (insideComponent);
    // The last two terms are the right and bottom edges, not a size: in a panel 600 high the
    // content spans 33 to 567, which leaves room for the close button at 570 to 593.
    insideComponent->setBounds ("0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        insideComponent->addAndMakeVisible (content);

    // 5.
    closeButton = new SxThreeImageButton ("closeButton", caption, false);
    addAndMakeVisible (closeButton);
    sxSetBounds (*closeButton, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    closeButton->addListener (this);

    // 6-7.
    startTimer (slideInTimer, 100);
    if (auto* host = SxAppHost::getInstance())
        host->showOverlay (this, false);
}

void SxSlideInComponent::slideOut()
{
    // A close during the slide-in wins: the panel is not moved back in.
    closing = true;
    stopTimer (slideInTimer);
    stopTimer (reanchorTimer);
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 0.5, 0.5, 10);
    // Longer than the 500 ms slide, so the panel has left the view before it is deleted.
    startTimer (deleteTimer, 1000);

    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);
}

void SxSlideInComponent::close()
{
    if (closing)
        return;

    if (callback != nullptr)
        callback->slideInClosed (this);

    slideOut();
}

void SxSlideInComponent::closeRequested()
{
    if (closing)
        return;

    if (callback != nullptr)
        callback->slideInCloseRequested (this);

    slideOut();
}

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "closeButton")
        close();
}

void SxSlideInComponent::timerCallback (int timerID)
{
    // Makes each timer fire once per start. It has to come before the switch, because the delete
    // case leaves no object to touch.
    stopTimer (timerID);

    switch (timerID)
    {
        case slideInTimer:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 0.5, 0.5, 10);
            startTimer (reanchorTimer, 350);
            break;

        case reanchorTimer:
            // The 300 ms slide is over by now. The current width goes in as a number: at 400 the
            // left edge is parent.width - 400 = 0, tied to the parent's right edge.
            if (auto* parent = getParentComponent())
                setBounds (juce::String::formatted ("parent.width - %d, 0, left + parent.width, top+parent.height",
                                                    parent->getWidth()));
            break;

        case deleteTimer:
            delete this; // nothing may follow
            return;

        default:
            break;
    }
}

//==============================================================================
bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent (const juce::Component* target)
{
    // Only the canvas component itself passes this test; for its children the base class decides.
    if (auto* host = SxAppHost::getInstance())
        if (target != nullptr && target == host->getCanvasComponent())
            return true;

    return SxSlideInComponent::canModalEventBeSentToComponent (target);
}
