#pragma once

// Panel rows that edit a small palette in place: a caption over five or six
// colour chips bound to the owner's colours, or over seven plain colour
// buttons the owner takes a colour from. The chips and buttons are spread
// evenly across the row.

#include "extras/widgets/SxColorButtons.h"
#include "widgets/SxComponent.h"

#include <array>

// The rows of colour chips: a pick writes the chip's colour variable (when
// it changed), tells changeCallback the row and shows every variable again.
template <int N>
class SxLabelColorPickersRow : public SxComponent,
                               public juce::Button::Listener,
                               public SxColorPickerCallback
{
public:
    void setTooltipOfAll (const juce::String& text);

    void colourPicked (SxColorPicker* chip, SxPixel colour) override;
    void buttonClicked (juce::Button*) override;
    // Every chip from its variable (a chip without one keeps its colour).
    void update() override;

    std::array<SxColorPicker*, N> pickers {};
    SxControlChangedCallback* changeCallback = nullptr;
    std::array<SxPixel*, N> targets {};

protected:
    SxLabelColorPickersRow (const juce::String& name, const juce::String& caption, const std::array<SxPixel*, N>& targets,
                            bool dialogMode, const char* bounds);
};

class SxLabelFiveColorPickers : public SxLabelColorPickersRow<5>
{
public:
    SxLabelFiveColorPickers (const juce::String& name, const juce::String& caption, SxPixel* target1,
                             SxPixel* target2, SxPixel* target3, SxPixel* target4, SxPixel* target5, bool dialogMode);

    void setTarget1 (SxPixel* t) { targets[0] = t; }
    void setTarget2 (SxPixel* t) { targets[1] = t; }
    void setTarget3 (SxPixel* t) { targets[2] = t; }
    void setTarget4 (SxPixel* t) { targets[3] = t; }
    void setTarget5 (SxPixel* t) { targets[4] = t; }

    // Chips 23 x 23 at y 25; with b = (width - 125) / 4 at x 11, b + 33,
    // 2b + 55, 3b + 77, 4b + 99.
    void resized() override;
};

class SxLabelSixColorPickers : public SxLabelColorPickersRow<6>
{
public:
    SxLabelSixColorPickers (const juce::String& name, const juce::String& caption, SxPixel* target1,
                            SxPixel* target2, SxPixel* target3, SxPixel* target4, SxPixel* target5, SxPixel* target6,
                            bool dialogMode);

    void setTarget1 (SxPixel* t) { targets[0] = t; }
    void setTarget2 (SxPixel* t) { targets[1] = t; }
    void setTarget3 (SxPixel* t) { targets[2] = t; }
    void setTarget4 (SxPixel* t) { targets[3] = t; }
    void setTarget5 (SxPixel* t) { targets[4] = t; }
    void setTarget6 (SxPixel* t) { targets[5] = t; }

    void setTooltip (const juce::String& text) { setTooltipOfAll (text); }

    // With b = (width - 148) / 5 at x 11, b + 34, 2b + 57, 3b + 80, 4b + 103,
    // 5b + 124.
    void resized() override;
};

class SxLabelSevenColorButton : public SxComponent,
                                public juce::Button::Listener
{
public:
    // The buttons take the list's colours, opaque, once.
    SxLabelSevenColorButton (const juce::String& name, const juce::String& caption, SxPixel* colours);

    void setTarget1 (SxPixel* t) { targets[0] = t; }
    void setTarget2 (SxPixel* t) { targets[1] = t; }
    void setTarget3 (SxPixel* t) { targets[2] = t; }
    void setTarget4 (SxPixel* t) { targets[3] = t; }
    void setTarget5 (SxPixel* t) { targets[4] = t; }
    void setTarget6 (SxPixel* t) { targets[5] = t; }
    void setTarget7 (SxPixel* t) { targets[6] = t; }

    // The tooltip of the first button.
    void setTooltip (const juce::String& text);

    // Tells changeCallback the clicked button.
    void buttonClicked (juce::Button* button) override;
    void update() override {}

    // With b = (width - 171) / 6 at x 11, b + 34, 2b + 57, 3b + 80, 4b + 103,
    // 5b + 126, 6b + 149.
    void resized() override;

    std::array<SxColorButton*, 7> buttons {};
    SxControlChangedCallback* changeCallback = nullptr;
    std::array<SxPixel*, 7> targets {};
};
