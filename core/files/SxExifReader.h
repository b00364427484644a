#pragma once

// Reader for the header sections of a JPEG file and the EXIF data inside its
// APP1 section.
//
// Opening a photo needs only what readExifInfo returns: it reads bytes
// already in memory and keeps nothing between calls, so any thread may call
// it at any time.
//
// The section editor below (list, edit and write a JPEG's sections) works on
// one program-wide record, sxJpegImageInfo, and one program-wide list of kept
// sections. Every editor entry point takes getJpegReaderLock(), and a caller
// that reads fields after a read holds the same lock across resetJpegState(),
// readJpegFile() and its reads:
//
//     const juce::ScopedLock lock (getJpegReaderLock());
//     resetJpegState();
//     readJpegFile (path, jpegReadMetadata | jpegReadAny);
//     const int orientation = sxJpegImageInfo.orientation;
//
// The editor's diagnostics go to standard error: non-fatal errors as
// "\nNonfatal Error : <message>\n", plus the few fixed messages below.
// readExifInfo writes nothing there (see below).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

// Read modes (a bit set).
enum : int
{
    jpegReadMetadata = 1, // interpret and keep EXIF, XMP, IPTC and comment sections
    jpegReadImage = 2,    // also keep the compressed data after the start of scan
    jpegReadAny = 4       // a file without EXIF, or not a JPEG at all, still counts as read
};

// Section types besides the marker bytes 0xC0 to 0xFE.
enum : int
{
    jpegSectionXmp = 0x10E1,
    jpegSectionImageData = 0x123
};

struct SxJpegSection
{
    std::vector<uint8_t> data; // starts with the two length bytes
    int type = 0;
    unsigned int size = 0;     // the section's length field
};

struct SxJpegImageInfo
{
    // JFIF
    bool jfifPresent;
    uint8_t jfifResolutionUnits;
    uint16_t jfifXDensity;
    uint16_t jfifYDensity;

    // Frame
    int width;
    int height;
    bool isColour;
    int process;

    int orientation; // 0 = none, 1 to 8 as in EXIF

    // First directory only
    float xResolution;
    float yResolution;
    int resolutionUnit;

    char cameraMake[32];
    char cameraModel[40];
    char dateTime[20];
    int numDateTimeTags;
    unsigned int dateTimeOffsets[10];

    // Where the first two orientation values lie in the EXIF data, and their
    // TIFF number types.
    int numOrientations;
    unsigned int orientationOffsets[2];
    int orientationFormats[2];
    bool exifBigEndian; // byte order of the EXIF data ("MM")

    float exposureTime;
    float apertureFNumber;
    float focalLength;
    int focalLength35mmEquiv;
    float distance; // -1 = infinity
    float ccdWidth;
    float exposureBias;
    float digitalZoomRatio;
    int flashUsed;
    int whiteBalance;
    int meteringMode;
    int exposureProgram;
    int exposureMode;
    int isoEquivalent;
    int lightSource;
    int distanceRange;

    char comments[2001];
    int commentWidecharChars;

    unsigned int thumbnailOffset;
    unsigned int thumbnailSize;
    unsigned int largestExifOffset;
    bool thumbnailAtEnd;
    int thumbnailSizeOffset;

    bool gpsInfoPresent;
    char gpsLat[32];
    char gpsLong[32];
    char gpsAlt[20];

    int qualityGuess;
};

// What the header sections of a JPEG say about showing its picture.
struct SxExifInfo
{
    bool isJpeg = false;   // the sections up to the start of scan were read
    int orientation = 0;   // 0 = none, 1 to 8 as in EXIF
    float xResolution = 0.0f, yResolution = 0.0f; // IFD0's; 0 when not given
    int resolutionUnit = 0;
};

// Reads the sections and EXIF data of a whole file's bytes, as readJpegFile
// does with jpegReadMetadata | jpegReadAny (of several EXIF sections, the
// first is read, as viewers take it): anything that is not a JPEG, or a
// JPEG cut short, gives what was read before it stopped (nothing for
// non-JPEG data). What the reader says about the data goes to the decoder
// messages of the calling thread (SxDecoderMessages, as not damaging the
// picture), as one message: "metadata: " and the first thing it said, with
// " (and N more)" when it said more; nothing goes to the message stream.
SxExifInfo readExifInfo (const void* data, size_t size);

// The same of an EXIF block on its own, its TIFF header first, as a PNG's
// eXIf chunk holds it (one that starts "Exif" and two zero bytes, as a
// JPEG's APP1 payload does, is taken too). isJpeg tells whether the block
// was read; a block longer than a JPEG segment takes (65,527 bytes) is not.
SxExifInfo readExifBlockInfo (const void* data, size_t size);

// The program-wide record, valid after readJpegFile (under the lock).
extern SxJpegImageInfo sxJpegImageInfo;

// The lock that guards the record and the section list (recursive).
juce::CriticalSection& getJpegReaderLock();

// Makes the section list ready and forgets the sections of the last read.
void resetJpegState();

// Reads the sections and metadata of the file at `path` (UTF-8). 1 when read;
// 0 when the file cannot be opened or, without jpegReadAny, is not a JPEG.
int readJpegFile (const char* path, int mode);

// Reads the sections of an open file from its current position (the start of
// the file). True when the sections up to the start of scan were read.
bool readJpegSections (std::FILE* file, int mode);

// Frees every kept section, clears the record and forgets the sections.
void discardJpegData();

// Where the reader's messages go (standard error unless changed; null
// silences them). Returns the previous stream.
std::FILE* setJpegReaderMessageStream (std::FILE* stream);

// The sections of the last read, in file order (under the lock).
const std::vector<SxJpegSection>& getJpegSections();

// The first kept section of the given type, or null.
const SxJpegSection* findJpegSection (int type);

// ------------------------------------------------------------------------------
// Editing, writing and listing. Every offset and length is checked against the
// section it points into; damaged data gives a failure result.

// Parses an EXIF date text ("YYYY:MM:DD HH:MM:SS"; any single character may
// separate the date from the time and the date fields from each other, and the
// seconds may be missing) into a calendar time (tm_isdst = -1). A text with a
// dot as its third character, a first number of at most 12 and a third above
// 2000 is read as month.day.year. False when it is not such a date.
bool parseExifDate (const char* text, std::tm& result);

// Writes `time` (local time) as "%Y:%m:%d %H:%M:%S" into `out`; false when
// `outSize` is too small (20 bytes are needed).
bool formatExifDate (std::time_t time, char* out, size_t outSize);

// Stores a 32-bit number at `dest` in the byte order of the EXIF data read.
void putExif32u (uint8_t* dest, uint32_t value);

// Sets the orientation values inside the kept EXIF data back to 1 (and the
// record's orientation with them). Returns how many values were set.
int clearJpegOrientation();

// Puts a minimal EXIF section (an IFD0 with the date and time, an EXIF
// directory with the original date) at the front of the section list and
// reads it into the record. `dateTime` must be a date parseExifDate accepts;
// false when it is not, or when an EXIF section is already kept.
bool createExifSection (const char* dateTime);

// A new section of `type` whose content (after the two length bytes) is
// `content`, put at the front of the section list. Null when the content
// does not fit a section or the type is not a marker or XMP.
SxJpegSection* createJpegSection (int type, const uint8_t* content, size_t contentSize);

// Removes the first kept section of `type`; false when there is none.
bool removeJpegSection (int type);

// Removes every section that is not of a known kind (the frame, tables,
// restart interval, scan and image data, JFIF, EXIF, XMP, IPTC and comment
// sections). Returns how many were removed.
int removeUnknownJpegSections();

// Keeps only the EXIF, XMP, comment and IPTC sections besides the ones the
// picture needs to decode (frame, tables, restart interval, scan and image
// data). Returns how many were removed.
int keepJpegMetadataSections();

// Writes the EXIF thumbnail to `target` (replacing it atomically); false when
// there is none or it does not lie inside the EXIF data.
bool saveJpegThumbnail (const juce::File& target);

// Replaces the EXIF thumbnail by the content of `source` and updates the
// thumbnail-size value. Only a thumbnail at the end of the EXIF data, whose
// size value is a single short or long, can be replaced, and the section must
// stay within 65535 bytes.
bool replaceJpegThumbnail (const juce::File& source);

// Writes the start of image, the kept sections and the image data (read with
// jpegReadImage) to `target`, replacing it atomically: a failed write leaves
// the previous file as it was.
bool writeJpegFile (const juce::File& target);

// Lists the record on `out` (nothing when null): every known field, or one line.
void listJpegImageInfo (std::FILE* out, bool oneLine);

// Lists the IPTC records of the kept APP13 section ("Photoshop 3.0", then
// "8BIM" resource blocks) on `out` (nothing when null). False when there is
// no such section or it is damaged (what came before the damage is listed).
bool listJpegIptcSection (std::FILE* out);

// Renames every file in the folder of `file` whose name without extension is
// that of `file` to `newBaseName` plus its own extension. Nothing is renamed
// when the new name is not a plain file name or one of the new names is taken.
bool renameFilesWithBaseName (const juce::File& file, const juce::String& newBaseName);

// Creates the folders leading to the file at `filePath` (an absolute path).
bool createFoldersForPath (const juce::String& filePath);
