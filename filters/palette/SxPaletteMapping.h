#pragma once

// Reducing a colour picture to a set of colours: posterising, the distinct
// colours of a picture, nearest-palette mapping (on one thread or on two),
// the path through the palette colours, a smoothed gradient map, hue
// snapping, palette lookup and drawing a palette as swatches or a grid.
// A palette is a list of packed colour words (alpha in the low byte).

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxImageAlphaByte;

using SxPalette = std::vector<uint32_t>;

// R, G, B (or every mask byte) reduced to `levels` evenly spaced values;
// alpha untouched. Fewer than 2 levels change nothing; more than 256 act as
// 256.
void posterize (SxImageRgbaBytes& picture, int levels);
void posterize (SxImageAlphaByte& mask, int levels);

// Every distinct pixel (all four bytes) in order of first appearance.
SxPalette collectDistinctColours (const SxImageRgbaBytes& picture);

// The first palette entry nearest in weighted RGB; 0 for an empty palette.
int nearestPaletteIndex (const SxPalette& palette, SxPixel pixel) noexcept;

// Sorts the palette by luminance, ascending (exchange sort, in place).
void sortPaletteByLuminance (SxPalette& palette);

// Every pixel replaced, all four bytes, by its nearest palette entry; the
// palette is first sorted by luminance when the flag's low byte is set. An
// empty palette changes nothing.
void mapToPalette (SxImageRgbaBytes& picture, SxPalette& palette, int sortFlag);
// The same with the upper and lower halves of the rows on two threads; the
// same bytes as mapToPalette.
void mapToPaletteThreaded (SxImageRgbaBytes& picture, SxPalette& palette, int sortFlag);

// Maps the rows of one view to a palette on its own thread.
class ReplaceColorsInImageThread : public juce::Thread
{
public:
    ReplaceColorsInImageThread (const SxPalette* palette, SxImageRgbaBytes* view);
    void run() override;

private:
    const SxPalette* palette;
    SxImageRgbaBytes* view;
};

// The nearest point of the path through the palette colours: the pixel
// becomes that point (opaque) and the segment number is returned; with fewer
// than two entries the pixel stays and 0 is returned.
int nearestOnPalettePath (const SxPalette& palette, SxPixel& pixel) noexcept;
// Every pixel moved to the palette path with a little noise; alpha stays.
void mapToPalettePath (SxImageRgbaBytes& picture, const SxPalette& palette);

// A gradient map over five stops (a shorter list repeats its last colour;
// an empty one changes nothing) indexed by the sharpened grey.
void applySmoothGradientMap (SxImageRgbaBytes& picture, const std::vector<uint32_t>& colours);

// The listed hue (degrees) nearest around the circle, the first of equals;
// the hue itself for an empty list.
int nearestHue (const std::vector<int>& hues, int hue) noexcept;
// Each pixel's HSV hue replaced by the nearest listed hue; alpha kept. An
// empty list changes nothing.
void snapHues (const std::vector<int>& hues, SxImageRgbaBytes& picture);
void snapHuesToPalette (const SxPalette& palette, SxImageRgbaBytes& picture);

// The index of the first entry equal in all four bytes, or -1.
int findPaletteIndex (const SxPalette& palette, SxPixel pixel) noexcept;

// Swatches of side width / 20 in columns of eleven.
void drawSwatches (SxImageRgbaBytes& picture, const std::vector<uint32_t>& colours);
// The picture becomes black with a grid of colour cells.
void drawPaletteGrid (SxImageRgbaBytes& picture, std::vector<uint32_t> colours);
