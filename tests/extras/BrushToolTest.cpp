/*
 * Checks the mask brush and the colour brush by where their dabs land, which rectangles they ask
 * to have rendered and what paint they leave in the client's images. CountingTool notes each dab
 * and then lets the real tool paint it, while RecordingClient lends the images, sets the spacing
 * and notes finished strokes. A Gesture turns view positions into mouse events on the canvas,
 * whose zoom and corner give the picture position. The tools hold plain pointers to client and
 * host, so those must outlive the strokes.
 */
#include "extras/tools/SxBrushTool.h"
#include "strokes/brush/SxBrush.h"
#include "tests/canvas/ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
struct RecordingClient : SxColorBrushToolCallback
{
    RecordingClient() : mask (200, 200), picture (200, 200) {}

    SxImageAlphaByte* getMaskImage() override { return &mask; }
    SxImageRgbaBytes* getColorImage() override { return &picture; }
    float getDabSpacing (float stampWidth) override
    {
        // Until setSpacing is called the base class decides. After that the value goes out as it
        // is, even zero or NaN, which is why a separate flag marks it as set.
        return ownSpacing ? spacing : SxBrushToolCallback::getDabSpacing (stampWidth);
    }
    void brushStrokeFinished (SxTool* tool) override { finished.push_back (tool); }

    SxImageAlphaByte mask;
    SxImageRgbaBytes picture;
    void setSpacing (float s)
    {
        ownSpacing = true;
        spacing = s;
    }

    bool ownSpacing = false; // false: the default rule
    float spacing = 0.0f;
    std::vector<SxTool*> finished;
};

// Records where the dabs land; paints them as the tool does.
template <typename Base>
struct CountingTool : Base
{
    CountingTool (bool erase = false) : Base ("brush", {}, {}, {}, erase) {}

    SxFloatRect paintDab (SxFloatPoint p) override
    {
        dabs.push_back (p);
        // The real painting still runs and its rectangle is passed on, so the render rectangles
        // and the pixels under test are the tool's own.
        return Base::paintDab (p);
    }

    std::vector<SxFloatPoint> dabs;
};

struct BrushFixture
{
    BrushFixture()
    {
        tool.callback = &client;
        tool.renderHost = &renders;
        gesture = std::make_unique<Gesture<CountingTool<SxBrushTool>>> (tool, canvas);
    }

    TestCanvas canvas; // zoom 1, picture corner at (100, 50)
    RecordingClient client;
    RecordingRenderHost renders;
    CountingTool<SxBrushTool> tool;
    std::unique_ptr<Gesture<CountingTool<SxBrushTool>>> gesture;
};
} // namespace

TEST (BrushTool, SpacingComesFromTheClientOrAFifthOfTheStampWidth)
{
    CountingTool<SxBrushTool> tool;
    ASSERT_EQ (tool.getStampWidth(), 40.0f);
    EXPECT_EQ (tool.getDabSpacing(), 8.0f); // no client

    RecordingClient client;
    tool.callback = &client;
    EXPECT_EQ (tool.getDabSpacing(), 5.0f); // the default client rule

    // No stroke can advance by such a spacing, so the tool falls back to one pixel. NaN needs its
    // own case because it compares false with everything, including a test for zero or less.
    for (float bad : { 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        client.setSpacing (bad);
        EXPECT_EQ (tool.getDabSpacing(), 1.0f) << bad;
    }
}

TEST (BrushTool, AClickPaintsTwoDabsAtOnePointAndFinishesOnce)
{
    BrushFixture f;
    f.gesture->click (150.0f, 90.0f);
    // One dab comes from the press and one from the release, as the stroke has not moved in
    // between.
    ASSERT_EQ (f.tool.dabs.size(), 2u);
    for (auto& p : f.tool.dabs)
        EXPECT_EQ (p, SxFloatPoint (50.0f, 40.0f));
    EXPECT_EQ (f.client.finished, (std::vector<SxTool*> { &f.tool }));
    EXPECT_FALSE (f.tool.strokeActive);

    // Stamp-sized render rectangles: 40 / 2 + 1 around the dab.
    ASSERT_EQ (f.renders.renders.size(), 2u);
    EXPECT_EQ (f.renders.renders[0].rect, SxFloatRect (29.0f, 19.0f, 71.0f, 61.0f));
    EXPECT_FALSE (f.renders.renders[0].overlay);

    // The mask got paint at the centre and none beyond the brush.
    EXPECT_GT (f.client.mask.data[40 * 200 + 50], 0);
    // The image is indexed as row * 200 + column. Column 75 lies 25 pixels from the centre, beyond
    // the brush radius of 20.
    EXPECT_EQ (f.client.mask.data[40 * 200 + 75], 0);
}

TEST (BrushTool, DragsPaintWholeSpacingsAndDropTheRemainder)
{
    BrushFixture f;
    f.client.setSpacing (10.0f);
    f.gesture->press (100.0f, 50.0f); // document (0, 0)
    // Drops the dab of the press, so that the list holds the drag's dabs alone.
    f.tool.dabs.clear();

    f.gesture->drag (125.0f, 50.0f); // 2.5 spacings: two dabs, then the last point is the drag's end
    EXPECT_EQ (f.tool.dabs, (std::vector<SxFloatPoint> { { 10.0f, 0.0f }, { 20.0f, 0.0f } }));
    EXPECT_EQ (f.tool.lastPoint, SxFloatPoint (25.0f, 0.0f));
    // With 21 pixels around each point, the rectangle runs from the first new dab, 10 - 21 = -11,
    // to the drag's end, 25 + 21 = 46.
    EXPECT_EQ (f.renders.renders.back().rect, SxFloatRect (-11.0f, -21.0f, 46.0f, 21.0f));

    f.tool.dabs.clear();
    for (float x : { 129.0f, 133.0f }) // slow steps add up from the last dab point
        f.gesture->drag (x, 50.0f);
    // The pointer is 4 and then 8 pixels from the last point at 25, short of a spacing of 10, and
    // that point stays where it is.
    EXPECT_TRUE (f.tool.dabs.empty());
    f.gesture->drag (136.0f, 50.0f);
    // At 36 the distance is 11, enough for one dab at 25 + 10. The 5 pixels lost earlier do not
    // count, or it would have landed at 30.
    EXPECT_EQ (f.tool.dabs, (std::vector<SxFloatPoint> { { 35.0f, 0.0f } }));

    f.tool.dabs.clear();
    f.gesture->release (136.0f, 50.0f); // a moved stroke adds no dab on release
    EXPECT_TRUE (f.tool.dabs.empty());
    EXPECT_EQ (f.client.finished.size(), 1u);
}

TEST (BrushTool, ASecondFingerSwitchesToThePinchUntilAllAreLifted)
{
    BrushFixture f;
    f.gesture->press (150.0f, 90.0f);
    f.tool.dabs.clear();

    auto second = makeEvent (f.canvas, { 300.0f, 300.0f }, { 300.0f, 300.0f });
    // The canvas must list the second pointer before the tool gets its mouseDown, and must lose it
    // again before the mouseUp, because the tool learns from the canvas how many fingers are down.
    f.canvas.pointers.push_back (second);
    f.tool.mouseDown (second);
    EXPECT_TRUE (f.tool.gestureActive);
    // This drag covers 50 pixels, which at the default spacing of 5 would paint ten dabs if the
    // stroke were still going on.
    f.tool.mouseDrag (makeEvent (f.canvas, { 200.0f, 90.0f }, { 150.0f, 90.0f }, {}, 1, true));
    EXPECT_TRUE (f.tool.dabs.empty());

    f.canvas.pointers.pop_back(); // one finger left: the pinch ends, no painting
    f.tool.mouseUp (second);
    f.canvas.pointers.pop_back();
    f.tool.mouseUp (makeEvent (f.canvas, { 200.0f, 90.0f }, { 150.0f, 90.0f }));
    EXPECT_FALSE (f.tool.gestureActive);
    EXPECT_TRUE (f.tool.dabs.empty());
    // The stroke the first finger began is given up without being reported as finished.
    EXPECT_TRUE (f.client.finished.empty());

    f.gesture->click (150.0f, 90.0f); // painting again afterwards
    EXPECT_EQ (f.tool.dabs.size(), 2u);
}

TEST (BrushTool, WithoutAClientInputIsIgnored)
{
    TestCanvas canvas;
    CountingTool<SxBrushTool> tool;
    CountingTool<SxColorBrushTool> colorTool;
    Gesture<CountingTool<SxBrushTool>> g (tool, canvas);
    g.press (150.0f, 90.0f);
    g.drag (190.0f, 90.0f);
    g.release (190.0f, 90.0f);
    Gesture<CountingTool<SxColorBrushTool>> h (colorTool, canvas);
    h.click (150.0f, 90.0f);
    EXPECT_TRUE (tool.dabs.empty());
    EXPECT_TRUE (colorTool.dabs.empty());
}

TEST (BrushTool, ColorToolPaintsAndErasesTheClientPictureWithWiderRectangles)
{
    TestCanvas canvas;
    canvas.zoomTwo();
    RecordingClient client;
    RecordingRenderHost renders;
    // The order matters: both passes share one picture, and the erasing pass removes what the
    // painting pass left.
    for (bool erase : { false, true })
    {
        CountingTool<SxColorBrushTool> tool (erase);
        tool.callback = &client;
        tool.renderHost = &renders;
        // Full opacity and no softness make the centre pixel exactly 255 when painted and 0 when
        // erased.
        tool.setOpacity (1.0f);
        tool.setSoftness (0.0f);
        Gesture<CountingTool<SxColorBrushTool>> g (tool, canvas);
        g.click (100.0f + 2.0f * 60.0f, 50.0f + 2.0f * 70.0f); // document (60, 70) at zoom 2
        ASSERT_EQ (tool.dabs.size(), 2u);
        EXPECT_EQ (tool.dabs[0], SxFloatPoint (60.0f, 70.0f));
        // The rectangle is in picture units, 60 - 23 = 37 to 60 + 23 = 83, so the zoom of 2 does
        // not widen it.
        EXPECT_EQ (renders.renders.back().rect, SxFloatRect (37.0f, 47.0f, 83.0f, 93.0f)); // 40 / 2 + 3
        EXPECT_EQ (client.picture.getRow (70)[60].a, erase ? 0 : 255);
        if (! erase)
        {
            EXPECT_EQ (client.picture.getRow (70)[60].r, 255);
        }
    }
}

TEST (BrushTool, OutlineCursorFollowsTheMouseAndLeavesWithIt)
{
    BrushFixture f;
    f.tool.canvas = &f.canvas;
    f.tool.setSelected (true);
    ASSERT_TRUE (f.tool.cursorPicture.isValid());
    // 40 x 0.85 is 34, and the picture holds twice as many pixels as the ring takes on the screen.
    EXPECT_EQ (f.tool.cursorPicture.getWidth(), 68); // 2 x whole(40 x 0.85)
    ASSERT_NE (f.tool.cursorImage, nullptr);
    EXPECT_EQ (f.tool.cursorImage->width, 68);

    EXPECT_EQ (f.tool.cursorPosition, SxFloatPoint (-1000.0f, -1000.0f)); // none before a move
    f.tool.mouseMove (makeEvent (f.canvas, { 300.0f, 200.0f }, { 300.0f, 200.0f }));
    EXPECT_EQ (f.tool.cursorPosition, SxFloatPoint (300.0f, 200.0f));

    // The image starts transparent, so whatever alpha it has later was drawn by the overlay.
    juce::Image drawn (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (drawn);
        f.tool.paintOverlay (g, {});
    }
    EXPECT_GT (drawn.getPixelAt (300, 200 - 16).getAlpha(), 0); // the ring, 34 pixels across on screen
    EXPECT_EQ (drawn.getPixelAt (300, 200).getAlpha(), 0);

    f.tool.mouseExit (makeEvent (f.canvas, { 0.0f, 0.0f }, { 0.0f, 0.0f }));
    EXPECT_EQ (f.tool.cursorPosition, SxFloatPoint (-1000.0f, -1000.0f));

    f.tool.setDiameter (20.0f); // the zoom scales the cursor: 2 x whole(20 x 0.85) x 2
    f.canvas.zoomTwo();
    // Rebuilds the cursor for the new zoom: 20 x 0.85 = 17, doubled to 34 and doubled again by the
    // zoom, which gives 68 once more.
    f.tool.prepareTool();
    EXPECT_EQ (f.tool.cursorPicture.getWidth(), 68);
}
