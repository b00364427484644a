/*
 * Keeps the one installed host pointer and a record of the components made modal as overlays, and
 * switches the main window's controls around them. Showing goes through enterOverlay and then
 * disables the controls; hiding goes through leaveOverlay and enables them once no recorded
 * overlay is modal and the host is not busy. The record is static, so callers of the static
 * functions share it with the host.
 */
#include "widgets/SxAppHost.h"

#include "widgets/SxTool.h"

#include <algorithm>
#include <vector>

namespace
{
SxAppHost* installedHost = nullptr;

// The components made modal as overlays, until their overlay is left (or
// they are gone or no longer modal). Message thread only.
std::vector<juce::Component::SafePointer<juce::Component>>& shownOverlays()
{
    static std::vector<juce::Component::SafePointer<juce::Component>> overlays;
    return overlays;
}
} // namespace

SxAppHost::~SxAppHost()
{
    if (installedHost == this)
        installedHost = nullptr;
}

SxAppHost* SxAppHost::getInstance()
{
    return installedHost;
}

void SxAppHost::setInstance (SxAppHost* host)
{
    installedHost = host;
}

SxToolHost* SxAppHost::getToolHostInstance()
{
    return installedHost != nullptr ? installedHost->getToolHost() : nullptr;
}

SxToolHost* SxAppHost::getToolHost() { return dynamic_cast<SxToolHost*> (this); }

void SxAppHost::enterOverlay (juce::Component* component, bool soundAllowed, bool& beep)
{
    beep = soundAllowed;

    if (component == nullptr)
        return;
    component->enterModalState (false, nullptr, false);
    auto& overlays = shownOverlays();
    if (std::find (overlays.begin(), overlays.end(), component) == overlays.end())
        overlays.emplace_back (component);
}

bool SxAppHost::leaveOverlay (juce::Component* component, bool& beep)
{
    if (component != nullptr)
        component->exitModalState (1);

    // Counts every modal component, menus included, so beep can be false although the function
    // returns true for no overlay left.
    beep = juce::Component::getNumCurrentlyModalComponents() == 0;
    return ! isAnyOverlayUp();
}

bool SxAppHost::isAnyOverlayUp()
{
    auto& overlays = shownOverlays();
    // Overlays that were deleted or ended elsewhere drop out here. The false argument keeps an
    // overlay that lies beneath another modal component.
    overlays.erase (std::remove_if (overlays.begin(), overlays.end(),
                                    [] (const juce::Component::SafePointer<juce::Component>& overlay)
                                    { return overlay == nullptr || ! overlay->isCurrentlyModal (false); }),
                    overlays.end());
    return ! overlays.empty();
}

void SxAppHost::showOverlay (juce::Component* component, bool soundAllowed)
{
    enterOverlay (component, soundAllowed, beepOnOutsideClick);
    setOverlayControlsEnabled (false);
}

void SxAppHost::hideOverlay (juce::Component* component)
{
    if (leaveOverlay (component, beepOnOutsideClick) && ! isBusy())
        setOverlayControlsEnabled (true);
}
