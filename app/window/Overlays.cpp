// The product's info page.

#include "app/program/LumetraAppComponent.h"

#include "app/window/WebPages.h"

// The address is asked of getInfoPageUrl at every call, so none is kept between openings.
void LumetraAppComponent::openInfoPage()
{
    openAdvertisementUrl (getInfoPageUrl());
}

juce::String LumetraAppComponent::getInfoPageUrl() const
{
    return lumetra::app::getLumetraInfoPageUrl();
}
