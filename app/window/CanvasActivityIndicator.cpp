/*
 * Keeps at most one activity container, held by a raw pointer: show() makes or reuses it, hide()
 * and the destructor delete it.
 */
#include "app/window/CanvasActivityIndicator.h"

#include "widgets/SxActivityContainer.h"

CanvasActivityIndicator::~CanvasActivityIndicator() { hide(); }

void CanvasActivityIndicator::show (juce::Component* canvas, const juce::String& title, bool animate, bool show)
{
    if (container == nullptr)
    {
        container = new SxActivityContainer();
        // The container is kept without a parent; a later call with show set puts it on the canvas
        // below.
        if (! show)
            return;
        if (canvas != nullptr)
            canvas->addAndMakeVisible (container);
        container->toFront (false);
    }
    else if (! show)
    {
        return;
    }

    if (canvas != nullptr)
    {
        if (container->getParentComponent() != canvas)
            canvas->addAndMakeVisible (container);
        container->setCentrePosition (canvas->getWidth() / 2, canvas->getHeight() / 2);
    }
    container->setVisible (true);
    container->setTitle (title);
    if (animate)
    {
        container->setIndicatorStyle (false);
        container->startIndicator();
    }
    else
    {
        container->setIndicatorStyle (true);
    }
}

void CanvasActivityIndicator::hide()
{
    if (container == nullptr)
        return;

    if (container->isCurrentlyModal (false))
        container->exitModalState (0);
    if (auto* parent = container->getParentComponent())
        parent->removeChildComponent (container);
    delete container;
    // Nulled so that a second hide(), such as the destructor's, returns early and the next show()
    // makes a new container.
    container = nullptr;
}
