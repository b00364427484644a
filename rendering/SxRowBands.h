#pragma once

// Row bands: the one way the banded renders (lighting, perspective, creases,
// paper shadows, grain, blurs, the layers' banded stages) split the rows of a
// picture between threads.
//
// The usual scheme splits the rows 0..h-1 into contiguous bands, one per
// processor the process may run on (getNumCpusCached, which follows its CPU
// affinity) and never fewer than four with three or more: every band but the
// last runs on another thread and the calling thread runs the last; with
// two, one other thread and the calling thread take a half each; with one,
// the calling thread does everything. runInRowBands hands a tall picture's
// rows out in smaller pieces to the same threads, each to whichever is free,
// so that work lying in some rows does not leave threads idle. Grain and
// paper shadows always split into two halves. Bands write disjoint rows and
// take no locks; every thread a call hands a band to is done with it before
// the call returns, and no thread is ever killed.
//
// An operation gives the runner one row function, called with a range of
// rows (top..bottom, inclusive, never empty) on whichever thread runs the
// band. The other bands go to threads that the process keeps between calls;
// when those are taken (another render, or banded work inside a band) the
// runner starts workers of its own, and a band whose worker cannot start, or
// a call with a single band to run, runs on the calling thread. The split and
// the results are the same either way.
//
// Every row's result depends only on the row itself, never on the band it
// falls in: a render gives the same bits for any number of bands.
//
// Cancelling: a render may be given a cancel check (a render thread passes
// its threadShouldExit). Each band asks it before every step of rows; once it
// says yes, every band stops at its next step, every thread is done with its
// band as usual and the render reports that it did not finish. The rows
// written so far stay written: a cancelled picture is only fit to be thrown
// away.

#include "core/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

struct SxPixel;

// Rows top..bottom, inclusive; empty when bottom < top.
struct SxRowBand
{
    int top = 0;
    int bottom = -1;

    bool isEmpty() const noexcept { return bottom < top; }
    bool operator== (const SxRowBand& o) const noexcept { return top == o.top && bottom == o.bottom; }
};

// The bands for a processor count and a picture height, in start order: the
// other threads' bands first, the calling thread's band last. Every row
// 0..h-1 lies in exactly one band, and no band reaches outside them. Three or
// four processors get four bands, more get one each.
std::vector<SxRowBand> computeRowBands (int processorCount, int height);

// Two halves, the upper one (rows 0..h/2-1, for another thread) first.
std::vector<SxRowBand> computeHalfBands (int height);

// Rows top..bottom of a picture `width` wide as a rectangle (columns
// 0..width-1), for the row operations that take one.
inline SxFloatRect rowsRect (int width, int top, int bottom)
{
    return SxFloatRect (0.0f, (float) top, (float) (width - 1), (float) bottom);
}

// Asked between steps of rows, on every band's thread, possibly at the same
// time: it must only read (a thread's threadShouldExit, an atomic flag).
// True stops the render. An empty check never cancels.
using SxCancelCheck = std::function<bool()>;

// An operation's rows: top..bottom, inclusive and never empty. Called on
// several threads at once for disjoint ranges.
using SxRowsFunction = std::function<void (int top, int bottom)>;

// How a runner call treats its bands.
struct SxRowBandOptions
{
    int rowsPerStep = 0;              // rows between cancel checks (0: whole bands)
    const SxCancelCheck* cancel = nullptr;

    // Hand the other bands to the threads the process keeps between calls
    // (starting and joining threads is a noticeable part of a preview-sized
    // render); false starts a worker per band every time.
    bool reuseThreads = true;

    // The name of the workers the runner starts (seen in debuggers and
    // profilers).
    const char* name = "SxRowBandThread";

    // runRowPieces only: the order in which the pieces start, as their
    // indices, each once (null: start order). An operation whose work lies
    // mostly in a few pieces starts those first, so that they do not end
    // alone.
    const std::vector<size_t>* pieceOrder = nullptr;
};

// Runs `rows` over the given bands, every band but the last on another
// thread and the last on the calling thread, then the bands whose worker
// could not be started, also on the calling thread; empty bands are skipped.
// Returns false when the cancel check stopped the work (some rows were not
// run), true when every row was.
bool runRowBands (const std::vector<SxRowBand>& bands, const SxRowsFunction& rows, const SxRowBandOptions& options = {});

// A piece's rows and its index in the list of pieces.
using SxPiecesFunction = std::function<void (size_t piece, int top, int bottom)>;

// A picture's rows 0..height-1 in pieces for the given processor count, in
// start order: several pieces for each band of computeRowBands, none smaller
// than a few dozen rows (fewer pieces for a short picture); one piece for
// one processor.
std::vector<SxRowBand> computeRowPieces (int processorCount, int height);

// Runs `rows` over the pieces (disjoint, in start order) on as many threads
// as computeRowBands has bands for the cached processor count and the
// pieces' height, the calling thread one of them; each piece goes to
// whichever thread is free, in start order, so that work lying in some rows
// keeps every thread busy to its end. An operation that keeps something per
// piece keeps it by the piece's index. With rowsPerStep a piece runs in
// steps; after a cancel no further piece starts. Returns false when the
// cancel check stopped the work.
bool runRowPieces (const std::vector<SxRowBand>& pieces, const SxPiecesFunction& rows, const SxRowBandOptions& options = {});

// The rows of a picture width x height on as many threads as the usual
// scheme has bands for the cached processor count (getNumCpusCached). A tall
// picture's rows go out in pieces of a few dozen rows or more, several a
// thread, each to whichever thread is free, so the calls' ranges are not the
// bands of computeRowBands (they are computeRowPieces'): an operation that
// keeps something per band runs runRowBands over its own bands, or
// runRowPieces, instead. Nothing to do (a zero size) counts as done.
bool runInRowBands (int width, int height, const SxRowsFunction& rows, const SxRowBandOptions& options = {});

// Moves the `width` x `height` pixels at column `left`, row `top` of a
// picture `stride` pixels wide to the start of its own buffer, their rows
// packed `width` apart (a crop in place: left, top >= 0, left + width <=
// stride, width, height >= 0). Rows go in runs whose new places lie wholly
// before the old place of the run's first row, each run on every processor;
// the rest, once runs get short, in order on the calling thread.
void sxCropRowsInPlace (SxPixel* data, int stride, int left, int top, int width, int height,
                        const char* threadName = "SxCropThread");

// Adds the time between laps to the stages of a render's record of stage
// times (milliseconds; `Times` holds a double per stage), when a record is
// kept: a render makes one at its start and laps each stage as it ends.
// Without a record it reads no clock.
template <typename Times>
class SxStageClock
{
public:
    explicit SxStageClock (Times* record) : times (record), last (record != nullptr ? now() : 0.0) {}

    void lap (double Times::*stage)
    {
        if (times == nullptr)
            return;
        const double t = now();
        times->*stage += t - last;
        last = t;
    }

private:
    static double now() { return juce::Time::getMillisecondCounterHiRes(); }

    Times* times;
    double last;
};
