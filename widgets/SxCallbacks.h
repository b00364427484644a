#pragma once

#include <functional>

// The small interfaces through which the toolkit's controls report to their
// owners. Owners implement them; the controls keep borrowed pointers and skip
// a pointer that is null.

#include "core/images/SxPixel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageRgbaBytes;
class SegmentController;
class SxScroller;
class SxColorPicker;
class GenericImageList;
class SxMainTabComponent;
class SxPopoverComboBox;
class SxNamingDialog;
class SxPaintComponent;

// Refresh from the model: re-read the values shown, never report a change.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;
    virtual void update() {}
};

// Hears about the close request of a component it owns.
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;
    virtual void notify (juce::Component* source) {}
};

// Every control calls this after a user change, with itself as argument;
// owners tell their controls apart by component name.
class SxControlChangedCallback
{
public:
    virtual void controlChanged (juce::Component* control) {}

    // A control bound to a variable of the owner's model hands its write
    // here and the owner runs it, then hears of the change: an owner may make
    // the model safe to write first (a layer's controls stop the preview
    // render that still reads the layer). By default: the write, then
    // controlChanged.
    virtual void applyControlChange (juce::Component* control, const std::function<void()>& write)
    {
        write();
        controlChanged (control);
    }

    // True when the owner writes the values of the bound sliders it listens
    // to itself, when it hears of a change (SxSliderBase::writeCommittedValue),
    // instead of each slider writing its value at once on release.
    virtual bool writesBoundSliders() const { return false; }

protected:
    ~SxControlChangedCallback() = default;
};

class SegmentControllerCallback
{
public:
    virtual void segmentChanged (int index, SegmentController* controller) {}

protected:
    ~SegmentControllerCallback() = default;
};

class SxScrollerCallback
{
public:
    virtual void scrollerMoved (SxScroller* scroller, const juce::Rectangle<int>& visibleArea) {}

protected:
    ~SxScrollerCallback() = default;
};

class SxColorPickerCallback
{
public:
    // Alpha is 255 unless the picker edits alpha.
    virtual void colourPicked (SxColorPicker* picker, SxPixel colour) {}

protected:
    ~SxColorPickerCallback() = default;
};

class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;
    virtual void comboBoxChanged (juce::ComboBox* box) {}
};

class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;
    virtual void itemChosen (GenericImageList* list, int index) {}
};

class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;
    virtual void pageShown (SxMainTabComponent* page) {}
};

class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;
    virtual void tabControllerChanged() {}
};

class SxPopoverComboBoxCallback
{
public:
    // An entry was clicked; the pop-over closes right after the call.
    virtual void popoverItemSelected (SxPopoverComboBox* box, int index) {}
    // A control inside the pop-over changed.
    virtual void popoverChanged (SxPopoverComboBox* box) {}

protected:
    ~SxPopoverComboBoxCallback() = default;
};

class SxNamingDialogCallback
{
public:
    // The dialog is deleted after the call.
    virtual void nameEntered (juce::String name, SxNamingDialog* dialog) {}

protected:
    ~SxNamingDialogCallback() = default;
};

class SxPaintComponentCallback
{
public:
    virtual ~SxPaintComponentCallback() = default;
    virtual void paintComponent (SxPaintComponent* component, juce::Graphics& g) = 0;
};

// The image drop box's owner. The picture handed to imageChosen belongs to
// the caller and is deleted as soon as the call returns: keep a copy.
class SxCustomImageComponentCallback
{
public:
    virtual bool wantsImage() { return true; }
    virtual void imageChosen (SxImageRgbaBytes* picture, juce::File file) {}
    virtual void imageSelectionCancelled() {}
    virtual void imageRemoved() {}
    // A picture file was chosen or dropped that could not be read.
    virtual void imageNotRead (juce::File file) {}

protected:
    ~SxCustomImageComponentCallback() = default;
};

// The owner of a slide-in side panel: told when the panel is closed (its
// close button or its close operation) and when it received a close request.
class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;
    virtual void slideInClosed (juce::Component* panel) = 0;
    virtual void slideInCloseRequested (juce::Component* panel) {}
};
