// The main component's command table (names, descriptions, keys, when each
// command is active in the program and in a plug-in host), the name of the
// save command by host, and the four menus as lists of command ids.

#include "app/program/LumetraAppComponent.h"

#include <gtest/gtest.h>

namespace
{
// The framework's command modifier is Ctrl on Windows and Linux and the Command key on a Mac, so
// the table holds for each platform.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
// A marker of this table alone: a row with it must have no default key press at all, and its
// modifiers are not looked at.
constexpr int noKey = -1;

// One expected command. The last three members are the columns that the flags test picks from, one
// for each state of the program.
struct CommandRow
{
    int id;
    const char* name;
    const char* description;
    int keyCode; // noKey: none
    int modifiers;
    bool activeWithControls;    // program, controls enabled
    bool activeWithoutControls; // program, controls disabled, no picture
    bool activeInPluginHost;    // Photoshop filter, controls enabled
};

// The order of the rows is part of the expectation, since they are compared by index with the list
// the component returns. A new command needs its row at the same place.
const CommandRow commandTable[] = {
    { 0x2011, "Get Photo...", "", 'o', ctrl, true, true, false },
    { 0x5000, "Open Project", "Opens a Project File", noKey, 0, true, true, false },
    { 0x2000, "Save Preset", "Saves your current effect into a preset", 's', ctrl | shift, true, false, true },
    { 0x2001, "Save Photo...", "Saves your current photo", 's', ctrl, true, false, true },
    { 0x5001, "Save Project", "Saves your current effect into a project", noKey, 0, true, false, false },
    { 0x5002, "New Project", "Start a new workspace", 'n', ctrl, true, true, false },
    { 0x2010, "Preferences", "Preferences", noKey, 0, true, true, true },
    // Without a document there is nothing to undo or redo (the window tests
    // cover them with states to go to).
    { 0x2002, "Undo", "This will revert your last change", 'z', ctrl, false, false, false },
    { 0x2003, "Redo", "This will Apply your last change back", 'z', ctrl | shift, false, false, false },
    { 0x2004, "Cut", "", 'x', ctrl, true, false, true },
    { 0x2005, "Copy", "", 'c', ctrl, true, false, true },
    { 0x2006, "Paste", "", 'v', ctrl, true, false, true },
    { 0x2007, "Past and Match Style", "", 'v', ctrl | shift | alt, true, false, true },
    { 0x2008, "Delete", "", noKey, 0, true, false, true },
    { 0x2009, "Select All", "Selects All", 'a', ctrl, true, false, true },
    { 0x3001, "Zoom In", "", '=', ctrl, true, false, true },
    { 0x3002, "Zoom Out", "", '-', ctrl, true, false, true },
    { 0x3003, "Fit In Window", "", '0', ctrl, true, false, true },
    { 0x3004, "Actual Size", "", '1', ctrl, true, false, true },
    { 0x3005, "Hide Panels", "", juce::KeyPress::tabKey, 0, true, true, true },
    { 0x4008, "About Lumetra", "", juce::KeyPress::F1Key, 0, true, true, true },
    { 0x4001, "Quorlan Info", "", noKey, 0, true, true, true },
    { 0x4004, "Product Tips", "", noKey, 0, true, false, true },
    { 0x4002, "Quorlan Products", "", noKey, 0, true, true, true },
    { 0x4005, "Check for Updates", "", noKey, 0, true, true, true },
    { 0x4006, "Reveal Preset Folder", "", noKey, 0, true, true, true },
};

// Starts from a fresh info for each question, so flags and keys of an earlier answer cannot add up
// with those of this one.
juce::ApplicationCommandInfo infoFor (GenericAppComponent& component, int id)
{
    juce::ApplicationCommandInfo info (id);
    component.getCommandInfo (id, info);
    return info;
}

// The framework stores the opposite, a disabled flag, so an info that nobody marked inactive reads
// as active.
bool isActive (const juce::ApplicationCommandInfo& info)
{
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

// The ids of a menu in order; 0 stands for a separator.
std::vector<int> menuIds (GenericAppComponent& component, int index)
{
    // Separators are kept as 0, so the expected lists fix the grouping of the entries as well as
    // their order.
    std::vector<int> ids;
    // The index alone picks the menu; the name is left empty.
    const auto menu = component.getMenuForIndex (index, {});
    // The iterator does not go into submenus unless asked to, so just the top level is listed.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.push_back (it.getItem().isSeparator ? 0 : it.getItem().itemID);
    return ids;
}

// Each test gets a new component, so a host kind or a switch set in one test does not carry over
// to the next.
struct CommandFixture : ::testing::Test
{
    LumetraAppComponent component;
};
} // namespace

TEST_F (CommandFixture, TableListsEveryCommandInOrderWithItsNameDescriptionKeyAndCategory)
{
    juce::Array<juce::CommandID> ids;
    component.getAllCommands (ids);
    // Has to end the test when the counts differ, because the loop below indexes commandTable with
    // the position in ids.
    ASSERT_EQ (ids.size(), (int) std::size (commandTable));

    for (int i = 0; i < ids.size(); ++i)
    {
        const auto& row = commandTable[i];
        SCOPED_TRACE (row.name);
        EXPECT_EQ (ids[i], row.id);

        const auto info = infoFor (component, row.id);
        EXPECT_EQ (info.shortName, juce::String (row.name));
        EXPECT_EQ (info.description, juce::String (row.description));
        EXPECT_EQ (info.categoryName, "General");
        if (row.keyCode == noKey)
            EXPECT_TRUE (info.defaultKeypresses.isEmpty());
        else
        {
            // Must hold before the first key press is read, and it also rules out a second default
            // key.
            ASSERT_EQ (info.defaultKeypresses.size(), 1);
            // The text character is 0, which the framework's comparison takes as matching any
            // character, so key code and modifiers decide.
            EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress (row.keyCode, juce::ModifierKeys (row.modifiers), 0));
        }
    }
}

TEST_F (CommandFixture, ActiveFlagsFollowTheControlsAndTheHost)
{
    // A reference into the component's own state: what is written here is what the next
    // getCommandInfo call sees.
    auto& parts = component.getObjects().windowParts();
    struct State
    {
        const char* label;
        int hostKind;
        bool controls;
        // A pointer to a member of CommandRow, so each state names the column it is compared with
        // and one loop serves all three.
        bool CommandRow::*expected;
    };
    const State states[] = {
        { "program, controls on", hostStandalone, true, &CommandRow::activeWithControls },
        { "program, controls off", hostStandalone, false, &CommandRow::activeWithoutControls },
        { "plug-in host", hostPhotoshop, true, &CommandRow::activeInPluginHost },
    };
    for (auto& state : states)
    {
        // Both values are set before the commands are asked about, since the flags are worked out
        // again for each question. "Save Project", for example, goes from active to inactive when
        // the controls go off and stays inactive in the plug-in host, even with the controls on.
        component.hostKind = state.hostKind;
        parts.controlsEnabled = state.controls;
        // Goes through 26 rows in each of 3 states, 78 checks in all; the message names the state
        // and the command, as the loop gives no other hint.
        for (auto& row : commandTable)
            EXPECT_EQ (isActive (infoFor (component, row.id)), row.*state.expected) << state.label << ": " << row.name;
    }
}

TEST_F (CommandFixture, ZoomCommandsStayActiveInExclusiveMode)
{
    auto& parts = component.getObjects().windowParts();
    // With the controls off alone the table expects the four zoom commands to be inactive, so it
    // is exclusive mode that keeps them on here.
    parts.controlsEnabled = false;
    parts.exclusiveMode = true;
    for (int id : { 0x3001, 0x3002, 0x3003, 0x3004 })
        EXPECT_TRUE (isActive (infoFor (component, id))) << id;
    EXPECT_FALSE (isActive (infoFor (component, 0x2002)));
}

TEST_F (CommandFixture, SaveCommandIsNamedAfterTheHost)
{
    struct Case
    {
        int hostKind;
        const char* name;
        const char* description;
    };
    // The standalone program saves, and the plug-in hosts share the name "Apply to Photo...";
    // Lightroom differs from the other hosts by being named in its description.
    const Case cases[] = {
        { hostStandalone, "Save Photo...", "Saves your current photo" },
        { hostPhotoshop, "Apply to Photo...", "Save your changes and go back to Host." },
        { hostPaintShop, "Apply to Photo...", "Save your changes and go back to Host." },
        { hostAffinityPhoto, "Apply to Photo...", "Save your changes and go back to Host." },
        { hostLightroom, "Apply to Photo...", "Save your changes and go back to Lightroom." },
    };
    for (auto& c : cases)
    {
        // The id stays 0x2001 throughout; name and description are chosen from the host kind at
        // the moment of asking, so one component can play all the hosts in turn.
        component.hostKind = c.hostKind;
        const auto info = infoFor (component, 0x2001);
        EXPECT_EQ (info.shortName, juce::String (c.name)) << c.hostKind;
        EXPECT_EQ (info.description, juce::String (c.description)) << c.hostKind;
    }
}

// Calls perform directly, without a command manager in between, so the return value is the
// component's own answer: true for a command it knows, false for one it leaves to others.
TEST_F (CommandFixture, PerformRunsTheTableAndRefusesOtherIds)
{
    // The edit commands are offered and change nothing.
    for (int id : { 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x4005 })
        EXPECT_TRUE (component.perform (juce::ApplicationCommandTarget::InvocationInfo (id))) << id;
    // The id right after 0x2011, the highest of its group in the table, and the 0 below are both
    // absent from it and must be refused.
    EXPECT_FALSE (component.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2012)));
    EXPECT_FALSE (component.perform (juce::ApplicationCommandTarget::InvocationInfo (0)));
}

TEST_F (CommandFixture, MenusListTheirCommandsInOrder)
{
    namespace ids = juce::StandardApplicationCommandIDs;
    // The positions in this list are the indices used below, from 0 for "File" to 3 for "Help".
    EXPECT_EQ (component.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));

    // Quit comes from the framework's standard ids and has no row in the command table.
    EXPECT_EQ (menuIds (component, 0), (std::vector<int> { 0x2011, 0x2001, 0, 0x5000, 0x5001, 0x5002, 0, 0x2000, 0,
                                                           0x2010, 0, ids::quit }));
    // Cut, copy and paste appear here under the framework's ids, not under 0x2004 to 0x2006 from
    // the table, while Select All is the component's own 0x2009.
    EXPECT_EQ (menuIds (component, 1), (std::vector<int> { 0x2002, 0x2003, 0, ids::cut, ids::copy, ids::paste, 0x2009,
                                                           ids::deselectAll }));
    EXPECT_EQ (menuIds (component, 2), (std::vector<int> { 0x3001, 0x3002, 0x3003, 0x3004, 0, 0x3005 }));
    // 0x4005 has a row in the table but no entry here: a command need not be in a menu to be
    // offered.
    EXPECT_EQ (menuIds (component, 3), (std::vector<int> { 0x4008, 0, 0x4006, 0, 0x4001, 0x4004, 0x4002 }));
    // One past the last menu, and -1 below, must give an empty menu instead of reading outside the
    // list.
    EXPECT_TRUE (menuIds (component, 4).empty());
    EXPECT_TRUE (menuIds (component, -1).empty());
}

TEST (CommandMenus, ABaseComponentLeavesOutTheLayersAndProjectEntries)
{
    // The plain base class, so the difference from the lists above is what LumetraAppComponent
    // adds.
    GenericAppComponent base;
    namespace ids = juce::StandardApplicationCommandIDs;
    // The framework's menu folds the two separators around the missing
    // project entries into one.
    EXPECT_EQ (menuIds (base, 0), (std::vector<int> { 0x2011, 0x2001, 0, 0x2000, 0, 0x2010, 0, ids::quit }));
    // Compared with the full program, 0x2009 for Select All is missing and the rest keeps its
    // order.
    EXPECT_EQ (menuIds (base, 1), (std::vector<int> { 0x2002, 0x2003, 0, ids::cut, ids::copy, ids::paste, ids::deselectAll }));
    // 0x4006 and 0x4004 are left out. The separators on both sides of 0x4006 meet and become one,
    // as in the "File" menu.
    EXPECT_EQ (menuIds (base, 3), (std::vector<int> { 0x4008, 0, 0x4001, 0x4002 }));
}
