// The paper layer's whole render, as a document renders it: the default
// document, as the command-line render makes it from a photo (a transparent
// photo layer with the "Background" paper layer over the whole document
// drawing the photo, edge style 3, no torn path; the benchmark's fixed sheet
// settings in place of the random ones), and a sheet torn by an "Add Edge"
// path (style 0), each at the preview size of 1101 pixels on one processor
// and at 6000 x 4000 at full quality on four.
//
// Counters: the milliseconds of each stage of the layer's render (averaged
// over the iterations) and the peak memory in bytes per document pixel:
// "peak_B/px" of a render of the layer as the timed loop renders it,
// "first_peak_B/px" of the document's first render (see timeComposite).
// Goals: preview within 50 ms on one processor, full resolution within 2 s
// on four, peak under 40 bytes per pixel.
#include "bench/LayerBenchSupport.h"
#include "layers/paper/Ripify.h"
#include "app/documents/RenderOnlyRun.h"

#include <cmath>

namespace
{
using namespace lumetra::bench;

struct paperLayerBenchDocument : PhotoDocument
{
    paperLayerBenchDocument (int w, int h, bool torn, bool fullQuality) : PhotoDocument (w, h, fullQuality)
    {
        auto layer = std::make_unique<Ripify>();
        layer->setCallback (&main);
        layer->documentChanged (*main.getPreview(), false);
        setBenchSheetSettings (*layer);
        if (torn)
        {
            layer->name = "Background";
            layer->imageStyleMode = 3;
            layer->ripStyleMode = 0;
            layer->edgeMode = 0;
            layer->addTornPath (benchTornOval (w, h), { (float) w, (float) h });
        }
        else
        {
            // The command-line render's sheet: placed over the whole
            // document, showing the photo, torn with edge style 3.
            setUpBackgroundPaperLayer (*layer, {}, w, h);
        }
        paper = static_cast<Ripify*> (manager.appendLayer (std::move (layer)));
    }

    Ripify* paper = nullptr;
};

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; torn path 0 or 1.
void BM_PaperLayerRender (benchmark::State& state)
{
    useBuildPack();
    const LayerBenchSize size (state);
    const bool torn = state.range (1) == 1;

    paperLayerBenchDocument doc (size.w, size.h, torn, size.full);
    StageClock<Ripify::RenderStageTimes> clock (Ripify::stageTimes);
    auto& times = clock.times;

    // The first two renders measure the peak memory.
    const LayerPeaks peaks = timeComposite (state, doc, *doc.paper, times);

    const double n = (double) state.iterations();
    state.counters["picture_ms"] = times.picture / n;
    state.counters["mask_ms"] = times.mask / n;
    state.counters["edge_ms"] = times.edge / n;
    state.counters["fibres_ms"] = times.fibres / n;
    state.counters["wrinkle_ms"] = times.wrinkle / n;
    state.counters["capture_ms"] = times.capture / n;
    state.counters["folds_ms"] = times.folds / n;
    state.counters["shadows_ms"] = times.shadows / n;
    state.counters["place_ms"] = times.place / n;
    setPeakCounters (state, peaks, size);
}
} // namespace

BENCHMARK (BM_PaperLayerRender)
    ->ArgNames ({ "full6000x4000", "torn" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
