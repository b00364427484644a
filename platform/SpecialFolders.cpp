#include "platform/SpecialFolders.h"
#include "platform/Utf8Text.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumetra::platform
{
namespace
{
juce::String environment (const char* name)
{
    if (auto* value = std::getenv (name))
        return makeStringFromUtf8 (value);
    return {};
}

// Whether `file` is a regular file (through links) of under `maxBytes`; a
// FIFO at the name would hold up its read for ever.
bool isSmallRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
           && (juce::int64) info.st_size < maxBytes;
}

// A folder variable counts only when it holds an absolute path: one that
// starts with "/" ("~" is no path of the system's, only a shell's way of
// writing one).
bool isAbsoluteFolder (const juce::String& value)
{
    return value.startsWithChar ('/');
}

// An XDG base-directory variable counts only when it holds an absolute path.
juce::File xdgBase (const char* variable, const char* fallbackBelowHome)
{
    auto value = environment (variable);
    if (isAbsoluteFolder (value))
        return juce::File (value);
    return getHomeFolder().getChildFile (fallbackBelowHome);
}

juce::File userDir (const char* key, const char* fallbackName)
{
    auto home = getHomeFolder();

    // An explicit environment entry wins (handy for tests and sandboxes).
    auto fromEnv = environment (key);
    if (isAbsoluteFolder (fromEnv))
        return juce::File (fromEnv);

    auto dirsFile = xdgBase ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
    if (isSmallRegularFile (dirsFile, 1024 * 1024))
    {
        juce::MemoryBlock bytes;
        dirsFile.loadFileAsData (bytes);
        auto path = parseUserDirsEntry (makeStringFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize()), key, home);
        // An entry equal to the home folder means "disabled" in xdg-user-dirs.
        if (path.isNotEmpty() && juce::File (path) != home)
            return juce::File (path);
    }
    return home.getChildFile (fallbackName);
}
} // namespace

juce::File getHomeFolder()
{
    auto home = environment ("HOME");
    if (isAbsoluteFolder (home))
        return juce::File (home);

    if (auto* pw = getpwuid (getuid()))
        if (pw->pw_dir != nullptr)
            return juce::File (makeStringFromUtf8 (pw->pw_dir));

    return juce::File ("/tmp");
}

void ignoreRelativeFolderVariables()
{
    for (const auto* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                              "XDG_RUNTIME_DIR" })
        if (const auto* value = std::getenv (name); value != nullptr && value[0] != '/')
            ::unsetenv (name);
}

juce::String parseUserDirsEntry (const juce::String& fileText, const juce::String& key, const juce::File& home)
{
    juce::String result;
    for (auto line : juce::StringArray::fromLines (fileText))
    {
        line = line.trim();
        if (line.startsWithChar ('#') || ! line.startsWith (key))
            continue;
        auto rest = line.substring (key.length()).trimStart();
        if (! rest.startsWithChar ('='))
            continue;
        auto value = rest.substring (1).trim();
        if (value.length() < 2 || ! value.startsWithChar ('"') || ! value.endsWithChar ('"'))
            continue;
        value = value.substring (1, value.length() - 1);

        if (value.startsWith ("$HOME"))
            value = home.getFullPathName() + value.substring (5);
        else if (! value.startsWithChar ('/'))
            value = home.getChildFile (value).getFullPathName();

        result = value; // the last entry wins, as the shell would have it
    }
    return result;
}

juce::File getSpecialFolder (SpecialFolder which)
{
    switch (which)
    {
        case SpecialFolder::roamingAppData: return xdgBase ("XDG_CONFIG_HOME", ".config");
        case SpecialFolder::localAppData:   return xdgBase ("XDG_DATA_HOME", ".local/share");
        case SpecialFolder::documents:      return userDir ("XDG_DOCUMENTS_DIR", "Documents");
        case SpecialFolder::pictures:       return userDir ("XDG_PICTURES_DIR", "Pictures");
        case SpecialFolder::programFiles:   return juce::File ("/opt");
    }
    return {};
}

juce::File getProgramFile()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File getProgramFolder()
{
    return getProgramFile().getParentDirectory();
}
} // namespace lumetra::platform
