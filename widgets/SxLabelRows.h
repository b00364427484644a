#pragma once

// Composite rows of the layer panels:
//   SxLabelSegmentController  a caption with a segment row bound to an int;
//   SxLabelImageList          a caption with the 50 x 50 opener of a content
//                             picker over a resource-pack group;
//   SxLabelImageListSlider    a captioned slider with such an opener beside it.

#include "widgets/GenericImageList.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"

class SxLabelSegmentController : public SxComponent,
                                 public SegmentControllerCallback
{
public:
    // target: the bound value (borrowed, may be null).
    SxLabelSegmentController (const juce::String& name, const juce::String& captionText, int* target,
                              bool sideBySide, bool compact);

    void addSegments (const juce::String& title, int count);
    void addSegmentTooltip (const juce::String& text);
    void setDefaultTooltip (const juce::String& text);
    // Makes the segment buttons; owners call it after adding.
    void rebuildSegments();
    // Selects without reporting (clamped to the last segment).
    void setSelectedIndex (int index);

    void setSegmentFontHeight (int height);
    void setTarget (int* newTarget) { target = newTarget; }
    void clearSegments();
    // One segment per comma-separated item (lists of fewer than two items
    // are filled up with single spaces), then rebuilds.
    void setSegmentsFromText (const juce::String& text);
    juce::String getSegmentsText() const;

    // Re-reads the target: its value is selected (and kept, unclamped, in
    // selectedIndex); without a target selectedIndex becomes 0.
    void update() override;

    // Writes the target first, then tells the owner.
    void segmentChanged (int index, SegmentController* controller) override;

    // A new size fits the segments again, keeping the selection.
    void setSize (int newWidth, int newHeight) override;

    SxControlChangedCallback* owner = nullptr;
    int selectedIndex = 0;

    SxLabel* getCaption() const { return caption; }
    SegmentController* getRow() const { return row; }

private:
    SxLabel* caption = nullptr;
    SegmentController* row = nullptr;
    int* target;
    const bool sideBySide;
};

class SxLabelImageList : public SxComponent
{
public:
    // The two ints and the bounds expression go to the picker's constructor
    // (fills the main component, uses a call-out, the call-out panel's
    // bounds); the flags switch the number badges and the selection frame.
    SxLabelImageList (const juce::String& listName, const juce::String& captionText, const juce::String& packGroup,
                      const juce::String& pickerTitle, int fillsMainComponent, int useCallOut,
                      const juce::String& panelBounds, bool showItemNumbers, bool showSelectionFrame);

    void selectIndex (int index);
    void selectItemByName (const juce::String& name);

    juce::Label* getCaption() const { return caption; }
    GenericImageList* getImageList() const { return imageList; }

private:
    juce::Label* caption = nullptr;
    GenericImageList* imageList = nullptr;
    int unused = 0;
};

class SxLabelImageListSlider : public SxSlider
{
public:
    // Builds nothing but the slider when the caption is empty.
    SxLabelImageListSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                            const juce::String& packGroup, const juce::String& listTitle, bool fillsMainComponent,
                            bool useCallOut, const juce::String& panelBounds, bool showItemNumbers,
                            bool showSelectionFrame, bool compact);

    virtual void selectItemByName (const juce::String& name);
    void addSliderListener (juce::Slider::Listener* listener);

    // The list, the slider, then the chosen name from selectedNameTarget.
    void update() override;

    // The model's text holding the chosen item's name (borrowed).
    juce::String* selectedNameTarget = nullptr;

    GenericImageList* getImageList() const { return imageList; }
    juce::Label* getCaption() const { return caption; }

private:
    GenericImageList* imageList = nullptr;
    juce::Label* caption = nullptr;
};
