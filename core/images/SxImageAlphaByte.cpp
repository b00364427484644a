/*
 * Holds a grey picture of one byte per pixel, stored row after row without padding, so pixel (x,
 * y) sits at y * width + x. The object owns its buffer: allocateBytes obtains it, adoptBuffer
 * swaps in a replacement and the destructor releases it. Pictures come in from JUCE or RGBA images
 * by averaging the colour channels, and can be sampled, drawn on, measured and turned. Failed
 * allocations leave a 0 x 0 mask with null data or, when turning, the old picture, which is why
 * methods test data first.
 */
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxByteTaps.h"
#include "core/images/SxJucePicture.h"
#include "core/support/SxRenderMemory.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/images/SxRectangleDrawing.h"
#include "core/support/SxLargeBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
inline int clampInt (int v, int lo, int hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The caller owns the result, which must be released with sxFreeLargeBuffer. Null means either
// that the size was refused or that memory ran out; only the second is noted as a failed
// allocation.
uint8_t* allocateBytes (int w, int h)
{
    const int64_t bytes = SxImageRgbaBytes::checkedBufferSize (w, h, 1);
    if (bytes <= 0)
        return nullptr;
    auto* data = static_cast<uint8_t*> (sxAllocateLargeBuffer ((size_t) bytes, true));
    if (data == nullptr)
    {
        sxNoteFailedPictureAllocation();
        return nullptr;
    }
    sxPreferHugePages (data, (size_t) bytes);
    return data;
}
} // namespace

// Overwrites data without releasing it, so it belongs in constructors, where no buffer is held
// yet; adoptBuffer is the way to replace one. On failure the size drops to 0 x 0, so loops over
// rows and columns do nothing.
bool SxImageAlphaByte::allocate (int newWidth, int newHeight)
{
    data = allocateBytes (newWidth, newHeight);
    if (data == nullptr)
    {
        width = 0;
        height = 0;
        return false;
    }

    width = newWidth;
    height = newHeight;
    return true;
}

// Takes ownership of newData. The old buffer is freed first, so newData must not be the current
// buffer, and anything needed from the old pixels must have been copied before the call. Null
// leaves an empty mask whatever size is passed.
void SxImageAlphaByte::adoptBuffer (uint8_t* newData, int newWidth, int newHeight)
{
    sxFreeLargeBuffer (data);
    data = newData;
    width = newData != nullptr ? newWidth : 0;
    height = newData != nullptr ? newHeight : 0;
}

SxImageAlphaByte::SxImageAlphaByte() = default;

SxImageAlphaByte::SxImageAlphaByte (int w, int h)
{
    allocate (w, h);
}

SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
{
    if (! image.isValid() || ! allocate (image.getWidth(), image.getHeight()))
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;

        switch (bitmap.pixelFormat)
        {
            case juce::Image::RGB:
                for (int x = 0; x < width; ++x)
                {
                    const auto* p = reinterpret_cast<const juce::PixelRGB*> (bitmap.getPixelPointer (x, y));
                    // The sum is formed in int, so three channels of 255 don't overflow before the
                    // division: 200, 100 and 51 give 351 / 3 = 117.
                    row[x] = (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
                }
                break;

            case juce::Image::ARGB:
                for (int x = 0; x < width; ++x)
                {
                    const auto* p = reinterpret_cast<const juce::PixelARGB*> (bitmap.getPixelPointer (x, y));
                    // JUCE keeps ARGB pixels premultiplied, so the average already fades with
                    // alpha: white at half opacity gives about 128, not 255.
                    row[x] = p->getAlpha() == 0 ? 0 : (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
                }
                break;

            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x)
                    row[x] = *bitmap.getPixelPointer (x, y);
                break;

            case juce::Image::UnknownFormat:
            default:
                return;
        }
    }
}

SxImageAlphaByte::SxImageAlphaByte (const SxImageRgbaBytes& image)
{
    setGrayFromRgba (image);
}

// A deep copy: the two masks never share a buffer. The base is default-constructed instead of
// copied, so the new object doesn't take over the other's base state. If the allocation fails, the
// copy is 0 x 0.
SxImageAlphaByte::SxImageAlphaByte (const SxImageAlphaByte& other)
    : SxSmartPtr()
{
    if (allocate (other.width, other.height) && other.data != nullptr)
        std::memcpy (data, other.data, (size_t) width * (size_t) height);
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    sxFreeLargeBuffer (data);
}

//==============================================================================
void SxImageAlphaByte::toJuceImage (juce::Image& image) const
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        image = juce::Image();
        return;
    }

    image = sxMakeJucePicture (juce::Image::ARGB, width, height, false);
    if (! image.isValid())
        return;
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = data + (size_t) y * (size_t) width;
        // Alpha 255 means premultiplying changes nothing, so each grey value is stored exactly and
        // drawRectangle can read it back from the red channel.
        for (int x = 0; x < width; ++x)
            reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y))->setARGB (255, row[x], row[x], row[x]);
    }
}

// The edges returned are inclusive: a single matching pixel at (3, 5) gives left = right = 3 and
// top = bottom = 5. The comparison is strict, so a threshold of 254 finds only 255. When nothing
// matches in a mask that has pixels, the starting values remain and left is greater than right.
SxImageAlphaByte::IntBounds SxImageAlphaByte::getBoundsAbove (int threshold) const
{
    IntBounds b { width, height, 0, 0 };

    if (data == nullptr)
        return b;

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = data + (size_t) y * (size_t) width;
        for (int x = 0; x < width; ++x)
        {
            if (row[x] > threshold)
            {
                b.left = std::min (b.left, x);
                b.right = std::max (b.right, x);
                b.top = std::min (b.top, y);
                b.bottom = std::max (b.bottom, y);
            }
        }
    }

    return b;
}

// Right and bottom are inclusive, so a rectangle from 2 to 6 fills five columns and five rows.
// Parts outside the mask are cut off.
void SxImageAlphaByte::fillRect (const SxFloatRect& rect, uint8_t value)
{
    if (data == nullptr)
        return;

    const int left = std::max (sxTruncToIntPinned (rect.left), 0);
    const int top = std::max (sxTruncToIntPinned (rect.top), 0);
    const int right = std::min (sxTruncToIntPinned (rect.right), width - 1);
    const int bottom = std::min (sxTruncToIntPinned (rect.bottom), height - 1);

    // Without this the byte count below could turn negative and become a huge size_t. An empty
    // range of rows needs no test, since the loop then doesn't run.
    if (left > right)
        return;

    for (int y = top; y <= bottom; ++y)
        std::memset (data + (size_t) y * (size_t) width + (size_t) left, value, (size_t) (right - left + 1));
}

// The buffer must hold at least width bytes; a row outside the mask is ignored.
void SxImageAlphaByte::setRowFrom (const uint8_t* buffer, int y)
{
    if (buffer == nullptr || data == nullptr || y < 0 || y >= height)
        return;
    std::memcpy (data + (size_t) y * (size_t) width, buffer, (size_t) width);
}

// For a row outside the mask the buffer is left untouched, so callers can't take its contents as
// proof of a copy.
void SxImageAlphaByte::copyRowTo (uint8_t* buffer, int y) const
{
    if (buffer == nullptr || data == nullptr || y < 0 || y >= height)
        return;
    std::memcpy (buffer, data + (size_t) y * (size_t) width, (size_t) width);
}

// Replaces both the size and the pixels, and the old picture is gone even when the new allocation
// fails. Alpha plays no part: a fully transparent pixel still contributes its colour, unlike in
// the conversion from a JUCE ARGB image.
void SxImageAlphaByte::setGrayFromRgba (const SxImageRgbaBytes& image)
{
    uint8_t* grey = allocateBytes (image.width, image.height);
    adoptBuffer (grey, image.width, image.height);

    if (data == nullptr || image.data == nullptr)
        return;

    // Counted in 64 bits because width times height can exceed an int.
    const int64_t count = (int64_t) width * (int64_t) height;
    for (int64_t i = 0; i < count; ++i)
    {
        const SxPixel& p = image.data[i];
        data[i] = (uint8_t) ((p.r + p.g + p.b) / 3);
    }
}

//==============================================================================
uint8_t SxImageAlphaByte::sampleBilinearAt (const SxByteTaps& taps) const noexcept
{
    const int x0 = taps.x0, x1 = taps.x1, fx = taps.fx;
    const int64_t fy = taps.fy;
    const uint8_t* r0 = data + (size_t) taps.y0 * (size_t) width;
    const uint8_t* r1 = data + (size_t) taps.y1 * (size_t) width;

    // The weights add up to 256, and 127 rounds before the shift: 100 and 200 with fx = 64 give
    // (19200 + 12800 + 127) >> 8 = 125.
    const int64_t top = ((r0[x0] * (256 - fx) + r0[x1] * fx + 127) >> 8) & 0xff;
    const int64_t bottom = ((r1[x0] * (256 - fx) + r1[x1] * fx + 127) >> 8) & 0xff;

    // Above the mask (y < 0) the weights extrapolate; keep that in 0..255
    // rather than letting it wrap around.
    const int64_t v = (top * (256 - fy) + bottom * fy + 127) >> 8;
    // At y = -0.5 the fraction is -128, so the rows weigh 384 and -128; top 0 and bottom 255 would
    // give a negative value. Past the last row both taps read the same row and the weights cancel
    // out.
    return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
}

uint8_t SxImageAlphaByte::sampleAt (float x, float y, int type) const
{
    uint8_t out = 0;
    return sampleAt (out, x, y, type);
}

// The type picks the method: 0 and 3 take a single pixel, 1 blends four, and any other value falls
// through to the bicubic blend of sixteen. The result is both stored in out and returned; an empty
// mask gives 0.
uint8_t SxImageAlphaByte::sampleAt (uint8_t& out, float x, float y, int type) const
{
    const int w = width;
    const int h = height;

    if (data == nullptr || w <= 0 || h <= 0)
        return out = 0;

    if (type == 0)
    {
        // Nearest without clamping, with the index in integers: a position
        // outside the buffer gives 0.
        const int64_t index = (int64_t) sxTruncToIntPinned (y) * w + sxTruncToIntPinned (x);
        if (index < 0 || index >= (int64_t) w * h)
            return out = 0;
        return out = data[index];
    }

    if (type == 1)
    {
        return out = sampleBilinearAt (sxByteTapsAt (w, h, x, y));
    }

    if (type == 3)
    {
        // Positions outside repeat the edge: x = -5 reads column 0.
        const int xi = clampInt (sxTruncToIntPinned (x), 0, w - 1);
        const int yi = clampInt (sxTruncToIntPinned (y), 0, h - 1);
        return out = data[(size_t) yi * (size_t) w + (size_t) xi];
    }

    // Bicubic over the 4 x 4 neighbourhood, coordinates clamped into the mask.
    const int X = sxTruncToIntPinned (x);
    const int Y = sxTruncToIntPinned (y);
    const float fx = x - (float) X;
    const float fy = y - (float) Y;

    // Each argument is the distance from the position to one of the columns X - 1 to X + 2: for fx
    // = 0.25 these are 1.25, 0.25, 0.75 and 1.75. The order must match that of columns below.
    const float wx[4] = { cubicKernel (fx + 1.0f), cubicKernel (fx), cubicKernel (1.0f - fx), cubicKernel (2.0f - fx) };
    const float wy[4] = { cubicKernel (fy + 1.0f), cubicKernel (fy), cubicKernel (1.0f - fy), cubicKernel (2.0f - fy) };

    // The same four columns serve every row, so they are clamped once; near an edge a column may
    // appear several times, which repeats the edge pixel.
    int columns[4];
    for (int i = 0; i < 4; ++i)
        columns[i] = clampInt (X - 1 + i, 0, w - 1);

    float sum = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        const uint8_t* row = data + (size_t) clampInt (Y - 1 + j, 0, h - 1) * (size_t) w;
        float rowSum = 0.0f;
        for (int i = 0; i < 4; ++i)
            rowSum += wx[i] * (float) row[columns[i]];
        sum += wy[j] * rowSum;
    }

    // Adding a half makes the final truncation round to nearest. The tests that follow keep the
    // value within a byte before the conversion, and the negated one also turns NaN into 0.
    sum += 0.5f;
    if (! (sum > 0.0f))
        return out = 0;
    if (sum >= 255.0f)
        return out = 255;
    return out = (uint8_t) (int) sum;
}

//==============================================================================
void SxImageAlphaByte::drawLine (const SxFloatPoint& from, const SxFloatPoint& to, uint8_t value)
{
    if (data == nullptr)
        return;

    // Held in 64 bits because the difference of two ints may not fit in an int.
    const int64_t x0 = sxTruncToIntPinned (from.x), y0 = sxTruncToIntPinned (from.y);
    const int64_t x1 = sxTruncToIntPinned (to.x), y1 = sxTruncToIntPinned (to.y);

    auto plot = [this, value] (int64_t x, int64_t y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            data[(size_t) y * (size_t) width + (size_t) x] = value;
    };

    // Handled apart because both differences are 0 and the interpolation below would divide by
    // zero.
    if (x0 == x1 && y0 == y1)
    {
        plot (x0, y0);
        return;
    }

    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;

    // Steps along the longer axis so that the line has no gaps, which also guarantees a divisor
    // other than 0. The range is clipped to the mask before the loop, so a far end point costs no
    // extra steps. From (0, 0) to (10, 4), x = 5 gives y = 5 * 4 / 10 = 2.
    if (std::llabs (dx) < std::llabs (dy))
    {
        const int64_t from_ = std::max<int64_t> (std::min (y0, y1), 0);
        const int64_t to_ = std::min<int64_t> (std::max (y0, y1), height - 1);
        for (int64_t y = from_; y <= to_; ++y)
        {
            const int64_t x = x0 + (y - y0) * dx / dy;
            if (x >= std::min (x0, x1) && x <= std::max (x0, x1))
                plot (x, y);
        }
    }
    else
    {
        const int64_t from_ = std::max<int64_t> (std::min (x0, x1), 0);
        const int64_t to_ = std::min<int64_t> (std::max (x0, x1), width - 1);
        for (int64_t x = from_; x <= to_; ++x)
        {
            const int64_t y = y0 + (x - x0) * dy / dx;
            if (y >= std::min (y0, y1) && y <= std::max (y0, y1))
                plot (x, y);
        }
    }
}

void SxImageAlphaByte::drawThickLine (const SxFloatPoint& from, const SxFloatPoint& to, uint8_t value, float thickness)
{
    if (data == nullptr)
        return;

    // NaN fails the first comparison, so the second sends it to the thin line as well.
    if (thickness <= 1.0f || ! (thickness == thickness))
    {
        drawLine (from, to, value);
        return;
    }

    // Far-away end points would make the walk below endless; nothing that
    // long can be meant for a mask.
    const float limit = 1.0e6f;
    // The comparisons are phrased so that NaN coordinates fail them too and draw nothing; they
    // also keep the int conversions below within range.
    if (! (std::fabs (from.x) < limit && std::fabs (from.y) < limit && std::fabs (to.x) < limit
           && std::fabs (to.y) < limit && thickness < limit))
        return;

    int x0 = (int) from.x, y0 = (int) from.y;
    const int x1 = (int) to.x, y1 = (int) to.y;

    // Pixels are written in full or not at all, so the line has no soft edge. The gap stays below
    // 255 while the error divided by ed is less than wd: with thickness 5, wd is 3, so an error of
    // 100 on a line of length 50 (2 pixels) is drawn and one of 150 is not.
    auto plot = [this, value] (int x, int y, float coverageGap)
    {
        // coverageGap is 0 for full coverage and 255 or more for none.
        if (coverageGap < 255.0f && x >= 0 && y >= 0 && x < width && y < height)
            data[(size_t) y * (size_t) width + (size_t) x] = value;
    };

    const int dx = std::abs (x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = std::abs (y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    // The line's length, which turns the integer error into a distance in pixels; 1 stands in when
    // both ends share a pixel, to avoid dividing by zero.
    const float ed = dx + dy == 0 ? 1.0f : std::sqrt ((float) dx * (float) dx + (float) dy * (float) dy);
    const float wd = (thickness + 1.0f) / 2.0f;

    for (;;)
    {
        plot (x0, y0, std::max (0.0f, 255.0f * ((float) std::abs (err - dx + dy) / ed - wd + 1.0f)));

        int e2 = err;
        // Remembers the column before the x step moves x0, because the sideways spread of the y
        // step starts from there.
        int x2 = x0;

        if (2 * e2 >= -dx)
        {
            int y2 = y0;
            // Spreads down or up the current column until the distance reaches wd. On lines at
            // least as tall as they are wide it also stops at the end row.
            for (e2 += dy; (float) e2 < ed * wd && (y1 != y2 || dx > dy); e2 += dx)
            {
                y2 += sy;
                plot (x0, y2, std::max (0.0f, 255.0f * ((float) std::abs (e2) / ed - wd + 1.0f)));
            }
            if (x0 == x1)
                break;
            // The spread has used up e2, so it is reloaded before err changes: the y step has to
            // be decided on the same error as the x step.
            e2 = err;
            err -= dy;
            x0 += sx;
        }

        if (2 * e2 <= dy)
        {
            for (e2 = dx - e2; (float) e2 < ed * wd && (x1 != x2 || dx < dy); e2 += dy)
            {
                x2 += sx;
                plot (x2, y0, std::max (0.0f, 255.0f * ((float) std::abs (e2) / ed - wd + 1.0f)));
            }
            if (y0 == y1)
                break;
            err += dx;
            y0 += sy;
        }
    }
}

// Converts the whole mask to a JUCE picture and back, so the cost follows the size of the mask,
// not that of the rectangle.
void SxImageAlphaByte::drawRectangle (const SxFloatRect& rect, uint8_t fillValue, uint8_t outlineValue,
                                      float cornerRadius, float outlineThickness)
{
    if (data == nullptr)
        return;

    juce::Image image;
    toJuceImage (image);

    {
        // The inner scope ends the Graphics object before the pixels are read back.
        juce::Graphics g (image);
        sxDrawRectangleShape (g, rect, juce::Colour (fillValue, fillValue, fillValue),
                              juce::Colour (outlineValue, outlineValue, outlineValue), cornerRadius, outlineThickness);
    }

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;
        // The picture and both colours are grey, so any one colour channel carries the result.
        for (int x = 0; x < width; ++x)
            row[x] = reinterpret_cast<const juce::PixelARGB*> (bitmap.getPixelPointer (x, y))->getRed();
    }
}

//==============================================================================
void SxImageAlphaByte::rotate90InPlace()
{
    if (data == nullptr)
        return;

    uint8_t* turned = allocateBytes (height, width);
    if (turned == nullptr)
        return;

    const int newWidth = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            turned[(size_t) x * (size_t) newWidth + (size_t) (height - 1 - y)] = data[(size_t) y * (size_t) width + (size_t) x];

    adoptBuffer (turned, height, width);
}

void SxImageAlphaByte::rotate180InPlace()
{
    if (data == nullptr)
        return;

    // Half a turn sends index i to count - 1 - i, which is a plain reversal: in a 3 x 2 mask the
    // first pixel swaps with the sixth. It needs no second buffer.
    std::reverse (data, data + (size_t) width * (size_t) height);
}

void SxImageAlphaByte::rotate270InPlace()
{
    if (data == nullptr)
        return;

    uint8_t* turned = allocateBytes (height, width);
    if (turned == nullptr)
        return;

    const int newWidth = height;
    // The counter-clockwise counterpart of rotate90InPlace: the top-left pixel of a 3 x 2 mask
    // goes to row 2, column 0, the new bottom left.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            turned[(size_t) (width - 1 - x) * (size_t) newWidth + (size_t) y] = data[(size_t) y * (size_t) width + (size_t) x];

    // Only now may the old buffer go, since the loop above reads from it; the width and height
    // change places.
    adoptBuffer (turned, height, width);
}
