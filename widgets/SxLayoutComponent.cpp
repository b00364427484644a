/*
 * Stacks rows in a scroller and keeps the content as tall as they need. The scroller holds an
 * inner component, which holds the layout controller that arranges the rows; deleting the scroller
 * therefore deletes the whole chain. Beside it, rows keeps borrowed pointers to the refreshable
 * components, and update() runs through them. The add and insert methods do not resize the content
 * here, so layoutItems() or relayout() should follow a batch of changes.
 */
#include "widgets/SxLayoutComponent.h"

SxLayoutComponent::SxLayoutComponent (bool isFullWidth, bool isScrollable)
    : SxComponent (juce::String()), fullWidth (isFullWidth), scrollable (isScrollable)
{
    build (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // The animator works on inner and layout, so it is stopped before they are deleted.
    animator.cancelAllAnimations (false);
    deleteAllChildren();
    rows.clear();
}

void SxLayoutComponent::remember (juce::Component* component)
{
    // Components that are not SxUpdateComponents, and null, fail the cast and are left out of the
    // refresh.
    if (auto* refreshable = dynamic_cast<SxUpdateComponent*> (component))
        rows.add (refreshable);
}

// Can be called again to start over: the previous rows are deleted with the old scroller, so
// callers must add new ones and drop their pointers to the old.
void SxLayoutComponent::build (int gap, int topMargin)
{
    animator.cancelAllAnimations (false);

    // The scroller deletes the inner component, which deletes the layout and
    // with it every row.
    delete scroller;
    scroller = nullptr;
    inner = nullptr;
    layout = nullptr;
    rows.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "0, 0, left + parent.width, top +parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;

    if (! scrollable)
    {
        scroller->setScrollBarsShown (false, false);
        scroller->dragScrollEnabled = false;
    }

    inner = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    // The true hands ownership of inner to the scroller.
    scroller->setViewedComponent (inner, true);
    // Lets the scroller hear mouse events that land on the rows nested in inner, not just on its
    // own surface.
    inner->addMouseListener (scroller, true);

    layout = new SxLayoutController (gap);
    layout->topMargin = topMargin;
    inner->addAndMakeVisible (layout);

    updateSize();
}

void SxLayoutComponent::sizeContent()
{
    if (scroller == nullptr)
        return;

    // Fixed bounds follow, so positioners are removed first; a remaining bounds expression could
    // otherwise move the components again.
    inner->setPositioner (nullptr);
    sxSetPositioner (*layout, nullptr);

    const int height = layout->totalHeight + 5;

    if (fullWidth)
    {
        inner->setSize (scroller->getWidth(), height);
        layout->setBounds (0, 0, inner->getWidth(), inner->getHeight());
    }
    else
    {
        // With a scroller 300 wide, inner is 292 and the layout runs from 5 to 284, leaving 8 px
        // free inside inner on the right.
        inner->setSize (scroller->getWidth() - 8, height);
        layout->setBounds (5, 0, inner->getWidth() - 13, inner->getHeight());
    }
}

void SxLayoutComponent::updateSize()
{
    // Must come first, as sizeContent() reads the totalHeight measured here.
    layout->measureHeight (true);
    sizeContent();
}

void SxLayoutComponent::layoutItems()
{
    layout->layoutItems();
    updateSize();
}

void SxLayoutComponent::relayout (int duration, bool force)
{
    // Stops a height animation left from an earlier call, which would go on resizing inner and
    // layout towards an outdated target.
    animator.cancelAllAnimations (true);
    layout->animateLayout (duration, force);

    if (scroller == nullptr)
        return;

    layout->measureHeight (true);
    const int target = layout->totalHeight + 5;
    inner->setPositioner (nullptr);
    sxSetPositioner (*layout, nullptr);

    // Growing content gets its full height at once, so rows moving down are not cut off by the old
    // bounds. A zero duration needs no animation and takes the same way.
    if (inner->getHeight() < target || duration == 0)
    {
        updateSize();
        return;
    }

    // Shrinking (or unchanged): the content follows after the rows moved.
    const int innerWidth = fullWidth ? scroller->getWidth() : scroller->getWidth() - 8;
    // The width is corrected immediately and just the height is left to animate.
    inner->setSize (innerWidth, inner->getHeight());

    if (fullWidth)
        layout->setBounds (0, 0, inner->getWidth(), inner->getHeight());
    else
        layout->setBounds (5, 0, inner->getWidth() - 13, inner->getHeight());

    const auto innerTarget = inner->getBounds().withHeight (target);
    const auto layoutTarget = layout->getBounds().withHeight (target);

    if (duration + 400 <= 5)
    {
        inner->setBounds (innerTarget);
        layout->setBounds (layoutTarget);
        return;
    }

    // Both get the same target height and time, so they shrink together. From 505 to 305 with a
    // duration of 200, this takes 600 ms, 400 longer than the duration given to the rows.
    animator.animateComponent (inner, innerTarget, 1.0f, duration + 400, false, 1.0, 1.0, 9);
    animator.animateComponent (layout, layoutTarget, 1.0f, duration + 400, false, 1.0, 1.0, 9);
}

void SxLayoutComponent::addItem (juce::Component* component, bool ownPosition)
{
    remember (component);
    layout->addItem (component, ownPosition);
}

void SxLayoutComponent::removeItem (juce::Component* component)
{
    // Done before the layout lets go of the component, because the cast needs an object that still
    // exists.
    rows.removeAllInstancesOf (dynamic_cast<SxUpdateComponent*> (component));
    layout->removeItem (component);
}

void SxLayoutComponent::addFullWidthItem (SxComponent* component, bool ownPosition)
{
    remember (component);
    layout->addFullWidthItem (component, ownPosition);
}

void SxLayoutComponent::addTwoItemRow (juce::Component* a, juce::Component* b, bool ownPosition)
{
    // The two halves are remembered separately, so either one is refreshed even if the other
    // cannot be.
    remember (a);
    remember (b);
    layout->addTwoItemRow (a, b, ownPosition);
}

void SxLayoutComponent::insertItemAfter (juce::Component* component, juce::Component* reference, bool ownPosition)
{
    remember (component);
    layout->insertItemAfter (component, reference, ownPosition);
}

void SxLayoutComponent::insertItemBefore (juce::Component* component, juce::Component* reference, bool ownPosition)
{
    remember (component);
    layout->insertItemBefore (component, reference, ownPosition);
}

void SxLayoutComponent::insertItemAtTop (juce::Component* component, bool ownPosition)
{
    remember (component);
    layout->insertItemAtTop (component, ownPosition);
}

void SxLayoutComponent::clearItems()
{
    layout->clearItems();
}

void SxLayoutComponent::setSpaceBefore (juce::Component* component, int pixels)
{
    layout->setSpaceBefore (component, pixels);
}

void SxLayoutComponent::setSpaceAfter (juce::Component* component, int pixels)
{
    layout->setSpaceAfter (component, pixels);
}

void SxLayoutComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    // Children placed directly on this component, outside the layout, are refreshed by update() as
    // well.
    remember (child);
    SxComponent::addAndMakeVisible (child, zOrder);
}

void SxLayoutComponent::update()
{
    // Follows the order in which components were remembered, not their place on screen: a row
    // inserted at the top later is refreshed after the earlier ones.
    for (auto* row : rows)
        row->update();
}
