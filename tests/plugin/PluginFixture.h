#pragma once

// A temporary home whose local application-data folder holds the hand-off
// files, the stand-in program as the program the plug-in starts, and the
// module loaded in a test host.

#include "plugin/shared/HandoffFormat.h"
#include "tests/support/TestSupport.h"
#include "tools/pluginhost/PluginTestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class PluginRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Members are constructed before SetUp runs, so the variable is read when home already
        // exists.
        exchange = juce::File (juce::String::fromUTF8 (std::getenv ("XDG_DATA_HOME")));
        ASSERT_TRUE (exchange.createDirectory());
        ::setenv ("LUMETRA_PLUGIN_PROGRAM", LUMETRA_FAKE_PROGRAM, 1);
        setMode ("apply");
        setEffect ("Invert");
        ::unsetenv ("LUMETRA_FAKE_PROGRAM_CAPTURE");
        // A failed ASSERT here makes gtest skip the test body; TearDown still runs.
        ASSERT_TRUE (host.load (LUMETRA_PLUGIN_MODULE)) << host.error();
    }

    void TearDown() override
    {
        ::unsetenv ("LUMETRA_PLUGIN_PROGRAM");
        ::unsetenv ("LUMETRA_FAKE_PROGRAM_MODE");
        ::unsetenv ("LUMETRA_FAKE_PROGRAM_EFFECT");
        ::unsetenv ("LUMETRA_FAKE_PROGRAM_CAPTURE");
    }

    static void setMode (const char* mode) { ::setenv ("LUMETRA_FAKE_PROGRAM_MODE", mode, 1); }
    static void setEffect (const char* effect) { ::setenv ("LUMETRA_FAKE_PROGRAM_EFFECT", effect, 1); }

    // Where the stand-in copies the request and its result.
    juce::File captureTo (const juce::String& name)
    {
        auto prefix = scratch.getChildFile (name);
        ::setenv ("LUMETRA_FAKE_PROGRAM_CAPTURE", prefix.getFullPathName().toRawUTF8(), 1);
        // A prefix, not a file: tests append an extension such as "request".
        return prefix;
    }

    juce::File file (const char* name) const { return exchange.getChildFile (name); }
    juce::File imageFile() const { return file (lumetra::handoff::imageFileName); }
    juce::File flagFile() const { return file (lumetra::handoff::flagFileName); }
    juce::File dataFile() const { return file (lumetra::handoff::dataFileName); }
    juce::File actionFile() const { return file (lumetra::handoff::actionFileName); }

    // Destruction runs in reverse, so the host goes before the folders.
    lumetra::test::TemporaryHome home;
    lumetra::test::TemporaryFolder scratch;
    juce::File exchange;
    lumetra::pluginhost::PluginTestHost host;
};
