/*
 * Smooths masks and colour channels by repeated in-place diffusion steps steered by a tensor
 * field. A mask is widened into a 16-bit buffer, swept a number of times that depends on strength
 * and picture size, and narrowed back to bytes. The colour version builds one field from the grey
 * picture and sends the three channels through the mask version with it, so they are smoothed
 * along the same edges.
 */
#include "filters/smoothing/TensorDiffusion.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgBridges.h"

#include <algorithm>
#include <cmath>

using namespace cimg_library;

// The size members are declared before values, so the allocation already sees the sizes held to 0
// or more.
Gray16Buffer::Gray16Buffer (int w, int h)
    : width (std::max (w, 0)), height (std::max (h, 0)), values ((size_t) width * (size_t) height, 0)
{
}

void Gray16Buffer::fillFromMask (const SxImageAlphaByte& mask)
{
    if (mask.data == nullptr || mask.width > width || mask.height > height)
        return;
    // Byte 255 becomes 65535, the largest 16-bit value, and a value no pass has changed returns to
    // its old byte when shifted right by 8.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            values[(size_t) y * (size_t) width + (size_t) x] = (uint16_t) (mask.data[(size_t) y * (size_t) mask.width + (size_t) x] * 256 + 255);
}

namespace
{
// One in-place sweep, rows top-down, left to right: a pixel already sees
// the new values of the pixels before it.
void diffusionPass (Gray16Buffer& buffer, const float* a, const float* b, const float* c)
{
    const int w = buffer.width, h = buffer.height;
    uint16_t* v = buffer.values.data();
    auto at = [v, w] (int x, int y) -> float { return (float) v[(size_t) y * (size_t) w + (size_t) x]; };
    for (int y = 0; y < h; ++y)
    {
        // Neighbours beyond the border are replaced by the border pixel itself, which also keeps a
        // picture one pixel high or wide within the buffer.
        const int yp = std::max (y - 1, 0), yn = std::min (y + 1, h - 1);
        for (int x = 0; x < w; ++x)
        {
            const int xp = std::max (x - 1, 0), xn = std::min (x + 1, w - 1);
            const size_t i = (size_t) y * (size_t) w + (size_t) x;
            const float u = (float) v[i];
            const float ixx = at (xn, y) + at (xp, y) - 2.0f * u;
            const float iyy = at (x, yn) + at (x, yp) - 2.0f * u;
            const float ixy = (at (xn, yn) + at (xp, yp) - at (xn, yp) - at (xp, yn)) * 0.25f;
            // With a = 1, b = c = 0, a value of 1000 and both side neighbours at 2000, ixx is 2000
            // and the value moves to 1600.
            const float next = u + (a[i] * ixx + 2.0f * b[i] * ixy + c[i] * iyy) * 0.3f;
            // The limits come before the conversion, which is undefined outside the 16-bit range;
            // a result that is not a number becomes 0.
            v[i] = ! (next > 0.0f) ? (uint16_t) 0 : next >= 65535.0f ? (uint16_t) 65535 : (uint16_t) (int) next;
        }
    }
}

int passesFor (float x, int w, int h)
{
    // For x = 0.5 and a longer side of 2048, f is 2 and e is 12, giving 13 passes; x = 0 still
    // gives one.
    const float f = (float) std::max (w, h) / 1024.0f;
    const float e = x * 12.0f * f;
    if (! (e > -1.0f)) // negative after truncation, or not a number
        return 0;
    return e >= (float) (maxDiffusionPasses - 1) ? maxDiffusionPasses : (int) e + 1;
}
} // namespace

void diffuseMaskAlongTensors (SxImageAlphaByte& mask, float x, bool, const TensorField* given)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    const int w = mask.width, h = mask.height;
    const int passes = passesFor (x, w, h);
    if (passes == 0)
        return;

    CImgFloat field;
    // The sweep uses one index for buffer and field, so a field of another size cannot be used
    // directly.
    if (given != nullptr && given->width() == w && given->height() == h && given->spectrum() == 3)
    {
        field = *given;
    }
    else
    {
        int ww = 0, wh = 0;
        workingSizeFor (w, h, 700, ww, wh);
        CImgFloat working = cimgFromMask (mask);
        working.resize (ww, wh, 1, 1, 1);
        field = diffusionTensorsOf (working, 0.0f, 1.0f, 1.1f, 1.1f);
        // Scales the tensors by the enlargement: a mask 1402 wide with a working width of 701
        // doubles them.
        field *= (float) w / (float) ww;
        field.resize (w, h, 1, 3, 1);
    }

    Gray16Buffer buffer (w, h);
    buffer.fillFromMask (mask);
    for (int pass = 0; pass < passes; ++pass)
        diffusionPass (buffer, field.data (0, 0, 0, 0), field.data (0, 0, 0, 1), field.data (0, 0, 0, 2));

    const size_t n = (size_t) w * (size_t) h;
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = (uint8_t) (buffer.values[i] >> 8);
}

void smoothColourByTensorDiffusion (SxImageRgbaBytes& picture, float x, bool flag)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    SxImageAlphaByte grey (picture);
    if (grey.isNull())
        return;
    TensorField field;
    // Must come before the loop, which reuses grey as the scratch mask for each channel.
    diffusionTensorsForMask (field, grey);

    const size_t n = (size_t) picture.width * (size_t) picture.height;
    for (int channel = 0; channel < 3; ++channel)
    {
        auto byteOf = [channel] (SxPixel& p) -> uint8_t& { return channel == 0 ? p.r : channel == 1 ? p.g : p.b; };
        for (size_t i = 0; i < n; ++i)
            grey.data[i] = byteOf (picture.data[i]);
        diffuseMaskAlongTensors (grey, x, flag, &field);
        for (size_t i = 0; i < n; ++i)
            byteOf (picture.data[i]) = grey.data[i];
    }
}
