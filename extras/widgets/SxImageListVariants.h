#pragma once

// Two variants of the sliding content picker:
//   SxColorPickerImageList   its panel carries a captioned colour chip above
//                            the grid, so that a picture and a colour are
//                            chosen in one place;
//   MultiSelectionImageList  clicking grid pictures toggles them in a set of
//                            selected names instead of choosing one and
//                            closing.

#include "widgets/GenericImageList.h"

class SxLabelColorPicker;

class SxColorPickerImageList : public GenericImageList
{
public:
    // The first text is not applied. colourTarget: the owner's colour
    // (borrowed) that the chip edits.
    SxColorPickerImageList (const juce::String& text, const juce::String& chipCaption, SxPixel* colourTarget,
                            bool fillsMainComponent, bool useCallOut, const juce::String& panelBounds);

    // Closes the panel and reports the chosen index 350 ms later.
    void requestClose() override;
    // Builds the panel once with the chip row above the grid; later calls
    // only show the target's colour on the chip again.
    void buildPanel (bool withoutGrid) override;
    void destroyPanel() override;

    void buttonClicked (juce::Button* button) override;
    // The call-out box closed: report the chosen index.
    void controlChanged (juce::Component* control) override;

    SxLabelColorPicker* getChipRow() const { return chipRow; }

    SxPixel* colourTarget;
    juce::String chipCaption;

private:
    SxLabelColorPicker* chipRow = nullptr;
};

class MultiSelectionImageList : public GenericImageList
{
public:
    // The text is not applied.
    MultiSelectionImageList (const juce::String& text, bool fillsMainComponent, bool useCallOut,
                             const juce::String& panelBounds);
    ~MultiSelectionImageList() override;

    void requestClose() override { closePanel(); }
    // The base's panel without the auto-close checkbox.
    void buildPanel (bool withoutGrid) override;

    // An item toggles its name in selectedNames; other buttons act as usual.
    void buttonClicked (juce::Button* button) override;

    // The names selected, in the order they were selected.
    juce::StringArray selectedNames;
};
