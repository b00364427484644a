#pragma once

// The rows of the layers panel. A LayerItem shows one user layer: a 41-pixel
// band with its visibility box, its name and a background that shows whether
// the layer is selected; below the band one SubLayerItem per sub-layer. Rows
// never own their layers (the stack does) and never hold the selection
// (the layers do): they show it and turn clicks into selections on the
// panel.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Layer;
class LayerController;
class LayerItem;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SubLayerItem;

class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void layerNameChanged (const juce::String& text) = 0;
};

// The middle part of a row: the name on its background.
class LayerCenterItem : public SxComponent,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* callback);
    ~LayerCenterItem() override;

    virtual void buildUI();

    void mouseUp (const juce::MouseEvent& e) override;
    void labelTextChanged (juce::Label* label) override;

    // The row this item belongs to; set by the row after construction.
    LayerItem* ownerRow = nullptr;

    SxLabel* getLabel() const { return label; }

protected:
    juce::String nameText;
    LayerCenterItemCallback* callback;
    SxLabel* label = nullptr;
};

// A sub-row's name: a plain label, never editable.
class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;

    void buildUI() override;
    void mouseUp (const juce::MouseEvent& e) override;
};

class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public SxClockMultiTimer,
                  public LayerCenterItemCallback,
                  public juce::Slider::Listener
{
public:
    static constexpr int rowHeight = 41;
    static constexpr int subRowHeight = 26;

    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    virtual int getRowHeight() const { return rowHeight; }
    // The band plus one sub-row per sub-layer while the layer is expanded.
    virtual int getExpandedHeight() const;
    virtual bool hasSelectedSubLayer() const;
    virtual void buildUI();
    virtual juce::Image getBackgroundImage (bool selected) const;
    virtual int getSubLayerCount() const;
    // Adds the sub-layer to the layer (appended for -1, else after index)
    // and a sub-row for it; returns the sub-row.
    virtual SubLayerItem* addSubLayerRow (Layer* subLayer, int index);
    virtual void moveSubLayerRow (int index, SubLayerItem* subRow);
    virtual void layoutSubRows();
    virtual int findNearestSubRowIndex (SubLayerItem* subRow) const;
    virtual void hideVisibilityCheckbox();

    // Takes a sub-row out of the list (the panel deletes it).
    void detachSubRow (SubLayerItem* subRow);

    // Refreshes the box pictures, the background, every sub-row and whether
    // the name may be edited.
    void update() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void controlChanged (juce::Component* control) override;
    void timerCallback (int timerID) override;
    void layerNameChanged (const juce::String& text) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void sliderValueChanged (juce::Slider* slider) override { controlChanged (slider); }

    Layer& getLayer() const noexcept { return layer; }

    LayerController* panel = nullptr;
    bool pinned = false;
    // Set by the panel while the row takes part in a drag: clicks do not
    // select then.
    bool dragging = false;

    SxImageComponent* getBackground() const { return background; }
    LayerCenterItem* getNameItem() const { return nameItem; }
    SxImageButton* getVisibilityBox() const { return visibilityBox; }
    juce::Slider* getOpacitySlider() const { return opacitySlider; }
    SxComponent* getSubRowContainer() const { return subRowContainer; }
    const std::vector<SubLayerItem*>& getSubRows() const { return subRows; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

protected:
    // The box pictures for a layer's visibility (pressed shows the other).
    void setBoxImages (SxImageButton& box, bool layerVisible, bool dimmed);
    // Re-applies the kept bounds expression with the given top (none: the
    // kept one) and the expanded height as the fourth part.
    void applyExpandedHeight (const juce::String* newTop);
    SubLayerItem* makeSubRow (Layer& subLayer, int number);

    Layer& layer;
    EaseComponentAnimator animator;

    SxImageComponent* background = nullptr;
    LayerCenterItem* nameItem = nullptr;
    juce::Slider* opacitySlider = nullptr;
    SxImageComponent* lockIcon = nullptr;
    SxImageButton* visibilityBox = nullptr;
    SxComponent* subRowContainer = nullptr;
    std::vector<SubLayerItem*> subRows; // children of subRowContainer
};

class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer& subLayer, LayerItem& ownerRow);

    void buildUI() override;
    void update() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void controlChanged (juce::Component* control) override;

    LayerItem& ownerRow;
};
