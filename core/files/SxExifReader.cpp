/*
 * Walks the marker segments of a JPEG, from a file or from memory, and gathers picture size, a
 * quality estimate, camera settings, GPS text, comments and the thumbnail's position. readSections
 * is the shared loop: it hands quantisation tables, comments and EXIF blocks to their own parsers,
 * and ExifWalk follows the EXIF directories. File reads fill two process-wide stores, the section
 * list and sxJpegImageInfo, which the editing, saving and listing functions then use under
 * getJpegReaderLock. Those functions need both stores to describe the same picture, and writing
 * needs a read made with jpegReadImage. Memory reads keep everything local and return a small
 * result instead.
 */
#include "core/files/SxExifReader.h"
#include "core/properties/SxAtomicFile.h"
#include "core/geometry/SxGeometry.h"
#include "core/files/SxImageFormats.h"
#include "core/support/SxFileReading.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <utility>

// Facts about the picture whose sections are in the list below. The offsets in it (orientation,
// dates, thumbnail) count from the TIFF header, eight bytes into the stored EXIF section, so edits
// that shift bytes in that section make them wrong.
SxJpegImageInfo sxJpegImageInfo {};

namespace
{
// A function-local static is built on the first call, so code that runs during start-up can reach
// the list without depending on the initialisation order of other files.
std::vector<SxJpegSection>& sections()
{
    static std::vector<SxJpegSection> list;
    return list;
}

// ---------------------------------------------------------------- messages

std::atomic<std::FILE*> messageStream { stderr };

// What a read of a photo's bytes (readExifInfo) said, kept for its caller
// instead of going to the message stream: the first message and how many
// there were.
struct KeptMessages
{
    // Holds text once count is above zero; keepMessage sets the two together.
    std::string first;
    int count = 0;
};
// Null means that messages go to the stream. readExifInfo points it at a local variable for the
// length of one read; being thread_local, it redirects nothing said on other threads.
thread_local KeptMessages* keptMessages = nullptr;

// Whether the read that keeps its messages has its first one: the others
// are only counted, not formatted.
bool countedOnly()
{
    // Callers test keptMessages for null first, as it is dereferenced here unchecked.
    if (keptMessages->count == 0)
        return false;
    ++keptMessages->count;
    return true;
}

// Reached after countedOnly gave false, so count is 0 here and setting it to 1 loses nothing. The
// text is copied into the string because callers pass a buffer on their own stack.
void keepMessage (const char* text)
{
    keptMessages->first = text;
    keptMessages->count = 1;
}

// fprintf to the message stream, or nothing when it is null.
#if defined(__GNUC__)
__attribute__ ((format (printf, 1, 2)))
#endif
void message (const char* format, ...)
{
    if (keptMessages != nullptr)
    {
        if (countedOnly())
            return;
        // vsnprintf cuts a longer text at 511 characters and still ends it with a zero.
        char text[512] = {};
        va_list args;
        va_start (args, format);
        std::vsnprintf (text, sizeof (text), format, args);
        va_end (args);
        keepMessage (text);
        return;
    }
    // Loaded once, so that the null test and the print use the same stream even when
    // setJpegReaderMessageStream swaps it in between.
    std::FILE* out = messageStream.load();
    if (out == nullptr)
        return;
    va_list args;
    va_start (args, format);
    std::vfprintf (out, format, args);
    va_end (args);
}

// Reports a problem after which reading can go on. Both integers are passed whatever the text
// holds: printf ignores arguments beyond those its format uses, so a text with one conversion or
// none works too.
void reportExifNonFatal (const char* text, int a, int b)
{
    // The messages are fixed texts of this file with at most two integers.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
    if (keptMessages != nullptr)
    {
        if (countedOnly())
            return;
        char formatted[512] = {};
        std::snprintf (formatted, sizeof (formatted), text, a, b);
        keepMessage (formatted);
        return;
    }
    std::FILE* out = messageStream.load();
    if (out == nullptr)
        return;
    std::fprintf (out, "\nNonfatal Error : ");
    std::fprintf (out, text, a, b);
    std::fprintf (out, "\n");
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// ------------------------------------------------------------ number reading

enum
{
    // These are the codes stored in a directory entry, and they also index bytesPerFormat, so
    // neither may be reordered alone.
    fmtUByte = 1,
    fmtString = 2,
    fmtUShort = 3,
    fmtULong = 4,
    fmtURational = 5,
    fmtSByte = 6,
    fmtUndefined = 7,
    fmtSShort = 8,
    fmtSLong = 9,
    fmtSRational = 10,
    fmtSingle = 11,
    fmtDouble = 12
};

// Bytes taken by one element, indexed by format code. Slot 0 belongs to no format and is kept out
// by the range check in readEntry. An fmtURational entry with three components takes 3 * 8 = 24
// bytes.
constexpr int bytesPerFormat[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8 };
// The highest valid code, not the length of the array, which is one more.
constexpr int numFormats = 12;

// Byte order of the EXIF data being read.
struct ByteOrder
{
    // True for big-endian data ("MM"), false for little-endian ("II").
    bool motorola = false;

    // The bytes 01 02 give 258 as big-endian and 513 as little-endian. Single bytes are read, so
    // the address needs no alignment; the caller makes sure that the bytes exist.
    unsigned int get16u (const uint8_t* p) const
    {
        return motorola ? (unsigned int) ((p[0] << 8) | p[1]) : (unsigned int) ((p[1] << 8) | p[0]);
    }

    // The cast through uint16_t keeps the 16 bits as they are, so 0xFFFF comes back as -1.
    int get16s (const uint8_t* p) const { return (int16_t) (uint16_t) get16u (p); }

    // Bytes are widened to unsigned before the shift: as an int, a byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    uint32_t get32u (const uint8_t* p) const
    {
        if (motorola)
            return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
        return ((uint32_t) p[3] << 24) | ((uint32_t) p[2] << 16) | ((uint32_t) p[1] << 8) | (uint32_t) p[0];
    }

    int32_t get32s (const uint8_t* p) const { return (int32_t) get32u (p); }

    // Writes the low 16 bits of the value; the casts drop what lies above them.
    void put16u (uint8_t* p, uint32_t v) const
    {
        p[motorola ? 0 : 1] = (uint8_t) (v >> 8);
        p[motorola ? 1 : 0] = (uint8_t) v;
    }

    // The high half goes first in big-endian data and second in little-endian data, and put16u
    // orders the bytes within each half. 0x00010002 becomes 00 01 00 02 or 02 00 01 00.
    void put32u (uint8_t* p, uint32_t v) const
    {
        put16u (p + (motorola ? 0 : 2), v >> 16);
        put16u (p + (motorola ? 2 : 0), v & 0xFFFF);
    }

    // Reads one element as a double, which holds any 32-bit integer exactly. The caller must have
    // made sure that bytesPerFormat[format] bytes are there. Text and undefined formats have no
    // case here, so they end in the default with a warning and 0.
    double convertNumber (const uint8_t* value, int format) const
    {
        switch (format)
        {
            case fmtSByte:
                return (int8_t) value[0];
            case fmtUByte:
                return value[0];
            case fmtUShort:
                return get16u (value);
            case fmtULong:
                return get32u (value);
            case fmtURational:
            case fmtSRational:
            {
                const double num = format == fmtSRational ? (double) get32s (value) : (double) get32u (value);
                const double den = format == fmtSRational ? (double) get32s (value + 4) : (double) get32u (value + 4);
                // 28/10 gives 2.8. A zero denominator counts as 0 rather than infinity, so that
                // later tests such as focalPlaneXRes != 0 see the value as not given.
                return den == 0 ? 0.0 : num / den;
            }
            case fmtSShort:
                return get16s (value);
            case fmtSLong:
                return get32s (value);
            case fmtSingle:
            {
                // The byte order is settled on the integer; memcpy then takes over the bits
                // without breaking the aliasing rules.
                const uint32_t bits = get32u (value);
                float f;
                std::memcpy (&f, &bits, 4);
                return f;
            }
            case fmtDouble:
            {
                // The two 32-bit halves change places with the byte order as well: the high one
                // comes first in big-endian data and last in little-endian data.
                uint64_t bits = 0;
                if (motorola)
                    bits = ((uint64_t) get32u (value) << 32) | get32u (value + 4);
                else
                    bits = ((uint64_t) get32u (value + 4) << 32) | get32u (value);
                double d;
                std::memcpy (&d, &bits, 8);
                return d;
            }
            default:
                reportExifNonFatal ("Illegal format code %d in Exif header", format, 0);
                return 0;
        }
    }
};

// A value from the file as a float, without undefined conversions (the
// int counterpart is sxTruncToInt).
float toFloat (double v)
{
    // NaN is the one value that differs from itself. It becomes 0, which the code that uses these
    // fields treats as not given.
    if (! (v == v))
        return 0.0f;
    // Converting a double beyond the float range would be undefined, so it is clamped. A shutter
    // speed of -2000 shows the need: 2 to that power underflows to 0, and 1 / 0 arrives here as
    // infinity.
    if (v > (double) std::numeric_limits<float>::max())
        return std::numeric_limits<float>::max();
    if (v < -(double) std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::max();
    return (float) v;
}

// Copies at most `maxChars` characters of a value of `byteCount` bytes,
// stopping at a zero byte, and terminates the text.
void copyText (char* dest, const uint8_t* value, uint64_t byteCount, size_t maxChars)
{
    // `dest` needs room for maxChars + 1 characters, since the zero goes after the last one
    // copied. The limits are tested before value[n], so an empty value is not read at all.
    size_t n = 0;
    while (n < maxChars && n < byteCount && value[n] != 0)
    {
        dest[n] = (char) value[n];
        ++n;
    }
    dest[n] = 0;
}

// ------------------------------------------------------------------ EXIF tags

enum
{
    // Tag numbers as stored in a directory entry. Besides the walk, createExifSection uses them to
    // build entries and replaceJpegThumbnail to recognise the length entry.
    tagInteropIndex = 0x0001,
    tagImageWidth = 0x0100,
    tagMake = 0x010F,
    tagModel = 0x0110,
    tagOrientation = 0x0112,
    tagXResolution = 0x011A,
    tagYResolution = 0x011B,
    tagResolutionUnit = 0x0128,
    tagDateTime = 0x0132,
    tagThumbnailOffset = 0x0201,
    tagThumbnailLength = 0x0202,
    tagExposureTime = 0x829A,
    tagFNumber = 0x829D,
    tagExifOffset = 0x8769,
    tagExposureProgram = 0x8822,
    tagGpsInfo = 0x8825,
    tagIsoEquivalent = 0x8827,
    tagDateTimeOriginal = 0x9003,
    tagDateTimeDigitized = 0x9004,
    tagShutterSpeed = 0x9201,
    tagAperture = 0x9202,
    tagExposureBias = 0x9204,
    tagMaxAperture = 0x9205,
    tagSubjectDistance = 0x9206,
    tagMeteringMode = 0x9207,
    tagLightSource = 0x9208,
    tagFlash = 0x9209,
    tagFocalLength = 0x920A,
    tagMakerNote = 0x927C,
    tagUserComment = 0x9286,
    tagXpComment = 0x9C9C,
    tagExifImageWidth = 0xA002,
    tagExifImageLength = 0xA003,
    tagInteropOffset = 0xA005,
    tagFocalPlaneXRes = 0xA20E,
    tagFocalPlaneUnits = 0xA210,
    tagExposureIndex = 0xA215,
    tagExposureMode = 0xA402,
    tagWhiteBalance = 0xA403,
    tagDigitalZoomRatio = 0xA404,
    tagFocalLength35mm = 0xA405,
    tagDistanceRange = 0xA40C
};

// The GPS directory has a numbering of its own, which overlaps the one above (gpsLatRef equals
// tagInteropIndex), so these are matched in processGpsDirectory and must not be mixed into
// processDirectory.
enum
{
    gpsLatRef = 1,
    gpsLat = 2,
    gpsLongRef = 3,
    gpsLong = 4,
    gpsAltRef = 5,
    gpsAlt = 6
};

// Must not exceed the length of info.dateTimeOffsets, which is filled up to this many entries.
constexpr int maxDateTimeTags = 10;

// One 12-byte directory entry, with where its value lies in the EXIF data.
struct DirectoryEntry
{
    int tag = 0;
    int format = 0;
    uint32_t components = 0;
    // Components times element size, kept in 64 bits so that a huge count from the file cannot
    // wrap.
    uint64_t byteCount = 0;
    // Counts from the TIFF header; points into the entry itself when the value takes four bytes or
    // fewer.
    uint64_t valueOffset = 0;
};

// The warnings for unusable entries of one kind of directory, each taking
// two integers: (format, tag), (components, tag) and (tag, 0).
struct EntryWarnings
{
    const char* badFormat;
    const char* tooManyComponents; // null: the count is not limited
    const char* badValuePointer;
};

// State of one EXIF section walk.
struct ExifWalk
{
    explicit ExifWalk (SxJpegImageInfo& target) : info (target) {}

    // A reference, so the target has to outlive the walk.
    SxJpegImageInfo& info;      // what the walk finds goes here
    // Offsets in the data count from here. The bytes belong to the section, and the walk changes
    // them in one place: trailing blanks of a user comment become zeros.
    uint8_t* base = nullptr;    // the TIFF header
    // Offsets are tested against this in 64-bit arithmetic, where sums of 32-bit values from the
    // file cannot wrap.
    uint64_t exifLength = 0;    // section length - 8
    ByteOrder order;
    // Orientation entries stored so far in this section; info.numOrientations is kept in step with
    // it.
    int numOrientations = 0;
    // Pixels per focal plane unit. It is combined with the unit and the image width after the
    // walk, because the three entries may come in any order.
    double focalPlaneXRes = 0;
    // Millimetres per focal plane unit; stays 0 when no known unit was found.
    double focalPlaneUnits = 0;
    // Holds the larger of the two EXIF image dimensions, whichever entry it came from.
    int exifImageWidth = 0;
    // Each directory is walked once per section: directories that point at
    // each other (or at themselves) would otherwise multiply the work.
    std::set<std::pair<int, uint64_t>> visited;

    // The kind is 0 for ordinary directories, 1 for GPS and 2 for maker notes, so one offset can
    // still be walked once as each kind. insert gives false when the pair is already known, which
    // also ends circular links.
    bool firstVisit (int kind, uint64_t offset) { return visited.insert ({ kind, offset }).second; }

    bool readEntry (const ByteOrder& byteOrder, uint64_t entry, const EntryWarnings& warnings,
                    DirectoryEntry& out) const;

    void processDirectory (uint64_t dirStart, int level);
    void processGpsDirectory (uint64_t dirStart);
    void processMakerNote (uint64_t valueOffset, uint64_t byteCount);
    void processCanonMakerNote (uint64_t dirStart);
};

// Reads the entry that starts at `entry` (whose 12 bytes lie inside the
// data) and finds its value: in the entry itself when it takes four bytes or
// fewer, else at the offset the entry holds. An entry whose format is
// unknown, whose count is too large or whose value lies past the end is
// reported and gives false.
bool ExifWalk::readEntry (const ByteOrder& byteOrder, uint64_t entry, const EntryWarnings& warnings,
                          DirectoryEntry& out) const
{
    // The tag is read ahead of the checks so that the warnings can name it. After a failure `out`
    // is partly filled, and callers go on to the next entry without using it.
    const uint8_t* entryPtr = base + entry;
    out.tag = (int) byteOrder.get16u (entryPtr);
    out.format = (int) byteOrder.get16u (entryPtr + 2);
    out.components = byteOrder.get32u (entryPtr + 4);

    if (out.format < 1 || out.format > numFormats)
    {
        reportExifNonFatal (warnings.badFormat, out.format, out.tag);
        return false;
    }

    // More than 65536 components is taken as damage. The GPS walk passes null here and relies on
    // the range check below.
    if (warnings.tooManyComponents != nullptr && out.components > 0x10000)
    {
        reportExifNonFatal (warnings.tooManyComponents, (int) out.components, out.tag);
        return false;
    }

    // Three rationals take 24 bytes and lie elsewhere, while one 16-bit number takes 2 and sits
    // right in the entry, 8 bytes from its start.
    out.byteCount = (uint64_t) out.components * (uint64_t) bytesPerFormat[out.format];
    out.valueOffset = entry + 8;

    if (out.byteCount > 4)
    {
        const uint64_t offsetValue = byteOrder.get32u (entryPtr + 8);
        // A value may end exactly at exifLength, which is one past its last byte.
        if (offsetValue + out.byteCount > exifLength)
        {
            reportExifNonFatal (warnings.badValuePointer, out.tag, 0);
            return false;
        }
        out.valueOffset = offsetValue;
    }
    return true;
}

// Walks one directory: a 16-bit entry count, the 12-byte entries, then a 32-bit link to the next
// directory. Sub-directories and linked ones are walked by recursion at level + 1. The thumbnail's
// offset and length are separate entries, so they are collected in local variables and applied at
// the end.
void ExifWalk::processDirectory (uint64_t dirStart, int level)
{

    // Levels 0 to 4 are walked. The visited set ends loops but would still let a long chain of
    // different offsets nest deeply; this bounds the stack.
    if (level > 4)
    {
        reportExifNonFatal ("Maximum Exif directory nesting exceeded (corrupt Exif header)", 0, 0);
        return;
    }

    // The two bytes of the entry count have to exist before they are read.
    if (dirStart + 2 > exifLength)
    {
        reportExifNonFatal ("Illegally sized Exif subdirectory (%d entries)", 0, 0);
        return;
    }

    if (! firstVisit (0, dirStart))
        return;

    const unsigned int numEntries = order.get16u (base + dirStart);
    // Three entries in a directory at offset 8 give 8 + 2 + 36 = 46, where the link starts.
    const uint64_t dirEnd = dirStart + 2 + 12 * (uint64_t) numEntries;

    // Fewer than four bytes follow the entries. None or exactly two are accepted; another
    // remainder, or entries that are cut off, rejects the whole directory. Past this test the
    // entries lie inside the data, which is what readEntry requires.
    if (dirEnd + 4 > exifLength)
    {
        if (dirEnd + 2 == exifLength || dirEnd == exifLength)
        {
            // Some writers leave out the link to the next directory.
        }
        else
        {
            reportExifNonFatal ("Illegally sized Exif subdirectory (%d entries)", (int) numEntries, 0);
            return;
        }
    }

    uint64_t thumbnailOffset = 0;
    uint64_t thumbnailSize = 0;
    bool haveThumbnailOffset = false;

    static constexpr EntryWarnings warnings { "Illegal number format %d for tag %04x in Exif",
                                              "Too many components %d for tag %04x in Exif",
                                              "Illegal value pointer for tag %04x in Exif" };

    for (unsigned int de = 0; de < numEntries; ++de)
    {
        DirectoryEntry e;
        if (! readEntry (order, dirStart + 2 + 12 * (uint64_t) de, warnings, e))
            continue;

        const int tag = e.tag;
        const int format = e.format;
        const uint64_t byteCount = e.byteCount;
        const uint64_t valueOffset = e.valueOffset;

        // Keeps the highest end of the values and directories seen. processExifSection compares it
        // with the thumbnail's start to learn whether the thumbnail is the last thing in the
        // block.
        if (valueOffset + byteCount > info.largestExifOffset)
            info.largestExifOffset = (unsigned int) std::min<uint64_t> (valueOffset + byteCount, 0xFFFFFFFFu);

        uint8_t* value = base + valueOffset;
        // Numbers need at least one whole element of their format.
        const bool hasNumber = byteCount >= (uint64_t) bytesPerFormat[format];
        // An entry with a component count of 0 has no element to convert and gives 0.
        auto number = [&]() { return hasNumber ? order.convertNumber (value, format) : 0.0; };

        switch (tag)
        {
            case tagMake:
                // 31 characters and the terminator. processMakerNote decides by this text, so a
                // maker note is understood when its entry comes after this one.
                copyText (info.cameraMake, value, byteCount, 31);
                break;

            case tagModel:
                copyText (info.cameraModel, value, byteCount, 39);
                break;

            case tagDateTimeOriginal:
            case tagDateTime:
            case tagDateTimeDigitized:
                // The original date replaces whatever is there. The other two fill the field while
                // it does not begin with a digit, so an empty or blank date gives way to them.
                if (tag == tagDateTimeOriginal || ! (info.dateTime[0] >= '0' && info.dateTime[0] <= '9'))
                    copyText (info.dateTime, value, byteCount, 19);

                if (info.numDateTimeTags >= maxDateTimeTags)
                {
                    reportExifNonFatal ("More than %d date fields in Exif.  This is nuts", maxDateTimeTags, 0);
                    break;
                }
                // The place of each date text is kept, counted from the TIFF header; the test
                // above bounds the array.
                info.dateTimeOffsets[info.numDateTimeTags++] = (unsigned int) valueOffset;
                break;

            case tagOrientation:
                // At most two are recorded, which bounds the offset and format arrays. The first
                // sets info.orientation, and clearJpegOrientation later rewrites the recorded
                // places.
                if (numOrientations >= 2)
                {
                    reportExifNonFatal ("More than two orientation in Exif", 0, 0);
                    break;
                }
                info.orientationOffsets[numOrientations] = (unsigned int) valueOffset;
                info.orientationFormats[numOrientations] = format;
                info.numOrientations = numOrientations + 1;
                if (numOrientations == 0)
                    info.orientation = sxTruncToInt (number());
                // 0 to 8 pass; a value such as 9 is reported and becomes 0, the same as no
                // orientation.
                if (info.orientation < 0 || info.orientation > 8)
                {
                    reportExifNonFatal ("Undefined rotation value %d in Exif", info.orientation, 0);
                    info.orientation = 0;
                }
                ++numOrientations;
                break;

            case tagXResolution:
                if (level == 0)
                {
                    // One axis serves for both until the other is known: X = 300 with no Y yet
                    // sets both to 300, and a later Y entry replaces its half.
                    info.xResolution = toFloat (number());
                    if (info.yResolution == 0)
                        info.yResolution = info.xResolution;
                }
                break;

            case tagYResolution:
                if (level == 0)
                {
                    info.yResolution = toFloat (number());
                    if (info.xResolution == 0)
                        info.xResolution = info.yResolution;
                }
                break;

            case tagResolutionUnit:
                if (level == 0)
                    info.resolutionUnit = sxTruncToInt (number());
                break;

            case tagUserComment:
            {
                // A comment already present is kept, also one from a comment section earlier in
                // the file.
                if (info.comments[0] != 0)
                    break;

                // At most 1999 bytes are looked at, so at most 1999 characters and a zero are
                // stored.
                uint64_t length = std::min<uint64_t> (byteCount, exifLength - valueOffset);
                length = std::min<uint64_t> (length, 1999);

                // Blanks at the end are turned into zeros in the section's own bytes, so that a
                // field padded with spaces yields just its text. The signed index lets the loop
                // end at -1, which also covers an empty value.
                for (int64_t a = (int64_t) length - 1; a >= 0; --a)
                {
                    if (value[a] == ' ')
                        value[a] = 0;
                    else
                        break;
                }

                // "ASCII" is a character code that is filled up with zeros or blanks. The text
                // starts at the first other byte at index 5 to 9: with three zeros after the code,
                // "Hello" is found at index 8. When there is no such byte the comment stays empty.
                if (length >= 6 && std::memcmp (value, "ASCII", 5) == 0)
                {
                    for (uint64_t a = 5; a < 10 && a < length; ++a)
                    {
                        const uint8_t c = value[a];
                        if (c != 0 && c != ' ')
                        {
                            copyText (info.comments, value + a, length - a, 1999);
                            break;
                        }
                    }
                }
                else
                {
                    // Without that code the text is taken from the first byte. copyText stops at a
                    // zero, so a value that begins with zeros gives no comment.
                    copyText (info.comments, value, length, 1999);
                }
                break;
            }

            case tagXpComment:
                // Characters take two bytes here, and their zero bytes would end a normal text, so
                // the bytes are copied raw and commentWidecharChars tells the listing to read them
                // in pairs. 10 bytes give 5 characters.
                if (info.comments[0] == 0 && byteCount >= 2)
                {
                    const uint64_t n = std::min<uint64_t> (byteCount, 2000);
                    std::memcpy (info.comments, value, (size_t) n);
                    info.comments[n] = 0;
                    info.commentWidecharChars = (int) (n / 2);
                }
                break;

            case tagFNumber:
                info.apertureFNumber = toFloat (number());
                break;

            case tagAperture:
            case tagMaxAperture:
                // These entries hold the aperture as a power of two: 4 gives 2^(4/2) = f/4. They
                // count while no f-number is known, and the f-number entry overwrites their
                // result, so it wins in either order.
                if (info.apertureFNumber == 0)
                    info.apertureFNumber = toFloat (std::pow (2.0, number() / 2.0));
                break;

            case tagFocalLength:
                info.focalLength = toFloat (number());
                break;

            case tagSubjectDistance:
                info.distance = toFloat (number());
                break;

            case tagExposureTime:
                info.exposureTime = toFloat (number());
                break;

            case tagShutterSpeed:
                // Also a power of two: 5 gives 1 / 2^5 = 1/32 s. An exposure time entry wins over
                // it whichever comes first.
                if (info.exposureTime == 0)
                    info.exposureTime = toFloat (1.0 / std::pow (2.0, number()));
                break;

            case tagFlash:
                info.flashUsed = sxTruncToInt (number());
                break;

            case tagMeteringMode:
                info.meteringMode = sxTruncToInt (number());
                break;

            case tagExposureBias:
                info.exposureBias = toFloat (number());
                break;

            case tagWhiteBalance:
                info.whiteBalance = sxTruncToInt (number());
                break;

            case tagLightSource:
                info.lightSource = sxTruncToInt (number());
                break;

            case tagExposureProgram:
                info.exposureProgram = sxTruncToInt (number());
                break;

            case tagIsoEquivalent:
                info.isoEquivalent = sxTruncToInt (number());
                break;

            case tagExposureIndex:
                // Serves as the ISO value while none is known; an ISO entry that comes later
                // overwrites it.
                if (info.isoEquivalent == 0)
                    info.isoEquivalent = sxTruncToInt (number());
                break;

            case tagExposureMode:
                info.exposureMode = sxTruncToInt (number());
                break;

            case tagDigitalZoomRatio:
                info.digitalZoomRatio = toFloat (number());
                break;

            case tagFocalLength35mm:
                info.focalLength35mmEquiv = sxTruncToInt (number());
                break;

            case tagDistanceRange:
                info.distanceRange = sxTruncToInt (number());
                break;

            case tagExifImageWidth:
            case tagExifImageLength:
            {
                // 4000 and 3000 give 4000 in either order, so upright and wide pictures lead to
                // the same sensor width.
                const int a = sxTruncToInt (number());
                if (exifImageWidth < a)
                    exifImageWidth = a;
                break;
            }

            case tagFocalPlaneXRes:
                focalPlaneXRes = number();
                break;

            case tagFocalPlaneUnits:
                // Turns the unit code into millimetres, so that the sensor width comes out in
                // millimetres too. Codes 1 and 2 both count as inches, and an unknown code leaves
                // the former value.
                switch (sxTruncToInt (number()))
                {
                    case 1: focalPlaneUnits = 25.4; break;
                    case 2: focalPlaneUnits = 25.4; break;
                    case 3: focalPlaneUnits = 10; break;
                    case 4: focalPlaneUnits = 1; break;
                    case 5: focalPlaneUnits = 0.001; break;
                    default: break;
                }
                break;

            case tagThumbnailOffset:
                // The number may be negative or larger than any offset, and converting such a
                // double to an integer would be undefined, so it is first clamped to the 32-bit
                // range.
                thumbnailOffset = (uint64_t) std::max (0.0, std::min (number(), 4294967295.0));
                haveThumbnailOffset = true;
                break;

            case tagThumbnailLength:
                thumbnailSize = (uint64_t) std::max (0.0, std::min (number(), 4294967295.0));
                // The place of the length value itself, which replaceJpegThumbnail needs in order
                // to rewrite it.
                info.thumbnailSizeOffset = (int) valueOffset;
                break;

            case tagMakerNote:
                processMakerNote (valueOffset, byteCount);
                break;

            case tagExifOffset:
            case tagInteropOffset:
            {
                // A shorter value does not hold a full 32-bit pointer.
                if (byteCount < 4)
                    break;
                const uint64_t subdir = order.get32u (value);
                if (subdir >= exifLength)
                    reportExifNonFatal ("Illegal Exif or interop ofset directory link", 0, 0);
                else
                    processDirectory (subdir, level + 1);
                break;
            }

            case tagGpsInfo:
            {
                if (byteCount < 4)
                    break;
                const uint64_t subdir = order.get32u (value);
                if (subdir >= exifLength)
                    reportExifNonFatal ("Illegal GPS directory link in Exif", 0, 0);
                else
                    processGpsDirectory (subdir);
                break;
            }

            default:
                break;
        }
    }

    // The link to the next directory.
    if (dirEnd + 4 <= exifLength)
    {
        const uint64_t next = order.get32u (base + dirEnd);
        if (next != 0)
        {
            if (next >= exifLength)
            {
                // With exifLength at 1000, links from 1000 to 1020 are ignored silently and 1021
                // is reported.
                if (next > exifLength + 20)
                    reportExifNonFatal ("Illegal subdirectory link in Exif header", 0, 0);
                // A link just past the end is a known writer quirk: ignored.
            }
            else
            {
                // Counting the linked directory as one level deeper makes the level == 0 cases
                // skip it, so a thumbnail's resolution does not replace the picture's.
                processDirectory (next, level + 1);
            }
        }
        if (dirEnd + 4 > info.largestExifOffset)
            info.largestExifOffset = (unsigned int) (dirEnd + 4);
    }

    // Offset and length are locals of this call, so an offset is not paired with a length from
    // another directory. The recursion above has finished by now, which lets a thumbnail found
    // here override one found deeper.
    if (haveThumbnailOffset && thumbnailOffset != 0)
    {
        if (thumbnailOffset <= exifLength)
        {
            // A length that runs past the end is cut: offset 900 and length 300 in 1000 bytes
            // leave 100.
            if (thumbnailSize > exifLength - thumbnailOffset)
                thumbnailSize = exifLength - thumbnailOffset;
            info.thumbnailOffset = (unsigned int) thumbnailOffset;
            info.thumbnailSize = (unsigned int) thumbnailSize;
        }
    }
}

// Fills the three GPS texts. The hemisphere letter and the numbers come as separate entries in any
// order, so a coordinate starts as "? ?"; the letter replaces the first character and the numbers
// go from index 2 on.
void ExifWalk::processGpsDirectory (uint64_t dirStart)
{

    info.gpsInfoPresent = true;
    std::strcpy (info.gpsLat, "? ?");
    std::strcpy (info.gpsLong, "? ?");
    info.gpsAlt[0] = 0;

    if (dirStart + 2 > exifLength)
    {
        reportExifNonFatal ("GPS info directory goes past end of exif", 0, 0);
        return;
    }

    if (! firstVisit (1, dirStart))
        return;

    const unsigned int numEntries = order.get16u (base + dirStart);
    static constexpr EntryWarnings warnings { "Illegal number format %d for Exif gps tag %04x", nullptr,
                                              "Illegal value pointer for Exif gps tag %04x" };

    for (unsigned int de = 0; de < numEntries; ++de)
    {
        const uint64_t entry = dirStart + 2 + 12 * (uint64_t) de;
        // Checked entry by entry, unlike in the other two walks, so the entries in front of a cut
        // are still used.
        if (entry + 12 > exifLength)
        {
            reportExifNonFatal ("GPS info directory goes past end of exif", 0, 0);
            return;
        }

        DirectoryEntry e;
        if (! readEntry (order, entry, warnings, e))
            continue;

        const int tag = e.tag;
        const int format = e.format;
        const uint64_t byteCount = e.byteCount;
        const uint8_t* value = base + e.valueOffset;

        switch (tag)
        {
            case gpsLatRef:
                if (byteCount >= 1)
                    info.gpsLat[0] = (char) value[0];
                break;

            case gpsLongRef:
                if (byteCount >= 1)
                    info.gpsLong[0] = (char) value[0];
                break;

            case gpsLat:
            case gpsLong:
            {
                if (format != fmtURational)
                {
                    reportExifNonFatal ("Inappropriate format (%d) for Exif GPS coordinates!", format, 0);
                    break;
                }
                // Degrees, minutes and seconds are three rationals of 8 bytes.
                if (byteCount < 24)
                    break;

                char formatText[64];
                double values[3];
                int used = 0;
                // Builds a printf format whose decimals follow the denominators: 1 gives "%2.0f",
                // while 100 is divided down twice, so digits is 2, width is 5 and the part is
                // "%5.2f". The values 52/1, 30/1 and 1234/100 come out as "52d 30m 12.34s".
                for (int a = 0; a < 3; ++a)
                {
                    int64_t den = order.get32s (value + 4 + a * 8);
                    int digits = 0;
                    while (den > 1 && digits < 6)
                    {
                        den = den / 10;
                        ++digits;
                    }
                    const int width = digits == 0 ? 2 : digits + 3;
                    static const char* const units[3] = { "d ", "m ", "s" };
                    // With at most six digits a part such as "%9.6fd " takes seven characters, so
                    // three of them fit in formatText easily.
                    used += std::snprintf (formatText + used, sizeof (formatText) - (size_t) used,
                                           "%%%d.%df%s", width, digits, units[a]);
                    values[a] = order.convertNumber (value + a * 8, format);
                }

                char text[128];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
                std::snprintf (text, sizeof (text), formatText, values[0], values[1], values[2]);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
                char* dest = tag == gpsLat ? info.gpsLat : info.gpsLong;
                size_t n = 0;
                // The letter and the blank in front stay. 29 characters and the zero follow, so
                // the target needs room for 32.
                while (n < 29 && text[n] != 0)
                {
                    dest[2 + n] = text[n];
                    ++n;
                }
                dest[2 + n] = 0;
                break;
            }

            case gpsAltRef:
                // A nonzero reference means below sea level and becomes a minus sign. Otherwise a
                // blank fills index 0, so the number can start at index 1 either way.
                if (byteCount >= 1)
                    info.gpsAlt[0] = value[0] != 0 ? '-' : ' ';
                break;

            case gpsAlt:
                if (byteCount >= (uint64_t) bytesPerFormat[format])
                {
                    // The height may come ahead of its reference. A blank keeps the text from
                    // counting as empty, and the reference entry can still replace this one
                    // character.
                    if (info.gpsAlt[0] == 0)
                        info.gpsAlt[0] = ' ';
                    // 12345/100 is written as 123.45m; the size limit leaves out the sign's place.
                    std::snprintf (info.gpsAlt + 1, sizeof (info.gpsAlt) - 1, "%.2fm",
                                   order.convertNumber (value, format));
                }
                break;

            default:
                break;
        }
    }
}

// Maker notes have no common layout, so a note is read for the one make whose layout is known here
// and skipped for the others. A make entry that has not been read yet counts as another make.
void ExifWalk::processMakerNote (uint64_t valueOffset, uint64_t byteCount)
{
    if (std::strstr (info.cameraMake, "Canon") != nullptr)
        processCanonMakerNote (valueOffset);
}

// Walks the note as a directory with no link behind its entries. Its value offsets count from the
// TIFF header like those of the other directories, so readEntry serves here too, with a fixed byte
// order.
void ExifWalk::processCanonMakerNote (uint64_t dirStart)
{
    const ByteOrder intel; // maker notes of this make are always little-endian

    if (dirStart + 2 > exifLength)
    {
        reportExifNonFatal ("Illegally sized Exif makernote subdir (%d entries)", 0, 0);
        return;
    }

    if (! firstVisit (2, dirStart))
        return;

    const unsigned int numEntries = intel.get16u (base + dirStart);
    const uint64_t dirEnd = dirStart + 2 + 12 * (uint64_t) numEntries;

    if (dirEnd > exifLength)
    {
        reportExifNonFatal ("Illegally sized Exif makernote subdir (%d entries)", (int) numEntries, 0);
        return;
    }

    static constexpr EntryWarnings warnings { "Illegal Exif number format %d for maker tag %04x",
                                              "Too many components (%d) for Exif maker tag %04x",
                                              "Illegal value pointer for Exif maker tag %04x" };

    for (unsigned int de = 0; de < numEntries; ++de)
    {
        DirectoryEntry e;
        if (! readEntry (intel, dirStart + 2 + 12 * (uint64_t) de, warnings, e))
            continue;

        const int tag = e.tag;
        const int format = e.format;
        const uint32_t components = e.components;
        const uint64_t byteCount = e.byteCount;
        const uint8_t* value = base + e.valueOffset;
        // The 16-bit value at `index`, when it lies inside the value.
        auto shortAt = [&] (uint64_t index, unsigned int& out)
        {
            // Index 16 needs bytes 32 and 33, so the value has to be at least 34 bytes long.
            if (index * 2 + 2 > byteCount)
                return false;
            out = intel.get16u (value + index * 2);
            return true;
        };

        if (tag == 1 && components > 16)
        {
            unsigned int v = 0;
            // The code doubles the speed at each step: 16 gives 50, 17 gives 100 and 19 gives 400.
            // The range test keeps the shift between 0 and 8.
            if (shortAt (16, v) && v >= 16 && v <= 24)
                info.isoEquivalent = 50 << (v - 16);
        }

        if (tag == 4 && format == fmtUShort)
        {
            unsigned int v = 0;
            if (components > 7 && shortAt (7, v))
            {
                // Translates the note's own codes to the numbering of info.lightSource; codes not
                // listed leave the field alone.
                switch (v)
                {
                    case 1:
                    case 2: info.lightSource = 1; break;
                    case 3: info.lightSource = 3; break;
                    case 4: info.lightSource = 2; break;
                    case 5: info.lightSource = 4; break;
                    default: break;
                }
            }

            // Hundredths of a metre, used while no distance is known: 250 gives 2.5. 65535 means
            // infinity and becomes -1, which listJpegImageInfo prints as such.
            if (components > 19 && info.distance <= 0 && shortAt (19, v))
                info.distance = v == 65535 ? -1.0f : (float) v / 100.0f;
        }
    }
}

// ------------------------------------------------------------------- sections

void processExifSection (SxJpegImageInfo& info, uint8_t* section, unsigned int length)
{

    // The smallest usable section has 16 bytes: 2 of length, 6 of "Exif" with its zeros, 2 of byte
    // order, 2 of the 0x2A mark and a 4-byte offset.
    if (length < 16 || std::memcmp (section + 2, "Exif\0\0", 6) != 0)
    {
        reportExifNonFatal ("Incorrect Exif header", 0, 0);
        return;
    }

    ExifWalk walk { info };

    if (std::memcmp (section + 8, "II", 2) == 0)
        walk.order.motorola = false;
    else if (std::memcmp (section + 8, "MM", 2) == 0)
        walk.order.motorola = true;
    else
    {
        reportExifNonFatal ("Invalid Exif alignment marker.", 0, 0);
        return;
    }

    // The mark is read in the order just chosen, so it also confirms that choice: 2A 00 read as
    // big-endian would give 0x2A00.
    if (walk.order.get16u (section + 10) != 0x2A)
    {
        reportExifNonFatal ("Invalid Exif start (1)", 0, 0);
        return;
    }

    const uint64_t firstOffset = walk.order.get32u (section + 12);
    // The first directory normally follows the 8-byte TIFF header at once. Offsets 8 to 16 pass
    // silently and smaller ones are refused. A larger one is walked with a warning unless it lies
    // too near the end: 20 needs a section of at least 36 bytes.
    if (firstOffset < 8 || firstOffset > 16)
    {
        if (firstOffset < 16 || (int64_t) firstOffset > (int64_t) length - 16)
        {
            reportExifNonFatal ("invalid offset for first Exif IFD value", 0, 0);
            return;
        }
        reportExifNonFatal ("Suspicious offset of first Exif IFD value", 0, 0);
    }

    // Kept for later edits, which go through exifOrder and must write in the order the section was
    // read in.
    info.exifBigEndian = walk.order.motorola;
    info.numOrientations = 0;
    walk.base = section + 8;
    walk.exifLength = length - 8;
    // A running maximum, so it has to start at 0 for the section about to be walked.
    info.largestExifOffset = 0;

    walk.processDirectory (firstOffset, 0);

    // True when nothing found by the walk ends behind the thumbnail's start. replaceJpegThumbnail
    // depends on it, because it cuts the block there.
    info.thumbnailAtEnd = info.thumbnailOffset >= info.largestExifOffset;

    if (walk.focalPlaneXRes != 0 && walk.exifImageWidth != 0)
    {
        // Sensor width in millimetres: 4000 pixels * 25.4 / 5000 pixels per inch = 20.32.
        info.ccdWidth = toFloat ((double) walk.exifImageWidth * walk.focalPlaneUnits / walk.focalPlaneXRes);

        // Scales the focal length to a frame 36 mm wide: 50 / 20.32 * 36 + 0.5 = 89.08, which is
        // cut to 89. A value given in the file is kept instead.
        if (info.focalLength != 0 && info.focalLength35mmEquiv == 0 && info.ccdWidth != 0)
            info.focalLength35mmEquiv = sxTruncToInt ((double) info.focalLength / info.ccdWidth * 36 + 0.5);
    }
}

// Copies the text behind the two length bytes. The carriage return of a CR LF pair is dropped, and
// other control bytes, a lone carriage return included, become '?'; line feeds and tabs stay.
void processCommentSection (SxJpegImageInfo& info, const uint8_t* data, unsigned int length)
{
    int n = 0;
    // Ends at byte 2000 of the section, so at most 1998 characters and the zero are stored.
    const unsigned int end = std::min (length, 2000u);

    for (unsigned int a = 2; a < end; ++a)
    {
        const uint8_t c = data[a];
        if (c == '\r' && a + 1 < length && data[a + 1] == '\n')
            continue;
        info.comments[n++] = (c >= 32 || c == '\n' || c == '\t') ? (char) c : '?';
    }
    info.comments[n] = 0;
    // The text now has one byte per character; a count left by an earlier EXIF comment would make
    // the listing read it in pairs.
    info.commentWidecharChars = 0;
}

// The example tables of the JPEG standard, in zig-zag order.
constexpr int zigzagToNatural[64] = { 0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63 };

// The values stand in row order, while a table in the file comes in zig-zag order, so
// zigzagToNatural turns a position in the file into an index here. Position 2 maps to index 8, the
// first value of the second row, 12.
constexpr int exampleLuminance[64] = { 16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                       14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                       18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                       49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99 };

constexpr int exampleChrominance[64] = { 17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                         24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                         99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                         99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99 };

// A segment may hold several tables: a byte with the precision in its high half and the index in
// its low half, then 64 values of one or two bytes. Table 0 gives the quality estimate, by
// comparing its values with the example table and running the customary scaling formula backwards.
void processQuantTables (SxJpegImageInfo& info, const uint8_t* data, unsigned int length)
{
    unsigned int pos = 2;

    while (pos < length)
    {
        const int precision = data[pos] >> 4;
        const int index = data[pos] & 0x0F;
        ++pos;

        // A bad header, or below it a table that is cut off, ends the parse; tables in front of it
        // have already had their effect.
        if (precision > 1 || index > 3)
            return;

        const unsigned int valueSize = precision == 0 ? 1u : 2u;
        if ((uint64_t) pos + 64 * valueSize > length)
            return;

        double sum = 0, sumOfSquares = 0;
        bool allOnes = true;

        for (int i = 0; i < 64; ++i)
        {
            const int v = valueSize == 1 ? data[pos + (unsigned int) i]
                                         : (data[pos + 2 * (unsigned int) i] << 8) | data[pos + 2 * (unsigned int) i + 1];
            if (v != 1)
                allOnes = false;

            if (index <= 1)
            {
                const int reference = (index == 0 ? exampleLuminance : exampleChrominance)[zigzagToNatural[i]];
                const double x = 100.0 * v / reference;
                sum += x;
                sumOfSquares += x * x;
            }
        }
        pos += 64 * valueSize;

        if (index == 0)
        {
            // The mean percentage of the example values. A table equal to the example has 100 and
            // gives quality 50; half its values give (200 - 50) / 2 = 75, and twice its values
            // give 5000 / 200 = 25.
            const double mean = sum / 64.0;
            (void) sumOfSquares;
            double quality;
            // Ones are the finest steps there are, but their mean percentage is above 0, so the
            // formula would fall short of 100.
            if (allOnes)
                quality = 100;
            else if (mean <= 100)
                quality = (200 - mean) / 2;
            else
                quality = 5000 / mean;
            info.qualityGuess = sxTruncToInt (std::floor (quality + 0.5));
        }
    }
}

// The byte that follows 0xFF in a marker. markerDht, markerJpg and markerDac lie between
// markerSof0 and markerSof15 without being frame headers, so a search for the frame header has to
// leave them out.
enum
{
    markerSof0 = 0xC0,
    markerSof15 = 0xCF,
    markerDht = 0xC4,
    markerJpg = 0xC8,
    markerDac = 0xCC,
    markerSoi = 0xD8,
    markerEoi = 0xD9,
    markerSos = 0xDA,
    markerDqt = 0xDB,
    markerApp0 = 0xE0,
    markerApp1 = 0xE1,
    markerApp13 = 0xED,
    markerCom = 0xFE
};
} // namespace

// Gives back the former stream so that the caller can restore it. Null silences the output. The
// stream is borrowed and is not closed here.
std::FILE* setJpegReaderMessageStream (std::FILE* stream)
{
    return messageStream.exchange (stream);
}

// juce::CriticalSection may be entered again by the thread that holds it, and the code depends on
// that: readJpegFile holds it while readJpegSections and discardJpegData take it again.
juce::CriticalSection& getJpegReaderLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Empties the list and leaves sxJpegImageInfo alone; discardJpegData clears both. Pointers to
// sections handed out earlier are invalid afterwards.
void resetJpegState()
{
    const juce::ScopedLock lock (getJpegReaderLock());
    auto& list = sections();
    list.clear();
    list.reserve (5);
}

// Brings both stores back to the empty state and invalidates pointers to sections. The memset
// requires SxJpegImageInfo to stay plain data, without members such as strings.
void discardJpegData()
{
    const juce::ScopedLock lock (getJpegReaderLock());
    sections().clear();
    std::memset (&sxJpegImageInfo, 0, sizeof (sxJpegImageInfo));
}

// Hands out the shared list itself and takes no lock, so a caller on one of several threads holds
// getJpegReaderLock for as long as it uses the reference.
const std::vector<SxJpegSection>& getJpegSections()
{
    return sections();
}

// Gives the first match in list order, or null. The pointer leads into the list and is good until
// the list next changes; the lock is released on return, so a caller sharing the list between
// threads holds it around the use as well.
const SxJpegSection* findJpegSection (int type)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    for (auto& s : sections())
        if (s.type == type)
            return &s;
    return nullptr;
}

namespace
{
// Where readSections takes its bytes from: an open file ...
struct FileSource
{
    // Borrowed: whoever opened the file closes it.
    std::FILE* file;

    int get() { return std::fgetc (file); }
    bool read (uint8_t* dest, size_t count) { return std::fread (dest, 1, count, file) == count; }

    // Everything from here to the end of the file.
    bool readRest (std::vector<uint8_t>& out)
    {
        // The length is found by seeking to the end and back. ftell gives -1 on a stream that
        // cannot be positioned, which counts as a failure.
        const long here = std::ftell (file);
        if (here < 0 || std::fseek (file, 0, SEEK_END) != 0)
            return false;
        const long end = std::ftell (file);
        if (end < here || std::fseek (file, here, SEEK_SET) != 0)
            return false;
        out.resize ((size_t) (end - here));
        return std::fread (out.data(), 1, out.size(), file) == out.size();
    }
};

// ... or bytes in memory.
struct MemorySource
{
    // Borrowed bytes, which have to stay in place for as long as the source is used.
    const uint8_t* data;
    size_t size;
    // Does not exceed size, so the subtraction in read cannot wrap.
    size_t position = 0;

    // Bytes come back as 0 to 255 and EOF is negative, so the two cannot be confused.
    int get() { return position < size ? data[position++] : EOF; }

    bool read (uint8_t* dest, size_t count)
    {
        if (count > size - position)
            return false;
        if (count > 0)
            std::memcpy (dest, data + position, count);
        position += count;
        return true;
    }

    bool readRest (std::vector<uint8_t>& out)
    {
        out.assign (data + position, data + size);
        position = size;
        return true;
    }
};

// Reads the sections from `in` (at the start of the file) into `info` and
// `list` (none is kept when it is null). True when the sections up to the
// start of scan were read; what was read before a failure stays.
template <typename Source>
bool readSections (Source& in, int mode, SxJpegImageInfo& info, std::vector<SxJpegSection>* list)
{
    // With metadata asked for, the first comment and the first EXIF section are parsed. A second
    // comment is dropped, while a second EXIF section is kept in the list unparsed.
    bool haveComment = false;
    bool haveExif = false;

    {
        // A JPEG begins with the bytes FF D8; other data is refused before `info` is touched.
        const int a = in.get();
        if (a != 0xFF || in.get() != markerSoi)
            return false;
    }

    // Defaults for a picture without a JFIF header; such a header overwrites them below.
    info.jfifXDensity = 300;
    info.jfifYDensity = 300;
    info.jfifResolutionUnits = 1;
    info.orientation = 0;

    // Takes one marker segment per round. The loop ends at the start of scan, behind which
    // compressed data without segment lengths begins, or at the first error.
    for (;;)
    {
        // The marker: the first byte other than 0xFF that follows a 0xFF.
        int marker = 0;
        int previous = 0;
        int count = 0;
        // `count` is the number of bytes in front of the marker code: FF E1 ends with 1, and FF FF
        // E1 with 2, one of them padding. Stray bytes other than FF are passed over as well, until
        // an FF comes.
        for (;; ++count)
        {
            marker = in.get();
            if (marker == EOF)
                return false; // unexpected end of file: stop with what was read
            if (marker != 0xFF && previous == 0xFF)
                break;
            previous = marker;
        }

        if (count > 10)
            reportExifNonFatal ("Extraneous %d padding bytes before section %02X", count - 1, marker);

        // The end of image has no length field.
        if (marker == markerEoi)
        {
            message ("No image in jpeg!\n");
            return false;
        }

        const int lh = in.get();
        const int ll = in.get();
        if (lh == EOF || ll == EOF)
            return false;

        // The length counts its own two bytes but not the marker, so 2 means an empty segment and
        // less is impossible.
        const unsigned int itemLength = ((unsigned int) lh << 8) | (unsigned int) ll;
        if (itemLength < 2)
            return false; // invalid marker

        SxJpegSection section;
        section.type = marker;
        section.size = itemLength;
        // The stored data begins with the length field. The parsers therefore find the content at
        // index 2, and writeJpegFile can put the bytes out unchanged.
        section.data.resize (itemLength);
        section.data[0] = (uint8_t) lh;
        section.data[1] = (uint8_t) ll;

        if (! in.read (section.data.data() + 2, itemLength - 2))
            return false; // premature end of file

        uint8_t* data = section.data.data();
        // Decides whether the section joins the list after the switch; cases that have used up a
        // section, or whose kind `mode` does not ask for, clear it.
        bool keep = true;
        bool finished = false;
        bool result = true;

        switch (marker)
        {
            case markerSos:
                // Added here rather than after the switch, because the image data must follow its
                // start of scan in the list, an order that writeJpegFile checks. The section has
                // been moved from by then, which is why `keep` is cleared.
                if (list != nullptr)
                    list->push_back (std::move (section));
                keep = false;
                if ((mode & jpegReadImage) != 0 && list != nullptr)
                {
                    // The rest of the file, its end marker included, becomes one section that has
                    // no length field. Without jpegReadImage it stays unread and the list ends
                    // with the start of scan.
                    SxJpegSection image;
                    image.type = jpegSectionImageData;
                    if (! in.readRest (image.data))
                        return false; // could not read the rest of the image
                    image.size = (unsigned int) std::min<uint64_t> (image.data.size(), 0xFFFFFFFF);
                    list->push_back (std::move (image));
                }
                finished = true;
                break;

            case markerDqt:
                processQuantTables (info, data, itemLength);
                break;

            case markerCom:
                if ((mode & jpegReadMetadata) != 0 && ! haveComment)
                {
                    processCommentSection (info, data, itemLength);
                    haveComment = true;
                }
                else
                {
                    keep = false;
                }
                break;

            case markerApp0:
                if (itemLength < 7 || std::memcmp (data + 2, "JFIF\0", 5) != 0)
                    message ("Header missing JFIF marker\n");
                // Counted from the length field, the name is at 2 to 6, the version at 7 and 8,
                // the unit at 9 and the two big-endian densities at 10 to 13. 16 is the length of
                // a header that carries no thumbnail.
                if (itemLength >= 16)
                {
                    info.jfifPresent = true;
                    info.jfifResolutionUnits = data[9];
                    info.jfifXDensity = (uint16_t) ((data[10] << 8) | data[11]);
                    info.jfifYDensity = (uint16_t) ((data[12] << 8) | data[13]);
                }
                else
                {
                    message ("Jfif header too short\n");
                }
                // The values are in `info` now and the section itself is dropped, so writeJpegFile
                // puts out no such header unless one is added with createJpegSection.
                keep = false;
                break;

            case markerApp1:
                keep = false;
                if ((mode & jpegReadMetadata) != 0)
                {
                    if (itemLength >= 6 && std::memcmp (data + 2, "Exif", 4) == 0)
                    {
                        // The first EXIF section is the picture's, as every
                        // viewer takes it; a later one is kept as it is.
                        if (! haveExif)
                            processExifSection (info, data, itemLength);
                        haveExif = true;
                        keep = true;
                    }
                    else if (itemLength >= 7 && std::memcmp (data + 2, "http", 4) == 0 && data[6] == ':')
                    {
                        // XMP shares its marker with EXIF. A type of its own lets findJpegSection
                        // tell the two apart, and writeJpegFile turns it back into APP1.
                        section.type = jpegSectionXmp;
                        keep = true;
                    }
                }
                break;

            case markerApp13:
                keep = (mode & jpegReadMetadata) != 0;
                break;

            default:
                if (marker >= markerSof0 && marker <= markerSof15 && marker != markerDht && marker != markerJpg
                    && marker != markerDac)
                {
                    if (itemLength >= 8)
                    {
                        // Behind the length come the sample precision, height, width and number of
                        // components: 00 11 08 0B B8 0F A0 03 means 3000 high, 4000 wide and in
                        // colour.
                        info.height = (data[3] << 8) | data[4];
                        info.width = (data[5] << 8) | data[6];
                        info.isColour = data[7] == 3;
                    }
                    info.process = marker;
                }
                break;
        }

        if (keep && list != nullptr)
            list->push_back (std::move (section));

        if (finished)
            return result;
    }
}

} // namespace

// Appends to the list as it finds it, so a caller starting on another picture empties the list
// first. The file has to stand at its beginning and stays open. A false result leaves the sections
// read so far in place.
bool readJpegSections (std::FILE* file, int mode)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    FileSource in { file };
    return readSections (in, mode, sxJpegImageInfo, &sections());
}

SxExifInfo readExifInfo (const void* data, size_t size)
{
    SxExifInfo result;
    if (data == nullptr || size == 0)
        return result;

    // Everything this read finds stays here: no shared state, no lock. What
    // it says goes to the decoder messages of the caller's thread as one
    // message at most, however many times damaged sections make it speak.
    // No section is kept: a photo's may add up to the size of its file.
    SxJpegImageInfo info {};
    MemorySource in { static_cast<const uint8_t*> (data), size };
    KeptMessages messages;
    // `messages` lives in this call, so the former pointer has to be put back before the return;
    // otherwise later messages on this thread would be written to a dead variable.
    auto* const outerMessages = std::exchange (keptMessages, &messages);
    // With no list the image data is not loaded and a section is freed once it is parsed. A false
    // result still leaves what was found in `info`, which is copied below either way.
    result.isJpeg = readSections (in, jpegReadMetadata, info, nullptr);
    keptMessages = outerMessages;
    if (messages.count > 0)
    {
        // trim takes off the line feed that some of the texts end with. Five messages come out as
        // the first one followed by "(and 4 more)".
        auto text = "metadata: " + makeStringFromUtf8 (messages.first.data(), messages.first.size()).trim();
        if (messages.count > 1)
            text << " (and " << (messages.count - 1) << " more)";
        SxDecoderMessages::add (text, false);
    }
    result.orientation = info.orientation;
    result.xResolution = info.xResolution;
    result.yResolution = info.yResolution;
    result.resolutionUnit = info.resolutionUnit;
    return result;
}

// Reads a bare EXIF block by wrapping it as a tiny JPEG, so that one parser serves both forms. A
// leading "Exif" header of six bytes is taken off first, as the wrapper writes its own. An empty
// or oversized block gives the default result.
SxExifInfo readExifBlockInfo (const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*> (data);
    if (bytes == nullptr)
        return {};
    if (size >= 6 && std::memcmp (bytes, "Exif\0\0", 6) == 0)
    {
        bytes += 6;
        size -= 6;
    }
    // Read as the APP1 segment of a JPEG whose scan follows at once.
    constexpr size_t maxBlock = 65535 - 2 - 6;
    // The length field reaches 65535, of which it takes 2 bytes itself and the "Exif" header 6, so
    // 65527 are left for the block.
    if (size == 0 || size > maxBlock)
        return {};
    std::vector<uint8_t> jpeg;
    jpeg.reserve (size + 16);
    // A block of 1000 bytes gives 1008, written as 03 F0.
    const auto length = size + 2 + 6;
    jpeg.insert (jpeg.end(), { 0xFF, 0xD8, 0xFF, 0xE1, (uint8_t) (length >> 8), (uint8_t) length, 'E', 'x', 'i', 'f', 0, 0 });
    jpeg.insert (jpeg.end(), bytes, bytes + size);
    // An empty start of scan, at which readSections ends with success. No image data has to
    // follow, since readExifInfo does not ask for it.
    jpeg.insert (jpeg.end(), { 0xFF, 0xDA, 0x00, 0x02 });
    return readExifInfo (jpeg.data(), jpeg.size());
}

// A photo's file is held to the limit every picture reader keeps.
constexpr juce::int64 maxJpegFileBytes = SxImageFormats::maxFileBytes;

// Returns 1 or 0. With jpegReadAny in `mode`, a file that cannot be read as JPEG still gives 1 and
// keeps what was found; without it such a file gives 0 and both stores are cleared. A file that
// cannot be opened gives 0 in either case.
int readJpegFile (const char* path, int mode)
{
    const juce::ScopedLock lock (getJpegReaderLock());

    std::memset (&sxJpegImageInfo, 0, sizeof (sxJpegImageInfo));

    juce::String error;
    // juce::File expects absolute paths. getChildFile resolves a relative path against the working
    // directory and takes an absolute one as it is.
    std::FILE* file = sxOpenRegularFile (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path)),
                                           maxJpegFileBytes, error);
    if (file == nullptr)
    {
        message ("can't open '%s'\n", path);
        return 0;
    }

    int result = 1;
    if (! readJpegSections (file, mode))
    {
        if ((mode & jpegReadAny) == 0)
        {
            message ("Not JPEG: %s\n", path);
            result = 0;
        }
    }

    std::fclose (file);

    if (result == 0)
        discardJpegData();

    return result;
}

// ------------------------------------------------------------------------------
// Editing, writing and listing

namespace
{
// The length field has 16 bits and counts itself, which leaves 65533 bytes for the content.
constexpr uint64_t maxSectionLength = 0xFFFF;

// The kept EXIF section (an APP1 section that starts with "Exif" and holds at
// least a TIFF header), or null.
SxJpegSection* exifSection()
{
    for (auto& s : sections())
        if (s.type == markerApp1 && s.data.size() >= 16 && std::memcmp (s.data.data() + 2, "Exif\0\0", 6) == 0)
            return &s;
    return nullptr;
}

// The order of the EXIF section last parsed. Edits have to use it, or a changed value would read
// differently from the rest of the block.
ByteOrder exifOrder()
{
    ByteOrder order;
    order.motorola = sxJpegImageInfo.exifBigEndian;
    return order;
}

// Writes the length field of a section from the size of its data.
void updateSectionLength (SxJpegSection& s)
{
    // The first two bytes of the data are the length field, so the data must hold at least 2 and
    // at most maxSectionLength bytes.
    s.size = (unsigned int) s.data.size();
    s.data[0] = (uint8_t) (s.size >> 8);
    s.data[1] = (uint8_t) s.size;
}

// What a decoder needs to show the picture. The range test also takes in markerDht and markerDac,
// which lie between the frame headers.
bool isCodingSection (int type)
{
    return (type >= markerSof0 && type <= markerSof15) || type == markerSos || type == markerDqt || type == 0xDD
           || type == jpegSectionImageData;
}

// markerApp0 belongs to neither group: removeUnknownJpegSections keeps it by naming it, and
// keepJpegMetadataSections drops it.
bool isMetadataSection (int type)
{
    return type == markerApp1 || type == jpegSectionXmp || type == markerCom || type == markerApp13;
}

// Builds a little-endian EXIF block.
struct ExifBuilder
{
    // The finished block starts with "Exif" and two zeros, so a TIFF offset n is at index n + 6
    // here.
    std::vector<uint8_t> bytes;

    void put16 (uint32_t v)
    {
        bytes.push_back ((uint8_t) v);
        bytes.push_back ((uint8_t) (v >> 8));
    }
    void put32 (uint32_t v)
    {
        put16 (v & 0xFFFF);
        put16 (v >> 16);
    }
    void text (const char* t, size_t n) { bytes.insert (bytes.end(), t, t + n); }
    // Makes the twelve bytes that readEntry takes apart. `value` has to be an offset from the TIFF
    // header when the value takes more than four bytes.
    void entry (int tag, int format, uint32_t count, uint32_t value)
    {
        put16 ((uint32_t) tag);
        put16 ((uint32_t) format);
        put32 (count);
        put32 (value);
    }
};

// remove_if moves the kept sections forward in their order and erase drops the rest, so pointers
// to sections are invalid afterwards. Callers hold the lock. Returns how many sections went.
template <typename Predicate>
int removeSectionsWhere (Predicate shouldRemove)
{
    auto& list = sections();
    const auto before = list.size();
    list.erase (std::remove_if (list.begin(), list.end(), shouldRemove), list.end());
    return (int) (before - list.size());
}

// fprintf to `out`, or nothing when it is null.
#if defined(__GNUC__)
__attribute__ ((format (printf, 2, 3)))
#endif
void listLine (std::FILE* out, const char* format, ...)
{
    if (out == nullptr)
        return;
    va_list args;
    va_start (args, format);
    std::vfprintf (out, format, args);
    va_end (args);
}

// Writes `length` bytes of a value, with control bytes as '?'.
void listText (std::FILE* out, const uint8_t* text, uint64_t length)
{
    if (out == nullptr)
        return;
    // Bytes of 128 and above pass unchanged, whatever encoding they belong to.
    for (uint64_t i = 0; i < length; ++i)
        std::fputc (text[i] >= 32 || text[i] == '\t' ? text[i] : '?', out);
}

// Covers datasets of IPTC record 2; for a number not listed the caller makes up a text from the
// numbers.
const char* iptcName (int dataset)
{
    switch (dataset)
    {
        case 5: return "Object Name";
        case 10: return "Urgency";
        case 15: return "Category";
        case 20: return "Supplemental Category";
        case 25: return "Keywords";
        case 40: return "Special Instructions";
        case 55: return "Date Created";
        case 60: return "Time Created";
        case 80: return "By-line";
        case 85: return "By-line Title";
        case 90: return "City";
        case 95: return "Province/State";
        case 101: return "Country";
        case 103: return "Transmission Reference";
        case 105: return "Headline";
        case 110: return "Credit";
        case 115: return "Source";
        case 116: return "Copyright Notice";
        case 120: return "Caption";
        case 122: return "Caption Writer";
        default: return nullptr;
    }
}

// Lists the IPTC records in data[start, end); false when one runs past the end.
bool listIptcRecords (std::FILE* out, const uint8_t* data, uint64_t start, uint64_t end)
{
    // A record is the byte 1C, a record number, a dataset number, a big-endian length and the
    // text: 1C 02 69 00 05 and "Hello" list as Headline: Hello, as 0x69 is 105.
    uint64_t pos = start;
    while (pos < end)
    {
        if (data[pos] != 0x1C)
            return true; // padding after the records
        if (pos + 5 > end)
            return false;
        const int record = data[pos + 1];
        const int dataset = data[pos + 2];
        const uint64_t length = ((uint64_t) data[pos + 3] << 8) | data[pos + 4];
        pos += 5;
        if ((length & 0x8000) != 0 || pos + length > end)
            return false; // extended lengths are not used for text records

        // Other records, and dataset 0 of record 2, are passed over, but their lengths have been
        // checked all the same.
        if (record == 2 && dataset != 0)
        {
            char unknown[32];
            const char* name = iptcName (dataset);
            if (name == nullptr)
            {
                std::snprintf (unknown, sizeof (unknown), "IPTC tag %d:%d", record, dataset);
                name = unknown;
            }
            listLine (out, "%-22s: ", name);
            listText (out, data + pos, length);
            listLine (out, "\n");
        }
        pos += length;
    }
    return true;
}
} // namespace

// Reads dates such as 2004:07:15 10:20:30. Any single character may separate the date fields, and
// the seconds may be missing, so five numbers are enough. `result` is untouched when the function
// gives false.
bool parseExifDate (const char* text, std::tm& result)
{
    if (text == nullptr)
        return false;

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int n = std::sscanf (text, "%d%*c%d%*c%d%*c%d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    if (n < 5)
        return false;

    // Some cameras write month.day.year.
    if (text[0] != 0 && text[1] != 0 && text[2] == '.' && year <= 12 && day > 2000)
    {
        // 07.15.2004 has been read as year 7, month 15 and day 2004; moving the three round gives
        // 2004, 7 and 15.
        const int m = year;
        year = day;
        day = month;
        month = m;
    }

    // Second 60 is allowed for leap seconds, and day 31 is accepted in any month.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 60 || year < 0 || year > 9999)
        return false;

    result = {};
    // std::tm counts years from 1900 and months from 0, so July 2004 is stored as 104 and 6.
    result.tm_year = year - 1900;
    result.tm_mon = month - 1;
    result.tm_mday = day;
    result.tm_hour = hour;
    result.tm_min = minute;
    result.tm_sec = second;
    // The weekday is marked as not worked out, and the negative tm_isdst leaves it to mktime to
    // find out whether daylight saving time applies.
    result.tm_wday = -1;
    result.tm_isdst = -1;
    return true;
}

// Writes local time in the EXIF form of 19 characters, so `out` needs 20. strftime gives 0 when
// the text does not fit, and the buffer must not be used then.
bool formatExifDate (std::time_t time, char* out, size_t outSize)
{
    std::tm local {};
    if (out == nullptr || localtime_r (&time, &local) == nullptr)
        return false;
    return std::strftime (out, outSize, "%Y:%m:%d %H:%M:%S", &local) != 0;
}

// Writes four bytes in the order of the section last parsed; the caller provides the room.
void putExif32u (uint8_t* dest, uint32_t value)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    exifOrder().put32u (dest, value);
}

// Sets the recorded orientation values to 1, upright, in the section's bytes and returns how many
// were changed. The file on disk follows when writeJpegFile is called.
int clearJpegOrientation()
{
    const juce::ScopedLock lock (getJpegReaderLock());
    auto& info = sxJpegImageInfo;
    auto* exif = exifSection();
    if (exif == nullptr)
        return 0;

    uint8_t* base = exif->data.data() + 8;
    const uint64_t exifLength = exif->data.size() - 8;
    const ByteOrder order = exifOrder();
    int numSet = 0;

    for (int i = 0; i < std::min (info.numOrientations, 2); ++i)
    {
        const int format = info.orientationFormats[i];
        if (format < 1 || format > numFormats)
            continue;
        const uint64_t offset = info.orientationOffsets[i];
        // The offsets date from the read, and the section may have been shortened since, as by
        // replaceJpegThumbnail, so the range is tested again.
        if (offset + (uint64_t) bytesPerFormat[format] > exifLength)
            continue;

        uint8_t* value = base + offset;
        switch (format)
        {
            case fmtUByte:
            case fmtSByte:
                value[0] = 1;
                break;
            case fmtUShort:
            case fmtSShort:
                order.put16u (value, 1);
                break;
            case fmtULong:
            case fmtSLong:
                order.put32u (value, 1);
                break;
            case fmtURational:
            case fmtSRational:
                // A rational is set to 1/1.
                order.put32u (value, 1);
                order.put32u (value + 4, 1);
                break;
            default:
                continue; // text, undefined and floating-point values are left alone
        }
        ++numSet;
    }

    // The stored facts follow the bytes, and stay as they were when nothing could be written.
    if (numSet > 0)
        info.orientation = 1;
    return numSet;
}

// Puts a section in front of the others, so that it comes right after the start of image in a
// written file. Null means a type out of range or without content (start or end of image), more
// than 65533 bytes, or a size with no content. The list owns the result, and the insertion
// invalidates pointers handed out before.
SxJpegSection* createJpegSection (int type, const uint8_t* content, size_t contentSize)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    if (! ((type >= markerSof0 && type <= markerCom) || type == jpegSectionXmp) || type == markerSoi
        || type == markerEoi || (uint64_t) contentSize + 2 > maxSectionLength || (content == nullptr && contentSize != 0))
        return nullptr;

    SxJpegSection s;
    s.type = type;
    s.data.resize (contentSize + 2);
    if (contentSize != 0)
        std::memcpy (s.data.data() + 2, content, contentSize);
    updateSectionLength (s);

    auto& list = sections();
    return &*list.insert (list.begin(), std::move (s));
}

// Adds a minimal EXIF section that holds the date, then parses it, so that sxJpegImageInfo gets
// its offsets as if it had come from a file. Refuses when an EXIF section is already there or the
// date cannot be read.
bool createExifSection (const char* dateTime)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    std::tm unused {};
    if (exifSection() != nullptr || ! parseExifDate (dateTime, unused))
        return false;

    // Little-endian: IFD0 at 8 (DateTime, EXIF pointer), the EXIF directory at
    // 38 (DateTimeOriginal), then the two 20-byte dates at 56 and 76.
    ExifBuilder b;
    b.text ("Exif\0\0II", 8);
    b.put16 (0x2A);
    b.put32 (8);
    b.put16 (2);
    // The first directory takes 2 + 2 * 12 + 4 = 30 bytes, from 8 to 38, and the second 2 + 12 + 4
    // = 18, from 38 to 56. An added entry would shift these offsets by 12 bytes.
    b.entry (tagDateTime, fmtString, 20, 56);
    b.entry (tagExifOffset, fmtULong, 1, 38);
    b.put32 (0);
    b.put16 (1);
    b.entry (tagDateTimeOriginal, fmtString, 20, 76);
    b.put32 (0);
    for (int i = 0; i < 2; ++i)
    {
        // 19 characters and a zero make the 20 bytes the entries announce; a shorter date, such as
        // one without seconds, is filled up with zeros.
        char date[20] = {};
        std::strncpy (date, dateTime, 19);
        b.text (date, 20);
    }

    auto* s = createJpegSection (markerApp1, b.bytes.data(), b.bytes.size());
    if (s == nullptr)
        return false;

    auto& info = sxJpegImageInfo;
    // The walk appends to the date offsets, and its DateTime case keeps a text that already starts
    // with a digit, so both are cleared for the new section.
    info.numDateTimeTags = 0;
    info.dateTime[0] = 0;
    processExifSection (info, s->data.data(), s->size);
    return true;
}

// Removes the first match and leaves later ones of the same type. sxJpegImageInfo keeps its
// values, so they may describe a section that is gone.
bool removeJpegSection (int type)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    auto& list = sections();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->type == type)
        {
            list.erase (it);
            return true;
        }
    }
    return false;
}

// Keeps what the decoder needs, the metadata and markerApp0, and returns the number of sections
// dropped.
int removeUnknownJpegSections()
{
    const juce::ScopedLock lock (getJpegReaderLock());
    return removeSectionsWhere ([] (const SxJpegSection& s)
                                { return ! (isCodingSection (s.type) || isMetadataSection (s.type) || s.type == markerApp0); });
}

int keepJpegMetadataSections()
{
    const juce::ScopedLock lock (getJpegReaderLock());
    // The sections the picture needs always stay: without them a file written
    // back could not be decoded.
    return removeSectionsWhere ([] (const SxJpegSection& s)
                                { return ! (isCodingSection (s.type) || isMetadataSection (s.type)); });
}

// Writes the thumbnail's bytes just as they lie in the EXIF section. Gives false when there is
// none or when it no longer lies inside the section.
bool saveJpegThumbnail (const juce::File& target)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    const auto& info = sxJpegImageInfo;
    const auto* exif = exifSection();
    if (exif == nullptr || info.thumbnailOffset == 0 || info.thumbnailSize == 0)
        return false;

    const uint64_t exifLength = exif->data.size() - 8;
    if ((uint64_t) info.thumbnailOffset + info.thumbnailSize > exifLength)
        return false;

    return writeFileAtomically (target, exif->data.data() + 8 + info.thumbnailOffset, info.thumbnailSize);
}

// Cuts the EXIF section where the thumbnail starts, appends the bytes of `source` and rewrites the
// length entry. Whatever lies behind that start is lost, hence the test of thumbnailAtEnd. The
// checks all come before the first change, so a false result leaves the section as it was.
bool replaceJpegThumbnail (const juce::File& source)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    auto& info = sxJpegImageInfo;
    auto* exif = exifSection();
    if (exif == nullptr || info.thumbnailOffset == 0 || ! info.thumbnailAtEnd || info.thumbnailSizeOffset < 8)
        return false;

    const uint64_t exifLength = exif->data.size() - 8;
    const uint64_t thumbnailOffset = info.thumbnailOffset;
    const uint64_t sizeValue = (uint64_t) info.thumbnailSizeOffset;
    if (thumbnailOffset > exifLength || sizeValue + 4 > exifLength)
        return false;

    // The size value lies inside its 12-byte entry; check that the entry is
    // the thumbnail length with one short or long.
    const ByteOrder order = exifOrder();
    // Steps back over tag, format and count: a value at offset 50 belongs to the entry at 42. The
    // test against 8 above keeps this from reaching in front of the TIFF header.
    const uint8_t* entry = exif->data.data() + 8 + sizeValue - 8;
    const unsigned int format = order.get16u (entry + 2);
    if (order.get16u (entry) != tagThumbnailLength || order.get32u (entry + 4) != 1
        || (format != fmtUShort && format != fmtULong))
        return false;

    juce::MemoryBlock thumbnail;
    juce::String error;
    if (! sxReadRegularFile (source, (juce::int64) maxSectionLength, thumbnail, error))
        return false;

    const auto newSize = (juce::int64) thumbnail.getSize();
    // The whole section has to fit its 16-bit length: with the thumbnail at offset 1000, at most
    // 65535 - 1008 = 64527 bytes are possible.
    if (8 + thumbnailOffset + (uint64_t) newSize > maxSectionLength || (format == fmtUShort && newSize > 0xFFFF))
        return false;

    // Resizing and inserting may move the data, so `entry` must not be used from here on, and the
    // address of the length value is worked out afresh below.
    exif->data.resize ((size_t) (8 + thumbnailOffset));
    const auto* bytes = static_cast<const uint8_t*> (thumbnail.getData());
    exif->data.insert (exif->data.end(), bytes, bytes + thumbnail.getSize());
    updateSectionLength (*exif);

    uint8_t* value = exif->data.data() + 8 + sizeValue;
    if (format == fmtUShort)
        order.put16u (value, (uint32_t) newSize);
    else
        order.put32u (value, (uint32_t) newSize);

    info.thumbnailSize = (unsigned int) newSize;
    return true;
}

// Rebuilds the file from the list: the start of image, the sections in list order with their
// markers, and the image data last.
bool writeJpegFile (const juce::File& target)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    const auto& list = sections();

    // The image data must have been read, after its start of scan.
    if (list.size() < 2 || list.back().type != jpegSectionImageData || list[list.size() - 2].type != markerSos)
        return false;

    // Checks the sections in front of the image data before anything is written. A length field
    // must match its data, because a decoder uses it to find the next marker.
    for (size_t i = 0; i + 1 < list.size(); ++i)
    {
        const auto& s = list[i];
        if (s.type == jpegSectionImageData || s.data.size() < 2 || s.data.size() > maxSectionLength
            || ((size_t) (s.data[0] << 8) | s.data[1]) != s.data.size())
            return false;
    }

    return writeFileAtomically (target,
                                [&list] (juce::OutputStream& out)
                                {
                                    // Once a write fails, `ok` stays false and the && skips the
                                    // writes that follow.
                                    bool ok = out.writeByte ((char) 0xFF) && out.writeByte ((char) markerSoi);
                                    for (const auto& s : list)
                                    {
                                        if (s.type != jpegSectionImageData)
                                        {
                                            const int marker = s.type == jpegSectionXmp ? markerApp1 : s.type;
                                            ok = ok && out.writeByte ((char) 0xFF) && out.writeByte ((char) marker);
                                        }
                                        // The data carries its own length field; the image data
                                        // goes out with neither marker nor length.
                                        ok = ok && out.write (s.data.data(), s.data.size());
                                    }
                                    return ok;
                                });
}

// Prints the facts of the last read, as one line or as a list. Where a line is conditional, 0 or
// an empty text means that the picture did not give the value.
void listJpegImageInfo (std::FILE* out, bool oneLine)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    if (out == nullptr)
        return;
    const auto& info = sxJpegImageInfo;

    if (oneLine)
    {
        listLine (out, "%s", info.dateTime[0] != 0 ? info.dateTime : "-");
        if (info.cameraMake[0] != 0 || info.cameraModel[0] != 0)
            listLine (out, "  %s %s", info.cameraMake, info.cameraModel);
        listLine (out, "  %dx%d", info.width, info.height);
        // Below half a second the time is shown as a fraction: 0.004 prints as 1/250s, and 2
        // prints as 2.0s.
        if (info.exposureTime > 0)
            listLine (out, info.exposureTime < 0.5f ? "  1/%.0fs" : "  %.1fs",
                      info.exposureTime < 0.5f ? 1.0 / info.exposureTime : (double) info.exposureTime);
        if (info.apertureFNumber > 0)
            listLine (out, "  f/%.1f", (double) info.apertureFNumber);
        if (info.focalLength > 0)
            listLine (out, "  %.0fmm", (double) info.focalLength);
        if (info.isoEquivalent > 0)
            listLine (out, "  ISO%d", info.isoEquivalent);
        listLine (out, "\n");
        return;
    }

    auto text = [out] (const char* name, const char* value)
    {
        if (value[0] != 0)
            listLine (out, "%-15s: %s\n", name, value);
    };
    auto number = [out] (const char* name, int value)
    {
        if (value != 0)
            listLine (out, "%-15s: %d\n", name, value);
    };

    text ("Camera make", info.cameraMake);
    text ("Camera model", info.cameraModel);
    text ("Date/Time", info.dateTime);
    listLine (out, "%-15s: %d x %d\n", "Resolution", info.width, info.height);
    listLine (out, "%-15s: %s\n", "Colour", info.isColour ? "yes" : "no");
    if (info.process != 0)
        listLine (out, "%-15s: %02X\n", "JPEG process", info.process);
    number ("Orientation", info.orientation);
    if (info.xResolution > 0)
        listLine (out, "%-15s: %.0f x %.0f (unit %d)\n", "Pixel density", (double) info.xResolution,
                  (double) info.yResolution, info.resolutionUnit);
    if (info.jfifPresent)
        listLine (out, "%-15s: %u x %u (unit %u)\n", "JFIF density", info.jfifXDensity, info.jfifYDensity,
                  info.jfifResolutionUnits);
    // Bit 0 tells whether the flash fired. The other bits carry further details, so the whole
    // number is printed too: 16 reads as did not fire (16).
    if (info.flashUsed != 0)
        listLine (out, "%-15s: %s (%d)\n", "Flash", (info.flashUsed & 1) != 0 ? "fired" : "did not fire", info.flashUsed);
    if (info.focalLength > 0)
        listLine (out, "%-15s: %.1fmm\n", "Focal length", (double) info.focalLength);
    number ("35mm equivalent", info.focalLength35mmEquiv);
    if (info.ccdWidth > 0)
        listLine (out, "%-15s: %.2fmm\n", "CCD width", (double) info.ccdWidth);
    if (info.exposureTime > 0)
        listLine (out, "%-15s: %.4f s\n", "Exposure time", (double) info.exposureTime);
    if (info.apertureFNumber > 0)
        listLine (out, "%-15s: f/%.1f\n", "Aperture", (double) info.apertureFNumber);
    if (info.distance < 0)
        listLine (out, "%-15s: infinity\n", "Focus distance");
    else if (info.distance > 0)
        listLine (out, "%-15s: %.2fm\n", "Focus distance", (double) info.distance);
    number ("ISO equivalent", info.isoEquivalent);
    if (info.exposureBias != 0)
        listLine (out, "%-15s: %.2f\n", "Exposure bias", (double) info.exposureBias);
    // Ratios of 0 and 1 both mean that no digital zoom was used.
    if (info.digitalZoomRatio > 1)
        listLine (out, "%-15s: %.3f\n", "Digital zoom", (double) info.digitalZoomRatio);
    number ("White balance", info.whiteBalance);
    number ("Light source", info.lightSource);
    number ("Metering mode", info.meteringMode);
    number ("Exposure prog.", info.exposureProgram);
    number ("Exposure mode", info.exposureMode);
    number ("Focus range", info.distanceRange);
    number ("JPEG quality", info.qualityGuess);
    if (info.gpsInfoPresent)
    {
        text ("GPS latitude", info.gpsLat);
        text ("GPS longitude", info.gpsLong);
        text ("GPS altitude", info.gpsAlt);
    }
    if (info.thumbnailSize != 0)
        listLine (out, "%-15s: %u bytes\n", "Thumbnail", info.thumbnailSize);

    if (info.commentWidecharChars > 0)
    {
        // Two bytes per character, little-endian; characters past ASCII as '?'.
        listLine (out, "%-15s: ", "Comment");
        // 1000 pairs are the 2000 bytes that the walk stores at most.
        const int n = std::min (info.commentWidecharChars, 1000);
        for (int i = 0; i < n; ++i)
        {
            const uint8_t lo = (uint8_t) info.comments[2 * i], hi = (uint8_t) info.comments[2 * i + 1];
            // A pair of zeros ends the text ahead of the count.
            if (lo == 0 && hi == 0)
                break;
            listText (out, hi == 0 && lo < 128 ? &lo : reinterpret_cast<const uint8_t*> ("?"), 1);
        }
        listLine (out, "\n");
    }
    else if (info.comments[0] != 0)
    {
        listLine (out, "%-15s: ", "Comment");
        listText (out, reinterpret_cast<const uint8_t*> (info.comments), strnlen (info.comments, sizeof (info.comments)));
        listLine (out, "\n");
    }
}

// Walks the resource blocks of the first APP13 section and lists the IPTC records in blocks of
// type 0x0404. A block is "8BIM", a 16-bit type, a padded name, a 32-bit size and padded data.
// False means no such section or a damaged one, though lines printed before the damage stay. With
// a null `out` it just checks.
bool listJpegIptcSection (std::FILE* out)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    const auto* iptc = findJpegSection (markerApp13);
    if (iptc == nullptr)
        return false;

    const uint8_t* data = iptc->data.data();
    const uint64_t size = iptc->data.size();
    static constexpr char header[] = "Photoshop 3.0"; // with its zero byte: 14 bytes
    if (size < 2 + sizeof (header) || std::memcmp (data + 2, header, sizeof (header)) != 0)
        return false;

    const ByteOrder bigEndian { true }; // resource blocks are big-endian
    uint64_t pos = 2 + sizeof (header);
    while (pos + 4 <= size && std::memcmp (data + pos, "8BIM", 4) == 0)
    {
        pos += 4;
        if (pos + 3 > size)
            return false;
        const unsigned int type = bigEndian.get16u (data + pos);
        pos += 2;
        // A Pascal name, padded to an even length with its length byte.
        const uint64_t nameLength = data[pos];
        // Rounds the name and its length byte up to an even number: length 0 takes 2 bytes, 3
        // takes 4 and 4 takes 6.
        pos += (nameLength + 2) & ~(uint64_t) 1;
        if (pos + 4 > size)
            return false;
        const uint64_t blockSize = bigEndian.get32u (data + pos);
        pos += 4;
        if (pos + blockSize > size)
            return false;

        if (type == 0x0404 && ! listIptcRecords (out, data, pos, pos + blockSize))
            return false;

        // An odd size is followed by a padding byte, so 5 advances by 6. When the last block lacks
        // that byte, pos ends one past the end, which stops both loops.
        pos += (blockSize + 1) & ~(uint64_t) 1;
    }

    // Only zero padding may follow the last block.
    for (; pos < size; ++pos)
        if (data[pos] != 0)
            return false;
    return true;
}

// Renames the files of the folder that share the base name, so that a photo and its companions
// stay together: a.jpg and a.txt become b.jpg and b.txt. Names with a path separator are refused,
// as they would move the files elsewhere.
bool renameFilesWithBaseName (const juce::File& file, const juce::String& newBaseName)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    if (newBaseName.isEmpty() || newBaseName.containsAnyOf ("/\\") || newBaseName == "." || newBaseName == "..")
        return false;

    const auto folder = file.getParentDirectory();
    const auto baseName = file.getFileNameWithoutExtension();

    juce::Array<juce::File> matching;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        if (f.getFileNameWithoutExtension() == baseName)
            matching.add (f);

    if (matching.isEmpty())
        return false;

    // The targets are all tested ahead of the first move, so a clash leaves every file under its
    // old name.
    for (const auto& f : matching)
        if (folder.getChildFile (newBaseName + f.getFileExtension()).exists())
            return false;

    bool allRenamed = true;
    // moveFileTo stands to the left of the &&, so the remaining files are still moved after one
    // has failed. Files already moved are not moved back.
    for (const auto& f : matching)
        allRenamed = f.moveFileTo (folder.getChildFile (newBaseName + f.getFileExtension())) && allRenamed;
    return allRenamed;
}

// Creates the folder that is to hold the file, with any missing parents. The last part of the path
// is taken as the file's name and is not created. Relative paths are refused, since juce::File
// expects absolute ones.
bool createFoldersForPath (const juce::String& filePath)
{
    const juce::ScopedLock lock (getJpegReaderLock());
    if (! juce::File::isAbsolutePath (filePath))
        return false;
    return juce::File (filePath).getParentDirectory().createDirectory().wasOk();
}
