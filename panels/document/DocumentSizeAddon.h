#pragma once

// The document size in the main component's top strip ("Doc Size: 3000 x
// 2000") and the small pop-over in which the user types a new width and
// height. The owner (the main component) decides whether the size may be
// edited and performs the change; afterwards it hands the new size back
// through setDocumentSize. The control itself never touches the document.
//
// The control may be a base of the main component, which is a framework
// component and a button listener itself: so it hears the readout's mouse and
// the Apply button through listener objects of its own, and no override of
// the main component's mouseUp or buttonClicked can take those events away.
//
// Message thread only.

#include "core/geometry/SxGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DocumentSizeAddon;
class SxCallOutBox;
class SxComponent;
class SxLabel;
class SxThreeImageButton;

class DocumentSizeAddonCallback
{
public:
    virtual ~DocumentSizeAddonCallback() = default;

    // The user applied a size, always from 1 to DocumentSizeAddon::maxSide
    // on each side.
    virtual void documentSizeApplied (DocumentSizeAddon* addon, SxFloatPoint size) {}

    // Whether the pop-over may open now.
    virtual bool canEditDocumentSize (DocumentSizeAddon* addon) { return false; }
};

class DocumentSizeAddon
{
public:
    // The largest side a stored picture can hold.
    static const int maxSide;
    static constexpr const char* rangeAlertTitle = "Document Size";

    explicit DocumentSizeAddon (DocumentSizeAddonCallback& owner);
    virtual ~DocumentSizeAddon();

    // Builds the readout in parent (the main component's top strip).
    void buildReadout (juce::Component* parent);

    // Stores the size and rebuilds the readout.
    void setDocumentSize (float width, float height);

    SxFloatPoint getDocumentSize() const noexcept { return { width, height }; }

    // A release on the readout (the label or anything in it) opens the
    // pop-over when the owner allows it.
    void showSizePopover();

    // The pop-over's "Apply": reads both editors, closes the box and hands a
    // size within range to the owner; tells the user otherwise.
    void applyClicked();

    // "3000" for 3000, as the readout and the editors show a size.
    static juce::String formatSize (float value);

    // The number typed into an editor: an optional sign, digits up to the
    // first other character; 0 when there are none.
    static int readSizeText (const juce::String& text);

    // "The width and height must each be from 1 to <maxSide> pixels."
    static juce::String rangeAlertText();

    SxComponent* getReadout() const { return container.getComponent(); }
    SxLabel* getReadoutLabel() const { return label.getComponent(); }
    SxComponent* getPopoverContent() const { return popoverContent.get(); }
    juce::TextEditor* getWidthEditor() const { return widthEditor; }
    juce::TextEditor* getHeightEditor() const { return heightEditor; }
    SxCallOutBox* getCallOutBox() const;

private:
    struct ReadoutListener : juce::MouseListener
    {
        explicit ReadoutListener (DocumentSizeAddon& a) : addon (a) {}
        void mouseUp (const juce::MouseEvent&) override { addon.showSizePopover(); }
        DocumentSizeAddon& addon;
    };

    struct ApplyListener : juce::Button::Listener
    {
        explicit ApplyListener (DocumentSizeAddon& a) : addon (a) {}
        void buttonClicked (juce::Button*) override { addon.applyClicked(); }
        DocumentSizeAddon& addon;
    };

    void rebuildReadout();

    ReadoutListener readoutListener { *this };
    ApplyListener applyListener { *this };

    DocumentSizeAddonCallback& owner;
    float width = 0.0f, height = 0.0f;

    juce::Component::SafePointer<juce::Component> parent;
    juce::Component::SafePointer<SxComponent> container;
    juce::Component::SafePointer<SxLabel> label;

    std::unique_ptr<SxComponent> popoverContent;
    juce::TextEditor* widthEditor = nullptr;  // children of popoverContent
    juce::TextEditor* heightEditor = nullptr;
    juce::Component::SafePointer<juce::Component> box;

    JUCE_DECLARE_NON_COPYABLE (DocumentSizeAddon)
};
