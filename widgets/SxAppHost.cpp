#include "widgets/SxAppHost.h"

#include "widgets/SxTool.h"

namespace
{
SxAppHost* installedHost = nullptr;
}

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

    if (component != nullptr)
        component->enterModalState (false, nullptr, false);
}

bool SxAppHost::leaveOverlay (juce::Component* component, bool& beep)
{
    if (component != nullptr)
        component->exitModalState (1);

    beep = juce::Component::getNumCurrentlyModalComponents() == 0;
    return beep;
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
