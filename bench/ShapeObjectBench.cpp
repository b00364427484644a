// The shape and object layers' whole renders, as a document renders them,
// beside the paper layer's (BM_PaperLayerRender): at the preview size of
// 1101 pixels on one processor and at 6000 x 4000 at full quality on four.
//
// - Shape: a transparent photo layer and a shape layer ("Heart", two thirds
//   of the document's height) drawing the document's photo.
// - Object: the photo itself in the photo layer and an object layer
//   ("Ribbon Natural", a third of the smaller side) pressed into it.
//
// Counters: the milliseconds of the object layer's stages (averaged over
// the iterations) and the peak memory in bytes per document pixel of a
// render of the layer ("peak_B/px") and of the document's first render
// ("first_peak_B/px").
#include "bench/LayerBenchSupport.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/shape/RipShapeLayer.h"

namespace
{
using namespace lumetra::bench;

struct shapeObjectBenchDocument : PhotoDocument
{
    shapeObjectBenchDocument (int w, int h, bool object, bool fullQuality) : PhotoDocument (w, h, fullQuality, object)
    {
        if (object)
            layer = manager.appendLayer (makeBenchObjectLayer (main, w, h));
        else
            layer = manager.appendLayer (makeBenchShapeLayer (main, w, h));
    }

    Layer* layer = nullptr;
};

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; 0 shape, 1 object.
void BM_ShapeObjectLayerRender (benchmark::State& state)
{
    useBuildPack();
    const LayerBenchSize size (state);
    const bool object = state.range (1) == 1;

    shapeObjectBenchDocument doc (size.w, size.h, object, size.full);
    StageClock<RipObjectLayer::RenderStageTimes> clock (RipObjectLayer::stageTimes);
    auto& times = clock.times;

    const LayerPeaks peaks = timeComposite (state, doc, *doc.layer, times);

    const double n = (double) state.iterations();
    if (object)
    {
        state.counters["silhouette_ms"] = times.silhouette / n;
        state.counters["blur_ms"] = times.blur / n;
        state.counters["shading_ms"] = times.shading / n;
        state.counters["compose_ms"] = times.compose / n;
    }
    setPeakCounters (state, peaks, size);
}
} // namespace

BENCHMARK (BM_ShapeObjectLayerRender)
    ->ArgNames ({ "full6000x4000", "object" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
