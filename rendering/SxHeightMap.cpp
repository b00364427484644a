#include "rendering/SxHeightMap.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/support/SxLargeBuffers.h"
#include "rendering/SxRowBands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The most heights a map holds: a 32767 x 32767 picture fits; larger sizes
// come only from damaged input.
constexpr int64_t kMaxHeights = (int64_t) 1 << 30;

// A new buffer of width x height floats, zeroed unless `zeroed` is false
// (its every value about to be written), or null when the size is negative,
// zero, too large or cannot be allocated. A buffer of fresh pages is zero
// already and its pages stay untouched until their first write (on the band
// thread that writes them, often); a buffer a render let go of and takes
// again is zeroed anew (sxAllocateLargeBuffer).
float* allocateHeights (int width, int height, bool zeroed = true)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const auto count = (int64_t) width * (int64_t) height;
    if (count > kMaxHeights)
        return nullptr;
    const size_t bytes = (size_t) count * sizeof (float);
    auto* heights = static_cast<float*> (sxAllocateLargeBuffer (bytes, zeroed));
    sxPreferHugePages (heights, bytes);
    return heights;
}
} // namespace

SxHeightMap::SxHeightMap (int w, int h)
{
    data = allocateHeights (w, h);
    if (data != nullptr)
    {
        width = w;
        height = h;
        ownsData = true;
    }
}

SxHeightMap::SxHeightMap (float* externalData, int w, int h)
{
    if (externalData != nullptr && w > 0 && h > 0)
    {
        data = externalData;
        width = w;
        height = h;
    }
}

SxHeightMap::SxHeightMap (const SxHeightMap& other)
{
    if (! other.isEmpty())
    {
        data = allocateHeights (other.width, other.height, false);
        if (data != nullptr)
        {
            width = other.width;
            height = other.height;
            ownsData = true;
            std::memcpy (data, other.data, (size_t) getValueCount() * sizeof (float));
        }
    }
}

SxHeightMap& SxHeightMap::operator= (const SxHeightMap& other)
{
    if (this != &other)
    {
        SxHeightMap copy (other);
        *this = std::move (copy);
    }
    return *this;
}

SxHeightMap::SxHeightMap (SxHeightMap&& other) noexcept
    : data (other.data), width (other.width), height (other.height), ownsData (other.ownsData)
{
    other.data = nullptr;
    other.width = other.height = 0;
    other.ownsData = false;
}

SxHeightMap& SxHeightMap::operator= (SxHeightMap&& other) noexcept
{
    if (this != &other)
    {
        release();
        data = other.data;
        width = other.width;
        height = other.height;
        ownsData = other.ownsData;
        other.data = nullptr;
        other.width = other.height = 0;
        other.ownsData = false;
    }
    return *this;
}

SxHeightMap::~SxHeightMap()
{
    release();
}

void SxHeightMap::release() noexcept
{
    if (ownsData)
        sxFreeLargeBuffer (data);
    data = nullptr;
    width = height = 0;
    ownsData = false;
}

int64_t SxHeightMap::getValueCount() const noexcept
{
    return isEmpty() ? 0 : (int64_t) width * (int64_t) height;
}

float SxHeightMap::getClampedValue (int x, int y) const noexcept
{
    if (isEmpty())
        return 0.0f;
    x = std::clamp (x, 0, width - 1);
    y = std::clamp (y, 0, height - 1);
    return getValue (x, y);
}

void SxHeightMap::shiftToMinimum()
{
    if (isEmpty())
        return;

    // The lowest height of every row, then of the map, then the shift: in
    // row bands (the lowest value does not depend on the order it is found in).
    std::vector<float> rowLowest ((size_t) height, 0.0f);
    SxRowBandOptions options;
    options.name = "HeightShiftThread";
    runInRowBands (width, height, [&] (int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
        {
            const float* row = getRow (y);
            float lowest = 0.0f;
            int x = 0;
#if defined(__SSE2__)
            // Four at a time: v < lowest ? v : lowest, as below (a NaN
            // keeps the lowest so far).
            __m128 lanes = _mm_setzero_ps();
            for (; x + 4 <= width; x += 4)
                lanes = _mm_min_ps (_mm_loadu_ps (row + x), lanes);
            float four[4];
            _mm_storeu_ps (four, lanes);
            for (const float v : four)
                if (v < lowest)
                    lowest = v;
#endif
            for (; x < width; ++x)
                if (row[x] < lowest)
                    lowest = row[x];
            rowLowest[(size_t) y] = lowest;
        }
    }, options);

    float lowest = 0.0f;
    for (const float v : rowLowest)
        if (v < lowest)
            lowest = v;

    if (lowest < 0.0f)
    {
        const float shift = -lowest;
        runInRowBands (width, height, [&, shift] (int top, int bottom) {
            for (int y = top; y <= bottom; ++y)
            {
                float* row = getRow (y);
                for (int x = 0; x < width; ++x)
                    row[x] += shift;
            }
        }, options);
    }
}

std::pair<float, float> SxHeightMap::getMinMax() const
{
    float lo = 65535.0f;
    float hi = -65535.0f;
    if (! isEmpty())
    {
        for (int y = 0; y < height; ++y)
        {
            const float* row = getRow (y);
            for (int x = 0; x < width; ++x)
            {
                lo = std::min (lo, row[x]);
                hi = std::max (hi, row[x]);
            }
        }
    }
    return { lo, hi };
}

void floatMapFromAlpha (SxHeightMap& map, const SxImageAlphaByte& mask)
{
    if (map.isEmpty() || mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    const int w = std::min (map.width, mask.width);
    const int h = std::min (map.height, mask.height);
    SxRowBandOptions options;
    options.name = "HeightFromMaskThread";
    runInRowBands (w, h, [&] (int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
        {
            const uint8_t* src = mask.data + (int64_t) y * mask.width;
            float* dst = map.getRow (y);
            for (int x = 0; x < w; ++x)
                dst[x] = (float) src[x] / 255.0f;
        }
    }, options);
}

void setFromHeightMap (SxImageAlphaByte& mask, const SxHeightMap& map)
{
    uint8_t* const data = mask.data;
    const int width = mask.width, height = mask.height;
    if (map.isEmpty() || data == nullptr || width <= 0 || height <= 0)
        return;

    const bool sameSize = map.width == width && map.height == height;
    const int w = std::min (map.width, width);
    const int h = std::min (map.height, height);
    for (int y = 0; y < h; ++y)
    {
        const float* src = map.getRow (y);
        uint8_t* dst = data + (int64_t) y * width;
        for (int x = 0; x < w; ++x)
        {
            float v = std::clamp (src[x] * 255.0f, 0.0f, 255.0f); // a NaN height stays NaN here
            if (! sameSize && v <= 1.0f)
                v *= 255.0f;
            dst[x] = v > 0.0f ? (uint8_t) v : 0;
        }
    }
}
