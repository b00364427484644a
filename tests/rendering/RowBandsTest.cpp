// The row-band runner: steps, cancelling, and the banded renders' answers
// when a render thread gives up.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/geometry/SxSegment.h"
#include "rendering/paper/SxCrease.h"
#include "rendering/paper/SxGrain.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxIlluminate.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/paper/SxPerspective.h"
#include "rendering/SxRowBands.h"
#include "rendering/lighting/SxShading.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace lumetra::test;

namespace
{
// Tallies how often each row is handed out. One object is shared by all the threads of a run, so
// its tallies are atomic and the checks can be made once the run has returned.
struct RowCounter
{
    // The vector gets its final size here because atomics can be neither copied nor moved, so it
    // could not grow later. Its elements start at zero.
    explicit RowCounter (int height) : counts ((size_t) height) {}

    void operator() (int top, int bottom)
    {
        // Counted before the rows are marked, so a cancel check on another thread can see a step
        // whose rows are not all tallied yet.
        ++steps;
        // Bottom is inclusive: { 5, 5 } marks one row and { 6, 5 } marks none.
        for (int y = top; y <= bottom; ++y)
            ++counts[(size_t) y];
    }
    // A row visited twice still counts once here, so a full count proves only that no row was
    // skipped. Together with noneTwice() it proves exactly one visit per row.
    int rowsDone() const
    {
        int n = 0;
        for (auto& c : counts)
            n += c.load() > 0 ? 1 : 0;
        return n;
    }
    bool noneTwice() const
    {
        for (auto& c : counts)
            if (c.load() > 1)
                return false;
        return true;
    }

    std::vector<std::atomic<int>> counts;
    std::atomic<int> steps { 0 };
};

// The counter is captured by reference because its atomics make it uncopyable, and because the
// tallies have to land in the caller's object.
bool runCounted (const std::vector<SxRowBand>& bands, RowCounter& counter, const SxRowBandOptions& options)
{
    return runRowBands (bands, [&] (int top, int bottom) { counter (top, bottom); }, options);
}
} // namespace

TEST (RowBandsTest, StepsCoverEveryRowOnceForAnyBandsAndStepSize)
{
    // 61 is prime, so no split into several bands and no step of 4 or 7 comes out even. Four
    // bands, for instance, leave one row over.
    const int h = 61;
    // The last split is written by hand: uneven bands, two of a single row and an empty one, { 6,
    // 5 }, that still cover rows 0 to 60 once.
    const std::vector<std::vector<SxRowBand>> splits = {
        computeRowBands (1, h), computeRowBands (2, h), computeRowBands (4, h), computeRowBands (7, h),
        computeRowBands (12, h), computeHalfBands (h),
        { { 0, 4 }, { 5, 5 }, { 6, 5 }, { 6, 30 }, { 31, 59 }, { 60, 60 } },
    };
    for (bool kept : { false, true })
        for (const auto& bands : splits)
            for (int step : { 0, 1, 4, 7, 100 })
            {
                // A step of 100 is larger than the whole height, so it has to be cut at its band's
                // end; otherwise rows of the next band would be counted twice or the index would
                // run past the tallies.
                RowCounter counter (h);
                SxRowBandOptions options;
                options.rowsPerStep = step;
                options.reuseThreads = kept;
                EXPECT_TRUE (runCounted (bands, counter, options))
                    << bands.size() << " bands, step " << step << (kept ? ", kept threads" : "");
                for (int y = 0; y < h; ++y)
                    EXPECT_EQ (counter.counts[(size_t) y].load(), 1) << "row " << y << ", step " << step;
            }

    // A check that never trips changes nothing.
    RowCounter counter (h);
    const SxCancelCheck never = [] { return false; };
    SxRowBandOptions options;
    options.rowsPerStep = 5;
    // The options hold only a pointer, so the check must be a named object that outlives the call.
    options.cancel = &never;
    EXPECT_TRUE (runCounted (computeRowBands (4, h), counter, options));
    EXPECT_EQ (counter.rowsDone(), h);
}

TEST (RowBandsTest, PiecesStartInTheOrderGivenAndAnOrderThatIsNotOneOfEachIsIgnored)
{
    const auto pieces = computeRowPieces (4, 400);
    // The edits below write to indices 1 and 2, so the test must stop here if there are too few
    // pieces. More than four also means that four processors cannot each take just one.
    ASSERT_GT (pieces.size(), 4u);
    const size_t n = pieces.size();
    std::vector<size_t> reversed (n);
    for (size_t i = 0; i < n; ++i)
        reversed[i] = n - 1 - i;
    std::vector<size_t> inStartOrder (n);
    for (size_t i = 0; i < n; ++i)
        inStartOrder[i] = i;

    struct Case
    {
        const char* what;
        std::vector<size_t> order;
        std::vector<size_t> expected;
    };
    std::vector<size_t> twice = reversed, missing = reversed, outside = reversed;
    // With five pieces this gives 4, 4, 2, 1, 0: the length is right and every index is valid, but
    // piece 3 would never run.
    twice[1] = twice[0];
    // Only the length is wrong now; the remaining indices are distinct and in range.
    missing.pop_back();
    // Valid indices run from 0 to n - 1, so n is the smallest one that is out of range.
    outside[2] = n;
    const std::vector<Case> cases = {
        { "reversed", reversed, reversed },
        { "one piece twice", twice, inStartOrder },
        { "one piece missing", missing, inStartOrder },
        { "an index past the pieces", outside, inStartOrder },
    };
    for (const auto& c : cases)
    {
        // On one processor the calling thread takes the pieces one by one.
        {
            const ScopedCpuCount one (1);
            // A plain vector with no lock is enough only because a single thread makes all the
            // calls in this block.
            std::vector<size_t> started;
            SxRowBandOptions options;
            options.pieceOrder = &c.order;
            EXPECT_TRUE (runRowPieces (pieces, [&] (size_t piece, int, int) { started.push_back (piece); }, options));
            EXPECT_EQ (started, c.expected) << c.what;
        }
        // On several, every row once whatever the order.
        const ScopedCpuCount four (4);
        // With several threads the moment each piece starts varies from run to run, so only the
        // coverage is checked here, not the sequence.
        RowCounter counter (400);
        SxRowBandOptions options;
        options.pieceOrder = &c.order;
        EXPECT_TRUE (runRowPieces (pieces, [&] (size_t, int top, int bottom) { counter (top, bottom); }, options));
        EXPECT_TRUE (counter.noneTwice()) << c.what;
        EXPECT_EQ (counter.rowsDone(), 400) << c.what;
    }
}

// A crop in place moves rows in runs on several threads: whatever the box,
// it must leave what moving each row in order from the top leaves.
TEST (RowBandsTest, ACropInPlaceLeavesWhatRowsMovedInOrderLeave)
{
    struct Case { const char* name; int stride, height, left, top, width, rows; };
    // The distance a row moves decides how far source and target overlap. In the middle box row y
    // goes from (120 + y) * 300 + 40 to y * 200, a gap of 36040 + 100 * y pixels. One column
    // narrower, the gap is just y pixels, so row 1 shifts by one pixel and overlaps itself.
    const Case cases[] = {
        { "a box in the middle (runs that grow)", 300, 900, 40, 120, 200, 700 },
        { "from the top left, narrower", 300, 900, 0, 0, 200, 900 },
        { "one column narrower, from the top (rows one by one)", 300, 700, 0, 0, 299, 700 },
        { "full width, rows below the top", 300, 900, 0, 300, 300, 600 },
        { "full width from the top (nothing moves)", 300, 400, 0, 0, 300, 400 },
        { "one pixel", 300, 400, 299, 399, 1, 1 },
        { "no rows", 300, 400, 10, 10, 50, 0 },
    };
    for (const auto& c : cases)
        for (int cpus : { 1, 4, 7 })
        {
            SCOPED_TRACE (::testing::Message() << c.name << ", " << cpus << " processors");
            const ScopedCpuCount count (cpus);
            std::vector<SxPixel> expected ((size_t) c.stride * (size_t) c.height);
            // The first three values spell out the index. The largest picture has 270000 pixels,
            // more than two bytes can number, so the third is needed to keep every pixel's values
            // distinct.
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = SxPixel ((uint8_t) i, (uint8_t) (i >> 8), (uint8_t) (i >> 16), (uint8_t) (i * 7));
            // Copied before the loop below changes the expected pixels, so both start from the
            // same picture.
            auto picture = expected;
            // Top to bottom matters: a packed row ends at or before the source of the next one, so
            // no row is overwritten before it has moved. Within one row source and target can
            // overlap, hence memmove.
            for (int y = 0; y < c.rows; ++y)
                std::memmove (expected.data() + (size_t) y * (size_t) c.width,
                              expected.data() + (size_t) (c.top + y) * (size_t) c.stride + (size_t) c.left,
                              (size_t) c.width * sizeof (SxPixel));
            sxCropRowsInPlace (picture.data(), c.stride, c.left, c.top, c.width, c.rows);
            // The whole buffer is compared, not just the cropped part. In the middle box 140000 of
            // 270000 pixels are written, and the rest must hold what the ordered moves left there.
            EXPECT_TRUE (std::equal (picture.begin(), picture.end(), expected.begin(), [] (const SxPixel& a, const SxPixel& b) {
                return a.toWord() == b.toWord();
            }));
        }
}

TEST (RowBandsTest, ACancelStopsEveryBandAndIsReported)
{
    const int h = 400;
    struct Case
    {
        int cpus;
        int tripAfterSteps; // 0: cancelled before anything starts
    };
    // Steps of 2 rows make about 200 steps for 400 rows, so tripping after 3 or 20 leaves plenty
    // of work to be skipped.
    const Case cases[] = { { 1, 0 }, { 4, 0 }, { 1, 3 }, { 2, 3 }, { 4, 3 }, { 4, 20 }, { 8, 3 } };
    for (bool kept : { false, true })
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cpus << " cpus, trip after " << c.tripAfterSteps << (kept ? ", kept threads" : ""));
        RowCounter counter (h);
        std::atomic<bool> exitRequested { c.tripAfterSteps == 0 };
        // What a render thread passes: its threadShouldExit, here a flag that
        // the work itself raises after some steps.
        const SxCancelCheck cancel = [&] {
            if (counter.steps.load() >= c.tripAfterSteps)
                exitRequested = true;
            return exitRequested.load();
        };
        SxRowBandOptions options;
        options.rowsPerStep = 2;
        options.cancel = &cancel;
        options.reuseThreads = kept;
        EXPECT_FALSE (runCounted (computeRowBands (c.cpus, h), counter, options));

        const int stepsAtReturn = counter.steps.load();
        // Other threads may finish a step while the flag goes up, so the exact number of rows
        // varies; only an unfinished picture is certain.
        EXPECT_LT (counter.rowsDone(), h);
        EXPECT_TRUE (counter.noneTwice());
        if (c.tripAfterSteps == 0)
        {
            EXPECT_EQ (stepsAtReturn, 0);
        }
        // Every worker was joined: nothing runs on after the call.
        juce::Thread::sleep (20);
        EXPECT_EQ (counter.steps.load(), stepsAtReturn);
    }
}

TEST (RowBandsTest, KeptThreadsServeConcurrentAndNestedCalls)
{
    // Several threads at once, and bands that run banded work themselves:
    // whoever finds the kept threads taken starts workers of its own, so
    // every call finishes and covers every row once.
    const int h = 97;
    SxRowBandOptions kept;
    kept.reuseThreads = true;
    kept.rowsPerStep = 3;

    // Held by pointer because the atomic step count makes a RowCounter impossible to move into a
    // vector.
    std::vector<std::unique_ptr<RowCounter>> counters;
    for (int i = 0; i < 4; ++i)
        counters.push_back (std::make_unique<RowCounter> (h));
    std::atomic<int> nestedCalls { 0 };
    std::vector<std::thread> callers;
    // The index is captured by value since the loop changes it. The rest is captured by reference,
    // which holds because the callers are joined before those locals go away.
    for (int i = 0; i < 4; ++i)
        callers.emplace_back ([&, i] {
            for (int round = 0; round < 20; ++round)
            {
                RowCounter inner (h);
                const bool ok = runRowBands (
                    computeRowBands (4, h),
                    [&] (int top, int bottom) {
                        // Just one step of a run starts at row 0, so a qualifying round nests
                        // once. Rounds 0, 5, 10 and 15 qualify.
                        if (top == 0 && round % 5 == 0) // a band that bands its own work
                        {
                            RowCounter nested (h);
                            if (runCounted (computeRowBands (4, h), nested, kept) && nested.rowsDone() == h)
                                ++nestedCalls;
                        }
                        inner (top, bottom);
                    },
                    kept);
                EXPECT_TRUE (ok);
                EXPECT_EQ (inner.rowsDone(), h);
                EXPECT_TRUE (inner.noneTwice());
                (*counters[(size_t) i]) (0, h - 1);
            }
        });
    for (auto& t : callers)
        t.join();
    // Four callers with four nesting rounds each give 16. A nested run that fails or misses a row
    // is not counted and shows up here.
    EXPECT_EQ (nestedCalls.load(), 4 * 4);
    // Each caller marks its own counter once per round, outside the runner, so 20 shows that it
    // got through all its rounds.
    for (auto& c : counters)
        EXPECT_EQ (c->counts[0].load(), 20);
}

TEST (RowBandsTest, BandedRendersReportACancelAndOtherwiseMatchTheUncancelled)
{
    ScopedCpuCount cpus (4);
    const int w = 40, h = 90;
    const SxCancelCheck always = [] { return true; };
    const SxCancelCheck never = [] { return false; };

    SxHeightMap map (w, h);
    // Heights run from 0.0 to 10.0 and jump between neighbours, such as 0.0, 3.7, 7.4, 1.0, which
    // gives the lighting and warping some relief to work on.
    for (int i = 0; i < w * h; ++i)
        map.data[i] = (float) ((i * 37) % 101) / 10.0f;
    SxMaterial material;
    material.warp = 0.5f;
    material.prepare (&map, false);
    SxShading shading;
    shading.prepareLights (randomPicture (w, h, 2), true);
    SxLight* low = lightAt (0.3f, 0.0f);
    low->shadowStrength = 40.0f; // a small sheet needs tall paper to cast a shadow
    SxShading shadows = shadingWith ({ low });
    shadows.prepareLights (randomPicture (w, h, 2), true);

    // All renders share one signature and ignore the buffers they don't use, so the loop below can
    // compare all three buffers for each of them.
    struct Render
    {
        const char* name;
        // Runs the render on a fresh picture and map; returns its answer.
        std::function<bool (SxImageRgbaBytes&, SxHeightMap&, SxImageAlphaByte&, const SxCancelCheck&)> run;
    };
    const SxSegmentList segments = { SxSegment (SxFloatPoint (3.0f, 5.0f), SxFloatPoint (35.0f, 80.0f)) };
    SxCreaseData crease;
    const SxCreaseList creases = { crease };
    const Render renders[] = {
        { "lighting", [&] (SxImageRgbaBytes& p, SxHeightMap&, SxImageAlphaByte&, const SxCancelCheck& c) {
             return shading.illuminate (&p, p, nullptr, map, material, 1.0f, nullptr, c);
         } },
        { "perspective", [&] (SxImageRgbaBytes& p, SxHeightMap&, SxImageAlphaByte&, const SxCancelCheck& c) {
             return renderPerspectiveInBands (p, map, material, SxFloatPoint (20.0f, 45.0f), c);
         } },
        { "paper shadows", [&] (SxImageRgbaBytes& p, SxHeightMap&, SxImageAlphaByte&, const SxCancelCheck& c) {
             return shadows.renderPaperShadows (p, map, c);
         } },
        { "creases", [&] (SxImageRgbaBytes&, SxHeightMap& m, SxImageAlphaByte&, const SxCancelCheck& c) {
             // Draws into the fresh map, not the shared one, so the creases show up in the
             // compared heights and the other renders' input stays as it was.
             return m.renderCreases (nullptr, segments, creases, nullptr, c);
         } },
        { "grain", [&] (SxImageRgbaBytes&, SxHeightMap&, SxImageAlphaByte& g, const SxCancelCheck& c) {
             return generateGrainInBands (g, 12.0f, 1.0f, 5, c);
         } },
    };
    for (const auto& r : renders)
    {
        SCOPED_TRACE (r.name);
        // Every call starts from identical buffers, so two results can differ only through the
        // cancel check. They are returned as copies because the buffers end with the call.
        auto fresh = [&] (const SxCancelCheck& cancel, bool expected) {
            auto picture = sxMakeRef<SxImageRgbaBytes> (randomPicture (w, h, 7));
            auto heights = std::make_unique<SxHeightMap> (w, h);
            auto grain = sxMakeRef<SxImageAlphaByte> (w, h);
            EXPECT_EQ (r.run (*picture, *heights, *grain, cancel), expected);
            return std::make_tuple (bytesOf (*picture), std::vector<float> (heights->data, heights->data + w * h),
                                    bytesOf (*grain));
        };
        // Relies on a new height map and a new grain image starting out as all zeros.
        const auto untouched = std::make_tuple (bytesOf (randomPicture (w, h, 7)), std::vector<float> ((size_t) (w * h), 0.0f),
                                                std::vector<uint8_t> ((size_t) (w * h), 0));
        const auto plain = fresh ({}, true);
        // Without this, a render that ignored its input and drew nothing would pass both
        // comparisons below.
        EXPECT_NE (plain, untouched); // the render did something
        // The floats are compared exactly, with no tolerance: asking for a cancel must not change
        // a single value.
        EXPECT_EQ (fresh (never, true), plain);
        EXPECT_EQ (fresh (always, false), untouched); // cancelled before any row
    }
}
