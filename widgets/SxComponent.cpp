/*
 * Turns blocked mouse releases and file drops into close requests for modal components, and
 * carries bounds expressions and add, size and positioner calls to components. A blocked press
 * stores the pressed component and its mouse source in the release watch; later modal checks are
 * compared with that record until the button is up, and then closeRequested runs. Drops take
 * another path: drop targets write one weak pointer shared by all components, and a blocked
 * attempt that finds it set counts as a drop. The watch must be cleared before closeRequested,
 * which may destroy its owner.
 */
#include "widgets/SxComponent.h"
#include "widgets/SxAlertSound.h"

namespace
{
// The property under which a component keeps its bounds expression.
const juce::Identifier boundsExpressionKey ("SxBoundsExpression");

juce::WeakReference<juce::Component>& dragTarget()
{
    // One weak reference serves the whole program, created on first use. It turns null when the
    // target component is deleted, so a drag that ends with its target gone leaves no dangling
    // pointer.
    static juce::WeakReference<juce::Component> target;
    return target;
}

bool isBlockedBy (const juce::Component& modal, const juce::Component* c)
{
    // The framework has already found the event blocked; this only tells
    // the blocked component apart (asking the modal component again would
    // re-enter canModalEventBeSentToComponent).
    return c != nullptr && c != &modal && ! modal.isParentOf (c)
        && juce::Component::getCurrentlyModalComponent() == &modal;
}
} // namespace

//==============================================================================
void sxRequestClose (juce::Component* component)
{
    if (auto* target = dynamic_cast<SxCloseRequestTarget*> (component))
        target->closeRequested();
}

SxModalReleaseWatch::Attempt SxModalReleaseWatch::inputAttempt (juce::Component& modal)
{
    // A press: the framework has already set the source's button state and
    // keeps the pressed component under the mouse until the release.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        // isDragging is true as soon as a button is held, even before the mouse has moved.
        if (source.isDragging() && isBlockedBy (modal, source.getComponentUnderMouse()))
        {
            pressed = source.getComponentUnderMouse();
            sourceIndex = source.getIndex();

            // A second blocked press overwrites the record, but the flag keeps the listener
            // registered once, so one removal in stopWatching is enough.
            if (! listening)
            {
                juce::Desktop::getInstance().addGlobalMouseListener (this);
                listening = true;
            }

            return Attempt::press;
        }
    }

    if (auto* target = SxDropTargetNotice::componentUnderDrag())
    {
        if (isBlockedBy (modal, target))
        {
            // Forget the target at once, or the next blocked attempt, such as a keyboard one,
            // would be taken for the same drop again.
            SxDropTargetNotice::dragEnded();
            return Attempt::drop;
        }
    }

    return Attempt::other;
}

SxModalReleaseWatch::~SxModalReleaseWatch()
{
    // The desktop keeps a plain pointer to its global listeners, so the watch has to unregister
    // before it goes.
    stopWatching();
}

void SxModalReleaseWatch::stopWatching()
{
    // Can run with nothing being watched: the fields are just reset and the listener flag guards
    // the removal.
    pressed = nullptr;
    sourceIndex = -1;

    if (listening)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        listening = false;
    }
}

bool SxModalReleaseWatch::isReleaseOfWatchedPress (const juce::Component* target)
{
    // An index of -1 means that no press is being watched.
    if (sourceIndex < 0)
        return false;

    auto* source = juce::Desktop::getInstance().getMouseSource (sourceIndex);

    if (pressed == nullptr || source == nullptr)
    {
        // The pressed component went away: its release will never be checked.
        stopWatching();
        return false;
    }

    // Drag events of the same press ask about the same component while the button is still down.
    // They get false here and the watch goes on, as it does for checks about other components.
    if (target != pressed.get() || source->isDragging())
        return false;

    // Clear the record first: the caller may delete this object on a true result, and one release
    // must be reported only once.
    stopWatching();
    return true;
}

//==============================================================================
namespace SxDropTargetNotice
{
void dragIsOver (juce::Component& target) { dragTarget() = &target; }
void dragEnded() { dragTarget() = nullptr; }
juce::Component* componentUnderDrag() { return dragTarget().get(); }
} // namespace SxDropTargetNotice

void SxFileDropTarget::fileDragEnter (const juce::StringArray&, int, int)
{
    // The drop interface is not itself a component, so this casts across to the object's component
    // side; a target without one reports nothing.
    if (auto* c = dynamic_cast<juce::Component*> (this))
        SxDropTargetNotice::dragIsOver (*c);
}

void SxFileDropTarget::fileDragMove (const juce::StringArray&, int, int)
{
    // Reporting on every move also restores the target if it was cleared while the drag was still
    // over it.
    if (auto* c = dynamic_cast<juce::Component*> (this))
        SxDropTargetNotice::dragIsOver (*c);
}

void SxFileDropTarget::fileDragExit (const juce::StringArray&)
{
    // Compare first, so that a late exit from one target does not erase another that has been
    // entered meanwhile.
    if (SxDropTargetNotice::componentUnderDrag() == dynamic_cast<juce::Component*> (this))
        SxDropTargetNotice::dragEnded();
}

//==============================================================================
// True when each of the four coordinates parses. The framework's rectangle
// parser asserts and then crashes on a syntax error, so text that does not
// parse is kept but never handed to it.
static bool isReadableBoundsExpression (const juce::String& expression)
{
    // Only commas outside brackets separate coordinates: "0, 0, max (a, b), 9" gives four parts,
    // not five.
    juce::StringArray parts;
    int depth = 0, start = 0;

    for (int i = 0; i < expression.length(); ++i)
    {
        const auto c = expression[i];

        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0)
        {
            parts.add (expression.substring (start, i));
            start = i + 1;
        }
    }

    parts.add (expression.substring (start));

    // Parts beyond the fourth are not examined. "1, , 3, 4" fails on its blank second part, while
    // "1, 2, 3," passes because its blank part is the last one.
    for (int i = 0; i < juce::jmin (4, parts.size()); ++i)
    {
        // A blank coordinate reads as 0 only at the very end of the text.
        if (parts[i].trim().isEmpty())
        {
            if (i < parts.size() - 1)
                return false;

            continue;
        }

        // This constructor reports a syntax error through the string.
        juce::String error;
        juce::Expression coordinate (parts[i], error);

        if (error.isNotEmpty())
            return false;
    }

    return true;
}

void sxSetBounds (juce::Component& component, const juce::String& expression)
{
    component.getProperties().set (boundsExpressionKey, expression);

    if (isReadableBoundsExpression (expression))
        juce::RelativeRectangle (expression).applyToComponent (component);
}

juce::String sxGetBoundsExpression (const juce::Component& component)
{
    // A component that never had an expression yields an empty string.
    return component.getProperties()[boundsExpressionKey].toString();
}

void sxAddAndMakeVisible (juce::Component& parent, juce::Component* child, int zOrder)
{
    if (auto* sx = dynamic_cast<SxComponent*> (&parent))
        sx->addAndMakeVisible (child, zOrder);
    else
        parent.addAndMakeVisible (child, zOrder);
}

void sxSetSize (juce::Component& component, int width, int height)
{
    if (auto* sx = dynamic_cast<SxComponent*> (&component))
        sx->setSize (width, height);
    else
        component.setSize (width, height);
}

void sxSetPositioner (juce::Component& component, juce::Component::Positioner* positioner)
{
    if (auto* sx = dynamic_cast<SxComponent*> (&component))
        sx->setPositioner (positioner);
    else
        component.setPositioner (positioner);
}

//==============================================================================
SxComponent::SxComponent (const juce::String& componentName)
{
    sxInstallQuietDefaultLookAndFeel();
    setName (componentName);
}

SxComponent::~SxComponent()
{
    // Children held in members of a derived class are already destroyed and detached by now. What
    // remains is deleted here, so a child still attached must be heap-allocated and owned by
    // nobody else.
    deleteAllChildren();
}

void SxComponent::closeRequested()
{
    if (modelInputCallback != nullptr)
        modelInputCallback->notify (this);
}

void SxComponent::setBounds (const juce::String& expression)
{
    sxSetBounds (*this, expression);
}

juce::String SxComponent::getBoundsExpression() const
{
    return sxGetBoundsExpression (*this);
}

void SxComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    // The qualified name picks the framework's version; an unqualified call would come back to
    // this virtual method and recurse without end. The next two methods do the same.
    juce::Component::addAndMakeVisible (child, zOrder);
}

void SxComponent::setSize (int newWidth, int newHeight)
{
    juce::Component::setSize (newWidth, newHeight);
}

void SxComponent::setPositioner (juce::Component::Positioner* newPositioner)
{
    juce::Component::setPositioner (newPositioner);
}

void SxComponent::inputAttemptWhenModal()
{
    if (releaseWatch.inputAttempt (*this) == SxModalReleaseWatch::Attempt::drop)
    {
        closeRequested();
        return;
    }

    juce::Component::inputAttemptWhenModal();
}

bool SxComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    if (releaseWatch.isReleaseOfWatchedPress (target))
    {
        closeRequested(); // may delete this component: nothing may follow
        return false;
    }

    return false;
}
