// lumetra_tapesheet <photo> <output.png> [pack file]
//
// A contact sheet of tape-layer renders over one photo at preview size, for
// looking at by eye: the photo, each tape style, a strip with a cut and a
// restore path, and two crossing strips. Every cell is the document a photo
// opens as (a transparent photo layer with the "Background" paper layer
// drawing the photo) with tape layers on top, shown over a light grey table.
#include "core/content/SxResourcePack.h"
#include "core/files/SxImageFile.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/tape/TapeEffect.h"
#include "rendering/lighting/SxShading.h"
#include "resources/LumetraResources.h"
#include "tests/support/QuietStackMain.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
using MainStandIn = lumetra::test::QuietStackMain;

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
    paper->seed = 0.42f;
    paper->ripWidth = 0.3f;
    paper->curl = 0.0f;
    paper->ripBumpMaskStrength = 0.0f;
    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    auto& item = paper->getBackgroundItem();
    item.scale = size * 0.94f;
    item.update();
    copyPlacement (paper->getRipItem(), item);
    manager.appendLayer (std::move (paper));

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
        tape->ripColor = SxPixel (255, 255, 255, 255);
        tape->ripColorStrength = 0.4f;
        tape->resetLights();
        auto& strip = tape->getTapeItem();
        strip.center = { s.centre.x * size.x, s.centre.y * size.y };
        strip.scale = { s.size.x * size.x, s.size.y * size.y };
        strip.orientation = s.angle;
        strip.update();
        if (s.extra)
            s.extra (*tape, size);
        manager.appendLayer (std::move (tape));
    }

    auto result = manager.renderComposite (nullptr, false, false);
    if (result == nullptr)
        return {};
    auto table = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    table->fill (SxPixel::makeWord (255, 214, 210, 202));
    table->compositeOver (*result);
    return table;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_tapesheet <photo> <output.png> [pack file]\n");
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

    // Preview size: the larger side 640 pixels.
    const float k = 640.0f / (float) std::max (source->width, source->height);
    const int w = (int) (source->width * k), h = (int) (source->height * k);
    SxImageRgbaBytes photo (w, h);
    photo.resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                        { 0, 0, (float) w - 1, (float) h - 1 }, 3);

    std::vector<SxRef<SxImageRgbaBytes>> cells;
    cells.push_back (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo)));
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
