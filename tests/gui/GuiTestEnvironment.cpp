// Set-up of this binary's environment, before main runs: the window tests
// need the X server they run under.
#include "tests/support/WindowTestEnvironment.h"
