// lumetra_textsheet <photo> <output.png> [pack file]
//
// A contact sheet of torn-text renders over one photo at preview size, for
// looking at by eye: the photo, each edge style on plain paper, torn-out
// letters over a paper texture and over the document's photo, a turned
// two-line text, and a torn path added around the letters. Each cell is the
// document a photo opens as (a transparent photo layer with the
// "Background" paper layer drawing the photo) with a text layer above it.
#include "core/files/SxImageFile.h"
#include "core/content/SxResourcePack.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/text/RipTextLayer.h"
#include "rendering/lighting/SxLight.h"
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

SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::function<void (RipTextLayer&, SxFloatPoint)>& setUp)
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
    paper->ripBumpMaskStrength = 0.0f;
    paper->getShading().shadowsEnabled = false;
    manager.appendLayer (std::move (paper));

    auto text = std::make_unique<RipTextLayer>();
    text->setCallback (&main);
    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    text->seed = 0.42f;
    text->curl = 0.15f;
    text->ripWidth = 0.45f;
    text->ripSmoothing = 0.6f;
    text->ripFiberAmount = 0.5f;
    text->ripFiberLength = 0.45f;
    text->ripBumpMaskStrength = 0.12f;
    text->ripBumpMaskFileName = "Texture06_t";
    text->imageStyleMode = 1;
    text->backgroundColor = SxPixel (255, 246, 242, 232);
    text->getShading().shadowsEnabled = true;

    auto& item = text->getTextItem();
    item.text = "Back In\nA Bit";
    item.alignmentMode = 1;
    item.textSpacingMode = 0;
    item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
    item.ripSpacing = 0.3f;
    item.textAlpha = 1.0f;
    item.textColor = SxPixel (255, 150, 20, 30);
    item.center = size * 0.5f;
    item.scale = { size.x * 0.8f, size.y * 0.6f };
    item.orientation = 0.0;
    item.update();
    auto& background = text->getBackgroundItem();
    background.center = item.center;
    background.scale = { item.scale.x * 1.1f, item.scale.y * 1.1f };
    background.update();

    setUp (*text, size);
    manager.appendLayer (std::move (text));

    auto result = manager.renderComposite (nullptr, false, false);
    if (result == nullptr)
        return {};
    return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*result));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_textsheet <photo> <output.png> [pack file]\n");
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
        cells.push_back (renderCell (photo, [style] (RipTextLayer& t, SxFloatPoint) { t.ripStyleMode = style; }));
    cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint) {
        t.getTextItem().ripReversed = true;
        t.imageStyleMode = 2;
        const auto papers = getPackGroupItemNames (Ripify::paperPreviewGroup(), false);
        t.paperTextureImagePath = papers.isEmpty() ? juce::String() : papers[0];
    }));
    cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint) {
        t.getTextItem().ripReversed = true;
        t.imageStyleMode = 1;
        t.backgroundColor = SxPixel (255, 30, 40, 70);
        t.curl = 0.4f;
    }));
    cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint s) {
        auto& item = t.getTextItem();
        item.text = "Went\nShopping";
        item.textSpacingMode = 1;
        item.alignmentMode = 0;
        item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Serif");
        item.orientation = 0.2;
        item.update();
        t.getBackgroundItem().orientation = 0.2;
        t.getBackgroundItem().update();
        t.wrinkle = 0.4f;
        (void) s;
    }));
    cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint s) {
        t.getTextItem().text = "Call Me";
        t.edgeMode = 0;
        SxPointList path;
        for (int i = 0; i < 90; ++i)
        {
            const float a = (float) i / 90.0f * 6.2831853f;
            const float r = 1.0f + 0.08f * std::sin (a * 7.0f);
            path.add ({ s.x * (0.5f + 0.18f * r * std::cos (a)), s.y * (0.78f + 0.12f * r * std::sin (a)) });
        }
        t.addTornPath (path, s);
    }));

    const int columns = 3, gap = 8;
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
