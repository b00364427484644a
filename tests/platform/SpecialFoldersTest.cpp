/*
 * Checks how special folders are found from XDG environment variables, from the user-dirs.dirs
 * file and from built-in defaults. Both lookup tests first point HOME at a temporary folder, so
 * the expected paths do not depend on the real home. ScopedEnv objects then set the other
 * variables for one block and put them back when it ends. The last test hands text straight to the
 * entry parser and needs neither files nor environment.
 */
#include "platform/SpecialFolders.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using lumetra::platform::SpecialFolder;
using lumetra::platform::getSpecialFolder;

namespace
{
// Sets or clears an environment variable for the scope of a test.
class ScopedEnv
{
public:
    // The name pointer is kept, not copied, so its text must outlive the object; the tests pass
    // string literals. A null value unsets the variable, which is not the same as setting it to
    // "".
    ScopedEnv (const char* n, const char* value) : name (n)
    {
        if (auto* old = std::getenv (n))
        {
            had = true;
            // Copied before the variable is changed below, since that may invalidate the pointer
            // getenv returned.
            previous = old;
        }
        if (value != nullptr)
            setenv (n, value, 1);
        else
            unsetenv (n);
    }
    // Objects for one variable may nest, because the last one made is destroyed first and puts
    // back the value the one before it had set.
    ~ScopedEnv()
    {
        if (had)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    // Tells an unset variable from one set to an empty text; without it the destructor would leave
    // an empty entry behind.
    bool had = false;
    std::string previous;
};
} // namespace

TEST (SpecialFolders, XdgBaseVariablesAndTheirFallbacks)
{
    lumetra::test::TemporaryFolder tmp;
    auto home = tmp.getFolder();
    ScopedEnv h ("HOME", home.getFullPathName().toRawUTF8());

    {
        ScopedEnv c ("XDG_CONFIG_HOME", "/somewhere/config");
        ScopedEnv d ("XDG_DATA_HOME", "/somewhere/data");
        EXPECT_EQ (getSpecialFolder (SpecialFolder::roamingAppData), juce::File ("/somewhere/config"));
        EXPECT_EQ (getSpecialFolder (SpecialFolder::localAppData), juce::File ("/somewhere/data"));
    }
    {
        // Unset, empty and relative values all fall back below HOME ("~" is
        // the shell's, never expanded here).
        for (const char* value : { (const char*) nullptr, "", "relative/path", "~/tilde" })
        {
            ScopedEnv c ("XDG_CONFIG_HOME", value);
            ScopedEnv d ("XDG_DATA_HOME", value);
            EXPECT_EQ (getSpecialFolder (SpecialFolder::roamingAppData), home.getChildFile (".config"));
            EXPECT_EQ (getSpecialFolder (SpecialFolder::localAppData), home.getChildFile (".local/share"));
        }
    }
    EXPECT_EQ (getSpecialFolder (SpecialFolder::programFiles), juce::File ("/opt"));
}

TEST (SpecialFolders, UserDirsFileAndDefaults)
{
    lumetra::test::TemporaryFolder tmp;
    auto home = tmp.getFolder();
    ScopedEnv h ("HOME", home.getFullPathName().toRawUTF8());
    ScopedEnv c ("XDG_CONFIG_HOME", nullptr);
    ScopedEnv d ("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv p ("XDG_PICTURES_DIR", nullptr);

    // The fresh home has no user-dirs.dirs yet, so these are the default names.
    EXPECT_EQ (getSpecialFolder (SpecialFolder::documents), home.getChildFile ("Documents"));
    EXPECT_EQ (getSpecialFolder (SpecialFolder::pictures), home.getChildFile ("Pictures"));

    auto dirs = home.getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (dirs.getParentDirectory().createDirectory());
    ASSERT_TRUE (dirs.replaceWithText ("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"/data/Bilder\"\n"));
    // The same calls must now give the file's answer, so a folder looked up earlier may not be
    // cached.
    EXPECT_EQ (getSpecialFolder (SpecialFolder::documents), home.getChildFile ("Dokumente"));
    EXPECT_EQ (getSpecialFolder (SpecialFolder::pictures), juce::File ("/data/Bilder"));

    // An explicit environment entry wins over the file.
    ScopedEnv p2 ("XDG_PICTURES_DIR", "/env/pictures");
    EXPECT_EQ (getSpecialFolder (SpecialFolder::pictures), juce::File ("/env/pictures"));
}

TEST (SpecialFolders, ParseUserDirsEntries)
{
    const juce::File home ("/home/u");
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // An empty result means no usable entry. The key must match as a whole, the value must stand
    // in quotes, and the last of several entries counts.
    const Case cases[] = {
        { "XDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/u/Pictures" },
        { "  XDG_PICTURES_DIR = \"/abs/pics\"  ", "/abs/pics" },
        { "XDG_PICTURES_DIR=\"Pics\"", "/home/u/Pics" },
        { "#XDG_PICTURES_DIR=\"/commented\"", "" },
        { "XDG_PICTURES_DIR=/unquoted", "" },
        { "XDG_PICTURES_DIR=\"", "" },
        { "XDG_PICTURES_DIRX=\"/other\"", "" },
        { "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lumetra::platform::parseUserDirsEntry (c.text, "XDG_PICTURES_DIR", home), juce::String (c.expected))
            << c.text;
}
