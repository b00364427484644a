#include "core/files/SxImageFile.h"

#include "core/files/SxExifReader.h"
#include "core/content/SxImageCache.h"
#include "core/files/SxImageFormats.h"
#include "core/support/SxFileReading.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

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

void noteTiffMessage (const char* module, const char* format, va_list arguments, bool error)
{
    char text[512] = {};
    std::vsnprintf (text, sizeof (text), format, arguments);
    juce::String message (text);
    if (module != nullptr && *module != 0)
        message = juce::String (module) + ": " + message;
    // Private tags are common in camera and scanner files: nothing broken.
    const bool damaged = error || ! message.contains ("Unknown field with tag");
    SxDecoderMessages::add (message, damaged);
}

void tiffWarning (const char* module, const char* format, va_list arguments)
{
    noteTiffMessage (module, format, arguments, false);
}

void tiffError (const char* module, const char* format, va_list arguments)
{
    noteTiffMessage (module, format, arguments, true);
}

// Reads the first picture of an open TIFF, and its resolution tags when
// `resolution` is given and the picture was read, and closes it.
SxRef<SxImageRgbaBytes> readTiff (TIFF* tif, juce::int64 fileSize, SxTiffResolution* resolution = nullptr)
{
    if (tif == nullptr)
        return nullptr;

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
        return nullptr;
    }

    auto* raster = static_cast<uint32_t*> (_TIFFmalloc ((tmsize_t) (pixels * 4)));
    if (raster == nullptr)
    {
        TIFFClose (tif);
        return nullptr;
    }

    // Stop at the first error: a half-read picture is not a photo.
    const int ok = TIFFReadRGBAImageOriented (tif, width, height, raster, ORIENTATION_TOPLEFT, 1);

    SxRef<SxImageRgbaBytes> image;
    if (ok != 0)
    {
        image = sxMakeRef<SxImageRgbaBytes> ((int) width, (int) height);
        if (image->isNull())
            image.reset();
    }

    if (image != nullptr)
    {
        // libtiff hands over colour premultiplied by alpha; our pixels are
        // straight.
        SxPixel* out = image->data;
        for (juce::int64 i = 0; i < pixels; ++i)
        {
            const uint32_t v = raster[i];
            const uint32_t r = TIFFGetR (v), g = TIFFGetG (v), b = TIFFGetB (v), a = TIFFGetA (v);
            if (a == 255)
                out[i] = SxPixel (255, (uint8_t) r, (uint8_t) g, (uint8_t) b);
            else if (a == 0)
                out[i] = SxPixel();
            else
                out[i] = SxPixel ((uint8_t) a, (uint8_t) std::min<uint32_t> (255, (r * 255 + a / 2) / a),
                                  (uint8_t) std::min<uint32_t> (255, (g * 255 + a / 2) / a),
                                  (uint8_t) std::min<uint32_t> (255, (b * 255 + a / 2) / a));
        }
    }

    _TIFFfree (raster);

    if (image != nullptr && resolution != nullptr)
    {
        float rx = 0.0f, ry = 0.0f;
        if (TIFFGetField (tif, TIFFTAG_XRESOLUTION, &rx) == 1 && rx > 0.0f)
            resolution->x = rx;
        if (TIFFGetField (tif, TIFFTAG_YRESOLUTION, &ry) == 1 && ry > 0.0f)
            resolution->y = ry;
    }

    TIFFClose (tif);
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
    return readTiff (TIFFOpen (file.getFullPathName().toRawUTF8(), "r"), file.getSize());
}

SxRef<SxImageRgbaBytes> loadTiffFromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    routeTiffMessages();
    MemoryTiff memory { static_cast<const juce::uint8*> (data), (toff_t) size, 0 };
    TIFF* tif = TIFFClientOpen ("memory", "rm", &memory, memoryRead, memoryWrite, memorySeek, memoryClose,
                                memorySize, nullptr, nullptr);
    return readTiff (tif, (juce::int64) size);
}

SxRef<SxImageRgbaBytes> loadTiffFileBytes (const void* data, size_t size, const juce::String& path,
                                           SxTiffResolution* resolution)
{
    routeTiffMessages();
    // The bytes are offered as a mapped file, as libtiff reads a file it
    // opens itself; an empty file maps nothing and is refused as TIFFOpen
    // refuses it.
    MemoryTiff memory { static_cast<const juce::uint8*> (data), (toff_t) (data != nullptr ? size : 0), 0 };
    TIFF* tif = TIFFClientOpen (path.toRawUTF8(), "r", &memory, memoryRead, memoryWrite, memorySeek, memoryClose,
                                memorySize, memoryMap, memoryUnmap);
    return readTiff (tif, (juce::int64) memory.size, resolution);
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

    // In tiles, so that turned pictures read the source a few rows at a
    // time instead of one pixel per row.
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
                SxPixel* d = dst + (juce::int64) y * outW;
                for (int x = tx; x < xEnd; ++x, index += stepX)
                    d[x] = src[index];
            }
        }
    }
    return result;
}

namespace
{
juce::uint32 bigEndian32 (const juce::uint8* p) { return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]; }
juce::uint32 bigEndian16 (const juce::uint8* p) { return ((juce::uint32) p[0] << 8) | p[1]; }

bool probeJpegSize (const juce::uint8* d, size_t size, juce::int64& width, juce::int64& height)
{
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (d[at] != 0xff)
            return false;
        const int marker = d[at + 1];
        if (marker == 0xff)
        {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
        {
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9)
            return false; // the pixels begin (or the picture ends) before any frame header
        const size_t length = bigEndian16 (d + at + 2);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
        {
            if (at + 9 > size)
                return false;
            height = bigEndian16 (d + at + 5);
            width = bigEndian16 (d + at + 7);
            return true;
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

bool probeTiffSize (const juce::uint8* d, size_t size, juce::int64& width, juce::int64& height)
{
    const bool little = d[0] == 'I';
    auto read16 = [&] (size_t at) { return little ? (juce::uint32) (d[at] | (d[at + 1] << 8)) : bigEndian16 (d + at); };
    auto read32 = [&] (size_t at)
    {
        return little ? (juce::uint32) d[at] | ((juce::uint32) d[at + 1] << 8) | ((juce::uint32) d[at + 2] << 16) | ((juce::uint32) d[at + 3] << 24)
                      : bigEndian32 (d + at);
    };
    const size_t ifd = read32 (4);
    if (ifd < 8 || ifd + 2 > size)
        return false;
    const size_t entries = read16 (ifd);
    width = height = -1;
    for (size_t i = 0; i < entries && ifd + 2 + (i + 1) * 12 <= size; ++i)
    {
        const size_t entry = ifd + 2 + i * 12;
        const auto tag = read16 (entry), type = read16 (entry + 2);
        const juce::int64 value = type == 3 ? (juce::int64) read16 (entry + 8) : type == 4 ? (juce::int64) read32 (entry + 8) : -1;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    return width >= 0 && height >= 0;
}
} // namespace

bool sxProbePictureSize (const void* data, size_t size, juce::int64& width, juce::int64& height)
{
    auto* d = static_cast<const juce::uint8*> (data);
    if (d == nullptr)
        return false;

    static const juce::uint8 pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= 24 && std::memcmp (d, pngSignature, 8) == 0 && std::memcmp (d + 12, "IHDR", 4) == 0)
    {
        width = bigEndian32 (d + 16);
        height = bigEndian32 (d + 20);
        return true;
    }
    if (size >= 10 && (std::memcmp (d, "GIF87a", 6) == 0 || std::memcmp (d, "GIF89a", 6) == 0))
    {
        width = d[6] | (d[7] << 8);
        height = d[8] | (d[9] << 8);
        return true;
    }
    if (size >= 4 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        return probeJpegSize (d, size, width, height);
    if (size >= 8 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) || (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42)))
        return probeTiffSize (d, size, width, height);
    return false;
}

bool readPictureFileBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::String& error,
                           const std::function<juce::String (const void* head, size_t headSize)>& refuseHead)
{
    bytes.reset();
    const auto path = file.getFullPathName();

    // Only a regular file is opened, without waiting (a FIFO would block the
    // open for ever), and a file larger than any picture is not read.
    SxRegularFileReader reader (file, SxImageFormats::maxFileBytes);
    if (! reader.isOpen())
    {
        error = (reader.getError().startsWith ("the file is too large") ? "cannot open " : "cannot read ") + path + ": "
                + reader.getError();
        return false;
    }

    // The head first: a file that no decoder knows, or whose header asks for
    // a picture too large to open, is refused before the rest is read (a
    // sparse file of a gigabyte of nothing costs one block).
    const auto length = reader.getSize();
    const auto headSize = (size_t) std::min<juce::int64> (length, 1 << 16);
    juce::MemoryBlock head (headSize, false);
    if (headSize > 0 && ! reader.read (head.getData(), headSize))
    {
        error = "cannot read " + path + ": " + reader.getError();
        return false;
    }

    {
        // A known signature goes on even when its header is damaged: the
        // decoder says what is wrong with it.
        auto* d = static_cast<const juce::uint8*> (head.getData());
        const auto n = head.getSize();
        const bool known = n < 8 || (d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
                           || std::memcmp (d, "GIF8", 4) == 0 || (d[0] == 0xff && d[1] == 0xd8)
                           || std::memcmp (d, "II*", 4) == 0 || std::memcmp (d, "MM\0*", 4) == 0;
        juce::MemoryInputStream stream (head.getData(), head.getSize(), false);
        if (! known && SxImageFormats::findFormatForStream (stream) == nullptr)
        {
            error = "cannot read " + path + ": not a picture this program can open";
            return false;
        }
    }

    if (refuseHead)
        if (const auto reason = refuseHead (head.getData(), head.getSize()); reason.isNotEmpty())
        {
            error = "cannot open " + path + ": " + reason;
            return false;
        }

    // A picture larger than any decoder accepts is not read either.
    {
        juce::int64 width = 0, height = 0;
        if (sxProbePictureSize (head.getData(), head.getSize(), width, height) && width > 0 && height > 0
            && width * height > SxImageFormats::maxPixels)
        {
            error = "cannot open " + path + ": the picture is too large (" + juce::String (width) + " x "
                    + juce::String (height) + " pixels)";
            return false;
        }
    }

    try
    {
        bytes.setSize ((size_t) juce::jmax<juce::int64> (0, length), false);
    }
    catch (const std::bad_alloc&)
    {
        error = "cannot read " + path + ": not enough memory for its " + juce::String (length) + " bytes";
        return false;
    }

    if (headSize > 0)
        std::memcpy (bytes.getData(), head.getData(), headSize);
    if ((size_t) length > headSize
        && ! reader.readAt (static_cast<char*> (bytes.getData()) + headSize, (size_t) length - headSize, (juce::int64) headSize))
    {
        error = "cannot read " + path + ": " + reader.getError();
        bytes.reset();
        return false;
    }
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
    juce::MemoryBlock bytes;
    juce::String error;
    if (! readPictureFileBytes (file, bytes, error))
        return nullptr;
    return loadImageFileBytes (bytes.getData(), bytes.getSize(), file.getFullPathName());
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

    // A name may come from a document: only a regular picture file is read.
    juce::MemoryBlock bytes;
    juce::String error;
    if (! readPictureFileBytes (fileForName (name), bytes, error))
        return nullptr;
    return createGrayImageFromMemory (bytes.getData(), bytes.getSize());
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
