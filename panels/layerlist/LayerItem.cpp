/*
 * Builds and runs the rows of the layers panel: a layer row with name, visibility box, optional
 * opacity slider and lock, and the sub-rows nested in it. A row keeps a reference to its layer and
 * reads its state from there, so update() redraws the images after a change. Clicks go to the
 * panel's selectRow; control changes go into the layer and on to the manager, the delegate or the
 * layer callback. A layer row slides its sub-rows to their slots and fades them in. Set the panel
 * pointer before buildUI, because sub-rows copy it when they are made.
 */
#include "panels/layerlist/LayerItem.h"

#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/SubLayer.h"
#include "panels/layerlist/LayerController.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxSlider.h"
#include "widgets/SxWidgetImages.h"

#include <algorithm>

namespace
{
constexpr int slideMs = 150;
// Longer than slideMs, so the fade starts 25 ms after the slide of the sub-rows should have ended.
constexpr int fadeDelayMs = 175;

bool isCtrlClick (const juce::MouseEvent& e)
{
    return e.mods.isCtrlDown() || e.mods.isCommandDown();
}
} // namespace

//==============================================================================
LayerCenterItem::LayerCenterItem (const juce::String& text, LayerCenterItemCallback* cb)
    : SxComponent (juce::String()), nameText (text), callback (cb)
{
}

LayerCenterItem::~LayerCenterItem() = default;

void LayerCenterItem::buildUI()
{
    auto* back = new SxImageComponent (juce::String());
    back->setImage (SxWidgetImages::get ("layer_name_bkgnd"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (back);
    sxSetBounds (*back, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel (juce::String(), nameText);
    addAndMakeVisible (label);
    sxSetBounds (*label, "3, -1, left + 95, top + 22");
    label->addListener (this);
    // The label lies on top of the item, so its mouse events, and those of its children, are
    // passed to mouseUp here; without this a click on the name would not select the row.
    label->addMouseListener (this, true);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
}

void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    // An already selected row is left alone, because a click on its name then opens the label's
    // editor (see LayerItem::update): the first click selects, the next one renames.
    if (ownerRow == nullptr || ownerRow->dragging || ownerRow->getLayer().isSelected())
        return;

    if (ownerRow->panel != nullptr)
        ownerRow->panel->selectRow (ownerRow, false, false);
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    if (callback != nullptr && changed != nullptr)
        callback->layerNameChanged (changed->getText());
}

void SubLayerCenterItem::buildUI()
{
    label = new SxLabel (juce::String(), nameText);
    addAndMakeVisible (label);
    sxSetBounds (*label, "0, 0, left + 95, top + 20");
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (52, 52, 52));
    label->addMouseListener (this, true);
}

void SubLayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    if (ownerRow == nullptr || ownerRow->dragging || ownerRow->getLayer().isSelected())
        return;

    if (ownerRow->panel != nullptr)
        ownerRow->panel->selectRow (ownerRow, false, false);
}

//==============================================================================
LayerItem::LayerItem (Layer& l)
    : SxComponent (juce::String()), layer (l)
{
    pinned = layer.isPinned();
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    // Timer and animator both work on the sub-rows, so they stop before the row goes; false leaves
    // the sub-rows where they are instead of jumping to their end positions.
    stopAllTimers();
    animator.cancelAllAnimations (false);
}

// The height the row needs in the list. Expanded with three sub-layers it is rowHeight + 3 *
// subRowHeight; collapsed it is rowHeight, and the row's edge clips the sub-row container, which
// keeps its full height.
int LayerItem::getExpandedHeight() const
{
    if (layer.subLayersExpanded)
        return rowHeight + subRowHeight * layer.getNumSubLayers();

    return rowHeight;
}

bool LayerItem::hasSelectedSubLayer() const
{
    for (auto* sub : subRows)
        if (sub->getLayer().isSelected())
            return true;

    return false;
}

int LayerItem::getSubLayerCount() const
{
    return layer.getNumSubLayers();
}

juce::Image LayerItem::getBackgroundImage (bool selected) const
{
    return SxWidgetImages::get (selected ? "layer_layer_selected" : "layer_layer_inactive");
}

void LayerItem::setBoxImages (SxImageButton& box, bool layerVisible, bool dimmed)
{
    const auto shown = SxWidgetImages::get (dimmed ? "layer_dim" : "layer_show");
    const auto hidden = SxWidgetImages::get ("layer_hide");
    // The pressed picture is the state the click would bring, so a visible layer shows the hidden
    // picture while held down. Dimming changes only the shown picture.
    const auto& normal = layerVisible ? shown : hidden;
    const auto& pressed = layerVisible ? hidden : shown;
    box.setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
}

// Rewrites the height in the row's bounds expression, and the top too if newTop is given. If
// rowHeight were 40 and subRowHeight 25, expanding one sub-layer would turn "0, 41, left + 240,
// top + 40" into "0, 41, left + 240, top + 65".
void LayerItem::applyExpandedHeight (const juce::String* newTop)
{
    juce::StringArray parts;
    parts.addTokens (getBoundsExpression(), ",", {});

    // An expression of another shape keeps the row's bounds.
    if (parts.size() != 4)
        return;

    const auto top = newTop != nullptr ? *newTop : parts[1].trim();
    setBounds (parts[0].trim() + ", " + top + ", " + parts[2].trim() + ", top + "
               + juce::String (getExpandedHeight()));
}

void LayerItem::buildUI()
{
    background = new SxImageComponent (juce::String());
    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    sxSetBounds (*background, "0, 0, left + parent.width, top + " + juce::String (rowHeight));

    nameItem = new LayerCenterItem (layer.getDisplayName(), this);
    nameItem->buildUI();
    // The size comes before the centre position, which is worked out from it: 100 x 20 centred at
    // 130, 22 gives left 80 and top 12.
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);
    nameItem->ownerRow = this;

    if (layer.hasOpacityControl())
    {
        auto* slider = new SxSliderBase ("layerOpacitySlider");
        opacitySlider = slider;
        slider->setLookAndFeel (&getSharedSxSliderLookAndFeel());
        slider->setBounds (192, 15, 33, 14);
        slider->setSliderStyle (juce::Slider::LinearBar);
        slider->setRange (0.0, 1.0, 0.01);
        // Set without notification and before the listener is added, so building the row doesn't
        // count as an opacity edit.
        slider->setValue (layer.opacity, juce::dontSendNotification);
        slider->setTextValueSuffix ("%");
        slider->setPopupDisplayEnabled (false, false, nullptr);
        slider->setColour (juce::Slider::thumbColourId, juce::Colour (65, 65, 65));
        slider->setColour (juce::Slider::backgroundColourId, juce::Colour (109, 109, 109));
        slider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (109, 109, 109));
        slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        slider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (142, 210, 219));
        slider->setTooltip ("Change the layers opacity click then drag left or right or click in the box then type the number.");
        slider->addListener (this);
        addAndMakeVisible (slider);
    }

    if (pinned)
    {
        const auto lock = SxWidgetImages::get ("layer_lock");
        lockIcon = new SxImageComponent (juce::String());
        lockIcon->setImage (lock);
        lockIcon->setBounds (190, 10, lock.getWidth() / 2, lock.getHeight() / 2);
        lockIcon->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lockIcon);
    }

    visibilityBox = new SxImageButton ("layerVisibleCheckbox");
    setBoxImages (*visibilityBox, layer.isVisible(), false);
    visibilityBox->addListener (this);
    addAndMakeVisible (visibilityBox);
    sxSetBounds (*visibilityBox, "6, 11, left + 20, top + 20");

    applyExpandedHeight (nullptr);

    const int subCount = layer.getNumSubLayers();
    subRowContainer = new SxComponent ("ItemLayerContainer");
    addAndMakeVisible (subRowContainer);
    // Starts one pixel up into the row; layoutSubRows begins at y 1, so the first sub-row's top
    // falls exactly at rowHeight.
    subRowContainer->setBounds ("0, " + juce::String (rowHeight - 1) + ", left + parent.width, top + "
                                + juce::String (subRowHeight * subCount));

    const auto subLayers = layer.getSubLayers();
    int y = 0;
    for (int i = subCount - 1; i >= 0; --i)
    {
        auto* sub = makeSubRow (*subLayers[(size_t) i], i);
        sub->setBounds ("0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (subRowHeight));
        sub->buildUI();
        subRows.push_back (sub);
        y += subRowHeight;
    }

    layoutSubRows();
}

// Makes the row and puts it into the container, no more. The caller still gives it bounds, calls
// buildUI and adds it to subRows; a row missing from subRows would not be laid out or updated.
SubLayerItem* LayerItem::makeSubRow (Layer& subLayer, int number)
{
    auto* sub = new SubLayerItem (subLayer, *this);
    sub->panel = panel;
    sub->setName ("SubLayer" + juce::String (number));
    subRowContainer->addAndMakeVisible (sub);
    return sub;
}

void LayerItem::update()
{
    if (visibilityBox != nullptr)
        setBoxImages (*visibilityBox, layer.isVisible(), false);

    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);

    for (auto* sub : subRows)
        sub->update();

    // Only a selected layer's name can be edited, with a single click; the last false keeps the
    // typed text when the editor loses focus.
    if (nameItem != nullptr)
        if (auto* label = nameItem->getLabel())
            label->setEditable (layer.isSelected(), false, false);
}

// Adds the sub-layer to the layer first and then grows the row, because the new heights are
// computed from the layer's count. Needs buildUI to have run, as that makes the container. An
// index of -1 appends; a null sub-layer changes nothing and returns null.
SubLayerItem* LayerItem::addSubLayerRow (Layer* subLayer, int index)
{
    if (subLayer == nullptr)
        return nullptr;

    if (index == -1)
        layer.addSubLayer (subLayer);
    else
        layer.insertSubLayer (subLayer, index);

    subLayer->setParent (&layer);
    subLayer->setCallback (layer.getCallback());

    const auto top = juce::String (getY());
    applyExpandedHeight (&top);

    auto* sub = makeSubRow (*subLayer, layer.getNumSubLayers() - 1);
    sub->setBounds ("0, 0, left + parent.width, top + " + juce::String (subRowHeight));
    sub->buildUI();

    // The new row goes one past index, clamped to the list: with no rows yet, index 0 asks for
    // place 1 and gets 0.
    if (index == -1)
        subRows.push_back (sub);
    else
        subRows.insert (subRows.begin() + juce::jlimit (0, (int) subRows.size(), index + 1), sub);

    subRowContainer->setBounds ("0, " + juce::String (rowHeight - 1) + ", left + parent.width, top + "
                                + juce::String (subRowHeight * layer.getNumSubLayers()));

    layoutSubRows();

    if (panel != nullptr)
        panel->relayoutRows();

    return sub;
}

// index is the final slot in subRows. An unknown row, an index outside the list or the present
// slot returns before the sub-layer is taken out, so nothing changes.
void LayerItem::moveSubLayerRow (int index, SubLayerItem* subRow)
{
    const auto found = std::find (subRows.begin(), subRows.end(), subRow);
    if (found == subRows.end() || index < 0 || index >= (int) subRows.size())
        return;

    const int current = (int) (found - subRows.begin());
    if (current == index)
        return;

    auto owned = layer.removeSubLayer (&subRow->getLayer());
    subRows.erase (found);

    // The list is one shorter now. With three rows, moving 0 to 2 leaves two, and index 2 equals
    // the size, so the row is appended.
    if (index == (int) subRows.size())
    {
        layer.addSubLayer (owned.release());
        subRows.push_back (subRow);
    }
    else
    {
        // Into the sub-layer list at the place of the sub-layer now there.
        const auto list = layer.getSubLayers();
        const auto at = std::find (list.begin(), list.end(), &subRows[(size_t) index]->getLayer());
        layer.insertSubLayer (owned.release(), (int) (at - list.begin()) - 1);
        subRows.insert (subRows.begin() + index, subRow);
    }

    int y = 1;
    for (int i = (int) subRows.size() - 1; i >= 0; --i)
    {
        auto* sub = subRows[(size_t) i];
        if (sub != subRow)
            animator.animateComponent (sub, { 0, y, sub->getWidth(), sub->getHeight() }, sub->getAlpha(), slideMs,
                                       false, 0.5, 0.5, 0);
        y += subRowHeight;
    }
}

// Slides each sub-row to its slot, the last entry on top, at 1, 1 + subRowHeight and so on,
// keeping its alpha; timerCallback then fades them in.
void LayerItem::layoutSubRows()
{
    int y = 1;
    for (int i = (int) subRows.size() - 1; i >= 0; --i)
    {
        auto* sub = subRows[(size_t) i];
        animator.animateComponent (sub, { 0, y, sub->getWidth(), sub->getHeight() }, sub->getAlpha(), slideMs, false,
                                   0.5, 0.5, 0);
        y += subRowHeight;
    }

    if (! subRows.empty())
        startTimer (LayerController::fadeInTimer, fadeDelayMs);
}

// Finds the slot whose centre is nearest to the sub-row's own. With three slots 20 px high the
// centres are 11, 31 and 51; a sub-row centred at 34 is 3 away from the middle one, so the result
// is 1. On a tie the upper slot wins, as the test is strict. A null or unknown row gives -1.
int LayerItem::findNearestSubRowIndex (SubLayerItem* subRow) const
{
    const auto found = std::find (subRows.begin(), subRows.end(), subRow);
    if (subRow == nullptr || found == subRows.end())
        return -1;

    int best = (int) (found - subRows.begin());
    int bestDistance = 10000;
    const int centre = subRow->getY() + subRow->getHeight() / 2;
    int b = 0;

    for (int i = (int) subRows.size() - 1; i >= 0; --i)
    {
        const int slotCentre = subRows[(size_t) i]->getExpandedHeight() / 2 + b + 1;
        const int distance = std::abs (slotCentre - centre);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
        b += subRowHeight;
    }

    return best;
}

void LayerItem::hideVisibilityCheckbox()
{
    if (visibilityBox != nullptr)
        visibilityBox->setVisible (false);
}

// Only forgets the row: the component stays in the container and is not deleted here. A row
// deleted while still in subRows would be reached again by update and the animations.
void LayerItem::detachSubRow (SubLayerItem* subRow)
{
    subRows.erase (std::remove (subRows.begin(), subRows.end(), subRow), subRows.end());
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    if (dragging || panel == nullptr)
        return;

    panel->selectRow (this, isCtrlClick (e), true);
}

// Applies a change made with one of the row's controls. The visibility box is handled here to the
// end; opacity is stored here and then, like a control of another name, passed to the delegate.
void LayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;

    const auto name = control->getName();
    auto* manager = layer.getManager();
    auto* delegate = panel != nullptr ? panel->getDelegate() : nullptr;
    if (delegate != nullptr)
        delegate->aboutToEditLayer();

    if (name == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        const bool aboveNeedsRender = manager != nullptr && manager->invalidateAbove (&layer, false);

        // Nothing above depends on it and the layer itself has nothing new to
        // draw: the render that follows is quick, so no overlay.
        if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()) && delegate != nullptr)
            delegate->setQuietRenderOnce();

        // Comes after setQuietRenderOnce: the flag is for the next render, so it must already be
        // set when the render is requested.
        if (manager != nullptr)
            manager->notifyRenderRequested();

        update();

        if (auto* cb = panel != nullptr && panel->getLayerCallback() != nullptr ? panel->getLayerCallback()
                                                                                 : layer.getCallback())
            cb->layerChanged();
        return;
    }

    if (name == "layerOpacitySlider")
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            layer.opacity = (float) slider->getValue();

    if (delegate != nullptr)
        delegate->layerRowControlChanged (layer, control);
}

void LayerItem::timerCallback (int timerID)
{
    stopTimer (timerID);

    if (timerID == LayerController::fadeInTimer)
        for (auto* sub : subRows)
            animator.fadeIn (sub, slideMs);
}

void LayerItem::layerNameChanged (const juce::String& text)
{
    if (text == layer.name)
        return;

    // A rename is a step of the undo history of its own: undoing or redoing
    // the steps before and after it keeps the name the user gave, and
    // undoing it gives the old name back. Nothing is drawn again.
    if (auto* delegate = panel != nullptr ? panel->getDelegate() : nullptr)
        delegate->aboutToEditLayer();
    layer.name = text;
    if (auto* cb = panel != nullptr && panel->getLayerCallback() != nullptr ? panel->getLayerCallback()
                                                                             : layer.getCallback())
        cb->layerChanged();
}

//==============================================================================
SubLayerItem::SubLayerItem (Layer& subLayer, LayerItem& owner)
    : LayerItem (subLayer), ownerRow (owner)
{
}

// The reduced row of a sub-layer: it has no slider, lock or sub-row container, so addSubLayerRow
// can't be used on it.
void SubLayerItem::buildUI()
{
    background = new SxImageComponent (juce::String());
    background->setImage (SxWidgetImages::get (layer.isSelected() ? "sublayer_fx_selected" : "sublayer_fx_inactive"),
                          juce::RectanglePlacement::stretchToFit);
    // This picture does take clicks, unlike the layer row's; LayerController::dropDraggedRows
    // passes the release on to the row.
    addAndMakeVisible (background);
    sxSetBounds (*background, "0, 0, left + parent.width, top + " + juce::String (subRowHeight));

    nameItem = new SubLayerCenterItem (layer.getDisplayName(), this);
    nameItem->buildUI();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 14);
    nameItem->ownerRow = this;

    visibilityBox = new SxImageButton ("layerVisibleCheckbox");
    visibilityBox->setTooltip ("Click to hide or show the chosen layer");
    setBoxImages (*visibilityBox, layer.isVisible(), false);
    visibilityBox->addListener (this);
    addAndMakeVisible (visibilityBox);
    sxSetBounds (*visibilityBox, "43, 3, left + 20, top + 20");
}

void SubLayerItem::update()
{
    // A shown sub-layer under a hidden parent gets the dim picture; a hidden one looks the same
    // either way.
    const bool parentVisible = ownerRow.getLayer().isVisible();

    if (visibilityBox != nullptr)
        setBoxImages (*visibilityBox, layer.isVisible(), ! parentVisible);

    if (background != nullptr)
        background->setImage (SxWidgetImages::get (layer.isSelected() ? "sublayer_fx_selected" : "sublayer_fx_inactive"),
                              juce::RectanglePlacement::stretchToFit);
}

// Selects already on the press. Ctrl is not read: false is passed where a layer row passes
// isCtrlClick.
void SubLayerItem::mouseDown (const juce::MouseEvent&)
{
    if (! dragging && panel != nullptr)
        panel->selectRow (this, false, false);
}

void SubLayerItem::mouseUp (const juce::MouseEvent&)
{
    if (! dragging && panel != nullptr)
        panel->selectRow (this, false, false);
}

void SubLayerItem::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "layerVisibleCheckbox")
    {
        layer.setVisible (! layer.isVisible());
        // The request goes to the sub-layer's parent, not to the manager as for a layer row.
        if (auto* sub = dynamic_cast<SubLayer*> (&layer))
            sub->requestParentRender();
        update();
        return;
    }

    LayerItem::controlChanged (control);
}
