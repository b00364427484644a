#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "core/images/SxSmartPtr.h"

#include <cstdint>
#include <vector>

class SxBrush;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Straight-alpha source-over driven by three 256 x 256 byte tables, and the
// smudge dab of a wet brush built on it. The tables are built once, on the
// first blend of any thread, and then only read.

// 360 stamps, one per whole degree of turn.
using SxStampTable = std::vector<SxRef<SxImageAlphaByte>>;

// The three tables, entry [i][j] at i x 256 + j.
struct SxSmudgeBlendTables
{
    uint8_t multiply[256 * 256];    // round(j / 255 x i), float
    uint8_t ratio[256 * 256];       // round(i / j x 255), at most 255; 0 for j = 0
    uint8_t alphaUnion[256 * 256];  // trunc(i + j x (255 - i) / 255): alpha j over alpha i
};

// The tables, built on first use (safe from several threads at once).
const SxSmudgeBlendTables& getSmudgeBlendTables();

// Lays the source over the destination with the effective alpha
// a = (amount x source alpha) >> 8 (a above 255 counts as 255, below 0 as 0):
// nothing for a = 0, a copy of the source for a = 255, otherwise the alpha
// union and table-weighted channels.
void blendPixelOver (SxPixel& destination, const SxPixel& source, int amount) noexcept;

// The same for amounts 0..65025 that are a product of two bytes:
// a = (amount x source alpha) >> 16.
void blendPixelOverWide (SxPixel& destination, const SxPixel& source, int amount) noexcept;

// The whole degree 0..359 of an angle in radians: trunc(angle / 2 pi x 360)
// (toward zero), plus 360 when negative, minus 360 from 360 on, clamped.
int stampIndexForAngle (float angle) noexcept;

// One smudge dab: under each stamp pixel the carried paint first picks up
// the canvas colour (pick-up 0..1), then deposits itself onto the canvas
// weighted by the stamp byte and the opacity. The stamp is entry
// stampIndexForAngle (angle) of `stamps` when given (and present), else the
// brush's stamp at scale 1. The carried image's (0, 0) lies under the
// stamp's (0, 0); stamp positions outside it are skipped.
void paintSmudgeDab (SxImageRgbaBytes& destination, SxImageRgbaBytes& carried, SxFloatPoint centre,
                     SxBrush& brush, float opacity, float angle, float pickUp,
                     const SxStampTable* stamps = nullptr);
