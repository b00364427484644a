#include "rendering/SxRowBands.h"

#include "core/support/SxTiming.h"

#include <algorithm>
#include <condition_variable>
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

SxFloatRect rowBandRect (const SxRowBand& band, int width)
{
    return SxFloatRect (0.0f, (float) band.top, (float) (width - 1), (float) band.bottom);
}

SxRowsBandThread::SxRowsBandThread (const juce::String& threadName, const SxFloatRect& b,
                                    std::function<void (const SxFloatRect&)> rows)
    : SxBandThread (threadName, b), rowsFunction (std::move (rows))
{
}

SxRowsBandThread::~SxRowsBandThread()
{
    // Never destroyed while it still runs its rows.
    waitForBand (-1);
}

void SxRowsBandThread::runRows (const SxFloatRect& rows)
{
    rowsFunction (rows);
}

namespace
{
bool isCancelled (const SxCancelCheck* cancel)
{
    return cancel != nullptr && *cancel && (*cancel)();
}

// Runs a band's rows a step at a time, asking `stop` before each step.
// Returns false when it stopped early.
template <typename Stop>
bool runSteps (const SxFloatRect& band, int rowsPerStep, const std::function<void (const SxFloatRect&)>& rows, Stop&& stop)
{
    if (band.bottom < band.top)
        return true;
    if (rowsPerStep <= 0)
    {
        if (stop())
            return false;
        rows (band);
        return true;
    }
    for (float top = band.top; top <= band.bottom; top += (float) rowsPerStep)
    {
        if (stop())
            return false;
        SxFloatRect step = band;
        step.top = top;
        step.bottom = std::min (band.bottom, top + (float) (rowsPerStep - 1));
        rows (step);
    }
    return true;
}
} // namespace

//==============================================================================
SxBandThread::SxBandThread (const juce::String& threadName, const SxFloatRect& b) : juce::Thread (threadName), band (b)
{
}

SxBandThread::~SxBandThread()
{
    // Never killed: a band still running is asked to finish and joined.
    signalThreadShouldExit();
    waitForBand (-1);
}

void SxBandThread::setSteps (int rowsPerStep, const SxCancelCheck* cancelCheck) noexcept
{
    stepRows = rowsPerStep;
    cancel = cancelCheck;
}

void SxBandThread::run()
{
    const bool finished = runSteps (band, stepRows, [this] (const SxFloatRect& r) { runRows (r); },
                                    [this] { return isCancelled (cancel); });
    cancelled = ! finished;
    bandDone.signal();
}

bool SxBandThread::waitForBand (int timeoutMs)
{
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

namespace
{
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
bool runOnKeptThreads (const std::vector<SxRowBand>& bands, int width,
                       const std::function<void (const SxFloatRect&)>& rows, const SxRowBandOptions& options,
                       bool& finished)
{
    if (bands.size() < 2 || bands.size() - 1 > KeptBandThreads::maxCount)
        return false;

    auto stop = [&options] { return isCancelled (options.cancel); };
    std::vector<char> bandFinished (bands.size(), 0);
    std::vector<std::function<void()>> jobs;
    for (size_t i = 0; i + 1 < bands.size(); ++i)
    {
        const auto rect = rowBandRect (bands[i], width);
        jobs.push_back ([&, i, rect] { bandFinished[i] = runSteps (rect, options.rowsPerStep, rows, stop) ? 1 : 0; });
    }
    const auto ownRect = rowBandRect (bands.back(), width);
    const auto own = [&] { bandFinished.back() = runSteps (ownRect, options.rowsPerStep, rows, stop) ? 1 : 0; };

    if (! KeptBandThreads::instance().run (jobs, own))
        return false;

    finished = std::all_of (bandFinished.begin(), bandFinished.end(), [] (char c) { return c != 0; });
    return true;
}
} // namespace

bool runRowBands (const std::vector<SxRowBand>& bands, int width,
                  const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                  const std::function<void (const SxFloatRect&)>& rows, const SxRowBandOptions& options)
{
    if (width <= 0 || bands.empty())
        return true;

    auto stop = [&options] { return isCancelled (options.cancel); };
    if (stop())
        return false;

    bool keptFinished = false;
    if (options.reuseThreads && runOnKeptThreads (bands, width, rows, options, keptFinished))
        return keptFinished;

    std::vector<std::unique_ptr<juce::Thread>> workers;
    std::vector<SxFloatRect> leftOver;

    for (size_t i = 0; i + 1 < bands.size(); ++i)
    {
        const auto rect = rowBandRect (bands[i], width);
        auto worker = makeWorker ? makeWorker (rect) : nullptr;
        if (auto* stepped = dynamic_cast<SxBandThread*> (worker.get()))
            stepped->setSteps (options.rowsPerStep, options.cancel);
        if (worker != nullptr && worker->startThread (juce::Thread::Priority::normal))
            workers.push_back (std::move (worker));
        else
            leftOver.push_back (rect);
    }

    bool finished = runSteps (rowBandRect (bands.back(), width), options.rowsPerStep, rows, stop);
    for (const auto& rect : leftOver)
        finished = finished && runSteps (rect, options.rowsPerStep, rows, stop);

    for (auto& worker : workers)
    {
        if (! waitForWorker (*worker, options.waitTimeoutMs))
        {
            worker->signalThreadShouldExit();
            waitForWorker (*worker, -1);
        }
        if (auto* stepped = dynamic_cast<SxBandThread*> (worker.get()))
            finished = finished && ! stepped->wasCancelled();
        worker.reset();
    }
    return finished;
}

bool runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                    const std::function<void (const SxFloatRect&)>& rows, const SxRowBandOptions& options)
{
    if (width <= 0 || height <= 0)
        return true;
    return runRowBands (computeRowBands (getNumCpusCached(), height), width, makeWorker, rows, options);
}
