#include "core/files/SxPictureFiles.h"
#include "core/images/SxFlattenPixel.h"
#include "core/support/SxRenderMemory.h"

#include "core/files/SxExifReader.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxImageFormats.h"
#include "core/properties/SxAtomicFile.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// A TIFF (or a BigTIFF) by its first bytes, whatever its name says.
// The orientation of a PNG's first EXIF block (its eXIf chunk), as a
// JPEG's EXIF orientation is read; 0 when it has none.
int pngExifOrientation (const void* data, size_t size)
{
    static const juce::uint8 signature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    const auto* d = static_cast<const juce::uint8*> (data);
    if (d == nullptr || size < 8 || std::memcmp (d, signature, 8) != 0)
        return 0;
    for (size_t at = 8; size - at >= 12;)
    {
        const auto length = ((size_t) d[at] << 24) | ((size_t) d[at + 1] << 16) | ((size_t) d[at + 2] << 8) | d[at + 3];
        const auto* name = d + at + 4;
        if (length > size - at - 12 || std::memcmp (name, "IEND", 4) == 0)
            return 0;
        if (std::memcmp (name, "eXIf", 4) == 0)
            return readExifBlockInfo (d + at + 8, length).orientation;
        at += 12 + length;
    }
    return 0;
}

bool isTiffData (const void* data, size_t size)
{
    return sxIsTiffSignature (data, size);
}

// libtiff's own messages would go to standard error beside ours: they go to
// the decoder messages, and the callers report what failed themselves.
void silenceTiffWarnings()
{
    routeTiffMessages();
}

bool isTooLarge (int width, int height) { return width > sxMaxPictureSide || height > sxMaxPictureSide; }

juce::String tooLargeMessage (int width, int height)
{
    return "the picture is too large (" + juce::String (width) + " x " + juce::String (height) + " pixels; at most "
           + juce::String (sxMaxPictureSide) + " a side)";
}

int readBigEndian16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }

// The in-memory file that libtiff writes into.
struct TiffMemoryFile
{
    juce::MemoryBlock data;
    toff_t size = 0;
    toff_t position = 0;
};

tsize_t memRead (thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* file = static_cast<TiffMemoryFile*> (handle);
    if (count <= 0 || file->position >= file->size)
        return 0;
    const auto available = (tsize_t) juce::jmin ((toff_t) count, file->size - file->position);
    std::memcpy (buffer, static_cast<const char*> (file->data.getData()) + file->position, (size_t) available);
    file->position += (toff_t) available;
    return available;
}

tsize_t memWrite (thandle_t handle, tdata_t buffer, tsize_t count)
{
    auto* file = static_cast<TiffMemoryFile*> (handle);
    if (count < 0)
        return -1;
    const toff_t end = file->position + (toff_t) count;
    if (end > (toff_t) file->data.getSize())
    {
        const auto grown = juce::jmax ((size_t) end, file->data.getSize() + file->data.getSize() / 2);
        try
        {
            file->data.setSize (grown, false);
        }
        catch (const std::bad_alloc&)
        {
            return -1;
        }
    }
    std::memcpy (static_cast<char*> (file->data.getData()) + file->position, buffer, (size_t) count);
    file->position = end;
    file->size = juce::jmax (file->size, end);
    return count;
}

toff_t memSeek (thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TiffMemoryFile*> (handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    file->position = base + offset;
    return file->position;
}

// A colour's byte as a PNG file stores it once it has been premultiplied
// into a framework image (truncated) and divided out again by the encoder
// (rounded), for every alpha (rows) and colour (columns).
const std::vector<uint8_t>& premultipliedRoundTrip()
{
    static const std::vector<uint8_t> table = []
    {
        std::vector<uint8_t> t (256 * 256);
        for (int a = 0; a < 256; ++a)
        {
            const float f = (float) a / 255.0f;
            for (int c = 0; c < 256; ++c)
            {
                const auto premultiplied = (juce::uint32) (uint8_t) (int) ((float) c * f);
                t[(size_t) a * 256 + (size_t) c] =
                    a == 0 ? 0 : (uint8_t) std::min<juce::uint32> (255, (premultiplied * 255 + (juce::uint32) a / 2) / (juce::uint32) a);
            }
        }
        return t;
    }();
    return table;
}

int memClose (thandle_t) { return 0; }
toff_t memSize (thandle_t handle) { return static_cast<TiffMemoryFile*> (handle)->size; }
int memMap (thandle_t, tdata_t*, toff_t*) { return 0; }
void memUnmap (thandle_t, tdata_t, toff_t) {}
} // namespace

//==============================================================================

void SxDroppedJpegMarkers::add (int code, juce::int64 payloadSize)
{
    ++counts[code & 0xff];
    ++total;
    bytes += payloadSize;
}

juce::String SxDroppedJpegMarkers::describe (int maxSegments, juce::int64 maxBytes) const
{
    juce::StringArray kinds;
    for (int code = 0xE0; code <= 0xFE; ++code)
        if (counts[code] > 0)
            kinds.add (juce::String (counts[code]) + " " + (code == 0xFE ? juce::String ("COM") : "APP" + juce::String (code - 0xE0)));
    return "JPEG markers past the first " + juce::String (maxSegments) + " segments or " + juce::String (maxBytes >> 20)
           + " MB are not kept: " + kinds.joinIntoString (", ") + " (" + juce::String (bytes) + " bytes)";
}

juce::NamedValueSet readJpegMetadataProperties (const void* data, size_t size, int maxSegments, juce::int64 maxBytes)
{
    juce::NamedValueSet props;
    const auto* d = static_cast<const juce::uint8*> (data);
    if (d == nullptr || size < 2 || d[0] != 0xFF || d[1] != 0xD8)
        return props;

    // Where each kept segment's payload lies; the properties are made once
    // the walk is done.
    struct Kept
    {
        int code;
        size_t at;
        int size;
    };
    std::vector<Kept> kept;
    juce::int64 keptBytes = 0;
    SxDroppedJpegMarkers dropped;

    int resX = 72, resY = 72;
    size_t at = 2;
    for (;;)
    {
        // A marker: one or more 0xFF, then the code.
        if (at >= size || d[at] != 0xFF)
            break;
        while (at < size && d[at] == 0xFF)
            ++at;
        if (at >= size)
            return props;
        const int byte = d[at++];

        if (byte == 0xD9 || byte == 0xDA) // end of image, start of scan
            break;
        if (byte == 0x01 || (byte >= 0xD0 && byte <= 0xD7))
            continue;

        if (size - at < 2)
            break;
        const int length = readBigEndian16 (d + at);
        if (length < 2 || (size_t) length > size - at)
            break;
        const int payloadSize = length - 2;
        const size_t payload = at + 2;
        at += (size_t) length;

        if (! ((byte >= 0xE0 && byte <= 0xEF) || byte == 0xFE))
            continue;

        if (byte == 0xE0 && payloadSize >= 12 && std::memcmp (d + payload, "JFIF\0", 5) == 0)
        {
            const auto* p = d + payload;
            const int units = p[7];
            const int dx = readBigEndian16 (p + 8), dy = readBigEndian16 (p + 10);
            if (units == 1 && dx != 1 && dy != 1 && dx > 0 && dy > 0)
            {
                resX = dx;
                resY = dy;
            }
        }

        // Once one segment is dropped, every later one is: what is kept is
        // the file's first segments, in order.
        if (dropped.total == 0 && (int) kept.size() < maxSegments && keptBytes + payloadSize <= maxBytes)
        {
            kept.push_back ({ byte, payload, payloadSize });
            keptBytes += payloadSize;
        }
        else
        {
            dropped.add (byte, payloadSize);
        }
    }

    for (size_t i = 0; i < kept.size(); ++i)
    {
        const juce::String index ((int) i);
        props.set (juce::Identifier ("Marker" + index), kept[i].code);
        props.set (juce::Identifier ("MarkerData" + index),
                   juce::MemoryBlock (d + kept[i].at, (size_t) kept[i].size).toBase64Encoding());
    }
    props.set ("resX", resX);
    props.set ("resY", resY);
    if (! kept.empty())
        props.set ("markerCount", (int) kept.size());
    if (dropped.total > 0)
        SxDecoderMessages::add (dropped.describe (maxSegments, maxBytes), false);
    return props;
}

int resetExifOrientation (juce::MemoryBlock& block)
{
    auto* p = static_cast<juce::uint8*> (block.getData());
    const size_t size = block.getSize();
    if (size < 14 || std::memcmp (p, "Exif\0\0", 6) != 0)
        return 0;

    juce::uint8* tiff = p + 6;
    const size_t tiffSize = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (! little && ! big)
        return 0;

    auto read16 = [&] (size_t at) -> juce::uint32
    { return little ? (juce::uint32) (tiff[at] | (tiff[at + 1] << 8)) : (juce::uint32) ((tiff[at] << 8) | tiff[at + 1]); };
    auto read32 = [&] (size_t at) -> juce::uint32
    {
        return little ? (juce::uint32) tiff[at] | ((juce::uint32) tiff[at + 1] << 8) | ((juce::uint32) tiff[at + 2] << 16)
                            | ((juce::uint32) tiff[at + 3] << 24)
                      : ((juce::uint32) tiff[at] << 24) | ((juce::uint32) tiff[at + 1] << 16)
                            | ((juce::uint32) tiff[at + 2] << 8) | (juce::uint32) tiff[at + 3];
    };

    const size_t ifd = read32 (4);
    if (ifd + 2 > tiffSize)
        return 0;
    const size_t entries = read16 (ifd);
    int changed = 0;
    for (size_t i = 0; i < entries; ++i)
    {
        const size_t entry = ifd + 2 + i * 12;
        if (entry + 12 > tiffSize)
            break;
        if (read16 (entry) == 0x0112 && read16 (entry + 2) == 3 && read32 (entry + 4) >= 1)
        {
            tiff[entry + 8] = little ? 1 : 0;
            tiff[entry + 9] = little ? 0 : 1;
            ++changed;
        }
    }
    return changed;
}

// Why a picture of the size its header declares cannot be opened: too
// large to open, or to render in the memory free now. Empty when the size
// allows it. Once decoded, the picture is held while the memory is asked
// again (the render's estimate against what is free with the picture
// taken): from the header, the render's estimate and the decoded picture
// beside it must fit, or a picture would be decoded only to be refused.
static juce::String sizeProblem (juce::int64 width, juce::int64 height)
{
    if (width > sxMaxPictureSide || height > sxMaxPictureSide)
        return tooLargeMessage ((int) std::min<juce::int64> (width, INT_MAX), (int) std::min<juce::int64> (height, INT_MAX));
    if (width <= 0 || height <= 0)
        return {};
    const auto available = getAvailableMemoryBytes();
    if (available < 0)
        return {};
    const auto needed = fullRenderMemoryNeeded ((int) width, (int) height) + width * height * (juce::int64) sizeof (SxPixel);
    if (needed <= available)
        return {};
    constexpr juce::int64 megabyte = 1024 * 1024;
    return "the picture is too large to render in the memory available (" + juce::String (width) + " x "
           + juce::String (height) + " pixels need about " + juce::String ((needed + megabyte - 1) / megabyte) + " MB; "
           + juce::String (available / megabyte) + " MB are free)";
}

// The same for the picture whose header is in `data`; empty when it
// declares no size.
static juce::String declaredSizeProblem (const void* data, size_t size)
{
    juce::int64 width = 0, height = 0;
    if (! sxProbePictureSize (data, size, width, height) || width <= 0 || height <= 0)
        return {};
    return sizeProblem (width, height);
}

// The picture in `data`; a TIFF longer than its first block from
// `tiffFile` (readPictureFileBytes left it open) when given.
static bool readPicture (const juce::File& file, const void* data, size_t size, SxRegularFileReader* tiffFile,
                         SxOpenedPicture& result)
{
    // The size the header declares is checked before anything is decoded:
    // a picture too large to open, or to render in the memory free now, is
    // refused without asking for its pixels.
    if (const auto problem = declaredSizeProblem (data, size); problem.isNotEmpty())
    {
        result.error = "cannot open " + file.getFullPathName() + ": " + problem;
        return false;
    }

    if (isTiffData (data, size))
    {
        SxTiffResolution resolution;
        juce::String readError;
        result.picture = tiffFile != nullptr ? decodeTiffFile (*tiffFile, file.getFullPathName(), &resolution, &readError)
                                             : loadTiffFileBytes (data, size, file.getFullPathName(), &resolution);
        if (readError.isNotEmpty())
        {
            result.picture.reset();
            result.error = "cannot read " + file.getFullPathName() + ": " + readError;
            return false;
        }
        if (resolution.x > 0.0f)
            result.resolutionX = resolution.x;
        if (resolution.y > 0.0f)
            result.resolutionY = resolution.y;
    }
    else
    {
        juce::MemoryInputStream stream (data, size, false);
        auto* format = SxImageFormats::findFormatForStream (stream);
        auto* jpeg = dynamic_cast<SxJpegImageFormat*> (format);

        // A JPEG's EXIF orientation and resolution, whatever its name says
        // (its start-of-image marker is what the metadata reader asks for).
        const bool jpegData = size >= 2 && static_cast<const juce::uint8*> (data)[0] == 0xFF
                              && static_cast<const juce::uint8*> (data)[1] == 0xD8;
        const auto exif = jpegData ? readExifInfo (data, size) : SxExifInfo();

        if (jpeg != nullptr)
        {
            // Decoded straight into the program's picture, upright, with the
            // metadata segments beside it.
            result.picture = jpeg->decodeToRgbaBytes (stream, exif.orientation);
            if (result.picture != nullptr)
                result.metadata = readJpegMetadataProperties (data, size);
        }
        else if (format != nullptr)
        {
            const auto image = format->decodeImage (stream);
            if (image.isValid())
            {
                if (isTooLarge (image.getWidth(), image.getHeight()))
                {
                    result.error = "cannot open " + file.getFullPathName() + ": "
                                   + tooLargeMessage (image.getWidth(), image.getHeight());
                    return false;
                }
                if (auto* props = const_cast<juce::Image&> (image).getProperties())
                    result.metadata = *props;
                result.picture = sxMakeRef<SxImageRgbaBytes> (image);
                if (result.picture != nullptr && result.picture->isNull())
                    result.picture.reset();
            }
        }

        // A PNG's EXIF orientation turns it as a JPEG's does (without the
        // memory for the turned picture, it is not opened).
        if (const int orientation = result.picture != nullptr && jpeg == nullptr ? pngExifOrientation (data, size) : 0;
            orientation >= 2 && orientation <= 8)
            result.picture = createOrientedImage (*result.picture, orientation);

        if (result.picture != nullptr)
        {
            result.resolutionX = (float) (double) result.metadata.getWithDefault ("resX", 72.0);
            result.resolutionY = (float) (double) result.metadata.getWithDefault ("resY", 72.0);
        }

        if (result.picture != nullptr && exif.xResolution > 0.0f && exif.yResolution > 0.0f)
        {
            result.resolutionX = exif.xResolution;
            result.resolutionY = exif.yResolution;
        }
    }

    if (result.picture == nullptr || result.picture->isNull())
    {
        result.picture.reset();
        result.error = "cannot read " + file.getFullPathName() + ": not a picture this program can open";
        return false;
    }

    if (isTooLarge (result.picture->width, result.picture->height))
    {
        result.error = "cannot open " + file.getFullPathName() + ": "
                       + tooLargeMessage (result.picture->width, result.picture->height);
        result.picture.reset();
        return false;
    }

    // A document this size could not be rendered in the memory free now: it
    // is refused here rather than opened and failing at the save.
    if (const auto problem = renderMemoryProblem (result.picture->width, result.picture->height); problem.isNotEmpty())
    {
        result.error = "cannot open " + file.getFullPathName() + ": " + problem;
        result.picture.reset();
        return false;
    }

    if (! (result.resolutionX > 0.0f && result.resolutionX < 1.0e6f))
        result.resolutionX = 72.0f;
    if (! (result.resolutionY > 0.0f && result.resolutionY < 1.0e6f))
        result.resolutionY = 72.0f;
    return true;
}

// readPicture, with what the decoders said, and memory that ran out told as
// such whichever step met it.
static bool decodePicture (const juce::File& file, const void* data, size_t size, SxRegularFileReader* tiffFile,
                           const juce::StringArray& notes, SxOpenedPicture& result)
{
    result = SxOpenedPicture();
    SxDecoderMessages messages;
    for (const auto& note : notes)
        SxDecoderMessages::add (note, false);
    const auto failedAllocations = sxFailedPictureAllocations();
    bool ok;
    try
    {
        ok = readPicture (file, data, size, tiffFile, result);
    }
    catch (const std::bad_alloc&)
    {
        result = SxOpenedPicture();
        ok = false;
        if (messages.outOfMemory.isEmpty())
            messages.outOfMemory = "its pixels";
    }
    result.decoderMessages = messages.messages;
    result.damage = messages.damage;

    // Out of memory is one reason, whichever step met it.
    if (! ok && (messages.outOfMemory.isNotEmpty() || sxFailedPictureAllocations() != failedAllocations))
    {
        juce::int64 width = 0, height = 0;
        if (messages.outOfMemory.isEmpty() && sxProbePictureSize (data, size, width, height))
            messages.outOfMemory = juce::String (width) + " x " + juce::String (height) + " pixels";
        result.picture.reset();
        result.error = "cannot open " + file.getFullPathName() + ": the picture is too large to render in the memory available"
                       + (messages.outOfMemory.isNotEmpty() ? " (" + messages.outOfMemory + ")" : juce::String());
        return false;
    }
    // A kind of picture its decoder knows of but does not read is refused
    // as that kind, not as damage.
    if (! ok && messages.kindNotRead.isNotEmpty() && result.error.endsWith (": not a picture this program can open"))
    {
        result.picture.reset();
        result.error = "cannot read " + file.getFullPathName() + ": " + messages.kindNotRead;
        return false;
    }
    // A picture with pixels the decoder had to guess is refused, whatever
    // it gave: what it said of them is the reason.
    if (result.damage.isNotEmpty() && (ok || result.error.endsWith (": not a picture this program can open")))
    {
        result.picture.reset();
        result.error = "cannot read " + file.getFullPathName() + ": damaged data: " + result.damage;
        return false;
    }
    return ok;
}

bool readPictureBytes (const juce::File& file, const void* data, size_t size, SxOpenedPicture& result)
{
    return decodePicture (file, data, size, nullptr, {}, result);
}

bool readPictureFile (const juce::File& file, SxOpenedPicture& result)
{
    // One open, one read of what the picture needs: everything below comes
    // from these bytes (a long TIFF from the open file, where libtiff reads
    // its directory and strips). A header that declares a picture too large
    // is refused before the rest of the file is read.
    SxPictureFileBytes read;
    juce::String error;
    if (! readPictureFileBytes (file, read, error, sizeProblem))
    {
        result = SxOpenedPicture();
        result.error = error;
        return false;
    }
    return decodePicture (file, read.bytes.getData(), read.bytes.getSize(), read.tiff.get(), read.notes, result);
}

//==============================================================================

SxPictureFileType getPictureFileType (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".jpg" || ext == ".jpeg")
        return SxPictureFileType::jpeg;
    if (ext == ".png")
        return SxPictureFileType::png;
    if (ext == ".tif" || ext == ".tiff")
        return SxPictureFileType::tiff;
    return SxPictureFileType::unknown;
}

bool writeTiffFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX, float resolutionY)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return false;

    silenceTiffWarnings();
    TiffMemoryFile memory;
    TIFF* tif = TIFFClientOpen ("picture", "w", &memory, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap);
    if (tif == nullptr)
        return false;

    const auto width = (uint32_t) picture.width;
    const auto height = (uint32_t) picture.height;
    uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };

    bool ok = TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, width) == 1 && TIFFSetField (tif, TIFFTAG_IMAGELENGTH, height) == 1
              && TIFFSetField (tif, TIFFTAG_PLANARCONFIG, (uint16_t) PLANARCONFIG_CONTIG) == 1
              && TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_RGB) == 1
              && TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, (uint16_t) 8) == 1
              && TIFFSetField (tif, TIFFTAG_COMPRESSION, (uint16_t) COMPRESSION_NONE) == 1
              && TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) 4) == 1
              && TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, extra) == 1
              && TIFFSetField (tif, TIFFTAG_RESOLUTIONUNIT, (uint16_t) RESUNIT_INCH) == 1
              && TIFFSetField (tif, TIFFTAG_XRESOLUTION, resolutionX) == 1
              && TIFFSetField (tif, TIFFTAG_YRESOLUTION, resolutionY) == 1
              && TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (tif, 0)) == 1;

    std::vector<uint8_t> row ((size_t) width * 4);
    for (uint32_t y = 0; ok && y < height; ++y)
    {
        const SxPixel* src = picture.data + (size_t) y * width;
        for (uint32_t x = 0; x < width; ++x)
        {
            row[x * 4 + 0] = src[x].r;
            row[x * 4 + 1] = src[x].g;
            row[x * 4 + 2] = src[x].b;
            row[x * 4 + 3] = src[x].a;
        }
        ok = TIFFWriteScanline (tif, row.data(), y, 0) == 1;
    }

    ok = TIFFFlush (tif) == 1 && ok;
    TIFFClose (tif);
    if (! ok)
        return false;

    return writeFileAtomically (target, memory.data.getData(), (size_t) memory.size);
}

SxSaveResult writePictureFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX,
                               float resolutionY, const juce::NamedValueSet& metadata)
{
    const auto type = getPictureFileType (target);
    if (type == SxPictureFileType::unknown)
        return SxSaveResult::unknownType;
    if (isTooLarge (picture.width, picture.height))
        return SxSaveResult::tooLarge;
    if (picture.isNull())
        return SxSaveResult::writeFailed;

    if (type == SxPictureFileType::tiff)
        return writeTiffFile (picture, target, resolutionX, resolutionY) ? SxSaveResult::saved
                                                                          : SxSaveResult::writeFailed;

    juce::NamedValueSet props (metadata);

    // The pixels are upright: a kept EXIF block says so.
    const int count = (int) props.getWithDefault ("markerCount", 0);
    for (int i = 0; i < count && i < 65536; ++i)
    {
        const juce::Identifier key ("MarkerData" + juce::String (i));
        if ((int) props.getWithDefault (juce::Identifier ("Marker" + juce::String (i)), 0) != 0xE1)
            continue;
        juce::MemoryBlock block;
        if (block.fromBase64Encoding (props.getWithDefault (key, {}).toString()) && resetExifOrientation (block) > 0)
            props.set (key, block.toBase64Encoding());
    }

    if (type == SxPictureFileType::jpeg)
    {
        props.set ("resX", juce::roundToInt (resolutionX));
        props.set ("resY", juce::roundToInt (resolutionY));
    }
    else
    {
        props.set ("resX", (double) resolutionX);
        props.set ("resY", (double) resolutionY);
    }

    // The encoders take the picture's rows one at a time as they go: no
    // full-size copy of the picture is made for them.
    const int width = picture.width;

    const bool ok = writeFileAtomically (target, [&] (juce::OutputStream& out)
    {
        if (type == SxPictureFileType::jpeg)
        {
            // Flattened onto white, pixel by pixel on the way.
            const SxPixel white = SxPixel::fromWord (SxPixel::makeWord (255, 255, 255, 255));
            const SxJpegImageFormat::RowSource rows = [&] (int y, juce::uint8* rgb)
            {
                const SxPixel* src = picture.data + (size_t) y * (size_t) width;
                for (int x = 0; x < width; ++x, rgb += 3)
                {
                    const SxPixel p = sxFlattenedOnto (src[x], white);
                    rgb[0] = p.r;
                    rgb[1] = p.g;
                    rgb[2] = p.b;
                }
            };
            SxJpegImageFormat jpeg;
            return jpeg.writeRowsToStream (width, picture.height, rows, &props, out);
        }

        // The same bytes as the framework image of the picture gives the
        // encoder: each colour premultiplied into it, then divided out.
        const auto& table = premultipliedRoundTrip();
        const SxPngImageFormat::RowSource rows = [&] (int y, juce::uint8* rgba)
        {
            const SxPixel* src = picture.data + (size_t) y * (size_t) width;
            for (int x = 0; x < width; ++x, rgba += 4)
            {
                const SxPixel p = src[x];
                const uint8_t* alphaRow = table.data() + (size_t) p.a * 256;
                rgba[0] = alphaRow[p.r];
                rgba[1] = alphaRow[p.g];
                rgba[2] = alphaRow[p.b];
                rgba[3] = p.a;
            }
        };
        SxPngImageFormat png;
        return png.writeRowsToStream (width, picture.height, true, rows, &props, out);
    });
    return ok ? SxSaveResult::saved : SxSaveResult::writeFailed;
}

juce::File findFreeFileName (const juce::File& target)
{
    if (! target.exists())
        return target;

    for (int n = 1;; ++n)
        if (const auto candidate = numberedFileName (target, n); ! candidate.exists())
            return candidate;
}

juce::Point<int> computePreviewSize (int width, int height, int boxWidth, int boxHeight)
{
    const juce::int64 sw = juce::jmax (0, width - 1), sh = juce::jmax (0, height - 1);
    const juce::int64 bw = boxWidth, bh = boxHeight;
    if (sw == 0 && sh == 0)
        return { 1, 1 };

    juce::int64 spanW = bw;
    juce::int64 spanH = sw > 0 ? sh * bw / sw : bh + 1;
    if (spanH > bh)
    {
        spanH = bh;
        spanW = sh > 0 ? bh * sw / sh : bw;
    }
    return { (int) spanW + 1, (int) spanH + 1 };
}

SxSaveResult writeNewPictureFile (const SxImageRgbaBytes& picture, const juce::File& target, float resolutionX,
                                  float resolutionY, const juce::NamedValueSet& metadata, juce::File& written)
{
    // The writers save through writeFileAtomically; inside this scope that
    // claims a new name instead of replacing.
    SxNewFileScope newFile;
    const auto result = writePictureFile (picture, target, resolutionX, resolutionY, metadata);
    written = result == SxSaveResult::saved ? newFile.getWrittenFile() : juce::File();
    return result;
}
