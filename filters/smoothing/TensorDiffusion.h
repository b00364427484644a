#pragma once

// Edge-preserving smoothing by an explicit diffusion along a tensor field:
// each pass moves every value by the trace of the diffusion tensor times the
// local second derivatives, so that a mask (or each channel of a colour
// picture) is smoothed along its edges and not across them. The work runs on
// 16-bit values with 8 fraction bits so that repeated passes keep their
// precision.

#include "filters/smoothing/TensorFields.h"

#include <cstdint>
#include <vector>

// width x height unsigned 16-bit values, zero-filled.
struct Gray16Buffer
{
    Gray16Buffer (int w, int h);

    // Each value = mask byte x 256 + 255 over the mask's size; the buffer
    // must be at least that large (nothing happens otherwise).
    void fillFromMask (const SxImageAlphaByte& mask);

    int width = 0;
    int height = 0;
    std::vector<uint16_t> values;
};

// Diffuses the mask in place: trunc(x x 12 x f) + 1 passes (none when that is
// negative), f = max(w, h) / 1024, capped at maxDiffusionPasses. The field
// is used when given with the mask's size and three channels; otherwise it is
// made from the mask on a working copy whose longer side is 701 pixels. The
// flag has no effect.
void diffuseMaskAlongTensors (SxImageAlphaByte& mask, float x, bool unused, const TensorField* field = nullptr);

// R, G, B diffused in turn along one field made from the picture's grey;
// alpha kept.
void smoothColourByTensorDiffusion (SxImageRgbaBytes& picture, float x, bool unused);

constexpr int maxDiffusionPasses = 4096;
