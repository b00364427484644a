#pragma once

// A main-component stand-in for the tool extras' tests: the host services
// with a real settings file in a temporary folder.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxAppHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace xtoolstest
{
class SettingsHost : public juce::Component,
                     public SxAppHost
{
public:
    SettingsHost()
    {
        setSize (1200, 900);
        juce::PropertiesFile::Options options;
        settings = std::make_unique<juce::PropertiesFile> (settingsFile.getFile(), options);
        SxAppHost::setInstance (this);
    }

    ~SettingsHost() override
    {
        deleteAllChildren();
        SxAppHost::setInstance (nullptr);
    }

    juce::Component& getHostComponent() override { return *this; }
    juce::PropertiesFile* getSettingsFile() override { return settings.get(); }
    void controlChanged (juce::Component*) override {}
    void setOverlayControlsEnabled (bool enabled) override { controlsEnabled = enabled; }

    bool controlsEnabled = true;
    juce::TemporaryFile settingsFile { ".xml" };
    std::unique_ptr<juce::PropertiesFile> settings;
};
} // namespace xtoolstest
