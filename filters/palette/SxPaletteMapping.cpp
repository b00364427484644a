/*
 * Rewrites pictures and masks in place with fewer or other colours, and draws palettes. The
 * posterisers go through a 256-entry lookup table; palette mapping sends each new colour in a run
 * to nearestPaletteIndex, on the calling thread or as two bands of rows on two threads. The
 * remaining mappings project pixels onto the line through the palette colours, index a gradient
 * table by sharpened grey, or move hues around the circle. Palette order matters, since ties go to
 * the earlier entry, so sorting a palette first can change what a mapping gives.
 */
#include "filters/palette/SxPaletteMapping.h"

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxSharpen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace
{
struct PosterizeTable
{
    // One output byte for each input byte. It stays unfilled when makePosterizeTable returns
    // false.
    uint8_t map[256];
};

bool makePosterizeTable (int levels, PosterizeTable& t) noexcept
{
    // One level would make the step below divide by zero, so callers must test the result before
    // they use the table.
    if (levels < 2)
        return false;
    levels = std::min (levels, 256);
    const int bucket = (int) (256.0f / (float) levels);
    const uint8_t step = (uint8_t) (255 / (levels - 1));
    // Each bucket of inputs becomes one multiple of step. With 4 levels bucket is 64 and step is
    // 85, so 200 falls in bucket 3 and becomes 255. The min catches inputs left over when the
    // buckets do not fill 256: with 3 levels bucket is 85, and 255 / 85 = 3 is held at 2, giving
    // 254.
    for (int v = 0; v < 256; ++v)
        t.map[v] = (uint8_t) (step * std::min (v / bucket, levels - 1));
    return true;
}

// Weighted brightness from 0 to 255, kept as a double so that colours less than one unit apart
// still have an order. Alpha does not count.
inline double luminance (uint32_t c) noexcept
{
    const SxPixel p = SxPixel::fromWord (c);
    return 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
}

void replaceColours (SxImageRgbaBytes& view, const SxPalette& palette)
{
    // nearestPaletteIndex answers 0 for an empty palette, and reading entry 0 would then run past
    // its end.
    if (palette.empty())
        return;
    const int64_t n = view.getPixelCount();
    // runs of one colour need one search
    bool havePrevious = false;
    SxPixel previousIn, previousOut;
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = view.data[i];
        if (! havePrevious || p != previousIn)
        {
            // The input colour has to be saved before p is overwritten below, because the next
            // pixel is compared with what was read and not with what was written.
            previousIn = p;
            previousOut = SxPixel::fromWord (palette[(size_t) nearestPaletteIndex (palette, p)]);
            havePrevious = true;
        }
        p = previousOut;
    }
}

// The conversion works in place and leaves the hue where red was.
int hsvHue (uint32_t colour) noexcept
{
    const SxPixel p = SxPixel::fromWord (colour);
    int r = p.r, g = p.g, b = p.b;
    rgbToHsvInPlace (r, g, b);
    return r;
}
} // namespace

void posterize (SxImageRgbaBytes& picture, int levels)
{
    PosterizeTable t;
    if (! makePosterizeTable (levels, t))
        return;
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        p.r = t.map[p.r];
        p.g = t.map[p.g];
        p.b = t.map[p.b];
    }
}

void posterize (SxImageAlphaByte& mask, int levels)
{
    PosterizeTable t;
    if (mask.isNull() || ! makePosterizeTable (levels, t))
        return;
    // Widened before the multiplication, so that a large mask does not overflow int.
    const int64_t n = (int64_t) mask.width * mask.height;
    for (int64_t i = 0; i < n; ++i)
        mask.data[i] = t.map[mask.data[i]];
}

SxPalette collectDistinctColours (const SxImageRgbaBytes& picture)
{
    SxPalette palette;
    std::unordered_set<uint32_t> seen;
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        const uint32_t c = picture.data[i].toWord();
        // insert reports whether the word was new. The set answers that question and the vector
        // keeps the order of appearance, which the set would lose.
        if (seen.insert (c).second)
            palette.push_back (c);
    }
    return palette;
}

// The weights are applied before squaring, so green counts 0.3481 against 0.09 for red. The
// largest possible distance is about 29274, well under the starting value, so the first entry
// always replaces it. Distances are cut to whole numbers: an entry 3 off in red scores 0.81, which
// becomes 0 and ties with an exact match, and the strict comparison then keeps whichever comes
// first. Alpha is ignored.
int nearestPaletteIndex (const SxPalette& palette, SxPixel pixel) noexcept
{
    int best = 16581375, index = 0;
    for (size_t i = 0; i < palette.size(); ++i)
    {
        const SxPixel c = SxPixel::fromWord (palette[i]);
        const double dr = 0.3 * (c.r - pixel.r), dg = 0.59 * (c.g - pixel.g), db = 0.11 * (c.b - pixel.b);
        const int d = (int) (dr * dr + dg * dg + db * db);
        if (d < best)
        {
            best = d;
            index = (int) i;
        }
    }
    return index;
}

void sortPaletteByLuminance (SxPalette& palette)
{
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty palette. The work
    // grows with the square of the palette size.
    for (size_t i = 0; i + 1 < palette.size(); ++i)
        for (size_t j = i + 1; j < palette.size(); ++j)
            if (luminance (palette[j]) < luminance (palette[i]))
                std::swap (palette[i], palette[j]);
}

void mapToPalette (SxImageRgbaBytes& picture, SxPalette& palette, int sortFlag)
{
    // Just the low byte counts, so a flag of 256 does not sort. The caller's own palette is
    // reordered, and indices taken from it earlier no longer fit.
    if ((sortFlag & 0xff) != 0)
        sortPaletteByLuminance (palette);
    replaceColours (picture, palette);
}

ReplaceColorsInImageThread::ReplaceColorsInImageThread (const SxPalette* p, SxImageRgbaBytes* v)
    : juce::Thread ("ReplaceColorsInImageThread"), palette (p), view (v)
{
}

// Also called directly, on the caller's thread, when a thread fails to start. Neither pointer is
// owned, so both objects must outlive the run.
void ReplaceColorsInImageThread::run()
{
    if (palette != nullptr && view != nullptr)
        replaceColours (*view, *palette);
}

void mapToPaletteThreaded (SxImageRgbaBytes& picture, SxPalette& palette, int sortFlag)
{
    // Sorting must be finished before the threads start, as both read this palette without a lock.
    // It takes place even when the picture turns out to be null.
    if ((sortFlag & 0xff) != 0)
        sortPaletteByLuminance (palette);
    if (picture.isNull() || palette.empty())
        return;
    const int topRows = picture.height / 2;
    SxImageRgbaBytes top (picture.width, topRows, picture.data);
    // The lower band takes the odd row: 5 rows split into 2 and 3. The bands share no row, so the
    // two threads never write the same pixel.
    SxImageRgbaBytes bottom (picture.width, picture.height - topRows, picture.getRow (topRows));
    ReplaceColorsInImageThread first (&palette, &top);
    ReplaceColorsInImageThread second (&palette, &bottom);
    // A band whose thread cannot start is mapped here; each view lives until
    // its thread has ended.
    if (! first.startThread())
        first.run();
    if (! second.startThread())
        second.run();
    // A timeout of -1 waits without limit. Returning sooner would destroy the views and thread
    // objects while they are still in use.
    first.waitForThreadToExit (-1);
    second.waitForThreadToExit (-1);
}

int nearestOnPalettePath (const SxPalette& palette, SxPixel& pixel) noexcept
{
    if (palette.size() < 2)
        return 0;
    const float r = pixel.r, g = pixel.g, b = pixel.b;
    // The first segment always beats this start value. Segments are numbered from 1 by their end
    // entry, which keeps 0 free for a palette too short to have a path.
    int best = 0x7fffffff, segment = 0;
    SxPixel bestPoint = pixel;
    for (size_t i = 1; i < palette.size(); ++i)
    {
        const SxPixel c0 = SxPixel::fromWord (palette[i - 1]), c1 = SxPixel::fromWord (palette[i]);
        const float r0 = c0.r, g0 = c0.g, b0 = c0.b;
        const float dR = (float) c1.r - r0, dG = (float) c1.g - g0, dB = (float) c1.b - b0;
        float pr = r0, pg = g0, pb = b0;
        // Two equal neighbours form a segment of no length, where the division would be by zero;
        // its start point is used instead.
        if (c0.r != c1.r || c0.g != c1.g || c0.b != c1.b)
        {
            // Projects the pixel onto the segment's line, t being the share of the way along. From
            // black to (200, 0, 0), the pixel (50, 40, 0) gives t = 10000 / 40000 = 0.25, the
            // point (50, 0, 0) and a squared distance of 1600. The clamp keeps the point between
            // the two ends, and so inside the byte range.
            float t = ((g - g0) * dG + (r - r0) * dR + (b - b0) * dB) / (dG * dG + dR * dR + dB * dB);
            t = std::clamp (t, 0.0f, 1.0f);
            pr = r0 + t * dR;
            pg = g0 + t * dG;
            pb = b0 + t * dB;
        }
        const float er = r - pr, eg = g - pg, eb = b - pb;
        const int d = (int) (er * er + eg * eg + eb * eb);
        if (d < best)
        {
            best = d;
            bestPoint = SxPixel (255, (uint8_t) (int) pr, (uint8_t) (int) pg, (uint8_t) (int) pb);
            segment = (int) i;
        }
    }
    pixel = bestPoint;
    return segment;
}

void mapToPalettePath (SxImageRgbaBytes& picture, const SxPalette& palette)
{
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        // Works on a copy because nearestOnPalettePath sets alpha to 255. With fewer than two
        // entries the copy comes back unchanged, yet the noise is still added.
        SxPixel point = p;
        nearestOnPalettePath (palette, point);
        auto noisy = [] (uint8_t v)
        {
            // A draw of 0 takes 1.5 off, so 100 becomes 98. The clamp stops values near 0 or 255
            // from wrapping round in the byte.
            return (uint8_t) std::clamp ((int) ((systemRandom() - 0.5f) * 3.0f + (float) v), 0, 255);
        };
        p.r = noisy (point.r);
        p.g = noisy (point.g);
        p.b = noisy (point.b);
    }
}

void applySmoothGradientMap (SxImageRgbaBytes& picture, const std::vector<uint32_t>& colours)
{
    if (picture.isNull() || colours.empty())
        return;
    uint32_t stops[5];
    // Five stops are taken from the front of the list; colours after the fifth do not become
    // stops.
    for (size_t k = 0; k < 5; ++k)
        stops[k] = colours[std::min (k, colours.size() - 1)];
    const int count = (int) std::max (colours.size(), (size_t) 5);
    const int n = std::max (1, 255 / (count - 1));
    std::vector<uint32_t> table;
    table.reserve ((size_t) (4 * n));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < n; ++i)
        {
            SxPixel p = SxPixel::fromWord (stops[k]);
            // The weight stops short of 1, since the next ramp begins with that stop at weight 0.
            // Five colours give n = 63 and a table of 252 entries.
            blendPixelTowards (p, stops[k + 1], (float) i / (float) n);
            table.push_back (p.toWord());
        }

    // Both masks are made before the first write to the picture, so returning when one is null
    // leaves it as it was.
    SxImageAlphaByte grey (picture.width, picture.height);
    if (grey.isNull())
        return;
    grey.setGrayFromRgba (picture);
    SxImageAlphaByte sharpened (grey);
    if (sharpened.isNull())
        return;
    // The radius follows the longer side, 80 for 1024 pixels and 160 for 2048, so the effect keeps
    // its proportion to the picture.
    sharpenAlphaAgainstBlur (&sharpened, &grey, (float) std::max (picture.width, picture.height) * (1.0f / 1024.0f) * 80.0f,
                             1.0f);
    const float s = (float) table.size() / 255.0f;
    const int last = (int) table.size() - 1;
    const int64_t count64 = picture.getPixelCount();
    for (int64_t i = 0; i < count64; ++i)
    {
        const int index = std::clamp (sxTruncToInt ((float) sharpened.data[i] / s), 0, last);
        picture.data[i] = SxPixel::fromWord (table[(size_t) index]);
    }
}

int nearestHue (const std::vector<int>& hues, int hue) noexcept
{
    if (hues.empty())
        return hue;
    int best = 720, value = hues.front();
    for (const int listed : hues)
    {
        const int e = hue - listed;
        // Measures both ways round the circle: hue 350 against a listed 10 gives e = 340, and |340
        // - 360| = 20 is the distance.
        const int d = std::min (std::abs (e), std::min (std::abs (e - 360), std::abs (e + 360)));
        if (d < best)
        {
            best = d;
            value = listed;
        }
    }
    return value;
}

void snapHues (const std::vector<int>& hues, SxImageRgbaBytes& picture)
{
    if (hues.empty())
        return;
    const int64_t n = picture.getPixelCount();
    for (int64_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        int h = p.r, s = p.g, v = p.b;
        rgbToHsvInPlace (h, s, v);
        // A listed hue may lie outside 0..359, and % keeps the sign in C++, hence the second step:
        // -30 becomes 330 and 370 becomes 10.
        h = ((nearestHue (hues, h) % 360) + 360) % 360;
        hsvToRgbInPlace (h, s, v);
        p.r = (uint8_t) std::clamp (h, 0, 255);
        p.g = (uint8_t) std::clamp (s, 0, 255);
        p.b = (uint8_t) std::clamp (v, 0, 255);
    }
}

void snapHuesToPalette (const SxPalette& palette, SxImageRgbaBytes& picture)
{
    std::vector<int> hues;
    hues.reserve (palette.size());
    // Each entry gives just its hue; its saturation and brightness play no part in the mapping.
    for (const uint32_t c : palette)
        hues.push_back (hsvHue (c));
    snapHues (hues, picture);
}

// Alpha takes part in the comparison, so a translucent pixel does not match an opaque entry of the
// same colour.
int findPaletteIndex (const SxPalette& palette, SxPixel pixel) noexcept
{
    const uint32_t word = pixel.toWord();
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == word)
            return (int) i;
    return -1;
}

void drawSwatches (SxImageRgbaBytes& picture, const std::vector<uint32_t>& colours)
{
    if (picture.isNull())
        return;
    const int c = picture.width / 20;
    int x0 = 0, k = 0;
    for (const uint32_t colour : colours)
    {
        SxFloatRect r ((float) x0, (float) (c * k), (float) (x0 + c), (float) (c * (k + 1)));
        picture.fillRect (r, colour);
        // Starts a new column after eleven swatches. In a picture 400 wide the side is 20, and the
        // twelfth colour lands at x = 20, y = 0.
        if (++k == 11)
        {
            k = 0;
            x0 += c;
        }
    }
}

void drawPaletteGrid (SxImageRgbaBytes& picture, std::vector<uint32_t> colours)
{
    if (picture.isNull())
        return;
    // The word 255 is opaque black, as alpha is the low byte. The fill comes before the checks
    // below, so the picture ends up black even when no cell is drawn.
    picture.fill (255u);
    const int n = (int) colours.size();
    if (n == 0)
        return;
    // Close to a square: 7 colours give 2 rows of 3, one colour is left over, and a third row
    // takes it. One extra row is enough because the remainder is smaller than the column count.
    int rows = (int) std::sqrt ((double) n);
    const int columns = n / rows;
    if (rows * columns < n)
        ++rows;
    const int cellH = picture.height / rows, cellW = picture.width / columns;
    if (cellH <= 0 || cellW <= 0)
        return; // no whole cell fits
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const int k = column + row * columns;
            // The last row may have more cells than colours; the spare ones stay black.
            if (k >= n)
                continue;
            SxFloatRect r ((float) (column * cellW), (float) (row * cellH), (float) ((column + 1) * cellW - 1),
                           (float) (row * cellH + cellH - 1));
            picture.fillRect (r, colours[(size_t) k]);
        }
}
