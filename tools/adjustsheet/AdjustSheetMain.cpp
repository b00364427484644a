// lumetra_adjustsheet <photo> <output.png> [second photo]
//
// A contact sheet of one photo through the colour and tone adjustments, the
// hue ranges, the shadows-and-highlights looks and the palette operations,
// each at a middle setting, for looking at by eye: the photo first, then one
// labelled cell per operation. The second photo (the first one when none)
// lends its palette to the remap of another picture's palette.

#include "core/files/SxImageFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/adjust/SxToneAdjust.h"
#include "filters/hue/SxHueSaturation.h"
#include "filters/looks/SxShadowsHighlights.h"
#include "filters/palette/SxPaletteMapping.h"
#include "filters/palette/SxPaletteQuantise.h"
#include "tools/ContactSheet.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using Picture = SxRef<SxImageRgbaBytes>;

// Takes red, green, blue and then alpha, where makeWord wants alpha first. The components are
// narrowed to bytes, so they must lie in 0 to 255; 256 would turn into 0.
uint32_t rgb (int r, int g, int b, int a = 255)
{
    return SxPixel::makeWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b);
}

using lumetra::sheet::loadOpaquePreview;

// Runs an in-place filter on a fresh copy, so the photo stays unchanged for the cells that follow.
// The filter is called before this returns, which is why lambdas capturing locals by reference are
// fine here.
Picture cellOf (const SxImageRgbaBytes& photo, const std::function<void (SxImageRgbaBytes&)>& filter)
{
    auto cell = Picture::adopt (new SxImageRgbaBytes (photo));
    filter (*cell);
    return cell;
}

// A filter that writes a destination from the photo.
Picture fromPhoto (const SxImageRgbaBytes& photo,
                   const std::function<void (SxImageRgbaBytes&, const SxImageRgbaBytes&)>& filter)
{
    // The destination has the photo's size because the sheet places cells on a grid of equal
    // places.
    auto cell = Picture::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    filter (*cell, photo);
    return cell;
}
} // namespace

// Returns 2 when arguments are missing, 1 when the first photo can't be read or the sheet can't be
// written, and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <photo> <output.png> [second photo]\n", argv[0]);
        return 2;
    }
    // Has to live until main returns, since the labels are drawn with JUCE fonts at the very end.
    juce::ScopedJuceInitialiser_GUI juce;
    // The larger side becomes 360 pixels, so a 720 x 480 photo is scaled by 0.5 to 360 x 240.
    const Picture photo = loadOpaquePreview (argv[1], 360.0f);
    if (photo == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // The third argument is a picture here, not a pack file as in runPhotoSheet. If it can't be
    // read, the first photo takes its place without a message. Its size may differ from the first
    // photo's, as it lends colours and never becomes a cell.
    Picture other = argc > 3 ? loadOpaquePreview (argv[3], 360.0f) : photo;
    if (other == nullptr)
        other = photo;
    const SxImageRgbaBytes& p = *photo;
    const int w = p.width, h = p.height;

    std::vector<Picture> cells;
    juce::StringArray labels;
    // Adds a cell and its label together, because assembleLabelledSheet pairs the two lists by
    // index.
    auto add = [&] (const char* label, Picture cell)
    {
        cells.push_back (cell);
        labels.add (label);
    };

    const std::vector<uint32_t> fiveStops = { rgb (20, 10, 60), rgb (120, 30, 90), rgb (220, 90, 40),
                                              rgb (250, 200, 80), rgb (255, 250, 230) };
    // Taken once from the untouched photo, so the cells that use it below share the same colours
    // and can be compared.
    const std::vector<uint32_t> photoPalette = extractPalette (p, 8, true, 4);

    add ("Photo", cellOf (p, [] (SxImageRgbaBytes&) {}));
    add ("Tint, teal 0.6", cellOf (p, [] (SxImageRgbaBytes& c) { tintRect (c, rgb (0, 160, 170), 0.6f); }));
    add ("Table tint, sepia 160", cellOf (p, [] (SxImageRgbaBytes& c)
    {
        // tintLut handles a single pixel, hence the loop. No separate strength is passed; the
        // colour's alpha carries the 160 named in the label.
        for (int64_t i = 0; i < c.getPixelCount(); ++i)
            tintLut (c.data[i], rgb (170, 120, 60, 160));
    }));
    add ("Shadow tint, blue 0.7", cellOf (p, [] (SxImageRgbaBytes& c) { tintShadows (c, rgb (30, 60, 200), 0.7f); }));
    add ("Duotone, navy to cream", cellOf (p, [] (SxImageRgbaBytes& c) { duotone (c, rgb (20, 30, 90), rgb (250, 235, 190)); }));
    add ("Gradient map, 5 stops", cellOf (p, [&] (SxImageRgbaBytes& c) { applyGradientMap (fiveStops, c); }));
    add ("Colour jitter, seed 3, 1.0", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { jitterImage (d, s, 3, 1.0f, 1.0f, 1.0f); }));
    add ("Brightness 0.15, contrast 0.4", cellOf (p, [] (SxImageRgbaBytes& c) { adjustBrightnessContrast (c, 0.15f, 0.4f); }));
    add ("Overlay (mirror) and tint", cellOf (p, [&] (SxImageRgbaBytes& c)
    {
        // The mirrored copy is both an input and the place where the result is left, so it has to
        // be copied back into the cell afterwards.
        SxImageRgbaBytes texture (p);
        texture.flip (true);
        overlayAndTint (texture, c, 0.3f, rgb (200, 120, 40), 0.4f);
        c.copyPixelsFrom (texture);
    }));
    add ("Soft light x3, orange", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s)
    {
        SxImageRgbaBytes blend (s.width, s.height);
        blend.fill (rgb (230, 140, 60));
        softLightTriple (d, s, blend);
    }));
    add ("Soft light x3, masked magenta", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s)
    {
        SxImageAlphaByte mask (s.width, s.height);
        // Fills the mask with a ramp from 0 at the left edge to 255 at the right. In a picture 360
        // wide, column 180 gets 255 * 180 / 359 = 127. The lower bound of 1 avoids a division by
        // zero in a picture one pixel wide.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                mask.data[y * s.width + x] = (uint8_t) (255 * x / std::max (1, s.width - 1));
        softLightColourMasked (d, s, mask, rgb (220, 0, 200));
    }));
    // Source and destination are the same picture here, so shiftHue has to cope with reading and
    // writing in place.
    add ("Hue shift 0.5", cellOf (p, [] (SxImageRgbaBytes& c) { shiftHue (c, c, 0.5f); }));
    add ("Highlight glow, gold", cellOf (p, [] (SxImageRgbaBytes& c) { addHighlightGlow (c, rgb (255, 200, 60), 0.3f, 12.0f, 0.8f); }));
    add ("Hue ranges, master +40 deg", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s)
    {
        SxHueSaturation hs;
        // Going by the labels, slot 0 is the master range, while slots 3 and 5 in the next two
        // cells are the greens and the blues.
        hs.hue[0] = 40.0;
        hs.applyToImage (s, d);
    }));
    add ("Hue ranges, greens -100 sat", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s)
    {
        SxHueSaturation hs;
        hs.saturation[3] = -100.0;
        hs.overlap = 50.0;
        hs.applyToImage (s, d);
    }));
    add ("Hue ranges, blues +60 hue", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s)
    {
        SxHueSaturation hs;
        hs.hue[5] = 60.0;
        hs.lightness[5] = 20.0;
        hs.overlap = 50.0;
        hs.applyToImage (s, d);
    }));
    // saturateImage takes the source first, as applyToImage does, whereas the shadow and highlight
    // functions below take the destination first.
    add ("Saturate +0.5", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { saturateImage (s, d, 0.5); }));
    add ("Saturate -1", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { saturateImage (s, d, -1.0); }));
    add ("Shadows 0.7, highlights 0.7", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsFrom (d, s, 0.7f, 0.7f, 1.0f); }));
    add ("Highlights, saturation 1", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { highlightsFrom (d, s, 1.0f); }));
    add ("Shadow overlay 0.7", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowOverlayFrom (d, s, 0.7f); }));
    add ("Look: shadows/highlights", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsLook (d, s, 0.6f, 0.6f, 1.1f); }));
    add ("Look: with tone masks", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { shadowsHighlightsToneLook (d, s, 0.6f, 0.6f, 1.1f); }));
    add ("Look: desaturated sharp", fromPhoto (p, [] (SxImageRgbaBytes& d, const SxImageRgbaBytes& s) { desaturatedSharpLook (d, s, 0.6f, 0.6f, 0.8f, 0.3f); }));
    add ("Posterise, 4 levels", cellOf (p, [] (SxImageRgbaBytes& c) { posterize (c, 4); }));
    add ("Map to photo palette (8)", cellOf (p, [&] (SxImageRgbaBytes& c)
    {
        // The shared palette is const, so the mapping gets its own copy, and changes made to that
        // copy can't reach later cells.
        SxPalette pal = photoPalette;
        mapToPalette (c, pal, 1);
    }));
    // Uses the same palette and last argument as the cell before it, so differences between the
    // two come from the threaded version.
    add ("Map, two threads", cellOf (p, [&] (SxImageRgbaBytes& c)
    {
        SxPalette pal = photoPalette;
        mapToPaletteThreaded (c, pal, 1);
    }));
    add ("Palette path (8)", cellOf (p, [&] (SxImageRgbaBytes& c) { mapToPalettePath (c, photoPalette); }));
    add ("Smooth gradient map", cellOf (p, [&] (SxImageRgbaBytes& c) { applySmoothGradientMap (c, fiveStops); }));
    add ("Snap hues 0/60/120/240", cellOf (p, [] (SxImageRgbaBytes& c) { snapHues ({ 0, 60, 120, 240 }, c); }));
    add ("Swatches of the palette", cellOf (p, [&] (SxImageRgbaBytes& c) { drawSwatches (c, photoPalette); }));
    add ("Palette grid (8)", cellOf (p, [&] (SxImageRgbaBytes& c) { drawPaletteGrid (c, photoPalette); }));
    // This cell and the next differ in the last flag alone, which puts dithered and plain results
    // side by side.
    add ("Quantise 16, dithered", cellOf (p, [] (SxImageRgbaBytes& c) { extractPaletteAndRemap (c, 16, true); }));
    add ("Quantise 16, plain", cellOf (p, [] (SxImageRgbaBytes& c) { extractPaletteAndRemap (c, 16, false); }));
    add ("Remap to other photo's 12", cellOf (p, [&] (SxImageRgbaBytes& c) { remapToPaletteOf (c, 12, true, *other); }));
    add ("Fixed 6-colour palette, dither", cellOf (p, [] (SxImageRgbaBytes& c)
    {
        remapToPalette (c, { rgb (0, 0, 0), rgb (255, 255, 255), rgb (200, 40, 40), rgb (40, 140, 60),
                             rgb (40, 70, 180), rgb (230, 200, 60) }, true);
    }));
    add ("Grey levels, 4", cellOf (p, [] (SxImageRgbaBytes& c)
    {
        // The grey picture is made from the cell, reduced to four levels and then written back,
        // since the sheet takes colour cells only.
        SxImageAlphaByte grey (c);
        quantiseMaskLevels (grey, 4, false);
        c.copyFromGrayImage (grey);
    }));

    // The 37 cells in rows of six need (37 + 5) / 6 = 7 rows, the last holding one cell. The
    // result of writeSheet becomes the exit code.
    return lumetra::sheet::writeSheet (lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 6), argv[2], (int) cells.size(), w, h);
}
