#include "core/files/SxImageFile.h"

#include "core/files/SxExifReader.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFormats.h"
#include "core/files/SxPictureFiles.h"
#include "core/files/SxTiffSamples.h"
#include "core/support/SxFileReading.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace
{
bool nameEndsWith (const juce::String& name, const char* ending)
{
    return name.endsWithIgnoreCase (ending);
}

// Decodes with the first default format that understands the stream; JPEG
// goes straight into our own pixels.
SxRef<SxImageRgbaBytes> decodeStream (juce::InputStream& input)
{
    auto* format = SxImageFormats::findFormatForStream (input);
    if (format == nullptr)
        return nullptr;
    if (auto* jpeg = dynamic_cast<SxJpegImageFormat*> (format))
        return jpeg->decodeToRgbaBytes (input);
    return createColorImageFromPicture (format->decodeImage (input));
}

// The same from bytes; nothing decodes from 4 bytes or fewer.
SxRef<SxImageRgbaBytes> decodeBytes (const void* data, size_t size)
{
    if (data == nullptr || size <= 4)
        return nullptr;
    juce::MemoryInputStream stream (data, size, false);
    return decodeStream (stream);
}

// ------------------------------------------------------------------- TIFF

struct MemoryTiff
{
    const juce::uint8* data = nullptr;
    toff_t size = 0;
    toff_t position = 0;
};

tmsize_t memoryRead (thandle_t handle, void* buffer, tmsize_t count)
{
    auto* m = static_cast<MemoryTiff*> (handle);
    if (count <= 0 || m->position >= m->size)
        return 0;
    const toff_t n = std::min<toff_t> ((toff_t) count, m->size - m->position);
    std::memcpy (buffer, m->data + m->position, (size_t) n);
    m->position += n;
    return (tmsize_t) n;
}

tmsize_t memoryWrite (thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t memorySeek (thandle_t handle, toff_t offset, int whence)
{
    auto* m = static_cast<MemoryTiff*> (handle);
    juce::int64 base = 0;
    if (whence == SEEK_CUR)
        base = (juce::int64) m->position;
    else if (whence == SEEK_END)
        base = (juce::int64) m->size;
    const juce::int64 target = base + (juce::int64) offset;
    if (target < 0)
        return (toff_t) -1;
    m->position = (toff_t) target;
    return m->position;
}

int memoryClose (thandle_t)
{
    return 0;
}

toff_t memorySize (thandle_t handle)
{
    return static_cast<MemoryTiff*> (handle)->size;
}

// The bytes as libtiff's view of a mapped file (read only: libtiff never
// writes into a file it maps for reading).
int memoryMap (thandle_t handle, void** base, toff_t* size)
{
    auto* m = static_cast<MemoryTiff*> (handle);
    if (m->data == nullptr || m->size == 0)
        return 0;
    *base = const_cast<juce::uint8*> (m->data);
    *size = m->size;
    return 1;
}

void memoryUnmap (thandle_t, void*, toff_t) {}

// An open file as libtiff reads it: where it asks, and only there.
struct FileTiff
{
    SxRegularFileReader& file;
    toff_t size = 0;
    toff_t position = 0;
    juce::String readError;
};

tmsize_t fileRead (thandle_t handle, void* buffer, tmsize_t count)
{
    auto* f = static_cast<FileTiff*> (handle);
    if (count <= 0 || f->position >= f->size)
        return 0;
    const toff_t n = std::min<toff_t> ((toff_t) count, f->size - f->position);
    if (! f->file.readAt (buffer, (size_t) n, (juce::int64) f->position))
    {
        if (f->readError.isEmpty())
            f->readError = f->file.getError();
        return -1;
    }
    f->position += n;
    return (tmsize_t) n;
}

// Where libtiff's seek of `offset` from `whence` goes in a file of `size`
// bytes read at `position`; -1 before its start.
juce::int64 tiffSeekTarget (juce::int64 position, juce::int64 size, toff_t offset, int whence)
{
    const juce::int64 base = whence == SEEK_CUR ? position : whence == SEEK_END ? size : 0;
    const juce::int64 target = base + (juce::int64) offset;
    return target < 0 ? -1 : target;
}

toff_t fileSeek (thandle_t handle, toff_t offset, int whence)
{
    auto* f = static_cast<FileTiff*> (handle);
    const auto target = tiffSeekTarget ((juce::int64) f->position, (juce::int64) f->size, offset, whence);
    if (target < 0)
        return (toff_t) -1;
    f->position = (toff_t) target;
    return f->position;
}

toff_t fileSize (thandle_t handle)
{
    return static_cast<FileTiff*> (handle)->size;
}

// What libtiff says while one picture is opened and read on this thread,
// kept until the read is done: only then can it be told which of it is about
// pixels that were guessed.
struct TiffReadMessages
{
    struct Message
    {
        juce::String text;
        bool error = false;
        bool aboutPixels = false; // said while the pixels were decoded
    };
    std::vector<Message> said;
    bool decodingPixels = false;
    bool quiet = false; // a trial: nothing said is kept
};

thread_local TiffReadMessages* tiffReadMessages = nullptr;

void noteTiffMessage (const char* module, const char* format, va_list arguments, bool error)
{
    char text[512] = {};
    std::vsnprintf (text, sizeof (text), format, arguments);
    juce::String message (text);
    if (module != nullptr && *module != 0)
        message = juce::String (module) + ": " + message;
    if (auto* read = tiffReadMessages; read != nullptr && read->quiet)
        return;
    if (auto* read = tiffReadMessages; read != nullptr && read->said.size() < 1000)
        read->said.push_back ({ message, error, read->decodingPixels });
    else if (read == nullptr)
        SxDecoderMessages::add (message, error);
}

void tiffWarning (const char* module, const char* format, va_list arguments)
{
    noteTiffMessage (module, format, arguments, false);
}

void tiffError (const char* module, const char* format, va_list arguments)
{
    noteTiffMessage (module, format, arguments, true);
}

// What a codec says of its data while it decodes the pixels is about them:
// a warning there (a line of the wrong length, a JPEG strip that breaks off,
// too little data for a row) means pixels were filled in. These few say
// nothing of the pixels: an old LZW coding, a JFIF revision, and the old
// JPEG compression's notice that it is old.
bool harmlessWhileDecoding (const juce::String& message)
{
    return message.contains ("Old-style LZW codes") || message.contains ("unknown JFIF revision")
           || message.contains ("Deprecated and troublesome old-style JPEG compression mode");
}

// Collects libtiff's messages from the open of a file to the end of its
// read, and then passes them to SxDecoderMessages: what is said about the
// directory (tags out of order, a text without its closing null, channels
// the directory does not name) as plain messages, and, for a picture read,
// what the codecs said while decoding its pixels as damage (the picture is
// then not given: its pixels were guessed); for a picture that could not be
// read, its errors as damage as well, the first of them its reason.
class TiffMessageScope
{
public:
    TiffMessageScope() : outer (std::exchange (tiffReadMessages, &messages)) {}
    ~TiffMessageScope() { tiffReadMessages = outer; }
    TiffMessageScope (const TiffMessageScope&) = delete;
    TiffMessageScope& operator= (const TiffMessageScope&) = delete;

    void decodingPixels (bool now) { messages.decodingPixels = now; }
    void quiet (bool now) { messages.quiet = now; }

    // Passes the messages on; false when the pixels were guessed.
    bool finish (bool pictureRead)
    {
        bool guessed = false;
        for (const auto& m : messages.said)
        {
            const bool aboutPixels = m.aboutPixels && ! harmlessWhileDecoding (m.text);
            const bool damaged = aboutPixels || (m.error && ! pictureRead);
            guessed = guessed || aboutPixels;
            SxDecoderMessages::add (m.text, damaged);
        }
        messages.said.clear();
        return ! guessed;
    }

private:
    TiffReadMessages messages;
    TiffReadMessages* outer;
};

// Fills `out` (outW x outH) from `source`, the pixel (x, y) taking the
// source's at start + stepY * y + stepX * x through `convert`: in tiles, so
// that a turned source is read a few rows at a time instead of one pixel a
// row.
template <typename Source, typename Convert>
void copyStepped (const Source* source, juce::int64 start, juce::int64 stepX, juce::int64 stepY, SxPixel* out, int outW,
                  int outH, Convert convert)
{
    constexpr int tile = 32;
    for (int ty = 0; ty < outH; ty += tile)
    {
        const int yEnd = std::min (outH, ty + tile);
        for (int tx = 0; tx < outW; tx += tile)
        {
            const int xEnd = std::min (outW, tx + tile);
            for (int y = ty; y < yEnd; ++y)
            {
                juce::int64 index = start + stepY * y + stepX * tx;
                SxPixel* d = out + (juce::int64) y * outW;
                for (int x = tx; x < xEnd; ++x, index += stepX)
                    d[x] = convert (source[index]);
            }
        }
    }
}

// libtiff's raster holds colour premultiplied by alpha; our pixels are
// straight.
inline SxPixel straightPixel (uint32_t v)
{
    const uint32_t r = TIFFGetR (v), g = TIFFGetG (v), b = TIFFGetB (v), a = TIFFGetA (v);
    if (a == 255)
        return SxPixel (255, (uint8_t) r, (uint8_t) g, (uint8_t) b);
    if (a == 0)
        return SxPixel();
    return SxPixel ((uint8_t) a, (uint8_t) std::min<uint32_t> (255, (r * 255 + a / 2) / a),
                    (uint8_t) std::min<uint32_t> (255, (g * 255 + a / 2) / a),
                    (uint8_t) std::min<uint32_t> (255, (b * 255 + a / 2) / a));
}

// The end of a TIFF's read: the resolution tags of a picture that was read
// into `resolution` when given, the TIFF closed, and libtiff's messages
// passed on (a picture whose pixels were guessed is let go).
void finishTiffRead (TiffMessageScope& scope, TIFF* tif, SxRef<SxImageRgbaBytes>& image, SxTiffResolution* resolution)
{
    if (image != nullptr && resolution != nullptr)
    {
        float rx = 0.0f, ry = 0.0f;
        if (TIFFGetField (tif, TIFFTAG_XRESOLUTION, &rx) == 1 && rx > 0.0f)
            resolution->x = rx;
        if (TIFFGetField (tif, TIFFTAG_YRESOLUTION, &ry) == 1 && ry > 0.0f)
            resolution->y = ry;
    }

    TIFFClose (tif);
    if (! scope.finish (image != nullptr))
        image.reset();
}

// The most bytes a TIFF codec makes of one byte of its data: past what any
// of them makes of a run of one value (about a thousand for Deflate, tens
// of thousands for Zstandard's runs and a fax page's blank rows).
constexpr juce::int64 maxTiffDecodedPerByte = 65536;

// Why the open TIFF's strips or tiles could not be decoded to the size
// their rows declare (empty when they could): each is given that much
// memory before it is decoded, and no data of theirs, however it is coded,
// fills a piece that much larger.
juce::String implausibleTiffPieces (TIFF* tif)
{
    const bool tiled = TIFFIsTiled (tif) != 0;
    const auto pieceSize = (juce::uint64) (tiled ? TIFFTileSize64 (tif) : TIFFStripSize64 (tif));
    const auto pieces = tiled ? TIFFNumberOfTiles (tif) : TIFFNumberOfStrips (tif);
    juce::uint64 largest = 0;
    for (uint32_t i = 0; i < pieces; ++i)
    {
        int error = 0;
        const auto count = TIFFGetStrileByteCountWithErr (tif, i, &error);
        if (error == 0)
            largest = std::max<juce::uint64> (largest, count);
    }
    constexpr juce::uint64 anyPiece = juce::uint64 (1) << 20;
    if (pieceSize <= anyPiece || pieceSize / (juce::uint64) maxTiffDecodedPerByte <= largest)
        return {};
    return "the TIFF's " + juce::String (tiled ? "tiles" : "strips") + " take " + juce::String (pieceSize)
           + " bytes each, more than their data of at most " + juce::String (largest) + " bytes can hold";
}

// The first strip or tile of the open TIFF that declares no bytes (empty
// when none does): its pixels are not in the file, whatever lies at its
// offset (an uncompressed strip would otherwise be read from there).
juce::String emptyTiffPiece (TIFF* tif)
{
    const bool tiled = TIFFIsTiled (tif) != 0;
    const auto pieces = tiled ? TIFFNumberOfTiles (tif) : TIFFNumberOfStrips (tif);
    for (uint32_t i = 0; i < pieces; ++i)
    {
        int error = 0;
        const auto count = TIFFGetStrileByteCountWithErr (tif, i, &error);
        if (error == 0 && count == 0)
            return "the TIFF " + juce::String (tiled ? "tile " : "strip ") + juce::String ((juce::int64) i)
                   + " has a byte count of 0";
    }
    return {};
}

// Reads the first picture of an open TIFF, upright, and its resolution tags
// when `resolution` is given and the picture was read, and closes it.
// libtiff's messages from its open on go through `scope`.
SxRef<SxImageRgbaBytes> readTiff (TiffMessageScope& scope, TIFF* tif, juce::int64 fileSize, SxTiffResolution* resolution = nullptr)
{
    if (tif == nullptr)
    {
        scope.finish (false);
        return nullptr;
    }

    uint32_t width = 0, height = 0;
    TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &height);

    // Fax-coded black-and-white pages pack tens of thousands of pixels into
    // a byte; beyond that a tiny file is lying about its size.
    const juce::int64 pixels = (juce::int64) width * (juce::int64) height;
    if (width == 0 || height == 0 || width > 0x7fffffff / 4 || height > 0x7fffffff
        || ! SxImageFormats::isPlausibleSize (pixels, fileSize, 65536))
    {
        TIFFClose (tif);
        scope.finish (false);
        return nullptr;
    }

    if (const auto implausible = implausibleTiffPieces (tif); implausible.isNotEmpty())
    {
        SxDecoderMessages::add (implausible, true);
        TIFFClose (tif);
        scope.finish (false);
        return nullptr;
    }

    if (const auto empty = emptyTiffPiece (tif); empty.isNotEmpty())
    {
        SxDecoderMessages::add (empty, true);
        TIFFClose (tif);
        scope.finish (false);
        return nullptr;
    }

    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted (tif, TIFFTAG_ORIENTATION, &orientation);

    // What libtiff's RGBA reader does not take is read sample by sample, and
    // turned upright here; a kind neither reads is said to be one. What
    // libtiff says while the readers are tried is not about this picture.
    juce::String kind;
    scope.quiet (true);
    const auto reader = sxChooseTiffReader (tif, kind);
    scope.quiet (false);
    if (reader != SxTiffReader::rgba)
    {
        SxRef<SxImageRgbaBytes> image;
        if (reader == SxTiffReader::none)
        {
            SxDecoderMessages::addKindNotRead ("a kind of TIFF this program does not read: " + kind);
        }
        else
        {
            image = sxMakeRef<SxImageRgbaBytes> ((int) width, (int) height);
            scope.decodingPixels (true);
            const bool read = ! image->isNull() && sxReadTiffSamples (tif, *image);
            scope.decodingPixels (false);
            if (! read)
                image.reset();
            else if (orientation >= 2 && orientation <= 8)
                image = createOrientedImage (*image, orientation);
        }
        finishTiffRead (scope, tif, image, resolution);
        return image;
    }

    // No memory for the raster is no memory for the picture, not bad data.
    auto* raster = static_cast<uint32_t*> (_TIFFmalloc ((tmsize_t) (pixels * 4)));
    if (raster == nullptr)
    {
        SxDecoderMessages::addOutOfMemory (width, height);
        TIFFClose (tif);
        scope.finish (false);
        return nullptr;
    }

    // libtiff turns the raster by the orientations that only flip it (2 to
    // 4); of those that turn it on its side (5 to 8) it makes the flip of
    // the one among 1 to 4 that shares its first row's side (5 as 1, 6 as
    // 2, 7 as 3, 8 as 4), and the picture is that raster transposed (5, 7)
    // or turned about its other diagonal (6, 8).
    const bool onItsSide = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;

    // Stop at the first error: a half-read picture is not a photo.
    scope.decodingPixels (true);
    const int ok = TIFFReadRGBAImageOriented (tif, width, height, raster, ORIENTATION_TOPLEFT, 1);
    scope.decodingPixels (false);

    SxRef<SxImageRgbaBytes> image;
    if (ok != 0)
    {
        image = onItsSide ? sxMakeRef<SxImageRgbaBytes> ((int) height, (int) width)
                          : sxMakeRef<SxImageRgbaBytes> ((int) width, (int) height);
        if (image->isNull())
            image.reset();
    }

    if (image != nullptr)
    {
        // For each pixel of the picture, the raster's: a start and two
        // steps, in tiles, so that a turned raster is read a few rows at a
        // time.
        const juce::int64 w = width, h = height;
        juce::int64 start = 0, stepX = 1, stepY = w;
        if (orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTBOT)
        {
            stepX = w; // transposed
            stepY = 1;
        }
        else if (onItsSide)
        {
            start = (h - 1) * w + w - 1; // about the other diagonal
            stepX = -w;
            stepY = -1;
        }
        copyStepped (raster, start, stepX, stepY, image->data, image->width, image->height,
                     [] (uint32_t v) { return straightPixel (v); });
    }

    _TIFFfree (raster);
    finishTiffRead (scope, tif, image, resolution);
    return image;
}

// ------------------------------------------------------- embedded pictures

std::mutex& lookupMutex()
{
    static std::mutex m;
    return m;
}

SxEmbeddedImageLookup& embeddedLookup()
{
    static SxEmbeddedImageLookup lookup;
    return lookup;
}

SxEmbeddedImageLookup currentLookup()
{
    const std::lock_guard<std::mutex> lock (lookupMutex());
    return embeddedLookup();
}

// A name taken as a file path; relative names from the working folder.
juce::File fileForName (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

SxRef<SxImageRgbaBytes> loadImagePath (const juce::String& path)
{
    if (path.isEmpty())
        return nullptr;
    return loadImageFile (fileForName (path));
}
} // namespace

void setEmbeddedImageLookup (SxEmbeddedImageLookup lookup)
{
    const std::lock_guard<std::mutex> lock (lookupMutex());
    embeddedLookup() = std::move (lookup);
}

void routeTiffMessages()
{
    static const bool once = []
    {
        TIFFSetWarningHandler (tiffWarning);
        TIFFSetErrorHandler (tiffError);
        return true;
    }();
    juce::ignoreUnused (once);
}

SxRef<SxImageRgbaBytes> loadTiffFile (const juce::File& file)
{
    routeTiffMessages();
    TiffMessageScope messages;
    return readTiff (messages, TIFFOpen (file.getFullPathName().toRawUTF8(), "r"), file.getSize());
}

SxRef<SxImageRgbaBytes> loadTiffFromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    routeTiffMessages();
    MemoryTiff memory { static_cast<const juce::uint8*> (data), (toff_t) size, 0 };
    TiffMessageScope messages;
    TIFF* tif = TIFFClientOpen ("memory", "rm", &memory, memoryRead, memoryWrite, memorySeek, memoryClose,
                                memorySize, nullptr, nullptr);
    return readTiff (messages, tif, (juce::int64) size);
}

SxRef<SxImageRgbaBytes> loadTiffFileBytes (const void* data, size_t size, const juce::String& path,
                                           SxTiffResolution* resolution)
{
    routeTiffMessages();
    // The bytes are offered as a mapped file, as libtiff reads a file it
    // opens itself; an empty file maps nothing and is refused as TIFFOpen
    // refuses it.
    MemoryTiff memory { static_cast<const juce::uint8*> (data), (toff_t) (data != nullptr ? size : 0), 0 };
    TiffMessageScope messages;
    TIFF* tif = TIFFClientOpen (path.toRawUTF8(), "r", &memory, memoryRead, memoryWrite, memorySeek, memoryClose,
                                memorySize, memoryMap, memoryUnmap);
    return readTiff (messages, tif, (juce::int64) memory.size, resolution);
}

SxRef<SxImageRgbaBytes> decodeTiffFile (SxRegularFileReader& file, const juce::String& path, SxTiffResolution* resolution,
                                        juce::String* readError)
{
    routeTiffMessages();
    FileTiff input { file, (toff_t) juce::jmax<juce::int64> (0, file.getSize()), 0, {} };
    TiffMessageScope messages;
    TIFF* tif = TIFFClientOpen (path.toRawUTF8(), "rm", &input, fileRead, memoryWrite, fileSeek, memoryClose, fileSize,
                                nullptr, nullptr);
    auto image = readTiff (messages, tif, (juce::int64) input.size, resolution);
    if (readError != nullptr)
        *readError = input.readError;
    return image;
}

SxRef<SxImageRgbaBytes> createOrientedImage (const SxImageRgbaBytes& source, int orientation)
{
    if (orientation < 2 || orientation > 8 || source.isNull())
        return nullptr;

    const int w = source.width;
    const int h = source.height;
    const bool swaps = orientation >= 5;
    auto result = sxMakeRef<SxImageRgbaBytes> (swaps ? h : w, swaps ? w : h);
    if (result->isNull())
        return nullptr;

    const SxPixel* src = source.data;
    SxPixel* dst = result->data;
    const int outW = result->width;
    const int outH = result->height;

    // For each output pixel (x, y), the source pixel it shows. Written as a
    // start and two steps through the source, so the loops stay simple.
    juce::int64 start = 0, stepX = 0, stepY = 0;
    switch (orientation)
    {
        case 2: start = w - 1;                          stepX = -1; stepY = w;  break; // mirrored
        case 3: start = (juce::int64) (h - 1) * w + w - 1; stepX = -1; stepY = -w; break; // 180 degrees
        case 4: start = (juce::int64) (h - 1) * w;      stepX = 1;  stepY = -w; break; // mirrored vertically
        case 5: start = 0;                              stepX = w;  stepY = 1;  break; // transposed
        case 6: start = (juce::int64) (h - 1) * w;      stepX = -w; stepY = 1;  break; // 90 degrees clockwise
        case 7: start = (juce::int64) (h - 1) * w + w - 1; stepX = -w; stepY = -1; break; // transverse
        case 8: start = w - 1;                          stepX = w;  stepY = -1; break; // 90 degrees counter-clockwise
        default: break;
    }

    copyStepped (src, start, stepX, stepY, dst, outW, outH, [] (const SxPixel& p) { return p; });
    return result;
}

namespace
{
juce::uint32 bigEndian32 (const juce::uint8* p) { return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]; }
juce::uint32 bigEndian16 (const juce::uint8* p) { return ((juce::uint32) p[0] << 8) | p[1]; }

// The first four bytes of a TIFF or a BigTIFF.
bool isTiffSignature (const juce::uint8* d)
{
    return (d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0)
           || (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43));
}

// The bytes of a picture file as the header walks read them: its first
// bytes, and for a longer file small windows read where a walk goes next,
// so that a walk from one header to the next seeks over what lies between.
class HeaderBytes
{
public:
    // `head` alone, or the first bytes of `file` (`head`) and the rest of it.
    HeaderBytes (const juce::uint8* head, size_t headSize, SxRegularFileReader* file = nullptr)
        : headBytes (head), headLength (headSize), reader (file),
          length (file != nullptr ? juce::jmax ((juce::int64) headSize, file->getSize()) : (juce::int64) headSize)
    {
    }

    // The bytes the walks may look at: the head's, or the whole file's.
    juce::int64 size() const noexcept { return length; }

    // `count` bytes at `offset`, valid until the next call; null when they
    // are not all there (or could not be read).
    const juce::uint8* at (juce::int64 offset, size_t count)
    {
        if (offset < 0 || (juce::int64) count > length - offset)
            return nullptr;
        if (offset + (juce::int64) count <= (juce::int64) headLength)
            return headBytes + offset;
        if (offset >= windowStart && offset + (juce::int64) count <= windowStart + (juce::int64) window.size())
            return window.data() + (offset - windowStart);
        if (reader == nullptr)
            return nullptr;
        // A window beyond what is asked for serves the headers that follow
        // close behind (many small segments) at one read.
        const auto wanted = (size_t) juce::jmin<juce::int64> (length - offset, juce::jmax<juce::int64> ((juce::int64) count, 256));
        window.resize (wanted);
        windowStart = -1;
        if (! reader->readAt (window.data(), wanted, offset))
        {
            readFailed = true;
            return nullptr;
        }
        windowStart = offset;
        return window.data();
    }

    // Up to `count` bytes at `offset` for a walk that reads on from there
    // (a JPEG's scan, a GIF's data blocks): `count` becomes how many are
    // there, at least 1, and at most a window of 64 KB of the file. Null at
    // the end (or when they could not be read).
    const juce::uint8* span (juce::int64 offset, size_t& count)
    {
        if (offset < 0 || offset >= length || count == 0)
            return nullptr;
        if (offset < (juce::int64) headLength)
        {
            count = (size_t) juce::jmin<juce::int64> ((juce::int64) count, (juce::int64) headLength - offset);
            return headBytes + offset;
        }
        if (offset < windowStart || offset >= windowStart + (juce::int64) window.size())
        {
            constexpr juce::int64 scanWindow = juce::int64 (1) << 16;
            if (at (offset, (size_t) juce::jmin (length - offset, scanWindow)) == nullptr)
                return nullptr;
        }
        count = (size_t) juce::jmin<juce::int64> ((juce::int64) count, windowStart + (juce::int64) window.size() - offset);
        return window.data() + (offset - windowStart);
    }

    // Whether a read of the file failed (its reason is the reader's).
    bool failed() const noexcept { return readFailed; }

private:
    const juce::uint8* headBytes;
    size_t headLength;
    SxRegularFileReader* reader;
    juce::int64 length;
    std::vector<juce::uint8> window;
    juce::int64 windowStart = -1;
    bool readFailed = false;
};

// What a walk over a picture file's headers found: the size the header
// declares, and, for a walk to the pixel data of a whole file, the first
// thing in it the decoder could not get past, where the picture's data ends
// and which parts of the file its decoder reads.
struct HeaderWalk
{
    bool sized = false;
    juce::int64 width = 0, height = 0;
    juce::String damage;
    // The end of what the decoder reads of the file (a JPEG's end-of-image
    // marker, a PNG's end chunk, the end of a GIF's first frame, or where
    // the data the picture can need ends); -1 when it is not found before
    // the file ends.
    juce::int64 end = -1;

    // A walk that skips what the decoder does not need gives the parts of
    // the file it does need, in order (`piecewise`); otherwise the decoder
    // reads the file from its start to `end`.
    bool piecewise = false;
    std::vector<SxFilePiece> pieces;
    // What was skipped that the decoder messages name.
    juce::StringArray notes;

    // The `length` bytes at `at` go to the decoder (after the ones kept
    // before them).
    void keep (juce::int64 at, juce::int64 length)
    {
        if (length <= 0)
            return;
        if (! pieces.empty() && pieces.back().offset + pieces.back().length == at)
            pieces.back().length += length;
        else
            pieces.push_back ({ at, length });
    }

    // The decoder's parts end at `at`: the picture needs nothing after it.
    void endAt (juce::int64 at) { end = at; }
};

// The decoder skips bytes that belong to no JPEG segment (with a warning);
// the walk skips this many at the most in a row, and keeps this many in all
// for the decoder (the rest are not read).
constexpr juce::int64 maxStrayJpegBytes = juce::int64 (1) << 16;

// A run of this many 0xFF fill bytes or more in front of a marker reaches
// the decoder as one.
constexpr juce::int64 longJpegFill = 256;

// What the walk knows of a JPEG's frame: its size, its components'
// sampling, and whether it is coded arithmetically.
struct JpegFrame
{
    juce::int64 width = 0, height = 0;
    bool arithmetic = false;
    int maxH = 1, maxV = 1;
    struct Component
    {
        int id, h, v;
    };
    std::vector<Component> components;
};

// The most coded bytes one scan over `ids` of the frame's components can
// hold: per 8 x 8 block at most 64 Huffman codes of 16 bits, each with up
// to 16 bits of value (512 bytes with every 0xFF followed by a stuffed 0;
// sixteen times that for arithmetic coding, whose rare symbols cost more),
// 4 bytes a unit for restart markers, and 64 KB for the rest. A frame whose
// height comes later (0) counts as 65535 rows high. What follows a scan
// beyond this is no part of it.
juce::int64 jpegScanLimit (const JpegFrame& frame, const std::vector<int>& ids)
{
    const juce::int64 width = frame.width, height = frame.height > 0 ? frame.height : 65535;
    const juce::int64 unitsAcross = (width + 8 * frame.maxH - 1) / (8 * frame.maxH);
    const juce::int64 unitsDown = (height + 8 * frame.maxV - 1) / (8 * frame.maxV);
    juce::int64 blocks = 0;
    for (const int id : ids)
    {
        // A component the frame does not have counts as one of full size.
        int h = frame.maxH, v = frame.maxV;
        for (const auto& c : frame.components)
            if (c.id == id)
            {
                h = c.h;
                v = c.v;
            }
        blocks += unitsAcross * h * unitsDown * v;
    }
    return maxStrayJpegBytes + blocks * (frame.arithmetic ? 8192 : 512) + unitsAcross * unitsDown * 4;
}

// From the segment of a scan's header at `at` to the end of the picture:
// the coded data of every scan, and the segments between scans, up to the
// end-of-image marker, kept for the decoder as they go (what belongs to no
// scan, segments of metadata and long runs of fill bytes are not).
// Where the picture's data ends: after that marker, where a scan's data
// runs past the most it can hold, or at the file's end.
juce::int64 findJpegEnd (HeaderBytes& in, juce::int64 at, const JpegFrame& frame, HeaderWalk& walk)
{
    for (;;)
    {
        // A segment with a length: a scan's header, a table between scans,
        // or metadata, which the decoder skips (so the walk does too).
        const auto* head = in.at (at, 4);
        if (head == nullptr)
        {
            walk.keep (at, in.size() - at);
            return in.size();
        }
        const int marker = head[1];
        const juce::int64 segmentEnd = at + 2 + bigEndian16 (head + 2);
        juce::int64 limit = maxStrayJpegBytes;
        if (marker == 0xDA)
        {
            std::vector<int> ids;
            if (const auto* count = in.at (at + 4, 1))
            {
                const int n = *count;
                if (const auto* list = in.at (at + 5, (size_t) n * 2))
                    for (int i = 0; i < n; ++i)
                        ids.push_back (list[i * 2]);
            }
            limit = jpegScanLimit (frame, ids);
        }
        if (! ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
            walk.keep (at, juce::jmin (segmentEnd, in.size()) - at);
        at = segmentEnd;

        // A table's or metadata's segment is followed by the next one at
        // once (what is not is read as a scan's data would be, to its
        // limit).
        if (marker != 0xDA)
            if (const auto* next = in.at (at, 2); next != nullptr && next[0] == 0xFF && next[1] != 0x00 && next[1] != 0xFF
                                                  && next[1] != 0x01 && next[1] != 0xD8 && (next[1] < 0xD0 || next[1] > 0xD7))
            {
                if (next[1] == 0xD9)
                {
                    walk.keep (at, 2);
                    return at + 2;
                }
                continue;
            }

        // Coded data up to the next marker: a 0xFF that is not followed by a
        // stuffed 0 or a restart marker.
        const juce::int64 dataStart = at;
        juce::int64 keptFrom = at;
        const auto cut = [&] (juce::int64 where)
        {
            walk.keep (keptFrom, juce::jmin (where, in.size()) - keptFrom);
            return juce::jmin (where, in.size());
        };
        for (;;)
        {
            if (at - dataStart > limit)
                return cut (dataStart + limit);
            size_t count = (size_t) 1 << 16;
            const auto* p = in.span (at, count);
            if (p == nullptr)
                return cut (at);
            const auto* ff = static_cast<const juce::uint8*> (std::memchr (p, 0xFF, count));
            if (ff == nullptr)
            {
                at += (juce::int64) count;
                continue;
            }
            at += ff - p;

            // Fill bytes of 0xFF may come before a marker's code: a long run
            // is read a window at a time, counts against the scan's limit,
            // and reaches the decoder as one byte.
            juce::int64 codeAt = at + 1;
            for (;;)
            {
                if (codeAt - dataStart > limit)
                    return cut (at + 1);
                size_t n = (size_t) 1 << 16;
                const auto* q = in.span (codeAt, n);
                if (q == nullptr)
                    return cut (at + 1);
                size_t i = 0;
                while (i < n && q[i] == 0xFF)
                    ++i;
                codeAt += (juce::int64) i;
                if (i < n)
                    break;
            }
            if (codeAt - at > longJpegFill)
            {
                walk.keep (keptFrom, at + 1 - keptFrom);
                keptFrom = codeAt;
            }
            const int code = *in.at (codeAt, 1);
            if (code == 0xD9)
                return cut (codeAt + 1);
            if (code == 0x00 || (code >= 0xD0 && code <= 0xD7) || code == 0x01 || code == 0xD8)
            {
                at = codeAt + 1;
                continue;
            }
            // A marker: the segment it starts comes next (after a long run
            // of fill bytes, behind the one kept of them).
            at = codeAt - 1;
            walk.keep (keptFrom, at - keptFrom);
            break;
        }
    }
}

// From segment to segment by their lengths, up to the frame header (`toScan`
// false) or on to the start of the scan and the end of the picture. With
// `toScan` the parts the decoder reads are kept as the walk goes: every
// segment but the APPn and COM segments past the ones the metadata keeps
// (sxMaxKeptJpegMarkers of them, sxMaxKeptJpegMarkerBytes in all, the first
// in file order), which are skipped unread and named in one note.
void walkJpeg (HeaderBytes& in, bool toScan, HeaderWalk& walk)
{
    const auto damaged = [&] (const juce::String& why)
    {
        if (toScan)
            walk.damage = why;
    };
    const auto ends = [&] (juce::int64 at)
    {
        damaged ("the JPEG data ends at byte " + juce::String (juce::jmin (at, in.size())) + ", before its "
                 + (walk.sized ? "scan" : "frame header"));
    };

    walk.piecewise = toScan;
    walk.keep (0, 2);
    JpegFrame frame;
    SxDroppedJpegMarkers dropped;
    int keptSegments = 0;
    juce::int64 keptSegmentBytes = 0, strayKept = 0;
    const auto noteDropped = [&]
    {
        if (dropped.total > 0)
            walk.notes.add (dropped.describe (sxMaxKeptJpegMarkers, sxMaxKeptJpegMarkerBytes));
    };

    juce::int64 at = 2, strayFrom = -1;
    for (;;)
    {
        const auto* p = in.at (at, 2);
        if (p == nullptr)
            return ends (at);
        // Bytes between segments (fill bytes, or what belongs to none).
        if (p[0] != 0xFF || p[1] == 0x00 || p[1] == 0xFF)
        {
            if (strayFrom < 0)
                strayFrom = at;
            if (at - strayFrom >= maxStrayJpegBytes)
                return damaged ("more than " + juce::String (maxStrayJpegBytes) + " bytes from byte "
                                + juce::String (strayFrom) + " on belong to no JPEG segment");
            const int step = p[0] == 0xFF && p[1] == 0x00 ? 2 : 1;
            if (strayKept < maxStrayJpegBytes)
            {
                walk.keep (at, step);
                strayKept += step;
            }
            at += step;
            continue;
        }
        strayFrom = -1;
        const int marker = p[1];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
        {
            walk.keep (at, 2);
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
        {
            // The pixels begin (or the picture ends): before the frame
            // header, nothing can be decoded.
            if (marker == 0xD9 || ! walk.sized)
                return damaged (juce::String (marker == 0xDA ? "the JPEG scan" : "the JPEG end-of-image marker") + " at byte "
                                + juce::String (at) + " comes before " + (walk.sized ? "any scan" : "the frame header"));
            if (toScan)
            {
                noteDropped();
                walk.endAt (findJpegEnd (in, at, frame, walk));
            }
            return;
        }
        const auto* lengthBytes = in.at (at + 2, 2);
        if (lengthBytes == nullptr)
            return ends (at);
        const juce::int64 length = bigEndian16 (lengthBytes);
        if (length < 2)
            return damaged ("the JPEG segment at byte " + juce::String (at) + " has a length of " + juce::String (length));
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && ! walk.sized)
        {
            const auto* f = in.at (at + 2, 7);
            if (f == nullptr)
                return ends (at);
            walk.height = bigEndian16 (f + 3);
            walk.width = bigEndian16 (f + 5);
            walk.sized = true;
            if (! toScan)
                return;
            frame.width = walk.width;
            frame.height = walk.height;
            frame.arithmetic = marker >= 0xC9;
            const auto* countByte = in.at (at + 9, 1);
            const int count = countByte != nullptr ? *countByte : 0;
            if (const auto* c = in.at (at + 10, (size_t) count * 3))
                for (int i = 0; i < count; ++i)
                {
                    const int h = juce::jlimit (1, 4, c[i * 3 + 1] >> 4), v = juce::jlimit (1, 4, c[i * 3 + 1] & 15);
                    frame.components.push_back ({ c[i * 3], h, v });
                    frame.maxH = juce::jmax (frame.maxH, h);
                    frame.maxV = juce::jmax (frame.maxV, v);
                }
        }
        // Metadata past what is kept of it is not read; every other segment
        // goes to the decoder.
        const bool metadata = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        const juce::int64 payload = length - 2;
        if (! metadata)
            walk.keep (at, 2 + length);
        else if (dropped.total == 0 && keptSegments < sxMaxKeptJpegMarkers && keptSegmentBytes + payload <= sxMaxKeptJpegMarkerBytes)
        {
            walk.keep (at, 2 + length);
            ++keptSegments;
            keptSegmentBytes += payload;
        }
        else
        {
            dropped.add (marker, payload);
        }
        at += 2 + length;
    }
}

// ------------------------------------------------------------ TIFF walk

// libtiff reading a walk's bytes: the directory, the values it points to
// and, asked for, the strips' places. Nothing it says is kept: the decoder
// says the same when it reads the file.
struct TiffWalkInput
{
    HeaderBytes& in;
    juce::int64 position = 0;
};

tmsize_t tiffWalkRead (thandle_t handle, void* buffer, tmsize_t count)
{
    auto* input = static_cast<TiffWalkInput*> (handle);
    auto* out = static_cast<juce::uint8*> (buffer);
    tmsize_t done = 0;
    while (done < count)
    {
        size_t n = (size_t) (count - done);
        const auto* p = input->in.span (input->position, n);
        if (p == nullptr)
            break;
        std::memcpy (out + done, p, n);
        done += (tmsize_t) n;
        input->position += (juce::int64) n;
    }
    return done;
}

toff_t tiffWalkSeek (thandle_t handle, toff_t offset, int whence)
{
    auto* input = static_cast<TiffWalkInput*> (handle);
    const auto target = tiffSeekTarget (input->position, input->in.size(), offset, whence);
    if (target < 0)
        return (toff_t) -1;
    input->position = target;
    return (toff_t) target;
}

toff_t tiffWalkSize (thandle_t handle)
{
    return (toff_t) static_cast<TiffWalkInput*> (handle)->in.size();
}

int tiffWalkSilence (TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: not passed on to the process's handlers
}

// The first directory as libtiff reads it: the picture's size (whatever
// type its tags have), and with `whole` (the bytes are the whole file) its
// strips or tiles, each of which must lie inside the file.
void walkTiffWithLibrary (HeaderBytes& in, bool whole, HeaderWalk& walk)
{
    TiffWalkInput input { in };
    std::unique_ptr<TIFFOpenOptions, void (*) (TIFFOpenOptions*)> options (TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (options == nullptr)
        return;
    TIFFOpenOptionsSetErrorHandlerExtR (options.get(), tiffWalkSilence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR (options.get(), tiffWalkSilence, nullptr);
    // "O": the strips' places are read one at a time as they are asked for,
    // never as whole arrays.
    TIFF* tif = TIFFClientOpenExt ("walk", "rO", &input, tiffWalkRead, tiffWalkRead, tiffWalkSeek,
                                   [] (thandle_t) { return 0; }, tiffWalkSize, nullptr, nullptr, options.get());
    if (tif == nullptr)
        return;

    uint32_t width = 0, height = 0;
    if (TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &height) == 1)
    {
        walk.sized = true;
        walk.width = width;
        walk.height = height;
    }

    // A strip or tile libtiff would read past the file's end (once it has
    // limited a count far above what the strip's pixels can take, as it
    // does) cannot be read: refused before anything is decoded. A picture
    // of more pieces than any decoded one has is the decoder's to judge.
    const auto pixels = (juce::int64) width * (juce::int64) height;
    const bool tiled = TIFFIsTiled (tif) != 0;
    const uint32_t pieces = tiled ? TIFFNumberOfTiles (tif) : TIFFNumberOfStrips (tif);
    if (whole && walk.sized && pixels > 0 && pixels <= SxImageFormats::maxPixels && pieces <= (uint32_t) 1 << 22)
    {
        const auto pieceSize = (juce::int64) (tiled ? TIFFTileSize (tif) : TIFFStripSize (tif));
        const juce::int64 fileSize = in.size();
        for (uint32_t i = 0; i < pieces && ! in.failed(); ++i)
        {
            int error = 0;
            const auto offset = TIFFGetStrileOffsetWithErr (tif, i, &error);
            auto count = error == 0 ? TIFFGetStrileByteCountWithErr (tif, i, &error) : 0;
            if (error != 0 || count == 0)
                continue; // the decoder says what is wrong with it
            if (count > ((uint64_t) 1 << 20) && pieceSize > 0 && (count - 4096) / 10 > (uint64_t) pieceSize)
                count = (uint64_t) pieceSize * 10 + 4096;
            if (count > (uint64_t) fileSize || offset > (uint64_t) fileSize - count)
            {
                walk.damage = "the TIFF " + juce::String (tiled ? "tile " : "strip ") + juce::String ((juce::int64) i)
                              + " at byte " + juce::String ((juce::uint64) offset) + " runs past the end of the file";
                break;
            }
        }
    }
    TIFFClose (tif);
}

// The first directory, wherever its offset puts it: a classic TIFF's (a
// count of 2 bytes, entries of 12 with their counts and values in 4) or a
// BigTIFF's (a count of 8 bytes, entries of 20 with counts and values in 8).
void walkTiff (HeaderBytes& in, bool whole, HeaderWalk& walk)
{
    const auto* h = in.at (0, 8);
    if (h == nullptr)
        return;
    const bool little = h[0] == 'I';
    const bool big = h[2] == 43 || h[3] == 43;
    auto read16 = [little] (const juce::uint8* p) { return little ? (juce::uint32) (p[0] | (p[1] << 8)) : bigEndian16 (p); };
    auto read32 = [little] (const juce::uint8* p)
    {
        return little ? (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24)
                      : bigEndian32 (p);
    };
    auto read64 = [little, &read32] (const juce::uint8* p)
    {
        const juce::uint64 first = read32 (p), second = read32 (p + 4);
        return little ? first | (second << 32) : (first << 32) | second;
    };

    // Where the first directory is: a BigTIFF's header says its offsets take
    // 8 bytes, and gives the directory's in 8.
    juce::int64 ifd = 0;
    if (big)
    {
        const auto* header = in.at (0, 16);
        if (header == nullptr || read16 (header + 4) != 8 || read16 (header + 6) != 0)
            return; // the decoder says what is wrong with it
        const auto offset = read64 (header + 8);
        ifd = offset > (juce::uint64) std::numeric_limits<juce::int64>::max() ? std::numeric_limits<juce::int64>::max()
                                                                               : (juce::int64) offset;
        if (ifd < 16)
            return;
    }
    else
    {
        ifd = read32 (h + 4);
        if (ifd < 8)
            return;
    }
    const auto damaged = [&] (const juce::String& why)
    {
        if (whole)
            walk.damage = "the TIFF directory at byte " + juce::String (ifd) + " " + why;
    };

    // Where the directory is, and that it is whole, in the walk's own words.
    const int countSize = big ? 8 : 2, entrySize = big ? 20 : 12, fieldSize = big ? 8 : 4;
    const auto* countBytes = in.at (ifd, (size_t) countSize);
    if (countBytes == nullptr)
        return damaged ("lies past the end of the file");
    const juce::uint64 entries = big ? read64 (countBytes) : read16 (countBytes);
    // No directory holds more entries than there are tags (libtiff takes a
    // BigTIFF's of a few thousand at the most).
    if (entries > 65535)
        return damaged ("declares " + juce::String ((juce::int64) juce::jmin<juce::uint64> (entries, (juce::uint64) std::numeric_limits<juce::int64>::max()))
                        + " entries");
    juce::int64 width = -1, height = -1;
    bool sizeTag = false;
    for (juce::uint64 i = 0; i < entries; ++i)
    {
        const auto* entry = in.at (ifd + countSize + (juce::int64) i * entrySize, (size_t) entrySize);
        if (entry == nullptr)
            return damaged ("runs past the end of the file");
        const auto tag = read16 (entry);
        if (tag != 256 && tag != 257)
            continue;
        sizeTag = true;
        // One value of any integer type held in the entry, as libtiff takes
        // a size (a signed one only when it is not negative).
        const auto type = read16 (entry + 2);
        const auto* value = entry + 4 + fieldSize;
        juce::int64 size = -1;
        if ((big ? read64 (entry + 4) : read32 (entry + 4)) == 1)
        {
            switch (type)
            {
                case 1: size = value[0]; break;
                case 6: size = (juce::int8) value[0]; break;
                case 3: size = read16 (value); break;
                case 8: size = (juce::int16) read16 (value); break;
                case 4: case 13: size = read32 (value); break;
                case 9: size = (juce::int32) read32 (value); break;
                case 16: case 18: size = big ? (juce::int64) juce::jmin<juce::uint64> (read64 (value), 0xffffffffu) : -1; break;
                case 17: size = big ? (juce::int64) juce::jlimit<juce::int64> (-1, 0xffffffff, (juce::int64) read64 (value)) : -1; break;
                default: break;
            }
        }
        (tag == 256 ? width : height) = size;
    }
    if (! sizeTag)
        return damaged ("gives no picture size");

    // The size and the strips as libtiff reads them; a directory it cannot
    // read (the decoder says why) is held to the size its tags give.
    walkTiffWithLibrary (in, whole, walk);
    if (! walk.sized && width >= 0 && height >= 0)
    {
        walk.sized = true;
        walk.width = width;
        walk.height = height;
    }
}

// ------------------------------------------------------------- PNG walk

// The most compressed data a picture's rows can need: the rows' bytes (a
// filter byte each, and some for an interlaced picture) with the overhead of
// storing them uncompressed, as libpng bounds a data chunk. With
// `anyChunk`, never less than the 8,000,000 bytes libpng takes of any chunk.
juce::int64 pngDataChunkLimit (juce::uint32 width, juce::uint32 height, int bitDepth, int colourType, int interlace,
                               bool anyChunkSize = true)
{
    constexpr juce::uint64 largest = 0x7fffffff;
    const juce::uint64 anyChunk = anyChunkSize ? 8000000 : 0;
    const juce::uint64 channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    juce::uint64 rowFactor = (juce::uint64) width * channels * (bitDepth > 8 ? 2 : 1) + 1 + (interlace != 0 ? 6 : 0);
    juce::uint64 limit = largest;
    if (height <= 0xffffffffu / rowFactor)
        limit = height * rowFactor;
    rowFactor = std::min<juce::uint64> (rowFactor, 32566);
    limit += 6 + 5 * (limit / rowFactor + 1);
    limit = std::min (limit, largest);
    return (juce::int64) std::max (limit, anyChunk);
}

// The chunks after the header, through the pixel data to the end chunk:
// their lengths and names, which the decoder cannot get past when they are
// wrong before the pixels end; past them, only where the picture ends. The
// decoder is given the signature, the critical chunks and the two others it
// reads (transparency, resolution): text, profiles and every other chunk are
// skipped unread, and so is pixel data beyond the most the picture's rows
// can take.
void walkPngChunks (HeaderBytes& in, HeaderWalk& walk)
{
    walk.piecewise = true;
    walk.keep (0, 8);
    juce::int64 at = 8;
    bool dataSeen = false, exifKept = false;
    // The most one data chunk may hold: the decoder refuses a longer one
    // (as "chunk data is too large") once it has read it, so a chunk of
    // gigabytes inside a long file is refused here, before it is read. The
    // bound is the decoder's own: the rows' bytes (a filter byte each, and
    // some for an interlaced picture) with the compression's overhead, and
    // never less than the 8,000,000 bytes it takes of any chunk. All data
    // chunks together hold twice what the rows take uncompressed and a
    // megabyte at the most: no coding grows the rows by that much, so the
    // rows are read before it.
    juce::int64 dataLimit = 0x7fffffff, dataTotal = 0, dataTotalLimit = std::numeric_limits<juce::int64>::max();
    for (;;)
    {
        const auto* chunk = in.at (at, 8);
        if (chunk == nullptr)
        {
            // Cut short: what was there is the decoder's to judge.
            walk.keep (at, in.size() - at);
            return;
        }
        const juce::int64 length = bigEndian32 (chunk);
        juce::uint8 name[4];
        std::memcpy (name, chunk + 4, 4); // the bytes at `chunk` last only until the next read
        const bool data = std::memcmp (name, "IDAT", 4) == 0;
        const bool letters = std::all_of (name, name + 4, [] (juce::uint8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
        const bool afterData = dataSeen && ! data;
        if (! letters || length > 0x7fffffff)
        {
            // Once the pixel data has ended, what follows is the decoder's
            // to judge (it keeps the pixels it has read): it stops at the
            // first 8 bytes that are no chunk.
            if (afterData)
            {
                walk.keep (at, 8);
                walk.endAt (at + 8);
            }
            else
            {
                walk.damage = (letters ? "the PNG chunk at byte " + juce::String (at) + " declares " + juce::String (length) + " bytes"
                                       : "no PNG chunk at byte " + juce::String (at));
            }
            return;
        }
        if (std::memcmp (name, "IHDR", 4) == 0 && length == 13)
            if (const auto* header = in.at (at + 8, 13))
            {
                dataLimit = pngDataChunkLimit (bigEndian32 (header), bigEndian32 (header + 4), header[8], header[9], header[12]);
                dataTotalLimit = 2 * pngDataChunkLimit (bigEndian32 (header), bigEndian32 (header + 4), header[8], header[9],
                                                        header[12], false)
                                 + (1 << 20);
            }
        const juce::int64 next = at + 12 + length;
        if (std::memcmp (name, "IEND", 4) == 0)
        {
            walk.keep (at, juce::jmin (next, in.size()) - at);
            walk.endAt (next);
            return;
        }
        // The header chunks and the pixel data are read whole; a chunk after
        // the pixel data that runs past the file's end ends the picture
        // where it starts.
        if (next > in.size())
        {
            if (afterData)
                walk.endAt (at);
            else
                walk.damage = "the PNG chunk at byte " + juce::String (at) + " runs past the end of the file";
            return;
        }
        if (data && length > dataLimit)
        {
            walk.damage = "the PNG data chunk at byte " + juce::String (at) + " declares " + juce::String (length)
                          + " bytes, more than its picture's data can take";
            return;
        }
        if (data && dataTotal + length > dataTotalLimit)
        {
            walk.endAt (at);
            return;
        }
        // Critical chunks (a capital first letter) go to the decoder, which
        // refuses one it does not know; of the others only the two it reads,
        // and the first EXIF block of a size the reader takes (its
        // orientation turns the picture).
        const bool exif = std::memcmp (name, "eXIf", 4) == 0 && ! exifKept && length <= 65535;
        exifKept = exifKept || exif;
        if ((name[0] >= 'A' && name[0] <= 'Z') || std::memcmp (name, "tRNS", 4) == 0 || std::memcmp (name, "pHYs", 4) == 0
            || exif)
            walk.keep (at, next - at);
        if (data)
            dataTotal += length;
        dataSeen = dataSeen || data;
        at = next;
    }
}

// ------------------------------------------------------------- GIF walk

// The blocks in front of the first frame and that frame's size; with
// `whole`, on through its data blocks to where it ends (the decoder reads
// the first frame only). What breaks the blocks is the decoder's to judge.
// With `whole` the decoder is given the header and its colour table, the
// frame's graphic control (its transparency) and the frame itself:
// comments and other extensions are skipped, and so are data blocks
// beyond the most the frame's pixels can take.
void walkGif (HeaderBytes& in, bool whole, HeaderWalk& walk)
{
    const auto* screen = in.at (0, 13);
    if (screen == nullptr)
        return;
    juce::int64 at = 13 + ((screen[10] & 0x80) != 0 ? 3 * (2 << (screen[10] & 7)) : 0);
    walk.piecewise = whole;
    walk.keep (0, at);

    // Data blocks from `at` to their empty terminator, `limit` bytes at the
    // most; false when the file ends first or the limit is passed.
    const auto skipBlocks = [&in, &at] (juce::int64 limit)
    {
        const juce::int64 start = at;
        for (;;)
        {
            size_t count = (size_t) 1 << 16;
            const auto* p = in.span (at, count);
            if (p == nullptr)
                return false;
            const juce::int64 spanStart = at, spanEnd = at + (juce::int64) count;
            while (at < spanEnd)
            {
                const int length = p[at - spanStart];
                at += 1 + length;
                if (length == 0)
                    return true;
                if (at - start > limit)
                    return false;
            }
        }
    };
    constexpr juce::int64 anyLength = std::numeric_limits<juce::int64>::max();

    for (;;)
    {
        const auto* block = in.at (at, 2);
        if (block == nullptr)
        {
            walk.keep (at, in.size() - at);
            return;
        }
        if (block[0] == '!')
        {
            // The graphic control of the frame is short; any other
            // extension is skipped.
            const bool control = block[1] == 0xF9;
            const juce::int64 start = at;
            at += 2; // the introducer and the extension's label
            const bool ended = skipBlocks (anyLength);
            if (control && at - start <= 1024)
                walk.keep (start, juce::jmin (at, in.size()) - start);
            if (! ended)
                return;
            continue;
        }
        if (block[0] != ',')
        {
            // The decoder stops at the first byte that starts no block.
            walk.keep (at, 1);
            walk.endAt (at + 1);
            return;
        }

        const auto* frame = in.at (at, 10);
        if (frame == nullptr)
        {
            walk.keep (at, in.size() - at);
            return;
        }
        walk.sized = true;
        walk.width = frame[5] | (frame[6] << 8);
        walk.height = frame[7] | (frame[8] << 8);
        if (! whole)
            return;
        const juce::int64 start = at;
        at += 10 + ((frame[9] & 0x80) != 0 ? 3 * (2 << (frame[9] & 7)) : 0) + 1; // the palette, the code size
        // A 12-bit code gives one pixel at the least: 1.5 bytes a pixel
        // with a clear code after every 4093 others and the blocks' lengths.
        const juce::int64 dataLimit = walk.width * walk.height * 2 + 65536;
        const juce::int64 dataStart = at;
        if (skipBlocks (dataLimit))
        {
            walk.keep (start, at - start);
            walk.endAt (at);
            // The trailer: right after the frame when the file holds one
            // frame (whatever follows it then, such as zeros, is not
            // read), else the file's last byte. The decoder says when the
            // file ends without one. (What lies between, the other frames,
            // is not read.)
            const auto* next = at < in.size() ? in.at (at, 1) : nullptr;
            if (next != nullptr && next[0] == ';')
                walk.keep (at, 1);
            else if (at < in.size())
                walk.keep (in.size() - 1, 1);
        }
        else
        {
            walk.keep (start, std::min ({ at, dataStart + dataLimit, in.size() }) - start);
        }
        return;
    }
}

// The size a picture's header declares. With `toPixelData` (the bytes are
// the whole file) the walk goes on through the headers in front of the
// pixel data, names the first thing broken in them, and finds where the
// picture's data ends.
HeaderWalk walkPictureHeader (HeaderBytes& in, bool toPixelData)
{
    HeaderWalk walk;
    const auto* d = in.at (0, (size_t) juce::jmin<juce::int64> (in.size(), 24));
    if (d == nullptr)
        return walk;
    const auto size = (size_t) juce::jmin<juce::int64> (in.size(), 24);

    static const juce::uint8 pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= 8 && std::memcmp (d, pngSignature, 8) == 0)
    {
        if (size >= 24 && std::memcmp (d + 12, "IHDR", 4) == 0)
        {
            walk.sized = true;
            walk.width = bigEndian32 (d + 16);
            walk.height = bigEndian32 (d + 20);
        }
        if (toPixelData)
            walkPngChunks (in, walk);
    }
    else if (size >= 10 && (std::memcmp (d, "GIF87a", 6) == 0 || std::memcmp (d, "GIF89a", 6) == 0))
    {
        walkGif (in, toPixelData, walk);
    }
    else if (size >= 4 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
    {
        walkJpeg (in, toPixelData, walk);
    }
    else if (size >= 8 && isTiffSignature (d))
    {
        walkTiff (in, toPixelData, walk);
    }
    else if (size >= (size_t) juce::RAWJuceImageFormat::headerSize && std::memcmp (d, "JRA", 3) == 0)
    {
        // The raw format's header, then its rows: nothing after them is
        // read.
        const auto little32 = [d] (int at) { return (juce::int32) ((juce::uint32) d[at] | ((juce::uint32) d[at + 1] << 8) | ((juce::uint32) d[at + 2] << 16) | ((juce::uint32) d[at + 3] << 24)); };
        const auto width = little32 (3), height = little32 (7);
        if (width > 0 && height > 0)
        {
            walk.sized = true;
            walk.width = width;
            walk.height = height;
            if (toPixelData && walk.width * walk.height <= SxImageFormats::maxPixels)
                walk.endAt (juce::RAWJuceImageFormat::headerSize
                            + juce::RAWJuceImageFormat::rowBytes (width, little32 (11) != 0) * walk.height);
        }
    }
    return walk;
}

// The parts of a file a walk kept, clamped to its `size` bytes.
std::vector<SxFilePiece> piecesWithin (const HeaderWalk& walk, juce::int64 size)
{
    std::vector<SxFilePiece> pieces;
    for (const auto& piece : walk.pieces)
        if (piece.offset < size && piece.length > 0)
            pieces.push_back ({ piece.offset, juce::jmin (piece.length, size - piece.offset) });
    return pieces;
}
} // namespace

bool sxIsTiffSignature (const void* data, size_t size)
{
    return data != nullptr && size >= 4 && isTiffSignature (static_cast<const juce::uint8*> (data));
}

bool sxProbePictureSize (const void* data, size_t size, juce::int64& width, juce::int64& height)
{
    if (data == nullptr)
        return false;
    HeaderBytes bytes (static_cast<const juce::uint8*> (data), size);
    const auto walk = walkPictureHeader (bytes, false);
    if (! walk.sized)
        return false;
    width = walk.width;
    height = walk.height;
    return true;
}

SxPictureHeaders sxWalkPictureHeaders (const void* data, size_t size)
{
    SxPictureHeaders headers;
    if (data == nullptr)
        return headers;
    HeaderBytes bytes (static_cast<const juce::uint8*> (data), size);
    const auto walk = walkPictureHeader (bytes, true);
    if (walk.sized)
    {
        headers.width = walk.width;
        headers.height = walk.height;
    }
    headers.damage = walk.damage;
    if (walk.piecewise)
        headers.pieces = piecesWithin (walk, (juce::int64) size);
    else
        headers.pieces.push_back ({ 0, walk.end >= 0 ? juce::jmin (walk.end, (juce::int64) size) : (juce::int64) size });
    headers.notes = walk.notes;
    return headers;
}

juce::MemoryBlock sxGatherPictureBytes (const void* data, size_t size, const std::vector<SxFilePiece>& pieces)
{
    juce::MemoryBlock out;
    for (const auto& piece : pieces)
        if (piece.offset >= 0 && piece.length > 0 && piece.offset < (juce::int64) size)
            out.append (static_cast<const char*> (data) + piece.offset,
                        (size_t) juce::jmin (piece.length, (juce::int64) size - piece.offset));
    return out;
}

bool readPictureFileBytes (const juce::File& file, SxPictureFileBytes& read, juce::String& error,
                           const std::function<juce::String (juce::int64 width, juce::int64 height)>& refuseSize)
{
    read = SxPictureFileBytes();
    const auto path = file.getFullPathName();

    // Only a regular file is opened, without waiting (a FIFO would block the
    // open for ever), and a file larger than any picture is not read.
    auto reader = std::make_shared<SxRegularFileReader> (file, SxImageFormats::maxFileBytes);
    if (! reader->isOpen())
    {
        error = (reader->getError().startsWith ("the file is too large") ? "cannot open " : "cannot read ") + path + ": "
                + reader->getError();
        return false;
    }

    // The head first: a file that no decoder knows, or whose header asks for
    // a picture too large to open, is refused before the rest is read (a
    // sparse file of a gigabyte of nothing costs one block).
    const auto length = reader->getSize();
    const auto headSize = (size_t) std::min<juce::int64> (length, 1 << 16);
    juce::MemoryBlock head (headSize, false);
    if (headSize > 0 && ! reader->read (head.getData(), headSize))
    {
        error = "cannot read " + path + ": " + reader->getError();
        return false;
    }

    auto* d = static_cast<const juce::uint8*> (head.getData());
    const bool tiff = headSize >= 8 && isTiffSignature (d);
    {
        // A known signature goes on even when its header is damaged: the
        // decoder says what is wrong with it.
        const auto n = head.getSize();
        const bool known = n < 8 || tiff || (d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
                           || std::memcmp (d, "GIF8", 4) == 0 || (d[0] == 0xff && d[1] == 0xd8);
        juce::MemoryInputStream stream (head.getData(), head.getSize(), false);
        if (! known && SxImageFormats::findFormatForStream (stream) == nullptr)
        {
            error = "cannot read " + path + ": not a picture this program can open";
            return false;
        }
    }

    // The size the header declares, wherever it is: a file longer than its
    // head is walked by seeking from one header to the next (the JPEG
    // segments by their lengths, the TIFF directory at its offset, the PNG
    // chunks, the GIF blocks) up to its pixel data, and on to where the
    // picture's data ends. A picture too large is refused, and so is one
    // whose headers break off or whose data lies past the file's end,
    // before the rest of it is read.
    const bool longer = length > (juce::int64) headSize;
    HeaderBytes headers (d, headSize, longer ? reader.get() : nullptr);
    const auto walk = walkPictureHeader (headers, longer);
    if (headers.failed())
    {
        error = "cannot read " + path + ": " + reader->getError();
        return false;
    }
    if (walk.sized && walk.width > 0 && walk.height > 0)
    {
        if (refuseSize)
            if (const auto reason = refuseSize (walk.width, walk.height); reason.isNotEmpty())
            {
                error = "cannot open " + path + ": " + reason;
                return false;
            }
        if (walk.width * walk.height > SxImageFormats::maxPixels)
        {
            error = "cannot open " + path + ": the picture is too large (" + juce::String (walk.width) + " x "
                    + juce::String (walk.height) + " pixels)";
            return false;
        }
    }
    if (walk.damage.isNotEmpty())
    {
        error = "cannot read " + path + ": damaged data: " + walk.damage;
        return false;
    }

    // A TIFF's directory and strips may lie anywhere in it: libtiff reads
    // them where they are, from the open file.
    if (tiff && longer)
    {
        read.bytes = std::move (head);
        read.tiff = std::move (reader);
        return true;
    }

    // Everything else is read as far as the picture's data goes, and of
    // that only what its decoder reads: what follows the picture (a sparse
    // gigabyte of nothing), and what lies between its parts unneeded
    // (text, comments, metadata past what is kept), is never read.
    std::vector<SxFilePiece> pieces;
    if (longer && walk.piecewise)
        pieces = piecesWithin (walk, length);
    else
        pieces.push_back ({ 0, walk.end >= 0 ? juce::jmin (walk.end, length) : length });
    juce::int64 needed = 0;
    for (const auto& piece : pieces)
        needed += piece.length;
    try
    {
        read.bytes.setSize ((size_t) needed, false);
    }
    catch (const std::bad_alloc&)
    {
        error = "cannot read " + path + ": not enough memory for its " + juce::String (needed) + " bytes";
        return false;
    }

    // Small parts through the walk's window (many lie close together),
    // large ones straight into place.
    auto* out = static_cast<char*> (read.bytes.getData());
    for (const auto& piece : pieces)
    {
        const auto fromHead = juce::jlimit<juce::int64> (0, piece.length, (juce::int64) headSize - piece.offset);
        if (fromHead > 0)
            std::memcpy (out, d + piece.offset, (size_t) fromHead);
        const auto rest = piece.length - fromHead, restAt = piece.offset + fromHead;
        if (rest > 0)
        {
            const juce::uint8* small = rest <= (juce::int64) 1 << 16 ? headers.at (restAt, (size_t) rest) : nullptr;
            if (small != nullptr)
                std::memcpy (out + fromHead, small, (size_t) rest);
            else if (headers.failed() || ! reader->readAt (out + fromHead, (size_t) rest, restAt))
            {
                error = "cannot read " + path + ": " + reader->getError();
                read.bytes.reset();
                return false;
            }
        }
        out += piece.length;
    }
    read.notes = walk.notes;
    return true;
}

SxRef<SxImageRgbaBytes> loadImageFileBytes (const void* data, size_t size, const juce::String& fileName)
{
    const juce::String name = fileName.fromLastOccurrenceOf ("/", false, false);

    if (nameEndsWith (name, "TIF") || nameEndsWith (name, "TIFF"))
        return loadTiffFileBytes (data, size, fileName);

    const bool turnUpright = nameEndsWith (name, "JPG") || nameEndsWith (name, "JPEG");

    juce::MemoryInputStream stream (data, size, false);
    auto* format = SxImageFormats::findFormatForStream (stream);
    if (format == nullptr)
        return nullptr;

    // A JPEG is decoded straight into its upright form.
    if (auto* jpeg = dynamic_cast<SxJpegImageFormat*> (format))
        return jpeg->decodeToRgbaBytes (stream, turnUpright ? readExifInfo (data, size).orientation : 1);

    auto image = createColorImageFromPicture (format->decodeImage (stream));
    if (image == nullptr)
        return nullptr;

    // Another format behind a JPEG name: the metadata reader finds no
    // orientation in it, but the rule is the name's.
    if (turnUpright)
    {
        if (auto turned = createOrientedImage (*image, readExifInfo (data, size).orientation))
            image = std::move (turned);
    }
    return image;
}

SxRef<SxImageRgbaBytes> loadImageFile (const juce::File& file)
{
    SxPictureFileBytes read;
    juce::String error;
    if (! readPictureFileBytes (file, read, error))
        return nullptr;
    const auto path = file.getFullPathName();
    if (read.tiff != nullptr)
    {
        // A long TIFF, read where libtiff needs it: only under a TIFF's name.
        const auto name = path.fromLastOccurrenceOf ("/", false, false);
        if (! nameEndsWith (name, "TIF") && ! nameEndsWith (name, "TIFF"))
            return nullptr;
        return decodeTiffFile (*read.tiff, path);
    }
    return loadImageFileBytes (read.bytes.getData(), read.bytes.getSize(), path);
}

SxRef<SxImageRgbaBytes> getImageNamed (const juce::String& name)
{
    const auto lookup = currentLookup();

    if (lookup.createColorImage)
        if (auto image = lookup.createColorImage (name))
            return image;

    if (lookup.findBinaryResource)
    {
        int size = 0;
        const void* data = lookup.findBinaryResource (name.toRawUTF8(), size);
        if (data != nullptr && size > 4)
            if (auto image = decodeBytes (data, (size_t) size))
                return image;
    }

    return loadImagePath (name);
}

SxRef<SxImageAlphaByte> getGrayImageNamed (const juce::String& name)
{
    const auto lookup = currentLookup();

    if (lookup.createGrayImage)
        if (auto mask = lookup.createGrayImage (name))
            return mask;

    if (name.isEmpty())
        return nullptr;

    // A name may come from a document: only a regular picture file is read
    // (and of a TIFF, which the formats here do not decode, its first block).
    SxPictureFileBytes read;
    juce::String error;
    if (! readPictureFileBytes (fileForName (name), read, error))
        return nullptr;
    return createGrayImageFromMemory (read.bytes.getData(), read.bytes.getSize());
}

SxRef<SxImageRgbaBytes> createImageFromMemory (const void* data, size_t size, juce::InputStream* stream)
{
    if (stream == nullptr && (data == nullptr || size == 0))
        return nullptr;

    if (stream != nullptr)
        return decodeStream (*stream);
    return decodeBytes (data, size);
}

SxRef<SxImageAlphaByte> createGrayImageFromMemory (const void* data, size_t size, juce::InputStream* stream)
{
    const auto colour = stream != nullptr ? decodeStream (*stream) : decodeBytes (data, size);
    if (colour == nullptr)
        return nullptr;

    auto mask = sxMakeRef<SxImageAlphaByte> (*colour);
    if (mask->data == nullptr)
        return nullptr;
    return mask;
}
