/*
 * Exercises a float RGBA picture in memory: who owns its buffer, how reads and writes outside it
 * behave, and how copies are clipped. Pixels get distinct values, so that after a copy each value
 * read back tells which source pixel landed there. Reading outside gives zeros, and writing there
 * changes nothing.
 */
#include "core/images/SxImageRgbaFloat.h"

#include <gtest/gtest.h>

namespace
{
// Each colour channel is offset by a different quarter step, so a swapped channel shows: px (7)
// has g 7.25 and b 7.5. These values are exact in a float, so the tests can compare with
// EXPECT_EQ.
SxImageRgbaFloat::Pixel px (float v)
{
    return { v, v + 0.25f, v + 0.5f, 1.0f };
}
} // namespace

TEST (ImageRgbaFloat, ConstructionCopyAndAccess)
{
    SxImageRgbaFloat none;
    EXPECT_EQ (none.data, nullptr);
    EXPECT_FALSE (none.ownsData);

    SxImageRgbaFloat image (3, 2);
    ASSERT_NE (image.data, nullptr);
    EXPECT_TRUE (image.ownsData);
    EXPECT_EQ (image.getPixel (2, 1).a, 0.0f);

    image.setPixel (2, 1, px (7));
    image.setPixel (3, 1, px (9));   // outside: ignored
    image.setPixel (-1, 0, px (9));
    EXPECT_EQ (image.getPixel (2, 1).g, 7.25f);
    EXPECT_EQ (image.getRow (1)[2].b, 7.5f);
    EXPECT_EQ (image.getRow (2), nullptr);

    SxImageRgbaFloat::Pixel out = px (1);
    EXPECT_FALSE (image.getPixelIfInside (5, 5, out));
    EXPECT_EQ (out.r, 1.0f) << "left alone outside";
    EXPECT_TRUE (image.getPixelIfInside (2, 1, out));
    EXPECT_EQ (out.r, 7.0f);
    EXPECT_EQ (image.getPixel (9, 9).r, 0.0f);

    SxRef<SxImageRgbaFloat> copy (image.clone());
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getReferenceCount(), 1);
    EXPECT_NE (copy->data, image.data);
    EXPECT_EQ (copy->getPixel (2, 1).r, 7.0f);

    image.clear();
    EXPECT_EQ (image.getPixel (2, 1).r, 0.0f);
    EXPECT_EQ (copy->getPixel (2, 1).r, 7.0f);

    SxImageRgbaFloat bad (-2, 4);
    EXPECT_EQ (bad.data, nullptr);
    EXPECT_EQ (bad.width, 0);
}

TEST (ImageRgbaFloat, CopiesAreClipped)
{
    SxImageRgbaFloat source (2, 2);
    source.setPixel (0, 0, px (1));
    source.setPixel (1, 0, px (2));
    source.setPixel (0, 1, px (3));
    source.setPixel (1, 1, px (4));

    SxImageRgbaFloat larger (3, 3);
    larger.setPixel (2, 2, px (9));
    larger.copyPixelsFrom (source);
    EXPECT_EQ (larger.getPixel (1, 1).r, 4.0f);
    EXPECT_EQ (larger.getPixel (2, 2).r, 9.0f);

    SxImageRgbaFloat target (3, 3);
    target.copyRect (source, 0, 0, 2, 2, 2, 2);      // only (0, 0) fits
    EXPECT_EQ (target.getPixel (2, 2).r, 1.0f);
    // Clipping the source shifts the destination by the same amount: source (0, 0) lands on (1, 1)
    // and source (1, 1) on (2, 2), while (0, 0) keeps its 0.
    target.copyRect (source, -1, -1, 3, 3, 0, 0);    // the source starts outside
    EXPECT_EQ (target.getPixel (1, 1).r, 1.0f);
    EXPECT_EQ (target.getPixel (2, 2).r, 4.0f);
    EXPECT_EQ (target.getPixel (0, 0).r, 0.0f);
    // Column 0 of the source falls off the left edge, so column 1, holding 2 and 4, lands in
    // column 0.
    target.copyRect (source, 0, 0, 2, 2, -1, 0);     // the destination starts outside
    EXPECT_EQ (target.getPixel (0, 0).r, 2.0f);
    EXPECT_EQ (target.getPixel (0, 1).r, 4.0f);
}
