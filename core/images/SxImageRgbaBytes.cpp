/*
 * Holds a colour picture as straight (not premultiplied) 32-bit pixels and moves it between three
 * forms: its own buffer, a framework image and a temporary file. Constructors fill the buffer from
 * a size, a caller's memory, a framework image or another picture, and all sizes pass through one
 * check before memory is taken. Going to the framework premultiplies the colours, either into a
 * separate copy or over the picture's own pixels; coming back divides the alpha out again.
 * Swapping writes size and pixels to a file named after a per-picture number, after which the
 * buffer may be released until it is restored. Ownership of the buffer decides whether it may be
 * freed or swapped at all.
 */
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxRenderMemory.h"
#include "core/files/SxImageFormats.h"
#include "core/support/SxFileReading.h"

#include "core/support/SxAppServices.h"
#include "core/support/SxLargeBuffers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

std::atomic<int> SxImageRgbaBytes::imageCounter { 1 };

namespace
{
// Premultiplies one straight pixel into the framework's memory order
// B, G, R, A: each colour times A / 255 in single precision, truncated.
inline void premultiplyInto (uint8_t* out, const SxPixel& p) noexcept
{
    // Truncation makes this lossy: colour 200 at alpha 128 gives 200 x 128 / 255 = 100.39, stored
    // as 100, which unpremultiplied turns back into 199.
    const float f = (float) p.a / 255.0f;
    out[0] = (uint8_t) (int) ((float) p.b * f);
    out[1] = (uint8_t) (int) ((float) p.g * f);
    out[2] = (uint8_t) (int) ((float) p.r * f);
    out[3] = p.a;
}

// The alpha must not be 0, so callers handle that case first. The limit catches a colour larger
// than its alpha: 130 at alpha 128 would give 258, which would wrap to 2 in a byte.
inline uint8_t unpremultiplied (int colour, int alpha) noexcept
{
    return (uint8_t) std::min (255, colour * 255 / alpha);
}

void writeInt16LE (juce::OutputStream& out, int value, bool& ok)
{
    // The write stands before the && so that it is still carried out after an earlier failure,
    // while ok, once false, stays false.
    ok = out.writeShort ((short) value) && ok;
}

// Describes pixel (x, y) of a premultiplied B, G, R, A buffer of lineStride
// x height bytes to the framework.
void pointBitmapAt (juce::Image::BitmapData& bitmap, uint8_t* base, int x, int y, int lineStride, int pixelStride,
                    int height)
{
    // For a 10 x 4 picture with 4-byte pixels, pixel (2, 1) lies at 1 x 40 + 2 x 4 = 48, and the
    // size reported is the 160 - 48 = 112 bytes from there to the end of the buffer.
    const size_t offset = (size_t) y * (size_t) lineStride + (size_t) x * (size_t) pixelStride;
    bitmap.data = base + offset;
    bitmap.size = (size_t) lineStride * (size_t) height - offset;
    bitmap.pixelFormat = juce::Image::ARGB;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}
} // namespace

// Returns -1 for a size that is refused and 0 for one without pixels, so callers that need a
// buffer test for a result above 0. The products are formed in 64 bits, since int would overflow
// before the limits could be tested.
int64_t SxImageRgbaBytes::checkedBufferSize (int w, int h, int bytesPerPixel) noexcept
{
    if (w < 0 || h < 0 || bytesPerPixel <= 0)
        return -1;

    // Rows are addressed with int strides, so a row must fit in an int too.
    if ((int64_t) w * bytesPerPixel > INT_MAX)
        return -1;

    const int64_t pixels = (int64_t) w * (int64_t) h;
    if (pixels > maxPixelCount)
        return -1;

    return pixels * bytesPerPixel;
}

void SxImageRgbaBytes::takeSwapName()
{
    // The atomic increment hands each picture a different number even when pictures are created on
    // several threads, so two of them do not write to the same swap file.
    swapName = juce::String (imageCounter.fetch_add (1));
}

bool SxImageRgbaBytes::allocate (int newWidth, int newHeight)
{
    // The old pointer is dropped without being freed, so this is for an object that holds no
    // buffer yet. Clearing the fields first leaves a plain 0 x 0 picture on every failure path.
    data = nullptr;
    width = 0;
    height = 0;

    const int64_t bytes = checkedBufferSize (newWidth, newHeight, 4);
    if (bytes <= 0)
        return false;

    data = static_cast<SxPixel*> (sxAllocateLargeBuffer ((size_t) bytes, true));
    if (data == nullptr)
    {
        // Only a failed request for memory is noted; a refused or empty size has already returned
        // above.
        sxNoteFailedPictureAllocation();
        return false;
    }
    sxPreferHugePages (data, (size_t) bytes);

    width = newWidth;
    height = newHeight;
    return true;
}

SxImageRgbaBytes::SxImageRgbaBytes()
{
    takeSwapName();
}

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h)
{
    takeSwapName();
    ownsData = true;
    allocate (w, h);
}

// Wraps the caller's memory without copying it. The destructor leaves that memory alone and
// swapToDisk refuses it, so the caller must keep it alive as long as the picture uses it. A null
// buffer or an unusable size is not adopted.
SxImageRgbaBytes::SxImageRgbaBytes (int w, int h, void* externalBuffer)
{
    takeSwapName();
    ownsData = false;

    if (externalBuffer != nullptr && checkedBufferSize (w, h, 4) > 0)
    {
        data = static_cast<SxPixel*> (externalBuffer);
        width = w;
        height = h;
    }
}

SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
{
    takeSwapName();
    ownsData = true;

    if (! image.isValid() || ! allocate (image.getWidth(), image.getHeight()))
        return;

    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    // Every pixel is written, in order: the fresh pages are backed on another
    // thread meanwhile.
    const SxPageBacker backer (data, (size_t) getPixelCount() * sizeof (SxPixel));

    for (int y = 0; y < height; ++y)
    {
        SxPixel* row = data + (size_t) y * (size_t) width;

        switch (bitmap.pixelFormat)
        {
            case juce::Image::RGB:
                for (int x = 0; x < width; ++x)
                {
                    const auto* src = reinterpret_cast<const juce::PixelRGB*> (bitmap.getPixelPointer (x, y));
                    row[x] = SxPixel (255, src->getRed(), src->getGreen(), src->getBlue());
                }
                break;

            case juce::Image::ARGB:
                for (int x = 0; x < width; ++x)
                {
                    const auto* src = reinterpret_cast<const juce::PixelARGB*> (bitmap.getPixelPointer (x, y));
                    const int a = src->getAlpha();

                    // Alpha 0 has no colour to recover and would divide by zero. Alpha 255 gives
                    // the same result with or without the division, so opaque pixels skip it.
                    if (a == 0)
                        row[x] = SxPixel();
                    else if (a == 255)
                        row[x] = SxPixel (255, src->getRed(), src->getGreen(), src->getBlue());
                    else
                        row[x] = SxPixel ((uint8_t) a, unpremultiplied (src->getRed(), a),
                                          unpremultiplied (src->getGreen(), a), unpremultiplied (src->getBlue(), a));
                }
                break;

            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t v = *bitmap.getPixelPointer (x, y);
                    row[x] = SxPixel (255, v, v, v);
                }
                break;

            case juce::Image::UnknownFormat:
            default:
                return;
        }
    }
}

SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other)
    : SxImageRgbaBytes (&other)
{
}

SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes* other)
{
    // The copy takes a name of its own, so deleting or rewriting its swap file never touches that
    // of the source.
    takeSwapName();
    ownsData = true;

    if (other == nullptr || ! allocate (other->width, other->height))
        return;

    if (other->data != nullptr)
    {
        const SxPageBacker backer (data, (size_t) getPixelCount() * sizeof (SxPixel));
        std::memcpy (data, other->data, (size_t) getPixelCount() * sizeof (SxPixel));
    }
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    if (ownsData)
        sxFreeLargeBuffer (data);

    if (swappedToDisk && swapName.isNotEmpty())
        getSwapFile().deleteFile();
}

int64_t SxImageRgbaBytes::getPixelCount() const noexcept
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying, so the count is not cut to int. It depends on the size alone and
    // stays the same while the pixels are swapped out.
    return (int64_t) width * (int64_t) height;
}

//==============================================================================
void SxImageRgbaBytes::toJuceImage (juce::Image& image) const
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        image = juce::Image();
        return;
    }

    // A copy the system had no memory for is no picture: nothing may draw
    // from or into its missing pixels.
    juce::ImagePixelData::Ptr copy (new ImageRGBAPixelData (*this));
    if (static_cast<ImageRGBAPixelData&> (*copy).imageData == nullptr)
    {
        sxNoteFailedPictureAllocation();
        image = juce::Image();
        return;
    }
    image = juce::Image (std::move (copy));
}

// Afterwards this picture's own pixels are premultiplied and shared with the framework image, so
// drawing into that image changes them. A second call would darken them again: 200 at alpha 128
// becomes 100, then 50.
void SxImageRgbaBytes::toJuceImageInPlace (juce::Image& image)
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        image = juce::Image();
        return;
    }

    const int64_t count = getPixelCount();
    for (int64_t i = 0; i < count; ++i)
    {
        // The pixel is copied first because premultiplyInto writes over the same four bytes it is
        // reading from.
        const SxPixel p = data[i];
        premultiplyInto (reinterpret_cast<uint8_t*> (data + i), p);
    }

    image = juce::Image (juce::ImagePixelData::Ptr (new ImageRGBAPixelDataNoCopy (*this)));
}

//==============================================================================
juce::File SxImageRgbaBytes::getSwapFile() const
{
    return getSxProductDataFolder().getChildFile (swapName + ".tmp");
}

// Returns true only when this call has written the file. With a file already present and no force,
// it can still free the pixels but returns false.
bool SxImageRgbaBytes::swapToDisk (bool force, bool freeAfterwards)
{
    if (! ownsData || data == nullptr)
        return false;

    if (swappedToDisk && ! force)
    {
        if (freeAfterwards)
            freeSwappedPixels();
        return false;
    }

    // The file stores the size as 16-bit numbers.
    if (width > 32767 || height > 32767)
        return false;

    const auto file = getSwapFile();
    // The framework's file stream appends to an existing file, so an old one must go first or the
    // new header would land behind its data.
    file.deleteFile();
    file.getParentDirectory().createDirectory();

    bool ok = false;
    {
        juce::FileOutputStream out (file, 16384);
        if (out.openedOk())
        {
            ok = true;
            writeInt16LE (out, width, ok);
            writeInt16LE (out, height, ok);
            ok = out.write (data, (size_t) getPixelCount() * 4) && ok;
            // Buffered bytes may fail only when they reach the disk, so the status is read after
            // the flush. The enclosing block closes the stream before the file can be deleted
            // below.
            out.flush();
            ok = ok && out.getStatus().wasOk();
        }
    }

    // A failed forced rewrite also clears the flag, because the earlier file is already gone; the
    // pixels then stay in memory.
    swappedToDisk = ok;

    if (ok && freeAfterwards)
        freeSwappedPixels();

    if (! ok)
        file.deleteFile();

    return ok;
}

void SxImageRgbaBytes::freeSwappedPixels()
{
    // Pixels are released only while a complete file stands behind them. Width and height are
    // kept.
    if (ownsData && swappedToDisk && data != nullptr)
    {
        sxFreeLargeBuffer (data);
        data = nullptr;
    }
}

// Works only on a picture whose pixels are swapped out. When the file is kept, the picture still
// counts as swapped, so a later swapToDisk without force relies on that file; pixels changed in
// between need force to be saved.
bool SxImageRgbaBytes::restoreFromSwap (bool deleteFile)
{
    if (! swappedToDisk || data != nullptr)
        return false;

    ownsData = true;

    const auto file = getSwapFile();
    SxRegularFileInputStream in (file, SxImageFormats::maxFileBytes);
    if (! in.openedOk() || in.getTotalLength() < 4)
        return false;

    // Width comes before height, in the order and 16-bit form swapToDisk wrote them.
    const int w = in.readShort();
    const int h = in.readShort();
    if (w <= 0 || h <= 0)
        return false;

    SxPixel* restored = nullptr;
    const int64_t bytes = checkedBufferSize (w, h, 4);
    if (bytes > 0)
        restored = static_cast<SxPixel*> (std::calloc ((size_t) bytes, 1));
    if (restored == nullptr)
        return false;

    const int read = in.read (restored, (int) bytes);
    if (read <= 0)
    {
        std::free (restored);
        return false;
    }

    // The fields change only after pixels have been read, so a failed attempt leaves the picture
    // swapped out and the file in place.
    data = restored;
    width = w;
    height = h;

    if (deleteFile)
    {
        file.deleteFile();
        swappedToDisk = false;
    }

    return true;
}

//==============================================================================
ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& source)
    : juce::ImagePixelData (juce::Image::ARGB, std::max (1, source.width), std::max (1, source.height)),
      lineStride (std::max (1, source.width) * 4),
      sourceImage (&source)
{
    // The size is raised to at least 1 x 1, so an empty source still gets one zeroed, transparent
    // pixel.
    const size_t bytes = (size_t) lineStride * (size_t) height;
    imageData = static_cast<uint8_t*> (std::calloc (bytes, 1));

    // A constructor cannot return a failure, so a null imageData is the sign that toJuceImage
    // checks.
    if (imageData == nullptr || source.data == nullptr)
        return;

    const int64_t count = source.getPixelCount();
    for (int64_t i = 0; i < count; ++i)
        premultiplyInto (imageData + i * 4, source.data[i]);
}

ImageRGBAPixelData::~ImageRGBAPixelData()
{
    std::free (imageData);
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    // Tells listeners that the pixels are about to change. The renderer then holds a counted
    // reference to this object and draws straight into imageData.
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    return juce::ImagePixelData::Ptr (new ImageRGBAPixelData (*sourceImage));
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                               juce::Image::BitmapData::ReadWriteMode)
{
    // Hands out a direct pointer whatever the access mode, so writes through the bitmap take
    // effect at once and nothing is copied back.
    pointBitmapAt (bitmap, imageData, x, y, lineStride, pixelStride, height);
}

//==============================================================================
ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source)
    : juce::ImagePixelData (juce::Image::ARGB, std::max (1, source.width), std::max (1, source.height)),
      lineStride (std::max (1, source.width) * 4),
      sourceImage (&source)
{
}

// Frees no pixels, since they belong to sourceImage.
ImageRGBAPixelDataNoCopy::~ImageRGBAPixelDataNoCopy() = default;

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataNoCopy::createLowLevelContext()
{
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (juce::ImagePixelData::Ptr (this)));
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    return juce::ImagePixelData::Ptr (new ImageRGBAPixelDataNoCopy (*sourceImage));
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataNoCopy::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataNoCopy::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                                     juce::Image::BitmapData::ReadWriteMode)
{
    // The address is looked up at each call instead of being stored, so the source's pixels must
    // be in memory, not swapped out, whenever the framework opens a bitmap.
    pointBitmapAt (bitmap, reinterpret_cast<uint8_t*> (sourceImage->data), x, y, lineStride, pixelStride, height);
}
