/*
 * Sends addresses and folders to the installed function, or to the system's browser and file
 * browser while the slot is empty. Each slot is a static inside a function, so it is built on
 * first use and one value serves every caller.
 */
#include "app/window/WebPages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lumetra::app
{
namespace
{
WebPageLauncher& launcherSlot()
{
    static WebPageLauncher launcher;
    return launcher;
}
FolderRevealer& revealerSlot()
{
    static FolderRevealer revealer;
    return revealer;
}
} // namespace

FolderRevealer installFolderRevealer (FolderRevealer revealer)
{
    // The earlier revealer comes back to the caller, who can restore it by installing it again.
    return std::exchange (revealerSlot(), std::move (revealer));
}

void revealFolder (const juce::File& folder)
{
    if (auto& revealer = revealerSlot())
    {
        revealer (folder);
        return;
    }
    folder.revealToUser();
}

WebPageLauncher installWebPageLauncher (WebPageLauncher launcher)
{
    return std::exchange (launcherSlot(), std::move (launcher));
}

void openWebPage (const juce::String& address)
{
    if (auto& launcher = launcherSlot())
    {
        launcher (address);
        return;
    }
    juce::URL (address).launchInDefaultBrowser();
}

juce::String getMakerWebHost() { return "https://www.quorlan.com"; }
juce::String getProductsPageUrl() { return getMakerWebHost() + "/products.html"; }
juce::String getLumetraInfoPageUrl() { return getMakerWebHost() + "/lumetra/info-desktop.php"; }
} // namespace lumetra::app
