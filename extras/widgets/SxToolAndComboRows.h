#pragma once

// Two captioned panel rows: one or two tool buttons on a divider picture
// (SxToolHoldingComponent), and a caption with a drop-down list beside it
// (SxLabelComboBox).

#include "widgets/SxComboBox.h"
#include "widgets/SxComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

class SxToolHoldingComponent : public SxComponent
{
public:
    // The tools (the second may be null) go onto the divider and belong to
    // the row from now on. Without a first tool the row stays empty.
    SxToolHoldingComponent (const juce::String& name, const juce::String& caption, juce::Component* firstTool,
                            juce::Component* secondTool);
    ~SxToolHoldingComponent() override;

    juce::Array<juce::Component*> tools;
    SxImageComponent* getDivider() const { return divider; }

private:
    SxImageComponent* divider = nullptr;
};

class SxLabelComboBox : public SxComponent,
                        public juce::ComboBox::Listener
{
public:
    // owner: told the list's changes (borrowed, may be null).
    SxLabelComboBox (const juce::String& name, const juce::String& caption, SxComboBoxCallback* owner);

    virtual void addItem (const juce::String& text, int id);
    // Selects the item and tells the owner at once.
    virtual void selectItemById (int id);
    virtual int getSelectedId();

    void comboBoxChanged (juce::ComboBox* box) override;

    SxLabel* getCaption() const { return caption; }

    SxComboBox* comboBox = nullptr;
    SxComboBoxCallback* comboCallback;

private:
    SxLabel* caption = nullptr;
};
