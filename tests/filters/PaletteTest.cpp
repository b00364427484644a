/*
 * Checks palette mapping and palette extraction on pictures small enough to work out by hand or to
 * compare pixel by pixel. The mapping tests cover posterizing, nearest entries, paths between
 * colours, gradients, hue snapping and the drawing of palettes. The quantising tests cover
 * building a palette and repainting a picture with it, and check that the painted colours are
 * members of the palette, not exact values. Palettes are lists of packed pixel words, so alpha
 * takes part in a comparison unless a test sets it to 255 first. Some mapping calls reorder the
 * palette they are given, which is why several tests keep separate copies.
 */
#include "filters/palette/SxPaletteMapping.h"
#include "filters/palette/SxPaletteQuantise.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/filters/FilterTestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace lumetra::filtertest;

namespace
{
// Packs a colour in the same layout as toWord, so a palette entry can be compared directly with a
// pixel. Alpha comes first in the arguments but sits in the low byte of the word.
constexpr uint32_t word (int a, int r, int g, int b)
{
    return SxPixel::makeWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b);
}

// Pixel v holds grey v, so an index into the result is also the input value. The odd alpha of 7
// shows whether a filter keeps alpha.
SxImageRgbaBytes greyRamp()
{
    SxImageRgbaBytes p (256, 1);
    for (int v = 0; v < 256; ++v)
        p.data[v] = SxPixel (7, (uint8_t) v, (uint8_t) v, (uint8_t) v);
    return p;
}
} // namespace

TEST (PaletteMapping, PosterizeLevels)
{
    struct Case
    {
        int levels;
        std::vector<std::pair<int, int>> map; // value -> result
    };
    // The values sit on bucket edges. With 3 levels a bucket is 256 / 3 = 85 wide and the steps
    // are 255 / 2 = 127 apart, so 84 gives 0 and 85 gives 127. Value 255 would fall in a fourth
    // bucket (255 / 85 = 3) and is held to the third, giving 254.
    const Case cases[] = {
        { 4, { { 0, 0 }, { 63, 0 }, { 64, 85 }, { 127, 85 }, { 128, 170 }, { 191, 170 }, { 192, 255 }, { 255, 255 } } },
        { 3, { { 84, 0 }, { 85, 127 }, { 170, 254 }, { 255, 254 } } }, // the top bucket is 2 x 127
        { 2, { { 127, 0 }, { 128, 255 } } },
        { 1, { { 0, 0 }, { 100, 100 }, { 255, 255 } } },     // fewer than 2: unchanged
        { 0, { { 100, 100 } } },
        { 1000, { { 0, 0 }, { 77, 77 }, { 255, 255 } } },   // more than 256 act as 256
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes ramp = greyRamp();
        posterize (ramp, c.levels);
        // The mask form must follow the same table as the picture form, so it gets the same ramp.
        SxImageAlphaByte mask (256, 1);
        for (int v = 0; v < 256; ++v)
            mask.data[v] = (uint8_t) v;
        posterize (mask, c.levels);
        for (const auto& [in, out] : c.map)
        {
            EXPECT_EQ (ramp.data[in], SxPixel (7, (uint8_t) out, (uint8_t) out, (uint8_t) out)) << c.levels << " " << in;
            EXPECT_EQ (mask.data[in], out) << c.levels << " " << in;
        }
    }
}

TEST (PaletteMapping, DistinctColoursAndLookup)
{
    SxImageRgbaBytes p (3, 2);
    p.data[0] = SxPixel (255, 1, 2, 3);
    p.data[1] = SxPixel (254, 1, 2, 3); // differs only in alpha
    p.data[2] = SxPixel (255, 1, 2, 3);
    p.data[3] = SxPixel (0, 0, 0, 0);
    p.data[4] = SxPixel (254, 1, 2, 3);
    p.data[5] = SxPixel (255, 9, 9, 9);
    const SxPalette distinct = collectDistinctColours (p);
    // The order is that of first appearance, and the fully zero pixel counts as a colour of its
    // own.
    EXPECT_EQ (distinct, (SxPalette { word (255, 1, 2, 3), word (254, 1, 2, 3), 0u, word (255, 9, 9, 9) }));
    EXPECT_EQ (findPaletteIndex (distinct, SxPixel (254, 1, 2, 3)), 1);
    // The lookup is exact in all four channels, so an alpha one lower is a miss and gives -1.
    EXPECT_EQ (findPaletteIndex (distinct, SxPixel (253, 1, 2, 3)), -1);
    EXPECT_EQ (findPaletteIndex ({}, SxPixel (255, 1, 2, 3)), -1);
}

TEST (PaletteMapping, NearestEntryAndTies)
{
    // 100 lies as far from 90 as from 110 in every channel: the earlier wins
    const SxPalette tie = { word (255, 90, 90, 90), word (255, 110, 110, 110) };
    EXPECT_EQ (nearestPaletteIndex (tie, SxPixel (255, 100, 100, 100)), 0);
    const SxPalette reversed = { tie[1], tie[0] };
    // Swapping the entries still gives 0, so a tie is settled by position and not by which colour
    // is darker.
    EXPECT_EQ (nearestPaletteIndex (reversed, SxPixel (255, 100, 100, 100)), 0);
    // the weights: green counts most, blue least
    const SxPalette weighted = { word (255, 0, 0, 60), word (255, 0, 20, 0) };
    // Unweighted, the green entry at distance 20 would beat the blue one at 60. Index 0 is right
    // only if blue counts far less than green.
    EXPECT_EQ (nearestPaletteIndex (weighted, SxPixel (255, 0, 0, 0)), 0);
    // An empty palette also gives 0, unlike the -1 of findPaletteIndex, so a caller must check for
    // emptiness before using the index.
    EXPECT_EQ (nearestPaletteIndex ({}, SxPixel (255, 0, 0, 0)), 0);

    // mapping copies all four bytes of the entry; an empty palette changes nothing
    const SxImageRgbaBytes source = makeNoise (5, 4, 3);
    SxImageRgbaBytes mapped (source);
    // The alphas 10 and 20 mark the two entries, so the word comparison below also shows that
    // alpha is taken from the palette.
    SxPalette palette = { word (10, 0, 0, 0), word (20, 255, 255, 255) };
    mapToPalette (mapped, palette, 0);
    for (int64_t i = 0; i < mapped.getPixelCount(); ++i)
        EXPECT_TRUE (mapped.data[i].toWord() == palette[0] || mapped.data[i].toWord() == palette[1]);
    SxImageRgbaBytes untouched (source);
    SxPalette none;
    mapToPalette (untouched, none, 1);
    mapToPaletteThreaded (untouched, none, 1);
    EXPECT_TRUE (picturesEqual (untouched, source));

    // the sort flag's low byte decides the luminance sort
    SxPalette sorted = { word (255, 200, 200, 200), word (255, 0, 0, 0), word (255, 0, 255, 0), word (255, 0, 0, 255) };
    SxPalette kept = sorted;
    // The picture is only a carrier here; what matters is that mapToPalette reorders the palette
    // it is given. The flag 0x100 is non-zero but its low byte is 0, so the order stays.
    SxImageRgbaBytes one (1, 1);
    mapToPalette (one, kept, 0x100);
    EXPECT_EQ (kept[0], word (255, 200, 200, 200));
    mapToPalette (one, sorted, 1);
    // Darkest first: blue has a small luminance weight and follows black, and pure green still
    // lies below grey 200.
    EXPECT_EQ (sorted, (SxPalette { word (255, 0, 0, 0), word (255, 0, 0, 255), word (255, 0, 255, 0),
                                    word (255, 200, 200, 200) }));
}

TEST (PaletteMapping, TwoThreadsGiveTheOneThreadBytes)
{
    // The sizes include a single row, a single column and odd heights, where an uneven or empty
    // share of the work would show.
    for (const auto& [w, h] : { std::pair<int, int> (7, 5), { 6, 1 }, { 1, 2 }, { 33, 17 } })
    {
        const SxImageRgbaBytes source = makeNoise (w, h, (uint32_t) (w * 31 + h));
        SxPalette a = { word (255, 10, 200, 30), word (128, 250, 0, 0), word (255, 0, 0, 0), word (255, 90, 90, 90),
                        word (255, 255, 255, 255), word (40, 0, 100, 255) };
        // Both calls sort their palette, so the second needs its own unsorted copy; sharing one
        // would hide a missing sort.
        SxPalette b = a;
        SxImageRgbaBytes one (source), two (source);
        mapToPalette (one, a, 1);
        mapToPaletteThreaded (two, b, 1);
        EXPECT_EQ (a, b);
        EXPECT_TRUE (picturesEqual (two, one)) << w << "x" << h;
    }
}

TEST (PaletteMapping, PalettePath)
{
    SxPixel alone (5, 10, 20, 30);
    // One entry makes no segment, so the pixel stays as it is, alpha included.
    EXPECT_EQ (nearestOnPalettePath ({ word (255, 1, 1, 1) }, alone), 0);
    EXPECT_EQ (alone, SxPixel (5, 10, 20, 30));

    const SxPalette path = { word (255, 0, 0, 0), word (255, 200, 0, 0), word (255, 200, 200, 0) };
    // The point lies on the black to red segment already. The result is the index of the entry
    // that ends the segment, and alpha becomes 255.
    SxPixel on (7, 100, 0, 0);
    EXPECT_EQ (nearestOnPalettePath (path, on), 1);
    EXPECT_EQ (on, SxPixel (255, 100, 0, 0));
    // The second segment runs along green at red 200, so the foot of the perpendicular from (220,
    // 120, 0) is (200, 120, 0).
    SxPixel second (7, 220, 120, 0);
    EXPECT_EQ (nearestOnPalettePath (path, second), 2);
    EXPECT_EQ (second, SxPixel (255, 200, 120, 0));
    SxPixel beyond (7, 255, 255, 255); // clamped to the end of the last segment
    EXPECT_EQ (nearestOnPalettePath (path, beyond), 2);
    EXPECT_EQ (beyond, SxPixel (255, 200, 200, 0));
    // a segment of two equal colours is a point
    SxPixel point (7, 50, 50, 50);
    // Such a segment has length zero, so the projection must not divide by it.
    EXPECT_EQ (nearestOnPalettePath ({ word (255, 40, 40, 40), word (255, 40, 40, 40) }, point), 1);
    EXPECT_EQ (point, SxPixel (255, 40, 40, 40));

    // the picture form adds at most 1.5 of noise and keeps alpha
    SxImageRgbaBytes picture = makeFlat (6, 6, SxPixel (33, 100, 3, 0));
    mapToPalettePath (picture, path);
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        const SxPixel p = picture.data[i];
        // The picture form restores alpha 33, whereas the single-pixel form above writes 255.
        EXPECT_EQ (p.a, 33);
        // The path point for (100, 3, 0) is (100, 0, 0). Noise takes red from 98.5 to just under
        // 101.5, hence 98 to 101 after truncation.
        EXPECT_GE (p.r, 98); // trunc(100 + [-1.5, 1.5))
        EXPECT_LE (p.r, 101);
        // Green and blue start at 0, so negative noise has to be held there; a value of -1 wrapped
        // into a byte would be 255 and fail.
        EXPECT_LE (p.g, 1);
        EXPECT_LE (p.b, 1);
    }
}

TEST (PaletteMapping, SmoothGradientMap)
{
    // Five stops make four segments of 63 entries, 252 in all. Grey 255 works out at entry 258 and
    // is held to 251, which is step 62 of the last segment: red and green are 255 x 62 / 63 =
    // 250.95, truncated to 250.
    const std::vector<uint32_t> stops = { word (255, 0, 0, 0), word (255, 255, 0, 0), word (255, 0, 255, 0),
                                          word (255, 0, 0, 255), word (255, 255, 255, 255) };
    // flat pictures are not changed by the sharpening: grey g takes entry
    // trunc(g / (252 / 255)), held to the last entry 251
    struct Case
    {
        int grey;
        SxPixel expected;
    };
    const Case cases[] = {
        { 0, SxPixel (255, 0, 0, 0) },
        { 255, SxPixel (255, 250, 250, 255) }, // entry 251: 62/63 from blue to white
    };
    for (const Case& c : cases)
    {
        SxImageRgbaBytes p = makeFlat (4, 4, SxPixel (9, (uint8_t) c.grey, (uint8_t) c.grey, (uint8_t) c.grey));
        applySmoothGradientMap (p, stops);
        EXPECT_EQ (pixelAt (p, 1, 1), c.expected) << c.grey;
    }
    // short and empty lists
    const SxImageRgbaBytes noise = makeNoise (5, 5, 2);
    SxImageRgbaBytes untouched (noise);
    // Without stops the call must return before the sharpening too, since the noise would show it.
    applySmoothGradientMap (untouched, {});
    EXPECT_TRUE (picturesEqual (untouched, noise));
    SxImageRgbaBytes single (noise);
    applySmoothGradientMap (single, { word (255, 5, 6, 7) });
    // (the float mix of a colour with itself may lose one unit)
    for (int64_t i = 0; i < single.getPixelCount(); ++i)
    {
        const SxPixel q = single.data[i];
        EXPECT_TRUE (q.r >= 4 && q.r <= 5 && q.g >= 5 && q.g <= 6 && q.b >= 6 && q.b <= 7) << describePixel (q);
    }
}

TEST (PaletteMapping, HueSnapping)
{
    // Distance is taken around the circle: from 359, hue 0 is 1 away and hue 350 is 9 away. The
    // next line swaps the list to show that order plays no part when the distances differ.
    EXPECT_EQ (nearestHue ({ 350, 0 }, 359), 0);
    EXPECT_EQ (nearestHue ({ 0, 350 }, 359), 0);
    EXPECT_EQ (nearestHue ({ 10, 350 }, 0), 10); // equal distances: the first
    EXPECT_EQ (nearestHue ({ 120, 240 }, 200), 240);
    // With nothing to snap to, the hue asked about comes back.
    EXPECT_EQ (nearestHue ({}, 77), 77);

    SxImageRgbaBytes p (2, 1);
    p.data[0] = SxPixel (40, 255, 0, 0);
    p.data[1] = SxPixel (41, 128, 128, 128); // grey has no hue to snap
    // The same picture passes through the next calls in turn, so its first pixel goes from red to
    // green and then to blue.
    snapHues ({ 120 }, p);
    EXPECT_EQ (p.data[0], SxPixel (40, 0, 255, 0));
    EXPECT_EQ (p.data[1], SxPixel (41, 128, 128, 128));
    // The entry gives only its hue, 240. The pixel keeps its own full brightness, so blue becomes
    // 255 and not the entry's 200.
    snapHuesToPalette ({ word (255, 0, 0, 200) }, p);
    EXPECT_EQ (p.data[0], SxPixel (40, 0, 0, 255));
    SxImageRgbaBytes q (p);
    snapHues ({}, q);
    EXPECT_TRUE (picturesEqual (q, p));
    // a listed hue beyond the circle is taken around it (480 is 120)
    SxImageRgbaBytes r = makeFlat (1, 1, SxPixel (3, 255, 0, 0));
    snapHues ({ 480 }, r);
    EXPECT_EQ (r.data[0], SxPixel (3, 0, 255, 0));
}

TEST (PaletteMapping, GridAndSwatches)
{
    // 5 colours: 2 rows of 2 and a third row with the fifth alone; cells 3 x 3
    const std::vector<uint32_t> colours = { word (255, 1, 0, 0), word (255, 2, 0, 0), word (255, 3, 0, 0),
                                            word (255, 4, 0, 0), word (255, 5, 0, 0) };
    // Both 7 / 2 and 10 / 3 give a cell side of 3, which leaves column 6 and row 9 outside the
    // cells.
    SxImageRgbaBytes grid (7, 10);
    drawPaletteGrid (grid, colours);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x)
        {
            const int row = y / 3, column = x / 3;
            const int k = column + row * 2;
            // The last test blanks the sixth cell, since the third row has only one colour.
            const bool inCell = x < 6 && y < 9 && k < 5;
            const SxPixel expected = inCell ? SxPixel::fromWord (colours[(size_t) k]) : SxPixel (255, 0, 0, 0);
            EXPECT_EQ (pixelAt (grid, x, y), expected) << x << "," << y;
        }
    // no colours: black; a picture too small for a whole cell stays black
    SxImageRgbaBytes empty (3, 3);
    drawPaletteGrid (empty, {});
    EXPECT_TRUE (picturesEqual (empty, makeFlat (3, 3, SxPixel (255, 0, 0, 0))));
    // Here 1 / 2 gives a cell side of 0, so nothing can be drawn, but the black background still
    // is.
    SxImageRgbaBytes tiny (1, 1);
    drawPaletteGrid (tiny, colours);
    EXPECT_EQ (tiny.data[0], SxPixel (255, 0, 0, 0));

    // swatches of side 40 / 20 = 2 in columns of eleven, sharing borders
    SxImageRgbaBytes sheet (40, 30);
    std::vector<uint32_t> twelve;
    // Swatch k has red 10 + k, so a red value read from the sheet names the swatch that was drawn
    // there last.
    for (int k = 0; k < 12; ++k)
        twelve.push_back (word (255, 10 + k, 0, 0));
    drawSwatches (sheet, twelve);
    // Swatches start 2 pixels apart but cover 3, so the eleventh spans rows 20 to 22 and the
    // twelfth spans columns 2 to 4.
    EXPECT_EQ (pixelAt (sheet, 0, 0).r, 10);
    EXPECT_EQ (pixelAt (sheet, 1, 2).r, 11); // the border row belongs to the later swatch
    EXPECT_EQ (pixelAt (sheet, 0, 22).r, 20);
    EXPECT_EQ (pixelAt (sheet, 2, 0).r, 21);  // the twelfth starts the next column
    EXPECT_EQ (pixelAt (sheet, 4, 2).r, 21);
    // Column 5 lies just past the twelfth swatch and is still zero, so the sheet is not filled
    // with black as the grid is.
    EXPECT_EQ (pixelAt (sheet, 5, 0), SxPixel (0, 0, 0, 0));
}

TEST (PaletteQuantise, FewColoursComeBackUnchanged)
{
    SxImageRgbaBytes picture (6, 4);
    const SxPixel colours[] = { SxPixel (255, 200, 30, 30), SxPixel (255, 20, 180, 60), SxPixel (255, 10, 10, 240),
                                SxPixel (255, 250, 250, 250) };
    // The index steps unevenly through 0, 2, 0, 3, 1, so the four colours all occur but in no
    // simple stripes.
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        picture.data[i] = colours[(i * 7 / 3) % 4];
    const SxImageRgbaBytes original (picture);
    // The index mask is larger than the picture on purpose: entries must be placed by x and y
    // using the mask's own row length.
    SxImageAlphaByte indices (8, 5);
    const std::vector<uint32_t> palette = extractPaletteAndRemap (picture, 4, false, &indices);
    EXPECT_TRUE (picturesEqual (picture, original));
    ASSERT_EQ (palette.size(), 4u);
    for (const SxPixel& c : colours)
        EXPECT_NE (std::find (palette.begin(), palette.end(), c.toWord()), palette.end());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // This must stop the test, because the byte is used as an index into the palette on
            // the next line.
            ASSERT_LT (byteAt (indices, x, y), 4);
            EXPECT_EQ (palette[byteAt (indices, x, y)], pixelAt (picture, x, y).toWord());
        }
}

TEST (PaletteQuantise, AlphaSurvivesAndSizesAreHeld)
{
    const SxImageRgbaBytes source = makeNoise (20, 12, 9);
    // Requests outside 2 to 256 are held to that range: -5 and 1 act as 2, and 100000 acts as 256.
    for (const int n : { -5, 1, 2, 16, 256, 100000 })
        for (const bool dither : { false, true })
        {
            SxImageRgbaBytes picture (source);
            const std::vector<uint32_t> palette = extractPaletteAndRemap (picture, n, dither);
            ASSERT_FALSE (palette.empty()) << n;
            EXPECT_LE (palette.size(), (size_t) std::clamp (n, 2, 256)) << n;
            for (int64_t i = 0; i < picture.getPixelCount(); ++i)
            {
                EXPECT_EQ (picture.data[i].a, source.data[i].a);
                // Palette entries are opaque while the picture keeps its own alpha, so the search
                // uses a copy with alpha set to 255.
                SxPixel opaque = picture.data[i];
                opaque.a = 255;
                EXPECT_NE (std::find (palette.begin(), palette.end(), opaque.toWord()), palette.end());
            }
            // The low byte of a word is alpha, so this requires opaque entries.
            for (const uint32_t c : palette)
                EXPECT_EQ (c & 0xffu, 255u);
        }
}

TEST (PaletteQuantise, SampledAndWholePicturePaths)
{
    // One column of red in black: a picture below 500 pixels is quantised
    // whole and keeps the red; from 500 on, the nearest-neighbour sample of
    // 250 columns steps over column 1 and the red is not in the palette.
    for (const int width : { 499, 520 })
    {
        // At width 520 the sample step is 520 / 250 = 2.08, so the first sampled columns are 0, 2
        // and 4, and column 1 is missed.
        SxImageRgbaBytes picture = makeFlat (width, 3, SxPixel (255, 0, 0, 0));
        for (int y = 0; y < 3; ++y)
            picture.setPixel (word (255, 255, 0, 0), 1, y);
        const SxImageRgbaBytes before (picture);
        const std::vector<uint32_t> palette = extractPalette (picture, 8, false, 4);
        EXPECT_TRUE (picturesEqual (picture, before)); // never changed
        const bool hasRed = std::find (palette.begin(), palette.end(), word (255, 255, 0, 0)) != palette.end();
        EXPECT_EQ (hasRed, width < 500) << width;
    }
    // the palette of another picture
    const SxImageRgbaBytes source = makeFlat (4, 4, SxPixel (255, 0, 0, 255));
    SxImageRgbaBytes target = makeNoise (5, 5, 3);
    const std::vector<uint32_t> palette = remapToPaletteOf (target, 4, true, source);
    ASSERT_FALSE (palette.empty());
    // Packed as 0xRRGGBB, pure blue is 255, so one comparison checks three channels. Alpha is left
    // out because the target keeps its own.
    for (int64_t i = 0; i < target.getPixelCount(); ++i)
        EXPECT_EQ (target.data[i].r * 65536 + target.data[i].g * 256 + target.data[i].b, 255);
}

TEST (PaletteQuantise, SortedPaletteAndGreyLevels)
{
    const SxImageRgbaBytes noise = makeNoise (30, 20, 77, true);
    const std::vector<uint32_t> palette = extractPalette (noise, 12, true, 3);
    ASSERT_FALSE (palette.empty());
    for (size_t i = 1; i < palette.size(); ++i)
    {
        const SxPixel a = SxPixel::fromWord (palette[i - 1]), b = SxPixel::fromWord (palette[i]);
        // The order is by the plain sum of the channels, not by weighted luminance as in
        // mapToPalette. Equal sums may stand in either order.
        EXPECT_LE (a.r + a.g + a.b, b.r + b.g + b.b);
    }
    for (const bool dither : { false, true })
    {
        SxImageAlphaByte mask = makeNoiseMask (24, 16, 5);
        quantiseMaskLevels (mask, 2, dither);
        // Dithering may mix the two levels across the mask but must not create a third, so the
        // distinct bytes are counted.
        std::set<int> levels;
        for (int i = 0; i < 24 * 16; ++i)
            levels.insert (mask.data[i]);
        EXPECT_LE (levels.size(), 2u);
    }
}

TEST (PaletteQuantise, FixedPaletteRemap)
{
    const SxImageRgbaBytes source = makeNoise (10, 8, 12);
    const std::vector<uint32_t> palette = { word (255, 0, 0, 0), word (255, 255, 255, 255), word (255, 255, 0, 0),
                                            word (255, 0, 0, 255) };
    for (const bool dither : { false, true })
    {
        SxImageRgbaBytes picture (source);
        ASSERT_TRUE (remapToPalette (picture, palette, dither));
        for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        {
            SxPixel opaque = picture.data[i];
            EXPECT_EQ (opaque.a, source.data[i].a);
            opaque.a = 255;
            EXPECT_NE (std::find (palette.begin(), palette.end(), opaque.toWord()), palette.end());
        }
    }
    // an exact colour maps to itself; one colour paints everything; none changes nothing
    SxImageRgbaBytes exact = makeFlat (3, 3, SxPixel (90, 255, 0, 0));
    EXPECT_TRUE (remapToPalette (exact, palette, false));
    EXPECT_TRUE (picturesEqual (exact, makeFlat (3, 3, SxPixel (90, 255, 0, 0))));
    SxImageRgbaBytes one (source);
    EXPECT_TRUE (remapToPalette (one, { word (255, 1, 2, 3) }, true));
    // A lone colour replaces red, green and blue, while alpha still comes from the source pixel.
    EXPECT_EQ (one.data[5], SxPixel (source.data[5].a, 1, 2, 3));
    SxImageRgbaBytes none (source);
    // False reports that no mapping took place, and the picture must then be unchanged.
    EXPECT_FALSE (remapToPalette (none, {}, true));
    EXPECT_TRUE (picturesEqual (none, source));
    // a palette of more than 256 colours: only the first 256 are used
    std::vector<uint32_t> many;
    // The first 256 entries are reds with green and blue at 0, and the other 44 are white. Bright
    // noise pixels would go to white if those were used, so zero green and blue shows that they
    // are ignored.
    for (int k = 0; k < 300; ++k)
        many.push_back (word (255, k < 256 ? k : 255, k < 256 ? 0 : 255, k < 256 ? 0 : 255));
    SxImageRgbaBytes manyPicture (source);
    ASSERT_TRUE (remapToPalette (manyPicture, many, false));
    for (int64_t i = 0; i < manyPicture.getPixelCount(); ++i)
    {
        EXPECT_EQ (manyPicture.data[i].g, 0);
        EXPECT_EQ (manyPicture.data[i].b, 0);
    }
    // an empty picture: nothing to do, an empty palette back
    SxImageRgbaBytes emptyPicture;
    EXPECT_TRUE (extractPaletteAndRemap (emptyPicture, 8, true).empty());
    EXPECT_TRUE (extractPalette (emptyPicture, 8, true, 4).empty());
}
