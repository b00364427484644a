#pragma once

// Edges of a mask by the SUSAN principle: each pixel counts how many of its
// neighbours have a brightness like its own (through a brightness table);
// where that count is small the pixel lies on an edge. Edges are marked in an
// edge map (one byte a pixel: 100 no edge, 1 between pixels, 2 at the pixel,
// 3 moved by thinning, 4 and above added by thinning; below 8 is an edge),
// thinned, and drawn as 0 on a mask of 255 (SxImageAlphaByte::susanEdgeMask).

#include <cstdint>

// A new 516-byte table of the similarity of two brightnesses for the
// differences -256..256, centred at offset 258: trunc(100 exp(-(d/t)^6)) for
// form 6, trunc(100 exp(-(d/t)^2)) for any other form. The caller owns it
// (delete[]).
uint8_t* susanBrightnessTable (int threshold, int form);

// The 3 x 3 response (geometric threshold 730) into r and the edge marks
// into mid; bp points at the table's centre (offset 258).
void susanEdgesSmall (const uint8_t* image, int32_t* r, uint8_t* mid, const uint8_t* bp, int width, int height);

// The 37-pixel circular response with the geometric threshold maxNo.
void susanEdges37 (const uint8_t* image, int32_t* r, uint8_t* mid, const uint8_t* bp, int maxNo, int width,
                   int height);

// Thins the edge map in place: isolated points go, line ends are extended,
// corners and spurs are trimmed.
void susanThin (const int32_t* r, uint8_t* mid, int width, int height);

// Every image byte whose mark is below 8 becomes 0.
void susanDrawEdges (uint8_t* image, const uint8_t* mid, int width, int height);
