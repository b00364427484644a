// lumetra_shapesheet <photo> <output.png> [pack file [long side]]
//
// A contact sheet of shape- and object-layer renders over one photo at
// preview size, for looking at by eye: the photo, shapes with each
// background style, and objects pressed in with different depths. Every
// cell is the document a photo opens as (a transparent photo layer with the
// "Background" paper layer drawing the photo) with the layer on top.
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "tools/ContactSheet.h"

#include <cstdio>
#include <functional>

namespace
{
// Builds a fresh document for each cell, so no layer or setting carries over to the next. If make
// returns null, the cell shows the photo on its paper alone.
SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::function<std::unique_ptr<Layer> (Document&, SxFloatPoint)>& make)
{
    lumetra::sheet::SheetDocument doc (photo);
    auto& main = doc.main;

    auto paper = doc.makeBackground();
    paper->ripStyleMode = 3;
    paper->curl = 0.0f;
    paper->ripBumpMaskStrength = 0.05f;
    // The paper must be set up before this line, since the move leaves the local pointer empty. It
    // is appended before the layer from make so that it lies beneath it.
    doc.manager.appendLayer (std::move (paper));

    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    if (auto layer = make (main, size))
    {
        layer->setCallback (&main);
        doc.manager.appendLayer (std::move (layer));
    }

    return doc.renderOverTable();
}

// The side comes from the photo's height alone: a photo 560 by 400 gives 400 * 0.62 = 248,
// whatever its width.
std::unique_ptr<Layer> shape (Document& main, SxFloatPoint size, const char* name, int style, float angle)
{
    auto s = std::make_unique<RipShapeLayer>();
    s->setCallback (&main);
    s->shapeImagePath = name;
    s->imageStyleMode = style;
    // The fixed seed is shared by all the shape cells, so their differences come from name, style
    // and angle.
    s->seed = 0.42f;
    s->curl = 0.3f;
    s->ripWidth = 0.45f;
    s->ripSmoothing = 0.6f;
    s->ripFiberAmount = 0.5f;
    s->ripFiberLength = 0.45f;
    s->ripBumpMaskStrength = 0.12f;
    s->ripBumpMaskFileName = "Texture06_t";
    s->backgroundColor = SxPixel (255, 226, 214, 186); // a cream that leaves the light room to brighten it
    s->paperTextureImagePath = "dots_pink";
    const float side = size.y * 0.62f;
    // Both items get the same centre, scale and angle, so the torn shape and its background stay
    // lined up. The casts give the list one common pointer type.
    for (SxTransform* t : { (SxTransform*) &s->getRipItem(), (SxTransform*) &s->getBackgroundItem() })
    {
        t->center = { size.x * 0.5f, size.y * 0.5f };
        t->scale = { side, side };
        t->orientation = angle;
        t->update();
    }
    // Comes last, once the style mode, colour and texture path it may draw on are set.
    s->applyImageStyle();
    return s;
}

std::unique_ptr<Layer> object (Document& main, SxFloatPoint size, const char* name, float depth, float radius)
{
    auto o = std::make_unique<RipObjectLayer>();
    o->setCallback (&main);
    SxPropertySet set;
    set.setValue ("objectFileName", name);
    // Loading goes before the two strengths are assigned, so nothing read from the set can replace
    // them.
    o->loadFromPropertySet (set, LayerSaveOptions::text());
    o->depthStrength = depth;
    o->radiusStrength = radius;
    const float side = std::min (size.x, size.y) * 0.4f;
    o->getObjectItem().center = { size.x * 0.5f, size.y * 0.5f };
    o->getObjectItem().scale = { side, side };
    o->getObjectItem().orientation = 0.15;
    o->getObjectItem().update();
    return o;
}
} // namespace

int main (int argc, char** argv)
{
    // The lambda adds ten cells in display order: three shapes, then seven objects. The first four
    // objects vary depth and radius, including one with depth 0, and the last three hold both at
    // 0.5 so that only the object changes.
    return lumetra::sheet::runPhotoSheet (argc, argv, "lumetra_shapesheet", 2, [] (const SxImageRgbaBytes& photo, std::vector<SxRef<SxImageRgbaBytes>>& cells) {
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return shape (m, s, "Heart", 3, 0.0f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return shape (m, s, "Star", 1, 0.2f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return shape (m, s, "Cloud", 2, -0.1f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Ribbon Natural", 0.6f, 0.5f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Button Red", 1.0f, 0.3f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Leaf Green", 0.3f, 1.0f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Paper Clip", 0.0f, 0.5f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Star Gold", 0.5f, 0.5f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Heart Pink", 0.5f, 0.5f); }));
        cells.push_back (renderCell (photo, [] (Document& m, SxFloatPoint s) { return object (m, s, "Flower Blue", 0.5f, 0.5f); }));
    });
}
