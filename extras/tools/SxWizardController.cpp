/*
 * Shows one picture over the whole host component until it is pressed. openIfDue checks the stored
 * flag, creates the controller, empties the flag and hands the controller to the host as an
 * overlay; paint draws it, and mouseDown withdraws it from the host and deletes it.
 */
#include "extras/tools/SxWizardController.h"

#include "core/properties/SxPropertySet.h"
#include "widgets/SxAppHost.h"

juce::String SxWizardController::settingsKeyFor (const juce::String& name)
{
    return "SxWizardControllerShouldOpen_" + name;
}

SxWizardController* SxWizardController::openIfDue (const juce::Image& picture, const juce::String& name, bool force)
{
    auto* host = SxAppHost::getInstance();
    if (host == nullptr)
        return nullptr;

    auto* settings = host->getSettingsFile();
    const auto key = settingsKeyFor (name);
    // Without a settings file the overlay counts as due on every call, since nothing can record
    // that it was seen.
    const bool due = settings == nullptr || readStoredBool (*settings, key, true);
    if (! (due || force))
        return nullptr;

    auto* controller = new SxWizardController();
    auto& parent = host->getHostComponent();
    parent.addAndMakeVisible (controller);
    controller->setBounds ("0, 0, left + parent.width, top + parent.height");
    controller->repaint();
    // Setting the picture after repaint() is early enough: repaint() just marks the area, and
    // paint runs later.
    controller->wizardPicture = picture;

    // Seen: an empty value reads as false next time.
    if (settings != nullptr)
        settings->setValue (key, juce::String());

    host->showOverlay (controller, false);
    return controller;
}

void SxWizardController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 195));

    // Drawn at half size: an 800 x 600 picture in a 1000 x 700 component becomes 400 x 300 at x
    // 300, y 200.
    const int w = wizardPicture.getWidth() / 2;
    const int h = wizardPicture.getHeight() / 2;
    const int x = getWidth() / 2 - w / 2;
    const int y = getHeight() / 2 - h / 2;

    g.setOpacity (1.0f);
    if (wizardPicture.isValid())
        g.drawImage (wizardPicture, x, y, w, h, 0, 0, wizardPicture.getWidth(), wizardPicture.getHeight());

    g.setColour (juce::Colour ((juce::uint8) 150, (juce::uint8) 150, (juce::uint8) 150));
    g.drawRoundedRectangle ((float) x, (float) y, (float) w, (float) h, 7.0f, 5.0f);
}

void SxWizardController::mouseDown (const juce::MouseEvent&)
{
    if (auto* host = SxAppHost::getInstance())
        host->hideOverlay (this);

    // The framework checks after mouseDown whether the component still
    // exists, so deleting here is safe.
    delete this;
}
