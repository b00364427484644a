// Set-up of this binary's environment, before main runs: the extras are
// tested under an X server when one is there (xvfb-run); without one, the
// tests of real window input skip themselves.
#include "tests/support/WindowTestEnvironment.h"
