/*
 * Reads, draws, blends and resamples the pixels of a straight-alpha picture, working directly on
 * its contiguous rows. Methods that take a rectangle mostly turn it into an inclusive whole-number
 * Span, clip that to the pictures involved, then walk it row by row. Blending goes through a few
 * per-pixel helpers, so rounding and clamping are decided there and not in the loops. Methods that
 * change the picture's size build a second picture, fill it from this one and then take over its
 * buffer. Missing pixels are tested at the start of most methods, which then do nothing. The
 * in-place conversions change what the bytes mean and keep no record of it, so callers must track
 * the current layout.
 */
#include "core/support/SxLargeBuffers.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxBilinearSample.h"
#include "core/images/SxFlattenPixel.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "core/images/SxRectangleDrawing.h"
#include "core/images/SxSampleRows.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// An inclusive integer range of columns and rows.
struct Span
{
    // The defaults describe an empty range, so a loop from x0 to x1 or y0 to y1 inclusive runs
    // zero times.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;

    bool isEmpty() const { return x0 > x1 || y0 > y1; }

    // An empty span counts as inside, so a rectangle that covers nothing does not trip the
    // callers' assertions.
    bool liesInside (int w, int h) const
    {
        return isEmpty() || (x0 >= 0 && y0 >= 0 && x1 < w && y1 < h);
    }

    // A width or height of 0 moves the last index to -1, so an empty picture ends as the empty
    // span.
    Span clippedTo (int w, int h) const
    {
        Span s = *this;
        s.x0 = std::max (s.x0, 0);
        s.y0 = std::max (s.y0, 0);
        s.x1 = std::min (s.x1, w - 1);
        s.y1 = std::min (s.y1, h - 1);
        return s.isEmpty() ? Span() : s; // empty in both directions: no row is walked
    }
};

// The last whole number at most v (the walk runs while the coordinate is at
// most the edge).
int lastAtMost (float v)
{
    // Floor, not truncation, matters below zero: an edge of -0.5 gives -1, so a walk starting at 0
    // is empty, while truncation would give 0 and let one column through.
    return sxTruncToInt (std::floor ((double) v));
}

// The pixels a rectangle walks: from the truncated left and top while the
// coordinate is at most right and bottom; the whole picture when null.
Span spanOf (const SxFloatRect* rect, int w, int h)
{
    if (rect == nullptr)
        return { 0, 0, w - 1, h - 1 };
    // The first edges truncate and the last ones floor: left 1.7 and right 4.2 walk columns 1 to
    // 4.
    return { sxTruncToInt (rect->left), sxTruncToInt (rect->top), lastAtMost (rect->right), lastAtMost (rect->bottom) };
}

// A rectangle that the operation does not clip by design: the caller keeps it
// inside; should it reach outside anyway it is clipped here, never written past.
Span unclippedSpan (const SxFloatRect* rect, int w, int h, int w2, int h2)
{
    const Span s = spanOf (rect, w, h);
    // The test uses the span as it was before clipping; after clipping it could not fail, and a
    // caller's mistake would go unnoticed.
    jassert (s.liesInside (w, h) && s.liesInside (w2, h2));
    return s.clippedTo (std::min (w, w2), std::min (h, h2));
}

// Truncates to a byte, so callers that want rounding add 0.5 first.
inline uint8_t clampByte (float v)
{
    // Written as a negated comparison so that NaN also ends here as 0; converting NaN to an
    // integer is undefined.
    if (! (v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : (uint8_t) (int) v;
}

// These give the four bytes of a pixel in memory order, for code that treats them alike or picks
// one by index.
inline uint8_t* bytesOf (SxPixel& p) { return reinterpret_cast<uint8_t*> (&p); }
inline const uint8_t* bytesOf (const SxPixel& p) { return reinterpret_cast<const uint8_t*> (&p); }

// Source-over through a coverage c (0..255, above 0), the blend in double.
inline void compositeWithCoverage (SxPixel& d, const SxPixel& s, int c)
{
    // The combined alpha, kept as a fraction for the colour weights. With d.a 128 and c 128 it is
    // 127 * 128 / 255 + 128 = 191.75, stored below as 191. Because c is above 0, e is too, and the
    // division that follows is defined.
    const double e = (double) (255 - d.a) * c / 255.0 + d.a;
    const double inv = 1.0 / e;
    // What is left of the old pixel's weight, equal to d.a * (255 - c) / 255. The weights c and
    // rest add up to e, so the mixed colour stays within the range of its two inputs. In the
    // example above, red 255 over red 0 gives 255 * 128 / 191.75 = 170.
    const double rest = e - c;
    d.a = (uint8_t) (int) e;
    d.r = (uint8_t) (int) (((double) s.r * c + (double) d.r * rest) * inv + 0.5);
    d.g = (uint8_t) (int) (((double) s.g * c + (double) d.g * rest) * inv + 0.5);
    d.b = (uint8_t) (int) (((double) s.b * c + (double) d.b * rest) * inv + 0.5);
}

using namespace sxbilinear;
} // namespace

//==============================================================================
juce::Rectangle<int> SxImageRgbaBytes::getBounds() const
{
    return { 0, 0, width, height };
}

int SxImageRgbaBytes::getRowBytes() const
{
    return width * 4;
}

// Replaces the pixel without blending. The caller must make sure that there is a buffer and that
// the position lies inside it.
void SxImageRgbaBytes::setPixel (uint32_t colour, int x, int y)
{
    data[(size_t) y * (size_t) width + (size_t) x] = SxPixel::fromWord (colour);
}

// Reads through getPixel, so a position outside the picture delivers the bytes of a transparent
// black pixel and bytes is always written.
void SxImageRgbaBytes::getPixelBytes (uint8_t* bytes, int x, int y) const
{
    const SxPixel p = getPixel (x, y);
    std::memcpy (bytes, &p, 4);
}

// Unlike getPixelBytes this has no bounds test: a position outside would write to other memory.
void SxImageRgbaBytes::setPixelBytes (const uint8_t* bytes, int x, int y)
{
    std::memcpy (data + (size_t) y * (size_t) width + (size_t) x, bytes, 4);
}

// The buffer must hold width x 4 bytes. A row outside the picture is ignored.
void SxImageRgbaBytes::setRowFrom (const void* buffer, int y)
{
    if (data != nullptr && y >= 0 && y < height)
        std::memcpy (getRow (y), buffer, (size_t) width * 4);
}

// For a row outside the picture the buffer is left as it was, not cleared, so the caller cannot
// count on it being filled.
void SxImageRgbaBytes::copyRowTo (void* buffer, int y) const
{
    if (data != nullptr && y >= 0 && y < height)
        std::memcpy (buffer, getRow (y), (size_t) width * 4);
}

// The buffer needs room for height pixels. A column outside the picture fills it with transparent
// black, because getPixel tests each position.
void SxImageRgbaBytes::getColumn (SxPixel* buffer, int x) const
{
    for (int y = 0; y < height; ++y)
        buffer[y] = getPixel (x, y);
}

void SxImageRgbaBytes::setColumn (const SxPixel* buffer, int x)
{
    // The column is tested once here because setPixel does not test; y stays in range through the
    // loop.
    if (data == nullptr || x < 0 || x >= width)
        return;
    for (int y = 0; y < height; ++y)
        setPixel (buffer[y].toWord(), x, y);
}

// The same walk as getColumn with the buffer seen as pixels, so it must hold height x 4 bytes.
void SxImageRgbaBytes::getColumnBytes (uint8_t* buffer, int x) const
{
    getColumn (reinterpret_cast<SxPixel*> (buffer), x);
}

void SxImageRgbaBytes::setColumnBytes (const uint8_t* buffer, int x)
{
    setColumn (reinterpret_cast<const SxPixel*> (buffer), x);
}

// Goes through the copy constructor, so the result has its own buffer and swap name and later
// changes to either picture do not reach the other.
SxRef<SxImageRgbaBytes> SxImageRgbaBytes::clone() const
{
    return sxMakeRef<SxImageRgbaBytes> (*this);
}

//==============================================================================
SxPixel SxImageRgbaBytes::sampleAt (float x, float y, SxResampleType type) const
{
    if (data == nullptr || width <= 0 || height <= 0)
        return {};

    // The lookups below index the buffer without a bounds test, so both coordinates have to be
    // clamped before any of them runs.
    x = clampCoordinate (x, width);
    y = clampCoordinate (y, height);

    if (type == SxResampleType::nearest)
        return data[(size_t) (int) y * (size_t) width + (size_t) (int) x];

    if (type == SxResampleType::bilinear)
        return bilinearAtClamped (data, width, height, x, y);

    // The clamped position is not negative, so the cast rounds down and the fractions lie in 0 up
    // to but not including 1.
    const int cx = (int) x, cy = (int) y;
    const float fx = x - (float) cx, fy = y - (float) cy;

    const SxPixel* neighbours[4][4];
    for (int j = 0; j < 4; ++j)
    {
        // The 4 x 4 block spans one pixel before the position to two after it, and indexes past an
        // edge repeat the edge pixel. At cx 0 the columns are 0, 0, 1, 2; at the last column they
        // are width - 2 and then width - 1 three times.
        const int yy = std::min (std::max (cy - 1 + j, 0), height - 1);
        for (int i = 0; i < 4; ++i)
        {
            const int xx = std::min (std::max (cx - 1 + i, 0), width - 1);
            neighbours[j][i] = data + (size_t) yy * (size_t) width + (size_t) xx;
        }
    }

    SxPixel result;
    uint8_t* out = bytesOf (result);

    if (type == SxResampleType::bicubic)
    {
        // Each weight comes from the distance between the position and one of the four pixels. For
        // fx 0.25 the distances are 1.25, 0.25, 0.75 and 1.75.
        const float wx[4] = { cubicKernel (fx + 1.0f), cubicKernel (fx), cubicKernel (1.0f - fx), cubicKernel (2.0f - fx) };
        const float wy[4] = { cubicKernel (fy + 1.0f), cubicKernel (fy), cubicKernel (1.0f - fy), cubicKernel (2.0f - fy) };

        // The kernel is applied along each of the four rows first and then down the four row sums,
        // separately for each byte, alpha included.
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
            {
                float rowSum = 0.0f;
                for (int i = 0; i < 4; ++i)
                    rowSum += wx[i] * (float) bytesOf (*neighbours[j][i])[c];
                sum += wy[j] * rowSum;
            }
            // The added 0.5 turns the truncation in clampByte into rounding, and the clamp catches
            // sums that leave the byte range.
            out[c] = clampByte (sum + 0.5f);
        }
        return result;
    }

    // Every type not handled above ends here, including areaAverage, automatic and unknown stored
    // numbers: four interpolations across, then one down their results.
    for (int c = 0; c < 4; ++c)
    {
        float rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = smoothInterpolate4 (fx, (float) bytesOf (*neighbours[j][0])[c], (float) bytesOf (*neighbours[j][1])[c],
                                          (float) bytesOf (*neighbours[j][2])[c], (float) bytesOf (*neighbours[j][3])[c]);
        out[c] = clampByte (smoothInterpolate4 (fy, rows[0], rows[1], rows[2], rows[3]) + 0.5f);
    }
    return result;
}

void SxImageRgbaBytes::resampleFrom (const SxImageRgbaBytes& source, const SxFloatRect& sr, const SxFloatRect& dr,
                                     SxResampleType type)
{
    if (data == nullptr || source.data == nullptr)
        return;

    // Compared before the type is looked at, so with equal sizes even a type that is otherwise
    // ignored copies pixels. Only the truncated differences count: 0 to 9 onto 5 to 14 is 9
    // against 9, hence a plain blit.
    if (sxTruncToInt (sr.right - sr.left) == sxTruncToInt (dr.right - dr.left)
        && sxTruncToInt (sr.bottom - sr.top) == sxTruncToInt (dr.bottom - dr.top))
    {
        blitFrom (source, sr, { dr.left, dr.top });
        return;
    }

    // Only the widths decide. A rectangle that gets wider but lower is sampled bilinearly, and one
    // of equal width and a different height is averaged.
    if (type == SxResampleType::automatic)
        type = (dr.right - dr.left) > (sr.right - sr.left) ? SxResampleType::bilinear : SxResampleType::areaAverage;

    // Clear and unknown stored numbers leave the destination untouched.
    if (type != SxResampleType::nearest && type != SxResampleType::bilinear && type != SxResampleType::bicubic
        && type != SxResampleType::areaAverage && type != SxResampleType::smooth)
        return;

    // limited in double precision: a float of width - 1 can round up past the
    // last column of a very wide picture
    const int x0 = sxTruncToInt (std::max ((double) dr.left, 0.0));
    const int x1 = sxTruncToInt (std::min ((double) dr.right, (double) (width - 1)));
    const int y0 = sxTruncToInt (std::max ((double) dr.top, 0.0));
    const int y1 = sxTruncToInt (std::min ((double) dr.bottom, (double) (height - 1)));

    // Source pixels per destination pixel. Edges are inclusive, hence the added 1: source 0 to 99
    // onto destination 0 to 49 gives 100 / 50 = 2.
    const float sx = (float) sxTruncToInt (sr.right - sr.left + 1.0f) / (float) sxTruncToInt (dr.right - dr.left + 1.0f);
    const float sy = (float) sxTruncToInt (sr.bottom - sr.top + 1.0f) / (float) sxTruncToInt (dr.bottom - dr.top + 1.0f);

    // A destination less than one pixel across makes the divisor 0 and the step infinite or NaN;
    // nothing is drawn then.
    if (! std::isfinite (sx) || ! std::isfinite (sy))
        return;

    const int sw = source.width, sh = source.height;

    struct Column { int x0, x1; float fx; };
    std::vector<Column> columns;
    // The column positions do not depend on the row, so the interpolating types work them out once
    // and reuse them for each row.
    if (type == SxResampleType::bilinear || type == SxResampleType::bicubic || type == SxResampleType::smooth)
    {
        // Held at 0 for an empty column range: a negative count converted to size_t would ask for
        // an enormous reservation.
        columns.reserve ((size_t) std::max<int64_t> (0, (int64_t) x1 - x0 + 1));
        for (int x = x0; x <= x1; ++x)
        {
            const float cx = clampCoordinate (((float) x - dr.left) * sx + sr.left, sw);
            const int c0 = (int) cx;
            // The last source column has no right neighbour and is paired with itself, which keeps
            // bilinearFromRows inside the row.
            columns.push_back ({ c0, c0 < sw - 1 ? c0 + 1 : c0, cx - (float) c0 });
        }
    }

    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = getRow (y);
        const float py = ((float) y - dr.top) * sy + sr.top;

        if (type == SxResampleType::nearest)
        {
            // Positions are truncated, not rounded: with a step of 2 and both tops at 0,
            // destination rows 0, 1, 2 read source rows 0, 2, 4. Positions outside the source come
            // back from getPixel as transparent black.
            const int iy = sxTruncToInt (py);
            for (int x = x0; x <= x1; ++x)
            {
                const float px = ((float) x - dr.left) * sx + sr.left;
                row[x] = source.getPixel (sxTruncToInt (px), iy);
            }
        }
        else if (type == SxResampleType::areaAverage)
        {
            // The rows this destination row covers.
            const float pyEnd = ((float) (y + 1) - dr.top) * sy + sr.top;
            // Touched rows count in full, with no weight for partial cover. With a step of 2.5 and
            // both tops at 0, destination row 0 covers 0 to 2.5 and averages rows 0 to 2, and row
            // 1 covers 2.5 to 5 and averages rows 2 to 4, so source row 2 counts in both.
            const int rowStart = sxTruncToInt (py);
            // Guarantees at least one row. Truncation moves a start of -0.8 up to 0, and an end of
            // -0.3 would then lie before it; the end becomes 1 instead.
            const float rowEnd = pyEnd > (float) rowStart ? pyEnd : (float) rowStart + 1.0f;
            const int rowStop = std::min (sxTruncToInt (std::ceil (rowEnd)), sh);

            for (int x = x0; x <= x1; ++x)
            {
                const float px = ((float) x - dr.left) * sx + sr.left;
                const float pxEnd = ((float) (x + 1) - dr.left) * sx + sr.left;
                const int colStart = sxTruncToInt (px);
                const float colEnd = pxEnd > (float) colStart ? pxEnd : (float) colStart + 1.0f;
                const int colStop = std::min (sxTruncToInt (std::ceil (colEnd)), sw);

                // The block lies wholly past the right or bottom of the source. Leaving here also
                // keeps the count below above zero.
                if (colStart >= colStop || rowStart >= rowStop)
                {
                    row[x] = {};
                    continue;
                }

                // 64-bit because a single destination pixel can cover a huge block: 2^30 pixels of
                // 255 do not fit into 32 bits.
                uint64_t sums[4] = { 0, 0, 0, 0 };
                // Uses the starts before they are raised to 0, so cells left of or above the
                // source take part in the mean. With colStart -2 and colStop 2, four columns are
                // counted and two are summed, which halves the result.
                const int64_t count = (int64_t) (colStop - colStart) * (int64_t) (rowStop - rowStart);

                // Pixels at negative coordinates count, as zero.
                for (int yy = std::max (rowStart, 0); yy < rowStop; ++yy)
                {
                    const SxPixel* src = source.getRow (yy);
                    for (int xx = std::max (colStart, 0); xx < colStop; ++xx)
                    {
                        const SxPixel p = src[xx];
                        sums[0] += p.a;
                        sums[1] += p.r;
                        sums[2] += p.g;
                        sums[3] += p.b;
                    }
                }

                // The four bytes are averaged independently and truncated; colours are not
                // weighted by their alpha.
                const float inv = 1.0f / (float) count;
                row[x] = SxPixel ((uint8_t) (int) ((float) sums[0] * inv), (uint8_t) (int) ((float) sums[1] * inv),
                                  (uint8_t) (int) ((float) sums[2] * inv), (uint8_t) (int) ((float) sums[3] * inv));
            }
        }
        else
        {
            // bilinear, as sampleAt type 1 with the column positions worked out once
            const float cy = clampCoordinate (py, sh);
            // The two source rows and their fraction are fixed for the whole destination row. At
            // the bottom edge the second row is the first one again.
            const int sy0 = (int) cy;
            const int sy1 = sy0 < sh - 1 ? sy0 + 1 : sy0;
            const float fy = cy - (float) sy0;
            const SxPixel* row0 = source.getRow (sy0);
            const SxPixel* row1 = source.getRow (sy1);

            for (int x = x0; x <= x1; ++x)
            {
                // The table starts at destination column x0, hence the offset.
                const Column& c = columns[(size_t) (x - x0)];
                row[x] = bilinearFromRows (row0, row1, c.x0, c.x1, c.fx, fy);
            }
        }
    }
}

void SxImageRgbaBytes::resize (int newWidth, int newHeight, SxResampleType type)
{
    // Settled here from the picture's current width, so resampleFrom no longer sees automatic.
    // Going from 100 x 80 to 100 x 40 therefore samples bilinearly, where resampleFrom's own rule
    // would pick the area average.
    if (type == SxResampleType::automatic)
        type = newWidth < width ? SxResampleType::areaAverage : SxResampleType::bilinear;

    auto resized = sxMakeRef<SxImageRgbaBytes> (newWidth, newHeight);
    // A missing buffer is a failure only when pixels were asked for. A size with a 0 in it is a
    // valid request and goes on to leave this picture empty.
    if (resized->data == nullptr && (int64_t) newWidth * newHeight != 0)
        return; // the new size cannot be had: the picture stays as it is

    // For clear the new picture is left as it was created, transparent black. The old buffer is
    // read here, so it must not be freed earlier.
    if (type != SxResampleType::clear && data != nullptr && resized->data != nullptr)
        resized->resampleFrom (*this, { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) },
                               { 0.0f, 0.0f, (float) (newWidth - 1), (float) (newHeight - 1) }, type);

    // An external buffer belongs to the caller and is only let go, not freed.
    if (ownsData)
        sxFreeLargeBuffer (data);
    data = resized->data;
    width = resized->width;
    height = resized->height;
    ownsData = true;
    // The buffer now belongs to this picture. Without these two lines the temporary would free it
    // on leaving the method, and data would point to freed memory.
    resized->data = nullptr;
    resized->ownsData = false;
}

void SxImageRgbaBytes::resizeToFill (const SxFloatRect& rect, SxResampleType type)
{
    // Starts as the whole picture with inclusive edges and becomes the target of the resampling.
    // Parts of it that reach past the new picture are dropped by the limits in resampleFrom.
    SxFloatRect covered (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
    enclosingRectWithAspect (covered, rect);

    const int newWidth = sxTruncToInt (rect.right - rect.left + 1.0f);
    const int newHeight = sxTruncToInt (rect.bottom - rect.top + 1.0f);

    auto filled = sxMakeRef<SxImageRgbaBytes> (newWidth, newHeight);
    // Unlike resize, a size with a 0 in it also stops here and does not empty the picture.
    if (filled->data == nullptr)
        return; // an empty or impossible size: the picture stays as it is

    if (data != nullptr)
        filled->resampleFrom (*this, { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) }, covered, type);

    // The same handover as in resize: release the old buffer if owned, take the new one, and
    // disarm the temporary.
    if (ownsData)
        sxFreeLargeBuffer (data);
    data = filled->data;
    width = filled->width;
    height = filled->height;
    ownsData = true;
    filled->data = nullptr;
    filled->ownsData = false;
}

void SxImageRgbaBytes::crop (const SxFloatRect& rect, SxResampleType)
{
    // Edges are inclusive, so left 2 and right 5 give 4 columns; a fractional size such as 3.5 is
    // rounded down. Double keeps the differences of large float edges accurate.
    const double w = std::floor ((double) rect.right - (double) rect.left + 1.0);
    const double h = std::floor ((double) rect.bottom - (double) rect.top + 1.0);
    // Stated positively and negated so that NaN, which fails each comparison, is turned away too.
    // The upper limits also keep the casts to int below in range.
    if (! (w >= 1.0 && h >= 1.0 && w <= (double) maxPixelCount && h <= (double) maxPixelCount))
        return; // an empty, undefined or impossible rectangle: the picture stays as it is

    auto cropped = sxMakeRef<SxImageRgbaBytes> ((int) w, (int) h);
    if (cropped->data == nullptr)
        return;

    // For a rectangle that starts at left -2, blitFrom puts old column 0 at new column 2, and new
    // columns 0 and 1 keep the transparent black they were created with.
    if (data != nullptr)
        cropped->blitFrom (*this, rect, { 0.0f, 0.0f });

    // Taken over only after the blit, which still reads the old buffer; ownership moves as in
    // resize.
    if (ownsData)
        sxFreeLargeBuffer (data);
    data = cropped->data;
    width = cropped->width;
    height = cropped->height;
    ownsData = true;
    cropped->data = nullptr;
    cropped->ownsData = false;
}

void SxImageRgbaBytes::blitFrom (const SxImageRgbaBytes& source, const SxFloatRect& r, SxFloatPoint p)
{
    if (data == nullptr || source.data == nullptr)
        return;

    // Held in 64 bits so that adding offsets and picture sizes cannot overflow.
    const int64_t px = sxTruncToInt (p.x), py = sxTruncToInt (p.y);
    // The offset from source to destination columns: destination column x reads source column x -
    // ox. With px 10 and a left edge of 4 it is 6, so column 10 reads column 4.
    const int64_t ox = sxTruncToInt ((float) px - r.left);
    const int64_t oy = sxTruncToInt ((float) py - r.top);

    // The last column is the smallest of three limits: the shifted right edge, the destination's
    // last column and the source's last column in destination coordinates.
    const double lastX = std::min ({ (double) ox + r.right, (double) width - 1, (double) (ox + source.width - 1) });
    const double lastY = std::min ({ (double) oy + r.bottom, (double) height - 1, (double) (oy + source.height - 1) });
    // NaN is the only value unequal to itself, and it has to be caught before the conversion to an
    // integer.
    if (! (lastX == lastX) || ! (lastY == lastY))
        return; // a rectangle with undefined edges copies nothing
    const int64_t x1 = sxTruncToInt (std::floor (lastX));
    const int64_t y1 = sxTruncToInt (std::floor (lastY));
    // The matching lower limits: the requested position, the destination's column 0, and ox, where
    // the source's column 0 lands.
    const int64_t x0 = std::max ({ px, (int64_t) 0, ox });
    const int64_t y0 = std::max ({ py, (int64_t) 0, oy });

    if (x0 > x1 || y0 > y1)
        return;

    // When both pictures have one size and all of it is copied in place, a single copy does,
    // because rows lie back to back without padding.
    if (width == source.width && height == source.height && px == 0 && py == 0
        && x0 == 0 && y0 == 0 && x1 == width - 1 && y1 == height - 1 && ox == 0 && oy == 0)
    {
        std::memcpy (data, source.data, (size_t) width * (size_t) height * 4);
        return;
    }

    // Uses memcpy, so the source and destination ranges of a row must not overlap; this matters
    // when a picture is copied onto itself.
    for (int64_t y = y0; y <= y1; ++y)
        std::memcpy (getRow ((int) y) + x0, source.getRow ((int) (y - oy)) + (x0 - ox), (size_t) (x1 - x0 + 1) * 4);
}

void SxImageRgbaBytes::copyPixelsFrom (const SxImageRgbaBytes& source)
{
    if (data == nullptr || source.data == nullptr)
        return;

    if (width == source.width && height == source.height)
    {
        std::memcpy (data, source.data, (size_t) width * (size_t) height * 4);
        return;
    }

    // The source is expected to fit. A larger one is cut to the shared top-left area, and with a
    // smaller one the rest of this picture keeps its pixels.
    jassert (source.width <= width && source.height <= height);
    const int w = std::min (width, source.width), h = std::min (height, source.height);
    for (int y = 0; y < h; ++y)
        std::memcpy (getRow (y), source.getRow (y), (size_t) w * 4);
}

void SxImageRgbaBytes::copyFromGrayImage (const SxImageAlphaByte& mask)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    const int w = std::min (width, mask.width), h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        // Each mask byte becomes an opaque grey, so a mask value of 0 turns into black and not
        // into transparency.
        for (int x = 0; x < w; ++x)
            row[x] = SxPixel (255, m[x], m[x], m[x]);
    }
}

// Source pixel (x, y) goes to column height - 1 - y of row x. In a 3 x 2 picture the top-left
// pixel lands at column 1 of row 0, the top right of the 2 x 3 result, whose rows are height
// pixels long.
SxRef<SxImageRgbaBytes> SxImageRgbaBytes::rotated90() const
{
    auto out = sxMakeRef<SxImageRgbaBytes> (height, width);
    if (out->data != nullptr && data != nullptr)
        for (int y = 0; y < height; ++y)
        {
            const SxPixel* row = getRow (y);
            for (int x = 0; x < width; ++x)
                out->data[(size_t) x * (size_t) height + (size_t) (height - 1 - y)] = row[x];
        }
    return out;
}

// Source pixel (x, y) goes to column y of row width - 1 - x, so in a 3 x 2 picture the top-left
// pixel lands at the bottom left, row 2, of the 2 x 3 result.
SxRef<SxImageRgbaBytes> SxImageRgbaBytes::rotated270() const
{
    auto out = sxMakeRef<SxImageRgbaBytes> (height, width);
    if (out->data != nullptr && data != nullptr)
        for (int y = 0; y < height; ++y)
        {
            const SxPixel* row = getRow (y);
            for (int x = 0; x < width; ++x)
                out->data[(size_t) (width - 1 - x) * (size_t) height + (size_t) y] = row[x];
        }
    return out;
}

// Rows are filled from the bottom up and each from right to left, which mirrors both directions at
// once.
SxRef<SxImageRgbaBytes> SxImageRgbaBytes::rotated180() const
{
    auto out = sxMakeRef<SxImageRgbaBytes> (width, height);
    if (out->data != nullptr && data != nullptr)
        for (int y = 0; y < height; ++y)
        {
            const SxPixel* row = getRow (y);
            SxPixel* target = out->getRow (height - 1 - y);
            for (int x = 0; x < width; ++x)
                target[width - 1 - x] = row[x];
        }
    return out;
}

SxImageRgbaBytes::IntBounds SxImageRgbaBytes::getOpaqueBounds (int threshold) const
{
    // Starts inside out so that the first match sets all four edges through min and max. In a
    // picture that has pixels, a left above right therefore means that nothing matched.
    IntBounds b { width, height, 0, 0 };
    if (data == nullptr)
        return b;

    for (int y = 0; y < height; ++y)
    {
        const SxPixel* row = getRow (y);
        // The comparison is strict, so a threshold of 255 matches no pixel and 0 matches those
        // that are not fully transparent.
        for (int x = 0; x < width; ++x)
            if (row[x].a > threshold)
            {
                b.left = std::min (b.left, x);
                b.right = std::max (b.right, x);
                b.top = std::min (b.top, y);
                b.bottom = std::max (b.bottom, y);
            }
    }
    return b;
}

//==============================================================================
void SxImageRgbaBytes::compositeOver (const SxImageRgbaBytes& source, const SxFloatRect* rect)
{
    if (data == nullptr || source.data == nullptr)
        return;

    // Both pictures share one coordinate system. A null rectangle means this whole picture, so a
    // smaller source trips the debug assertion and only the common area is composited.
    const Span s = unclippedSpan (rect, width, height, source.width, source.height);
    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* src = source.getRow (y);
        for (int x = s.x0; x <= s.x1; ++x)
            compositePixelOver (row[x], src[x].toWord());
    }
}

void SxImageRgbaBytes::compositeOverMasked (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                            const SxFloatRect* rect)
{
    if (data == nullptr || source.data == nullptr || mask.data == nullptr)
        return;

    const Span s = unclippedSpan (rect, width, height, source.width, source.height)
                       .clippedTo (mask.width, mask.height);
    // unclippedSpan checks two sizes only, so the mask is checked separately, against a fresh span
    // because s has already been clipped.
    jassert (spanOf (rect, width, height).liesInside (mask.width, mask.height));

    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* src = source.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            // Mask and source alpha multiply into one coverage: 128 and 128 give 16384 / 255 = 64.
            // Zero must be skipped, since over a transparent pixel compositeWithCoverage would
            // divide by 0.
            const int c = m[x] * src[x].a / 255;
            if (c != 0)
                compositeWithCoverage (row[x], src[x], c);
        }
    }
}

void SxImageRgbaBytes::fillThroughMask (uint32_t colour, const SxImageAlphaByte& mask, const SxFloatRect* rect)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    const Span s = unclippedSpan (rect, width, height, mask.width, mask.height);
    // The colour word carries its alpha in the lowest byte.
    const float colourAlpha = (float) (colour & 0xff) / 255.0f;

    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            // Truncated: a colour alpha of 128 through a mask byte of 100 gives 50. It then
            // replaces the low byte of the word, and the colour bytes stay as given.
            const int alpha = (int) (colourAlpha * (float) m[x]);
            compositePixelOver (row[x], (colour & 0xffffff00u) | (uint32_t) alpha);
        }
    }
}

void SxImageRgbaBytes::flattenOntoColor (uint32_t colour)
{
    if (data == nullptr)
        return;

    // Decoded once outside the loop; the pixels are then replaced one by one, so the former alpha
    // values are not kept.
    const SxPixel c = SxPixel::fromWord (colour);
    const size_t count = (size_t) width * (size_t) height;

    for (size_t i = 0; i < count; ++i)
        data[i] = sxFlattenedOnto (data[i], c);
}

void SxImageRgbaBytes::multiplyAlphaBy (const SxImageRgbaBytes& other, const SxFloatRect* rect)
{
    if (data == nullptr || other.data == nullptr)
        return;

    // Clips without an assertion, so the other picture may be smaller. Pixels outside the shared
    // area keep their alpha.
    const Span s = spanOf (rect, width, height).clippedTo (std::min (width, other.width), std::min (height, other.height));
    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* o = other.getRow (y);
        // Only alpha changes, and it is truncated: 128 and 128 give 64. As pixels are
        // straight-alpha, their colours need no adjustment.
        for (int x = s.x0; x <= s.x1; ++x)
            row[x].a = (uint8_t) (int) ((float) o[x].a / 255.0f * (float) row[x].a);
    }
}

void SxImageRgbaBytes::clear()
{
    if (data == nullptr)
        return;
    for (int y = 0; y < height; ++y)
        std::fill (getRow (y), getRow (y) + width, SxPixel());
}

void SxImageRgbaBytes::fill (uint32_t colour)
{
    if (data == nullptr)
        return;
    const SxPixel p = SxPixel::fromWord (colour);
    std::fill (data, data + (size_t) width * (size_t) height, p);
}

void SxImageRgbaBytes::fillRect (SxFloatRect& rect, uint32_t colour)
{
    if (data == nullptr)
        return;

    // Changes the caller's rectangle, which afterwards holds the clipped area.
    rect.clipTo ({ 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) });
    // The second clip in whole numbers is needed because the float edge can round up: a width - 1
    // of 16777219 becomes 16777220 as a float, one column too far.
    const Span s = Span { sxTruncToInt (rect.left), sxTruncToInt (rect.top), sxTruncToInt (rect.right),
                          sxTruncToInt (rect.bottom) }
                       .clippedTo (width, height);
    const SxPixel p = SxPixel::fromWord (colour);

    for (int y = s.y0; y <= s.y1; ++y)
        std::fill (getRow (y) + s.x0, getRow (y) + s.x1 + 1, p);
}

void SxImageRgbaBytes::copyRectToJuceImage (juce::Image& image, const SxFloatRect& rect, bool notify)
{
    if (data == nullptr || ! image.isValid())
        return;

    SxFloatRect r = rect;
    r.clipTo ({ 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) });
    jassert (image.getWidth() >= width && image.getHeight() >= height);
    const Span s = spanOf (&r, width, height).clippedTo (std::min (width, image.getWidth()),
                                                          std::min (height, image.getHeight()));

    // Other formats are left as they are, yet the change message below is still sent when it was
    // asked for.
    if (image.getFormat() == juce::Image::ARGB && ! s.isEmpty())
    {
        // Lives only inside this block, so the access to the image's pixels has ended before
        // listeners are told of the change.
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
        for (int y = s.y0; y <= s.y1; ++y)
        {
            const SxPixel* row = getRow (y);
            for (int x = s.x0; x <= s.x1; ++x)
            {
                uint8_t* out = bitmap.getPixelPointer (x, y);
                const SxPixel p = row[x];
                if (p.a == 0)
                {
                    // The formula below would give 0 here as well; this only saves the arithmetic.
                    out[0] = out[1] = out[2] = out[3] = 0;
                    continue;
                }
                // Premultiplies with a shift in place of a division by 255: 200 at alpha 128 gives
                // (25600 + 127) >> 8 = 100. The result cannot exceed the alpha, as premultiplied
                // pixels require. Blue goes first to match the framework's memory order.
                out[0] = (uint8_t) ((p.b * p.a + 127) >> 8);
                out[1] = (uint8_t) ((p.g * p.a + 127) >> 8);
                out[2] = (uint8_t) ((p.r * p.a + 127) >> 8);
                out[3] = p.a;
            }
        }
    }

    if (notify && image.getPixelData() != nullptr)
        image.getPixelData()->sendDataChangeMessage();
}

//==============================================================================
void SxImageRgbaBytes::compositeOverWithOpacity (const SxImageRgbaBytes& source, float opacity, const SxFloatRect* rect)
{
    if (data == nullptr || source.data == nullptr)
        return;

    // Opacity becomes a whole alpha held in 0 to 255: 0.5 gives 127, and values above 1 act like
    // 1.
    const int alpha = std::min (255, std::max (0, sxTruncToInt (opacity * 255.0f)));
    const Span s = unclippedSpan (rect, width, height, source.width, source.height);
    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* src = source.getRow (y);
        for (int x = s.x0; x <= s.x1; ++x)
            compositePixelOverWithAlpha (row[x], src[x], alpha);
    }
}

void SxImageRgbaBytes::compositeOverMaskedWithOpacity (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                                       float opacity, const SxFloatRect* rect)
{
    if (data == nullptr || source.data == nullptr || mask.data == nullptr)
        return;

    // The span is cut to source and mask without an assertion, so both may be smaller than this
    // picture.
    const Span s = spanOf (rect, width, height)
                       .clippedTo (source.width, source.height)
                       .clippedTo (std::min (width, mask.width), std::min (height, mask.height));

    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* src = source.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            // An opacity above 1 is capped at 255 here, and a negative one gives nothing above 0
            // and is skipped below. A mask byte of 200 at opacity 0.5 over an opaque source pixel
            // gives 100.
            const int c = std::min (255, sxTruncToInt ((float) m[x] * opacity * (float) src[x].a / 255.0f));
            if (c > 0)
                compositeWithCoverage (row[x], src[x], c);
        }
    }
}

void SxImageRgbaBytes::compositeOverInvertedMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                                  const SxFloatRect* rect)
{
    if (data == nullptr || source.data == nullptr || mask.data == nullptr)
        return;

    const Span s = unclippedSpan (rect, width, height, source.width, source.height).clippedTo (mask.width, mask.height);
    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* src = source.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            // A mask byte of 0 lets the source through in full and 255 blocks it: 55 with an
            // opaque source gives a coverage of 200. Pixels beyond the mask are not treated as 0
            // but left alone.
            const int c = (255 - m[x]) * src[x].a / 255;
            if (c != 0)
                compositeWithCoverage (row[x], src[x], c);
        }
    }
}

void SxImageRgbaBytes::fillThroughMaskAt (uint32_t colour, const SxImageAlphaByte& mask, int xOffset, int yOffset,
                                          const SxFloatRect* maskRect)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    // The rectangle selects pixels of the mask, not of this picture; null takes the whole mask.
    const Span s = spanOf (maskRect, mask.width, mask.height).clippedTo (mask.width, mask.height);
    const float colourAlpha = (float) (colour & 0xff) / 255.0f;

    for (int y = s.y0; y <= s.y1; ++y)
    {
        // With offsets 10 and -1, mask pixel (3, 2) colours picture pixel (13, 1). The sum is
        // 64-bit so that an extreme offset cannot wrap around into the picture, and rows that land
        // outside are skipped.
        const int64_t ty = (int64_t) y + yOffset;
        if (ty < 0 || ty >= height)
            continue;
        SxPixel* row = getRow ((int) ty);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            const int64_t tx = (int64_t) x + xOffset;
            if (tx < 0 || tx >= width)
                continue;
            const int alpha = (int) (colourAlpha * (float) m[x]);
            compositePixelOver (row[tx], (colour & 0xffffff00u) | (uint32_t) alpha);
        }
    }
}

void SxImageRgbaBytes::fillThroughInvertedMask (uint32_t colour, const SxImageAlphaByte& mask)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    const Span s = Span { 0, 0, width - 1, height - 1 }.clippedTo (mask.width, mask.height);
    // The mask should cover the whole picture; where it does not, the pixels stay unfilled.
    jassert (mask.width >= width && mask.height >= height);
    const float colourAlpha = (float) (colour & 0xff) / 255.0f;

    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = s.x0; x <= s.x1; ++x)
        {
            const int alpha = (int) (colourAlpha * (float) (255 - m[x]));
            compositePixelOver (row[x], (colour & 0xffffff00u) | (uint32_t) alpha);
        }
    }
}

void SxImageRgbaBytes::multiplyAlphaByMask (const SxImageAlphaByte& mask)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    jassert (mask.width == width && mask.height == height);

    const int w = std::min (width, mask.width), h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        // Scales the existing alpha, so applying the same mask twice reduces partly covered pixels
        // twice.
        for (int x = 0; x < w; ++x)
            row[x].a = (uint8_t) (int) ((float) m[x] / 255.0f * (float) row[x].a);
    }
}

namespace
{
// Moves all four bytes, alpha included, from p towards o: 100 and 200 at t 0.25 give 125. Results
// are truncated, and for t outside 0 to 1 the clamp holds them in range.
inline void mixPixel (SxPixel& p, const SxPixel& o, float t)
{
    uint8_t* c = bytesOf (p);
    const uint8_t* oc = bytesOf (o);
    for (int i = 0; i < 4; ++i)
        c[i] = clampByte ((float) c[i] * (1.0f - t) + (float) oc[i] * t);
}
} // namespace

void SxImageRgbaBytes::mixWith (const SxImageRgbaBytes& other, float t)
{
    if (data == nullptr || other.data == nullptr)
        return;

    jassert (other.width == width && other.height == height);

    const int w = std::min (width, other.width), h = std::min (height, other.height);
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* o = other.getRow (y);
        for (int x = 0; x < w; ++x)
            mixPixel (row[x], o[x], t);
    }
}

void SxImageRgbaBytes::mixWithThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask, float t)
{
    if (data == nullptr || other.data == nullptr || mask.data == nullptr)
        return;

    jassert (other.width == width && other.height == height && mask.width == width && mask.height == height);

    const int w = std::min ({ width, other.width, mask.width }), h = std::min ({ height, other.height, mask.height });
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = getRow (y);
        const SxPixel* o = other.getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        // The mask byte scales t per pixel: 51 with t 0.5 mixes in 0.1 of the other picture, and 0
        // keeps the pixel.
        for (int x = 0; x < w; ++x)
            mixPixel (row[x], o[x], (float) m[x] / 255.0f * t);
    }
}

void SxImageRgbaBytes::mixWithColor (uint32_t colour, float t)
{
    if (data == nullptr)
        return;

    // The alpha of the colour is mixed like the other bytes; it does not act as an opacity.
    const SxPixel c = SxPixel::fromWord (colour);
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
        mixPixel (data[i], c, t);
}

void SxImageRgbaBytes::scaleAlpha (float factor, const SxFloatRect* rect)
{
    if (data == nullptr)
        return;

    const Span s = unclippedSpan (rect, width, height, width, height);
    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        // The factor is the share taken away, not kept: 0 changes nothing, 0.25 turns 200 into
        // 150, and 1 makes the pixels transparent.
        for (int x = s.x0; x <= s.x1; ++x)
            row[x].a = clampByte ((float) row[x].a * (1.0f - factor));
    }
}

void SxImageRgbaBytes::raiseAlpha (float factor)
{
    if (data == nullptr)
        return;

    const size_t count = (size_t) width * (size_t) height;
    // The counterpart of scaleAlpha, moving alpha towards 255: 100 with factor 0.5 becomes 50 +
    // 127.5, truncated to 177.
    for (size_t i = 0; i < count; ++i)
        data[i].a = clampByte ((float) data[i].a * (1.0f - factor) + factor * 255.0f);
}

void SxImageRgbaBytes::invertColors()
{
    if (data == nullptr)
        return;

    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
    {
        // Alpha stays as it is, and a second call restores the original colours.
        data[i].r = (uint8_t) (255 - data[i].r);
        data[i].g = (uint8_t) (255 - data[i].g);
        data[i].b = (uint8_t) (255 - data[i].b);
    }
}

void SxImageRgbaBytes::clearRect (const SxFloatRect& rect)
{
    if (data == nullptr)
        return;

    // In contrast to fillRect, the caller's rectangle is not changed and is expected to lie inside
    // the picture.
    const Span s = unclippedSpan (&rect, width, height, width, height);
    for (int y = s.y0; y <= s.y1; ++y)
        std::fill (getRow (y) + s.x0, getRow (y) + s.x1 + 1, SxPixel());
}

void SxImageRgbaBytes::drawLine (SxFloatPoint from, SxFloatPoint to, uint32_t colour)
{
    if (data == nullptr)
        return;

    const int64_t x0 = sxTruncToInt (from.x), y0 = sxTruncToInt (from.y);
    const int64_t x1 = sxTruncToInt (to.x), y1 = sxTruncToInt (to.y);
    const SxPixel p = SxPixel::fromWord (colour);

    // Draws only inside the box spanned by the two end points and inside the picture. The pixel is
    // replaced, not blended.
    auto plot = [&] (int64_t x, int64_t y)
    {
        if (x >= std::min (x0, x1) && x <= std::max (x0, x1) && y >= std::min (y0, y1) && y <= std::max (y0, y1)
            && x >= 0 && y >= 0 && x < width && y < height)
            data[(size_t) y * (size_t) width + (size_t) x] = p;
    };

    // A line of one point is handled apart because both differences are 0 and the code below would
    // divide by one of them.
    if (x0 == x1 && y0 == y1)
    {
        plot (x0, y0);
        return;
    }

    const int64_t dx = x1 - x0, dy = y1 - y0;
    // Walks along the longer direction, so each step moves the other coordinate by at most one
    // pixel and the line has no gaps.
    if (std::abs (dx) < std::abs (dy))
    {
        // only the rows inside the picture can be written
        const int64_t from_ = std::max<int64_t> (std::min (y0, y1), 0);
        const int64_t to_ = std::min<int64_t> (std::max (y0, y1), height - 1);
        for (int64_t y = from_; y <= to_; ++y)
            plot (x0 + (y - y0) * dx / dy, y);
    }
    else
    {
        const int64_t from_ = std::max<int64_t> (std::min (x0, x1), 0);
        const int64_t to_ = std::min<int64_t> (std::max (x0, x1), width - 1);
        // Computed afresh from the end point, not accumulated, so starting at the picture's edge
        // does not shift the line. From (0, 0) to (10, 4), column 3 lies on row 12 / 10 = 1 and
        // column 5 on row 2.
        for (int64_t x = from_; x <= to_; ++x)
            plot (x, y0 + (x - x0) * dy / dx);
    }
}

namespace
{
// The midpoint circle: calls octants (x, y) for every step, x >= y >= 0.
// Radii are held at 2^20 pixels, far beyond any picture, so that a damaged
// radius cannot keep the walk going for long.
template <typename Fn>
void walkCircle (float radius, Fn&& step)
{
    const int r = std::min (sxTruncToInt (radius), 1 << 20);
    if (r < 0)
        return;

    // A negative err keeps x and any other moves it in by one. For radius 3 the walk gives (3, 0),
    // (3, 1), (2, 2) and then stops, because x has fallen below y.
    int x = r, y = 0, err = 1 - r;
    while (x >= y)
    {
        step (x, y);
        ++y;
        if (err < 0)
            err += 2 * y + 1;
        else
        {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}
} // namespace

void SxImageRgbaBytes::drawCircle (SxFloatPoint centre, float radius, uint32_t colour)
{
    if (data == nullptr)
        return;

    const SxPixel p = SxPixel::fromWord (colour);
    auto plot = [&] (float fx, float fy)
    {
        const int x = sxTruncToInt (centre.x + fx), y = sxTruncToInt (centre.y + fy);
        // The caller should keep the whole circle inside the picture; points outside are reported
        // in debug builds and left out.
        jassert (x >= 0 && y >= 0 && x < width && y < height);
        if (x >= 0 && y >= 0 && x < width && y < height)
            data[(size_t) y * (size_t) width + (size_t) x] = p;
    };

    walkCircle (radius, [&] (int x, int y)
    {
        const float fx = (float) x, fy = (float) y;
        // One step gives eight points by swapping and negating the coordinates. Where they
        // coincide, on the axes and diagonals, the same colour is simply written again.
        plot (fx, fy); plot (fy, fx); plot (-fy, fx); plot (-fx, fy);
        plot (-fx, -fy); plot (-fy, -fx); plot (fy, -fx); plot (fx, -fy);
    });
}

void SxImageRgbaBytes::fillCircle (SxFloatPoint centre, float radius, uint32_t colour)
{
    if (data == nullptr)
        return;

    auto span = [&] (float fx, float fy)
    {
        const float y = centre.y + fy;
        // Tested before the row is truncated: a row of -0.5 would otherwise become row 0 and paint
        // a line that lies outside. The columns are clipped by drawLine.
        if (y < 0.0f || y >= (float) height)
            return;
        drawLine ({ centre.x - fx, y }, { centre.x + fx, y }, colour);
    };

    walkCircle (radius, [&] (int x, int y)
    {
        const float fx = (float) x, fy = (float) y;
        // Mirrored rows joined from side to side fill the disc. Some rows are drawn more than once
        // with different widths, which is invisible because drawLine replaces pixels.
        span (fx, fy); span (fx, -fy); span (fy, fx); span (fy, -fx);
    });
}

void SxImageRgbaBytes::drawRectangle (const SxFloatRect& rect, uint32_t fillColour, uint32_t outlineColour,
                                      float cornerRadius, float outlineThickness)
{
    if (data == nullptr)
        return;

    juce::Image image;
    // The framework draws into a premultiplied copy, so the result reaches this picture only
    // through the loop at the end.
    toJuceImage (image);

    auto toColour = [] (uint32_t word)
    {
        const SxPixel p = SxPixel::fromWord (word);
        // The framework colour takes alpha last, while SxPixel takes it first.
        return juce::Colour (p.r, p.g, p.b, p.a);
    };

    {
        // The inner scope destroys the graphics context before the pixels are read back, so that
        // the drawing is complete by then.
        juce::Graphics g (image);
        sxDrawRectangleShape (g, rect, toColour (fillColour), toColour (outlineColour), cornerRadius, outlineThickness);
    }

    // The whole picture is read back, not just the rectangle. Partly transparent pixels elsewhere
    // have also been premultiplied and converted back, which can change their colours by rounding.
    for (int y = 0; y < height; ++y)
    {
        SxPixel* row = getRow (y);
        for (int x = 0; x < width; ++x)
        {
            const juce::Colour c = image.getPixelAt (x, y);
            row[x] = SxPixel (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
        }
    }
}

void SxImageRgbaBytes::flip (bool horizontal)
{
    if (data == nullptr)
        return;

    if (horizontal)
    {
        for (int y = 0; y < height; ++y)
            std::reverse (getRow (y), getRow (y) + width);
        return;
    }

    // Swaps rows from both ends towards the middle. Going past half the height would swap them
    // back, and with an odd height the middle row stays where it is.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges (getRow (y), getRow (y) + width, getRow (height - 1 - y));
}

void SxImageRgbaBytes::shrinkToFit (const SxFloatRect& rect)
{
    // Here the right and bottom edges are the full width and height, so the size below is their
    // plain difference without the added 1 used for inclusive rectangles.
    SxFloatRect fitted (0.0f, 0.0f, (float) width, (float) height);
    fitted.fitCentred (rect);

    const int newWidth = sxTruncToInt (fitted.right - fitted.left);
    const int newHeight = sxTruncToInt (fitted.bottom - fitted.top);
    // Only ever shrinks: a fitted size that is larger in either direction, or without pixels,
    // leaves the picture as it is.
    if (newWidth > width || newHeight > height || newWidth <= 0 || newHeight <= 0)
        return;

    resize (newWidth, newHeight, SxResampleType::automatic);
}

void SxImageRgbaBytes::fitToRect (const SxFloatRect& rect)
{
    const int rw = sxTruncToInt (rect.right - rect.left + 1.0f);
    const int rh = sxTruncToInt (rect.bottom - rect.top + 1.0f);
    // A picture that already fits is left alone and never enlarged.
    if (width <= rw && height <= rh)
        return;
    // Also protects the aspect ratio below from a division by 0.
    if (width <= 0 || height <= 0)
        return;

    if (rw <= 0 || rh <= 0)
        return;

    // A picture whose shape is wider than the box's takes the box's width, any
    // other the box's height, so the result lies inside the box both ways.
    int newWidth, newHeight;
    // For a box of 100 x 100, a 400 x 200 picture has ratio 2 against 1 and takes the width,
    // giving 100 x 50; a 200 x 400 picture takes the height and gives 50 x 100.
    if ((float) width / (float) height <= (float) rw / (float) rh)
    {
        newHeight = rh;
        newWidth = sxTruncToInt ((float) newHeight * (float) width / (float) height);
    }
    else
    {
        newWidth = rw;
        newHeight = sxTruncToInt ((float) newWidth * (float) height / (float) width);
    }

    // The short side of a very flat picture can truncate to 0: 1000 x 2 in a box of 100 x 100
    // would give a height of 0.2. Such a picture keeps its size.
    if (newWidth > width || newHeight > height || newWidth <= 0 || newHeight <= 0)
        return;

    resize (newWidth, newHeight, SxResampleType::automatic);
}

void SxImageRgbaBytes::copyRect (const SxImageRgbaBytes& source, const SxFloatRect& sourceRect, SxFloatPoint destination)
{
    if (data == nullptr || source.data == nullptr)
        return;

    const Span src = spanOf (&sourceRect, source.width, source.height);
    // Taken from the rectangle before clipping, so cutting off a part does not shift the rest:
    // with left -2 and destination 10 the offset is 12, and source column 0 lands on column 12.
    const int64_t dx = (int64_t) sxTruncToInt (destination.x) - src.x0;
    const int64_t dy = (int64_t) sxTruncToInt (destination.y) - src.y0;
    jassert (src.liesInside (source.width, source.height));

    const Span s = src.clippedTo (source.width, source.height);
    for (int64_t y = s.y0; y <= s.y1; ++y)
    {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= height)
        {
            jassertfalse;
            continue;
        }
        // Still in source columns: the first and last whose target lies in this picture. With an
        // offset of -3 the copy starts at column 3; with an offset of 6 into a width of 10 it ends
        // at column 3.
        const int64_t first = std::max<int64_t> (s.x0, -dx);
        const int64_t last = std::min<int64_t> (s.x1, width - 1 - dx);
        jassert (first == s.x0 && last == s.x1);
        if (first <= last)
            std::memcpy (getRow ((int) ty) + first + dx, source.getRow ((int) y) + first, (size_t) (last - first + 1) * 4);
    }
}

void SxImageRgbaBytes::copyRectFromMask (const SxImageAlphaByte& mask, const SxFloatRect& maskRect, SxFloatPoint destination)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    const Span src = spanOf (&maskRect, mask.width, mask.height);
    // As in copyRect the offset comes from the unclipped rectangle, but here parts that miss this
    // picture are dropped without an assertion.
    const int64_t dx = (int64_t) sxTruncToInt (destination.x) - src.x0;
    const int64_t dy = (int64_t) sxTruncToInt (destination.y) - src.y0;
    jassert (src.liesInside (mask.width, mask.height));

    const Span s = src.clippedTo (mask.width, mask.height);
    for (int64_t y = s.y0; y <= s.y1; ++y)
    {
        const int64_t ty = y + dy;
        if (ty < 0 || ty >= height)
            continue;
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        SxPixel* row = getRow ((int) ty);
        for (int64_t x = s.x0; x <= s.x1; ++x)
        {
            // The mask value goes into all four bytes, alpha too, so 0 becomes transparent black,
            // unlike the opaque grey of copyFromGrayImage.
            const int64_t tx = x + dx;
            if (tx >= 0 && tx < width)
                row[tx] = SxPixel (m[x], m[x], m[x], m[x]);
        }
    }
}

void SxImageRgbaBytes::tileFrom (const SxImageRgbaBytes& source, float scale)
{
    if (data == nullptr || source.data == nullptr || source.width <= 0 || source.height <= 0)
        return;

    const float sw = (float) source.width, sh = (float) source.height;
    for (int y = 0; y < height; ++y)
    {
        SxPixel* row = getRow (y);
        // Wraps the scaled position into the source: at scale 2, row 7 is 3.5, which a source 3
        // pixels high turns into 0.5. Past the last source row sampleAt clamps, so neighbouring
        // tiles are not blended into each other.
        const float sy = std::fmod ((float) y / scale, sh);
        for (int x = 0; x < width; ++x)
            row[x] = source.sampleAt (std::fmod ((float) x / scale, sw), sy, SxResampleType::bilinear);
    }
}

void SxImageRgbaBytes::drawNineSlice (SxImageRgbaBytes* pictures[9], float scale, const SxFloatRect& rect)
{
    // The size at which a slice is drawn, scaled and cut to whole pixels so that neighbouring
    // slices meet on pixel borders.
    auto sizeOf = [&] (int i)
    {
        const SxImageRgbaBytes* p = pictures[i];
        return p == nullptr ? SxFloatPoint() : SxFloatPoint ((float) sxTruncToInt ((float) p->width * scale),
                                                             (float) sxTruncToInt ((float) p->height * scale));
    };

    auto place = [&] (int i, float l, float t, float r, float b)
    {
        const SxImageRgbaBytes* p = pictures[i];
        // A rectangle too small for its corners leaves edges or centre with their ends reversed;
        // those slices are left out.
        if (p == nullptr || p->data == nullptr || r < l || b < t)
            return;
        resampleFrom (*p, { 0.0f, 0.0f, (float) (p->width - 1), (float) (p->height - 1) }, { l, t, r, b },
                      SxResampleType::bilinear);
    };

    if (data != nullptr)
    {
        const SxFloatPoint tl = sizeOf (0), tr = sizeOf (2), bl = sizeOf (6), br = sizeOf (8);
        const float left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;

        // Corners keep their scaled size. Edges are inclusive, hence the 1: with left 0 and a
        // corner 10 wide, columns 0 to 9 are drawn.
        place (0, left, top, left + tl.x - 1.0f, top + tl.y - 1.0f);
        place (2, right - tr.x + 1.0f, top, right, top + tr.y - 1.0f);
        place (6, left, bottom - bl.y + 1.0f, left + bl.x - 1.0f, bottom);
        place (8, right - br.x + 1.0f, bottom - br.y + 1.0f, right, bottom);

        // The edge slices stretch between the corners: in a rectangle from 0 to 99 with corners 10
        // wide, the top edge covers columns 10 to 89.
        place (1, left + tl.x, top, right - tr.x, top + sizeOf (1).y - 1.0f);
        place (7, left + bl.x, bottom - sizeOf (7).y + 1.0f, right - br.x, bottom);
        place (3, left, top + tl.y, left + sizeOf (3).x - 1.0f, bottom - bl.y);
        place (5, right - sizeOf (5).x + 1.0f, top + tr.y, right, bottom - br.y);
        // The centre is bounded by the sizes of the four edge slices, not by those of the corners.
        place (4, left + sizeOf (3).x, top + sizeOf (1).y, right - sizeOf (5).x, bottom - sizeOf (7).y);
    }

    // Runs even when this picture has no pixels, because the call uses up one reference per filled
    // slot. The caller must own those references, and a picture placed in two slots needs two.
    for (int i = 0; i < 9; ++i)
        if (pictures[i] != nullptr)
        {
            pictures[i]->decReferenceCount();
            pictures[i] = nullptr;
        }
}

float SxImageRgbaBytes::directionAt (int x, int y) const
{
    const SxPixel p = getPixel (x, y);
    const uint8_t* b = bytesOf (p);
    // Takes two differences of the pixel's bytes in memory order as a vector and returns its angle
    // in radians. Bytes 0, 50, 100, 50 give 100 and 0, hence about 1.571.
    const float d1 = (float) b[2] - (float) b[0];
    const float d2 = (float) b[1] - (float) b[3];
    const float m = std::sqrt (d1 * d1 + d2 * d2);
    // Equal opposite bytes have no direction and would divide by 0. A position outside the picture
    // also ends here, since its bytes are all 0.
    if (m == 0.0f)
        return 0.0f;
    return std::atan2 (d1 / m, d2 / m);
}

void SxImageRgbaBytes::extractChannel (SxImageAlphaByte& mask, int channel) const
{
    if (data == nullptr || mask.data == nullptr)
        return;

    jassert (mask.width == width && mask.height == height);

    // The channel is a byte position in memory; any number other than 0, 1 or 2 means the last
    // byte.
    const int index = channel >= 0 && channel <= 2 ? channel : 3;
    const int w = std::min (width, mask.width), h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < w; ++x)
            m[x] = bytesOf (row[x])[index];
    }
}

void SxImageRgbaBytes::insertChannel (const SxImageAlphaByte& mask, int channel)
{
    if (data == nullptr || mask.data == nullptr)
        return;

    jassert (mask.width == width && mask.height == height);

    // The same mapping as in extractChannel, so a channel taken out can be put back under the same
    // number.
    const int index = channel >= 0 && channel <= 2 ? channel : 3;
    const int w = std::min (width, mask.width), h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        SxPixel* row = getRow (y);
        const uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < w; ++x)
            bytesOf (row[x])[index] = m[x];
    }
}

// Moves the first byte of each pixel to the end: 1, 2, 3, 4 becomes 2, 3, 4, 1. The SxPixel
// members then name the wrong bytes until rotateBytesToArgb undoes it, and a second call rotates
// further.
void SxImageRgbaBytes::rotateBytesToRgba()
{
    if (data == nullptr)
        return;
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* b = bytesOf (data[i]);
        const uint8_t a = b[0];
        b[0] = b[1];
        b[1] = b[2];
        b[2] = b[3];
        b[3] = a;
    }
}

// The exact inverse of rotateBytesToRgba: the last byte moves to the front and 2, 3, 4, 1 becomes
// 1, 2, 3, 4 again.
void SxImageRgbaBytes::rotateBytesToArgb()
{
    if (data == nullptr)
        return;
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* b = bytesOf (data[i]);
        const uint8_t a = b[3];
        b[3] = b[2];
        b[2] = b[1];
        b[1] = b[0];
        b[0] = a;
    }
}

namespace
{
// Straight colour back from premultiplied, truncated and capped at 255; a
// transparent pixel becomes transparent black.
inline void unpremultiplyPixel (SxPixel& p) noexcept
{
    // Without alpha the colour cannot be recovered, and the divisions below would divide by 0.
    if (p.a == 0)
    {
        p = {};
        return;
    }
    // Colour 64 at alpha 128 gives 127. A colour above its alpha, which is not valid premultiplied
    // data, would leave the byte range: 100 at alpha 50 gives 510 and is capped at 255.
    p.r = (uint8_t) std::min (255, p.r * 255 / p.a);
    p.g = (uint8_t) std::min (255, p.g * 255 / p.a);
    p.b = (uint8_t) std::min (255, p.b * 255 / p.a);
}
} // namespace

// Truncates and does not reverse exactly: 200 at alpha 128 becomes 100, and unpremultiplyInPlace
// brings back 199. Nothing records the state, so a second call darkens the picture again.
void SxImageRgbaBytes::premultiplyInPlace()
{
    if (data == nullptr)
        return;
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
    {
        SxPixel& p = data[i];
        const float f = (float) p.a / 255.0f;
        p.r = (uint8_t) (int) ((float) p.r * f);
        p.g = (uint8_t) (int) ((float) p.g * f);
        p.b = (uint8_t) (int) ((float) p.b * f);
    }
}

void SxImageRgbaBytes::unpremultiplyInPlace()
{
    if (data == nullptr)
        return;
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
        unpremultiplyPixel (data[i]);
}

void SxImageRgbaBytes::unpremultiplyReversedInPlace()
{
    if (data == nullptr)
        return;
    const size_t count = (size_t) width * (size_t) height;
    for (size_t i = 0; i < count; ++i)
    {
        SxPixel& p = data[i];
        unpremultiplyPixel (p);
        // For pixels whose red and blue are stored in each other's place. Both colours are divided
        // by the same alpha, so swapping after the division gives the same result as before it.
        std::swap (p.r, p.b);
    }
}

void SxImageRgbaBytes::copyFromJuceImage (const juce::Image& image, const SxFloatRect& rect)
{
    if (data == nullptr || ! image.isValid())
        return;

    SxFloatRect r = rect;
    r.clipTo ({ 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) });
    // Clipped to both pictures; this picture's pixels outside the shared area stay as they are.
    const Span s = spanOf (&r, width, height).clippedTo (std::min (width, image.getWidth()),
                                                          std::min (height, image.getHeight()));
    if (s.isEmpty())
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    const auto format = image.getFormat();

    for (int y = s.y0; y <= s.y1; ++y)
    {
        SxPixel* row = getRow (y);
        for (int x = s.x0; x <= s.x1; ++x)
        {
            const uint8_t* in = bitmap.getPixelPointer (x, y);
            // The framework stores blue first and alpha last, and its ARGB colours are
            // premultiplied, so they are divided by alpha here. An opaque pixel needs no division
            // and a transparent one would divide by 0. RGB and single-channel pixels become
            // opaque, and a format not listed leaves the row unchanged.
            if (format == juce::Image::ARGB)
            {
                const int a = in[3];
                if (a == 0)
                    row[x] = {};
                else if (a == 255)
                    row[x] = SxPixel (255, in[2], in[1], in[0]);
                else
                    row[x] = SxPixel ((uint8_t) a, (uint8_t) std::min (255, in[2] * 255 / a),
                                      (uint8_t) std::min (255, in[1] * 255 / a), (uint8_t) std::min (255, in[0] * 255 / a));
            }
            else if (format == juce::Image::RGB)
                row[x] = SxPixel (255, in[2], in[1], in[0]);
            else if (format == juce::Image::SingleChannel)
                row[x] = SxPixel (255, in[0], in[0], in[0]);
        }
    }
}
