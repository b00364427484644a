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

namespace
{
// The text item's letters alone at the preview's size: the fit loop (the
// text laid out at every height from 3550 down until it fits) and the
// drawing of the letters, made afresh in each pass (two texts in turn).
// Args: 0 Latin in DejaVu Sans; 1 Hebrew and digits in DejaVu Sans Mono,
// whose Hebrew comes from the font the system falls back on and reads
// right to left; 2 Arabic in DejaVu Sans (joined, right to left); 3 Hindi
// in DejaVu Sans Mono, whose Devanagari comes from the font the system
// falls back on (its vowel signs reordered, its conjuncts joined).
void BM_TextItemLetters (benchmark::State& state)
{
    struct Case { const char* font; const char* texts[2]; };
    const Case cases[] = {
        { "DejaVu Sans", { "Back In\nA Bit", "Back In\nA Bit!" } },
        { "DejaVu Sans Mono", { "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d\n2024",
                                "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d\n2025" } },
        { "DejaVu Sans", { "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85",
                           "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85!" } },
        { "DejaVu Sans Mono", { "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80",
                                "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80!" } },
    };
    const auto& c = cases[state.range (0)];
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = layer.getTextItem();
    item.alignmentMode = 1;
    item.currentSelectedFont = SxRipTextItem::findFontPosition (c.font);
    item.center = { 550.0f, 367.0f };
    item.scale = { 880.0f, 440.0f };
    item.update();
    LayerRenderParams params;
    params.scale = 1.0f;

    int pass = 0;
    for (auto _ : state)
    {
        item.text = juce::String::fromUTF8 (c.texts[pass++ % 2]);
        item.renderTextMask (params, true);
        benchmark::DoNotOptimize (item.glyphMask.get());
    }
}
} // namespace

BENCHMARK (BM_TextItemLetters)
    ->ArgNames ({ "script" })
    ->Args ({ 0 })
    ->Args ({ 1 })
    ->Args ({ 2 })
    ->Args ({ 3 })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
