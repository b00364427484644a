#pragma once

// Blurs of masks, relief maps and colour pictures. Every operation is a plain
// function over images that the caller owns; temporaries live for one call.
// Source and destination may be the same object.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxSmartPtr.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxHeightMap;

// A 16-bit grey picture; only the blurs below use it.
class Gray16Image
{
public:
    Gray16Image (int w, int h);
    Gray16Image (const Gray16Image& other);
    Gray16Image& operator= (const Gray16Image&) = delete;
    ~Gray16Image();

    void copyPixelsFrom (const Gray16Image& other);

    uint16_t* data = nullptr;
    int width = 0;
    int height = 0;
};

// Box blur: every pixel of the area becomes the truncated mean of the
// in-image pixels of the (2r + 1) square around it, r = trunc(radius + 0.5).
// A radius that rounds below 1 copies. With a rectangle only the pixels inside it change.
void boxBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius, const SxFloatRect* rect);

// Blur with a fractional radius built from box passes (the whole image).
void fractionalBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius, const SxFloatRect* rect);

// Separable raised-cosine blur of a relief map, normalised at the borders.
void cosineBlurHeightMap (const SxHeightMap* src, SxHeightMap* dst, float radius, const SxFloatRect* rect);

// A new heap copy of a mask; the caller holds its one reference.
SxRef<SxImageAlphaByte> cloneAlphaImage (const SxImageAlphaByte* src);

// The rest of the family.
void stackBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius);
void boxBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius);
void alphaWeightedBoxBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius);
void boxBlurHeightMap (const SxHeightMap* src, SxHeightMap* dst, float radius, const SxFloatRect* rect);
void boxBlurGray16 (const Gray16Image* src, Gray16Image* dst, float radius, const SxFloatRect* rect);
void fractionalBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius);
void interpolatedBlurAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float radius);
void interpolatedBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float radius);
void gaussianBlurAlpha (SxImageAlphaByte* image, float radius);
// Integer Gaussian curve: returns its length and hands a new[] array to the caller.
int makeGaussianCurve (double sigma, int** curve);
void motionBlurRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float length, float angle, bool bothDirections);
