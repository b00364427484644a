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

void SxAppHost::showOverlay (juce::Component* component, bool soundAllowed)
{
    beepOnOutsideClick = soundAllowed;

    if (component != nullptr)
        component->enterModalState (false, nullptr, false);

    setOverlayControlsEnabled (false);
}

void SxAppHost::hideOverlay (juce::Component* component)
{
    if (component != nullptr)
        component->exitModalState (1);

    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        beepOnOutsideClick = false;
        return;
    }

    beepOnOutsideClick = true;

    if (! isBusy())
        setOverlayControlsEnabled (true);
}
