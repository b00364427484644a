// Tab pages, the tab bar with its highlight and caption bubble, and the tool
// strip.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxTabs.h"

using namespace lumetra::test;

namespace
{
// A layer whose answers the tests set directly. An activeTab of -1 means that no index has been
// stored yet, which separates a real page switch from a selection that did nothing.
struct TestTabLayer : SxTabLayer
{
    juce::Array<SxTool*> tools;
    SxTool* current = nullptr;
    int activeTab = -1;

    juce::Array<SxTool*> getTools() override { return tools; }
    SxTool* getCurrentTool() override { return current; }
    int getActiveTabIndex() override { return activeTab; }
    void setActiveTabIndex (int index) override { activeTab = index; }
};

struct Stack : SxTabLayerManager
{
    juce::Array<SxTabLayer*> selected;
    juce::Array<SxTabLayer*> getSelectedLayers() override { return selected; }
    // getFirst() gives null for an empty array, so an empty selection reads as no layer.
    SxTabLayer* getSelectedLayer() override { return selected.getFirst(); }
};

// The main component stand-in with tools.
struct ToolHost : TestHost,
                  SxToolHost
{
    juce::Array<SxTool*> globalTools;
    SxTool* panTool = nullptr;
    juce::Array<SxTool*> activated;

    juce::Array<SxTool*> getGlobalTools() override { return globalTools; }
    SxTool* getPanTool() override { return panTool; }
    // Only records the call; the host does not mark the tool as selected.
    void setActiveTool (SxTool* tool) override { activated.add (tool); }
};

struct PageLog : SxMainTabComponentCallback
{
    juce::Array<SxMainTabComponent*> shown;
    void pageShown (SxMainTabComponent* page) override { shown.add (page); }
};

// Bar and controller are wired to each other the way the tests need them: the controller updates
// the bar through tabBar, and the bar passes clicks on through owner. The controller stores the
// chosen index in the layer.
class TabsTest : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        bar = new SxTabSegmentController();
        host.addAndMakeVisible (bar);
        bar->setBounds (0, 0, 300, 40);
        controller = new SxMainTabController();
        host.addAndMakeVisible (controller);
        controller->setBounds (0, 40, 300, 400);
        controller->tabBar = bar;
        controller->pageOwnerLayer = &layer;
        bar->owner = controller;
    }

    void TearDown() override
    {
        // The controller lets go of its pages before the owning array deletes them; the other
        // order would leave it holding dead pointers.
        controller->clearPages();
        pages.clear();
        WidgetWindowTest::TearDown();
    }

    void addPages (juce::StringArray titles)
    {
        for (auto& t : titles)
        {
            auto* page = new SxMainTabComponent (true, true);
            page->setName (t);
            page->pageCallback = &log;
            pages.add (page);
            controller->addPage (page);
        }
        // The bar is laid out once, after the last page has been added. The pump then lets the
        // buttons paint, which they need before a click can hit them.
        controller->layoutTabBar();
        pump (50);
    }

    SxTabSegmentController* bar = nullptr;
    SxMainTabController* controller = nullptr;
    TestTabLayer layer;
    PageLog log;
    juce::OwnedArray<SxMainTabComponent> pages; // the layer's
};
} // namespace

// With one page there is nothing to switch to, so the row exists but is hidden and the highlight
// is empty. The page itself is selected and fully opaque.
TEST_F (TabsTest, ASingleTabHidesTheRowAndPaintsNoHighlight)
{
    addPages ({ "Paper" });
    ASSERT_NE (bar->getRow(), nullptr);
    EXPECT_FALSE (bar->getRow()->isVisible());
    EXPECT_TRUE (bar->getHighlightBounds().isEmpty());
    EXPECT_EQ (controller->getSelectedIndex(), 0);
    EXPECT_FLOAT_EQ (pages[0]->getAlpha(), 1.0f);
}

TEST_F (TabsTest, TwoTabsShowTheCentredRowAndTheHighlightUnderTheSelectedOne)
{
    addPages ({ "Paper", "Edges" });
    auto* row = bar->getRow();
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->isVisible());

    // Home pictures 20 x 20 (stand-ins): each tab 10 wide plus 14 spacing.
    const int width = 2 * 10 + 2 * 14;
    // The width comes to 48, so the row starts at 150 - 24 = 126 in a bar of 300.
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (150 - width / 2, 0, width, 40));
    // Half of the 14 spacing lies on either side of a tab: the first starts at 7, the second at 7
    // + 10 + 14 = 31. Vertically, (40 - 10) / 2 gives 15.
    EXPECT_EQ (bar->getButton (0)->getBounds(), juce::Rectangle<int> (7, 15, 10, 10));
    EXPECT_EQ (bar->getButton (1)->getBounds(), juce::Rectangle<int> (31, 15, 10, 10));
    EXPECT_EQ (bar->getButton (0)->getName(), "0");
    EXPECT_EQ (bar->getButton (1)->title, "Edges");

    // The highlight covers the tab with its spacing, 10 + 14 = 24, over the full height of the
    // bar.
    EXPECT_EQ (bar->getHighlightBounds(), juce::Rectangle<int> (row->getX(), 0, 24, 40));
    bool self = true, children = true;
    // The selected tab lets mouse clicks through, which is what makes a click on it do nothing.
    // The second value is only there because the call fills two references.
    bar->getButton (0)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    bar->getButton (1)->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
}

TEST_F (TabsTest, ClickingAnotherTabSwitchesAtOnceStoresTheIndexAndNamesTheTabForAMoment)
{
    addPages ({ "Paper", "Edges", "Light" });
    // Drops whatever was reported while the pages were being added, so the log below holds just
    // the switch.
    log.shown.clear();

    clickOn (*bar->getButton (2));

    EXPECT_EQ (controller->getSelectedIndex(), 2);
    // Checked without advancing the clock: pages change at once, and only the caption bubble
    // fades.
    EXPECT_FLOAT_EQ (pages[0]->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ (pages[2]->getAlpha(), 1.0f);
    EXPECT_EQ (layer.activeTab, 2);
    EXPECT_EQ (log.shown, juce::Array<SxMainTabComponent*> (pages[2]));
    EXPECT_EQ (bar->getSelectedButton(), bar->getButton (2));

    auto* caption = bar->lastCaption.getComponent();
    ASSERT_NE (caption, nullptr);
    auto* bubble = caption->getBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), &host);
    EXPECT_EQ (caption->getLabel()->getText(), "Light");
    EXPECT_EQ (caption->getLabel()->getName(), "SxTabControllerMessageLabel");
    EXPECT_EQ (bubble->getWidth(), caption->getLabel()->getPreferredWidth() + 30);
    // The tab's bounds are relative to its row, while the bubble is a child of the host, so they
    // are converted before the two are compared.
    const auto tab = host.getLocalArea (bar->getButton (2)->getParentComponent(), bar->getButton (2)->getBounds());
    EXPECT_EQ (bubble->getBottom(), tab.getY() - 5 - 4);

    // Fade in over 300 ms.
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 0.0f);
    // Time moves only when the test moves it: 30 steps of 10 ms make the 300 ms fade, with a tick
    // after each step.
    for (int i = 0; i < 30; ++i)
    {
        clock.advance (10);
        caption->getAnimator().tick();
    }
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 1.0f);
    EXPECT_TRUE (caption->isTimerRunning (SxTabTextAnimationComponent::startHidingTimer));
    // The 1300 ms count from the moment the caption is shown: 300 for the fade in and 1000 at full
    // opacity. The 300 are used up already, so 999 more must not start the hiding and the next one
    // must.
    EXPECT_EQ (caption->getTimerInterval (SxTabTextAnimationComponent::startHidingTimer), 1300);

    // A second later it fades out over 300 ms and deletes itself with its bubble.
    juce::Component::SafePointer<juce::Component> watchBubble (bubble);
    clock.advance (999);
    SxClockMultiTimer::fireDueTimers();
    EXPECT_FALSE (caption->isHiding());
    clock.advance (1);
    SxClockMultiTimer::fireDueTimers();
    EXPECT_TRUE (caption->isHiding());
    // The delete timer runs 50 ms longer than the fade out, so the caption is fully transparent
    // before it goes.
    EXPECT_EQ (caption->getTimerInterval (SxTabTextAnimationComponent::deleteTimer), 350);
    for (int i = 0; i < 30; ++i)
    {
        clock.advance (10);
        caption->getAnimator().tick();
    }
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 0.0f);
    clock.advance (50);
    SxClockMultiTimer::fireDueTimers();
    // From here on the raw caption and bubble pointers are dead. Only the two pointers that turn
    // null on deletion may still be read.
    EXPECT_EQ (bar->lastCaption.getComponent(), nullptr);
    EXPECT_EQ (watchBubble.getComponent(), nullptr);

    // The selected tab ignores clicks.
    clickOn (*bar->getButton (2));
    EXPECT_EQ (bar->lastCaption.getComponent(), nullptr);
    EXPECT_EQ (log.shown.size(), 1);
}

TEST_F (TabsTest, SelectingTheShownPageAgainDoesNothing)
{
    addPages ({ "Paper", "Edges" });
    log.shown.clear();
    controller->selectPage (0, true);
    controller->selectPageComponent (pages[0]);
    EXPECT_TRUE (log.shown.isEmpty());
    // Still -1: neither adding pages nor selecting the shown one again writes an index to the
    // layer.
    EXPECT_EQ (layer.activeTab, -1);

    // Selecting by page has the same effects as a click: the index is stored and the bar's
    // selected button follows.
    controller->selectPageComponent (pages[1]);
    EXPECT_EQ (layer.activeTab, 1);
    EXPECT_EQ (bar->getSelectedButton(), bar->getButton (1));

    // An index past the end is ignored, not clamped to the last page.
    controller->selectPage (7, true); // no such page
    EXPECT_EQ (controller->getSelectedIndex(), 1);
}

struct BubbleCase
{
    const char* name;
    int tabX;
    // A value of -2 means flush with the right edge of the host; zero or more is the exact x.
    int expectedX; // -1: centred over the tab
};

class CaptionPlacement : public WidgetWindowTest,
                         public ::testing::WithParamInterface<BubbleCase>
{
};

TEST_P (CaptionPlacement, StaysInsideTheMainComponent)
{
    const auto& c = GetParam();
    juce::Component tab;
    host.addAndMakeVisible (tab);
    tab.setBounds (c.tabX, 300, 20, 20);

    auto* caption = new SxTabTextAnimationComponent();
    caption->setText ("Light and shadows");
    caption->showAboveTab (&tab, -5);
    const int w = caption->getLabel()->getPreferredWidth() + 30;
    // For the middle case the centre of the tab is 400 + 10 = 410, and half the bubble's width is
    // taken from it. At tab x 5 the centre is 15, too close to the edge for half a bubble, so x is
    // held at 0.
    const int expectedX = c.expectedX >= 0 ? c.expectedX : c.tabX + 10 - w / 2;
    if (c.expectedX == -2)
        EXPECT_EQ (caption->getBubble()->getRight(), host.getWidth());
    else
        EXPECT_EQ (caption->getBubble()->getX(), expectedX);
    // Reads upwards from the tab's top: the offset of -5 passed in, the bubble's height of 20 and
    // 4 more, which gives 271.
    EXPECT_EQ (caption->getBubble()->getY(), 300 - 5 - 20 - 4);
    // Nothing here advances the clock to the caption's delete timer, so the test deletes it. The
    // tab is a local and is taken out of the host before it ends.
    delete caption;
    host.removeChildComponent (&tab);
}

INSTANTIATE_TEST_SUITE_P (Edges, CaptionPlacement,
                          ::testing::Values (BubbleCase { "middle", 400, -1 }, BubbleCase { "leftEdge", 5, 0 },
                                             BubbleCase { "rightEdge", 790, -2 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TabsTest, HomeButtonsAndPageTitles)
{
    auto* page = new SxMainTabComponent (true, false);
    pages.add (page);
    EXPECT_EQ (page->getTabButton()->getName(), "SxHomeTabButton");
    EXPECT_EQ (page->getTabButton()->getWidth(), 10);
    EXPECT_FALSE (page->fullWidth);

    juce::Image normal (juce::Image::ARGB, 48, 40, true), down (juce::Image::ARGB, 48, 40, true);
    page->setName ("Paper");
    // Buttons are half the size of their picture: 48 x 40 becomes 24 x 20, just as the default
    // button is 10 wide for a picture of 20.
    page->setHomeButton (normal, down, down);
    // The title is empty although a name was set before the pictures. A name set after
    // setHomeButton does reach the title of both page and button, so the order of the two calls
    // matters.
    EXPECT_EQ (page->title, "");
    EXPECT_EQ (page->getTabButton()->getBounds().getWidth(), 24);
    EXPECT_EQ (page->getTabButton()->getHeight(), 20);
    page->setName ("Edges");
    EXPECT_EQ (page->getTabButton()->title, "Edges");
    EXPECT_EQ (page->title, "Edges");
}

//==============================================================================
namespace
{
// The fixture owns the tools and the strip only shows them. pictures is declared first, so it
// exists before the host and the tools and is destroyed after them.
class ToolStripTest : public ::testing::Test
{
protected:
    ToolStripTest()
    {
        for (int i = 0; i < 2; ++i)
            global.add (new SxTool ("global" + juce::String (i)));
        for (int i = 0; i < 3; ++i)
            layerOwned.add (new SxTool ("layerTool" + juce::String (i)));
        for (auto* t : global)
            host.globalTools.add (t);
        for (auto* t : layerOwned)
            layer.tools.add (t);
        // The second global tool is the pan tool, so a test can tell it from simply taking the
        // first one.
        host.panTool = global[1];

        strip = new SxToolTabController (&stack);
        host.addAndMakeVisible (strip);
        strip->setBounds (0, 0, 700, 30);
    }

    ~ToolStripTest() override
    {
        // Deleted in the destructor body, before the members holding the tools, the layer and the
        // host are destroyed.
        delete strip; // the tools survive it
        SxAppHost::setInstance (nullptr);
    }

    // Gives "name@x" in child order for the tools alone; the options container and the blocking
    // component are children of the strip too and are left out.
    juce::StringArray toolsShown()
    {
        juce::StringArray names;
        for (auto* child : strip->getChildren())
            if (dynamic_cast<SxTool*> (child) != nullptr)
                names.add (child->getName() + "@" + juce::String (child->getX()));
        return names;
    }

    StandInPictures pictures;
    ToolHost host;
    Stack stack;
    TestTabLayer layer;
    juce::OwnedArray<SxTool> global, layerOwned;
    SxToolTabController* strip = nullptr;
};
} // namespace

TEST_F (ToolStripTest, ShowsGlobalThenLayerToolsAndThePanToolFirst)
{
    // The first argument lets the selected layer's tools in, the second shows the options. No
    // layer is selected yet, so only the global tools appear.
    strip->rebuildTools (true, true);
    EXPECT_EQ (toolsShown(), juce::StringArray ("global0@0", "global1@39"));
    EXPECT_EQ (strip->getCurrentTool(), global[1]);
    EXPECT_EQ (host.activated, juce::Array<SxTool*> (global[1]));
    ASSERT_NE (strip->getOptionsContainer(), nullptr);
    // Tools are placed 39 apart, so two of them end at 78, and the options start 23 further on.
    EXPECT_EQ (strip->getOptionsContainer()->getX(), 78 + 23);
    EXPECT_EQ (global[1]->getToolUIComponent()->getParentComponent(), strip->getOptionsContainer());
    // The strip listens to its tools through this callback; selecting a tool is what later moves
    // its options into the container.
    EXPECT_EQ (global[0]->secondToolCallback, strip);

    stack.selected.add (&layer);
    strip->rebuildTools (true, false);
    EXPECT_EQ (toolsShown(),
               juce::StringArray ("global0@0", "global1@39", "layerTool0@78", "layerTool1@117", "layerTool2@156"));
    EXPECT_FALSE (strip->getOptionsContainer()->isVisible());

    // The layer is still selected, but without the first flag its three tools leave the strip
    // again.
    strip->rebuildTools (false, true);
    EXPECT_EQ (toolsShown(), juce::StringArray ("global0@0", "global1@39"));
}

TEST_F (ToolStripTest, KeepsTheLayersCurrentToolWhenTheStripsIsNotSelected)
{
    stack.selected.add (&layer);
    // The layer names its own current tool, and that one wins over the host's pan tool.
    layer.current = layerOwned[2];
    strip->rebuildTools (true, true);
    EXPECT_EQ (strip->getCurrentTool(), layerOwned[2]);
    EXPECT_EQ (layerOwned[2]->getToolUIComponent()->getParentComponent(), strip->getOptionsContainer());

    // Rebuilt again: still that tool.
    strip->rebuildTools (true, true);
    EXPECT_EQ (strip->getCurrentTool(), layerOwned[2]);

    // Another layer without tools selected: the layer's tool goes, the pan tool comes.
    TestTabLayer other;
    // The new layer offers no tools and has no current one, so the old choice is no longer in the
    // strip and the pan tool takes over.
    stack.selected.clearQuick();
    stack.selected.add (&other);
    strip->rebuildTools (true, true);
    EXPECT_EQ (strip->getCurrentTool(), global[1]);
}

TEST_F (ToolStripTest, NothingWithoutToolsAndSelectionMovesTheOptions)
{
    host.globalTools.clear();
    host.panTool = nullptr;
    strip->rebuildTools (true, true);
    EXPECT_TRUE (toolsShown().isEmpty());
    // Without a single tool there are no children at all, not even an options container.
    EXPECT_EQ (strip->getNumChildComponents(), 0);

    host.globalTools.add (global[0]);
    host.globalTools.add (global[1]);
    strip->rebuildTools (true, true);
    // Selecting the tool directly makes it current and puts its options into the container;
    // deselecting takes them out and leaves the container empty.
    global[0]->setSelected (true);
    EXPECT_EQ (strip->getCurrentTool(), global[0]);
    EXPECT_EQ (global[0]->getToolUIComponent()->getParentComponent(), strip->getOptionsContainer());
    EXPECT_EQ (strip->getOptionsContainer()->getNumChildComponents(), 1);

    global[0]->setSelected (false);
    EXPECT_EQ (strip->getOptionsContainer()->getNumChildComponents(), 0);
}

TEST_F (ToolStripTest, DisablingCoversTheStrip)
{
    strip->rebuildTools (true, true);
    strip->setEnabled (false);
    ASSERT_NE (strip->getBlockingComponent(), nullptr);
    EXPECT_EQ (strip->getBlockingComponent()->getName(), "blockingComponent");
    EXPECT_EQ (strip->getBlockingComponent()->getBounds(), strip->getLocalBounds());
    // The last child is the frontmost in juce, so the cover lies over the tools and takes the
    // mouse before they do.
    EXPECT_EQ (strip->getChildren().getLast(), strip->getBlockingComponent());
    EXPECT_FALSE (strip->isEnabled());

    strip->setEnabled (true);
    EXPECT_EQ (strip->getBlockingComponent(), nullptr);
    EXPECT_TRUE (strip->isEnabled());
    for (auto* child : strip->getChildren())
        EXPECT_NE (child->getName(), "blockingComponent");
}

//==============================================================================
TEST_F (TabsTest, TheSimpleSwitcherFadesBetweenItsOwnPagesAndFollowsTheSelectedHeight)
{
    int selected = 0;
    auto* panel = new SxComponent ("panel");
    host.addAndMakeVisible (panel);
    panel->setBounds (0, 450, 300, 140);
    // The switcher gets the address of the index, so a page is changed by writing to the variable
    // and calling showSelectedPage().
    auto* switcher = new SxTabController (&selected);
    panel->addAndMakeVisible (switcher);
    switcher->setBounds ("0, 0, left + parent.width, top + 100");

    for (int i = 0; i < 2; ++i)
    {
        auto* page = switcher->addPage();
        EXPECT_EQ (page->getBounds(), switcher->getLocalBounds());
        // The first page gets one row of 40 and the second gets two, so their heights differ.
        for (int rows = 0; rows <= i; ++rows)
        {
            auto* row = new SxComponent ("row");
            row->setSize (200, 40);
            page->addItem (row, false);
        }
    }

    switcher->showSelectedPage();
    EXPECT_EQ (switcher->getShownIndex(), 0);
    EXPECT_EQ (switcher->getTimerInterval (SxTabController::fadeInTimer), 210);
    // The timer is fired by hand. Its 210 ms are longer than the 200 ms fade, so in normal running
    // an old page has faded out before the new one begins to appear.
    switcher->timerCallback (SxTabController::fadeInTimer);
    for (int t = 0; t < 200; t += 10)
    {
        clock.advance (10);
        switcher->getAnimator().tick();
    }
    EXPECT_FLOAT_EQ (switcher->getPage (0)->getAlpha(), 1.0f);

    selected = 1;
    switcher->showSelectedPage();
    // The first 200 ms only take the old page out; the new one needs the timer call below and
    // another 200 ms.
    for (int t = 0; t < 200; t += 10)
    {
        clock.advance (10);
        switcher->getAnimator().tick();
    }
    EXPECT_FLOAT_EQ (switcher->getPage (0)->getAlpha(), 0.0f);
    switcher->timerCallback (SxTabController::fadeInTimer);
    for (int t = 0; t < 200; t += 10)
    {
        clock.advance (10);
        switcher->getAnimator().tick();
    }
    EXPECT_FLOAT_EQ (switcher->getPage (1)->getAlpha(), 1.0f);

    switcher->update();
    const int height = switcher->getPage (1)->getLayout()->totalHeight;
    // Two rows of 40 make 80, and the layout adds something on top of that.
    EXPECT_GT (height, 80);
    // update() rewrites just the last term of the bounds expression, from the 100 set above to the
    // height of the selected page. The width stays tied to the parent, which is why resizing the
    // panel to 250 carries through to the page.
    EXPECT_EQ (switcher->getBoundsExpression(), "0, 0, left + parent.width, top + " + juce::String (height));
    EXPECT_EQ (switcher->getHeight(), height);

    panel->setSize (250, 140); // the switcher follows its parent, the pages follow it
    EXPECT_EQ (switcher->getPage (1)->getWidth(), 250);
}
