// Opening a photo on its own: what is told of a damaged photo and of one
// that does not open, which dropped names open, and the preview made of the
// opened picture.

#include "app/documents/PhotoOpening.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixel.h"
#include "tests/support/DamagedPictures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

using lumetra::app::PhotoOpening;

namespace
{
struct PhotoOpeningTest : ::testing::Test
{
    lumetra::test::TemporaryFolder folder;
    juce::StringArray alerts;
    PhotoOpening opening { [this] (const juce::String& title, const juce::String& message)
                           { alerts.add (title + ": " + message); } };
};
} // namespace

TEST_F (PhotoOpeningTest, APhotoThatDoesNotOpenIsToldOnlyWhenAsked)
{
    const auto missing = folder.getChildFile ("missing.png");
    SxOpenedPicture photo;
    EXPECT_FALSE (opening.read (missing, photo));
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_TRUE (photo.error.isNotEmpty());

    SxOpenedPicture again;
    EXPECT_FALSE (opening.readOrTell (missing, again));
    ASSERT_EQ (alerts.size(), 1);
    // The reason starts with a capital and the user learns nothing changed.
    EXPECT_TRUE (alerts[0].startsWith ("Photo Not Opened: " + again.error.substring (0, 1).toUpperCase()))
        << alerts[0];
    EXPECT_TRUE (alerts[0].endsWith (". Nothing was changed.")) << alerts[0];
    EXPECT_EQ (again.picture, nullptr);
}

TEST_F (PhotoOpeningTest, ADamagedPhotoIsRefusedAndOneReadWholeOpensWithoutANotice)
{
    // Pixels the decoder would guess refuse the photo, told as not opened
    // with the decoder's reason; a photo whose every pixel was read opens
    // without a word, whatever the decoder said of it.
    for (const auto& damaged : lumetra::test::makeDamagedPictures())
    {
        SCOPED_TRACE (damaged.name);
        alerts.clear();
        const auto file = folder.getChildFile (damaged.name);
        ASSERT_TRUE (file.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_FALSE (opening.readOrTell (file, photo));
        ASSERT_EQ (alerts.size(), 1);
        EXPECT_TRUE (alerts[0].startsWith ("Photo Not Opened: Cannot read " + file.getFullPathName() + ": damaged data: "))
            << alerts[0];
        EXPECT_TRUE (alerts[0].contains (damaged.reasonWord)) << alerts[0];
    }
    for (const auto& warned : lumetra::test::makeWarnedPictures())
    {
        SCOPED_TRACE (warned.name);
        alerts.clear();
        const auto file = folder.getChildFile (warned.name);
        ASSERT_TRUE (file.replaceWithData (warned.bytes.getData(), warned.bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_TRUE (opening.readOrTell (file, photo)) << photo.error;
        EXPECT_NE (photo.picture, nullptr);
        EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("|");
    }
}

TEST_F (PhotoOpeningTest, AFloatTiffOpensAndAKindNotReadIsToldAsThatKind)
{
    // What ImageMagick wrote in floating point opens without a notice; a
    // TIFF of 32-bit complex integers is told as the kind it is, not as
    // damage.
    const auto kinds = lumetra::test::testDataFolder().getChildFile ("tiff-kinds");
    SxOpenedPicture photo;
    EXPECT_TRUE (opening.readOrTell (kinds.getChildFile ("float32-rgb.tif"), photo)) << photo.error;
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("|");

    const auto file = folder.getChildFile ("signed.tif");
    if (TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "w"))
    {
        TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) 4);
        TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) 1);
        TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, (uint16_t) 32);
        TIFFSetField (tif, TIFFTAG_SAMPLEFORMAT, (uint16_t) SAMPLEFORMAT_COMPLEXINT);
        TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_MINISBLACK);
        int32_t row[4] = { -5, 0, 5, 10 };
        TIFFWriteScanline (tif, row, 0, 0);
        TIFFClose (tif);
    }
    SxOpenedPicture refused;
    EXPECT_FALSE (opening.readOrTell (file, refused));
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_EQ (alerts[0], "Photo Not Opened: Cannot read " + file.getFullPathName()
                              + ": a kind of TIFF this program does not read: 32-bit complex integer grey. Nothing was changed.");
}

TEST (PhotoOpening, DroppedNamesThatOpen)
{
    const struct
    {
        const char* name;
        const char* projectExtension;
        bool opens;
    } cases[] = {
        { "a.jpg", "", true },       { "a.JPEG", "", true },     { "a.png", "", true },
        { "a.tif", "", true },       { "a.TIFF", "", true },     { "a.qhp", "", true },
        { "a.lumetra", "lumetra", true }, { "a.lumetra", "", false }, { "a.gif", "lumetra", false },
        { "a.txt", "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PhotoOpening::opensDroppedName (c.name, c.projectExtension), c.opens) << c.name;
}

TEST (PhotoOpening, ThePreviewFitsTheBoxAndKeepsTheAspect)
{
    SxImageRgbaBytes original (200, 100);
    const auto colour = SxPixel::makeWord (255, 10, 120, 200);
    original.fill (colour);

    for (const bool highQuality : { false, true })
    {
        SCOPED_TRACE (highQuality);
        // The box counts the spans between pixel centres: a preview has one
        // pixel more than its box along the side that fills it.
        const auto wide = PhotoOpening::makePreview (original, 50, 50, highQuality);
        ASSERT_NE (wide, nullptr);
        EXPECT_EQ (wide->width, 51);
        EXPECT_EQ (wide->height, 25);
        // A plain picture stays plain, to its corners.
        EXPECT_EQ (wide->getRow (0)[0].toWord(), colour);
        EXPECT_EQ (wide->getRow (24)[50].toWord(), colour);

        const auto tall = PhotoOpening::makePreview (original, 400, 40, highQuality);
        EXPECT_EQ (tall->width, 81);
        EXPECT_EQ (tall->height, 41);
    }
}
