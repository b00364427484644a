#pragma once

// 60-pixel slider rows with one or two sliding image pickers beside the
// slider: a pattern, texture or shape is picked from a grid and its strength
// set on the slider. A choice reaches the owner through the list's own
// GenericImageListCallback (the rows attach none); items come in table or
// pack form (SxImageListSource).

#include "extras/widgets/SxExtrasSupport.h"
#include "extras/widgets/SxImageListVariants.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxSlider.h"

class SxColorChipImageListSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    // The flag serves both the chip (dialog mode) and the list (attached to
    // the whole main window).
    SxColorChipImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                                SxPixel* colourTarget, const SxImageListSource& items, const juce::String& panelTitle,
                                bool flag);

    virtual void selectItemByName (const juce::String& text);
    void addSliderListener (juce::Slider::Listener* owner);
    void colourPicked (SxColorPicker* chip, SxPixel colour) override;
    void update() override;
    void setColorTarget (SxPixel* target) { colourTarget = target; }

    GenericImageList* imageList = nullptr;
    SxColorPicker* colourChip = nullptr;
    SxColorPickerCallback* pickerCallback = nullptr;
    SxPixel* colourTarget;
};

class SxLabelDualImageListSlider : public SxSlider,
                                   public SxColorPickerCallback
{
public:
    SxLabelDualImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                                const SxImageListSource& firstItems, const juce::String& firstTitle,
                                const SxImageListSource& secondItems, const juce::String& secondTitle, bool flag);

    virtual void selectItemByName (const juce::String& text);
    virtual void selectSecondItemByName (const juce::String& text);
    void addSliderListener (juce::Slider::Listener* owner);
    // The row has no chip.
    void colourPicked (SxColorPicker*, SxPixel) override {}

    GenericImageList* imageList1 = nullptr;
    GenericImageList* imageList2 = nullptr;
    juce::Label* caption = nullptr;
    SxColorPickerCallback* pickerCallback = nullptr;
};

class SxLabelMultiSelectionImageListSlider : public SxSlider
{
public:
    // With an empty caption the row is the bare slider.
    SxLabelMultiSelectionImageListSlider (const juce::String& name, juce::Component* popupParent,
                                          const juce::String& caption, const SxImageListSource& items,
                                          const juce::String& panelTitle, bool fillsMainComponent, bool useCallOut,
                                          const juce::String& panelBounds, bool showItemNumbers,
                                          bool showSelectionFrame);

    virtual void selectItemByName (const juce::String& text);
    void addSliderListener (juce::Slider::Listener* owner);
    void update() override;

    MultiSelectionImageList* imageList = nullptr;
    juce::Label* caption = nullptr;
};

class SxLabelImageListSliderWithColorPickerInImageList : public SxSlider
{
public:
    // With an empty caption the row is the bare slider.
    SxLabelImageListSliderWithColorPickerInImageList (const juce::String& name, juce::Component* popupParent,
                                                      const juce::String& caption, const juce::String& chipCaption,
                                                      SxPixel* colourTarget, const SxImageListSource& items,
                                                      const juce::String& panelTitle, bool fillsMainComponent,
                                                      bool useCallOut, const juce::String& panelBounds);

    // Does nothing: selectSecondItemByName selects in this row's list.
    virtual void selectItemByName (const juce::String&) {}
    virtual void selectSecondItemByName (const juce::String& text);
    void addSliderListener (juce::Slider::Listener* owner);
    void update() override;

    SxColorPickerImageList* imageList = nullptr;
    juce::Label* caption = nullptr;
};

class SxLabelImageListTwoSliders : public SxSlider
{
public:
    // With an empty caption the row is the bare slider.
    SxLabelImageListTwoSliders (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                                const juce::String& secondaryCaption, const SxImageListSource& items,
                                const juce::String& panelTitle, bool flag);

    virtual void selectItemByName (const juce::String& text);
    void addSliderListener (juce::Slider::Listener* owner);
    void setSliderEnabled (bool enabled) override;
    void setSecondFloatTarget (float* target);
    void update() override;

    GenericImageList* imageList = nullptr;
    SxSliderBase* secondSlider = nullptr;
    juce::Label* caption = nullptr;
    juce::Label* secondaryLabel = nullptr;
};
