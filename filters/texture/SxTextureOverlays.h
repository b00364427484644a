#pragma once

// Texture overlays and small composites: displacement of a picture by a tiled
// grey texture (the pack's canvas texture), the fibre tone curve and fibre
// texture of masks, a soft glow with tint, a table-driven colour grade, a
// masked colour multiply, a four-picture blend chosen by
// a mask, the light record of an emboss shading and a row-to-grey step.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/lighting/SxEmboss.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// dst (source's size) = a copy of source, then every source pixel, row by
// row, written at its position moved by angle 2 pi v and length v x amount,
// v = texture byte / 255 of the texture resized to trunc(size x scale) and
// tiled. Later writes win. A texture scaled to nothing leaves the copy.
void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& dst, const SxImageAlphaByte& texture,
                        float textureScale, float amount);

// The pack's "Canvas" texture ("Oil_Effect_General") displaced in at
// strength x, then a constant-time median of radius trunc(x / 2 + 1). Without
// the texture dst is a plain copy of source.
void applyCanvasTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& dst, float strength);

// The fibre tone curve: rising from 0 to 193 over 0..20, falling to 130 at
// 49, 128 from 50 on.
uint8_t fiberCurveValue (int i) noexcept;
void fiberCurve (SxImageAlphaByte& mask);

// The fibre curve, then the pack's "Fibers" texture of the group worked in
// (bytes above 128 lifted by it, limited to 255; bytes below 128 multiplied
// by it), then every byte times strength when it is not 1. Without the
// texture its step is skipped.
void applyFiberTexture (SxImageAlphaByte& mask, juce::String group, float strength);

// A soft glow: brightness x 0.25 and contrast x 0.45 of the picture in place,
// then the picture becomes its box blur at the radius overlaid with the
// unblurred copy, mixed back towards it by 1 - glow and tinted (strength
// tintStrength) with the tint colour.
void softGlowTint (SxImageRgbaBytes& image, uint32_t tintColour, float tintStrength, float blurRadius,
                   float glowAmount, float brightnessAmount);

// dst = source through the brightness table (when brightness is not 0), the
// two-sided contrast curve (when contrast, held to -0.99..0.99, is not 0), a
// hue shift by trunc(hueShift x 100) on the 0..255 hue circle (when hueShift
// is not 0) and the table tint with the tint colour at alpha
// trunc(alpha x tintStrength) (when that is not 0; the tint makes the pixel
// opaque). Pixels of dst outside the source are graded from transparent
// black. dst may be the source; a neutral grade copies the source.
void colourGrade (SxImageRgbaBytes& dst, const SxImageRgbaBytes& source, float brightness, float contrast,
                  uint32_t tintColour, float tintStrength, float hueShift);

// R, G, B multiplied by the colour's ((v x c) >> 8), kept where the mask
// (times the colour's alpha) covers, the original where it does not.
void multiplyColourMasked (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour);

// Writes into t, by m = mask / 255: t with c over it at 4m below 0.25, c with b
// over it at 4(m - 0.25) below 0.5, else b with a over it at 2(m - 0.5).
void blendFourByMask (SxImageRgbaBytes& t, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b,
                      const SxImageRgbaBytes& c, const SxImageAlphaByte& mask);

// The emboss light record (SxEmbossLight, embossLightSetup) lives with the
// emboss shading in rendering/lighting/SxEmboss.h.

// Rewrites the row in place: byte i = table[grey of pixel i]. Pixels of 1 or
// 2 bytes: the first byte (times the second / 255 with hasAlpha); 3 or more:
// the rounded Rec. 709 luma of the first three (times the fourth / 255 with
// hasAlpha).
void rowToGray (uint8_t* row, int pixelCount, int bytesPerPixel, bool hasAlpha, const uint8_t* table);
