#pragma once

// Polygon fills, flood fills and region labelling on masks and colour
// pictures. The fills are scanline fills: a popped point fills to the right
// and then to the left of it, and pushes the first pixel of every run of
// fillable pixels above and below what it filled. Nothing is read or written
// outside the pictures.
//
// The per-channel square median of colour pictures that goes with these is
// medianFilter (filters/median/SxHistogramMedian.h), which gives every pixel
// the source's alpha.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/filters/SxBlur.h"

#include <cstdint>
#include <vector>

// The most regions labelRegions collects.
constexpr int kMaxRegionCount = 1000;

// Even-odd fill of the polygon (vertices truncated to whole pixels): the
// pixels strictly between each pair of edge crossings of a row are set to
// trunc(value x 255) when value <= 1, else trunc(value) (at most 255). An open
// list is closed in place by appending its first point. Rows and columns
// outside the mask are skipped.
void fillPolygon (SxImageAlphaByte& mask, std::vector<SxFloatPoint>& points, float value);

// Select by colour with soft coverage: d = the distance of a pixel's A, R, G,
// B from the seed colour's, each difference divided by its tolerance (0
// counts as 0.0001); coverage trunc(255 - 255 d). A pixel joins the fill when
// its mask byte is below its coverage and takes the coverage. At most 99999
// points are popped.
void floodSelect (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, SxFloatPoint seed, int toleranceR,
                  int toleranceG, int toleranceB, int toleranceA);

// Labels the connected pixels from (x, y) whose mask byte is at least the
// threshold and whose label is 0 with `label`; returns their bounding box
// (inclusive). A seed outside the mask, or one that does not qualify, labels
// nothing and returns the seed's one-pixel box.
SxFloatRect floodLabel (const SxImageAlphaByte& mask, Gray16Image& labels, uint8_t threshold, int x, int y,
                        uint16_t label);

// The same fill, reading source and writing output bytes 1..255 graded by
// how far the source byte lies above the threshold (1 at the threshold, 255
// at 255); output bytes that are not 0 are taken as filled. A threshold of
// 255 writes 255.
SxFloatRect floodGraded (const SxImageAlphaByte& source, SxImageAlphaByte& output, uint8_t threshold, int x, int y);

// Appends region bounding boxes for the mask bytes at or above the threshold
// inside the rectangle (the whole mask when null). With `separate` (its low
// byte) each connected region is flood-labelled 1, 2, ... in row-major order
// of its first pixel, its box appended to `regions` and its first pixel to
// `seeds`, up to kMaxRegionCount regions; otherwise one box around all such
// pixels (none when there are none), labelled 1. `labels` may be null; when
// given it is cleared first.
void labelRegions (const SxImageAlphaByte& mask, Gray16Image* labels, std::vector<SxFloatRect>& regions,
                   std::vector<SxFloatPoint>& seeds, uint8_t threshold, int separate,
                   const SxFloatRect* rect = nullptr);

// Cleans a mask into a two-level form with at most `largestCount` regions of
// white (inverting first when the white covers the whole picture, smoothing
// once with a median when there are too many). Returns true when the mask was
// replaced; false leaves it untouched (still too many regions, or none).
bool cleanRegionMask (SxImageAlphaByte& mask, int largestCount);
