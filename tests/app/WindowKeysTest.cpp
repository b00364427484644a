// The main window's keys on their own: the space bar pans while held and
// gives the tool back afterwards, nothing reaches a tool before a picture is
// shown, without a selected layer or while a render runs, and Tab stops
// while the controls are off.

#include "app/window/WindowKeys.h"

#include "widgets/SxTool.h"

#include <gtest/gtest.h>

namespace
{
// A tool that says which keys it heard and takes them when told to.
struct ListeningTool : SxTool
{
    // The name goes straight to SxTool; what sets this tool apart is that it keeps a record and
    // has a switchable answer.
    explicit ListeningTool (const juce::String& name) : SxTool (name) {}

    // Records the key before answering, so a key refused with takesKeys off still shows up in
    // pressed.
    bool keyPressed (const juce::KeyPress& key) override
    {
        pressed.add (key.getKeyCode());
        return takesKeys;
    }

    bool keyStateChanged (bool) override
    {
        // Counts calls instead of keeping the flag, so a test can prove that a state change did
        // not come here by expecting 0.
        ++stateChanges;
        return takesKeys;
    }

    juce::Array<int> pressed;
    int stateChanges = 0;
    // Both handlers return this, which lets a test tell "the tool heard it" apart from "the tool
    // took it".
    bool takesKeys = true;
};

struct WindowKeysFixture : ::testing::Test
{
    // The member keys is built before this body runs, while parts has no pan tool and no key query
    // yet. The tests therefore rely on WindowKeys looking into parts when a key arrives, not at
    // construction.
    WindowKeysFixture()
    {
        parts.panTool = std::make_unique<SxTool> ("panTool");
        // Stands in for the real keyboard: a key counts as held exactly while its code is in
        // keysDown.
        parts.isKeyDown = [this] (int code) { return keysDown.contains (code); };
        parts.controlsEnabled = true;
        select (&brush);
    }

    // Deselects the old tool before selecting the new one. In that order choosing the current tool
    // again leaves it selected, and passing null leaves no tool at all.
    void select (SxTool* tool)
    {
        if (active != nullptr)
            active->setSelected (false);
        active = tool;
        if (tool != nullptr)
            tool->setSelected (true);
    }

    WindowKeys::Hooks hooks()
    {
        // The hooks are filled by position, so their order must match the struct. They read the
        // fixture's members when called, so a test changes the window's state just by setting a
        // flag.
        return { [this] { return pictureShown ? &canvas : nullptr; },
                 [this] { return layerSelected; },
                 [this] { return busy; },
                 [this] { return active; },
                 [this] (SxTool* tool) { select (tool); } };
    }

    juce::Component canvas;
    bool pictureShown = true, layerSelected = true, busy = false;
    juce::Array<int> keysDown;
    ListeningTool brush { "brush" };
    SxTool* active = nullptr;
    MainWindowParts parts;
    // Stays the last member: its initialiser uses parts, and its hooks point back at the members
    // above, which must outlive it.
    WindowKeys keys { parts, hooks() };
};
} // namespace

TEST_F (WindowKeysFixture, SpacePansWhileHeldAndGivesTheToolBack)
{
    keysDown.add (juce::KeyPress::spaceKey);
    EXPECT_TRUE (keys.keyStateChanged (true));
    EXPECT_EQ (active, parts.panTool.get());
    EXPECT_FALSE (brush.isSelected());
    // A second state change while the bar is still down must not start the pan again. If it did,
    // the pan tool itself would be remembered as the tool to go back to, which the check of
    // toolBeforePanning rules out.
    EXPECT_TRUE (keys.keyStateChanged (true)) << "held";
    EXPECT_EQ (active, parts.panTool.get());
    EXPECT_EQ (parts.toolBeforePanning, &brush);

    keysDown.clear();
    EXPECT_TRUE (keys.keyStateChanged (false));
    EXPECT_EQ (active, &brush);
    EXPECT_FALSE (parts.panningBySpace);
    EXPECT_EQ (parts.toolBeforePanning, nullptr);
    EXPECT_EQ (brush.stateChanges, 0) << "the release went to the pan, not to the tool";

    // The pan tool chosen by hand stays after the space bar.
    select (parts.panTool.get());
    keysDown.add (juce::KeyPress::spaceKey);
    keys.keyStateChanged (true);
    keysDown.clear();
    keys.keyStateChanged (false);
    EXPECT_EQ (active, parts.panTool.get());

    // The space press itself is always taken: the pan follows the key state.
    select (&brush);
    EXPECT_TRUE (keys.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // The key is reported as taken although the brush heard nothing, so WindowKeys itself
    // answered.
    EXPECT_TRUE (brush.pressed.isEmpty());
}

TEST_F (WindowKeysFixture, SpaceWithNoToolBeforeLeavesThePanToolOn)
{
    // With null as the tool before, the release has nothing to return to. The pan tool stays
    // active, but panningBySpace must still be cleared.
    select (nullptr);
    keysDown.add (juce::KeyPress::spaceKey);
    keys.keyStateChanged (true);
    EXPECT_EQ (active, parts.panTool.get());
    keysDown.clear();
    keys.keyStateChanged (false);
    EXPECT_EQ (active, parts.panTool.get());
    EXPECT_FALSE (parts.panningBySpace);
}

TEST_F (WindowKeysFixture, KeysReachTheToolOnlyWithAPictureALayerAndNoRender)
{
    struct Case
    {
        const char* label;
        bool pictureShown, layerSelected, busy, toolSelected;
        bool reaches;
    };
    // The first row meets all the conditions and each later row breaks exactly one, so a failure
    // names the condition that is not respected.
    const Case cases[] = {
        { "everything there", true, true, false, true, true },
        { "no picture", false, true, false, true, false },
        { "no selected layer", true, false, false, true, false },
        { "a render runs", true, true, true, true, false },
        { "the tool is not selected", true, true, false, false, false },
    };
    const juce::KeyPress key ('q');
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        pictureShown = c.pictureShown;
        layerSelected = c.layerSelected;
        busy = c.busy;
        // Sets the flag on the brush directly instead of calling select, so active still points at
        // it. The last row thus shows that being the active tool is not enough; it must also be
        // marked selected.
        brush.setSelected (c.toolSelected);
        brush.pressed.clear();
        brush.stateChanges = 0;

        EXPECT_EQ (keys.keyPressed (key), c.reaches);
        EXPECT_EQ (brush.pressed.size(), c.reaches ? 1 : 0);
        // keysDown is empty here, so this change belongs neither to the space bar nor to Tab and
        // can go on to the tool.
        keys.keyStateChanged (true);
        EXPECT_EQ (brush.stateChanges, c.reaches ? 1 : 0);
    }

    // A key the tool does not take is not taken.
    pictureShown = layerSelected = true;
    busy = false;
    // The last row left the brush unselected, and the refusal below must come from the tool and
    // not from that.
    brush.setSelected (true);
    brush.takesKeys = false;
    EXPECT_FALSE (keys.keyPressed (key));
}

TEST_F (WindowKeysFixture, WithTheControlsOffTabStopsAndSpaceWaitsForExclusiveMode)
{
    parts.controlsEnabled = false;
    keysDown.add (juce::KeyPress::tabKey);
    EXPECT_FALSE (keys.keyStateChanged (true)) << "Tab stops here while the controls are off";
    parts.controlsEnabled = true;
    EXPECT_TRUE (keys.keyStateChanged (true));

    keysDown = { juce::KeyPress::spaceKey };
    parts.controlsEnabled = false;
    EXPECT_TRUE (keys.keyStateChanged (true)) << "taken, but no pan";
    EXPECT_EQ (active, &brush);

    // controlsEnabled is still false here, so exclusiveMode alone makes the difference from the
    // step before.
    parts.exclusiveMode = true; // an exclusive owner still pans
    EXPECT_TRUE (keys.keyStateChanged (true));
    EXPECT_EQ (active, parts.panTool.get());

    keysDown.clear();
    // The release ends the pan and brings the brush back. Without it the pan tool would still be
    // active and the check for no pan below could not hold.
    keys.keyStateChanged (false);
    pictureShown = false;
    keysDown = { juce::KeyPress::spaceKey };
    EXPECT_TRUE (keys.keyStateChanged (true));
    EXPECT_EQ (active, &brush) << "no pan without a picture";
}
