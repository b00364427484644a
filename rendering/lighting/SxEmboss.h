#pragma once

// Emboss shading: a grey mask read as a height field and lit by one distant
// light, pressed into a picture as relief. It is the light-weight cousin of
// the full relief lighting (SxShading): one light, no material, no colour,
// made for paper and canvas textures laid over a photo.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxRowBands.h"

#include <cstdint>
#include <vector>

// The light of an emboss in whole numbers. Directions are in the picture's
// coordinates (x to the right, y down, z out of the picture towards the
// viewer), scaled by 255: (lx, ly, lz) points from the surface to the light.
// nz is the z part of a surface normal whose x and y parts are the height
// differences of a 3 x 3 neighbourhood (see embossFromMask); nz2 = nz x nz
// and nzLz = nz x lz are kept for the flat case.
struct SxEmbossLight
{
    int lx = 0;
    int ly = 0;
    int nz2 = 0;
    int nzLz = 0;
    int lz = 0;
    float sinElevation = 0.0f;
    uint8_t table[256] = {};
};

// With az and el the angles in radians: lx = trunc(cos az cos el x 255),
// ly = trunc(sin az cos el x 255), lz = trunc(sin el x 255),
// nz = trunc(1530 / max(depth, 1)) (a depth that is not a number counts as 1);
// the table is the identity.
void embossLightSetup (SxEmbossLight& light, float azimuth, float elevation, float depth);

// Shades the picture in place as a relief whose heights are the mask's bytes,
// lit by one light.
//
// - Heights: the mask itself when it has the picture's size and maskScale is
//   1; otherwise the mask tiled over the picture at maskScale (tileTexture).
//   A byte of 255 stands `depth` pixels high.
// - Light: from the azimuth (degrees, in the picture's coordinates: 0 lights
//   from the right, 90 from below, -45 from the upper right) and the elevation
//   (degrees above the picture, limited to 1..90).
// - Per pixel, with gx, gy the sums of the height differences across the
//   three columns and the three rows around it (edge pixels repeated at the
//   picture's border), the normal is (-gx, -gy, 1530 / depth) and the light
//   it receives s = max(0, N . L / |N|). Flat ground receives lz; with
//   rel = s / lz and lit = max(0, s - lz) / (255 - lz):
//     f = 1 + (1 - shadeA) x (rel - 1)       (matte light, shadeA the share
//                                             of light that reaches every
//                                             slope alike: 1 leaves no shade)
//     v = c x f, then v + (255 - v) x shadeB x lit
//                                            (shadeB a white sheen on the
//                                             slopes that face the light,
//                                             which shows on dark colours too)
//   for each of R, G and B (alpha is kept), limited to 0..255 and rounded.
//   shadeA and shadeB are limited to 0..1.
// - A strength mask (of at least the picture's size, else not used) weakens
//   the shading where it is bright: a byte of 255 keeps the pixel as it was.
// - The rectangle (inclusive edges, clipped to the picture) limits the
//   pixels that change; heights around it are still read.
//
// Flat heights leave the picture exactly as it was, whatever the settings; so
// do a depth of 0 or less, an empty mask, a mask scale that is not a positive
// number and settings that are not numbers. Rows are shaded in row bands and
// the result does not depend on the number of bands.
void embossFromMask (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, const SxImageAlphaByte* strengthMask,
                     float maskScale, float azimuth, float elevation, float depth, float shadeA, float shadeB,
                     const SxFloatRect* rect = nullptr);

// The same over the given bands of the rectangle's rows (band rows count
// from the rectangle's top); every band but the last runs on a worker.
void embossFromMaskInBands (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask,
                            const SxImageAlphaByte* strengthMask, float maskScale, float azimuth, float elevation,
                            float depth, float shadeA, float shadeB, const SxFloatRect* rect,
                            const std::vector<SxRowBand>& bands);
