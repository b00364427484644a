#pragma once

// v / 255 for every byte value v, exactly as the single-precision division
// gives it: a table look-up in place of a division per pixel.
const float* sxByteFractions() noexcept;
