// The layer controls flow on its own: stub layers whose controls (made by a
// registered test factory) count their builds and refuse one tool, a host
// without a canvas, and an owner that records what the window is told.

#include "app/flows/LayerControlsFlow.h"
#include "layers/text/RipTextLayer.h"
#include "panels/layers/LayerControls.h"
#include "panels/text/RipTextControls.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/support/LayerStackSupport.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

namespace
{
// The stub layers are built with this name and the factory is registered under it, which is how
// showing a stub ends up making a CountingControls.
constexpr const char* testClassName = "LayerControlsFlowTestLayer";

// Controls still alive are built minus dropped. The counting sits in createControls and
// destroyControls, so constructing a CountingControls alone changes nothing.
struct Counts
{
    int built = 0, dropped = 0;
};

// The controls are made inside a factory that captures nothing, so their tallies need a place
// outside the fixture. Being static, they outlive each test, and the fixture zeroes them.
Counts& counts()
{
    static Counts c;
    return c;
}

// Hands out a reference to the pointer, so a test sets the refused tool by assigning to the call.
// Null, the starting value, matches no real tool.
SxTool*& refusedTool()
{
    static SxTool* tool = nullptr;
    return tool;
}

class CountingControls : public LayerControls
{
public:
    using LayerControls::LayerControls;
    void createControls() override
    {
        LayerControls::createControls();
        ++counts().built;
    }
    void destroyControls() override
    {
        ++counts().dropped;
        LayerControls::destroyControls();
    }
    bool canUseTool (SxTool* tool) override { return tool != refusedTool(); }
};

struct NoCanvasHost : LayerControlsHost
{
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
};

// Stands in for the window. The pointers in told may outlive the controls they name, so they are
// only ever compared, never followed.
struct RecordingControlsOwner : LayerControlsFlowOwner
{
    explicit RecordingControlsOwner (LayerManager& s) : stack (s) {}
    LayerControlsHost& getControlsHost() override { return host; }
    LayerManager* getLayerManager() override { return &stack; }
    bool buildsLayerTools() override { return true; }
    // Switched on by a test to make the flow show nothing even though one layer is selected.
    bool showsNoControls() override { return replay; }
    void layerControlsChanged (LayerControls* controls) override { told.add (controls); }

    LayerManager& stack;
    NoCanvasHost host;
    bool replay = false;
    juce::Array<LayerControls*> told;
};

// The photo and two layers of the test class.
struct LayerControlsOnTheirOwn : ::testing::Test
{
    LayerControlsOnTheirOwn()
    {
        // The fixture is constructed anew for every test, but a static's initialiser runs once per
        // process, so the factory is registered a single time.
        static const bool registered = []
        {
            LayerControlsRegistry::add (testClassName, [] (Layer& layer, LayerControlsHost& host)
                                        { return std::make_unique<CountingControls> (layer, host); });
            return true;
        }();
        (void) registered;
        counts() = {};
    }

    // The refused tool is a local of the test body, gone by now; clearing the pointer keeps it
    // from dangling into the next test.
    ~LayerControlsOnTheirOwn() override { refusedTool() = nullptr; }

    // The lambda fills the vector by push_back because unique_ptr cannot be copied out of a braced
    // initialiser list.
    layertest::Stack stack { [] {
        std::vector<std::unique_ptr<layertest::StubLayer>> layers;
        layers.push_back (std::make_unique<layertest::StubLayer> (testClassName, false));
        layers.push_back (std::make_unique<layertest::StubLayer> (testClassName, false));
        return layers;
    }() };
    RecordingControlsOwner owner { stack.manager };
    // Declared last because it refers to the owner, which refers to the stack; members are
    // destroyed in reverse, so the flow goes first.
    LayerControlsFlow flow { owner };
};
} // namespace

TEST_F (LayerControlsOnTheirOwn, TheControlsFollowTheOneSelectedLayer)
{
    auto* first = stack.stubs[0];
    auto* second = stack.stubs[1];

    stack.manager.selectLayer (first, true);
    flow.syncToSelection();
    ASSERT_NE (flow.getControls(), nullptr);
    EXPECT_EQ (&flow.getControls()->getLayer(), first);
    EXPECT_EQ (flow.getTitle(), "ADJUST : " + first->getTypeName());
    // A single entry: with no earlier controls to let go of, no null comes before the new ones.
    EXPECT_EQ (owner.told, juce::Array<LayerControls*> (flow.getControls()));

    // The same selection keeps the controls it has.
    auto* shown = flow.getControls();
    flow.syncToSelection();
    EXPECT_EQ (flow.getControls(), shown);
    EXPECT_EQ (counts().built, 1);

    struct Case
    {
        const char* label;
        std::function<void()> select;
        Layer* expected;
    };
    // With true the layer is selected alone, with false it joins the selection. So the second case
    // leaves two layers selected, which gives no controls.
    const Case cases[] = {
        { "another layer", [&] { stack.manager.selectLayer (second, true); }, second },
        { "two layers", [&] { stack.manager.selectLayer (second, false); }, nullptr },
        { "the photo", [&] { stack.manager.selectLayer (stack.photo, true); }, nullptr },
        { "none", [&] { stack.manager.deselectAllBut (nullptr, true); }, nullptr },
        { "a replay", [&] { stack.manager.selectLayer (first, true); owner.replay = true; }, nullptr },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Every case starts again from the first layer alone with its controls up, and told is
        // cleared afterwards so that it holds only what the case itself causes.
        stack.manager.selectLayer (first, true);
        owner.replay = false;
        flow.syncToSelection();
        owner.told.clear();

        c.select();
        flow.syncToSelection();
        EXPECT_EQ (flow.getLayer(), c.expected);
        EXPECT_EQ (flow.getControls() != nullptr, c.expected != nullptr);
        // The window let go of the old pages before they went.
        ASSERT_FALSE (owner.told.isEmpty());
        EXPECT_EQ (owner.told[0], nullptr);
    }
    // Building only on a change of layer gives six builds: the first layer, the second, then the
    // first again before each of the four remaining cases. The replay case ends without controls,
    // so six drops must match.
    EXPECT_EQ (counts().dropped, counts().built - (flow.getControls() != nullptr ? 1 : 0));
}

TEST_F (LayerControlsOnTheirOwn, ALayerThatGoesTakesOnlyItsOwnControlsAndTheyMayRefuseATool)
{
    SxTool refused ("refused"), other ("other");
    refusedTool() = &refused;

    EXPECT_FALSE (flow.refusesTool (&refused, nullptr)); // no controls: nothing refused

    // Shows the layer directly; the selection plays no part in this test.
    flow.show (stack.stubs[0]);
    EXPECT_TRUE (flow.refusesTool (&refused, nullptr));
    EXPECT_FALSE (flow.refusesTool (&refused, &refused)); // already the active one
    EXPECT_FALSE (flow.refusesTool (&other, nullptr));
    EXPECT_FALSE (flow.refusesTool (nullptr, &other));

    // The controls belong to the first stub, so the second one going must leave them alone.
    flow.layerGoes (*stack.stubs[1]);
    EXPECT_NE (flow.getControls(), nullptr);
    flow.layerGoes (*stack.stubs[0]);
    EXPECT_EQ (flow.getControls(), nullptr);
    EXPECT_EQ (flow.getLayer(), nullptr);
    EXPECT_EQ (counts().dropped, 1);
}

TEST (LayerControlsFlowPlace, ControlsBuiltAnewUnderKeepPlaceOpenWhereThePanelWasScrolled)
{
    registerTextControls();
    layertest::Stack stack ({});
    auto& text = lumetra::test::appendToStack (stack.manager, std::make_unique<RipTextLayer>());
    // This override replaces the recording one, so told stays empty here. The pages need a limited
    // height, or there would be nothing to scroll.
    struct SizingOwner : RecordingControlsOwner
    {
        using RecordingControlsOwner::RecordingControlsOwner;
        // The window gives the pages the panel's height.
        void layerControlsChanged (LayerControls* controls) override
        {
            // Null arrives when the controls go away, and then there are no pages to size.
            if (controls != nullptr)
                for (auto* page : controls->getTabPages())
                    page->setBounds (0, 0, 256, 120);
        }
    } owner { stack.manager };
    LayerControlsFlow flow { owner };

    // Looks the scroller up on each call, since every rebuild replaces the pages and a stored
    // pointer would be left behind.
    const auto scrollerOf = [&flow] { return flow.getControls()->getTabPages().front()->getScroller(); };
    flow.show (&text);
    ASSERT_NE (scrollerOf(), nullptr);
    scrollerOf()->setViewPosition (0, 90);
    // If the content were too short to scroll, the position would stay at 0 and the checks below
    // would prove nothing.
    ASSERT_EQ (scrollerOf()->getViewPosition().getY(), 90) << "the panel does not scroll";

    {
        // An undo: the controls go and come back for the layer at its place.
        const LayerControlsFlow::KeepPlace keep (&flow);
        flow.show (&text);
        EXPECT_EQ (scrollerOf()->getViewPosition().getY(), 90);
    }
    // Any other way the controls are built, they open at the top.
    flow.show (&text);
    // The keeper's scope has ended, so this rebuild of the same layer starts from 0 instead of 90.
    EXPECT_EQ (scrollerOf()->getViewPosition().getY(), 0);
}
