#pragma once

// The toolkit's component base and the three things it adds to the framework:
//
// 1. Close requests. A modal overlay is asked to close (closeRequested) when
//    the user releases the mouse over a component the overlay blocks, or drops
//    something onto such a component. Presses and all other blocked input keep
//    the framework's usual handling (inputAttemptWhenModal).
//
//    The framework offers no notification for a blocked release: it silently
//    drops the mouse-up of a press that it blocked. What it does do, on every
//    blocked event, is ask the topmost modal component through
//    canModalEventBeSentToComponent whether the event may pass, and on a
//    blocked press or drop it calls that component's inputAttemptWhenModal.
//    SxModalReleaseWatch builds on exactly these two calls:
//      - on a blocked press (inputAttemptWhenModal while a mouse button is
//        down) it remembers the pressed component and the mouse source; a
//        release the framework delivers normally (the modal state ended
//        during the press) ends the watch;
//      - the first time canModalEventBeSentToComponent is asked about that
//        component after the source's buttons went up is the check the
//        framework makes for the mouse-up (it updates the button state right
//        before it delivers the release, with nothing in between); the watch
//        reports it, the modal component calls closeRequested, and answers
//        "blocked", so the release is dropped before it reaches the component
//        or the global mouse listeners;
//      - a drop reaches inputAttemptWhenModal with no button down. Drop
//        targets tell the watch that a drag is over them (SxDropTargetNotice,
//        from fileDragEnter/fileDragMove; the framework calls fileDragMove
//        right before it checks the drop against the modal state), so the
//        attempt can be recognised as a drop and answered with closeRequested
//        instead of the usual handling. The framework delivers the drop when
//        the target is no longer blocked afterwards.
//    Only modal components that take part (every SxComponent, and classes
//    built with SxWithCloseRequests) get close requests; other modal
//    components keep the framework's plain behaviour.
//
// 2. The bounds expression. setBounds with a text stores the text in the
//    component's properties and applies it through juce::RelativeRectangle;
//    getBoundsExpression reads it back. Works for any juce::Component through
//    the free functions sxSetBounds and sxGetBoundsExpression. Text that does
//    not parse is stored but not applied (the framework's parser would
//    crash on it).
//
// 3. Overridable add, size and positioner operations. SxComponent declares
//    addAndMakeVisible, setSize and setPositioner virtual; the toolkit calls
//    them on components it only knows as juce::Component through
//    sxAddAndMakeVisible, sxSetSize and sxSetPositioner, which reach the
//    overrides of Sx components and the framework's operations otherwise.
//    The framework's own internal calls still go to its non-virtual
//    versions.

#include "widgets/SxCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The close-request operation. Empty by default.
class SxCloseRequestTarget
{
public:
    virtual ~SxCloseRequestTarget() = default;
    virtual void closeRequested() {}
};

// Asks a component to close when it takes close requests (the program's own
// way of dismissing an open call-out or pop-over). Nothing for null or for a
// component without the operation.
void sxRequestClose (juce::Component* component);

// Turns blocked releases and drops into close requests; see the top of this
// file. One lives in every component class that may be made modal.
class SxModalReleaseWatch : private juce::MouseListener
{
public:
    SxModalReleaseWatch() = default;
    ~SxModalReleaseWatch() override;

    enum class Attempt
    {
        press,  // a press on a blocked component: keep the usual handling
        drop,   // a drop onto a blocked component: ask for a close instead
        other   // anything else (keyboard focus...): keep the usual handling
    };

    // Call first thing in inputAttemptWhenModal of the modal component.
    Attempt inputAttempt (juce::Component& modal);

    // Call from canModalEventBeSentToComponent: true when this check is the
    // one the framework makes for the release of a watched press. The caller
    // then calls closeRequested and answers false without touching members
    // afterwards (closeRequested may delete the component).
    bool isReleaseOfWatchedPress (const juce::Component* target);

private:
    // While a press is watched, a global mouse listener hears the releases
    // the framework delivers normally (the modal state ended during the
    // press); such a release ends the watch.
    void mouseUp (const juce::MouseEvent&) override { stopWatching(); }
    void stopWatching();

    juce::WeakReference<juce::Component> pressed;
    int sourceIndex = -1;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE (SxModalReleaseWatch)
};

// Gives a framework component class the close request, for toolkit classes
// that derive from a framework class other than juce::Component (the
// call-out box): the same hook as SxComponent's.
template <class FrameworkComponent>
class SxWithCloseRequests : public FrameworkComponent,
                            public SxCloseRequestTarget
{
public:
    using FrameworkComponent::FrameworkComponent;

protected:
    void inputAttemptWhenModal() override
    {
        if (releaseWatch.inputAttempt (*this) == SxModalReleaseWatch::Attempt::drop)
        {
            this->closeRequested();
            return;
        }

        FrameworkComponent::inputAttemptWhenModal();
    }

    bool canModalEventBeSentToComponent (const juce::Component* target) override
    {
        if (releaseWatch.isReleaseOfWatchedPress (target))
        {
            this->closeRequested(); // may delete this component: nothing may follow
            return false;
        }

        return FrameworkComponent::canModalEventBeSentToComponent (target);
    }

private:
    SxModalReleaseWatch releaseWatch;
};

// Drop targets report here that a drag hovers over them, and that it left.
namespace SxDropTargetNotice
{
void dragIsOver (juce::Component& target);
void dragEnded();
juce::Component* componentUnderDrag();
} // namespace SxDropTargetNotice

// A file drop target that keeps SxDropTargetNotice informed. Subclasses that
// override the drag operations call these first.
class SxFileDropTarget : public juce::FileDragAndDropTarget
{
public:
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
};

// Bounds expressions for any component.
void sxSetBounds (juce::Component& component, const juce::String& expression);
juce::String sxGetBoundsExpression (const juce::Component& component);

// Calls that reach the overrides of Sx components.
void sxAddAndMakeVisible (juce::Component& parent, juce::Component* child, int zOrder = -1);
void sxSetSize (juce::Component& component, int width, int height);
void sxSetPositioner (juce::Component& component, juce::Component::Positioner* positioner);

class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback,
                    public SxCloseRequestTarget
{
public:
    explicit SxComponent (const juce::String& componentName = {});

    // Deletes every child (last to first), then the members and bases.
    ~SxComponent() override;

    // Not owned; nothing in the program assigns it.
    SxModelInputCallback* modelInputCallback = nullptr;

    void update() override {}

    // Tells modelInputCallback, when set.
    void closeRequested() override;

    using juce::Component::setBounds;
    void setBounds (const juce::String& expression);
    void setBounds (const char* expression) { setBounds (juce::String (expression)); }
    juce::String getBoundsExpression() const;

    virtual void addAndMakeVisible (juce::Component* child, int zOrder = -1);
    void addAndMakeVisible (juce::Component& child, int zOrder = -1) { addAndMakeVisible (&child, zOrder); }
    virtual void setSize (int newWidth, int newHeight);
    virtual void setPositioner (juce::Component::Positioner* newPositioner);

protected:
    void inputAttemptWhenModal() override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    SxModalReleaseWatch releaseWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};
