/*
 * Wraps libimagequant for palette extraction and remapping. A picture is reduced to a sample,
 * copied into the quantiser's byte order, gathered in a histogram and quantised; remapWith then
 * indexes the full picture with that result and writes the colours back. The settings object made
 * by makeAttr serves both the quantising and the remapping, so it is handed along with the result.
 * remapToPalette takes another way in, building its histogram from the given colours. Failures
 * travel upwards as null handles, false or an empty palette, and pixels are written after the last
 * step that can fail.
 */
#include "filters/palette/SxPaletteQuantise.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>

namespace
{
// About 1 / 2.2. Pictures and fixed colours must be passed with the same gamma, or equal bytes
// would stand for different colours in the quantiser.
constexpr double kInputGamma = 0.45455;
// For the functions that remap; extractPalette takes its speed from the caller.
constexpr int kRemapSpeed = 6;

// These deleters let unique_ptr release the library's handles, so the many early returns below
// need no clean-up of their own.
struct AttrDeleter
{
    void operator() (liq_attr* a) const noexcept { liq_attr_destroy (a); }
};
struct ImageDeleter
{
    void operator() (liq_image* i) const noexcept { liq_image_destroy (i); }
};
struct ResultDeleter
{
    void operator() (liq_result* r) const noexcept { liq_result_destroy (r); }
};
struct HistogramDeleter
{
    void operator() (liq_histogram* h) const noexcept { liq_histogram_destroy (h); }
};
using Attr = std::unique_ptr<liq_attr, AttrDeleter>;
using Image = std::unique_ptr<liq_image, ImageDeleter>;
using Result = std::unique_ptr<liq_result, ResultDeleter>;
using Histogram = std::unique_ptr<liq_histogram, HistogramDeleter>;

// The picture's pixels turned from A, R, G, B into the quantiser's R, G, B, A,
// in a buffer of our own.
std::vector<uint8_t> toQuantiserOrder (const SxImageRgbaBytes& picture)
{
    // The quantiser's image refers to this buffer and does not copy it, so callers must keep the
    // vector alive, and unresized, for as long as the image exists.
    const int64_t n = picture.getPixelCount();
    std::vector<uint8_t> bytes ((size_t) n * 4);
    for (int64_t i = 0; i < n; ++i)
    {
        const SxPixel p = picture.data[i];
        uint8_t* b = bytes.data() + i * 4;
        b[0] = p.r;
        b[1] = p.g;
        b[2] = p.b;
        b[3] = p.a;
    }
    return bytes;
}

// The picture the palette is computed from: a 250 x 250 resample of a
// picture of 500 pixels or more on a side, else a clone.
SxRef<SxImageRgbaBytes> makeSample (const SxImageRgbaBytes& picture, SxResampleType type)
{
    if (picture.width < 500 && picture.height < 500)
        return picture.clone();
    // The sample is square whatever the shape of the source: its colours matter, not its
    // proportions. One long side is enough to come here, so 600 x 100 is resampled too.
    SxRef<SxImageRgbaBytes> sample = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (250, 250));
    // A null picture is passed on as it is; quantiseSample tests for it.
    if (sample->isNull())
        return sample;
    sample->resampleFrom (picture, SxFloatRect (0.0f, 0.0f, (float) (picture.width - 1), (float) (picture.height - 1)),
                          SxFloatRect (0.0f, 0.0f, 249.0f, 249.0f), type);
    return sample;
}

Attr makeAttr (int maxColours, int speed)
{
    Attr attr (liq_attr_create());
    if (attr == nullptr)
        return attr;
    // The library refuses values outside these ranges, so they are clamped first: a request for 1
    // colour becomes 2, and 1000 becomes 256. If a setting is still refused the handle is dropped
    // and callers see null.
    if (liq_set_max_colors (attr.get(), std::clamp (maxColours, 2, 256)) != LIQ_OK
        || liq_set_speed (attr.get(), std::clamp (speed, 1, 10)) != LIQ_OK
        || liq_set_quality (attr.get(), 0, 100) != LIQ_OK // never fails for quality
        || liq_set_min_opacity (attr.get(), 255) != LIQ_OK)
        return Attr();
    // Keeps the quantiser from moving a transparent colour to the last index.
    liq_set_last_index_transparent (attr.get(), 0);
    return attr;
}

// The quantised palette of the sample, or null.
Result quantiseSample (liq_attr* attr, const SxImageRgbaBytes& sample)
{
    if (sample.isNull())
        return Result();
    // Declared before the image so that it is destroyed after it. Both are gone on return, while
    // the result lives on.
    std::vector<uint8_t> bytes = toQuantiserOrder (sample);
    Image image (liq_image_create_rgba (attr, bytes.data(), sample.width, sample.height, kInputGamma));
    if (image == nullptr)
        return Result();
    Histogram histogram (liq_histogram_create (attr));
    if (histogram == nullptr || liq_histogram_add_image (histogram.get(), attr, image.get()) != LIQ_OK)
        return Result();
    // The library hands back a plain pointer. It gets an owner once the call has succeeded.
    liq_result* raw = nullptr;
    if (liq_histogram_quantize (histogram.get(), attr, &raw) != LIQ_OK || raw == nullptr)
        return Result();
    return Result (raw);
}

// The quantised palette of a sample of the source (taken with the given
// resampling) under new settings, which it leaves in attr; null when any step
// fails.
Result quantisePicture (const SxImageRgbaBytes& source, int maxColours, int speed, SxResampleType resample, Attr& attr)
{
    // Goes back to the caller because remapWith needs the same settings to create the image of the
    // full picture.
    attr = makeAttr (maxColours, speed);
    if (attr == nullptr)
        return Result();
    SxRef<SxImageRgbaBytes> sample = makeSample (source, resample);
    if (sample == nullptr)
        return Result();
    return quantiseSample (attr.get(), *sample);
}

std::vector<uint32_t> paletteWords (liq_result* result)
{
    std::vector<uint32_t> words;
    const liq_palette* pal = liq_get_palette (result);
    if (pal == nullptr)
        return words;
    // Alpha is set to 255 whatever the quantiser chose, as the remapping takes alpha from the
    // picture. The bound of 256 is the size of the library's entry array.
    for (unsigned i = 0; i < pal->count && i < 256; ++i)
        words.push_back (SxPixel::makeWord (255, pal->entries[i].r, pal->entries[i].g, pal->entries[i].b));
    return words;
}

// Remaps the picture with the result; writes back only when every step
// worked. The palette entries actually used come from the result.
bool remapWith (liq_attr* attr, liq_result* result, SxImageRgbaBytes& picture, bool dither, SxImageAlphaByte* indexMap,
                std::vector<uint32_t>& palette)
{
    if (picture.isNull())
        return false;
    std::vector<uint8_t> bytes = toQuantiserOrder (picture);
    Image image (liq_image_create_rgba (attr, bytes.data(), picture.width, picture.height, kInputGamma));
    // The level belongs to the result and must be set before the remapping below, which reads it.
    if (image == nullptr || liq_set_dithering_level (result, dither ? 1.0f : 0.0f) != LIQ_OK)
        return false;
    const size_t n = (size_t) picture.getPixelCount();
    std::vector<uint8_t> indices (n);
    if (liq_write_remapped_image (result, image.get(), indices.data(), indices.size()) != LIQ_OK)
        return false;
    // Read after the remapping, which may still adjust the entries; colours fetched earlier might
    // not match the indices.
    palette = paletteWords (result);
    if (palette.empty())
        return false;
    // All indices are checked in a pass of their own. Checking them while writing could leave the
    // picture half changed.
    for (const uint8_t index : indices)
        if (index >= palette.size())
            return false;
    for (size_t i = 0; i < n; ++i)
    {
        const SxPixel c = SxPixel::fromWord (palette[indices[i]]);
        // Byte 3 of each group in the buffer is the original alpha, which therefore survives the
        // remapping.
        picture.data[i] = SxPixel (bytes[i * 4 + 3], c.r, c.g, c.b);
    }
    if (indexMap != nullptr && ! indexMap->isNull())
    {
        // The map may differ in size from the picture. The shared top left area is written, each
        // side stepping by its own width, and the rest of the map keeps its bytes.
        const int w = std::min (picture.width, indexMap->width), h = std::min (picture.height, indexMap->height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indexMap->data[(int64_t) y * indexMap->width + x] = indices[(size_t) y * (size_t) picture.width + (size_t) x];
    }
    return true;
}

std::vector<uint32_t> paletteAndRemap (SxImageRgbaBytes& picture, const SxImageRgbaBytes& paletteSource, int maxColours,
                                       bool dither, SxImageAlphaByte* indexMap)
{
    std::vector<uint32_t> palette;
    if (picture.isNull() || paletteSource.isNull())
        return palette;
    Attr attr;
    Result result = quantisePicture (paletteSource, maxColours, kRemapSpeed, SxResampleType::bilinear, attr);
    if (result == nullptr)
        return palette;
    // remapWith may have filled the palette before it failed, so it is cleared to keep an empty
    // list as the sign of failure.
    if (! remapWith (attr.get(), result.get(), picture, dither, indexMap, palette))
        palette.clear();
    return palette;
}
} // namespace

std::vector<uint32_t> extractPaletteAndRemap (SxImageRgbaBytes& picture, int maxColours, bool dither,
                                              SxImageAlphaByte* indexMap)
{
    // The picture can be its own source, because the palette is finished before the first pixel is
    // written.
    return paletteAndRemap (picture, picture, maxColours, dither, indexMap);
}

std::vector<uint32_t> remapToPaletteOf (SxImageRgbaBytes& picture, int maxColours, bool dither,
                                        const SxImageRgbaBytes& source)
{
    return paletteAndRemap (picture, source, maxColours, dither, nullptr);
}

std::vector<uint32_t> extractPalette (const SxImageRgbaBytes& picture, int maxColours, bool sortByBrightness, int speed)
{
    std::vector<uint32_t> palette;
    if (picture.isNull())
        return palette;
    Attr attr;
    // Nearest sampling picks existing pixels, where the bilinear sample used for remapping blends
    // neighbours into new colours.
    Result result = quantisePicture (picture, maxColours, speed, SxResampleType::nearest, attr);
    if (result == nullptr)
        return palette;
    palette = paletteWords (result.get());
    if (sortByBrightness)
    {
        // A plain sum, without the weights that sortPaletteByLuminance uses: pure red sums to 255
        // and comes before a grey of 100, 100, 100 with 300.
        auto sum = [] (uint32_t c)
        {
            const SxPixel p = SxPixel::fromWord (c);
            return p.r + p.g + p.b;
        };
        for (size_t i = 0; i + 1 < palette.size(); ++i)
            for (size_t j = i + 1; j < palette.size(); ++j)
                if (sum (palette[j]) < sum (palette[i]))
                    std::swap (palette[i], palette[j]);
    }
    return palette;
}

bool remapToPalette (SxImageRgbaBytes& picture, const std::vector<uint32_t>& palette, bool dither)
{
    if (picture.isNull() || palette.empty())
        return false;
    // Indices are single bytes, so more than 256 entries could not be addressed.
    const size_t count = std::min (palette.size(), (size_t) 256);
    // makeAttr raises the colour count to at least 2, so a palette of one is handled apart.
    if (count == 1)
    {
        // one colour: every pixel takes it, no quantiser needed
        const SxPixel c = SxPixel::fromWord (palette[0]);
        const int64_t n = picture.getPixelCount();
        for (int64_t i = 0; i < n; ++i)
            picture.data[i] = SxPixel (picture.data[i].a, c.r, c.g, c.b);
        return true;
    }
    // The limit equals the number of given colours, leaving the quantiser no room for others.
    Attr attr = makeAttr ((int) count, kRemapSpeed);
    if (attr == nullptr)
        return false;
    // The given colours are handed over as fixed colours of a histogram that
    // holds only them (the quantiser refuses an empty one), so its palette
    // is exactly them.
    Histogram histogram (liq_histogram_create (attr.get()));
    if (histogram == nullptr)
        return false;
    // Serves as the pixel buffer of the strip below, a picture one row high, since liq_color holds
    // r, g, b, a in the order the quantiser reads. It must not grow or be destroyed while the
    // strip exists.
    std::vector<liq_color> colours;
    for (size_t i = 0; i < count; ++i)
    {
        const SxPixel p = SxPixel::fromWord (palette[i]);
        colours.push_back (liq_color { p.r, p.g, p.b, 255 });
    }
    Image strip (liq_image_create_rgba (attr.get(), colours.data(), (int) count, 1, kInputGamma));
    if (strip == nullptr || liq_histogram_add_image (histogram.get(), attr.get(), strip.get()) != LIQ_OK)
        return false;
    // In the histogram the strip's colours are mere samples that could be merged or shifted;
    // adding each as a fixed colour pins it.
    for (const liq_color& colour : colours)
        if (liq_histogram_add_fixed_color (histogram.get(), colour, kInputGamma) != LIQ_OK)
            return false;
    liq_result* raw = nullptr;
    if (liq_histogram_quantize (histogram.get(), attr.get(), &raw) != LIQ_OK || raw == nullptr)
        return false;
    Result result (raw);
    // Work on a copy so that a palette the quantiser changed leaves the
    // picture untouched.
    SxImageRgbaBytes work (picture);
    if (work.isNull())
        return false;
    std::vector<uint32_t> used;
    if (! remapWith (attr.get(), result.get(), work, dither, nullptr, used))
        return false;
    // Every colour the result holds must be among those given. The result's words have alpha 255,
    // so the given alpha is raised to 255 before comparing. A given colour that is missing from
    // the result is no reason to refuse.
    for (const uint32_t c : used)
    {
        bool given = false;
        for (size_t i = 0; i < count && ! given; ++i)
            given = (palette[i] | 0xffu) == c;
        if (! given)
            return false;
    }
    picture.copyPixelsFrom (work);
    return true;
}

void quantiseMaskLevels (SxImageAlphaByte& mask, int maxColours, bool dither)
{
    if (mask.isNull())
        return;
    SxImageRgbaBytes grey (mask.width, mask.height);
    if (grey.isNull())
        return;
    // The quantiser takes colour pictures, so the mask makes a round trip through grey pixels.
    // When no palette comes back the mask keeps its levels.
    grey.copyFromGrayImage (mask);
    if (extractPaletteAndRemap (grey, maxColours, dither).empty())
        return;
    mask.setGrayFromRgba (grey);
}
