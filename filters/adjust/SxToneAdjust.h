#pragma once

// Per-pixel colour and tone adjustments: tints, duotone, the five-stop
// gradient map, a seeded colour jitter, brightness and contrast, a texture
// overlay with tint, triple soft light, a hue shift and a coloured glow of the
// highlights. Colours are packed words (alpha in the low byte, then R, G, B).
// Every operation works in place or into a caller's picture of the same size;
// pictures given together are addressed at the same coordinates and never
// read or written outside themselves.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// Luminance tint of the pixels inside the rectangle (inclusive edges, clipped
// to the picture; none or an empty one means the whole picture): each pixel
// moves by `strength` towards the colour mixed with black (dark pixels) or
// white (light pixels); alpha is kept exactly.
void tintRect (SxImageRgbaBytes& picture, uint32_t colour, float strength, const SxFloatRect* rect = nullptr);

// Table tint of one pixel: the colour's alpha is the strength; the pixel
// becomes opaque.
void tintLut (SxPixel& pixel, uint32_t colour) noexcept;

// Table tint at colour alpha x factor, alpha kept; a colour of alpha 0 leaves
// the pixel untouched.
void tintPixelLut (SxPixel& pixel, uint32_t colour, float factor) noexcept;

// Darker pixels take more of the colour.
void tintShadows (SxImageRgbaBytes& picture, uint32_t colour, float strength);

// Each pixel becomes the mix of the two colours by its mean brightness.
void duotone (SxImageRgbaBytes& picture, uint32_t shadowColour, uint32_t highlightColour);

// The 205-entry table of the five-stop gradient map (first five colours;
// missing stops repeat the last colour given). Empty for an empty list.
std::vector<uint32_t> buildGradientMapTable (const std::vector<uint32_t>& colours);

// Every pixel, alpha included, replaced by the table colour at its weighted
// brightness 0.32 R + 0.39 G + 0.29 B. An empty list changes nothing.
void applyGradientMap (const std::vector<uint32_t>& colours, SxImageRgbaBytes& picture);

// The jitter mapping of every byte value for the three channels.
void buildJitterTables (int seed, float strengthR, float strengthG, float strengthB, std::vector<uint8_t>& red,
                        std::vector<uint8_t>& green, std::vector<uint8_t>& blue);
void jitterPixel (SxPixel& pixel, int seed, float strengthR, float strengthG, float strengthB);
// dest = jittered source over the destination's size (transparent black
// outside the source), alpha unchanged.
void jitterImage (SxImageRgbaBytes& dest, const SxImageRgbaBytes& source, int seed, float strengthR,
                  float strengthG, float strengthB);

// Brightness and contrast (each -1..1) of R, G, B in place; contrast is held
// to -0.99..0.99.
void adjustBrightnessContrast (SxImageRgbaBytes& picture, float brightness, float contrast);

// Called with the texture: overlays it onto the photo (the photo changes),
// then the texture takes the result, mixes back towards the photo's old
// pixels and is tinted.
void overlayAndTint (SxImageRgbaBytes& texture, SxImageRgbaBytes& photo, float mixBack, uint32_t tintColour,
                     float tintStrength);

// Soft light of a base byte with a blend byte through rounded products.
int softLightValue (int base, int blend) noexcept;
// output = soft light applied three times, alpha of the blend.
void softLightTriple (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend);
// output = soft light applied three times with mid-grey under the colour at
// the mask's strength; the base's alpha is kept.
void softLightColourMasked (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                            uint32_t colour);

// Hue shift by amount x 100 on the 0..255 hue circle, for one pixel and for a
// picture in place whose results are also copied into `second` (which may
// be the picture itself).
void shiftHue (SxPixel& pixel, float amount);
void shiftHue (SxImageRgbaBytes& picture, SxImageRgbaBytes& second, float amount);

// A blurred layer of the colour over the highlights (mean brightness above
// 1 - 2 x range), composited at the opacity.
void addHighlightGlow (SxImageRgbaBytes& picture, uint32_t colour, float range, float blurAmount, float opacity);
