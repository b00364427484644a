/*
 * Pins the places of the settings file and the crash dump folder under the configuration folder,
 * and checks that asking for these paths leaves the disk untouched.
 */
#include "platform/AppDataFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumetra::platform;

// The test main points XDG_CONFIG_HOME at a temporary home.
TEST (AppDataFiles, SettingsAndDumpsLiveInTheRoamingFolder)
{
    auto roaming = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    // Without an existing folder here the checks for missing children below would prove nothing.
    ASSERT_TRUE (roaming.isDirectory());

    EXPECT_EQ (getSettingsFile ("Lumetra"), roaming.getChildFile ("Lumetra/Lumetra.plist"));
    EXPECT_EQ (getCrashDumpFolder(), roaming.getChildFile ("QuorlanCommon/CrashDumps"));

    // Asking creates nothing.
    EXPECT_FALSE (roaming.getChildFile ("Lumetra").exists());
    EXPECT_FALSE (roaming.getChildFile ("QuorlanCommon").exists());
}
