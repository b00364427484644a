// How long an edit waits for the preview render it stops, at the preview
// size of 1101 pixels on four processors.
//
// BM_PreviewRenderStop: a paper layer (photo picture, torn path, wrinkle,
// curl and two creases), its composite stopped when it has asked its cancel
// check a given share of the questions a whole composite asks (the
// argument, in per cent). The time of an iteration is the wait: from the
// moment the check starts saying yes to the moment the composite returns.
// Counters: whole_ms, the time of a whole composite, and wait_ratio, the
// mean wait over it.
//
// BM_PreviewRenderLongestWait: each layer type over the photo (0 paper as
// above, 1 text over a paper sheet, 2 shape, 3 object, 4 tape over a paper
// sheet), timing whole composites. Counters: longest_gap_ms, the longest
// stretch of a composite without a question (the longest an edit can wait
// for a stop), and longest_gap_ratio, that over the composite's time.
#include "bench/LayerBenchSupport.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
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

// The sheet the paper case renders, or the paper background the text and
// tape cases lie on.
std::unique_ptr<Ripify> makeSheet (Document& main, int w, int h, bool detailed)
{
    auto layer = std::make_unique<Ripify>();
    layer->setCallback (&main);
    layer->documentChanged (*main.getPreview(), false);
    layer->imageStyleMode = 3;
    layer->ripStyleMode = 0;
    setBenchSheetSettings (*layer);
    if (! detailed)
        return layer;
    layer->wrinkle = 0.3f;
    layer->edgeMode = 0;
    layer->addTornPath (benchTornOval (w, h), { (float) w, (float) h });
    for (auto segment : { SxSegment ({ 0.2f * (float) w, 0.8f * (float) h }, { 0.8f * (float) w, 0.1f * (float) h }),
                          SxSegment ({ 0.1f * (float) w, 0.2f * (float) h }, { 0.9f * (float) w, 0.7f * (float) h }) })
    {
        layer->manualSegments.push_back (segment);
        SxCreaseData crease;
        crease.mCreaseType = 1;
        crease.mDepth = 0.5f;
        layer->manualSegmentData.push_back (crease);
    }
    return layer;
}

// Kinds: 0 paper, 1 text over a sheet, 2 shape, 3 object, 4 tape over a sheet.
struct renderCancelBenchDocument : PhotoDocument
{
    renderCancelBenchDocument (int w, int h, int kind) : PhotoDocument (w, h, false, kind == 3)
    {
        if (kind == 1 || kind == 4)
            manager.appendLayer (makeSheet (main, w, h, false));

        switch (kind)
        {
            case 0:
                layer = manager.appendLayer (makeSheet (main, w, h, true));
                break;
            case 1:
                layer = manager.appendLayer (makeBenchTextLayer (main, w, h));
                break;
            case 2:
                layer = manager.appendLayer (makeBenchShapeLayer (main, w, h));
                break;
            case 3:
                layer = manager.appendLayer (makeBenchObjectLayer (main, w, h));
                break;
            default:
            {
                auto tape = std::make_unique<TapeEffect>();
                tape->setCallback (&main);
                setBenchTapeSettings (*tape, 0, w, h);
                layer = manager.appendLayer (std::move (tape));
                break;
            }
        }
    }

    Layer* layer = nullptr;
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
    renderCancelBenchDocument doc (1101, 734, 0);
    doc.manager.renderComposite (doc.request());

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
        doc.layer->setNeedsRender (true);
        const auto start = Clock::now();
        doc.manager.renderComposite (doc.request().withCancel (&check));
        whole += millisecondsSince (start);
    }
    whole /= wholeRuns;
    const int questions = asked.load();

    const int stopAt = std::max (1, (int) (questions * state.range (0) / 100));

    double waited = 0.0;
    for (auto _ : state)
    {
        asked = 0;
        stop = false;
        doc.layer->setNeedsRender (true);
        Clock::time_point returned;
        std::thread render ([&] {
            doc.manager.renderComposite (doc.request().withCancel (&check));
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
    doc.manager.renderComposite (doc.request());
    setNumCpusCachedForTesting (0);

    state.counters["whole_ms"] = whole;
    state.counters["questions"] = questions;
    state.counters["wait_ratio"] = waited / (double) state.iterations() / whole;

}

// The longest stretch of a whole composite between two questions (from the
// start to the first, between two, from the last to the end), over three
// composites.
double longestGapOf (renderCancelBenchDocument& doc, int questionsAtMost, double& composite)
{
    std::vector<Clock::time_point> times ((size_t) questionsAtMost + 16);
    std::atomic<size_t> next { 0 };
    const SxCancelCheck stamping = [&] {
        const size_t i = next++;
        if (i < times.size())
            times[i] = Clock::now();
        return false;
    };
    doc.layer->setNeedsRender (true);
    const auto start = Clock::now();
    doc.manager.renderComposite (doc.request().withCancel (&stamping));
    const auto end = Clock::now();
    composite = std::chrono::duration<double, std::milli> (end - start).count();

    std::vector<Clock::time_point> stamps (times.begin(), times.begin() + (std::ptrdiff_t) std::min (next.load(), times.size()));
    std::sort (stamps.begin(), stamps.end());
    stamps.insert (stamps.begin(), start);
    stamps.push_back (end);
    double longest = 0.0;
    for (size_t i = 1; i < stamps.size(); ++i)
        longest = std::max (longest, std::chrono::duration<double, std::milli> (stamps[i] - stamps[i - 1]).count());
    return longest;
}

void BM_PreviewRenderLongestWait (benchmark::State& state)
{
    useBuildPack();
    setNumCpusCachedForTesting (4);
    renderCancelBenchDocument doc (1101, 734, (int) state.range (0));
    doc.manager.renderComposite (doc.request());

    std::atomic<int> asked { 0 };
    const SxCancelCheck counting = [&] {
        ++asked;
        return false;
    };
    doc.layer->setNeedsRender (true);
    doc.manager.renderComposite (doc.request().withCancel (&counting));

    double longest = 0.0, composites = 0.0;
    for (auto _ : state)
    {
        double composite = 0.0;
        longest = std::max (longest, longestGapOf (doc, asked.load() * 2, composite));
        composites += composite;
        state.SetIterationTime (composite / 1000.0);
    }
    setNumCpusCachedForTesting (0);

    state.counters["questions"] = asked.load();
    state.counters["longest_gap_ms"] = longest;
    state.counters["longest_gap_ratio"] = longest / (composites / (double) state.iterations());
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

BENCHMARK (BM_PreviewRenderLongestWait)
    ->ArgName ("kind")
    ->DenseRange (0, 4)
    ->Unit (benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations (3);
