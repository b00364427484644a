// Set-up of this binary's environment, before main runs: the panels are
// tested under an X server when one is there (xvfb-run).
#include "tests/support/WindowTestEnvironment.h"
