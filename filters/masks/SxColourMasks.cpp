/*
 * Builds grey selection masks from colour pictures and noise, and reshapes existing masks in
 * place. The picture-based selectors walk the area that picture and mask share, measure a pixel by
 * channel difference, by hue or in Lab, and store a value on a match. Two of them fill the whole
 * mask with a background first; the others leave unmatched bytes alone, so repeated calls add up.
 * The tone weights at the end touch no mask and turn one colour word into a factor of 0..1.
 */
#include "filters/masks/SxColourMasks.h"

#include "core/images/SxPixelHelpers.h"
#include "filters/SxFilterBytes.h"
#include "filters/colour/SxColourSpaces.h"
#include "filters/masks/SxLocalContrastMasks.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The columns and rows a colour picture and its mask share.
inline int sharedWidth (const SxImageRgbaBytes& image, const SxImageAlphaByte& mask) noexcept
{
    return std::min (image.width, mask.width);
}

inline int sharedHeight (const SxImageRgbaBytes& image, const SxImageAlphaByte& mask) noexcept
{
    return std::min (image.height, mask.height);
}

void fillMask (SxImageAlphaByte& mask, uint8_t value)
{
    if (! mask.isNull())
        std::memset (mask.data, value, (size_t) mask.width * (size_t) mask.height);
}

// The hue (0..359) and saturation (0..255) of a colour's R, G, B.
inline void hueAndSaturation (int r, int g, int b, int& hue, int& saturation) noexcept
{
    rgbToHsvInPlace (r, g, b);
    hue = r;
    saturation = g;
}

// Distance of two hues on the 360-degree circle, given their difference. For hues 350 and 10 the
// difference is 340, and |340 - 360| = 20 is the smallest of the three.
inline int circularDistance (int e) noexcept
{
    return std::min (std::abs (e), std::min (std::abs (e - 360), std::abs (e + 360)));
}

struct Lab
{
    float l = 0.0f, a = 0.0f, b = 0.0f;
};

inline Lab labOf (int r, int g, int b) noexcept
{
    float x, y, z;
    rgbToXyz (&x, &y, &z, (float) r / 255.0f, (float) g / 255.0f, (float) b / 255.0f);
    Lab lab;
    xyzToLab (&lab.l, &lab.a, &lab.b, x, y, z);
    return lab;
}

inline float labDistance (const Lab& p, const Lab& q) noexcept
{
    const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt (dl * dl + da * da + db * db);
}

// Has zero slope at both ends; 0.25 gives 0.156. t is not clamped, so callers must pass 0..1.
inline float smoothStep (float t) noexcept
{
    return (3.0f - 2.0f * t) * t * t;
}
} // namespace

//==============================================================================
void SxImageAlphaByte::applyLocalContrastMask (SxImageAlphaByte& dst, float radius, float, float, float gamma) const
{
    localContrastMask (dst, radius, gamma);
}

void SxImageAlphaByte::fade (float amount)
{
    const float keep = 1.0f - amount;
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
        data[i] = truncToByte ((float) data[i] * keep);
}

// Reduces the mask to two levels. The band is half open: low belongs to it and high does not, so
// high must be 256 to take in bytes of 255.
void SxImageAlphaByte::thresholdBand (int low, int high, uint8_t value)
{
    const uint8_t outside = (uint8_t) (255 - value);
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
        data[i] = (data[i] < low || data[i] >= high) ? outside : value;
}

void SxImageAlphaByte::noisyFalloff (int low, int high)
{
    // The share 1 - b / (high - low) of each byte; with high equal to low the
    // falloff is a step: 0 keeps everything, anything above drops out.
    const int range = high - low;
    const size_t n = (size_t) width * (size_t) height;

    for (size_t i = 0; i < n; ++i)
    {
        const int b = data[i];
        float x;
        if (range == 0)
            x = b == 0 ? 1.0f : 0.0f;
        else
            x = std::min (std::max (1.0f - (float) b / (float) range, 0.0f), 1.0f);

        const float r = systemRandom();
        // Keeps low bytes near full: b = 50 with a range of 100 gives x = 0.5 and eased = 0.75,
        // about 191 before the noise. An r of 0.5 adds no noise.
        const float eased = 1.0f - (1.0f - x) * (1.0f - x);
        data[i] = truncToByte ((r - 0.5f) * 3.0f + eased * 255.0f);
    }
}

//==============================================================================
void blurDifferenceMask (const SxImageAlphaByte& source, SxImageAlphaByte& output, float radius)
{
    if (source.isNull() || output.isNull() || source.width != output.width || source.height != output.height)
        return;

    // The radius is truncated before it is limited. From 20 upwards both blurs use 20, so their
    // difference is 0 throughout.
    auto limited = [] (float r) { return (float) std::clamp ((int) r, 1, 20); };

    // Both blurs run in place on copies, and output is written only after they are done, so source
    // and output may be the same mask.
    SxRef<SxImageAlphaByte> strong = sxMakeRef<SxImageAlphaByte> (source);
    SxRef<SxImageAlphaByte> light = sxMakeRef<SxImageAlphaByte> (source);
    gaussianBlurAlpha (strong.get(), limited (radius + 2.0f));
    gaussianBlurAlpha (light.get(), limited (radius));

    const size_t n = (size_t) source.width * (size_t) source.height;
    int largest = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const int d = std::max (0, (int) light->data[i] - (int) strong->data[i]);
        output.data[i] = (uint8_t) d;
        largest = std::max (largest, d);
    }

    // A mask without response stays at 0, and the test avoids a division by 0. With a largest
    // response of 51 the stretch is 5, so 10 becomes 50.
    if (largest > 0)
    {
        const float stretch = 255.0f / (float) largest;
        for (size_t i = 0; i < n; ++i)
            output.data[i] = truncToByte ((float) output.data[i] * stretch);
    }
}

void maskByColourDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, uint32_t colour, int threshold,
                           uint8_t value)
{
    // The fill covers the whole mask, so bytes beyond the picture's area also end up as 255 -
    // value.
    fillMask (mask, (uint8_t) (255 - value));

    const SxPixel c = SxPixel::fromWord (colour);
    const int w = sharedWidth (image, mask), h = sharedHeight (image, mask);

    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = image.getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < w; ++x)
        {
            const int d = std::max (std::abs (row[x].r - c.r), std::max (std::abs (row[x].g - c.g), std::abs (row[x].b - c.b)));
            if (d < threshold)
                m[x] = value;
        }
    }
}

// Leaves bytes that do not match alone, so the caller prepares the background and can join several
// hues by calling again.
void SxImageRgbaBytes::maskByHue (SxImageAlphaByte& mask, int hue, int tolerance, uint8_t value) const
{
    const int w = sharedWidth (*this, mask), h = sharedHeight (*this, mask);

    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < w; ++x)
        {
            int ph, ps;
            hueAndSaturation (row[x].r, row[x].g, row[x].b, ph, ps);
            const int e = ph - hue;
            // The two shifted tests handle the wrap at 360: hue 355 against hue 2 gives 353, and
            // 353 - 360 = -7.
            const bool near = std::abs (e) < tolerance || std::abs (e - 360) < tolerance || std::abs (e + 360) < tolerance;
            if (near && ps > 50)
                m[x] = value;
        }
    }
}

// Joins the matches of the listed colours: a pixel set for one is not cleared by the next, so the
// order of the list does not matter.
void maskByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                        float limit)
{
    const int w = sharedWidth (image, mask), h = sharedHeight (image, mask);

    for (uint32_t colour : colours)
    {
        const SxPixel c = SxPixel::fromWord (colour);
        const Lab target = labOf (c.r, c.g, c.b);

        for (int y = 0; y < h; ++y)
        {
            const SxPixel* row = image.getRow (y);
            uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

            for (int x = 0; x < w; ++x)
                if (limit > labDistance (labOf (row[x].r, row[x].g, row[x].b), target))
                    m[x] = 255;
        }
    }
}

// Takes pixels already in Lab, so only the listed colours go through labOf. The picture must use
// the same Lab scale as labOf for the limit to hold.
void maskByLabDistanceFloat (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                             float limit)
{
    const int w = std::min (lab.width, mask.width), h = std::min (lab.height, mask.height);

    for (uint32_t colour : colours)
    {
        const SxPixel c = SxPixel::fromWord (colour);
        const Lab target = labOf (c.r, c.g, c.b);

        for (int y = 0; y < h; ++y)
        {
            const SxImageRgbaFloat::Pixel* row = lab.data + (size_t) y * (size_t) lab.width;
            uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

            // Alpha, L, a, b in the fields r, g, b, a.
            for (int x = 0; x < w; ++x)
                if (limit > labDistance ({ row[x].g, row[x].b, row[x].a }, target))
                    m[x] = 255;
        }
    }
}

void maskByHueList (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::vector<uint32_t> colours,
                    int tolerance, int brightnessLimit, int value)
{
    const uint8_t v = (uint8_t) (value & 0xff);
    fillMask (mask, (uint8_t) (255 - v));

    // The hues are worked out once, before the pixel loop. Saturation is not tested here, so
    // unlike in maskByHue greys take part with whatever hue the conversion gives them.
    std::vector<int> hues;
    for (uint32_t colour : colours)
    {
        const SxPixel c = SxPixel::fromWord (colour);
        int hh, ss;
        hueAndSaturation (c.r, c.g, c.b, hh, ss);
        hues.push_back (hh);
    }

    const int w = sharedWidth (image, mask), h = sharedHeight (image, mask);
    // The limit is a whole number while the mean lies in 0..1: 0 or less lets nothing through, 1
    // stops only pure white, and 2 or more lets every pixel through.
    const float limit = (float) brightnessLimit;

    for (int y = 0; y < h; ++y)
    {
        const SxPixel* row = image.getRow (y);
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < w; ++x)
        {
            int ph, ps;
            hueAndSaturation (row[x].r, row[x].g, row[x].b, ph, ps);
            if (! (limit > meanBrightness (row[x].toWord())))
                continue;

            for (int colourHue : hues)
                if (circularDistance (ph - colourHue) < tolerance)
                {
                    m[x] = v;
                    break;
                }
        }
    }
}

void fillNoiseMask (SxImageAlphaByte& mask, int seed, float scale, float size, float octaves, float scaleFactor)
{
    SxOctaveNoise noise;
    noise.init (seed);
    noise.setScale (scale * scaleFactor);
    noise.setSize (size);
    noise.setOctaves ((int) octaves);

    for (int y = 0; y < mask.height; ++y)
    {
        uint8_t* m = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < mask.width; ++x)
            m[x] = truncToByte (noise.getValue ((float) x, (float) y) * 255.0f);
    }
}

// Finds edges in the reference, where a full pixel meets one that is not full, and clears inward
// from there for half a noise-driven width. It writes nothing but zeros, so a separate output
// keeps its own bytes elsewhere and must be filled beforehand. The four passes share the latest
// width, which makes their order part of the result.
void roughenMaskEdges (const SxImageAlphaByte& referenceIn, SxImageAlphaByte& output, int period, int seed,
                       double amplitude)
{
    if (referenceIn.isNull() || output.isNull())
        return;

    // The decisions always read the unchanged reference.
    SxRef<SxImageAlphaByte> copy;
    const SxImageAlphaByte* reference = &referenceIn;
    if (reference == &output)
    {
        copy = sxMakeRef<SxImageAlphaByte> (referenceIn);
        reference = copy.get();
    }

    const int W = output.width, H = output.height;
    const float step = (float) std::max (1, period);

    SxOctaveNoise noise;
    noise.init (seed);
    auto widthAt = [&] (int x, int y) { return (double) noise.getValue ((float) x / step, (float) y / step) * amplitude; };

    // A pixel outside the reference is not full.
    auto full = [reference] (int x, int y)
    {
        return x >= 0 && y >= 0 && x < reference->width && y < reference->height
            && reference->data[(size_t) y * (size_t) reference->width + (size_t) x] == 255;
    };
    // The probe of the vertical passes, a width away; past the mask it is not full.
    auto fullAtRow = [&full] (int x, double row)
    {
        // The limits are tested before the cast, because converting a double outside the int range
        // is undefined. A row of -0.5 passes and truncates to row 0.
        return row > -1.0 && row < 1.0e9 && full (x, (int) row);
    };
    auto clear = [&output] (int x, int y) { output.data[(size_t) y * (size_t) output.width + (size_t) x] = 0; };

    // The width of the latest edge carries over into the following rows and passes, whose loop
    // bounds read it. With W = 100 and w = 6 the first pass looks no further than column 94.
    double w = 0.0;

    // Left to right: runs that begin at column 2 or later.
    for (int y = 0; y < H; ++y)
        for (int x = 2; (double) x <= (double) W - w; ++x)
            if (full (x, y) && ! full (x - 1, y))
            {
                w = widthAt (x, y);
                // Half the width is cleared: w = 6 clears x, x + 1 and x + 2. The second test
                // wants twice the offset to fit in the row, so an edge at W - 3 loses two pixels,
                // and it blocks the write when x equals W. A width of 0 or less clears nothing.
                for (int k = 0; (double) k < w / 2.0 && x + 2 * k < W; ++k)
                    clear (x + k, y);
            }

    // Right to left: runs that end before the last column.
    for (int y = 0; y < H; ++y)
        for (int x = W - 2; x >= 1 && w < (double) x; --x)
            if (full (x, y) && ! full (x + 1, y))
            {
                w = widthAt (x, y);
                for (int k = 0; (double) k < w / 2.0 && x - 2 * k > 0; ++k)
                    clear (x - k, y);
            }

    // Top to bottom: a column's scan ends where the pixel the new width
    // reaches down to is full.
    for (int x = 0; x < W; ++x)
        for (int y = 1; (double) y <= (double) H - w; ++y)
            if (full (x, y) && ! full (x, y - 1))
            {
                w = widthAt (x, y);
                for (int k = 0; (double) k < w / 2.0 && y + 2 * k < H; ++k)
                    clear (x, y + k);
                if (fullAtRow (x, (double) y + w))
                    break;
            }

    // Bottom to top, likewise upward.
    for (int x = 0; x < W; ++x)
        for (int y = H - 2; y >= 0 && w <= (double) y; --y)
            if (full (x, y) && ! full (x, y + 1))
            {
                w = widthAt (x, y);
                for (int k = 0; (double) k < w / 2.0 && y - 2 * k > 0; ++k)
                    clear (x, y - k);
                if (fullAtRow (x, (double) y - w))
                    break;
            }
}

//==============================================================================
float meanBrightness (uint32_t colour) noexcept
{
    const SxPixel p = SxPixel::fromWord (colour);
    return (float) ((p.r + p.g + p.b) / 3) / 255.0f;
}

float toneBandWeight (uint32_t colour, float low, float high) noexcept
{
    const float m = meanBrightness (colour);

    // This also catches an empty or reversed band, so half is above 0 from here on.
    if (m >= high || m <= low)
        return 0.0f;

    const float half = (high - low) * 0.5f;
    // For a band of 0.2..0.6 half is 0.2: means of 0.3 and 0.5 both weigh 0.5, and 0.4 weighs 1.
    if (m - low > half)
        return 1.0f - smoothStep ((m - low - half) / half);
    return smoothStep ((m - low) / half);
}

float toneRampWeight (uint32_t colour, float limit, float width) noexcept
{
    const float m = meanBrightness (colour);

    if (m >= limit)
        return 1.0f;
    // With a width of 0 or less one of the two tests returns, so the ramp becomes a step and
    // nothing is divided by 0.
    if (m <= limit - width)
        return 0.0f;
    return 1.0f - smoothStep ((limit - m) / width);
}
