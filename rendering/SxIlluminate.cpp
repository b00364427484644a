/*
 * Splits a picture's rows into bands and lights them in parallel. computeRowBands picks the row
 * ranges; runInRowBands turns them into rectangles, tries to start a worker for each but the last,
 * runs the rest itself and joins the workers before it returns. SxShading::illuminate feeds it
 * Illuminate3DThread workers, which keep references to the caller's objects and call
 * illuminateRows on them, so those objects must outlive the join. Given a rectangle, illuminate
 * skips the bands altogether.
 */
#include "rendering/SxIlluminate.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxTiming.h"
#include "rendering/SxShading.h"

#include <algorithm>

std::vector<SxRowBand> computeRowBands (int processorCount, int height)
{
    std::vector<SxRowBand> bands;
    const int h = std::max (0, height);

    auto limited = [h] (int top, int bottom) {
        SxRowBand b { std::max (0, top), std::min (h - 1, bottom) };
        // Gives every empty band the form top..top-1. With h = 3, q is 0 for four bands: the first
        // three come out as 0..-1 and the last takes rows 0..2.
        if (b.isEmpty())
            b = SxRowBand { b.top, b.top - 1 };
        return b;
    };

    if (processorCount >= 3)
    {
        // Each band starts one row after the previous one ends, so moving an end means moving the
        // next start too. For h = 100, q = 25 gives 0..24, 25..48, 49..72 and 73..99; the last
        // band also takes the remainder of the division.
        const int q = h / 4;
        bands.push_back (limited (0, q - 1));
        bands.push_back (limited (q, 2 * q - 2));
        bands.push_back (limited (2 * q - 1, 3 * q - 3));
        bands.push_back (limited (3 * q - 2, h - 1));
    }
    else if (processorCount == 2)
    {
        const int q = h / 2;
        bands.push_back (limited (0, q - 1));
        bands.push_back (limited (q, h - 1));
    }
    else
    {
        bands.push_back (limited (0, h - 1));
    }
    return bands;
}

SxFloatRect rowBandRect (const SxRowBand& band, int width)
{
    return SxFloatRect (0.0f, (float) band.top, (float) (width - 1), (float) band.bottom);
}

SxBandThread::SxBandThread (const juce::String& threadName) : juce::Thread (threadName)
{
}

SxBandThread::~SxBandThread()
{
    // Never killed: a band still running is asked to finish and joined.
    signalThreadShouldExit();
    // Subclass members are already destroyed here, so a subclass has to join in its own destructor
    // first.
    waitForBand (-1);
}

void SxBandThread::run()
{
    runBand();
    // The event is manual-reset and stays set, so a wait that begins after the band has finished
    // still returns at once.
    bandDone.signal();
}

bool SxBandThread::waitForBand (int timeoutMs)
{
    // A thread that was never started is not running, which skips a wait on an event nobody would
    // signal. The limit covers this wait only, not the loop below.
    if (isThreadRunning() && ! bandDone.wait (timeoutMs))
        return false;
    // The band is done; the thread ends within moments.
    while (isThreadRunning())
        juce::Thread::yield();
    return true;
}

namespace
{
// Waits for a worker to end; false when the limit passed first.
bool waitForWorker (juce::Thread& worker, int timeoutMs)
{
    if (auto* band = dynamic_cast<SxBandThread*> (&worker))
        return band->waitForBand (timeoutMs);
    return worker.waitForThreadToExit (timeoutMs);
}
} // namespace

void runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                    const std::function<void (const SxFloatRect&)>& rows,
                    int waitTimeoutMs)
{
    if (width <= 0 || height <= 0)
        return;

    const auto bands = computeRowBands (getNumCpusCached(), height);
    std::vector<std::unique_ptr<juce::Thread>> workers;
    std::vector<SxFloatRect> leftOver;

    for (size_t i = 0; i + 1 < bands.size(); ++i)
    {
        const auto rect = rowBandRect (bands[i], width);
        auto worker = makeWorker ? makeWorker (rect) : nullptr;
        if (worker != nullptr && worker->startThread (juce::Thread::Priority::normal))
            workers.push_back (std::move (worker));
        else
            leftOver.push_back (rect);
    }

    // Runs before any join, so the calling thread does its share while the workers do theirs.
    rows (rowBandRect (bands.back(), width));
    for (const auto& rect : leftOver)
        rows (rect);

    for (auto& worker : workers)
    {
        if (! waitForWorker (*worker, waitTimeoutMs))
        {
            // The exit request only sets a flag, so the second wait has no limit: waitTimeoutMs
            // does not bound the whole call.
            worker->signalThreadShouldExit();
            waitForWorker (*worker, -1);
        }
        worker.reset();
    }
}

void clipRectToPicture (SxFloatRect& rect, int width, int height)
{
    rect.clipTo (SxFloatRect (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));
}

//==============================================================================
Illuminate3DThread::Illuminate3DThread (const SxShading& s, const SxImageRgbaBytes* b, SxImageRgbaBytes& t,
                                        const SxImageAlphaByte* m, const SxHeightMap& hm, const SxMaterial& mat,
                                        float o, const SxFloatRect& r)
    : SxBandThread ("Illuminate3DThread"), shading (s), base (b), target (t), mask (m), map (hm), material (mat),
      opacity (o), band (r)
{
}

Illuminate3DThread::~Illuminate3DThread()
{
    // Joins while the band rectangle and the other members that runBand reads still exist.
    waitForBand (-1);
}

void Illuminate3DThread::runBand()
{
    shading.illuminateRows (base, target, mask, map, material, opacity, band);
}

//==============================================================================
void SxShading::illuminate (const SxImageRgbaBytes* base, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                            const SxHeightMap& map, const SxMaterial& material, float opacity, SxFloatRect* rect) const
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0)
        return;

    if (rect != nullptr)
    {
        // Changes the caller's rectangle, which afterwards holds the clipped area.
        clipRectToPicture (*rect, target.width, target.height);
        illuminateRows (base, target, mask, map, material, opacity, *rect);
        return;
    }

    // The bands follow the picture being written.
    runInRowBands (
        target.width, target.height,
        [&] (const SxFloatRect& band) -> std::unique_ptr<juce::Thread> {
            return std::make_unique<Illuminate3DThread> (*this, base, target, mask, map, material, opacity, band);
        },
        [&] (const SxFloatRect& band) { illuminateRows (base, target, mask, map, material, opacity, band); });
}
