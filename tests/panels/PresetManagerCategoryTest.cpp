/*
 * Tests a panel that shows the sub-folders of the effect folder as tabs above a preset list.
 * Folders and category names are set up on the host first, since makePanel() builds the panel from
 * them at once. Choosing a tab switches the list to that sub-folder and is reported in host.calls.
 * Further tests cover the fallback tab, the button for several categories, and a menu answer that
 * arrives after the panel is gone.
 */
#include "tests/panels/PresetTestSupport.h"

#include "panels/presets/PresetManagerCategory.h"

using namespace presettest;
using lumetra::test::ManualClock;

namespace
{
class PresetCategoryTest : public ::testing::Test
{
protected:
    // owner and host are set before buildOrRefresh(), which reads the folders through them. The
    // bounds are JUCE position expressions for left, top, right and bottom: the panel starts at
    // the host's lower edge and is 170 high with several categories, otherwise 140. A test that
    // needs several therefore fills categoryNames before this call.
    PresetManagerCategory& makePanel()
    {
        panel = new PresetManagerCategory();
        host.addAndMakeVisible (panel);
        panel->owner = &host;
        panel->host = &host;
        panel->setBounds (host.categoryNames.size() > 1 ? "0, parent.height, left + parent.width, top + 170"
                                                        : "0, parent.height, left + parent.width, top + 140");
        panel->buildOrRefresh();
        return *panel;
    }

    // Reads the labels really shown in the tab row. This can differ from getTabNames(), which is
    // empty when only the fallback tab exists.
    juce::StringArray tabTexts()
    {
        juce::StringArray texts;
        auto* row = panel->getTabRow();
        for (int i = 0; i < row->getNumTiles(); ++i)
            for (auto* c : row->getTile (i)->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (c))
                    texts.add (label->getText());
        return texts;
    }

    juce::StringArray tileNames()
    {
        juce::StringArray names;
        for (auto* b : panel->getList()->getTileButtons())
            names.add (b->getPresetFile().getFileNameWithoutExtension());
        return names;
    }

    // Searches direct children only and returns nullptr when there is none, which tests also use
    // to prove that a control was not created.
    juce::Component* panelChild (const juce::String& name)
    {
        for (auto* c : panel->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    ManualClock clock;
    BrowserHost host;
    Pointer pointer { clock };
    PresetManagerCategory* panel = nullptr; // owned by the host
};

TEST_F (PresetCategoryTest, SubFoldersAreTheTabsInFileNameOrder)
{
    const auto root = host.effectFolder();
    writeVer3Preset (root.getChildFile ("Warm"), "Sunset.pre", Tint::red);
    writeVer3Preset (root.getChildFile ("Cool"), "Ice.pre", Tint::blue);
    writeVer3Preset (root.getChildFile ("Set 10"), "Ten.pre", Tint::blue);
    // Numbers count as numbers in the tab order, so "Set 2" comes before "Set 10".
    writeVer3Preset (root.getChildFile ("Set 2"), "Two.pre", Tint::blue);
    writeVer3Preset (root, "Loose.pre", Tint::green); // a file, not a folder

    makePanel();

    EXPECT_EQ (panel->getTabNames(), juce::StringArray ({ "Cool", "Set 2", "Set 10", "Warm" }));
    EXPECT_EQ (tabTexts(), juce::StringArray ({ "Cool", "Set 2", "Set 10", "Warm" }));
    EXPECT_TRUE (panel->getTabRowParent()->isVisible()); // even in layers mode
    // The first tab in sorted order is selected after the build.
    EXPECT_EQ (panel->getList()->familyName, "Cool");
    EXPECT_EQ (tileNames(), juce::StringArray ({ "Ice" }));
    EXPECT_EQ (panel->getCurrentPresetFolder(), root.getChildFile ("Cool"));
    EXPECT_FALSE (panelChild ("randomizeEffectButton")->isVisible());

    // A tab click switches the list at once and tells the owner.
    pointer.click (*panel->getTabRow()->getTile (3), host);
    EXPECT_EQ (host.calls, juce::StringArray ({ "presetsChanged" }));
    EXPECT_EQ (panel->getList()->familyName, "Warm");
    EXPECT_EQ (tileNames(), juce::StringArray ({ "Sunset" }));
    EXPECT_EQ (panel->getCurrentPresetFolder(), root.getChildFile ("Warm"));

    // An index without a sub-folder changes nothing; names select nothing.
    panel->selectTab (9);
    EXPECT_EQ (panel->getList()->familyName, "Warm");
    // The call leaves the list on Warm even though a tab named Cool exists.
    panel->selectTabByName ("Cool");
    EXPECT_EQ (panel->getList()->familyName, "Warm");

    // A refresh lists the folder again.
    writeVer3Preset (root.getChildFile ("Warm"), "Dusk.pre", Tint::red);
    panel->buildOrRefresh();
    // The refresh keeps the selected tab Warm and picks up the new file there.
    EXPECT_EQ (tileNames(), juce::StringArray ({ "Dusk", "Sunset" }));
}

TEST_F (PresetCategoryTest, WithoutSubFoldersOneUserPresetsTab)
{
    // This file lies directly in the effect folder, while the fallback tab points to its "User
    // Presets" sub-folder, so the list stays empty.
    writeVer3Preset (host.effectFolder(), "Loose.pre", Tint::green);

    makePanel();

    EXPECT_TRUE (panel->getTabNames().isEmpty());
    EXPECT_EQ (tabTexts(), juce::StringArray ({ "User Presets" }));
    EXPECT_EQ (panel->getList()->familyName, "User Presets");
    // An empty argument gives the tab's own folder; any other is appended below it.
    EXPECT_EQ (panel->getList()->getEffectFolder ({}), host.effectFolder().getChildFile ("User Presets"));
    EXPECT_EQ (panel->getList()->getEffectFolder ("x"), host.effectFolder().getChildFile ("User Presets/x"));
    EXPECT_TRUE (tileNames().isEmpty());
    EXPECT_EQ (panel->getCurrentPresetFolder(), host.effectFolder().getChildFile ("User Presets"));
}

TEST_F (PresetCategoryTest, SeveralCategoriesGetTheChangeAppButton)
{
    host.categoryNames = { "One", "Two" };
    host.effectFolder().getChildFile ("A").createDirectory();
    makePanel();

    EXPECT_EQ (panel->getCategoryRow(), nullptr);
    auto* change = dynamic_cast<juce::Button*> (panelChild ("changeAppButton"));
    ASSERT_NE (change, nullptr);
    EXPECT_EQ (change->getBounds(), juce::Rectangle<int> (50, 3, 120, 22));
    EXPECT_EQ (change->getTooltip(), "Choose which application you would like to use.");
    // Disabled after the build; from then on it follows setEnabled() of the panel.
    EXPECT_FALSE (change->isEnabled());
    EXPECT_EQ (panel->getTabRowParent()->getBounds(), juce::Rectangle<int> (30, 0, 940, 28));

    panel->setEnabled (true);
    EXPECT_TRUE (change->isEnabled());
    panel->setEnabled (false);
    EXPECT_FALSE (change->isEnabled());
}

TEST_F (PresetCategoryTest, CategoryMenuAnswerReachesOnlyALivePanel)
{
    host.categoryNames = { "One", "Two", "Three" };
    makePanel();
    // A SafePointer turns null when its component is deleted, so an answer that comes late can
    // tell that the panel is gone.
    juce::Component::SafePointer<PresetManager> live (panel);

    PresetManager::categoryMenuFinished (live, 0); // dismissed
    // Menu results count from 1 because 0 means dismissed, so answer 3 selects index 2.
    PresetManager::categoryMenuFinished (live, 3);
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectCategoryByIndex 2" }));

    delete panel;
    // Cleared so that the fixture holds no dangling pointer; the deleted component has already
    // removed itself from its parent.
    panel = nullptr;
    PresetManager::categoryMenuFinished (live, 2); // the panel went while the menu was open
    // Answer 2 would have added a call for index 1; the unchanged log shows that it was dropped.
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectCategoryByIndex 2" }));
}

TEST_F (PresetCategoryTest, OneCategoryKeepsTheNarrowTabRowParent)
{
    host.effectFolder().getChildFile ("A").createDirectory();
    makePanel();
    EXPECT_EQ (panelChild ("changeAppButton"), nullptr);
    // With one category the row parent is 730 wide from x = 60, against 940 from x = 30 with
    // several.
    EXPECT_EQ (panel->getTabRowParent()->getBounds(), juce::Rectangle<int> (60, 0, 730, 28));
}
} // namespace
