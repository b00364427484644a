// The tools and panels each kind of layer shows in the program's window,
// reached as a user reaches them: layers added from the layers panel's add
// menu or picked by their row, tools picked in the tool strip or by their
// key, their options clicked, and paths and handles dragged on the canvas
// with the pointer.
//
// - Every kind of layer shows its own tools, in order, with their options,
//   and its own panel.
// - A tape strip is cut, partly put back, lit from elsewhere and reset, and
//   each step shows in the saved picture.
// - The text layer's tool that moves the picture behind the letters works
//   without a torn path.
//
// With LUMETRA_SHOTS set, pictures of the window are written there.

#include "ProductOnTheDesktop.h"

#include "app/window/MainWindowParts.h"
#include "canvas/tools/SxLightTool.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layerlist/LayerItem.h"
#include "panels/paper/RipifyTools.h"
#include "platform/gui/FileDialogs.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{
using canvassession::findNamed;
using canvassession::findSegments;
using Desk = canvassession::ProductOnTheDesktop;
using lumetra::test::keepShot;

using canvassession::pumpMessages;

// The program in its window with a photo open; the paper tools' warning
// is recorded instead of shown.
struct LayerWindow
{
    explicit LayerWindow (int photoWidth = 320, int photoHeight = 240)
        : photo (canvassession::writePhoto (folder.file ("photo.png"), photoWidth, photoHeight))
    {
        previousWarning = RipifyToolClient::showWarning;
        RipifyToolClient::showWarning = [this] (const juce::String& title, const juce::String&) { warnings.add (title); };
        c().openImage (photo, false);
        desk.settle();
    }

    ~LayerWindow() { RipifyToolClient::showWarning = previousWarning; }

    LumetraAppComponent& c() { return desk.c; }
    SxToolTabController& strip() { return *c().getObjects().windowParts().toolStrip; }
    LayerControls* controls() { return c().getObjects().layerControls().getControls(); }
    GenericAppDocument& canvas() { return *c().getCanvas(); }

    // A layer of that type name added as the user adds one: the layers
    // panel's add button, then the type's entry in its menu. The new layer
    // once its first render is over.
    Layer* addFromMenu (const juce::String& typeName)
    {
        auto* panel = c().getObjects().layerController();
        auto* add = panel != nullptr ? findNamed (*panel, "addLayerButton") : nullptr;
        if (add == nullptr)
            return nullptr;
        desk.click (*add);

        // The menu opens in a call-out over the window: its entries carry
        // their type names.
        juce::Component* entry = nullptr;
        for (int i = 0; i < 100 && entry == nullptr; ++i)
        {
            for (int index = 0; entry == nullptr; ++index)
            {
                auto* label = dynamic_cast<juce::Label*> (findNamed (desk.top(), "popovercomboBoxLabel" + juce::String (index)));
                if (label == nullptr)
                    break;
                if (label->getText() == typeName && label->isShowing())
                    entry = label->getParentComponent();
            }
            if (entry == nullptr)
                pumpMessages();
        }
        if (entry == nullptr)
            return nullptr;

        const int before = c().getLayerManager()->getNumLayers();
        desk.click (*entry);
        for (int wait = 0; wait < 200 && c().getFlowTimers().isTimerRunning (timerFirstLayerRender); ++wait)
            pumpMessages();
        desk.settle();
        auto& stack = *c().getLayerManager();
        return stack.getNumLayers() == before + 1 ? stack.getSelectedLayer() : nullptr;
    }

    // A click on the layer's row in the layers panel, between its
    // visibility box and its name.
    void pickRow (Layer& layer)
    {
        auto* row = c().getObjects().layerController()->findRowForLayer (&layer);
        ASSERT_NE (row, nullptr);
        desk.clickAt (c().getLocalPoint (row, juce::Point<int> (50, 22)));
    }

    SxTool* stripTool (const juce::String& name) { return dynamic_cast<SxTool*> (findNamed (strip(), name)); }

    // A click on the tool's button in the strip, unless it is the tool in
    // use already.
    void pickTool (const juce::String& name)
    {
        auto* tool = stripTool (name);
        ASSERT_NE (tool, nullptr) << name << " is not in the tool strip";
        if (! tool->isSelected())
            desk.click (*tool);
        EXPECT_TRUE (tool->isSelected()) << name << " was not taken";
    }

    // A click on a control of the options the strip shows for its tool.
    void clickOption (const juce::String& name)
    {
        auto* options = strip().getOptionsContainer();
        ASSERT_NE (options, nullptr);
        auto* control = findNamed (*options, name);
        ASSERT_NE (control, nullptr) << name << " is not among the tool's options";
        ASSERT_TRUE (control->isShowing()) << name;
        desk.click (*control);
    }

    void clickOptionSegment (const juce::String& rowName, int index)
    {
        auto* options = strip().getOptionsContainer();
        ASSERT_NE (options, nullptr);
        auto* row = findNamed (*options, rowName);
        ASSERT_NE (row, nullptr) << rowName << " is not among the tool's options";
        auto* segments = findSegments (*row);
        ASSERT_NE (segments, nullptr);
        ASSERT_LT (index, segments->getNumSegments());
        desk.click (*segments->getSegment (index));
    }

    // Where a document point of the working picture is in the window.
    juce::Point<int> inWindow (SxFloatPoint documentPoint)
    {
        const auto v = canvas().imageToView (documentPoint);
        return c().getLocalPoint (&canvas(), juce::Point<float> (v.x, v.y)).roundToInt();
    }

    // A press, moves with the button held and a release through the
    // window, at points given in the window's main component.
    void drag (const std::vector<juce::Point<int>>& points)
    {
        auto& top = desk.top();
        const auto at = [&] (juce::Point<int> p) { return top.getLocalPoint (&c(), p); };
        lumetra::test::movePointerTo (c().localPointToGlobal (points.front()));
        lumetra::test::sendMouse (top, at (points.front()), false);
        lumetra::test::sendMouse (top, at (points.front()), true);
        for (size_t i = 1; i < points.size(); ++i)
        {
            lumetra::test::sendMouse (top, at (points[i]), true);
            pumpMessages (2);
        }
        lumetra::test::sendMouse (top, at (points.back()), false);
        desk.settle();
    }

    // A closed loop drawn around a document point.
    void drawLoop (SxFloatPoint centre, float radius)
    {
        std::vector<juce::Point<int>> points;
        for (int i = 0; i <= 48; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::twoPi / 48.0f;
            points.push_back (inWindow ({ centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) }));
        }
        drag (points);
    }

    // The picture saved with Ctrl+S, the save dialog answered with the file.
    juce::Image saveWithKeys (const juce::String& name)
    {
        const auto file = folder.file (name + ".png");
        lumetra::platform::ScriptedFileDialogs dialogs { file };
        desk.press (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0));
        desk.settle();
        return SxImageFormats::loadFrom (file);
    }

    // Scrolls the layer's panel with the wheel over its left margin until
    // the component can be clicked.
    bool scrollIntoView (juce::Component& target)
    {
        auto* page = controls() != nullptr ? controls()->getTabPages().front() : nullptr;
        const auto shows = [this, &target]
        {
            auto* hit = c().getComponentAt (c().getLocalPoint (&target, target.getLocalBounds().getCentre()));
            return hit == &target || target.isParentOf (hit);
        };
        for (int turn = 0; page != nullptr && turn < 20 && ! shows(); ++turn)
        {
            const auto over = desk.top().getLocalPoint (page, juce::Point<int> (2, page->getHeight() / 2));
            desk.top().getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, over.toFloat(),
                                                    juce::Time::currentTimeMillis(), { 0.0f, -0.5f, false, false, false });
            desk.settle();
        }
        return shows();
    }

    documenttest::Folder folder;
    const juce::File photo;
    RecordedAlerts alerts;
    juce::StringArray warnings;
    std::function<void (const juce::String&, const juce::String&)> previousWarning;
    lumetra::test::ProgramPictures pictures; // for the pictures of the window
    Desk desk { Desk::Holder::programWindow };
};

//==============================================================================
// What a panel or an option area shows, told by the component names the
// layers give their controls.

// Every name a layer gives a control of its panel or of a tool's options.
const std::set<juce::String>& controlNames()
{
    static const std::set<juce::String> names {
        // paper
        "ripStyleSegmentController", "ripColorSlider", "variationSlider", "ripRoughnessSlider", "ripFibersSlider",
        "fiberLengthSlider", "curlSlider", "wrinkleSlider", "imageStyleSegmentController", "customImageComponent",
        "backgroundColorChip", "backgroundTextureImageList", "paperTintSlider", "ripBumpMaskImageListSlider",
        // text and shape
        "funStuffUIContainer", "lineSpacingLabel", "lineSpacingSegmentController", "textAlignLabel",
        "componentSegController", "SxRipTextItemTextEditor", "ripTextItemApplyButton", "RipSubLayerTextFontComboBox",
        "ripSpacingSlider", "ripReversedCheckBox", "colorPicker", "imageList",
        // tape
        "tapeStyleSegmentController", "serrationSlider", "textureStrengthSlider", "wrinkleScaleSlider",
        // object
        "depthStrengthSlider", "radiusStrengthSlider",
        // tool options
        "resetToolButton", "ripControlSegmentController", "resetLightButton", "lightToolShadowsCheckbox",
        "creaseResetButton", "removeLightButton",
    };
    return names;
}

// The known names under root in the order the tree holds them, a name that
// repeats its holder's left out (a row's inner parts).
juce::StringArray namesUnder (juce::Component& root)
{
    juce::StringArray found;
    std::function<void (juce::Component&, const juce::String&)> walk = [&] (juce::Component& parent, const juce::String& holder)
    {
        for (auto* child : parent.getChildren())
        {
            auto name = child->getName();
            const bool known = controlNames().count (name) > 0 && name != holder;
            if (known)
                found.add (name);
            walk (*child, known ? name : holder);
        }
    };
    walk (root, {});
    return found;
}

juce::String listed (const juce::StringArray& names) { return "[" + names.joinIntoString (", ") + "]"; }

struct ToolShown
{
    juce::String name;
    juce::StringArray options; // the names in its option area
};

struct LayerKind
{
    const char* typeName; // the add menu's entry; "" for the document's "Background" sheet
    const char* className;
    std::vector<ToolShown> tools;
    juce::StringArray panel;
};

const juce::StringArray paperPanel { "ripStyleSegmentController", "ripColorSlider", "variationSlider",
                                     "ripRoughnessSlider", "ripFibersSlider", "fiberLengthSlider", "curlSlider",
                                     "wrinkleSlider", "imageStyleSegmentController", "customImageComponent",
                                     "backgroundColorChip", "backgroundTextureImageList", "paperTintSlider",
                                     "ripBumpMaskImageListSlider" };

juce::StringArray paperPanelAnd (const juce::StringArray& more)
{
    auto names = paperPanel;
    names.addArray (more);
    return names;
}

const std::vector<ToolShown> globalTools { { "panTool", {} }, { "placementTool", { "resetToolButton" } } };

std::vector<ToolShown> globalToolsAnd (const std::vector<ToolShown>& more)
{
    auto tools = globalTools;
    tools.insert (tools.end(), more.begin(), more.end());
    return tools;
}

const std::vector<ToolShown> paperTools = globalToolsAnd ({
    { "ripTool", { "resetToolButton", "ripControlSegmentController" } },
    { "moveImageTool", {} },
    { "lightTool", { "resetLightButton", "lightToolShadowsCheckbox" } },
    { "creaseTool", { "creaseResetButton" } },
});
} // namespace

//==============================================================================
TEST (LayerToolsInTheWindow, EachKindOfLayerShowsItsOwnToolsOptionsAndPanel)
{
    const LayerKind kinds[] = {
        { "", "Ripify", paperTools, paperPanel },
        { "Text", "RipTextLayer", paperTools,
          paperPanelAnd ({ "funStuffUIContainer", "lineSpacingLabel", "lineSpacingSegmentController", "textAlignLabel",
                           "componentSegController", "SxRipTextItemTextEditor", "ripTextItemApplyButton",
                           "RipSubLayerTextFontComboBox", "ripSpacingSlider", "ripReversedCheckBox", "colorPicker" }) },
        { "Shape", "RipShapeLayer", paperTools, paperPanelAnd ({ "funStuffUIContainer", "imageList" }) },
        { "Tape", "TapeEffect",
          globalToolsAnd ({ { "ripTool", { "resetToolButton", "ripControlSegmentController" } },
                            { "lightTool", { "removeLightButton" } } }),
          { "tapeStyleSegmentController", "ripColorSlider", "serrationSlider", "textureStrengthSlider", "wrinkleSlider",
            "wrinkleScaleSlider", "variationSlider" } },
        { "Object", "RipObjectLayer", globalTools, { "depthStrengthSlider", "radiusStrengthSlider" } },
    };

    LayerWindow w (160, 120);
    for (auto& kind : kinds)
    {
        SCOPED_TRACE (kind.className);
        Layer* layer = nullptr;
        if (juce::String (kind.typeName).isEmpty())
        {
            // The document's own sheet, picked by its row.
            layer = w.c().getLayerManager()->getLayer (1);
            ASSERT_NE (layer, nullptr);
            w.pickRow (*layer);
        }
        else
        {
            layer = w.addFromMenu (kind.typeName);
        }
        ASSERT_NE (layer, nullptr) << "no layer added";
        ASSERT_EQ (layer->getClassName(), kind.className);
        ASSERT_TRUE (layer->isSelected());
        ASSERT_NE (w.controls(), nullptr);
        ASSERT_EQ (&w.controls()->getLayer(), layer);

        // The strip's tools, in order, each with the names of its options.
        juce::StringArray shownTools, expectedTools;
        for (auto& tool : kind.tools)
            expectedTools.add (tool.name);
        for (auto* child : w.strip().getChildren())
            if (auto* tool = dynamic_cast<SxTool*> (child))
                shownTools.add (tool->getName());
        EXPECT_EQ (listed (shownTools), listed (expectedTools)) << "the tool strip";

        for (auto& expected : kind.tools)
        {
            auto* tool = w.stripTool (expected.name);
            if (tool == nullptr)
                continue;
            const auto options = namesUnder (*tool->getToolUIComponent());
            EXPECT_EQ (listed (options), listed (expected.options)) << "the options of " << expected.name;
        }

        // The panel's controls, in order.
        juce::StringArray panel;
        for (auto* page : w.controls()->getTabPages())
            panel.addArray (namesUnder (*page));
        EXPECT_EQ (listed (panel), listed (kind.panel)) << "the panel";
    }
    EXPECT_TRUE (w.warnings.isEmpty()) << w.warnings.joinIntoString ("\n");
    EXPECT_TRUE (w.alerts.shown.isEmpty()) << w.alerts.shown.joinIntoString ("\n");
}

//==============================================================================
namespace
{
// How far apart two saved pictures are where a test looks. Two saves of
// the same document may differ by a level or two of a channel here and
// there: a pixel counts as changed when a channel moved by more than that.
struct Difference
{
    int changed = 0, pixels = 0;

    double changedShare() const { return pixels > 0 ? (double) changed / pixels : 0.0; }
};

Difference differenceWhere (const juce::Image& a, const juce::Image& b, const std::function<bool (float x, float y)>& where)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (! where ((float) x + 0.5f, (float) y + 0.5f))
                continue;
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int dr = std::abs ((int) p.getRed() - (int) q.getRed());
            const int dg = std::abs ((int) p.getGreen() - (int) q.getGreen());
            const int db = std::abs ((int) p.getBlue() - (int) q.getBlue());
            ++d.pixels;
            d.changed += std::max ({ dr, dg, db }) > 3 ? 1 : 0;
        }
    return d;
}

bool anywhere (float, float) { return true; }
} // namespace

// The tape's tools as a user meets them: a loop drawn across the strip with
// the cut tool cuts a piece out of it, a smaller loop drawn in "Restore
// Tape" puts the middle of the piece back, the light's handle dragged
// elsewhere, copied and edited lights it anew, and the light tool's and the
// cut tool's reset buttons bring back the strip as it was. Each step shows
// in the picture saved with Ctrl+S.
TEST (LayerToolsInTheWindow, AStripIsCutRestoredLitAndResetWithItsOwnTools)
{
    LayerWindow w;
    auto* tape = dynamic_cast<TapeEffect*> (w.addFromMenu ("Tape"));
    ASSERT_NE (tape, nullptr);
    const auto untouched = w.saveWithKeys ("untouched");
    ASSERT_TRUE (untouched.isValid());
    const float toSaved = (float) untouched.getWidth() / (float) w.c().getPreviewImage()->width;

    // The loops: one about the strip's middle as wide as the strip, which
    // cuts a piece out of it, and one half as wide that puts the middle of
    // the piece back. Where the test looks, in the saved picture: by the
    // distance from the loops' centre, and inside the strip, away from its
    // edges.
    auto strip = static_cast<SxTransform> (tape->getTapeItem());
    strip.update();
    const auto centre = strip.center;
    const float hole = strip.scale.y, restored = hole * 0.5f;
    const auto inStrip = [strip, toSaved] (float x, float y)
    {
        SxFloatPoint p (x / toSaved, y / toSaved);
        strip.documentToUnit (p);
        return p.x > 0.05f && p.x < 0.95f && p.y > 0.15f && p.y < 0.85f;
    };
    const auto between = [=] (float from, float to, bool stripOnly)
    {
        return [=] (float x, float y)
        {
            const float r = std::hypot (x / toSaved - centre.x, y / toSaved - centre.y);
            return r >= from && r < to && (! stripOnly || inStrip (x, y));
        };
    };

    // The cut tool, in "Cut Tape" mode.
    ASSERT_NE (w.stripTool ("ripTool"), nullptr) << "the tape shows no cut tool";
    w.pickTool ("ripTool");
    w.clickOptionSegment ("ripControlSegmentController", 0);
    w.drawLoop (centre, hole);
    keepShot (w.desk.top(), "tape-cut");
    ASSERT_EQ (tape->pointMasks.size(), 1u);
    EXPECT_TRUE (tape->pointMasks[0].subtract);

    // "Restore Tape": the middle of the piece comes back.
    w.clickOptionSegment ("ripControlSegmentController", 1);
    EXPECT_EQ (tape->cutMode, 1);
    w.drawLoop (centre, restored);
    ASSERT_EQ (tape->pointMasks.size(), 2u);
    EXPECT_FALSE (tape->pointMasks[1].subtract);

    // The saved picture: the strip gone between the loops, its middle as it
    // was, and nothing changed beyond the larger loop.
    const auto partly = w.saveWithKeys ("restored");
    const auto gone = differenceWhere (partly, untouched, between (restored * 1.25f, hole * 0.85f, true));
    const auto back = differenceWhere (partly, untouched, between (0.0f, restored * 0.6f, true));
    ASSERT_GT (gone.pixels, 20);
    ASSERT_GT (back.pixels, 20);
    EXPECT_GT (gone.changedShare(), 0.8) << "the strip is still there inside the cut";
    EXPECT_LT (back.changedShare(), 0.1) << "the middle of the cut is not back";
    EXPECT_EQ (differenceWhere (partly, untouched, between (hole * 1.5f, 1.0e6f, false)).changed, 0)
        << "the cut reached beyond its loop";

    // The light tool: the light's handle dragged to the lower right, a copy
    // of it made with the button beside its handle, and the copy's shadow
    // made stronger in its settings, opened with the edit button.
    w.pickTool ("lightTool");
    auto* lightTool = dynamic_cast<SxLightTool*> (w.stripTool ("lightTool"));
    ASSERT_NE (lightTool, nullptr) << "the tape shows no light tool";
    ASSERT_TRUE (lightTool->isSelected());
    auto& lights = tape->getShading().lights;
    ASSERT_EQ (lights.size(), 1);
    const float azimuth = lights[0]->azimuth, elevation = lights[0]->elevation;
    const auto handleInWindow = [&] (int button)
    {
        auto* selected = lightTool->getSelectedLight();
        const auto h = lightTool->lightToView (*selected);
        auto at = juce::Point<float> (h.x, h.y);
        if (button >= 0)
        {
            const auto r = lightTool->getButtonRect (h, button);
            at = { (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f };
        }
        return w.c().getLocalPoint (&w.canvas(), at).roundToInt();
    };
    {
        const auto from = handleInWindow (-1);
        const auto bounds = w.canvas().getImageBoundsInView();
        const auto to = w.c().getLocalPoint (&w.canvas(), juce::Point<float> (bounds.left + (bounds.right - bounds.left) * 0.8f,
                                                                                bounds.top + (bounds.bottom - bounds.top) * 0.75f))
                            .roundToInt();
        std::vector<juce::Point<int>> path;
        for (int i = 0; i <= 8; ++i)
            path.push_back (from + (to - from) * i / 8);
        w.drag (path);
    }
    ASSERT_EQ (lights.size(), 1);
    EXPECT_TRUE (lights[0]->azimuth != azimuth || lights[0]->elevation != elevation) << "the light did not move";

    w.desk.clickAt (handleInWindow (3));
    ASSERT_EQ (lights.size(), 2) << "no copy of the light";
    ASSERT_TRUE (lights[1]->selected);

    const float shadow = lights[1]->shadowStrength;
    w.desk.clickAt (handleInWindow (1));
    ASSERT_TRUE (lightTool->isCalloutOpen()) << "the edit button opened no settings";
    auto* settings = findNamed (w.desk.top(), "LightEditCalloutBox");
    ASSERT_NE (settings, nullptr);
    auto* shadowRow = dynamic_cast<SxColorChipSelectionSlider*> (findNamed (*settings, "shadowColorStrengthSlider"));
    ASSERT_NE (shadowRow, nullptr);
    auto& slider = *shadowRow->slider;
    w.desk.clickAt (w.c().getLocalPoint (&slider, juce::Point<int> (slider.getWidth() - 6, slider.getHeight() / 2)));
    keepShot (w.desk.top(), "tape-light-settings");
    EXPECT_GT (lights[1]->shadowStrength, shadow + 0.1f) << "the shadow strength did not change";
    w.desk.press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (lightTool->isCalloutOpen());
    keepShot (w.desk.top(), "tape-light-moved");

    const auto lit = w.saveWithKeys ("lit");
    EXPECT_GT (differenceWhere (lit, partly, inStrip).changedShare(), 0.2) << "the lights changed nothing of the strip";

    // Both resets: the light, then the cuts; the strip is as it was.
    w.clickOption ("removeLightButton");
    ASSERT_EQ (lights.size(), 1);
    EXPECT_FLOAT_EQ (lights[0]->azimuth, -0.375f);
    EXPECT_FLOAT_EQ (lights[0]->elevation, 0.5f);
    w.pickTool ("ripTool");
    w.clickOption ("resetToolButton");
    EXPECT_TRUE (tape->pointMasks.empty());
    const auto reset = w.saveWithKeys ("reset");
    ASSERT_EQ (reset.getBounds(), untouched.getBounds());
    EXPECT_EQ (differenceWhere (reset, untouched, anywhere).changed, 0)
        << "the resets did not bring the strip back as it was";
    EXPECT_TRUE (w.alerts.shown.isEmpty()) << w.alerts.shown.joinIntoString ("\n");
}

// A text layer over a picture: its tool that moves the picture behind the
// letters is taken at once, from the strip and with P, without a torn path,
// and drags the picture.
TEST (LayerToolsInTheWindow, TheTextLayerTakesItsMoveImageToolWithoutATornPath)
{
    LayerWindow w;
    auto* text = dynamic_cast<RipTextLayer*> (w.addFromMenu ("Text"));
    ASSERT_NE (text, nullptr);
    ASSERT_TRUE (text->pointMasks.empty());

    // The document's photo behind the letters: the fourth background style.
    auto* row = findNamed (*w.controls()->getTabPages().front(), "imageStyleSegmentController");
    ASSERT_NE (row, nullptr);
    auto* styles = findSegments (*row);
    ASSERT_NE (styles, nullptr);
    ASSERT_EQ (styles->getNumSegments(), 4);
    ASSERT_TRUE (w.scrollIntoView (*styles->getSegment (3)));
    w.desk.click (*styles->getSegment (3));
    ASSERT_EQ (text->imageStyleMode, 3);

    // From the strip.
    auto* move = w.stripTool ("moveImageTool");
    ASSERT_NE (move, nullptr);
    ASSERT_TRUE (move->isEnabled());
    w.desk.click (*move);
    EXPECT_TRUE (w.warnings.isEmpty()) << w.warnings.joinIntoString ("\n");
    EXPECT_TRUE (move->isSelected()) << "the move tool was refused";

    // With its key, from another tool.
    w.pickTool ("ripTool");
    ASSERT_FALSE (move->isSelected());
    w.desk.press (juce::KeyPress ('p', 0, 'p'));
    EXPECT_TRUE (w.warnings.isEmpty()) << w.warnings.joinIntoString ("\n");
    ASSERT_TRUE (move->isSelected()) << "P did not take the move tool";

    // A drag from the middle of the picture moves it behind the letters.
    const auto before = text->getBackgroundItem().center;
    const auto from = w.inWindow (before);
    const auto to = w.inWindow ({ before.x + 20.0f, before.y + 12.0f });
    std::vector<juce::Point<int>> path;
    for (int i = 0; i <= 6; ++i)
        path.push_back (from + (to - from) * i / 6);
    w.drag (path);
    keepShot (w.desk.top(), "text-move-image-tool");
    EXPECT_NEAR (text->getBackgroundItem().center.x, before.x + 20.0f, 2.0f);
    EXPECT_NEAR (text->getBackgroundItem().center.y, before.y + 12.0f, 2.0f);
    EXPECT_TRUE (w.warnings.isEmpty()) << w.warnings.joinIntoString ("\n");
}

// With a light's settings open, the first click on another tool of the strip
// or the key of another tool only closes them and leaves the light tool in
// use; the next one takes the tool. A text layer and a tape strip, each from
// the add menu.
TEST (LayerToolsInTheWindow, WithALightsSettingsOpenTheFirstWayToAnotherToolOnlyClosesThem)
{
    struct Way
    {
        const char* label;
        const char* tool;  // the tool it takes
        bool key;          // T, the main placement tool's key; else a click in the strip
    };
    const Way ways[] = {
        { "a click on the cut tool", "ripTool", false },
        { "the placement tool's key", "placementTool", true },
    };
    LayerWindow w;
    for (const auto* typeName : { "Text", "Tape" })
    {
        SCOPED_TRACE (typeName);
        ASSERT_NE (w.addFromMenu (typeName), nullptr);
        for (const auto& way : ways)
        {
            SCOPED_TRACE (way.label);
            w.pickTool ("lightTool");
            auto* lightTool = dynamic_cast<SxLightTool*> (w.stripTool ("lightTool"));
            ASSERT_NE (lightTool, nullptr);
            ASSERT_TRUE (lightTool->isSelected());
            auto* light = lightTool->getSelectedLight();
            ASSERT_NE (light, nullptr);

            // The edit button beside the light's handle opens its settings.
            const auto edit = lightTool->getButtonRect (lightTool->lightToView (*light), 1);
            w.desk.clickAt (w.c().getLocalPoint (&w.canvas(), juce::Point<float> ((edit.left + edit.right) * 0.5f,
                                                                                    (edit.top + edit.bottom) * 0.5f))
                                .roundToInt());
            ASSERT_TRUE (lightTool->isCalloutOpen()) << "the edit button opened no settings";

            auto* other = w.stripTool (way.tool);
            ASSERT_NE (other, nullptr);
            const auto go = [&]
            {
                if (way.key)
                    w.desk.press (juce::KeyPress ('t', 0, 't'));
                else
                    w.desk.click (*other);
            };
            go();
            EXPECT_FALSE (lightTool->isCalloutOpen()) << "the settings are still open";
            EXPECT_TRUE (lightTool->isSelected()) << "the first one took the other tool";
            EXPECT_FALSE (other->isSelected());

            go();
            EXPECT_TRUE (other->isSelected()) << "the second one did not take the tool";
            EXPECT_FALSE (lightTool->isSelected());
        }
    }
}
