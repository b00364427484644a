#pragma once

// The torn sheets the benchmarks and the preset digest render: the sheet's
// fixed settings, a torn text layer and a path to tear a sheet along.
#include "core/geometry/SxPointList.h"
#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "layers/text/RipTextLayer.h"

#include <cmath>
#include <memory>

namespace lumetra::bench
{
// The torn sheet's settings the paper, text and shape cases share.
inline void setBenchSheetSettings (Ripify& layer)
{
    layer.seed = 0.42f;
    layer.curl = 0.25f;
    layer.ripWidth = 0.45f;
    layer.ripSmoothing = 0.6f;
    layer.ripFiberAmount = 0.45f;
    layer.ripFiberLength = 0.45f;
    layer.ripBumpMaskStrength = 0.1f;
}

// A text layer with two lines across most of a w x h document, its sheet
// printed with the photo (image style 1).
inline std::unique_ptr<RipTextLayer> makeBenchTextLayer (Document& main, int w, int h)
{
    auto layer = std::make_unique<RipTextLayer>();
    layer->setCallback (&main);
    layer->imageStyleMode = 1;
    setBenchSheetSettings (*layer);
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
    return layer;
}

// A wavy oval across most of a w x h document, torn along by the paper
// cases.
inline SxPointList benchTornOval (int w, int h)
{
    SxPointList path;
    for (int i = 0; i < 240; ++i)
    {
        const float t = (float) i / 240.0f * 6.2831853f;
        const float k = 1.0f + 0.06f * std::sin (t * 7.0f) + 0.03f * std::sin (t * 19.0f);
        path.add ({ (float) w * (0.5f + 0.36f * k * std::cos (t)), (float) h * (0.5f + 0.36f * k * std::sin (t)) });
    }
    return path;
}
} // namespace lumetra::bench
