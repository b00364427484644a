/*
 * Moves and fades JUCE components over time, one task per component, along a choice of easing
 * curves. Starting an animation finds or creates the component's task, records the start and end
 * state in it and starts a 10 ms timer if none is running. Each tick hands the elapsed time to the
 * tasks, which set eased bounds and alpha and are dropped once they report that they are done. A
 * task may animate a snapshot in place of the real component, which is then hidden until the end.
 * A linked task takes its bottom edge from another component's top.
 */
#include "widgets/EaseComponentAnimator.h"

#include "widgets/SxClock.h"
#include "widgets/SxComponent.h"

#include <cmath>

//==============================================================================
// Robert Penner's easing equations, computed in floats.
namespace
{
constexpr float pi = 3.14159265358979f;

// Four parabolas that meet at full height. 7.5625 is 2.75 squared, so the first reaches exactly c
// at t = 1 / 2.75. Each later one is centred in its own stretch, and its added constant makes the
// ends come back to 1: the second runs 0.5 / 2.75 either side of its centre, giving 0.25 + 0.75.
float bounceOut (float t, float b, float c, float d)
{
    t /= d;

    if (t < 1.0f / 2.75f)
        return c * (7.5625f * t * t) + b;

    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }

    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }

    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

// The out curve played backwards in time and upside down, so the small bounces come first.
float bounceIn (float t, float b, float c, float d)
{
    return c - bounceOut (d - t, 0.0f, c, d) + b;
}
} // namespace

// t is the elapsed time, b the start value, c the change and d the duration, with t expected in 0
// to d. The callers pass end minus start as c, not the end itself. The type numbers are part of
// the interface: fadeOut passes 1 and fadeIn passes 0.
float easeValue (int type, float t, float b, float c, float d)
{
    switch (type)
    {
        case 0: // sine in
            return -c * std::cos (t / d * (pi / 2.0f)) + c + b;

        case 1: // sine out
            return c * std::sin (t / d * (pi / 2.0f)) + b;

        case 2: // sine in-out
            return -c / 2.0f * (std::cos (pi * t / d) - 1.0f) + b;

        case 3: // quadratic in
            t /= d;
            return c * t * t + b;

        case 4: // quadratic out
            t /= d;
            return -c * t * (t - 2.0f) + b;

        case 5: // quadratic in-out
            // Dividing by half the duration makes t run from 0 to 2, with each half of the curve
            // covering c / 2. At three quarters of the time t is 1.5, then 0.5 after the shift,
            // and the result is 0.875 c + b.
            t /= d / 2.0f;
            if (t < 1.0f)
                return c / 2.0f * t * t + b;
            t -= 1.0f;
            return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;

        case 6: // circular in
            t /= d;
            // The root needs t no greater than 1, which timeslice ensures by finishing the task
            // once progress reaches 1.
            return -c * (std::sqrt (1.0f - t * t) - 1.0f) + b;

        case 7: // circular out
            t = t / d - 1.0f;
            return c * std::sqrt (1.0f - t * t) + b;

        case 8: // circular in-out
            t /= d / 2.0f;
            if (t < 1.0f)
                return -c / 2.0f * (std::sqrt (1.0f - t * t) - 1.0f) + b;
            t -= 2.0f;
            return c / 2.0f * (std::sqrt (1.0f - t * t) + 1.0f) + b;

        case 9: // back in
        {
            // This constant makes the curve dip about 10% of c below the start before it rises, so
            // bounds eased with it briefly leave the span between start and end.
            const float s = 1.70158f;
            t /= d;
            return c * t * t * ((s + 1.0f) * t - s) + b;
        }

        case 10: // back out
        {
            const float s = 1.70158f;
            t = t / d - 1.0f;
            return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
        }

        case 11: // back in-out
        {
            // Each half covers only c / 2, so the constant is enlarged to keep the overshoot at
            // about 10% of the whole change.
            const float s = 1.70158f * 1.525f;
            t /= d / 2.0f;
            if (t < 1.0f)
                return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
            t -= 2.0f;
            return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
        }

        case 12: // elastic in
        {
            // The formula does not quite vanish here: at t = 0 it would be off by c / 2048, so the
            // start is returned directly.
            if (t == 0.0f)
                return b;
            t /= d;
            if (t == 1.0f)
                return b + c;
            const float p = d * 0.3f, a = c, s = p / 4.0f;
            t -= 1.0f;
            return -(a * std::pow (2.0f, 10.0f * t) * std::sin ((t * d - s) * (2.0f * pi) / p)) + b;
        }

        case 13: // elastic out
        {
            if (t == 0.0f)
                return b;
            t /= d;
            // Here the decaying wave would still leave c / 2048 at the end, so the exact end value
            // is returned.
            if (t == 1.0f)
                return b + c;
            const float p = d * 0.3f, a = c, s = p / 4.0f;
            return a * std::pow (2.0f, -10.0f * t) * std::sin ((t * d - s) * (2.0f * pi) / p) + c + b;
        }

        case 14: // elastic in-out
        {
            if (t == 0.0f)
                return b;
            t /= d / 2.0f;
            if (t == 2.0f)
                return b + c;
            const float p = d * 0.45f, a = c, s = p / 4.0f;
            // After the shift t runs from -1 to 1. The growing wave serves the negative half and
            // the decaying one the rest, and both give b + c / 2 at 0.
            t -= 1.0f;
            if (t < 0.0f)
                return -0.5f * (a * std::pow (2.0f, 10.0f * t) * std::sin ((t * d - s) * (2.0f * pi) / p)) + b;
            return a * std::pow (2.0f, -10.0f * t) * std::sin ((t * d - s) * (2.0f * pi) / p) * 0.5f + c + b;
        }

        case 15: // bounce in
            return bounceIn (t, b, c, d);

        case 16: // bounce out
            return bounceOut (t, b, c, d);

        case 17: // bounce in-out
            // Each half runs a whole bounce at double speed and half height. At t = d / 2 the
            // first gives c / 2 and the second starts from there, so there is no jump.
            if (t < d / 2.0f)
                return bounceIn (t * 2.0f, 0.0f, c, d) * 0.5f + b;
            return bounceOut (t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;

        default:
            return 0.0f;
    }
}

//==============================================================================
EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& source)
{
    // The snapshot leaves out the component's own alpha, which is why it is set on the proxy below
    // and applied just once.
    image = source.createComponentSnapshot (source.getLocalBounds(), false, 1.0f);

    setBounds (source.getBounds());
    setTransform (source.getTransform());
    setAlpha (source.getAlpha());
    // Clicks pass through the picture to whatever lies under it.
    setInterceptsMouseClicks (false, false);

    // The proxy joins the same parent, or becomes a desktop window with the source's style flags,
    // so that the copied bounds mean the same place.
    if (auto* parent = source.getParentComponent())
        parent->addAndMakeVisible (this);
    else if (source.isOnDesktop() && source.getPeer() != nullptr)
        addToDesktop (source.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);

    setVisible (true);
    toBehind (&source);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight(), false);
}

//==============================================================================
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c)
    : component (c)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask()
{
    proxy.reset();
}

// Restarts the task from where the component is now, also when it was already running. Any earlier
// proxy is dropped first.
void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, float finalAlpha,
                                                int milliseconds, bool useProxy, double, double, int type)
{
    auto* c = component.get();

    if (c == nullptr)
        return;

    msElapsed = 0;
    // At least 1 ms, so that timeslice never divides by zero.
    msTotal = juce::jmax (1, milliseconds);
    destination = finalBounds;
    destAlpha = (double) finalAlpha;
    isMoving = finalBounds != c->getBounds();
    isChangingAlpha = finalAlpha != c->getAlpha();

    left = c->getX();
    top = c->getY();
    right = c->getX() + c->getWidth();
    bottom = c->getY() + c->getHeight();
    alpha = c->getAlpha();
    easingType = type;

    proxy.reset();

    if (useProxy)
        proxy = std::make_unique<ProxyComponent> (*c);

    // With a proxy the real component is hidden, as otherwise both would show. Without one it is
    // made visible, even if it was hidden before.
    c->setVisible (! useProxy);
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsed)
{
    return timeslice (elapsed, nullptr);
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    finish (nullptr);
}

// Advances the animation and returns whether the task should live on. The proxy is moved if there
// is one, so the real component keeps its old bounds until finish.
bool EaseComponentAnimatorAnimationTask::timeslice (int elapsed, juce::Component* linked)
{
    juce::Component* target = proxy != nullptr ? static_cast<juce::Component*> (proxy.get()) : component.get();

    if (target == nullptr)
    {
        moveToFinalDestination();
        return false;
    }

    msElapsed += elapsed;
    const double progress = msElapsed / (double) msTotal;

    if (progress < 0.0 || progress >= 1.0)
    {
        // The end state is set directly instead of being eased, so rounding cannot leave the
        // component a pixel off. No linked component is passed here, as the linked task has its
        // own moveToFinalDestination that supplies it.
        moveToFinalDestination();
        return false;
    }

    bool busy = false;

    if (isMoving)
    {
        const float t = (float) msElapsed, d = (float) msTotal;
        auto e = [&] (double start, int end)
        { return easeValue (easingType, t, (float) start, (float) end - (float) start, d); };

        const int x = (int) e (left, destination.getX());
        const int y = (int) e (top, destination.getY());
        int w, h;

        if (linked == nullptr)
        {
            // The edges are eased, not the width. Left and top are cut to whole pixels and right
            // and bottom rounded up, so at positive positions the rectangle covers the exact one:
            // 10.6 to 110.2 becomes 10 to 111, a width of 101.
            const int r = (int) std::ceil (e (right, destination.getRight()));
            const int btm = (int) std::ceil (e (bottom, destination.getBottom()));
            w = r - x;
            h = btm - y;
        }
        else
        {
            const int r = (int) e (right, destination.getRight());
            w = r - x;
            // The height reaches to the linked component's present top, so the two stay joined
            // while that one moves as well.
            h = linked->getY() - y;
        }

        const juce::Rectangle<int> now (x, y, w, h);

        if (now != destination)
        {
            target->setBounds (now);
            busy = true;
        }
    }

    if (isChangingAlpha)
    {
        target->setAlpha (easeValue (easingType, (float) msElapsed, (float) alpha,
                                     (float) (destAlpha - alpha), (float) msTotal));
        return true;
    }

    return busy;
}

// Puts the end state on the real component, never on the proxy, which goes away with the task.
void EaseComponentAnimatorAnimationTask::finish (juce::Component* linked)
{
    auto* c = component.get();

    if (c == nullptr)
        return;

    c->setAlpha ((float) destAlpha);

    if (linked == nullptr)
        c->setBounds (destination);
    else
        c->setBounds (destination.getX(), destination.getY(), destination.getWidth(),
                      linked->getY() - destination.getY());

    // reset hid the component for the proxy, so it is shown again here, unless it has faded out to
    // nothing.
    if (proxy != nullptr)
        c->setVisible (destAlpha > 0.0);
}

//==============================================================================
EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* c, juce::Component* linked)
    : EaseComponentAnimatorAnimationTask (c), linkedComponent (linked)
{
}

bool EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::useTimeslice (int elapsed)
{
    return timeslice (elapsed, linkedComponent);
}

void EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::moveToFinalDestination()
{
    finish (linkedComponent);
}

//==============================================================================
EaseComponentAnimator::EaseComponentAnimator() = default;

// The timer stops first, so no tick can run on tasks that are being destroyed.
EaseComponentAnimator::~EaseComponentAnimator()
{
    stopTimer();
    tasks.clear();
}

void EaseComponentAnimator::animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                              float finalAlpha, int milliseconds, bool useProxy,
                                              double startSpeed, double endSpeed, int easingType)
{
    if (component == nullptr)
        return;

    sxSetPositioner (*component, nullptr);
    startTask (component, finalBounds, finalAlpha, milliseconds, useProxy, startSpeed, endSpeed, easingType, nullptr);
}

void EaseComponentAnimator::startTask (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                       float finalAlpha, int milliseconds, bool useProxy, double startSpeed,
                                       double endSpeed, int easingType, juce::Component* linked)
{
    // A component already being animated keeps its task and is given a new goal. That is why
    // listeners are told only when a task is added.
    auto* task = findTaskFor (component);

    if (task == nullptr)
    {
        if (linked != nullptr)
            tasks.push_back (std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask> (component, linked));
        else
            tasks.push_back (std::make_unique<EaseComponentAnimatorAnimationTask> (component));

        task = tasks.back().get();
        sendChangeMessage();
    }

    task->reset (finalBounds, finalAlpha, milliseconds, useProxy, startSpeed, endSpeed, easingType);

    if (! isTimerRunning())
    {
        // Set as the timer starts, so the first tick counts from now and not from the end of some
        // earlier animation.
        lastTime = SxClock::now();
        startTimer (10);
    }
}

// The fade plays on a proxy, so the component itself can be hidden at once below. When the fade
// ends finish leaves its alpha at 0, so making it visible again is not enough to show it; fadeIn
// raises the alpha too.
void EaseComponentAnimator::fadeOut (juce::Component* component, int milliseconds)
{
    if (component == nullptr)
        return;

    // Aiming at the pending destination lets a move under way carry on during the fade.
    if (component->isShowing() && milliseconds > 0)
        animateComponent (component, getComponentDestination (component), 0.0f, milliseconds, true, 1.0, 1.0, 1);

    component->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* component, int milliseconds)
{
    if (component == nullptr || (component->isVisible() && component->getAlpha() == 1.0f))
        return;

    // Alpha goes to 0 before the component becomes visible, so it does not flash at full strength.
    // reset then reads this 0 as the starting alpha.
    component->setAlpha (0.0f);
    component->setVisible (true);
    animateComponent (component, getComponentDestination (component), 1.0f, milliseconds, false, 1.0, 1.0, 0);
}

void EaseComponentAnimator::cancelAnimation (juce::Component* component, bool moveToFinalPosition)
{
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
    {
        if ((*it)->component.get() == component)
        {
            if (moveToFinalPosition)
                (*it)->moveToFinalDestination();

            // The base of a reverse iterator points one past its element: for the task at index 2
            // it is 3, and stepping on once gives 2. The erase invalidates the iterator, so the
            // loop must be left straight away.
            tasks.erase (std::next (it).base());
            sendChangeMessage();
            return;
        }
    }
}

void EaseComponentAnimator::cancelAllAnimations (bool moveToFinalPositions)
{
    if (tasks.empty())
        return;

    if (moveToFinalPositions)
        for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
            (*it)->moveToFinalDestination();

    tasks.clear();
    sendChangeMessage();
}

// Where the component will end up: the goal of its running task, or its present bounds when it has
// none. Null gives an empty rectangle.
juce::Rectangle<int> EaseComponentAnimator::getComponentDestination (juce::Component* component)
{
    if (auto* task = findTaskFor (component))
        return task->destination;

    return component != nullptr ? component->getBounds() : juce::Rectangle<int>();
}

bool EaseComponentAnimator::isAnimating (juce::Component* component) const
{
    return findTaskFor (component) != nullptr;
}

EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor (juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;

    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        if ((*it)->component.get() == component)
            return it->get();

    return nullptr;
}

void EaseComponentAnimator::tick()
{
    const auto now = SxClock::now();

    if (lastTime == 0 || lastTime == now)
        lastTime = now;

    const int elapsed = (int) (now - lastTime);

    // Walking from the back means erasing a task does not shift those still to be visited.
    for (int i = (int) tasks.size(); --i >= 0;)
    {
        // Moving a component runs its own callbacks, which may cancel tasks and shorten the list
        // during the loop, so the index is checked again.
        if (i >= (int) tasks.size())
            continue;

        if (! tasks[(size_t) i]->useTimeslice (elapsed))
        {
            tasks.erase (tasks.begin() + i);
            sendChangeMessage();
        }
    }

    lastTime = now;

    // The timer runs only while there are tasks; startTask starts it again.
    if (tasks.empty())
        stopTimer();
}

//==============================================================================
void EaseComponentAnimatorLinkedBottomToTopComponent::animateLinked (juce::Component* component,
                                                                     const juce::Rectangle<int>& finalBounds,
                                                                     float finalAlpha, int milliseconds, bool useProxy,
                                                                     double startSpeed, double endSpeed,
                                                                     int easingType, juce::Component* linked)
{
    if (component == nullptr)
        return;

    // Without a linked component the task is a plain one.
    lastLinked = linked;
    // Goes straight to startTask, so the positioner step in animateComponent is not taken here.
    startTask (component, finalBounds, finalAlpha, milliseconds, useProxy, startSpeed, endSpeed, easingType, linked);
}
