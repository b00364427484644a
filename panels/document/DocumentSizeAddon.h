#pragma once

// The document size in the main component's top strip ("Doc Size: 3000 x
// 2000") and the small pop-over in which the user types a new width and
// height. The owner (the main component) decides whether the size may be
// edited and performs the change; afterwards it hands the new size back
// through setDocumentSize. The control itself never touches the document.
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

class DocumentSizeAddon : public juce::MouseListener,
                          public juce::Button::Listener
{
public:
    // The largest side a stored picture can hold.
    static const int maxSide;
    static constexpr const char* rangeAlertTitle = "Document Size";

    explicit DocumentSizeAddon (DocumentSizeAddonCallback& owner);
    ~DocumentSizeAddon() override;

    // Builds the readout in parent (the main component's top strip).
    void buildReadout (juce::Component* parent);

    // Stores the size and rebuilds the readout.
    void setDocumentSize (float width, float height);

    SxFloatPoint getDocumentSize() const noexcept { return { width, height }; }

    // A release on the readout opens the pop-over.
    void mouseUp (const juce::MouseEvent& e) override;

    // Opens the pop-over when the owner allows it.
    void showSizePopover();

    // The pop-over's "Apply".
    void buttonClicked (juce::Button* button) override;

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
    void rebuildReadout();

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
