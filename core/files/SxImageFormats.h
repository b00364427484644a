#pragma once

// The program's image-file formats and the one list through which every
// picture is decoded.
//
// The PNG and JPEG formats decode with libpng and libjpeg directly (damaged
// files give a null image, never a crash) and carry metadata as properties of
// the framework image:
//   "resX", "resY"            dots per inch (PNG: double, JPEG: int; 72 when
//                             the encoder finds none)
//   "markerCount"             JPEG: the number of kept APPn and COM segments
//   "Marker<i>"               JPEG: the marker code (224..239, 254)
//   "MarkerData<i>"           JPEG: the payload as MemoryBlock base-64 text
// The GIF format decodes the first frame with its own bounded decoder. The
// raw "JRA" format is a header and the framework's in-memory pixel rows.
//
// Never hand outside data to juce::ImageFileFormat::loadFrom or
// juce::ImageCache: use SxImageFormats::loadFrom.

#include "core/images/SxSmartPtr.h"
#include <juce_graphics/juce_graphics.h>

#include <functional>

class SxImageRgbaBytes;

class SxPngImageFormat : public juce::PNGImageFormat
{
public:
    juce::String getFormatName() override { return "PNG"; }
    juce::Image decodeImage (juce::InputStream& input) override;
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& output) override;

    // Fills one row (`y` from 0, top first) of the file's bytes: R, G, B, and
    // A when the file has alpha (not premultiplied).
    using RowSource = std::function<void (int y, juce::uint8* row)>;

    // Writes a picture whose rows are made one at a time as the encoder takes
    // them, so no whole copy of the picture is made for it; "resX" and "resY"
    // of `properties` (may be null) give its resolution as for
    // writeImageToStream, which writes through this.
    bool writeRowsToStream (int width, int height, bool hasAlpha, const RowSource& rows,
                            const juce::NamedValueSet* properties, juce::OutputStream& output);
};

class SxJpegImageFormat : public juce::JPEGImageFormat
{
public:
    SxJpegImageFormat() = default;
    explicit SxJpegImageFormat (float newQuality) { setQuality (newQuality); }

    // 0 to 1; a negative value means 0.85.
    void setQuality (float newQuality)
    {
        quality = newQuality;
        juce::JPEGImageFormat::setQuality (newQuality);
    }
    float getQuality() const noexcept { return quality; }

    juce::String getFormatName() override { return "JPEG"; }
    juce::Image decodeImage (juce::InputStream& input) override;
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& output) override;

    // Fills one row (`y` from 0, top first) of R, G, B bytes. A large
    // picture's rows are asked for on several threads at once (each row
    // once, in no set order).
    using RowSource = std::function<void (int y, juce::uint8* rgb)>;

    // Writes a picture whose rows are made one at a time as the encoder takes
    // them, so no whole copy of the picture is made for it; `properties` (may
    // be null) give the resolution and the kept markers as for
    // writeImageToStream, which writes through this.
    bool writeRowsToStream (int width, int height, const RowSource& rows, const juce::NamedValueSet* properties,
                            juce::OutputStream& output);

    // Decodes straight into the program's own picture (opaque pixels, the
    // same colours as decodeImage gives, without metadata), turned as an
    // EXIF orientation of 2 to 8 says (other values leave it as stored):
    // saves two copies of a large photo. Null when the data does not decode.
    SxRef<SxImageRgbaBytes> decodeToRgbaBytes (juce::InputStream& input, int orientation = 1);

    // The library quality (0..100) used for a quality setting.
    static int libraryQuality (float quality) noexcept;

    // How many row bands the last decodeToRgbaBytes on this thread decoded
    // the picture in (a large photo is decoded on every processor); 1 when
    // one decompressor did, 0 when nothing was decoded.
    static int lastDecodeBandCount() noexcept;

    // How many strips the last writeRowsToStream on this thread coded the
    // picture in (a large picture is coded on every processor); 1 when one
    // compressor did, 0 when nothing was written.
    static int lastEncodeStripCount() noexcept;

private:
    float quality = -1.0f;
};

class SxGifImageFormat : public juce::GIFImageFormat
{
public:
    juce::String getFormatName() override { return "GIF"; }
    juce::Image decodeImage (juce::InputStream& input) override;
};

namespace juce
{
// An uncompressed dump of a framework image: "JRA", then width, height and
// has-alpha as little-endian 32-bit integers, then the rows top first (ARGB:
// 4 bytes B, G, R, A premultiplied; RGB: 3 bytes B, G, R, rows padded to a
// multiple of 4 bytes).
class RAWJuceImageFormat : public ImageFileFormat
{
public:
    String getFormatName() override;
    bool canUnderstand (InputStream& input) override;
    bool usesFileExtension (const File& file) override;
    Image decodeImage (InputStream& input) override;
    bool writeImageToStream (const Image& image, OutputStream& output) override;

    static constexpr int headerSize = 15;
    // Bytes per row in the file.
    static int64 rowBytes (int width, bool hasAlpha) noexcept;
};
} // namespace juce

// The default formats in the order they are asked: PNG, JPEG (quality -1),
// GIF, JRA, then a null end marker. Built once, never changed.
juce::ImageFileFormat* const* getDefaultImageFormats();

// What the decoders say about the data they read: libjpeg's, libpng's and
// libtiff's warnings and errors, in the libraries' own words. While an
// instance lives, the decoders running on its thread add their messages to
// it (the innermost one when they nest); outside any, nothing is kept.
class SxDecoderMessages
{
public:
    SxDecoderMessages();
    ~SxDecoderMessages();
    SxDecoderMessages (const SxDecoderMessages&) = delete;
    SxDecoderMessages& operator= (const SxDecoderMessages&) = delete;

    // Every message, in order.
    juce::StringArray messages;

    // The first message that says pixels would be guessed (a scan or a
    // frame whose data breaks off, rows a codec fills in); empty when none
    // did. The decoders give no picture then, and readPictureFile refuses
    // one it would be given.
    juce::String damage;

    // Set when a decoder could not get the memory for the picture: "W x H
    // pixels".
    juce::String outOfMemory;

    // Set when a decoder knows the picture's format but not the kind of
    // picture it holds, and so gives none: the reason for the user, naming
    // the kind ("a kind of TIFF this program does not read: 32-bit signed
    // integer RGB"). Such a file is not damaged.
    juce::String kindNotRead;

    // For the decoders: `damaged` when the message says pixels the data does
    // not give would be guessed; what a decoder says of a file it reads
    // whole (bytes that belong to nothing, a missing end marker, a bad
    // checksum of a chunk it does not need, a directory out of order) is
    // not.
    static void add (const juce::String& message, bool damaged);

    // For the decoders: the pixels of a width x height picture could not be
    // given memory (the decoder then gives up).
    static void addOutOfMemory (juce::int64 width, juce::int64 height);

    // For the decoders: the picture is of a kind they do not read (the
    // first reason given is kept).
    static void addKindNotRead (const juce::String& reason);

    // For the decoders, before they make the framework's picture (which
    // gives no pixels, without a word, when the memory is not there): false,
    // with addOutOfMemory, when width x height pixels of `bytesPerPixel`
    // cannot be allocated now.
    static bool memoryForPixels (juce::int64 width, juce::int64 height, int bytesPerPixel);

private:
    SxDecoderMessages* outer = nullptr;
};

struct SxImageFormats
{
    // Largest picture any decoder accepts, in pixels.
    static constexpr juce::int64 maxPixels = juce::int64 (1) << 28;

    // Largest picture file read into memory, in bytes: the largest picture
    // stored uncompressed at 16 bits a channel with alpha (8 bytes a pixel),
    // with room for its metadata. A larger file cannot hold a picture any
    // decoder accepts, and is refused before it is read.
    static constexpr juce::int64 maxFileBytes = maxPixels * 8 + (juce::int64 (1) << 26);

    // False when a picture of `pixels` could not possibly be coded in
    // `availableBytes` of compressed data at `pixelsPerByte`, the densest
    // packing the format allows (with a margin). Keeps tiny hostile files
    // from asking for huge pictures. An unknown length (-1) passes.
    static bool isPlausibleSize (juce::int64 pixels, juce::int64 availableBytes, juce::int64 pixelsPerByte) noexcept
    {
        if (pixels <= 0 || pixels > maxPixels)
            return false;
        if (availableBytes < 0)
            return true;
        return pixels <= availableBytes * pixelsPerByte + (juce::int64 (1) << 20);
    }

    // The first default format that understands the stream (the stream's
    // position is restored after each question), or null.
    static juce::ImageFileFormat* findFormatForStream (juce::InputStream& input);

    // The first default format that uses the file's extension, or null.
    static juce::ImageFileFormat* findFormatForFileExtension (const juce::File& file);

    // Decodes with the first format that understands the data; a null image
    // when none does or the data is damaged.
    static juce::Image loadFrom (juce::InputStream& input);
    static juce::Image loadFrom (const void* data, size_t numBytes); // nothing from 4 bytes or fewer
    static juce::Image loadFrom (const juce::File& file);
};
