// The light tool on a canvas showing an 800 x 600 picture at view (100, 50):
// light and handle positions, moving, selecting, copying, deleting, hiding,
// and the settings call-out, which never outlives its light.

#include "ToolTestSupport.h"

#include "canvas/tools/SxLightTool.h"
#include "canvas/tools/SxToolSupport.h"
#include "rendering/lighting/SxShading.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tooltest;

namespace
{
// Keeps the light of each callback in call order, in two separate lists. The pointers are not
// owned, so compare them but do not follow them after a light is deleted.
struct FakeLightClient : SxLightToolCallback
{
    void lightChanged (SxLight* light) override { changed.push_back (light); }
    void lightSelected (SxLight* light) override { selected.push_back (light); }
    std::vector<SxLight*> changed, selected;
};

// The tool takes the addresses of client and shading, and the gesture takes tool and canvas, so
// those members are declared first. The destructor's body runs before any member goes, and the
// tool is put away while they still exist.
struct LightFixture : ::testing::Test
{
    LightFixture()
    {
        tool.canvas = &canvas;
        tool.setSelected (true);
        client.selected.clear();
    }
    ~LightFixture() override { tool.setSelected (false); }

    SxLight& addLight (float azimuth, float elevation)
    {
        auto light = std::make_unique<SxLight> (azimuth, elevation, SxPixel { 127, 255, 255, 255 });
        // The address is read before the move hands the light to the shading. The returned
        // reference holds until the shading drops that light.
        auto* raw = light.get();
        shading.addLight (std::move (light));
        return *raw;
    }

    TestCanvas canvas;
    SxShading shading; // one default light, selected
    FakeLightClient client;
    SxLightTool tool { "lightTool", {}, {}, {}, &client, &shading };
    Gesture<SxLightTool> gesture { tool, canvas };
};

TEST_F (LightFixture, LightAndViewRoundTripWithinOnePixel)
{
    SxLight light;
    for (float elevation : { 0.05f, 0.2f, 0.5f, 0.8f, 0.97f })
        for (float azimuth : { -0.5f, -0.375f, -0.1f, 0.0f, 0.25f, 0.4f })
        {
            SCOPED_TRACE (juce::String (azimuth) + " " + juce::String (elevation));
            light.azimuth = azimuth;
            light.elevation = elevation;
            const auto at = tool.lightToView (light);
            SxLight back;
            tool.setLightFromView (back, at);
            const auto again = tool.lightToView (back);
            EXPECT_LE (SxToolSupport::distance (at, again), 1.0f);
            EXPECT_NEAR (back.elevation, elevation, 0.01f);
        }
}

TEST_F (LightFixture, OverheadSitsAtTheCentreAndTheHorizonBeyondTheEdge)
{
    // The picture covers view x 100..899, y 50..649.
    SxLight light;
    light.elevation = 1.0f;
    const auto centre = tool.lightToView (light);
    EXPECT_NEAR (centre.x, 499.5f, 1e-3f);
    EXPECT_NEAR (centre.y, 349.5f, 1e-3f);

    light.elevation = 0.0f;
    light.azimuth = 0.0f;
    const auto horizon = tool.lightToView (light);
    // Azimuth 0 points right. The horizon lies about the square root of 2 times half the picture's
    // width from the centre: 1.4142 * 400 = 565.7 gives x 1065.2, well beyond the right edge at
    // 899.
    EXPECT_NEAR (horizon.x, 499.5f + 1.4142133f * 400.0f, 1e-2f);
    EXPECT_NEAR (horizon.y, 349.5f, 1e-3f);
}

TEST_F (LightFixture, ElevationStaysWithinItsLimitsWhereverTheHandleIsDropped)
{
    SxLight light;
    // Elevation is a share of a quarter turn, with 1 overhead. The limit's angle is acos (0.99999)
    // = 0.00447 rad; divided by pi / 2 that is 0.00285, so a dropped light stays just above 0.
    const float lowest = (float) (std::acos (0.99999) / (3.14159265358979323846 / 2.0));
    // The last point is one pixel outside the picture's corner at (899, 649) and already gives the
    // lowest elevation, as the distant ones do.
    for (auto p : { SxFloatPoint (-5000, 349.5f), SxFloatPoint (2000, 2000), SxFloatPoint (900, 650) })
    {
        tool.setLightFromView (light, p);
        EXPECT_NEAR (light.elevation, lowest, 1e-5f);
        EXPECT_GT (light.elevation, 0.0f);
    }
    tool.setLightFromView (light, { 499.5f, 349.5f });
    EXPECT_FLOAT_EQ (light.elevation, 1.0f);
    tool.setLightFromView (light, { 499.5f, 649.0f }); // straight below: azimuth a quarter turn
    EXPECT_NEAR (light.azimuth, 0.25f, 1e-3f);
}

TEST_F (LightFixture, DraggingAHandleMovesTheLightAtRelease)
{
    auto* light = tool.getSelectedLight();
    ASSERT_NE (light, nullptr);
    const auto h = tool.lightToView (*light);
    // The handle is grabbed 10 px right of its middle and keeps that offset: the pointer ends 110
    // px to the right, the light 100.
    gesture.press (h.x + 10, h.y);
    EXPECT_EQ (tool.getDragMode(), SxLightTool::dragMove);
    gesture.drag (h.x + 110, h.y + 60);
    EXPECT_FLOAT_EQ (light->azimuth, -0.375f); // unchanged while dragging
    gesture.release (h.x + 110, h.y + 60);
    ASSERT_EQ (client.changed.size(), 1u);
    EXPECT_EQ (client.changed[0], light);
    const auto moved = tool.lightToView (*light);
    EXPECT_NEAR (moved.x, h.x + 100, 1.0f);
    EXPECT_NEAR (moved.y, h.y + 60, 1.0f);
}

TEST_F (LightFixture, ASmallPressOnAHandleOnlySelects)
{
    auto& second = addLight (0.0f, 0.3f);
    const auto h = tool.lightToView (second);
    gesture.press (h.x, h.y);
    // 3 px each way is 4.2 px in all, too short for a move: the release leaves a selection and no
    // change.
    gesture.drag (h.x + 3, h.y + 3);
    gesture.release (h.x + 3, h.y + 3);
    EXPECT_TRUE (second.selected);
    EXPECT_FALSE (shading.lights[0]->selected);
    EXPECT_EQ (client.selected, (std::vector<SxLight*> { &second }));
    EXPECT_TRUE (client.changed.empty());
    EXPECT_FLOAT_EQ (second.elevation, 0.3f);
}

TEST_F (LightFixture, DeleteNeedsTwoLightsAndSelectsTheFirstLeft)
{
    auto* first = shading.lights[0];
    const auto h = tool.lightToView (*first);
    // With one light the delete button (above the handle) is not there: the
    // press grabs the handle instead (28 px above it, outside the radius).
    gesture.click (h.x, h.y - 28);
    EXPECT_EQ (shading.lights.size(), 1);

    auto& second = addLight (0.1f, 0.4f);
    for (auto* l : shading.lights)
        l->selected = l == &second;
    const auto h2 = tool.lightToView (second);
    gesture.click (h2.x, h2.y - 28);
    // Do not read second from here on: its light has left the shading. The light that stays is
    // reported both as changed and as selected.
    ASSERT_EQ (shading.lights.size(), 1);
    EXPECT_EQ (shading.lights[0], first);
    EXPECT_TRUE (first->selected);
    EXPECT_EQ (client.changed.back(), first);
    EXPECT_EQ (client.selected.back(), first);
}

TEST_F (LightFixture, CopyDiffersFromItsSourceByLessThanAStep)
{
    auto* first = shading.lights[0];
    const auto h = tool.lightToView (*first);
    gesture.click (h.x + 25, h.y - 12);
    ASSERT_EQ (shading.lights.size(), 2);
    auto* copy = shading.lights[1];
    EXPECT_TRUE (copy->selected);
    EXPECT_FALSE (first->selected);
    EXPECT_LT (std::abs (copy->azimuth - first->azimuth), 0.05f);
    EXPECT_LT (std::abs (copy->elevation - first->elevation), 0.05f);
    EXPECT_EQ (client.changed.back(), copy);
}

TEST_F (LightFixture, ClicksOnEmptyCanvasHideAndShowTheHandles)
{
    gesture.click (880, 640);
    EXPECT_TRUE (tool.areLightsHidden());
    // Hidden handles are still hit.
    const auto h = tool.lightToView (*shading.lights[0]);
    gesture.press (h.x, h.y);
    EXPECT_EQ (tool.getDragMode(), SxLightTool::dragMove);
    // Drops the pressed pointer without a mouseUp, so the grab is not finished before the next
    // click.
    canvas.pointers.clear();
    gesture.click (880, 640);
    EXPECT_FALSE (tool.areLightsHidden());
    gesture.click (880, 640);
    tool.setSelected (true);
    EXPECT_FALSE (tool.areLightsHidden());
}

TEST_F (LightFixture, AnEmbeddedPanelHoldsAllFourControlsWithItsOwnTooltips)
{
    struct Case { int height; const char* shadowTip; };
    // The panel's height decides the shadow slider's tooltip: 300 and 400 give different texts for
    // the same control.
    for (const auto c : { Case { 300, "Controls the overall strength of the shadow." },
                          Case { 400, "Adjusts the shadow darkness." } })
    {
        SCOPED_TRACE (c.height);
        SxLayoutComponent panel (true, false);
        panel.setBounds (0, 0, 250, c.height);
        tool.setSettingsPanel (&panel);
        tool.showLightSettings (shading.lights[0]);
        const auto& controls = tool.getSettingsControls();
        ASSERT_EQ (controls.size(), 4u);
        EXPECT_EQ (controls[1]->getName(), "shadowColorStrengthSlider");
        auto* shadow = dynamic_cast<SxSlider*> (controls[1]);
        ASSERT_NE (shadow, nullptr);
        EXPECT_EQ (shadow->slider->getTooltip(), c.shadowTip);
        // No light: the panel empties.
        tool.showLightSettings (nullptr);
        EXPECT_TRUE (tool.getSettingsControls().empty());
    }
}

// The call-out's controls belong to one light, so it has to close when that light goes. Two ways
// to lose a light are tried in turn: the delete button, then the reset.
TEST_F (LightFixture, TheCalloutClosesBeforeItsLightIsDeletedOrReset)
{
    ToolTestHost host (canvas);
    auto& second = addLight (0.1f, 0.4f);
    for (auto* l : shading.lights)
        l->selected = l == &second;
    const auto h = tool.lightToView (second);

    gesture.click (h.x - 25, h.y - 12); // the edit button
    ASSERT_TRUE (tool.isCalloutOpen());
    EXPECT_EQ (tool.getSettingsControls().size(), 4u);

    gesture.click (h.x, h.y - 28); // delete
    EXPECT_FALSE (tool.isCalloutOpen());
    EXPECT_TRUE (tool.getSettingsControls().empty());
    EXPECT_EQ (shading.lights.size(), 1);

    const auto h1 = tool.lightToView (*shading.lights[0]);
    gesture.click (h1.x - 25, h1.y - 12);
    ASSERT_TRUE (tool.isCalloutOpen());
    // The tool goes by the button's name, so a loose button with this name is enough to trigger
    // the reset.
    juce::TextButton reset;
    reset.setName ("resetLightButton");
    tool.buttonClicked (&reset);
    EXPECT_FALSE (tool.isCalloutOpen());
    // The light is fetched anew because pointers taken before the reset may be stale.
    ASSERT_EQ (shading.lights.size(), 1);
    EXPECT_TRUE (shading.lights[0]->selected);
    EXPECT_FLOAT_EQ (shading.lights[0]->azimuth, -0.375f);
    EXPECT_EQ (client.changed.back(), shading.lights[0]);
    // Runs the message loop for 20 ms, so that messages posted while the call-out closed are
    // handled while host and tool still exist.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace
