// Text boxes enlarged over a photo's document under an address-space limit.
// A 4000 x 3000 photo's document, in the maximised window, is filled with
// text layers from the layers panel's add menu until an add is refused; four
// of their boxes, each selected by a click on its row, are then dragged by a
// corner as far as the canvas lets them grow. Each drag is kept or refused
// in words; five undos and five redos all go through (a state needs no more
// than the document held before it). Its project, saved and opened again in
// a second start under the same limit, is opened or refused in words, and
// the picture's save writes the picture whole or says in words that it did
// not, the document still open.

#include "tests/e2e/AddressSpaceLimit.h"
#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
constexpr int photoWidth = 4000, photoHeight = 3000;
// The program starts under a limit far above the document (its allocator
// then keeps to two heaps, as under any limit); once the photo's document
// is open the limit is lowered to a fixed room past what it maps then. The
// document with its "Background" sheet is estimated at about 560 MB, a text
// layer about to be added at 180 MB (its box may be anywhere, over the whole
// document), one as the add menu places it at some 60 MB: a few adds fit,
// and a box dragged over most of the document takes another 100 MB or more.
constexpr juce::int64 startingLimit = (juce::int64) 4 << 30;
constexpr juce::int64 roomPastTheOpenDocument = 900 * ((juce::int64) 1 << 20);
// A full-size render of the document takes a while on two processors.
constexpr auto renderTime = std::chrono::milliseconds (240000);

int rowCount (const juce::String& rows) { return rows.isEmpty() ? 0 : juce::StringArray::fromTokens (rows, "|", {}).size(); }

// Any notice that says a step was refused, with its words.
juce::String refusalShown (const ScreenMap& map)
{
    for (const auto* title : { "Layer Not Added", "Layer Not Enlarged", "Not Undone", "Not Redone", "Project Not Opened",
                               "Project Not Saved", "Image Not Saved", "Picture Not Rendered", "Preview Not Rendered" })
        if (const auto* window = windowTitled (map, title))
            return juce::String (title) + ": " + textOf (map, *window);
    return {};
}

// Waits until what the hand last did is taken in and drawn; the refusal
// then up, if any (answered, its words given back), once the program is at
// rest again.
juce::String refusalAfterStep (Hand& hand, std::chrono::milliseconds limit = renderTime)
{
    auto& run = hand.program();
    juce::String refusal;
    EXPECT_TRUE (run.waitUntilStill (limit)) << run.standardError();
    if (const auto map = run.screen())
        refusal = refusalShown (*map);
    if (refusal.isNotEmpty())
    {
        const auto title = refusal.upToFirstOccurrenceOf (":", false, false);
        EXPECT_TRUE (answer (hand, title, "OK")) << refusal;
    }
    EXPECT_TRUE (run.waitUntilIdle (limit)) << "after: " << refusal;
    return refusal;
}

// The rows' name labels of the layers panel, top row first.
std::vector<ScreenItem> rowLabels (const ScreenMap& map)
{
    std::vector<ScreenItem> labels;
    if (const auto* rows = map.named ("layerContainer"))
        for (const auto* item : map.inside (*rows))
            if ((item->role == "editableText" || item->role == "label") && item->depth() == rows->depth() + 3)
                labels.push_back (*item);
    std::sort (labels.begin(), labels.end(), [] (auto& a, auto& b) { return a.bounds.getY() < b.bounds.getY(); });
    return labels;
}

// The frame the placement tool draws around one unturned box: its corner
// handles and the handles in the middle of its top and bottom edges, white
// discs (whiteHandles) at the corners of a rectangle. The largest such
// rectangle; none when the canvas shows none (white spots of a torn paper
// edge are no rectangle's corners).
std::optional<juce::Rectangle<int>> boxFrameOf (const juce::Image& canvas)
{
    const auto handles = whiteHandles (canvas);
    const auto near = [&] (juce::Point<int> p)
    {
        return std::any_of (handles.begin(), handles.end(), [p] (auto h) { return h.getDistanceFrom (p) <= 3; });
    };
    std::optional<juce::Rectangle<int>> best;
    for (const auto a : handles)
        for (const auto b : handles)
        {
            if (b.x - a.x < 20 || b.y - a.y < 8)
                continue;
            const juce::Rectangle<int> r (a, b);
            if (! near ({ b.x, a.y }) || ! near ({ a.x, b.y }) || ! near ({ r.getCentreX(), a.y })
                || ! near ({ r.getCentreX(), b.y }))
                continue;
            if (! best || r.getWidth() * r.getHeight() > best->getWidth() * best->getHeight())
                best = r;
        }
    return best;
}

// Saves the picture (Ctrl+S): its full-size render, then the save dialog
// given `target`. True when the picture was written whole (a picture of the
// photo's size that reads); false with `refusal` holding the words when the
// program refused; a failure when neither came.
bool savePictureOrHearWhyNot (Hand& hand, const juce::File& target, juce::String& refusal)
{
    auto& run = hand.program();
    refusal = {};
    if (! hand.key ("ctrl+s"))
    {
        ADD_FAILURE() << "the program ended at Ctrl+S:\n" << run.standardError();
        return false;
    }
    bool asked = false;
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        refusal = refusalShown (m);
        asked = windowTitled (m, "Save Image Location") != nullptr;
        return asked || refusal.isNotEmpty();
    }, renderTime);
    if (! map)
    {
        tellHowItEnded (run);
        return false;
    }
    if (! asked)
    {
        EXPECT_TRUE (answer (hand, refusal.upToFirstOccurrenceOf (":", false, false), "OK"));
        EXPECT_TRUE (run.waitUntilIdle (renderTime));
        return false;
    }
    if (! giveFileDialog (hand, "Save Image Location", target))
        return false;
    juce::Image written;
    const bool whole = waitUntil ([&]
    {
        if (! run.isRunning())
            return true;
        if (const auto m = run.screen(); m && (refusal = refusalShown (*m)).isNotEmpty())
            return true;
        written = target.existsAsFile() ? readPicture (target) : juce::Image();
        return written.isValid();
    }, renderTime);
    if (! run.isRunning())
    {
        tellHowItEnded (run);
        return false;
    }
    if (refusal.isNotEmpty())
    {
        EXPECT_TRUE (answer (hand, refusal.upToFirstOccurrenceOf (":", false, false), "OK"));
        EXPECT_TRUE (run.waitUntilIdle (renderTime));
        return false;
    }
    EXPECT_TRUE (whole) << "no picture was written to " << target.getFullPathName() << " and nothing was said";
    EXPECT_TRUE (run.waitUntilIdle (renderTime));
    if (! whole)
        return false;
    EXPECT_EQ (written.getWidth(), photoWidth);
    EXPECT_EQ (written.getHeight(), photoHeight);
    return true;
}

// A refusal of the picture's save, in the words the program uses for
// memory.
void expectRefusedForMemory (const juce::String& refusal)
{
    EXPECT_TRUE (refusal.startsWith ("Picture Not Rendered: ") || refusal.startsWith ("Image Not Saved: ")) << refusal;
    EXPECT_TRUE (refusal.contains ("memory")) << refusal;
}
} // namespace

TEST (TextsOverTheDocument, AreEnlargedUndoneRedoneAndSavedUnderAnAddressSpaceLimit)
{
    ProgramUser user (WindowManagerKind::openbox);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), photoWidth, photoHeight);
    const auto project = user.pictures().getChildFile ("texts.qrp");
    const auto picture = user.pictures().getChildFile ("texts.png");

    juce::int64 limit = 0;
    juce::String rows;
    {
        auto run = startLimited (user, photo, startingLimit);
        ASSERT_NE (run, nullptr);
        ASSERT_TRUE (run->waitUntilIdle (renderTime));
        const auto mapped = mappedBytesOf (run->pid());
        ASSERT_GT (mapped, 0);
        limit = mapped + roomPastTheOpenDocument;
        ASSERT_TRUE (limitAddressSpaceOf (run->pid(), limit));
        Hand hand (user, *run);

        // Maximised by a double click on its title bar (openbox's own): the
        // layers panel shows more rows.
        {
            auto& screen = user.screen();
            auto window = run->waitForMainWindow();
            ASSERT_TRUE (window);
            const auto before = window->content;
            hand.doubleClick ({ before.getCentreX(), before.getY() - 8 });
            ASSERT_TRUE (waitUntil ([&]
            {
                window = screen.window (window->id);
                // Wholly on the screen: the window manager sizes the window
                // first and moves it after.
                return window && screen.screen().contains (window->content)
                       && window->content.getHeight() > before.getHeight() + 200;
            }, 10s)) << "the window was not maximised";
            ASSERT_TRUE (run->waitUntilItHolds (window->id));
            ASSERT_TRUE (run->waitUntilIdle (renderTime));
        }
        rows = layerRowNames (*run->screen());
        ASSERT_EQ (rowCount (rows), 1) << rows;

        // Text layers added until an add is refused.
        juce::String refusal;
        for (int i = 0; refusal.isEmpty(); ++i)
        {
            ASSERT_LT (i, 24) << "no add was refused: " << rows;
            ASSERT_TRUE (chooseFromList (hand, "addLayerButton", "Text"));
            refusal = refusalAfterStep (hand);
            const auto now = layerRowNames (*run->screen());
            ASSERT_EQ (rowCount (now), rowCount (rows) + (refusal.isEmpty() ? 1 : 0)) << now << "\n" << refusal;
            rows = now;
        }
        EXPECT_TRUE (refusal.startsWith ("Layer Not Added: ")) << refusal;
        ASSERT_GE (rowCount (rows), 5) << "fewer than four text layers were added before the refusal: " << refusal;

        // Four boxes (the rows the panel shows), each selected by a click
        // beside its row's name, then
        // dragged by the bottom right corner of its frame away from its
        // middle as far as the canvas reaches (the box grows about its
        // middle and keeps its angle).
        const auto map = run->screen();
        ASSERT_TRUE (map && map->named ("GenericAppDocument"));
        const auto canvas = map->named ("GenericAppDocument")->visibleBounds;
        int enlarged = 0, refused = 0;
        for (int row = 0; row < 4; ++row)
        {
            SCOPED_TRACE ("box " + juce::String (row + 1));
            const auto labels = rowLabels (*run->screen());
            ASSERT_GT ((int) labels.size(), row);
            const auto label = labels[(size_t) row].visibleBounds;
            ASSERT_FALSE (label.isEmpty()) << "the row is out of sight";
            ASSERT_TRUE (hand.click ({ label.getX() - 20, label.getCentreY() }));
            ASSERT_TRUE (run->waitUntilIdle (renderTime));
            std::optional<juce::Rectangle<int>> frame;
            ASSERT_TRUE (waitUntil ([&]
            {
                frame = boxFrameOf (user.screen().grab (canvas));
                return frame.has_value();
            }, 10s)) << "no frame around the selected box; " << run->keepScreenshot ("no-frame").getFullPathName();
            const auto corner = frame->getBottomRight() + canvas.getPosition();
            const auto middle = frame->getCentre() + canvas.getPosition();
            const auto away = (corner - middle).toDouble();
            const auto inside = canvas.reduced (4);
            const double k = juce::jmin ((inside.getRight() - middle.x) / juce::jmax (1.0, away.x),
                                         (inside.getBottom() - middle.y) / juce::jmax (1.0, away.y), 12.0);
            ASSERT_GT (k, 1.2) << "the box already reaches the canvas's edge";
            const auto to = middle + (away * k).roundToInt();
            ASSERT_TRUE (hand.drag (corner, to)) << run->standardError();
            const auto said = refusalAfterStep (hand);
            ASSERT_EQ (layerRowNames (*run->screen()), rows);
            if (said.isEmpty())
                ++enlarged;
            else
            {
                EXPECT_TRUE (said.startsWith ("Layer Not Enlarged: ")) << said;
                EXPECT_TRUE (said.contains ("the document is too large to render in the memory available")) << said;
                ++refused;
            }
        }
        EXPECT_GE (enlarged, 1) << "no box was enlarged";
        EXPECT_GE (refused, 1) << "every box grew and nothing was refused";

        // Five undos and five redos, none refused.
        for (int step = 0; step < 10; ++step)
        {
            SCOPED_TRACE (juce::String (step < 5 ? "undo " : "redo ") + juce::String (step % 5 + 1));
            ASSERT_TRUE (hand.key (step < 5 ? "ctrl+z" : "ctrl+shift+z")) << run->standardError();
            ASSERT_EQ (refusalAfterStep (hand), juce::String());
        }
        ASSERT_EQ (layerRowNames (*run->screen()), rows);

        ASSERT_TRUE (saveProject (hand, project));
        hand.key ("ctrl+q");
        // (Asked of the desktop, not of the program, which may end meanwhile.)
        ASSERT_TRUE (waitUntil ([&]
        {
            return ! run->isRunning() || user.screen().viewableWindowOf (run->pid(), "Save Image?").has_value();
        }, 60s)) << "the quit key did nothing";
        if (run->isRunning())
            answer (hand, "Save Image?", "No");
        const auto end = run->waitForEnd (60s);
        ASSERT_TRUE (end.ended && end.exitCode == 0) << run->standardError();
    }

    // The project under the same limit: opened or refused in words; its
    // picture written whole or refused in words, the document still open.
    auto run = startLimited (user, project, limit);
    ASSERT_NE (run, nullptr);
    juce::String opened;
    const auto map = run->waitForScreen ([&] (const ScreenMap& m)
    {
        opened = refusalShown (m);
        return opened.isNotEmpty() || layerRowNames (m) == rows;
    }, renderTime);
    ASSERT_TRUE (map) << run->standardError();
    if (opened.isNotEmpty())
    {
        EXPECT_TRUE (opened.startsWith ("Project Not Opened: ") && opened.contains ("memory")) << opened;
        return;
    }
    ASSERT_TRUE (run->waitUntilIdle (renderTime));
    Hand hand (user, *run);
    juce::String why;
    if (! savePictureOrHearWhyNot (hand, picture, why))
        expectRefusedForMemory (why);
    const auto after = run->screen();
    if (! after)
        tellHowItEnded (*run);
    ASSERT_TRUE (after);
    EXPECT_EQ (layerRowNames (*after), rows);
}
} // namespace lumetra::e2e
