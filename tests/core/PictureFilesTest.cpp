// Picture files as the program opens and saves them: the preview size rule,
// free target names, the EXIF orientation written back, the size limit of
// the stored 16-bit sizes, and saves that leave the previous file on failure.

#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/files/SxPictureFiles.h"
#include "core/support/SxRenderMemory.h"
#include "tests/core/CodecTestFixtures.h"
#include "tests/support/DamagedPictures.h"
#include "tests/support/FileWatch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tiffio.h>
#include <zlib.h>

#include <unistd.h>

namespace
{
struct Folder
{
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }
    juce::File root { juce::File::createTempFile ("lumetra-pictures") };
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }
};

TEST (PictureFiles, PreviewSizeFollowsTheIntegerFitIntoTheBox)
{
    struct Case
    {
        int w, h, box, expectedW, expectedH;
    };
    const Case cases[] = {
        { 500, 300, 1100, 1101, 660 }, { 300, 500, 1100, 660, 1101 }, { 4000, 3000, 1100, 1101, 825 },
        { 500, 300, 1024, 1025, 614 }, { 1, 1, 1100, 1, 1 },          { 1, 50, 1100, 1, 1101 },
        { 50, 1, 1100, 1101, 1 },
    };
    for (const auto& c : cases)
    {
        const auto size = computePreviewSize (c.w, c.h, c.box, c.box);
        EXPECT_EQ (size.x, c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (size.y, c.expectedH) << c.w << " x " << c.h;
    }
}

// What documents really took: the peak of the program's address space from
// before its photo was opened to the end of the first preview render after
// an effect preset of n copies of a built-in preset's "Background" paper
// layer was applied through the preset browser (the largest of two runs, in
// MB; PresetMemoryMeasure measures them, and measured the same again after
// the estimate was held to each kind of layer). Each of those sheets covers
// the whole document, the most a sheet takes. The estimate, which counts a
// full-size save's render as well, is at least 10 % above every one: for
// the photos whose preview is scaled up to the box (5 x 4, 64 x 48), whose
// layers work at that size and not the photo's, for the largest, for the
// long ones (whose layers' fixed part is most of what they take), and for
// the shapes whose pictures map the most for their pixels. How close it
// keeps to what layers of each kind take, saves included, the
// DocumentMemoryEstimate test measures.
TEST (PictureFiles, TheEstimateOfADocumentsMemoryIsAboveWhatItsOpenApplyAndFirstRenderTook)
{
    struct Case
    {
        int w, h, layers;
        juce::int64 measuredMb;
    };
    const Case cases[] = {
        { 64, 48, 1, 136 }, { 64, 48, 20, 767 }, { 64, 48, 40, 1451 }, { 5, 4, 1, 138 },
        { 5, 4, 20, 767 }, { 5, 4, 40, 1464 }, { 640, 480, 1, 139 }, { 640, 480, 20, 772 },
        { 640, 480, 40, 1453 }, { 3000, 2000, 1, 133 }, { 3000, 2000, 20, 897 }, { 3000, 2000, 40, 1544 },
        { 6000, 4000, 1, 319 }, { 6000, 4000, 20, 966 }, { 6000, 4000, 40, 1647 }, { 2200, 953, 1, 97 },
        { 2200, 953, 20, 609 }, { 2200, 953, 40, 1184 }, { 1000, 866, 1, 161 }, { 1000, 866, 20, 870 },
        { 1000, 866, 40, 1733 }, { 1000, 1000, 1, 160 }, { 1000, 1000, 20, 939 }, { 1000, 1000, 40, 1892 },
        { 4000, 1000, 1, 112 }, { 4000, 1000, 20, 368 }, { 4000, 1000, 40, 624 }, { 3000, 1, 1, 72 },
        { 3000, 1, 20, 213 }, { 3000, 1, 40, 269 }, { 1, 3000, 1, 84 }, { 1, 3000, 20, 200 },
        { 1, 3000, 40, 279 },
    };
    for (const auto& c : cases)
        EXPECT_GE (documentMemoryNeeded (c.w, c.h, c.layers), (c.measuredMb << 20) * 11 / 10)
            << c.w << " x " << c.h << ", " << c.layers << " layers";
}

TEST (PictureFiles, FreeNamesCountUpAndKeepOnlyTheFinalExtension)
{
    Folder folder;
    EXPECT_EQ (findFreeFileName (folder.file ("out.png")), folder.file ("out.png"));
    folder.file ("out.png").create();
    folder.file ("out (1).png").create();
    EXPECT_EQ (findFreeFileName (folder.file ("out.png")), folder.file ("out (2).png"));
    folder.file ("my.photo.jpg").create();
    EXPECT_EQ (findFreeFileName (folder.file ("my.photo.jpg")), folder.file ("my.photo (1).jpg"));

    // A name at the system's 255 bytes gives up the end of its stem for the
    // number, so its numbered name can be made.
    const auto longName = std::string (251, 'a') + ".png";
    ASSERT_TRUE (folder.file (longName).create());
    const auto free = findFreeFileName (folder.file (longName));
    EXPECT_EQ (free.getFileName(), juce::String (std::string (247, 'a')) + " (1).png");
    EXPECT_TRUE (free.create());
}

TEST (PictureFiles, ExifOrientationIsSetToOneInEitherByteOrder)
{
    for (const bool little : { true, false })
    {
        juce::MemoryOutputStream s;
        s.write ("Exif\0\0", 6);
        auto put16 = [&] (int v) { little ? s.writeShort ((short) v) : s.writeShortBigEndian ((short) v); };
        auto put32 = [&] (int v) { little ? s.writeInt (v) : s.writeIntBigEndian (v); };
        s.write (little ? "II" : "MM", 2);
        put16 (42);
        put32 (8);
        put16 (1);
        put16 (0x0112);
        put16 (3);
        put32 (1);
        put16 (6);
        put16 (0);
        put32 (0);
        auto block = s.getMemoryBlock();
        EXPECT_EQ (resetExifOrientation (block), 1);
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        EXPECT_EQ (little ? p[6 + 18] : p[6 + 19], 1);
        EXPECT_EQ (little ? p[6 + 19] : p[6 + 18], 0);
    }

    // Truncated or foreign blocks are left alone.
    juce::MemoryBlock shortBlock ("Exif\0\0II*\0\xff\xff\0\0", 14);
    EXPECT_EQ (resetExifOrientation (shortBlock), 0);
    juce::MemoryBlock xmp ("http://ns.adobe.com/xap/1.0/", 28);
    EXPECT_EQ (resetExifOrientation (xmp), 0);
}

TEST (PictureFiles, SavesRefuseUnknownTypesAndOversizedPicturesAndKeepThePreviousFile)
{
    Folder folder;
    SxImageRgbaBytes small (8, 8);
    small.fill (SxPixel::makeWord (255, 1, 2, 3));

    EXPECT_EQ (writePictureFile (small, folder.file ("x.bmp"), 72, 72, {}), SxSaveResult::unknownType);
    EXPECT_FALSE (folder.file ("x.bmp").exists());

    SxImageRgbaBytes wide (sxMaxPictureSide + 1, 1);
    ASSERT_FALSE (wide.isNull());
    EXPECT_EQ (writePictureFile (wide, folder.file ("wide.png"), 72, 72, {}), SxSaveResult::tooLarge);
    EXPECT_FALSE (folder.file ("wide.png").exists());

    // A failed write into a folder that is not there.
    EXPECT_EQ (writePictureFile (small, folder.file ("none/x.png"), 72, 72, {}), SxSaveResult::writeFailed);

    // Replacing: the new picture lands whole.
    folder.file ("keep.tif").replaceWithText ("old");
    EXPECT_EQ (writePictureFile (small, folder.file ("keep.tif"), 300, 300, {}), SxSaveResult::saved);
    SxOpenedPicture back;
    ASSERT_TRUE (readPictureFile (folder.file ("keep.tif"), back));
    EXPECT_EQ (back.picture->width, 8);
    EXPECT_FLOAT_EQ (back.resolutionX, 300.0f);
    EXPECT_EQ (back.picture->data[0].toWord(), SxPixel::makeWord (255, 1, 2, 3));
}

TEST (PictureFiles, JpegIsFlattenedOntoWhiteAndPngKeepsItsAlpha)
{
    Folder folder;
    SxImageRgbaBytes picture (16, 16);
    picture.fill (SxPixel::makeWord (0, 0, 0, 0));
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 16; ++y)
            picture.data[y * 16 + x] = SxPixel (255, 0, 0, 200);

    ASSERT_EQ (writePictureFile (picture, folder.file ("a.jpg"), 72, 72, {}), SxSaveResult::saved);
    ASSERT_EQ (writePictureFile (picture, folder.file ("a.png"), 72, 72, {}), SxSaveResult::saved);

    const auto jpeg = SxImageFormats::loadFrom (folder.file ("a.jpg"));
    ASSERT_TRUE (jpeg.isValid());
    const auto clear = jpeg.getPixelAt (13, 8);
    EXPECT_GT (clear.getRed(), 245);
    EXPECT_GT (clear.getBlue(), 245);
    EXPECT_GT (jpeg.getPixelAt (3, 8).getBlue(), 180);
    EXPECT_LT (jpeg.getPixelAt (3, 8).getRed(), 30);

    const auto png = SxImageFormats::loadFrom (folder.file ("a.png"));
    ASSERT_TRUE (png.isValid());
    EXPECT_EQ (png.getPixelAt (13, 8).getAlpha(), 0);
    EXPECT_EQ (png.getPixelAt (3, 8).getAlpha(), 255);
}

TEST (PictureFiles, StreamedSavesWriteTheBytesOfTheFrameworkImageForm)
{
    // The saves hand the encoders a row at a time; the files must be byte
    // for byte those of the picture's framework image (premultiplied, and
    // for JPEG flattened onto white first) given to the same encoders.
    Folder folder;
    const int w = 67, h = 45;
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int i = y * w + x;
            picture.data[i] = SxPixel ((uint8_t) ((i * 7) % 256), (uint8_t) ((i * 13) % 256), (uint8_t) ((i * 29) % 256),
                                       (uint8_t) (i % 256));
        }
    juce::NamedValueSet metadata;
    const juce::uint8 exif[] = { 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                 0x12, 0x01, 3, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0 };
    juce::MemoryBlock upright (exif, sizeof (exif));
    ASSERT_GT (resetExifOrientation (upright), 0);
    metadata.set ("markerCount", 1);
    metadata.set ("Marker0", 0xE1);
    metadata.set ("MarkerData0", juce::MemoryBlock (exif, sizeof (exif)).toBase64Encoding());

    ASSERT_EQ (writePictureFile (picture, folder.file ("s.png"), 150, 96, metadata), SxSaveResult::saved);
    ASSERT_EQ (writePictureFile (picture, folder.file ("s.jpg"), 150, 96, metadata), SxSaveResult::saved);

    juce::Image argb;
    picture.toJuceImage (argb);
    argb.getProperties()->set ("resX", 150.0);
    argb.getProperties()->set ("resY", 96.0);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (SxPngImageFormat().writeImageToStream (argb, png));

    SxImageRgbaBytes flat (w, h);
    std::memcpy (flat.data, picture.data, sizeof (SxPixel) * (size_t) (w * h));
    flat.flattenOntoColor (SxPixel::makeWord (255, 255, 255, 255));
    juce::Image rgb (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto p = flat.data[y * w + x];
            rgb.setPixelAt (x, y, juce::Colour (p.r, p.g, p.b));
        }
    auto* props = rgb.getProperties();
    *props = metadata;
    props->set ("MarkerData0", upright.toBase64Encoding());
    props->set ("resX", 150);
    props->set ("resY", 96);
    juce::MemoryOutputStream jpeg;
    ASSERT_TRUE (SxJpegImageFormat().writeImageToStream (rgb, jpeg));

    juce::MemoryBlock savedPng, savedJpeg;
    ASSERT_TRUE (folder.file ("s.png").loadFileAsData (savedPng));
    ASSERT_TRUE (folder.file ("s.jpg").loadFileAsData (savedJpeg));
    EXPECT_TRUE (savedPng == png.getMemoryBlock());
    EXPECT_TRUE (savedJpeg == jpeg.getMemoryBlock());
}

TEST (PictureFiles, OpeningReportsWhyNothingWasRead)
{
    Folder folder;
    SxOpenedPicture photo;
    EXPECT_FALSE (readPictureFile (folder.file ("absent.png"), photo));
    EXPECT_TRUE (photo.error.isNotEmpty());

    folder.file ("text.tif").replaceWithText ("not a tiff");
    EXPECT_FALSE (readPictureFile (folder.file ("text.tif"), photo));
    EXPECT_EQ (photo.picture, nullptr);
    EXPECT_TRUE (photo.error.isNotEmpty());
}
} // namespace

// A photo whose document could not be rendered in the memory free is
// refused with the reason; the limit is the render's estimate and the
// decoded picture beside it (held while the memory is asked again after
// the decode): a photo that fits only the estimate is refused from its
// header, not decoded first.
TEST (PictureFiles, APhotoTooLargeToRenderInTheFreeMemoryIsRefused)
{
    Folder folder;
    const auto file = folder.file ("photo.png");
    {
        SxImageRgbaBytes picture (40, 30);
        ASSERT_EQ (writePictureFile (picture, file, 72.0f, 72.0f, {}), SxSaveResult::saved);
    }
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;

    const juce::int64 needed = fullRenderMemoryNeeded (40, 30) + 40 * 30 * 4;
    const struct
    {
        juce::int64 available;
        bool opens;
    } cases[] = { { needed, true },
                  { needed - 1, false },
                  { fullRenderMemoryNeeded (40, 30), false },
                  { 0, false },
                  { (juce::int64) 1 << 40, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.available);
        setAvailableMemoryForTesting (c.available);
        SxOpenedPicture photo;
        EXPECT_EQ (readPictureFile (file, photo), c.opens);
        EXPECT_EQ (photo.picture != nullptr, c.opens);
        if (! c.opens)
        {
            EXPECT_TRUE (photo.error.contains ("too large to render in the memory available (40 x 30 pixels")) << photo.error;
        }
    }

    setAvailableMemoryForTesting (-1);
    EXPECT_GT (getAvailableMemoryBytes(), 0);
    EXPECT_TRUE (renderMemoryProblem (0, 0).isEmpty());
}

// A limit on the process's address space (ulimit -v, prlimit --as) leaves
// it less than the machine has free: what it allows beyond what is mapped
// is what a picture can have.
TEST (PictureFiles, AnAddressSpaceLimitCountsAsTheMemoryAvailable)
{
    setAvailableMemoryForTesting (-1);
    rlimit kept {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &kept), 0);
    long long pages = 0;
    std::FILE* statm = std::fopen ("/proc/self/statm", "r");
    ASSERT_NE (statm, nullptr);
    ASSERT_EQ (std::fscanf (statm, "%lld", &pages), 1);
    std::fclose (statm);
    const auto mapped = (juce::int64) pages * sysconf (_SC_PAGESIZE);

    constexpr juce::int64 room = 256 << 20;
    rlimit tight = kept;
    tight.rlim_cur = (rlim_t) (mapped + room);
    ASSERT_EQ (setrlimit (RLIMIT_AS, &tight), 0);
    const auto available = getAvailableMemoryBytes();
    const auto problem = renderMemoryProblem (8000, 8000);
    ASSERT_EQ (setrlimit (RLIMIT_AS, &kept), 0);

    EXPECT_GT (available, 0);
    EXPECT_LE (available, room);
    EXPECT_TRUE (problem.startsWith ("the picture is too large to render in the memory available (8000 x 8000")) << problem;
}

TEST (PictureFiles, APictureFileIsOpenedOnce)
{
    // Sniffing the format, decoding, the EXIF orientation and resolution,
    // the kept segments and the TIFF resolution all read the same bytes.
    using namespace codectest;
    lumetra::test::TemporaryFolder folder;
    const auto exif = exifPayload (false, { shortEntry (0x112, 6, false), rationalEntry (0x11A, 300, 1, false),
                                            rationalEntry (0x11B, 200, 1, false) });
    const auto oriented = toBlock (encodeJpegWithMarkers (quadrantPicture (48, 32), { { 0xE1, exif } }));
    const std::pair<const char*, juce::MemoryBlock> files[] = { { "oriented.jpg", oriented },
                                                                { "sound.jpg", lumetra::test::soundJpegBytes() },
                                                                { "sound.png", lumetra::test::soundPngBytes() },
                                                                { "png-inside.jpg", lumetra::test::soundPngBytes() },
                                                                { "sound.tif", lumetra::test::soundTiffBytes() } };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        lumetra::test::FileWatch watch (file);
        ASSERT_TRUE (watch.isWatching());
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (watch.take().opens, 1);
        EXPECT_NE (loadImageFile (file), nullptr);
        EXPECT_EQ (watch.take().opens, 1);

        // And the bytes give what the file gives.
        SxOpenedPicture fromBytes;
        ASSERT_TRUE (readPictureBytes (file, bytes.getData(), bytes.getSize(), fromBytes));
        EXPECT_EQ (watch.take().opens, 0);
        EXPECT_EQ (fromBytes.picture->width, photo.picture->width);
        EXPECT_EQ (std::memcmp (fromBytes.picture->data, photo.picture->data,
                                sizeof (SxPixel) * (size_t) photo.picture->width * (size_t) photo.picture->height), 0);
        EXPECT_EQ (fromBytes.resolutionX, photo.resolutionX);
        EXPECT_TRUE (fromBytes.metadata == photo.metadata);
    }

    // What the one read of the oriented JPEG found.
    SxOpenedPicture photo;
    ASSERT_TRUE (readPictureFile (folder.getChildFile ("oriented.jpg"), photo));
    EXPECT_EQ (photo.picture->width, 32); // turned upright
    EXPECT_EQ (photo.resolutionX, 300.0f);
    EXPECT_EQ (photo.resolutionY, 200.0f);
    EXPECT_EQ ((int) photo.metadata.getWithDefault ("markerCount", 0), 2); // the encoder's JFIF and the EXIF
}

TEST (PictureFiles, APhotoIsDecodedByWhatItsBytesAreWhateverItsName)
{
    // A TIFF under a JPEG's or a PNG's name and a JPEG or PNG under a
    // TIFF's name open by what they are (the names once called them "not a
    // picture" and "damaged data"); a TIFF's resolution comes from its tags.
    lumetra::test::TemporaryFolder folder;
    juce::MemoryBlock tiff;
    {
        const auto file = folder.getChildFile ("written.tif");
        ASSERT_TRUE (writeTiffFile (*lumetra::test::makeDamageTestPattern(), file, 300.0f, 300.0f));
        ASSERT_TRUE (file.loadFileAsData (tiff));
    }
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        float resolution;
    };
    const Case cases[] = { { "tiff.jpg", tiff, 300.0f },
                           { "tiff.png", tiff, 300.0f },
                           { "jpeg.tif", lumetra::test::soundJpegBytes(), 72.0f },
                           { "png.tiff", lumetra::test::soundPngBytes(), 72.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (photo.picture->width, 48);
        EXPECT_EQ (photo.picture->height, 32);
        EXPECT_NEAR (photo.resolutionX, c.resolution, 0.1f); // a PNG stores whole pixels per metre
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
    }
}

TEST (PictureFiles, AJpegKeepsItsFirstSegmentsWithinTheLimitsAndNamesWhatItDropsInOneMessage)
{
    // Past 1024 segments, or past their limit of bytes (here 1 MB in place
    // of 32), the rest of a JPEG's segments are dropped and named in one
    // message, which is no damage.
    using namespace codectest;
    juce::MemoryOutputStream large;
    large.write ("\xff\xd8", 2);
    for (int i = 0; i < 20; ++i)
    {
        large.write ("\xff\xef\xff\xff", 4);
        large.writeRepeatedByte ((char) i, 65533);
    }
    const auto largeFile = large.getMemoryBlock();
    const auto manyFile = lumetra::test::jpegWithManySegments (1100);

    struct Case
    {
        const char* name;
        const juce::MemoryBlock& bytes;
        juce::int64 maxBytes;
        int kept;
        const char* dropped;
    };
    const Case cases[] = {
        { "1105 segments", manyFile, sxMaxKeptJpegMarkerBytes, sxMaxKeptJpegMarkers,
          "1024 segments or 32 MB are not kept: 1 APP0, 80 APP15 (94 bytes)" },
        { "20 segments of 64 KB", largeFile, 1 << 20, 16, "1024 segments or 1 MB are not kept: 4 APP15 (262132 bytes)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxDecoderMessages messages;
        const auto props = readJpegMetadataProperties (c.bytes.getData(), c.bytes.getSize(), sxMaxKeptJpegMarkers, c.maxBytes);
        EXPECT_EQ ((int) props.getWithDefault ("markerCount", 0), c.kept);
        EXPECT_TRUE (props.contains (juce::Identifier ("MarkerData" + juce::String (c.kept - 1))));
        EXPECT_FALSE (props.contains (juce::Identifier ("Marker" + juce::String (c.kept))));
        EXPECT_EQ (messages.messages, juce::StringArray ("JPEG markers past the first " + juce::String (c.dropped)));
        EXPECT_TRUE (messages.damage.isEmpty());
    }

    // The photo and the framework's decoder keep the same first segments;
    // a save writes them back after its own JFIF segment, in file order.
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("segments.jpg");
    ASSERT_TRUE (file.replaceWithData (manyFile.getData(), manyFile.getSize()));
    SxOpenedPicture photo;
    ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
    EXPECT_EQ (photo.decoderMessages.size(), 1) << photo.decoderMessages.joinIntoString ("|");
    EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
    EXPECT_EQ ((int) photo.metadata.getWithDefault ("markerCount", 0), sxMaxKeptJpegMarkers);
    {
        SxDecoderMessages messages;
        auto image = SxImageFormats::loadFrom (manyFile.getData(), manyFile.getSize());
        ASSERT_TRUE (image.isValid());
        auto* props = image.getProperties();
        for (const auto& key : { "markerCount", "Marker0", "MarkerData0", "Marker1023", "MarkerData1023" })
            EXPECT_EQ (props->getWithDefault (key, {}), photo.metadata.getWithDefault (key, {})) << key;
        EXPECT_EQ (messages.messages, photo.decoderMessages);
    }
    const auto saved = folder.getChildFile ("saved.jpg");
    ASSERT_EQ (writePictureFile (*photo.picture, saved, 72.0f, 72.0f, photo.metadata), SxSaveResult::saved);
    const auto written = jpegSegments (readFile (saved));
    const auto read = jpegSegments (toBytes (manyFile));
    ASSERT_GT (written.size(), 5u);
    EXPECT_EQ (written[0].marker, 0xE0); // the encoder's own JFIF
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (written[i + 1].marker, read[i].marker) << i; // EXIF, XMP, colour profile, IPTC
        EXPECT_EQ (written[i + 1].payload, read[i].payload) << i;
    }
}

TEST (PictureFiles, TheCostOfManySmallJpegSegmentsGrowsInProportionToTheirNumber)
{
    // A photo of 120,000 one-byte segments opens in about ten times the
    // time of one of 12,000: each segment costs the same, however many came
    // before it. (A list of kept segments walked from its start for each
    // one appended made that a hundred times, 30 seconds.) The best of a few
    // opens of each is compared, with a margin of four for a loaded machine.
    lumetra::test::TemporaryFolder folder;
    const auto secondsToOpen = [&folder] (int segments)
    {
        const auto file = folder.getChildFile (juce::String (segments) + ".jpg");
        const auto bytes = lumetra::test::jpegWithManySegments (segments);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        double best = 1.0e9;
        for (int i = 0; i < 3; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            SxOpenedPicture photo;
            EXPECT_TRUE (readPictureFile (file, photo)) << photo.error;
            best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    const auto fewer = secondsToOpen (12000);
    const auto more = secondsToOpen (120000);
    EXPECT_LT (more, fewer * 40.0) << "12,000 segments: " << fewer << " s, 120,000: " << more << " s";
}

TEST (PictureFiles, AFileLargerThanAnyPictureIsRefusedUnread)
{
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("huge.jpg");
    const auto bytes = lumetra::test::soundJpegBytes();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    // Sparse: the file claims its size without taking the disk space.
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) SxImageFormats::maxFileBytes + 1), 0);

    lumetra::test::FileWatch watch (file);
    ASSERT_TRUE (watch.isWatching());
    SxOpenedPicture photo;
    EXPECT_FALSE (readPictureFile (file, photo));
    EXPECT_EQ (photo.picture, nullptr);
    EXPECT_TRUE (photo.error.contains ("the file is too large")) << photo.error;
    EXPECT_TRUE (photo.error.contains (file.getFullPathName())) << photo.error;
    EXPECT_EQ (loadImageFile (file), nullptr);
    EXPECT_EQ (watch.take().reads, 0);

    // Back within the limit it opens (bytes after the end of the image do
    // no harm).
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) bytes.getSize() + 100), 0);
    EXPECT_TRUE (readPictureFile (file, photo)) << photo.error;
}

TEST (PictureFiles, DecoderMessagesAreKeptAndDamagedDataIsNamed)
{
    lumetra::test::TemporaryFolder folder;

    // Sound files of every kind say nothing.
    {
        const std::pair<const char*, juce::MemoryBlock> sound[] = {
            { "sound.jpg", lumetra::test::soundJpegBytes() },
            { "scan-per-component.jpg", lumetra::test::scanPerComponentJpegBytes() },
            { "progressive.jpg", lumetra::test::progressiveJpegBytes() },
            { "sound.png", lumetra::test::soundPngBytes() },
            { "sound.tif", lumetra::test::soundTiffBytes() },
            { "sound.gif", lumetra::test::soundGifBytes() },
        };
        for (const auto& [name, bytes] : sound)
        {
            const auto file = folder.getChildFile (name);
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
            SxOpenedPicture photo;
            EXPECT_TRUE (readPictureFile (file, photo)) << name;
            EXPECT_TRUE (photo.decoderMessages.isEmpty()) << name << ": " << photo.decoderMessages.joinIntoString ("|");
            EXPECT_TRUE (photo.damage.isEmpty()) << name;
        }
    }

    // Pixels the decoder would guess (a scan or a frame cut short, rows it
    // fills in) refuse the picture with its reason.
    for (const auto& damaged : lumetra::test::makeDamagedPictures())
    {
        SCOPED_TRACE (damaged.name);
        const auto file = folder.getChildFile (damaged.name);
        ASSERT_TRUE (file.replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_EQ (photo.picture, nullptr);
        EXPECT_FALSE (photo.damage.isEmpty());
        EXPECT_TRUE (photo.damage.contains (damaged.reasonWord)) << photo.damage;
        EXPECT_TRUE (photo.decoderMessages.contains (photo.damage));
        EXPECT_EQ (photo.error, "cannot read " + file.getFullPathName() + ": damaged data: " + photo.damage);
    }
}

TEST (PictureFiles, AJpegWithoutAScanItNeedsIsDamagedWithItsEndMarkerOrWithout)
{
    // A JPEG of one scan per component without any one of them, and a
    // progressive one without its last scans (any number of them): the end
    // marker that follows does not make the picture whole.
    lumetra::test::TemporaryFolder folder;
    const auto perComponent = lumetra::test::scanPerComponentJpegBytes();
    const auto progressive = lumetra::test::progressiveJpegBytes();
    ASSERT_EQ (lumetra::test::jpegScans (perComponent).size(), 3u);
    ASSERT_EQ (lumetra::test::jpegScans (progressive).size(), 10u);
    struct Case
    {
        juce::String name;
        juce::MemoryBlock bytes;
        juce::String reason;
    };
    std::vector<Case> cases;
    for (size_t scan = 0; scan < 3; ++scan)
        cases.push_back ({ "without-scan-" + juce::String ((int) scan + 1) + ".jpg", lumetra::test::withoutScans (perComponent, scan, 1),
                           "no scan of the JPEG holds its component " + juce::String ((int) scan + 1) + " of 3" });
    for (size_t kept = 1; kept < 10; ++kept)
        cases.push_back ({ "first-" + juce::String ((int) kept) + "-scans.jpg", lumetra::test::withoutScans (progressive, kept),
                           "the JPEG's scans end before its picture is complete" });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto end = lumetra::test::findLastBytes (c.bytes, "\xff\xd9", 2);
        ASSERT_EQ (end, (int) c.bytes.getSize() - 2);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_EQ (photo.error, "cannot read " + file.getFullPathName() + ": damaged data: " + c.reason);
        EXPECT_EQ (loadImageFile (file), nullptr);

        // Without the end marker, the same picture is refused too.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize() - 2));
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_TRUE (photo.error.startsWith ("cannot read " + file.getFullPathName() + ": damaged data: ")) << photo.error;
    }
}

TEST (PictureFiles, APictureWhosePixelsAreAllReadOpensAndKeepsWhatTheDecoderSaid)
{
    // A file every viewer opens: the decoder read every pixel and said what
    // was not as its format says (bytes between segments or before the end
    // marker, no end marker, a broken checksum of a chunk it does not need,
    // a directory out of order, a date without its null, an alpha that is
    // not declared). None of it is damage: the pixels are those of the
    // sound file.
    lumetra::test::TemporaryFolder folder;
    const auto pixelsOf = [&folder] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (juce::String ("sound-") + name);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        SxOpenedPicture photo;
        EXPECT_TRUE (readPictureFile (file, photo)) << photo.error;
        return photo.picture;
    };
    const std::map<juce::String, SxRef<SxImageRgbaBytes>> sound {
        { ".jpg", pixelsOf ("sound.jpg", lumetra::test::soundJpegBytes()) },
        { "progressive", pixelsOf ("progressive.jpg", lumetra::test::progressiveJpegBytes()) },
        { ".png", pixelsOf ("sound.png", lumetra::test::soundPngBytes()) },
        { ".tif", pixelsOf ("sound.tif", lumetra::test::soundTiffBytes()) },
    };
    for (const auto& warned : lumetra::test::makeWarnedPictures())
    {
        SCOPED_TRACE (warned.name);
        const auto file = folder.getChildFile (warned.name);
        ASSERT_TRUE (file.replaceWithData (warned.bytes.getData(), warned.bytes.getSize()));
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
        EXPECT_TRUE (photo.decoderMessages.joinIntoString ("|").contains (warned.messageWord))
            << photo.decoderMessages.joinIntoString ("|");
        const juce::String name (warned.name);
        const auto& expected = *sound.at (name.startsWith ("progressive") ? "progressive" : file.getFileExtension());
        ASSERT_EQ (photo.picture->width, expected.width);
        ASSERT_EQ (photo.picture->height, expected.height);
        EXPECT_EQ (std::memcmp (photo.picture->data, expected.data, (size_t) expected.getPixelCount() * sizeof (SxPixel)), 0);
    }
}

TEST (PictureFiles, WhatADecoderDoesNotKnowIsKeptAsAMessageNotAsDamage)
{
    lumetra::test::TemporaryFolder folder;
    for (const auto& unusual : lumetra::test::makeUnusualPictures())
    {
        SCOPED_TRACE (unusual.name);
        const auto file = folder.getChildFile (unusual.name);
        ASSERT_TRUE (file.replaceWithData (unusual.bytes.getData(), unusual.bytes.getSize()));
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (photo.picture->width, 48);
        ASSERT_EQ (photo.decoderMessages.size(), 1) << photo.decoderMessages.joinIntoString ("|");
        EXPECT_TRUE (photo.decoderMessages[0].contains (unusual.messageWord)) << photo.decoderMessages[0];
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
    }
}

TEST (PictureFiles, TheHeaderReaderSpeaksInOneDecoderMessageAndNeverOnStandardError)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool opens;
        const char* starts;
        const char* ends;
    };
    const Case cases[] = {
        { "padded.jpg", lumetra::test::jpegWithPaddedSections (600), false,
          "metadata: Extraneous 12 padding bytes before section FE", "(and 599 more)" },
        { "counts.jpg", lumetra::test::jpegWithHugeExifCounts(), true, "metadata: ", "(and 5 more)" },
    };
    lumetra::test::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Standard error into a file while the picture is read.
        const auto captured = folder.getChildFile ("stderr.txt");
        std::fflush (stderr);
        const int saved = ::dup (2);
        const int into = ::open (captured.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (into, 0);
        ::dup2 (into, 2);
        SxOpenedPicture photo;
        const bool opened = readPictureFile (file, photo);
        std::fflush (stderr);
        ::dup2 (saved, 2);
        ::close (saved);
        ::close (into);

        EXPECT_EQ (opened, c.opens) << photo.error;
        EXPECT_EQ (captured.getSize(), 0) << captured.loadFileAsString().substring (0, 200);
        juce::StringArray metadata;
        for (const auto& m : photo.decoderMessages)
            if (m.startsWith ("metadata: "))
                metadata.add (m);
        ASSERT_EQ (metadata.size(), 1) << photo.decoderMessages.joinIntoString ("|");
        EXPECT_TRUE (metadata[0].startsWith (c.starts)) << metadata[0];
        EXPECT_TRUE (metadata[0].endsWith (c.ends)) << metadata[0];
        // What the header reader says is no reason to refuse a picture.
        EXPECT_FALSE (photo.damage.startsWith ("metadata: ")) << photo.damage;
    }
}

//==============================================================================
// Files that are not what a picture file is.

namespace
{
// The bytes this process has read through read() so far.
juce::int64 bytesReadByThisProcess()
{
    const auto io = juce::File ("/proc/self/io").loadFileAsString();
    return io.fromFirstOccurrenceOf ("rchar:", false, false).trim().getLargeIntValue();
}
} // namespace

TEST (PictureFiles, AFifoOrAFolderIsRefusedAtOnceAndNeverWaitedFor)
{
    lumetra::test::TemporaryFolder folder;
    const auto fifo = folder.getChildFile ("photo.jpg");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto subfolder = folder.getChildFile ("folder.png");
    ASSERT_TRUE (subfolder.createDirectory());

    // Should the open wait for a writer, one comes after a while and the
    // test fails instead of hanging.
    std::atomic<bool> done { false }, foundWaiting { false };
    std::thread writer ([&]
    {
        for (int i = 0; i < 500 && ! done; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        // (A writer's open succeeds only while a reader has the FIFO open.)
        if (! done)
            if (const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            {
                foundWaiting = true;
                ::close (fd);
            }
    });

    SxOpenedPicture photo;
    EXPECT_FALSE (readPictureFile (fifo, photo));
    EXPECT_TRUE (photo.error.contains ("not a regular file (a FIFO)")) << photo.error;
    EXPECT_EQ (loadImageFile (fifo), nullptr);
    EXPECT_EQ (getGrayImageNamed (fifo.getFullPathName()), nullptr);
    done = true;
    writer.join();
    EXPECT_FALSE (foundWaiting);

    EXPECT_FALSE (readPictureFile (subfolder, photo));
    EXPECT_TRUE (photo.error.contains ("not a regular file (a folder)")) << photo.error;
}

TEST (PictureFiles, AFileNoDecoderKnowsIsRefusedAfterItsFirstBlock)
{
    // A gigabyte of nothing (sparse: no disk space taken) under a picture's
    // name is refused once its first 64 KB are seen, not after all of it.
    lumetra::test::TemporaryFolder folder;
    const auto file = folder.getChildFile ("nothing.png");
    ASSERT_TRUE (file.create());
    ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) 1 << 30), 0);

    const auto before = bytesReadByThisProcess();
    SxOpenedPicture photo;
    EXPECT_FALSE (readPictureFile (file, photo));
    EXPECT_TRUE (photo.error.contains ("not a picture this program can open")) << photo.error;
    EXPECT_LT (bytesReadByThisProcess() - before, (juce::int64) 1 << 20);
}

TEST (PictureFiles, AHeaderDeclaringAPictureTooLargeRefusesTheFileBeforeTheRestIsRead)
{
    // Two gigabytes (sparse: no disk space taken) behind the header of a PNG
    // too large to open, or too large for the memory there is: the header
    // refuses the file, and the rest of it is never read.
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    setAvailableMemoryForTesting (100 << 20);

    // A picture whose render would fit, but not with its decoded pixels
    // beside it (which the check after the decode finds taken), is refused
    // from its header too, never decoded first.
    struct Case
    {
        int side;
        const char* says;
        juce::int64 available;
    };
    const Case cases[] = { { 40000, "the picture is too large (40000 x 40000 pixels", 100 << 20 },
                           { 16000, "too large to render in the memory available (16000 x 16000 pixels", 100 << 20 },
                           { 4000, "too large to render in the memory available (4000 x 4000 pixels",
                             fullRenderMemoryNeeded (4000, 4000) + 4000 * 4000 * 2 } };
    lumetra::test::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        setAvailableMemoryForTesting (c.available);
        juce::MemoryOutputStream png;
        png.write ("\x89PNG\r\n\x1a\n", 8);
        png.writeIntBigEndian (13);
        png.write ("IHDR", 4);
        png.writeIntBigEndian (c.side);
        png.writeIntBigEndian (c.side);
        png.write ("\x08\x06\x00\x00\x00", 5);
        png.writeIntBigEndian ((int) crc32 (0, static_cast<const unsigned char*> (png.getData()) + 12, 17));
        const auto file = folder.getChildFile ("declared.png");
        ASSERT_TRUE (file.replaceWithData (png.getData(), png.getDataSize()));
        ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) 2000 << 20), 0);

        const auto before = bytesReadByThisProcess();
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_LT (bytesReadByThisProcess() - before, (juce::int64) 1 << 20);
        EXPECT_TRUE (photo.error.startsWith ("cannot open " + file.getFullPathName() + ": ")) << photo.error;
        EXPECT_TRUE (photo.error.contains (c.says)) << photo.error;

        // A picture a document names is held to the decoders' limit the
        // same way (a side of 16000 is within it).
        if (c.side > 16384)
        {
            const auto beforeNamed = bytesReadByThisProcess();
            EXPECT_EQ (loadImageFile (file), nullptr);
            EXPECT_LT (bytesReadByThisProcess() - beforeNamed, (juce::int64) 1 << 20);
        }
    }
}

TEST (PictureFiles, ASizeOrDamagePastTheFirstBlockIsFoundBySeekingBeforeTheRestIsRead)
{
    // Two billion bytes (sparse) whose frame header, directory or first
    // broken chunk lies past the first 64 KB: the reader seeks to it (the
    // JPEG segments by their lengths, the TIFF directory at its offset) and
    // refuses the file without reading the rest.
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    setAvailableMemoryForTesting ((juce::int64) 1 << 40);
    lumetra::test::TemporaryFolder folder;
    for (const auto& c : lumetra::test::makeFarHeaderPictures())
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (lumetra::test::writeFarHeaderPicture (file, c));
        const auto before = bytesReadByThisProcess();
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureFile (file, photo));
        EXPECT_TRUE (photo.error.contains (c.says)) << photo.error;
        EXPECT_EQ (loadImageFile (file), nullptr);
        EXPECT_LT (bytesReadByThisProcess() - before, (juce::int64) 1 << 20);
    }

    // Sound pictures longer than their first block open: a JPEG whose frame
    // header follows 80 KB of segments, a TIFF whose directory follows its
    // pixels, a PNG of many data chunks, and one whose data is followed by
    // bytes that are no chunk (the decoder keeps its pixels and says so).
    juce::MemoryOutputStream segments;
    {
        const auto jpeg = lumetra::test::soundJpegBytes();
        segments.write (jpeg.getData(), 2);
        for (int i = 0; i < 2; ++i)
        {
            const unsigned char head[] = { 0xff, 0xef, 0x9c, 0x42 }; // 40,000 bytes of payload
            segments.write (head, sizeof (head));
            segments.writeRepeatedByte (7, 40000);
        }
        segments.write (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2);
    }
    juce::MemoryBlock tiff;
    {
        const auto file = folder.getChildFile ("written.tif");
        ASSERT_TRUE (writeTiffFile (SxImageRgbaBytes (200, 100), file, 300.0f, 300.0f));
        ASSERT_TRUE (file.loadFileAsData (tiff));
    }
    juce::MemoryOutputStream png;
    {
        juce::Image noise (juce::Image::ARGB, 160, 160, false);
        juce::Random random (3);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
        SxPngImageFormat().writeImageToStream (noise, png);
    }
    auto junkAfterData = png.getMemoryBlock();
    junkAfterData.setSize (junkAfterData.getSize() - 12);
    junkAfterData.append ("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12);

    struct Sound
    {
        const char* name;
        juce::MemoryBlock bytes;
        int width;
        bool says; // the decoder says something of it (and reads every pixel)
    };
    const Sound sound[] = { { "segments.jpg", segments.getMemoryBlock(), 48, false },
                            { "written.tif", tiff, 200, false },
                            { "chunks.png", png.getMemoryBlock(), 160, false },
                            { "junk-after-data.png", junkAfterData, 160, true } };
    for (const auto& c : sound)
    {
        SCOPED_TRACE (c.name);
        ASSERT_GT (c.bytes.getSize(), (size_t) 1 << 16);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (photo.picture->width, c.width);
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
        EXPECT_EQ (photo.decoderMessages.isEmpty(), ! c.says) << photo.decoderMessages.joinIntoString ("|");
        EXPECT_NE (loadImageFile (file), nullptr);
    }
}

TEST (PictureFiles, APictureIsReadOnlyToTheEndOfItsData)
{
    // A JPEG, a PNG and a GIF followed by nothing up to two billion bytes
    // (sparse), and a TIFF and a BigTIFF whose directory lies at the end of
    // them: the decoder is given what the picture's data needs (to its end
    // marker, end chunk or end of frame; a TIFF's directory and strip where
    // they lie), never the rest.
    lumetra::test::TemporaryFolder folder;
    for (const auto& c : lumetra::test::makePicturesFollowedByNothing())
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (lumetra::test::writeFarHeaderPicture (file, c));
        const auto before = bytesReadByThisProcess();
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (photo.picture->width, 48);
        EXPECT_EQ (photo.picture->height, 32);
        EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
        EXPECT_NE (loadImageFile (file), nullptr);
        EXPECT_LT (bytesReadByThisProcess() - before, (juce::int64) 1 << 20);
        file.deleteFile();
    }
}

namespace
{
// A file of `size` bytes (sparse where nothing is written) holding `parts`,
// each at its offset.
bool writeSparseFile (const juce::File& file, const std::vector<std::pair<juce::int64, juce::MemoryBlock>>& parts, juce::int64 size)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate (fd, (off_t) size) == 0;
    for (const auto& [at, bytes] : parts)
        ok = ok && ::pwrite (fd, bytes.getData(), bytes.getSize(), (off_t) at) == (ssize_t) bytes.getSize();
    return ::close (fd) == 0 && ok;
}

juce::MemoryBlock repeated (juce::uint8 byte, size_t count)
{
    juce::MemoryBlock block (count, false);
    block.fillWith (byte);
    return block;
}

juce::MemoryBlock withoutLast (juce::MemoryBlock bytes, size_t count)
{
    bytes.setSize (bytes.getSize() - count);
    return bytes;
}
} // namespace

TEST (PictureFiles, WhatAPictureDoesNotNeedIsNeitherReadNorHeld)
{
    // Sparse files of gigabytes (made here, taking no disk space) and a few
    // of some megabytes, where a picture has no end marker, or carries what
    // it does not need (text, comments, metadata segments past those kept,
    // stray bytes, data chunks or blocks past what its pixels take) or
    // nothing but fill after a scan cut short: the file is read as far as
    // the picture's data can go and only in the parts its decoder reads
    // (counted by the process's reads, and by the bytes handed to the
    // decoder).
    using lumetra::test::soundJpegBytes;
    using lumetra::test::soundPngBytes;
    using Parts = std::vector<std::pair<juce::int64, juce::MemoryBlock>>;
    constexpr juce::int64 gigabytes = juce::int64 (2000) << 20;
    const auto sound = soundPngBytes();
    const juce::int64 afterData = (juce::int64) sound.getSize() - 12; // where IEND starts
    const auto jpeg = soundJpegBytes();
    const auto progressive = lumetra::test::progressiveJpegBytes();
    const auto segment = [] (int marker, int length)
    {
        const char head[] = { (char) 0xff, (char) marker, (char) (length >> 8), (char) length };
        return juce::MemoryBlock (head, 4);
    };

    // A GIF frame after a comment of 4 MB in blocks of 255 bytes, and one
    // whose data goes on with 4 MB of blocks past its pixels.
    const auto soundGif = lumetra::test::soundGifBytes();
    const int headerAndTable = 13 + 128 * 3;
    const auto blocks = [] (juce::MemoryOutputStream& out)
    {
        juce::MemoryBlock block (256, false);
        block.fillWith ('c');
        static_cast<char*> (block.getData())[0] = (char) 255;
        for (int i = 0; i < (4 << 20) / 256; ++i)
            out.write (block.getData(), 256);
    };
    juce::MemoryOutputStream comment;
    comment.write (soundGif.getData(), (size_t) headerAndTable);
    comment.write ("!\xfe", 2);
    blocks (comment);
    comment.writeByte (0);
    comment.write (static_cast<const char*> (soundGif.getData()) + headerAndTable, soundGif.getSize() - (size_t) headerAndTable);
    juce::MemoryOutputStream longData;
    longData.write (soundGif.getData(), soundGif.getSize() - 2); // all but the data's terminator and the trailer
    blocks (longData);
    longData.write ("\0;", 2);

    // 80,000 fill bytes before the end-of-image marker (within what the
    // scan may hold).
    auto fill = jpeg;
    fill.insert (repeated (0xff, 80000).getData(), 80000, jpeg.getSize() - 2);

    // 1024 one-byte segments (the most kept), then 1000 of 64 KB.
    Parts segments { { 0, juce::MemoryBlock ("\xff\xd8", 2) } };
    juce::int64 at = 2;
    for (int i = 0; i < 1024; ++i, at += 5)
        segments.push_back ({ at, juce::MemoryBlock ("\xff\xef\x00\x03\x01", 5) });
    for (int i = 0; i < 1000; ++i, at += 65537)
        segments.push_back ({ at, segment (0xe5, 0xffff) });
    segments.push_back ({ at, juce::MemoryBlock (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2) });
    const juce::int64 segmentsSize = at + (juce::int64) jpeg.getSize() - 2;

    // 40 runs of 60,000 stray bytes, each after a comment segment.
    Parts stray { { 0, juce::MemoryBlock ("\xff\xd8", 2) } };
    at = 2;
    for (int i = 0; i < 40; ++i, at += 4 + 60000)
        stray.push_back ({ at, segment (0xfe, 2) });
    stray.push_back ({ at - 60000, juce::MemoryBlock (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getSize() - 2) });
    const juce::int64 straySize = at - 60000 + (juce::int64) jpeg.getSize() - 2;

    // 30 comment segments of 64 KB between the first two scans of a
    // progressive JPEG.
    const unsigned char scanMarker[] = { 0xff, 0xda };
    const int secondScan = lumetra::test::findBytes (progressive, scanMarker, 2) + 2
                           + lumetra::test::findBytes (juce::MemoryBlock (static_cast<const char*> (progressive.getData()) + lumetra::test::findBytes (progressive, scanMarker, 2) + 2,
                                                                         progressive.getSize() - (size_t) lumetra::test::findBytes (progressive, scanMarker, 2) - 2),
                                                       scanMarker, 2);
    Parts betweenScans { { 0, juce::MemoryBlock (progressive.getData(), (size_t) secondScan) } };
    at = secondScan;
    for (int i = 0; i < 30; ++i, at += 65537)
        betweenScans.push_back ({ at, segment (0xfe, 0xffff) });
    betweenScans.push_back ({ at, juce::MemoryBlock (static_cast<const char*> (progressive.getData()) + secondScan,
                                                     progressive.getSize() - (size_t) secondScan) });
    const juce::int64 betweenScansSize = at + (juce::int64) progressive.getSize() - secondScan;

    // A text chunk of 1.9 GB after the pixel data, the end chunk after it.
    const juce::int64 textLength = 1900000000;
    juce::MemoryOutputStream textHead;
    textHead.writeIntBigEndian ((int) textLength);
    textHead.write ("tEXt", 4);
    const auto end = lumetra::test::pngChunk ("IEND", "", 0);

    // A chunk after the pixel data that runs past the file's end.
    juce::MemoryOutputStream pastTheEnd;
    pastTheEnd.writeIntBigEndian (0x7ff00000);
    pastTheEnd.write ("zTXt", 4);

    // 100 data chunks of 8,000,000 bytes after the pixel data (which the
    // decoder takes as too much data after the pixels).
    Parts moreData { { 0, juce::MemoryBlock (sound.getData(), (size_t) afterData) } };
    at = afterData;
    for (int i = 0; i < 100; ++i, at += 12 + 8000000)
    {
        juce::MemoryOutputStream head;
        head.writeIntBigEndian (8000000);
        head.write ("IDAT", 4);
        moreData.push_back ({ at, head.getMemoryBlock() });
    }
    moreData.push_back ({ at, end });

    // A raw picture of 4 x 3 pixels, then nothing.
    juce::MemoryOutputStream raw;
    raw.write ("JRA", 3);
    raw.writeInt (48);
    raw.writeInt (32);
    raw.writeInt (1);
    raw.writeRepeatedByte (0x40, 48 * 32 * 4);

    struct Case
    {
        const char* name;
        Parts parts;
        juce::int64 size;
        bool opens;
        const char* says;       // a decoder message, or the damage of a refusal
        juce::int64 mostReadMb; // the most the open reads
        juce::int64 mostHeldKb; // the most the decoder is given
    };
    const Case cases[] = {
        { "no-end-then-nothing.jpg", { { 0, withoutLast (jpeg, 2) } }, gigabytes, true, "Premature end of JPEG file", 1, 100 },
        { "progressive-no-end-then-nothing.jpg", { { 0, withoutLast (progressive, 2) } }, gigabytes, true,
          "Premature end of JPEG file", 1, 100 },
        { "cut-then-fill.jpg", { { 0, withoutLast (jpeg, jpeg.getSize() / 3) }, { (juce::int64) jpeg.getSize() * 2 / 3, repeated (0xff, 4 << 20) } },
          (4 << 20) + (juce::int64) jpeg.getSize(), false, "premature end of data segment", 1, 4 },
        { "fill-before-end.jpg", { { 0, fill } }, (juce::int64) fill.getSize(), true, "", 1, 4 },
        { "many-segments.jpg", segments, segmentsSize, true,
          "JPEG markers past the first 1024 segments or 32 MB are not kept: 1 APP0, 1000 APP5 (65533014 bytes)", 2, 16 },
        { "stray-runs.jpg", stray, straySize, true, "extraneous bytes", 4, 100 },
        { "between-scans.jpg", betweenScans, betweenScansSize, true, "", 1, 8 },
        { "text-after-data.png", { { 0, withoutLast (sound, 12) }, { afterData, textHead.getMemoryBlock() }, { afterData + 8 + textLength + 4, end } },
          afterData + 8 + textLength + 4 + 12, true, "", 1, 8 },
        { "past-the-end.png", { { 0, withoutLast (sound, 12) }, { afterData, pastTheEnd.getMemoryBlock() } }, gigabytes, true, "end of data", 1, 8 },
        { "more-data.png", moreData, at + 12, true, "", 1, 8 },
        { "long-comment.gif", { { 0, comment.getMemoryBlock() } }, (juce::int64) comment.getDataSize(), true, "", 5, 8 },
        { "long-data.gif", { { 0, longData.getMemoryBlock() } }, (juce::int64) longData.getDataSize(), true, "", 1, 100 },
        { "raw-then-nothing.jra", { { 0, raw.getMemoryBlock() } }, gigabytes, true, "", 1, 8 },
    };
    lumetra::test::TemporaryFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (writeSparseFile (file, c.parts, c.size));

        const auto before = bytesReadByThisProcess();
        SxOpenedPicture photo;
        EXPECT_EQ (readPictureFile (file, photo), c.opens) << photo.error;
        EXPECT_LT (bytesReadByThisProcess() - before, c.mostReadMb << 20);
        if (c.opens)
        {
            EXPECT_EQ (photo.picture->width, 48);
            EXPECT_TRUE (photo.damage.isEmpty()) << photo.damage;
            EXPECT_TRUE (photo.decoderMessages.joinIntoString ("|").contains (c.says)) << photo.decoderMessages.joinIntoString ("|");
        }
        else
        {
            EXPECT_TRUE (photo.damage.contains (c.says)) << photo.damage;
        }

        // What the decoder is given.
        SxPictureFileBytes read;
        juce::String error;
        ASSERT_TRUE (readPictureFileBytes (file, read, error)) << error;
        EXPECT_LT (read.bytes.getSize(), (size_t) c.mostHeldKb << 10);
        file.deleteFile();
    }
}

TEST (PictureFiles, TheDecoderGetsTheSamePictureFromThePartsItNeeds)
{
    // The parts of a whole file a walk keeps for the decoder (as of a long
    // file) leave out what it skips, and decode to the same picture and
    // metadata as the whole file.
    const auto gif = lumetra::test::gifWithFrame (48, 32, 48, 32, true);
    auto png = lumetra::test::soundPngBytes();
    const auto text = lumetra::test::pngChunk ("tEXt", "Comment\0a long comment", 22);
    png.insert (text.getData(), text.getSize(), 33);
    const auto jpeg = lumetra::test::jpegWithManySegments (1100);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        size_t left; // the bytes left out
    };
    // (A GIF's comment after its frame, but not its trailer; the text chunk;
    // 80 one-byte segments and the encoder's JFIF segment past the 1024
    // kept.)
    const Case cases[] = { { "comment.gif", gif, 8 }, { "text.png", png, text.getSize() }, { "segments.jpg", jpeg, 80 * 5 + 18 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto headers = sxWalkPictureHeaders (c.bytes.getData(), c.bytes.getSize());
        EXPECT_TRUE (headers.damage.isEmpty()) << headers.damage;
        const auto parts = sxGatherPictureBytes (c.bytes.getData(), c.bytes.getSize(), headers.pieces);
        EXPECT_EQ (parts.getSize() + c.left, c.bytes.getSize());
        SxOpenedPicture whole, fromParts;
        ASSERT_TRUE (readPictureBytes (juce::File ("/" + juce::String (c.name)), c.bytes.getData(), c.bytes.getSize(), whole)) << whole.error;
        ASSERT_TRUE (readPictureBytes (juce::File ("/" + juce::String (c.name)), parts.getData(), parts.getSize(), fromParts)) << fromParts.error;
        ASSERT_EQ (whole.picture->getPixelCount(), fromParts.picture->getPixelCount());
        EXPECT_EQ (std::memcmp (whole.picture->data, fromParts.picture->data, (size_t) whole.picture->getPixelCount() * sizeof (SxPixel)), 0);
        EXPECT_EQ (whole.metadata, fromParts.metadata);
        // (The JPEG's skipped segments are named in the read's notes.)
        if (juce::String (c.name).endsWith (".gif"))
        {
            EXPECT_EQ (whole.decoderMessages.joinIntoString ("|"), fromParts.decoderMessages.joinIntoString ("|"));
        }
    }
}

TEST (PictureFiles, TheSizeAWalkFindsIsThePicturesAsItsDecoderTakesIt)
{
    // A TIFF's size tags of any type libtiff takes, read as libtiff reads
    // them (a negative one it refuses gives no size), in a short file and
    // in one whose directory lies past its first 64 KB, classic and BigTIFF
    // (which has a type of 8 bytes too); a GIF's size is its first frame's,
    // whatever its logical screen says.
    lumetra::test::TemporaryFolder folder;
    struct Type
    {
        int type;
        juce::uint32 width, height;
    };
    const Type types[] = { { 1, 120, 90 }, { 3, 300, 200 }, { 4, 300, 200 }, { 6, 120, 90 },
                           { 8, 300, 200 }, { 9, 300, 200 }, { 9, 0xffffff00u, 200 }, { 8, 300, 0xfff0 },
                           { 16, 300, 200 } };
    for (const auto& t : types)
    {
        for (const bool big : { false, true })
            for (const bool longFile : { false, true })
        {
            if (t.type == 16 && ! big)
                continue;
            SCOPED_TRACE ("type " + juce::String (t.type) + ", " + juce::String ((juce::int64) t.width) + " x "
                          + juce::String ((juce::int64) t.height) + (longFile ? ", long" : "") + (big ? ", BigTIFF" : ""));
            // The strip after the header, the directory after it (and past
            // 64 KB).
            const juce::uint32 strip = 300 * 200, stripAt = big ? 16 : 8;
            const juce::uint32 directoryAt = longFile ? 70000 : stripAt + strip;
            juce::MemoryOutputStream bytes;
            bytes << lumetra::test::tiffHeader (directoryAt, big);
            bytes.writeRepeatedByte (90, strip);
            bytes.writeRepeatedByte (0, directoryAt - stripAt - strip);
            const auto directory = lumetra::test::tiffDirectory (t.width, t.height, t.type, stripAt, strip, 1, big);
            bytes.write (directory.getData(), directory.getSize());
            const auto file = folder.getChildFile ("sized.tif");
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));

            // What libtiff itself makes of the file (its messages go where
            // the program sends them).
            juce::int64 libraryWidth = -1, libraryHeight = -1;
            routeTiffMessages();
            if (TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r"))
            {
                uint32_t w = 0, h = 0;
                if (TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &w) == 1 && TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &h) == 1)
                {
                    libraryWidth = w;
                    libraryHeight = h;
                }
                TIFFClose (tif);
            }

            juce::int64 walkedWidth = -1, walkedHeight = -1;
            SxPictureFileBytes read;
            juce::String error;
            readPictureFileBytes (file, read, error, [&] (juce::int64 w, juce::int64 h)
            {
                walkedWidth = w;
                walkedHeight = h;
                return juce::String();
            });
            EXPECT_EQ (walkedWidth, libraryWidth);
            EXPECT_EQ (walkedHeight, libraryHeight);
            if (! longFile)
            {
                juce::int64 probedWidth = -1, probedHeight = -1;
                sxProbePictureSize (bytes.getData(), bytes.getDataSize(), probedWidth, probedHeight);
                EXPECT_EQ (probedWidth, libraryWidth);
                EXPECT_EQ (probedHeight, libraryHeight);
            }
        }
    }

    // A GIF: its frame follows a comment block, and in the long file 70 KB
    // of another extension's blocks.
    for (const bool longFile : { false, true })
    {
        SCOPED_TRACE (longFile ? "long GIF" : "GIF");
        auto gif = lumetra::test::gifWithFrame (1, 1, 300, 200, true);
        if (longFile)
        {
            juce::MemoryOutputStream padded;
            padded.write (gif.getData(), 19); // the header and its table
            padded.write ("!\x01", 2);
            for (int i = 0; i < 280; ++i)
            {
                padded.writeByte ((char) 250);
                padded.writeRepeatedByte (1, 250);
            }
            padded.writeByte (0);
            padded.write (static_cast<const char*> (gif.getData()) + 19, gif.getSize() - 19);
            gif = padded.getMemoryBlock();
        }
        const auto file = folder.getChildFile ("frame.gif");
        ASSERT_TRUE (file.replaceWithData (gif.getData(), gif.getSize()));
        juce::int64 walkedWidth = -1, walkedHeight = -1;
        SxPictureFileBytes read;
        juce::String error;
        EXPECT_TRUE (readPictureFileBytes (file, read, error, [&] (juce::int64 w, juce::int64 h)
        {
            walkedWidth = w;
            walkedHeight = h;
            return juce::String();
        })) << error;
        EXPECT_EQ (walkedWidth, 300);
        EXPECT_EQ (walkedHeight, 200);
        SxOpenedPicture photo;
        ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
        EXPECT_EQ (photo.picture->width, 300);
        EXPECT_EQ (photo.picture->height, 200);
    }
}

TEST (PictureFiles, AHeaderAskingForAPictureTooLargeIsCalledTooLargeBeforeDecoding)
{
    // The first bytes of a PNG of 100000 x 100000 and a JPEG of 65500 x
    // 65500 pixels: their size, not their data, refuses them.
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);
    png.writeIntBigEndian (13);
    png.write ("IHDR", 4);
    png.writeIntBigEndian (100000);
    png.writeIntBigEndian (100000);
    png.write ("\x08\x02\x00\x00\x00", 5);
    png.writeIntBigEndian (0);

    juce::MemoryOutputStream jpeg;
    const unsigned char sof[] = { 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 'J', 'F', 0xff, 0xc0, 0x00, 0x11, 0x08,
                                  0xff, 0xdc, 0xff, 0xdc, 0x03, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 };
    jpeg.write (sof, sizeof (sof));

    struct Case
    {
        const char* name;
        const juce::MemoryOutputStream& bytes;
        const char* size;
    };
    const Case cases[] = { { "huge.png", png, "100000 x 100000" }, { "huge.jpg", jpeg, "65500 x 65500" } };
    for (const auto& c : cases)
    {
        SxOpenedPicture photo;
        EXPECT_FALSE (readPictureBytes (juce::File ("/" + juce::String (c.name)), c.bytes.getData(), c.bytes.getDataSize(), photo));
        EXPECT_TRUE (photo.error.contains (juce::String ("the picture is too large (") + c.size)) << photo.error;
    }

    // The header's size is what the memory check asks about, too.
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    setAvailableMemoryForTesting (100 << 20);
    juce::MemoryOutputStream big;
    big.write ("\x89PNG\r\n\x1a\n", 8);
    big.writeIntBigEndian (13);
    big.write ("IHDR", 4);
    big.writeIntBigEndian (16384);
    big.writeIntBigEndian (16384);
    big.write ("\x08\x02\x00\x00\x00", 5);
    SxOpenedPicture photo;
    EXPECT_FALSE (readPictureBytes (juce::File ("/big.png"), big.getData(), big.getDataSize(), photo));
    EXPECT_TRUE (photo.error.contains ("too large to render in the memory available (16384 x 16384 pixels")) << photo.error;
}

#if ! LUMETRA_TEST_UNDER_SANITIZERS
namespace
{
// A PNG of width x height whose data stops at once, padded so that the
// decoder's size check believes it: the pixels are asked for before the
// data is found missing.
juce::MemoryBlock pngAskingFor (int width, int height)
{
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);
    png.writeIntBigEndian (13);
    png.write ("IHDR", 4);
    png.writeIntBigEndian (width);
    png.writeIntBigEndian (height);
    png.write ("\x08\x02\x00\x00\x00", 5);
    png.writeIntBigEndian ((int) crc32 (0, static_cast<const unsigned char*> (png.getData()) + 12, 17));
    // The data chunk's header: the decoder stops reading chunks there.
    const juce::int64 padding = (juce::int64) height * (width * 3 + 1) / 1000;
    png.writeIntBigEndian ((int) padding);
    png.write ("IDAT", 4);
    png.writeRepeatedByte (0, (size_t) padding);
    return png.getMemoryBlock();
}

// A GIF of width x height with an empty picture (a clear code, then the
// end), padded in the same way.
juce::MemoryBlock gifAskingFor (int width, int height)
{
    juce::MemoryOutputStream gif;
    gif.write ("GIF89a", 6);
    gif.writeShort ((short) width);
    gif.writeShort ((short) height);
    const unsigned char rest[] = { 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2c, 0, 0, 0, 0 };
    gif.write (rest, sizeof (rest));
    gif.writeShort ((short) width);
    gif.writeShort ((short) height);
    const unsigned char data[] = { 0, 2, 1, 0x2c, 0, 0x3b };
    gif.write (data, sizeof (data));
    gif.writeRepeatedByte (0, (size_t) ((juce::int64) width * height / 4000));
    return gif.getMemoryBlock();
}
} // namespace

TEST (PictureFiles, APictureTheMemoryCannotHoldIsRefusedAsTooLargeNeverWrittenThroughNothing)
{
    // In a child whose address space ends 40 MB past what it uses, the
    // framework's picture of a 6000 x 4000 GIF or an 8000 x 8000 PNG gets no
    // pixels; the decoders used to write through the missing buffer.
    // The TIFF reader's raster is no picture of the framework's, and was
    // called "not a picture" when it could not be had.
    auto tiff = lumetra::test::tiffOf (8000, 8000, 3, 130, 64000000 / 65536);
    tiff.setSize (130 + 64000000 / 65536, true);
    const std::pair<const char*, juce::MemoryBlock> files[] = { { "/huge.png", pngAskingFor (8000, 8000) },
                                                                { "/huge.gif", gifAskingFor (6000, 4000) },
                                                                { "/huge.tif", tiff } };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        const pid_t child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            setAvailableMemoryForTesting ((juce::int64) 1 << 40);
            long pages = 0;
            if (auto* statm = std::fopen ("/proc/self/statm", "r"))
            {
                if (std::fscanf (statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose (statm);
            }
            const rlim_t limit = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (40 << 20);
            const rlimit space { limit, limit };
            setrlimit (RLIMIT_AS, &space);
            SxOpenedPicture photo;
            const bool read = readPictureBytes (juce::File (name), bytes.getData(), bytes.getSize(), photo);
            const bool refused = ! read && photo.error.contains ("too large to render in the memory available");
            if (! refused)
                std::fprintf (stderr, "%s\n", photo.error.toRawUTF8());
            _exit (refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
        EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -1, 0);
    }
}
#endif

namespace
{
// A PNG of `picture` with an eXIf chunk holding `exif` (an EXIF block from
// its TIFF header on) after its header chunk.
juce::MemoryBlock pngWithExif (const juce::Image& picture, const codectest::Bytes& exif)
{
    juce::MemoryOutputStream written;
    EXPECT_TRUE (SxPngImageFormat().writeImageToStream (picture, written));
    const auto* d = static_cast<const uint8_t*> (written.getData());
    const size_t afterHeader = 8 + 12 + 13;
    juce::MemoryOutputStream png;
    png.write (d, afterHeader);
    png.writeIntBigEndian ((int) exif.size());
    juce::MemoryBlock chunk ("eXIf", 4);
    chunk.append (exif.data(), exif.size());
    png.write (chunk.getData(), chunk.getSize());
    png.writeIntBigEndian ((int) crc32 (0, static_cast<const unsigned char*> (chunk.getData()), (uInt) chunk.getSize()));
    png.write (d + afterHeader, written.getDataSize() - afterHeader);
    return png.getMemoryBlock();
}
} // namespace

TEST (PictureFiles, APngIsTurnedUprightByItsExifOrientationAsAJpegIs)
{
    // The eXIf chunk's orientation, 1 to 8, in either byte order; in a file
    // read whole and in one longer than 64 KB (read in parts).
    using namespace codectest;
    lumetra::test::TemporaryFolder folder;
    for (const bool large : { false, true })
        for (int orientation = 1; orientation <= 8; ++orientation)
        {
            SCOPED_TRACE ((large ? "large, orientation " : "orientation ") + std::to_string (orientation));
            // Stored as a viewer turns it upright: a picture W x H upright,
            // each pixel its own colour.
            const int W = large ? 200 : 12, H = large ? 150 : 10;
            const bool onItsSide = orientation >= 5;
            const int w = onItsSide ? H : W, h = onItsSide ? W : H;
            const auto colourOf = [] (int X, int Y)
            {
                auto v = (uint32_t) X * 0x9E3779B1u + (uint32_t) Y * 0x85EBCA77u; // noise: no smaller compressed
                v ^= v >> 15;
                v *= 0x2C1B3C6Du;
                v ^= v >> 12;
                return juce::Colour ((uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16));
            };
            juce::Image stored (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto [X, Y] = uprightPixelOf (orientation, w, h, x, y);
                    stored.setPixelAt (x, y, colourOf (X, Y));
                }
            auto exif = exifPayload (orientation % 2 == 0, { shortEntry (0x112, (uint32_t) orientation, orientation % 2 == 0) });
            exif.erase (exif.begin(), exif.begin() + 6); // the block alone, from its TIFF header
            const auto bytes = pngWithExif (stored, exif);
            if (large)
            {
                ASSERT_GT (bytes.getSize(), (size_t) 1 << 16);
            }
            const auto file = folder.getChildFile ("turned.png");
            ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

            SxOpenedPicture photo;
            ASSERT_TRUE (readPictureFile (file, photo)) << photo.error;
            EXPECT_TRUE (photo.decoderMessages.isEmpty()) << photo.decoderMessages.joinIntoString ("|");
            ASSERT_EQ (photo.picture->width, W);
            ASSERT_EQ (photo.picture->height, H);
            int wrong = 0;
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X)
                {
                    const auto p = photo.picture->data[Y * W + X];
                    const auto c = colourOf (X, Y);
                    if ((p.r != c.getRed() || p.g != c.getGreen() || p.b != c.getBlue()) && ++wrong <= 3)
                        ADD_FAILURE() << "(" << X << ", " << Y << ")";
                }
        }
}
