// Test entry point shared by every test binary. The engine libraries' tests
// build it without the GUI part of JUCE, the others with it (the same code:
// the initialiser below belongs to the event part of JUCE).
//
// - One JUCE GUI initialiser lives for the whole run, so singletons are
//   created and destroyed once and never leak at exit.
// - JUCE assertions (JUCE_LOG_ASSERTIONS=1) reach the logger, which turns
//   them into test failures instead of a silent line on stderr.
// - Text renders with Debian's DejaVu fonts on every machine.
// - HOME and the XDG folders point at a temporary folder, so no test reads
//   or writes the real user's settings.
// - Unless LUMETRA_TEST_KEEP_DISPLAY is set in the environment, the tests
//   run headless.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <optional>

namespace
{
class AssertionsFailTests final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::cerr << message << std::endl;
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (std::getenv ("JUCE_FONT_PATH") == nullptr)
        setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 1);

    if (std::getenv ("LUMETRA_TEST_KEEP_DISPLAY") == nullptr)
        unsetenv ("DISPLAY");

    // A death test's child (the binary run again to die) lives in the
    // folders its parent made, its temporary files among them: it ends by a
    // signal or an exit of its own, and what it made for itself elsewhere
    // would be left behind.
    std::optional<lumetra::test::TemporaryHome> home;
    if (::testing::GTEST_FLAG (internal_run_death_test).empty())
        home.emplace();
    else if (const auto* parentHome = std::getenv ("HOME"))
    {
        const auto temporary = juce::File (juce::String::fromUTF8 (parentHome)).getChildFile ("tmp");
        temporary.createDirectory();
        setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        AssertionsFailTests logger;
        juce::Logger::setCurrentLogger (&logger);
        result = RUN_ALL_TESTS();
        juce::Logger::setCurrentLogger (nullptr);
    }
    return result;
}
