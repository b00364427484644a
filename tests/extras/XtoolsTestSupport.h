#pragma once

// A main-component stand-in for the tool extras' tests: the host services
// with a real settings file in a temporary folder.

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace xtoolstest
{
class SettingsHost : public juce::Component,
                     public SxAppHost,
                     public SxToolHost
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

    // Like the main component: deselects the previous tool, selects the new.
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool* tool) override
    {
        activations.add (tool);
        if (activeTool != nullptr && activeTool != tool)
            activeTool->setSelected (false);
        activeTool = tool;
        if (tool != nullptr)
            tool->setSelected (true);
    }

    juce::Array<SxTool*> activations;
    SxTool* activeTool = nullptr;
    bool controlsEnabled = true;
    juce::TemporaryFile settingsFile { ".xml" };
    std::unique_ptr<juce::PropertiesFile> settings;
};
} // namespace xtoolstest
