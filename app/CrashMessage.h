#pragma once

// The program's helper mode that tells the user about a crash. The crash
// handler starts the program again as "<program> --crash-message" from the
// crashed process; main() hands that start here before anything else (no
// single-instance hand-over, no crash handler, no settings, no main window).
namespace lumetra::app
{
// Runs a small application of its own that shows "The Application has
// encountered an error and will now close." with the caption "Exception" and
// ends when the user closes it. Returns the process exit code: 0 once the
// user closed it, 1 when there is no display to show it on.
int runCrashMessage (int argc, const char* argv[]);
} // namespace lumetra::app
