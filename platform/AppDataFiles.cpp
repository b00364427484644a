/*
 * Builds paths under the roaming folder without touching the disk; deleteFolderContents alone
 * changes it, and reports no failures.
 */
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

void deleteFolderContents (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // The result of each delete is ignored, so a file that cannot be removed does not stop the
    // rest.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::no))
        entry.getFile().deleteFile();

    // Collected first, so that no folder is deleted while the iterator is still walking its
    // parent.
    juce::Array<juce::File> folders;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::no))
        folders.add (entry.getFile());
    // A link loses only itself, not its target; a real folder goes whole, including hidden files
    // the first pass skipped.
    for (auto& each : folders)
        each.isSymbolicLink() ? each.deleteFile() : each.deleteRecursively (false);
}
} // namespace lumetra::platform
