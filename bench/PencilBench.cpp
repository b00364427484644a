// The pencil-sketch road at photo size: each pencil driver on a 6-megapixel
// photo (3000 x 2000), timed stage by stage (line maps, segment detection,
// stroke generation, rendering with the paper pass), with the peak resident
// memory of the run. The photo is the file named by LUMETRA_BENCH_PHOTO
// (resampled to 3000 x 2000) or, without it, the synthetic bench photo.
// A whole-driver run is measured beside the stages.
//
// No peer draws pencil strokes from a photo, so there is no ratio here; the
// figures say where the time goes.
#include "bench/BenchPhoto.h"

#include "core/content/SxEmbeddedResources.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "resources/LumetraResources.h"
#include "strokes/pencil/SxPatternStrokes.h"
#include "strokes/pencil/SxPencilBrush.h"
#include "strokes/pencil/SxPencilRender.h"
#include "strokes/pencil/SxSegmentStrokes.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Runs pencil drawing over one photo that is prepared once and then shared, and reports seconds
// per stage, segment and stroke counts, and peak memory. Each staged benchmark fetches the photo
// first, resets the memory mark, and then in every iteration starts a new StageClock and passes
// it, with a running Stages total, through the helper functions. A helper calls take() straight
// after a step and adds the result to that step's field, so the order of those calls decides which
// stage is charged. The last benchmark calls the drivers whole, for comparison with the sums of
// the stages.
constexpr int pencilPhotoWidth = 3000;
constexpr int pencilPhotoHeight = 2000;

const SxImageRgbaBytes& benchPhoto()
{
    // Built on the first call and kept for the life of the process. The benchmarks call this
    // before their timing loop, so loading and resampling stay out of the measured time.
    static SxRef<SxImageRgbaBytes> photo = []
    {
        SxRef<SxImageRgbaBytes> source;
        if (const char* path = std::getenv ("LUMETRA_BENCH_PHOTO"))
            source = loadImageFile (juce::File (juce::String (path)));
        // Catches both an unset variable, where source is still null, and a file that gave no
        // usable image.
        if (source == nullptr || source->isNull())
            source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (makeBenchPhoto (pencilPhotoWidth, pencilPhotoHeight)));
        auto sized = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (pencilPhotoWidth, pencilPhotoHeight));
        // The rectangles run from the first to the last pixel index, hence the - 1. Width and
        // height are scaled separately, so a photo that is not 3:2 is stretched rather than
        // cropped.
        sized->resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                             { 0, 0, (float) pencilPhotoWidth - 1, (float) pencilPhotoHeight - 1 }, 3);
        return sized;
    }();
    return *photo;
}

const SxImageAlphaByte* paperTexture()
{
    // Cached like the photo. Benchmarks that render call this once before the loop, so that the
    // call inside render() does not charge the loading to the rendering stage.
    static SxRef<SxImageAlphaByte> texture = []
    {
        lumetra::resources::initialise();
        return createPaperTextureGrayImage ("recycled_paper_t");
    }();
    // A texture that failed to load becomes a null pointer, which is handed on to the renderer as
    // it is.
    return texture != nullptr && ! texture->isNull() ? texture.get() : nullptr;
}

// The peak resident size since the last reset, in megabytes (VmHWM), and its
// reset (writing 5 to clear_refs); 0 where the system does not say.
double peakResidentMB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    // The figure after the six characters of "VmHWM:" is in kilobytes, and atof stops at the unit
    // behind it: "VmHWM: 512000 kB" gives 500.
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::atof (line.c_str() + 6) / 1024.0;
    return 0.0;
}

void resetPeakResident()
{
    // The kernel sets the mark back to the current resident size, not to zero, so the photo and
    // texture already in memory still count towards the next peak. If the file cannot be written,
    // nothing is reported and the older, possibly higher, mark stays.
    std::ofstream ("/proc/self/clear_refs") << "5";
}

// A lap timer that starts when it is constructed. Each take() returns the seconds since the
// previous one and begins the next lap, so any work placed between two calls is charged to the
// later one.
struct StageClock
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    double take()
    {
        const auto now = Clock::now();
        const double s = std::chrono::duration<double> (now - last).count();
        // Reuses the reading taken above, so no time is lost between one lap and the next.
        last = now;
        return s;
    }
};

// Sums over all iterations of a benchmark, with times in seconds; report() does the dividing.
struct Stages
{
    double lineMaps = 0, detection = 0, generation = 0, rendering = 0;
    size_t segments = 0, strokes = 0;
};

void report (benchmark::State& state, const Stages& total, double peakMB)
{
    // kAvgIterations divides by the iteration count when the results are printed: 6 s summed over
    // two iterations shows as 3.
    auto average = [&] (double v) { return benchmark::Counter (v, benchmark::Counter::kAvgIterations); };
    state.counters["lineMaps_s"] = average (total.lineMaps);
    state.counters["detection_s"] = average (total.detection);
    state.counters["generation_s"] = average (total.generation);
    state.counters["rendering_s"] = average (total.rendering);
    state.counters["segments"] = average ((double) total.segments);
    state.counters["strokes"] = average ((double) total.strokes);
    // Not averaged, since it is one high-water mark for the whole loop.
    state.counters["peakMB"] = peakMB;
}

// Line strokes of the photocopy maps, stage by stage (as buildSegmentStrokes).
void segmentStages (const SxImageRgbaBytes& photo, SxStrokeList& strokes, int density, const SxBrush& brush,
                    Stages& stages, StageClock& clock)
{
    // Declared outside the block below because chaining still needs it, while the two maps are
    // freed at the block's end and do not add to the memory held during chaining.
    std::vector<SxSegment> segments;
    {
        SxImageAlphaByte mapA, mapB;
        makePhotocopyLineMaps (photo, 10.0f, mapA, mapB);
        stages.lineMaps += clock.take();
        detectStrokeSegments (mapA, segments);
        detectStrokeSegments (mapB, segments);
        stages.detection += clock.take();
    }
    chainSegmentsIntoStrokes (photo, segments, strokes, density, 1, brush.diameter);
    stages.generation += clock.take();
    stages.segments += segments.size();
}

// Expects the clock to have been read just before, or earlier work is counted as rendering. The
// destination is both the picture drawn on and the result.
void render (SxImageRgbaBytes& destination, SxStrokeList& strokes, SxBrush& brush, Stages& stages, StageClock& clock)
{
    stages.strokes += strokes.size();
    renderPencilStrokes (destination, destination, strokes, brush, 0.6f, paperTexture(), 0.5f, true);
    stages.rendering += clock.take();
}

// Generation is charged twice per iteration: here for the pattern strokes, together with building
// the brush, and again in segmentStages for the chaining. The segment count covers only the line
// part, while the stroke count is that of the shared list.
void BM_PencilSketchStages (benchmark::State& state)
{
    const auto& photo = benchPhoto();
    paperTexture();
    Stages stages;
    resetPeakResident();
    for (auto _ : state)
    {
        SxImageRgbaBytes destination (photo.width, photo.height);
        destination.fill (0xfffaf8f2u);
        // Started after the destination is allocated and filled, so that work shows in the
        // benchmark's total time but in no stage.
        StageClock clock;
        SxPencilBrush brush (4, 1.0f, 1.0f);
        brush.rebuildStamp();
        SxStrokeList strokes;
        buildPatternStrokes (photo, nullptr, 0, 20000, 0, 60.0f, 0.5f, 4.0f, 30.0f, brush, strokes, 360.0f, false,
                             true, SxPixel (255, 255, 255, 255));
        stages.generation += clock.take();
        segmentStages (photo, strokes, 20000, brush, stages, clock);
        render (destination, strokes, brush, stages, clock);
    }
    report (state, stages, peakResidentMB());
}
BENCHMARK (BM_PencilSketchStages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

void BM_PencilLinesStages (benchmark::State& state)
{
    const auto& photo = benchPhoto();
    paperTexture();
    Stages stages;
    resetPeakResident();
    for (auto _ : state)
    {
        SxImageRgbaBytes destination (photo.width, photo.height);
        destination.fill (0xfffaf8f2u);
        StageClock clock;
        SxPencilBrush brush (4, 1.0f, 1.0f);
        brush.rebuildStamp();
        SxStrokeList strokes;
        // The first lap inside also covers the brush built above, so here that cost lands in the
        // line maps.
        segmentStages (photo, strokes, 100, brush, stages, clock);
        render (destination, strokes, brush, stages, clock);
    }
    report (state, stages, peakResidentMB());
}
BENCHMARK (BM_PencilLinesStages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

// buildScaledEdgeStrokes stage by stage: the working copy and its edge map
// (line maps), detection, chaining and mapping back (generation).
void scaledEdgeStages (const SxImageRgbaBytes& photo, SxStrokeList& strokes, Stages& stages, StageClock& clock)
{
    // May be fractional as far as this code knows: the working image takes the truncated whole
    // numbers, while the rescaling below uses the size as returned.
    const SxFloatPoint size = scaledEdgeWorkingSize (photo.width, photo.height);
    const int w = (int) size.x, h = (int) size.y;
    SxImageRgbaBytes working (w, h);
    working.resampleFrom (photo, { 0, 0, (float) photo.width - 1, (float) photo.height - 1 },
                          { 0, 0, (float) w - 1, (float) h - 1 }, 1);
    std::vector<SxSegment> segments;
    {
        SxImageAlphaByte map;
        makeEdgeLineMap (working, 0.3f, map);
        stages.lineMaps += clock.take();
        detectStrokeSegments (map, segments);
        stages.detection += clock.take();
    }
    chainSegmentsIntoStrokes (working, segments, strokes, 100, 1, 4.0f);
    // Touches every stroke in the list, so the list must be empty on entry; strokes already in
    // photo coordinates would be scaled again and recoloured.
    for (auto& s : strokes)
    {
        s.rescale ({ (float) photo.width, (float) photo.height }, size);
        s.mColor = SxPixel (255, 40, 40, 48);
    }
    stages.generation += clock.take();
    stages.segments += segments.size();
}

// Stops before drawing, so rendering_s stays 0 and no paper texture is needed.
void BM_ScaledEdgeStrokesStages (benchmark::State& state)
{
    const auto& photo = benchPhoto();
    Stages stages;
    resetPeakResident();
    for (auto _ : state)
    {
        StageClock clock;
        SxStrokeList strokes;
        scaledEdgeStages (photo, strokes, stages, clock);
        // Counted here because render(), which otherwise adds the strokes, is not called.
        stages.strokes += strokes.size();
    }
    report (state, stages, peakResidentMB());
}
BENCHMARK (BM_ScaledEdgeStrokesStages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

void BM_PencilEdgeLinesStages (benchmark::State& state)
{
    const auto& photo = benchPhoto();
    paperTexture();
    Stages stages;
    resetPeakResident();
    for (auto _ : state)
    {
        SxImageRgbaBytes destination (photo.width, photo.height);
        destination.fill (0xfffaf8f2u);
        StageClock clock;
        SxStrokeList strokes;
        scaledEdgeStages (photo, strokes, stages, clock);
        // Built only after the strokes exist, so its cost falls into the rendering lap.
        SxPencilBrush brush (4, 1.0f, 1.0f);
        brush.rebuildStamp();
        render (destination, strokes, brush, stages, clock);
    }
    report (state, stages, peakResidentMB());
}
BENCHMARK (BM_PencilEdgeLinesStages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);

// The drivers whole, as a caller runs them.
void BM_PencilDriver (benchmark::State& state)
{
    const auto& photo = benchPhoto();
    const auto* texture = paperTexture();
    resetPeakResident();
    for (auto _ : state)
    {
        SxImageRgbaBytes destination (photo.width, photo.height);
        destination.fill (0xfffaf8f2u);
        switch (state.range (0))
        {
            // The settings repeat the ones written out in the staged benchmarks; change both
            // together, or the whole runs and the stage sums no longer compare.
            case 0: drawPencilSketch (photo, destination, 20000, 1, 60.0f, 0.5f, 4.0f, 30.0f, 0.6f, texture, 0.5f); break;
            case 1: drawPencilLines (photo, destination, 100, 1, 4.0f, 0.6f, texture, 0.5f); break;
            case 2: drawPencilEdgeLines (photo, destination, 100, 1, 4.0f, 0.6f, texture, 0.5f, SxPixel (255, 40, 40, 48), 0.3f); break;
            default:
            {
                // Only builds strokes. The destination is still allocated and filled above, so it
                // counts in this case's time and peak as well.
                SxStrokeList strokes;
                buildScaledEdgeStrokes (photo, strokes, 100, 1, 4.0f, SxPixel (255, 40, 40, 48), 0.3f);
                benchmark::DoNotOptimize (strokes.data());
            }
        }
        benchmark::DoNotOptimize (destination.getRow (0));
    }
    state.counters["peakMB"] = peakResidentMB();
    // Indexed by the benchmark argument, so the order must follow the switch and the length must
    // cover the range registered below, 0 to 3.
    static const char* const names[] = { "drawPencilSketch", "drawPencilLines", "drawPencilEdgeLines", "buildScaledEdgeStrokes" };
    state.SetLabel (names[state.range (0)]);
}
BENCHMARK (BM_PencilDriver)->DenseRange (0, 3)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
} // namespace
