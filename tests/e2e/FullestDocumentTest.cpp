// What the program held under an address-space limit it holds again under
// that limit. A 6000 x 4000 photo's document is filled from the layers
// panel's add menu with sheets, tape and objects until an add is refused;
// its picture and its project are saved there, a preset replaces its
// layers, and five undos and five redos go back through the document's
// states to the preset again: none is refused. The program is ended, started
// again under the same limit with the project, and the picture it saves is
// the one saved before.

#include "tests/e2e/AddressSpaceLimit.h"
#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
constexpr int width = 6000, height = 4000;
// The program starts under a limit far above the document (so that its
// allocator keeps to two heaps, as under any limit); once the photo's
// document is open, the limit is lowered to a fixed room past what the
// program maps then (some 450 to 510 MB, with the threads of the processors
// it has), and the second start runs under that same limit. The document
// with its "Background" sheet is estimated at about 910 MB, a sheet more at
// 84 to 96 (113 while it is added, as its place is not known yet), a strip
// 70, an object 24; some 1150 MB are left to the document: a sheet, a strip
// and an object fit (1100 to 1120 MB), and the second sheet's add (1210 to
// 1230 MB) is refused.
constexpr juce::int64 startingLimit = (juce::int64) 4 << 30;
constexpr juce::int64 roomPastTheOpenDocument = 936 * ((juce::int64) 1 << 20);
// A full-size render of the document takes a while on two processors.
constexpr auto saveTime = std::chrono::milliseconds (240000);

const char* const kinds[] = { "Paper", "Tape", "Object" };

int rowCount (const juce::String& rows) { return rows.isEmpty() ? 0 : juce::StringArray::fromTokens (rows, "|", {}).size(); }

// A notice of the program's with this title, if one is up.
const ScreenItem* notice (const ScreenMap& map, const juce::String& title) { return windowTitled (map, title); }

// Any notice that says a step was refused.
juce::String refusalShown (const ScreenMap& map)
{
    for (const auto* title : { "Layer Not Added", "Not Undone", "Not Redone", "Project Not Opened", "Project Not Saved",
                               "Preset Not Loaded", "Photo Not Opened", "Image Not Saved", "Picture Not Rendered",
                               "Preview Not Rendered", "Layer Not Shown" })
        if (const auto* window = notice (map, title))
            return juce::String (title) + ": " + textOf (map, *window);
    return {};
}

// Waits, after a step, until the rows show something other than `before`
// or a refusal is up; the rows then, or the refusal.
juce::String afterStep (ProgramRun& run, const juce::String& before, juce::String& refusal)
{
    juce::String rows;
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        refusal = refusalShown (m);
        rows = layerRowNames (m);
        return refusal.isNotEmpty() || rows != before;
    }, saveTime);
    return map ? rows : juce::String();
}

// The rows once they stand still (the same in two looks in a row).
juce::String restingRows (ProgramRun& run)
{
    juce::String last;
    const auto map = run.waitForScreen ([&] (const ScreenMap& m)
    {
        const auto rows = layerRowNames (m);
        const bool still = rows == last;
        last = rows;
        return still;
    });
    return map ? last : juce::String();
}

// Saves the picture (Ctrl+S) as `target` through the save dialog, which
// comes once the picture has rendered at its full size, and waits until the
// file is whole and the program at rest.
bool savePictureAs (Hand& hand, const juce::File& target)
{
    if (! hand.key ("ctrl+s") || ! hand.program().waitForWindowTitled ("Save Image Location", saveTime)
        || ! giveFileDialog (hand, "Save Image Location", target))
        return false;
    if (! waitUntil ([&] { return target.existsAsFile() && readPicture (target).isValid(); }, saveTime))
    {
        ADD_FAILURE() << "No picture was written to " << target.getFullPathName();
        return false;
    }
    return hand.program().waitUntilIdle (saveTime);
}

// Saves the project through the save button's list, and waits until it is
// written and the program at rest.
bool saveProjectAs (Hand& hand, const juce::File& target)
{
    if (! chooseFromList (hand, "savePhotoButton", "Save Project") || ! giveFileDialog (hand, "Save Project Location", target))
        return false;
    if (! waitUntil ([&] { return target.existsAsFile(); }, saveTime))
    {
        ADD_FAILURE() << "No project was written to " << target.getFullPathName();
        return false;
    }
    return hand.program().waitUntilIdle (saveTime);
}

// Clicks the preset tile named `name` in the preset strip.
bool choosePreset (Hand& hand, const juce::String& name)
{
    const auto label = waitForStill (hand.program(), [&] (const ScreenMap& m) -> const ScreenItem*
    {
        for (const auto& item : m.items)
            if (item.name == "presetLabel" && item.title == name && ! item.visibleBounds.isEmpty())
                return &item;
        return nullptr;
    });
    if (! label)
        return false;
    // The tile is the picture above its name.
    return hand.click ({ label->bounds.getCentreX(), label->bounds.getY() - 20 });
}
} // namespace

TEST (FullestDocument, IsHeldAgainByUndoRedoAndItsProjectUnderTheSameLimit)
{
    ProgramUser user (WindowManagerKind::openbox);
    ASSERT_TRUE (user.isReady());
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), width, height);
    const auto before = user.pictures().getChildFile ("fullest.png");
    const auto project = user.pictures().getChildFile ("fullest.qrp");
    const auto after = user.pictures().getChildFile ("reopened.png");

    juce::String fullest;
    juce::int64 limit = 0;
    {
        auto run = startLimited (user, photo, startingLimit);
        ASSERT_NE (run, nullptr);
        ASSERT_TRUE (run->waitUntilIdle (saveTime));
        const auto mapped = mappedBytesOf (run->pid());
        ASSERT_GT (mapped, 0);
        limit = mapped + roomPastTheOpenDocument;
        ASSERT_TRUE (limitAddressSpaceOf (run->pid(), limit));
        Hand hand (user, *run);

        // The document's states as the rows show them, the photo's first.
        juce::StringArray states;
        states.add (layerRowNames (*run->screen()));
        ASSERT_EQ (rowCount (states[0]), 1) << states[0];

        // Layers added in turn until the add is refused.
        juce::String refusal;
        for (int i = 0; refusal.isEmpty(); ++i)
        {
            ASSERT_LT (i, 40) << "no add was refused: " << states.joinIntoString ("\n");
            ASSERT_TRUE (chooseFromList (hand, "addLayerButton", kinds[i % 3]));
            const auto rows = afterStep (*run, states[states.size() - 1], refusal);
            if (refusal.isNotEmpty())
                break;
            ASSERT_EQ (rowCount (rows), rowCount (states[states.size() - 1]) + 1) << rows;
            // The rows as they rest (a new row slides into its place).
            ASSERT_TRUE (run->waitUntilIdle (saveTime));
            states.add (restingRows (*run));
        }
        EXPECT_TRUE (refusal.startsWith ("Layer Not Added: ")) << refusal;
        EXPECT_TRUE (refusal.contains ("the document is too large to render in the memory available")) << refusal;
        ASSERT_GE (states.size(), 4) << "fewer than three layers were added before the refusal: " << refusal;
        ASSERT_TRUE (answer (hand, "Layer Not Added", "OK"));
        fullest = states[states.size() - 1];
        ASSERT_TRUE (run->waitForScreen ([&] (const ScreenMap& m) { return refusalShown (m).isEmpty() && layerRowNames (m) == fullest; }));
        ASSERT_TRUE (run->waitUntilIdle (saveTime));

        ASSERT_TRUE (savePictureAs (hand, before));
        ASSERT_TRUE (saveProjectAs (hand, project));
        {
            const auto map = run->screen();
            ASSERT_TRUE (map);
            ASSERT_EQ (refusalShown (*map), juce::String()) << "after the saves";
        }

        // A preset in place of the layers.
        ASSERT_TRUE (choosePreset (hand, "Template 01"));
        afterStep (*run, fullest, refusal);
        ASSERT_EQ (refusal, juce::String()) << "the preset";
        ASSERT_TRUE (run->waitUntilIdle (saveTime));
        const auto preset = restingRows (*run);

        // Undo goes back to the fullest document and the adds before it
        // (the store keeps five states: the fifth undo has none to go to);
        // redo comes forward to the preset again.
        juce::StringArray expected;
        for (int step = 1; step <= 4; ++step)
            expected.add (states[states.size() - step]);
        expected.add (expected[3]);
        for (int step = 3; step >= 0; --step)
            expected.add (step > 0 ? expected[step - 1] : preset);
        expected.add (preset);
        const char* const keys[] = { "ctrl+z", "ctrl+shift+z" };
        juce::String rows = preset;
        for (int step = 0; step < 10; ++step)
        {
            SCOPED_TRACE (juce::String (step < 5 ? "undo " : "redo ") + juce::String (step % 5 + 1));
            ASSERT_TRUE (hand.key (keys[step / 5]));
            if (expected[step] != rows)
                rows = afterStep (*run, rows, refusal);
            ASSERT_EQ (refusal, juce::String());
            ASSERT_TRUE (run->waitUntilIdle (saveTime));
            const auto map = run->screen();
            ASSERT_TRUE (map);
            ASSERT_EQ (refusalShown (*map), juce::String());
            rows = restingRows (*run);
            ASSERT_EQ (rows, expected[step]);
        }

        // Ended with the quit key; should it ask about the changes since the
        // project, they are let go.
        hand.key ("ctrl+q");
        ASSERT_TRUE (waitUntil ([&]
        {
            if (! run->isRunning())
                return true;
            const auto map = run->screen();
            return map && windowTitled (*map, "Save Image?") != nullptr;
        }, 60s)) << "the quit key did nothing";
        // (The click on No ends the program: its answer is the end.)
        if (run->isRunning())
            answer (hand, "Save Image?", "No");
        const auto end = run->waitForEnd (60s);
        ASSERT_TRUE (end.ended && end.exitCode == 0) << run->standardError();
    }

    auto run = startLimited (user, project, limit);
    ASSERT_NE (run, nullptr);
    {
        const auto map = run->waitForScreen ([&] (const ScreenMap& m)
        { return refusalShown (m).isNotEmpty() || layerRowNames (m) == fullest; }, saveTime);
        ASSERT_TRUE (map);
        ASSERT_EQ (refusalShown (*map), juce::String()) << "the project, reopened";
    }
    ASSERT_TRUE (run->waitUntilIdle (saveTime));
    Hand hand (user, *run);
    ASSERT_TRUE (savePictureAs (hand, after));

    juce::MemoryBlock first, second;
    ASSERT_TRUE (before.loadFileAsData (first) && after.loadFileAsData (second));
    if (first != second)
    {
        const auto a = readPicture (before), b = readPicture (after);
        ASSERT_TRUE (a.isValid() && b.isValid());
        EXPECT_EQ (countDifferentPixels (a, b), 0) << "the reopened project saves another picture";
    }
}
} // namespace lumetra::e2e
