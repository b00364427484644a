// The JPEG-section and EXIF reader: files built byte by byte.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxExifReader.h"
#include "core/files/SxImageFormats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace codectest;

namespace
{
// What a read returned and said. The values it found are not in here: they stay in the global
// sxJpegImageInfo, which a test has to look at before the next read replaces them.
struct ReadResult
{
    // Starts at a value that is neither 0 nor 1, the two results the tests expect, so it cannot
    // pass for either.
    int result = -1;
    std::string messages; // standard error during the read
};

// The default mode reads metadata and also accepts files that are not JPEG, but keeps no image
// data. Tests that need strict checking or the scan bytes pass their own mode.
ReadResult readFileBytes (const Bytes& bytes, int mode = jpegReadMetadata | jpegReadAny)
{
    lumetra::test::TemporaryFolder tmp;
    const auto file = writeFile (tmp.getChildFile ("photo.jpg"), bytes);
    ReadResult r;
    // GoogleTest allows one capture of standard error at a time, so a test must not have its own
    // capture running when it calls this.
    testing::internal::CaptureStderr();
    {
        // The lock covers the reset and the read and is released before the caller looks at the
        // record. That is enough as long as no other thread uses the global reader meanwhile; the
        // test with concurrent readers therefore does its own locking.
        const juce::ScopedLock lock (getJpegReaderLock());
        resetJpegState();
        r.result = readJpegFile (file.getFullPathName().toRawUTF8(), mode);
    }
    r.messages = testing::internal::GetCapturedStderr();
    return r;
}

ReadResult readExif (const Bytes& exif)
{
    return readFileBytes (jpegSectionsFile ({ { 0xE1, exif } }));
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa". `part` must not be empty, as an empty text matches at every position.
int countOf (const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t pos = text.find (part); pos != std::string::npos; pos = text.find (part, pos + 1))
        ++n;
    return n;
}

// After "JFIF" and its zero come version 1.1, unit 1 (dots per inch), 0x0048 = 72 for both
// densities and a thumbnail of 0 by 0. The length 14 is given because the text contains zero
// bytes.
const Segment jfif72 { 0xE0, textBytes ("JFIF\0\1\1\1\0\x48\0\x48\0\0", 14) };
} // namespace

TEST (ExifReader, OrientationInEitherByteOrderAndAsAnyNumberType)
{
    struct Case
    {
        const char* name;
        bool bigEndian;
        ExifEntry entry;
        // 0 stands for no usable orientation, the same value that a file without EXIF data gives.
        int expected;
        int nonfatal;
    };
    // An entry written out in braces is tag, format, component count and value bytes. Format 2 is
    // text and 13 lies past the twelve TIFF formats, so neither gives an orientation although the
    // value bytes hold a 6.
    const Case cases[] = {
        { "big-endian short 6", true, shortEntry (0x112, 6, true), 6, 0 },
        { "little-endian short 8", false, shortEntry (0x112, 8, false), 8, 0 },
        { "long 3", false, longEntry (0x112, 3, false), 3, 0 },
        { "rational 6/1", true, rationalEntry (0x112, 6, 1, true), 6, 0 },
        { "value 9 is undefined", false, shortEntry (0x112, 9, false), 0, 1 },
        { "text is not a number", false, { 0x112, 2, 2, { '6', 0 } }, 0, 1 },
        { "bad number format", false, { 0x112, 13, 1, { 6, 0 } }, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = readExif (exifPayload (c.bigEndian, { c.entry }));
        // A nonfatal error does not change the result: the caller learns of it from the message
        // and from the orientation staying 0.
        EXPECT_EQ (r.result, 1);
        EXPECT_EQ (sxJpegImageInfo.orientation, c.expected);
        EXPECT_EQ (countOf (r.messages, "\nNonfatal Error : "), c.nonfatal) << r.messages;
    }

    // The table above counts the prefix; this pins down the whole text, with its leading and
    // closing newline.
    const auto r = readExif (exifPayload (false, { shortEntry (0x112, 9, false) }));
    EXPECT_EQ (r.messages, "\nNonfatal Error : Undefined rotation value 9 in Exif\n");
}

TEST (ExifReader, OrientationTakesTheFirstOfTwoAndComplainsAboutAThird)
{
    const auto two = readExif (exifPayload (false, { shortEntry (0x112, 6, false) }, 0,
                                            { shortEntry (0x112, 3, false) }));
    // The 6 from IFD0 is met first and stays. The 3 in the nested directory is passed over without
    // a message, since two orientations in one block are accepted.
    EXPECT_EQ (sxJpegImageInfo.orientation, 6);
    EXPECT_EQ (two.messages, "");

    // Two in IFD0 and a third in its EXIF directory.
    const auto three = readExif (exifPayload (false,
                                              { shortEntry (0x112, 8, false), shortEntry (0x112, 3, false) }, 0,
                                              { shortEntry (0x112, 1, false) }));
    // The first value still wins over the 3 beside it and the 1 in the nested directory; the third
    // one adds the complaint and changes nothing else.
    EXPECT_EQ (sxJpegImageInfo.orientation, 8);
    EXPECT_NE (three.messages.find ("More than two orientation in Exif"), std::string::npos);
}

TEST (ExifReader, FilesWithoutExifOrNotJpegAtAll)
{
    // A JPEG without APP1: read, no orientation.
    const auto plain = readFileBytes (jpegSectionsFile ({ jfif72 }));
    EXPECT_EQ (plain.result, 1);
    EXPECT_EQ (sxJpegImageInfo.orientation, 0);
    EXPECT_TRUE (sxJpegImageInfo.jfifPresent);
    EXPECT_EQ (sxJpegImageInfo.jfifXDensity, 72);

    // A PNG after an EXIF read: read in "any" mode, every field cleared.
    readExif (exifPayload (true, { shortEntry (0x112, 6, true), textEntry (0x10F, "Canon") }));
    // Without this the check for cleared fields could pass on a record that had not been filled in
    // the first place.
    ASSERT_EQ (sxJpegImageInfo.orientation, 6);
    // The signature and the start of the first chunk, enough to tell that this is not a JPEG.
    const Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    const auto asAny = readFileBytes (png);
    EXPECT_EQ (asAny.result, 1);
    SxJpegImageInfo cleared {};
    // Comparing the raw bytes takes in the whole record, including fields added later. It also
    // compares padding, so the reader has to leave the same bytes that value initialisation gives.
    EXPECT_EQ (std::memcmp (&sxJpegImageInfo, &cleared, sizeof (cleared)), 0);
    EXPECT_EQ (asAny.messages, "");

    // Without "any" it is not read.
    const auto strict = readFileBytes (png, jpegReadMetadata);
    EXPECT_EQ (strict.result, 0);
    EXPECT_NE (strict.messages.find ("Not JPEG: "), std::string::npos);

    // A file that cannot be opened.
    testing::internal::CaptureStderr();
    // Called directly, because readFileBytes writes its file before it reads and so cannot have a
    // missing one.
    const int missing = readJpegFile ("/nonexistent/folder/photo.jpg", 5);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "can't open '/nonexistent/folder/photo.jpg'\n");
    EXPECT_EQ (missing, 0);
}

TEST (ExifReader, DirectoryLinksPastTheEnd)
{
    struct Case
    {
        const char* name;
        int linkPastEnd; // the link points this many bytes past the EXIF data
        bool message;
    };
    const Case cases[] = { { "10 bytes past: ignored", 10, false }, { "30 bytes past: reported", 30, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto payload = exifPayload (false, { shortEntry (0x112, 6, false) });
        // The end of the data as offsets see it. The section length is the payload plus its 2-byte
        // length field; taking off 8 for that field and the 6-byte identifier leaves
        // payload.size() - 6.
        const uint32_t exifLength = (uint32_t) payload.size() + 2 - 8;
        // IFD0 at 8: count (2), one entry (12), then the link.
        ExifWriter w { false, payload };
        // The link stands at 6 + 8 + 2 + 12 = 28: identifier, TIFF header, entry count and the one
        // entry.
        w.set32 (6 + 8 + 2 + 12, exifLength + (uint32_t) c.linkPastEnd);
        const auto r = readExif (w.bytes);
        // The entry counts although the link after it leads nowhere: a bad link does not cost the
        // values of its own directory.
        EXPECT_EQ (sxJpegImageInfo.orientation, 6);
        EXPECT_EQ (r.messages.find ("Illegal subdirectory link in Exif header") != std::string::npos, c.message)
            << r.messages;
        EXPECT_EQ (countOf (r.messages, "Nonfatal"), c.message ? 1 : 0);
    }
}

TEST (ExifReader, JfifSegments)
{
    struct Case
    {
        const char* name;
        Segment app0;
        bool present;
        int units, x, y;
        const char* messages;
    };
    // The short section has 8 bytes of content and 2 of length; its densities are not used, and
    // the record shows 300 by 300 with unit 1. The wrongly named one is complained about but still
    // read: 0x0010 = 16, 0x0020 = 32, unit 2.
    const Case cases[] = {
        { "72 dpi", jfif72, true, 1, 72, 72, "" },
        { "10 bytes long", { 0xE0, textBytes ("JFIF\0\1\1\1", 8) }, false, 1, 300, 300, "Jfif header too short\n" },
        { "not JFIF but long enough", { 0xE0, textBytes ("JFXX\0\1\1\2\0\x10\0\x20\0\0", 14) }, true, 2, 16, 32,
          "Header missing JFIF marker\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = readFileBytes (jpegSectionsFile ({ c.app0 }));
        EXPECT_EQ (r.result, 1);
        EXPECT_EQ (sxJpegImageInfo.jfifPresent, c.present);
        EXPECT_EQ (sxJpegImageInfo.jfifResolutionUnits, c.units);
        EXPECT_EQ (sxJpegImageInfo.jfifXDensity, c.x);
        EXPECT_EQ (sxJpegImageInfo.jfifYDensity, c.y);
        // Compared as a whole, because these messages come without the "Nonfatal Error" prefix
        // that the EXIF ones have.
        EXPECT_EQ (r.messages, c.messages);
        // The APP0 section is not kept.
        EXPECT_EQ (findJpegSection (0xE0), nullptr);
    }
}

TEST (ExifReader, ResolutionFromTheFirstDirectoryOnly)
{
    struct Case
    {
        const char* name;
        std::vector<ExifEntry> ifd0, sub;
        float x, y;
        int unit;
    };
    // A density given for one direction serves for both. Unit 0 means that no unit tag was taken,
    // which in the last case shows that the 3 in the nested directory did not get through, just
    // like its 600.
    const Case cases[] = {
        { "only X", { rationalEntry (0x11A, 300, 1, false) }, {}, 300, 300, 0 },
        { "only Y", { rationalEntry (0x11B, 240, 1, false) }, {}, 240, 240, 0 },
        { "both", { rationalEntry (0x11A, 300, 1, false), rationalEntry (0x11B, 150, 1, false), shortEntry (0x128, 2, false) },
          {}, 300, 150, 2 },
        { "nested directory is ignored", { rationalEntry (0x11A, 72, 1, false) },
          { rationalEntry (0x11A, 600, 1, false), shortEntry (0x128, 3, false) }, 72, 72, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        readExif (exifPayload (false, c.ifd0, 0, c.sub));
        // Whole numbers over 1 are exact as float, so plain equality will do.
        EXPECT_EQ (sxJpegImageInfo.xResolution, c.x);
        EXPECT_EQ (sxJpegImageInfo.yResolution, c.y);
        EXPECT_EQ (sxJpegImageInfo.resolutionUnit, c.unit);
    }
}

TEST (ExifReader, CameraFieldsDatesCommentsAndThumbnail)
{
    // A user comment starts with an 8-byte character code, here "ASCII" and three zeros. Then
    // follow 11 characters, three of them trailing spaces: 8 + 11 = 19. The text expected below
    // has lost both the code and the spaces.
    Bytes comment = textBytes ("ASCII\0\0\0Nice day   ", 19);
    ExifEntry userComment { 0x9286, 7, (uint32_t) comment.size(), comment };
    const auto payload = exifPayload (
        true,
        { textEntry (0x10F, "Canon"), textEntry (0x110, "Canon EOS 5D Mark IV with a very long model name"),
          textEntry (0x132, "2020:01:01 10:00:00"), longEntry (0x201, 300, true), longEntry (0x202, 5000, true) },
        0,
        { textEntry (0x9003, "2019:12:31 23:59:58"), rationalEntry (0x829A, 1, 250, true),
          rationalEntry (0x829D, 56, 10, true), rationalEntry (0x920A, 50, 1, true), shortEntry (0x8827, 400, true),
          shortEntry (0x9209, 16, true), userComment, longEntry (0xA002, 6000, true), longEntry (0xA003, 4000, true),
          rationalEntry (0xA20E, 6000, 36, true), shortEntry (0xA210, 4, true) });
    const auto r = readExif (payload);
    EXPECT_EQ (r.messages, "");
    // Without the 6 identifier bytes, so that it has the same base as the thumbnail offset.
    const auto exifLength = (unsigned int) payload.size() - 6;
    // The offset 300 has to lie inside the block for the cut to make sense. In a shorter block the
    // unsigned subtraction at the end of the test would also wrap to a huge number.
    ASSERT_GT (exifLength, 300u);

    const auto& info = sxJpegImageInfo;
    EXPECT_STREQ (info.cameraMake, "Canon");
    EXPECT_STREQ (info.cameraModel, "Canon EOS 5D Mark IV with a very long m"); // 39 characters
    EXPECT_STREQ (info.dateTime, "2019:12:31 23:59:58");                       // the original wins
    // Both date tags are counted, 0x132 in IFD0 and 0x9003 in the nested directory, although the
    // record keeps just one text.
    EXPECT_EQ (info.numDateTimeTags, 2);
    EXPECT_FLOAT_EQ (info.exposureTime, 0.004f);
    EXPECT_FLOAT_EQ (info.apertureFNumber, 5.6f);
    EXPECT_FLOAT_EQ (info.focalLength, 50.0f);
    EXPECT_EQ (info.isoEquivalent, 400);
    EXPECT_EQ (info.flashUsed, 16);
    EXPECT_STREQ (info.comments, "Nice day");
    // CCD width = 6000 x 1 mm / (6000 / 36) = 36 mm: the 35 mm equivalent is the focal length.
    EXPECT_FLOAT_EQ (info.ccdWidth, 36.0f);
    EXPECT_EQ (info.focalLength35mmEquiv, 50);
    // The thumbnail's size is cut to what lies inside the data.
    EXPECT_EQ (info.thumbnailOffset, 300u);
    EXPECT_EQ (info.thumbnailSize, exifLength - 300);
}

TEST (ExifReader, DerivedExposureAndApertureAndCommentSection)
{
    // The comment section stands before the EXIF block, which has no user comment of its own, so
    // the text has to survive the reading of that block.
    readFileBytes (jpegSectionsFile (
        { { 0xFE, textBytes ("line one\r\nline\ttwo\x01", 19) },
          { 0xE1, exifPayload (false, { rationalEntry (0x9201, 8, 1, false), rationalEntry (0x9202, 4, 1, false) }) } }));
    // Tags 0x9201 and 0x9202 hold base-2 logarithms: 8 gives 2^-8 = 1/256 second, and 4 gives
    // 2^(4/2) = f/4. They are used here because the block has no direct exposure time or f-number.
    EXPECT_FLOAT_EQ (sxJpegImageInfo.exposureTime, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ (sxJpegImageInfo.apertureFNumber, 4.0f);
    // The carriage return is dropped, line feed and tab are kept, and the control character 0x01
    // turns into a question mark.
    EXPECT_STREQ (sxJpegImageInfo.comments, "line one\nline\ttwo?");
}

TEST (ExifReader, GpsAndCanonMakerNote)
{
    // Three ratios, each with its numerator first: 48/1 degrees, 5130/100 = 51.30 minutes and 0/1
    // seconds.
    ExifWriter coords { false, {} };
    for (uint32_t v : { 48u, 1u, 5130u, 100u, 0u, 1u })
        coords.put32 (v);
    // 1234/10 = 123.4 metres. The altitude reference 1 in the directory below means under sea
    // level, which gives the minus sign in the expected text.
    ExifWriter alt { false, {} };
    alt.put32 (1234);
    alt.put32 (10);
    // The last argument, 0x8825, makes the nested directory a GPS one. It holds tags 1, 2, 5 and
    // 6, so latitude and altitude but no longitude.
    const auto gps = exifPayload (false, { textEntry (0x10F, "Canon") }, 0,
                                  { { 1, 2, 2, { 'N', 0 } }, { 2, 5, 3, coords.bytes }, { 5, 1, 1, { 1 } },
                                    { 6, 5, 1, alt.bytes } },
                                  0x8825);
    const auto r = readExif (gps);
    EXPECT_EQ (r.messages, "");
    EXPECT_TRUE (sxJpegImageInfo.gpsInfoPresent);
    EXPECT_STREQ (sxJpegImageInfo.gpsLat, "N 48d 51.30m  0s");
    // A direction without tags shows question marks and not an empty text.
    EXPECT_STREQ (sxJpegImageInfo.gpsLong, "? ?");
    EXPECT_STREQ (sxJpegImageInfo.gpsAlt, "-123.40m");

    // A Canon maker note, little-endian inside a big-endian block.
    const auto withNote = readExif (canonExifPayload (true, 0));
    // Read in the order of the surrounding block, the note's entry count and values would come out
    // with their bytes swapped.
    EXPECT_EQ (withNote.messages, "");
    EXPECT_EQ (sxJpegImageInfo.isoEquivalent, 200);
    EXPECT_EQ (sxJpegImageInfo.lightSource, 2);
    EXPECT_FLOAT_EQ (sxJpegImageInfo.distance, 2.5f);
}

TEST (ExifReader, DamagedHeadersAreReportedAndStopTheWalk)
{
    struct Case
    {
        const char* name;
        Bytes exif;
        const char* message;
    };
    // The block is taken by value, so `good` stays whole for the next case. The patch overwrites
    // and does not grow the block, so it has to end inside it.
    auto patched = [] (Bytes b, size_t at, std::initializer_list<uint8_t> bytes)
    {
        std::copy (bytes.begin(), bytes.end(), b.begin() + (long) at);
        return b;
    };
    // Positions in this payload: byte order at 6, magic number at 8, offset of the first directory
    // at 10, entry count at 14, first entry at 16 with its component count at 20. The bytes 0, 0,
    // 2, 0 there are little-endian 0x00020000 = 131072, and 0x40 as the entry count is 64.
    const auto good = exifPayload (false, { shortEntry (0x112, 6, false) });
    const Case cases[] = {
        { "byte order", patched (good, 6, { 'I', 'M' }), "Invalid Exif alignment marker." },
        { "magic", patched (good, 8, { 0x2B }), "Invalid Exif start (1)" },
        { "first offset 4", patched (good, 10, { 4 }), "invalid offset for first Exif IFD value" },
        { "first offset huge", patched (good, 10, { 0, 0, 0, 0x10 }), "invalid offset for first Exif IFD value" },
        { "entry count too big", patched (good, 14, { 0x40 }), "Illegally sized Exif subdirectory (64 entries)" },
        { "value pointer outside", exifPayload (false, { { 0x10F, 2, 100, Bytes (100, 'x') } }),
          "Illegal value pointer for tag 010f in Exif" },
        { "too many components", patched (good, 14 + 2 + 4, { 0, 0, 2, 0 }), "Too many components 131072 for tag 0112 in Exif" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto exif = c.exif;
        // The 100 text bytes do not fit into the entry's 4-byte value field, so that field holds a
        // pointer, at 6 + 8 + 2 + 8 = 24. The position 1000 lies well past the end of this block.
        if (std::string (c.name) == "value pointer outside")
        {
            // Point the value past the end.
            ExifWriter w { false, exif };
            w.set32 (6 + 8 + 2 + 8, 1000);
            exif = w.bytes;
        }
        const auto r = readExif (exif);
        // Damaged EXIF data does not fail the read of the file; the message is the sign of it.
        EXPECT_EQ (r.result, 1);
        EXPECT_NE (r.messages.find (c.message), std::string::npos) << r.messages;
        EXPECT_EQ (sxJpegImageInfo.orientation, 0);
    }
}

TEST (ExifReader, DirectoriesThatPointAtEachOtherEndQuickly)
{
    // IFD0 with many entries, each an EXIF pointer back at IFD0 itself, and
    // a link to itself: a naive walk would visit it thousands of times.
    std::vector<ExifEntry> entries;
    // If each pointer were followed at each level, the visits would multiply by 2000 per level.
    // With the last entry the directory takes 2001 x 12 = 24012 bytes, which still fits into one
    // section.
    for (int i = 0; i < 2000; ++i)
        entries.push_back (longEntry (0x8769, 8, false));
    // Placed behind the pointers on purpose of the check: the limit that ends the nested visits
    // must not end the reading of the outer directory before this entry.
    entries.push_back (shortEntry (0x112, 3, false));
    const auto r = readExif (exifPayload (false, entries, 8));
    EXPECT_EQ (r.result, 1);
    EXPECT_EQ (sxJpegImageInfo.orientation, 3);
}

TEST (ExifReader, QualityGuessFromTheLuminanceTable)
{
    for (const float quality : { 0.5f, 0.75f, 0.9f, 1.0f })
    {
        SxJpegImageFormat jpeg (quality);
        readFileBytes (encode (jpeg, quadrantPicture (16, 16)));
        // The tolerance of one allows for the cast, which cuts off the fraction, and for the
        // rounding of the table entries from which the quality is worked back.
        EXPECT_NEAR (sxJpegImageInfo.qualityGuess, (int) (quality * 100), 1) << quality;
        EXPECT_EQ (sxJpegImageInfo.width, 16);
        // 0xC0 is the frame marker of a baseline JPEG.
        EXPECT_EQ (sxJpegImageInfo.process, 0xC0);
        EXPECT_TRUE (sxJpegImageInfo.isColour);
    }
}

TEST (ExifReader, SectionsAreKeptByKind)
{
    const Segment xmp { 0xE1, textBytes ("http://ns.adobe.com/xap/1.0/\0<x/>", 33) };
    // The same marker as EXIF and XMP, but with the identifier of neither.
    const Segment other { 0xE1, textBytes ("SomethingElse", 13) };
    const Segment iptc { 0xED, textBytes ("Photoshop 3.0\0", 14) };
    const Segment exif { 0xE1, exifPayload (false, { shortEntry (0x112, 1, false) }) };
    const auto file = jpegSectionsFile ({ jfif72, exif, xmp, other, iptc });

    readFileBytes (file);
    EXPECT_NE (findJpegSection (0xE1), nullptr);
    EXPECT_NE (findJpegSection (jpegSectionXmp), nullptr);
    EXPECT_NE (findJpegSection (0xED), nullptr);
    // The scan header is kept in this mode too; what is left out is the compressed data after it.
    EXPECT_NE (findJpegSection (0xDA), nullptr);
    EXPECT_EQ (findJpegSection (jpegSectionImageData), nullptr);

    // Without the metadata flag the same file is still read, but its metadata sections are not
    // kept.
    readFileBytes (file, jpegReadAny);
    EXPECT_EQ (findJpegSection (0xE1), nullptr);
    EXPECT_EQ (findJpegSection (jpegSectionXmp), nullptr);
    EXPECT_EQ (findJpegSection (0xED), nullptr);

    // The "any" flag is not needed here, since the file is a real JPEG.
    readFileBytes (file, jpegReadMetadata | jpegReadImage);
    const auto* image = findJpegSection (jpegSectionImageData);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->data.size(), 4u); // the scan bytes and the end of image
}

TEST (ExifReader, TruncatedFilesEndTheReadWithWhatWasFound)
{
    const auto full = jpegSectionsFile ({ jfif72, { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } });
    // Cuts run from the empty file to one byte short of the whole and so fall inside markers,
    // lengths and values. In "any" mode each of them still returns 1.
    for (size_t n = 0; n < full.size(); ++n)
    {
        const auto r = readFileBytes (Bytes (full.begin(), full.begin() + (long) n));
        EXPECT_EQ (r.result, 1);
        // Either the value was reached or it was not. Another number would mean that bytes past
        // the cut had been used.
        EXPECT_TRUE (sxJpegImageInfo.orientation == 0 || sxJpegImageInfo.orientation == 6);
    }

    // An end of image before any scan.
    const Bytes noImage { 0xFF, 0xD8, 0xFF, 0xD9 };
    // Read without "any", because that mode would accept the file, as it does the cut ones above.
    const auto r = readFileBytes (noImage, jpegReadMetadata);
    EXPECT_EQ (r.result, 0);
    EXPECT_NE (r.messages.find ("No image in jpeg!\n"), std::string::npos);
}

TEST (ExifReader, PaddingBeforeAMarker)
{
    struct Case
    {
        int padding; // extra 0xFF bytes before the APP1 marker
        const char* message;
    };
    const Case cases[] = {
        { 0, "" },
        { 9, "" },
        { 10, "\nNonfatal Error : Extraneous 10 padding bytes before section E1\n" },
        { 20, "\nNonfatal Error : Extraneous 20 padding bytes before section E1\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.padding);
        auto file = jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 3, false) }) } });
        // The bytes go in behind the two of the start-of-image marker. JPEG allows extra 0xFF
        // bytes before a marker, so the section is read in each case; a message appears from the
        // tenth on and names their number.
        file.insert (file.begin() + 2, (size_t) c.padding, 0xFF);
        const auto r = readFileBytes (file);
        EXPECT_EQ (r.messages, c.message);
        EXPECT_EQ (sxJpegImageInfo.orientation, 3);
    }
}

TEST (ExifReader, ConcurrentReadersEachSeeTheirOwnFile)
{
    lumetra::test::TemporaryFolder tmp;
    const auto a = writeFile (tmp.getChildFile ("a.jpg"), jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } }));
    const auto b = writeFile (tmp.getChildFile ("b.jpg"), jpegSectionsFile ({ { 0xE1, exifPayload (true, { shortEntry (0x112, 8, true) }) } }));

    // The threads count their mismatches, and a single check after both joins reports them.
    std::atomic<int> wrong { 0 };
    auto reader = [&] (const juce::File& file, int expected)
    {
        for (int i = 0; i < 200; ++i)
        {
            // The lock has to span the reset, the read and the look at the record. If it were
            // released before the comparison, the other thread could put its own file's
            // orientation there in between.
            const juce::ScopedLock lock (getJpegReaderLock());
            resetJpegState();
            readJpegFile (file.getFullPathName().toRawUTF8(), 5);
            if (sxJpegImageInfo.orientation != expected)
                ++wrong;
        }
    };
    // The threads get copies of the files and of the lambda, but the lambda refers to `wrong`, so
    // both have to be joined before the test returns.
    std::thread t1 (reader, a, 6), t2 (reader, b, 8);
    t1.join();
    t2.join();
    EXPECT_EQ (wrong.load(), 0);
}

TEST (ExifReader, TheValueReadFindsWhatTheEditorsRecordFinds)
{
    // The value reader and the section editor share one parser: for every
    // file they agree (the value as the editor's "any" read), say the same
    // (the editor on standard error, the value reader in a decoder message),
    // and the value reader leaves the editor's record alone.
    const auto oriented = jpegSectionsFile ({ jfif72, { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } });
    const Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        { "big-endian orientation 8 and resolution",
          jpegSectionsFile ({ { 0xE1, exifPayload (true, { shortEntry (0x112, 8, true), rationalEntry (0x11A, 300, 1, true),
                                                          rationalEntry (0x11B, 150, 1, true), shortEntry (0x128, 2, true) }) } }) },
        { "undefined orientation", jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 9, false) }) } }) },
        { "Canon maker note", jpegSectionsFile ({ { 0xE1, canonExifPayload (false, 6) } }) },
        { "no EXIF", jpegSectionsFile ({ jfif72 }) },
        { "not a JPEG", png },
        { "end of image before any scan", { 0xFF, 0xD8, 0xFF, 0xD9 } },
        { "empty", {} },
    };
    // Cuts at 0, 7, 14 and so on, which fall into the JFIF section, the EXIF block and the parts
    // after them.
    for (size_t n = 0; n < oriented.size(); n += 7)
        cases.push_back ({ "cut short", Bytes (oriented.begin(), oriented.begin() + (long) n) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name + std::string (" (") + std::to_string (c.bytes.size()) + " bytes)");
        // The "any" mode returns 1 for a PNG as well, so only the strict result tells whether the
        // bytes are a JPEG. This read comes first because the record compared below has to be that
        // of the "any" read.
        const bool strict = readFileBytes (c.bytes, jpegReadMetadata).result == 1;
        const auto editor = readFileBytes (c.bytes);
        // A copy, so that the end of the loop can tell whether readExifInfo changed the global
        // one.
        const auto record = sxJpegImageInfo;

        testing::internal::CaptureStderr();
        // Has to exist before the call, as it collects what the decoders say while it is alive.
        SxDecoderMessages said;
        const auto info = readExifInfo (c.bytes.data(), c.bytes.size());
        const auto messages = testing::internal::GetCapturedStderr();

        EXPECT_EQ (info.isJpeg, strict);
        EXPECT_EQ (info.orientation, record.orientation);
        EXPECT_EQ (info.xResolution, record.xResolution);
        EXPECT_EQ (info.yResolution, record.yResolution);
        EXPECT_EQ (info.resolutionUnit, record.resolutionUnit);
        // What the editor writes on standard error, the value reader says
        // in one decoder message, and nothing on standard error.
        EXPECT_EQ (messages, "");
        if (editor.messages.empty())
        {
            EXPECT_TRUE (said.messages.isEmpty()) << said.messages.joinIntoString ("|");
        }
        else
        {
            // Stops the test when there is no message, since the lines below take the first one.
            ASSERT_EQ (said.messages.size(), 1);
            // The prefix "metadata: " has 10 characters, so substring (10) is the bare message. It
            // is searched for inside the editor's text, which can add a prefix and a newline
            // around it.
            EXPECT_TRUE (said.messages[0].startsWith ("metadata: ")) << said.messages[0];
            EXPECT_TRUE (juce::String (editor.messages).contains (said.messages[0].substring (10)))
                << said.messages[0] << " | " << editor.messages;
            // A complaint about the metadata is not counted as damage to the picture.
            EXPECT_TRUE (said.damage.isEmpty());
        }
        EXPECT_EQ (sxJpegImageInfo.orientation, record.orientation);
        EXPECT_STREQ (sxJpegImageInfo.cameraMake, record.cameraMake);
    }

    // The loop only shows that the two readers agree, which would also hold if both were wrong in
    // the same way. Here the values are checked against the ones put into the file.
    const auto both = readExifInfo (cases[0].bytes.data(), cases[0].bytes.size());
    EXPECT_TRUE (both.isJpeg);
    EXPECT_EQ (both.orientation, 8);
    EXPECT_EQ (both.xResolution, 300.0f);
    EXPECT_EQ (both.yResolution, 150.0f);
    EXPECT_EQ (both.resolutionUnit, 2);
    // A null pointer has to give an empty result even with a length that is not 0.
    EXPECT_EQ (readExifInfo (nullptr, 10).orientation, 0);
}

TEST (ExifReader, ValueReadersOnSeveralThreadsNeedNoLock)
{
    const auto a = jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } });
    const auto b = jpegSectionsFile ({ { 0xE1, exifPayload (true, { shortEntry (0x112, 8, true) }) } });

    std::atomic<int> wrong { 0 };
    auto reader = [&] (const Bytes& bytes, int expected)
    {
        for (int i = 0; i < 500; ++i)
            if (readExifInfo (bytes.data(), bytes.size()).orientation != expected)
                ++wrong;
    };
    // The editor's lock is held meanwhile: the value readers never wait for it.
    const juce::ScopedLock lock (getJpegReaderLock());
    // A JUCE lock can be taken again by the thread that holds it, so only other threads can show
    // that the value reader does without it; if it did wait, the joins would hang. std::cref
    // avoids copying the bytes, and `a` and `b` outlive both threads.
    std::thread t1 (reader, std::cref (a), 6), t2 (reader, std::cref (b), 8);
    t1.join();
    t2.join();
    EXPECT_EQ (wrong.load(), 0);
}
