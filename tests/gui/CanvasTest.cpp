// The canvas: zoom steps, fit to window, the pan clamp, pointer tracking, the
// tool base's selection and pinch, and a snapshot of the painted canvas.

#include "canvas/GenericAppDocument.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct Host : GenericAppDocumentHost
{
    int kind = 0;
    bool isHost (int k) const override
    {
        if (k == 7)
            return kind == 5 || kind == 6;
        return kind == k;
    }
};

SxImageRgbaBytes* makePicture (int width, int height)
{
    auto* picture = new SxImageRgbaBytes (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // An opaque blue square in the middle of a transparent picture.
            const bool inside = x > width / 4 && x < width * 3 / 4 && y > height / 4 && y < height * 3 / 4;
            picture->getRow (y)[x] = inside ? SxPixel (255, 20, 60, 220) : SxPixel (0, 0, 0, 0);
        }
    return picture;
}

struct CanvasFixture : ::testing::Test
{
    void SetUp() override
    {
        canvas.setSize (1000, 800);
        picture = makePicture (2000, 1000);
        canvas.setDocumentImage (picture);
    }
    void TearDown() override
    {
        canvas.setDocumentImage (nullptr);
        picture->decReferenceCount();
    }

    Host host;
    GenericAppDocument canvas { &host };
    SxImageRgbaBytes* picture = nullptr;
};

TEST_F (CanvasFixture, SetZoomTakesTheStepAboveAndKeepsTheCentre)
{
    struct Case { float value, zoom; };
    for (auto c : { Case { 1.0f, 2.0f }, Case { 0.1f, 0.125f }, Case { 5.0f, 8.0f }, Case { 0.2f, 0.25f } })
    {
        SCOPED_TRACE (c.value);
        canvas.showActualSize();
        canvas.setZoom (c.value, false);
        EXPECT_EQ (canvas.getZoom(), c.zoom);
    }

    // The view centre stays on the same document point through a step.
    canvas.showActualSize();
    const auto before = canvas.viewToImage ({ 500.0f, 400.0f });
    canvas.zoomOut();
    const auto after = canvas.viewToImage ({ 500.0f, 400.0f });
    EXPECT_NEAR (before.x, after.x, 0.01f);
    EXPECT_NEAR (before.y, after.y, 0.01f);
    EXPECT_EQ (canvas.getZoom(), 0.75f);
}

TEST_F (CanvasFixture, FitToWindowCentresThePicture)
{
    canvas.fitToWindow (false);
    EXPECT_FLOAT_EQ (canvas.getZoom(), 0.475f);
    EXPECT_FLOAT_EQ (canvas.getPanX(), 25.0f);
    EXPECT_FLOAT_EQ (canvas.getPanY(), 162.5f);
}

// A fitted picture is fitted again when the canvas changes size (the window
// finding its size, the panels sliding in); once the view was zoomed or
// panned, or another picture is shown, a new size only keeps the picture's
// place relative to the view's centre.
TEST_F (CanvasFixture, AFittedPictureStaysFittedUntilTheViewIsChanged)
{
    const std::function<void()> none = [] {};
    struct Case
    {
        const char* what;
        std::function<void()> after;
        bool fitted;
    };
    SxFloatPoint nudge (10.0f, 0.0f);
    auto* other = makePicture (800, 600);
    const Case cases[] = {
        { "a fit", none, true },
        { "a fit, then a zoom step", [&] { canvas.zoomOut(); }, false },
        { "a fit, then a pan", [&] { canvas.panBy (nudge); }, false },
        { "a fit, then the actual size", [&] { canvas.showActualSize(); }, false },
        { "a fit, then a picture of another size", [&] { canvas.setDocumentImage (other); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        canvas.setSize (1000, 800);
        canvas.setDocumentImage (picture);
        canvas.fitToWindow (false);
        c.after();
        const float zoom = canvas.getZoom(), panX = canvas.getPanX();

        canvas.setSize (600, 800); // 400 narrower
        if (c.fitted)
        {
            EXPECT_FLOAT_EQ (canvas.getZoom(), 0.285f); // 600 x 0.95 / 2000
            EXPECT_FLOAT_EQ (canvas.getPanX(), 15.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (canvas.getZoom(), zoom);
            EXPECT_FLOAT_EQ (canvas.getPanX(), panX - 200.0f);
        }
    }
    canvas.setDocumentImage (picture);
    other->decReferenceCount();
}

TEST_F (CanvasFixture, PanKeepsFortyFivePixelsOfThePictureInView)
{
    canvas.setZoom (0.2f, false); // 0.25: the picture is 500 x 250 in view
    canvas.setPan (100.0f, 100.0f);

    // Pushing the right edge to 44 px from the view's left edge.
    SxFloatPoint left (-100.0f - 500.0f + 44.0f, 0.0f);
    canvas.panBy (left);
    EXPECT_EQ (left.x, 0.0f);
    EXPECT_FLOAT_EQ (canvas.getPanX() + 500.0f, 45.0f);

    // Pushing the left edge past the view's right side.
    SxFloatPoint right (5000.0f, 20.0f);
    canvas.panBy (right);
    EXPECT_EQ (right.x, 0.0f);
    EXPECT_EQ (right.y, 20.0f);
    EXPECT_FLOAT_EQ (canvas.getPanX(), 1000.0f - 45.0f);
    EXPECT_FLOAT_EQ (canvas.getPanY(), 120.0f);

    SxFloatPoint down (0.0f, 5000.0f);
    canvas.panBy (down);
    EXPECT_FLOAT_EQ (canvas.getPanY(), 800.0f - 45.0f);
}

TEST (CanvasPictures, OverlayHoldsOneReferenceAndEmptyCanvasAnswersZero)
{
    GenericAppDocument canvas;
    canvas.setSize (300, 200);
    EXPECT_EQ (canvas.getImageBounds(), SxFloatRect());
    EXPECT_EQ (canvas.getImageBoundsInView(), SxFloatRect());
    canvas.fitToWindow (false);
    EXPECT_EQ (canvas.getZoom(), 1.0f);

    auto* a = makePicture (10, 10);
    auto* b = makePicture (10, 10);
    canvas.setOverlayImage (a);
    EXPECT_EQ (a->getReferenceCount(), 2);
    canvas.setOverlayImage (b);
    EXPECT_EQ (a->getReferenceCount(), 1);
    EXPECT_EQ (b->getReferenceCount(), 2);
    canvas.setOverlayImage (nullptr);
    EXPECT_EQ (b->getReferenceCount(), 1);
    a->decReferenceCount();
    b->decReferenceCount();
}

// A tool that records what reaches it.
struct RecordingTool : SxTool
{
    RecordingTool() : SxTool ("recordingTool") {}
    void mouseDown (const juce::MouseEvent& e) override { ++downs; SxTool::mouseDown (e); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        ++ups;
        pointersAtUp = (int) canvas->getActivePointers().size();
        SxTool::mouseUp (e);
    }
    void prepareTool() override { ++prepares; }
    int downs = 0, ups = 0, prepares = 0, pointersAtUp = -1;
};

juce::MouseEvent eventAt (GenericAppDocument& canvas, juce::MouseInputSource source, juce::Point<float> p)
{
    return juce::MouseEvent (source, p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &canvas, &canvas, juce::Time::getCurrentTime(),
                             p, juce::Time::getCurrentTime(), 1, false);
}

TEST_F (CanvasFixture, PointersAreTrackedAndOnlyTheSelectedToolHearsThem)
{
    RecordingTool tool;
    canvas.currentTool = &tool;

    auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    // Not selected: the pointer list changes, the tool hears nothing.
    canvas.mouseDown (eventAt (canvas, mouse, { 0.0f, 0.0f }));
    EXPECT_EQ (canvas.getActivePointers().size(), 1u);
    canvas.mouseUp (eventAt (canvas, mouse, { 0.0f, 0.0f }));
    EXPECT_TRUE (canvas.getActivePointers().empty());
    EXPECT_EQ (tool.downs, 0);

    // A press at view column and row 0 reaches the selected tool like any other.
    tool.setSelected (true);
    canvas.mouseDown (eventAt (canvas, mouse, { 0.0f, 0.0f }));
    canvas.mouseUp (eventAt (canvas, mouse, { 0.0f, 0.0f }));
    EXPECT_EQ (tool.downs, 1);
    EXPECT_EQ (tool.ups, 1);
    EXPECT_EQ (tool.pointersAtUp, 0);
    EXPECT_EQ (tool.canvas, &canvas);

    canvas.zoomIn();
    EXPECT_EQ (tool.prepares, 1);
    SxFloatPoint delta (1.0f, 1.0f);
    canvas.panBy (delta);
    EXPECT_EQ (tool.prepares, 1);

    // Deselecting the current tool takes it off the canvas.
    tool.setSelected (false);
    EXPECT_EQ (canvas.currentTool, nullptr);
}

TEST (CanvasPictures, ClickWithoutPictureLeavesNoPointer)
{
    GenericAppDocument canvas;
    canvas.setSize (300, 200);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    canvas.mouseDown (eventAt (canvas, mouse, { 10.0f, 10.0f }));
    canvas.mouseUp (eventAt (canvas, mouse, { 10.0f, 10.0f }));
    EXPECT_TRUE (canvas.getActivePointers().empty());
}

TEST (CanvasTools, DeselectingAnotherToolLeavesTheCurrentOneAlone)
{
    GenericAppDocument canvas;
    RecordingTool current, other;
    current.canvas = other.canvas = &canvas;
    canvas.currentTool = &current;
    current.setSelected (true);
    other.setSelected (true);
    other.setSelected (false);
    EXPECT_EQ (canvas.currentTool, &current);
    canvas.currentTool = nullptr;
}

TEST (CanvasStartPicture, OnlyTheStandaloneProgramShowsIt)
{
    Host standalone;
    GenericAppDocument canvas (&standalone);
    canvas.setSize (1000, 800);
    auto* start = canvas.getStartImageComponent();
    ASSERT_NE (start, nullptr);
    EXPECT_EQ (start->getBounds(), juce::Rectangle<int> (500 - 136, 400 - 136, 273, 273));
    bool self = true, children = true;
    start->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    Host plugin;
    plugin.kind = 2;
    GenericAppDocument hosted (&plugin);
    EXPECT_EQ (hosted.getStartImageComponent(), nullptr);
}

// The painted canvas, written under the build folder for review: the frame,
// the checkerboard where the picture is transparent and the picture itself.
TEST_F (CanvasFixture, SnapshotShowsTheCheckerboardAndThePicture)
{
    // The program's own frame pictures.
    const auto pictures = lumetra::test::generatedPictureFolder();
    SxWidgetImages::setLookup ([pictures] (const juce::String& name)
    {
        return juce::ImageFileFormat::loadFrom (pictures.getChildFile (name + ".png"));
    });

    canvas.fitToWindow (false);
    const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);

    const auto file = juce::File (LUMETRA_BUILD_DIR).getChildFile ("test-output/canvas-snapshot.png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    EXPECT_TRUE (file.existsAsFile());
    SxWidgetImages::setLookup ({});

    // The picture: 2000 x 1000 at 0.475 from (25, 162): its middle is blue.
    const auto centre = image.getPixelAt (500, 400);
    EXPECT_GT (centre.getBlue(), 180);
    EXPECT_LT (centre.getRed(), 60);

    // Its transparent corner shows two greys of the checkerboard, 8 px apart.
    const auto a = image.getPixelAt (30, 167), b = image.getPixelAt (38, 167);
    EXPECT_EQ (a.getRed(), a.getBlue());
    EXPECT_NE (a.getRed(), b.getRed());

    // Far outside the picture nothing is drawn.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
}
} // namespace
