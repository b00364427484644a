// Colour-image operations: sampling, resampling, resizing, blits,
// compositing, fills, rotations and the copy into framework images.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxMaskHelpers.h"
#include "core/images/SxPixelHelpers.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using ImagePtr = SxRef<SxImageRgbaBytes>;

// The arguments are plain ints so that tests can pass literals and sums; each cast keeps the low 8
// bits, so 256 would arrive as 0.
uint32_t word (int a, int r, int g, int b)
{
    return SxPixel::makeWord ((uint8_t) a, (uint8_t) r, (uint8_t) g, (uint8_t) b);
}

// Every pixel distinct: R = x, G = y, B = 7, opaque.
ImagePtr coordinates (int w, int h)
{
    ImagePtr image = sxMakeRef<SxImageRgbaBytes> (w, h);
    // Blue holds x >> 8, which keeps columns beyond 255 apart: column 748 becomes red 236 and blue
    // 2, and 236 + 2 x 256 gives it back. Green holds just the low 8 bits of y, so rows 256 apart
    // look the same.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (word (255, x & 255, y & 255, x >> 8), x, y);
    return image;
}

// Counts JUCE assertions instead of failing the test, for the calls that a
// caller should never make but that must stay harmless in a release build.
class ScopedAssertionCounter final : public juce::Logger
{
public:
    // JUCE has one current logger at a time, so the one in place is remembered here and receives
    // nothing while the counter lives.
    ScopedAssertionCounter() { previous = juce::Logger::getCurrentLogger(); juce::Logger::setCurrentLogger (this); }
    // Without this step JUCE would keep a pointer to a destroyed logger. Nested counters have to
    // end in reverse order of creation, which scoping gives.
    ~ScopedAssertionCounter() override { juce::Logger::setCurrentLogger (previous); }
    int count = 0;

private:
    // Other log messages are dropped, not passed on to the previous logger. The count is a plain
    // int, so the calls under test have to assert on the test's own thread.
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ++count;
    }
    juce::Logger* previous = nullptr;
};

// A picture that is a window inside a larger buffer filled with a guard
// value: writes past the picture show up in the guard.
struct GuardedImage
{
    // The picture borrows memory from the vector, so the vector must be built first and must not
    // be resized afterwards. A 4 x 4 picture gets 16 + 2 x 64 = 144 pixels and starts at index 64.
    GuardedImage (int w, int h) : buffer ((size_t) (w * h + 2 * margin), guard), image (w, h, buffer.data() + margin) {}

    // Checks both margins in one pass: i = 0 compares the two outermost pixels of the buffer, i =
    // 63 the two that touch the picture. A write that leaves a row sideways but lands in a
    // neighbouring row of the picture does not show here.
    bool guardIntact() const
    {
        for (size_t i = 0; i < (size_t) margin; ++i)
            if (buffer[i] != guard || buffer[buffer.size() - 1 - i] != guard)
                return false;
        return true;
    }

    // Counted in pixels, not rows: for a picture 4 wide it spans 16 rows above and 16 below.
    static constexpr int margin = 64;
    // A stray write shows up only if its value differs from this one, so tests on guarded pictures
    // should draw with other colours.
    static constexpr SxPixel guard { 9, 9, 9, 9 };
    // Declared before image on purpose: members are built in this order, and image needs the
    // address of the finished buffer.
    std::vector<SxPixel> buffer;
    SxImageRgbaBytes image;
};
} // namespace

// Covers the ways to read and write single pixels, rows and columns, and what each does with a
// position outside the picture: some calls return a zero pixel, another leaves the caller's value
// alone.
TEST (ImageOps, PixelRowAndColumnAccess)
{
    ImagePtr image = coordinates (4, 3);
    EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (0, 0, 4, 3));
    // 4 pixels x 4 bytes with no padding between rows; tests that compare or guard whole buffers
    // depend on this.
    EXPECT_EQ (image->getRowBytes(), 16);
    EXPECT_EQ (image->getPixel (3, 2), SxPixel::fromWord (word (255, 3, 2, 0)));
    // One position just past each edge: left, right, bottom, top. The first entry fixes the
    // element type of the list, so the others can be bare braces.
    for (auto [x, y] : { std::pair { -1, 0 }, { 4, 0 }, { 0, 3 }, { 0, -1 } })
        EXPECT_EQ (image->getPixel (x, y), SxPixel());

    // Unlike getPixel, this call must not touch its argument when the position is outside, so a
    // default chosen by the caller survives.
    SxPixel kept (1, 2, 3, 4);
    image->getPixelIfInside (kept, 9, 9);
    EXPECT_EQ (kept, SxPixel (1, 2, 3, 4));
    image->getPixelIfInside (kept, 1, 1);
    EXPECT_EQ (kept, image->getPixel (1, 1));

    std::vector<SxPixel> column (3);
    image->getColumn (column.data(), 2);
    EXPECT_EQ (column[1], image->getPixel (2, 1));
    // column[0] still holds (255, 2, 0, 0) from the call before, so finding a zero pixel proves
    // that an outside column is written as transparent and not skipped.
    image->getColumn (column.data(), 7);
    EXPECT_EQ (column[0], SxPixel());

    std::vector<SxPixel> row (4, SxPixel (255, 1, 1, 1));
    image->setRowFrom (row.data(), 1);
    EXPECT_EQ (image->getPixel (3, 1), SxPixel (255, 1, 1, 1));
    std::vector<SxPixel> out (4);
    image->copyRowTo (out.data(), 2);
    EXPECT_EQ (out[3], image->getPixel (3, 2));

    // The byte order in memory is A, R, G, B, the same as the order of the SxPixel constructor
    // arguments.
    uint8_t bytes[4] = { 10, 20, 30, 40 };
    image->setPixelBytes (bytes, 0, 0);
    EXPECT_EQ (image->getPixel (0, 0), SxPixel (10, 20, 30, 40));
    uint8_t read[4] = {};
    image->getPixelBytes (read, 0, 0);
    // Widened to int so that a failure prints numbers; gtest would show uint8_t values as
    // characters.
    EXPECT_EQ (std::vector<int> (read, read + 4), (std::vector<int> { 10, 20, 30, 40 }));

    const std::vector<SxPixel> newColumn { { 1, 1, 1, 1 }, { 2, 2, 2, 2 }, { 3, 3, 3, 3 } };
    image->setColumn (newColumn.data(), 3);
    EXPECT_EQ (image->getPixel (3, 2), SxPixel (3, 3, 3, 3));
    std::vector<uint8_t> columnBytes (12);
    image->getColumnBytes (columnBytes.data(), 3);
    // Each pixel takes 4 bytes, so index 4 is the first byte of the second row, where the new
    // column holds 2.
    EXPECT_EQ (columnBytes[4], 2);

    ImagePtr copy (image->clone());
    EXPECT_EQ (copy->getPixel (2, 2), image->getPixel (2, 2));
    // A clone must have pixels of its own, otherwise drawing on the copy would change the source.
    EXPECT_NE (copy->data, image->data);
}

// Checks single samples against hand-worked values: black and white in the top row, a colour and a
// fully transparent pixel below. Type 0 truncates the position, so 0.7 still reads column 0. In
// the last case the NaN x reads as column 0 and the huge y is clamped to row 1.
TEST (ImageOps, SampleAt)
{
    SxImageRgbaBytes image (2, 2);
    image.setPixel (word (255, 0, 0, 0), 0, 0);
    image.setPixel (word (255, 255, 255, 255), 1, 0);
    image.setPixel (word (255, 100, 50, 10), 0, 1);
    image.setPixel (word (0, 0, 0, 0), 1, 1);

    struct Case { float x, y; int type; SxPixel expected; };
    const Case cases[] = {
        { 0.5f, 0.0f, 1, { 255, 127, 127, 127 } },     // halfway black-white: 127.5 truncated
        { 1.5f, 0.0f, 1, { 255, 255, 255, 255 } },     // clamped to the edge pixel
        { 0.0f, 1.0f, 1, { 255, 100, 50, 10 } },
        { 0.7f, 0.0f, 0, { 255, 0, 0, 0 } },
        { -5.0f, 9.0f, 0, { 255, 100, 50, 10 } },      // clamped into the picture
        { 1.0f, 0.0f, 2, { 255, 255, 255, 255 } },     // bicubic hits the pixel at whole positions
        { 0.0f, 1.0f, 3, { 255, 100, 50, 10 } },       // so does the smooth interpolation
        { std::nanf (""), 1e30f, 1, { 255, 100, 50, 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (image.sampleAt (c.x, c.y, c.type), c.expected) << c.x << "," << c.y << " type " << c.type;

    // bilinear in both directions: three truncating blends
    SxPixel top = SxPixel::fromWord (word (255, 0, 0, 0));
    // The two rows are blended horizontally first, then with each other. Red runs 0 to 255 at 0.25
    // = 63.75, kept as 63; the lower row gives 75; the last blend gives 63 + 12 x 0.75 = 72.
    blendPixelTowards (top, word (255, 255, 255, 255), 0.25f);
    SxPixel bottom = SxPixel::fromWord (word (255, 100, 50, 10));
    blendPixelTowards (bottom, 0, 0.25f);
    blendPixelTowards (top, bottom.toWord(), 0.75f);
    EXPECT_EQ (image.sampleAt (0.25f, 0.75f, SxResampleType::bilinear), top);

    // A picture without pixels has no edge to clamp to, so it must answer with a zero pixel before
    // reading anything.
    EXPECT_EQ (SxImageRgbaBytes().sampleAt (0, 0, SxResampleType::bilinear), SxPixel());
}

TEST (ImageOps, BilinearSamplingIsThreeTruncatingBlendsEverywhere)
{
    // random pixels (alpha included) and positions, against the blend rule
    // applied step by step
    juce::Random random (77);
    // The seed is fixed, so a failing position comes back on the next run.
    SxImageRgbaBytes image (7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel ((uint32_t) random.nextInt(), x, y);

    for (int i = 0; i < 5000; ++i)
    {
        // x runs from -0.5 to 7.5 and y from -0.5 to 5.5, while the last column is 6 and the last
        // row 4, so positions beyond each edge are drawn too.
        const float x = random.nextFloat() * 8.0f - 0.5f, y = random.nextFloat() * 6.0f - 0.5f;
        const float cx = std::min (std::max (x, 0.0f), 6.0f), cy = std::min (std::max (y, 0.0f), 4.0f);
        // Truncation equals rounding down here because the positions are already clamped to zero
        // or more. At the far edge, x = 7.2 becomes 6, both columns are 6 and the blend amount is
        // 0, so no column 7 is read.
        const int x0 = (int) cx, y0 = (int) cy, x1 = std::min (x0 + 1, 6), y1 = std::min (y0 + 1, 4);

        SxPixel top = image.getPixel (x0, y0);
        blendPixelTowards (top, image.getPixel (x1, y0).toWord(), cx - (float) x0);
        SxPixel bottom = image.getPixel (x0, y1);
        blendPixelTowards (bottom, image.getPixel (x1, y1).toWord(), cx - (float) x0);
        blendPixelTowards (top, bottom.toWord(), cy - (float) y0);
        ASSERT_EQ (image.sampleAt (x, y, SxResampleType::bilinear), top) << x << "," << y;
    }

    // and the resampling path, which works out its columns once
    SxImageRgbaBytes big (23, 17);
    // The rectangles include their right and bottom edges: 0 to 6 is the full 7 columns and 0 to
    // 22 the full 23.
    big.resampleFrom (image, { 0, 0, 6, 4 }, { 0, 0, 22, 16 }, SxResampleType::bilinear);
    // The step is divided out first and then multiplied by the column. Writing x * 7 / 23 could
    // round differently, and since the blends truncate, a tiny difference can change a byte.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ (big.getPixel (x, y), image.sampleAt ((float) x * (7.0f / 23.0f), (float) y * (5.0f / 17.0f),
                                                            SxResampleType::bilinear))
                << x << "," << y;
}

// Each block resizes its own copy, or a small picture built for it, because resize replaces the
// pixels in place.
TEST (ImageOps, ResizeModes)
{
    // 4 x 4 with 2 x 2 blocks of one colour each, the top-left block mixed
    SxImageRgbaBytes blocks (4, 4);
    blocks.fill (word (255, 200, 100, 40));
    blocks.setPixel (word (255, 0, 0, 0), 0, 0);
    blocks.setPixel (word (255, 10, 20, 30), 1, 0);
    blocks.setPixel (word (255, 21, 22, 23), 0, 1);
    blocks.setPixel (word (0, 0, 0, 0), 1, 1);

    {   // type 4 shrinking is the area average: (0 + 10 + 21 + 0) / 4 = 7.75 -> 7, alpha 765 / 4 -> 191
        ImagePtr small (blocks.clone());
        // The channels are averaged independently, without weighting by alpha, so the transparent
        // pixel's zeros pull the colour down: green is (0 + 20 + 22 + 0) / 4 = 10.5, kept as 10.
        small->resize (2, 2, SxResampleType::automatic);
        ASSERT_EQ (small->width, 2);
        EXPECT_EQ (small->getPixel (0, 0), SxPixel (191, 7, 10, 13));
        EXPECT_EQ (small->getPixel (1, 1), SxPixel (255, 200, 100, 40));
        EXPECT_TRUE (small->ownsData);
    }
    {   // type 4 growing samples bilinearly: position x * 4 / 8
        ImagePtr big (blocks.clone());
        big->resize (8, 8, SxResampleType::automatic);
        ASSERT_EQ (big->width, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ (big->getPixel (x, y), blocks.sampleAt ((float) x * 0.5f, (float) y * 0.5f, SxResampleType::bilinear))
                    << x << "," << y;
    }
    {
        ImagePtr blank (blocks.clone());
        blank->resize (5, 3, SxResampleType::clear);
        EXPECT_EQ (blank->width, 5);
        EXPECT_EQ (blank->height, 3);
        // A left edge equal to the width is how getOpaqueBounds reports that nothing is visible,
        // so the whole picture is blank.
        EXPECT_EQ (blank->getOpaqueBounds (0).left, 5);
    }
    {   // area average with a ratio of 1.5: columns {0, 1} and {1, 2}
        SxImageRgbaBytes row (3, 1);
        row.setPixel (word (255, 30, 0, 0), 0, 0);
        row.setPixel (word (255, 60, 0, 0), 1, 0);
        row.setPixel (word (255, 91, 0, 0), 2, 0);
        // The middle column counts in full on both sides, with no fractional weights: (30 + 60) /
        // 2 = 45 and (60 + 91) / 2 = 75.5, kept as 75. Weighting by overlap would give 40 for the
        // first.
        row.resize (2, 1, SxResampleType::areaAverage);
        EXPECT_EQ (row.getPixel (0, 0).r, 45);
        EXPECT_EQ (row.getPixel (1, 0).r, 75);
    }
    {   // nearest
        ImagePtr source = coordinates (6, 6);
        source->resize (3, 2, SxResampleType::nearest);
        // Column 2 x 6 / 3 = 4 and row 1 x 6 / 2 = 3 of the old picture.
        EXPECT_EQ (source->getPixel (2, 1), SxPixel::fromWord (word (255, 4, 3, 0)));
    }
}

TEST (ImageOps, ResampleTypesKeepTheirStoredNumbers)
{
    // Settings and files hold the type as a number: renumbering a type
    // would change what every stored setting means.
    struct Case { int stored; SxResampleType type; };
    const Case cases[] = { { 0, SxResampleType::nearest },     { 1, SxResampleType::bilinear },
                           { 2, SxResampleType::bicubic },     { 3, SxResampleType::areaAverage },
                           { 4, SxResampleType::automatic },   { 5, SxResampleType::smooth },
                           { 50, SxResampleType::clear } };
    for (const auto& c : cases)
        EXPECT_EQ (static_cast<int> (c.type), c.stored);

    // A stored 4 still picks the area average when shrinking.
    SxImageRgbaBytes row (2, 1);
    row.setPixel (word (255, 10, 0, 0), 0, 0);
    row.setPixel (word (255, 31, 0, 0), 1, 0);
    // The bare 4 is passed as a number, as a stored setting would be. The average is 20.5, kept as
    // 20; bilinear sampling would have read column 0 and given 10.
    row.resize (1, 1, 4);
    EXPECT_EQ (row.getPixel (0, 0).r, 20);
}

TEST (ImageOps, ResampleFrom)
{
    ImagePtr source = coordinates (4, 4);

    // equal integer sizes copy exactly whatever the type, even an unknown one
    for (int type : { 0, 1, 3, 4, 99 })
    {
        SxImageRgbaBytes dest (6, 6);
        // The right edge 4.5 counts as column 4, so both rectangles are 3 x 3 and no scaling is
        // needed. That is why even type 99 copies.
        dest.resampleFrom (*source, { 1, 1, 3, 3 }, { 2, 0, 4.5f, 2 }, type);
        EXPECT_EQ (dest.getPixel (2, 0), source->getPixel (1, 1)) << type;
        EXPECT_EQ (dest.getPixel (4, 2), source->getPixel (3, 3)) << type;
        // The column just left of the destination rectangle keeps the zero pixel a new picture
        // starts with.
        EXPECT_EQ (dest.getPixel (1, 0), SxPixel()) << type;
    }

    // a source rectangle reaching past the 4-pixel source: destination
    // column 10 maps to source column 5
    struct Case { int type; SxPixel beyond; };
    // Nearest and area average leave the pixel transparent where the source has run out, while
    // bilinear clamps and repeats the last column.
    const Case cases[] = { { 0, SxPixel() }, { 1, source->getPixel (3, 0) }, { 3, SxPixel() } };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dest (16, 1);
        dest.resampleFrom (*source, { 0, 0, 7, 0 }, { 0, 0, 15, 0 }, c.type);
        EXPECT_EQ (dest.getPixel (10, 0), c.beyond) << "type " << c.type;
        EXPECT_EQ (dest.getPixel (2, 0).r, 1) << "type " << c.type;
    }

    SxImageRgbaBytes untouched (8, 8);
    untouched.fill (word (255, 1, 1, 1));
    // Here the sizes differ, 4 x 4 into 8 x 8, so an unknown type has no rule to scale by and must
    // leave the destination as it was.
    untouched.resampleFrom (*source, { 0, 0, 3, 3 }, { 0, 0, 7, 7 }, 7);
    EXPECT_EQ (untouched.getPixel (3, 3), SxPixel (255, 1, 1, 1));

    // destination rectangles reaching past this picture are clipped
    SxImageRgbaBytes smallDest (3, 3);
    // The rectangle is 31 x 31 around a 3 x 3 picture and sticks out on all four sides. No result
    // is compared; the calls just have to stay within the buffers.
    for (int type : { 0, 1, 3 })
        smallDest.resampleFrom (*source, { 0, 0, 3, 3 }, { -10, -10, 20, 20 }, type);
}

// The picture is scaled by the larger of the two ratios and the surplus is cut equally from both
// sides. For 1000 x 500 into 300 x 300 the ratios are 0.3 and 0.6, so it would become 600 x 300,
// and 150 columns go on the left and on the right.
TEST (ImageOps, ResizeToFillCoversTheRectangleKeepingTheAspect)
{
    ImagePtr wide = coordinates (1000, 500);
    wide->resizeToFill ({ 0, 0, 299, 299 }, SxResampleType::nearest);
    ASSERT_EQ (wide->width, 300);
    ASSERT_EQ (wide->height, 300);

    // destination column x samples column (x + 150) x 1000 / 600 of the old picture
    auto columnOf = [] (SxPixel p) { return p.r + 256 * p.b; };
    struct Case { int x, column; };
    // For x = 299: (299 + 150) x 1000 / 600 = 748.3, truncated to 748. That is more than a byte
    // holds, so columnOf joins red and blue.
    const Case cases[] = { { 0, 250 }, { 150, 500 }, { 299, 748 } };
    for (const auto& c : cases)
        EXPECT_EQ (columnOf (wide->getPixel (c.x, 0)), c.column) << c.x;
    // Row 299 reads source row 498, and green stores 498 & 255 = 242.
    EXPECT_EQ (wide->getPixel (0, 299).g, (int) (299 * (500.0f / 300.0f)) & 255);

    ImagePtr bilinear = coordinates (1000, 500);
    bilinear->resizeToFill ({ 0, 0, 299, 299 }, SxResampleType::bilinear);
    EXPECT_EQ (bilinear->width, 300);
    // The last corner is still opaque, so sampling at the edge has not blended in anything
    // transparent.
    EXPECT_EQ (bilinear->getPixel (299, 299).a, 255);

    // an empty or impossible target leaves the picture alone
    ImagePtr kept = coordinates (10, 10);
    // With inclusive edges the width is -5 - 0 + 1 = -4, so there is nothing to fill.
    kept->resizeToFill ({ 0, 0, -5, 3 }, SxResampleType::bilinear);
    EXPECT_EQ (kept->width, 10);
}

TEST (ImageOps, CropKeepsTheInclusiveRectangleAndClearsWhatLiesOutside)
{
    // w and h are the expected size, x and y a pixel of the result, sx and sy the source pixel
    // that should be there. With inside false, sx and sy are unused and a zero pixel is expected.
    struct Case { SxFloatRect r; int w, h; int x, y; int sx, sy; bool inside; };
    const Case cases[] = {
        { { 1, 2, 3, 4 }, 3, 3, 0, 0, 1, 2, true },       // inclusive edges: 3 x 3
        { { 1, 2, 3, 4 }, 3, 3, 2, 2, 3, 4, true },
        { { -2, -1, 6, 5 }, 9, 7, 2, 1, 0, 0, true },     // grown on every side
        { { -2, -1, 6, 5 }, 9, 7, 1, 1, 0, 0, false },
        { { -2, -1, 6, 5 }, 9, 7, 8, 6, 0, 0, false },
        { { -2, -1, 6, 5 }, 9, 7, 6, 5, 4, 4, true },
        { { 3, 3, 10, 10 }, 8, 8, 1, 1, 4, 4, true },     // past the right and bottom
        { { 3, 3, 10, 10 }, 8, 8, 2, 2, 0, 0, false },
        { { 1.7f, 0.2f, 3.7f, 2.2f }, 3, 3, 0, 0, 1, 0, true }, // from the truncated left and top
    };
    for (const auto& c : cases)
    {
        ImagePtr image = coordinates (5, 5);
        image->crop (c.r, SxResampleType::bilinear);
        ASSERT_EQ (image->width, c.w) << c.r.left;
        ASSERT_EQ (image->height, c.h) << c.r.left;
        // The cropped picture has lost its old pixels, so the expected value comes from a newly
        // made one. For left = -2 and top = -1, result pixel (6, 5) is source pixel (4, 4).
        EXPECT_EQ (image->getPixel (c.x, c.y), c.inside ? coordinates (5, 5)->getPixel (c.sx, c.sy) : SxPixel())
            << c.r.left << "," << c.r.top << " at " << c.x << "," << c.y;
    }

    // wholly outside: a transparent picture of the rectangle's size
    ImagePtr away = coordinates (5, 5);
    away->crop ({ 20, 20, 23, 21 }, SxResampleType::nearest);
    ASSERT_EQ (away->width, 4);
    ASSERT_EQ (away->height, 2);
    EXPECT_EQ (away->getPixel (3, 1), SxPixel());

    // an empty, undefined or absurd rectangle leaves the picture alone
    for (SxFloatRect r : { SxFloatRect (3, 3, 1, 4), SxFloatRect (0, 0, NAN, 4), SxFloatRect (0, 0, 1e12f, 1e12f) })
    {
        // The three rectangles have a right edge before the left one, a NaN edge, and a size far
        // too large to allocate. Any of them must be turned down before the old pixels are given
        // up.
        ImagePtr kept = coordinates (5, 5);
        kept->crop (r, SxResampleType::nearest);
        EXPECT_EQ (kept->width, 5);
        EXPECT_EQ (kept->getPixel (4, 4), coordinates (5, 5)->getPixel (4, 4));
    }

    // a picture over a caller's buffer gets a buffer of its own
    GuardedImage guarded (4, 4);
    guarded.image.fill (word (255, 1, 2, 3));
    guarded.image.crop ({ 0, 0, 1, 1 }, SxResampleType::nearest);
    // The caller's buffer cannot be freed or resized by the picture, so cropping has to switch to
    // memory that it owns.
    EXPECT_TRUE (guarded.image.ownsData);
    EXPECT_EQ (guarded.image.width, 2);
    EXPECT_TRUE (guarded.guardIntact());
}

// The rule being checked is source = destination - p + the rectangle's top-left, with p truncated
// toward zero. For p = (-2.7, -1.2), destination (0, 0) reads source (2, 1); rounding down would
// have read (3, 2).
TEST (ImageOps, BlitFromClipsAtEveryEdge)
{
    ImagePtr source = coordinates (5, 5);
    struct Case { SxFloatRect r; SxFloatPoint p; int dx, dy, sx, sy; bool copied; };
    const Case cases[] = {
        { { 0, 0, 4, 4 }, { -3, 0 }, 0, 0, 3, 0, true },     // column r.left + 3 lands on column 0
        { { 1, 1, 3, 3 }, { 2, 2 }, 2, 2, 1, 1, true },
        { { 1, 1, 3, 3 }, { 2, 2 }, 4, 4, 3, 3, true },
        { { 0, 0, 4, 4 }, { 5, 5 }, 5, 5, 0, 0, true },       // the last destination pixel
        { { 0, 0, 4, 4 }, { -2.7f, -1.2f }, 0, 0, 2, 1, true },
        { { 2, 2, 9, 9 }, { 0, 0 }, 2, 2, 4, 4, true },       // the source rectangle is clipped too
        { { 2, 2, 9, 9 }, { 0, 0 }, 3, 3, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dest (6, 6);
        dest.blitFrom (*source, c.r, c.p);
        // In the last case destination (3, 3) would need source (5, 5), which a 5 x 5 picture does
        // not have, so the pixel stays zero.
        EXPECT_EQ (dest.getPixel (c.dx, c.dy), c.copied ? source->getPixel (c.sx, c.sy) : SxPixel())
            << c.p.x << "," << c.p.y << " -> " << c.dx << "," << c.dy;
    }

    SxImageRgbaBytes whole (5, 5);
    whole.blitFrom (*source, { 0, 0, 4, 4 }, { 0, 0 });
    // Comparing 100 bytes in one go works because the rows of both pictures follow each other
    // without gaps.
    EXPECT_EQ (std::memcmp (whole.data, source->data, 5 * 5 * 4), 0);

    GuardedImage guarded (4, 4);
    // 1e20 does not fit in an int, and a plain conversion would be undefined behaviour, so the
    // position has to be limited before it becomes an index.
    for (SxFloatPoint p : { SxFloatPoint (-100, -100), SxFloatPoint (3, 3), SxFloatPoint (1e20f, -1e20f) })
        guarded.image.blitFrom (*source, { -50, -50, 50, 50 }, p);
    EXPECT_TRUE (guarded.guardIntact());
}

TEST (ImageOps, CopiesAndRotations)
{
    ImagePtr source = coordinates (3, 2);

    ImagePtr r90 (source->rotated90());
    ASSERT_EQ (r90->width, 2);
    ASSERT_EQ (r90->height, 3);
    EXPECT_EQ (r90->getPixel (1, 0), source->getPixel (0, 0)); // top-right is the source's top-left

    ImagePtr r270 (source->rotated270());
    ImagePtr r180 (source->rotated180());
    // With the source 3 wide and 2 high, (x, y) goes to (1 - y, x) for 90 degrees, (y, 2 - x) for
    // 270 and (2 - x, 1 - y) for 180. Source (0, 0) thus ends up top-right, bottom-left and
    // bottom-right.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            EXPECT_EQ (r90->getPixel (2 - 1 - y, x), source->getPixel (x, y));
            EXPECT_EQ (r270->getPixel (y, 3 - 1 - x), source->getPixel (x, y));
            EXPECT_EQ (r180->getPixel (3 - 1 - x, 2 - 1 - y), source->getPixel (x, y));
        }

    SxImageRgbaBytes bigger (4, 4);
    bigger.copyPixelsFrom (*source);
    EXPECT_EQ (bigger.getPixel (2, 1), source->getPixel (2, 1));
    EXPECT_EQ (bigger.getPixel (3, 3), SxPixel());

    SxImageAlphaByte mask (2, 2);
    // Index 3 is pixel (1, 1) of the 2 x 2 mask; the other three stay 0.
    mask.data[3] = 77;
    SxImageRgbaBytes grey (3, 3);
    grey.copyFromGrayImage (mask);
    EXPECT_EQ (grey.getPixel (1, 1), SxPixel (255, 77, 77, 77));
    // A grey value of 0 becomes opaque black, while pixels beyond the mask are not written and
    // stay transparent.
    EXPECT_EQ (grey.getPixel (0, 0), SxPixel (255, 0, 0, 0));
    EXPECT_EQ (grey.getPixel (2, 2), SxPixel());

    SxImageRgbaBytes rectCopy (4, 4);
    rectCopy.copyRect (*source, { 1, 0, 2, 1 }, { 2, 2 });
    EXPECT_EQ (rectCopy.getPixel (2, 2), source->getPixel (1, 0));
    EXPECT_EQ (rectCopy.getPixel (3, 3), source->getPixel (2, 1));
    EXPECT_EQ (rectCopy.getPixel (1, 2), SxPixel());

    SxImageRgbaBytes fromMask (4, 4);
    fromMask.copyRectFromMask (mask, { 1, 1, 1, 1 }, { 0, 3 });
    // Here the mask value goes into all four channels, alpha included, unlike the opaque grey of
    // copyFromGrayImage above.
    EXPECT_EQ (fromMask.getPixel (0, 3), SxPixel (77, 77, 77, 77));
    EXPECT_EQ (fromMask.getPixel (1, 3), SxPixel());

    SxImageRgbaBytes flipped (3, 2);
    flipped.copyPixelsFrom (*source);
    // true mirrors left to right and false top to bottom. The second flip works on the result of
    // the first, so together they turn the picture by 180 degrees.
    flipped.flip (true);
    EXPECT_EQ (flipped.getPixel (0, 1), source->getPixel (2, 1));
    flipped.flip (false);
    EXPECT_EQ (flipped.getPixel (0, 0), source->getPixel (2, 1));
}

TEST (ImageOps, OpaqueBounds)
{
    SxImageRgbaBytes image (6, 5);
    auto b = image.getOpaqueBounds (0);
    // With nothing visible the edges keep the values a search would start from, left and top at
    // the size and right and bottom at 0. Left greater than right therefore means empty.
    EXPECT_EQ (std::tuple (b.left, b.top, b.right, b.bottom), std::tuple (6, 5, 0, 0));

    image.setPixel (word (10, 0, 0, 0), 1, 1);
    image.setPixel (word (200, 0, 0, 0), 4, 3);
    b = image.getOpaqueBounds (0);
    EXPECT_EQ (std::tuple (b.left, b.top, b.right, b.bottom), std::tuple (1, 1, 4, 3));
    b = image.getOpaqueBounds (10); // strictly above
    EXPECT_EQ (std::tuple (b.left, b.top, b.right, b.bottom), std::tuple (4, 3, 4, 3));
}

TEST (ImageOps, MaskedAndPlainCompositing)
{
    struct Case { uint32_t dest, src; int mask; SxPixel expected; };
    const Case cases[] = {
        { word (255, 10, 20, 30), word (255, 200, 100, 50), 255, { 255, 200, 100, 50 } },
        { word (255, 10, 20, 30), word (255, 200, 100, 50), 0, { 255, 10, 20, 30 } },
        // c = 128: E = 255, colour (200 x 128 + 10 x 127) / 255 + 0.5 = 105.9 -> 105
        { word (255, 10, 20, 30), word (255, 200, 100, 50), 128, { 255, 105, 60, 40 } },
        // over transparent: E = c = 127 -> the source colour
        { word (0, 0, 0, 0), word (255, 200, 100, 50), 127, { 127, 200, 100, 50 } },
        { word (255, 10, 20, 30), word (0, 200, 100, 50), 255, { 255, 10, 20, 30 } },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dest (1, 1), src (1, 1);
        SxImageAlphaByte mask (1, 1);
        dest.fill (c.dest);
        src.fill (c.src);
        mask.data[0] = (uint8_t) c.mask;
        // At mask 255 an opaque source replaces the pixel, at 0 nothing changes, and a source with
        // alpha 0 changes nothing even at full mask.
        dest.compositeOverMasked (src, mask);
        EXPECT_EQ (dest.getPixel (0, 0), c.expected) << "mask " << c.mask;

        SxImageRgbaBytes plain (1, 1);
        plain.fill (c.dest);
        plain.compositeOver (src);
        SxPixel expected = SxPixel::fromWord (c.dest);
        // The whole-picture version is held to the single-pixel function, so the two cannot drift
        // apart. The mask value of the case plays no part here.
        compositePixelOver (expected, c.src);
        EXPECT_EQ (plain.getPixel (0, 0), expected);
    }
}

TEST (ImageOps, FillsThroughMasksAndAlphaOperations)
{
    SxImageAlphaByte mask (2, 1);
    mask.data[0] = 255;
    // 51 is a fifth of 255, which keeps the expected values whole: 200 / 5 = 40, and inverted 255
    // - 51 = 204.
    mask.data[1] = 51;

    SxImageRgbaBytes image (2, 1);
    image.fillThroughMask (word (200, 10, 20, 30), mask);
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (200, 10, 20, 30));
    EXPECT_EQ (image.getPixel (1, 0).a, 40); // 200 / 255 x 51

    SxImageRgbaBytes inverted (2, 1);
    inverted.fillThroughInvertedMask (word (255, 1, 2, 3), mask);
    EXPECT_EQ (inverted.getPixel (0, 0), SxPixel());
    EXPECT_EQ (inverted.getPixel (1, 0).a, 204);

    SxImageRgbaBytes offset (4, 4);
    offset.fillThroughMaskAt (word (255, 1, 2, 3), mask, 2, 3);
    EXPECT_EQ (offset.getPixel (2, 3), SxPixel (255, 1, 2, 3));
    offset.fillThroughMaskAt (word (255, 1, 2, 3), mask, 3, -1); // mostly outside: skipped

    SxImageRgbaBytes alpha (2, 1);
    alpha.fill (word (200, 9, 9, 9));
    SxImageRgbaBytes other (2, 1);
    other.fill (word (51, 0, 0, 0));
    // The alpha steps below build on each other, so their order matters: 200 x 51 / 255 = 40, then
    // 40 x 51 / 255 = 8 in the second pixel while the first keeps 40 and is halved to 20.
    alpha.multiplyAlphaBy (other);
    EXPECT_EQ (alpha.getPixel (0, 0).a, 40);
    alpha.multiplyAlphaByMask (mask);
    EXPECT_EQ (alpha.getPixel (1, 0).a, 8);
    alpha.scaleAlpha (0.5f);
    EXPECT_EQ (alpha.getPixel (0, 0).a, 20);
    alpha.raiseAlpha (0.5f);
    EXPECT_EQ (alpha.getPixel (0, 0).a, 137); // 20 x 0.5 + 127.5

    SxImageRgbaBytes opacity (1, 1);
    opacity.fill (word (255, 0, 0, 0));
    SxImageRgbaBytes white (1, 1);
    white.fill (word (255, 255, 255, 255));
    opacity.compositeOverWithOpacity (white, 0.5f);
    EXPECT_EQ (opacity.getPixel (0, 0).r, 127);

    SxImageRgbaBytes maskedOpacity (2, 1);
    SxImageRgbaBytes source (2, 1);
    source.fill (word (255, 90, 90, 90));
    maskedOpacity.compositeOverMaskedWithOpacity (source, mask, 0.5f);
    // Colour is stored without premultiplying, so half opacity over a transparent pixel halves the
    // alpha, 127.5 kept as 127, and leaves 90 as it is.
    EXPECT_EQ (maskedOpacity.getPixel (0, 0), SxPixel (127, 90, 90, 90));
    SxImageRgbaBytes invertedMask (2, 1);
    invertedMask.compositeOverInvertedMask (source, mask);
    EXPECT_EQ (invertedMask.getPixel (0, 0), SxPixel());
    EXPECT_EQ (invertedMask.getPixel (1, 0), SxPixel (204, 90, 90, 90));
}

TEST (ImageOps, FlattenOntoColour)
{
    struct Case { uint32_t pixel, colour; SxPixel expected; };
    const Case cases[] = {
        { word (0, 9, 9, 9), word (255, 255, 255, 255), { 255, 255, 255, 255 } },
        { word (255, 10, 20, 30), word (255, 255, 255, 255), { 255, 10, 20, 30 } },
        // A 128 over opaque white: k = 127, (255 x 127 + 0 x 128) / 255 = 127
        { word (128, 0, 0, 0), word (255, 255, 255, 255), { 255, 127, 127, 127 } },
        { word (128, 0, 0, 0), word (0, 255, 255, 255), { 128, 0, 0, 0 } },
    };
    // The colour's weight is its own alpha times what the pixel lets through. A transparent pixel
    // takes the colour whole, and a colour with alpha 0 leaves the pixel unchanged.
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (1, 1);
        image.fill (c.pixel);
        image.flattenOntoColor (c.colour);
        EXPECT_EQ (image.getPixel (0, 0), c.expected);
    }
}

TEST (ImageOps, FillRectClipsTheCallersRectangle)
{
    SxImageRgbaBytes image (5, 4);
    SxFloatRect r (3.7f, -2, 10, 1.2f);
    // The rectangle is passed by reference and comes back clipped: top -2 becomes 0 and right 10
    // becomes 4, the last column. Edges already inside keep their fractions, and the fill
    // truncates them to column 3 and row 1.
    image.fillRect (r, word (255, 1, 1, 1));
    EXPECT_EQ (r, SxFloatRect (3.7f, 0, 4, 1.2f));
    EXPECT_EQ (image.getPixel (3, 0), SxPixel (255, 1, 1, 1));
    EXPECT_EQ (image.getPixel (4, 1), SxPixel (255, 1, 1, 1));
    EXPECT_EQ (image.getPixel (2, 0), SxPixel());
    EXPECT_EQ (image.getPixel (3, 2), SxPixel());

    image.clear();
    EXPECT_EQ (image.getOpaqueBounds (0).left, 5);
    image.fill (word (1, 2, 3, 4));
    EXPECT_EQ (image.getPixel (4, 3), SxPixel (1, 2, 3, 4));
    image.clearRect ({ 1, 1, 2, 2 });
    EXPECT_EQ (image.getPixel (2, 2), SxPixel());
    EXPECT_EQ (image.getPixel (3, 2), SxPixel (1, 2, 3, 4));
}

// These calls expect the caller to clip first. Given a 13 x 13 rectangle on a 4 x 4 picture, they
// should report the mistake through an assertion and still write nothing beyond the picture.
TEST (ImageOps, UnclippedRectanglesOutsideThePictureAssertAndWriteNothingOutside)
{
    GuardedImage guarded (4, 4);
    SxImageRgbaBytes source (4, 4);
    source.fill (word (255, 5, 5, 5));
    SxImageAlphaByte mask (4, 4);
    std::fill (mask.data, mask.data + 16, (uint8_t) 255);
    const SxFloatRect outside (-3, -3, 9, 9);

    ScopedAssertionCounter assertions;
    guarded.image.compositeOver (source, &outside);
    guarded.image.compositeOverMasked (source, mask, &outside);
    guarded.image.fillThroughMask (word (255, 1, 1, 1), mask, &outside);
    guarded.image.clearRect (outside);
    guarded.image.copyRect (source, outside, { -2, 3 });
    guarded.image.copyRectFromMask (mask, outside, { 2, 2 });
    guarded.image.drawCircle ({ 2, 2 }, 40, word (255, 0, 0, 0));
    guarded.image.scaleAlpha (0.5f, &outside);

    // Eight calls are made and one may assert more than once, hence the lower bound. The count
    // needs a build in which jassert logs, such as a debug build or one with JUCE_LOG_ASSERTIONS
    // set.
    EXPECT_GE (assertions.count, 8);
    EXPECT_TRUE (guarded.guardIntact());
}

TEST (ImageOps, CopyRectToJuceImagePremultipliesOverTwoHundredFiftySix)
{
    SxImageRgbaBytes image (3, 1);
    image.setPixel (word (255, 255, 255, 255), 0, 0);
    image.setPixel (word (0, 200, 200, 200), 1, 0);
    image.setPixel (word (128, 200, 100, 0), 2, 0);

    juce::Image target (juce::Image::ARGB, 4, 2, true);
    {
        juce::Image::BitmapData bitmap (target, juce::Image::BitmapData::writeOnly);
        // Gives the target pixel a leftover alpha of 99, so the zeros expected later prove that a
        // transparent source pixel overwrites the target instead of being skipped.
        bitmap.getPixelPointer (1, 0)[3] = 99;
    }
    image.copyRectToJuceImage (target, { 0, 0, 10, 10 }, true);

    const juce::Image::BitmapData bitmap (target, juce::Image::BitmapData::readOnly);
    auto bytes = [&] (int x) { const uint8_t* p = bitmap.getPixelPointer (x, 0); return std::vector<int> { p[0], p[1], p[2], p[3] }; };
    // Dividing by 256 keeps white just short of full: (255 x 255 + 127) >> 8 = 254, while alpha is
    // copied unchanged.
    EXPECT_EQ (bytes (0), (std::vector<int> { 254, 254, 254, 255 }));
    EXPECT_EQ (bytes (1), (std::vector<int> { 0, 0, 0, 0 }));
    // The bytes lie in memory as B, G, R, A. Green gives 12927 >> 8 = 50 and red 25727 >> 8 = 100.
    EXPECT_EQ (bytes (2), (std::vector<int> { 0, (100 * 128 + 127) >> 8, (200 * 128 + 127) >> 8, 128 }));

    // other formats are left alone
    juce::Image rgb (juce::Image::RGB, 3, 1, true);
    image.copyRectToJuceImage (rgb, { 0, 0, 2, 0 }, false);
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colour (0xff000000));

    // and back, un-premultiplied
    SxImageRgbaBytes back (3, 1);
    back.copyFromJuceImage (target, { 0, 0, 2, 0 });
    // The round trip is lossy: white returns as 254, and the colour of a fully transparent pixel
    // is gone.
    EXPECT_EQ (back.getPixel (0, 0), SxPixel (255, 254, 254, 254));
    EXPECT_EQ (back.getPixel (1, 0), SxPixel());
}

TEST (ImageOps, ChannelAndByteOrderOperations)
{
    SxImageRgbaBytes image (1, 1);
    image.fill (word (128, 200, 100, 50));

    SxImageAlphaByte channel (1, 1);
    // Indices 0 to 3 select A, R, G, B, and the out-of-range 9 reads blue as 3 does.
    for (auto [index, value] : { std::pair { 0, 128 }, { 1, 200 }, { 2, 100 }, { 3, 50 }, { 9, 50 } })
    {
        image.extractChannel (channel, index);
        EXPECT_EQ (channel.data[0], value) << index;
    }
    channel.data[0] = 7;
    image.insertChannel (channel, 2);
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 200, 7, 50));

    // Moves each byte one place forward, so alpha goes from first to last; rotateBytesToArgb
    // undoes it.
    image.rotateBytesToRgba();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (200, 7, 50, 128));
    image.rotateBytesToArgb();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 200, 7, 50));

    image.premultiplyInPlace();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 100, 3, 25));
    // Premultiplying at alpha 128 turned 7 into 3, and 3 x 255 / 128 = 5.98 is kept as 5, so going
    // there and back does not restore the colour.
    image.unpremultiplyInPlace();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 199, 5, 49));
    // Divides by alpha again and swaps red and blue: blue 49 becomes red 97, and red 199 would
    // become 396 and is capped at 255.
    image.unpremultiplyReversedInPlace();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 97, 9, 255));

    image.invertColors();
    EXPECT_EQ (image.getPixel (0, 0), SxPixel (128, 158, 246, 0));

    SxImageRgbaBytes zero (1, 1);
    zero.fill (word (0, 5, 5, 5));
    // Alpha 0 cannot be divided by; the colour is cleared instead.
    zero.unpremultiplyInPlace();
    EXPECT_EQ (zero.getPixel (0, 0), SxPixel());
}

TEST (ImageOps, MixingAndDirection)
{
    SxImageRgbaBytes a (1, 1), b (1, 1);
    a.fill (word (0, 0, 100, 200));
    b.fill (word (255, 255, 0, 100));
    a.mixWith (b, 0.5f);
    EXPECT_EQ (a.getPixel (0, 0), SxPixel (127, 127, 50, 150));

    SxImageAlphaByte mask (1, 1);
    mask.data[0] = 0;
    // The mask scales the amount, so a mask of 0 blocks even a full mix of 1.0.
    a.mixWithThroughMask (b, mask, 1.0f);
    EXPECT_EQ (a.getPixel (0, 0), SxPixel (127, 127, 50, 150));
    a.mixWithColor (word (255, 255, 255, 255), 1.0f);
    EXPECT_EQ (a.getPixel (0, 0), SxPixel (255, 255, 255, 255));

    SxImageRgbaBytes d (1, 1);
    d.fill (word (0, 10, 10, 0)); // d1 = G - A = 10, d2 = R - B = 10
    EXPECT_NEAR (d.directionAt (0, 0), std::atan2 (1.0, 1.0), 1e-6);
    EXPECT_EQ (d.directionAt (5, 5), 0.0f); // outside: a zero pixel has no direction
}

TEST (ImageOps, LinesCirclesAndRectangles)
{
    SxImageRgbaBytes image (10, 10);
    // Both ends lie outside the picture, yet the part between them must be drawn from the first
    // column to the last.
    image.drawLine ({ -5, 2 }, { 20, 2 }, word (255, 1, 1, 1));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ (image.getPixel (x, 2), SxPixel (255, 1, 1, 1));
    image.drawLine ({ 1e30f, -1e30f }, { -1e30f, 1e30f }, word (255, 1, 1, 1)); // clipped, quick

    SxImageRgbaBytes circle (11, 11);
    circle.drawCircle ({ 5, 5 }, 4, word (255, 2, 2, 2));
    EXPECT_EQ (circle.getPixel (9, 5), SxPixel (255, 2, 2, 2));
    EXPECT_EQ (circle.getPixel (5, 1), SxPixel (255, 2, 2, 2));
    // drawCircle touches only the outline, so the centre stays empty until fillCircle is called.
    EXPECT_EQ (circle.getPixel (5, 5), SxPixel());
    circle.fillCircle ({ 5, 5 }, 4, word (255, 3, 3, 3));
    EXPECT_EQ (circle.getPixel (5, 5), SxPixel (255, 3, 3, 3));
    EXPECT_EQ (circle.getPixel (0, 0), SxPixel());

    SxImageRgbaBytes rect (10, 10);
    // The first colour fills the inside and the second draws the edge: column 2 is red, column 4
    // blue.
    rect.drawRectangle ({ 2, 2, 7, 7 }, word (255, 0, 0, 255), word (255, 255, 0, 0), 0.0f, 1.0f);
    EXPECT_EQ (rect.getPixel (2, 4), SxPixel (255, 255, 0, 0));
    EXPECT_EQ (rect.getPixel (4, 4), SxPixel (255, 0, 0, 255));
    EXPECT_EQ (rect.getPixel (0, 0), SxPixel());
}

TEST (ImageOps, ShrinkFitTileAndNineSlice)
{
    ImagePtr wide = coordinates (200, 100);
    wide->shrinkToFit ({ 0, 0, 100, 100 });
    // A box from 0 to 100 gives a width of 100 here, while fitToRect below counts the far edge in,
    // so 0 to 79 gives 80.
    EXPECT_EQ (std::pair (wide->width, wide->height), std::pair (100, 50));
    wide->shrinkToFit ({ 0, 0, 400, 400 }); // never grows
    EXPECT_EQ (wide->width, 100);

    // The fitted picture keeps its shape and lies inside the box both ways,
    // whichever of the two is wider; it never grows.
    struct FitCase { int w, h; float right, bottom; int fw, fh; };
    // The smaller of the two ratios decides, capped at 1. For 200 x 100 into 300 x 60 they are 1.5
    // and 0.6, which gives 120 x 60.
    const FitCase fits[] = {
        { 200, 100, 79, 79, 80, 40 },    // landscape into a square
        { 100, 200, 79, 79, 40, 80 },    // portrait into a square
        { 300, 100, 149, 99, 150, 50 },  // landscape into a wide box, narrower than the picture
        { 200, 100, 299, 59, 120, 60 },  // landscape into a wider box: its height limits
        { 100, 300, 99, 149, 50, 150 },  // portrait into a tall box
        { 100, 50, 79, 79, 80, 40 },
        { 60, 40, 99, 99, 60, 40 },      // already inside
    };
    for (const auto& c : fits)
    {
        ImagePtr fit = coordinates (c.w, c.h);
        fit->fitToRect ({ 0, 0, c.right, c.bottom });
        EXPECT_EQ (std::pair (fit->width, fit->height), std::pair (c.fw, c.fh)) << c.w << "x" << c.h << " into " << c.right + 1 << "x" << c.bottom + 1;
        EXPECT_LE (fit->width, (int) c.right + 1);
        EXPECT_LE (fit->height, (int) c.bottom + 1);
    }

    ImagePtr tile = coordinates (2, 2);
    SxImageRgbaBytes tiled (5, 5);
    tiled.tileFrom (*tile, 1.0f);
    // The tile repeats every 2 pixels, so (2, 3) reads tile pixel (2 mod 2, 3 mod 2) = (0, 1).
    EXPECT_EQ (tiled.getPixel (2, 3), tile->getPixel (0, 1));

    SxImageRgbaBytes* pictures[9];
    for (int i = 0; i < 9; ++i)
    {
        // Made with new because the pictures are handed over: drawNineSlice sets each entry to
        // null and the test frees nothing itself.
        pictures[i] = new SxImageRgbaBytes (2, 2);
        pictures[i]->fill (word (255, i * 10, 0, 0));
    }
    SxImageRgbaBytes panel (10, 8);
    panel.drawNineSlice (pictures, 1.0f, { 0, 0, 9, 7 });
    for (auto* p : pictures)
        EXPECT_EQ (p, nullptr);
    struct Case { int x, y, piece; };
    // The pieces are numbered row by row from the top-left, and the red value piece x 10 tells
    // which one was drawn at a position.
    const Case cases[] = { { 0, 0, 0 }, { 5, 0, 1 }, { 9, 0, 2 }, { 0, 4, 3 }, { 5, 4, 4 }, { 9, 4, 5 },
                           { 0, 7, 6 }, { 5, 7, 7 }, { 9, 7, 8 } };
    for (const auto& c : cases)
        EXPECT_EQ (panel.getPixel (c.x, c.y).r, c.piece * 10) << c.x << "," << c.y;
}

// Throws ordinary, huge and undefined coordinates at fourteen operations in turn and checks after
// each one that the guard around the picture is unchanged. The drawn pixels themselves are not
// compared.
TEST (ImageOps, RandomRectanglesNeverReachOutsideThePictures)
{
    juce::Random random (4242);
    auto coordinate = [&random]
    {
        // The four kinds are fractions from -3 to 9, whole numbers from -1 to 7, values up to a
        // billion either way, and NaN or 1e30. Each branch has to return float, since the lambda's
        // return type is deduced.
        switch (random.nextInt (4))
        {
            case 0: return random.nextFloat() * 12.0f - 3.0f;
            case 1: return (float) random.nextInt (9) - 1.0f;
            case 2: return random.nextFloat() * 2e9f - 1e9f;
            default: return random.nextBool() ? std::nanf ("") : 1e30f;
        }
    };
    // The order in which the four arguments are evaluated is left to the compiler, so the same
    // seed can produce different rectangles on another one.
    auto rect = [&] { return SxFloatRect (coordinate(), coordinate(), coordinate(), coordinate()); };

    ImagePtr source = coordinates (5, 4);
    SxImageAlphaByte mask (6, 6);
    std::fill (mask.data, mask.data + 36, (uint8_t) 200);

    ScopedAssertionCounter assertions;
    for (int i = 0; i < 3000; ++i)
    {
        // A new picture for each pass, so a damaged guard points to the operation just run and not
        // to an earlier one.
        GuardedImage g (6, 5);
        const SxFloatRect r = rect(), r2 = rect();
        const SxFloatPoint p (coordinate(), coordinate());
        switch (i % 14)
        {
            case 0: g.image.resampleFrom (*source, r, r2, random.nextInt (6)); break;
            case 1: g.image.blitFrom (*source, r, p); break;
            case 2: g.image.compositeOver (*source, &r); break;
            case 3: g.image.compositeOverMasked (*source, mask, &r); break;
            case 4: g.image.fillThroughMask (0xffffffffu, mask, &r); break;
            // fillRect changes the rectangle it is given, so it works on a copy of the const r.
            case 5: { SxFloatRect f = r; g.image.fillRect (f, 0xffffffffu); break; }
            case 6: g.image.clearRect (r); break;
            case 7: g.image.copyRect (*source, r, p); break;
            case 8: g.image.copyRectFromMask (mask, r, p); break;
            case 9: g.image.fillThroughMaskAt (0xffffffffu, mask, random.nextInt (20) - 10, random.nextInt (20) - 10, &r); break;
            case 10: g.image.drawLine (p, { coordinate(), coordinate() }, 0xffffffffu); break;
            case 11: g.image.fillCircle (p, coordinate(), 0xffffffffu); break;
            case 12:
            {
                // a bounded size: the picture may grow, so the guard does not apply
                const SxFloatRect bounded (random.nextFloat() * 8 - 4, random.nextFloat() * 8 - 4,
                                           random.nextFloat() * 16 - 4, random.nextFloat() * 16 - 4);
                g.image.resizeToFill (bounded, random.nextInt (5));
                break;
            }
            default: g.image.multiplyAlphaBy (*source, &r); break;
        }
        // Resizing can move the picture into memory of its own; once that happens the guard no
        // longer surrounds it and is not checked.
        if (g.image.data == g.buffer.data() + GuardedImage::margin)
        {
            ASSERT_TRUE (g.guardIntact()) << "operation " << i % 14;
        }
    }
}
