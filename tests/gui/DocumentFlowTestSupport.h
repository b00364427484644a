#pragma once

// Shared pieces of the main component's document-flow tests: a component
// with its own settings file and no preview renders, picture files, recorded
// alerts, a hand-moved clock and a stand-in wizard.

#include "tests/gui/TestSettings.h"
#include "tests/support/TestSupport.h"
#include "app/flows/NewDocumentFlow.h"
#include "app/program/LumetraAppComponent.h"
#include "app/window/UserAlerts.h"
#include "core/files/SxImageFormats.h"
#include "layers/stack/Layer.h"
#include "widgets/SxClock.h"
#include "widgets/SxClockTimer.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/RecordedAlerts.h"

#include <gtest/gtest.h>

#include <vector>

namespace documenttest
{
template <class Base>
class Component : public Base
{
public:
    Component()
    {
        this->initialise();
        // Renders are asked for, never run: the tests look at the stack.
        this->suppressPreviewRender = true;
    }
    ~Component() override { settingsFileOnDisk.deleteFile(); }

    juce::File settingsFileOnDisk { lumetra::test::temporaryHomeFile (".plist") };

    bool isFresh() { return this->getSettingsFile()->getBoolValue ("freshProject", true); }
    void markUnsaved() { this->getSettingsFile()->setValue ("freshProject", false); }

protected:
    juce::PropertiesFile* createSettings() override
    {
        return lumetra::test::testSettingsAt (settingsFileOnDisk);
    }
};

// The program's main component as these tests hold it.
using AppComponent = Component<LumetraAppComponent>;

// Five short turns of the message loop: what a change posts is handled.
inline void pumpFiveTurns()
{
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// The message loop for `ms` milliseconds, however soon it runs out of
// messages.
inline void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Each layer's type and name, in the order given.
inline juce::StringArray describeLayers (const std::vector<Layer*>& layers)
{
    juce::StringArray text;
    for (auto* layer : layers)
        text.add (layer->getClassName() + ":" + layer->name);
    return text;
}

// A new document of a plain colour from the wizard.
inline void startColourDocument (LumetraAppComponent& c, int width, int height)
{
    SxNewProjectSettings colour;
    colour.backgroundMode = 1;
    colour.width = width;
    colour.height = height;
    c.newProjectRequested (colour);
}

struct Folder
{
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }
    juce::File root { juce::File::createTempFile ("lumetra-document") };
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }
};

inline juce::File writePng (const juce::File& file, int width, int height)
{
    return lumetra::test::writeTealPng (file, width, height);
}

class ManualClock
{
public:
    ManualClock() { SxClock::setSource ([this] { return now; }); }
    ~ManualClock() { SxClock::setSource ({}); }
    void advance (juce::int64 ms)
    {
        now += ms;
        SxClockMultiTimer::fireDueTimers();
    }
    juce::int64 now = 5000;
};

// Installs a wizard factory that makes plain components and counts them.
struct StandInWizard
{
    StandInWizard()
    {
        NewDocumentFlow::setWizardFactory (
            [this] (SxNewProjectWizardCallback&, const juce::Array<juce::Image>& pictures, const juce::String& page,
                    const juce::StringArray& texts) -> juce::Component*
            {
                ++made;
                pictureCount = pictures.size();
                pageName = page;
                tips = texts;
                return new juce::Component ("wizard");
            });
    }
    ~StandInWizard() { NewDocumentFlow::setWizardFactory ({}); }

    int made = 0;
    int pictureCount = 0;
    juce::String pageName;
    juce::StringArray tips;
};
} // namespace documenttest
