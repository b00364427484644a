// Loading picture files: orientation, TIFF, names, memory, named pictures,
// damaged files.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxExifReader.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"
#include "tests/support/DamagedPictures.h"

#include <gtest/gtest.h>
#include <tiffio.h>

using namespace codectest;
using Image = SxRef<SxImageRgbaBytes>;

namespace
{
// A 48 x 32 JPEG with an EXIF orientation (none when 0), red top-left.
Bytes orientedJpeg (int orientation, bool bigEndian = false)
{
    std::vector<Segment> markers;
    // With 0 the JPEG gets no EXIF segment at all, which is a different input from a stored
    // orientation of 1.
    if (orientation != 0)
        markers.push_back ({ 0xE1, exifPayload (bigEndian, { shortEntry (0x112, (uint32_t) orientation, bigEndian) }) });
    return encodeJpegWithMarkers (quadrantPicture (48, 32), markers);
}

// The quadrant colours of a loaded picture, read at the centres of its
// quarters: top-left, top-right, bottom-left, bottom-right.
std::string quadrants (const SxImageRgbaBytes& image)
{
    std::string s;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
        {
            // For a 48 x 32 picture this gives x = 12 and 36 and y = 8 and 24. The centres lie far
            // from the colour edges, where JPEG compression blurs.
            const int x = image.width / 4 + qx * image.width / 2;
            const int y = image.height / 4 + qy * image.height / 2;
            s += quadrantColour (image.data[(size_t) y * (size_t) image.width + (size_t) x]);
        }
    return s;
}

// Writes a TIFF with libtiff: RGB, or RGBA with unassociated alpha.
juce::File writeTiff (const juce::File& file, int width, int height, bool alpha,
                      const std::function<void (int x, int y, uint8_t* px)>& pixel)
{
    TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
    EXPECT_NE (tif, nullptr);
    const int spp = alpha ? 4 : 3;
    TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) width);
    TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) height);
    TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // A strip holds at most four rows, so a picture 7 rows high is stored as two strips, of 4 and
    // 3 rows.
    TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, 4);
    if (alpha)
    {
        // Marks the fourth sample as alpha with the colours not multiplied by it. Without this tag
        // a reader could not tell what the extra sample means.
        const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
        TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // One buffer serves all rows, so the callback has to set every sample of its pixel, px[3]
    // included when there is alpha; otherwise the value from the row above is written again.
    std::vector<uint8_t> row ((size_t) width * (size_t) spp);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
            pixel (x, y, row.data() + x * spp);
        TIFFWriteScanline (tif, row.data(), (uint32_t) y, 0);
    }
    // Closing writes the directory that describes the picture, so the file can only be read after
    // this.
    TIFFClose (tif);
    return file;
}

// Empties the global lookup when a test ends, also when a failed ASSERT returns early, so that no
// later test calls lambdas that captured the locals of a finished one.
struct LookupReset
{
    ~LookupReset() { setEmbeddedImageLookup ({}); }
};
} // namespace

TEST (ImageFile, EachExifOrientationShowsThePictureAsAViewerDoes)
{
    // The file holds red top-left, green top-right, blue bottom-left and
    // white bottom-right; this is what a viewer shows for each orientation.
    struct Case
    {
        int orientation;
        // The size after turning: orientations 5 to 8 lay the picture on its side, so 48 x 32
        // becomes 32 x 48.
        int width, height;
        const char* shown;
    };
    // Orientation 6 is a quarter turn clockwise: the blue bottom-left corner comes to the top
    // left, red goes to the top right, white to the bottom left and green to the bottom right,
    // which reads BRWG.
    const Case cases[] = {
        { 0, 48, 32, "RGBW" }, { 1, 48, 32, "RGBW" }, { 2, 48, 32, "GRWB" }, { 3, 48, 32, "WBGR" },
        { 4, 48, 32, "BWRG" }, { 5, 32, 48, "RBGW" }, { 6, 32, 48, "BRWG" }, { 7, 32, 48, "WGBR" },
        { 8, 32, 48, "GWRB" },
    };
    lumetra::test::TemporaryFolder tmp;
    for (const auto& c : cases)
    {
        // Both byte orders must give the same turn. For orientation 0 no EXIF is written, so its
        // two passes load the same bytes.
        for (const bool bigEndian : { false, true })
        {
            SCOPED_TRACE (std::to_string (c.orientation) + (bigEndian ? " big-endian" : " little-endian"));
            const auto file = writeFile (tmp.getChildFile ("photo.jpg"), orientedJpeg (c.orientation, bigEndian));
            Image image (loadImageFile (file));
            ASSERT_NE (image, nullptr);
            EXPECT_EQ (image->width, c.width);
            EXPECT_EQ (image->height, c.height);
            EXPECT_EQ (quadrants (*image), c.shown);
            // The caller has the only reference, so the loader hands the picture over and keeps
            // none of its own.
            EXPECT_EQ (image->getReferenceCount(), 1);
        }
    }
}

TEST (ImageFile, OfTwoExifBlocksTheFirstTurnsThePicture)
{
    // Viewers take a photo's first EXIF block as its own: 6 here, then 8.
    lumetra::test::TemporaryFolder tmp;
    // The blocks differ in byte order as well as in value. Had the second one won, the corners
    // would read GWRB, as in the table of orientations above.
    const std::vector<Segment> markers { { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) },
                                         { 0xE1, exifPayload (true, { shortEntry (0x112, 8, true) }) } };
    const auto bytes = encodeJpegWithMarkers (quadrantPicture (48, 32), markers);
    EXPECT_EQ (readExifInfo (bytes.data(), bytes.size()).orientation, 6);
    const auto file = writeFile (tmp.getChildFile ("two.jpg"), bytes);
    Image image (loadImageFile (file));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (quadrants (*image), "BRWG");
    // Opening through readPictureFile must choose the same block as the loader and the metadata
    // reader checked before it.
    SxOpenedPicture photo;
    ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
    EXPECT_EQ (photo.picture->width, 32);
    EXPECT_EQ (quadrants (*photo.picture), "BRWG");
}

TEST (ImageFile, EveryTiffOrientationComesOutUpright)
{
    // The damage pattern (48 x 32, no two pixels alike) stored for each
    // TIFF Orientation as a viewer turns it upright, pixel for pixel: the
    // first row on the top, right, bottom or left, running either way (5 to
    // 8 are the ones on their side). Whatever the name, the photo reads as
    // the pattern; so does a TIFF by its name.
    lumetra::test::TemporaryFolder tmp;
    const auto upright = lumetra::test::makeDamageTestPattern();
    const int W = upright->width, H = upright->height;
    for (int orientation = 1; orientation <= 8; ++orientation)
    {
        SCOPED_TRACE ("orientation " + std::to_string (orientation));
        const bool onItsSide = orientation >= 5;
        // The stored grid has its sides swapped for orientations 5 to 8, so the upright 48 x 32
        // pattern is written 32 wide and 48 high.
        const int w = onItsSide ? H : W, h = onItsSide ? W : H;
        const auto shown = [&] (int x, int y) { return codectest::uprightPixelOf (orientation, w, h, x, y); };
        const auto stored = tmp.getChildFile ("o" + std::to_string (orientation) + ".tif");
        {
            TIFF* tif = TIFFOpen (stored.getFullPathName().toRawUTF8(), "w");
            ASSERT_NE (tif, nullptr);
            TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) w);
            TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) h);
            TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField (tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField (tif, TIFFTAG_ORIENTATION, (uint16_t) orientation);
            TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, 8);
            std::vector<uint8_t> row ((size_t) w * 3);
            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    // The loop walks the stored grid and fetches each colour from its upright
                    // place. For orientation 3, a half turn, the first stored pixel is the
                    // bottom-right one of the pattern, at (47, 31).
                    const auto [X, Y] = shown (x, y);
                    const auto& p = upright->data[Y * W + X];
                    row[(size_t) x * 3] = p.r;
                    row[(size_t) x * 3 + 1] = p.g;
                    row[(size_t) x * 3 + 2] = p.b;
                }
                TIFFWriteScanline (tif, row.data(), (uint32_t) y, 0);
            }
            // Must come before the copy below, which would otherwise lack the directory that
            // libtiff writes on closing.
            TIFFClose (tif);
        }
        // The same TIFF bytes under a JPEG name. readPictureFile has to load it regardless, while
        // loadImageFile is only tried with the matching name.
        const auto asJpegName = tmp.getChildFile ("o" + std::to_string (orientation) + ".jpg");
        ASSERT_TRUE (stored.copyFileTo (asJpegName));

        // ASSERT returns from the function it stands in, so a wrong size leaves only this lambda,
        // in time to keep memcmp from running over pictures of different sizes.
        const auto isUpright = [&] (const SxImageRgbaBytes& picture)
        {
            ASSERT_EQ (picture.width, W);
            ASSERT_EQ (picture.height, H);
            // TIFF without lossy compression gives back the exact values, so all bytes are
            // compared, including the alpha that the file itself does not store.
            EXPECT_EQ (std::memcmp (picture.data, upright->data, (size_t) W * (size_t) H * sizeof (SxPixel)), 0);
        };
        for (const auto& file : { stored, asJpegName })
        {
            SCOPED_TRACE (file.getFileName());
            SxOpenedPicture photo;
            ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
            isUpright (*photo.picture);
        }
        Image byName (loadImageFile (stored));
        ASSERT_NE (byName, nullptr);
        isUpright (*byName);
    }
}

TEST (ImageFile, TurningWhileDecodingEqualsTurningAfterwards)
{
    // Heights that fill the decoder's bands exactly and ones that do not.
    for (const auto& [w, h] : { std::pair { 48, 32 }, std::pair { 40, 24 }, std::pair { 17, 5 }, std::pair { 1, 33 } })
    {
        SxJpegImageFormat jpeg;
        const auto bytes = encode (jpeg, gradientPicture (w, h, false));
        // The stream does not copy the data (the false), so bytes has to outlive it.
        juce::MemoryInputStream plainStream (bytes.data(), bytes.size(), false);
        Image plain (jpeg.decodeToRgbaBytes (plainStream));
        ASSERT_NE (plain, nullptr);
        // 0 and 9 lie just outside the valid range of 1 to 8 and must decode without a turn or a
        // failure.
        for (int orientation = 0; orientation <= 9; ++orientation)
        {
            SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h) + " orientation " + std::to_string (orientation));
            juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
            Image direct (jpeg.decodeToRgbaBytes (stream, orientation));
            ASSERT_NE (direct, nullptr);
            Image afterwards (createOrientedImage (*plain, orientation));
            // createOrientedImage gives null when it makes no turned picture; the plain decode is
            // then what is expected.
            const SxImageRgbaBytes& expected = afterwards != nullptr ? *afterwards : *plain;
            ASSERT_EQ (direct->width, expected.width);
            ASSERT_EQ (direct->height, expected.height);
            // Swapping the sides keeps the number of pixels, so w * h holds for every orientation:
            // 17 x 5 and 5 x 17 are both 85 pixels, or 340 bytes.
            EXPECT_EQ (std::memcmp (direct->data, expected.data, (size_t) w * (size_t) h * 4), 0);
        }
    }
}

TEST (ImageFile, OnlyJpegNamesAreTurned)
{
    struct Case
    {
        const char* name;
        bool turned;
    };
    // The ending counts in upper or lower case and even without a dot, as in noextjpg. The names
    // marked false hold the same JPEG and still load, only unturned.
    const Case cases[] = {
        { "a.jpg", true },   { "b.JPG", true },  { "c.jpeg", true }, { "d.Jpeg", true },
        { "noextjpg", true }, { "e.jpe", false }, { "f.jfif", false }, { "g.png", false },
    };
    lumetra::test::TemporaryFolder tmp;
    const auto bytes = orientedJpeg (6);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Image image (loadImageFile (writeFile (tmp.getChildFile (c.name), bytes)));
        ASSERT_NE (image, nullptr); // the content decides the format, the name only the turn
        // The stored picture is 48 wide and its orientation is 6, so a width of 32 means it was
        // turned.
        EXPECT_EQ (image->width, c.turned ? 32 : 48);
    }
}

TEST (ImageFile, APictureAfterATurnedOneKeepsItsOwnOrientation)
{
    lumetra::test::TemporaryFolder tmp;
    Image turned (loadImageFile (writeFile (tmp.getChildFile ("first.jpg"), orientedJpeg (6))));
    ASSERT_NE (turned, nullptr);
    EXPECT_EQ (turned->width, 32);

    // No EXIF at all, and EXIF that cannot be read: neither is turned.
    Bytes damaged = orientedJpeg (8);
    // Starts behind the two bytes of the start-of-image marker. The bound keeps i + 10, the byte
    // changed below, inside the data.
    for (size_t i = 2; i + 12 < damaged.size(); ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] == 0xE1)
        {
            // The marker and the segment length take 4 bytes and the EXIF identifier 6 more, so
            // this is the first letter of the byte order.
            damaged[i + 4 + 6] = 'X'; // byte order "XI"
            break;
        }
    for (const auto& bytes : { orientedJpeg (0), damaged })
    {
        // Keeps the reader's complaints about the damaged block out of the test output; the
        // captured text is not checked.
        testing::internal::CaptureStderr();
        Image next (loadImageFile (writeFile (tmp.getChildFile ("second.jpg"), bytes)));
        testing::internal::GetCapturedStderr();
        ASSERT_NE (next, nullptr);
        // The picture loaded before had orientation 6. Had that value stayed behind in the reader,
        // this one would come out 32 wide.
        EXPECT_EQ (next->width, 48);
        EXPECT_EQ (quadrants (*next), "RGBW");
    }
}

TEST (ImageFile, TiffWithAndWithoutAlphaTopRowFirst)
{
    lumetra::test::TemporaryFolder tmp;
    auto colour = [] (int x, int y, uint8_t* px)
    {
        // Red changes only from row to row and green only from column to column, so a flipped or
        // transposed picture cannot pass.
        px[0] = (uint8_t) (y * 40);
        px[1] = (uint8_t) (x * 30);
        px[2] = 77;
    };
    const auto rgb = writeTiff (tmp.getChildFile ("rgb.tif"), 5, 3, false, colour);
    const auto rgba = writeTiff (tmp.getChildFile ("rgba.TIFF"), 5, 3, true,
                                 [&] (int x, int y, uint8_t* px)
                                 {
                                     colour (x, y, px);
                                     // Alpha runs 0, 60, 120, 180, 240 across the row, from fully
                                     // transparent to nearly opaque.
                                     px[3] = (uint8_t) (x == 0 ? 0 : x * 60);
                                 });

    for (const auto& file : { rgb, rgba })
    {
        SCOPED_TRACE (file.getFileName());
        const bool alpha = file == rgba;
        Image image (loadTiffFile (file));
        // The general loader must reach the same result by the file name, also for the upper-case
        // ending of the second file.
        Image viaLoader (loadImageFile (file));
        ASSERT_NE (image, nullptr);
        ASSERT_NE (viaLoader, nullptr);
        ASSERT_EQ (image->width, 5);
        ASSERT_EQ (image->height, 3);
        EXPECT_EQ (std::memcmp (image->data, viaLoader->data, 5 * 3 * 4), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const SxPixel& p = image->data[y * 5 + x];
                const int a = alpha ? (x == 0 ? 0 : x * 60) : 255;
                ASSERT_EQ (p.a, a) << x << "," << y;
                if (a == 0)
                {
                    // The colour under zero alpha is lost when it is multiplied by alpha, so the
                    // whole pixel must equal a default one.
                    EXPECT_EQ (p, SxPixel());
                    continue;
                }
                // Straight colour survives semi-transparency (within rounding).
                EXPECT_NEAR (p.r, y * 40, a < 255 ? 2 : 0) << x << "," << y;
                // At alpha 60 one premultiplied step is worth 255 / 60 = 4.25 levels of straight
                // colour, so rounding can move a value by about 2. Opaque pixels must match
                // exactly.
                EXPECT_NEAR (p.g, x * 30, a < 255 ? 2 : 0) << x << "," << y;
                EXPECT_NEAR (p.b, 77, a < 255 ? 2 : 0) << x << "," << y;
            }
    }
}

TEST (ImageFile, TiffFilesFromOtherToolsMatchImageMagick)
{
    const auto convert = imageMagick();
    const auto tiffcp = lumetra::test::findSystemProgram ("tiffcp");
    if (convert.isEmpty() || tiffcp.isEmpty())
        GTEST_SKIP() << "ImageMagick or libtiff's tools are not installed";

    lumetra::test::TemporaryFolder tmp;
    const auto source16 = tmp.getChildFile ("source16.tif");
    ASSERT_TRUE (runTool ({ convert, "-size", "45x31", "plasma:fractal", "-seed", "4", "-depth", "16",
                            "-compress", "None", source16.getFullPathName() }));
    const auto sourceAlpha = tmp.getChildFile ("alpha.tif");
    ASSERT_TRUE (runTool ({ convert, "-size", "30x20", "gradient:#ff000020-#0000ffff", "-depth", "8",
                            sourceAlpha.getFullPathName() }));

    struct Case
    {
        const char* name;
        juce::StringArray args; // tiffcp options; empty: use the source itself
        juce::File source;
    };
    // tiffcp rewrites two sources so that compression, strips or tiles, and interleaved or
    // separate channels each get a turn. The first case passes no options and only copies the
    // 16-bit picture.
    const Case cases[] = {
        { "sixteen.tif", {}, source16 },
        { "lzw.tif", { "-c", "lzw" }, source16 },
        { "deflate.tiff", { "-c", "zip" }, source16 },
        { "tiles.tif", { "-t", "-w", "16", "-l", "16" }, source16 },
        { "packbits.tif", { "-c", "packbits" }, sourceAlpha },
        { "separate.tif", { "-p", "separate" }, sourceAlpha },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = tmp.getChildFile (c.name);
        // tiffcp wants its options first, then the source and last the target.
        juce::StringArray args { tiffcp };
        args.addArray (c.args);
        args.add (c.source.getFullPathName());
        args.add (file.getFullPathName());
        ASSERT_TRUE (runTool (args));

        Image ours (loadImageFile (file));
        ASSERT_NE (ours, nullptr);
        // Colour under an alpha of 32 goes through premultiplied form in
        // libtiff: a few levels of rounding there.
        const auto d = compare (*ours, magickDecode (file));
        // At an alpha of 32 one premultiplied step is worth about 8 levels, so rounding to the
        // nearest can be off by 4. The picture without alpha is allowed only a single level.
        EXPECT_LE (d.maximum, c.source == sourceAlpha ? 4 : 1);
        EXPECT_LE (d.mean, 0.5);
    }
}

TEST (ImageFile, BlankFaxPageLoadsDespiteItsTinyFile)
{
    const auto convert = imageMagick();
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    lumetra::test::TemporaryFolder tmp;
    const auto file = tmp.getChildFile ("page.tif");
    ASSERT_TRUE (runTool ({ convert, "-size", "2000x2400", "xc:white", "-fill", "black", "-draw", "point 5,5",
                            "-monochrome", "-compress", "Group4", file.getFullPathName() }));
    // 2000 x 2400 is 4.8 million pixels, so a loader that judged the claimed size by the length of
    // the file would wrongly refuse this page.
    ASSERT_LT (file.getSize(), 2000); // millions of pixels in a few hundred bytes
    Image page (loadImageFile (file));
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->width, 2000);
    EXPECT_EQ (page->height, 2400);
    // SxPixel takes alpha first, so this is opaque black, at the point drawn at column 5 of row 5.
    // The next check reads the last pixel of the page, which must be white.
    EXPECT_EQ (page->data[5 * 2000 + 5], SxPixel (255, 0, 0, 0));
    EXPECT_EQ (page->data[2400 * 2000 - 1], SxPixel (255, 255, 255, 255));
}

TEST (ImageFile, NameAndContentMustAgreeForTiff)
{
    lumetra::test::TemporaryFolder tmp;
    SxPngImageFormat png;
    const auto pngBytes = encode (png, gradientPicture (6, 4, false));
    const auto tiff = writeTiff (tmp.getChildFile ("real.tif"), 6, 4, false,
                                 [] (int, int, uint8_t* px) { px[0] = px[1] = px[2] = 9; });

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool loads;
    };
    // A TIFF name with PNG content fails, and so does the reverse, although a JPEG named .png
    // loads. The TIFF check goes by the end of the name and needs no dot.
    const Case cases[] = {
        { "png.tif", pngBytes, false },
        { "tiff.png", readFile (tiff), false },
        { "png.png", pngBytes, true },
        { "picture_tiff", readFile (tiff), true }, // no dot, but the name ends in "tiff"
        { "empty.tif", {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testing::internal::CaptureStderr();
        Image image (loadImageFile (writeFile (tmp.getChildFile (c.name), c.bytes)));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ (image != nullptr, c.loads);
    }

    // A file that does not exist and a folder both give null instead of an error to handle.
    EXPECT_EQ (Image (loadImageFile (tmp.getChildFile ("missing.jpg"))), nullptr);
    EXPECT_EQ (Image (loadImageFile (tmp.getFolder())), nullptr);
}

TEST (ImageFile, DamagedTiffGivesNull)
{
    lumetra::test::TemporaryFolder tmp;
    const auto tiff = writeTiff (tmp.getChildFile ("good.tif"), 9, 7, true,
                                 [] (int x, int y, uint8_t* px) { px[0] = (uint8_t) x; px[1] = (uint8_t) y; px[2] = 3; px[3] = 200; });
    const auto good = readFile (tiff);

    // libtiff's handlers are global. They are silenced for the hundreds of broken inputs below and
    // put back at the end for the tests that follow.
    TIFFErrorHandler oldError = TIFFSetErrorHandler (nullptr);
    TIFFErrorHandler oldWarning = TIFFSetWarningHandler (nullptr);
    for (size_t n = 0; n + 1 < good.size(); ++n)
    {
        // The pixel data lies before the directory here, so every cut loses
        // the directory or part of the picture.
        Image image (loadTiffFromMemory (good.data(), n));
        EXPECT_EQ (image, nullptr) << "prefix of " << n;
    }
    // The fixed seed makes the same 300 damaged files on every run, so a failure can be repeated.
    juce::Random random (5);
    for (int i = 0; i < 300; ++i)
    {
        const Bytes damaged = withRandomBitFlips (good, random, 3);
        Image image (loadTiffFromMemory (damaged.data(), damaged.size()));
        // A few flipped bits may hit only pixel values and leave a readable picture, so null is
        // not required here. What does load must keep to the pixel limit even if its size fields
        // were hit.
        if (image != nullptr)
        {
            EXPECT_LE (image->getPixelCount(), SxImageFormats::maxPixels);
        }
    }
    TIFFSetErrorHandler (oldError);
    TIFFSetWarningHandler (oldWarning);
}

TEST (ImageFile, CameraPhotoFromExiftoolIsTurnedLikeImageMagickTurnsIt)
{
    const auto convert = imageMagick();
    const auto exiftool = lumetra::test::findSystemProgram ("exiftool");
    if (convert.isEmpty() || exiftool.isEmpty())
        GTEST_SKIP() << "ImageMagick or exiftool is not installed";

    lumetra::test::TemporaryFolder tmp;
    // A half turn and the two quarter turns; for 6 and 8 the 64 x 40 photo comes out 40 x 64.
    for (const int orientation : { 3, 6, 8 })
    {
        SCOPED_TRACE (orientation);
        const auto file = tmp.getChildFile ("DSC_" + juce::String (orientation) + ".JPG");
        ASSERT_TRUE (runTool ({ convert, "-size", "64x40", "plasma:fractal", "-seed", "11", "-quality", "92",
                                file.getFullPathName() }));
        // The # after Orientation makes exiftool take the value as the raw number and not as a
        // description such as "Rotate 90 CW".
        ASSERT_TRUE (runTool ({ exiftool, "-q", "-overwrite_original", "-Make=NIKON CORPORATION",
                                "-Model=NIKON D750", "-Orientation#=" + juce::String (orientation),
                                "-XResolution=300", "-YResolution=300", file.getFullPathName() }));
        Image ours (loadImageFile (file));
        ASSERT_NE (ours, nullptr);
        // ImageMagick leaves the stored orientation alone unless it is told to apply it, so the
        // option is needed for a fair comparison.
        const auto d = compare (*ours, magickDecode (file, { "-auto-orient" }));
        EXPECT_LE (d.mean, 1.0);
        // Two JPEG decoders may round single pixels differently, hence the loose maximum. The
        // tight mean is what a wrongly turned picture would miss.
        EXPECT_LE (d.maximum, 16);

        // readJpegFile leaves its results in the global sxJpegImageInfo, so the lock is held from
        // the reset until the last field has been read.
        const juce::ScopedLock lock (getJpegReaderLock());
        resetJpegState();
        ASSERT_EQ (readJpegFile (file.getFullPathName().toRawUTF8(), 5), 1);
        EXPECT_STREQ (sxJpegImageInfo.cameraModel, "NIKON D750");
        EXPECT_EQ (sxJpegImageInfo.xResolution, 300.0f);
    }
}

TEST (ImageFile, CanonPhotoWithMakerNoteLoadsUpright)
{
    lumetra::test::TemporaryFolder tmp;
    const auto file = writeFile (tmp.getChildFile ("IMG_1234.JPG"),
                                 encodeJpegWithMarkers (quadrantPicture (48, 32), { { 0xE1, canonExifPayload (false, 6) } }));

    // exiftool takes the fixture for what it claims to be.
    if (const auto exiftool = lumetra::test::findSystemProgram ("exiftool"); exiftool.isNotEmpty())
    {
        juce::String output;
        ASSERT_EQ (lumetra::test::runProgram ({ exiftool, "-G1", "-a", "-s", file.getFullPathName() }, &output), 0);
        EXPECT_TRUE (output.contains ("[Canon]")) << output;
        // This is exiftool's wording for orientation 6.
        EXPECT_TRUE (output.contains ("Rotate 90 CW")) << output;
    }

    Image image (loadImageFile (file));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->width, 32);
    EXPECT_EQ (quadrants (*image), "BRWG");

    // Loading reads the metadata into a value of its own; the section
    // editor's record reads the maker note alike.
    const auto bytes = readFile (file);
    // The value comes back in the result, so unlike the reader below this call is made without the
    // lock.
    EXPECT_EQ (readExifInfo (bytes.data(), bytes.size()).orientation, 6);
    const juce::ScopedLock lock (getJpegReaderLock());
    // Clears what an earlier read left in the shared record, so that the values checked below come
    // from this file.
    resetJpegState();
    ASSERT_EQ (readJpegFile (file.getFullPathName().toRawUTF8(), jpegReadMetadata | jpegReadAny), 1);
    EXPECT_EQ (sxJpegImageInfo.orientation, 6);
    EXPECT_EQ (sxJpegImageInfo.isoEquivalent, 200);
    EXPECT_STREQ (sxJpegImageInfo.cameraModel, "Canon EOS 5D");
}

TEST (ImageFile, DecodingFromMemoryAndStreams)
{
    SxPngImageFormat png;
    const auto bytes = encode (png, gradientPicture (6, 5, true));

    EXPECT_EQ (Image (createImageFromMemory (nullptr, 100)), nullptr);
    EXPECT_EQ (Image (createImageFromMemory (bytes.data(), 0)), nullptr);
    // Four bytes are fewer than the eight of the PNG signature, so not even the format can be
    // confirmed.
    EXPECT_EQ (Image (createImageFromMemory (bytes.data(), 4)), nullptr);
    EXPECT_EQ (Image (createImageFromMemory (bytes.data(), bytes.size() / 2)), nullptr);

    Image fromBytes (createImageFromMemory (bytes.data(), bytes.size()));
    ASSERT_NE (fromBytes, nullptr);
    EXPECT_EQ (fromBytes->width, 6);

    // A stream wins over the bytes.
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    // With no bytes given, only the stream can supply the picture.
    Image fromStream (createImageFromMemory (nullptr, 0, &stream));
    ASSERT_NE (fromStream, nullptr);
    EXPECT_EQ (std::memcmp (fromStream->data, fromBytes->data, 6 * 5 * 4), 0);

    // The mask is (R + G + B) / 3 of the straight colour; alpha is ignored.
    SxRef<SxImageAlphaByte> mask (createGrayImageFromMemory (bytes.data(), bytes.size()));
    ASSERT_NE (mask, nullptr);
    for (int i = 0; i < 30; ++i)
    {
        const SxPixel& p = fromBytes->data[i];
        // The division is between integers and drops the remainder: 10, 20 and 31 add up to 61 and
        // give 20.
        EXPECT_EQ (mask->data[i], (p.r + p.g + p.b) / 3) << i;
    }
    EXPECT_EQ (SxRef<SxImageAlphaByte> (createGrayImageFromMemory (bytes.data(), 3)), nullptr);
}

TEST (ImageFile, NamedPicturesTryEmbeddedThenResourcesThenFiles)
{
    // Declared first and so destroyed last, after the strings and pictures that the lookup's
    // lambdas refer to.
    LookupReset reset;
    lumetra::test::TemporaryFolder tmp;
    SxPngImageFormat png;
    // Each source has a width of its own, 11 from the registry, 3 from the resources and 7 from
    // the file, so the width of a result tells where it came from.
    const auto resourcePng = encode (png, gradientPicture (3, 2, false));
    const auto file = writeFile (tmp.getChildFile ("on disk.png"), encode (png, gradientPicture (7, 7, false)));

    // Every lookup notes its call here, which lets the test check the order of the questions as
    // well as the answer.
    std::vector<std::string> asked;
    SxEmbeddedImageLookup lookup;
    lookup.createColorImage = [&] (const juce::String& name) -> SxRef<SxImageRgbaBytes>
    {
        asked.push_back ("registry " + name.toStdString());
        return name == "button_ok" ? sxMakeRef<SxImageRgbaBytes> (11, 11) : nullptr;
    };
    lookup.createGrayImage = [&] (const juce::String& name) -> SxRef<SxImageAlphaByte>
    {
        asked.push_back ("gray registry " + name.toStdString());
        return name == "button_ok" ? sxMakeRef<SxImageAlphaByte> (11, 11) : nullptr;
    };
    lookup.findBinaryResource = [&] (const char* name, int& size) -> const void*
    {
        asked.push_back (std::string ("resource ") + name);
        if (std::string (name) == "icon_png")
        {
            size = (int) resourcePng.size();
            return resourcePng.data();
        }
        // This resource exists but is no picture, so the name has to end in null and not in a
        // broken image.
        if (std::string (name) == "notes_txt")
        {
            size = 5;
            return "hello";
        }
        size = 0;
        return nullptr;
    };
    setEmbeddedImageLookup (lookup);

    struct Case
    {
        juce::String name;
        int width; // 0: null
        std::vector<std::string> asked;
    };
    // The registry is asked first and ends the search when it knows the name. Otherwise the
    // resources follow, and a path reaches the file only after both have been asked.
    const Case cases[] = {
        { "button_ok", 11, { "registry button_ok" } },
        { "icon_png", 3, { "registry icon_png", "resource icon_png" } },
        { "notes_txt", 0, { "registry notes_txt", "resource notes_txt" } },
        { file.getFullPathName(), 7, { "registry " + file.getFullPathName().toStdString(),
                                        "resource " + file.getFullPathName().toStdString() } },
        { "no such thing", 0, { "registry no such thing", "resource no such thing" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        asked.clear();
        Image image (getImageNamed (c.name));
        EXPECT_EQ (image != nullptr ? image->width : 0, c.width);
        // Comparing the whole list also catches a source that was asked twice or asked after the
        // answer was known.
        EXPECT_EQ (asked, c.asked);
    }

    asked.clear();
    SxRef<SxImageAlphaByte> gray (getGrayImageNamed ("button_ok"));
    ASSERT_NE (gray, nullptr);
    // The registry has no grey picture under this path, so the mask must come from the file, 7
    // wide.
    SxRef<SxImageAlphaByte> grayFile (getGrayImageNamed (file.getFullPathName()));
    ASSERT_NE (grayFile, nullptr);
    EXPECT_EQ (grayFile->width, 7);
    // The grey lookup never asks the binary resources.
    EXPECT_EQ (SxRef<SxImageAlphaByte> (getGrayImageNamed ("icon_png")), nullptr);
    // rfind with position 0 can only match at the start of the text, so this checks that no entry
    // begins with "resource".
    for (auto& a : asked)
        EXPECT_EQ (a.rfind ("resource", 0), std::string::npos) << a;

    // Without the registry, names are files.
    setEmbeddedImageLookup ({});
    // The same name gave a picture while the registry was set, so nothing of that earlier answer
    // may be remembered.
    EXPECT_EQ (Image (getImageNamed ("button_ok")), nullptr);
    EXPECT_NE (Image (getImageNamed (file.getFullPathName())), nullptr);
    EXPECT_EQ (Image (getImageNamed ("")), nullptr);
}

TEST (ImageFile, DamagedFilesOfEveryFormatGiveNull)
{
    lumetra::test::TemporaryFolder tmp;
    SxPngImageFormat png;
    SxJpegImageFormat jpeg;
    juce::RAWJuceImageFormat raw;
    const auto picture = gradientPicture (12, 9, true);

    // Keeps the start of the file, so the format is still recognised and it is the decoder that
    // meets the missing data.
    auto cutInHalf = [] (const Bytes& bytes) { return Bytes (bytes.begin(), bytes.begin() + (long) bytes.size() / 2); };
    struct Case
    {
        const char* name;
        Bytes damaged;
        bool isNull; // a short raw block is still a picture
    };
    const Case cases[] = {
        { "photo.png", cutInHalf (encode (png, picture)), true },
        { "photo.jpg", cutInHalf (orientedJpeg (6)), true },
        { "photo.jra", cutInHalf (encode (raw, picture)), false },
        // The scan ends at the end-of-image marker before the frame's rows.
        { "tall.jpg", withTallerFrame (orientedJpeg (6), 16), true },
        { "tall-plain.jpg", withTallerFrame (orientedJpeg (0), 1), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = tmp.getChildFile (c.name);
        testing::internal::CaptureStderr();
        Image image (loadImageFile (writeFile (target, c.damaged)));
        testing::internal::GetCapturedStderr();
        // For the raw file nothing is checked about the result; the load only has to come back.
        if (c.isNull)
        {
            EXPECT_EQ (image, nullptr);
        }
    }
}
