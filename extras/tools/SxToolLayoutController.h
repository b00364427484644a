#pragma once

#include "widgets/SxComponent.h"

#include <memory>
#include <vector>

class SxImageButton;
class SxTool;

// One tool of a tool layout: the tool (borrowed), its options component
// (owned), a name, the current flag and the tool's three button pictures.
class SxToolLayoutComponent
{
public:
    SxToolLayoutComponent (const juce::String& entryName, const juce::Image& normal, const juce::Image& over,
                           const juce::Image& down, juce::Component* options, SxTool* entryTool);
    virtual ~SxToolLayoutComponent();

    SxTool* tool = nullptr;
    std::unique_ptr<juce::Component> optionsComponent;
    juce::String name;
    bool selected = false;
    juce::Image normalImage, overImage, downImage;
};

// A tool bar: one picture button per tool in a row, a thin divider, and the
// current tool's options beside it, centred horizontally. A click on a tool's
// button makes it current and active on the canvas; a click on the current
// tool's button switches it off or on again.
//
// The controller owns its entries, and through them their options
// components; the shown options component is taken out of its parent before
// the components go.
class SxToolLayoutController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxToolLayoutController();
    ~SxToolLayoutController() override;

    // Takes the entry over and appends it.
    virtual void addEntry (SxToolLayoutComponent* entry);

    // An entry from the tool's own pictures, taking the options component over.
    virtual void addTool (const juce::String& toolName, juce::Component* options, SxTool* tool);

    virtual void toggleCurrentTool();
    virtual void selectEntry (SxToolLayoutComponent* entry);

    // Builds (or rebuilds) the buttons, divider and options area. Needs at
    // least one entry.
    virtual void buildLayout();

    void buttonClicked (juce::Button* button) override;

    const std::vector<std::unique_ptr<SxToolLayoutComponent>>& getEntries() const { return entries; }
    const std::vector<SxImageButton*>& getToolButtons() const { return toolButtons; }
    SxToolLayoutComponent* getCurrentEntry() const { return currentEntry; }
    juce::Component* getInnerComponent() const { return innerComponent; }
    juce::Component* getCurrentToolComponent() const { return currentToolComponent; }

private:
    SxImageButton* buttonFor (SxToolLayoutComponent* entry) const;
    void setLook (SxImageButton* button, SxToolLayoutComponent& entry, bool selectedLook);
    void activate (SxTool* tool);
    void releaseShownOptions();

    std::vector<std::unique_ptr<SxToolLayoutComponent>> entries;
    std::vector<SxImageButton*> toolButtons;
    SxToolLayoutComponent* currentEntry = nullptr;
    SxComponent* innerComponent = nullptr;
    SxComponent* currentToolComponent = nullptr;
};
