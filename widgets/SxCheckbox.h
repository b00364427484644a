#pragma once

// The image checkbox with a caption at its right.

#include "widgets/SxComponent.h"

class SxCheckboxImageButton;

class SxCheckbox : public SxComponent,
                   public juce::Button::Listener
{
public:
    // The owner (borrowed, may be null) hears controlChanged after a click.
    SxCheckbox (const juce::String& name, const juce::String& caption, SxControlChangedCallback* owner);

    SxControlChangedCallback* owner;

    bool isChecked() const { return checked; }
    // Shows the state; tells nobody.
    void setChecked (bool shouldBeChecked);
    // Fits the width to the caption at a font of min(0.6 x height, 15).
    void sizeToCaption();

    void buttonClicked (juce::Button* button) override;

    SxCheckboxImageButton& getToggle() { return *toggle; }
    juce::Label& getCaption() { return *caption; }

private:
    SxCheckboxImageButton* toggle = nullptr;
    juce::Label* caption = nullptr;
    juce::Image uncheckedPicture, checkedPicture;
    // Kept beside the pictures, which may both be missing.
    bool checked = false;
};
