#include "tests/e2e/support/DocumentSteps.h"

#include <cstdlib>

namespace lumetra::e2e
{
namespace
{
bool saveThroughTheList (ProgramRun& run, const juce::String& entry, const juce::String& dialogTitle,
                         const juce::File& file)
{
    if (! run.clickNamed ("savePhotoButton") || ! chooseListEntry (run, entry)
        || ! run.answerFileDialog (dialogTitle, file))
        return false;
    const bool written = waitUntil ([&] { return file.existsAsFile() && file.getSize() > 0; }, 60s);
    EXPECT_TRUE (written) << file.getFullPathName() << " was never written";
    return written && run.waitUntilIdle (60s);
}
} // namespace

bool chooseListEntry (ProgramRun& run, const juce::String& text)
{
    return run.clickWhen ([&] (const ScreenMap& m) -> const ScreenItem* {
        for (const auto& item : m.items)
            if (item.name.startsWith ("popovercomboBoxLabel") && item.text == text)
                return &item;
        return nullptr;
    }, "list entry \"" + text + "\"");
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
    return run.clickNamed ("addLayerButton") && chooseListEntry (run, type) && run.waitUntilIdle (60s);
}

bool scrollIntoView (ProgramRun& run, Desktop& screen, const juce::String& name)
{
    for (int step = 0; step < 40; ++step)
    {
        const auto map = run.waitForScreen ([&] (const ScreenMap& m) { return m.named (name) != nullptr; });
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
        const auto where = page != nullptr ? run.whereOnTheScreen (*map, *page) : std::nullopt;
        if (! where)
        {
            ADD_FAILURE() << "'" << name << "' is on no scrolling page on the screen";
            return false;
        }
        const auto before = item->bounds;
        screen.moveTo (*where);
        screen.click (*where, item->bounds.getBottom() > page->visibleBounds.getBottom() ? 5 : 4);
        if (! run.waitForScreen ([&] (const ScreenMap& m) {
                const auto* moved = m.named (name);
                return moved != nullptr && moved->bounds != before;
            }))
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
