// lumetra_papersheet <photo> <output.png> [pack file]
//
// A contact sheet of paper-layer renders of one photo at preview size, for
// looking at by eye beside the photo: the photo, each edge style, a torn
// path, creases with wrinkle, and two lights. Every cell is the document a
// photo opens as (a transparent photo layer with the "Background" paper
// layer drawing the photo), shown over a light grey table.
#include "layers/paper/Ripify.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tools/ContactSheet.h"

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
        const float k = 1.0f + 0.06f * std::sin (t * 7.0f) + 0.03f * std::sin (t * 19.0f);
        path.add ({ c.x + rx * k * std::cos (t), c.y + ry * k * std::sin (t) });
    }
    return path;
}

SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::function<void (Ripify&, SxFloatPoint)>& setUp)
{
    lumetra::sheet::SheetDocument doc (photo);

    auto paper = doc.makeBackground();
    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    paper->seed = 0.42f;
    paper->curl = 0.25f;
    paper->ripWidth = 0.45f;
    paper->ripSmoothing = 0.6f;
    paper->ripFiberAmount = 0.5f;
    paper->ripFiberLength = 0.45f;
    paper->ripBumpMaskStrength = 0.12f;
    paper->ripBumpMaskFileName = "Texture06_t";
    // The sheet a little inside the document, so that its edge shows.
    auto& item = paper->getBackgroundItem();
    item.scale = size * 0.86f;
    item.update();
    copyPlacement (paper->getRipItem(), item);
    setUp (*paper, size);
    doc.manager.appendLayer (std::move (paper));

    return doc.renderOverTable();
}
} // namespace

int main (int argc, char** argv)
{
    return lumetra::sheet::runPhotoSheet (argc, argv, "lumetra_papersheet", 2, [] (const SxImageRgbaBytes& photo, std::vector<SxRef<SxImageRgbaBytes>>& cells) {
        for (int style = 0; style < 4; ++style)
            cells.push_back (renderCell (photo, [style] (Ripify& p, SxFloatPoint) { p.ripStyleMode = style; }));
        cells.push_back (renderCell (photo, [] (Ripify& p, SxFloatPoint s) {
            p.ripStyleMode = 0;
            p.edgeMode = 0;
            p.addTornPath (wobblyEllipse (s * 0.5f, s.x * 0.36f, s.y * 0.36f, 120), s);
        }));
        cells.push_back (renderCell (photo, [] (Ripify& p, SxFloatPoint s) {
            p.ripStyleMode = 0;
            p.wrinkle = 0.5f;
            p.manualSegments.push_back (SxSegment ({ s.x * 0.3f, 0.0f }, { s.x * 0.62f, s.y }));
            p.manualSegments.push_back (SxSegment ({ 0.0f, s.y * 0.35f }, { s.x, s.y * 0.55f }));
            SxCreaseData a, b;
            a.mCreaseType = 1;
            a.mDepth = 0.55f;
            b.mCreaseType = 0;
            b.mDepth = 0.45f;
            b.mWayup = 1;
            p.manualSegmentData = { a, b };
        }));
        cells.push_back (renderCell (photo, [] (Ripify& p, SxFloatPoint s) {
            p.ripStyleMode = 0;
            p.edgeMode = 1;
            p.addTornPath (wobblyEllipse ({ s.x * 0.7f, s.y * 0.3f }, s.x * 0.12f, s.y * 0.14f, 90), s);
            auto* second = new SxLight (0.125f, 0.35f, SxPixel (127, 255, 236, 200));
            p.getShading().addLight (second);
        }));
    });
}
