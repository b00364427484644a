#pragma once

// The photocopy effect: areas clearly darker than their surroundings become
// black, areas clearly lighter become white, and the transitions follow the
// picture's lightness. A lightly blurred lightness is compared with a
// strongly blurred one (both recursive Gaussians, so the cost does not depend
// on the radius); the black and white ramps are set from the statistics of
// their ratio over the whole picture.
//
// Parameters: radius (the size of the surroundings), detail (0..1, higher
// keeps finer detail), lightness (0..1, the share of the lighter pixels that
// become pure white). The results are grey. Source and destination have the
// same size (the operations run over the area both share); the destination
// may be the source.

class SxImageAlphaByte;
class SxImageRgbaBytes;

// R = G = B = the value; alpha copied from the source.
void photocopyRgba (const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float radius, float detail, float lightness);
void photocopyRgbaToMask (const SxImageRgbaBytes& src, SxImageAlphaByte& dst, float radius, float detail,
                          float lightness);
void photocopyMask (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius, float detail, float lightness);
// photocopyMask with detail 1 and lightness 0.25.
void photocopyMaskDefault (const SxImageAlphaByte& src, SxImageAlphaByte& dst, float radius);
