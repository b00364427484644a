// The layers panel's commands as a user meets them in the first hour, in the
// program's own window: "Reset Layers" keeps the photo in the picture,
// "Select All" then a drag moves every layer, and a rename is a step of the
// undo history that undo and redo of the steps around it keep.

#include "tests/e2e/support/UserSteps.h"

#include <algorithm>

namespace lumetra::e2e
{
namespace
{
// The middle of a picture, away from the torn edges a sheet may get.
juce::Rectangle<int> middleOf (juce::Rectangle<int> area)
{
    return area.reduced (area.getWidth() / 5, area.getHeight() / 5);
}

const ScreenItem* canvasOf (const ScreenMap& map)
{
    return map.named ("GenericAppDocument");
}

// Waits until the layers panel's rows show these names (top row first);
// false (and a failure that shows the screen) when they never do.
bool rowsShow (ProgramRun& run, const juce::String& names)
{
    return run.waitForScreen ([&] (const ScreenMap& m) { return layerRowNames (m) == names; }).has_value();
}

// Whether the file's bytes hold the text (a project is not text as a whole).
bool fileHolds (const juce::File& file, const std::string& text)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    return std::search (begin, end, text.begin(), text.end()) != end;
}

class LayersPanelCommands : public StartedOnAPhoto
{
};

TEST_F (LayersPanelCommands, ResetLayersKeepsThePhotoInThePictureAndOnTheCanvas)
{
    const auto map = run->screen();
    ASSERT_TRUE (map && canvasOf (*map));
    const auto canvas = canvasOf (*map)->bounds;
    const auto before = user.screen().grab (canvas);

    ASSERT_TRUE (chooseFromList (*hand, "duplicateLayerButton", "Reset Layers"));
    ASSERT_TRUE (answer (*hand, "Reset Layers?", "OK"));
    ASSERT_TRUE (rowsShow (*run, "Paper"));
    ASSERT_TRUE (run->waitUntilIdle());

    // The canvas still shows the photo where the "Background" sheet showed
    // it, not the empty checkerboard.
    const auto after = user.screen().grab (canvas);
    const auto onCanvas = shareAlike (before, after, middleOf (after.getBounds()), 48);
    if (onCanvas < 0.9)
        run->keepScreenshot ("canvas-after-reset");
    EXPECT_GE (onCanvas, 0.9) << "the canvas lost the photo";

    // So does the saved picture.
    const auto saved = user.pictures().getChildFile ("reset.png");
    ASSERT_TRUE (savePicture (*hand, saved));
    const auto picture = readPicture (saved), original = readPicture (photo);
    ASSERT_EQ (picture.getBounds(), original.getBounds());
    EXPECT_GE (shareAlike (picture, original, middleOf (picture.getBounds()), 48), 0.9)
        << "the saved picture lost the photo";

    // The reset started a new project: its undo history starts afresh. A
    // sheet added after it is taken back by Ctrl+Z, and a second Ctrl+Z has
    // nothing more to take back: the rows and the canvas stay, and Undo is
    // greyed in the Edit menu.
    const auto reset = user.screen().grab (canvas);
    ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Paper"));
    ASSERT_TRUE (rowsShow (*run, "Paper | Paper"));
    ASSERT_TRUE (run->waitUntilIdle());
    hand->moveTo (canvas.getCentre());
    ASSERT_TRUE (hand->key ("ctrl+z"));
    ASSERT_TRUE (rowsShow (*run, "Paper")) << "Ctrl+Z did not take the added sheet back";
    ASSERT_TRUE (run->waitUntilIdle());
    ASSERT_TRUE (hand->key ("ctrl+z") && run->waitUntilIdle());
    EXPECT_TRUE (rowsShow (*run, "Paper")) << "undo went back past the reset";
    EXPECT_GE (shareAlike (reset, user.screen().grab (canvas), reset.getBounds(), 8), 0.99)
        << "undo changed the reset document";
    ASSERT_TRUE (run->clickWhen ([] (const ScreenMap& m) -> const ScreenItem* {
        for (const auto& item : m.items)
            if (item.role == "menuItem" && item.title == "Edit")
                if (const auto* parent = m.parentOf (item); parent != nullptr && parent->role == "menuBar")
                    return &item;
        return nullptr;
    }, "menu Edit"));
    // The open menu's entries ("Redo" among them); a greyed entry is one a
    // screen reader is told to pass over.
    const auto menu = run->waitForScreen ([] (const ScreenMap& m) {
        return m.titled ("Redo") != nullptr && m.titled ("Undo") != nullptr;
    });
    ASSERT_TRUE (menu) << "the Edit menu did not open";
    const auto* undo = menu->titled ("Undo");
    EXPECT_TRUE (undo->role != "menuItem" || ! undo->isEnabled())
        << "Undo is offered after the reset took everything back: " << undo->describe();
    ASSERT_TRUE (hand->key ("Escape"));
}

// The best horizontal shift d (the picture moved d pixels to the left) of
// `after` against `before` along the middle rows, and how far apart the
// pixels then are on average.
std::pair<int, double> bestShiftLeft (const juce::Image& before, const juce::Image& after, int largest)
{
    std::pair<int, double> best { 0, 1.0e9 };
    const int top = before.getHeight() / 3, bottom = 2 * before.getHeight() / 3;
    for (int d = 0; d <= largest; ++d)
    {
        double sum = 0.0;
        int count = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = before.getWidth() / 4; x + d < 3 * before.getWidth() / 4; ++x)
            {
                const auto p = after.getPixelAt (x, y), q = before.getPixelAt (x + d, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                       + std::abs (p.getBlue() - q.getBlue());
                ++count;
            }
        const double mean = count > 0 ? sum / (3.0 * count) : 1.0e9;
        if (mean < best.second)
            best = { d, mean };
    }
    return best;
}

TEST_F (LayersPanelCommands, SelectAllThenADragInsideTheSelectionMovesEveryLayer)
{
    // A sheet over the "Background" one.
    ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Paper"));
    ASSERT_TRUE (rowsShow (*run, "Paper | Background"));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto beforeFile = user.pictures().getChildFile ("before.png");
    ASSERT_TRUE (savePicture (*hand, beforeFile));

    const auto map = run->screen();
    ASSERT_TRUE (map && canvasOf (*map));
    const auto canvas = canvasOf (*map)->bounds;
    hand->moveTo (canvas.getCentre());
    ASSERT_TRUE (hand->key ("ctrl+a"));
    ASSERT_TRUE (run->waitUntilIdle());

    // A drag to the left from inside the document (the whole "Background"
    // sheet is selected), clear of the frame's middle handle.
    const juce::Point<int> from (canvas.getCentreX() + 40, canvas.getCentreY() + 60);
    ASSERT_TRUE (hand->drag (from, from - juce::Point<int> (100, 0)));
    ASSERT_TRUE (run->waitUntilIdle());

    const auto afterFile = user.pictures().getChildFile ("after.png");
    ASSERT_TRUE (savePicture (*hand, afterFile));
    const auto before = readPicture (beforeFile), after = readPicture (afterFile);
    ASSERT_EQ (before.getBounds(), after.getBounds());

    // Both sheets moved alike: the picture as it was, shifted left.
    const auto [shift, apart] = bestShiftLeft (before, after, before.getWidth() / 4);
    EXPECT_GT (shift, 10) << "the drag moved nothing (mean difference at the best shift " << apart << ")";
    EXPECT_LT (apart, 8.0) << "the picture did not move as one (best shift " << shift << ")";
}

struct RenameCase
{
    const char* label;
    // Another edit after the rename, undone and redone.
    bool editAfterTheRename;
};

class Renaming : public StartedOnAPhoto, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P (Renaming, UndoAndRedoKeepTheNameTheUserGave)
{
    ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Text"));
    ASSERT_TRUE (rowsShow (*run, "Text | Background"));
    ASSERT_TRUE (run->waitUntilIdle());

    // The new layer's name: a double-click, the new name, Return.
    {
        const auto name = waitForStill (*run, [] (const ScreenMap& m) -> const ScreenItem*
        {
            if (const auto* container = m.named ("layerContainer"))
                for (const auto* item : m.inside (*container))
                    if (item->text == "Text")
                        return item;
            return nullptr;
        });
        ASSERT_TRUE (name);
        // The row's name editor has the keyboard.
        const auto editorOpen = [&]
        {
            return waitUntil ([&]
            {
                const auto m = run->screen();
                const auto* focused = m ? m->focused() : nullptr;
                const auto* container = m ? m->named ("layerContainer") : nullptr;
                return focused != nullptr && container != nullptr && focused->role == "editableText"
                       && focused->path.startsWith (container->path + ".");
            }, 10s);
        };
        ASSERT_TRUE (hand->doubleClick (name->centre()));
        ASSERT_TRUE (editorOpen()) << "a double click on the row opened no name editor";
        ASSERT_TRUE (hand->key ("ctrl+a") && hand->type ("Title"));
        ASSERT_TRUE (run->waitForScreen ([] (const ScreenMap& m) { return m.focused() != nullptr && m.focused()->text == "Title"; }))
            << "the name box did not take the typed name";
        ASSERT_TRUE (hand->key ("Return"));
        ASSERT_TRUE (rowsShow (*run, "Title | Background"));
        ASSERT_TRUE (run->waitUntilIdle());
    }
    const auto map = run->screen();
    ASSERT_TRUE (map && canvasOf (*map));
    const auto canvasMiddle = canvasOf (*map)->bounds.getCentre();
    hand->moveTo (canvasMiddle);

    if (GetParam().editAfterTheRename)
    {
        // Another step after the rename: a sheet added. Undone and redone,
        // the renamed layer keeps its name.
        ASSERT_TRUE (chooseFromList (*hand, "addLayerButton", "Paper"));
        ASSERT_TRUE (rowsShow (*run, "Paper | Title | Background"));
        ASSERT_TRUE (run->waitUntilIdle());
        hand->moveTo (canvasMiddle);
        ASSERT_TRUE (hand->key ("ctrl+z"));
        ASSERT_TRUE (rowsShow (*run, "Title | Background")) << "after undoing the added sheet";
        ASSERT_TRUE (run->waitUntilIdle());
        ASSERT_TRUE (hand->key ("ctrl+shift+z"));
        ASSERT_TRUE (rowsShow (*run, "Paper | Title | Background")) << "after redoing the added sheet";
        ASSERT_TRUE (run->waitUntilIdle());
    }
    else
    {
        // The rename is the last step: undo gives the old name back and
        // keeps the layer; redo brings the new name back.
        ASSERT_TRUE (hand->key ("ctrl+z"));
        ASSERT_TRUE (rowsShow (*run, "Text | Background")) << "after undoing the rename";
        ASSERT_TRUE (run->waitUntilIdle());
        ASSERT_TRUE (hand->key ("ctrl+shift+z"));
        ASSERT_TRUE (rowsShow (*run, "Title | Background")) << "after redoing the rename";
        ASSERT_TRUE (run->waitUntilIdle());
    }

    // The project keeps the name.
    // Where the project dialog opens (the user's documents folder).
    const auto project = user.home().getChildFile ("Documents").getChildFile ("renamed.qrp");
    ASSERT_TRUE (project.getParentDirectory().createDirectory());
    ASSERT_TRUE (saveProject (*hand, project));
    EXPECT_TRUE (fileHolds (project, "<key>layerName</key><string>Title</string>")) << "the saved project lost the name";
    EXPECT_FALSE (fileHolds (project, "<key>layerName</key><string>Text</string>"));
}

INSTANTIATE_TEST_SUITE_P (Steps, Renaming,
                          ::testing::Values (RenameCase { "RenameLast", false },
                                             RenameCase { "EditAfterTheRename", true }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
