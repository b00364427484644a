/*
 * Checks the strokes traced around masks and around the shapes in a picture. The helpers make a
 * square mask and a picture whose colours encode position, so a stroke's colour shows where it was
 * read. The tests then look at the length and colour of the pieces, at inputs that must give no
 * strokes, and at repeated calls, which must give equal lists.
 */
#include "strokes/pencil/SxOutlineStrokes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The range is half open: 12 to 52 sets 40 pixels a side, and equal bounds set no pixel.
SxImageAlphaByte squareMask (int size, int from, int to, uint8_t value)
{
    SxImageAlphaByte mask (size, size);
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x)
            mask.data[(size_t) y * (size_t) size + (size_t) x] = value;
    return mask;
}

// With sides of 64 the products reach 63 x 3 = 189, so they fit a byte and no two pixels share a
// colour.
SxImageRgbaBytes opaquePicture (int w, int h)
{
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.getRow (y)[x] = SxPixel (255, (uint8_t) (x * 3), (uint8_t) (y * 3), 90);
    return picture;
}

// Points are compared exactly, without a tolerance, because equal input must give equal numbers.
// Diameter and opacity are not compared.
bool sameStrokes (const SxStrokeList& a, const SxStrokeList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (! (a[i].mLine == b[i].mLine) || a[i].mColor != b[i].mColor)
            return false;
    return true;
}

// Sums the distances between neighbouring points; a line of fewer than two points has length 0.
float lengthAlong (const SxPointList& line)
{
    float total = 0.0f;
    for (int i = 1; i < line.size(); ++i)
        total += (line[i] - line[i - 1]).length();
    return total;
}

TEST (MaskOutlineStrokes, PiecesOfTwentyColouredInsideThePicture)
{
    const auto picture = opaquePicture (64, 64);
    const auto mask = squareMask (64, 12, 52, 200);   // an outline of 160 pixels

    SxStrokeList strokes;
    buildMaskOutlineStrokes (picture, mask, strokes, 0.0f, 0.0f, 0.0f);
    ASSERT_GE (strokes.size(), 5u);
    for (const auto& s : strokes)
    {
        // A piece as long as 40 could have been cut into two full pieces of 20.
        EXPECT_GE (lengthAlong (s.mLine), 20.0f);
        EXPECT_LT (lengthAlong (s.mLine), 40.0f);
        EXPECT_EQ (s.mDiameter, 10.0f);
        EXPECT_EQ (s.mOpacity, 1.0f);
        const auto& m = s.mLine[s.mLine.size() / 2];
        const int x = std::clamp ((int) m.x, 0, 63), y = std::clamp ((int) m.y, 0, 63);
        EXPECT_EQ (s.mColor, picture.getPixel (x, y));
    }

    // The same mask through the band tracer with the default threshold.
    SxStrokeList band;
    buildMaskBandStrokes (picture, mask, -1, 0, band);
    EXPECT_TRUE (sameStrokes (strokes, band));
}

TEST (MaskOutlineStrokes, WhatGivesNothing)
{
    const auto picture = opaquePicture (64, 64);
    const auto square = squareMask (64, 12, 52, 200);
    const auto blank = squareMask (64, 0, 0, 0);
    const auto faint = squareMask (64, 12, 52, 75);
    const auto tiny = squareMask (64, 20, 24, 255);   // an outline of 16 pixels: shorter than one piece

    SxStrokeList strokes;
    buildMaskOutlineStrokes (picture, blank, strokes, 0.0f, 0.0f, 0.0f);
    buildMaskOutlineStrokes (picture, faint, strokes, 0.0f, 0.0f, 0.0f);
    buildMaskOutlineStrokes (picture, tiny, strokes, 0.0f, 0.0f, 0.0f);
    buildMaskOutlineStrokes (picture, square, strokes, 0.0f, 0.0f, 1000.0f);   // every curve is shorter
    buildMaskBandStrokes (picture, square, 220, 100, strokes);                  // low above high
    EXPECT_EQ (strokes.size(), 0u);

    SxStrokeList inBand;
    // The square's value of 200 lies between 150 and 255, so this band finds its outline. It shows
    // that the square itself can be traced when the thresholds are in order.
    buildMaskBandStrokes (picture, square, 150, 255, inBand);
    EXPECT_FALSE (inBand.empty());
}

TEST (PhotocopyOutlineStrokes, RepeatableWithJitteredCopies)
{
    SxImageRgbaBytes picture (96, 80);
    picture.fill (SxPixel (255, 230, 225, 215).toWord());
    for (int y = 20; y < 60; ++y)
        for (int x = 24; x < 72; ++x)
            picture.getRow (y)[x] = SxPixel (255, 30, 30, 40);

    SxStrokeList a, b;
    buildPhotocopyOutlineStrokes (picture, a, 1.0f, 0.5f, 10.0f);
    buildPhotocopyOutlineStrokes (picture, b, 1.0f, 0.5f, 10.0f);
    ASSERT_GE (a.size(), 2u);
    EXPECT_TRUE (sameStrokes (a, b));

    SxStrokeList sketch1, sketch2;
    buildSketchOutlineStrokes (picture, sketch1, 10.0f, 1.0f, 0.5f, 10.0f);
    buildSketchOutlineStrokes (picture, sketch2, 10.0f, 1.0f, 0.5f, 10.0f);
    EXPECT_FALSE (sketch1.empty());
    EXPECT_TRUE (sameStrokes (sketch1, sketch2));

    SxStrokeList none;
    // The minimum length exceeds the 96 x 80 = 7680 pixels of the whole picture, so no curve can
    // reach it.
    buildPhotocopyOutlineStrokes (picture, none, 1.0f, 0.5f, 100000.0f);
    EXPECT_TRUE (none.empty());
}
} // namespace
