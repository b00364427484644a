// The torn text layer's whole render, beside the paper layer's
// (PaperLayerBench.cpp): the document a photo opens as (a transparent photo
// layer with the "Background" paper layer drawing the photo) with a text
// layer over it, its two-line text across most of the picture; edge style 0
// (letters grown by the margin, bevelled) and style 3 (letters drawn at four
// times the size and reduced). Preview at 1101 pixels on one processor, and
// 6000 x 4000 at full quality on four. Only the text layer renders in the
// timed loop.
//
// Counters: the milliseconds of each stage of the layer's render (the text
// is laid out and drawn in "picture" for the printed letters and in "mask"
// for the sheet's outline), and the peak memory of the first render in
// bytes per document pixel.
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/text/RipTextLayer.h"
#include "tests/support/QuietStackMain.h"
#include "resources/LumetraResources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
int64_t textPeakResidentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return (int64_t) std::stoll (line.substr (6)) * 1024;
    return 0;
}

void textResetPeakResident()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
}

SxRef<SxImageRgbaBytes> makeTextBenchPhoto (int w, int h)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = photo->getRow (y);
        for (int x = 0; x < w; ++x)
            row[x] = SxPixel (255, (uint8_t) (x * 255 / w), (uint8_t) (y * 255 / h),
                              (uint8_t) (128 + 100 * std::sin ((float) (x + y) * 0.01f)));
    }
    return photo;
}

struct TextDocument
{
    TextDocument (int w, int h, int edgeStyle, bool fullQuality)
    {
        main.original = makeTextBenchPhoto (w, h);
        main.preview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        main.scale = (float) std::max (w, h) / 1024.0f;
        manager.setListener (&main);
        manager.fullQuality = fullQuality;
        auto photoLayer = std::make_unique<StaticImageLayer>();
        photoLayer->setPhoto (main.preview);
        manager.appendLayer (std::move (photoLayer));

        auto paper = std::make_unique<Ripify>();
        paper->setCallback (&main);
        paper->name = "Background";
        paper->documentChanged (*main.preview, false);
        paper->imageStyleMode = 3;
        manager.appendLayer (std::move (paper));

        auto layer = std::make_unique<RipTextLayer>();
        layer->setCallback (&main);
        layer->ripStyleMode = edgeStyle;
        layer->imageStyleMode = 1;
        layer->seed = 0.42f;
        layer->curl = 0.25f;
        layer->ripWidth = 0.45f;
        layer->ripSmoothing = 0.6f;
        layer->ripFiberAmount = 0.45f;
        layer->ripFiberLength = 0.45f;
        layer->ripBumpMaskStrength = 0.1f;
        auto& item = layer->getTextItem();
        item.text = "Back In\nA Bit";
        item.alignmentMode = 1;
        item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
        item.center = { (float) w * 0.5f, (float) h * 0.5f };
        item.scale = { (float) w * 0.8f, (float) h * 0.6f };
        item.update();
        auto& background = layer->getBackgroundItem();
        background.center = item.center;
        background.scale = item.scale;
        background.update();
        text = static_cast<RipTextLayer*> (manager.appendLayer (std::move (layer)));
    }

    lumetra::test::QuietStackMain main;
    LayerManager manager;
    RipTextLayer* text = nullptr;
};

// Args: 0 preview 1101 px on one processor, 1 6000 x 4000 full quality on
// four; edge style 0 or 3.
void BM_TextLayerRender (benchmark::State& state)
{
    static const bool ready = [] {
        ::setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 0);
        lumetra::resources::initialise();
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto pack = exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin");
        if (pack.existsAsFile())
            setResourcePackFile (pack);
        return true;
    }();
    (void) ready;

    const bool full = state.range (0) == 1;
    const int style = (int) state.range (1);
    const int w = full ? 6000 : 1101, h = full ? 4000 : 734;
    setNumCpusCachedForTesting (full ? 4 : 1);

    TextDocument doc (w, h, style, full);
    Ripify::RenderStageTimes times;
    Ripify::stageTimes = &times;

    textResetPeakResident();
    const int64_t before = textPeakResidentBytes();
    doc.manager.renderComposite (nullptr, false, true);
    const int64_t peak = textPeakResidentBytes() - before;
    times = {};

    for (auto _ : state)
    {
        doc.text->setNeedsRender (true);
        auto result = doc.manager.renderComposite (nullptr, false, true);
        benchmark::DoNotOptimize (result.get());
    }

    Ripify::stageTimes = nullptr;
    setNumCpusCachedForTesting (0);

    const double n = (double) state.iterations();
    state.counters["picture_ms"] = times.picture / n;
    state.counters["mask_ms"] = times.mask / n;
    state.counters["edge_ms"] = times.edge / n;
    state.counters["fibres_ms"] = times.fibres / n;
    state.counters["folds_ms"] = times.folds / n;
    state.counters["shadows_ms"] = times.shadows / n;
    state.counters["place_ms"] = times.place / n;
    state.counters["peak_B/px"] = (double) peak / ((double) w * h);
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
