// The canvas's paint when the memory for a picture was not there: in a child
// whose address space ends a little past what it has mapped, the canvas is
// handed a picture too large for its display copy, or one that got no
// pixels itself, and painted. It paints what it has and never reads a
// picture that has no pixels; once the memory is back, the same picture
// shows.

#include "ToolTestSupport.h"

#include "core/support/SxRenderMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <malloc.h>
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

// Runs in a forked child: the canvas shows a blue 200 x 150 document
// picture; a red picture (made before the limit, or under it when
// `madeUnderTheLimit`) is handed to the setter under a limit of 2 MB past
// what is mapped, then again with the limit lifted. The red picture is
// larger than the memory the heap holds free (what earlier tests of this
// process gave back), which a copy would take without asking the system:
// 800 x 800 in a fresh process.
Outcome runInChild (Setter setter, bool madeUnderTheLimit)
{
    int answer[2];
    if (pipe (answer) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close (answer[0]);
        Outcome outcome;
        {
            TestCanvas canvas (200, 150);
            canvas.setSize (400, 300);
            canvas.setPan (100.0f, 50.0f);
            canvas.picture->fill (blue);
            canvas.setDocumentImage (canvas.picture.get());
            juce::Image view (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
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
            if (! madeUnderTheLimit)
                makeLarge();

            rlimit kept {};
            getrlimit (RLIMIT_AS, &kept);
            long pages = 0;
            if (auto* statm = std::fopen ("/proc/self/statm", "r"))
            {
                if (std::fscanf (statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose (statm);
            }
            rlimit tight = kept;
            tight.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + ((rlim_t) 2 << 20);
            const auto failedBefore = sxFailedPictureAllocations();
            setrlimit (RLIMIT_AS, &tight);
            if (madeUnderTheLimit)
                makeLarge();
            hand();
            paintCanvas (canvas, view);
            setrlimit (RLIMIT_AS, &kept);
            outcome.failedAllocations = (long) (sxFailedPictureAllocations() - failedBefore);
            outcome.shownWhileShort = shownAt (view, 200, 125);

            if (madeUnderTheLimit)
                makeLarge();
            hand();
            paintCanvas (canvas, view);
            outcome.shownAfter = shownAt (view, 200, 125);
            canvas.setOverlayImage (nullptr);
            canvas.setRenderedImage (nullptr);
        }
        const bool sent = ::write (answer[1], &outcome, sizeof (outcome)) == (ssize_t) sizeof (outcome);
        _exit (sent ? 0 : 1);
    }
    close (answer[1]);
    Outcome outcome;
    const bool received = child > 0 && ::read (answer[0], &outcome, sizeof (outcome)) == (ssize_t) sizeof (outcome);
    close (answer[0]);
    int ended = 0;
    if (child > 0)
        waitpid (child, &ended, 0);
    EXPECT_TRUE (child > 0 && WIFEXITED (ended) && WEXITSTATUS (ended) == 0)
        << "the child ended by signal " << (WIFSIGNALED (ended) ? WTERMSIG (ended) : 0);
    EXPECT_TRUE (received);
    return outcome;
}
} // namespace

TEST (CanvasPaintWithoutMemory, APictureWithoutPixelsIsNeverPaintedAndShowsOnceTheMemoryIsBack)
{
    // A large picture made before the limit has its pixels, its display copy
    // cannot have them; one made under the limit gets no pixels at all.
    // The document's picture shows where the overlay or the rendered
    // picture could not; the document shown without its display copy is no
    // picture at all, so nothing is drawn.
    struct Case
    {
        const char* what;
        Setter setter;
        bool madeUnderTheLimit;
        int shownWhileShort;
    };
    const Case cases[] = {
        { "document, no display copy", Setter::document, false, '-' },
        { "document and a region of it, no display copy", Setter::documentThenRegion, false, '-' },
        { "overlay, no display copy", Setter::overlay, false, 'b' },
        { "rendered, no display copy", Setter::rendered, false, 'b' },
        { "document without pixels", Setter::document, true, '-' },
        { "overlay without pixels", Setter::overlay, true, 'b' },
        { "rendered without pixels", Setter::rendered, true, 'b' },
    };
    {
        // The frame's pictures, decoded once here rather than in every child.
        TestCanvas canvas (200, 150);
        juce::Image view (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        paintCanvas (canvas, view);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = runInChild (c.setter, c.madeUnderTheLimit);
        EXPECT_EQ (outcome.shownWhileShort, c.shownWhileShort);
        EXPECT_GE (outcome.failedAllocations, 1);
        EXPECT_EQ (outcome.shownAfter, 'r');
    }
}
