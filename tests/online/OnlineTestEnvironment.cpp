/*
 * Registers the loopback-only environment during static initialisation; GoogleTest owns and
 * deletes it.
 */
#include "tests/online/LoopbackHttpServer.h"

namespace
{
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment (new lumetra::test::LoopbackOnlyEnvironment);
} // namespace
