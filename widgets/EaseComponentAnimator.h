#pragma once

// Moves, resizes and fades components along one of 18 easing curves, one
// task per component, ticking every 10 ms on the message thread. Time comes
// from SxClock, so tests can drive the ticks themselves.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The easing curves, numbered 0-17 (see the .cpp); t the time, b the start
// value, c the change, d the duration. Any other type gives 0.
float easeValue (int type, float t, float b, float c, float d);

// One running animation.
class EaseComponentAnimatorAnimationTask
{
public:
    // A snapshot of the animated component, drawn in its place while the
    // component itself is hidden (fades that end hidden).
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& source);
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);
    virtual ~EaseComponentAnimatorAnimationTask();

    virtual void reset (const juce::Rectangle<int>& finalBounds, float finalAlpha, int milliseconds,
                        bool useProxy, double startSpeed, double endSpeed, int easingType);

    // True while the task is still running.
    virtual bool useTimeslice (int elapsedMilliseconds);

    virtual void moveToFinalDestination();

    juce::WeakReference<juce::Component> component;
    std::unique_ptr<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    double destAlpha = 1.0;
    int msElapsed = 0;
    int msTotal = 1;
    double left = 0, top = 0, right = 0, bottom = 0, alpha = 1.0;
    bool isMoving = false;
    bool isChangingAlpha = false;
    int easingType = 0;

protected:
    // The step shared with the linked variant: with a linked component the
    // bottom edge follows that component's top edge.
    bool timeslice (int elapsedMilliseconds, juce::Component* linked);
    void finish (juce::Component* linked);
};

// A task whose bottom edge stays on the top edge of another component.
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component,
                                                                  juce::Component* linked);

    bool useTimeslice (int elapsedMilliseconds) override;
    void moveToFinalDestination() override;

    // Fixed when the task is created; the caller keeps it alive.
    juce::Component* linkedComponent;
};

class EaseComponentAnimator : public juce::ChangeBroadcaster,
                              private juce::Timer
{
public:
    EaseComponentAnimator();
    virtual ~EaseComponentAnimator();

    // Starts (or restarts from the current bounds and alpha) the component's
    // task. The speeds have no effect. Removes the component's relative
    // positioner: it no longer follows its bounds expression.
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   float finalAlpha, int milliseconds, bool useProxy,
                                   double startSpeed, double endSpeed, int easingType);

    void fadeOut (juce::Component* component, int milliseconds);
    void fadeIn (juce::Component* component, int milliseconds);

    void cancelAnimation (juce::Component* component, bool moveToFinalPosition);
    void cancelAllAnimations (bool moveToFinalPositions);

    juce::Rectangle<int> getComponentDestination (juce::Component* component);
    bool isAnimating (juce::Component* component) const;
    bool isAnimatingAnything() const { return ! tasks.empty(); }
    EaseComponentAnimatorAnimationTask* findTaskFor (juce::Component* component) const;

    // One 10 ms step (the timer's; tests call it directly).
    void tick();
    bool isTicking() const { return isTimerRunning(); }

protected:
    void startTask (juce::Component* component, const juce::Rectangle<int>& finalBounds, float finalAlpha,
                    int milliseconds, bool useProxy, double startSpeed, double endSpeed, int easingType,
                    juce::Component* linked);

private:
    void timerCallback() override { tick(); }

    std::vector<std::unique_ptr<EaseComponentAnimatorAnimationTask>> tasks;
    juce::int64 lastTime = 0;

    JUCE_DECLARE_NON_COPYABLE (EaseComponentAnimator)
};

class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    // As animateComponent, but a new task keeps the component's bottom edge on
    // linked's top edge (an existing task keeps its own linked component).
    // The component's positioner is left alone.
    virtual void animateLinked (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                float finalAlpha, int milliseconds, bool useProxy, double startSpeed,
                                double endSpeed, int easingType, juce::Component* linked);

    juce::Component* getLastLinkedComponent() const { return lastLinked; }

private:
    juce::Component* lastLinked = nullptr;
};
