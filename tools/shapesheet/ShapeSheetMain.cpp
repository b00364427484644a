// lumetra_shapesheet <photo> <output.png> [pack file]
//
// A contact sheet of shape- and object-layer renders over one photo at
// preview size, for looking at by eye: the photo, shapes with each
// background style, and objects pressed in with different depths. Every
// cell is the document a photo opens as (a transparent photo layer with the
// "Background" paper layer drawing the photo) with the layer on top.
#include "core/files/SxImageFile.h"
#include "core/content/SxResourcePack.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "tests/support/QuietStackMain.h"
#include "resources/LumetraResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>

namespace
{
using MainStandIn = lumetra::test::QuietStackMain;

SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::function<std::unique_ptr<Layer> (MainStandIn&, SxFloatPoint)>& make)
{
    MainStandIn main;
    main.original = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo));
    main.preview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    main.scale = (float) std::max (photo.width, photo.height) / 1024.0f;

    LayerManager manager;
    manager.setListener (&main);
    auto photoLayer = std::make_unique<StaticImageLayer>();
    photoLayer->setPhoto (main.preview);
    manager.appendLayer (std::move (photoLayer));

    auto paper = std::make_unique<Ripify>();
    paper->setCallback (&main);
    paper->name = "Background";
    paper->documentChanged (*main.preview, false);
    paper->imageStyleMode = 3;
    paper->ripStyleMode = 3;
    paper->curl = 0.0f;
    paper->ripBumpMaskStrength = 0.05f;
    manager.appendLayer (std::move (paper));

    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    if (auto layer = make (main, size))
    {
        layer->setCallback (&main);
        manager.appendLayer (std::move (layer));
    }

    auto result = manager.renderComposite (nullptr, false, false);
    if (result == nullptr)
        return {};
    auto table = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    table->fill (SxPixel::makeWord (255, 214, 210, 202));
    table->compositeOver (*result);
    return table;
}

std::unique_ptr<Layer> shape (MainStandIn& main, SxFloatPoint size, const char* name, int style, float angle)
{
    auto s = std::make_unique<RipShapeLayer>();
    s->setCallback (&main);
    s->shapeImagePath = name;
    s->imageStyleMode = style;
    s->seed = 0.42f;
    s->curl = 0.3f;
    s->ripWidth = 0.45f;
    s->ripSmoothing = 0.6f;
    s->ripFiberAmount = 0.5f;
    s->ripFiberLength = 0.45f;
    s->ripBumpMaskStrength = 0.12f;
    s->ripBumpMaskFileName = "Texture06_t";
    s->backgroundColor = SxPixel (255, 236, 224, 196);
    s->paperTextureImagePath = "dots_pink";
    const float side = size.y * 0.62f;
    for (SxTransform* t : { (SxTransform*) &s->getRipItem(), (SxTransform*) &s->getBackgroundItem() })
    {
        t->center = { size.x * 0.5f, size.y * 0.5f };
        t->scale = { side, side };
        t->orientation = angle;
        t->update();
    }
    s->applyImageStyle();
    return s;
}

std::unique_ptr<Layer> object (MainStandIn& main, SxFloatPoint size, const char* name, float depth, float radius)
{
    auto o = std::make_unique<RipObjectLayer>();
    o->setCallback (&main);
    SxPropertySet set;
    set.setValue ("objectFileName", name);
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
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_shapesheet <photo> <output.png> [pack file]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setResourcePackFile (argc > 3 ? juce::File (argv[3]) : exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin"));

    SxRef<SxImageRgbaBytes> source = loadImageFile (juce::File (argv[1]));
    if (source == nullptr || source->isNull())
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    const float k = 640.0f / (float) std::max (source->width, source->height);
    const int w = (int) (source->width * k), h = (int) (source->height * k);
    SxImageRgbaBytes photo (w, h);
    photo.resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                        { 0, 0, (float) w - 1, (float) h - 1 }, 3);

    std::vector<SxRef<SxImageRgbaBytes>> cells;
    cells.push_back (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo)));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return shape (m, s, "Heart", 3, 0.0f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return shape (m, s, "Star", 1, 0.2f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return shape (m, s, "Cloud", 2, -0.1f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return object (m, s, "Ribbon Natural", 0.6f, 0.5f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return object (m, s, "Button Red", 1.0f, 0.3f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return object (m, s, "Leaf Green", 0.3f, 1.0f); }));
    cells.push_back (renderCell (photo, [] (MainStandIn& m, SxFloatPoint s) { return object (m, s, "Paper Clip", 0.0f, 0.5f); }));

    const int columns = 2, gap = 8;
    const int rows = ((int) cells.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * (w + gap) + gap, rows * (h + gap) + gap, true);
    sheet.clear (sheet.getBounds(), juce::Colours::white);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (cells[i] == nullptr)
            continue;
        const int x0 = gap + (int) (i % columns) * (w + gap), y0 = gap + (int) (i / columns) * (h + gap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const SxPixel p = cells[i]->getRow (y)[x];
                sheet.setPixelAt (x0 + x, y0 + y, juce::Colour (p.r, p.g, p.b));
            }
    }

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (sheet, stream))
        return 1;
    std::printf ("%s: %d cells of %d x %d\n", argv[2], (int) cells.size(), w, h);
    return 0;
}
