// Undo and redo over documents of many layers: the time of one step back and
// one forward, each with the preview render that follows it, and the memory
// the steps hold. The document is a 64 x 48 photo (its preview the 1101 x
// 826 box, where every layer works) with 10, 100 or 300 layers of the five
// kinds in turn, each added as one undo step, the last added as the step the
// loop takes back and brings again. Counters: "undo_ms" and "redo_ms" the
// mean time of each, "resident_mb" what the process holds after the steps
// beyond what it held before them, "peak_mb" the most it held at once while
// they ran beyond that, "record_ms" the time of recording a step (the
// stack's stored form made and compared with the current state).
#include "app/documents/UndoHistory.h"
#include "bench/LayerBenchSupport.h"
#include "layers/stack/LayerStorage.h"
#include "layers/undo/SxUndoImageCache.h"

#include <chrono>

namespace lumetra::bench
{
namespace
{
// The document with the undo history's picture cache lent to its layers,
// as the program's session lends it.
struct UndoDocument : Document
{
    SxUndoImageCache* getUndoImageCache() override { return &history.getImageCache(); }
    UndoHistory history;
};

int64_t residentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return (int64_t) std::stoll (line.substr (6)) * 1024;
    return 0;
}

std::unique_ptr<Layer> makeLayerOfKind (Document& document, int kind, int index, int w, int h)
{
    const float shift = (float) (index % 7) * 0.05f;
    switch (kind)
    {
        case 0:
        {
            auto paper = std::make_unique<Ripify>();
            paper->setCallback (&document);
            setBenchSheetSettings (*paper);
            paper->seed = 0.1f + shift;
            paper->imageStyleMode = 1 + index % 2;
            // Placed as the add menu places a new sheet.
            const float s = 0.3f + shift;
            for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
            {
                placement->scale = { (float) w * s, (float) h * s };
                placement->center = { (float) w * (0.3f + shift), (float) h * (0.6f - shift) };
                placement->update();
            }
            return paper;
        }
        case 1: return makeBenchTextLayer (document, w, h);
        case 2: return makeBenchShapeLayer (document, w, h);
        case 3:
        {
            auto tape = std::make_unique<TapeEffect>();
            tape->setCallback (&document);
            setBenchTapeSettings (*tape, 1 + index % 2, w, h);
            return tape;
        }
        default: return makeBenchObjectLayer (document, w, h);
    }
}

void BM_UndoRedo (benchmark::State& state)
{
    useBuildPack();
    // The stack reads its stored layers by their classes, as the program's.
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
    setNumCpusCachedForTesting (1);
    const int count = (int) state.range (0);
    UndoDocument document;
    if (! document.startFromPhoto (makeGradientPhoto (64, 48), 1100, 1100))
    {
        state.SkipWithError ("the photo did not open");
        return;
    }
    auto& stack = document.getLayerManager();
    const int w = document.getPreview()->width, h = document.getPreview()->height;
    document.history.record (stack, nullptr);
    for (int i = 0; i < count; ++i)
    {
        auto* layer = stack.appendLayer (makeLayerOfKind (document, i % 5, i, w, h));
        stack.selectLayer (layer, true);
        document.history.record (stack, nullptr);
    }
    document.renderPreview();

    const auto restore = [&] (const SxPropertySet& snapshot)
    {
        stack.readFromPropertySet (snapshot, &document, LayerSaveOptions::memory());
        benchmark::DoNotOptimize (document.renderPreview().get());
    };
    // The first pair lets the allocator hold what the steps reuse.
    restore (document.history.undo());
    restore (document.history.redo());

    resetPeakResident();
    const auto residentBefore = residentBytes();
    const auto peakBefore = peakResidentBytes();
    double undoSeconds = 0.0, redoSeconds = 0.0;
    int64_t steps = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        restore (document.history.undo());
        const auto middle = std::chrono::steady_clock::now();
        restore (document.history.redo());
        const auto end = std::chrono::steady_clock::now();
        undoSeconds += std::chrono::duration<double> (middle - start).count();
        redoSeconds += std::chrono::duration<double> (end - middle).count();
        ++steps;
    }
    // What recording a step costs at this many layers: the whole stack's
    // stored form, compared with the current state (nothing changed here).
    const auto recordStart = std::chrono::steady_clock::now();
    document.history.record (stack, nullptr);
    const auto recordSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - recordStart).count();
    if (stack.getNumLayers() != count + 1)
        state.SkipWithError ("undo and redo did not bring the document back");
    constexpr double megabyte = 1024.0 * 1024.0;
    state.counters["undo_ms"] = 1000.0 * undoSeconds / (double) std::max<int64_t> (1, steps);
    state.counters["redo_ms"] = 1000.0 * redoSeconds / (double) std::max<int64_t> (1, steps);
    state.counters["resident_mb"] = (double) (residentBytes() - residentBefore) / megabyte;
    state.counters["peak_mb"] = (double) (peakResidentBytes() - peakBefore) / megabyte;
    state.counters["record_ms"] = 1000.0 * recordSeconds;
    state.counters["layers_mb"] = (double) residentBefore / megabyte;
    setNumCpusCachedForTesting (0);
}
} // namespace

BENCHMARK (BM_UndoRedo)->ArgName ("layers")->Arg (10)->Arg (100)->Arg (300)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace lumetra::bench
