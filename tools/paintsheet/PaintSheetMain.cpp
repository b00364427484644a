// lumetra_paintsheet <photo> <output.png> [pack file]
//
// A labelled contact sheet of one photo through the screening, painterly,
// flood and texture filters at middle settings, for looking at by eye.
#include "filters/floods/SxFloodFills.h"
#include "filters/paint/SxOilPaint.h"
#include "filters/paint/SxPaintMedia.h"
#include "filters/screen/SxHalftone.h"
#include "filters/texture/SxTextureOverlays.h"
#include "filters/median/SxHistogramMedian.h"
#include "filters/mosaic/SxMosaic.h"
#include "tools/ContactSheet.h"

#include <cmath>
#include <cstdio>

namespace
{
using Picture = SxRef<SxImageRgbaBytes>;

// The filters that take a single picture paint straight into it, so each cell starts from its own
// copy and the photo stays unchanged for the cells after it.
Picture copyOf (const SxImageRgbaBytes& photo)
{
    return Picture::adopt (new SxImageRgbaBytes (photo));
}

// Turns a one-channel mask into a picture of the same size, since the sheet's cells are all RGBA
// pictures.
Picture greyPicture (const SxImageAlphaByte& mask)
{
    auto out = Picture::adopt (new SxImageRgbaBytes (mask.width, mask.height));
    out->copyFromGrayImage (mask);
    return out;
}

// Marks the pixels within c of the centre, with a hard edge. For side 31, c is 15: pixel (0, 15)
// has squared distance 225, not above 225, and gets 255, while the corner (0, 0) has 450 and gets
// 0.
SxImageAlphaByte roundBrush (int side)
{
    SxImageAlphaByte mask (side, side);
    const float c = 0.5f * (float) (side - 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mask.data[y * side + x] = (x - c) * (x - c) + (y - c) * (y - c) <= c * c ? 255 : 0;
    return mask;
}

// A label map drawn in colours spread around the hue circle; 0 stays black.
Picture labelColours (const Gray16Image& labels)
{
    auto out = Picture::adopt (new SxImageRgbaBytes (labels.width, labels.height));
    for (int i = 0; i < labels.width * labels.height; ++i)
    {
        const int l = labels.data[i];
        if (l == 0)
            out->data[i] = SxPixel (255, 0, 0, 0);
        else
        {
            // Stepping by 0.618 of the circle puts consecutive labels far apart in hue: label 1
            // gives 0.618, label 2 wraps to 0.236 and label 3 to 0.854. Regions numbered one after
            // the other can so be told apart.
            const auto c = juce::Colour::fromHSV (std::fmod ((float) l * 0.618034f, 1.0f), 0.7f, 0.95f, 1.0f);
            out->data[i] = SxPixel (255, c.getRed(), c.getGreen(), c.getBlue());
        }
    }
    return out;
}

// The mask laid over the photo in blue.
Picture maskOver (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask)
{
    auto out = copyOf (photo);
    // The weight stops at 0.85 so that the photo still shows through a full mask; a mask value of
    // 128 gives about 0.43. The mask is read with the photo's index, so both must have the same
    // size.
    for (int i = 0; i < photo.width * photo.height; ++i)
        out->data[i].blendColor (SxPixel::makeWord (255, 20, 90, 255), (float) mask.data[i] / 255.0f * 0.85f);
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_paintsheet <photo> <output.png> [pack file]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    // Comes before any filter call, because some of the cells below draw on textures from the
    // pack.
    lumetra::sheet::startResources (argc, argv);
    const auto preview = lumetra::sheet::loadPreviewPhoto (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), argv[1], 480.0f);
    if (preview == nullptr)
        return 1;
    const SxImageRgbaBytes& photo = *preview;
    // The masks below are made w x h, so that one index, y * w + x, fits both them and the photo.
    const int w = photo.width, h = photo.height;

    std::vector<Picture> cells;
    juce::StringArray labels;
    // Adds picture and label in one step: the sheet takes them as two lists matched by position,
    // so adding to just one would shift every later label.
    auto add = [&] (Picture p, const juce::String& label) {
        cells.push_back (p);
        labels.add (label);
    };

    add (copyOf (photo), "Photo");

    // Reads the untouched photo and writes into a copy, which already has the right size. The mode
    // number goes with the screen angles in the labels: 1 with 15/75/0, 3 with 45 and 0 with 15
    // degrees.
    auto screen = [&] (float cell, int over, int mode, int spot) {
        auto out = copyOf (photo);
        newsprintHalftone (photo, *out, cell, over, mode, spot);
        return out;
    };
    add (screen (6.0f, 3, 1, 0), "Halftone: round dot, cell 6, oversample 3, 15/75/0 deg");
    add (screen (6.0f, 1, 3, 3), "Halftone: Euclidean dot, cell 6, no oversampling, 45 deg");
    add (screen (5.0f, 2, 0, 1), "Halftone: line, cell 5, oversample 2, 15 deg");

    {
        SxImageAlphaByte pattern (w, h);
        // Each row shifts the ramp by two pixels, which makes the stripes diagonal. Values go from
        // 0 to 11 * 21 = 231 and so fit a byte; at (5, 4), 13 % 12 = 1 gives 21.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pattern.data[y * w + x] = (uint8_t) ((x + 2 * y) % 12 * 21);
        auto out = copyOf (photo);
        thresholdByPattern (photo, *out, pattern);
        add (out, "Pattern threshold: diagonal ramp of 12");
    }

    {
        auto out = copyOf (photo);
        oilPaintDisc (*out, 8.0f);
        add (out, "Oil paint: disc, size 8");
        auto brushed = copyOf (photo);
        oilPaint (*brushed, roundBrush (31), 10.0f);
        add (brushed, "Oil paint: round brush, size 10, two bands");
    }

    {
        auto out = copyOf (photo);
        // Starts empty and is handed over for watercolourBase to set. If it is still empty
        // afterwards, the edge cell is left out and the sheet has one cell fewer.
        SxRef<SxImageAlphaByte> edges;
        watercolourBase (*out, edges, roundBrush (31), 0.5f, 0.5f, 0.5f, 3.0f, false);
        add (out, "Watercolour base: painted picture");
        if (edges)
            add (greyPicture (*edges), "Watercolour base: scattered edge mask");
    }

    {
        SxImageAlphaByte edges (w, h);
        pencilEdgeMaskOf (photo, edges, nullptr, 6.0f, 1.0f, 0.5f);
        add (greyPicture (edges), "Pencil-edge mask: radius 6, blur 1");
    }

    {
        auto out = copyOf (photo);
        scatterPixels (*out, 4.0f, 1);
        add (out, "Pixel scatter: distance 4");
    }

    {
        SxImageAlphaByte noise (w, h), grain (w, h);
        tileNoiseTexture (noise, 1.0f);
        tileGrainTexture (grain, 0.5f, 1.0f);
        add (greyPicture (noise), "Noise texture tiled, scale 1 (black when the pack lacks it)");
        add (greyPicture (grain), "Grain texture tiled, repeat 0.5, scale 1");
    }

    {
        auto out = copyOf (photo);
        medianFilterRgba (&photo, out.get(), 4.0f);
        add (out, "Histogram median: radius 4");
    }

    {
        SxImageAlphaByte mask (w, h);
        // The start point is in pixels, while the label gives it as fractions of the size: on a
        // 480 x 320 photo it is (240, 64).
        floodSelect (photo, mask, SxFloatPoint ((float) w * 0.5f, (float) h * 0.2f), 60, 60, 60, 60);
        add (maskOver (photo, mask), "Flood select from (0.5, 0.2), tolerance 60");
    }

    // Shared by the region and fibre cells below. Those that rework a mask in place, the clean-up
    // and the fibre curve, take a copy first, so that later cells still start from the plain grey.
    SxImageAlphaByte grey (photo);
    {
        SxImageAlphaByte graded (w, h);
        floodGraded (grey, graded, 128, w / 2, h / 4);
        add (greyPicture (graded), "Graded flood of grey >= 128 from (0.5, 0.25)");
    }
    {
        Gray16Image map (w, h);
        std::vector<SxFloatRect> regions;
        std::vector<SxFloatPoint> seeds;
        labelRegions (grey, &map, regions, seeds, 140, 1);
        // The count comes from the regions list that labelRegions has just filled, so the label
        // can only be built after that call.
        add (labelColours (map), juce::String ("Regions of grey >= 140: ") + juce::String ((int) regions.size()));
    }
    {
        SxImageAlphaByte mask (grey);
        // The result only chooses the label; the mask is shown either way.
        const bool cleaned = cleanRegionMask (mask, 12);
        add (greyPicture (mask), cleaned ? "Region clean-up, at most 12: cleaned" : "Region clean-up, at most 12: left as it was");
    }
    {
        SxImageAlphaByte mask (w, h);
        std::vector<SxFloatPoint> star;
        for (int i = 0; i < 5; ++i)
        {
            // Steps of 144 degrees from the top join every second corner of a pentagon, so the
            // outline crosses itself and goes round the middle twice, which the even-odd rule
            // leaves unfilled. The radius is 0.6 h against a half height of 0.5 h: the first point
            // lies at y = -0.1 h, above the picture, so the fill has to cope with corners outside
            // the mask.
            const float a = (float) i * 4.0f * 3.14159265f / 5.0f - 1.5707963f;
            star.emplace_back ((float) w * 0.5f + std::cos (a) * (float) h * 0.6f, (float) h * 0.5f + std::sin (a) * (float) h * 0.6f);
        }
        fillPolygon (mask, star, 1.0f);
        add (maskOver (photo, mask), "Polygon fill: even-odd star reaching past the edges");
    }

    {
        auto out = copyOf (photo);
        // No tile mask is asked for here; the second call passes one, so that its picture and its
        // mask come from the same run.
        applyMosaic (*out, nullptr, 14, 2, 0, 0.65f, 0, 0);
        add (out, "Mosaic: tiles of 14, spacing 2, neatness 0.65");
        auto small = copyOf (photo);
        SxImageAlphaByte tiles (w, h);
        applyMosaic (*small, &tiles, 8, 1, 0, 0.4f, 0, 0);
        add (small, "Mosaic: tiles of 8, spacing 1, neatness 0.4");
        add (greyPicture (tiles), "Mosaic: the tile mask of the tiles of 8");
    }

    {
        SxImageAlphaByte texture (64, 64);
        // Sine times cosine stays within -1..1, so the values stay within 0..255 and the cast
        // cannot wrap. The texture is 64 x 64 whatever the size of the photo.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texture.data[y * 64 + x] = (uint8_t) (127.5f + 127.5f * std::sin ((float) x * 0.3f) * std::cos ((float) y * 0.2f));
        auto out = copyOf (photo);
        displaceByTexture (photo, *out, texture, 0.5f, 6.0f);
        add (out, "Displacement by a wave texture, amount 6");
    }
    {
        auto out = copyOf (photo);
        applyCanvasTexture (photo, *out, 4.0f);
        add (out, "Canvas texture, strength 4");
    }
    {
        SxImageAlphaByte mask (grey);
        applyFiberTexture (mask, "Oil_Effect_General", 1.0f);
        add (greyPicture (mask), "Fibre curve and texture of the grey");
    }
    {
        auto gouache = copyOf (photo);
        gouacheRelief (*gouache, 3, 0.5f, 1.0f, "Oil_Effect_General", false, 1.0f);
        add (gouache, "Gouache relief: strength 0.5, seed 3");
        auto realism = copyOf (photo);
        realismRelief (*realism, 3, 0.5f, 1.0f, "Oil_Effect_General");
        add (realism, "Realism paper relief: strength 0.5, seed 3");
        auto named = copyOf (photo);
        reliefFromNamedTextures (*named, 5, 0.5f, "Oil_Effect_General", "Gouche", 0.5f);
        add (named, "Named relief: \"Gouche\" set, depth 0.5, half the texture");
    }
    {
        auto out = copyOf (photo);
        SxImageAlphaByte ramp (w, h);
        // Runs from 0 in the first column to 255 in the last: at w = 480, x = 240 gives 61200 /
        // 479 = 127. The max avoids a division by zero for a photo one pixel wide. The four-way
        // blend below uses the same ramp.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ramp.data[y * w + x] = (uint8_t) (x * 255 / std::max (1, w - 1));
        multiplyColourMasked (*out, ramp, SxPixel::makeWord (255, 255, 150, 60));
        add (out, "Masked multiply by orange, left to right");

        SxImageRgbaBytes a (photo), b (photo), c (photo);
        a.invertColors();
        newsprintHalftone (photo, b, 6.0f, 3, 1, 0);
        oilPaintDisc (c, 8.0f);
        auto t = copyOf (photo);
        // t goes in as the photo and comes out as the blend. The label names the pictures in the
        // order t, c, b, a, the reverse of how a, b and c are passed, so keep both in step when
        // changing either.
        blendFourByMask (*t, a, b, c, ramp);
        add (t, "Four-way blend by the ramp: photo, oil, halftone, inverse");
    }

    const auto sheet = lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 3, 13.0f);
    // The writer's result becomes the exit code.
    return lumetra::sheet::writeSheet (sheet, argv[2], (int) cells.size(), w, h);
}
