// The menu bar of the program a user runs: one click on a menu title opens
// its menu and the menu stays open: the first click after the start, after
// the user worked in another program's window, after Escape closed the menu
// before, after an entry of a menu was chosen, and after a tip showed over
// the window.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
enum class Before
{
    nothing, // the first click after the start
    anotherWindowHadTheKeyboard, // the user worked in another program's window
    escapeClosedTheMenu,
    anEntryWasChosen,
    aTipShowed
};

struct TitleCase
{
    const char* label;
    WindowManagerKind windowManager;
    Before before;
};

class MenuTitle : public ::testing::TestWithParam<TitleCase>
{
};

bool fileMenuShows (const ScreenMap& map)
{
    const auto* item = map.titled ("Get Photo...");
    return item != nullptr && item->role == "menuItem";
}

TEST_P (MenuTitle, OneClickOpensTheMenuAndItStaysOpen)
{
    ProgramOnAPhoto p (GetParam().windowManager);
    ASSERT_TRUE (p.ready);
    auto& screen = p.user.screen();
    const auto map = p.run->screen();
    ASSERT_TRUE (map);
    const auto* title = map->titled ("File");
    ASSERT_NE (title, nullptr) << map->describe();
    const auto fileTitle = title->centre();
    const auto* zoomIn = map->named ("zoomInButton");
    ASSERT_NE (zoomIn, nullptr);
    const auto tipped = zoomIn->centre();

    // Three rounds: a menu that closes by itself does not always do so at
    // once.
    unsigned long other = 0; // the other program's window, once opened
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        if (GetParam().before == Before::nothing)
        {
            if (round > 0)
                break;
        }
        else if (GetParam().before == Before::anotherWindowHadTheKeyboard)
        {
            // A click into the other program's window, beside the program's.
            if (round == 0)
                other = screen.openOtherWindow ({ 20, 20, 200, 120 }, "Terminal");
            ASSERT_NE (other, 0u);
            const auto place = screen.window (other);
            ASSERT_TRUE (place);
            ASSERT_TRUE (screen.click (place->content.getCentre()));
            ASSERT_TRUE (waitUntil ([&] { return screen.inputFocus() != 0 && ! p.run->screen()->windows().front()->flags.containsChar ('F'); }, 10s))
                << "the program's window kept the keyboard";
        }
        else if (GetParam().before == Before::escapeClosedTheMenu)
        {
            screen.click (fileTitle);
            ASSERT_TRUE (p.run->waitForScreen (fileMenuShows)) << "the menu did not open to be closed";
            ASSERT_TRUE (p.run->waitUntilStill());
            screen.key ("Escape");
            ASSERT_TRUE (p.run->waitForScreen ([] (const ScreenMap& m) { return ! fileMenuShows (m); }))
                << "Escape left the menu open";
        }
        else if (GetParam().before == Before::anEntryWasChosen)
        {
            // Edit > Select All: nothing to see, nothing opens.
            ASSERT_TRUE (p.run->clickTitled ("Edit"));
            const auto entry = p.run->waitForTitled ("Select All");
            ASSERT_TRUE (entry) << "the Edit menu did not open";
            ASSERT_TRUE (p.run->waitUntilStill());
            p.clickAndHold (entry->centre());
            ASSERT_TRUE (p.run->waitForScreen ([] (const ScreenMap& m) { return m.titled ("Select All") == nullptr; }))
                << "choosing the entry left the menu open";
        }
        else
        {
            screen.moveTo (tipped);
            ASSERT_TRUE (waitUntil ([&] { return ! unmanagedWindowsOf (p.user, *p.run).empty(); }, 10s))
                << "no tip showed over the zoom button";
        }
        ASSERT_TRUE (p.run->waitUntilStill());

        screen.click (fileTitle);
        EXPECT_TRUE (p.run->waitForScreen (fileMenuShows, 5s)) << "the click on the title did not open its menu";
        ASSERT_TRUE (p.run->waitUntilStill());
        const auto after = p.run->screen();
        ASSERT_TRUE (after);
        ASSERT_TRUE (fileMenuShows (*after)) << "the menu closed by itself; the screen showed:\n" << after->describe();
        // The menu is a part of the program's window, not a window of its
        // own, which the window manager's restacking of the window (at the
        // click that raises it) would close.
        const auto entry = after->titled ("Get Photo...")->centre();
        for (const auto& w : unmanagedWindowsOf (p.user, *p.run))
            EXPECT_FALSE (w.content.contains (entry)) << "the menu opened as a window of its own at " << w.content.toString();

        screen.key ("Escape");
        ASSERT_TRUE (p.run->waitForScreen ([] (const ScreenMap& m) { return ! fileMenuShows (m); }));
        // A closed menu gives the keyboard back to its window: the program
        // asks the window manager for it once the menu is gone, a moment
        // after the menu leaves the screen. The user's next click follows
        // that, as a hand's does.
        ASSERT_TRUE (p.run->waitUntilStill());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, MenuTitle,
    ::testing::Values (TitleCase { "openbox_atTheStart", WindowManagerKind::openbox, Before::nothing },
                       TitleCase { "twm_atTheStart", WindowManagerKind::twm, Before::nothing },
                       TitleCase { "openbox_afterAnotherWindow", WindowManagerKind::openbox, Before::anotherWindowHadTheKeyboard },
                       TitleCase { "twm_afterAnotherWindow", WindowManagerKind::twm, Before::anotherWindowHadTheKeyboard },
                       TitleCase { "openbox_afterEscape", WindowManagerKind::openbox, Before::escapeClosedTheMenu },
                       TitleCase { "openbox_afterAnEntry", WindowManagerKind::openbox, Before::anEntryWasChosen },
                       TitleCase { "openbox_afterATip", WindowManagerKind::openbox, Before::aTipShowed },
                       TitleCase { "twm_afterEscape", WindowManagerKind::twm, Before::escapeClosedTheMenu }),
    [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
