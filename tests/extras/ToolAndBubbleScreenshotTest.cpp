// Pictures for a person to look at, drawn by the real canvas in a window:
// the ellipse, segment and brush line tools' overlays on a photo
// (tool-overlays.png), and the speech bubble's editor in its call-out beside
// the rendered bubble (bubble-editor.png), with the program's own interface
// pictures. Written to $LUMETRA_TEST_OUTPUT or the build folder. The tests
// check only that the pictures were drawn and written; they need a display.

#include "extras/bubble/SxBubbleItem.h"
#include "extras/tools/SxBrushLineTool.h"
#include "extras/tools/SxEllipseTool.h"
#include "extras/tools/SxSegmentTool.h"
#include "tests/canvas/ToolTestSupport.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSegmentController.h"

#include <cmath>

using namespace lumetra::test;

namespace
{
// A photo with something to look at: sky, hills, a lake and a sun.
SxRef<SxImageRgbaBytes> makePhoto (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The inner block ends the Graphics object before the finished image is wrapped for the
        // canvas.
        juce::Graphics g (image);
        const float w = (float) width, h = (float) height;
        g.setGradientFill (juce::ColourGradient (juce::Colour (60, 115, 200), 0.0f, 0.0f, juce::Colour (200, 225, 250),
                                                 0.0f, h * 0.55f, false));
        g.fillAll();
        g.setColour (juce::Colour (250, 215, 90));
        g.fillEllipse (w * 0.7f, h * 0.1f, w * 0.12f, w * 0.12f);
        juce::Path hills;
        hills.startNewSubPath (0.0f, h * 0.6f);
        // Two sine waves are added to make an uneven ridge between 0.43 and 0.61 of the height.
        // The corner points added after the loop close the shape, so the width need not be a
        // multiple of 8.
        for (int x = 0; x <= width; x += 8)
            hills.lineTo ((float) x, h * (0.52f + 0.06f * std::sin ((float) x * 0.02f) + 0.03f * std::sin ((float) x * 0.07f)));
        hills.lineTo (w, h);
        hills.lineTo (0.0f, h);
        hills.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (95, 150, 70), 0.0f, h * 0.5f, juce::Colour (40, 85, 35), 0.0f,
                                                 h, false));
        g.fillPath (hills);
        g.setColour (juce::Colour (70, 120, 170).withAlpha (0.85f));
        g.fillEllipse (w * 0.15f, h * 0.74f, w * 0.45f, h * 0.12f);
    }
    return sxMakeRef<SxImageRgbaBytes> (image);
}

// Hands the tool a reference to its own vector, so the ellipses live here and not in the tool. In
// the test it is declared before the tool and so outlives it.
struct ShotEllipseClient : SxEllipseToolCallback
{
    std::vector<SxEllipseMask>& getEllipses() override { return list; }
    std::vector<SxEllipseMask> list;
};

// Owns the segments in the same way, but is passed to the tool's constructor instead of being
// assigned afterwards.
struct ShotSegmentClient : SxSegmentToolCallback
{
    std::vector<SxSegment>& getSegments() override { return list; }
    std::vector<SxSegment> list;
};

// Keeps the line's points and draws them as the line so far.
struct ShotLineClient : SxBrushLineToolCallback
{
    void lineSegmentAdded (SxTool*, SxFloatPoint p, SxFloatPoint, SxBrush&, bool) override { points.push_back (p); }
    void paintLineOverlay (SxTool*, juce::Graphics& g, GenericAppDocument& canvas, const SxFloatRect&) override
    {
        juce::Path line;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The points are kept in image coordinates and converted at each paint, so the line
            // follows the photo when the canvas is panned or zoomed.
            const auto v = canvas.imageToView (points[i]);
            if (i == 0)
                line.startNewSubPath (v.x, v.y);
            else
                line.lineTo (v.x, v.y);
        }
        g.setColour (juce::Colour (240, 80, 60).withAlpha (0.85f));
        g.strokePath (line, juce::PathStrokeType (8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    std::vector<SxFloatPoint> points;
};

// The dark ground the interface sits on.
struct Ground : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (48, 48, 50)); }
};

// The ground is sent to the back because a child added later is otherwise painted over its earlier
// siblings. It is deleted with the host's other children in TearDown().
void addGround (juce::Component& host)
{
    auto* ground = new Ground();
    host.addAndMakeVisible (ground);
    ground->setBounds (host.getLocalBounds());
    ground->toBack();
}

juce::Label* caption (juce::Component& parent, const juce::String& text, juce::Rectangle<int> bounds)
{
    auto* label = new juce::Label ({}, text);
    label->setFont (juce::Font (13.0f, juce::Font::bold));
    label->setColour (juce::Label::textColourId, juce::Colour (220, 220, 220));
    parent.addAndMakeVisible (label);
    label->setBounds (bounds);
    return label;
}

// Besides checking the result of the write, this prints the full path, so a person can find the
// picture after the run.
void writePicture (const juce::Image& image, const juce::String& name)
{
    EXPECT_GT (writeTestPicture (image, name), 10000);
    std::cerr << name << ": " << testPictureOutputFile (name).getFullPathName() << std::endl;
}

// Gives each test a host window, the program's pictures and a look-and-feel, and skips the test
// where there is no display.
class Screenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown() even when SetUp() has skipped the test, so the display has to
        // be checked again here.
        if (! hasDisplay())
            return;
        // Modal components are ended while their parents still exist. Then the children go, then
        // the window.
        exitModalComponents();
        host.deleteAllChildren();
        host.removeFromDesktop();
        // The look-and-feel is a member of this fixture and is destroyed right after this, so it
        // must not stay behind as JUCE's default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Runs the message loop for a while, so that queued repaints and other posted work happen
    // before a snapshot is taken.
    static void pump (int ms = 60) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Members are destroyed in reverse order: the host goes first, then the look-and-feel, and the
    // pictures last.
    ProgramPictures pictures { [] (const juce::String& name) { return standInPicture (name); } };
    CountingLookAndFeel lookAndFeel;
    ExtrasHost host;
};

// A canvas of the given bounds in the host showing the photo at zoom 1.
tooltest::TestCanvas* addCanvas (juce::Component& host, juce::Rectangle<int> bounds, SxImageRgbaBytes& photo)
{
    auto* canvas = new tooltest::TestCanvas (photo.width, photo.height);
    // The canvas is given a plain pointer, so the caller keeps the photo alive. Both tests set the
    // image back to null before their own references end.
    canvas->setDocumentImage (&photo);
    canvas->setSize (bounds.getWidth(), bounds.getHeight());
    // Centres the photo: for a canvas of 480 by 420 and a photo of 440 by 330 the pan is 20 across
    // and 45 down.
    canvas->setPan ((float) (bounds.getWidth() - photo.width) * 0.5f, (float) (bounds.getHeight() - photo.height) * 0.5f);
    host.addAndMakeVisible (canvas);
    canvas->setBounds (bounds);
    return canvas;
}
} // namespace

// Sets up three canvases side by side on one photo, each with its own tool and client, and takes a
// single snapshot of the host. The tools are driven by direct calls, so no real mouse is involved.
TEST_F (Screenshots, ToolOverlaysOnAPhoto)
{
    showHostWindow (host, lookAndFeel, 1500, 470);
    addGround (host);
    // The host's own panel and canvas are shrunk to nothing, so only the three canvases added here
    // appear.
    host.effectPanel->setBounds (0, 0, 0, 0);
    host.canvas->setBounds (0, 0, 0, 0);
    auto photo = makePhoto (440, 330);

    // Ellipses: one selected with its handles, one not.
    auto* ellipseCanvas = addCanvas (host, { 10, 40, 480, 420 }, *photo);
    ShotEllipseClient ellipses;
    SxEllipseTool ellipseTool ("ellipse", {}, {}, {});
    ellipseTool.callback = &ellipses;
    ellipseTool.canvas = ellipseCanvas;
    SxEllipseMask small (SxFloatPoint (330.0f, 90.0f), SxFloatPoint (50.0f, 40.0f), 0.0, 0.0f);
    ellipseTool.addEllipse (small);
    SxEllipseMask big (SxFloatPoint (190.0f, 200.0f), SxFloatPoint (140.0f, 80.0f), 0.0, 0.0f);
    ellipseTool.addEllipse (big);
    ellipseCanvas->setCurrentTool (&ellipseTool);
    ellipseTool.setSelected (true);
    caption (host, "SxEllipseTool", { 10, 10, 480, 24 });

    // Segments: the first selected, with its close button.
    auto* segmentCanvas = addCanvas (host, { 510, 40, 480, 420 }, *photo);
    ShotSegmentClient segments;
    segments.list = { SxSegment ({ 60.0f, 250.0f }, { 300.0f, 120.0f }), SxSegment ({ 120.0f, 300.0f }, { 400.0f, 290.0f }) };
    // The segments are made from their end points only, so each direction is worked out here
    // before the tool gets to draw them.
    for (auto& s : segments.list)
        s.computeDirection();
    SxSegmentTool segmentTool ("segment", {}, {}, {}, &segments);
    segmentTool.canvas = segmentCanvas;
    segmentTool.setSelectedSegment (0);
    segmentCanvas->setCurrentTool (&segmentTool);
    segmentTool.setSelected (true);
    caption (host, "SxSegmentTool", { 510, 10, 480, 24 });

    // A brush line being drawn, the brush outline at its end.
    auto* lineCanvas = addCanvas (host, { 1010, 40, 480, 420 }, *photo);
    ShotLineClient line;
    SxBrushLineTool lineTool ("line", {}, {}, {}, false);
    lineTool.lineCallback = &line;
    lineTool.canvas = lineCanvas;
    lineCanvas->setCurrentTool (&lineTool);
    lineTool.setSelected (true);
    lineTool.prepareTool();
    // A wave in view coordinates. It starts at (60, 200) and moves 6 pixels right per step, so
    // step 60 is at x 420. The y stays between 130 and 270, well inside the 480 by 420 canvas.
    const auto at = [] (int i) { return juce::Point<int> (60 + i * 6, 200 + (int) (70.0f * std::sin ((float) i * 0.12f))); };
    lineTool.pressAt (at (0).x, at (0).y);
    // No release follows the drag, so the line is still unfinished when the snapshot is taken.
    for (int i = 1; i <= 60; ++i)
        lineTool.dragTo (at (i).x, at (i).y);
    lineTool.mouseMove (tooltest::makeEvent (*lineCanvas, at (60).toFloat(), at (60).toFloat()));
    caption (host, "SxBrushLineTool", { 1010, 10, 480, 24 });

    pump();
    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (image.isValid());
    writePicture (image, "tool-overlays.png");
    // Proves that the drag reached the client. The picture alone could be written even with no
    // line in it.
    EXPECT_FALSE (line.points.empty());

    // The canvases live until TearDown() deletes the host's children, but the tools and the photo
    // are locals that end with this body. The tools are deselected and the photo is taken away
    // first.
    ellipseTool.setSelected (false);
    segmentTool.setSelected (false);
    lineTool.setSelected (false);
    for (auto* canvas : { ellipseCanvas, segmentCanvas, lineCanvas })
        canvas->setDocumentImage (nullptr);
}

// Takes a bubble through a whole edit: it is rendered, placed on the photo, opened in its editor,
// changed and placed again. The final snapshot shows the editor next to the changed bubble.
TEST_F (Screenshots, BubbleEditorBesideARenderedBubble)
{
    // A fixed date keeps the picture and the text check the same on every run. Months count from 0
    // in juce::Time, so 2 is March and the date button writes "3-7-2025".
    SxBubbleItem::setDateSource ([] { return juce::Time (2025, 2, 7, 12, 0); });
    showHostWindow (host, lookAndFeel, 1000, 620);
    addGround (host);
    host.effectPanel->setBounds (0, 0, 0, 0);
    host.canvas->setBounds (0, 0, 0, 0);

    // The bubble picture: a white speech bubble with a tail, its text area
    // the box inside the oval.
    juce::Image bubblePicture (juce::Image::ARGB, 300, 210, true);
    {
        juce::Graphics g (bubblePicture);
        juce::Path shape;
        shape.addEllipse (4.0f, 4.0f, 292.0f, 160.0f);
        juce::Path tail;
        tail.addTriangle (90.0f, 140.0f, 140.0f, 150.0f, 60.0f, 205.0f);
        shape.addPath (tail);
        g.setColour (juce::Colours::white);
        g.fillPath (shape);
        g.setColour (juce::Colours::black);
        g.strokePath (shape, juce::PathStrokeType (3.0f));
        g.setColour (juce::Colours::white);
        // The outline was stroked around oval and tail separately, which leaves lines where they
        // overlap. This smaller oval covers them. It starts at 8, while the 3-pixel stroke around
        // 4 reaches only to 5.5, so the outer edge stays.
        g.fillEllipse (8.0f, 8.0f, 284.0f, 152.0f);
    }

    SxBubbleItem bubble;
    bubble.setImage (sxMakeRef<SxImageRgbaBytes> (bubblePicture), true);
    bubble.textArea = { 50.0f, 28.0f, 249.0f, 139.0f };
    bubble.text = "Cool Beans";
    bubble.textColour = SxPixel (255, 200, 40, 30);
    // If the font is not in the list, the index keeps its earlier value and the bubble is drawn
    // with another font.
    for (int i = 0; i < bubble.fonts.size(); ++i)
        if (bubble.fonts[i].getTypefaceName() == "DejaVu Serif")
            bubble.fontIndex = i;
    bubble.center = { 200.0f, 150.0f };
    bubble.scale = { 300.0f, 210.0f };
    bubble.update();
    bubble.renderBubble();
    ASSERT_NE (bubble.renderedImage, nullptr);

    // The photo with the rendered bubble on it, as the canvas shows it.
    const auto photo = makePhoto (520, 400);
    // The bubble is captured by reference, so the second call, after the edit, uses the image the
    // bubble holds then.
    const auto withBubble = [&bubble, &photo]
    {
        juce::Image picture, rendered;
        photo->toJuceImage (picture);
        bubble.renderedImage->toJuceImage (rendered);
        {
            juce::Graphics g (picture);
            // The bubble is 300 by 210 with its centre at (200, 150), so its top left corner is at
            // 200 - 150 = 50 and 150 - 105 = 45.
            g.drawImageAt (rendered, 50, 45);
        }
        return sxMakeRef<SxImageRgbaBytes> (picture);
    };
    auto shown = withBubble();
    auto* canvas = addCanvas (host, { 0, 0, 1000, 620 }, *shown);
    // Centring would put the photo at x 240. At 20 it ends at 540 and leaves the right side of the
    // window for the call-out.
    canvas->setPan (20.0f, 110.0f);
    bubble.canvas = canvas;

    bubble.runEditorCallout();
    pump();
    // The message loop has just run so that the call-out could open. The lines below use the
    // editor's controls, so the test stops here if there is none.
    ASSERT_NE (bubble.getCallOutBox(), nullptr);
    // The space goes in at the end of the text, so the date that the button adds follows it.
    bubble.textEditor->setCaretPosition (bubble.textEditor->getTotalNumChars());
    bubble.textEditor->insertTextAtCaret (" ");
    bubble.buttonClicked (bubble.dateButton);
    bubble.segmentChanged (0, bubble.alignmentControl);
    bubble.showAlignment();
    pump (100);

    auto edited = withBubble();
    canvas->setDocumentImage (edited.get());
    // The pan is set again after the change of image, so the photo stays where the first picture
    // had it.
    canvas->setPan (20.0f, 110.0f);
    canvas->repaint();
    pump (100);

    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (image.isValid());
    writePicture (image, "bubble-editor.png");
    EXPECT_EQ (bubble.text, "Cool Beans 3-7-2025");

    // The bubble is a local, so its editor is closed, and the message loop run, before it goes out
    // of scope.
    bubble.closeEditor();
    pump();
    canvas->setDocumentImage (nullptr);
    // The date source is static and would otherwise carry the fixed date into later tests.
    SxBubbleItem::setDateSource ({});
}

// Draws the editor's pictures onto one sheet, left to right in rows, each with its name below. A
// picture that cannot be loaded fails the test by name.
TEST_F (Screenshots, TheEditorPicturesOnASheet)
{
    const char* const names[] = { "align_center", "align_left", "align_right", "butn-text-color", "butn-textured-down",
                                  "butn-textured", "butn-top-down", "butn-top", "butn_calender", "butn_clear-text",
                                  "butn_keyboard", "FunStuff-close-over", "FunStuff-close", "funStuffrotate", "text-bar",
                                  "text-editor_bkgnd", "text-editor_panel", "tool_text", "tool_text_wrap" };

    // Small pictures twice their size, large ones at half; a light and a dark
    // ground side by side under the small ones to show their edges.
    juce::Image sheet (juce::Image::RGB, 1200, 1080, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (48, 48, 50));
    // x and y mark the top left of the next picture, and rowHeight the tallest one in the current
    // row.
    int x = 10, y = 10, rowHeight = 0;
    for (auto* name : names)
    {
        const auto picture = pictures.get (name);
        ASSERT_TRUE (picture.isValid()) << name;
        // The width alone decides: 200 pixels are doubled to 400, while 300 are halved to 150.
        const bool large = picture.getWidth() > 200;
        const int w = large ? picture.getWidth() / 2 : picture.getWidth() * 2;
        const int h = large ? picture.getHeight() / 2 : picture.getHeight() * 2;
        // Starts a new row when the picture would come closer than 10 pixels to the right edge. At
        // a width of 400, x 790 still fits on the 1200-pixel sheet and 791 does not.
        if (x + w + 10 > sheet.getWidth())
        {
            x = 10;
            // The 30 pixels hold the name, which starts 2 below the picture and is 14 high, and
            // leave 14 before the next row.
            y += rowHeight + 30;
            rowHeight = 0;
        }
        if (! large)
        {
            g.setColour (juce::Colour (200, 200, 204));
            // Only the left half gets the light ground; the right half keeps the dark fill of the
            // sheet.
            g.fillRect (x, y, w / 2, h);
        }
        g.drawImage (picture, juce::Rectangle<float> ((float) x, (float) y, (float) w, (float) h));
        g.setColour (juce::Colour (220, 220, 220));
        g.setFont (11.0f);
        g.drawText (name, x, y + h + 2, std::max (w, 120), 14, juce::Justification::left);
        // A narrow picture still takes up 120 pixels, the least width given to its name, so
        // neighbouring names do not overlap.
        x += std::max (w, 120) + 16;
        rowHeight = std::max (rowHeight, h);
    }
    writePicture (sheet, "editor-pictures.png");
}
