#include "tests/online/LoopbackHttpServer.h"

#include "online/SxOnlineServices.h"

#include <gtest/gtest.h>

namespace lumetra::test
{
void installLoopbackOnlyRequests()
{
    SxOnlineServices::setRequestFilter ([] (const juce::URL& url) {
        const auto address = url.toString (false);
        const bool loopback = address.startsWithIgnoreCase ("http://127.0.0.1:")
                           || address.startsWithIgnoreCase ("http://127.0.0.1/");
        if (! loopback)
            ADD_FAILURE() << "request outside the machine refused: " << address;
        return loopback;
    });
    SxOnlineServices::setServerBase ("http://127.0.0.1:9");
    SxOnlineServices::setUrlLauncher ([] (const juce::String& url) { ADD_FAILURE() << "browser opened: " << url; });
    SxOnlineServices::setOkCancelHandler ([] (const juce::String& title, const juce::String&) {
        ADD_FAILURE() << "unanswered question: " << title;
        return false;
    });
}

namespace
{
struct LoopbackOnly : ::testing::Environment
{
    void SetUp() override { installLoopbackOnlyRequests(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new LoopbackOnly);
} // namespace
} // namespace lumetra::test
