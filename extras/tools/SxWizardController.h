#pragma once

#include "widgets/SxComponent.h"

// A one-time picture overlay: a dark veil over the whole main component with
// one picture framed in the middle. It opens only while its settings key
// ("SxWizardControllerShouldOpen_" + name) reads true (a missing key does),
// empties that key when it opens, and closes and deletes itself on the first
// mouse press.
class SxWizardController : public SxComponent
{
public:
    // Opens the overlay over the host's main component when the key says so
    // or `force` is set, and returns it (it deletes itself when it closes:
    // keep no pointer past that). Returns null, creating nothing, when it
    // should not open or there is no host.
    static SxWizardController* openIfDue (const juce::Image& picture, const juce::String& name, bool force);

    static juce::String settingsKeyFor (const juce::String& name);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    juce::Image wizardPicture;

private:
    SxWizardController() = default;
};
