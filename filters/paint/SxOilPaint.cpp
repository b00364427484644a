/*
 * Replaces each pixel's colour with a weighted mix of the mean colours of the brightness bins
 * around it, the fullest bins counting by far the most. The disc and brush forms both turn their
 * shape into column offsets per row and hand them to oilPaintWindow, which reads an OilSource copy
 * and writes into the picture. oilPaint sits above the brush form: it copies the picture into two
 * overlapping bands, paints one on a WeightedMaskThread and the other on the calling thread, waits
 * for both, then joins the halves.
 */
#include "filters/paint/SxOilPaint.h"

#include "core/support/SxTiming.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The weight (count / maxCount)^exponent: by repeated squaring for whole
// exponents up to 255, else by the power function.
struct BinWeight
{
    bool integral;
    int n;
    float exponent;

    // An exponent up to 0.001 above a whole number counts as whole: 8.0005 is taken as 8, while
    // 7.9995 goes to std::pow.
    explicit BinWeight (float e) noexcept
        : integral (e - std::floor (e) < 0.001f && e <= 255.0f), n ((int) e), exponent (e)
    {
    }

    float operator() (float ratio) const noexcept
    {
        if (! integral)
            return std::pow (ratio, exponent);
        float base = ratio, result = 1.0f;
        // The base runs through ratio, ratio^2, ratio^4, ratio^8, and the set bits of n pick which
        // of them are multiplied in; n = 8 takes only the last. A ratio of 0.5 then gives 1/256,
        // so a bin half as full as the fullest hardly counts.
        for (int e = n; e > 0; e >>= 1)
        {
            if (e & 1)
                result *= base;
            base *= base;
        }
        return result;
    }
};
} // namespace

void oilPaintBinAverage (const int32_t* counts, const int32_t* sums, float exponent, uint8_t* outPixel,
                         int channelCount) noexcept
{
    // Starting at 1 keeps the ratio below defined when all bins are empty. The tiny start value of
    // total does the same for the last division, so an empty histogram writes 0 to the colour
    // bytes.
    int32_t maxCount = 1;
    for (int i = 0; i < 256; ++i)
        maxCount = std::max (maxCount, counts[i]);

    const BinWeight weightOf (exponent);
    float total = 0.000001f;
    // Four slots, indexed by channel, so channelCount must not exceed 4; slot 0 stays unused.
    float acc[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

    for (int bin = 0; bin < 256; ++bin)
    {
        const int32_t count = counts[bin];
        const float weight = weightOf ((float) count / (float) maxCount);
        total += weight;

        if (count > 0)
        {
            // The bin's sum times weight / count is its mean colour times its weight. Bins of 10
            // and 5 pixels with means 200 and 100 give, at exponent 8, (200 + 100/256) / (1 +
            // 1/256) = 199.6, which is stored as 199.
            const float perCount = weight / (float) count;
            for (int c = 1; c < channelCount; ++c)
                acc[c] += (float) sums[c * 256 + bin] * perCount;
        }
    }

    for (int c = 1; c < channelCount; ++c)
    {
        const float v = acc[c] / total;
        outPixel[c] = (uint8_t) std::clamp ((int) v, 0, 255);
    }
}

namespace
{
constexpr float kOilExponent = 8.0f;

// The working copy and the luminance bytes of a picture, made once per call.
struct OilSource
{
    // Windows of later pixels still cover pixels that are already painted, so reading has to come
    // from this copy and not from the picture being written.
    std::vector<SxPixel> pixels;
    std::vector<uint8_t> luma;

    explicit OilSource (const SxImageRgbaBytes& image)
    {
        const size_t n = (size_t) image.width * (size_t) image.height;
        pixels.assign ((const SxPixel*) image.data, (const SxPixel*) image.data + n);
        luma.resize (n);
        for (size_t i = 0; i < n; ++i)
        {
            const SxPixel p = pixels[i];
            // The cast drops the fraction: pure green of 255 gives 182.4 and lands in bin 182.
            luma[i] = (uint8_t) (int) (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
        }
    }
};

// Oil-paints image in place over a neighbourhood given as one list of column
// offsets per row offset -r..r. The histogram slides along each row: moving
// one column right adds, for every row offset, the pixels at the offsets d
// whose d + 1 is not in the list and removes those at the offsets d whose
// d - 1 is not, which gives the same counts and sums as counting every
// window afresh. The bins in use are kept in a 256-bit set and averaged in
// ascending order; empty bins add a weight of exactly 0, so the result equals
// oilPaintBinAverage over all 256 bins.
void oilPaintWindow (SxImageRgbaBytes& image, int r, const std::vector<std::vector<int>>& rowOffsets)
{
    const int w = image.width;
    const int h = image.height;
    if (image.isNull() || w <= 0 || h <= 0)
        return;

    const OilSource source (image);
    const BinWeight weightOf (kOilExponent);
    int32_t counts[256] = {};
    int32_t sums[3][256] = {};
    uint64_t used[4] = { 0, 0, 0, 0 };

    // The most pixels a window can hold; how many bins hold each count, so
    // that the largest count is kept up to date as pixels come and go.
    size_t windowSize = 0;
    for (const auto& list : rowOffsets)
        windowSize += list.size();
    // Indexed by a bin's pixel count, from 0 to windowSize.
    std::vector<int32_t> binsWithCount (windowSize + 2, 0);
    int32_t maxCount = 0;

    // weight / count for every count at every largest count, when the window
    // is small enough for the tables (the same floats as computed per bin).
    const bool tabled = windowSize <= 400;
    std::vector<float> weightTable, perCountTable;
    if (tabled)
    {
        weightTable.assign ((windowSize + 1) * (windowSize + 1), 0.0f);
        perCountTable.assign ((windowSize + 1) * (windowSize + 1), 0.0f);
        for (size_t m = 1; m <= windowSize; ++m)
            for (size_t c = 1; c <= m; ++c)
            {
                const float weight = weightOf ((float) c / (float) m);
                // One table row per largest count m, one column per bin count c. Row 0 and column
                // 0 stay 0 and are not read, because the lookup uses a largest count of at least 1
                // and visits only bins in use.
                weightTable[m * (windowSize + 1) + c] = weight;
                perCountTable[m * (windowSize + 1) + c] = weight / (float) c;
            }
    }

    const size_t rowCount = rowOffsets.size();
    std::vector<std::vector<int>> adds (rowCount), removes (rowCount);
    for (size_t k = 0; k < rowCount; ++k)
    {
        const std::vector<int>& list = rowOffsets[k];
        // A list of -2, 0, 1 has two runs: it adds at -2 and 1, the right ends, and removes at -2
        // and 0, the left ends.
        auto has = [&list] (int d) { return std::find (list.begin(), list.end(), d) != list.end(); };
        for (int d : list)
        {
            if (! has (d + 1))
                adds[k].push_back (d);
            if (! has (d - 1))
                removes[k].push_back (d);
        }
    }

    auto addPixel = [&] (const SxPixel* row, const uint8_t* lrow, int xx) {
        const int bin = lrow[xx];
        const SxPixel p = row[xx];
        const int32_t c = counts[bin]++;
        // The upper two bits of the bin choose the word and the lower six the bit: bin 130 is bit
        // 2 of word 2.
        if (c == 0)
            used[bin >> 6] |= (uint64_t) 1 << (bin & 63);
        // Entry 0 starts at 0 rather than at 256, so it drops below zero as bins fill. Only
        // entries for counts of 1 or more are ever tested.
        --binsWithCount[(size_t) c];
        ++binsWithCount[(size_t) c + 1];
        if (c + 1 > maxCount)
            maxCount = c + 1;
        sums[0][bin] += p.r;
        sums[1][bin] += p.g;
        sums[2][bin] += p.b;
    };
    auto removePixel = [&] (const SxPixel* row, const uint8_t* lrow, int xx) {
        const int bin = lrow[xx];
        const SxPixel p = row[xx];
        const int32_t c = counts[bin]--;
        if (c == 1)
            used[bin >> 6] &= ~((uint64_t) 1 << (bin & 63));
        --binsWithCount[(size_t) c];
        ++binsWithCount[(size_t) c - 1];
        // When the last bin at the largest count loses a pixel, that bin itself now holds c - 1,
        // so this is the new largest count and no search is needed. With bins of 7 and 5, removing
        // from the first gives 6.
        if (c == maxCount && binsWithCount[(size_t) c] == 0)
            maxCount = c - 1;
        sums[0][bin] -= p.r;
        sums[1][bin] -= p.g;
        sums[2][bin] -= p.b;
    };

    for (int y = 0; y < h; ++y)
    {
        SxPixel* out = image.getRow (y);
        // Rows outside the picture are left out, as are columns further down, so windows at the
        // border simply hold fewer pixels.
        const int y0 = std::max (0, y - r), y1 = std::min (h, y + r + 1);

        // The window of column 0, counted afresh.
        for (int yy = y0; yy < y1; ++yy)
        {
            const size_t rowStart = (size_t) yy * (size_t) w;
            for (int dx : rowOffsets[(size_t) (yy - y + r)])
                if (dx >= 0 && dx < w)
                    addPixel (source.pixels.data() + rowStart, source.luma.data() + rowStart, dx);
        }

        for (int x = 0; x < w; ++x)
        {
            if (x > 0)
                for (int yy = y0; yy < y1; ++yy)
                {
                    const size_t rowStart = (size_t) yy * (size_t) w;
                    const SxPixel* row = source.pixels.data() + rowStart;
                    const uint8_t* lrow = source.luma.data() + rowStart;
                    const size_t k = (size_t) (yy - y + r);
                    // Removing comes before adding within a row, so the counts never pass
                    // windowSize and stay inside binsWithCount and the tables. Removed pixels are
                    // named relative to the previous column, x - 1, and added ones relative to x.
                    for (int d : removes[k])
                    {
                        const int xx = x - 1 + d;
                        if (xx >= 0 && xx < w)
                            removePixel (row, lrow, xx);
                    }
                    for (int d : adds[k])
                    {
                        const int xx = x + d;
                        if (xx >= 0 && xx < w)
                            addPixel (row, lrow, xx);
                    }
                }

            // A window without any pixel has no bins in use; the colour then comes out as 0 for
            // red, green and blue.
            const int32_t most = std::max (maxCount, 1);
            float total = 0.000001f;
            float accR = 0.0f, accG = 0.0f, accB = 0.0f;
            const float maxF = (float) most;
            const float* weights = tabled ? weightTable.data() + (size_t) most * (windowSize + 1) : nullptr;
            const float* perCounts = tabled ? perCountTable.data() + (size_t) most * (windowSize + 1) : nullptr;
            // Clearing the lowest set bit on each pass visits the bins in ascending order, and the
            // loop test keeps __builtin_ctzll from being given 0, for which it is undefined. The
            // order matters because float sums depend on it.
            for (int word = 0; word < 4; ++word)
                for (uint64_t bits = used[word]; bits != 0; bits &= bits - 1)
                {
                    const int bin = word * 64 + __builtin_ctzll (bits);
                    const int32_t count = counts[bin];
                    float weight, perCount;
                    if (tabled)
                    {
                        weight = weights[count];
                        perCount = perCounts[count];
                    }
                    else
                    {
                        weight = weightOf ((float) count / maxF);
                        perCount = weight / (float) count;
                    }
                    total += weight;
                    accR += (float) sums[0][bin] * perCount;
                    accG += (float) sums[1][bin] * perCount;
                    accB += (float) sums[2][bin] * perCount;
                }

            // Only the three colours are written, so the pixel keeps its alpha.
            SxPixel& q = out[x];
            q.r = (uint8_t) std::clamp ((int) (accR / total), 0, 255);
            q.g = (uint8_t) std::clamp ((int) (accG / total), 0, 255);
            q.b = (uint8_t) std::clamp ((int) (accB / total), 0, 255);
        }

        // Empty the histogram for the next row.
        for (int word = 0; word < 4; ++word)
        {
            // Clearing the bins in use is enough: the sums are whole numbers, so a bin whose
            // pixels have all been removed is already back at exactly 0.
            for (uint64_t bits = used[word]; bits != 0; bits &= bits - 1)
            {
                const int bin = word * 64 + __builtin_ctzll (bits);
                counts[bin] = 0;
                sums[0][bin] = sums[1][bin] = sums[2][bin] = 0;
            }
            used[word] = 0;
        }
        std::fill (binsWithCount.begin(), binsWithCount.end(), 0);
        maxCount = 0;
    }
}
} // namespace

void oilPaintDisc (SxImageRgbaBytes& image, float size)
{
    // A size of 25.7 becomes 25 and then radius 12. Sizes below 2, negative ones included, give
    // radius 0, where the window is the pixel alone.
    const int r = std::max (0, (int) size) / 2;
    std::vector<int> squares ((size_t) r + 1);
    for (int i = 0; i <= r; ++i)
        squares[(size_t) i] = i * i;
    const int r2 = r * r;
    std::vector<std::vector<int>> rows ((size_t) (2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (squares[(size_t) std::abs (dx)] + squares[(size_t) std::abs (dy)] <= r2)
                rows[(size_t) (dy + r)].push_back (dx);
    oilPaintWindow (image, r, rows);
}

void oilPaintRows (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    // Because 2r is at most s, the brush lookups below stay inside the side x side mask. Size 10
    // gives r = 5 and side 11, so indices 0 to 10, with the pixel itself at (5, 5).
    const int s = std::max (0, (int) size);
    const int r = s / 2;
    const int side = s + 1;

    SxImageAlphaByte scaled (side, side);
    if (! mask.isNull() && mask.width > 0 && mask.height > 0)
        scaled.blitScaled (mask, SxFloatRect (0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1)),
                           SxFloatRect (0.0f, 0.0f, (float) (side - 1), (float) (side - 1)), 1);

    const uint8_t* brush = scaled.data;
    std::vector<std::vector<int>> rows ((size_t) (2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (brush[(size_t) (dy + r) * (size_t) side + (size_t) (dx + r)] >= 128)
                rows[(size_t) (dy + r)].push_back (dx);
    oilPaintWindow (image, r, rows);
}

// Only the pointers are kept, so the band and the mask must outlive the run. oilPaint ensures this
// by declaring the worker in an inner scope, after both.
WeightedMaskThread::WeightedMaskThread (SxImageRgbaBytes* bandToRender, const SxImageAlphaByte* brushMask, float brushSize)
    : juce::Thread ("WeightedMaskThread"), band (bandToRender), mask (brushMask), size (brushSize)
{
}

WeightedMaskThread::~WeightedMaskThread()
{
    // A running worker writes into its band: never leave it behind.
    stopThread (-1);
}

// Does not poll for an exit request, so stopping the thread waits until the whole band is painted.
// It may also be called directly on the caller's thread.
void WeightedMaskThread::run()
{
    oilPaintRows (*band, *mask, size);
}

void oilPaint (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, float size)
{
    const int w = image.width;
    const int h = image.height;
    const int half = h / 2;
    const int m = std::max (0, (int) size);

    // Requiring m < half keeps both bands inside the picture: the lower one starts at row half -
    // m, the upper one ends before row half + m.
    if (image.isNull() || getNumCpusCached() < 2 || m >= half)
    {
        oilPaintRows (image, mask, size);
        return;
    }

    const size_t rowBytes = (size_t) w * 4;
    auto rowOf = [rowBytes] (SxImageRgbaBytes& im, int y) { return (uint8_t*) im.data + (size_t) y * rowBytes; };

    // With h = 100 and size 20 the upper band holds rows 0 to 69 and the lower one rows 30 to 99.
    // Windows reach 10 rows, so those of the rows kept, 0 to 49 and 50 to 99, see the same pixels
    // as in the whole picture; only rows thrown away feel the cut.
    SxImageRgbaBytes top (w, half + m);
    SxImageRgbaBytes bottom (w, h - half + m);
    if (top.isNull() || bottom.isNull())
    {
        oilPaintRows (image, mask, size);
        return;
    }

    std::memcpy (rowOf (top, 0), rowOf (image, 0), rowBytes * (size_t) (half + m));
    std::memcpy (rowOf (bottom, 0), rowOf (image, half - m), rowBytes * (size_t) (h - half + m));

    // The worker gets a mask object of its own while this thread goes on using the caller's.
    SxImageAlphaByte maskCopy (mask);
    {
        WeightedMaskThread worker (&top, &maskCopy, size);
        const bool started = worker.startThread();

        oilPaintRows (bottom, mask, size);

        // Both bands must be finished before the copy back. If the thread could not start, its
        // band is painted here instead.
        if (started)
            worker.waitForThreadToExit (-1);
        else
            worker.run();
    }

    std::memcpy (rowOf (image, 0), rowOf (top, 0), rowBytes * (size_t) half);
    // The lower band's first m rows are overlap, so its row m is the picture's row half.
    std::memcpy (rowOf (image, half), rowOf (bottom, m), rowBytes * (size_t) (h - half));
}
