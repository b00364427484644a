// The online services' windows are tested here too: none of their requests
// may leave the machine.
#include "tests/online/LoopbackHttpServer.h"

namespace
{
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment (new lumetra::test::LoopbackOnlyEnvironment);
} // namespace
