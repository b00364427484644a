// A menu or a list of the program a user runs, once an entry of it is
// chosen, leaves the window as it is: the place it covered shows the
// window again at once, also while the dialog the entry opened is up, and
// not only when the pointer next moves over it.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
struct EntryCase
{
    const char* label;
    // Opens the menu or list: a click on the item of this title or name.
    const char* opener;
    bool openerIsTitle;
    // The entry chosen (a menu item's title, or a list entry's label text).
    const char* entry;
    // Whether the entry opens a dialog window.
    bool opensDialog;
    // Whether the entry changes what the window shows (the entry is then
    // chosen once before, so that choosing it again leaves the picture be).
    bool changesThePicture = false;
};

class ChosenEntry : public ::testing::TestWithParam<EntryCase>
{
};

// The place the open menu or list covers on the screen: the menu's own
// window, or the list's box in the main window.
std::optional<juce::Rectangle<int>> openedArea (const ScreenMap& map, const EntryCase& c)
{
    if (c.openerIsTitle)
    {
        for (const auto* w : map.windows())
            if (w->role == "popupMenu")
                return w->bounds;
        // A menu inside the main window.
        for (const auto& item : map.items)
            if (item.role == "popupMenu")
                return item.bounds;
        return std::nullopt;
    }
    const auto* label = map.withText (c.entry);
    if (label == nullptr)
        return std::nullopt;
    // The list's call-out box: the label's ancestor right below the window.
    const auto boxPath = label->path.upToFirstOccurrenceOf (".", true, false)
                         + label->path.fromFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf (".", false, false);
    for (const auto& item : map.items)
        if (item.path == boxPath)
            return item.bounds;
    return std::nullopt;
}

TEST_P (ChosenEntry, ItsPlaceShowsTheWindowAgainAtOnce)
{
    const auto& c = GetParam();
    ProgramOnAPhoto p (WindowManagerKind::openbox);
    ASSERT_TRUE (p.ready);
    auto& screen = p.user.screen();
    if (c.changesThePicture)
    {
        ASSERT_TRUE (p.run->chooseMenu (c.opener, c.entry));
        ASSERT_TRUE (p.run->waitUntilStill());
    }
    // What the window shows before anything opens.
    const auto before = p.grab (screen.screen());

    if (c.openerIsTitle)
        ASSERT_TRUE (p.run->clickTitled (c.opener));
    else
        ASSERT_TRUE (p.run->clickNamed (c.opener));

    std::optional<juce::Rectangle<int>> area;
    std::optional<ScreenItem> entry;
    ASSERT_TRUE (p.run->waitForScreen ([&] (const ScreenMap& map)
    {
        area = openedArea (map, c);
        const auto* item = c.openerIsTitle ? map.titled (c.entry) : map.withText (c.entry);
        if (item != nullptr)
            entry = *item;
        return area.has_value() && item != nullptr;
    })) << "the menu or list did not open";
    ASSERT_TRUE (p.run->waitUntilStill());

    // Chosen as a user chooses: onto the entry, then a click.
    p.clickAndHold (entry->centre());

    auto shownPart = area->getIntersection (screen.screen());
    if (c.opensDialog)
    {
        std::optional<XWindow> dialog;
        ASSERT_TRUE (waitUntil ([&]
        {
            for (const auto& w : screen.windowsOf (p.run->pid()))
                if (w.viewable && ! w.overrideRedirect && w.id != p.window.id)
                    dialog = w;
            return dialog.has_value();
        }, 10s)) << "the entry did not open its dialog";
        // The part beside the dialog (the dialog's frame aside).
        const auto frame = dialog->content.expanded (8, 30);
        if (frame.getX() > shownPart.getX())
            shownPart = shownPart.withRight (juce::jmin (shownPart.getRight(), frame.getX()));
        else
            shownPart = shownPart.withLeft (juce::jmax (shownPart.getX(), frame.getRight()));
    }
    ASSERT_FALSE (shownPart.isEmpty());
    ASSERT_TRUE (p.run->waitUntilStill());

    // Without the pointer moving again, the place shows the window as it
    // was before the menu or list opened.
    const auto atRest = p.grab (shownPart);
    const auto share = differingShare (atRest, before.getClippedImage (shownPart));
    if (share >= 0.02)
        p.run->keepScreenshot ("entry-chosen");
    EXPECT_LT (share, 0.02) << "the place the " << (c.openerIsTitle ? "menu" : "list") << " covered ("
                            << shownPart.toString() << ") still shows it";

    if (c.opensDialog)
        screen.key ("Escape");
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ChosenEntry,
    ::testing::Values (EntryCase { "editMenuSelectAll", "Edit", true, "Select All", false, true },
                       EntryCase { "fileMenuGetPhoto", "File", true, "Get Photo...", true },
                       EntryCase { "topBarListOpenImage", "getPhotoButton", false, "Open Image", true },
                       EntryCase { "layerListResetLayers", "duplicateLayerButton", false, "Reset Layers", true }),
    [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
