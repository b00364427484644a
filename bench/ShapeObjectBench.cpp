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
// the iterations) and the peak memory of the render in bytes per document
// pixel (the rise of the process's peak resident size during the first
// render, the photo and the stack existing before it is measured).
#include "bench/LayerBenchSupport.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/shape/RipShapeLayer.h"

namespace
{
using namespace lumetra::bench;

struct Document : PhotoDocument
{
    Document (int w, int h, bool object, bool fullQuality) : PhotoDocument (w, h, fullQuality, object)
    {
        const SxFloatPoint centre ((float) w * 0.5f, (float) h * 0.5f);
        if (object)
        {
            auto o = std::make_unique<RipObjectLayer>();
            o->setCallback (&main);
            SxPropertySet set;
            set.setValue ("objectFileName", "Ribbon Natural");
            o->loadFromPropertySet (set, LayerSaveOptions::text());
            o->depthStrength = 0.7f;
            o->radiusStrength = 0.5f;
            const float side = (float) std::min (w, h) / 3.0f;
            o->getObjectItem().center = centre;
            o->getObjectItem().scale = { side, side };
            o->getObjectItem().orientation = 0.2;
            o->getObjectItem().update();
            layer = manager.appendLayer (std::move (o));
        }
        else
        {
            auto s = std::make_unique<RipShapeLayer>();
            s->setCallback (&main);
            s->shapeImagePath = "Heart";
            s->imageStyleMode = 3;
            setBenchSheetSettings (*s);
            const float side = (float) h * 2.0f / 3.0f;
            for (SxTransform* t : { (SxTransform*) &s->getRipItem(), (SxTransform*) &s->getBackgroundItem() })
            {
                t->center = centre;
                t->scale = { side, side };
                t->update();
            }
            s->applyImageStyle();
            layer = manager.appendLayer (std::move (s));
        }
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

    Document doc (size.w, size.h, object, size.full);
    StageClock<RipObjectLayer::RenderStageTimes> clock (RipObjectLayer::stageTimes);
    auto& times = clock.times;

    const int64_t peak = timeComposite (state, doc.manager, *doc.layer, times);

    const double n = (double) state.iterations();
    if (object)
    {
        state.counters["silhouette_ms"] = times.silhouette / n;
        state.counters["blur_ms"] = times.blur / n;
        state.counters["shading_ms"] = times.shading / n;
        state.counters["compose_ms"] = times.compose / n;
    }
    setPeakCounter (state, peak, size);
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
