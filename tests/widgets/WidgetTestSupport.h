#pragma once

// Test helpers for the widget toolkit: a main-component stand-in that
// implements the host services, a hand-driven millisecond clock, and
// synthetic mouse events.

#include "widgets/SxAppHost.h"
#include "widgets/SxClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::test
{
// Implements the host services the widgets call, and records what happened.
class TestHost : public juce::Component,
                 public SxAppHost
{
public:
    TestHost()
    {
        setSize (800, 600);
        SxAppHost::setInstance (this);
    }

    ~TestHost() override
    {
        deleteAllChildren();
        SxAppHost::setInstance (nullptr);
    }

    juce::Component& getHostComponent() override { return *this; }
    juce::PropertiesFile* getSettingsFile() override { return nullptr; }
    bool isBusy() const override { return busy; }

    void controlChanged (juce::Component* control) override { changedControls.add (control); }

    void setOverlayControlsEnabled (bool enabled) override
    {
        controlsEnabled = enabled;
        ++controlSwitches;
    }

    bool controlsEnabled = true;
    int controlSwitches = 0;
    bool busy = false;
    juce::Array<juce::Component*> changedControls;
};

// Installs a clock that only moves when told to, for the lifetime of the
// object. It starts at 1000 ms (0 has a meaning of its own for the animator).
class ManualClock
{
public:
    ManualClock()
    {
        SxClock::setSource ([this] { return now; });
    }

    ~ManualClock() { SxClock::setSource ({}); }

    void advance (juce::int64 ms) { now += ms; }

    juce::int64 now = 1000;
};

// A mouse event for calling a component's handlers directly.
inline juce::MouseEvent makeMouseEvent (juce::Component& eventComponent, juce::Point<float> position,
                                        juce::int64 timeMs, juce::Point<float> downPosition,
                                        juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &eventComponent, &eventComponent, juce::Time (timeMs), downPosition,
                             juce::Time (timeMs), 1, false);
}
} // namespace lumetra::test
