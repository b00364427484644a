#pragma once

// Rows of joined buttons of which exactly one is selected. SegmentController
// fits its segments into its width; SxScrollingSegmentController gives each
// segment a fixed width and scrolls the row between two arrow buttons. Both
// report a new selection through SegmentControllerCallback.

#include "widgets/SxCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxScroller;
class SxImageButton;

// One segment. The three subclasses draw the first segment (rounded left
// cap), the middle ones and the last one (rounded right cap) from three-slice
// interface pictures.
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& componentName);
    ~SxSegmentButton() override;

    bool selected = false;

    // The row component that created the button; its enabled state dims the
    // segment.
    juce::Component* owner = nullptr;

    // The caption child ("SxSegmentButtonsLabel"), made by the row.
    void setCaption (const juce::String& title, int fontHeight, int width);
    juce::Label* getCaption() const { return caption.get(); }

    // The names of the left, middle and right slices for a segment this tall.
    struct SliceNames
    {
        juce::String left, middle, right;
    };
    virtual SliceNames getSliceNames (bool active, int height) const = 0;

    // The opacity the segment is drawn with now.
    virtual float getDrawOpacity() const;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    std::unique_ptr<juce::Label> caption;
};

class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    SliceNames getSliceNames (bool active, int height) const override;
};

class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    SliceNames getSliceNames (bool active, int height) const override;
};

class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    SliceNames getSliceNames (bool active, int height) const override;
    // A selected last segment stays at full opacity in a disabled row.
    float getDrawOpacity() const override;
};

//==============================================================================
class SegmentController : public juce::Component,
                          public juce::Button::Listener
{
public:
    explicit SegmentController (bool equalWidths);
    ~SegmentController() override;

    // Appends count titles; an empty title shows the segment's number from 1.
    void addSegments (const juce::String& title, int count);
    // Appends one per-segment tooltip.
    void addTooltip (const juce::String& text);

    // Makes the segment buttons for the current width and height and selects
    // segment 0. Call once the titles are in place.
    void rebuild();

    // Selects a segment without telling the callback; an index beyond the
    // last selects the last.
    void setSelectedIndex (int index);
    int getSelectedIndex() const;

    // Replaces the title of segment i and builds the row again.
    void setTitle (int index, const juce::String& title);
    // Removes every title, tooltip and segment.
    void clearSegments();

    // Only stores the flag, which gates clicks; the drawing follows the
    // enabled state of the row's parents.
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
    bool isRowEnabled() const { return enabled; }

    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    int getNumSegments() const { return buttons.size(); }
    SxSegmentButton* getSegment (int index) const { return buttons[index]; }
    const juce::StringArray& getTitles() const { return titles; }
    juce::Component* getRow() const { return row.get(); }

    SegmentControllerCallback* callback = nullptr;
    juce::String defaultTooltip;
    int fontHeight = 12;

private:
    void deleteSegments();

    std::unique_ptr<juce::Component> row;
    const bool equalWidths;
    juce::OwnedArray<SxSegmentButton> buttons;
    juce::StringArray titles;
    juce::StringArray tooltips;
    SxSegmentButton* selectedButton = nullptr;
    bool enabled = true;
};

//==============================================================================
// Fixed-width segments in a row that scrolls sideways between two arrows.
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    explicit SxScrollingSegmentController (bool centred);
    ~SxScrollingSegmentController() override;

    void addSegment (const juce::String& title);
    // Builds the scroller, the arrows, the row and the segments, and selects
    // segment 0.
    void rebuild();
    // Selects without telling the callback; an index beyond the last segment
    // selects nothing.
    void setSelectedIndex (int index);
    int getSelectedIndex() const;
    // Empties the titles and the segments.
    void clearSegments();

    // Only stores the flag, which gates clicks.
    void setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    // Segment clicks select and report (also the selected segment), with no
    // SegmentController as the callback's second argument; the arrows scroll
    // the row by a segment width and report nothing.
    void buttonClicked (juce::Button* button) override;
    void scrollerMoved (SxScroller*, const juce::Rectangle<int>&) override {}

    const bool centred;
    int segmentWidth = 50;
    SegmentControllerCallback* callback = nullptr;

    int getNumSegments() const { return buttons.size(); }
    SxSegmentButton* getSegment (int index) const { return buttons[index]; }
    SxScroller* getScroller() const { return scroller; }
    SxImageButton* getLeftArrow() const { return leftArrow; }
    SxImageButton* getRightArrow() const { return rightArrow; }
    juce::Component* getRow() const { return row; }

private:
    juce::Array<SxSegmentButton*> buttons; // children of the row
    juce::StringArray titles;
    SxSegmentButton* selectedButton = nullptr;
    juce::Component* row = nullptr;
    juce::Component* container = nullptr;
    SxScroller* scroller = nullptr;
    SxImageButton* leftArrow = nullptr;
    SxImageButton* rightArrow = nullptr;
    bool enabled = true;
};
