#include "tests/e2e/support/DocumentSteps.h"

#include <cstdlib>

namespace lumetra::e2e
{
namespace
{
// The file dialog's name box: the editable text on the line of its "file:"
// caption.
const ScreenItem* nameBoxOf (const ScreenMap& map)
{
    const ScreenItem* caption = nullptr;
    for (const auto& item : map.items)
        if (item.role == "label" && item.title == "file:")
            caption = &item;
    if (caption == nullptr)
        return nullptr;
    for (const auto& item : map.items)
        if (item.role == "editableText" && item.bounds.getX() > caption->bounds.getX()
            && std::abs (item.bounds.getCentreY() - caption->bounds.getCentreY()) <= 4)
            return &item;
    return nullptr;
}

std::optional<juce::File> saveThroughDialog (ProgramRun& run, Desktop& screen, const juce::String& entry,
                                             const juce::String& dialogTitle, const juce::String& name,
                                             const juce::Array<juce::File>& folders)
{
    if (! run.clickNamed ("savePhotoButton") || ! chooseListEntry (run, screen, entry))
        return {};
    if (! run.waitForWindowTitled (dialogTitle, 20s))
        return {};
    const auto map = run.waitForScreen ([] (const ScreenMap& m) { return nameBoxOf (m) != nullptr; });
    if (! map)
        return {};

    // As a user does: a click into the name box, its name replaced.
    screen.click (nameBoxOf (*map)->centre());
    screen.key ("ctrl+a");
    screen.type (name);
    screen.key ("Return");

    std::optional<juce::File> written;
    waitUntil ([&] {
        for (const auto& folder : folders)
            if (const auto file = folder.getChildFile (name); file.existsAsFile() && file.getSize() > 0)
                written = file;
        return written.has_value() || ! run.isRunning();
    }, 60s);
    if (! written)
    {
        ADD_FAILURE() << "No " << name << " was written; the screen showed:\n"
                      << (run.screen() ? run.screen()->describe() : juce::String());
        return {};
    }
    if (! run.waitUntilIdle (60s))
        return {};
    return written;
}
} // namespace

bool chooseListEntry (ProgramRun& run, Desktop& screen, const juce::String& text)
{
    const auto map = run.waitForScreen ([&] (const ScreenMap& m) {
        for (const auto& item : m.items)
            if (item.name.startsWith ("popovercomboBoxLabel") && item.text == text)
                return true;
        return false;
    });
    if (! map)
    {
        ADD_FAILURE() << "The list never showed \"" << text << "\"";
        return false;
    }
    for (const auto& item : map->items)
        if (item.name.startsWith ("popovercomboBoxLabel") && item.text == text)
        {
            screen.click (item.centre());
            return true;
        }
    return false;
}

std::optional<juce::File> savePicture (ProgramRun& run, Desktop& screen, const juce::String& name,
                                       const juce::Array<juce::File>& folders)
{
    return saveThroughDialog (run, screen, "Save Image", "Save Image Location", name, folders);
}

std::optional<juce::File> saveProject (ProgramRun& run, Desktop& screen, const juce::String& name,
                                       const juce::Array<juce::File>& folders)
{
    return saveThroughDialog (run, screen, "Save Project", "Save Project Location", name, folders);
}

bool scrollIntoView (ProgramRun& run, Desktop& screen, const juce::String& name)
{
    for (int step = 0; step < 40; ++step)
    {
        const auto map = run.waitForScreen ([&] (const ScreenMap& m) { return m.named (name) != nullptr; });
        if (! map)
            return false;
        const auto* item = map->named (name);
        // The outermost scrolling panel around it: what shows of the page.
        const ScreenItem* panel = nullptr;
        for (const auto& candidate : map->items)
            if (candidate.name == "SxLayoutComponentScroller" && item->path.startsWith (candidate.path + ".")
                && (panel == nullptr || candidate.depth() < panel->depth()))
                panel = &candidate;
        if (panel == nullptr || panel->bounds.contains (item->bounds))
            return true;

        const auto before = item->bounds;
        screen.moveTo (panel->bounds.getCentre());
        screen.click (panel->bounds.getCentre(), item->bounds.getBottom() > panel->bounds.getBottom() ? 5 : 4);
        if (! run.waitForScreen ([&] (const ScreenMap& m) {
                const auto* moved = m.named (name);
                return moved != nullptr && moved->bounds != before;
            }))
            return false;
    }
    ADD_FAILURE() << "'" << name << "' never came into view";
    return false;
}

bool addLayer (ProgramRun& run, Desktop& screen, const juce::String& type)
{
    return run.clickNamed ("addLayerButton") && chooseListEntry (run, screen, type) && run.waitUntilIdle (60s);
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
