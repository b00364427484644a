#pragma once

// The tone-level posterizer: every byte of a picture is drawn as one of a
// small set of levels, chosen by refining the levels against the picture's
// histogram in a gamma-2.2 domain, optionally dithered between neighbouring
// levels in a checkerboard.
//
// A level table has 256 entries: entry v is v when v is a level, 0 otherwise
// (so 0 is always a level).

#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>

// Reduces every byte of every pixel to levelCount levels, in place. Fully
// transparent pixels become transparent black.
void posterizeLevels (SxImageRgbaBytes& picture, int levelCount, bool dither);

// One refinement step: every level moves to the mean of the values mapped to
// it; 0 and 255 are always levels afterwards.
void refineLevels (const double* histogram, int32_t* levelTable);

// The nearest level of every value, scanning upward; with dither the distance
// to the lower level counts half.
void buildLevelMapUp (const int32_t* levelTable, uint8_t* map, bool dither);

// The dithered partner of buildLevelMapUp, scanning downward: the upper level
// unless the value is less than half as far from the lower one.
void buildLevelMapDown (const int32_t* levelTable, uint8_t* map);

// Draws every byte as its level: the downward map where column and row have
// the same parity when dithering, the upward map elsewhere. A pixel whose
// alpha maps to 0 becomes all 0.
void remapToLevels (SxImageRgbaBytes& picture, const int32_t* levelTable, bool dither);
