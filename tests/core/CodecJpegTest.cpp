// JPEG: resolution, kept segments and their write-back, quality, colour
// models against ImageMagick, damaged files, large pictures coded on every
// processor.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxImageFile.h"
#include "core/support/SxTiming.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

using namespace codectest;

namespace
{
// Our encoder's output with the JFIF density fields replaced.
Bytes jpegWithDensity (int unit, int x, int y)
{
    SxJpegImageFormat jpeg;
    Bytes file = encode (jpeg, quadrantPicture (16, 16));
    // SOI, FFE0, length, "JFIF\0", version (2 bytes), then unit and densities.
    EXPECT_EQ (std::memcmp (file.data() + 6, "JFIF", 5), 0);
    // The offsets follow from the fixed layout: SOI, marker and length take 6 bytes, "JFIF" with
    // its zero takes 5 and the version 2, which puts the unit at 13. Densities are big-endian, so
    // 300 (0x012C) is stored as 0x01 at 14 and 0x2C at 15. Bytes are overwritten in place, so no
    // length field needs adjusting.
    file[13] = (uint8_t) unit;
    file[14] = (uint8_t) (x >> 8);
    file[15] = (uint8_t) x;
    file[16] = (uint8_t) (y >> 8);
    file[17] = (uint8_t) y;
    return file;
}

// A missing property comes back as a void var, which converts to 0 as an int. A test that expects
// a non-zero value therefore fails when the property is absent, instead of passing by accident.
juce::var property (const juce::Image& image, const char* name)
{
    return image.getProperties()->getWithDefault (name, juce::var());
}

Segment app (int n, const char* text)
{
    return { 0xE0 + n, textBytes (text, std::strlen (text)) };
}
} // namespace

// Patches the density fields of a real file and reads the result back through the decoder. Only
// unit 1 with both densities above 1 is taken over; the other cases here end at 72 on both axes.
TEST (CodecJpeg, DecoderReadsDotsPerInchFromJfifOnly)
{
    struct Case
    {
        const char* name;
        int unit, x, y;
        int expectedX, expectedY;
    };
    // 118 dots per centimetre would be about 300 per inch, but the decoder is expected to give 72
    // and not to convert. A 1 on a single axis discards the other as well: 200 by 1 gives 72 by
    // 72, not 200 by 72.
    const Case cases[] = {
        { "aspect ratio only", 0, 300, 300, 72, 72 },
        { "dots per inch", 1, 300, 150, 300, 150 },
        { "dots per centimetre", 2, 118, 118, 72, 72 },
        { "density of one", 1, 1, 1, 72, 72 },
        { "one axis of one", 1, 200, 1, 72, 72 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxJpegImageFormat jpeg;
        const auto image = decode (jpeg, jpegWithDensity (c.unit, c.x, c.y));
        ASSERT_TRUE (image.isValid());
        // The type matters as well as the value: a double or a string holding 300 would convert to
        // the same int and pass the two comparisons below.
        EXPECT_TRUE (property (image, "resX").isInt());
        EXPECT_EQ ((int) property (image, "resX"), c.expectedX);
        EXPECT_EQ ((int) property (image, "resY"), c.expectedY);
    }
}

// The counterpart of the decoder test: resolution goes in as image properties and is read from the
// raw segment, so a mistake shared by encoder and decoder cannot hide itself.
TEST (CodecJpeg, EncoderWritesResolutionIntoItsJfifSegment)
{
    struct Case
    {
        const char* name;
        juce::var resX, resY;
        int x, y;
    };
    // The JFIF density is an unsigned 16-bit field, so 70000 does not fit and -5 has no meaning
    // there; both become 72. Fractions are cut, not rounded: 299.7 is written as 299.
    const Case cases[] = {
        { "absent", {}, {}, 72, 72 },
        { "300 by 150", 300, 150, 300, 150 },
        { "double truncated", 299.7, 72.009, 299, 72 },
        { "out of range", 70000, -5, 72, 72 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = quadrantPicture (16, 16);
        // A void value means the property is not set at all, which is how the "absent" case
        // reaches the encoder's default.
        if (! c.resX.isVoid())
            image.getProperties()->set ("resX", c.resX);
        if (! c.resY.isVoid())
            image.getProperties()->set ("resY", c.resY);
        SxJpegImageFormat jpeg;
        const auto segments = jpegSegments (encode (jpeg, image));
        ASSERT_FALSE (segments.empty());
        // JFIF has to be the very first segment. Payload offsets leave out the 6 bytes of SOI,
        // marker and length, so the unit that sits at 13 in the file is at 7 here and the
        // densities start at 8. The size check guards the reads up to index 11.
        const auto& jfif = segments[0];
        ASSERT_EQ (jfif.marker, 0xE0);
        ASSERT_GE (jfif.payload.size(), 12u);
        EXPECT_EQ (jfif.payload[7], 1); // dots per inch
        EXPECT_EQ ((jfif.payload[8] << 8) | jfif.payload[9], c.x);
        EXPECT_EQ ((jfif.payload[10] << 8) | jfif.payload[11], c.y);
    }
}

// The decoder hands segments over as numbered properties: markerCount, then MarkerN with the code
// and MarkerDataN with the payload as base-64 text. The encoder reads the same names, so both
// sides must agree on the names, the numbering from 0 and the text form.
TEST (CodecJpeg, KeptSegmentsAreListedInFileOrderAndWrittenBackAfterOurJfif)
{
    const Segment exif = app (1, "Exif\0\0camera data");
    const Segment icc = app (2, "ICC_PROFILE\0colour profile");
    const Segment comment { 0xFE, textBytes ("made by hand", 12) };
    const Segment adobe = app (14, "Adobe\0d\0\0\0\0\1");

    SxJpegImageFormat jpeg;
    const auto first = encodeJpegWithMarkers (quadrantPicture (16, 16), { exif, icc, comment, adobe });
    const auto decoded = decode (jpeg, first);
    ASSERT_TRUE (decoded.isValid());

    // Our own JFIF segment comes first, then the ones we attached.
    const std::vector<Segment> expected { { 0xE0, {} }, exif, icc, comment, adobe };
    ASSERT_EQ ((int) property (decoded, "markerCount"), (int) expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        // The std::string built for the name lives until the end of the full expression, so the
        // pointer from c_str() is still good while property() uses it.
        EXPECT_EQ ((int) property (decoded, ("Marker" + std::to_string (i)).c_str()), expected[i].marker);
        juce::MemoryBlock data;
        ASSERT_TRUE (data.fromBase64Encoding (property (decoded, ("MarkerData" + std::to_string (i)).c_str()).toString()));
        if (i == 0)
            EXPECT_EQ (std::memcmp (data.getData(), "JFIF\0", 5), 0);
        else
            EXPECT_EQ (toBytes (data), expected[i].payload);
    }

    // Re-encoding the decoded picture keeps them: one JFIF, then the rest in
    // the same order; a second round gives the same list again.
    const auto second = encode (jpeg, decoded);
    // The decoded picture carries the old JFIF segment as Marker0 while the encoder also writes
    // its own. If the kept one were written too, the list would grow by one with each round; the
    // third file shows that it stays at the same length.
    const auto third = encode (jpeg, decode (jpeg, second));
    for (const auto* file : { &second, &third })
    {
        const auto segments = jpegSegments (*file);
        std::vector<Segment> appAndCom;
        for (auto& s : segments)
            if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE)
                appAndCom.push_back (s);
        ASSERT_EQ (appAndCom.size(), expected.size());
        EXPECT_EQ (std::memcmp (appAndCom[0].payload.data(), "JFIF\0", 5), 0);
        for (size_t i = 1; i < expected.size(); ++i)
        {
            EXPECT_EQ (appAndCom[i].marker, expected[i].marker);
            EXPECT_EQ (appAndCom[i].payload, expected[i].payload);
        }
    }
}

// Attaches one segment at a time and counts how often it turns up in the file. A code that is
// refused must leave the rest of the file intact, so each result also has to decode.
TEST (CodecJpeg, EncoderWritesOnlyApplicationAndCommentSegments)
{
    struct Case
    {
        const char* name;
        int code;
        bool written;
    };
    // The negative codes are not markers: they select the special APP0 payloads set up in the
    // loop. 0x1E1 would turn into 0xE1, a valid APP1, if the encoder cut it to a byte, so the
    // range has to be tested on the whole number.
    const Case cases[] = {
        { "APP0 that is not JFIF", 0xE0, true },
        { "APP0 JFIF of a decoded file", -1, false },
        { "APP0 Adobe", -2, false },
        { "APP15", 0xEF, true },
        { "COM", 0xFE, true },
        { "Huffman table", 0xC4, false },
        { "end of image", 0xD9, false },
        { "start of scan", 0xDA, false },
        { "zero", 0, false },
        { "beyond a byte", 0x1E1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Segment s { c.code, textBytes ("payload", 7) };
        // This payload has unit 0 and densities of 1, while the encoder's own JFIF has unit 1 and
        // 72 by 72. The two differ, so the encoder's segment is not counted as the attached one.
        if (c.code == -1)
            s = { 0xE0, textBytes ("JFIF\0\1\1\0\0\1\0\1\0\0", 14) };
        if (c.code == -2)
            s = { 0xE0, textBytes ("Adobe\0d", 7) };

        const auto file = encodeJpegWithMarkers (quadrantPicture (16, 16), { s });
        ASSERT_FALSE (file.empty());
        int found = 0, jfifCount = 0;
        for (auto& seg : jpegSegments (file))
        {
            // The mask makes 0x1E1 look for marker 0xE1, the one that a truncated code would have
            // produced. Without it that case could not find a wrongly written segment.
            if (seg.payload == s.payload && seg.marker == (s.marker & 0xFF))
                ++found;
            if (seg.marker == 0xE0 && seg.payload.size() >= 5 && std::memcmp (seg.payload.data(), "JFIF\0", 5) == 0)
                ++jfifCount;
        }
        EXPECT_EQ (found, c.written ? 1 : 0);
        EXPECT_EQ (jfifCount, 1);

        SxJpegImageFormat jpeg;
        EXPECT_TRUE (decode (jpeg, file).isValid());
    }
}

// The properties are set by hand here because a decoder would not produce such text. The segment
// is still expected once, with no payload, so unusable data does not drop the marker or fail the
// save.
TEST (CodecJpeg, MissingOrHostileMarkerDataWritesAnEmptySegment)
{
    struct Case
    {
        const char* name;
        juce::var data;
    };
    // The text form of a juce::MemoryBlock is a byte count, a dot and then the characters.
    // "999999999.ab" announces nearly a billion bytes and holds two characters, so the count must
    // be checked against the text before memory is taken for it.
    const Case cases[] = {
        { "missing", juce::var() },
        { "declares a huge size", "999999999.ab" },
        { "declares more than it holds", "40.abc" },
        { "not base-64 text at all", "hello" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = quadrantPicture (16, 16);
        image.getProperties()->set ("markerCount", 1);
        image.getProperties()->set ("Marker0", 0xE5);
        if (! c.data.isVoid())
            image.getProperties()->set ("MarkerData0", c.data);
        SxJpegImageFormat jpeg;
        const auto file = encode (jpeg, image);
        int app5 = 0;
        for (auto& s : jpegSegments (file))
            if (s.marker == 0xE5)
            {
                ++app5;
                EXPECT_TRUE (s.payload.empty());
            }
        EXPECT_EQ (app5, 1);
    }
}

// Quality is a fraction from 0 to 1 and the library takes 0 to 100. A negative value asks for the
// default of 85, whatever its size, and a value above 1 is held at 100. 0.854 gives 85.4 and ends
// as 85.
TEST (CodecJpeg, QualityMapsToTheLibraryScale)
{
    const std::pair<float, int> cases[] = { { -1.0f, 85 }, { -0.2f, 85 }, { 0.0f, 0 },  { 0.5f, 50 },
                                            { 0.854f, 85 }, { 1.0f, 100 }, { 1.7f, 100 } };
    for (auto [quality, expected] : cases)
        EXPECT_EQ (SxJpegImageFormat::libraryQuality (quality), expected) << quality;

    // The list's JPEG format writes at 0.85.
    SxJpegImageFormat defaults;
    SxJpegImageFormat at85 (0.85f);
    const auto picture = gradientPicture (32, 32, false);
    // Equal bytes show that a default-constructed format and an explicit 0.85 take the same path
    // through the encoder, which a comparison of the quality number alone would not.
    EXPECT_EQ (encode (defaults, picture), encode (at85, picture));
}

// ImageMagick writes the files and also decodes them for reference, so our decoder is measured
// against a second reader of the same file and not against the source, which the lossy coding has
// already changed.
TEST (CodecJpeg, ColourModelsAndProgressiveFilesMatchImageMagick)
{
    const auto convert = imageMagick();
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";

    lumetra::test::TemporaryFolder tmp;
    const auto source = tmp.getChildFile ("source.png");
    ASSERT_TRUE (runTool ({ convert, "-size", "64x48", "plasma:fractal", "-seed", "7", "-blur", "0x1",
                            source.getFullPathName() }));

    struct Case
    {
        const char* name;
        juce::StringArray args;
        double meanLimit;
    };
    // Each file name doubles as the case name. The mean limit is doubled for CMYK, where the way
    // back to RGB adds differences of its own.
    const Case cases[] = {
        { "baseline.jpg", { "-quality", "90" }, 1.0 },
        { "progressive.jpg", { "-interlace", "Plane", "-quality", "85" }, 1.0 },
        { "grey.jpg", { "-colorspace", "Gray" }, 1.0 },
        { "cmyk.jpg", { "-colorspace", "CMYK" }, 2.0 },
        { "subsampled422.jpg", { "-sampling-factor", "2x1" }, 1.0 },
        { "nosubsampling.jpg", { "-sampling-factor", "1x1", "-quality", "97" }, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = tmp.getChildFile (c.name);
        // The order counts: ImageMagick applies options to the pictures read before them, so the
        // source comes first, then the options, then the output name.
        juce::StringArray args { convert, source.getFullPathName() };
        args.addArray (c.args);
        args.add (file.getFullPathName());
        ASSERT_TRUE (runTool (args));

        SxRef<SxImageRgbaBytes> ours (loadImageFile (file));
        ASSERT_NE (ours, nullptr);
        const auto d = compare (*ours, magickDecode (file));
        EXPECT_LE (d.mean, c.meanLimit);
        // The maximum is wide because single pixels may differ between decoders, in chroma
        // upsampling for example, while the mean stays low. Both are needed: a small damaged area
        // could hide in the mean alone.
        EXPECT_LE (d.maximum, 24);
    }
}

// Uses segments laid out by exiftool instead of by our own helpers. The expected list is therefore
// read from the file and not written down here, as the number and order of segments are up to the
// tools.
TEST (CodecJpeg, CameraFileWithExifKeepsItsSegments)
{
    const auto convert = imageMagick();
    const auto exiftool = lumetra::test::findSystemProgram ("exiftool");
    if (convert.isEmpty() || exiftool.isEmpty())
        GTEST_SKIP() << "ImageMagick or exiftool is not installed";

    lumetra::test::TemporaryFolder tmp;
    const auto file = tmp.getChildFile ("IMG_0001.JPG");
    ASSERT_TRUE (runTool ({ convert, "-size", "48x32", "gradient:red-blue", file.getFullPathName() }));
    // -overwrite_original keeps exiftool from leaving a backup copy of the file beside it.
    ASSERT_TRUE (runTool ({ exiftool, "-q", "-overwrite_original", "-Make=Canon", "-Model=Canon EOS 5D",
                            "-ISO=400", "-ExposureTime=1/250", "-FNumber=5.6",
                            "-Comment=from a camera", file.getFullPathName() }));

    SxJpegImageFormat jpeg;
    const auto bytes = readFile (file);
    const auto decoded = decode (jpeg, bytes);
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 48);

    // Every APPn and COM segment of the file is kept, in order.
    std::vector<Segment> inFile;
    for (auto& s : jpegSegments (bytes))
        if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE)
            inFile.push_back (s);
    ASSERT_EQ ((int) property (decoded, "markerCount"), (int) inFile.size());
    bool sawExif = false;
    for (size_t i = 0; i < inFile.size(); ++i)
    {
        EXPECT_EQ ((int) property (decoded, ("Marker" + std::to_string (i)).c_str()), inFile[i].marker);
        juce::MemoryBlock data;
        data.fromBase64Encoding (property (decoded, ("MarkerData" + std::to_string (i)).c_str()).toString());
        EXPECT_EQ (toBytes (data), inFile[i].payload);
        sawExif = sawExif || (inFile[i].marker == 0xE1 && std::memcmp (data.getData(), "Exif", 4) == 0);
    }
    EXPECT_TRUE (sawExif);

    // exiftool still finds the camera data in our re-encoded file.
    const auto copy = writeFile (tmp.getChildFile ("copy.jpg"), encode (jpeg, decoded));
    juce::String output;
    // -s3 prints bare values without tag names, one to a line in the order asked for, so the lines
    // can be checked by position. A missing tag prints no line and would shift the rest, which is
    // why the count is asserted before indexing.
    ASSERT_EQ (lumetra::test::runProgram ({ exiftool, "-s3", "-Make", "-ISO", "-Comment",
                                            copy.getFullPathName() },
                                          &output),
               0);
    const auto lines = juce::StringArray::fromLines (output.trim());
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "Canon");
    EXPECT_EQ (lines[1], "400");
    EXPECT_EQ (lines[2], "from a camera");
}

TEST (CodecJpeg, DamagedFilesGiveNullWithoutCrashing)
{
    SxJpegImageFormat jpeg;
    // The 24 rows fill one and a half rows of 16 x 16 blocks and are coded as 32. The smallest
    // addition tried below, 9, makes 33 rows and is the first to need a third row of blocks.
    const auto good = encodeJpegWithMarkers (gradientPicture (40, 24, false), { app (1, "Exif\0\0abc") });
    ASSERT_FALSE (good.empty());

    // Every cut inside the headers or the compressed data.
    for (size_t n = 0; n + 4 < good.size(); ++n)
    {
        const Bytes prefix (good.begin(), good.begin() + (long) n);
        EXPECT_FALSE (decode (jpeg, prefix).isValid()) << "prefix of " << n;
    }

    // A frame that claims more rows than the scan holds: the data ends at
    // the end-of-image marker, which is not the end of the file. (The 24
    // rows are coded in blocks of 16: up to 32 rows the scan has them.)
    for (int extraRows : { 9, 24, 200 })
        EXPECT_FALSE (decode (jpeg, withTallerFrame (good, extraRows)).isValid()) << extraRows << " rows more";

    // The fixed seed makes a failure repeatable. A flipped bit may leave a file that still
    // decodes, so a valid image is allowed; it just has to respect the pixel limit. One factor is
    // widened to 64 bits so that the product cannot overflow an int.
    juce::Random random (777);
    for (int i = 0; i < 400; ++i)
    {
        const Bytes damaged = withRandomBitFlips (good, random);
        const auto image = decode (jpeg, damaged);
        if (image.isValid())
        {
            EXPECT_LE (image.getWidth() * (juce::int64) image.getHeight(), SxImageFormats::maxPixels);
        }
    }
}

TEST (CodecJpeg, HugeDeclaredSizeInATinyFileIsRefused)
{
    SxJpegImageFormat jpeg;
    Bytes file = encode (jpeg, quadrantPicture (16, 16));
    // Find the start of frame and declare 30000 x 30000 pixels.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0)
        {
            file[i + 5] = 0x75;
            file[i + 6] = 0x30;
            file[i + 7] = 0x75;
            file[i + 8] = 0x30;
            break;
        }
    EXPECT_FALSE (decode (jpeg, file).isValid());
}

// The output on one processor is the reference, and the output on 2, 4 and 7 must equal it byte
// for byte. Equal files alone would not prove that the work was shared, so the test also watches
// which threads ask for rows and how many strips were made.
TEST (CodecJpeg, LargePicturesAreCodedOnEveryProcessorToTheSameBytes)
{
    struct Case
    {
        int width, height;
        float quality;
    };
    // Whole and part rows of 16 x 16 blocks at both edges, odd and even
    // sizes, a single row of blocks, and a narrow strip of many.
    const Case cases[] = {
        { 1024, 512, 0.85f }, { 640, 440, 0.85f }, { 601, 467, 0.85f }, { 602, 466, 0.85f }, { 513, 521, 0.85f },
        { 17000, 16, 0.85f }, { 17001, 17, 0.85f }, { 16, 17000, 0.85f }, { 23, 12001, 0.85f },
        { 601, 467, 0.5f }, { 601, 467, 0.95f }, { 601, 467, 1.0f },
    };

    // Resolution and a comment are included so that the header is compared too, not just the coded
    // blocks.
    juce::NamedValueSet props;
    props.set ("resX", 300);
    props.set ("resY", 150);
    props.set ("markerCount", 1);
    props.set ("Marker0", 0xFE);
    props.set ("MarkerData0", juce::MemoryBlock ("a comment", 9).toBase64Encoding());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.quality));
        // Smooth areas, edges and noise, so that every kind of block occurs.
        std::vector<juce::uint8> rgb ((size_t) c.width * (size_t) c.height * 3);
        juce::Random random (c.width * 7 + c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 3; ++k)
                {
                    // Each channel gets its own slope: at x = 30, y = 3 red is (30 + 9) / 3 = 13
                    // and green (60 + 6) / 3 = 22. Noise goes into every third tile of 29 x 17
                    // pixels, a size that does not line up with the 16 x 16 blocks, so tile edges
                    // fall inside blocks.
                    int v = ((x * (k + 1) + y * (3 - k)) / 3) & 255;
                    if (((x / 29) + (y / 17)) % 3 == 0)
                        v = (v + random.nextInt (128)) & 255;
                    rgb[((size_t) y * (size_t) c.width + (size_t) x) * 3 + (size_t) k] = (juce::uint8) v;
                }

        // With more than one strip of rows, helper threads ask for rows: the
        // caller's thread holds its first row until one has (a guard of
        // seconds against a hang).
        std::mutex mutex;
        std::condition_variable helped;
        bool helperAsked = false, waitForHelper = false;
        const auto caller = std::this_thread::get_id();
        // Several threads may run this at once. The pixels are copied before the lock is taken,
        // which is fine as rgb does not change during an encode; the mutex covers just the flags.
        // Once a helper has asked, the predicate is true and later rows of the caller pass without
        // waiting.
        const SxJpegImageFormat::RowSource rows = [&] (int y, juce::uint8* out)
        {
            std::memcpy (out, rgb.data() + (size_t) y * (size_t) c.width * 3, (size_t) c.width * 3);
            std::unique_lock<std::mutex> lock (mutex);
            if (std::this_thread::get_id() != caller)
            {
                helperAsked = true;
                helped.notify_all();
            }
            else if (waitForHelper)
                helped.wait_for (lock, std::chrono::seconds (10), [&] { return helperAsked; });
        };
        auto encodeOn = [&] (int processors)
        {
            setNumCpusCachedForTesting (processors);
            helperAsked = false;
            // A picture of up to 64 rows is one strip and gets no helper, so the caller must not
            // wait for one. The flags are set before the encode starts, when no helper is asking
            // for rows.
            waitForHelper = processors > 1 && c.height > 64;
            juce::MemoryOutputStream out;
            const bool ok = SxJpegImageFormat (c.quality).writeRowsToStream (c.width, c.height, rows, &props, out);
            setNumCpusCachedForTesting (0);
            // A failed write gives an empty result, which the assertion on the reference catches
            // and which cannot equal it in the later comparisons.
            return ok ? toBytes (out.getMemoryBlock()) : Bytes();
        };

        const auto one = encodeOn (1);
        ASSERT_FALSE (one.empty());
        EXPECT_FALSE (helperAsked);
        EXPECT_EQ (SxJpegImageFormat::lastEncodeStripCount(), 1);
        // Pictures of two strips of 64 rows or more are coded in strips, each
        // strip's blocks joined to the ones before it.
        for (const int processors : { 2, 4, 7 })
        {
            SCOPED_TRACE (juce::String (processors) + " processors");
            const auto many = encodeOn (processors);
            // The strip count belongs to the latest encode, so it is read before another one runs.
            const int strips = SxJpegImageFormat::lastEncodeStripCount();
            if (c.height > 64)
            {
                EXPECT_TRUE (helperAsked);
                EXPECT_GE (strips, 2);
            }
            else
            {
                EXPECT_EQ (strips, 1);
            }
            // Comparing inside EXPECT_TRUE keeps the bytes out of the failure message, which then
            // gives the two sizes.
            EXPECT_TRUE (many == one) << "sizes " << many.size() << " and " << one.size();
        }
    }
}

TEST (CodecJpeg, AWriteThatFailsFailsTheSave)
{
    // Takes `limit` bytes, then refuses.
    struct RefusingStream : juce::OutputStream
    {
        explicit RefusingStream (size_t n) : limit (n) {}
        bool write (const void*, size_t n) override
        {
            // A write that does not fit is refused whole and leaves the count alone: with a limit
            // of 100 and 60 written, 50 more are refused, yet 30 more would still be taken. The
            // encoder must therefore remember a refusal and not rely on later writes failing too.
            if (written + n > limit)
                return false;
            written += n;
            return true;
        }
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return (juce::int64) written; }
        size_t limit, written = 0;
    };

    // One compressor, and strips on several processors.
    for (const auto& size : { std::pair<int, int> { 64, 64 }, std::pair<int, int> { 640, 440 } })
        for (const size_t limit : { (size_t) 0, (size_t) 100, (size_t) 2000 })
        {
            const int width = size.first, height = size.second;
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + ", " + juce::String ((int) limit) + " bytes");
            const SxJpegImageFormat::RowSource rows = [&] (int y, juce::uint8* out)
            {
                for (int x = 0; x < width * 3; ++x)
                    out[x] = (juce::uint8) ((x * 7 + y * 13) & 255);
            };
            setNumCpusCachedForTesting (4);
            RefusingStream out (limit);
            EXPECT_FALSE (SxJpegImageFormat (0.85f).writeRowsToStream (width, height, rows, nullptr, out));
            setNumCpusCachedForTesting (0);
        }
}

TEST (CodecJpeg, AStripThatCannotBeCodedLeavesTheFileToOneCompressor)
{
    // The rows of one strip fail once (no memory for them). Where the
    // stream can go back, or nothing was written yet, the file that comes
    // out is still the one a single compressor makes; where strips were
    // written to a stream that cannot go back (a save's file), the write
    // fails and says so.
    constexpr int width = 640, height = 440;
    struct NoSeeking : juce::MemoryOutputStream
    {
        bool setPosition (juce::int64) override { return false; }
    };
    struct Case
    {
        const char* what;
        // With strips of 64 rows, row 400 lies in the seventh, rows 384 to 439, which is the last.
        // Row 0 fails before any strip can have been written, so even a stream that cannot go back
        // still gets a complete file.
        int failingRow; // a row of the strip that fails
        bool seeks, written;
    };
    const Case cases[] = {
        { "the last strip, after the others were written", 400, true, true },
        { "the first strip, on a stream that cannot go back", 0, false, true },
        { "the last strip, on a stream that cannot go back", 400, false, false },
    };
    std::atomic<bool> failed { false };
    int failingRow = -1;
    const SxJpegImageFormat::RowSource rows = [&] (int y, juce::uint8* out)
    {
        // The row is compared first, so other rows do not touch the flag. exchange returns the old
        // value, so just the first request for this row throws and a second attempt gets its
        // pixels. The flag is atomic because rows are asked for from several threads.
        if (y == failingRow && ! failed.exchange (true))
            throw std::bad_alloc();
        for (int x = 0; x < width * 3; ++x)
            out[x] = (juce::uint8) (((x / 3) * (x % 3 + 1) + y * 5 + (x * y) % 7) & 255);
    };
    auto encodeOn = [&] (int processors, bool seeks, bool& ok)
    {
        setNumCpusCachedForTesting (processors);
        juce::MemoryOutputStream seeking;
        NoSeeking notSeeking;
        // The reference picks the stream without copying it, and setPosition is virtual, so the
        // encoder meets the refusing version through the base type.
        juce::MemoryOutputStream& out = seeks ? seeking : notSeeking;
        ok = SxJpegImageFormat (0.85f).writeRowsToStream (width, height, rows, nullptr, out);
        setNumCpusCachedForTesting (0);
        return toBytes (out.getMemoryBlock());
    };
    bool ok = false;
    // failingRow is still -1 here, which matches no row, so the reference is made without a
    // failure.
    const auto one = encodeOn (1, true, ok);
    ASSERT_TRUE (ok);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        failed = false;
        failingRow = c.failingRow;
        const auto many = encodeOn (4, c.seeks, ok);
        failingRow = -1;
        // Shows that the failing row was really asked for. Without this check, a case whose
        // exception was never thrown could pass on the strength of an ordinary encode.
        EXPECT_TRUE (failed.load());
        EXPECT_EQ (ok, c.written);
        if (c.written)
        {
            // A count of 1 shows that the file came from the single compressor after the strips
            // were given up. For the case that must fail there is no finished file to compare.
            EXPECT_EQ (SxJpegImageFormat::lastEncodeStripCount(), 1);
            EXPECT_TRUE (many == one) << "sizes " << many.size() << " and " << one.size();
        }
    }
}
