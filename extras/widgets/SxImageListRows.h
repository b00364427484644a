#pragma once

// 60-pixel panel rows that put 50 x 50 openers of sliding content pickers
// beside captions:
//   SxLabelImageListWithColorPickerInImageList  one caption and a picker whose
//                                               panel also holds a colour chip;
//   SxLabelDualImageList                        two captions, two pickers;
//   SxMobileLabelDualImageListColorPicker       two captions, a plain picker
//                                               and one with a colour chip.
// The rows only build and configure; the lists report their own choices.

#include "extras/widgets/SxExtrasSupport.h"
#include "extras/widgets/SxImageListVariants.h"

class SxLabelImageListWithColorPickerInImageList : public SxComponent
{
public:
    // The name is not applied.
    SxLabelImageListWithColorPickerInImageList (const juce::String& name, const juce::String& caption,
                                                const juce::String& chipCaption, SxPixel* colourTarget,
                                                const SxImageListSource& items, const juce::String& title,
                                                bool fillsMainComponent, bool useCallOut,
                                                const juce::String& panelBounds);

    // Shows or hides the alpha part of the chip in the panel (nothing while
    // the panel has no chip).
    virtual void setPickerAlphaShown (bool shown);
    virtual void selectIndex (int index);
    virtual void selectItemByName (const juce::String& name);

    SxColorPickerImageList* imageList = nullptr;
};

class SxLabelDualImageList : public SxComponent
{
public:
    SxLabelDualImageList (const juce::String& listName, const juce::String& caption1,
                          const SxImageListSource& items1, const juce::String& title1, const juce::String& caption2,
                          const SxImageListSource& items2, const juce::String& title2, bool fillsMainComponent,
                          bool useCallOut, const juce::String& panelBounds);

    virtual void selectItemByName1 (const juce::String& name);
    virtual void selectItemByName2 (const juce::String& name);

    GenericImageList* imageList1 = nullptr;
    GenericImageList* imageList2 = nullptr;
};

class SxMobileLabelDualImageListColorPicker : public SxComponent
{
public:
    SxMobileLabelDualImageListColorPicker (const juce::String& listName, const juce::String& caption1,
                                           const SxImageListSource& items1, const juce::String& title1,
                                           const juce::String& caption2, const SxImageListSource& items2,
                                           const juce::String& title2, const juce::String& chipCaption,
                                           SxPixel* colourTarget, bool fillsMainComponent, bool useCallOut,
                                           const juce::String& panelBounds);

    virtual void selectItemByName1 (const juce::String& name);
    virtual void selectItemByName2 (const juce::String& name);

    // The chip in the second list's panel shows its colour again (nothing
    // while the panel has no chip).
    void update() override;

    GenericImageList* imageList1 = nullptr;
    SxColorPickerImageList* imageList2 = nullptr;
};
