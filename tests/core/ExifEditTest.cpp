// Editing, writing and listing the sections of the JPEG-section reader.

#include "tests/core/CodecTestFixtures.h"

#include "core/files/SxExifReader.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace
{
// Reads `bytes` as a file (messages silenced); the caller holds the lock.
int readBytes (const lumetra::test::TemporaryFolder& tmp, const Bytes& bytes,
               int mode = jpegReadMetadata | jpegReadImage | jpegReadAny)
{
    // The file is overwritten by the next call in the same folder, and the reader's record and
    // section list are replaced with it, so a test has to copy out what it wants to compare before
    // it calls this again. Messages are silenced for the read alone; the stream that was set
    // before is put back.
    const auto file = writeFile (tmp.getChildFile ("in.jpg"), bytes);
    auto* previous = setJpegReaderMessageStream (nullptr);
    resetJpegState();
    const int result = readJpegFile (file.getFullPathName().toRawUTF8(), mode);
    setJpegReaderMessageStream (previous);
    return result;
}

// What `list` writes to a stream.
template <typename Fn>
std::string listed (Fn&& list)
{
    // std::tmpfile opens a binary stream for update, so newlines are stored as written and the
    // position after `list` is the number of bytes it wrote. C also requires the rewind below
    // between writing to a stream and reading from it.
    std::FILE* f = std::tmpfile();
    list (f);
    std::string text (std::size_t (std::ftell (f)), '\0');
    std::rewind (f);
    // Cut to what was really read, so that a short read shows as missing text and not as zero
    // bytes at the end.
    text.resize (std::fread (text.data(), 1, text.size(), f));
    std::fclose (f);
    return text;
}

// A kept section's data starts with its two-byte length field, which is dropped here because a
// Segment holds the content alone: { 0, 7, 'J', 'F', 'I', 'F', 0 } gives the five bytes after the
// 7. The result is a copy and outlives the section. Data shorter than two bytes must not be
// passed.
Bytes sectionPayload (const SxJpegSection& s)
{
    return Bytes (s.data.begin() + 2, s.data.end());
}

// The types in list order, so a comparison with the result checks order and duplicates as well as
// presence.
std::vector<int> sectionTypes()
{
    std::vector<int> types;
    for (auto& s : getJpegSections())
        types.push_back (s.type);
    return types;
}

// An EXIF block whose thumbnail (the given bytes) is the last thing in it.
Bytes exifWithThumbnail (bool bigEndian, const Bytes& thumbnail)
{
    // The thumbnail's offset is not known until the directory is laid out, so its entry is written
    // as 0 and patched below. The patch position 36 is 6 bytes of EXIF identifier, 8 of TIFF
    // header, 2 of entry count, 12 of the orientation entry and 8 into the next entry, where its
    // value stands.
    ExifWriter w { bigEndian, exifPayload (bigEndian, { shortEntry (0x112, 6, bigEndian), longEntry (0x201, 0, bigEndian),
                                                        longEntry (0x202, (uint32_t) thumbnail.size(), bigEndian) }) };
    // IFD0 at 8: the thumbnail-offset entry is the second.
    w.set32 (6 + 8 + 2 + 12 + 8, (uint32_t) (w.size() - 6));
    // This has to follow the patch: the offset was taken from the size without the thumbnail, less
    // the 6 identifier bytes, because TIFF offsets count from the byte-order mark.
    w.bytes.insert (w.bytes.end(), thumbnail.begin(), thumbnail.end());
    return w.bytes;
}
} // namespace

TEST (ExifEdit, ParseExifDate)
{
    struct Case
    {
        const char* text;
        bool ok;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; // as written, month 1..12
    };
    const Case cases[] = {
        { "2019:12:31 23:59:58", true, 2019, 12, 31, 23, 59, 58 },
        { "2019:12:31:23:59:58", true, 2019, 12, 31, 23, 59, 58 }, // any separator before the time
        { "2019-12-31 23:59", true, 2019, 12, 31, 23, 59, 0 },     // no seconds
        { "12.25.2006 10:30", true, 2006, 12, 25, 10, 30, 0 },     // month.day.year
        { "12:25:2006 10:30", false },                             // no dot: year 12, day 2006
        { "2006.12.05 10:30:00", true, 2006, 12, 5, 10, 30, 0 },   // first number above 12: as written
        { "2019:13:01 00:00:00", false },
        { "2019:12:31", false },
        { "", false },
        { "    :  :     :  :  ", false },
        { "99999999999999999999:01:01 00:00:00", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        std::tm t {};
        ASSERT_EQ (parseExifDate (c.text, t), c.ok);
        // After a rejected text the content of `t` is left open, so its fields are not compared.
        if (! c.ok)
            continue;
        // std::tm counts years from 1900 and months from 0, so 2019:12 has to arrive as 119 and
        // 11.
        EXPECT_EQ (t.tm_year, c.year - 1900);
        EXPECT_EQ (t.tm_mon, c.month - 1);
        EXPECT_EQ (t.tm_mday, c.day);
        EXPECT_EQ (t.tm_hour, c.hour);
        EXPECT_EQ (t.tm_min, c.minute);
        EXPECT_EQ (t.tm_sec, c.second);
        // With -1 std::mktime works out for itself whether daylight saving applies. The 0 that `t`
        // starts with would claim standard time and could shift a summer time by an hour.
        EXPECT_EQ (t.tm_isdst, -1);
    }
    std::tm t {};
    EXPECT_FALSE (parseExifDate (nullptr, t));
}

TEST (ExifEdit, FormatExifDateRoundTrips)
{
    std::tm t {};
    ASSERT_TRUE (parseExifDate ("2021:02:03 04:05:06", t));
    // std::mktime takes the fields as local time, so the text comes back unchanged only if the
    // formatting uses local time too. The test needs no fixed time zone for that.
    const std::time_t time = std::mktime (&t);
    // An EXIF date has 19 characters, so 20 bytes is the smallest buffer that also holds the
    // terminator.
    char text[20];
    ASSERT_TRUE (formatExifDate (time, text, sizeof (text)));
    EXPECT_STREQ (text, "2021:02:03 04:05:06");

    // One byte less has to be refused, not filled with a cut or unterminated text.
    char small[19];
    EXPECT_FALSE (formatExifDate (time, small, sizeof (small)));
}

TEST (ExifEdit, NumbersAreStoredInTheByteOrderOfTheExifData)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    for (const bool bigEndian : { true, false })
    {
        // putExif32u takes no byte order as an argument: it uses the one of the EXIF block read
        // last, hence this read first and the lock around both.
        readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifPayload (bigEndian, { shortEntry (0x112, 6, bigEndian) }) } }));
        uint8_t bytes[4] {};
        putExif32u (bytes, 0x12345678);
        const Bytes expected = bigEndian ? Bytes { 0x12, 0x34, 0x56, 0x78 } : Bytes { 0x78, 0x56, 0x34, 0x12 };
        EXPECT_EQ (Bytes (bytes, bytes + 4), expected) << bigEndian;
    }
}

TEST (ExifEdit, ClearOrientationSetsEveryRecordedValueToOne)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());

    struct Case
    {
        const char* name;
        bool bigEndian;
        std::vector<ExifEntry> ifd0, sub;
        // The expected return value: how many orientation values were written, IFD0 and the EXIF
        // directory taken together.
        int numSet;
    };
    const Case cases[] = {
        { "big-endian short", true, { shortEntry (0x112, 6, true) }, {}, 1 },
        { "short and a long in the EXIF directory", false, { shortEntry (0x112, 8, false) },
          { longEntry (0x112, 3, false) }, 2 },
        { "rational", true, { rationalEntry (0x112, 6, 1, true) }, {}, 1 },
        { "no orientation", false, { shortEntry (0x128, 2, false) }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifPayload (c.bigEndian, c.ifd0, 0, c.sub) } }));
        EXPECT_EQ (clearJpegOrientation(), c.numSet);

        // Read the changed section again: every orientation value is now 1.
        const auto exif = sectionPayload (*findJpegSection (0xE1));
        // `exif` is a copy, so it survives this read, which replaces the sections. Parsing the
        // bytes anew checks what was written into the section itself and not just the record.
        readBytes (tmp, jpegSectionsFile ({ { 0xE1, exif } }));
        EXPECT_EQ (sxJpegImageInfo.orientation, c.numSet > 0 ? 1 : 0);
        // A value that is already 1 is written and counted again, so the count equals the first
        // one.
        EXPECT_EQ (clearJpegOrientation(), c.numSet);
    }

    // Recorded positions that do not lie inside the data are not written.
    readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } }));
    const auto before = findJpegSection (0xE1)->data;
    // Offsets count from the byte-order mark, 8 bytes into the data (2 of length, 6 of
    // identifier). Offset size - 9 is therefore the last byte, size - 1, and the second byte of a
    // short would fall outside.
    sxJpegImageInfo.orientationOffsets[0] = (unsigned int) before.size() - 9;
    // The second record fails for another reason, a number format that does not exist. Raising the
    // count to 2 makes the call look at both.
    sxJpegImageInfo.orientationFormats[1] = 99;
    sxJpegImageInfo.numOrientations = 2;
    EXPECT_EQ (clearJpegOrientation(), 0);
    EXPECT_EQ (findJpegSection (0xE1)->data, before);

    // Without EXIF data there is nothing to set.
    readBytes (tmp, jpegSectionsFile ({}));
    EXPECT_EQ (clearJpegOrientation(), 0);
}

TEST (ExifEdit, SectionsAreFoundCreatedAndRemovedByType)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    // The lengths are spelled out because the texts contain zero bytes, where a plain C string
    // would end.
    const Segment app2 { 0xE2, textBytes ("ICC_PROFILE\0", 12) };
    const Segment iptc { 0xED, textBytes ("Photoshop 3.0\0", 14) };
    const Segment xmp { 0xE1, textBytes ("http://ns.adobe.com/xap/1.0/\0<x/>", 33) };
    const Segment exif { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) };
    const Segment comment { 0xFE, textBytes ("hello", 5) };
    const auto file = jpegSectionsFile ({ exif, app2, xmp, iptc, comment });

    readBytes (tmp, file);
    // EXIF and XMP share the marker 0xE1. The XMP section is filed under a type of its own, so a
    // search for 0xE1 finds the EXIF block whatever their order in the file.
    EXPECT_EQ (sectionTypes(), (std::vector<int> { 0xE1, 0xE2, jpegSectionXmp, 0xED, 0xFE, 0xDA, jpegSectionImageData }));

    // Created sections go in front, with their length field.
    const uint8_t content[] = { 'J', 'F', 'I', 'F', 0 };
    auto* created = createJpegSection (0xE0, content, sizeof (content));
    ASSERT_NE (created, nullptr);
    // Five bytes of content and two for the length field, which counts itself and is stored high
    // byte first.
    EXPECT_EQ (created->size, 7u);
    EXPECT_EQ (created->data, (Bytes { 0, 7, 'J', 'F', 'I', 'F', 0 }));
    // Comparing addresses shows that the search returns the list's own element and no copy.
    EXPECT_EQ (findJpegSection (0xE0), &getJpegSections().front());

    // Sections that do not fit, or types that are not sections.
    const Bytes huge (65534, 0);
    // The length field has 16 bits and includes its own two bytes: 65534 + 2 = 65536 does not fit,
    // 65533 + 2 = 65535 is the largest that does.
    EXPECT_EQ (createJpegSection (0xE3, huge.data(), huge.size()), nullptr);
    EXPECT_NE (createJpegSection (0xE3, huge.data(), huge.size() - 1), nullptr);
    // 0xD8 and 0xD9 start and end the picture and carry no length, 0xFF is the prefix of a marker,
    // and the image data is a stretch of bytes with no marker of its own.
    for (const int type : { 0xD8, 0xD9, 0xFF, 0x10, (int) jpegSectionImageData })
        EXPECT_EQ (createJpegSection (type, content, sizeof (content)), nullptr) << type;

    EXPECT_TRUE (removeJpegSection (0xE3));
    // Just one of the two 0xE3 calls above created a section, so nothing is left for a second
    // removal.
    EXPECT_FALSE (removeJpegSection (0xE3));

    // Unknown kinds go; the JFIF section stays.
    EXPECT_EQ (removeUnknownJpegSections(), 1);
    // The ICC profile counts as unknown here; with 0xE3 already gone it is the one section
    // removed.
    EXPECT_EQ (findJpegSection (0xE2), nullptr);
    EXPECT_EQ (sectionTypes(),
               (std::vector<int> { 0xE0, 0xE1, jpegSectionXmp, 0xED, 0xFE, 0xDA, jpegSectionImageData }));

    // Keeping the metadata drops the JFIF section too, but never what the picture needs.
    readBytes (tmp, file);
    createJpegSection (0xE0, content, sizeof (content));
    // The two are the JFIF section created above and the ICC profile. The comment counts as
    // metadata and stays.
    EXPECT_EQ (keepJpegMetadataSections(), 2);
    EXPECT_EQ (sectionTypes(), (std::vector<int> { 0xE1, jpegSectionXmp, 0xED, 0xFE, 0xDA, jpegSectionImageData }));
}

TEST (ExifEdit, CreateAMinimalExifSection)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    readBytes (tmp, jpegSectionsFile ({}));

    // A refused date must not leave a section behind, or the valid call below would be turned away
    // as the second one.
    EXPECT_FALSE (createExifSection ("not a date"));
    EXPECT_FALSE (createExifSection (nullptr));
    ASSERT_TRUE (createExifSection ("2021:02:03 04:05:06"));
    EXPECT_STREQ (sxJpegImageInfo.dateTime, "2021:02:03 04:05:06");
    EXPECT_EQ (sxJpegImageInfo.numDateTimeTags, 2);
    EXPECT_EQ (getJpegSections().front().type, 0xE1);
    EXPECT_FALSE (createExifSection ("2021:02:03 04:05:06")); // one is enough

    // The section reads back without a complaint.
    const auto exif = sectionPayload (getJpegSections().front());
    // readBytes would silence the messages, so the file is read directly with standard error
    // captured. `exif` was copied before the reset and does not depend on the section list.
    testing::internal::CaptureStderr();
    resetJpegState();
    const auto file = writeFile (tmp.getChildFile ("created.jpg"), jpegSectionsFile ({ { 0xE1, exif } }));
    readJpegFile (file.getFullPathName().toRawUTF8(), jpegReadMetadata);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ (sxJpegImageInfo.dateTime, "2021:02:03 04:05:06");
}

TEST (ExifEdit, WriteBackKeepsThePictureAndTheChanges)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    const auto picture = quadrantPicture (16, 16);
    const auto original = encodeJpegWithMarkers (picture, { { 0xE1, exifPayload (true, { shortEntry (0x112, 6, true) }) } });
    readBytes (tmp, original);
    ASSERT_EQ (sxJpegImageInfo.orientation, 6);
    ASSERT_EQ (clearJpegOrientation(), 1);

    const auto target = tmp.getChildFile ("out.jpg");
    ASSERT_TRUE (writeJpegFile (target));
    const auto written = readFile (target);
    SxJpegImageFormat jpeg;
    // The stream does not copy the bytes (last argument false), so `written` has to stay alive and
    // unchanged while it is read. Decoding shows that the picture data came through and not just
    // the sections.
    juce::MemoryInputStream in (written.data(), written.size(), false);
    const auto decoded = jpeg.decodeImage (in);
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 16);
    readBytes (tmp, written);
    EXPECT_EQ (sxJpegImageInfo.orientation, 1);

    // Without the image data there is nothing to write: the file stays.
    readBytes (tmp, original, jpegReadMetadata);
    // A read for metadata alone keeps no image data. The target still holds the output of the
    // first write, which the next line compares byte for byte.
    EXPECT_FALSE (writeJpegFile (target));
    EXPECT_EQ (readFile (target), written);

    // A section whose length field no longer matches its data is not written.
    readBytes (tmp, original);
    // An empty section has the length field { 0, 2 }. The extra byte makes the data 3 bytes long
    // while the field still says 2, so a reader would look for the next marker one byte too early.
    createJpegSection (0xE2, nullptr, 0)->data.push_back (0);
    EXPECT_FALSE (writeJpegFile (target));
    EXPECT_EQ (readFile (target), written);

    // A folder that does not exist.
    readBytes (tmp, original);
    // The missing parent is not created; createFoldersForPath is the call that makes folders.
    EXPECT_FALSE (writeJpegFile (tmp.getChildFile ("missing/out.jpg")));
}

TEST (ExifEdit, SaveAndReplaceTheThumbnail)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    const Bytes thumbnail { 0xFF, 0xD8, 1, 2, 3, 4, 5, 0xFF, 0xD9 };
    // Longer than the first, 13 bytes against 9, so the section has to grow and both the thumbnail
    // size and the section length have to change with it.
    const Bytes replacement { 0xFF, 0xD8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0xFF, 0xD9 };
    const auto newThumb = writeFile (tmp.getChildFile ("new.jpg"), replacement);
    const auto saved = tmp.getChildFile ("thumb.jpg");

    for (const bool bigEndian : { true, false })
    {
        SCOPED_TRACE (bigEndian);
        readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifWithThumbnail (bigEndian, thumbnail) } }));
        ASSERT_TRUE (sxJpegImageInfo.thumbnailAtEnd);
        // In the second round the 9 bytes are saved over the 13 of the first, so saving has to
        // replace the file and not just write over its start.
        ASSERT_TRUE (saveJpegThumbnail (saved));
        EXPECT_EQ (readFile (saved), thumbnail);

        ASSERT_TRUE (replaceJpegThumbnail (newThumb));
        EXPECT_EQ (sxJpegImageInfo.thumbnailSize, replacement.size());
        ASSERT_TRUE (saveJpegThumbnail (saved));
        EXPECT_EQ (readFile (saved), replacement);

        // The section read again has the new size and the same orientation.
        const auto* exif = findJpegSection (0xE1);
        ASSERT_NE (exif, nullptr);
        // Checked here because writeJpegFile refuses a section whose length does not match its
        // data. The file built below gets its length field from the payload, so a stale one would
        // not show there.
        EXPECT_EQ (exif->size, exif->data.size());
        readBytes (tmp, jpegSectionsFile ({ { 0xE1, sectionPayload (*exif) } }));
        EXPECT_EQ (sxJpegImageInfo.thumbnailSize, replacement.size());
        EXPECT_EQ (sxJpegImageInfo.orientation, 6);
    }

    // A thumbnail that does not fit the section, and a recorded size or
    // offset that lies outside the data, change nothing.
    readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifWithThumbnail (false, thumbnail) } }));
    const auto before = findJpegSection (0xE1)->data;
    // 70000 bytes are more than the 65535 a section can hold.
    EXPECT_FALSE (replaceJpegThumbnail (writeFile (tmp.getChildFile ("big.jpg"), Bytes (70000, 1))));
    EXPECT_FALSE (replaceJpegThumbnail (tmp.getChildFile ("missing.jpg")));
    // From here on the record is spoilt by hand, and each change stays in place for the checks
    // after it.
    sxJpegImageInfo.thumbnailSize = 1000;
    EXPECT_FALSE (saveJpegThumbnail (saved));
    // Counted from the byte-order mark, the three entries start at 10, 22 and 34, so the thumbnail
    // size stands at 42. Position 20 is inside the data but belongs to the orientation entry, and
    // a write there would damage another tag.
    sxJpegImageInfo.thumbnailSizeOffset = 20; // not a thumbnail-size entry
    EXPECT_FALSE (replaceJpegThumbnail (newThumb));
    sxJpegImageInfo.thumbnailSizeOffset = 100000;
    EXPECT_FALSE (replaceJpegThumbnail (newThumb));
    EXPECT_EQ (findJpegSection (0xE1)->data, before);

    // No thumbnail at all.
    readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } }));
    EXPECT_FALSE (saveJpegThumbnail (saved));
    EXPECT_FALSE (replaceJpegThumbnail (newThumb));
}

TEST (ExifEdit, ListImageInfo)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());
    readBytes (tmp, jpegSectionsFile ({ { 0xE1, exifPayload (false, { textEntry (0x10F, "Canon"), textEntry (0x110, "EOS"),
                                                                       textEntry (0x132, "2020:01:01 10:00:00"),
                                                                       rationalEntry (0x829A, 1, 250, false),
                                                                       rationalEntry (0x829D, 56, 10, false) }) },
                                        { 0xFE, textBytes ("a\x01z", 3) } }));

    const auto full = listed ([] (std::FILE* f) { listJpegImageInfo (f, false); });
    EXPECT_NE (full.find ("Camera make    : Canon\n"), std::string::npos) << full;
    EXPECT_NE (full.find ("Date/Time      : 2020:01:01 10:00:00\n"), std::string::npos) << full;
    EXPECT_NE (full.find ("Aperture       : f/5.6\n"), std::string::npos) << full;
    EXPECT_NE (full.find ("Comment        : a?z\n"), std::string::npos) << full;

    const auto line = listed ([] (std::FILE* f) { listJpegImageInfo (f, true); });
    EXPECT_EQ (line, "2020:01:01 10:00:00  Canon EOS  0x0  1/250s  f/5.6\n");

    // A wide-character comment with an unterminated buffer stays inside it.
    sxJpegImageInfo.commentWidecharChars = 5000;
    // Filling the whole buffer leaves no terminator and the count above is false, so the listing
    // can stop in time only by the size of the buffer.
    std::memset (sxJpegImageInfo.comments, 'x', sizeof (sxJpegImageInfo.comments));
    const auto wide = listed ([] (std::FILE* f) { listJpegImageInfo (f, false); });
    // Several x bytes taken as one wide character are no plain character and print as a question
    // mark. The long run shows that the comment was listed and not left out.
    EXPECT_NE (wide.find (std::string (1000, '?')), std::string::npos);

    listJpegImageInfo (nullptr, false); // nothing, and no crash
}

TEST (ExifEdit, ListIptcSection)
{
    lumetra::test::TemporaryFolder tmp;
    const juce::ScopedLock lock (getJpegReaderLock());

    // One IPTC dataset: marker 0x1C, record 2, dataset number, 16-bit length with the high byte
    // first, then the text. "Title" as dataset 5 starts with 1C 02 05 00 05.
    auto record = [] (int dataset, const std::string& text)
    {
        Bytes r { 0x1C, 2, (uint8_t) dataset, (uint8_t) (text.size() >> 8), (uint8_t) text.size() };
        r.insert (r.end(), text.begin(), text.end());
        return r;
    };
    // One resource block: signature, 16-bit type, two zero bytes for an empty name, 32-bit size
    // with the high byte first, then the content.
    auto block = [] (int type, const Bytes& content)
    {
        Bytes b = textBytes ("8BIM", 4);
        const auto n = (uint32_t) content.size();
        for (const uint32_t v : { (uint32_t) type >> 8, (uint32_t) type, 0u, 0u, n >> 24, n >> 16, n >> 8, n })
            b.push_back ((uint8_t) v);
        b.insert (b.end(), content.begin(), content.end());
        // Blocks are padded to an even length. The filler is not counted in the size, so a reader
        // has to step over it by itself.
        if (n % 2 != 0)
            b.push_back (0);
        return b;
    };
    Bytes records = record (5, "Title");
    for (const auto& r : { record (25, "sea"), record (200, "odd") })
        records.insert (records.end(), r.begin(), r.end());
    // A block of another type in front, so the reader has to use the block sizes to get to the
    // records in 0x0404.
    const auto first = block (0x0425, Bytes (16, 7));
    Bytes payload = textBytes ("Photoshop 3.0\0", 14);
    for (const auto& b : { first, block (0x0404, records) })
        payload.insert (payload.end(), b.begin(), b.end());

    readBytes (tmp, jpegSectionsFile ({ { 0xED, payload } }));
    bool ok = false;
    const auto text = listed ([&ok] (std::FILE* f) { ok = listJpegIptcSection (f); });
    EXPECT_TRUE (ok);
    EXPECT_EQ (text, "Object Name           : Title\n"
                     "Keywords              : sea\n"
                     "IPTC tag 2:200        : odd\n");

    // A shorter section is damaged unless it ends between two blocks, and is
    // never read past its end.
    for (size_t n = 0; n < payload.size(); ++n)
    {
        // Good cuts are 14, the identifier alone, and 14 + 28 = 42, after the first block (12
        // bytes of header, 16 of content). There the walk ends cleanly though it found no records.
        // A null stream checks the section without output.
        readBytes (tmp, jpegSectionsFile ({ { 0xED, Bytes (payload.begin(), payload.begin() + (long) n) } }));
        EXPECT_EQ (listJpegIptcSection (nullptr), n == 14 || n == 14 + first.size()) << n;
    }

    // Lengths that point past the end.
    auto patched = payload;
    // Index 25 is the low byte of the size, so 16 becomes 255, while just 54 of the 80 bytes
    // follow this block's header.
    patched[14 + 4 + 2 + 2 + 3] = 0xFF; // the first block's size
    readBytes (tmp, jpegSectionsFile ({ { 0xED, patched } }));
    EXPECT_FALSE (listJpegIptcSection (nullptr));

    readBytes (tmp, jpegSectionsFile ({}));
    EXPECT_FALSE (listJpegIptcSection (nullptr));
}

TEST (ExifEdit, RenameFilesThatShareABaseName)
{
    lumetra::test::TemporaryFolder tmp;
    // photo.jpg and photo.wav share a base name; photograph.jpg merely begins with it and has to
    // be left alone.
    for (const char* name : { "photo.jpg", "photo.wav", "photograph.jpg", "taken.wav" })
        tmp.getChildFile (name).create();

    EXPECT_FALSE (renameFilesWithBaseName (tmp.getChildFile ("photo.jpg"), "sub/x"));
    EXPECT_FALSE (renameFilesWithBaseName (tmp.getChildFile ("photo.jpg"), ""));
    // One new name is taken: nothing is renamed.
    EXPECT_FALSE (renameFilesWithBaseName (tmp.getChildFile ("photo.jpg"), "taken"));
    // taken.jpg would be free, but photo.wav collides with taken.wav. The picture still being here
    // shows that the group is renamed as a whole or not at all.
    EXPECT_TRUE (tmp.getChildFile ("photo.jpg").existsAsFile());

    EXPECT_TRUE (renameFilesWithBaseName (tmp.getChildFile ("photo.jpg"), "holiday"));
    for (const char* name : { "holiday.jpg", "holiday.wav", "photograph.jpg" })
        EXPECT_TRUE (tmp.getChildFile (name).existsAsFile()) << name;
    EXPECT_FALSE (tmp.getChildFile ("photo.wav").exists());
    EXPECT_FALSE (renameFilesWithBaseName (tmp.getChildFile ("photo.jpg"), "again")); // none left
}

TEST (ExifEdit, CreateTheFoldersOfAPath)
{
    lumetra::test::TemporaryFolder tmp;
    EXPECT_TRUE (createFoldersForPath (tmp.getChildFile ("a/b/c.jpg").getFullPathName()));
    // The last part of the path is taken as a file name: the folders before it are made, the file
    // is not.
    EXPECT_TRUE (tmp.getChildFile ("a/b").isDirectory());
    EXPECT_FALSE (tmp.getChildFile ("a/b/c.jpg").exists());
    EXPECT_FALSE (createFoldersForPath ("relative/c.jpg"));

    tmp.getChildFile ("file").create();
    // `file` is a plain file, so no folder can be made below it.
    EXPECT_FALSE (createFoldersForPath (tmp.getChildFile ("file/d/e.jpg").getFullPathName()));
}
