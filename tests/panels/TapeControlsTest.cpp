// The tape layer's controls: found by the layer's class name, the page's
// controls bound to the layer, and every change ending in an undo step and
// a render.
#include "panels/tape/TapeControls.h"

#include "layers/document/Document.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tests/support/LayerStackSupport.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

namespace
{
struct TapeHost : LayerControlsHost
{
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool*) override {}
    void setControlsTitle (const juce::String& t) override { title = t; }
    juce::String title;
};

// Undo steps and renders are counted apart, so a change that is recorded but not drawn, or the
// reverse, shows up.
struct Main : Document
{
    void layerChanged() override { ++changes; }
    void renderRequested (bool, const SxFloatRect*) override { ++renders; }
    int changes = 0, renders = 0;
};

// A tape layer in a stack over a 200 x 100 photo, with its controls built.
struct TapeFixture
{
    // The preview is set before the photo layer that is built from it, and the registration runs
    // before create looks the layer up. None of this may record a change or ask for a render: the
    // tests expect both counts at 1 after a single action.
    TapeFixture()
    {
        main.setPreview (sxMakeRef<SxImageRgbaBytes> (200, 100));
        main.startPhotoLayer (main.getPreview());
        tape = &lumetra::test::appendToStack (manager, lumetra::test::makeLayer<TapeEffect> (main));

        registerTapeControls();
        controls = LayerControlsRegistry::create (*tape, host);
        controls->createControls();
    }

    // Searches the first page depth first, the page itself included, and returns the first
    // component of that name, or null if there is none. It needs at least one page, which
    // createControls has built by then.
    juce::Component* find (const juce::String& name) const
    {
        // A std::function rather than auto, because the lambda calls itself by name through the
        // reference capture.
        std::function<juce::Component* (juce::Component*)> search = [&] (juce::Component* c) -> juce::Component* {
            if (c->getName() == name)
                return c;
            for (auto* child : c->getChildren())
                if (auto* found = search (child))
                    return found;
            return nullptr;
        };
        return search (controls->getTabPages().front());
    }

    Main main;
    TapeHost host;
    LayerManager& manager = main.getLayerManager();
    TapeEffect* tape = nullptr;
    std::unique_ptr<LayerControls> controls;
};
} // namespace

TEST (TapeControls, FoundByClassNameWithOnePage)
{
    TapeFixture f;
    auto* controls = dynamic_cast<TapeControls*> (f.controls.get());
    ASSERT_NE (controls, nullptr);
    EXPECT_EQ (&controls->getTape(), f.tape);
    ASSERT_EQ (f.controls->getTabPages().size(), 1u);
    EXPECT_EQ (f.controls->getTabPages().front()->title, "Adjust");
    EXPECT_EQ (f.host.title, "Tape Layer");
    EXPECT_TRUE (f.controls->hasScrollingPanel());

    for (auto* name : { "tapeStyleSegmentController", "ripColorSlider", "serrationSlider", "textureStrengthSlider",
                        "wrinkleSlider", "wrinkleScaleSlider", "variationSlider" })
        EXPECT_NE (f.find (name), nullptr) << name;
}

TEST (TapeControls, ControlsShowAndWriteTheLayer)
{
    TapeFixture f;
    f.tape->tapeStyle = 2;
    f.tape->serration = 0.3f;
    // The fields were written behind the controls' back; this call brings the widgets up to date,
    // and it must not count as a change itself.
    f.controls->updateControls();

    auto* style = dynamic_cast<SxLabelSegmentController*> (f.find ("tapeStyleSegmentController"));
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (style->selectedIndex, 2);
    auto* serration = dynamic_cast<SxLabelSlider*> (f.find ("serrationSlider"));
    ASSERT_NE (serration, nullptr);
    // The layer holds a float: 0.3f read as a double is about 0.30000001, so an exact comparison
    // with 0.3 would fail.
    EXPECT_NEAR (serration->slider->getValue(), 0.3, 1e-6);

    // Picking "Cloth" writes the style, records an undo step and renders.
    f.tape->setNeedsRender (false);
    // The handler is called directly, as a click on the fourth segment would end up doing. The
    // style was 2 and the render flag was cleared just above, so both new values can come from
    // this call alone.
    style->segmentChanged (3, style->getRow());
    EXPECT_EQ (f.tape->tapeStyle, 3);
    EXPECT_EQ (f.main.changes, 1);
    EXPECT_EQ (f.main.renders, 1);
    EXPECT_TRUE (f.tape->needsRender());
}

// The options' buttons; the main placement tool moves and resets the strip
// through the window's own answers for it (the tool wiring's tests).
TEST (TapeControls, Buttons)
{
    struct Case
    {
        const char* button;
        std::function<void (TapeFixture&)> check;
    };
    const Case cases[] = {
        { "resetToolButton", [] (TapeFixture& f) { EXPECT_TRUE (f.tape->pointMasks.empty()); } },
        { "removeLightButton",
          [] (TapeFixture& f) {
              // A failed ASSERT leaves this lambda, not the test, so the counts after the check
              // are still compared.
              ASSERT_EQ (f.tape->getShading().lights.size(), 1);
              EXPECT_TRUE (f.tape->getShading().lights[0]->selected);
          } },
        { "resetLightsButton", [] (TapeFixture& f) { EXPECT_EQ (f.tape->pointMasks.size(), 1u); } }, // an undo step only
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        // A new fixture for each button starts the counts at 0 and keeps one button's edits out of
        // the next case.
        TapeFixture f;
        // One cut path gives one mask: the tool reset has to empty the list, while the lights'
        // reset has to leave its size at 1.
        f.tape->addCutPath ({ { 10, 10 }, { 60, 10 }, { 60, 60 } });
        f.tape->getShading().addLight (new SxLight());
        juce::TextButton button (c.button);
        button.setName (c.button);
        // The button is not on the page, so the handler has to go by its name.
        f.controls->controlChanged (&button);
        c.check (f);
        // Exactly one of each, also for a button that leaves the masks alone. The path and the
        // light added above must not count.
        EXPECT_EQ (f.main.changes, 1);
        EXPECT_EQ (f.main.renders, 1);
    }
}
