#pragma once

#include "core/geometry/SxGeometry.h"
#include "core/images/SxSmartPtr.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

struct SxByteTaps;

class SxImageRgbaBytes;

// The one-byte-per-pixel image: masks, coverage, grain, grey textures.
// width x height bytes, row 0 at the top, each row exactly width bytes, rows
// back to back. A mask always owns its buffer.
//
// A mask whose buffer cannot be had (a negative or absurd size, or no memory)
// is 0 x 0 with no buffer. Operations clip what they write to the mask, and
// read only inside their sources.
class SxImageAlphaByte : public SxSmartPtr
{
public:
    // Inclusive integer bounds (see getBoundsAbove).
    struct IntBounds
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // 0 x 0, no buffer.
    SxImageAlphaByte();

    // width x height bytes, all 0.
    SxImageAlphaByte (int width, int height);

    // Grey of a framework image: RGB (R + G + B) / 3; premultiplied ARGB the
    // same over the stored bytes (0 where A is 0); single-channel copied;
    // other formats give 0.
    explicit SxImageAlphaByte (const juce::Image& image);

    // (R + G + B) / 3 of each pixel of a colour image; alpha is ignored.
    explicit SxImageAlphaByte (const SxImageRgbaBytes& image);

    // A new mask with the other's size and bytes.
    SxImageAlphaByte (const SxImageAlphaByte& other);

    SxImageAlphaByte& operator= (const SxImageAlphaByte&) = delete;

    ~SxImageAlphaByte() override;

    bool isNull() const noexcept { return data == nullptr; }

    // Paper grain, defined in rendering/ (SxGrain).
    void generateGrain (float size, float scale, int seed);
    void generateGrainRows (float size, float scale, int seed, float firstRow);

    // A new ARGB framework image: each byte v as the opaque grey (v, v, v).
    void toJuceImage (juce::Image& image) const;

    // The smallest inclusive rectangle around the bytes strictly above the
    // threshold; (width, height, 0, 0) when there is none.
    IntBounds getBoundsAbove (int threshold) const;

    // Sets every byte from column trunc(left) to trunc(right) and row
    // trunc(top) to trunc(bottom) (inclusive) to the value, clipped to the mask.
    void fillRect (const SxFloatRect& rect, uint8_t value);

    // Row copies of width bytes; rows outside the mask are ignored.
    void setRowFrom (const uint8_t* buffer, int y);
    void copyRowTo (uint8_t* buffer, int y) const;

    // Takes the picture's size with a new buffer; each byte (R + G + B) / 3.
    void setGrayFromRgba (const SxImageRgbaBytes& image);

    // Samples the mask at a fractional position into `out` and returns it.
    // type 0: nearest (index int(y) x width + int(x)); type 1: bilinear with
    // 8-bit weights; type 3: nearest with both coordinates clamped; any other
    // type (2 is used): bicubic over 4 x 4. An empty mask gives 0.
    uint8_t sampleAt (uint8_t& out, float x, float y, int type) const;
    uint8_t sampleAt (float x, float y, int type) const;

    // The bilinear sample (type 1) of a non-empty mask at the taps
    // sxByteTapsAt gives for the position.
    uint8_t sampleBilinearAt (const SxByteTaps& taps) const noexcept;

    // Sets the pixels of the line between two points (truncated to integers)
    // that lie inside the mask.
    void drawLine (const SxFloatPoint& from, const SxFloatPoint& to, uint8_t value);

    // A line `thickness` pixels wide; thickness 1 (or less) is drawLine.
    void drawThickLine (const SxFloatPoint& from, const SxFloatPoint& to, uint8_t value, float thickness);

    // Draws a filled and outlined rectangle through the framework; a corner
    // radius above 0 rounds it, the outline inset by half its thickness.
    void drawRectangle (const SxFloatRect& rect, uint8_t fillValue, uint8_t outlineValue,
                        float cornerRadius, float outlineThickness);

    // Quarter turns; 90 and 270 exchange width and height.
    void rotate90InPlace();
    void rotate180InPlace();
    void rotate270InPlace();

    // --- Filter-library operations (defined in filters/) ---

    // The constant-time median of this mask in place, split into an upper
    // band on a worker thread and a lower band on the calling thread; the
    // result equals the one-band median byte for byte.
    void medianFilterThreaded (float radius);

    // SUSAN edges: every pixel becomes 0 on an edge line, 255 elsewhere.
    void susanEdgeMask();

    // Table-driven thinning of the pixels of 200 or more to lines one pixel wide.
    void thin();

    // dst = min(1, this / blur of this) x 255, then levels (black 120, white
    // 255, gamma parameter 0.5 gamma - 0.1).
    void localContrastMask (SxImageAlphaByte& dst, float radius, float gamma) const;
    void applyLocalContrastMask (SxImageAlphaByte& dst, float radius, float unused1, float unused2, float gamma) const;

    // Every byte x (1 - amount), truncated.
    void fade (float amount);

    // A byte b becomes 255 - value when b < low or b >= high, else value.
    void thresholdBand (int low, int high, uint8_t value);

    // A byte b becomes the eased falloff of b / (high - low) with a little noise.
    void noisyFalloff (int low, int high);

    // --- Mask helpers (SxMaskHelpers.cpp) ---

    // Copies every byte when the sizes are equal, otherwise the area both
    // masks share, position for position; the rest stays as it was.
    void copyPixelsFrom (const SxImageAlphaByte& other);

    // With d = trunc(t x 256) each byte v becomes
    // (o x d + v x (256 - d) + 127) >> 8, o the other's byte at the same place
    // (over the area both masks share).
    void blendTowards (const SxImageAlphaByte& other, float t);

    // Takes the picture's size with a new buffer; each byte its pixel's A.
    void setFromImageFirstChannel (const SxImageRgbaBytes& image);

    // Copies the source rectangle (inclusive edges, truncated) so that its
    // top-left corner lands on the destination point (truncated), clipped to
    // both masks.
    void blitRegion (const SxImageAlphaByte& source, const SxFloatRect& sourceRect, const SxFloatPoint& destination);

    // Scales the source rectangle onto the destination rectangle (edges
    // truncated, inclusive). Modes: 0 nearest, 1 bilinear, 2 bicubic,
    // 3 area average, 4 bilinear when the destination is wider than the
    // source, else area average; other modes write nothing. Equal sizes are
    // a plain blitRegion.
    void blitScaled (const SxImageAlphaByte& source, const SxFloatRect& sourceRect,
                     const SxFloatRect& destinationRect, int mode);

    // Replaces the buffer by one of the new size filled by blitScaled from the
    // old content. Mode 4 becomes 3 when growing in width, 1 when shrinking;
    // mode 50 leaves the new buffer all 0.
    void resize (int newWidth, int newHeight, int mode);

    // Each byte v in the rectangle (the whole mask when null) becomes
    // trunc(o / 255 x v), o the other's byte at the same place; clipped to
    // both masks.
    void multiplyBy (const SxImageAlphaByte& other, const SxFloatRect* rect = nullptr);

    // Each byte v in the rectangle (the whole mask when null), clipped to the
    // mask, becomes 255 - v.
    void invertRegion (const SxFloatRect* rect = nullptr);

    // Stored forms (defined with the property-set code).
    virtual bool saveToPropertySet (juce::PropertySet& set, const juce::String& prefix, bool raw) const;
    static SxRef<SxImageAlphaByte> createFromPropertySet (const juce::PropertySet& set, const juce::String& prefix, bool raw);

    // Further mask operations.

    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;

private:
    bool allocate (int newWidth, int newHeight);
    void adoptBuffer (uint8_t* newData, int newWidth, int newHeight);
};
