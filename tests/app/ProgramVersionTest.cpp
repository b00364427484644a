// The program's version has one source, the project's version in the top
// CMakeLists.txt: what the program reports and the number the settings keep
// both follow it.

#include "app/GenericAppComponent.h"
#include "app/GenericApplication.h"
#include "app/ProgramVersion.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// "x.y.z" from the "project(Lumetra VERSION x.y.z ..." line of the top CMakeLists.txt.
juce::String projectVersionInTheBuild()
{
    const auto lists = lumetra::test::testDataFolder().getParentDirectory().getParentDirectory().getChildFile ("CMakeLists.txt");
    for (const auto& line : juce::StringArray::fromLines (lists.loadFileAsString()))
        if (line.trim().startsWith ("project(Lumetra VERSION "))
            return line.fromFirstOccurrenceOf ("VERSION ", false, false).upToFirstOccurrenceOf (" ", false, false).trim();
    return {};
}
} // namespace

TEST (ProgramVersion, FollowsTheProjectVersion)
{
    const auto project = projectVersionInTheBuild();
    ASSERT_TRUE (project.isNotEmpty());
    EXPECT_EQ (project, "1.1.2");
    EXPECT_EQ (juce::String (GenericApplication::programVersion), project);
    EXPECT_EQ (juce::String (lumetra::app::programVersionText), project);

    const auto parts = juce::StringArray::fromTokens (project, ".", "");
    ASSERT_EQ (parts.size(), 3);
    EXPECT_EQ (GenericAppComponent::currentVersionCode,
               (parts[0].getIntValue() << 16) | (parts[1].getIntValue() << 8) | parts[2].getIntValue());
    EXPECT_EQ (GenericAppComponent::currentVersionCode, 0x010102);
}
