// Lumetra Plugin in a host against the program a user runs: the module runs
// in the test's host, which blocks while the program it started edits the
// host's picture; meanwhile the user works in the program's window. A click
// on "Apply to Photo" hands the result back, and a replay of the recorded
// action gives the same picture without anyone; a crash of the program (the
// signal a fault raises) tells the user in its message and the host hears
// that nothing was applied.

#include "tests/e2e/support/UserSteps.h"

#if defined(LUMETRA_PLUGIN_MODULE)

#include "plugin/shared/HandoffFiles.h"
#include "plugin/shared/HandoffFormat.h"
#include "tests/gui/HostPicture.h"
#include "tools/pluginhost/PluginTestHost.h"

#include <atomic>
#include <csignal>
#include <set>
#include <thread>

namespace lumetra::e2e
{
namespace
{
constexpr int pictureWidth = 64;
constexpr int pictureHeight = 48;

pluginhost::HostImage hostPicture() { return lumetra::test::hostTestPicture (pictureWidth, pictureHeight); }

// The names of the variables a process was started with.
juce::StringArray environmentOf (pid_t process)
{
    juce::MemoryBlock block;
    juce::File ("/proc/" + juce::String (process) + "/environ").loadFileAsData (block);
    // Each "NAME=value" ends with a zero byte.
    juce::StringArray names;
    const auto* bytes = static_cast<const char*> (block.getData());
    for (size_t start = 0, end = 0; end < block.getSize(); ++end)
        if (bytes[end] == 0)
        {
            names.add (juce::String::fromUTF8 (bytes + start, (int) (end - start)).upToFirstOccurrenceOf ("=", false, false));
            start = end + 1;
        }
    return names;
}

// One run of the filter in the test's host, on a thread of its own: the host
// blocks while the program runs, and the test's hand works meanwhile. A run
// still going when this ends is cancelled by the host's user.
class HostRun
{
public:
    HostRun (pluginhost::PluginTestHost& h, const pluginhost::HostImage& picture, bool withDialog)
        : host (h), thread ([this, picture, withDialog]
          {
              report = host.run (picture, withDialog);
              done = true;
          })
    {
    }

    ~HostRun()
    {
        // The host's cancel, until the run has taken it.
        while (! done)
        {
            host.requestCancel();
            std::this_thread::sleep_for (100ms);
        }
        if (thread.joinable())
            thread.join();
    }

    // The host's report once the run has ended; none (and a failure) when it
    // has not ended within `limit`.
    std::optional<pluginhost::RunReport> waitForEnd (std::chrono::milliseconds limit)
    {
        if (! waitUntil ([this] { return done.load(); }, limit))
        {
            ADD_FAILURE() << "The host's run did not end";
            return {};
        }
        thread.join();
        return report;
    }

private:
    pluginhost::PluginTestHost& host;
    pluginhost::RunReport report;
    std::atomic<bool> done { false };
    std::thread thread;
};

class PluginInAHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (user.isReady());
        starts.emplace (user);
        // The plug-in's way to find the program in a build: the one the
        // end-to-end tests start.
        starts->setVariable ("LUMETRA_PLUGIN_PROGRAM", LUMETRA_PROGRAM);
        ASSERT_TRUE (host.load (LUMETRA_PLUGIN_MODULE)) << host.error();
    }

    // The hand-off folder's file of that name.
    juce::File exchangeFile (const char* name) const { return user.dataFolder().getChildFile (name); }

    // The program the run started, once it shows the host's picture and
    // waits for the user; null (and a failure) when it does not get there.
    std::unique_ptr<ProgramRun> programShowingThePicture()
    {
        auto run = starts->waitForTheProgram();
        if (run == nullptr || ! run->waitForMainWindow())
            return nullptr;
        EXPECT_FALSE (environmentOf (run->pid()).contains ("JUCE_FONT_PATH"))
            << "the program started with the test's font path";
        const auto size = "Doc Size: " + juce::String (pictureWidth) + " x " + juce::String (pictureHeight);
        if (! run->waitForScreen ([&] (const ScreenMap& map) { return map.withText (size) != nullptr; }) || ! run->waitUntilIdle())
            return nullptr;
        return run;
    }

    ProgramUser user;
    std::optional<StartsFromHere> starts;
    pluginhost::PluginTestHost host;
};
} // namespace

// Each interactive run starts a document with new random settings; a replay
// renders them from the recorded text, so the applied result must come from
// that text as well. About one document in nine showed a difference when it
// did not (while numbers were recorded with six digits), hence three runs.
TEST_F (PluginInAHost, AnInteractiveRunAppliedByTheUserAndItsReplayGiveTheSameResult)
{
    const auto picture = hostPicture();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        HostRun interactive (host, picture, true);
        const auto run = programShowingThePicture();
        ASSERT_TRUE (run);
        const auto shown = run->screen();
        ASSERT_TRUE (shown);
        EXPECT_NE (shown->withText ("Apply to Photo"), nullptr);
        ASSERT_TRUE (run->clickNamed ("savePhotoButton"));
        const auto first = interactive.waitForEnd (30s);
        ASSERT_TRUE (first) << "the click on Apply to Photo handed nothing back";
        ASSERT_EQ (first->startResult, 0);
        ASSERT_EQ (first->continueResult, 0);
        ASSERT_TRUE (first->outputTaken);
        EXPECT_FALSE (exchangeFile (handoff::imageFileName).exists());
        EXPECT_FALSE (exchangeFile (handoff::flagFileName).exists());

        // The result shows the host's picture, not an empty document.
        std::set<uint8_t> values (first->output.begin(), first->output.end());
        EXPECT_GT (values.size(), 32u);

        const auto recorded = host.recordedItems();
        ASSERT_EQ (recorded.size(), 1u);
        EXPECT_EQ (handoff::checkActionText (recorded[0].second), "");

        // The replay applies the recording without waiting for anyone.
        HostRun replaying (host, picture, false);
        const auto replay = replaying.waitForEnd (60s);
        ASSERT_TRUE (replay) << "the replay waited for someone";
        ASSERT_EQ (replay->startResult, 0);
        ASSERT_EQ (replay->continueResult, 0);
        ASSERT_TRUE (replay->outputTaken);
        EXPECT_EQ (replay->output, first->output);
    }
}

TEST_F (PluginInAHost, ACrashOfTheProgramTellsTheUserAndGivesTheHostNoResult)
{
    HostRun interactive (host, hostPicture(), true);
    const auto run = programShowingThePicture();
    ASSERT_TRUE (run);
    const auto crashed = run->pid();
    EXPECT_TRUE (run->endWithSignal (SIGSEGV).ended);
    EXPECT_TRUE (answerCrashMessage (user, crashed));

    const auto report = interactive.waitForEnd (30s);
    ASSERT_TRUE (report);
    EXPECT_EQ (report->continueResult, -128);
    EXPECT_FALSE (report->outputTaken);
    EXPECT_TRUE (host.recordedItems().empty());
    EXPECT_FALSE (exchangeFile (handoff::imageFileName).exists());
    EXPECT_FALSE (exchangeFile (handoff::flagFileName).exists());
}
} // namespace lumetra::e2e
#endif
