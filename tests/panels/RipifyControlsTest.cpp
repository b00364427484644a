/*
 * Builds the paper layer's side panel on a real layer, with a fake host and a fake document around
 * it, and checks how controls and layer fields act on each other. A change starts at a slider, a
 * segment click or a direct call of controlChanged, writes the layer and ends in the document's
 * layerChanged, which the fake counts. Most tests set that count to zero first and then compare it
 * with an exact number. The panel is created through the registry, so its type must be registered
 * before it is built. A derived panel at the end checks the hooks for further pages, rows and
 * control names.
 */
#include "panels/paper/RipifyControls.h"

#include "core/images/SxImageRgbaBytes.h"
#include "layers/document/Document.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tests/support/FindComponent.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxCustomImageComponent.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutController.h"
#include "widgets/SxSlider.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Offers no tools and no canvas, and keeps the last title and active tool it is given so that
// tests can read them.
struct FakeHost : LayerControlsHost
{
    juce::Array<SxTool*> getGlobalTools() override { return {}; }
    SxTool* getPanTool() override { return nullptr; }
    void setActiveTool (SxTool* tool) override { activeTool = tool; }
    GenericAppDocument* getDocumentCanvas() override { return nullptr; }
    void setControlsTitle (const juce::String& t) override { title = t; }

    SxTool* activeTool = nullptr;
    juce::String title;
};

// A document with a 400 x 300 preview, counting the undo states asked for.
struct FakeDocument : Document
{
    FakeDocument() { setPreview (sxMakeRef<SxImageRgbaBytes> (400, 300)); }
    // Overrides the layer's report with a plain counter, so one finished edit must raise it by
    // exactly one.
    void layerChanged() override { ++changes; }

    int changes = 0;
};

using lumetra::test::findByName;

class RipifyControlsTest : public ::testing::Test
{
protected:
    // Registration comes before build, since the registry creates the panel, and the layer gets
    // its callback first so that changes made through the panel reach the counter.
    void SetUp() override
    {
        registerPaperControls();
        layer.setCallback (&document);
        build();
    }

    // Replacing controls destroys the previous panel, so paper and page are fetched anew here, and
    // pointers a test took from the old panel must not be used afterwards. A failed assertion
    // returns from this function only, not from the test that called it.
    void build()
    {
        controls = LayerControlsRegistry::create (layer, host);
        paper = dynamic_cast<RipifyControls*> (controls.get());
        ASSERT_NE (paper, nullptr);
        // With no animation time a row reaches its shown or hidden state at once, so tests can
        // read it straight after an update.
        paper->visibilityAnimationMs = 0;
        paper->createControls();
        ASSERT_EQ (paper->getTabPages().size(), 1u);
        page = paper->getTabPages().front();
    }

    // A change that reports through the handler, from a clean layer.
    void report (juce::Component* control)
    {
        // Clearing both marks lets a test compare the count with 1 or 0, whatever happened earlier
        // in the same test.
        layer.setNeedsRender (false);
        document.changes = 0;
        paper->controlChanged (control);
    }

    // Asks the layout controller instead of the component, because hiding a row is the layout's
    // doing.
    bool shown (juce::Component* c) { return SxLayoutController::isShown (c); }

    // Members are destroyed in reverse order: the panel first, then the layer it edits, then the
    // document the layer reports to, and the host last.
    FakeHost host;
    FakeDocument document;
    Ripify layer;
    std::unique_ptr<LayerControls> controls;
    RipifyControls* paper = nullptr;
    SxMainTabComponent* page = nullptr;
};
} // namespace

TEST_F (RipifyControlsTest, PanelIsTitledAndHasOneScrollingAdjustPage)
{
    EXPECT_EQ (host.title, "Paper Layer");
    EXPECT_EQ (page->title, "Adjust");
    EXPECT_TRUE (page->scrollable);
    EXPECT_TRUE (paper->hasScrollingPanel());
    EXPECT_EQ (paper->getNumTabPages(), 1);
}

TEST_F (RipifyControlsTest, SlidersCarryTheirCaptionsTooltipsAndFields)
{
    struct Case
    {
        const char* name;
        const char* caption;
        const char* tooltip;
        // A pointer to member lets one loop read the right field of the layer for each slider.
        float Ripify::*field;
    };
    // Control names do not always match their fields: ripColorSlider writes ripWidth and
    // variationSlider writes seed. The table pins these pairs down.
    const Case cases[] = {
        { "ripColorSlider", "Edge Width", "Increases the width of the edge.", &Ripify::ripWidth },
        { "variationSlider", "Edge Variation", "Changes the look of the edge.", &Ripify::seed },
        { "ripRoughnessSlider", "Edge Roughness", "Smoothes out the edge.", &Ripify::ripSmoothing },
        { "ripFibersSlider", "Edge Fibers", "Adds more fiber filament to the edge.", &Ripify::ripFiberAmount },
        { "fiberLengthSlider", "Fiber Length", "Increases the length of the fiber.", &Ripify::ripFiberLength },
        { "curlSlider", "Edge Curl", "Adds a horizontal curl to the image or paper.", &Ripify::curl },
        { "wrinkleSlider", "Wrinkle", "Adds wrinkle to the surface.", &Ripify::wrinkle },
        { "paperTintSlider", "Paper Tint", "Replaces the paper color with a new one.", &Ripify::paperTintStrength },
        { "ripBumpMaskImageListSlider", "Surface Texture", "Applies texture and changes the strength.",
          &Ripify::ripBumpMaskStrength },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* control = dynamic_cast<SxSlider*> (findByName (*page, c.name));
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->slider->getTooltip(), c.tooltip);
        // The caption is reached differently in each of the three slider types. A slider of none
        // of them leaves the string empty and fails the comparison below.
        juce::String caption;
        if (auto* label = dynamic_cast<SxLabelSlider*> (control))
            caption = label->caption->getText();
        else if (auto* chip = dynamic_cast<SxColorChipSelectionSlider*> (control))
            caption = chip->getCaption()->getText();
        else if (auto* list = dynamic_cast<SxLabelImageListSlider*> (control))
            caption = list->getCaption()->getText();
        EXPECT_EQ (caption, c.caption);

        // Moving the slider writes the field and ends in an undo state.
        // (The random first value decides which way, so that it changes.)
        const double moved = layer.*(c.field) < 0.5f ? 0.83 : 0.17;
        // A field at 0.3 moves to 0.83 and one at 0.7 moves to 0.17, so the step is at least 0.33.
        // That matters because a JUCE slider sends no notification when its value stays the same.
        document.changes = 0;
        // The synchronous notification runs the listeners before setValue returns, so the field
        // and the count can be checked on the next lines.
        control->slider->setValue (moved, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (layer.*(c.field), (float) moved);
        EXPECT_EQ (document.changes, 1);
    }

    EXPECT_EQ (paper->paperTintSlider->getChip()->getTooltip(), "The color that will replace the paper color.");

    // The background row's three boxes share one place; each is named and captioned.
    EXPECT_EQ (paper->customImageBox->getName(), "customImageComponent");
    EXPECT_EQ (paper->customImageBox->getCaption()->getText(), "Custom Paper");
    EXPECT_EQ (paper->backgroundColorChip->getName(), "backgroundColorChip");
    EXPECT_EQ (paper->backgroundColorChip->caption->getText(), "Background Color");
    EXPECT_EQ (paper->backgroundTextureList->getName(), "backgroundTextureImageList");
    EXPECT_EQ (paper->backgroundTextureList->getCaption()->getText(), "Background Textures");
    EXPECT_EQ (paper->backgroundTextureList->getImageList()->title, "Background");
    EXPECT_EQ (paper->backgroundTextureList->getImageList()->columnCount, 2);
    EXPECT_EQ (paper->surfaceTextureSlider->getImageList()->title, "Texture");
    EXPECT_EQ (paper->imageStyleController->getWidth(), 180);
    // The parents' bounds are compared, not those of the boxes, so the boxes themselves may differ
    // in size.
    for (auto* box : { (juce::Component*) paper->customImageBox, (juce::Component*) paper->backgroundColorChip,
                       (juce::Component*) paper->backgroundTextureList })
        EXPECT_EQ (box->getParentComponent()->getBounds(), paper->customImageBox->getParentComponent()->getBounds());
}

TEST_F (RipifyControlsTest, SegmentControllersCarryTheirSegmentsAndTooltips)
{
    auto* edge = paper->ripStyleController;
    ASSERT_NE (edge, nullptr);
    EXPECT_EQ (edge->getName(), "ripStyleSegmentController");
    EXPECT_EQ (edge->getCaption()->getText(), "Edge Style");
    EXPECT_EQ (edge->getRow()->getTitles(), juce::StringArray ({ "Rip", "Border", "Cut", "None" }));
    EXPECT_EQ (edge->getRow()->getSegment (0)->getTooltip(), "Changes edge to a rip");
    EXPECT_EQ (edge->getRow()->getSegment (2)->getTooltip(), "Changes edge to a rough scissor cut");

    auto* background = paper->imageStyleController;
    ASSERT_NE (background, nullptr);
    EXPECT_EQ (background->getName(), "imageStyleSegmentController");
    EXPECT_EQ (background->getCaption()->getText(), "Background Style");
    // Asserted rather than expected, since the loop below indexes the segments and the tooltips up
    // to 2.
    ASSERT_EQ (background->getRow()->getNumSegments(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (background->getRow()->getSegment (i)->getTooltip(), RipifyControls::backgroundStyleTooltips()[i]);
    // The colour style's tip reads as the tape's and the text's colour tips do.
    EXPECT_EQ (background->getRow()->getSegment (1)->getTooltip(),
               "Changes the background to a solid color. Select the box to bring up the color picker.");

    // The fourth segment shows only while the document has its own photo.
    document.setPhoto (sxMakeRef<SxImageRgbaBytes> (64, 32));
    // The photo is set before the panel is built again, because the segments are made along with
    // the controls. The edge and background pointers above belong to the old panel from here on.
    build();
    ASSERT_EQ (paper->imageStyleController->getRow()->getNumSegments(), 4);
    EXPECT_TRUE (paper->imageStyleController->getRow()->getSegment (3)->getTooltip().startsWith ("Flags the image"));
}

TEST_F (RipifyControlsTest, RowsShowOnlyForTheStylesThatUseThem)
{
    // The first two numbers are the styles to set; each flag says whether the control or controls
    // it stands for must show.
    struct Case
    {
        int ripStyle, imageStyle;
        bool fibres, variation, width, tint, imageBox, chip, textures;
    };
    // Edge styles count Rip, Border, Cut, None from 0. In the row 3, 2 the edge is None, so
    // fibres, variation and width are hidden, while background style 2 brings the tint and the
    // texture list.
    const Case cases[] = {
        { 0, 0, true, true, true, false, true, false, false },
        { 1, 1, false, false, true, false, false, true, false },
        { 2, 2, false, false, true, true, false, false, true },
        { 3, 2, false, false, false, true, false, false, true },
        { 0, 3, true, true, true, false, false, false, false },
    };

    // The fixture builds the panel without the layer's tools, so a bare tool with the expected
    // name stands in for the move tool.
    paper->addTool (std::make_unique<SxTool> ("moveImageTool"));
    auto* moveTool = paper->getTools().getFirst();

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ripStyle) + "/" + juce::String (c.imageStyle));
        layer.ripStyleMode = c.ripStyle;
        layer.imageStyleMode = c.imageStyle;
        // The styles are written straight into the layer, which tells the panel nothing, so both
        // updates are called by hand.
        paper->updateControlStates();
        paper->updateControls();

        EXPECT_EQ (shown (paper->fibersSlider), c.fibres);
        EXPECT_EQ (shown (paper->fiberLengthSlider), c.fibres);
        // Variation and roughness share one flag, as the two fibre sliders do above: each pair
        // shows or hides together.
        EXPECT_EQ (shown (paper->variationSlider), c.variation);
        EXPECT_EQ (shown (paper->roughnessSlider), c.variation);
        EXPECT_EQ (shown (paper->edgeWidthSlider), c.width);
        EXPECT_EQ (shown (paper->paperTintSlider), c.tint);
        // These three share one place in the layout, so the visibility of each box is checked
        // instead of that of a row.
        EXPECT_EQ (paper->customImageBox->isVisible(), c.imageBox);
        EXPECT_EQ (paper->backgroundColorChip->isVisible(), c.chip);
        EXPECT_EQ (paper->backgroundTextureList->isVisible(), c.textures);

        // The picture can be moved in styles 0 and 3, where there is one; the colour and texture
        // styles switch the tool off.
        EXPECT_EQ (moveTool->isEnabled(), c.imageStyle == 0 || c.imageStyle == 3);

        // Free-form placement in the colour and paper styles only.
        EXPECT_EQ (layer.getBackgroundItem().isFreeFormAspect, c.imageStyle == 1 || c.imageStyle == 2);
    }
}

TEST_F (RipifyControlsTest, HandlerEndsEveryChangeInAnUndoStateAndRender)
{
    layer.pointMasks.resize (2);
    // A bare component with the right name is enough, because the handler goes by the name of the
    // control it is given.
    juce::Component resetPaths;
    resetPaths.setName ("resetToolButton");
    report (&resetPaths);
    EXPECT_TRUE (layer.pointMasks.empty());
    EXPECT_EQ (document.changes, 1);
    EXPECT_TRUE (layer.needsRender());

    // The light tool's shadow box switches the layer's shadows.
    SxCheckbox shadows ("lightToolShadowsCheckbox", "Render Shadows", nullptr);
    // Set before the report, since the handler reads the box's state when it is called.
    shadows.setChecked (false);
    report (&shadows);
    EXPECT_FALSE (layer.getShading().shadowsEnabled);
    EXPECT_EQ (document.changes, 1);

    juce::Component light;
    light.setName ("resetLightButton");
    // The extra light makes the reset visible: afterwards exactly one light may remain, selected
    // and at its default azimuth.
    layer.getShading().addLight (std::make_unique<SxLight>());
    report (&light);
    ASSERT_EQ (layer.getShading().lights.size(), 1);
    EXPECT_TRUE (layer.getShading().lights[0]->selected);
    EXPECT_FLOAT_EQ (layer.getShading().lights[0]->azimuth, -0.375f);
    EXPECT_EQ (document.changes, 1);

    juce::Component crease;
    crease.setName ("creaseResetButton");
    // The segments and their data are parallel lists, so the reset has to empty both or their
    // indices would no longer match.
    layer.manualSegmentData.resize (3);
    layer.manualSegments.resize (3);
    report (&crease);
    EXPECT_TRUE (layer.manualSegmentData.empty());
    EXPECT_TRUE (layer.manualSegments.empty());

    // The torn-path mode only stores its value: no undo state, no render.
    juce::Component mode;
    // The layer is clean and the count zero before this report, so both checks would catch a mode
    // change that went through the normal ending.
    mode.setName ("ripControlSegmentController");
    report (&mode);
    EXPECT_EQ (document.changes, 0);
    EXPECT_FALSE (layer.needsRender());

    // An edge-style click writes the style and hides the rows it does not use.
    layer.setNeedsRender (false);
    // Cleared by hand, because the click below goes through segmentChanged and not through report.
    document.changes = 0;
    paper->ripStyleController->segmentChanged (3, paper->ripStyleController->getRow());
    EXPECT_EQ (layer.ripStyleMode, 3);
    EXPECT_EQ (document.changes, 1);
    EXPECT_FALSE (shown (paper->edgeWidthSlider));
}

TEST_F (RipifyControlsTest, BackgroundStyleChangesFitThePlacement)
{
    auto& background = layer.getBackgroundItem();
    auto& sheet = layer.getRipItem();

    // Colour: the picture takes the sheet's placement, free-form.
    sheet.center = { 120.0f, 80.0f };
    sheet.scale = { 90.0f, 60.0f };
    sheet.orientation = 0.25;
    // The placement fields are written directly, so update has to follow before the sheet is used.
    sheet.update();
    layer.imageStyleMode = 1;
    report (paper->imageStyleController);
    EXPECT_FLOAT_EQ (background.center.x, 120.0f);
    EXPECT_FLOAT_EQ (background.scale.y, 60.0f);
    EXPECT_DOUBLE_EQ (background.orientation, 0.25);
    EXPECT_TRUE (background.isFreeFormAspect && sheet.isFreeFormAspect);
    EXPECT_EQ (document.changes, 1);

    // The document's photo (2:1) inside a 100 x 100 placement, keeping the
    // half-diagonal; the sheet follows.
    document.setPhoto (sxMakeRef<SxImageRgbaBytes> (200, 100));
    // Half the diagonal of 100 x 100 is the root of 50 x 50 + 50 x 50 = 5000, about 70.7. A 2:1
    // picture with the same half-diagonal is about 126.5 x 63.2.
    background.scale = { 100.0f, 100.0f };
    background.update();
    layer.imageStyleMode = 3;
    report (paper->imageStyleController);
    // Checked as a ratio and a half-diagonal, which together fix both sides without naming them.
    EXPECT_NEAR (background.scale.x / background.scale.y, 2.0f, 1e-4f);
    const float halfDiagonal = std::sqrt (background.scale.x * background.scale.x / 4.0f
                                          + background.scale.y * background.scale.y / 4.0f);
    EXPECT_NEAR (halfDiagonal, std::sqrt (5000.0f), 1e-2f);
    EXPECT_FALSE (background.isFreeFormAspect);
    // The sheet takes the picture's new scale, the reverse of the colour style above, where the
    // picture took the sheet's.
    EXPECT_FLOAT_EQ (sheet.scale.x, background.scale.x);
}

TEST_F (RipifyControlsTest, ImageBoxAnswersSwitchToColourWithoutAPicture)
{
    layer.imageStyleMode = 0;
    // The layer has no picture yet, so cancelling must not leave it in the image style with
    // nothing to show.
    paper->imageSelectionCancelled();
    EXPECT_EQ (layer.imageStyleMode, 1);
    EXPECT_EQ (paper->imageStyleController->getRow()->getSelectedIndex(), 1);

    // A chosen picture becomes the background (a copy) with an undo state.
    SxImageRgbaBytes picture (30, 10);
    document.changes = 0;
    // The cancel above has switched the layer to colour, so the image style is set again before a
    // picture is chosen.
    layer.imageStyleMode = 0;
    paper->imageChosen (&picture, juce::File());
    ASSERT_NE (layer.getBackgroundImage(), nullptr);
    EXPECT_EQ (layer.getBackgroundImage()->width, 30);
    EXPECT_EQ (document.changes, 1);

    // With a picture a cancelled choice changes nothing; the close button
    // always switches to colour.
    paper->imageSelectionCancelled();
    EXPECT_EQ (layer.imageStyleMode, 0);
    // Unlike a cancel, removing switches the style even though a picture was chosen before.
    paper->imageRemoved();
    EXPECT_EQ (layer.imageStyleMode, 1);
}

TEST_F (RipifyControlsTest, SurfaceTexturePicksStoreTheNameAtTheIndex)
{
    auto* list = paper->surfaceTextureSlider->getImageList();
    ASSERT_NE (list, nullptr);

    document.changes = 0;
    paper->itemChosen (list, 0);
    EXPECT_EQ (layer.ripBumpMaskFileName, "canvas_t");
    // With 18 names, 0 and 17 are the first and the last valid index, so both ends of the range
    // are covered.
    paper->itemChosen (list, 17);
    EXPECT_EQ (layer.ripBumpMaskFileName, "wild_paper_t");
    EXPECT_EQ (document.changes, 2);

    // An index outside the list, or a list that is not ours, changes nothing.
    paper->itemChosen (list, 18);
    paper->itemChosen (list, -1);
    // The index is valid here, so it is the list that must be refused. The name and the count then
    // still stand where the pick of 17 left them.
    paper->itemChosen (nullptr, 0);
    EXPECT_EQ (layer.ripBumpMaskFileName, "wild_paper_t");
    EXPECT_EQ (document.changes, 2);
    EXPECT_EQ (RipifyControls::surfaceTextureNames().size(), 18);
}

TEST_F (RipifyControlsTest, ToolKeysAreNeverConsumedAndDestroyForgetsControls)
{
    // False lets a key travel on to other handlers, both for the tools' keys and for one like X.
    for (int code : { 'L', 'S', 'P', '\\', 'X' })
        EXPECT_FALSE (paper->keyPressed (juce::KeyPress (code)));

    // The panel object lives on after this, so its control pointers must be null rather than point
    // at deleted components.
    paper->destroyControls();
    EXPECT_TRUE (paper->getTabPages().empty());
    EXPECT_EQ (paper->ripStyleController, nullptr);
    EXPECT_EQ (paper->surfaceTextureSlider, nullptr);

    // Built again after a drop, it works as before.
    paper->createControls();
    ASSERT_NE (paper->ripStyleController, nullptr);
}

namespace
{
// What the text and shape controls do: a second page, a row of their own on
// the first page, and their own control names handled before the paper's.
struct DerivedControls : RipifyControls
{
    using RipifyControls::RipifyControls;

    // Two pages make the base call buildPage with index 0 and then 1.
    int getNumTabPages() const override { return 2; }
    juce::String getPanelTitle() const override { return "Derived Layer"; }

    // The base runs first for each index, so page 0 keeps the paper rows and page 1 receives the
    // extra slider.
    void buildPage (int index, SxMainTabComponent& page) override
    {
        RipifyControls::buildPage (index, page);
        if (index == 1)
        {
            page.setName ("Second");
            // The slider writes into own through this pointer, so the member has to live as long
            // as the page does.
            page.addItem (makeSlider ("ownSlider", "Own", &own, "Its own value."), false);
        }
    }

    void addExtraControls (SxMainTabComponent& page) override
    {
        page.addItem (makeSlider ("extraSlider", "Extra", &extra, "An extra value."), false);
    }

    // True claims the control, so the base does not look at its name; false passes it on.
    // skipEnding is left alone, so a claimed change still ends in an undo state.
    bool handleControl (juce::Component& control, bool& skipEnding) override
    {
        if (control.getName() != "ownSlider")
            return false;
        ++ownReports;
        return true;
    }

    float own = 0.0f, extra = 0.0f;
    int ownReports = 0;
};
} // namespace

TEST_F (RipifyControlsTest, DerivedControlsAddPagesRowsAndTheirOwnControls)
{
    // Shares the layer and the host with the fixture's own panel, so the title checked next is the
    // one this second panel has set.
    DerivedControls derived (layer, host);
    derived.createControls();
    EXPECT_EQ (host.title, "Derived Layer");
    ASSERT_EQ (derived.getTabPages().size(), 2u);
    EXPECT_EQ (derived.getTabPages()[0]->title, "Adjust");
    EXPECT_EQ (derived.getTabPages()[1]->title, "Second");
    EXPECT_NE (derived.ripStyleController, nullptr);
    EXPECT_NE (findByName (*derived.getTabPages()[0], "extraSlider"), nullptr);

    auto* own = dynamic_cast<SxSlider*> (findByName (*derived.getTabPages()[1], "ownSlider"));
    ASSERT_NE (own, nullptr);
    document.changes = 0;
    own->slider->setValue (0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (derived.own, 0.9f);
    // One move gives one call of the hook and one undo state: the claimed control still takes the
    // common ending exactly once.
    EXPECT_EQ (derived.ownReports, 1);
    EXPECT_EQ (document.changes, 1);
}
