#pragma once

// Palettes from a picture and remapping through the libimagequant quantiser.
// Palettes are lists of opaque packed pixels (alpha 255 in the low byte).
// The quantiser works on copies of our own in its byte order; on any failure
// of it the caller's picture is left untouched and the palette is empty.
// Palette sizes are held to 2..256. A picture of 500 pixels or more on a
// side is quantised from a 250 x 250 sample.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

// The palette of the picture's sample; the picture is remapped to it in
// place (Floyd-Steinberg when dither is set), its alpha kept; the index map,
// when given, receives each pixel's palette index where it covers the picture.
std::vector<uint32_t> extractPaletteAndRemap (SxImageRgbaBytes& picture, int maxColours, bool dither,
                                              SxImageAlphaByte* indexMap = nullptr);

// The palette of the sample of `source`; this picture is remapped to it.
std::vector<uint32_t> remapToPaletteOf (SxImageRgbaBytes& picture, int maxColours, bool dither,
                                        const SxImageRgbaBytes& source);

// The palette of the picture's (nearest-neighbour) sample at the quantiser's
// speed (1..10), optionally sorted by R + G + B ascending. The picture is not
// changed.
std::vector<uint32_t> extractPalette (const SxImageRgbaBytes& picture, int maxColours, bool sortByBrightness,
                                      int speed);

// Every pixel's R, G, B replaced by the nearest colour of the palette (the
// quantiser's colour space), alpha kept. An empty palette changes nothing;
// only the first 256 colours are used. Returns false when nothing changed.
bool remapToPalette (SxImageRgbaBytes& picture, const std::vector<uint32_t>& palette, bool dither);

// The mask reduced to at most maxColours grey levels.
void quantiseMaskLevels (SxImageAlphaByte& mask, int maxColours, bool dither);
