#include "layers/addons/DualBandEffectLayer.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>

SxImageRgbaBytes* DualBandEffectLayer::getOutputImage()
{
    return outputImage.get();
}

void DualBandEffectLayer::prepareOutputImage (LayerRenderParams& params)
{
    auto* out = getOutputImage();
    if (out != nullptr && params.imageSoFar != nullptr)
        out->copyPixelsFrom (*params.imageSoFar);
}

namespace
{
// Renders one band of a dual-band layer. Owns none of its members.
class BandThread : public juce::Thread
{
public:
    BandThread (const char* threadName, DualBandEffectLayer& l, SxImageRgbaBytes& b,
                SxImageRgbaBytes& view, LayerRenderParams& p, bool top)
        : juce::Thread (threadName), layer (l), band (b), sourceView (view), params (p), isTop (top)
    {
    }

    void run() override
    {
        if (isTop)
            layer.renderTopBand (params, band, sourceView);
        else
            layer.renderBottomBand (params, band, sourceView);
    }

private:
    DualBandEffectLayer& layer;
    SxImageRgbaBytes& band;
    SxImageRgbaBytes& sourceView;
    LayerRenderParams& params;
    const bool isTop;
};

class TopHalfThread : public BandThread
{
public:
    TopHalfThread (DualBandEffectLayer& l, SxImageRgbaBytes& b, SxImageRgbaBytes& view, LayerRenderParams& p)
        : BandThread ("DualCoreEffectTopThread", l, b, view, p, true) {}
};

class BottomHalfThread : public BandThread
{
public:
    BottomHalfThread (DualBandEffectLayer& l, SxImageRgbaBytes& b, SxImageRgbaBytes& view, LayerRenderParams& p)
        : BandThread ("DualCoreEffectBottomThread", l, b, view, p, false) {}
};

// A copy of rows first .. first + rows - 1 of the picture.
std::unique_ptr<SxImageRgbaBytes> copyRows (const SxImageRgbaBytes& out, int first, int rows)
{
    auto band = std::make_unique<SxImageRgbaBytes> (out.width, rows);
    band->blitFrom (out, SxFloatRect (0.0f, (float) first, (float) out.width - 1.0f, (float) (first + rows - 1)),
                    SxFloatPoint (0.0f, 0.0f));
    return band;
}

// Starts the thread and waits for it without a time-out: a band thread is
// never deleted while it runs.
void startAndWait (std::initializer_list<juce::Thread*> threads)
{
    for (auto* t : threads)
        t->startThread();
    for (auto* t : threads)
        t->waitForThreadToExit (-1);
}
} // namespace

void renderDualBandEffect (DualBandEffectLayer& layer, LayerRenderParams& params)
{
    layer.Layer::render (params);
    layer.prepareOutputImage (params);

    auto* out = layer.getOutputImage();
    if (out == nullptr || out->data == nullptr || out->width <= 0 || out->height <= 0)
        return;

    const int w = out->width, h = out->height;
    const int half = h / 2;
    const float overlap = layer.getBandOverlap() * params.scale;
    int m = std::isfinite (overlap) && overlap > 0.0f ? (int) std::min (overlap, (float) h) : 0;

    if (m > half || half == 0)
    {
        // The lower band would start above row 0: one band of the whole picture.
        auto band = copyRows (*out, 0, h);
        SxImageRgbaBytes view (w, h, out->data);
        TopHalfThread top (layer, *band, view, params);
        startAndWait ({ &top });
        out->copyPixelsFrom (*band);
        return;
    }

    const int topRows = half + m;
    const int bottomFirst = half - m;
    const int bottomRows = h - bottomFirst;

    auto upper = copyRows (*out, 0, topRows);
    auto lower = copyRows (*out, bottomFirst, bottomRows);
    SxImageRgbaBytes upperView (w, topRows, out->data);
    SxImageRgbaBytes lowerView (w, bottomRows, out->data + (size_t) bottomFirst * (size_t) w);

    {
        TopHalfThread top (layer, *upper, upperView, params);
        BottomHalfThread bottom (layer, *lower, lowerView, params);
        startAndWait ({ &top, &bottom });
    }

    // The upper band whole, then the lower band from its row m: the shared
    // rows half .. half + m - 1 come from the lower band.
    out->blitFrom (*upper, SxFloatRect (0.0f, 0.0f, (float) w - 1.0f, (float) topRows - 1.0f), SxFloatPoint (0.0f, 0.0f));
    out->blitFrom (*lower, SxFloatRect (0.0f, (float) m, (float) w - 1.0f, (float) bottomRows - 1.0f),
                   SxFloatPoint (0.0f, (float) half));
}
