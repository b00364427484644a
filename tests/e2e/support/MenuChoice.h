#pragma once

// Choosing an item of a menu of the program's menu bar with the mouse, as a
// user does: a click on the menu's title, then on the item.

#include "tests/e2e/support/ProgramRun.h"

namespace lumetra::e2e
{
// Clicks the menu bar's `menu`, then its `item`; true once the menu has
// closed on the click (or the program has ended on it, as Quit ends it). A
// menu takes no click in its first quarter second (a release that opened it
// is no choice), so the item is clicked again, as a user would, while the
// menu stays up. False (and a failure) when the menu or the item does not
// show, or the menu never closes.
bool chooseFromMenu (ProgramUser& user, ProgramRun& run, const juce::String& menu, const juce::String& item);
} // namespace lumetra::e2e
