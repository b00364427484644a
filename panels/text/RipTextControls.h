#pragma once

// The torn text layer's window side: the text editor on the layer's first
// tab page (line spacing, alignment, the text, "Apply Text", the font box,
// the edge area, "Reverse Rip" and the text colour) and the answers to its
// controls, below the paper layer's own controls (the text layer is a paper
// layer).

#include "panels/paper/RipifyControls.h"

#include "core/images/SxPixel.h"
#include "widgets/SxComponent.h"

#include <memory>

class RipTextLayer;
class SxRipTextItem;
class SxLayoutComponent;
class SxLabel;
class SxLabelSlider;
class SxCheckbox;
class SxColorChipSelectionSlider;
class SxComboBox;
class SxThreeImageButton;
class SegmentController;

class RipTextControls : public RipifyControls,
                        public juce::TextEditor::Listener,
                        public juce::ComboBox::Listener
{
public:
    RipTextControls (RipTextLayer& layer, LayerControlsHost& host);
    ~RipTextControls() override;

    juce::String getPanelTitle() const override { return "Text Layer"; }

    // The paper layer's page, with the text editor in its container.
    void createControls() override;
    // Forgets the editor controls first.
    void destroyControls() override;
    // Refreshes the page and the editor; the text item stays free in its
    // aspect, the background placement does not.
    int updateControls() override;
    void updateControlStates() override;

    // Only the light settings' rule of the paper layer: the picture behind
    // the letters moves without torn paths.
    bool canUseTool (SxTool* tool) override;

    // Builds the editor into a component (the container, or the placement
    // tool's editor) and refreshes it.
    void fillEditor (SxComponent& parent);
    // Shows the item's settings in the editor controls.
    void updateEditor();
    // The font box leaves the editor and every editor pointer is cleared.
    void releaseEditorControls();

    //==============================================================================
    void controlChanged (juce::Component* control) override;
    void segmentChanged (int index, SegmentController* controller) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    // Names, once each, the letters of the text no installed font has
    // (when the controls are built, and when the text is applied).
    void tellOfLettersWithoutAFont();
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    // The layer placement tool selected an item (or none): the container is
    // emptied and, when the text item is selected, its editor is built
    // into it again.
    void placementSelectionChanged (bool selected, int selectedIndex);

    // Called by the text editor when it takes the keyboard focus: dragging
    // inside it must not scroll the page.
    void textEditorFocusGained();

    //==============================================================================
    SxLayoutComponent* getContainer() const noexcept { return uiContainer; }
    juce::TextEditor* getTextEditor() const noexcept { return textEditor; }
    SegmentController* getLineSpacingControl() const noexcept { return lineSpacingControl; }
    SegmentController* getAlignmentControl() const noexcept { return alignmentControl; }
    SxLabelSlider* getEdgeAreaSlider() const noexcept { return edgeAreaSlider; }
    SxCheckbox* getReverseCheckbox() const noexcept { return reverseCheckbox; }
    SxColorChipSelectionSlider* getColourControl() const noexcept { return colorControl; }
    SxThreeImageButton* getApplyButton() const noexcept { return applyButton; }
    SxComboBox* getFontBox() const noexcept { return fontBox.get(); }
    SxLayoutComponent* getSliderLayout() const noexcept { return sliderLayout; }

protected:
    // The container and the editor below the paper layer's rows.
    void addExtraControls (SxMainTabComponent& page) override;
    // The text's own controls and the background style; everything else is
    // the paper layer's.
    bool handleControl (juce::Component& control, bool& skipEnding) override;

private:
    class TextBox;

    SxRipTextItem& item() const;
    void render();
    void itemControlChanged (juce::Component* control);

    RipTextLayer& text;

    // The container on the first tab page (owned by the page, which owns
    // and deletes its children, as every toolkit component does).
    SxLayoutComponent* uiContainer = nullptr;

    // The font box outlives the editors it is shown in: it is taken out of
    // an editor before the editor goes.
    std::unique_ptr<SxComboBox> fontBox;

    SxComponent* editorParent = nullptr;

    // What the editor added to its parent (owned by the parent), so that a
    // new editor can replace it.
    std::vector<juce::Component::SafePointer<juce::Component>> editorChildren;

    // The icons on the alignment segments (the controller does not delete
    // its children).
    std::vector<std::unique_ptr<juce::Component>> alignmentIcons;

    // Deletes what the last editor added to its parent.
    void deleteEditorChildren();
    // The rows of sliders and the container as tall as what they show.
    void fitEditorHeight (bool edgeRowShown);
    juce::TextEditor* textEditor = nullptr;
    SxColorChipSelectionSlider* colorControl = nullptr;
    SegmentController* lineSpacingControl = nullptr;
    SegmentController* alignmentControl = nullptr;
    SxLabelSlider* edgeAreaSlider = nullptr;
    SxCheckbox* reverseCheckbox = nullptr;
    SxThreeImageButton* applyButton = nullptr;
    SxLayoutComponent* sliderLayout = nullptr;
    SxComponent* reverseRow = nullptr;

    // The chip's colour; copied to the item when it differs.
    SxPixel pickedColour;
};

// Registers the controls under the text layer's class name.
void registerTextControls();
