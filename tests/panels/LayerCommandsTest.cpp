// The layers panel's commands: the add menu, delete (button and the
// placement tool's Delete key), the duplicate menu with "Duplicate Layer",
// "Reset Layers" and "Save Layer Preset", and the maximum layer count.

#include "tests/panels/LayerPanelTestSupport.h"

using namespace lumetra::test;

namespace
{
// SetUp() and TearDown() both ask this, so the host window is closed in the same runs in which it
// was shown.
bool hasDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

// The menus open in call-out boxes that take the keyboard focus, which needs
// the host window on a screen: with a display the host is shown.
class LayerCommands : public LayerPanelFixture
{
protected:
    void SetUp() override
    {
        LayerPanelFixture::SetUp();
        if (hasDisplay())
            showHostWindow (host, lookAndFeel, 800, 600);
    }

    // The base class tears down first and the window is closed after it, so the host must still
    // exist once the base TearDown() has returned.
    void TearDown() override
    {
        LayerPanelFixture::TearDown();
        if (hasDisplay())
            closeHostWindow (host, 20);
    }

    // Hands the button to the panel's own handler instead of sending a mouse event, so it needs no
    // display and does not pass through the button's enabled state.
    void click (const char* buttonName) { panel.controlChanged (panel.getButton (buttonName)); }

    // What choosing an entry of the duplicate menu does (the menu's own
    // click is covered where a display lets it open).
    void chooseFromDuplicateMenu (int index)
    {
        // This menu is never opened; the panel receives its address and an entry index. In the
        // tests below 0 duplicates, 1 resets and 2 saves a preset.
        SxPopoverComboBox menu ("duplicateLayerPopoverBox", 150, 150, false);
        panel.popoverItemChosen (&menu, index);
        settle();
    }

    // As a member of the derived class it is destroyed before the base fixture's members, so the
    // window that was given it has to be closed in TearDown() already.
    juce::LookAndFeel_V4 lookAndFeel;
};

TEST_F (LayerCommands, NothingHappensWithoutAPreviewPicture)
{
    makeLayers ({ "A", "B" });
    // With B selected, delete and duplicate would both have a layer to work on, so the missing
    // preview is what stops them.
    select ({ "B" });
    main.hasPreview = false;
    const int snapshots = main.undoSnapshots;

    click ("removeLayerButton");
    click ("duplicateLayerButton");
    click ("addLayerButton");
    chooseFromDuplicateMenu (0);

    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (panel.getOpenPopover(), nullptr);
    EXPECT_EQ (main.undoSnapshots, snapshots);
}

TEST_F (LayerCommands, DeleteRemovesTheSelectedLayers)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> selected;
        juce::StringArray stackAfter;
        juce::StringArray selectedAfter;
    };

    // Deleting A, C and E leaves B and D, and D, the new top, becomes selected. A single deletion
    // selects the row below, or the new lowest row when there is none below.
    const std::vector<Case> cases {
        { "three selected: the new top is selected", { "A", "C", "E" }, { "B", "D" }, { "D" } },
        { "one selected: the row below it", { "C" }, { "A", "B", "D", "E" }, { "B" } },
        { "the lowest: the new lowest", { "A" }, { "B", "C", "D", "E" }, { "B" } },
        { "nothing selected: nothing deleted", {}, { "A", "B", "C", "D", "E" }, {} },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "A", "B", "C", "D", "E" });
        select ({});
        // Set directly on the layers, so the panel's click rules play no part in building a
        // multiple selection.
        for (auto* n : c.selected)
            layerNamed (n)->setSelected (true);
        const int snapshots = main.undoSnapshots;
        // Cleared after the stack is rebuilt, so the list holds what this deletion adds: three
        // entries in the first case, none in the last.
        main.destroyedControls.clear();

        click ("removeLayerButton");
        settle();

        EXPECT_EQ (stackNames(), c.stackAfter) << c.what;
        EXPECT_EQ (selectedNames(), c.selectedAfter) << c.what;
        EXPECT_EQ (panel.getRows().size(), (size_t) c.stackAfter.size()) << c.what;
        EXPECT_EQ (main.destroyedControls.size(), c.selected.size()) << c.what;
        // An undo snapshot also when nothing was deleted.
        EXPECT_EQ (main.undoSnapshots, snapshots + 1) << c.what;
    }
}

TEST_F (LayerCommands, TheDeleteKeyOfThePlacementToolDeletesLikeTheButton)
{
    makeLayers ({ "A", "B" });
    select ({ "B" });

    // This button does not belong to the panel; what it shares with the panel's delete button is
    // its name.
    juce::TextButton stand ("removeLayerButton");
    panel.buttonClicked (&stand);

    // Checked without settle(): the stack and the selection have already changed when
    // buttonClicked() returns.
    EXPECT_EQ (stackNames(), juce::StringArray ({ "A" }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "A" }));
}

TEST_F (LayerCommands, DuplicateMenuEntriesFollowTheSelection)
{
    struct Case
    {
        std::vector<const char*> selected;
        bool copyEnabled;
    };

    if (! hasDisplay())
        GTEST_SKIP() << "the menu needs a display";

    makeLayers ({ "A", "B" });

    // Entries 0 and 2 work on selected layers and follow the selection; entry 1, the reset, stays
    // enabled even with nothing selected.
    for (const auto& c : { Case { {}, false }, Case { { "A" }, true }, Case { { "A", "B" }, true } })
    {
        select ({});
        for (auto* n : c.selected)
            layerNamed (n)->setSelected (true);

        click ("duplicateLayerButton");
        auto* menu = panel.getOpenPopover();
        ASSERT_NE (menu, nullptr);
        ASSERT_EQ (menu->getNumEntries(), 3);
        EXPECT_EQ (menu->getEntryButton (0)->isEnabled(), c.copyEnabled);
        EXPECT_TRUE (menu->getEntryButton (1)->isEnabled());
        EXPECT_EQ (menu->getEntryButton (2)->isEnabled(), c.copyEnabled);
        // Closes this menu before the next round, so getOpenPopover() cannot return the one from
        // the previous selection.
        exitModalComponents();
    }
}

TEST_F (LayerCommands, DuplicateOneLayerInsertsItsCopyDirectlyAbove)
{
    struct Case
    {
        const char* what;
        const char* source; // stored name ("" for none)
        juce::StringArray stackAfter;
        const char* copyName;
    };

    const std::vector<Case> cases {
        { "named layer", "B", { "A", "B", "B copy", "C" }, "B copy" },
        { "unnamed layer: its type name", "", { "A", "Paper", "Paper copy", "C" }, "Paper copy" },
    };

    for (const auto& c : cases)
    {
        manager.removeAllLayers (false, true);
        makeLayers ({ "A", c.source, "C" });
        select ({});
        // Picked by position because the second case stores an empty name. User layers count from
        // 1, so 2 is the middle one and its copy lands at 3.
        layer (2)->setSelected (true);
        const int snapshots = main.undoSnapshots, focus = host.canvasFocus;

        chooseFromDuplicateMenu (0);

        EXPECT_EQ (stackNames(), c.stackAfter) << c.what;
        auto* copy = layer (3);
        EXPECT_EQ (copy->name, c.copyName) << c.what;
        EXPECT_EQ (selectedNames(), juce::StringArray ({ c.copyName })) << c.what;
        EXPECT_TRUE (copy->needsRender()) << c.what;
        EXPECT_EQ (main.shownLayers.back(), copy) << c.what;
        EXPECT_EQ (main.undoSnapshots, snapshots + 1) << c.what;
        // The canvas is given the focus once per duplication.
        EXPECT_EQ (host.canvasFocus, focus + 1) << c.what;
        auto topDown = c.stackAfter;
        std::reverse (topDown.begin(), topDown.end());
        EXPECT_EQ (rowNamesTopDown(), topDown) << c.what;
        // The copy is second from the top, below C, and slots are 42 px apart: 1 * 42.
        EXPECT_EQ (rowNamed (c.copyName)->getY(), 42) << c.what;
    }
}

TEST_F (LayerCommands, DuplicateSeveralLayersPutsTheCopiesOnTopInOrder)
{
    makeLayers ({ "A", "B", "C" });
    select ({ "A", "C" });

    chooseFromDuplicateMenu (0);

    // The copies do not go next to their sources: A's and C's copies both land above C, in the
    // order of their sources, and the topmost copy alone ends up selected.
    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "B", "C", "A copy", "C copy" }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "C copy" }));
    EXPECT_EQ (rowNamesTopDown(), juce::StringArray ({ "C copy", "A copy", "C", "B", "A" }));
}

TEST_F (LayerCommands, ResetLayersAsksFirst)
{
    makeLayers ({ "A" });
    select ({ "A" });

    // The refusal runs first: it must leave newProjects as it was, while the acceptance raises it
    // by one.
    for (const bool ok : { false, true })
    {
        main.resetAnswer = ok;
        main.questions.clear();
        const int before = main.newProjects;

        chooseFromDuplicateMenu (1);

        ASSERT_EQ (main.questions.size(), 1);
        EXPECT_EQ (main.questions[0], "Reset Layers?|This will clear your layers and set them to the defaults");
        EXPECT_EQ (main.newProjects, before + (ok ? 1 : 0));
        if (ok)
        {
            EXPECT_TRUE (main.lastMarkFresh);
        }
        // Holds for both answers: the panel asks its owner for a new project and does not clear
        // the stack itself.
        EXPECT_EQ (stackNames(), juce::StringArray ({ "A" }));
    }
}

TEST_F (LayerCommands, SaveLayerPresetGoesToTheOwner)
{
    makeLayers ({ "A" });
    select ({ "A" });
    chooseFromDuplicateMenu (2);
    EXPECT_EQ (main.presetDialogs, 1);
}

TEST_F (LayerCommands, TheAddMenuListsTheStylesAndAddsAboveTheSelection)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the menu needs a display";

    makeLayers ({ "A", "B" });
    select ({ "A" });

    click ("addLayerButton");
    auto* menu = panel.getOpenPopover();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getName(), "addLayerButtonComboBox");
    ASSERT_EQ (menu->getNumEntries(), 5);

    // Indices start at 0, so this is the fourth of the five styles; its layer is the one named
    // "Tape" below.
    menu->buttonClicked (menu->getEntryButton (3));
    settle();

    EXPECT_EQ (stackNames(), juce::StringArray ({ "A", "Tape", "B" }));
    EXPECT_EQ (selectedNames(), juce::StringArray ({ "Tape" }));
    // The one child left is the panel, so the call-out box has been removed from the host.
    EXPECT_EQ (host.getNumChildComponents(), 1) << "the menu's box is gone";
}

TEST_F (LayerCommands, TheMaximumLayerCountDisablesAddingAndCopying)
{
    main.maxLayers = 3;
    // Set again after the limit has changed, so the panel meets its owner with the new limit in
    // place.
    panel.setDelegate (&main);
    makeLayers ({ "A", "B" });
    select ({ "B" });
    auto* add = panel.getButton ("addLayerButton");

    panel.addLayerRow (makeNamedLayer ("C"), -1);
    // A, B and C make three: adding is disabled on reaching the limit, not on passing it.
    EXPECT_FALSE (add->isEnabled());

    if (hasDisplay())
    {
        click ("duplicateLayerButton");
        EXPECT_FALSE (panel.getOpenPopover()->getEntryButton (0)->isEnabled());
        exitModalComponents();
    }

    // Refused even when asked directly.
    chooseFromDuplicateMenu (0);
    EXPECT_EQ (stackNames().size(), 3);

    // Two layers are left, one below the limit, so adding is possible again.
    click ("removeLayerButton");
    EXPECT_TRUE (add->isEnabled());
}
} // namespace
