// lumetra_tapesheet <photo> <output.png> [pack file [long side]]
//
// A contact sheet of tape-layer renders over one photo at preview size, for
// looking at by eye: the photo, each tape style, a strip with a cut and a
// restore path, and two crossing strips. Every cell is the document a photo
// opens as (a transparent photo layer with the "Background" paper layer
// drawing the photo) with tape layers on top, shown over a light grey table.
#include "layers/paper/Ripify.h"
#include "layers/tape/TapeEffect.h"
#include "rendering/lighting/SxShading.h"
#include "tools/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
SxPointList wobblyEllipse (SxFloatPoint c, float rx, float ry, int n)
{
    SxPointList path;
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) n * 6.2831853f;
        const float k = 1.0f + 0.06f * std::sin (t * 7.0f);
        path.add ({ c.x + rx * k * std::cos (t), c.y + ry * k * std::sin (t) });
    }
    return path;
}

struct Strip
{
    int style;
    SxFloatPoint centre, size; // fractions of the document
    double angle;
    std::function<void (TapeEffect&, SxFloatPoint)> extra;
};

SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::vector<Strip>& strips)
{
    lumetra::sheet::SheetDocument doc (photo);
    auto& main = doc.main;

    auto paper = doc.makeBackground();
    paper->seed = 0.42f;
    paper->ripWidth = 0.3f;
    paper->curl = 0.0f;
    paper->ripBumpMaskStrength = 0.0f;
    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    auto& item = paper->getBackgroundItem();
    item.scale = size * 0.94f;
    item.update();
    copyPlacement (paper->getRipItem(), item);
    doc.manager.appendLayer (std::move (paper));

    for (auto& s : strips)
    {
        auto tape = std::make_unique<TapeEffect>();
        tape->setCallback (&main);
        tape->tapeStyle = s.style;
        tape->seed = 0.3f;
        tape->serration = 0.4f;
        tape->wrinkle = 0.6f;
        tape->wrinkleScale = 0.45f;
        tape->textureStrength = 0.55f;
        tape->overallDepth = 0.4f;
        // Each style in the colour of the real tape (clear film, tan masking
        // tape, grey duct tape, cream cloth tape), its tones kept below white
        // so the light has room to brighten them where the strip turns
        // toward it.
        const SxPixel tapeColours[4] = { SxPixel (255, 255, 255, 255), SxPixel (255, 196, 160, 100), SxPixel (255, 150, 152, 156),
                                         SxPixel (255, 214, 206, 186) };
        const float tapeStrengths[4] = { 0.4f, 1.0f, 0.5f, 1.0f };
        tape->ripColor = tapeColours[std::clamp (s.style, 0, 3)];
        tape->ripColorStrength = tapeStrengths[std::clamp (s.style, 0, 3)];
        tape->resetLights();
        auto& strip = tape->getTapeItem();
        strip.center = { s.centre.x * size.x, s.centre.y * size.y };
        strip.scale = { s.size.x * size.x, s.size.y * size.y };
        strip.orientation = s.angle;
        strip.update();
        if (s.extra)
            s.extra (*tape, size);
        doc.manager.appendLayer (std::move (tape));
    }

    return doc.renderOverTable();
}
} // namespace

int main (int argc, char** argv)
{
    return lumetra::sheet::runPhotoSheet (argc, argv, "lumetra_tapesheet", 2, [] (const SxImageRgbaBytes& photo, std::vector<SxRef<SxImageRgbaBytes>>& cells) {
        for (int style = 0; style < 4; ++style)
            cells.push_back (renderCell (photo, { { style, { 0.5f, 0.45f }, { 0.6f, 0.12f }, -0.35, {} } }));

        // A cut through a masking-tape strip, partly put back.
        cells.push_back (renderCell (photo, { { 1, { 0.5f, 0.5f }, { 0.7f, 0.14f }, 0.2, [] (TapeEffect& t, SxFloatPoint s) {
                                                 t.cutMode = 0;
                                                 t.addCutPath (wobblyEllipse ({ s.x * 0.45f, s.y * 0.48f }, s.x * 0.07f, s.y * 0.12f, 80));
                                                 t.cutMode = 1;
                                                 t.addCutPath (wobblyEllipse ({ s.x * 0.45f, s.y * 0.48f }, s.x * 0.025f, s.y * 0.04f, 40));
                                             } } }));

        // Two duct strips crossing at a corner, cloth tape across another.
        cells.push_back (renderCell (photo, { { 2, { 0.2f, 0.2f }, { 0.35f, 0.1f }, 0.75, {} },
                                              { 2, { 0.2f, 0.2f }, { 0.35f, 0.1f }, -0.75, {} },
                                              { 3, { 0.7f, 0.75f }, { 0.45f, 0.12f }, 0.1, {} } }));
        // Clear tape holding the corners, the tint pulled towards blue.
        cells.push_back (renderCell (photo, { { 0, { 0.1f, 0.12f }, { 0.3f, 0.11f }, 0.8, [] (TapeEffect& t, SxFloatPoint) {
                                                 t.ripColor = SxPixel (255, 0, 200, 255);
                                                 t.ripColorStrength = 1.0f;
                                             } },
                                              { 0, { 0.9f, 0.88f }, { 0.3f, 0.11f }, 0.8, {} } }));
    });
}
