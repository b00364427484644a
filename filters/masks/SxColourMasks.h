#pragma once

// Grey masks from colour pictures and reshaped masks: selections by colour
// distance, by hue and by Lab distance, noise masks, a noise-driven
// roughening of mask edges, and the scalar tone weights that tone-range
// effects use. (Fade, threshold band and noisy falloff are members of
// SxImageAlphaByte.)
//
// Colours are 32-bit words: alpha in the low byte, then red, green, blue. A
// mask handed over with a colour picture is addressed x + y x mask width;
// only the pixels that lie inside both are visited.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxImageRgbaFloat.h"

#include <cstdint>
#include <vector>

// output = max(0, blur of radius trunc(radius) - blur of radius
// trunc(radius + 2)) (each radius limited to 1..20), stretched so that the
// strongest response is 255. source and output have the same size.
void blurDifferenceMask (const SxImageAlphaByte& source, SxImageAlphaByte& output, float radius);

// The mask is set to 255 - value, then to value where the largest of the
// three channel differences from the colour is below the threshold.
void maskByColourDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, uint32_t colour, int threshold,
                           uint8_t value);

// 255 where the Lab distance of the pixel from any listed colour is below the
// limit; other bytes stay.
void maskByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                        float limit);

// The same over a float Lab picture (alpha, L, a, b).
void maskByLabDistanceFloat (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                             float limit);

// The mask is set to 255 - value, then to value where the pixel's hue lies
// within the tolerance of a listed colour's hue and the brightness limit is
// above the pixel's mean brightness. value is the low byte of its argument.
void maskByHueList (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                    int tolerance, int brightnessLimit, int value);

// Every byte trunc(octave noise at (column, row) x 255).
void fillNoiseMask (SxImageAlphaByte& mask, int seed, float scale, float size, float octaves, float scaleFactor);

// Erodes the full runs (bytes of 255) of the reference from all four sides by
// noise-driven widths into the output. The reference may be the output.
void roughenMaskEdges (const SxImageAlphaByte& reference, SxImageAlphaByte& output, int period, int seed,
                       double amplitude);

// floor((R + G + B) / 3) / 255 of a colour word.
float meanBrightness (uint32_t colour) noexcept;

// Rises smoothly from low to the middle of the band and falls to high.
float toneBandWeight (uint32_t colour, float low, float high) noexcept;

// 1 at or above the limit, 0 at or below limit - width, smooth in between.
float toneRampWeight (uint32_t colour, float limit, float width) noexcept;
