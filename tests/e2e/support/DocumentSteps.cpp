#include "tests/e2e/support/DocumentSteps.h"

#include <cstdlib>

namespace lumetra::e2e
{
namespace
{
// How long a step waits for the screen to show what it needs: generous, for
// a machine that runs much else besides (every wait ends as soon as the
// screen shows it).
constexpr auto stepLimit = 30s;

// The entry of a showing short list that reads `text`.
const ScreenItem* listEntry (const ScreenMap& map, const juce::String& text)
{
    for (const auto& item : map.items)
        if (item.name.startsWith ("popovercomboBoxLabel") && item.text == text)
            return &item;
    return nullptr;
}

// Whether the screen shows what `shown` looks for now (without a failure
// when it does not).
bool showsNow (ProgramRun& run, const std::function<bool (const ScreenMap&)>& shown)
{
    const auto map = run.screen();
    return map && shown (*map);
}

// Clicks what `find` picks, once it shows, is enabled and stands still, and
// waits until the screen shows what the click brings. False (and a failure)
// when it never does: a click the program ignored.
bool clickFor (ProgramRun& run, const std::function<const ScreenItem* (const ScreenMap&)>& find,
               const juce::String& what, const std::function<bool (const ScreenMap&)>& brought)
{
    if (! run.clickWhen (find, what, stepLimit))
        return false;
    if (waitUntil ([&] { return showsNow (run, brought); }, stepLimit))
        return true;
    ADD_FAILURE() << "A click on " << what << " brought nothing";
    return false;
}

bool openListAndChoose (ProgramRun& run, const juce::String& button, const juce::String& entry,
                        const std::function<bool (const ScreenMap&)>& brought)
{
    return clickFor (run, [&] (const ScreenMap& m) { return m.named (button); }, "'" + button + "'",
                       [&] (const ScreenMap& m) { return listEntry (m, entry) != nullptr; })
        && clickFor (run, [&] (const ScreenMap& m) { return listEntry (m, entry); }, "list entry \"" + entry + "\"",
                       [&] (const ScreenMap& m) { return listEntry (m, entry) == nullptr && brought (m); });
}

bool saveThroughTheList (ProgramRun& run, const juce::String& entry, const juce::String& dialogTitle,
                         const juce::File& file)
{
    const auto dialogShows = [&] (const ScreenMap& m) {
        for (const auto* window : m.windows())
            if (window->title == dialogTitle || window->name == dialogTitle)
                return true;
        return false;
    };
    if (! openListAndChoose (run, "savePhotoButton", entry, dialogShows) || ! run.answerFileDialog (dialogTitle, file))
        return false;
    const bool written = waitUntil ([&] { return file.existsAsFile() && file.getSize() > 0; }, 60s);
    EXPECT_TRUE (written) << file.getFullPathName() << " was never written";
    return written && run.waitUntilIdle (60s);
}
} // namespace

std::unique_ptr<ProgramRun> startAndTakeTheWindow (ProgramUser& user, const juce::StringArray& arguments,
                                                   const juce::StringPairArray& variables)
{
    auto run = user.start (arguments, variables);
    const auto window = run->waitForMainWindow();
    if (! window)
        return nullptr;
    // The window takes the keyboard (its menus are no longer greyed) at a
    // click on its title bar.
    const auto menusOn = [&] {
        const auto map = run->screen();
        if (! map)
            return false;
        int menus = 0;
        for (const auto& item : map->items)
            if (item.role == "menuItem" && item.depth() > 1)
            {
                if (! item.isEnabled())
                    return false;
                ++menus;
            }
        return menus > 0;
    };
    auto& screen = user.screen();
    if (! screen.click ({ window->content.getCentreX(), window->content.getY() - 8 }))
        return nullptr;
    screen.moveTo (window->content.getCentre());
    if (! waitUntil (menusOn, stepLimit))
    {
        ADD_FAILURE() << "The window's menus stayed greyed after a click on its title bar";
        return nullptr;
    }
    if (! run->waitUntilIdle (60s))
        return nullptr;
    return run;
}

bool savePicture (ProgramRun& run, const juce::File& file)
{
    return saveThroughTheList (run, "Save Image", "Save Image Location", file)
        && waitUntil ([&] { return readPicture (file).isValid(); }, 10s);
}

bool saveProject (ProgramRun& run, const juce::File& file)
{
    return saveThroughTheList (run, "Save Project", "Save Project Location", file);
}

bool addLayer (ProgramRun& run, const juce::String& type)
{
    return openListAndChoose (run, "addLayerButton", type, [] (const ScreenMap&) { return true; }) && run.waitUntilIdle (60s);
}

bool scrollIntoView (ProgramRun& run, Desktop& screen, const juce::String& name)
{
    for (int step = 0; step < 40; ++step)
    {
        // The user turns the wheel while the program waits for them: while
        // it works it shows its busy card over the canvas, which takes all
        // input to itself.
        if (! run.waitUntilIdle (stepLimit))
            return false;
        const auto map = run.waitForScreen ([&] (const ScreenMap& m) { return m.named (name) != nullptr; }, stepLimit);
        if (! map)
            return false;
        // Its whole height shows (some panels clip a few pixels of a row's
        // right end, which the wheel does not move).
        const auto* item = map->named (name);
        if (! item->visibleBounds.isEmpty() && item->visibleBounds.getY() == item->bounds.getY()
            && item->visibleBounds.getBottom() == item->bounds.getBottom())
            return true;

        // The outermost scrolling page around it: what a turn of the wheel
        // over it moves.
        const ScreenItem* page = nullptr;
        for (const auto& candidate : map->items)
            if (candidate.name == "SxLayoutComponentScroller" && item->path.startsWith (candidate.path + ".")
                && (page == nullptr || candidate.depth() < page->depth()))
                page = &candidate;
        auto where = page != nullptr ? run.whereOnTheScreen (*map, *page) : std::nullopt;
        if (! where)
        {
            ADD_FAILURE() << "'" << name << "' is on no scrolling page on the screen";
            return false;
        }
        // The wheel turns over the page's scroll bar, at its right edge: over
        // the page's middle it may turn a slider that the scrolling brought
        // under the pointer.
        *where += juce::Point<int> (page->visibleBounds.getRight() - 4, page->visibleBounds.getCentreY()) - page->centre();
        const auto before = item->bounds;
        screen.moveTo (*where);
        screen.click (*where, item->bounds.getBottom() > page->visibleBounds.getBottom() ? 5 : 4);
        // Each turn moves the page; one it did not follow is a turn the
        // program lost.
        if (! waitUntil ([&]
            {
                const auto m = run.screen();
                const auto* moved = m ? m->named (name) : nullptr;
                return ! m || (moved != nullptr && moved->bounds != before);
            }, stepLimit))
        {
            ADD_FAILURE() << "A turn of the wheel over the page that holds '" << name << "' did not move it";
            return false;
        }
        if (! run.isRunning())
            return false;
    }
    ADD_FAILURE() << "'" << name << "' never came into view";
    return false;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || ! a.isValid())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs ((int) p.getRed() - (int) q.getRed()),
                                  std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                  std::abs ((int) p.getBlue() - (int) q.getBlue()),
                                  std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
        }
    return largest;
}
} // namespace lumetra::e2e
