/*
 * Plays the user's part: sends pointer and key input to the test's desktop, paced like a hand's,
 * and reads what the program shows from its screen map. The longer steps (starting on a photo,
 * choosing from a list, filling in a file dialog, saving, answering a message) are built from
 * those inputs. They wait for a condition to hold instead of sleeping for a fixed time, and a
 * false or empty result tells the caller that a part did not happen. The last functions judge
 * pictures by their pixels, to compare areas or to find handles drawn on a canvas.
 */
#include "tests/e2e/support/UserSteps.h"

#include <algorithm>
#include <thread>

namespace lumetra::e2e
{
// Sends no pause of its own, so a caller that presses next adds one, as drag does.
void Hand::moveTo (juce::Point<int> position)
{
    user.screen().moveTo (position);
    at = position;
}

void Hand::pause()
{
    // A hand's pace: the program has read one input before the next comes
    // (and before the test next asks what the screen shows).
    std::this_thread::sleep_for (40ms);
}

// True needs both: the desktop took the click and the program still runs after the pause. A click
// that ends the program therefore gives false.
bool Hand::click (juce::Point<int> position)
{
    at = position;
    const bool taken = user.screen().click (position);
    pause();
    return taken && run.isRunning();
}

bool Hand::clickOn (const std::function<const ScreenItem* (const ScreenMap&)>& find, const juce::String& what)
{
    // The place is looked up at the time of the click, so an item that has moved since an earlier
    // look is still hit. Without a place nothing is clicked.
    const auto where = run.placeOf (find, what);
    return where && click (*where);
}

// The result tells only whether the program still runs, so a frame button that closes the program
// gives false.
bool Hand::clickFrameButton (juce::Point<int> position)
{
    at = position;
    user.screen().clickFrameButton (position);
    pause();
    return run.isRunning();
}

bool Hand::doubleClick (juce::Point<int> position)
{
    at = position;
    const bool taken = user.screen().doubleClick (position);
    pause();
    return taken && run.isRunning();
}

bool Hand::drag (juce::Point<int> from, juce::Point<int> to)
{
    auto& screen = user.screen();
    moveTo (from);
    pause();
    screen.press();
    pause();
    // The way is split into moves so that the program sees a drag under way and not one jump.
    // Multiplying before dividing makes the last move land exactly on the end: over 100 pixels the
    // first stop is at 8 (100 / 12, cut off) and the twelfth at 1200 / 12 = 100.
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        moveTo (from + (to - from) * i / steps);
        pause();
    }
    screen.release();
    pause();
    return run.isRunning();
}

bool Hand::key (const juce::String& combination)
{
    user.screen().key (combination);
    pause();
    return run.isRunning();
}

// Types one character at a time with a pause after each, so long paths take time: 50 characters
// need at least 2 seconds. The program's state is looked at only after the last one.
bool Hand::type (const juce::String& text)
{
    for (auto c : text)
    {
        user.screen().type (juce::String::charToString (c));
        pause();
    }
    return run.isRunning();
}

std::optional<XWindow> startWithPhoto (ProgramUser& user, std::unique_ptr<ProgramRun>& run, const juce::File& photo,
                                       const juce::StringPairArray& extraVariables)
{
    // The caller's run is set before anything can fail, so after an empty result the caller can
    // still ask it for its output or its end.
    run = user.start ({ photo.getFullPathName() }, extraVariables);
    auto window = run->waitForMainWindow();
    // Adds the exit code and the output only when the program has ended; a program that runs
    // without showing a window is already reported by waitForMainWindow.
    if (! window && ! run->isRunning())
    {
        const auto end = run->waitForEnd (5s);
        ADD_FAILURE() << "The program ended at its start: exit code " << end.exitCode << ", signal " << end.signal
                      << "\nstandard output:\n" << run->standardOutput();
    }
    if (! window || ! run->waitUntilIdle())
        return {};
    // The pointer rests on the window (under twm the keyboard follows it).
    user.screen().moveTo (window->content.getCentre());
    return window;
}

void StartedOnAPhoto::SetUp()
{
    // Each assertion leaves SetUp at once. The order matters: the photo needs the user's folders,
    // and the hand needs the run that startWithPhoto fills in.
    ASSERT_TRUE (user.isReady());
    photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    window = startWithPhoto (user, run, photo);
    ASSERT_TRUE (window);
    hand.emplace (user, *run);
}

ProgramOnAPhoto::ProgramOnAPhoto (WindowManagerKind windowManager, int photoWidth, int photoHeight)
    : user (windowManager)
{
    // A constructor cannot return a result, so an early return here, or a start without a window,
    // leaves ready unset and a test has to look at it before using the window.
    if (! user.isReady())
        return;
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), photoWidth, photoHeight);
    if (const auto shown = startWithPhoto (user, run, photo))
    {
        window = *shown;
        ready = run->waitUntilStill();
    }
}

bool ProgramOnAPhoto::clickAndHold (juce::Point<int> at)
{
    auto& screen = user.screen();
    screen.moveTo (at);
    screen.press();
    // The button stays down until the program has taken in the press and drawn its answer. It is
    // released even when that wait fails, so that no held button spoils the steps after it.
    const bool taken = run->waitUntilStill();
    screen.release();
    return taken;
}

double differingShare (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // At least 1, so that an empty image does not divide by zero. The share is of the first
    // image's pixels: 768 differing pixels of a 320 by 240 picture (76800) give 0.01.
    const auto pixels = (double) juce::jmax (1, a.getWidth() * a.getHeight());
    return (double) countDifferentPixels (a, b, tolerance) / pixels;
}

std::vector<XWindow> unmanagedWindowsOf (ProgramUser& user, ProgramRun& run)
{
    std::vector<XWindow> found;
    // Override-redirect windows are those the window manager leaves alone, without a frame, as
    // menus and other popups usually are. Hidden ones are left out.
    for (const auto& w : user.screen().windowsOf (run.pid()))
        if (w.viewable && w.overrideRedirect)
            found.push_back (w);
    return found;
}

void tellHowItEnded (ProgramRun& run)
{
    // A running program is left alone, because waitForEnd would kill it once its limit had passed.
    if (run.isRunning())
        return;
    const auto end = run.waitForEnd (5s);
    ADD_FAILURE() << "The program ended: exit code " << end.exitCode << ", signal " << end.signal
                  << "\nstandard error:\n" << run.standardError();
}

std::optional<ScreenItem> waitForStill (ProgramRun& run, const std::function<const ScreenItem* (const ScreenMap&)>& pick)
{
    // Keeps a copy of the item, since a pointer into one map would not outlive that look at the
    // screen.
    std::optional<ScreenItem> last;
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* item = pick (m);
        // A missing or disabled item starts the count over, so the two matching looks have to
        // follow each other directly.
        if (item == nullptr || ! item->isEnabled())
        {
            last.reset();
            return false;
        }
        // Still means the same bounds in two looks in a row: with y at 10, 14 and 14, the third
        // look ends the wait.
        const bool still = last && last->bounds == item->bounds;
        last = *item;
        return still;
    });
    return map ? last : std::nullopt;
}

bool clickNamed (Hand& hand, const juce::String& name)
{
    return hand.clickOn ([&] (const ScreenMap& m) { return m.named (name); }, "'" + name + "'");
}

bool chooseFromList (Hand& hand, const juce::String& buttonName, const juce::String& entry)
{
    if (! clickNamed (hand, buttonName))
        return false;
    // The entry is a label of the list's own window.
    const bool chosen = hand.clickOn ([&] (const ScreenMap& m) -> const ScreenItem*
    {
        // The title alone could also match something outside the list, such as the button showing
        // the current choice, so the name has to be that of a list label too.
        for (const auto& i : m.items)
            if (i.title == entry && i.name.startsWith ("popovercomboBoxLabel"))
                return &i;
        return nullptr;
    }, "entry '" + entry + "' of the list of '" + buttonName + "'");
    if (! chosen)
        tellHowItEnded (hand.program());
    return chosen;
}

bool answer (Hand& hand, const juce::String& windowTitle, const juce::String& button)
{
    return hand.clickOn ([&] (const ScreenMap& m) -> const ScreenItem*
    {
        const auto* window = windowTitled (m, windowTitle);
        // Only buttons inside that window count, so one with the same title elsewhere is not
        // clicked. While the window is not up, the null result keeps the search waiting.
        if (window != nullptr)
            for (const auto* item : m.inside (*window))
                if (item->role == "button" && item->title == button)
                    return item;
        return nullptr;
    }, "button '" + button + "' of '" + windowTitle + "'");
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
        // The path without its last step is the parent's: for 0.3.1 it is 0.3. A text box whose
        // parent is a combo box belongs to the folder list and is passed over. If several others
        // remain, the last one is taken.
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
    // The user types as soon as the dialog shows, drawn with its name box:
    // the box has the keyboard and its name is selected, so the typing
    // replaces it.
    if (! run.waitForWindowTitled (title))
        return false;
    // The window can be on the screen before its contents are, so the name box is waited for
    // separately; typing earlier could miss it.
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        const auto* dialog = windowTitled (m, title);
        return dialog != nullptr && nameBoxOf (m, *dialog) != nullptr;
    });
    if (! map)
        return false;

    // In the target's folder the name alone; elsewhere the whole path. One
    // Return takes either.
    const bool inTheFolder = std::any_of (map->items.begin(), map->items.end(), [&] (const ScreenItem& item)
                                          { return item.role == "comboBox" && item.text == target.getParentDirectory().getFullPathName(); });
    if (! hand.type (inTheFolder ? target.getFileName() : target.getFullPathName()) || ! hand.key ("Return"))
        return false;
    // Waits for the dialog to go, which shows that the name was taken. No map at all also ends the
    // wait, since screen() has then reported the failure itself.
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
    // A file exists from the moment it is created, while its picture is still being written, so it
    // also has to decode before it counts as saved.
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
    // Only the file's presence is checked, not its content; the wait for an idle program
    // afterwards lets it finish its own work.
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
    // Counted from the container's depth, so it holds wherever the panel sits: with the container
    // at 4, labels are at 7 and an open editor at 8 is left out.
    for (const auto* item : map.inside (*rows))
        if ((item->role == "editableText" || item->role == "label") && item->depth() == rows->depth() + 3)
            labels.push_back (item);
    // Sorted by height on the screen, so the names read from the top row down whatever the map's
    // order.
    std::sort (labels.begin(), labels.end(), [] (auto* a, auto* b) { return a->bounds.getY() < b->bounds.getY(); });
    juce::StringArray names;
    for (const auto* label : labels)
        names.add (label->text);
    return names.joinIntoString (" | ");
}

const ScreenItem* windowTitled (const ScreenMap& map, const juce::String& title)
{
    // Some windows carry the text as name, others as title, so either matches. The pointer belongs
    // to the map and is valid only as long as the map is.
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

bool answerCrashMessage (ProgramUser& user, pid_t crashed)
{
    auto& screen = user.screen();
    std::optional<XWindow> message;
    if (! waitUntil ([&]
        {
            const auto shown = screen.windowsTitled ("Exception");
            if (! shown.empty())
                message = shown.front();
            return message.has_value();
        }, 20s))
    {
        ADD_FAILURE() << "No message told the user of the crash";
        return false;
    }
    // The message must come from another process than the crashed one; 0 or less means that no
    // process is known for the window.
    if (message->process <= 0 || message->process == crashed)
    {
        ADD_FAILURE() << "The crash message is not a process of its own (" << message->process << ")";
        return false;
    }
    // A new window takes the keyboard; the user answers once the box is up
    // and waits, its program's processor time standing still (a Return
    // pressed the moment its window had the keyboard was lost under load,
    // 9 times in 20).
    int firstTicks = -1, stillSamples = 0;
    if (! waitUntil ([&]
        {
            return processorStandsStill (message->process, firstTicks, stillSamples)
                   && screen.inputFocus() == message->id;
        }, 10s))
    {
        ADD_FAILURE() << "The crash message never had the keyboard";
        return false;
    }
    screen.key ("Return");
    const auto ended = [&]
    {
        // The state letter follows the last closing bracket, as the command name before it may
        // itself hold spaces or brackets: "12 (a b) Z 1" leaves "Z 1". Z is a process that has
        // ended but is not yet collected by its parent; an empty text means it is gone altogether.
        const auto stat = juce::File ("/proc/" + juce::String (message->process) + "/stat").loadFileAsString();
        return stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWithChar ('Z');
    };
    if (! waitUntil ([&] { return screen.windowsTitled ("Exception").empty() && ended(); }, 10s))
    {
        ADD_FAILURE() << "The crash message did not go at the user's Return";
        return false;
    }
    return true;
}

double shareAlike (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    // With nothing to compare the answer is 0, so a test that expects likeness does not pass on an
    // area outside the pictures.
    if (area.isEmpty())
        return 0.0;
    int alike = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // Each colour channel has to be within the tolerance by itself, the tolerance
            // included; transparency is not compared.
            if (std::abs (p.getRed() - q.getRed()) <= tolerance && std::abs (p.getGreen() - q.getGreen()) <= tolerance
                && std::abs (p.getBlue() - q.getBlue()) <= tolerance)
                ++alike;
        }
    return (double) alike / (double) (area.getWidth() * area.getHeight());
}
std::vector<juce::Point<int>> whiteHandles (const juce::Image& canvas)
{
    const juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readOnly);
    const auto white = [&] (int x, int y)
    {
        const auto c = pixels.getPixelColour (x, y);
        return c.getRed() >= 250 && c.getGreen() >= 250 && c.getBlue() >= 250;
    };

    struct Blob
    {
        juce::Point<int> sum;
        int count = 0;
        juce::Point<int> middle() const { return sum / count; }
    };
    // Gathers neighbouring hits into one handle by their running middle. A white square from x =
    // 10 to 16 has solid centres at 12 to 14 in three rows, which sum to 117 over 9 hits, so its
    // middle is 13.
    std::vector<Blob> blobs;
    for (int y = 2; y < canvas.getHeight() - 2; ++y)
        for (int x = 2; x < canvas.getWidth() - 2; ++x)
        {
            bool solid = true;
            // A pixel counts only when the 5 by 5 square around it is white, which drops thin
            // lines and text strokes. The outer loops stay 2 pixels from the edges so that this
            // square never leaves the image.
            for (int dy = -2; dy <= 2 && solid; ++dy)
                for (int dx = -2; dx <= 2 && solid; ++dx)
                    solid = white (x + dx, y + dy);
            if (! solid)
                continue;
            const juce::Point<int> p (x, y);
            auto blob = std::find_if (blobs.begin(), blobs.end(), [&] (const Blob& b) { return b.middle().getDistanceFrom (p) < 8; });
            // A new blob starts with a count of 1, so middle() never divides by zero. Hits 8 or
            // more pixels from every middle start another one, so a large white area yields
            // several points.
            if (blob == blobs.end())
                blobs.push_back ({ p, 1 });
            else
            {
                blob->sum += p;
                ++blob->count;
            }
        }

    std::vector<juce::Point<int>> handles;
    for (const auto& b : blobs)
        handles.push_back (b.middle());
    return handles;
}

std::optional<juce::Rectangle<int>> placementFrameOf (const juce::Image& canvas)
{
    const auto handles = whiteHandles (canvas);
    if (handles.size() < 2)
        return {};
    const auto sum = [] (juce::Point<int> p) { return p.x + p.y; };
    // In an upright frame the top left corner has the smallest x + y and the bottom right the
    // largest. Handles at (100, 50), (300, 50), (100, 200) and (300, 200) sum to 150, 350, 300 and
    // 500, giving a frame of 200 by 150. Other solid white spots on the canvas count as handles
    // too and can stretch it.
    const auto [first, last] = std::minmax_element (handles.begin(), handles.end(),
                                                    [&] (auto a, auto b) { return sum (a) < sum (b); });
    return juce::Rectangle<int>::leftTopRightBottom (first->x, first->y, last->x, last->y);
}
} // namespace lumetra::e2e
