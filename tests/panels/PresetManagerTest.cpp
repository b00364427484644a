/*
 * Drives a real PresetManager inside a BrowserHost, which answers the panel's questions and logs
 * its requests in calls; the tests compare that log and the panel's geometry with fixed values.
 * Each test sets the host's mode, categories, prototypes and files before it builds the panel.
 * Clicks are synthetic and time passes only when a test moves the manual clock, so slides, fades
 * and the 400 ms tab delay can be stopped partway. Two tables vary the layout and the preset
 * folders, and the other tests cover sliding, buttons, enabling and the tab and category rows.
 */
#include "tests/panels/PresetTestSupport.h"

#include "panels/presets/PresetManager.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxScroller.h"
#include "widgets/SxSimpleComponents.h"

using namespace presettest;
using lumetra::test::ManualClock;

namespace
{
class PresetPanelTest : public ::testing::Test
{
protected:
    // The owner's steps: construct, add, set the callback, bounds, identifier,
    // build.
    PresetManager& makePanel()
    {
        panel = new PresetManager();
        host.addAndMakeVisible (panel);
        panel->owner = &host;
        panel->host = &host;
        // The category row takes 30 extra pixels, 140 + 30 = 170. Two categories with hostKind 0
        // give 170; a single category, or another hostKind, gives 140.
        const bool tall = host.categoryNames.size() > 1 && host.hostKind == 0;
        panel->setBounds (tall ? "0, parent.height, left + parent.width, top + 170"
                               : "0, parent.height, left + parent.width, top + 140");
        panel->setComponentID ("presetControlComponent");
        panel->buildOrRefresh();
        return *panel;
    }

    juce::Component* child (juce::Component& parent, const juce::String& name)
    {
        for (auto* c : parent.getChildren())
            if (c->getName() == name || c->getComponentID() == name)
                return c;
        return nullptr;
    }

    juce::Component* panelChild (const juce::String& name) { return child (*panel, name); }

    void clickButton (const juce::String& name)
    {
        // The show arrow is a child of the host, not of the panel, so a lookup among the panel's
        // children would miss it.
        auto* button = dynamic_cast<juce::Button*> (name == "upArrowButton" ? panel->getShowArrow() : panelChild (name));
        ASSERT_NE (button, nullptr) << name;
        pointer.click (*button, host);
    }

    // Hands over the panel's animator so that slides and fades step along with the timers, 10 ms
    // at a time with a shorter last step: run (149) makes fourteen full steps and one of 9.
    void run (int ms) { advance (clock, ms, &panel->getAnimator()); }

    // Declared before the pointer, which keeps a reference to it, and before the host, so that it
    // outlives both: members are destroyed in reverse order.
    ManualClock clock;
    BrowserHost host;
    Pointer pointer { clock };
    PresetManager* panel = nullptr; // owned by the host
};

//==============================================================================
struct LayoutCase
{
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int categories;
    int hostKind;
    bool layersMode;
    int prototypes;
    // The four fields before this one set up the host; this one and those after it are expected
    // results.
    int height;
    int mainAreaY;
    bool categoryRow;
    bool caption;
    bool randomize;
};

class PresetPanelLayout : public PresetPanelTest,
                          public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (PresetPanelLayout, FollowsCategoriesAndMode)
{
    const auto& c = GetParam();
    host.categoryNames.clear();
    for (int i = 0; i < c.categories; ++i)
        host.categoryNames.add ("Category " + juce::String (i));
    host.hostKind = c.hostKind;
    host.layersMode = c.layersMode;
    for (int i = 0; i < c.prototypes; ++i)
        host.addPrototypes ({ "Type" + juce::String (i) });

    makePanel();

    EXPECT_EQ (panel->getHeight(), c.height);
    EXPECT_EQ (panel->getY(), 600); // parked below the main component
    EXPECT_EQ (panel->canChooseCategory(), c.categoryRow);
    // The main area starts below the category strip but keeps the panel's full height, so in a 170
    // pixel panel it runs from 30 to 200 and its last 30 pixels fall outside.
    EXPECT_EQ (panel->getMainArea()->getBounds(), juce::Rectangle<int> (0, c.mainAreaY, 1000, c.height));
    EXPECT_EQ (panel->getList()->getBounds(), juce::Rectangle<int> (0, 28, 1000, 113));
    EXPECT_EQ (panel->getCategoryRow() != nullptr, c.categoryRow);

    // An opaque grey background; with categories a darker strip along its top.
    auto* background = dynamic_cast<SxColorComponent*> (panel->getChildComponent (0));
    ASSERT_NE (background, nullptr);
    EXPECT_EQ (background->getColour(), SxPixel (255, 77, 77, 77));
    EXPECT_EQ (background->getBounds(), panel->getLocalBounds());
    auto* strip = background->getNumChildComponents() > 0 ? dynamic_cast<SxColorComponent*> (background->getChildComponent (0)) : nullptr;
    // The conditions are folded into one bool so that the same line expects the strip with
    // categories and its absence without them; the null check has to come first.
    EXPECT_EQ (strip != nullptr && strip->getColour() == SxPixel (255, 65, 65, 65)
                   && strip->getBounds() == juce::Rectangle<int> (0, 0, 1000, 30),
               c.categoryRow);

    auto* caption = child (*panel->getMainArea(), "PRESETS");
    EXPECT_EQ (caption != nullptr, c.caption);
    if (caption != nullptr)
    {
        EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (460, 0, 80, 30));
        EXPECT_EQ (dynamic_cast<juce::Label*> (caption)->getText(), "PRESETS");
    }
    EXPECT_EQ (panel->getTabRowParent()->isVisible(), ! c.caption);
    EXPECT_EQ (panelChild ("randomizeEffectButton")->isVisible(), c.randomize);

    EXPECT_EQ (panelChild ("presetArrowDownButton")->getBounds(),
               juce::Rectangle<int> (0, c.categoryRow ? 0 : -1, 41, 30));
    EXPECT_EQ (panelChild ("addPresetButton")->getBounds(), juce::Rectangle<int> (897, -8, 44, 44));
    EXPECT_EQ (panelChild ("removePresetButton")->getBounds(), juce::Rectangle<int> (945, -8, 44, 44));
    EXPECT_EQ (panelChild ("randomizeEffectButton")->getBounds(), juce::Rectangle<int> (850, -8, 44, 44));
    ASSERT_NE (panel->getShowArrow(), nullptr);
    EXPECT_EQ (panel->getShowArrow()->getParentComponent(), &host);
    EXPECT_EQ (panel->getShowArrow()->getBounds(), juce::Rectangle<int> (0, 567, 41, 30));

    if (c.categoryRow)
    {
        auto* scroller = panel->getCategoryScroller();
        EXPECT_EQ (scroller->getName(), "appSelectionScroller");
        EXPECT_EQ (scroller->getViewedComponent(), panel->getCategoryRow());
        auto* holder = scroller->getParentComponent();
        EXPECT_EQ (holder->getComponentID(), "appSelectionScrollerParent");
        EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (60, 0, 740, 30));
        EXPECT_EQ (panel->getCategoryRow()->getNumTiles(), c.categories);
        EXPECT_EQ (panel->getCategoryRow()->getWidth(), 89 * c.categories);
        EXPECT_EQ (panel->getTabRowParent()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 28));
    }
    else
    {
        // Without a category row the tabs share their line with the buttons, so they begin right
        // of the 41 pixel arrow and end at 790, before the randomize button at 850.
        EXPECT_EQ (panel->getTabRowParent()->getBounds(), juce::Rectangle<int> (60, 0, 730, 28));
    }
}

// Compared with each other, the rows show that the caption follows layers mode alone, that
// randomize needs effect mode and more than one prototype, and that the category row needs more
// than one category and hostKind 0.
const LayoutCase layoutCases[] = {
    // The program: one category, layers mode.
    { "program", 1, 0, true, 5, 140, 0, false, true, false },
    { "twoCategories", 2, 0, true, 5, 170, 30, true, true, false },
    { "twoCategoriesInsidePhotoshop", 2, 2, true, 5, 140, 0, false, true, false },
    { "effectMode", 1, 0, false, 5, 140, 0, false, false, true },
    { "effectModeOnePrototype", 1, 0, false, 1, 140, 0, false, false, false },
    { "effectModeThreeCategories", 3, 0, false, 2, 170, 30, true, false, true },
};

INSTANTIATE_TEST_SUITE_P (Table, PresetPanelLayout, ::testing::ValuesIn (layoutCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Sliding up and down, 150 ms each; requests during a slide are ignored; the
// finished slide is remembered in the settings.
TEST_F (PresetPanelTest, SlidesUpAndDownAndRemembersIt)
{
    makePanel();
    auto* arrow = panel->getShowArrow();

    clickButton ("upArrowButton");
    EXPECT_EQ (arrow->getAlpha(), 0.0f);
    run (100);
    EXPECT_LT (panel->getY(), 600);
    EXPECT_GT (panel->getY(), 459);

    clickButton ("presetArrowDownButton"); // ignored: still sliding
    // Brings the total to 160 ms, past the end of the first slide. Had the second click been
    // taken, the panel would not rest at 600 - 140 = 460.
    run (60);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 460, 1000, 140));
    EXPECT_EQ (sxGetBoundsExpression (*panel), "0, parent.height - 140, left + parent.width, top + 140");
    EXPECT_EQ (host.settings->getValue ("PresetManagerOpened"), "1");
    EXPECT_TRUE (host.settings->getBoolValue ("PresetManagerOpened", false));

    // The expression follows the main component now.
    host.setSize (1000, 700);
    // 700 - 140 = 560: the position is kept as an expression, so the panel stays on the bottom
    // edge without a new slide.
    EXPECT_EQ (panel->getY(), 560);

    clickButton ("presetArrowDownButton");
    // One millisecond short of the full 150 the old setting must still stand; the next 11 ms carry
    // the slide past its end.
    run (149);
    EXPECT_EQ (host.settings->getValue ("PresetManagerOpened"), "1");
    run (11);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 700, 1000, 140));
    // Closing keeps the key in the settings. With the key gone, getBoolValue would return its
    // default, which is true in the last check here.
    EXPECT_TRUE (host.settings->containsKey ("PresetManagerOpened"));
    EXPECT_EQ (host.settings->getValue ("PresetManagerOpened"), "");
    EXPECT_FALSE (host.settings->getBoolValue ("PresetManagerOpened", true));

    run (300);
    EXPECT_EQ (arrow->getAlpha(), 1.0f);
    EXPECT_TRUE (arrow->isVisible());
    EXPECT_EQ (host.getChildren().getLast(), arrow); // in front

    // The close request hides too.
    clickButton ("upArrowButton");
    run (160);
    panel->closeRequested();
    run (160);
    EXPECT_EQ (panel->getY(), 700);
}

TEST_F (PresetPanelTest, ButtonsReachTheOwner)
{
    // Gives the list one tile, which the front() calls below need: on an empty list they would be
    // undefined.
    writeVer3Preset (host.effectFolder(), "A.pre", Tint::green);
    makePanel();

    clickButton ("addPresetButton");
    EXPECT_EQ (host.calls, juce::StringArray ({ "showSavePresetDialog" }));

    panel->buttonClicked (dynamic_cast<juce::Button*> (panelChild ("randomizeEffectButton")));
    EXPECT_TRUE (host.calls.contains ("randomizeRequested"));

    clickButton ("removePresetButton");
    run (400);
    EXPECT_TRUE (panel->isInDeleteMode());
    EXPECT_EQ (panel->getList()->getFavoriteButtons().front()->getAlpha(), 0.0f);
    EXPECT_FALSE (host.controlsEnabled);

    panel->endDeleteMode();
    run (400);
    EXPECT_FALSE (panel->isInDeleteMode());
    EXPECT_TRUE (host.controlsEnabled);

    // A tile's click reaches the owner.
    pointer.click (*panel->getList()->getTileButtons().front(), *panel->getList());
    EXPECT_TRUE (host.calls.contains ("presetChosen A.pre"));
}

TEST_F (PresetPanelTest, SetEnabledLeavesTheListAlone)
{
    host.layersMode = false;
    host.addPrototypes ({ "Paper", "Text" });
    makePanel();

    // This setEnabled switches the panel's controls and not the component itself: a disabled JUCE
    // component makes its children report disabled too, which would take the list with it.
    panel->setEnabled (false);
    EXPECT_FALSE (panel->isPanelEnabled());
    EXPECT_FALSE (panelChild ("addPresetButton")->isEnabled());
    EXPECT_FALSE (panelChild ("removePresetButton")->isEnabled());
    EXPECT_FALSE (panel->getTabRow()->isRowEnabled());
    EXPECT_TRUE (panel->getList()->isEnabled());
    EXPECT_TRUE (panel->isEnabled());

    panel->setEnabledWithList (true);
    EXPECT_TRUE (panelChild ("addPresetButton")->isEnabled());
    EXPECT_TRUE (panel->getTabRow()->isRowEnabled());
}

//==============================================================================
// Tabs (effect mode with several prototypes).
TEST_F (PresetPanelTest, NarrowTabRowIsCentredWithoutArrowsAndChoosesAtOnce)
{
    host.layersMode = false;
    host.addPrototypes ({ "Paper", "Text", "Shape" });
    makePanel();

    auto* content = panel->getTabContent();
    // Three tabs of 107 pixels make 321. Centring them in 730 gives 204.5, which lands on 204.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 321, 28));
    EXPECT_EQ (panel->getTabScroller()->getBounds(), juce::Rectangle<int> (204, 0, 321, 28)); // 730 / 2 - 321 / 2
    EXPECT_FALSE (child (*panel->getMainArea(), "leftArrowButton")->isVisible());
    EXPECT_FALSE (child (*panel->getMainArea(), "rightArrowButton")->isVisible());
    // The first build leaves the list's family to the owner's first selection.
    EXPECT_EQ (panel->getList()->familyName, "presetImageList");

    pointer.click (*panel->getTabRow()->getTile (2), host);
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectEffectIndex 2" }));

    // The host only logs requests, so the test gives the owner's answer itself. selectTab also
    // moves the list to the tab's family, which addPrototypes builds from the type: Text gives
    // Text Family.
    panel->selectTab (1);
    EXPECT_EQ (panel->getTabRow()->getSelectedIndex(), 1);
    EXPECT_EQ (panel->getList()->familyName, "Text Family");

    panel->selectTabByName ("Shape");
    EXPECT_EQ (panel->getTabRow()->getSelectedIndex(), 2);
    EXPECT_EQ (panel->getList()->familyName, "Shape Family");

    // A later build refreshes the list for the selected tab.
    panel->getList()->familyName = "x";
    panel->buildOrRefresh();
    EXPECT_EQ (panel->getList()->familyName, "Shape Family");

    // Resizing keeps the row centred.
    host.setSize (1200, 600);
    // The tab area grows with the host from 730 to 930 and the exact position is 304.5, so the
    // tolerance accepts 304 or 305.
    EXPECT_NEAR (panel->getTabScroller()->getX(), 930 / 2.0 - 321 / 2.0, 0.5);
}

TEST_F (PresetPanelTest, WideTabRowScrollsBeforeChoosingAndShowsItsArrows)
{
    host.layersMode = false;
    host.addPrototypes ({ "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7" });
    makePanel();

    auto* scroller = panel->getTabScroller();
    auto* left = child (*panel->getMainArea(), "leftArrowButton");
    auto* right = child (*panel->getMainArea(), "rightArrowButton");
    EXPECT_EQ (panel->getTabContent()->getWidth(), 856);
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (0, 0, 730, 28));
    EXPECT_FALSE (left->isVisible());
    EXPECT_TRUE (right->isVisible());

    // Tile 7 is far off-centre: the row scrolls and the owner hears after 400 ms.
    pointer.click (*panel->getTabRow()->getTile (7), host);
    EXPECT_TRUE (host.calls.isEmpty());
    run (390);
    EXPECT_TRUE (host.calls.isEmpty());
    run (10);
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectEffectIndex 7" }));
    // Read through the class and not the panel: the pending index is shared by all panels, and it
    // keeps its value after the request has gone out.
    EXPECT_EQ (PresetManager::getPendingTab(), 7);

    // A second choice within the 400 ms replaces the first.
    host.calls.clear();
    pointer.click (*panel->getTabRow()->getTile (6), host);
    // Tile 6 would be due 400 ms after its click, about halfway into the 399 ms below. An empty
    // log there shows that its wait was dropped and that tile 5 counts from its own click.
    run (200);
    pointer.click (*panel->getTabRow()->getTile (5), host);
    run (399);
    EXPECT_TRUE (host.calls.isEmpty());
    run (10);
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectEffectIndex 5" }));

    // Scrolled to either end, that end's arrow goes.
    scroller->setViewPosition (856 - 730, 0);
    EXPECT_TRUE (left->isVisible());
    EXPECT_FALSE (right->isVisible());
    scroller->setViewPosition (0, 0);
    EXPECT_FALSE (left->isVisible());
    EXPECT_TRUE (right->isVisible());

    // The arrows scroll to the ends.
    panel->buttonClicked (dynamic_cast<juce::Button*> (right));
    // The clock is moved directly here, so the scroll's timer is called by hand, once before and
    // once after the 500 ms, by when the view has reached its end at 856 - 730 = 126.
    scroller->timerCallback (SxScroller::easedScrollTimer);
    clock.advance (500);
    scroller->timerCallback (SxScroller::easedScrollTimer);
    EXPECT_EQ (scroller->getViewPositionX(), 126);
    panel->buttonClicked (dynamic_cast<juce::Button*> (left));
    scroller->timerCallback (SxScroller::easedScrollTimer);
    clock.advance (500);
    scroller->timerCallback (SxScroller::easedScrollTimer);
    EXPECT_EQ (scroller->getViewPositionX(), 0);
}

TEST_F (PresetPanelTest, CategoryChoiceCancelsAPendingTab)
{
    host.layersMode = false;
    host.categoryNames = { "One", "Two" };
    // With a category row the tabs have the full 1000 pixels, where eight (856) would fit and
    // choose at once. Ten make 1070, so the click has to scroll first and leaves a request
    // pending.
    host.addPrototypes ({ "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9" });
    makePanel();

    pointer.click (*panel->getTabRow()->getTile (9), host);
    run (100);
    pointer.click (*panel->getCategoryRow()->getTile (1), host); // centred row: at once
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectCategoryByIndex 1" }));
    run (500);
    EXPECT_EQ (host.calls, juce::StringArray ({ "selectCategoryByIndex 1" }));

    // The owner's answer: title and tabs; the category tile is selected.
    panel->selectCategoryTile (0);
    EXPECT_EQ (panel->getCategoryRow()->getSelectedIndex(), 0);
    EXPECT_EQ (panel->getTabRow()->getSelectedIndex(), 0);
}

TEST_F (PresetPanelTest, WithoutAnOwnerRowClicksDoNothing)
{
    host.layersMode = false;
    host.addPrototypes ({ "T0", "T1" });
    makePanel();
    panel->owner = nullptr;
    pointer.click (*panel->getTabRow()->getTile (1), host);
    run (500);
    EXPECT_TRUE (host.calls.isEmpty());
}

//==============================================================================
struct FolderCase
{
    bool layersMode;
    const char* firstUserFamily; // null: no user layer
    const char* current;         // relative to the product folder
    const char* layerFolder;     // empty: none
};

class PresetPanelFolders : public PresetPanelTest,
                           public ::testing::WithParamInterface<FolderCase>
{
};

TEST_P (PresetPanelFolders, FollowTheMode)
{
    const auto& c = GetParam();
    host.layersMode = c.layersMode;
    // The layer is made for each row but reaches the host only when the row names a family. The
    // host keeps a plain pointer to it, so it must live until the last folder query below.
    NamedLayer first ("Paper", c.firstUserFamily != nullptr ? c.firstUserFamily : "");
    host.firstUserLayer = c.firstUserFamily != nullptr ? &first : nullptr;
    // There are no bounds and no build here: the folder queries need only the owner and the host.
    // A hidden child still belongs to the host, which deletes it.
    panel = new PresetManager();
    host.addChildComponent (panel);
    panel->owner = &host;
    panel->host = &host;

    const auto product = getSxProductDataFolder();
    EXPECT_EQ (panel->getEffectPresetsFolder(), product.getChildFile ("EffectPresets"));
    EXPECT_EQ (panel->getCurrentPresetFolder(), product.getChildFile (c.current));
    EXPECT_EQ (panel->getLayerPresetsFolder(),
               juce::String (c.layerFolder).isEmpty() ? juce::File() : product.getChildFile (c.layerFolder));
}

// The first user layer counts in effect mode only, where its family names the subfolder. In layers
// mode the same Rip Layer is ignored and a layer folder is given instead.
const FolderCase folderCases[] = {
    { true, "Rip Layer", "EffectPresets", "Layer_Presets" },
    { false, "Rip Layer", "EffectPresets/Rip Layer", "" },
    { false, nullptr, "EffectPresets", "" },
};

INSTANTIATE_TEST_SUITE_P (Table, PresetPanelFolders, ::testing::ValuesIn (folderCases));
} // namespace
