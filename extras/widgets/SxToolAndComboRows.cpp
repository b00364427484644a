/*
 * Builds two kinds of captioned row from JUCE components placed by bounds expressions. In the tool
 * row the caption and the divider picture are children of the row, while the tools are children of
 * the divider and are placed against its width. The combo row listens to its own list and passes
 * each change on to a borrowed callback.
 */
#include "extras/widgets/SxToolAndComboRows.h"

#include "widgets/SxWidgetImages.h"

namespace
{
void styleCaption (juce::Label& label, int y)
{
    label.setFont (juce::Font (12.0f));
    label.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label.setSize (190, 23);
    label.setTopLeftPosition (0, y);
    label.setJustificationType (juce::Justification::centredLeft);
    // Clicks on the caption fall through to whatever lies behind it.
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

//==============================================================================
SxToolHoldingComponent::SxToolHoldingComponent (const juce::String& name, const juce::String& captionText,
                                                juce::Component* first, juce::Component* second)
    : SxComponent (name)
{
    setName (name);
    if (first == nullptr)
    {
        // The row already owns both tools, but second has not reached the tools array, so the
        // destructor would never free it. The divider stays null on this path, and getDivider()
        // then returns null.
        delete second;
        return;
    }

    setBounds ("0, 0, left + parent.width, top + 50");
    tools.add (first);
    if (second != nullptr)
        tools.add (second);

    auto* caption = new juce::Label ("SxLabelSliderLabel", captionText);
    styleCaption (*caption, 0);
    addAndMakeVisible (caption);

    divider = new SxImageComponent ({});
    divider->setImage (SxWidgetImages::get (second != nullptr ? "tool_divider_2or4" : "tool_divider_1"),
                       juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (divider);
    sxSetBounds (*divider, "5, 15, left + 251, top + 47");

    divider->addAndMakeVisible (first);
    sxSetBounds (*first, "100, 0, left + 50, top + 30");

    if (second != nullptr)
    {
        // Replaces the single-tool place set above. Subtracting half the tool width turns a centre
        // into a left edge: on the 251 wide divider the tools start near 72 and 128.
        sxSetBounds (*first, "parent.width * 0.385 - (50 / 2), 0, left + 50, top + 30");
        divider->addAndMakeVisible (second);
        sxSetBounds (*second, "parent.width * 0.61 - (50 / 2), 0, left + 50, top + 30");
    }
}

// Whatever is in the public tools array is deleted here, so a tool deleted elsewhere must first be
// taken out of it. A JUCE component leaves its parent when deleted, so the divider keeps no
// dangling child.
SxToolHoldingComponent::~SxToolHoldingComponent()
{
    // The divider is a plain picture that keeps its children: the tools go
    // with the row.
    for (auto* tool : tools)
        delete tool;
    tools.clear();
}

//==============================================================================
SxLabelComboBox::SxLabelComboBox (const juce::String& name, const juce::String& captionText, SxComboBoxCallback* owner)
    : SxComponent (name), comboCallback (owner)
{
    setName (name);
    setBounds ("0, 0, left + parent.width, top + 20");

    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    styleCaption (*caption, 1);
    addAndMakeVisible (caption);
    // The width is written into the bounds expression below as a plain number, so a later change
    // of the caption text does not move the list. A width of 60 starts the list at 65.
    const int p = caption->getPreferredWidth();

    comboBox = new SxComboBox (name, 120, false);
    comboBox->getComboLookAndFeel().setColour (juce::PopupMenu::backgroundColourId, juce::Colour (65, 65, 65));
    comboBox->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (65, 65, 65));
    addAndMakeVisible (comboBox);
    comboBox->addListener (this);
    sxSetBounds (*comboBox, juce::String (p) + " + 5, 0, left + parent.width - left, top + parent.height");
}

// JUCE keeps id 0 for "nothing selected", so an item needs another id.
void SxLabelComboBox::addItem (const juce::String& text, int id)
{
    comboBox->addItem (text, id);
}

void SxLabelComboBox::selectItemById (int id)
{
    comboBox->setSelectedId (id, juce::sendNotificationSync);
}

int SxLabelComboBox::getSelectedId()
{
    return comboBox->getSelectedId();
}

// The callback receives the list, not the row, so an owner serving several rows must compare box
// with their comboBox members.
void SxLabelComboBox::comboBoxChanged (juce::ComboBox* box)
{
    if (comboCallback != nullptr)
        comboCallback->comboBoxChanged (box);
}
