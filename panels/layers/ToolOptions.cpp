/*
 * Looks up tool button pictures by name, builds the reset button for a tool's options and closes a
 * light's open settings.
 */
#include "panels/layers/ToolOptions.h"

#include "canvas/tools/SxLightTool.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxWidgetImages.h"

ToolOptions::Pictures ToolOptions::pictures (const juce::String& name)
{
    return { SxWidgetImages::get (name), SxWidgetImages::get (name + "_over"), SxWidgetImages::get (name + "_down") };
}

SxImageButton* ToolOptions::addResetButton (juce::Component& options, const juce::String& name,
                                            const juce::String& tooltip, juce::Button::Listener* listener)
{
    auto* button = new SxImageButton (name);
    // The reset pictures: a plain button face would leave the button blank.
    const auto picture = SxWidgetImages::get ("tool_reset");
    // This name has "-hover" where pictures() would append "_over", so the reset pictures are
    // fetched one by one. Pressing shows the normal picture again, at full opacity instead of 0.9.
    const auto over = SxWidgetImages::get ("tool_reset-hover");
    button->setImages (false, true, true, picture, 0.9f, juce::Colours::transparentBlack, over, 1.0f,
                       juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
    button->setTooltip (tooltip);
    button->setBounds (0, 3, 24, 24);
    button->addListener (listener);
    options.addAndMakeVisible (button);
    return button;
}

bool ToolOptions::closeOpenLightSettings (SxLightTool* light)
{
    // A null light counts as closed, so the caller goes on to take the tool.
    if (light == nullptr || ! light->isCalloutOpen())
        return false;
    light->closeCallout();
    return true;
}
