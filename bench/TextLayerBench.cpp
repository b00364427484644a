// The torn text layer's whole render, beside the paper layer's
// (PaperLayerBench.cpp): the document a photo opens as (a transparent photo
// layer with the "Background" paper layer drawing the photo) with a text
// layer over it, its two-line text across most of the picture; edge style 0
// (letters grown by the margin, bevelled) and style 3 (letters drawn at four
// times the size and reduced). Preview at 1101 pixels on one processor, and
// 6000 x 4000 at full quality on four. The timed loop asks only the text
// layer to render again; at preview quality it alone renders, but a
// full-quality composite lets go of the output of the layer below the one
// it has just rendered, so at full size the "Background" paper layer renders
// again in every pass as well.
//
// Counters: the milliseconds of each stage of the paper layers' renders (of
// both layers when both render; the text is laid out and drawn in
// "picture" for the printed letters and in "mask" for the sheet's outline),
// and the peak memory in bytes per document
// pixel of a render of the text layer ("peak_B/px") and of the document's
// first render ("first_peak_B/px", the letters drawn and every layer made).
#include "bench/LayerBenchSupport.h"
#include "layers/text/RipTextLayer.h"


namespace
{
using namespace lumetra::bench;

struct TextDocument : PhotoDocument
{
    TextDocument (int w, int h, int edgeStyle, bool fullQuality) : PhotoDocument (w, h, fullQuality)
    {
        auto paper = std::make_unique<Ripify>();
        paper->setCallback (&main);
        paper->name = "Background";
        paper->documentChanged (*main.getPreview(), false);
        paper->imageStyleMode = 3;
        manager.appendLayer (std::move (paper));

        auto layer = makeBenchTextLayer (main, w, h);
        layer->ripStyleMode = edgeStyle;
        text = static_cast<RipTextLayer*> (manager.appendLayer (std::move (layer)));
    }

    RipTextLayer* text = nullptr;
};

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; edge style 0 or 3.
void BM_TextLayerRender (benchmark::State& state)
{
    useBuildPack();
    const LayerBenchSize size (state);
    const int style = (int) state.range (1);

    TextDocument doc (size.w, size.h, style, size.full);
    StageClock<Ripify::RenderStageTimes> clock (Ripify::stageTimes);
    auto& times = clock.times;

    const LayerPeaks peaks = timeComposite (state, doc, *doc.text, times);

    const double n = (double) state.iterations();
    state.counters["picture_ms"] = times.picture / n;
    state.counters["mask_ms"] = times.mask / n;
    state.counters["edge_ms"] = times.edge / n;
    state.counters["fibres_ms"] = times.fibres / n;
    state.counters["folds_ms"] = times.folds / n;
    state.counters["shadows_ms"] = times.shadows / n;
    state.counters["place_ms"] = times.place / n;
    setPeakCounters (state, peaks, size);
}
} // namespace

BENCHMARK (BM_TextLayerRender)
    ->ArgNames ({ "full6000x4000", "style" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 3 })
    ->Args ({ 1, 0 })
    ->Args ({ 1, 3 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
