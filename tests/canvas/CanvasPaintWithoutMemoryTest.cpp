// The canvas's paint when the memory for a picture was not there: in a child
// whose address space ends a little past what it has mapped, the canvas is
// handed a picture too large for its display copy, or one that got no
// pixels itself, or its frame's pictures come without pixels, and it is
// painted. It paints what it has and never reads a picture that has no
// pixels; once the memory is back, the same picture shows. A large picture's
// background is painted in the little memory that is left.

#include "tests/support/TestSupport.h"
#include "ToolTestSupport.h"

#include "canvas/CanvasCheckerBoard.h"
#include "core/support/SxRenderMemory.h"
#include "widgets/SxWidgetImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using tooltest::TestCanvas;

const auto red = SxPixel::makeWord (255, 255, 0, 0);
const auto blue = SxPixel::makeWord (255, 0, 0, 255);

void paintCanvas (TestCanvas& canvas, juce::Image& target)
{
    target.clear (target.getBounds());
    juce::Graphics g (target);
    canvas.paintEntireComponent (g, false);
}

// What a child found: whether the painted view shows the document picture
// (blue) or the large picture (red) in the middle of the picture, while the
// memory was short and after it came back, and how many picture
// allocations failed meanwhile.
struct Outcome
{
    int shownWhileShort = 0, shownAfter = 0;
    long failedAllocations = 0;
};

int shownAt (const juce::Image& view, int x, int y)
{
    const auto c = view.getPixelAt (x, y);
    if (c.getAlpha() > 200 && c.getRed() > 200 && c.getBlue() < 50)
        return 'r';
    if (c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 50)
        return 'b';
    return '-';
}

enum class Setter
{
    document,
    documentThenRegion,
    overlay,
    rendered
};

// What a child does under its limit besides: whether the large picture is
// made there (it then gets no pixels), and whether the frame's pictures are
// first asked for there, as the framework makes them (a picture it has no
// memory for is one without pixels).
struct UnderTheLimit
{
    bool largePicture = false, framePictures = false;
};

// The frame's pictures as the framework makes a picture: large ones, made
// when first asked for, each kept.
struct FramePicturesMadeByTheFramework
{
    FramePicturesMadeByTheFramework()
    {
        SxWidgetImages::setLookup ([this] (const juce::String& name)
        {
            if (! made.contains (name))
                made.set (name, juce::Image (juce::Image::ARGB, 2048, 2048, true));
            return made[name];
        });
    }
    ~FramePicturesMadeByTheFramework() { SxWidgetImages::setLookup ({}); }
    juce::HashMap<juce::String, juce::Image> made;
};

// Runs `body` in a forked child, which writes what it found into `found`;
// the parent gets it back, or a failure when the child did not end well.
template <typename Found, typename Body>
Found inChild (Body&& body)
{
    int answer[2];
    if (pipe (answer) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close (answer[0]);
        // The framework asserts that a picture it is asked about has pixels;
        // what the child finds is its report.
        struct Quiet final : juce::Logger
        {
            void logMessage (const juce::String&) override {}
        } quiet;
        juce::Logger::setCurrentLogger (&quiet);
        Found found {};
        body (found);
        const bool sent = ::write (answer[1], &found, sizeof (found)) == (ssize_t) sizeof (found);
        _exit (sent ? 0 : 1);
    }
    close (answer[1]);
    Found found {};
    const bool received = child > 0 && ::read (answer[0], &found, sizeof (found)) == (ssize_t) sizeof (found);
    close (answer[0]);
    int ended = 0;
    if (child > 0)
        waitpid (child, &ended, 0);
    EXPECT_TRUE (child > 0 && WIFEXITED (ended) && WEXITSTATUS (ended) == 0)
        << "the child ended by signal " << (WIFSIGNALED (ended) ? WTERMSIG (ended) : 0);
    EXPECT_TRUE (received);
    return found;
}

// Runs in a forked child: the canvas shows a blue 200 x 150 document
// picture; a red picture (made before the limit, or under it) is handed to
// the setter under a limit of 2 MB past what is mapped, then again with the
// limit lifted. The red picture is larger than the memory the heap holds
// free (what earlier tests of this process gave back), which a copy would
// take without asking the system: 800 x 800 in a fresh process. Without
// frame pictures made under the limit, the first paint is before it.
Outcome runInChild (Setter setter, UnderTheLimit under)
{
    return inChild<Outcome> ([setter, under] (Outcome& outcome)
    {
        std::unique_ptr<FramePicturesMadeByTheFramework> framePictures;
        TestCanvas canvas (200, 150);
        canvas.setSize (400, 300);
        canvas.setPan (100.0f, 50.0f);
        canvas.picture->fill (blue);
        canvas.setDocumentImage (canvas.picture.get());
        juce::Image view (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        if (! under.framePictures)
            paintCanvas (canvas, view); // whatever a first paint asks for, before the limit

        const double heapFree = (double) mallinfo2().fordblks + (double) (2 << 20);
        const int side = juce::jmax (800, (int) std::ceil (std::sqrt (heapFree / 4.0)));
        SxRef<SxImageRgbaBytes> large;
        const auto makeLarge = [&]
        {
            large = sxMakeRef<SxImageRgbaBytes> (side, side);
            large->fill (red);
        };
        const auto hand = [&]
        {
            auto* picture = large.get();
            switch (setter)
            {
                case Setter::document: canvas.setDocumentImage (picture); break;
                case Setter::documentThenRegion:
                    canvas.setDocumentImage (picture);
                    canvas.refreshImageRegion (SxFloatRect (0.0f, 0.0f, 99.0f, 99.0f));
                    break;
                case Setter::overlay: canvas.setOverlayImage (picture); break;
                case Setter::rendered: canvas.setRenderedImage (picture); break;
            }
        };
        if (! under.largePicture)
            makeLarge();

        const auto failedBefore = sxFailedPictureAllocations();
        const auto kept = lumetra::test::limitAddressSpace ((size_t) 2 << 20);
        if (under.framePictures)
            framePictures = std::make_unique<FramePicturesMadeByTheFramework>();
        if (under.largePicture)
            makeLarge();
        hand();
        paintCanvas (canvas, view);
        setrlimit (RLIMIT_AS, &kept);
        outcome.failedAllocations = (long) (sxFailedPictureAllocations() - failedBefore);
        outcome.shownWhileShort = shownAt (view, 200, 125);

        if (under.largePicture)
            makeLarge();
        hand();
        paintCanvas (canvas, view);
        outcome.shownAfter = shownAt (view, 200, 125);
        canvas.setOverlayImage (nullptr);
        canvas.setRenderedImage (nullptr);
    });
}
} // namespace

TEST (CanvasPaintWithoutMemory, APictureWithoutPixelsIsNeverPaintedAndShowsOnceTheMemoryIsBack)
{
    // A large picture made before the limit has its pixels, its display copy
    // cannot have them; one made under the limit gets no pixels at all.
    // The document's picture shows where the overlay or the rendered
    // picture could not; the document shown without its display copy is no
    // picture at all, so nothing is drawn. Frame pictures the framework
    // made without pixels are left out of the frame.
    struct Case
    {
        const char* what;
        Setter setter;
        UnderTheLimit under;
        int shownWhileShort;
    };
    const Case cases[] = {
        { "document, no display copy", Setter::document, {}, '-' },
        { "document and a region of it, no display copy", Setter::documentThenRegion, {}, '-' },
        { "overlay, no display copy", Setter::overlay, {}, 'b' },
        { "rendered, no display copy", Setter::rendered, {}, 'b' },
        { "document without pixels", Setter::document, { true, false }, '-' },
        { "overlay without pixels", Setter::overlay, { true, false }, 'b' },
        { "rendered without pixels", Setter::rendered, { true, false }, 'b' },
        { "frame pictures without pixels", Setter::rendered, { false, true }, 'b' },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = runInChild (c.setter, c.under);
        EXPECT_EQ (outcome.shownWhileShort, c.shownWhileShort);
        EXPECT_GE (outcome.failedAllocations, 1);
        EXPECT_EQ (outcome.shownAfter, 'r');
    }
}

// The framework's own checkerboard wants an edge table of every cell of the
// picture at once: tens of megabytes at each paint of a picture that fills a
// large window, which a process near its address-space limit does not have,
// and the framework then writes through the null it got. The canvas paints
// such a picture, its frame and its background with 4 MB to spare.
TEST (CanvasPaintWithoutMemory, ALargePicturesBackgroundIsPaintedWithLittleMemoryLeft)
{
    struct Found
    {
        int shown = 0, cellLight = 0, cellDark = 0;
    };
    const auto found = inChild<Found> ([] (Found& f)
    {
        TestCanvas canvas (2400, 1600);
        canvas.setSize (2500, 1700);
        canvas.setPan (40.0f, 40.0f);
        canvas.picture->fill (SxPixel::makeWord (128, 0, 0, 255)); // the background shows through
        canvas.setDocumentImage (canvas.picture.get());
        juce::Image view (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        const auto kept = lumetra::test::limitAddressSpace ((size_t) 4 << 20);
        paintCanvas (canvas, view);
        setrlimit (RLIMIT_AS, &kept);
        // Two cells of the checkerboard under the half-transparent blue.
        f.shown = view.getPixelAt (1240, 840).getBlue() > 100 ? 'b' : '-';
        f.cellLight = view.getPixelAt (44, 44).getRed();
        f.cellDark = view.getPixelAt (52, 44).getRed();
    });
    EXPECT_EQ (found.shown, 'b');
    EXPECT_NE (found.cellLight, found.cellDark) << "no checkerboard under the picture";
}

// The canvas's checkerboard is the framework's, pixel for pixel, for the
// whole-pixel areas the canvas gives it, whatever part of it is clipped.
TEST (CanvasCheckerBoard, PaintsTheFrameworksCellsAndColours)
{
    struct Case
    {
        juce::Rectangle<int> area, clip;
        float cellWidth, cellHeight;
    };
    const Case cases[] = {
        { { 0, 0, 200, 150 }, { 0, 0, 300, 200 }, 8.0f, 8.0f },
        { { 13, 7, 181, 97 }, { 0, 0, 300, 200 }, 8.0f, 8.0f },       // odd corner and size
        { { 13, 7, 181, 97 }, { 40, 21, 75, 60 }, 8.0f, 8.0f },       // a clip inside the area
        { { -30, -21, 290, 180 }, { 5, 3, 200, 150 }, 8.0f, 8.0f },   // an area larger than the clip
        { { 10, 10, 100, 60 }, { 0, 0, 300, 200 }, 5.0f, 12.0f },     // other cells
        { { 10, 10, 100, 60 }, { 0, 0, 300, 200 }, 300.0f, 300.0f },  // one cell
    };
    const auto light = juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f);
    const auto dark = juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + " clipped to " + c.clip.toString());
        juce::Image framework (juce::Image::ARGB, 300, 200, true), canvas (juce::Image::ARGB, 300, 200, true);
        for (auto* image : { &framework, &canvas })
        {
            juce::Graphics g (*image);
            g.fillAll (juce::Colour (120, 120, 120));
            g.reduceClipRegion (c.clip);
            if (image == &framework)
                g.fillCheckerBoard (c.area.toFloat(), c.cellWidth, c.cellHeight, light, dark);
            else
                fillCanvasCheckerBoard (g, c.area.toFloat(), c.cellWidth, c.cellHeight, light, dark);
        }
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                differing += framework.getPixelAt (x, y) != canvas.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}
