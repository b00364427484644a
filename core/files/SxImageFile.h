#pragma once

// Picture files, embedded picture data and named pictures into the program's
// images. Every function returns a new image with the reference count 1 that
// belongs to the caller, or null; none reports errors otherwise. Choosing a
// picture with the open dialog is widgets/SxImageChooser.h.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxFileReading.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

// A file by its name: names ending in "tif"/"tiff" (any case) through
// libtiff, everything else through the default image formats; names ending
// in "jpg"/"jpeg" (any case) are turned upright by their EXIF orientation.
// The file is opened once and read as far as its picture needs
// (readPictureFileBytes).
SxRef<SxImageRgbaBytes> loadImageFile (const juce::File& file);

// The same from the file's bytes, already read: `fileName` (the name, or the
// whole path) picks the decoder and the orientation rule as above.
SxRef<SxImageRgbaBytes> loadImageFileBytes (const void* data, size_t size, const juce::String& fileName);

// A part of a file: `length` bytes from `offset`.
struct SxFilePiece
{
    juce::int64 offset = 0, length = 0;
};

// What readPictureFileBytes reads of a picture file for its decoder.
struct SxPictureFileBytes
{
    // A file of at most 64 KB whole. Of a longer one, the parts its decoder
    // reads, in file order, up to the end of the picture's data (a JPEG's
    // end-of-image marker, a PNG's end chunk, the end of a GIF's first
    // frame; where there is none, the most the picture's data can take, or
    // the file's end): a JPEG's segments and scans without the metadata past
    // what is kept of it (sxMaxKeptJpegMarkers) and without long runs of
    // fill bytes, a PNG's critical chunks with its transparency and
    // resolution and first EXIF block, a GIF's header and first frame with
    // its graphic control, and its last byte (its trailer).
    // What lies between those parts or after them is never read. Of a TIFF
    // longer than 64 KB, its first 64 KB.
    juce::MemoryBlock bytes;

    // What was skipped that the picture's decoder messages name (the JPEG
    // segments the metadata does not keep), as decoder messages.
    juce::StringArray notes;

    // A TIFF longer than 64 KB stays open here: its directory and strips may
    // lie anywhere in it, and libtiff reads them where they are
    // (decodeTiffFile). Null for every other file.
    std::shared_ptr<SxRegularFileReader> tiff;
};

// Reads a picture file for its decoder with one open, into `read`. False,
// with `error` saying why in one line for the user, when the file does not
// exist, is not a regular file (a FIFO is never waited for), cannot be read,
// or is larger than SxImageFormats::maxFileBytes (such a file is not read at
// all), or when its first 64 KB are no picture any decoder knows (the rest
// is then not read). The size the header declares is found before the rest
// is read, wherever it lies: in a file longer than 64 KB the walk goes from
// header to header by seeking (the JPEG segments by their lengths up to the
// scan, the TIFF directory at its offset, the PNG chunks through the pixel
// data, the GIF blocks to the first frame), and headers that break off there
// refuse the file as damaged data ("cannot read PATH: damaged data: " and
// where), as do pixel data, a TIFF strip or tile, or a PNG data chunk that
// lie past the file's end. `refuseSize`, when given, is asked about the
// declared size (a GIF's that of its first frame, the picture it gives): an
// answer that is not empty is the reason the file is refused ("cannot open
// PATH: " and the answer), and the rest is not read. A size of more pixels
// than any decoder accepts (SxImageFormats::maxPixels) refuses the file the
// same way. A read that fails on the way is told with the system's reason.
bool readPictureFileBytes (const juce::File& file, SxPictureFileBytes& read, juce::String& error,
                           const std::function<juce::String (juce::int64 width, juce::int64 height)>& refuseSize = {});

// Whether the first bytes are a TIFF's: "II*\0" or "MM\0*", or a BigTIFF's
// ("II+\0" or "MM\0+").
bool sxIsTiffSignature (const void* data, size_t size);

// The width and height a PNG, GIF, JPEG or TIFF header declares, read from
// the first bytes of the file without decoding anything. False when the
// bytes are none of these or the header is not in them.
bool sxProbePictureSize (const void* data, size_t size, juce::int64& width, juce::int64& height);

// The headers in front of a picture's pixel data, walked as
// readPictureFileBytes walks a file longer than its first 64 KB, for bytes
// that are a whole file: the size they declare (-1 when none) and the first
// thing broken in them that the decoder could not get past (empty when
// nothing is).
struct SxPictureHeaders
{
    juce::int64 width = -1, height = -1;
    juce::String damage;
    // The parts of the bytes readPictureFileBytes would give the decoder
    // (SxPictureFileBytes::bytes of a long file), and its notes.
    std::vector<SxFilePiece> pieces;
    juce::StringArray notes;
};
SxPictureHeaders sxWalkPictureHeaders (const void* data, size_t size);

// The parts of `data` one after the other.
juce::MemoryBlock sxGatherPictureBytes (const void* data, size_t size, const std::vector<SxFilePiece>& pieces);

// A picture by exact name: the embedded pictures, then the binary resources,
// then the name as a file path (loadImageFile).
SxRef<SxImageRgbaBytes> getImageNamed (const juce::String& name);

// A mask by name: the embedded pictures, then the name as a file path (not
// turned upright, no TIFF).
SxRef<SxImageAlphaByte> getGrayImageNamed (const juce::String& name);

// Decodes with the default image formats: from `stream` when given (data and
// size are then ignored), otherwise from the bytes (nothing from 4 or fewer).
SxRef<SxImageRgbaBytes> createImageFromMemory (const void* data, size_t size, juce::InputStream* stream = nullptr);

// The same, turned into a mask of (R + G + B) / 3.
SxRef<SxImageAlphaByte> createGrayImageFromMemory (const void* data, size_t size, juce::InputStream* stream = nullptr);

// A TIFF (classic or BigTIFF) read with libtiff, upright as its Orientation
// tag says (1 to 8, as a JPEG's EXIF orientation turns it), top row first,
// straight alpha, 8 bits a channel: floating-point samples clipped to 0..1,
// wider integers scaled, CIE L*a*b* turned into sRGB (sxReadTiffSamples).
// Null when the file cannot be read completely, when its codec filled in
// pixels its data did not give, or when its picture is of a kind not read
// (SxDecoderMessages::kindNotRead says which).
SxRef<SxImageRgbaBytes> loadTiffFile (const juce::File& file);
SxRef<SxImageRgbaBytes> loadTiffFromMemory (const void* data, size_t size);

// The dots per inch a TIFF's resolution tags give; a value stays 0 when its
// tag is missing or not above 0.
struct SxTiffResolution
{
    float x = 0.0f, y = 0.0f;
};

// A TIFF file's bytes, already read, decoded as loadTiffFile decodes the
// file at `path` (libtiff reads them as it reads a file it maps, and its
// messages name `path`); `resolution`, when given, receives the resolution
// tags of a picture that was read.
SxRef<SxImageRgbaBytes> loadTiffFileBytes (const void* data, size_t size, const juce::String& path,
                                           SxTiffResolution* resolution = nullptr);

// A TIFF that readPictureFileBytes left open, decoded as loadTiffFileBytes
// decodes a file's bytes, with libtiff reading the file where it needs to.
// `readError`, when given, receives the system's reason when a read of the
// file failed (empty otherwise).
SxRef<SxImageRgbaBytes> decodeTiffFile (SxRegularFileReader& file, const juce::String& path,
                                        SxTiffResolution* resolution = nullptr, juce::String* readError = nullptr);

// Sends libtiff's warnings and errors to SxDecoderMessages (never to
// standard error). While a TIFF reader here reads a picture, what libtiff
// says of the directory is a plain message (the picture's pixels are all
// read when it is given), what a codec says while it decodes the pixels is
// damage (the picture is not given: pixels were filled in), and the errors
// of a picture that could not be read are damage; anything else libtiff
// says on the thread goes there at once, an error as damage. Done once;
// every TIFF reader calls it.
void routeTiffMessages();

// A new image that shows `image` as a viewer shows a photo with EXIF
// orientation 2 to 8; null for 0, 1 and values outside 0..8.
SxRef<SxImageRgbaBytes> createOrientedImage (const SxImageRgbaBytes& image, int orientation);

// Where getImageNamed and getGrayImageNamed find the program's embedded
// pictures. The resource registry installs its lookups at start-up; until
// then (and in tests without it) the lookups find nothing.
struct SxEmbeddedImageLookup
{
    // The registry entry of exactly this name, decoded; null when missing,
    // empty or not decodable.
    std::function<SxRef<SxImageRgbaBytes> (const juce::String& name)> createColorImage;
    std::function<SxRef<SxImageAlphaByte> (const juce::String& name)> createGrayImage;
    // The bytes of the binary resource of this UTF-8 name; null when none.
    std::function<const void* (const char* name, int& size)> findBinaryResource;
};

void setEmbeddedImageLookup (SxEmbeddedImageLookup lookup);
