#pragma once

// The program's bubble with an arrow that points at a control and holds some
// content, and the drop-down list of text or picture entries built on it.

#include "widgets/SxComponent.h"

#include <memory>
#include <vector>

class SxImageButton;
class SxImageComponent;
class SxScroller;

namespace SxCallOutBoxDetail
{
// Modal input attempts (a press outside the box) do nothing by themselves:
// the release that follows closes the box.
class QuietModalComponent : public juce::Component
{
protected:
    void inputAttemptWhenModal() override {}
};
} // namespace SxCallOutBoxDetail

class SxCallOutBox : public SxWithCloseRequests<SxCallOutBoxDetail::QuietModalComponent>,
                     public SxControlChangedCallback,
                     private juce::ComponentMovementWatcher
{
public:
    // Space between the box's edge and its content, and the arrow's length.
    static constexpr int borderSize = 20;
    static constexpr int arrowSize = 14;

    // Holds content (not owned; it is taken out again when the box goes),
    // adds itself to parent (to the desktop when null) and places itself
    // next to target (in parent's coordinates): below, then above when
    // verticalOnly; below, right, left, above otherwise, choosing the first
    // place that needs the least shifting to fit.
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> target, juce::Component* parent, bool verticalOnly);
    ~SxCallOutBox() override;

    // Told once, with the box, when the box is dismissed; cleared before the
    // call.
    SxControlChangedCallback* closeListener = nullptr;

    float fillAlpha = 1.0f;

    // Marks the box dismissed and, unless the program is quitting, leaves the
    // overlay, hides the box and tells the close listener. A dismissed box
    // frees itself once the current message is done; owners delete only a
    // box that was not dismissed.
    void dismiss();
    bool isDismissed() const { return dismissed; }

    void closeRequested() override { dismiss(); }

    void controlChanged (juce::Component*) override {}

    // Where the box was placed, in its parent's coordinates, and the point
    // its arrow touches.
    juce::Point<float> getArrowTip() const { return arrowTip; }

    // The bounds of a box of the given size for a target inside an area.
    static juce::Rectangle<int> placeBox (juce::Point<int> boxSize, juce::Rectangle<int> target,
                                          juce::Rectangle<int> area, bool verticalOnly);

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Path& getOutline() const { return outline; }

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;

    void rebuildOutline();

    juce::Component::SafePointer<juce::Component> content;
    juce::Rectangle<int> target;
    juce::Point<float> arrowTip;
    juce::Path outline;
    bool dismissed = false;
};

class SxPopoverComboBox : public SxComponent,
                          public juce::Button::Listener,
                          public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& name, int listWidth, int maximumListHeight, bool verticalOnly);
    ~SxPopoverComboBox() override;

    // Not owned; told about chosen entries and about the list closing
    // otherwise.
    SxPopoverComboBoxCallback* callback = nullptr;

    virtual void setRowHeight (int height);
    virtual void addEntry (const juce::String& text);
    virtual void addImageEntry (const juce::String& text, const juce::Image& picture);
    // Shows the list in a call-out box pointing at the anchor. Showing again
    // lays out the same entry buttons anew.
    virtual void showList (juce::Component* anchor);
    virtual void setEntryEnabled (const juce::String& text, bool enabled);

    void buttonClicked (juce::Button* button) override;
    // The call-out box closed without a choice.
    void controlChanged (juce::Component* box) override;

    int getRowHeight() const { return rowHeight; }
    int getNumEntries() const { return (int) entries.size(); }
    SxImageButton* getEntryButton (int index) const;
    SxScroller* getScroller() const { return scroller.get(); }
    SxCallOutBox* getCallOutBox() const { return box; }

protected:
    // A vertical scroller for a list's rows, with the component inside it
    // (owned by the scroller).
    static std::unique_ptr<SxScroller> makeListScroller (juce::Component*& inner);
    // The caption of entry index, laid over its button.
    static std::unique_ptr<juce::Label> addEntryLabel (SxImageButton& button, int index, const juce::String& text);
    // Opens into opened a call-out box holding the content and pointing at
    // the anchor in the main window, shown on the overlay, this list hearing
    // when it is dismissed; false (opened untouched) without a host or an
    // anchor.
    bool openBox (SxCallOutBox*& opened, juce::Component& content, juce::Component* anchor, bool vertical);
    // Takes a box down at once without telling anyone, the pointer cleared
    // first; nothing when it is null.
    static void closeBoxNow (SxCallOutBox*& boxToClose);

private:
    struct Entry
    {
        juce::String text;
        std::unique_ptr<SxImageButton> button;
        std::unique_ptr<juce::Label> label;
    };

    void addButton (const juce::String& text, const juce::Image& picture, float normalOpacity);
    void closeBox();

    int listWidth, maximumListHeight;
    bool verticalOnly;
    int rowHeight = 32;
    std::vector<Entry> entries;
    std::unique_ptr<SxScroller> scroller;
    juce::Component* inner = nullptr; // owned by the scroller
    std::vector<std::unique_ptr<SxImageComponent>> separators;
    SxCallOutBox* box = nullptr;
};
