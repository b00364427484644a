#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"

#include <cstdint>

// The small rectangle and pixel helpers that the layers share with the rest
// of the program. (The mask operations of this family are members of
// SxImageAlphaByte.)

// `rect` becomes the smallest rectangle with its own aspect ratio that
// contains `other`, centred on it. A rectangle of width or height 0 is left
// unchanged.
void enclosingRectWithAspect (SxFloatRect& rect, const SxFloatRect& other) noexcept;

// Moves each of the four bytes of the pixel (alpha included) towards the
// packed colour word: int(colour x f + pixel x (1 - f)) limited to 0..255.
void blendPixelTowards (SxPixel& pixel, uint32_t colour, float f) noexcept;
