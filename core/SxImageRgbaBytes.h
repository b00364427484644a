#pragma once

#include "core/SxGeometry.h"
#include "core/SxPixel.h"
#include "core/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

// The colour image of the whole program: width x height straight-alpha
// SxPixel values, row 0 at the top, each row exactly width x 4 bytes, rows
// back to back. New images are transparent black.
//
// An image whose pixels cannot be had (a negative or absurd size, or no
// memory) is an empty image: 0 x 0 with no buffer. Callers test isNull().
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    // 0 x 0, no buffer, owns nothing.
    SxImageRgbaBytes();

    // width x height transparent black pixels in a new buffer.
    SxImageRgbaBytes (int width, int height);

    // Uses the caller's buffer of width x height pixels in place; the caller
    // keeps it alive for the image's lifetime and frees it afterwards.
    SxImageRgbaBytes (int width, int height, void* externalBuffer);

    // A copy of a framework image, converted to straight alpha: RGB becomes
    // opaque, premultiplied ARGB is un-premultiplied, single-channel becomes
    // opaque grey; other formats give transparent black of the same size.
    explicit SxImageRgbaBytes (const juce::Image& image);

    // Copies of another image's pixels in a new buffer, with a new swap name.
    SxImageRgbaBytes (const SxImageRgbaBytes& other);
    explicit SxImageRgbaBytes (const SxImageRgbaBytes* other);

    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;

    ~SxImageRgbaBytes() override;

    bool isNull() const noexcept { return data == nullptr; }

    // width x height in 64-bit arithmetic (0 for negative sizes).
    int64_t getPixelCount() const noexcept;

    // Framework bridge. toJuceImage sets `image` to a premultiplied copy of
    // this image: drawing into it lands in the copy, not in this image. The
    // copy must not outlive this image when it is cloned.
    void toJuceImage (juce::Image& image) const;

    // Premultiplies this image's own buffer in place into B, G, R, A and sets
    // `image` to a framework image over it. Afterwards the buffer no longer
    // holds SxPixel values.
    void toJuceImageInPlace (juce::Image& image);

    // Swap support: the swap file is swapName + ".tmp" in the product's
    // folder inside the user's application-data folder.
    juce::File getSwapFile() const;
    bool swapToDisk (bool force, bool freeAfterwards);
    void freeSwappedPixels();
    bool restoreFromSwap (bool deleteFile);

    // The largest number of pixels an image may have.
    static constexpr int64_t maxPixelCount = int64_t (1) << 30;

    // The buffer size in bytes for width x height pixels of `bytesPerPixel`
    // bytes, or -1 when the size is negative or above maxPixelCount.
    static int64_t checkedBufferSize (int width, int height, int bytesPerPixel) noexcept;

    SxPixel* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;
    bool swappedToDisk = false;
    juce::String swapName;

    // Process-wide counter that names images; the first image is "1".
    static std::atomic<int> imageCounter;

    // Stored forms (defined with the property-set code).
    virtual bool saveToPropertySet (juce::PropertySet& set, const juce::String& prefix, bool raw) const;
    static SxImageRgbaBytes* createFromPropertySet (const juce::PropertySet& set, const juce::String& prefix, bool raw);
    static SxImageRgbaBytes* createFromStream (juce::InputStream& input);
    bool writeToStream (juce::OutputStream& output) const;
    bool saveRawToAppData (const juce::String& fileName) const;
    bool loadRawFromAppData (const juce::String& fileName, bool deleteAfterwards);

    // Colour-image operations (SxImageRgbaBytesOps.cpp)

private:
    void takeSwapName();
    bool allocate (int newWidth, int newHeight);
};

// The framework-side premultiplied copy of a colour image (format ARGB,
// memory order B, G, R, A). Drawing through the framework lands in its own
// buffer; clone() converts the source image again.
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& source);
    ~ImageRGBAPixelData() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

    int pixelStride = 4;
    int lineStride = 0;
    uint8_t* imageData = nullptr;
    const SxImageRgbaBytes* sourceImage = nullptr;
};

// A framework view over a colour image whose buffer already holds
// premultiplied B, G, R, A pixels (see SxImageRgbaBytes::toJuceImageInPlace).
class ImageRGBAPixelDataNoCopy : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source);
    ~ImageRGBAPixelDataNoCopy() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

    int pixelStride = 4;
    int lineStride = 0;
    SxImageRgbaBytes* sourceImage = nullptr;
};
