// The circular offset pad: where a press puts the knob, what it writes into
// the owner's variables, the degree texts of its bubble, and when the owner
// is told.

#include "extras/widgets/SxOffsetControl.h"
#include "tests/extras/ExtrasTestSupport.h"

#include <cmath>

using namespace lumetra::test;

namespace
{
// Stands in for the owner. It keeps the number of calls and the last component passed, so a test
// can check both that a release reports once and that it passes the pad itself.
struct OffsetChanges : SxControlChangedCallback
{
    int count = 0;
    juce::Component* last = nullptr;
    void controlChanged (juce::Component* c) override
    {
        ++count;
        last = c;
    }
};

// A 100 x 100 pad with a 38-pixel knob picture (drawn 19 wide): the track
// radius is 40.5 around (50, 50).
class OffsetPadTest : public HeadlessExtrasTest
{
protected:
    void SetUp() override
    {
        SxWidgetImages::setLookup ([] (const juce::String& name)
        {
            if (name == "ui_slider_thumb_phone")
                return juce::Image (juce::Image::ARGB, 38, 38, true);
            return standInPicture (name);
        });
        pad = std::make_unique<SxOffsetControl> ("offsetPad");
        pad->setBounds (0, 0, 100, 100);
        // The pad keeps these addresses. A press writes through them and update() reads through
        // them, so the tests look at the fixture's own floats instead of asking the pad.
        pad->setAngleTarget (&angle);
        pad->setDistanceTarget (&distance);
        pad->changeCallback = &changes;
    }

    // These three call the pad's handlers directly, without a window. Positions are in the pad's
    // own coordinates, and the same point is passed for both positions of the event.
    void press (juce::Point<int> p) { pad->mouseDown (makeMouseEvent (*pad, p.toFloat(), 0, p.toFloat())); }
    void drag (juce::Point<int> p) { pad->mouseDrag (makeMouseEvent (*pad, p.toFloat(), 0, p.toFloat())); }
    void release (juce::Point<int> p) { pad->mouseUp (makeMouseEvent (*pad, p.toFloat(), 0, p.toFloat())); }

    std::unique_ptr<SxOffsetControl> pad;
    // 123 lies outside the angles of atan2 and the distances of 0 to 1, so a target that was not
    // written fails the comparisons.
    float angle = 123.0f, distance = 123.0f;
    OffsetChanges changes;
};
} // namespace

// The diameter is half the picture's width times knobScale: 38 / 2 = 19, and 38 again at a scale
// of 2.
TEST_F (OffsetPadTest, KnobAndTrackSizesFollowTheHalfSizePicture)
{
    EXPECT_TRUE (pad->getName().isEmpty()); // the name is not applied
    EXPECT_FLOAT_EQ (pad->getKnobDiameter(), 19.0f);
    EXPECT_FLOAT_EQ (pad->getTrackRadius(), 40.5f);
    pad->knobScale = 2.0f;
    EXPECT_FLOAT_EQ (pad->getKnobDiameter(), 38.0f);
}

// One press and its outcome. The centre is where the knob must end up, which differs from the
// pointer when the press is beyond the track or in rim mode. The distance is a fraction of the
// track radius, so 1 means on the rim.
struct PressCase
{
    bool rimOnly;
    juce::Point<int> at;
    juce::Point<float> centre;
    float distance;
};

class OffsetPadPresses : public OffsetPadTest,
                         public ::testing::WithParamInterface<PressCase>
{
};

TEST_P (OffsetPadPresses, PutTheKnobUnderThePointerOrOnTheRim)
{
    const auto& c = GetParam();
    pad->rimOnly = c.rimOnly;
    press (c.at);

    EXPECT_NEAR (pad->getKnobCentre().x, c.centre.x, 1e-4);
    EXPECT_NEAR (pad->getKnobCentre().y, c.centre.y, 1e-4);
    EXPECT_NEAR (distance, c.distance, 1e-5);
    // The direction is taken from the expected knob centre. Moving the knob onto the rim happens
    // along the line from the middle through the pointer, so the angle is the same for both.
    EXPECT_FLOAT_EQ (angle, std::atan2 (c.centre.y - 50.0f, c.centre.x - 50.0f));
    EXPECT_EQ (changes.count, 0); // only a release tells the owner
}

// Inside the track the knob sits at the pointer: (60, 50) is 10 from the middle and gives 10 /
// 40.5. (98, 50) is 48 away, more than 40.5, so the knob stops at 50 + 40.5 = 90.5, and (50, 0)
// stops at 50 - 40.5 = 9.5. In rim mode even (50, 45), just 5 from the middle, is pushed out to
// 9.5.
INSTANTIATE_TEST_SUITE_P (Presses, OffsetPadPresses,
                          ::testing::Values (PressCase { false, { 60, 50 }, { 60.0f, 50.0f }, 10.0f / 40.5f },
                                             PressCase { false, { 30, 70 }, { 30.0f, 70.0f },
                                                         std::hypot (20.0f, 20.0f) / 40.5f },
                                             PressCase { false, { 98, 50 }, { 90.5f, 50.0f }, 1.0f },
                                             PressCase { false, { 50, 0 }, { 50.0f, 9.5f }, 1.0f },
                                             PressCase { true, { 60, 50 }, { 90.5f, 50.0f }, 1.0f },
                                             PressCase { true, { 50, 45 }, { 50.0f, 9.5f }, 1.0f }));

// The middle has no direction, and scaling a zero-length offset to the radius would divide by
// zero. The first press puts the knob at the right of the rim, angle 0 and distance 1, and the
// press, drag and release on the middle must leave those values in place.
TEST_F (OffsetPadTest, APressOnTheVeryMiddleInRimModeKeepsTheKnobAndWritesNoNaN)
{
    pad->rimOnly = true;
    press ({ 95, 50 });
    const auto before = pad->getKnobCentre();

    press ({ 50, 50 });
    drag ({ 50, 50 });
    release ({ 50, 50 });

    EXPECT_EQ (pad->getKnobCentre(), before);
    EXPECT_FALSE (std::isnan (angle));
    EXPECT_FALSE (std::isnan (distance));
    EXPECT_NEAR (angle, 0.0f, 1e-6);
    EXPECT_NEAR (distance, 1.0f, 1e-6);
}

// This pad has neither targets nor a change callback, so the press, the release and update() each
// run with nothing to write to, read from or notify.
TEST_F (OffsetPadTest, UnsetTargetsAreNeverWrittenOrRead)
{
    SxOffsetControl loose ("loose");
    loose.setBounds (0, 0, 100, 100);
    loose.mouseDown (makeMouseEvent (loose, { 70, 50 }, 0, { 70, 50 }));
    loose.mouseUp (makeMouseEvent (loose, { 70, 50 }, 0, { 70, 50 }));
    const auto centre = loose.getKnobCentre();
    loose.update(); // nothing to read: the knob stays
    EXPECT_EQ (loose.getKnobCentre(), centre);
}

// The angles are those of atan2 with y running downwards: 0 points right and positive angles turn
// clockwise. The text starts from straight up, a quarter turn earlier, so right (0) reads 90, down
// (pi / 2) reads 180 and left (pi) reads 270.
TEST (OffsetPadDegrees, DirectionsReadClockwiseFromStraightUp)
{
    const float pi = juce::MathConstants<float>::pi;
    const struct
    {
        float angle;
        const char* text;
    } cases[] = { { -pi / 2.0f, "0" },  { 0.0f, "90" },          { pi / 2.0f, "180" },
                  { pi, "270" },        { -3.0f * pi / 4.0f, "316" }, { -pi / 4.0f, "45" } };

    for (const auto& c : cases)
        EXPECT_EQ (SxOffsetControl::degreeText (c.angle), c.text) << c.angle;
}

TEST_F (OffsetPadTest, TheBubbleShowsDegreesOnlyInRimModeAndGoesOnRelease)
{
    juce::Component parent;
    parent.setSize (300, 300);
    pad->showBubble = true;
    pad->bubbleParent = &parent;

    // The bubble exists from the press, before any drag, and is gone after the release. Code that
    // holds the pointer from getBubble() must not use it past the release.
    press ({ 70, 50 });
    ASSERT_NE (pad->getBubble(), nullptr);
    EXPECT_EQ (pad->getBubble()->getParentComponent(), &parent);
    EXPECT_TRUE (pad->getBubble()->isVisible());
    drag ({ 50, 5 });
    EXPECT_TRUE (pad->getBubble()->text.isEmpty()); // not in rim mode
    release ({ 50, 5 });
    EXPECT_EQ (pad->getBubble(), nullptr);
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (changes.last, pad.get());

    pad->rimOnly = true;
    press ({ 70, 50 });
    EXPECT_TRUE (pad->getBubble()->text.isEmpty()); // until the first drag
    // (50, 5) is straight above the middle, angle -pi / 2, which reads 0. (5, 50) is straight to
    // the left, angle pi, which reads 270.
    drag ({ 50, 5 });
    EXPECT_EQ (pad->getBubble()->text, "0");
    drag ({ 5, 50 });
    EXPECT_EQ (pad->getBubble()->text, "270");
    release ({ 5, 50 });
    EXPECT_EQ (pad->getBubble(), nullptr);
}

// Values set from outside use 101 / 2 = 50 as the middle, while the track radius is (101 - 19) / 2
// = 41. An angle of 0 with a distance of 0.5 therefore puts the knob at x = 50 + 20.5.
TEST_F (OffsetPadTest, SetFromValuesUsesTheWholePixelMiddleAndIgnoresTheDistanceOnTheRim)
{
    pad->setBounds (0, 0, 101, 101); // middle (50, 50), half a pixel off the mouse's (50.5, 50.5)
    pad->setFromValues (0.0f, 0.5f);
    EXPECT_NEAR (pad->getKnobCentre().x, 50.0f + 41.0f * 0.5f, 1e-4);
    EXPECT_NEAR (pad->getKnobCentre().y, 50.0f, 1e-4);

    pad->rimOnly = true;
    // update() takes the values from the targets. In rim mode the 0.25 has no effect: pi / 2 puts
    // the knob the full 41 pixels below the middle.
    angle = juce::MathConstants<float>::pi / 2.0f;
    distance = 0.25f;
    pad->update();
    EXPECT_NEAR (pad->getKnobCentre().x, 50.0f, 1e-4);
    EXPECT_NEAR (pad->getKnobCentre().y, 50.0f + 41.0f, 1e-4);
}

namespace
{
class OffsetPadWindowTest : public WindowExtrasTest
{
};
} // namespace

// Here the events go through a real window, in the host's coordinates. The pad sits at (100, 100),
// so its middle is at (150, 150). The second argument of mouse() is whether the button is held:
// false to true is the press, staying true is a drag, and back to false is the release.
TEST_F (OffsetPadWindowTest, ADragOnTheRimShowsTheDirectionInABubbleOnTheDesktop)
{
    float angle = 0.0f, distance = 0.0f;
    OffsetChanges changes;
    auto* pad = new SxOffsetControl ("pad");
    host.addAndMakeVisible (pad);
    pad->setBounds (100, 100, 100, 100);
    pad->setAngleTarget (&angle);
    pad->setDistanceTarget (&distance);
    pad->rimOnly = true;
    pad->showBubble = true; // no parent: on the desktop
    pad->changeCallback = &changes;
    pump();

    mouse ({ 150, 150 }, false);
    mouse ({ 190, 150 }, true);
    ASSERT_NE (pad->getBubble(), nullptr);
    EXPECT_TRUE (pad->getBubble()->isOnDesktop());
    // This is 30 pixels straight below the middle. Rim mode pushes the knob out, so the distance
    // is 1 and not 30 / 40.5, and the direction reads 180.
    mouse ({ 150, 180 }, true);
    EXPECT_EQ (pad->getBubble()->text, "180");
    EXPECT_NEAR (angle, juce::MathConstants<float>::pi / 2.0f, 1e-5);
    EXPECT_NEAR (distance, 1.0f, 1e-5);
    EXPECT_EQ (changes.count, 0);
    mouse ({ 150, 180 }, false);
    EXPECT_EQ (pad->getBubble(), nullptr);
    EXPECT_EQ (changes.count, 1);
}
