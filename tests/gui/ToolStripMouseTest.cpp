// The tool strip above the canvas in the real main component on the desktop,
// used with the mouse: hovering a tool shows its over picture and its
// tooltip naming its key, a click selects it (and shows its options), and
// the torn-path tool's options let the user add sheet back.

#include "CanvasSessionSupport.h"
#include "GuiWidgetTestSupport.h"

#include "app/flows/FlowTimers.h"
#include "app/flows/LayerControlsFlow.h"
#include "app/window/MainWindowParts.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

namespace
{
using canvassession::Product;
using canvassession::findNamed;
using canvassession::findSegments;
using canvassession::selectedLayerTool;

bool isShownOnScreen (juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return c.isShowing() && ! c.getScreenBounds().isEmpty();
}

juce::String describeChain (juce::Component& c)
{
    juce::String text;
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        text << "\n  " << p->getName() << " " << p->getBounds().toString() << (p->isVisible() ? "" : " hidden");
    return text;
}

struct ToolStripMouse : ::testing::Test
{
    void SetUp() override
    {
        lumetra::test::DisplayTurn::takeForThisTest();
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

        component = std::make_unique<Product>();
        component->buildUserInterface();
        component->setBounds (0, 0, 1280, 900);
        component->addToDesktop (0);
        component->setVisible (true);
        component->openImage (documenttest::writePng (folder.file ("photo.png"), 320, 200), false);
        ASSERT_NE (component->getPreviewImage(), nullptr);
        paper = dynamic_cast<Ripify*> (component->addLayerFromPrototypeIndex (0));
        ASSERT_NE (paper, nullptr);
        settle();
    }

    void TearDown() override
    {
        if (component != nullptr)
            component->removeFromDesktop();
        component.reset();
    }

    void settle()
    {
        for (int i = 0; i < 500; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            if (! component->getObjects().previewRenderer().isRenderRunning() && ! component->isBusy() && component->getObjects().windowParts().controlsEnabled)
                break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    juce::Point<int> centreOf (juce::Component& c)
    {
        return component->getLocalPoint (&c, c.getLocalBounds().getCentre());
    }

    // No render runs and none is due: a layer just added renders first from
    // a timer, and that render would cover the strip in the middle of a drag.
    bool idle()
    {
        return ! component->getObjects().previewRenderer().isRenderRunning() && ! component->isBusy()
               && component->getObjects().windowParts().controlsEnabled
               && ! component->getFlowTimers().isTimerRunning (timerFirstLayerRender);
    }

    // Waits until no render covers the strip at this moment: a render that a
    // timer or the last event starts while the test waits covers it again.
    void settleUntilIdle()
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            settle();
            if (idle())
                return;
        }
    }

    // A move once renders are over (a render covers the strip). The pointer
    // itself goes there too, as the desktop checks from time to time where
    // the real pointer is. A render that starts right after the move covers
    // the strip again, so the move is made again once it is over.
    void move (juce::Point<int> p)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            settleUntilIdle();
            lumetra::test::movePointerTo (component->localPointToGlobal (p));
            lumetra::test::sendMouse (*component, p, false);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            if (idle())
                return;
        }
    }

    // A click once no render covers the strip: the press and the release are
    // handed over at once, with no events between the check and them.
    void click (juce::Point<int> p)
    {
        settleUntilIdle();
        lumetra::test::movePointerTo (component->localPointToGlobal (p));
        lumetra::test::sendMouse (*component, p, false);
        lumetra::test::sendMouse (*component, p, true);
        lumetra::test::sendMouse (*component, p, false);
        settle();
    }

    // The tooltip the window's tooltip would show for what is under the
    // mouse now.
    juce::String tooltipUnderMouse()
    {
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        for (auto* c = under; c != nullptr; c = c->getParentComponent())
            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
                return client->getTooltip();
        return {};
    }

    SxToolTabController& strip() { return *component->getObjects().windowParts().toolStrip; }

    documenttest::Folder folder;
    RecordedAlerts alerts;
    std::unique_ptr<Product> component;
    Ripify* paper = nullptr;
};

TEST_F (ToolStripMouse, HoverShowsTheOverPictureAndTheTooltipThatNamesTheKey)
{
    struct Case
    {
        const char* tool;
        const char* key;
    };
    const Case cases[] = {
        { "placementTool", "( T )" }, { "ripTool", "( L )" },  { "moveImageTool", "( P )" },
        { "lightTool", "( S )" },     { "creaseTool", "( \\ )" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.tool);
        auto* tool = dynamic_cast<SxTool*> (findNamed (strip(), c.tool));
        juce::StringArray shown;
        for (auto* child : strip().getChildren())
            shown.add (child->getName());
        ASSERT_NE (tool, nullptr) << "not in the strip: " << shown.joinIntoString (", ");
        ASSERT_TRUE (isShownOnScreen (*tool));

        move (centreOf (*tool));
        EXPECT_TRUE (tooltipUnderMouse().contains (c.key)) << tooltipUnderMouse();
        EXPECT_EQ (tooltipUnderMouse(), tool->getTooltip());
        if (tool->isEnabled() && ! tool->isSelected())
            EXPECT_TRUE (tool->isOver()) << "the over picture is not shown";

        move ({ 5, 895 });
        EXPECT_FALSE (tool->isOver());
    }
}

TEST_F (ToolStripMouse, AClickSelectsTheToolAndShowsItsOptions)
{
    // The light tool last: while its call-out is open a click elsewhere
    // first closes the call-out.
    for (const auto* name : { "ripTool", "creaseTool", "panTool", "lightTool" })
    {
        SCOPED_TRACE (name);
        auto* tool = dynamic_cast<SxTool*> (findNamed (strip(), name));
        ASSERT_NE (tool, nullptr);
        if (tool->isSelected())
            continue;
        click (centreOf (*tool));
        EXPECT_TRUE (tool->isSelected());
        EXPECT_EQ (component->getCanvas()->currentTool, tool);
        if (tool->getToolUIComponent() != nullptr && tool->getToolUIComponent()->getNumChildComponents() > 0)
            EXPECT_TRUE (isShownOnScreen (*tool->getToolUIComponent())) << "its options are not shown";
    }
}

TEST_F (ToolStripMouse, TheTornPathOptionsSwitchBetweenAddingAndRemovingEdge)
{
    auto* tool = dynamic_cast<SxTool*> (findNamed (strip(), "ripTool"));
    ASSERT_NE (tool, nullptr);
    if (! tool->isSelected())
        click (centreOf (*tool));
    ASSERT_TRUE (tool->isSelected());

    auto* row = findNamed (strip(), "ripControlSegmentController");
    ASSERT_NE (row, nullptr) << "the torn-path options have no edge control";
    ASSERT_TRUE (isShownOnScreen (*row));
    auto* segments = findSegments (*row);
    ASSERT_NE (segments, nullptr);
    ASSERT_EQ (segments->getNumSegments(), 2);
    EXPECT_EQ (segments->getTitles()[0], "Add Edge");
    EXPECT_EQ (segments->getTitles()[1], "Remove Edge");

    for (int mode : { 1, 0 })
    {
        auto* segment = segments->getSegment (mode);
        ASSERT_TRUE (isShownOnScreen (*segment)) << mode << describeChain (*segment);
        click (centreOf (*segment));
        EXPECT_EQ (paper->edgeMode, mode);
        EXPECT_EQ (segments->getSelectedIndex(), mode);
    }
}
// The placement tool picked with the mouse, then used on the canvas with the
// real pointer: a click on nothing clears the selection, a click on an item
// selects its layer alone and changes nothing else, a click on a selected
// item leaves it in place, and a drag of it moves it by the pointer's way as
// one undo step.
TEST_F (ToolStripMouse, ThePlacementToolPicksAndMovesItemsWithClicks)
{
    Layer* objectLayer = nullptr;
    const auto& prototypes = component->getObjects().effects().getCategories().front().categoryPrototypes;
    for (int i = 0; i < prototypes.size() && objectLayer == nullptr; ++i)
        if (prototypes[i]->getClassName() == juce::String ("RipObjectLayer"))
            objectLayer = component->addLayerFromPrototypeIndex (i);
    auto* object = dynamic_cast<RipObjectLayer*> (objectLayer);
    ASSERT_NE (object, nullptr);
    settleUntilIdle();

    auto* tool = dynamic_cast<SxTool*> (findNamed (strip(), "placementTool"));
    ASSERT_NE (tool, nullptr);
    if (! tool->isSelected())
        click (centreOf (*tool));
    ASSERT_TRUE (tool->isSelected());

    auto& canvas = *component->getCanvas();
    const auto at = [&] (SxFloatPoint documentPoint)
    {
        const auto v = canvas.imageToView (documentPoint);
        return component->getLocalPoint (&canvas, juce::Point<float> (v.x, v.y)).roundToInt();
    };
    auto& item = object->getObjectItem();
    item.update();
    const auto box = item.getBoundingBox();
    const auto& store = component->getObjects().undoStore();

    // Outside the picture, where no item lies: nothing stays selected.
    click (at ({ -20.0f, -20.0f }));
    EXPECT_FALSE (object->isSelected());
    EXPECT_FALSE (paper->isSelected());

    // On the object: its layer alone is selected, nothing moves.
    const auto centre = item.center;
    const int steps = store.getPosition();
    click (at (centre));
    EXPECT_TRUE (object->isSelected());
    EXPECT_FALSE (paper->isSelected());
    ASSERT_NE (component->getObjects().layerControls().getControls(), nullptr);
    EXPECT_EQ (&component->getObjects().layerControls().getControls()->getLayer(), object);
    EXPECT_EQ (item.center, centre);

    // A click on the selected object keeps it where it is, as no edit.
    click (at (centre));
    EXPECT_TRUE (object->isSelected());
    EXPECT_EQ (item.center, centre);
    EXPECT_EQ (store.getPosition(), steps);

    // A drag from its middle moves it by the pointer's way: one undo step.
    const SxFloatPoint by ((box.right - box.left) * 0.25f, (box.bottom - box.top) * 0.2f);
    settleUntilIdle();
    const auto from = at (centre);
    lumetra::test::movePointerTo (component->localPointToGlobal (from));
    lumetra::test::sendMouse (*component, from, false);
    lumetra::test::sendMouse (*component, from, true);
    for (int i = 1; i <= 5; ++i)
    {
        lumetra::test::sendMouse (*component, at ({ centre.x + by.x * (float) i / 5.0f, centre.y + by.y * (float) i / 5.0f }), true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    lumetra::test::sendMouse (*component, at ({ centre.x + by.x, centre.y + by.y }), false);
    settleUntilIdle();
    const float pixel = 1.5f / std::max (0.01f, canvas.imageToView ({ 1.0f, 0.0f }).x - canvas.imageToView ({ 0.0f, 0.0f }).x);
    EXPECT_NEAR (item.center.x, centre.x + by.x, pixel + 0.5f);
    EXPECT_NEAR (item.center.y, centre.y + by.y, pixel + 0.5f);
    EXPECT_EQ (store.getPosition(), std::min (steps + 1, SxUndo::capacity - 1));
    EXPECT_TRUE (object->isSelected());
}
} // namespace
