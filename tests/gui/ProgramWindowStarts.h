#pragma once

// The program's own main window, started as the program starts it and
// closed as it closes, any number of times in a row, each start with the
// settings the last one left: the product's main component with its
// settings in a file of the test's own (written only when the program saves
// them), no preset folders written (unless the test says what to write),
// and no host detection but for a start
// with the plug-in's command line. With a stand-in window manager on the
// display, which frames and shows the window.

#include "GuiWidgetTestSupport.h"
#include "StandInWindowManager.h"

#include "app/GenericApplication.h"
#include "app/program/LumetraAppComponent.h"
#include "platform/CommandLine.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumetra::test
{
class ProgramWindowStarts
{
public:
    ProgramWindowStarts()
    {
        DisplayTurn::takeForThisTest();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
    }

    ~ProgramWindowStarts()
    {
        close();
        settingsFile.deleteFile();
    }

    static void pump (int ms = 10) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The main window of a new start, once the window manager has shown it
    // and the window has taken in where it stands (at most five seconds).
    QuorMainWindow& start (StandInWindowManager& windowManager)
    {
        close();
        window = std::make_unique<QuorMainWindow> (*new Product (*this, {}), [] {});
        settle (windowManager);
        return *window;
    }

    // A start with a command line: handled once the window is made, and the
    // end of start-up posted after it, as the program's initialise does (the
    // plug-in's command line starts a plug-in run, its request read from the
    // hand-off folder, the user's local data folder). A
    // second start's command line, when given, arrives as the program
    // receives one: a message after that, while the window still lays
    // itself out.
    QuorMainWindow& start (StandInWindowManager& windowManager, const juce::String& commandLine,
                           const juce::String& secondStartCommandLine = {})
    {
        close();
        window = std::make_unique<QuorMainWindow> (*new Product (*this, commandLine), [] {});
        applyStartCommandLine (*window->mainComponent, commandLine);
        (new InitializeCompleteMessage())->post();
        if (secondStartCommandLine.isNotEmpty())
            juce::MessageManager::callAsync ([component = juce::Component::SafePointer<GenericAppComponent> (window->mainComponent),
                                              secondStartCommandLine]
            {
                if (component != nullptr)
                    openSecondStartCommandLine (*component, secondStartCommandLine);
            });
        settle (windowManager);
        return *window;
    }

    // Until the window manager has shown the window, answered everything the
    // window asked of it, and the window has taken in where it stands then,
    // and kept it in its settings: the place and size (or, maximised, that it
    // is maximised), which a window takes as its own once it has stood there
    // for a moment (at most five seconds for each). Where the window
    // believes it stands and where it stands agree also while the manager
    // has yet to carry out the window's request to move: the window took in
    // the manager's word from before.
    void settle (StandInWindowManager& windowManager)
    {
        const auto standsAsTheServerSays = [&]
        {
            auto* peer = window->getPeer();
            if (peer == nullptr || ! windowManager.hasShown (*peer))
                return false;
            windowManager.answerEverythingAsked();
            if (window->getScreenBounds() == windowManager.screenBoundsOf (*peer))
                return true;
            windowManager.tellPlace (*peer);
            return false;
        };
        for (int i = 0; i < 100 && ! standsAsTheServerSays(); ++i)
            pump (20);

        const auto kept = [&]
        {
            auto* peer = window->getPeer();
            if (peer == nullptr)
                return true;
            const auto state = stored ("windowSavedState");
            if (windowManager.isMaximised (*peer))
                return state.startsWith ("fs ");
            const auto where = windowManager.screenBoundsOf (*peer).toString();
            return state == where || state.startsWith (where + " ");
        };
        for (int i = 0; i < 250 && ! (kept() && standsAsTheServerSays()); ++i)
            pump (20);
    }

    void close()
    {
        window.reset();
        pump (20);
    }

    LumetraAppComponent& component() { return *dynamic_cast<LumetraAppComponent*> (window->mainComponent); }

    // What the settings file holds now.
    juce::String stored (const juce::String& key) const { return juce::PropertiesFile (settingsFile, {}).getValue (key); }

    void store (const juce::String& key, const juce::String& value)
    {
        juce::PropertiesFile settings (settingsFile, {});
        settings.setValue (key, value);
        settings.saveIfNeeded();
    }

    const juce::File settingsFile { temporaryHomeFile (".plist") };

    // What the program's setting up of its preset folders does (at start-up,
    // and rebuilding the default presets: true); nothing when unset.
    std::function<void (bool refresh)> presetFolderSetUp;

private:
    class Product final : public LumetraAppComponent
    {
    public:
        Product (ProgramWindowStarts& o, const juce::String& commandLine) : owner (o) { startCommandLine = commandLine; }

        // Only a start as the plug-in starts the program looks for its host.
        bool isHostDetectionEnabled() const override { return startCommandLine == lumetra::platform::pluginCommandLine; }
        void setUpPresetFolders (bool refresh) override
        {
            if (owner.presetFolderSetUp)
                owner.presetFolderSetUp (refresh);
        }

    protected:
        juce::PropertiesFile* createSettings() override
        {
            juce::PropertiesFile::Options options;
            options.millisecondsBeforeSaving = -1; // only the program's own saves write
            owner.settingsOfEveryStart.push_back (std::make_unique<juce::PropertiesFile> (owner.settingsFile, options));
            return owner.settingsOfEveryStart.back().get();
        }

    private:
        ProgramWindowStarts& owner;
    };

    // The program keeps its settings object to its end; here to the test's.
    std::vector<std::unique_ptr<juce::PropertiesFile>> settingsOfEveryStart;
    std::unique_ptr<QuorMainWindow> window;
};
} // namespace lumetra::test
