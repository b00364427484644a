// The activity card, its turning mark and the painted helpers.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxActivityContainer.h"
#include "core/content/SxEmbeddedResources.h"
#include "resources/LumetraResources.h"

using namespace lumetra::test;

namespace
{
class ActivityContainerTest : public ::testing::Test
{
protected:
    // The angle of the mark's current rotation.
    static float angleOf (const ActivityIndicator& mark)
    {
        // The matrix holds the cosine in mat00 and the sine in mat10. atan2 answers between -pi
        // and pi, so turns past half a circle come back negative.
        const auto t = mark.getTransform();
        return std::atan2 (t.mat10, t.mat00);
    }

    void SetUp() override { lumetra::resources::initialise(); }

    // Constructed with the fixture, so it exists before SetUp loads the resources and outlives the
    // card each test body makes.
    StandInPictures pictures;
};

TEST_F (ActivityContainerTest, CardIsHalfItsPictureWithTitleBelowTheMark)
{
    SxActivityContainer card;
    EXPECT_EQ (card.getName(), "");
    EXPECT_EQ (card.getWidth(), 236);
    EXPECT_EQ (card.getHeight(), 169);

    auto& title = card.getTitleLabel();
    EXPECT_EQ (title.getName(), "SxActivityContainerTitleLabel");
    EXPECT_EQ (title.getWidth(), 300);
    EXPECT_EQ (title.getHeight(), 23);
    // The label is wider than the card: 300 centred on 118 starts at -32, so it overhangs the 236
    // pixel card by 32 on both sides.
    EXPECT_EQ (title.getBounds().getCentre(), juce::Point<int> (118, 135));
    EXPECT_EQ (title.findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));

    card.setTitle ("Rendering...");
    EXPECT_EQ (title.getText(), "Rendering...");

    EXPECT_EQ (card.getIndicator().getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    // The marks: ticks around the centre, fading around the circle or all opaque.
    const auto& turning = card.getIndicator().getTurningPicture();
    const auto& still = card.getIndicator().getStillPicture();
    ASSERT_EQ (turning.getBounds(), juce::Rectangle<int> (0, 0, 130, 130));
    ASSERT_EQ (still.getBounds(), juce::Rectangle<int> (0, 0, 130, 130));
    EXPECT_EQ (still.getPixelAt (65, 65).getAlpha(), 0);
    EXPECT_EQ (still.getPixelAt (65, 15), juce::Colours::white);  // tick at the top
    EXPECT_EQ (still.getPixelAt (115, 65), juce::Colours::white); // and at the right
    // Two ticks a quarter circle apart differ in opacity only if the turning picture fades; the
    // still one is white at both points.
    EXPECT_NE (turning.getPixelAt (65, 15).getAlpha(), turning.getPixelAt (115, 65).getAlpha());
    // They are the program's embedded pictures of those names.
    for (auto [name, picture] : { std::pair { "activity-spinner", &turning }, std::pair { "activity-spinner-still", &still } })
    {
        const unsigned char* data = nullptr;
        int size = 0;
        ASSERT_TRUE (findEmbeddedData (name, data, size)) << name;
        const auto embedded = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_EQ (embedded.getBounds(), picture->getBounds()) << name;
        // The top and right ticks plus one point off the axes, enough to tell the two pictures
        // apart without comparing every pixel.
        for (auto p : { juce::Point<int> (65, 15), juce::Point<int> (115, 65), juce::Point<int> (20, 90) })
            EXPECT_EQ (embedded.getPixelAt (p.x, p.y), picture->getPixelAt (p.x, p.y)) << name;
    }

    card.hideIndicator();
    EXPECT_FALSE (card.getIndicator().isVisible());
    card.showIndicator();
    EXPECT_TRUE (card.getIndicator().isVisible());
}

TEST_F (ActivityContainerTest, MarkTurnsInSixteenStepsAboutItsCentre)
{
    SxActivityContainer card;
    auto& mark = card.getIndicator();
    card.startIndicator();
    EXPECT_TRUE (mark.isTimerRunning());
    EXPECT_EQ (mark.getTimerInterval(), 50);

    // Ticks are called by hand, so the test needs no message loop and does not wait for the 50 ms
    // timer.
    mark.timerCallback(); // the first tick shows angle 0
    EXPECT_NEAR (angleOf (mark), 0.0f, 1e-5f);

    for (int i = 1; i <= 3; ++i)
        mark.timerCallback();
    // Four ticks have shown steps 0 to 3, and a step is 2 pi / 16 = 0.3926991.
    EXPECT_NEAR (angleOf (mark), 3 * 0.3926991f, 1e-5f);

    // The centre of the mark stays where it was.
    const auto centre = juce::Point<float> (115.0f, 65.0f);
    // A component's transform works in its parent's coordinates, so the pivot is the mark's centre
    // on the card, 65 + 50 and 15 + 50, not its local (50, 50).
    EXPECT_NEAR (centre.transformedBy (mark.getTransform()).x, 115.0f, 1e-3f);
    EXPECT_NEAR (centre.transformedBy (mark.getTransform()).y, 65.0f, 1e-3f);

    // With the four ticks above this makes 16: the last one shows step 15 and leaves the counter
    // at 0.
    for (int i = 0; i < 12; ++i)
        mark.timerCallback();
    EXPECT_EQ (mark.step, 0); // wraps after step 15

    // Stopping keeps the last angle; starting again restarts at angle 0.
    card.stopIndicator();
    EXPECT_FALSE (mark.isTimerRunning());
    const float kept = angleOf (mark);
    EXPECT_NEAR (kept, -juce::MathConstants<float>::pi / 8.0f, 1e-5f); // step 15 = 15 pi / 8
    card.startIndicator();
    mark.timerCallback();
    // Starting again while already running must also reset the step; otherwise the next tick would
    // show pi / 8 instead of 0.
    card.startIndicator();
    mark.timerCallback();
    EXPECT_NEAR (angleOf (mark), 0.0f, 1e-5f);
    card.stopIndicator();
}

TEST_F (ActivityContainerTest, StillStyleNeverTurns)
{
    SxActivityContainer card;
    // Style 1 selects the still mark. The callbacks are forced below, so the test covers the tick
    // itself, whether or not starting runs the timer.
    card.setIndicatorStyle (1);
    card.startIndicator();

    for (int i = 0; i < 5; ++i)
        card.getIndicator().timerCallback();

    EXPECT_TRUE (card.getIndicator().getTransform().isIdentity());
    EXPECT_EQ (card.getIndicator().step, 0);
}

// Paints a component without a window. The canvas starts fully transparent, so alpha 0 in the
// result means nothing was painted there; the component must have a size first.
juce::Image paintAlone (juce::Component& c)
{
    juce::Image canvas (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (canvas);
    c.paintEntireComponent (g, true);
    return canvas;
}

TEST (PaintedHelpers, ColourFillAndSelectionFrames)
{
    ColorComponent fill;
    fill.setSize (6, 6);
    EXPECT_EQ (fill.getName(), "");
    EXPECT_EQ (paintAlone (fill).getPixelAt (3, 3).getAlpha(), 0); // nobody gave a colour
    fill.colour = juce::Colour (32, 32, 32);
    EXPECT_EQ (paintAlone (fill).getPixelAt (3, 3), juce::Colour (32, 32, 32));

    const juce::Colour turquoise (78, 191, 208);

    // One frame to paint and the pixels to sample; -1 coordinates mean the frame has no turquoise
    // or clear part.
    struct Case
    {
        bool thick;
        int size;
        juce::Point<int> whiteAt, turquoiseAt, clearAt;
    };

    // The points sit at the edges of the rings along row 5. The thin frame has white at 0,
    // turquoise at 1 and nothing from 2; the thick one is white up to 1, turquoise up to 3 and
    // clear from 4. At size 4 the two white pixels from each side meet, 2 + 2 = 4, and leave
    // nothing inside.
    const Case cases[] = {
        { false, 10, { 0, 5 }, { 1, 5 }, { 2, 5 } },
        { true, 10, { 1, 5 }, { 3, 5 }, { 4, 5 } },
        { true, 4, { 1, 1 }, { -1, -1 }, { -1, -1 } }, // no room for the inner frame
    };

    for (const auto& c : cases)
    {
        // Held by the base type so both frames go through the same checks.
        std::unique_ptr<SxComponent> frame;
        if (c.thick)
            frame = std::make_unique<WhiteTurquoiseThickBorderComponent>();
        else
            frame = std::make_unique<WhiteTurquoiseBorderComponent>();

        frame->setSize (c.size, c.size);
        const auto image = paintAlone (*frame);
        EXPECT_EQ (image.getPixelAt (c.whiteAt.x, c.whiteAt.y), juce::Colours::white) << c.size;

        if (c.turquoiseAt.x >= 0)
        {
            EXPECT_EQ (image.getPixelAt (c.turquoiseAt.x, c.turquoiseAt.y), turquoise);
            EXPECT_EQ (image.getPixelAt (c.clearAt.x, c.clearAt.y).getAlpha(), 0);
        }
        else
        {
            // The white frame alone must cover the whole square, with no turquoise drawn over it.
            for (int y = 0; y < c.size; ++y)
                for (int x = 0; x < c.size; ++x)
                    EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::white);
        }
    }
}
} // namespace
