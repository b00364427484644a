#pragma once

// The content of the preferences dialog: where saved pictures go, tooltips,
// the canvas background colour, and rebuilding the built-in presets. Every
// change is written to the settings file at once.

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

class SxCheckbox;
class SxImageButton;
class SxLabelColorPicker;
class SxThreeImageButton;

class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();
    ~SxPreferenceComponent() override;

    // The canvas background; the colour chip is bound to it.
    SxPixel backgroundColour;

    void controlChanged (juce::Component* control) override;
    void buttonClicked (juce::Button* button) override;
    void colourPicked (SxColorPicker*, SxPixel) override {}

    SxCheckbox& getImageLocationCheckbox() { return *imageLocation; }
    SxCheckbox& getSaveLocationCheckbox() { return *saveLocation; }
    SxCheckbox& getTooltipsCheckbox() { return *tooltips; }
    SxLabelColorPicker& getColourChip() { return *colourChip; }
    SxImageButton& getRebuildButton() { return *rebuildButton; }
    SxThreeImageButton& getDoneButton() { return *doneButton; }

private:
    void chooseLocation (bool useImageLocation);

    SxCheckbox* imageLocation = nullptr;
    SxCheckbox* saveLocation = nullptr;
    SxCheckbox* tooltips = nullptr;
    SxLabelColorPicker* colourChip = nullptr;
    SxImageButton* rebuildButton = nullptr;
    SxThreeImageButton* doneButton = nullptr;
};
