#pragma once

#include <juce_core/juce_core.h>

// The folders that the program's Windows heritage names, mapped onto the
// freedesktop.org layout. Everything that asks for one of these folders goes
// through here, so tests can point HOME and the XDG variables elsewhere.
namespace lumetra::platform
{
enum class SpecialFolder
{
    roamingAppData, // $XDG_CONFIG_HOME, else ~/.config
    localAppData,   // $XDG_DATA_HOME, else ~/.local/share
    documents,      // the XDG documents folder, else ~/Documents
    pictures,       // the XDG pictures folder, else ~/Pictures
    programFiles    // /opt
};

// Where the folder is. The folder is not created.
juce::File getSpecialFolder (SpecialFolder which);

// The user's home folder: $HOME when it is an absolute path, else the
// password database's entry.
juce::File getHomeFolder();

// Takes out of the process's environment the folder variables that name no
// absolute path: HOME, which then counts as unset, and the XDG base-directory
// variables, which the XDG rules call invalid (their defaults are used).
// Everything that reads them afterwards, the framework and programs started
// from here included, sees only usable values. Call before any thread starts.
void ignoreRelativeFolderVariables();

// The running program file and its folder.
juce::File getProgramFile();
juce::File getProgramFolder();

// Reads one entry ("XDG_PICTURES_DIR" and the like) from the text of a
// user-dirs.dirs file. "$HOME" at the start is replaced by `home`; relative
// paths are taken relative to `home`. Empty when the entry is absent or
// malformed.
juce::String parseUserDirsEntry (const juce::String& fileText, const juce::String& key, const juce::File& home);
} // namespace lumetra::platform
