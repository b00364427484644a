/*
 * Shows the program's preferences and stores each change at once; there is no separate apply step.
 * The constructor fills the controls from the settings file, or from defaults when there is none.
 * Check boxes and the colour chip come back through controlChanged(), which stores the value,
 * saves the file and repaints the host, while the push buttons go through buttonClicked(). Host
 * and settings file may each be missing, so they are looked up on every use and tested for null.
 */
#include "widgets/SxPreferenceComponent.h"

#include "core/properties/SxPropertySet.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

namespace
{
juce::PropertiesFile* settingsFile()
{
    auto* host = SxAppHost::getInstance();
    return host != nullptr ? host->getSettingsFile() : nullptr;
}

juce::Label* makeLabel (const juce::String& name, const juce::String& text)
{
    auto* label = new juce::Label (name, text);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    // A starting size only: callers that set bounds replace it, while the rebuild label keeps it
    // and is merely centred.
    label->setSize (190, 23);
    return label;
}
} // namespace

SxPreferenceComponent::SxPreferenceComponent()
    : SxComponent (juce::String())
{
    auto* settings = settingsFile();

    auto* outer = new SxColorComponent();
    outer->setColour (SxPixel (255, 45, 45, 45));
    outer->setOpaque (true);
    addAndMakeVisible (outer);
    sxSetBounds (*outer, "0, 0, left + parent.width, top + parent.height");

    auto* inner = new SxColorComponent();
    inner->setColour (SxPixel (255, 65, 65, 65));
    inner->setOpaque (true);
    addAndMakeVisible (inner);
    // Leaves 4 px of the darker outer colour visible at the left, right and bottom, and none at
    // the top.
    sxSetBounds (*inner, "4, 0, left + parent.width - 8, top + parent.height - 4");

    auto* label = makeLabel ("SxPreferenceComponentLabel", "Save Info:");
    addAndMakeVisible (label);
    sxSetBounds (*label, "5, 30, left + 190, top + 23");
    label->setJustificationType (juce::Justification::centredLeft);

    imageLocation = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    addAndMakeVisible (imageLocation);
    imageLocation->setBounds (25, 55, 180, 15);

    saveLocation = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    addAndMakeVisible (saveLocation);
    saveLocation->setBounds (25, 73, 180, 15);

    // Image location is the default when there is no settings file. The second box gets the
    // opposite value, so exactly one of the two starts checked.
    const bool useImage = settings == nullptr || readStoredBool (*settings, "useImageLocation", true);
    imageLocation->setChecked (useImage);
    saveLocation->setChecked (! useImage);

    tooltips = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    addAndMakeVisible (tooltips);
    tooltips->setBounds (25, 100, 180, 15);
    tooltips->setChecked (settings == nullptr || readStoredBool (*settings, "showToolTips", true));

    const auto byte = [settings] (const char* key, int fallback)
    {
        // Clamped before the cast, because a stored 300 would otherwise wrap to 44; here it
        // becomes 255, and -5 becomes 0.
        const int v = settings != nullptr ? readStoredInt (*settings, key, fallback) : fallback;
        return (uint8_t) juce::jlimit (0, 255, v);
    };
    // The arguments run alpha, red, green, blue. With nothing stored the colour is fully
    // transparent white.
    backgroundColour = SxPixel (byte ("backgroundColor.alpha", 0), byte ("backgroundColor.red", 255),
                                byte ("backgroundColor.green", 255), byte ("backgroundColor.blue", 255));

    // The chip is handed the address of the member, so the picked colour is in backgroundColour by
    // the time controlChanged() stores it.
    colourChip = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourChip->chip->setAlphaShown (true);
    addAndMakeVisible (colourChip);
    // With no positioner left, the fixed bounds set below cannot be overridden by an expression.
    sxSetPositioner (*colourChip, nullptr);
    // Wide enough for its whole caption (which sits right-aligned before the
    // chip), and right of the location check boxes.
    colourChip->setBounds (205, 52, 230, 35);
    // Set before update(), so that the chip already knows whom to report to.
    colourChip->owner = this;
    colourChip->update();

    const auto rebuildPicture = SxWidgetImages::get ("butn_blk-dialog-long");
    // Whole-number halves: a picture 45 px high gives a button of 22.
    const int halfW = rebuildPicture.getWidth() / 2, halfH = rebuildPicture.getHeight() / 2;
    rebuildButton = new SxImageButton ("rebuildButton");
    rebuildButton->setSize (halfW, halfH);
    rebuildButton->setImages (false, true, true, rebuildPicture, 0.9f, {}, rebuildPicture, 1.0f, {},
                              SxWidgetImages::get ("butn_blk-dialog-long-down"), 1.0f, {});
    addAndMakeVisible (rebuildButton);
    // The halved size is written into the expression as digits, so the button keeps that size and
    // only its position follows the parent.
    sxSetBounds (*rebuildButton, "(parent.width / 2) - (width / 2), parent.height - 72, left + "
                                     + juce::String (halfW) + ", top + " + juce::String (halfH));
    rebuildButton->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuildButton->addListener (this);

    auto* rebuildLabel = makeLabel ("rebuildLabel", "Rebuild Default Presets");
    rebuildLabel->setJustificationType (juce::Justification::centred);
    // The caption covers part of the button, so it must let clicks through to it.
    rebuildLabel->setInterceptsMouseClicks (false, false);
    rebuildButton->addAndMakeVisible (rebuildLabel);
    // Slightly above the middle: on a button 40 px high the caption's centre is at 18, not 20.
    rebuildLabel->setCentreRelative (0.5f, 0.45f);

    doneButton = new SxThreeImageButton ("savePreferenceDoneButton", "Done", false);
    addAndMakeVisible (doneButton);
    sxSetBounds (*doneButton, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    doneButton->addListener (this);
}

SxPreferenceComponent::~SxPreferenceComponent()
{
    // The rebuild button's label is the button's child.
    rebuildButton->deleteAllChildren();
}

void SxPreferenceComponent::chooseLocation (bool useImageLocation)
{
    // The pair works as radio buttons: the clicked one is always the checked
    // one, also when it was checked already.
    imageLocation->setChecked (useImageLocation);
    saveLocation->setChecked (! useImageLocation);

    // The running program reads its own copy of the choice, so it is changed together with the
    // check boxes, even when there is no settings file to write to.
    if (auto* host = SxAppHost::getInstance())
        host->useImageLocation = useImageLocation;

    if (auto* settings = settingsFile())
        settings->setValue ("useImageLocation", useImageLocation ? juce::var (true) : juce::var (juce::String()));
}

void SxPreferenceComponent::controlChanged (juce::Component* control)
{
    auto* settings = settingsFile();
    auto* host = SxAppHost::getInstance();

    if (control == tooltips)
    {
        if (settings != nullptr)
            settings->setValue ("showToolTips", tooltips->isChecked());

        // After storing, the value is read back, so the tooltip window follows what the settings
        // now hold. Without a settings file the check box alone decides.
        const bool show = settings != nullptr ? readStoredBool (*settings, "showToolTips", true) : tooltips->isChecked();

        if (host != nullptr)
        {
            if (show)
                host->createTooltipWindow();
            else
                host->removeTooltipWindow();
        }
    }
    else if (control == imageLocation)
    {
        chooseLocation (true);
    }
    else if (control == saveLocation)
    {
        chooseLocation (false);
    }
    else if (control == colourChip && settings != nullptr)
    {
        // The same four keys the constructor reads. Without a settings file this branch is skipped
        // and the colour lives only in the member.
        settings->setValue ("backgroundColor.red", (int) backgroundColour.r);
        settings->setValue ("backgroundColor.blue", (int) backgroundColour.b);
        settings->setValue ("backgroundColor.green", (int) backgroundColour.g);
        settings->setValue ("backgroundColor.alpha", (int) backgroundColour.a);
    }

    // Runs for every control, so a change is on disk before the user presses Done. The framework
    // skips the write when no value has changed.
    if (settings != nullptr)
        settings->saveIfNeeded();

    // The whole host is redrawn after any change, since a new background colour shows outside this
    // component.
    if (host != nullptr)
        host->getHostComponent().repaint();
}

void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    auto* host = SxAppHost::getInstance();

    // Both actions belong to the host, so without one a click does nothing.
    if (host == nullptr)
        return;

    const auto name = button->getName();

    // The component does not close itself: it passes the clicked button on and leaves the rest to
    // the host.
    if (name == "savePreferenceDoneButton" || name == "cancelPreferenceButton")
        host->controlChanged (button);
    else if (name == "rebuildButton")
        host->refreshPresets();
}
