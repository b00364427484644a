// The number the settings keep to tell an upgrade follows the project's
// version in the top CMakeLists.txt. What the user sees of the version
// (`Lumetra --version`, the About box) is checked on the real program in
// tests/gui/ProgramVersionTest.cpp.

#include "app/GenericAppComponent.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (ProgramVersion, TheSettingsVersionNumberFollowsTheProjectVersion)
{
    const auto parts = juce::StringArray::fromTokens (lumetra::test::projectVersion(), ".", "");
    ASSERT_EQ (parts.size(), 3) << lumetra::test::projectVersion();
    EXPECT_EQ (GenericAppComponent::currentVersionCode,
               (parts[0].getIntValue() << 16) | (parts[1].getIntValue() << 8) | parts[2].getIntValue());
}
