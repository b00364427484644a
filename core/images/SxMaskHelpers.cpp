/*
 * Holds the pixel operations of an 8-bit mask (copying, blending, cropping, scaling, multiplying
 * and inverting) and two small helpers for rectangles and colour pixels. Float rectangles are
 * truncated to integers and their right and bottom edges count as inside. Operations first clip to
 * the buffers involved and then walk rows, using each mask's own width as its stride. resize goes
 * through blitScaled, which hands unscaled copies to blitRegion, which in turn leaves whole-mask
 * copies to copyPixelsFrom.
 */
#include "core/images/SxMaskHelpers.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The inclusive integer span of a rectangle, truncated and clipped to a
// w x h area. False when nothing is left.
bool clippedSpan (const SxFloatRect& rect, int w, int h, int& left, int& top, int& right, int& bottom) noexcept
{
    left = std::max (sxTruncToIntPinned (rect.left), 0);
    top = std::max (sxTruncToIntPinned (rect.top), 0);
    // The right edge is inclusive, so in an area 10 wide a right of 12.8 becomes 9. An area of
    // width 0 gives -1, which fails the test below.
    right = std::min (sxTruncToIntPinned (rect.right), w - 1);
    bottom = std::min (sxTruncToIntPinned (rect.bottom), h - 1);
    return left <= right && top <= bottom;
}
} // namespace

//==============================================================================
void SxImageAlphaByte::copyPixelsFrom (const SxImageAlphaByte& other)
{
    if (data == nullptr || other.data == nullptr || &other == this)
        return;

    if (width == other.width && height == other.height)
    {
        std::memcpy (data, other.data, (size_t) width * (size_t) height);
        return;
    }

    // Unequal masks are aligned at their top left corners. Pixels of this mask beyond the shared
    // area keep their values.
    const int w = std::min (width, other.width);
    const int h = std::min (height, other.height);

    for (int y = 0; y < h; ++y)
        std::memcpy (data + (size_t) y * (size_t) width, other.data + (size_t) y * (size_t) other.width, (size_t) w);
}

void SxImageAlphaByte::blendTowards (const SxImageAlphaByte& other, float t)
{
    if (data == nullptr || other.data == nullptr)
        return;

    // The weight runs from 0 to 256 rather than 255, so that the shift by 8 is an exact division
    // and both ends reproduce their input. With t = 0.5, a source of 200 over 100 gives (25600 +
    // 12800 + 127) >> 8 = 150.
    const int d = std::clamp (sxTruncToIntPinned (t * 256.0f), 0, 256);
    const int w = std::min (width, other.width);
    const int h = std::min (height, other.height);

    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;
        const uint8_t* src = other.data + (size_t) y * (size_t) other.width;

        for (int x = 0; x < w; ++x)
            row[x] = (uint8_t) ((src[x] * d + row[x] * (256 - d) + 127) >> 8);
    }
}

void SxImageAlphaByte::setFromImageFirstChannel (const SxImageRgbaBytes& image)
{
    // At one byte a pixel the checked size is also the pixel count, which the loop below uses as
    // its limit.
    const int64_t bytes = SxImageRgbaBytes::checkedBufferSize (image.width, image.height, 1);
    uint8_t* alpha = bytes > 0 ? static_cast<uint8_t*> (std::calloc ((size_t) bytes, 1)) : nullptr;
    // The old buffer is replaced even when no new one could be had, so a failure does not leave
    // the previous mask in place.
    adoptBuffer (alpha, image.width, image.height);

    if (data == nullptr || image.data == nullptr)
        return;

    // A flat walk is enough because neither buffer has padding between rows.
    for (int64_t i = 0; i < bytes; ++i)
        data[i] = image.data[i].a;
}

void SxImageAlphaByte::blitRegion (const SxImageAlphaByte& source, const SxFloatRect& sourceRect,
                                   const SxFloatPoint& destination)
{
    if (data == nullptr || source.data == nullptr)
        return;

    // The corners are widened to 64 bits so that the sums and differences below cannot overflow.
    const int64_t x1 = sxTruncToIntPinned (sourceRect.left);
    const int64_t y1 = sxTruncToIntPinned (sourceRect.top);
    const int64_t x2 = sxTruncToIntPinned (sourceRect.right);
    const int64_t y2 = sxTruncToIntPinned (sourceRect.bottom);
    const int64_t px = sxTruncToIntPinned (destination.x);
    const int64_t py = sxTruncToIntPinned (destination.y);

    // Because the edges are inclusive, the whole mask is 0 to width - 1; a rectangle reaching to
    // width takes the general path.
    if (width == source.width && height == source.height && px == 0 && py == 0 && x1 == 0 && y1 == 0
        && x2 == width - 1 && y2 == height - 1)
    {
        copyPixelsFrom (source);
        return;
    }

    // The offset from source to destination: destination column x reads source column x - dx.
    const int64_t dx = px - x1;
    const int64_t dy = py - y1;

    // Each bound is the tightest of three limits: the requested rectangle, this mask, and the
    // source moved by the offset. For source columns -2 to 3 placed at 0, dx is 2, so writing
    // starts at column 2 with source column 0.
    const int64_t left = std::max ({ px, (int64_t) 0, dx });
    const int64_t right = std::min ({ dx + x2, (int64_t) width - 1, dx + source.width - 1 });
    const int64_t top = std::max ({ py, (int64_t) 0, dy });
    const int64_t bottom = std::min ({ dy + y2, (int64_t) height - 1, dy + source.height - 1 });

    if (left > right || top > bottom)
        return;

    for (int64_t y = top; y <= bottom; ++y)
        std::memmove (data + (size_t) y * (size_t) width + (size_t) left,
                      source.data + (size_t) (y - dy) * (size_t) source.width + (size_t) (left - dx),
                      (size_t) (right - left + 1));
}

void SxImageAlphaByte::blitScaled (const SxImageAlphaByte& source, const SxFloatRect& sourceRect,
                                   const SxFloatRect& destinationRect, int mode)
{
    if (data == nullptr || source.data == nullptr)
        return;

    const int sx1 = sxTruncToIntPinned (sourceRect.left), sy1 = sxTruncToIntPinned (sourceRect.top);
    const int sx2 = sxTruncToIntPinned (sourceRect.right), sy2 = sxTruncToIntPinned (sourceRect.bottom);
    const int dx1 = sxTruncToIntPinned (destinationRect.left), dy1 = sxTruncToIntPinned (destinationRect.top);
    const int dx2 = sxTruncToIntPinned (destinationRect.right), dy2 = sxTruncToIntPinned (destinationRect.bottom);

    const int64_t srcW = (int64_t) sx2 - sx1, srcH = (int64_t) sy2 - sy1;
    const int64_t dstW = (int64_t) dx2 - dx1, dstH = (int64_t) dy2 - dy1;

    // Equal extents need no resampling, whatever the mode, so even an unknown mode copies here.
    if (srcW == dstW && srcH == dstH)
    {
        blitRegion (source, SxFloatRect ((float) sx1, (float) sy1, (float) sx2, (float) sy2),
                    SxFloatPoint ((float) dx1, (float) dy1));
        return;
    }

    // Only the widths decide: a wider destination is sampled by mode 1, any other is averaged by
    // mode 3.
    if (mode == 4)
        mode = dstW > srcW ? 1 : 3;

    if (mode < 0 || mode > 3)
        return;

    const int left = std::max (dx1, 0);
    const int right = std::min (dx2, width - 1);
    const int top = std::max (dy1, 0);
    const int bottom = std::min (dy2, height - 1);

    if (left > right || top > bottom)
        return;


    // Maps a destination column to its source position: from 10 wide to 5 wide, the third column
    // reads at 4. Inclusive edges let a destination of one column have dstW 0, hence the divisor
    // of at least 1.
    auto sourceX = [&] (int x) { return (float) (x - dx1) * (float) srcW / (float) std::max<int64_t> (dstW, 1) + (float) sx1; };
    auto sourceY = [&] (int y) { return (float) (y - dy1) * (float) srcH / (float) std::max<int64_t> (dstH, 1) + (float) sy1; };

    const int w = source.width;
    const int h = source.height;

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;
        const float sy = sourceY (y);

        switch (mode)
        {
            case 0:
            {
                const int iy = sxTruncToIntPinned (sy);
                for (int x = left; x <= right; ++x)
                {
                    const int ix = sxTruncToIntPinned (sourceX (x));
                    // Positions off the source write 0 instead of leaving the old value, so the
                    // clipped destination is filled completely.
                    row[x] = (ix >= 0 && iy >= 0 && ix < w && iy < h) ? source.data[(size_t) iy * (size_t) w + (size_t) ix] : 0;
                }
                break;
            }

            case 1:
            case 2:
                for (int x = left; x <= right; ++x)
                    source.sampleAt (row[x], sourceX (x), sy, mode);
                break;

            case 3:
            default:
            {
                // Averages the source rows between this row's position and the next one's, the end
                // being exclusive. Scaling 10 rows to 4, row 1 covers 2.5 to 5 and so takes rows
                // 2, 3 and 4. The minimum of one row keeps enlarging from giving an empty span,
                // and it is applied before clipping so that spans off the source still come out
                // empty.
                int rowStart = sxTruncToIntPinned (sy);
                int rowEnd = std::max (sxTruncToIntPinned (sourceY (y + 1)), rowStart + 1);
                rowStart = std::max (rowStart, 0);
                rowEnd = std::min (rowEnd, h);

                for (int x = left; x <= right; ++x)
                {
                    int colStart = sxTruncToIntPinned (sourceX (x));
                    int colEnd = std::max (sxTruncToIntPinned (sourceX (x + 1)), colStart + 1);
                    colStart = std::max (colStart, 0);
                    colEnd = std::min (colEnd, w);

                    // Also keeps the divisor of the mean below from being zero.
                    if (rowStart >= rowEnd || colStart >= colEnd)
                    {
                        row[x] = 0;
                        continue;
                    }

                    int64_t sum = 0;
                    for (int yy = rowStart; yy < rowEnd; ++yy)
                    {
                        const uint8_t* srcRow = source.data + (size_t) yy * (size_t) w;
                        for (int xx = colStart; xx < colEnd; ++xx)
                            sum += srcRow[xx];
                    }

                    // The mean is truncated, and cannot exceed 255 because every term is a byte.
                    row[x] = (uint8_t) (sum / ((int64_t) (rowEnd - rowStart) * (colEnd - colStart)));
                }
                break;
            }
        }
    }
}

void SxImageAlphaByte::resize (int newWidth, int newHeight, int mode)
{
    if (mode == 4)
    {
        if (newWidth > width)
            mode = 3;
        else if (newWidth < width)
            mode = 1;
    }

    SxImageAlphaByte resized (newWidth, newHeight);

    // The far edges are passed as full sizes, not size - 1, so that the scale is the exact ratio
    // of the sizes; blitScaled clips the extra column and row. Mode 50 skips the drawing.
    if (mode != 50 && resized.data != nullptr)
        resized.blitScaled (*this, SxFloatRect (0.0f, 0.0f, (float) width, (float) height),
                            SxFloatRect (0.0f, 0.0f, (float) newWidth, (float) newHeight), mode);

    // The new buffer changes hands: resized is emptied first so that its destructor has nothing to
    // free. This must follow the scaling, which still reads the old pixels of this mask.
    const int w = resized.width, h = resized.height;
    uint8_t* taken = resized.data;
    resized.data = nullptr;
    resized.width = resized.height = 0;
    adoptBuffer (taken, w, h);
}

void SxImageAlphaByte::multiplyBy (const SxImageAlphaByte& other, const SxFloatRect* rect)
{
    if (data == nullptr || other.data == nullptr)
        return;

    const SxFloatRect whole (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    int left, top, right, bottom;
    // Clipping to the smaller of both masks keeps the reads from other in range too; pixels
    // outside the span are unchanged.
    if (! clippedSpan (rect != nullptr ? *rect : whole, std::min (width, other.width),
                       std::min (height, other.height), left, top, right, bottom))
        return;

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;
        const uint8_t* src = other.data + (size_t) y * (size_t) other.width;

        // Treats the other mask as a factor from 0 to 1 and truncates: 128 on 200 gives 100, 255
        // keeps the value and 0 clears it.
        for (int x = left; x <= right; ++x)
            row[x] = (uint8_t) (int) ((float) src[x] / 255.0f * (float) row[x]);
    }
}

void SxImageAlphaByte::invertRegion (const SxFloatRect* rect)
{
    if (data == nullptr)
        return;

    const SxFloatRect whole (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    int left, top, right, bottom;
    if (! clippedSpan (rect != nullptr ? *rect : whole, width, height, left, top, right, bottom))
        return;

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = data + (size_t) y * (size_t) width;
        // Applying this twice over the same region restores the mask.
        for (int x = left; x <= right; ++x)
            row[x] = (uint8_t) (255 - row[x]);
    }
}

//==============================================================================
void enclosingRectWithAspect (SxFloatRect& rect, const SxFloatRect& other) noexcept
{
    // Edges are inclusive, so 0 to 99 measures 100.
    const int w = sxTruncToIntPinned (rect.right - rect.left + 1.0f);
    const int h = sxTruncToIntPinned (rect.bottom - rect.top + 1.0f);

    // Both sizes end up as divisors: h in the aspect, and w through the aspect in W / aspect.
    if (w == 0 || h == 0)
        return;

    const double W = (double) sxTruncToIntPinned (other.right - other.left + 1.0f);
    const double H = (double) sxTruncToIntPinned (other.bottom - other.top + 1.0f);
    const double aspect = (double) w / (double) h;

    // Tries the full width first and switches to the full height if that is too low. A 200 x 100
    // shape around 0..99 by 0..99 would be only 50 high, so it becomes 200 x 100, spanning -50 to
    // 149 across.
    double newHeight = W / aspect;
    double newWidth = W;

    if (H > newHeight)
    {
        newHeight = H;
        newWidth = aspect * H;
    }

    const double x1 = (double) other.left - (newWidth - W) * 0.5;
    const double y1 = (double) other.top - (newHeight - H) * 0.5;

    rect.left = (float) x1;
    rect.top = (float) y1;
    rect.right = (float) (x1 + newWidth - 1.0);
    rect.bottom = (float) (y1 + newHeight - 1.0);
}

void blendPixelTowards (SxPixel& pixel, uint32_t colour, float f) noexcept
{
    const SxPixel c = SxPixel::fromWord (colour);

    auto mix = [f] (uint8_t target, uint8_t current)
    {
        // With f = 0.25, a target of 200 and a current 100 give 125. An f outside 0..1 overshoots,
        // and the clamp stops the byte from wrapping.
        const float v = (float) target * f + (float) current * (1.0f - f);
        return (uint8_t) std::clamp (sxTruncToIntPinned (v), 0, 255);
    };

    pixel.a = mix (c.a, pixel.a);
    pixel.r = mix (c.r, pixel.r);
    pixel.g = mix (c.g, pixel.g);
    pixel.b = mix (c.b, pixel.b);
}
