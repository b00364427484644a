// This binary runs its panel tests under an X server (xvfb-run): the same
// environment set-up as the GUI test binary (keep the display, forgiving X
// error handler), built from that binary's source.
#include "tests/gui/GuiTestEnvironment.cpp"
