// The plug-in's side of the shared golden hand-off files: the request it
// writes for every mode and plane count, with and without a selection, and
// the result it takes back. The program's side tests the same files.
// LUMETRA_UPDATE_GOLDEN=1 rewrites them from the current code.
#include "tests/plugin/PluginFixture.h"

#include "tools/pluginhost/GoldenCases.h"

using namespace lumetra::pluginhost;

namespace
{
juce::File goldenFolder()
{
    return lumetra::test::testDataFolder().getChildFile ("handoff");
}

bool updatingGolden()
{
    return std::getenv ("LUMETRA_UPDATE_GOLDEN") != nullptr;
}

void compareOrUpdate (const juce::File& produced, const juce::File& golden)
{
    ASSERT_TRUE (produced.existsAsFile()) << produced.getFullPathName();

    if (updatingGolden())
    {
        golden.getParentDirectory().createDirectory();
        ASSERT_TRUE (produced.copyFileTo (golden));
        return;
    }

    juce::MemoryBlock a, b;
    ASSERT_TRUE (golden.loadFileAsData (b)) << golden.getFullPathName();
    produced.loadFileAsData (a);
    EXPECT_TRUE (a == b) << produced.getFileName() << " differs from " << golden.getFullPathName();
}
} // namespace

TEST_F (PluginRunTest, GoldenRequestsAndResultsOfEveryModeAndPlaneCount)
{
    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE (c.name());
        const auto prefix = captureTo (c.name());
        const auto image = makeGoldenImage (c);
        const auto report = host.run (image, true);
        ASSERT_EQ (report.continueResult, 0);

        compareOrUpdate (prefix.withFileExtension ("request"), goldenFolder().getChildFile (c.name() + ".request"));
        compareOrUpdate (prefix.withFileExtension ("result"), goldenFolder().getChildFile (c.name() + ".result"));

        // What the host got back is the result's pixel block.
        juce::MemoryBlock result;
        goldenFolder().getChildFile (c.name() + ".result").loadFileAsData (result);
        ASSERT_GE (result.getSize(), report.output.size());
        EXPECT_EQ (0, std::memcmp (report.output.data(),
                                   (const char*) result.getData() + result.getSize() - report.output.size(),
                                   report.output.size()));
    }
}
