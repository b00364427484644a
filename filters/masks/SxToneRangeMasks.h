#pragma once

// Tone-range masks, which select the pixels whose grey level lies in a band
// with feathered edges, and the composites that blend a picture with a second
// one through such a mask and lay the result over the first.
//
// Argument roles: `dest` is written; `base` is the first source, whose size
// sets the extent and over which the result is laid; `blend` the second
// source, whose channels drive the mode and whose alpha is the strength;
// `mask` a grey mask covering the base (bytes outside it read as 0);
// rectangles have inclusive edges (null: the base's extent). Pixels outside a
// picture read as all zero; nothing is written outside dest. dest may be base
// or blend. (blendGreyDodgeBurnMasked and blendMultiplySquaredMasked are
// members of SxImageRgbaBytes, which is their dest.)

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

// The mask byte of every pixel's grey level trunc((R + G + B) / 3): 255 inside
// [low, high], ramps of `feather` levels down on both sides.
void toneRangeMask (const SxImageRgbaBytes& picture, SxImageAlphaByte& mask, int low, int high, int feather);

// The same with a hard lower edge: 255 in [low, high), a ramp above high, and
// below low only the ramp's reach when the band is narrower than the feather.
void toneRangeMaskSoftTop (const SxImageRgbaBytes& picture, SxImageAlphaByte& mask, int low, int high, int feather);

// A two-pass soft light that boosts the base by the blend, mixed by strength;
// the result's alpha is the blend's.
void blendSoftLightBoost (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                          float strength);

// Dodge where the blend is light, burn where it is dark, through the mask.
void blendDodgeBurnMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask);

// The same with the blend greyed, only the lightness taking the mix.
void blendGreyDodgeBurnLightnessMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base,
                                        const SxImageRgbaBytes& blend, const SxImageAlphaByte& mask);

// Burn, or dodge, by the greyed blend, through the mask.
void blendGreyBurnMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                          const SxImageAlphaByte& mask);
void blendGreyDodgeMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                           const SxImageAlphaByte& mask);

// An overlay of the base by a green-weighted grey of the blend laid over
// dest, then dest moved toward the base where the mask is low.
void blendGreenGreyOverlayMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                  const SxImageAlphaByte& mask, const SxFloatRect* rect);

// dest moves toward the multiply of base and blend by mask x blend alpha x
// opacity.
void blendMultiplyMaskedRect (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                              const SxImageAlphaByte& mask, float opacity, const SxFloatRect* rect);
