// Exclusive mode, the tooltip window, the about box, the maker's web pages
// and the news and notification checks of the main window.

#include "app/program/LumetraAppComponent.h"

#include "app/window/WebPages.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

void GenericAppComponent::beginExclusiveMode (juce::Component* owner)
{
    disableControls();
    ui.exclusiveMode = true;
    ui.exclusiveOwner = owner;
    setPresetThumbnailsEnabled (false);
}

void GenericAppComponent::endExclusiveMode()
{
    ui.exclusiveMode = false;
    ui.exclusiveOwner = nullptr;
    enableControls();
    setPresetThumbnailsEnabled (true);
}

//==============================================================================
void GenericAppComponent::showTooltips()
{
    if (settings != nullptr && ! settings->getBoolValue ("showToolTips", true))
        return;
    if (ui.tooltipWindow != nullptr)
        return;

    ui.tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 800);
    ui.tooltipWindow->setLookAndFeel (lookAndFeel.get());
}

void GenericAppComponent::hideTooltips()
{
    if (ui.tooltipWindow != nullptr)
        ui.tooltipWindow->setLookAndFeel (nullptr);
    ui.tooltipWindow.reset();
}

//==============================================================================
void GenericAppComponent::showAboutBox()
{
    // A full click catcher over the canvas area that closes itself.
    auto* box = new SxInputCloseComponent ("aboutBox");
    addAndMakeVisible (box);
    box->setBounds ("((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 266");

    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", 4.5f, false, false, false, false);
    box->addAndMakeVisible (rounded);
    rounded->setBounds ("0, 0, left + parent.width, top + parent.height");

    auto* icon = new SxImageComponent (juce::String());
    icon->setImage (SxWidgetImages::get ("icon_png"), juce::RectanglePlacement::stretchToFit);
    rounded->addAndMakeVisible (icon);
    sxSetBounds (*icon, "34, 33, left + 130, top + 130");

    auto addLabel = [box] (const juce::String& name, const juce::String& text, const juce::String& bounds)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (15.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centredLeft);
        box->addAndMakeVisible (label);
        sxSetBounds (*label, bounds);
    };
    addLabel ("AboutBoxNameLabel", getProductName() + " - x64", "174, 33, left + 190, top + 20");
    addLabel ("AboutBoxCompanyLabel", "Quorlan Software", "174, 61, left + 190, top + 20");
    addLabel ("AboutBoxVersionLabel", "Version : 1.1.2", "174, 89, left + 190, top + 20");
}

//==============================================================================
void GenericAppComponent::openProductsPage()
{
    openAdvertisementUrl (lumetra::app::getProductsPageUrl());
}

void GenericAppComponent::openAdvertisementUrl (const juce::String& url)
{
    lumetra::app::openWebPage (url);
}

void LumetraAppComponent::openInfoPage()
{
    openAdvertisementUrl (getInfoPageUrl());
}

juce::String LumetraAppComponent::getInfoPageUrl() const
{
    return lumetra::app::getLumetraInfoPageUrl();
}

void GenericAppComponent::startNotificationCheck()
{
    if (ui.notificationPanel != nullptr)
        ui.notificationPanel->checkForNotification();
}

void GenericAppComponent::startNewsCheck()
{
    if (ui.newsController != nullptr)
        ui.newsController->startNewsCheck();
}

void GenericAppComponent::newsCountChanged (int show, int count)
{
    if (ui.newsButton == nullptr)
        return;
    ui.newsButton->setVisible (show != 0);
    ui.newsButton->setCount (count);
}

void GenericAppComponent::requestQuit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
