#include "tests/e2e/support/UserSteps.h"

#include <algorithm>

namespace lumetra::e2e
{
void Hand::moveTo (juce::Point<int> position)
{
    user.screen().moveTo (position);
    at = position;
}

bool Hand::settle()
{
    // A pixel aside and back: the program reads what waits in its queue.
    user.screen().moveTo (at + juce::Point<int> (at.x > 0 ? -1 : 1, 0));
    user.screen().moveTo (at);
    return run.screen().has_value();
}

bool Hand::click (juce::Point<int> position)
{
    auto& screen = user.screen();
    moveTo (position);
    if (! run.screen())
        return false;
    screen.press();
    if (! run.screen())
        return false;
    screen.release();
    return settle();
}

bool Hand::doubleClick (juce::Point<int> position)
{
    if (! click (position))
        return false;
    user.screen().press();
    if (! run.screen())
        return false;
    user.screen().release();
    return settle();
}

bool Hand::drag (juce::Point<int> from, juce::Point<int> to)
{
    auto& screen = user.screen();
    moveTo (from);
    if (! run.screen())
        return false;
    screen.press();
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        moveTo (from + (to - from) * i / steps);
        if (! run.screen())
            return false;
    }
    screen.release();
    return settle();
}

bool Hand::key (const juce::String& combination)
{
    user.screen().key (combination);
    return settle();
}

bool Hand::type (const juce::String& text)
{
    user.screen().type (text);
    return settle();
}

std::optional<XWindow> startWithPhoto (ProgramUser& user, std::unique_ptr<ProgramRun>& run, const juce::File& photo,
                                       const juce::StringPairArray& extraVariables)
{
    run = user.start ({ photo.getFullPathName() }, extraVariables);
    auto window = run->waitForMainWindow();
    if (! window || ! run->waitUntilIdle())
        return {};
    // The pointer rests on the window (under twm the keyboard follows it).
    user.screen().moveTo (window->content.getCentre());
    return window;
}

bool clickNamed (Hand& hand, const juce::String& name)
{
    const auto item = hand.program().waitForNamed (name);
    return item && hand.click (item->centre());
}

bool chooseFromList (Hand& hand, const juce::String& buttonName, const juce::String& entry)
{
    if (! clickNamed (hand, buttonName))
        return false;
    // The entry is a label of the list's own window.
    const auto isEntry = [&] (const ScreenItem& item)
    { return item.title == entry && item.name.startsWith ("popovercomboBoxLabel"); };
    const auto map = hand.program().waitForScreen ([&] (const ScreenMap& m)
    { return std::any_of (m.items.begin(), m.items.end(), isEntry); });
    if (! map)
    {
        ADD_FAILURE() << "The list of '" << buttonName << "' showed no '" << entry << "'";
        return false;
    }
    const auto item = std::find_if (map->items.begin(), map->items.end(), isEntry);
    return hand.click (item->centre());
}

bool answer (Hand& hand, const juce::String& windowTitle, const juce::String& button)
{
    const auto map = hand.program().waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* window = windowTitled (m, windowTitle);
        if (window == nullptr)
            return false;
        for (const auto* item : m.inside (*window))
            if (item->role == "button" && item->title == button && item->isEnabled())
                return true;
        return false;
    });
    if (! map)
    {
        ADD_FAILURE() << "No '" << windowTitle << "' with a button '" << button << "' showed";
        return false;
    }
    for (const auto* item : map->inside (*windowTitled (*map, windowTitle)))
        if (item->role == "button" && item->title == button)
            return hand.click (item->centre());
    return false;
}

namespace
{
// The dialog's name box: its text box that is not the folder list's.
const ScreenItem* nameBoxOf (const ScreenMap& map, const ScreenItem& dialog)
{
    const ScreenItem* found = nullptr;
    for (const auto* item : map.inside (dialog))
    {
        if (item->role != "editableText")
            continue;
        const auto parentPath = item->path.upToLastOccurrenceOf (".", false, false);
        const bool inFolderList = std::any_of (map.items.begin(), map.items.end(), [&] (const ScreenItem& other)
                                               { return other.path == parentPath && other.role == "comboBox"; });
        if (! inFolderList)
            found = item;
    }
    return found;
}
} // namespace

bool giveFileDialog (Hand& hand, const juce::String& title, const juce::File& target)
{
    auto& run = hand.program();
    if (! run.waitForWindowTitled (title))
        return false;
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* dialog = windowTitled (m, title);
        return dialog != nullptr && nameBoxOf (m, *dialog) != nullptr;
    });
    if (! map)
        return false;

    // The click into the name box can go once the dialog takes typing at
    // once (the name box then has the keyboard focus when the dialog opens).
    if (! hand.click (nameBoxOf (*map, *windowTitled (*map, title))->centre()))
        return false;
    // Typed once the dialog's window has the keyboard and the box its focus.
    const auto nameBoxFocused = [&] (const ScreenMap& m)
    {
        const auto* dialog = windowTitled (m, title);
        const auto* box = dialog != nullptr ? nameBoxOf (m, *dialog) : nullptr;
        return box != nullptr && dialog->flags.containsChar ('F') && box->hasFocus();
    };
    if (! run.waitForScreen (nameBoxFocused) || ! hand.key ("ctrl+a") || ! hand.type (target.getFullPathName()))
        return false;

    // A whole path: the first Return takes the dialog to the target's
    // folder with the name alone in the box, the second one takes the name.
    if (! hand.key ("Return"))
        return false;
    if (! run.waitForScreen ([&] (const ScreenMap& m)
        {
            const auto* dialog = windowTitled (m, title);
            const auto* box = dialog != nullptr ? nameBoxOf (m, *dialog) : nullptr;
            return box != nullptr && box->text == target.getFileName();
        }))
        return false;
    if (! hand.key ("Return"))
        return false;
    if (! waitUntil ([&]
        {
            const auto now = run.screen();
            return ! now || windowTitled (*now, title) == nullptr;
        }, 30s))
    {
        ADD_FAILURE() << "The dialog '" << title << "' did not take " << target.getFullPathName();
        return false;
    }
    return true;
}

bool savePicture (Hand& hand, const juce::File& target)
{
    if (! hand.key ("ctrl+s") || ! giveFileDialog (hand, "Save Image Location", target))
        return false;
    if (! waitUntil ([&] { return target.existsAsFile() && readPicture (target).isValid(); }, 30s))
    {
        ADD_FAILURE() << "No picture was written to " << target.getFullPathName();
        return false;
    }
    return hand.program().waitUntilIdle();
}

bool saveProject (Hand& hand, const juce::File& target)
{
    if (! chooseFromList (hand, "savePhotoButton", "Save Project") || ! giveFileDialog (hand, "Save Project Location", target))
        return false;
    if (! waitUntil ([&] { return target.existsAsFile(); }, 30s))
    {
        ADD_FAILURE() << "No project was written to " << target.getFullPathName();
        return false;
    }
    return hand.program().waitUntilIdle();
}

juce::String layerRowNames (const ScreenMap& map)
{
    const auto* rows = map.named ("layerContainer");
    if (rows == nullptr)
        return "(no layers panel)";
    // Each row's name label (editable text on the selected row), three
    // levels below the rows' container (an open name editor is one more
    // level down).
    std::vector<const ScreenItem*> labels;
    for (const auto* item : map.inside (*rows))
        if ((item->role == "editableText" || item->role == "label") && item->depth() == rows->depth() + 3)
            labels.push_back (item);
    std::sort (labels.begin(), labels.end(), [] (auto* a, auto* b) { return a->bounds.getY() < b->bounds.getY(); });
    juce::StringArray names;
    for (const auto* label : labels)
        names.add (label->text);
    return names.joinIntoString (" | ");
}

const ScreenItem* windowTitled (const ScreenMap& map, const juce::String& title)
{
    for (const auto* window : map.windows())
        if (window->name == title || window->title == title)
            return window;
    return nullptr;
}

juce::String textOf (const ScreenMap& map, const ScreenItem& window)
{
    juce::String text;
    for (const auto* item : map.inside (window))
        text << item->title << " " << item->text << "\n";
    return text;
}

double shareAlike (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    if (area.isEmpty())
        return 0.0;
    int alike = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) <= tolerance && std::abs (p.getGreen() - q.getGreen()) <= tolerance
                && std::abs (p.getBlue() - q.getBlue()) <= tolerance)
                ++alike;
        }
    return (double) alike / (double) (area.getWidth() * area.getHeight());
}
} // namespace lumetra::e2e
