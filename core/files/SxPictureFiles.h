#pragma once

// Opening a photo with what the program keeps of its file (resolution and
// JPEG metadata segments), and writing a finished picture as JPEG, PNG or
// TIFF by the target's extension. Every save writes a temporary file beside
// the target and renames it over the target, so a failed save leaves the
// previous file as it was.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

// The parked picture file stores its width and height as 16-bit numbers:
// larger pictures are refused on opening and on saving.
constexpr int sxMaxPictureSide = 32767;

struct SxOpenedPicture
{
    SxRef<SxImageRgbaBytes> picture;
    float resolutionX = 72.0f, resolutionY = 72.0f;

    // "resX", "resY" and for JPEG files "markerCount", "Marker<i>",
    // "MarkerData<i>" in the form the JPEG writer takes back.
    juce::NamedValueSet metadata;

    // Why nothing was read: one line for the user.
    juce::String error;

    // What the decoder said while reading, in its own words (a file that
    // is read whole may still make it say something: bytes that belong to
    // nothing, a missing end marker, a bad checksum of a chunk it does not
    // need, a directory out of order), and the first of those that says
    // pixels would be guessed (a scan or its data cut short, rows a decoder
    // fills in; empty when none did). A picture with damage is not read.
    juce::StringArray decoderMessages;
    juce::String damage;
};

// Reads a photo by what its first bytes are, whatever its name: TIFF through
// libtiff (upright by its Orientation tag, resolution from its tags), every
// other file through the default formats; a JPEG is turned upright by its
// (first) EXIF orientation and takes the EXIF resolution, and a PNG by the
// orientation of its (first) EXIF block, its eXIf chunk.
// False (with `error` set) when the file cannot be read or is too large
// (a file larger than SxImageFormats::maxFileBytes is not read at all), or
// when its decoder would guess pixels ("cannot read PATH: damaged data: "
// and what it said); when the decoder said why, the error carries its
// reason. Whatever else it said stays in `decoderMessages`. The file is
// opened and read once, as far as its picture needs (readPictureFileBytes):
// the format, the pixels, the orientation, the kept segments and the
// resolution all come from the same bytes.
bool readPictureFile (const juce::File& file, SxOpenedPicture& result);

// The same from the file's bytes, already read: `file` is not opened, it
// names the picture in errors.
bool readPictureBytes (const juce::File& file, const void* data, size_t size, SxOpenedPicture& result);

// Far beyond what a camera or an editor writes (a colour profile is split
// into at most 255 segments of 64 KB; EXIF, XMP and IPTC take a few).
constexpr int sxMaxKeptJpegMarkers = 1024;
constexpr juce::int64 sxMaxKeptJpegMarkerBytes = juce::int64 (32) << 20;

// The APPn and COM segments of a JPEG file's bytes before its image data, as
// metadata properties (with the JFIF density as "resX"/"resY" when given in
// dots per inch). Empty for anything that is not a JPEG. At most `maxSegments`
// segments of at most `maxBytes` (whole megabytes) in all are kept, the first
// in file order; what follows is dropped and named in one decoder message
// (SxDecoderMessages, not as damage).
juce::NamedValueSet readJpegMetadataProperties (const void* data, size_t size, int maxSegments = sxMaxKeptJpegMarkers,
                                                juce::int64 maxBytes = sxMaxKeptJpegMarkerBytes);

// The APPn and COM segments a JPEG's metadata does not keep, counted by kind
// for the one decoder message that names them. The file reader, which skips
// them unread, and readJpegMetadataProperties say it in the same words.
struct SxDroppedJpegMarkers
{
    int counts[256] = {};
    int total = 0;
    juce::int64 bytes = 0;

    void add (int code, juce::int64 payloadSize);

    // "JPEG markers past the first 1024 segments or 32 MB are not kept: 3
    // APP5 (196605 bytes)", with the limits given.
    juce::String describe (int maxSegments, juce::int64 maxBytes) const;
};

// Sets every orientation value of IFD0 in an APP1 "Exif" payload to 1 (the
// pixels written are already upright). Returns how many were set.
int resetExifOrientation (juce::MemoryBlock& app1Payload);

enum class SxPictureFileType
{
    unknown,
    jpeg,
    png,
    tiff
};

// By the final extension, any letter case: ".jpg", ".jpeg", ".png", ".tif",
// ".tiff".
SxPictureFileType getPictureFileType (const juce::File& file);

enum class SxSaveResult
{
    saved,
    unknownType,
    tooLarge,
    writeFailed
};

// Writes the picture by the target's type. JPEG is flattened onto white
// (on a copy), and carries the metadata's segments with any EXIF
// orientation set to 1; every format carries the resolution.
SxSaveResult writePictureFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX,
                               float resolutionY, const juce::NamedValueSet& metadata);

// Writes the picture as writePictureFile does, as a new file that replaces
// nothing: once the file is complete it takes the first of `target`,
// "name (1).ext", "name (2).ext" ... that names nothing at that moment (a
// claim that fails when the name exists, so a file made meanwhile is kept).
// `written` receives the name used.
SxSaveResult writeNewPictureFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX,
                                  float resolutionY, const juce::NamedValueSet& metadata, juce::File& written);

// The TIFF writer: 8-bit RGBA with unassociated alpha, uncompressed, the
// resolution in inches.
bool writeTiffFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX,
                    float resolutionY);

// A name that names nothing yet: the path itself, else the path without its
// final extension followed by " (1)", " (2)" ... and the extension.
juce::File findFreeFileName (const juce::File& target);

// The preview size of a picture fitted into a box of boxWidth x boxHeight
// pixels spans (the photo's aspect kept, integer arithmetic).
juce::Point<int> computePreviewSize (int width, int height, int boxWidth, int boxHeight);
