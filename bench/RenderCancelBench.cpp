// How long an edit waits for the preview render it stops: a paper layer
// (photo picture, torn path, wrinkle, curl and two creases) at the preview
// size of 1101 pixels on four processors, its composite stopped when it has
// asked its cancel check a given share of the questions a whole composite
// asks (the argument, in per cent).
//
// The time of an iteration is the wait: from the moment the check starts
// saying yes to the moment the composite returns. Counters: whole_ms, the
// time of a whole composite (the wait without the check), and wait_ratio,
// the wait over it; longest_gap_ms, the longest stretch of a whole composite
// between two questions (the longest wait an edit can meet), and
// longest_gap_ratio, that over whole_ms.
#include "bench/LayerBenchSupport.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using namespace lumetra::bench;

struct Document : PhotoDocument
{
    Document (int w, int h) : PhotoDocument (w, h, false)
    {
        auto layer = std::make_unique<Ripify>();
        layer->setCallback (&main);
        layer->documentChanged (*main.preview, false);
        layer->imageStyleMode = 3;
        layer->ripStyleMode = 0;
        setBenchSheetSettings (*layer);
        layer->wrinkle = 0.3f;
        SxPointList path;
        for (int i = 0; i < 240; ++i)
        {
            const float t = (float) i / 240.0f * 6.2831853f;
            const float k = 1.0f + 0.06f * std::sin (t * 7.0f) + 0.03f * std::sin (t * 19.0f);
            path.add ({ (float) w * (0.5f + 0.36f * k * std::cos (t)), (float) h * (0.5f + 0.36f * k * std::sin (t)) });
        }
        layer->edgeMode = 0;
        layer->addTornPath (path, { (float) w, (float) h });
        for (auto segment : { SxSegment ({ 0.2f * (float) w, 0.8f * (float) h }, { 0.8f * (float) w, 0.1f * (float) h }),
                              SxSegment ({ 0.1f * (float) w, 0.2f * (float) h }, { 0.9f * (float) w, 0.7f * (float) h }) })
        {
            layer->manualSegments.push_back (segment);
            SxCreaseData crease;
            crease.mCreaseType = 1;
            crease.mDepth = 0.5f;
            layer->manualSegmentData.push_back (crease);
        }
        paper = static_cast<Ripify*> (manager.appendLayer (std::move (layer)));
    }

    Ripify* paper = nullptr;
};

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void BM_PreviewRenderStop (benchmark::State& state)
{
    useBuildPack();
    setNumCpusCachedForTesting (4);
    Document doc (1101, 734);
    doc.manager.renderComposite (nullptr, false, false);

    // A whole composite: its questions and its time.
    std::atomic<int> asked { 0 };
    std::atomic<bool> stop { false };
    const SxCancelCheck check = [&] {
        ++asked;
        return stop.load();
    };
    double whole = 0.0;
    const int wholeRuns = 3;
    for (int i = 0; i < wholeRuns; ++i)
    {
        asked = 0;
        doc.paper->setNeedsRender (true);
        const auto start = Clock::now();
        doc.manager.renderComposite (nullptr, false, false, &check);
        whole += millisecondsSince (start);
    }
    whole /= wholeRuns;
    const int questions = asked.load();

    // The longest stretch without a question (from the start to the first,
    // between two, from the last to the end): the longest an edit can wait.
    std::vector<Clock::time_point> times ((size_t) questions * 2 + 16);
    std::atomic<size_t> next { 0 };
    const SxCancelCheck stamping = [&] {
        const size_t i = next++;
        if (i < times.size())
            times[i] = Clock::now();
        return false;
    };
    doc.paper->setNeedsRender (true);
    const auto start = Clock::now();
    doc.manager.renderComposite (nullptr, false, false, &stamping);
    const auto end = Clock::now();
    std::vector<Clock::time_point> stamps (times.begin(), times.begin() + (std::ptrdiff_t) std::min (next.load(), times.size()));
    std::sort (stamps.begin(), stamps.end());
    stamps.insert (stamps.begin(), start);
    stamps.push_back (end);
    double longestGap = 0.0;
    for (size_t i = 1; i < stamps.size(); ++i)
        longestGap = std::max (longestGap, std::chrono::duration<double, std::milli> (stamps[i] - stamps[i - 1]).count());
    const int stopAt = std::max (1, (int) (questions * state.range (0) / 100));

    double waited = 0.0;
    for (auto _ : state)
    {
        asked = 0;
        stop = false;
        doc.paper->setNeedsRender (true);
        Clock::time_point returned;
        std::thread render ([&] {
            doc.manager.renderComposite (nullptr, false, false, &check);
            returned = Clock::now();
        });
        while (asked.load() < stopAt)
            std::this_thread::yield();
        const auto told = Clock::now();
        stop = true;
        render.join();
        const double wait = std::chrono::duration<double, std::milli> (returned - told).count();
        waited += wait;
        state.SetIterationTime (wait / 1000.0);
    }

    // The stopped composites leave the next one whole: it runs here, untimed.
    doc.manager.renderComposite (nullptr, false, false);
    setNumCpusCachedForTesting (0);

    state.counters["whole_ms"] = whole;
    state.counters["questions"] = questions;
    state.counters["wait_ratio"] = waited / (double) state.iterations() / whole;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["longest_gap_ratio"] = longestGap / whole;
}
} // namespace

BENCHMARK (BM_PreviewRenderStop)
    ->ArgName ("stopAtPercent")
    ->Arg (10)
    ->Arg (25)
    ->Arg (50)
    ->Arg (75)
    ->Arg (90)
    ->Unit (benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations (10);
