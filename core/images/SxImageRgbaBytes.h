#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"
#include "core/images/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class SxImageAlphaByte;

// How a picture is sampled and resampled. The numbers are the ones stored
// settings and older callers use; the operations below also take them as
// plain integers.
enum class SxResampleType : int
{
    nearest = 0,     // the pixel under the position
    bilinear = 1,
    bicubic = 2,     // sampleAt only; resampling samples bilinearly
    areaAverage = 3, // resampling: the mean of the covered source pixels
    automatic = 4,   // resampling: bilinear when enlarging, area average otherwise
    smooth = 5,      // sampleAt: smooth interpolation over 4 x 4; resampling samples bilinearly
    clear = 50       // resize: a transparent picture of the new size
};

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
    // copy must not outlive this image when it is cloned. Without pixels, or
    // without the memory for the copy (a failed picture allocation), `image`
    // is the null image.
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
    static SxRef<SxImageRgbaBytes> createFromPropertySet (const juce::PropertySet& set, const juce::String& prefix, bool raw);
    static SxRef<SxImageRgbaBytes> createFromStream (juce::InputStream& input);
    bool writeToStream (juce::OutputStream& output) const;
    bool saveRawToAppData (const juce::String& fileName) const;
    bool loadRawFromAppData (const juce::String& fileName, bool deleteAfterwards);

    // Colour-image operations (SxImageRgbaBytesOps.cpp)
    //
    // Rectangles are SxFloatRect values with inclusive edges, walked from the
    // truncated left and top while the column or row is at most right or
    // bottom; a null rectangle means the whole picture. Operations that do not
    // clip by design still never touch pixels outside the pictures: a
    // rectangle reaching outside them is a caller's mistake (a debug
    // assertion) and is clipped.

    struct IntBounds
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // --- Size, pixel, row and column access ---
    juce::Rectangle<int> getBounds() const;
    int getRowBytes() const;
    // Inline: pixel loops call these for every pixel.
    SxPixel* getRow (int y) { return data + (size_t) y * (size_t) width; } // no bounds test
    const SxPixel* getRow (int y) const { return data + (size_t) y * (size_t) width; }
    SxPixel getPixel (int x, int y) const // transparent black outside
    {
        if (x < 0 || y < 0 || x >= width || y >= height || data == nullptr)
            return {};
        return data[(size_t) y * (size_t) width + (size_t) x];
    }
    void getPixelIfInside (SxPixel& pixel, int x, int y) const
    {
        if (x >= 0 && y >= 0 && x < width && y < height && data != nullptr)
            pixel = data[(size_t) y * (size_t) width + (size_t) x];
    }
    void setPixel (uint32_t colour, int x, int y);  // no bounds test
    void getPixelBytes (uint8_t* bytes, int x, int y) const;
    void setPixelBytes (const uint8_t* bytes, int x, int y);
    void setRowFrom (const void* buffer, int y);
    void copyRowTo (void* buffer, int y) const;
    void getColumn (SxPixel* buffer, int x) const;
    void setColumn (const SxPixel* buffer, int x);
    void getColumnBytes (uint8_t* buffer, int x) const;
    void setColumnBytes (const uint8_t* buffer, int x);
    SxRef<SxImageRgbaBytes> clone() const;

    // --- Sampling, resampling and geometry ---

    // The pixel at a fractional position, the position clamped into the
    // picture: nearest, bilinear, bicubic; any other type smooth interpolation.
    SxPixel sampleAt (float x, float y, SxResampleType type) const;
    SxPixel sampleAt (float x, float y, int storedType) const { return sampleAt (x, y, SxResampleType (storedType)); }

    // Fills destRect of this picture from sourceRect of source: nearest;
    // bilinear, bicubic and smooth sample bilinearly; area average;
    // automatic: bilinear when enlarging and area average otherwise. Other
    // types change nothing. Equal integer sizes are a plain blitFrom.
    void resampleFrom (const SxImageRgbaBytes& source, const SxFloatRect& sourceRect,
                       const SxFloatRect& destRect, SxResampleType type);
    void resampleFrom (const SxImageRgbaBytes& source, const SxFloatRect& sourceRect,
                       const SxFloatRect& destRect, int storedType)
    {
        resampleFrom (source, sourceRect, destRect, SxResampleType (storedType));
    }

    // Resampled to the new size in place; automatic picks area average when
    // shrinking and bilinear otherwise; clear gives a transparent picture of
    // the new size.
    void resize (int newWidth, int newHeight, SxResampleType type);
    void resize (int newWidth, int newHeight, int storedType) { resize (newWidth, newHeight, SxResampleType (storedType)); }

    // Replaced by a picture of the rectangle's size that the whole picture
    // covers, keeping its aspect ratio, centred.
    void resizeToFill (const SxFloatRect& rect, SxResampleType type);
    void resizeToFill (const SxFloatRect& rect, int storedType) { resizeToFill (rect, SxResampleType (storedType)); }

    // Replaced by the inclusive rectangle of itself, walked from the truncated
    // left and top: a picture of (right - left + 1) x (bottom - top + 1)
    // pixels, the parts outside the old picture transparent. The crop moves
    // whole pixels, so no sampling type changes a pixel; the type is taken
    // for the callers that pass their stored one. An empty or impossible
    // rectangle leaves the picture as it is.
    void crop (const SxFloatRect& rect, SxResampleType type);
    void crop (const SxFloatRect& rect, int storedType) { crop (rect, SxResampleType (storedType)); }

    // Copies sourceRect of source so that its top-left lands on destination;
    // clipped to both pictures.
    void blitFrom (const SxImageRgbaBytes& source, const SxFloatRect& sourceRect, SxFloatPoint destination);

    void copyPixelsFrom (const SxImageRgbaBytes& source);
    void copyFromGrayImage (const SxImageAlphaByte& mask);

    // New pictures turned by a quarter (clockwise), three quarters, or a half.
    SxRef<SxImageRgbaBytes> rotated90() const;
    SxRef<SxImageRgbaBytes> rotated270() const;
    SxRef<SxImageRgbaBytes> rotated180() const;

    // Inclusive bounds of the pixels whose A is above the threshold;
    // (width, height, 0, 0) when there is none.
    IntBounds getOpaqueBounds (int threshold) const;

    // --- Filter-library operations (defined in filters/) ---

    // The constant-time median of all four bytes in place, split into an
    // upper band on a worker thread and a lower band on the calling thread;
    // the result equals the one-band median byte for byte.
    void medianFilterThreaded (float radius);

    // Sets the mask byte of every pixel whose hue lies within the tolerance of
    // `hue` (degrees, around the circle) and whose saturation is above 50.
    void maskByHue (SxImageAlphaByte& mask, int hue, int tolerance, uint8_t value) const;

    // Masked composites with this picture as the destination.
    void blendGreyDodgeBurnMasked (const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                   const SxImageAlphaByte& mask, float opacity);
    void blendMultiplySquaredMasked (const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend,
                                     const SxImageAlphaByte& mask, float opacity, const SxFloatRect* rect);

    // --- Compositing and fills ---
    void compositeOver (const SxImageRgbaBytes& source, const SxFloatRect* rect = nullptr);
    void compositeOverMasked (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                              const SxFloatRect* rect = nullptr);
    void fillThroughMask (uint32_t colour, const SxImageAlphaByte& mask, const SxFloatRect* rect = nullptr);
    void flattenOntoColor (uint32_t colour);
    void multiplyAlphaBy (const SxImageRgbaBytes& other, const SxFloatRect* rect = nullptr);
    void clear();
    void fill (uint32_t colour);

    // Clips the caller's rectangle in place to the picture, then fills it.
    void fillRect (SxFloatRect& rect, uint32_t colour);

    // Writes the rectangle (clipped to the picture) premultiplied into an ARGB
    // framework image at least as large; notify sends one change message.
    void copyRectToJuceImage (juce::Image& image, const SxFloatRect& rect, bool notify);

    // --- Further operations ---
    void compositeOverWithOpacity (const SxImageRgbaBytes& source, float opacity, const SxFloatRect* rect = nullptr);
    void compositeOverMaskedWithOpacity (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, float opacity,
                                         const SxFloatRect* rect = nullptr);
    void compositeOverInvertedMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                    const SxFloatRect* rect = nullptr);
    void fillThroughMaskAt (uint32_t colour, const SxImageAlphaByte& mask, int xOffset, int yOffset,
                            const SxFloatRect* maskRect = nullptr);
    void fillThroughInvertedMask (uint32_t colour, const SxImageAlphaByte& mask);
    void multiplyAlphaByMask (const SxImageAlphaByte& mask);
    void mixWith (const SxImageRgbaBytes& other, float t);
    void mixWithThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask, float t);
    void mixWithColor (uint32_t colour, float t);
    void scaleAlpha (float factor, const SxFloatRect* rect = nullptr);
    void raiseAlpha (float factor);
    void invertColors();
    void clearRect (const SxFloatRect& rect);
    void drawLine (SxFloatPoint from, SxFloatPoint to, uint32_t colour);
    void drawCircle (SxFloatPoint centre, float radius, uint32_t colour);
    void fillCircle (SxFloatPoint centre, float radius, uint32_t colour);
    void drawRectangle (const SxFloatRect& rect, uint32_t fillColour, uint32_t outlineColour,
                        float cornerRadius, float outlineThickness);
    void flip (bool horizontal);
    void shrinkToFit (const SxFloatRect& rect);
    void fitToRect (const SxFloatRect& rect);
    void copyRect (const SxImageRgbaBytes& source, const SxFloatRect& sourceRect, SxFloatPoint destination);
    void copyRectFromMask (const SxImageAlphaByte& mask, const SxFloatRect& maskRect, SxFloatPoint destination);
    void tileFrom (const SxImageRgbaBytes& source, float scale);

    // Pictures 0-8: top-left, top, top-right, left, centre (may be null),
    // right, bottom-left, bottom, bottom-right. Each picture is released and
    // its slot cleared afterwards.
    void drawNineSlice (SxImageRgbaBytes* pictures[9], float scale, const SxFloatRect& rect);

    float directionAt (int x, int y) const;
    void extractChannel (SxImageAlphaByte& mask, int channel) const;
    void insertChannel (const SxImageAlphaByte& mask, int channel);
    void rotateBytesToRgba();
    void rotateBytesToArgb();
    void premultiplyInPlace();
    void unpremultiplyInPlace();
    void unpremultiplyReversedInPlace();
    void copyFromJuceImage (const juce::Image& image, const SxFloatRect& rect);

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
