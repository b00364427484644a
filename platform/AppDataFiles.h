#pragma once

#include <juce_core/juce_core.h>

// Files the program keeps in the user's roaming application-data folder.
namespace lumetra::platform
{
// The product's settings file: "<product>/<product>.plist" in the roaming
// folder ("Lumetra/Lumetra.plist"). Neither the file nor its folder is
// created.
juce::File getSettingsFile (const juce::String& productName);

// Where crash dumps go: "QuorlanCommon/CrashDumps" in the roaming folder.
// Not created here.
juce::File getCrashDumpFolder();

// Deletes every non-hidden file below the folder, then every non-hidden
// folder directly inside it; links are deleted, never followed. Nothing
// when it is not a folder.
void deleteFolderContents (const juce::File& folder);
} // namespace lumetra::platform
