#pragma once

// Paper grain: seven octaves of value noise centred on 127, computed in two
// halves (the top half on another thread, the bottom half on the
// calling thread), and added to the colour channels of a picture. The grey
// image forms are members: SxImageAlphaByte::generateGrain and
// generateGrainRows. The rest of the family is here.

#include "core/geometry/SxGeometry.h"
#include "rendering/SxRowBands.h"
#include "rendering/SxOctaveNoise.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;
struct SxPixel;

// The value noise the grain takes its octave steps and weights from, and the
// lattice cell it walks: size / grainCellDivisor x scale.
namespace SxGrainNoise
{
constexpr float noiseScale = 5.0f;
constexpr float noiseSize = 20.0f;
constexpr int octaves = 7;
constexpr float persistence = 0.75f;
constexpr float cellDivisor = 15.0f;

// The noise set up with these for a seed.
SxOctaveNoise make (int seed);
} // namespace SxGrainNoise

// SxImageAlphaByte::generateGrain with a cancel check, asked before each
// half: false when it stopped the work (the grain is then incomplete).
bool generateGrainInBands (SxImageAlphaByte& image, float size, float scale, int seed, const SxCancelCheck& cancel);

// Adds (grain - 127) x amount to R, G and B of the target inside the
// rectangle (null or the empty rectangle: the whole picture), clamped; alpha
// never changes. Without a grain image one of the target's size is generated
// from size, scale and seed.
void applyGrain (SxImageRgbaBytes& target, SxImageAlphaByte* grain, float size, float scale, int seed, float amount,
                 const SxFloatRect* rect);

// applyGrain with a grain that covers only part of the target: the grain's
// pixel (0, 0) lies on the target's pixel (grainX, grainY), and only the
// pixels under it change.
void applyGrainInWindow (SxImageRgbaBytes& target, const SxImageAlphaByte& grain, int grainX, int grainY,
                         float amount, const SxFloatRect* rect);

// The whole image in one pass with noise size 10 and scale 20 (the octave
// count and persistence given).
void generateGrainSingleThread (SxImageAlphaByte* image, float size, float scale, int octaves, float persistence, int seed);

// R, G and B plus (grain - 127), clamped, then mixed back toward the pixel's
// value before the addition by 1 - mix.
void addGrainToPixel (SxPixel& pixel, uint8_t grain, float mix);
void addGrainToPixelRgb (SxPixel& pixel, uint8_t grainR, uint8_t grainG, uint8_t grainB, float mix);

// Grey-image twin of applyGrain; without a grain image one is generated and
// softened.
void applyGrainAlpha (SxImageAlphaByte* image, const SxImageAlphaByte* grain, float size, float scale, int seed, float amount);

// Draws a picture (area-averaged to width x height when its size differs)
// over another at a position, straight-alpha source-over; the placed
// rectangle is clipped to the destination.
void drawImageScaledAt (SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, float x, float y, int width, int height);

// Draws a colour whose alpha is scaled by the mask (resampled to width x
// height when its size differs) over a picture at a position.
void drawColourThroughMask (SxImageRgbaBytes* dst, uint32_t colour, const SxImageAlphaByte* mask, float x, float y, int width, int height);

// Copies src into dst and scatters every source pixel by up to spread / 2
// with the shared generator seeded by seed.
void scatterPixelsRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float spread, int seed);
void scatterPixelsAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float spread, int seed);
