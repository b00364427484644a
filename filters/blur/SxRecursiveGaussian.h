#pragma once

// Gaussian blur whose cost does not depend on sigma: Deriche's fourth-order
// recursive approximation, a causal (forward) and an anti-causal (backward)
// recursion over each line, the line's end samples extended as constants.
// A two-dimensional blur runs every column first, stores bytes, then every
// row.

#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

struct RecursiveGaussianCoefficients
{
    double n[5] {};  // forward numerators (n[4] is 0)
    double m[5] {};  // backward numerators (m[0] is 0)
    double d[5] {};  // denominators (d[0] is 0)
    double db[5] {}; // the backward recursion's denominators (equal to d)
    double ef[5] {}; // forward edge terms, sf x d[i]
    double eb[5] {}; // backward edge terms, sb x d[i]
    double sf = 0.0; // steady-state forward output for a constant 1
    double sb = 0.0; // steady-state backward output for a constant 1
};

// The coefficients for a positive sigma. A sigma that is not positive (or not
// a number) is taken as the smallest the callers use (about 0.30); one above
// 1000 as 1000, beyond which the recursion loses its precision.
RecursiveGaussianCoefficients makeRecursiveGaussianCoefficients (double sigma);

// The forward and backward recursions of one line of `count` bytes, starting
// at `first` and `stride` bytes apart, into forward[0 .. count - 1] and
// backward[0 .. count - 1].
void recursiveGaussianLine (const uint8_t* first, int stride, int count, const RecursiveGaussianCoefficients& c,
                            double* forward, double* backward);

// The byte at dst + k x stride becomes forward[k] + backward[k], clamped to
// 0..255 and truncated.
void storeRecursiveSum (const double* forward, const double* backward, uint8_t* dst, int stride, int count);

// The recursions of `lanes` lines at once, the arithmetic of each line the
// same as recursiveGaussianLine's: lane l, sample k is
// first[k x along + l x across]; the results go to forward[k x lanes + l] and
// backward[k x lanes + l] (count x lanes doubles each). Neighbouring columns
// (along = the picture width, across = 1) or rows (along = 1, across = the
// width) run together this way for speed.
void recursiveGaussianLines (const uint8_t* first, ptrdiff_t along, ptrdiff_t across, int count, int lanes,
                             const RecursiveGaussianCoefficients& c, double* forward, double* backward);

// The recursions of `lanes` neighbouring rows of `count` bytes, `stride`
// bytes apart: the same results in the same places as
// recursiveGaussianLines (first, 1, stride, count, lanes, ...). Sixteen rows
// are turned on their side through `block` (count x 16 bytes) first, so that
// their samples lie side by side like a picture's columns.
void recursiveGaussianRows (const uint8_t* first, ptrdiff_t stride, int count, int lanes,
                            const RecursiveGaussianCoefficients& c, double* forward, double* backward, uint8_t* block);

// The other way for rows: the bytes of storeRecursiveLines (forward,
// backward, first, 1, stride, count, lanes), sixteen rows turned back from
// `block` (count x 16 bytes).
void storeRecursiveRows (const double* forward, const double* backward, uint8_t* first, ptrdiff_t stride, int count,
                         int lanes, uint8_t* block);

// The byte at dst + k x along + l x across becomes the clamped, truncated
// forward + backward of lane l, sample k.
void storeRecursiveLines (const double* forward, const double* backward, uint8_t* dst, ptrdiff_t along,
                          ptrdiff_t across, int count, int lanes);

// The two-dimensional blur of a mask into a mask of the same size (the area
// both share when they differ); source and destination may be the same mask.
// The same bytes as recursiveGaussianLine and storeRecursiveSum over every
// column, then every row of the result.
void recursiveGaussianBlur (const SxImageAlphaByte& source, SxImageAlphaByte& destination, double sigma);

// The same blur of w x h bytes, rows `sourceStride` and `destinationStride`
// bytes apart; the destination may be the source.
void recursiveGaussianBlurBytes (const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                                 ptrdiff_t destinationStride, int w, int h, double sigma);
