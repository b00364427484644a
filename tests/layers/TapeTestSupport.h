#pragma once

// A small document for the tape-layer tests: an opaque photo in the photo
// layer and tape strips over it, with fixed settings and fixed placements.

#include "tests/layers/PaperTestSupport.h"

#include "layers/tape/TapeEffect.h"

#include <cmath>

namespace tapetest
{
using papertest::ellipsePath;
using papertest::makeGradient;
using papertest::keysOf;
using papertest::samePixels;

// Replaces the tape's random draws by a known sequence while it lives.
using ScriptedDraws = papertest::ScriptedDrawsOf<TapeEffect>;

// Every look value fixed, one white light from the top left.
inline void setFixedSettings (TapeEffect& tape, int style)
{
    tape.tapeStyle = style;
    tape.seed = 0.37f;
    tape.serration = 0.4f;
    tape.wrinkle = 0.6f;
    tape.textureStrength = 0.6f;
    tape.overallDepth = 0.4f;
    tape.wrinkleScale = 0.45f;
    tape.ripColor = SxPixel (255, 0, 200, 255);
    tape.ripColorStrength = 0.5f;
    tape.cutMode = 0;
    tape.resetLights();
}

inline void placeStrip (TapeEffect& tape, SxFloatPoint centre, SxFloatPoint size, double angle)
{
    auto& item = tape.getTapeItem();
    item.center = centre;
    item.scale = size;
    item.orientation = angle;
    item.update();
}

// Draws the document's photo, opaque, left of column `edge`, and records
// that coverage in the photo layer's mask, in place of a paper layer: the
// tape then lies on a picture (as it does over a "Background" paper layer),
// partly on the table beside it, and the fixtures do not change with the
// paper layer's render.
class PhotoCard : public Layer
{
public:
    PhotoCard (SxRef<SxImageRgbaBytes> p, int edgeColumn) : photo (std::move (p)), edge (edgeColumn)
    {
        rerenderWhenBelowChanges = false;
    }
    Layer* createNewInstance() const override { return new PhotoCard (photo, edge); }
    juce::String getClassName() const override { return "PhotoCard"; }

    SxImageRgbaBytes* renderIfNeeded (LayerRenderParams& params) override
    {
        Layer::renderIfNeeded (params);
        if (auto* coverage = params.coverageMask)
            for (int y = 0; y < coverage->height; ++y)
                for (int x = 0; x < std::min (edge, coverage->width); ++x)
                    coverage->data[(size_t) y * (size_t) coverage->width + (size_t) x] = 255;
        return outputImage.get();
    }

    void render (LayerRenderParams& params) override
    {
        Layer::render (params);
        if (outputImage == nullptr || photo == nullptr)
            return;
        SxFloatRect area = params.bounds;
        area.clipTo ({ 0.0f, 0.0f, (float) std::min (edge, photo->width) - 1.0f, (float) photo->height - 1.0f });
        outputImage->blitFrom (*photo, area, SxFloatPoint (area.left, area.top));
    }

    SxRef<SxImageRgbaBytes> photo;
    int edge;
};

struct TapeDocument : papertest::PhotoDocument
{
    // A transparent photo layer (as in a document started from a photo) and,
    // unless asked not to, the photo drawn over it by a card.
    explicit TapeDocument (int width = 96, int height = 64, bool withCard = true) : PhotoDocument (width, height)
    {
        if (withCard)
            card = &append (std::make_unique<PhotoCard> (main.getPhoto(), width * 2 / 3));
    }

    TapeEffect& addTape (int style, SxFloatPoint centre, SxFloatPoint size, double angle)
    {
        auto tape = makeLayer<TapeEffect>();
        setFixedSettings (*tape, style);
        placeStrip (*tape, centre, size, angle);
        return append (std::move (tape));
    }

    SxRef<SxImageRgbaBytes> render (bool fullQuality = false, const SxFloatRect* region = nullptr, bool overlay = false)
    {
        auto result = manager.renderComposite (main.previewRequest().withFullQuality (fullQuality).withRegion (region).withEditingOverlay (overlay));
        if (result == nullptr)
            return {};
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*result));
    }

    PhotoCard* card = nullptr;
};
} // namespace tapetest
