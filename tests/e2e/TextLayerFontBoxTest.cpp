// The font box of a text layer in the program a user runs: one click opens
// its list of fonts and the list stays open, after Escape closed the list
// before and after a font was chosen from it.

#include "tests/e2e/support/DocumentSteps.h"
#include "tests/e2e/support/UserSteps.h"


namespace lumetra::e2e
{
namespace
{
class FontBox : public ::testing::TestWithParam<WindowManagerKind>
{
};

bool fontListShows (const ScreenMap& map)
{
    // The list names the fonts; the box shows one of them as its text.
    const auto* box = map.named ("RipSubLayerTextFontComboBox");
    if (box == nullptr)
        return false;
    int entries = 0;
    for (const auto& item : map.items)
        if (item.role == "menuItem" && item.title.isNotEmpty() && item.title != "File" && item.title != "Edit"
            && item.title != "Window" && item.title != "Help")
            ++entries;
    return entries > 1 && map.titled (box->text) != nullptr;
}

// A text layer added from the add list, its panel scrolled by the wheel
// until the font box shows whole; false (and a failure) when it does not.
bool aTextLayerWithItsFontBoxInView (ProgramOnAPhoto& p)
{
    Hand hand (p.user, *p.run);
    if (! chooseFromList (hand, "addLayerButton", "Text") || ! p.run->waitForNamed ("RipSubLayerTextFontComboBox"))
        return false;
    return p.run->waitUntilIdle() && scrollIntoView (*p.run, p.user.screen(), "RipSubLayerTextFontComboBox");
}

TEST_P (FontBox, OneClickOpensTheListOfFonts)
{
    ProgramOnAPhoto p (GetParam());
    ASSERT_TRUE (p.ready);
    auto& screen = p.user.screen();
    ASSERT_TRUE (aTextLayerWithItsFontBoxInView (p));

    // Three rounds, the list closed with Escape or by a choice between
    // them: a list that closes by itself does not always do so at once.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        // Where the box is now: a font chosen may lay the panel out anew.
        const auto box = waitForStill (*p.run, [] (const ScreenMap& m) { return m.named ("RipSubLayerTextFontComboBox"); });
        ASSERT_TRUE (box);
        ASSERT_TRUE (screen.click (box->centre()));
        EXPECT_TRUE (p.run->waitForScreen (fontListShows, 5s)) << "the click did not open the list of fonts";
        ASSERT_TRUE (p.run->waitUntilStill());
        const auto after = p.run->screen();
        ASSERT_TRUE (after);
        ASSERT_TRUE (fontListShows (*after)) << "the list of fonts closed by itself; the screen showed:\n"
                                             << after->describe();
        if (round == 1)
        {
            const auto* font = after->titled ("DejaVu Sans");
            ASSERT_NE (font, nullptr) << "the list offers no DejaVu Sans";
            p.clickAndHold (font->centre());
        }
        else
        {
            screen.key ("Escape");
        }
        ASSERT_TRUE (p.run->waitForScreen ([] (const ScreenMap& m) { return ! fontListShows (m); }))
            << "the list stayed open";
        // A font chosen draws the layer again, behind the busy card that
        // takes all input while it shows: the user waits for it to go.
        ASSERT_TRUE (p.run->waitUntilIdle());
    }
}

INSTANTIATE_TEST_SUITE_P (WindowManagers, FontBox,
                          ::testing::Values (WindowManagerKind::openbox, WindowManagerKind::twm),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });
} // namespace
} // namespace lumetra::e2e
