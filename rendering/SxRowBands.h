#pragma once

// Row bands: the one way the banded renders (lighting, perspective, creases,
// paper shadows, grain) split the rows of a picture between worker threads
// and the calling thread.
//
// The usual scheme splits the rows 0..h-1 into contiguous bands, one per
// processor the process may run on (getNumCpusCached, which follows its CPU
// affinity) and never fewer than four with three or more: every band but the
// last runs on a worker thread (started in that order) and the calling
// thread runs the last; with two, one worker and the calling thread take a
// half each; with one, the calling thread does everything. Grain and paper
// shadows always split into two halves, the upper one on a worker. The
// calling thread then waits for the workers in the order they were started
// and deletes them. Workers write disjoint rows and take no locks; a worker
// is always joined before it, or anything it uses, goes away, and no thread
// is ever killed.
//
// The renders themselves hand the workers' bands to threads that the
// process keeps between calls (SxRowBandOptions::reuseThreads) and fall back
// to workers of their own when those are busy; the split and the results
// are the same either way.
//
// Every row's result depends only on the row itself, never on the band it
// falls in: a render gives the same bits for any number of bands.
//
// Cancelling: a render may be given a cancel check (a render thread passes
// its threadShouldExit). Each band asks it before every step of rows; once it
// says yes, every band stops at its next step, the workers are joined as
// usual and the render reports that it did not finish. The rows written so
// far stay written: a cancelled picture is only fit to be thrown away.

#include "core/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// Rows top..bottom, inclusive; empty when bottom < top.
struct SxRowBand
{
    int top = 0;
    int bottom = -1;

    bool isEmpty() const noexcept { return bottom < top; }
    bool operator== (const SxRowBand& o) const noexcept { return top == o.top && bottom == o.bottom; }
};

// The bands for a processor count and a picture height, in start order: the
// workers' bands first, the calling thread's band last. Every row 0..h-1
// lies in exactly one band, and no band reaches outside them. Three or four
// processors get four bands, more get one each.
std::vector<SxRowBand> computeRowBands (int processorCount, int height);

// Two halves, the upper one (rows 0..h/2-1, for a worker) first.
std::vector<SxRowBand> computeHalfBands (int height);

// A band as the rectangle the row functions take: columns 0..width-1.
SxFloatRect rowBandRect (const SxRowBand& band, int width);

// Asked between steps of rows, on every band's thread, possibly at the same
// time: it must only read (a thread's threadShouldExit, an atomic flag).
// True stops the render. An empty check never cancels.
using SxCancelCheck = std::function<bool()>;

// A band worker that tells whoever waits for it the moment its band is done
// (a plain framework thread is only seen to end by polling). Subclasses are
// named after their class and implement runRows, which renders the rows of
// the rectangle it is given; the band is handed to runRows a step at a time
// when the runner asks for steps, whole otherwise. Their destructor must not
// run while the band still runs (the runner joins every worker before
// deleting it).
class SxBandThread : public juce::Thread
{
public:
    SxBandThread (const juce::String& threadName, const SxFloatRect& band);
    ~SxBandThread() override;

    virtual void runRows (const SxFloatRect& rows) = 0;

    // Set by the runner before the thread starts: rows per step (0: the
    // whole band at once) and the render's cancel check (may be null).
    void setSteps (int rowsPerStep, const SxCancelCheck* cancelCheck) noexcept;

    // Waits until the band has run and the thread has ended. With a limit
    // (milliseconds, -1 for none) it returns false when the band is still
    // running at the limit; the thread is never killed.
    bool waitForBand (int timeoutMs);

    // True when the cancel check stopped the band early. (A request to exit
    // does not: a band that has started always runs to its end.)
    bool wasCancelled() const noexcept { return cancelled.load(); }

    const SxFloatRect band;

private:
    void run() final;

    int stepRows = 0;
    const SxCancelCheck* cancel = nullptr;
    std::atomic<bool> cancelled { false };
    juce::WaitableEvent bandDone { true };
};

// A band worker that runs a function over its rows, for banded work that
// needs no thread class of its own.
class SxRowsBandThread : public SxBandThread
{
public:
    SxRowsBandThread (const juce::String& threadName, const SxFloatRect& band,
                      std::function<void (const SxFloatRect&)> rows);
    ~SxRowsBandThread() override;

    void runRows (const SxFloatRect& rows) override;

private:
    std::function<void (const SxFloatRect&)> rowsFunction;
};

// How a runner call treats its bands.
struct SxRowBandOptions
{
    int rowsPerStep = 0;              // rows between cancel checks (0: whole bands)
    int waitTimeoutMs = -1;           // limit of each wait for a worker (-1: none)
    const SxCancelCheck* cancel = nullptr;

    // Run the workers' bands on threads the process keeps between calls
    // instead of starting a worker per band: starting and joining the
    // threads is a noticeable part of a preview-sized render. Every
    // band then runs `rows`. When another call (on another thread, or a
    // band of this one) is using the kept threads, this call starts its
    // own workers as usual.
    bool reuseThreads = false;
};

// Runs `rows` over the given bands of a picture `width` wide (see
// SxRowBandOptions::reuseThreads for the kept threads): every band but
// the last on a worker built by `makeWorker` (a not-yet-started thread; an
// SxBandThread is stepped and cancelled, and waited for without polling), the
// last on the calling thread, then the bands whose worker could not be built
// or started, also on the calling thread. A worker still running after its
// wait is asked to exit and is then joined all the same before it is deleted.
// Returns false when the cancel check stopped the work (some rows were not
// rendered), true when every row was.
bool runRowBands (const std::vector<SxRowBand>& bands, int width,
                  const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                  const std::function<void (const SxFloatRect&)>& rows, const SxRowBandOptions& options = {});

// runRowBands over the usual scheme for the cached processor count
// (getNumCpusCached). Nothing to do (a zero size) counts as done.
bool runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                    const std::function<void (const SxFloatRect&)>& rows, const SxRowBandOptions& options = {});

// The older form: a wait limit and no cancel check.
inline void runInRowBands (int width, int height,
                           const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                           const std::function<void (const SxFloatRect&)>& rows, int waitTimeoutMs)
{
    SxRowBandOptions options;
    options.waitTimeoutMs = waitTimeoutMs;
    runInRowBands (width, height, makeWorker, rows, options);
}
