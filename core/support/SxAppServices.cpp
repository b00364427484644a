/*
 * Keeps one process-wide pointer to the installed services and answers from a headless object,
 * built on first need, while that pointer is null. The data folder's name therefore follows
 * whichever services are installed at the moment of the call.
 */
#include "core/support/SxAppServices.h"

#include "platform/SpecialFolders.h"

#include <atomic>

namespace
{
std::atomic<SxAppServices*> installedServices { nullptr };
} // namespace

juce::String SxHeadlessAppServices::getProductName() const
{
    return "Lumetra";
}

SxAppServices& getSxAppServices()
{
    if (auto* services = installedServices.load())
        return *services;

    static SxHeadlessAppServices headless;
    return headless;
}

void setSxAppServices (SxAppServices* services)
{
    installedServices.store (services);
}

juce::File getSxProductDataFolder()
{
    return lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::roamingAppData)
        .getChildFile (getSxAppServices().getProductName());
}
