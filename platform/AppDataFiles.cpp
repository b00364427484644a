#include "platform/AppDataFiles.h"

#include "platform/SpecialFolders.h"

namespace lumetra::platform
{
namespace
{
juce::File roaming()
{
    return getSpecialFolder (SpecialFolder::roamingAppData);
}
} // namespace

juce::File getSettingsFile (const juce::String& productName)
{
    return roaming().getChildFile (productName).getChildFile (productName + ".plist");
}

juce::File getCrashDumpFolder()
{
    return roaming().getChildFile ("QuorlanCommon").getChildFile ("CrashDumps");
}
} // namespace lumetra::platform
