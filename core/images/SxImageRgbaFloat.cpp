/*
 * Keeps a float picture in one tightly packed block of rows, so a pixel sits at y * width + x.
 * Size and buffer are set together or not at all: after a failed construction the null pointer
 * makes the pixel, row and copy calls do nothing or report nothing. Block copies serve equal
 * sizes, and copyRect clips the rest.
 */
#include "core/images/SxImageRgbaFloat.h"

#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

static_assert (sizeof (SxImageRgbaFloat::Pixel) == 16, "four floats a pixel");

SxImageRgbaFloat::SxImageRgbaFloat (int w, int h)
{
    const int64_t bytes = SxImageRgbaBytes::checkedBufferSize (w, h, (int) sizeof (Pixel));
    // Leaving here keeps the header's defaults, so a refused size never shows a width without a
    // buffer.
    if (bytes <= 0)
        return;

    // calloc's zero bytes read as 0.0f, so a new picture starts out equal to default pixels.
    data = static_cast<Pixel*> (std::calloc ((size_t) bytes, 1));
    if (data == nullptr)
        return;

    width = w;
    height = h;
    ownsData = true;
}

SxImageRgbaFloat::SxImageRgbaFloat (const SxImageRgbaFloat& other)
    : SxImageRgbaFloat (other.width, other.height)
{
    if (data != nullptr && other.data != nullptr)
        std::memcpy (data, other.data, (size_t) width * (size_t) height * sizeof (Pixel));
}

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    if (ownsData)
        std::free (data);
}

SxRef<SxImageRgbaFloat> SxImageRgbaFloat::clone() const
{
    return sxMakeRef<SxImageRgbaFloat> (*this);
}

SxImageRgbaFloat::Pixel SxImageRgbaFloat::getPixel (int x, int y) const
{
    // Relies on Pixel's zero initialisers, since getPixelIfInside leaves p untouched outside.
    Pixel p;
    getPixelIfInside (x, y, p);
    return p;
}

bool SxImageRgbaFloat::getPixelIfInside (int x, int y, Pixel& out) const
{
    if (data == nullptr || x < 0 || y < 0 || x >= width || y >= height)
        return false;
    out = data[(size_t) y * (size_t) width + (size_t) x];
    return true;
}

void SxImageRgbaFloat::setPixel (int x, int y, const Pixel& p)
{
    if (data != nullptr && x >= 0 && y >= 0 && x < width && y < height)
        data[(size_t) y * (size_t) width + (size_t) x] = p;
}

SxImageRgbaFloat::Pixel* SxImageRgbaFloat::getRow (int y)
{
    if (data == nullptr || y < 0 || y >= height)
        return nullptr;
    return data + (size_t) y * (size_t) width;
}

void SxImageRgbaFloat::copyPixelsFrom (const SxImageRgbaFloat& other)
{
    if (data == nullptr || other.data == nullptr || &other == this)
        return;

    if (width == other.width && height == other.height)
    {
        std::memcpy (data, other.data, (size_t) width * (size_t) height * sizeof (Pixel));
        return;
    }

    copyRect (other, 0, 0, other.width, other.height, 0, 0);
}

void SxImageRgbaFloat::clear()
{
    if (data != nullptr)
        std::memset (static_cast<void*> (data), 0, (size_t) width * (size_t) height * sizeof (Pixel));
}

void SxImageRgbaFloat::copyRect (const SxImageRgbaFloat& source, int sx, int sy, int w, int h, int dx, int dy)
{
    if (data == nullptr || source.data == nullptr || w <= 0 || h <= 0)
        return;

    // Clip in 64 bits: the source rectangle to the source, the destination to this picture.
    int64_t x0 = sx, y0 = sy, x1 = (int64_t) sx + w, y1 = (int64_t) sy + h;
    int64_t tx = dx, ty = dy;

    // Cutting one side moves the other by the same amount. With sx = -2, w = 5 and dx = 0, source
    // columns 0 to 2 land on 2 to 4.
    if (x0 < 0) { tx -= x0; x0 = 0; }
    if (y0 < 0) { ty -= y0; y0 = 0; }
    if (tx < 0) { x0 -= tx; tx = 0; }
    if (ty < 0) { y0 -= ty; ty = 0; }

    // The ends are exclusive. A tx at or past the width puts x1 at or before x0, so the test below
    // stops the copy.
    x1 = std::min<int64_t> ({ x1, source.width, x0 + (width - tx) });
    y1 = std::min<int64_t> ({ y1, source.height, y0 + (height - ty) });

    if (x0 >= x1 || y0 >= y1)
        return;

    for (int64_t y = y0; y < y1; ++y)
        std::memmove (data + (size_t) (ty + y - y0) * (size_t) width + (size_t) tx,
                      source.data + (size_t) y * (size_t) source.width + (size_t) x0,
                      (size_t) (x1 - x0) * sizeof (Pixel));
}
