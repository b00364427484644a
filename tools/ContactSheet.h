#pragma once

// What the contact-sheet tools share: the resources and pack, the photo at
// preview size, the document a photo opens as (a transparent photo layer
// under the layers of a cell), the cells over a light grey table, and the
// sheet of cells written as PNG.
#include "core/content/SxResourcePack.h"
#include "core/files/SxImageFile.h"
#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "resources/LumetraResources.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace lumetra::sheet
{
// Starts the resources and uses the pack named third on the command line, or
// the one the build makes beside the tools when none is named or it is "-".
inline void startResources (int argc, char** argv)
{
    lumetra::resources::initialise();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const bool named = argc > 3 && juce::String (argv[3]) != "-";
    setResourcePackFile (named ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]) : exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin"));
}

// The photo read from file and resampled so that its larger side is
// longSide pixels; null when it cannot be read.
inline SxRef<SxImageRgbaBytes> loadPreviewQuietly (const juce::File& file, float longSide)
{
    SxRef<SxImageRgbaBytes> source (loadImageFile (file));
    if (source == nullptr || source->isNull())
        return {};

    const float k = longSide / (float) std::max (source->width, source->height);
    const int w = (int) (source->width * k), h = (int) (source->height * k);
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    photo->resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                         { 0, 0, (float) w - 1, (float) h - 1 }, 3);
    return photo;
}

// The same, said on the error stream when the photo cannot be read.
inline SxRef<SxImageRgbaBytes> loadPreviewPhoto (const juce::File& file, const char* shownName, float longSide)
{
    auto photo = loadPreviewQuietly (file, longSide);
    if (photo == nullptr)
        std::fprintf (stderr, "cannot read %s\n", shownName);
    return photo;
}

// The photo at path (from the working folder) at preview size, made opaque;
// null when it cannot be read.
inline SxRef<SxImageRgbaBytes> loadOpaquePreview (const char* path, float longSide)
{
    auto photo = loadPreviewQuietly (juce::File::getCurrentWorkingDirectory().getChildFile (path), longSide);
    if (photo != nullptr)
        for (int64_t i = 0; i < photo->getPixelCount(); ++i)
            photo->data[i].a = 255;
    return photo;
}

// The document a photo opens as: the photo, and a transparent preview shown
// by the photo layer; a cell's layers go over it.
struct SheetDocument
{
    explicit SheetDocument (const SxImageRgbaBytes& photo)
    {
        main.setPhoto (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo)));
        main.setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height)));
        main.startPhotoLayer (main.getPreview());
    }

    // The "Background" paper layer drawing the photo, not yet appended.
    std::unique_ptr<Ripify> makeBackground()
    {
        auto paper = std::make_unique<Ripify>();
        paper->setCallback (&main);
        paper->name = "Background";
        paper->documentChanged (*main.getPreview(), false);
        paper->imageStyleMode = 3;
        return paper;
    }

    // The composite over the grey table (overTable).
    SxRef<SxImageRgbaBytes> renderOverTable();

    // Effects scaled to the preview (the photo layer's picture).
    Document main;
    LayerManager& manager = main.getLayerManager();
};

// A render's transparent parts over a light grey table; null for no render.
inline SxRef<SxImageRgbaBytes> overTable (const SxRef<SxImageRgbaBytes>& render)
{
    if (render == nullptr)
        return {};
    auto table = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (render->width, render->height));
    table->fill (SxPixel::makeWord (255, 214, 210, 202));
    table->compositeOver (*render);
    return table;
}

inline SxRef<SxImageRgbaBytes> SheetDocument::renderOverTable()
{
    return overTable (manager.renderComposite (main.previewRequest()));
}

// The cells of w x h pixels in rows of columns on white, 8 pixels apart; a
// missing cell stays white.
inline juce::Image assembleSheet (const std::vector<SxRef<SxImageRgbaBytes>>& cells, int w, int h, int columns)
{
    const int gap = 8;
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
    return sheet;
}

// The cells of w x h pixels in rows of columns on white, 10 pixels apart, each
// with its label centred in black (at `fontHeight`) in a 22-pixel strip below
// it; a missing cell leaves its place white under its label.
inline juce::Image assembleLabelledSheet (const std::vector<SxRef<SxImageRgbaBytes>>& cells, const juce::StringArray& labels,
                                          int w, int h, int columns, float fontHeight = 15.0f)
{
    const int gap = 10, label = 22;
    const int rows = ((int) cells.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * (w + gap) + gap, rows * (h + gap + label) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int x0 = gap + (int) (i % columns) * (w + gap), y0 = gap + (int) (i / columns) * (h + gap + label);
        g.setColour (juce::Colours::black);
        g.setFont (fontHeight);
        g.drawText (labels[(int) i], x0, y0 + h, w, label, juce::Justification::centred);
        if (cells[i] == nullptr)
            continue;
        juce::Image cell;
        cells[i]->toJuceImage (cell);
        g.drawImageAt (cell, x0, y0);
    }
    return sheet;
}

// Writes the sheet as PNG to name (from the working folder) and says what it
// holds on the standard output; the tool's exit code.
inline int writeSheet (const juce::Image& sheet, const char* name, int cellCount, int w, int h)
{
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (name));
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (sheet, stream))
        return 1;
    std::printf ("%s: %d cells of %d x %d\n", name, cellCount, w, h);
    return 0;
}

// The pack named third on the command line ("-" for the build's own) and the
// larger side of the photo named fourth, or `preview` pixels when none is
// named: renders at the full size of a saved picture show the textures at
// their other scale.
inline float longSideArgument (int argc, char** argv, float preview)
{
    const int side = argc > 4 ? juce::String (argv[4]).getIntValue() : 0;
    return side >= 64 && side <= 8192 ? (float) side : preview;
}

// The whole run of a tool whose sheet is cells of the photo:
//   <tool> <photo> <output.png> [pack file [long side]]
// The photo at preview size (the larger side 640 pixels, or the long side
// named) is the first cell; addCells adds the tool's cells after it; the
// sheet has rows of columns.
inline int runPhotoSheet (int argc, char** argv, const char* toolName, int columns,
                          const std::function<void (const SxImageRgbaBytes& photo, std::vector<SxRef<SxImageRgbaBytes>>& cells)>& addCells)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <photo> <output.png> [pack file [long side]]\n", toolName);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    startResources (argc, argv);

    const auto photo = loadPreviewPhoto (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), argv[1],
                                         longSideArgument (argc, argv, 640.0f));
    if (photo == nullptr)
        return 1;
    const int w = photo->width, h = photo->height;

    std::vector<SxRef<SxImageRgbaBytes>> cells;
    cells.push_back (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo)));
    addCells (*photo, cells);
    return writeSheet (assembleSheet (cells, w, h, columns), argv[2], (int) cells.size(), w, h);
}
} // namespace lumetra::sheet
