#pragma once

// The relief of a layer: one unitless float per pixel telling how high the
// paper stands there (a mask byte of 255 stands 1.0 high). Rows are stored
// top-down without gaps. A map used with a picture has that picture's size.
// Heights are never clamped; negative heights are allowed.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class SxImageAlphaByte;
class SxCreaseData;
class SxSegment;
struct SxFloatRect;

class SxHeightMap
{
public:
    // An empty map (0 x 0, no buffer).
    SxHeightMap() = default;

    // An owned buffer of width x height zeros. A negative size, one of more
    // than 2^30 heights (a 32767 x 32767 picture fits) or one that cannot be
    // allocated gives an empty map.
    SxHeightMap (int width, int height);

    // Uses the caller's buffer of width x height floats in place; the caller
    // keeps it alive and frees it.
    SxHeightMap (float* externalData, int width, int height);

    // The same size with a new owned buffer holding the same values.
    SxHeightMap (const SxHeightMap& other);
    SxHeightMap& operator= (const SxHeightMap& other);
    SxHeightMap (SxHeightMap&& other) noexcept;
    SxHeightMap& operator= (SxHeightMap&& other) noexcept;

    ~SxHeightMap();

    bool isEmpty() const noexcept { return data == nullptr || width <= 0 || height <= 0; }

    // width x height in 64-bit arithmetic (0 for an empty map).
    int64_t getValueCount() const noexcept;

    float* getRow (int y) noexcept { return data + (int64_t) y * width; }
    const float* getRow (int y) const noexcept { return data + (int64_t) y * width; }

    // The height at (x, y); the position must lie inside the map.
    float getValue (int x, int y) const noexcept { return data[(int64_t) y * width + x]; }
    void setValue (int x, int y, float v) noexcept { data[(int64_t) y * width + x] = v; }

    // The height at (x, y) with both coordinates clamped into the map;
    // 0 for an empty map.
    float getClampedValue (int x, int y) const noexcept;

    // When the smallest height is below 0, adds its magnitude to every height.
    void shiftToMinimum();

    // The smallest and largest height, starting from (65535, -65535), which
    // an empty map returns.
    std::pair<float, float> getMinMax() const;

    // Adds the creases (crease i drawn along segment i) into the map, and
    // into the second map of the same size when one is given, on row bands
    // (defined in SxCrease.cpp). The call owns its copies of the lists. The
    // cancel check (a render's SxCancelCheck) is asked before each band;
    // false when it stopped the work.
    bool renderCreases (SxHeightMap* second, std::vector<SxSegment> segments, std::vector<SxCreaseData> creases,
                        const SxImageAlphaByte* texture, const std::function<bool()>& cancel = {});
    void renderCreasesInBand (SxHeightMap* second, std::vector<SxSegment> segments, std::vector<SxCreaseData> creases,
                              const SxImageAlphaByte* texture, const SxFloatRect& band);

    // One rounded crease (types 0 and 1; any other type draws nothing) over
    // the whole map on the calling thread, with the same arithmetic.
    void renderCrease (SxHeightMap* second, const SxSegment& segment, const SxCreaseData& crease,
                       const SxImageAlphaByte* texture);

    float* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;

private:
    void release() noexcept;
};

// Every height becomes the mask byte at the same position / 255; a mask of
// another size fills only the area the two share.
void floatMapFromAlpha (SxHeightMap& map, const SxImageAlphaByte& mask);

// Each byte of the mask becomes its height x 255, truncated and clamped to
// 0..255. For a map of another size, a clamped value of 1 or less is
// multiplied by 255 once more before the truncation, over the area both share.
void setFromHeightMap (SxImageAlphaByte& mask, const SxHeightMap& map);
