// PNG on libpng, with the resolution kept in "resX"/"resY".
//
// libpng reports errors by longjmp. Each setjmp lives in a small function
// whose locals are trivially destructible and unused after a jump; everything
// with a destructor lives in a job object owned by the caller.

#include "core/files/SxImageFormats.h"
#include "core/images/SxJucePicture.h"
#include "core/support/SxLargeBuffers.h"

#include <png.h>

#include <memory>
#include <vector>

namespace
{
void pngError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void pngWarning (png_structp, png_const_charp)
{
}

struct PngReadJob;
bool pixelsAreRead (png_structp png);

// What libpng says while it reads. An error ends the read: before the
// pixels are all read it is the reason the picture is refused (damaged
// data); after them (a broken chunk after the pixel data, extra data, a
// missing end) the picture is whole and it is only said. A warning is never
// about a guessed pixel (libpng fills none in: a broken checksum of a chunk
// it does not need, a chunk out of place, a value out of range).
void notePngMessage (png_const_charp message, bool damaged)
{
    SxDecoderMessages::add (message != nullptr ? juce::String (message) : juce::String ("damaged data"), damaged);
}

void pngReadError (png_structp png, png_const_charp message)
{
    notePngMessage (message, ! pixelsAreRead (png));
    png_longjmp (png, 1);
}

void pngReadWarning (png_structp, png_const_charp message)
{
    notePngMessage (message, false);
}

void pngReadFromStream (png_structp png, png_bytep data, png_size_t length)
{
    auto* input = static_cast<juce::InputStream*> (png_get_io_ptr (png));
    size_t done = 0;
    while (done < length)
    {
        const int chunk = (int) std::min<size_t> (length - done, 1 << 30);
        const int got = input->read (data + done, chunk);
        if (got <= 0)
            png_error (png, "end of data");
        done += (size_t) got;
    }
}

struct PngReadJob
{
    juce::InputStream* input = nullptr;
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> bits;
    std::unique_ptr<SxPageBacker> backer; // of the pixels of `bits`: goes before them
    std::vector<png_bytep> rows;
    bool hasAlpha = false;
    bool hasPhys = false;
    png_uint_32 physX = 0, physY = 0;
    int physUnit = 0;
    bool pixelsRead = false; // every row is read
};

bool pixelsAreRead (png_structp png)
{
    const auto* job = static_cast<const PngReadJob*> (png_get_error_ptr (png));
    return job != nullptr && job->pixelsRead;
}

bool runPngRead (png_structp png, png_infop info, PngReadJob& job)
{
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_set_read_fn (png, job.input, pngReadFromStream);
    png_set_user_limits (png, 0x7fffffff, 0x7fffffff);
    // Chunks that carry text, profiles or palettes of suggestions are read
    // into memory whole, and libpng only warns about an absurd declared
    // length. Nothing here uses them, so they are skipped unread: a damaged
    // length can never turn into a huge allocation.
    static const png_byte skippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
    png_set_keep_unknown_chunks (png, PNG_HANDLE_CHUNK_NEVER, skippedChunks, (int) (sizeof (skippedChunks) / 5));
    png_read_info (png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

    if (width == 0 || height == 0 || width > 0x7fffffff / 4 || height > 0x7fffffff
        || (juce::int64) width * (juce::int64) height > SxImageFormats::maxPixels)
        return false;

    // Deflate packs at most about 1032 bytes into one; a row carries one
    // filter byte besides its pixels. A tiny file cannot hold a huge picture.
    {
        const juce::int64 rawBytes = (juce::int64) height * ((juce::int64) png_get_rowbytes (png, info) + 1);
        const juce::int64 remaining = job.input->getNumBytesRemaining();
        if (remaining >= 0 && rawBytes > remaining * 1040 + (juce::int64 (1) << 20))
            return false;
    }

    job.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;

    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb (png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8 (png);
    if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha (png);
    if (bitDepth == 16)
        png_set_scale_16 (png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);
    png_set_bgr (png);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);

    const size_t expectedRowBytes = (size_t) width * (job.hasAlpha ? 4u : 3u);
    if (png_get_rowbytes (png, info) != expectedRowBytes)
        return false;

    if (png_get_valid (png, info, PNG_INFO_pHYs) != 0)
        job.hasPhys = png_get_pHYs (png, info, &job.physX, &job.physY, &job.physUnit) != 0;

    // The framework's picture gives no pixels, without a word, when the
    // memory is not there: nothing may be written through it then.
    if (! SxDecoderMessages::memoryForPixels (width, height, 4))
        return false;
    job.image = juce::Image (job.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height,
                             false, juce::SoftwareImageType());
    job.bits = std::make_unique<juce::Image::BitmapData> (job.image, juce::Image::BitmapData::writeOnly);
    if (job.bits->data == nullptr)
    {
        job.bits.reset();
        job.image = {};
        SxDecoderMessages::addOutOfMemory (width, height);
        return false;
    }
    // The rows are all written: the fresh pages of a large picture are huge
    // ones where the system has them, and are backed on another thread while
    // the rows are decoded into them.
    const size_t pixelBytes = (size_t) job.bits->lineStride * (size_t) height;
    sxPreferHugePages (job.bits->data, pixelBytes);
    job.backer = std::make_unique<SxPageBacker> (job.bits->data, pixelBytes);
    job.rows.resize (height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = job.bits->getLinePointer ((int) y);

    png_read_image (png, job.rows.data());
    job.pixelsRead = true;
    return true;
}

// The chunks after the pixels: what breaks there (extra data, a bad
// checksum, a missing end) is noted, and the pixels read stay.
void runPngReadEnd (png_structp png)
{
    if (setjmp (png_jmpbuf (png)))
        return;
    png_read_end (png, nullptr);
}

inline juce::uint8 premultiplied (juce::uint32 c, juce::uint32 a) noexcept
{
    return (juce::uint8) ((c * a + 127) / 255);
}

inline juce::uint8 unpremultiplied (juce::uint32 c, juce::uint32 a) noexcept
{
    if (a == 0)
        return 0;
    return (juce::uint8) std::min<juce::uint32> (255, (c * 255 + a / 2) / a);
}

// ------------------------------------------------------------------ writing

void pngWriteToStream (png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<juce::OutputStream*> (png_get_io_ptr (png));
    if (! output->write (data, length))
        png_error (png, "write failed");
}

void pngFlushStream (png_structp png)
{
    static_cast<juce::OutputStream*> (png_get_io_ptr (png))->flush();
}

constexpr int pngCompressionLevel = 3;

struct PngWriteJob
{
    juce::OutputStream* output = nullptr;
    int width = 0, height = 0;
    const SxPngImageFormat::RowSource* rows = nullptr;
    std::vector<png_byte> row;
    bool hasAlpha = false;
    png_uint_32 physX = 0, physY = 0;
};

bool runPngWrite (png_structp png, png_infop info, PngWriteJob& job)
{
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_set_write_fn (png, job.output, pngWriteToStream, pngFlushStream);
    png_set_IHDR (png, info, (png_uint_32) job.width, (png_uint_32) job.height, 8,
                  job.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs (png, info, job.physX, job.physY, PNG_RESOLUTION_METER);
    // Each row filtered against the one above, deflated at level 3. The
    // library's own choice (every filter tried on every row, level 6) wrote
    // a 24-megapixel photo in 5-7 s, about twice as long as libvips; these
    // write it in about a fifth of that, into a file some 25 % larger, with
    // the same pixels (bench/PngWriteBench.cpp).
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level (png, pngCompressionLevel);
    png_write_info (png, info);

    for (int y = 0; y < job.height; ++y)
    {
        (*job.rows) (y, job.row.data());
        png_write_row (png, job.row.data());
    }

    png_write_end (png, info);
    return true;
}

// One row of a framework image as the file stores it: R, G, B (and A, not
// premultiplied).
void fillPngRowFromImage (const juce::Image::BitmapData& bits, bool hasAlpha, int y, png_byte* dst)
{
    const juce::uint8* src = bits.getLinePointer (y);
    const int width = bits.width;
    if (hasAlpha)
    {
        for (int x = 0; x < width; ++x, src += bits.pixelStride, dst += 4)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (src);
            const juce::uint32 a = p->getAlpha();
            dst[0] = unpremultiplied (p->getRed(), a);
            dst[1] = unpremultiplied (p->getGreen(), a);
            dst[2] = unpremultiplied (p->getBlue(), a);
            dst[3] = (png_byte) a;
        }
    }
    else
    {
        for (int x = 0; x < width; ++x, src += bits.pixelStride, dst += 3)
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*> (src);
            dst[0] = p->getRed();
            dst[1] = p->getGreen();
            dst[2] = p->getBlue();
        }
    }
}

double propertyOr (const juce::NamedValueSet* props, const char* name, double fallback)
{
    if (props == nullptr)
        return fallback;
    if (const auto* v = props->getVarPointer (juce::Identifier (name)))
        return (double) *v;
    return fallback;
}
} // namespace

juce::Image SxPngImageFormat::decodeImage (juce::InputStream& input)
{
    PngReadJob job;
    job.input = &input;

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &job, pngReadError, pngReadWarning);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return {};
    }

    bool ok = false;
    try
    {
        ok = runPngRead (png, info, job);
        if (ok)
            runPngReadEnd (png);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    png_destroy_read_struct (&png, &info, nullptr);

    job.backer.reset();
    job.bits.reset();
    if (! ok || ! job.image.isValid())
        return {};

    if (job.hasAlpha)
    {
        const juce::Image::BitmapData bits (job.image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < bits.height; ++y)
        {
            juce::uint8* p = bits.getLinePointer (y);
            for (int x = 0; x < bits.width; ++x, p += 4)
            {
                // B, G, R, A in memory: premultiply in place.
                const juce::uint32 a = p[3];
                if (a != 255)
                {
                    p[0] = premultiplied (p[0], a);
                    p[1] = premultiplied (p[1], a);
                    p[2] = premultiplied (p[2], a);
                }
            }
        }
    }

    if (job.hasPhys && job.physUnit == PNG_RESOLUTION_METER)
    {
        auto* props = job.image.getProperties();
        props->set ("resX", (double) ((float) job.physX / 39.3701f));
        props->set ("resY", (double) ((float) job.physY / 39.3701f));
    }

    return job.image;
}

bool SxPngImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& output)
{
    if (! image.isValid())
        return false;

    const bool hasAlpha = image.hasAlphaChannel();
    juce::Image source = image;
    if (image.getFormat() != juce::Image::ARGB && image.getFormat() != juce::Image::RGB)
    {
        source = sxJucePictureInFormat (image, juce::Image::ARGB);
        if (! source.isValid())
            return false;
    }

    const juce::Image::BitmapData bits (source, juce::Image::BitmapData::readOnly);
    const RowSource rows = [&bits, hasAlpha] (int y, juce::uint8* row) { fillPngRowFromImage (bits, hasAlpha, y, row); };
    return writeRowsToStream (source.getWidth(), source.getHeight(), hasAlpha, rows, image.getProperties(), output);
}

bool SxPngImageFormat::writeRowsToStream (int width, int height, bool hasAlpha, const RowSource& rows,
                                          const juce::NamedValueSet* props, juce::OutputStream& output)
{
    if (width <= 0 || height <= 0 || ! rows)
        return false;

    PngWriteJob job;
    job.output = &output;
    job.width = width;
    job.height = height;
    job.rows = &rows;
    job.hasAlpha = hasAlpha;

    const float dpiX = (float) propertyOr (props, "resX", 72.0);
    const float dpiY = (float) propertyOr (props, "resY", 72.0);
    const double ppmX = (double) dpiX * 39.3701;
    const double ppmY = (double) dpiY * 39.3701;
    job.physX = ppmX > 0 && ppmX < 2147483647.0 ? (png_uint_32) ppmX : 2834;
    job.physY = ppmY > 0 && ppmY < 2147483647.0 ? (png_uint_32) ppmY : 2834;

    job.row.resize ((size_t) width * (hasAlpha ? 4u : 3u));

    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    const bool ok = runPngWrite (png, info, job);
    png_destroy_write_struct (&png, &info);
    return ok;
}
