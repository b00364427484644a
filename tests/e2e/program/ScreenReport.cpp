// The one thing the end-to-end tests' build of the program has that the
// program a user builds has not: the report of what its windows show
// (ScreenMap.h), written while the main window lives and the environment
// names the file to write it to. It only looks; the program does what it
// does without it.

#include "app/GenericApplication.h"
#include "tests/e2e/program/ScreenMap.h"

#include <cstdlib>

namespace
{
struct ScreenReport final : GenericApplication::Companion
{
    explicit ScreenReport (const juce::File& file) : writer (file) {}
    lumetra::e2e::ScreenMapWriter writer;
};

const bool added = GenericApplication::addCompanion ([]() -> std::unique_ptr<GenericApplication::Companion>
{
    const auto* path = std::getenv ("LUMETRA_TEST_SCREEN_MAP");
    if (path == nullptr || ! juce::File::isAbsolutePath (path))
        return nullptr;
    return std::make_unique<ScreenReport> (juce::File (juce::String::fromUTF8 (path)));
});
} // namespace
