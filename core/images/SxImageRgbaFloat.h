#pragma once

#include "core/images/SxSmartPtr.h"

#include <cstdint>

// A picture of four 32-bit floats a pixel, in the order red, green, blue,
// alpha. Nothing in the program makes one; it is kept with the other image
// types for the shared code that may.
//
// A picture whose buffer cannot be had is 0 x 0 with no buffer.
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    struct Pixel
    {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;
    };

    SxImageRgbaFloat() = default;
    SxImageRgbaFloat (int width, int height);
    SxImageRgbaFloat (const SxImageRgbaFloat& other);
    SxImageRgbaFloat& operator= (const SxImageRgbaFloat&) = delete;
    ~SxImageRgbaFloat() override;

    // A new heap copy with one reference, owned by the caller.
    SxRef<SxImageRgbaFloat> clone() const;

    // The pixel at (x, y); all zero outside.
    Pixel getPixel (int x, int y) const;

    // Copies the pixel into `out` only when (x, y) is inside; returns whether it was.
    bool getPixelIfInside (int x, int y, Pixel& out) const;

    // Sets the pixel at (x, y); positions outside are ignored.
    void setPixel (int x, int y, const Pixel& p);

    // Row y, or null outside.
    Pixel* getRow (int y);

    // One block copy when the sizes are equal; otherwise the area both share.
    void copyPixelsFrom (const SxImageRgbaFloat& other);

    // All zero.
    void clear();

    // Copies the rectangle (sx, sy, w, h) of another picture to (dx, dy),
    // clipped to both pictures.
    void copyRect (const SxImageRgbaFloat& source, int sx, int sy, int w, int h, int dx, int dy);

    Pixel* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;
};
