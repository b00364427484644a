#pragma once

// Reader for the header sections of a JPEG file and the EXIF data inside its
// APP1 section. It keeps what it read in one program-wide record,
// sxJpegImageInfo, and one program-wide list of kept sections.
//
// The state is shared by the whole program; every entry point takes
// getJpegReaderLock(), and a caller that reads fields after a read holds the
// same lock across resetJpegState(), readJpegFile() and its reads:
//
//     const juce::ScopedLock lock (getJpegReaderLock());
//     resetJpegState();
//     readJpegFile (path, jpegReadMetadata | jpegReadAny);
//     const int orientation = sxJpegImageInfo.orientation;
//
// Diagnostics go to standard error: non-fatal errors as
// "\nNonfatal Error : <message>\n", plus the few fixed messages below.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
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
