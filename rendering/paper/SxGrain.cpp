/*
 * Builds grey value-noise grain and applies it to colour pictures and masks, alongside helpers
 * that draw scaled pictures, draw a colour through a mask and scatter pixels. The noise walk lives
 * in fillGrainRows; generateGrain reaches it through generateGrainInBands, which hands each half
 * of the image to generateGrainRows as a view of its rows. Grain value 127 means no change, and
 * the functions that apply grain subtract it before adding. The scatter functions reseed and then
 * consume the shared random generator, so their draw order is part of the result.
 */
#include "rendering/paper/SxGrain.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"
#include "rendering/filters/SxBlur.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Fills rowCount rows of width bytes (rows `stride` bytes apart) as the band
// of the grain starting at firstRow. The octave steps and weights come from
// the noise; the lattice walk is our own: per octave the row hashes are taken
// once per row and the left corners are carried along the row, so each pixel
// costs two hashes per octave.
void fillGrainRows (uint8_t* rows, int width, int rowCount, int stride, const SxOctaveNoise& noise,
                    float size, float scale, int seed, float firstRow)
{
    if (rows == nullptr || width <= 0 || rowCount <= 0)
        return;
    const int octaves = std::clamp ((int) noise.octaveCount, 0, SxOctaveNoise::maxOctaves);
    // Lattice cell edge in pixels: size 15 and scale 2 give a cell of 2, so with an octave step of
    // 1 the lattice column changes every 2 pixels. A larger cell means coarser grain.
    const float cell = size / SxGrainNoise::cellDivisor * scale;
    const int s = seed;

    // A damaged size or scale (no cell, or cells so small that the lattice
    // coordinates leave the integer range) gives neutral grain.
    float largestStep = 0.0f;
    for (int j = 0; j < octaves; ++j)
        largestStep = std::max (largestStep, std::abs (noise.steps[j]));
    // Bounds the farthest lattice coordinate before anything is converted to int: 1000 columns
    // with a step of 1 and a cell of 2 reach 500. The limit of 1e9 stays below the 32-bit integer
    // range.
    const double reach = (double) std::max ((float) width, std::abs (firstRow) + (float) rowCount) * (double) largestStep / (double) cell;
    // The comparisons are written negated so that a NaN, which fails every comparison, also ends
    // up here.
    if (! (cell > 0.0f) || ! std::isfinite (cell) || ! (reach < 1.0e9) || ! std::isfinite (firstRow))
    {
        // Filled row by row, so bytes between width and stride keep their contents.
        for (int i = 0; i < rowCount; ++i)
            std::memset (rows + (size_t) i * (size_t) stride, 127, (size_t) width);
        return;
    }

    // Per octave and column: the lattice column, its smoothstep weight and
    // whether the next column enters a new cell. These depend on the column only.
    std::vector<int32_t> cellX ((size_t) octaves * (size_t) width);
    std::vector<double> smoothX ((size_t) octaves * (size_t) width);
    std::vector<uint8_t> advance ((size_t) octaves * (size_t) width);
    for (int j = 0; j < octaves; ++j)
    {
        const float t = noise.steps[j];
        for (int k = 0; k < width; ++k)
        {
            // Evaluated in float and only then widened. The advance flag below uses the same float
            // expression for k + 1, so it agrees with the lattice column the next pixel gets.
            const double u = (double) ((float) k * t / cell);
            const int cx = sxTruncToInt (u);
            const double fx = u - cx;
            const size_t i = (size_t) j * (size_t) width + (size_t) k;
            cellX[i] = cx;
            // Smoothstep weight: fx = 0.25 gives 0.0625 x 2.5 = 0.15625. Its slope is zero at both
            // cell edges, which hides the lattice lines.
            smoothX[i] = fx * fx * (3.0 - 2.0 * fx);
            advance[i] = sxTruncToInt ((float) (k + 1) * t / cell) > cx ? 1 : 0;
        }
    }

    std::vector<int32_t> acc ((size_t) width);
    for (int i = 0; i < rowCount; ++i)
    {
        std::fill (acc.begin(), acc.end(), 0);
        for (int j = 0; j < octaves; ++j)
        {
            const float t = noise.steps[j];
            const double w = (double) noise.weights[j];
            // firstRow is added before scaling, so row 0 of a band starting at 100 gets the same
            // coordinate as row 100 of the whole image. That is what lets separately filled bands
            // join without a seam.
            const double v = (double) (((float) i + firstRow) * t / cell);
            const int cy = sxTruncToInt (v);
            const double fy = v - cy;
            // The seed enters twice: as an argument of the hash and as a float addend. Floats hold
            // integers exactly only up to 2^24, so an all-integer sum would give different grain
            // for large seeds.
            const int row0 = sxTruncToInt ((float) latticeHash16 ((uint32_t) cy, (uint32_t) s) + (float) seed);
            const int row1 = sxTruncToInt ((float) latticeHash16 ((uint32_t) cy + 1u, (uint32_t) s) + (float) seed);
            // Column 0 of the picture lies in lattice column 0, so each row starts with that
            // column's corners: A on the upper lattice row, C on the lower.
            int A = (int) latticeHash16 (0u, (uint32_t) row0);
            int C = (int) latticeHash16 (0u, (uint32_t) row1);
            const double sy = fy * fy * (3.0 - 2.0 * fy);

            const int32_t* cxs = cellX.data() + (size_t) j * (size_t) width;
            const double* sxs = smoothX.data() + (size_t) j * (size_t) width;
            const uint8_t* adv = advance.data() + (size_t) j * (size_t) width;
            for (int k = 0; k < width; ++k)
            {
                const uint32_t next = (uint32_t) cxs[k] + 1u;
                const int I = (int) latticeHash16 (next, (uint32_t) row0);
                const int J = (int) latticeHash16 (next, (uint32_t) row1);
                const double sx = sxs[k];
                const int top = (int) (A + (I - A) * sx);
                const int bottom = (int) (C + (J - C) * sx);
                // Blends across the cell first, then down it, and drops the fraction after each
                // octave: 1000 plus 10001 x 0.3 is kept as 4000. Summing in floating point instead
                // would change output bytes.
                acc[(size_t) k] = (int32_t) ((double) (float) acc[(size_t) k] + (top + (bottom - top) * sy) * w);
                if (adv[k])
                {
                    // The right corners become the left corners of the next cell, which saves
                    // hashing them again. They match the new left column when the lattice column
                    // has grown by one.
                    A = I;
                    C = J;
                }
            }
        }
        uint8_t* out = rows + (size_t) i * (size_t) stride;
        // Dividing by 257 maps 0..65535 onto 0..255, and the midpoint 32768 becomes 127, the
        // neutral grain value. The clamp catches sums outside that range.
        for (int k = 0; k < width; ++k)
            out[k] = (uint8_t) std::clamp ((int) ((double) acc[(size_t) k] / 257.0), 0, 255);
    }
}


// An empty mask pointed at rows of another mask's buffer; it gives the rows
// back before it is destroyed, so it never frees them.
struct RowView
{
    RowView (SxImageAlphaByte& target, int firstRow, int rowCount)
    {
        view = sxMakeRef<SxImageAlphaByte>();
        // Borrows the target's memory, where rows follow each other without padding, so the
        // target's buffer must outlive the view. A count of zero or less gives an empty view.
        view->data = rowCount > 0 ? target.data + (size_t) firstRow * (size_t) target.width : nullptr;
        view->width = rowCount > 0 ? target.width : 0;
        view->height = std::max (rowCount, 0);
    }
    ~RowView()
    {
        // The destructor body runs before the member reference is released, so the mask no longer
        // points at the borrowed rows by the time it can be destroyed.
        view->data = nullptr;
        view->width = 0;
        view->height = 0;
    }
    SxRef<SxImageAlphaByte> view;
};

inline uint8_t clampByte (int v) { return (uint8_t) std::clamp (v, 0, 255); }

// dst becomes a copy of src (over their shared size), then every source
// pixel is moved by up to spread / 2 in each direction, two shared random
// numbers per pixel, row by row. src and dst may be the same picture.
template <typename Image>
void scatterPixels (const Image* src, Image* dst, float spread, int seed)
{
    if (src == nullptr || dst == nullptr || src->data == nullptr || dst->data == nullptr)
        return;
    SxRef<Image> copy;
    if (src == dst)
    {
        // Scattering writes ahead of the read position, so working in place would pick up pixels
        // that had already been moved.
        copy = sxMakeRef<Image> (*src);
        src = copy.get();
    }
    const int w = std::min (src->width, dst->width), h = std::min (src->height, dst->height);
    for (int y = 0; y < h; ++y)
        std::memcpy (dst->data + (size_t) y * (size_t) dst->width, src->data + (size_t) y * (size_t) src->width, (size_t) w * sizeof (*dst->data));
    // Restarts the generator that other users of the shared random numbers also draw from; the
    // same seed repeats the same scatter.
    seedSharedRandom (seed);
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x)
        {
            // Both numbers are drawn before the bounds test, even for pixels that land outside.
            // Skipping them there would shift the sequence for every later pixel.
            const float p = nextSharedRandom();
            const float q = nextSharedRandom();
            // With spread 8 and p = 0.75, a pixel at x = 20 moves to 6 + 20 - 4 = 22.
            const int tx = sxTruncToInt (p * spread + (float) x - spread * 0.5f);
            const int ty = sxTruncToInt (q * spread + (float) y - spread * 0.5f);
            // When several pixels land on one spot the last in row order wins; spots nothing lands
            // on keep the plain copy made above.
            if (tx >= 0 && ty >= 0 && tx < dst->width && ty < dst->height)
                dst->data[(size_t) ty * (size_t) dst->width + (size_t) tx] = src->data[(size_t) y * (size_t) src->width + (size_t) x];
        }
}
} // namespace

SxOctaveNoise SxGrainNoise::make (int seed)
{
    SxOctaveNoise noise;
    noise.init (seed);
    noise.setScale (noiseScale);
    noise.setSize (noiseSize);
    noise.setOctaves (octaves);
    noise.setPersistence (persistence);
    return noise;
}

//==============================================================================
void SxImageAlphaByte::generateGrainRows (float size, float scale, int seed, float firstRow)
{
    // Each call builds its own noise from the seed, so bands on different threads share no noise
    // object, yet they rely on equal seeds giving equal steps and weights.
    fillGrainRows (data, width, height, width, SxGrainNoise::make (seed), size, scale, seed, firstRow);
}

void SxImageAlphaByte::generateGrain (float size, float scale, int seed)
{
    // Passes an empty cancel check and ignores the result.
    generateGrainInBands (*this, size, scale, seed, {});
}

bool generateGrainInBands (SxImageAlphaByte& image, float size, float scale, int seed, const SxCancelCheck& cancel)
{
    // An empty image counts as finished; false is left to mean that the work was stopped.
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return true;

    // The top half on another thread, the bottom half here: each half fills
    // a view of its own rows.
    SxRowBandOptions options;
    // Held by address, so the caller's check has to stay alive until the bands have run.
    options.cancel = &cancel;
    options.name = "GenerateGrainThread";
    return runRowBands (
        computeHalfBands (image.height),
        [&] (int top, int bottom) {
            // Band bounds are inclusive: rows 50 to 99 make a view of 50 rows. Passing top as the
            // first row then keeps the view's row 0 at its true place in the grain.
            RowView rows (image, top, bottom - top + 1);
            rows.view->generateGrainRows (size, scale, seed, (float) top);
        },
        options);
}

void applyGrain (SxImageRgbaBytes& target, SxImageAlphaByte* grain, float size, float scale, int seed, float amount,
                 const SxFloatRect* rect)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0)
        return;
    // Owns generated grain until the function returns, while grain only borrows it. When the
    // caller supplies grain, size, scale and seed have no effect.
    SxRef<SxImageAlphaByte> made;
    if (grain == nullptr)
    {
        made = sxMakeRef<SxImageAlphaByte> (target.width, target.height);
        made->generateGrain (size, scale, seed);
        grain = made.get();
    }
    applyGrainInWindow (target, *grain, 0, 0, amount, rect);
}

void applyGrainInWindow (SxImageRgbaBytes& target, const SxImageAlphaByte& grain, int grainX, int grainY,
                         float amount, const SxFloatRect* rect)
{
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || grain.data == nullptr)
        return;

    // Edges are inclusive, so a picture 100 wide ends at 99, and the loops below compare with <=.
    SxFloatRect area (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1));
    if (rect != nullptr)
    {
        SxFloatRect r = *rect;
        r.clipTo (area);
        area = r;
    }
    // The grain may cover less than the picture: read only inside it.
    area.left = std::max (area.left, (float) grainX);
    area.top = std::max (area.top, (float) grainY);
    // A grain 50 wide placed at 10 ends at column 59. If grain and area do not overlap, an end
    // falls before its start and the loops do nothing.
    area.right = std::min (area.right, (float) (grainX + grain.width - 1));
    area.bottom = std::min (area.bottom, (float) (grainY + grain.height - 1));

    for (int y = sxTruncToInt (area.top); (float) y <= area.bottom; ++y)
    {
        const uint8_t* g = grain.data + (size_t) (y - grainY) * (size_t) grain.width;
        SxPixel* p = target.data + (size_t) y * (size_t) target.width;
        for (int x = sxTruncToInt (area.left); (float) x <= area.right; ++x)
        {
            // Grain 227 at amount 0.5 adds 50 and grain 127 adds 0. One offset serves all three
            // channels, so the grain changes brightness rather than adding coloured specks.
            const float d = (float) ((int) g[x - grainX] - 127) * amount;
            SxPixel& px = p[x];
            px.r = clampByte (sxTruncToInt ((float) px.r + d));
            px.g = clampByte (sxTruncToInt ((float) px.g + d));
            px.b = clampByte (sxTruncToInt ((float) px.b + d));
        }
    }
}

//==============================================================================
void generateGrainSingleThread (SxImageAlphaByte* image, float size, float scale, int octaves, float persistence, int seed)
{
    if (image == nullptr || image->data == nullptr)
        return;
    SxOctaveNoise noise;
    noise.init (seed);
    noise.setScale (20.0f);
    noise.setSize (10.0f);
    noise.setOctaves (std::clamp (octaves, 0, SxOctaveNoise::maxOctaves));
    noise.setPersistence (persistence);
    // Fills the whole height from row 0 on the calling thread, with no cancel check. Empty sizes
    // are turned away inside fillGrainRows.
    fillGrainRows (image->data, image->width, image->height, image->width, noise, size, scale, seed, 0.0f);
}

void addGrainToPixel (SxPixel& pixel, uint8_t grain, float mix)
{
    addGrainToPixelRgb (pixel, grain, grain, grain, mix);
}

void addGrainToPixelRgb (SxPixel& pixel, uint8_t grainR, uint8_t grainG, uint8_t grainB, float mix)
{
    // Kept because the blend at the end needs the untouched colour: mix 1 keeps the full grain,
    // mix 0 returns to this value.
    const SxPixel before = pixel;
    // The bytes are promoted to int, so the sum may leave the byte range before clamping: 200 +
    // 227 - 127 = 300 becomes 255.
    pixel.r = clampByte (pixel.r + grainR - 127);
    pixel.g = clampByte (pixel.g + grainG - 127);
    pixel.b = clampByte (pixel.b + grainB - 127);
    blendPixelTowards (pixel, before.toWord(), 1.0f - mix);
}

void applyGrainAlpha (SxImageAlphaByte* image, const SxImageAlphaByte* grain, float size, float scale, int seed, float amount)
{
    if (image == nullptr || image->data == nullptr)
        return;
    SxRef<SxImageAlphaByte> made;
    if (grain == nullptr)
    {
        made = sxMakeRef<SxImageAlphaByte> (image->width, image->height);
        made->generateGrain (size, scale, seed);
        // Only grain generated here is softened, in place and in proportion to scale; grain from
        // the caller is used as it is.
        interpolatedBlurAlpha (made.get(), made.get(), scale * 1.5f);
        grain = made.get();
    }
    if (grain->data == nullptr)
        return;
    // Weight of the old value in 256ths: amount 1 gives 0, amount 0.5 gives 128 and amount 0 gives
    // 256.
    const int o = sxTruncToInt ((1.0f - amount) * 256.0f);
    const int w = std::min (image->width, grain->width), h = std::min (image->height, grain->height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t& v = image->data[(size_t) y * (size_t) image->width + (size_t) x];
            const int m = std::clamp ((int) v + (int) grain->data[(size_t) y * (size_t) grain->width + (size_t) x] - 127, 0, 255);
            // Weighted mean of m and v in integers, negated around the shift so that exact halves
            // round down. With v = 100, grain 168 and amount 0.5, m is 141 and the mean 120.5 is
            // stored as 120.
            v = clampByte (-((m * (o - 256) - o * (int) v + 128) >> 8));
        }
}

void drawImageScaledAt (SxImageRgbaBytes* dst, const SxImageRgbaBytes* src, float x, float y, int width, int height)
{
    if (dst == nullptr || src == nullptr || dst->data == nullptr || src->data == nullptr || width <= 0 || height <= 0)
        return;
    const int x0 = sxTruncToInt (x), y0 = sxTruncToInt (y);
    const bool same = width == src->width && height == src->height;
    for (int j = 0; j < height; ++j)
    {
        const int dy = y0 + j;
        if (dy < 0 || dy >= dst->height) continue;
        // Source rows covered by this destination row (at least one).
        const int sy0 = (int) ((int64_t) j * src->height / height);
        const int sy1 = std::max (sy0 + 1, (int) ((int64_t) (j + 1) * src->height / height));
        for (int i = 0; i < width; ++i)
        {
            const int dx = x0 + i;
            if (dx < 0 || dx >= dst->width) continue;
            uint32_t word;
            if (same)
                word = src->data[(size_t) j * (size_t) src->width + (size_t) i].toWord();
            else
            {
                const int sx0 = (int) ((int64_t) i * src->width / width);
                const int sx1 = std::max (sx0 + 1, (int) ((int64_t) (i + 1) * src->width / width));
                uint64_t sum[4] = { 0, 0, 0, 0 }, n = 0;
                for (int sy = sy0; sy < std::min (sy1, src->height); ++sy)
                    for (int sx = sx0; sx < std::min (sx1, src->width); ++sx)
                    {
                        const SxPixel& p = src->data[(size_t) sy * (size_t) src->width + (size_t) sx];
                        sum[0] += p.a; sum[1] += p.r; sum[2] += p.g; sum[3] += p.b;
                        ++n;
                    }
                // Reached when the source has no columns or rows; skipping avoids a division by
                // zero.
                if (n == 0) continue;
                word = SxPixel::makeWord ((uint8_t) (sum[0] / n), (uint8_t) (sum[1] / n), (uint8_t) (sum[2] / n), (uint8_t) (sum[3] / n));
            }
            compositePixelOver (dst->data[(size_t) dy * (size_t) dst->width + (size_t) dx], word);
        }
    }
}

void drawColourThroughMask (SxImageRgbaBytes* dst, uint32_t colour, const SxImageAlphaByte* mask, float x, float y, int width, int height)
{
    if (dst == nullptr || mask == nullptr || dst->data == nullptr || mask->data == nullptr || width <= 0 || height <= 0)
        return;
    SxRef<SxImageAlphaByte> scaled;
    const SxImageAlphaByte* m = mask;
    if (mask->width != width || mask->height != height)
    {
        // Resizes a copy, since the caller's mask must stay unchanged.
        scaled = sxMakeRef<SxImageAlphaByte> (*mask);
        // The mode depends on width alone, so a mask that shrinks only in height is resized with
        // 1.
        scaled->resize (width, height, width < mask->width ? 3 : 1);
        m = scaled.get();
        // The loop below indexes rows by width, so a resize that did not give exactly this size
        // draws nothing.
        if (m->data == nullptr || m->width != width || m->height != height)
            return;
    }
    const SxPixel c = SxPixel::fromWord (colour);
    const int x0 = sxTruncToInt (x), y0 = sxTruncToInt (y);
    for (int j = 0; j < height; ++j)
    {
        const int dy = y0 + j;
        if (dy < 0 || dy >= dst->height) continue;
        for (int i = 0; i < width; ++i)
        {
            const int dx = x0 + i;
            if (dx < 0 || dx >= dst->width) continue;
            // The mask scales only the alpha: 128 x 128 / 255 gives 64, and the colour channels
            // pass through unchanged.
            const int a = c.a * m->data[(size_t) j * (size_t) width + (size_t) i] / 255;
            compositePixelOver (dst->data[(size_t) dy * (size_t) dst->width + (size_t) dx], SxPixel::makeWord ((uint8_t) a, c.r, c.g, c.b));
        }
    }
}

void scatterPixelsRgba (const SxImageRgbaBytes* src, SxImageRgbaBytes* dst, float spread, int seed)
{
    scatterPixels (src, dst, spread, seed);
}

void scatterPixelsAlpha (const SxImageAlphaByte* src, SxImageAlphaByte* dst, float spread, int seed)
{
    // The draws depend only on the source size and the seed, so a mask scattered with the same
    // size, spread and seed as a picture moves in step with it.
    scatterPixels (src, dst, spread, seed);
}
