#include "rendering/SxRowBands.h"

#include "core/images/SxPixel.h"
#include "core/support/SxTiming.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

std::vector<SxRowBand> computeRowBands (int processorCount, int height)
{
    std::vector<SxRowBand> bands;
    const int h = std::max (0, height);

    auto limited = [h] (int top, int bottom) {
        SxRowBand b { std::max (0, top), std::min (h - 1, bottom) };
        if (b.isEmpty())
            b = SxRowBand { b.top, b.top - 1 };
        return b;
    };

    if (processorCount >= 5)
    {
        // A band per processor, the rows shared out evenly.
        for (int i = 0; i < processorCount; ++i)
            bands.push_back (limited ((int) ((int64_t) i * h / processorCount),
                                      (int) ((int64_t) (i + 1) * h / processorCount) - 1));
    }
    else if (processorCount >= 3)
    {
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

std::vector<SxRowBand> computeHalfBands (int height)
{
    return computeRowBands (2, height);
}

namespace
{
bool isCancelled (const SxCancelCheck* cancel)
{
    return cancel != nullptr && *cancel && (*cancel)();
}

// Runs a band's rows a step at a time, asking the cancel check before each
// step. Returns false when it stopped early.
bool runSteps (const SxRowBand& band, int rowsPerStep, const SxRowsFunction& rows, const SxCancelCheck* cancel)
{
    if (band.isEmpty())
        return true;
    if (rowsPerStep <= 0)
    {
        if (isCancelled (cancel))
            return false;
        rows (band.top, band.bottom);
        return true;
    }
    for (int top = band.top;; top += rowsPerStep)
    {
        if (isCancelled (cancel))
            return false;
        const bool last = band.bottom - top < rowsPerStep;
        rows (top, last ? band.bottom : top + rowsPerStep - 1);
        if (last)
            return true;
    }
}

// A worker the runner starts for one band when the kept threads are taken.
// It tells the runner the moment its band is done (a framework thread is
// only seen to end by polling), and always runs its band to the end: only the
// cancel check stops it early.
class BandWorker : public juce::Thread
{
public:
    BandWorker (const char* name, const SxRowBand& b, const SxRowsFunction& r, const SxRowBandOptions& o)
        : juce::Thread (name), band (b), rows (r), options (o)
    {
    }

    ~BandWorker() override { waitForBand(); }

    // Waits until the band has run and the thread has ended.
    void waitForBand()
    {
        if (isThreadRunning())
            bandDone.wait (-1);
        // The band is done; the thread ends within moments.
        while (isThreadRunning())
            juce::Thread::yield();
    }

    // False when the cancel check stopped the band early.
    bool finished() const noexcept { return bandFinished.load(); }

private:
    void run() override
    {
        bandFinished = runSteps (band, options.rowsPerStep, rows, options.cancel);
        bandDone.signal();
    }

    const SxRowBand band;
    const SxRowsFunction& rows;
    const SxRowBandOptions& options;
    std::atomic<bool> bandFinished { false };
    juce::WaitableEvent bandDone { true };
};

// Threads kept for the whole process, as many as the largest call has asked
// for (one fewer than its bands). One runner call at a time hands them a
// band each; a call that finds them taken (another render thread, or a band
// that runs a banded render itself) does not wait for them.
class KeptBandThreads
{
public:
    // No call is given more threads than this; larger calls start their own.
    static constexpr size_t maxCount = 256;

    static KeptBandThreads& instance()
    {
        static KeptBandThreads threads;
        return threads;
    }

    ~KeptBandThreads()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }
        wake.notify_all();
        for (auto& t : threads)
            t.join();
    }

    // Runs every job on a kept thread of its own and `own` on the calling
    // thread; returns once all have run. False, with nothing run, when the
    // threads are taken or cannot be started.
    bool run (const std::vector<std::function<void()>>& jobs, const std::function<void()>& own)
    {
        std::unique_lock<std::mutex> claimed (claim, std::try_to_lock);
        if (! claimed.owns_lock() || jobs.size() > maxCount || ! started (jobs.size()))
            return false;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            for (size_t i = 0; i < slots.size(); ++i)
                slots[i] = i < jobs.size() ? &jobs[i] : nullptr;
            pending = jobs.size();
            ++generation;
        }
        wake.notify_all();

        own();

        std::unique_lock<std::mutex> lock (mutex);
        done.wait (lock, [this] { return pending == 0; });
        return true;
    }

private:
    KeptBandThreads() = default;

    // Starts threads until there are `wanted` (the claim is held).
    bool started (size_t wanted)
    {
        if (threads.size() >= wanted)
            return true;
        if (broken)
            return false;
        unsigned long current = 0;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            slots.resize (std::max (slots.size(), wanted), nullptr);
            current = generation;
        }
        try
        {
            while (threads.size() < wanted)
            {
                const size_t index = threads.size();
                threads.emplace_back ([this, index, current] { loop (index, current); });
            }
        }
        catch (const std::system_error&)
        {
            broken = true; // no more threads to be had: larger calls start their own workers
            return false;
        }
        return true;
    }

    // `seen`: the generation when the thread was made (the next one is the
    // first it may be handed a band in).
    void loop (size_t index, unsigned long seen)
    {
        for (;;)
        {
            const std::function<void()>* job = nullptr;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [&] { return quitting || generation != seen; });
                if (quitting)
                    return;
                seen = generation;
                job = std::exchange (slots[index], nullptr);
            }
            if (job == nullptr)
                continue;

            (*job)();

            const std::lock_guard<std::mutex> lock (mutex);
            if (--pending == 0)
                done.notify_all();
        }
    }

    std::mutex claim;
    std::vector<std::thread> threads;
    bool broken = false;

    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<const std::function<void()>*> slots;
    size_t pending = 0;
    unsigned long generation = 0;
    bool quitting = false;
};

// The bands on the kept threads; false when they could not be had.
bool runOnKeptThreads (const std::vector<SxRowBand>& bands, const SxRowsFunction& rows,
                       const SxRowBandOptions& options, bool& finished)
{
    if (bands.size() < 2 || bands.size() - 1 > KeptBandThreads::maxCount)
        return false;

    std::vector<char> bandFinished (bands.size(), 0);
    std::vector<std::function<void()>> jobs;
    jobs.reserve (bands.size() - 1);
    for (size_t i = 0; i + 1 < bands.size(); ++i)
        jobs.push_back ([&, i] { bandFinished[i] = runSteps (bands[i], options.rowsPerStep, rows, options.cancel) ? 1 : 0; });
    const auto own = [&] { bandFinished.back() = runSteps (bands.back(), options.rowsPerStep, rows, options.cancel) ? 1 : 0; };

    if (! KeptBandThreads::instance().run (jobs, own))
        return false;

    finished = std::all_of (bandFinished.begin(), bandFinished.end(), [] (char c) { return c != 0; });
    return true;
}
} // namespace

bool runRowBands (const std::vector<SxRowBand>& bands, const SxRowsFunction& rows, const SxRowBandOptions& options)
{
    if (bands.empty())
        return true;
    if (isCancelled (options.cancel))
        return false;

    // A single band with rows to run needs no other thread.
    const auto hasRows = [] (const SxRowBand& b) { return ! b.isEmpty(); };
    if (std::count_if (bands.begin(), bands.end(), hasRows) <= 1)
    {
        const auto it = std::find_if (bands.begin(), bands.end(), hasRows);
        return it == bands.end() || runSteps (*it, options.rowsPerStep, rows, options.cancel);
    }

    bool keptFinished = false;
    if (options.reuseThreads && runOnKeptThreads (bands, rows, options, keptFinished))
        return keptFinished;

    std::vector<std::unique_ptr<BandWorker>> workers;
    std::vector<SxRowBand> leftOver;
    for (size_t i = 0; i + 1 < bands.size(); ++i)
    {
        if (bands[i].isEmpty())
            continue;
        auto worker = std::make_unique<BandWorker> (options.name, bands[i], rows, options);
        if (worker->startThread (juce::Thread::Priority::normal))
            workers.push_back (std::move (worker));
        else
            leftOver.push_back (bands[i]);
    }

    bool finished = runSteps (bands.back(), options.rowsPerStep, rows, options.cancel);
    for (const auto& band : leftOver)
        finished = finished && runSteps (band, options.rowsPerStep, rows, options.cancel);

    for (auto& worker : workers)
    {
        worker->waitForBand();
        finished = finished && worker->finished();
        worker.reset();
    }
    return finished;
}

std::vector<SxRowBand> computeRowPieces (int processorCount, int height)
{
    // Several pieces a thread, none smaller than a few dozen rows, so that an
    // operation's own set-up per call stays small beside its pieces. Eight a
    // thread: the threads that finish first wait at most about an eighth of
    // their share for the last piece.
    constexpr int piecesPerThread = 8, fewestPieceRows = 32;
    const int h = std::max (0, height);
    const int threads = std::max (1, (int) computeRowBands (processorCount, h).size());
    std::vector<SxRowBand> pieces;
    if (threads == 1)
    {
        // One thread walks the rows in one go.
        if (h > 0)
            pieces.push_back ({ 0, h - 1 });
        return pieces;
    }
    const int pieceRows = std::max (fewestPieceRows, (h + threads * piecesPerThread - 1) / (threads * piecesPerThread));
    for (int top = 0; top < h; top += pieceRows)
        pieces.push_back ({ top, std::min (h, top + pieceRows) - 1 });
    return pieces;
}

bool runRowPieces (const std::vector<SxRowBand>& pieces, const SxPiecesFunction& rows, const SxRowBandOptions& options)
{
    if (pieces.empty())
        return true;
    if (isCancelled (options.cancel))
        return false;

    const int height = pieces.back().bottom + 1;
    const auto bands = computeRowBands (getNumCpusCached(), std::max (height, 1));
    const size_t threads = std::min (bands.size(), pieces.size());

    // An order that is not a list of every piece's index once is not used.
    const std::vector<size_t>* order = options.pieceOrder;
    if (order != nullptr)
    {
        std::vector<bool> seen (pieces.size(), false);
        bool valid = order->size() == pieces.size();
        for (size_t i = 0; valid && i < order->size(); ++i)
        {
            valid = (*order)[i] < pieces.size() && ! seen[(*order)[i]];
            if (valid)
                seen[(*order)[i]] = true;
        }
        if (! valid)
            order = nullptr;
    }

    std::atomic<size_t> next { 0 };
    std::atomic<bool> stopped { false };
    const std::function<void()> work = [&]
    {
        for (;;)
        {
            const size_t n = next.fetch_add (1, std::memory_order_relaxed);
            if (n >= pieces.size() || stopped.load (std::memory_order_relaxed))
                return;
            const size_t i = order != nullptr ? (*order)[n] : n;
            const auto& piece = pieces[i];
            if (! runSteps (piece, options.rowsPerStep, [&] (int top, int bottom) { rows (i, top, bottom); }, options.cancel))
                stopped = true;
        }
    };
    if (threads < 2)
    {
        work();
        return ! stopped.load();
    }
    if (options.reuseThreads && threads - 1 <= KeptBandThreads::maxCount)
    {
        const std::vector<std::function<void()>> jobs (threads - 1, work);
        if (KeptBandThreads::instance().run (jobs, work))
            return ! stopped.load();
    }

    // The kept threads are taken (another render, or banded work inside a
    // band) or not wanted: workers of this call's own take the pieces.
    std::vector<std::unique_ptr<BandWorker>> workers;
    const SxRowsFunction pieceLoop = [&] (int, int) { work(); };
    SxRowBandOptions whole = options;
    whole.rowsPerStep = 0;
    whole.cancel = nullptr;
    for (size_t i = 0; i + 1 < threads; ++i)
    {
        auto worker = std::make_unique<BandWorker> (options.name, SxRowBand { 0, 0 }, pieceLoop, whole);
        if (worker->startThread (juce::Thread::Priority::normal))
            workers.push_back (std::move (worker));
    }
    work();
    for (auto& worker : workers)
        worker->waitForBand();
    return ! stopped.load();
}

bool runInRowBands (int width, int height, const SxRowsFunction& rows, const SxRowBandOptions& options)
{
    if (width <= 0 || height <= 0)
        return true;
    const int processors = getNumCpusCached();
    const auto pieces = computeRowPieces (processors, height);
    if (auto bands = computeRowBands (processors, height); pieces.size() <= bands.size())
        return runRowBands (bands, rows, options);
    return runRowPieces (pieces, [&rows] (size_t, int top, int bottom) { rows (top, bottom); }, options);
}

void sxCropRowsInPlace (SxPixel* data, int stride, int left, int top, int width, int height, const char* threadName)
{
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    // Each row's new place never lies after its old one, nor over a row
    // still to be moved, so rows in order from the top are always safe.
    const auto moveRows = [&] (int first, int last) {
        for (int y = first; y <= last; ++y)
            std::memmove (data + (size_t) y * (size_t) width, data + ((size_t) (top + y) * (size_t) stride + (size_t) left),
                          (size_t) width * sizeof (SxPixel));
    };
    // Rows y .. end - 1 land wholly before row y's old place, which every
    // row after it lies beyond: they may move at once.
    constexpr int shortestRun = 64;
    SxRowBandOptions options;
    options.name = threadName;
    int y = 0;
    while (y < height)
    {
        const int64_t oldPlace = (int64_t) (top + y) * stride + left;
        const int end = (int) std::min<int64_t> (height, oldPlace / width);
        if (end - y < shortestRun)
        {
            moveRows (y, height - 1);
            return;
        }
        runInRowBands (width, end - y, [&] (int first, int last) { moveRows (y + first, y + last); }, options);
        y = end;
    }
}
