#include "tests/e2e/support/MenuChoice.h"

namespace lumetra::e2e
{
namespace
{
// Whether a window of the program's that the window manager leaves alone (a
// menu) is on the screen; asked of the X server, so that it may be asked as
// the program ends.
bool menuShows (ProgramUser& user, ProgramRun& run)
{
    for (const auto& window : user.screen().windowsOf (run.pid()))
        if (window.viewable && window.overrideRedirect)
            return true;
    return false;
}
} // namespace

bool chooseFromMenu (ProgramUser& user, ProgramRun& run, const juce::String& menu, const juce::String& item)
{
    if (! run.clickTitled (menu))
        return false;
    const auto shown = run.waitForTitled (item);
    if (! shown)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        user.screen().click (shown->centre());
        if (waitUntil ([&] { return ! run.isRunning() || ! menuShows (user, run); }, 2s))
            return true;
    }
    ADD_FAILURE() << "The menu item " << item << " took no click";
    return false;
}
} // namespace lumetra::e2e
