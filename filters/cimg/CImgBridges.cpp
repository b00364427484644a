/*
 * Moves pixels between the program's byte masks and pictures and CImg images, either as bytes or
 * as floats from 0 to 1, and adds two filters on float images: a gradient magnitude and a field of
 * 2 x 2 diffusion tensors. The conversions into CImg return a new image, empty when the source has
 * no pixels. The conversions back write into a target that must already have the image's size and
 * otherwise leave it untouched, so an empty result changes nothing. Alpha never enters a CImg
 * image.
 */
#include "filters/cimg/CImgBridges.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace cimg_library;

namespace
{
// trunc(v x 255) held in 0..255 (not a number gives 0).
inline uint8_t unitToByte (float v) noexcept
{
    const float s = v * 255.0f;
    // The negated test also catches not a number, which s <= 0 would let through to the cast. The
    // upper limit is likewise tested before the cast, because converting a float outside int's
    // range is undefined. For example, 0.5 gives 127.5 and is stored as 127.
    if (! (s > 0.0f))
        return 0;
    return s >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) s;
}

// More channels than needed are accepted, so a four-channel image can fill a colour picture from
// its first three.
inline bool sameSize (const SxImageRgbaBytes& picture, int w, int h, int channels, int spectrum) noexcept
{
    return picture.data != nullptr && picture.width == w && picture.height == h && spectrum >= channels;
}
} // namespace

CImgBytes cimgFromMask (const SxImageAlphaByte& mask)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return {};
    return CImgBytes (mask.data, (unsigned) mask.width, (unsigned) mask.height, 1, 1);
}

void cimgToMask (const CImgBytes& image, SxImageAlphaByte& mask)
{
    if (mask.data == nullptr || image.width() != mask.width || image.height() != mask.height || image.spectrum() < 1)
        return;
    // CImg stores whole channels one after another, so the first width x height values are channel
    // 0 and further channels are ignored.
    std::copy (image.data(), image.data() + (size_t) mask.width * (size_t) mask.height, mask.data);
}

CImgFloat cimgFloatFromMask (const SxImageAlphaByte& mask)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return {};
    CImgFloat image ((unsigned) mask.width, (unsigned) mask.height, 1, 1);
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    float* out = image.data();
    for (size_t i = 0; i < n; ++i)
        out[i] = (float) mask.data[i] / 255.0f;
    return image;
}

void cimgFloatToMask (const CImgFloat& image, SxImageAlphaByte& mask)
{
    if (mask.data == nullptr || image.width() != mask.width || image.height() != mask.height || image.spectrum() < 1)
        return;
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    const float* in = image.data();
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = unitToByte (in[i]);
}

CImgBytes cimgFromColour (const SxImageRgbaBytes& picture)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return {};
    CImgBytes image ((unsigned) picture.width, (unsigned) picture.height, 1, 3);
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    // One pointer per channel plane turns interleaved pixels into planar ones: in a 4 x 2 picture,
    // g starts 8 bytes after r, and pixel i has the same index in all three.
    unsigned char* r = image.data (0, 0, 0, 0);
    unsigned char* g = image.data (0, 0, 0, 1);
    unsigned char* b = image.data (0, 0, 0, 2);
    for (size_t i = 0; i < n; ++i)
    {
        const SxPixel p = picture.data[i];
        r[i] = p.r;
        g[i] = p.g;
        b[i] = p.b;
    }
    return image;
}

void cimgToColour (const CImgBytes& image, SxImageRgbaBytes& picture)
{
    if (! sameSize (picture, image.width(), image.height(), 3, image.spectrum()))
        return;
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    const unsigned char* r = image.data (0, 0, 0, 0);
    const unsigned char* g = image.data (0, 0, 0, 1);
    const unsigned char* b = image.data (0, 0, 0, 2);
    for (size_t i = 0; i < n; ++i)
    {
        // Written through a reference, so the pixel keeps the alpha it had.
        SxPixel& p = picture.data[i];
        p.r = r[i];
        p.g = g[i];
        p.b = b[i];
    }
}

CImgFloat cimgFloatFromColour (const SxImageRgbaBytes& picture)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return {};
    CImgFloat image ((unsigned) picture.width, (unsigned) picture.height, 1, 3);
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    float* r = image.data (0, 0, 0, 0);
    float* g = image.data (0, 0, 0, 1);
    float* b = image.data (0, 0, 0, 2);
    for (size_t i = 0; i < n; ++i)
    {
        const SxPixel p = picture.data[i];
        r[i] = (float) p.r / 255.0f;
        g[i] = (float) p.g / 255.0f;
        b[i] = (float) p.b / 255.0f;
    }
    return image;
}

// Shared by the two float conversions below; with opaque false the picture's alpha stays as it
// was.
static void floatToColour (const CImgFloat& image, SxImageRgbaBytes& picture, bool opaque)
{
    if (! sameSize (picture, image.width(), image.height(), 3, image.spectrum()))
        return;
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    const float* r = image.data (0, 0, 0, 0);
    const float* g = image.data (0, 0, 0, 1);
    const float* b = image.data (0, 0, 0, 2);
    for (size_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        p.r = unitToByte (r[i]);
        p.g = unitToByte (g[i]);
        p.b = unitToByte (b[i]);
        if (opaque)
            p.a = 255;
    }
}

void cimgFloatToColour (const CImgFloat& image, SxImageRgbaBytes& picture)
{
    floatToColour (image, picture, false);
}

void cimgFloatToOpaqueColour (const CImgFloat& image, SxImageRgbaBytes& picture)
{
    floatToColour (image, picture, true);
}

void gradientMagnitudeField (CImgFloat& image, float sigma, float power, bool normalise, int scheme)
{
    if (image.is_empty())
        return;
    if (sigma > 0.0f)
        dericheBlurXY (image, sigma);

    // CImg's masks (3: rotation invariant, 2: Sobel) with Neumann borders,
    // summed as differences of opposite neighbours so that a constant image
    // has exactly zero gradient (the masks' own sum order leaves rounding
    // noise that a normalisation would blow up).
    const float sa = scheme == 2 ? 1.0f : (float) (0.25f * (2.0f - std::sqrt (2.0f)));
    // With scheme 3, 2 x sa + sb is 0.5, so a ramp rising by 1 per pixel, whose opposite
    // neighbours differ by 2, gives a gradient of 1. The Sobel weights add up to 4 and give 8 for
    // the same ramp.
    const float sb = scheme == 2 ? 2.0f : (float) (0.5f * (std::sqrt (2.0f) - 1.0f));
    const int w = image.width(), h = image.height();
    std::vector<float> source ((size_t) w * (size_t) h);
    for (int c = 0; c < image.spectrum(); ++c)
    {
        float* channel = image.data (0, 0, 0, c);
        // The results overwrite the channel in place, while the next row still needs the original
        // values of this one, so the differences are read from a copy.
        std::copy (channel, channel + source.size(), source.begin());
        for (int y = 0; y < h; ++y)
        {
            const float* up = source.data() + (size_t) std::max (y - 1, 0) * (size_t) w;
            const float* mid = source.data() + (size_t) y * (size_t) w;
            const float* down = source.data() + (size_t) std::min (y + 1, h - 1) * (size_t) w;
            float* out = channel + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
            {
                // At a border the missing neighbour is the edge pixel itself; in an image one
                // pixel wide xp equals xn and gx is 0.
                const int xp = std::max (x - 1, 0), xn = std::min (x + 1, w - 1);
                const float gx = sa * (up[xn] - up[xp]) + sb * (mid[xn] - mid[xp]) + sa * (down[xn] - down[xp]);
                const float gy = sa * (down[xp] - up[xp]) + sb * (down[x] - up[x]) + sa * (down[xn] - up[xn]);
                out[x] = std::sqrt (gx * gx + gy * gy);
            }
        }
    }

    if (power != 1.0f)
        image.pow ((double) power);
    // The minimum and maximum are taken over all channels together, which keeps their relative
    // strengths.
    if (normalise)
        image.normalize (0.0f, 1.0f);
}

// Builds tensors that steer a smoothing along edges rather than across them. alpha blurs the image
// before its gradients are taken, sigma blurs the resulting structure tensors. The result has
// three channels: xx, xy and yy.
CImgFloat diffusionTensorsOf (const CImgFloat& source, float sharpness, float anisotropy, float alpha, float sigma)
{
    if (source.is_empty())
        return {};
    CImgFloat image (source);
    dericheBlurXY (image, alpha);
    // A fixed range makes the eigenvalues, and so the effect of sharpness, independent of the
    // source's own scale.
    image.normalize (0.0f, 255.0f);

    CImgFloat tensors = image.get_structure_tensors (false);
    // Averaging tensors instead of gradients keeps the two sides of a thin line from cancelling,
    // since opposite gradients have the same tensor.
    dericheBlurXY (tensors, sigma);

    const float nsharpness = std::max (sharpness, 1e-5f);
    const float power1 = nsharpness;
    // Anisotropy 0 makes both powers equal, so smoothing is the same in all directions; 0.5
    // doubles power2. The small term keeps the divisor above zero at anisotropy 1.
    const float power2 = power1 / (1e-7f + 1.0f - anisotropy);
    const int w = tensors.width(), h = tensors.height();
    float* pa = tensors.data (0, 0, 0, 0);
    float* pb = tensors.data (0, 0, 0, 1);
    float* pc = tensors.data (0, 0, 0, 2);
    for (int i = 0; i < w * h; ++i)
    {
        // The eigen decomposition of the symmetric 2 x 2 tensor in closed
        // form; v is the unit eigenvector of the larger eigenvalue, u the one
        // of the smaller (along the edge).
        const double a = pa[i], b = pb[i], d = pc[i];
        // The max guards the root against a slightly negative rounding result. For a = d = 5 and b
        // = 4, e is 10 and f is 8, so the eigenvalues are 1 and 9 and v is (0.707, 0.707).
        const double e = a + d, f = std::sqrt (std::max (e * e - 4.0 * (a * d - b * b), 0.0));
        const float lSmall = (float) (0.5 * (e - f)), lLarge = (float) (0.5 * (e + f));
        const double n = std::sqrt ((lLarge - a) * (lLarge - a) + b * b);
        float v0 = 1.0f, v2 = 0.0f;
        // n is 0 when b is 0 and a is the larger eigenvalue; the preset (1, 0) is then already the
        // right eigenvector.
        if (n > 0.0)
        {
            v0 = (float) (b / n);
            v2 = (float) ((lLarge - a) / n);
        }
        // Rounding can leave an eigenvalue just below zero; clamping keeps base at 1 or more.
        const float l1 = std::max (lSmall, 0.0f), l2 = std::max (lLarge, 0.0f);
        const float ux = -v2, uy = v0, vx = v0, vy = v2;
        const float base = 1.0f + l1 + l2;
        // Flat areas have base 1 and get the identity tensor. With eigenvalues 1 and 9, base is
        // 11; powers 0.5 and 1 then give n1 = 0.30 along the edge and n2 = 0.09 across it.
        const float n1 = base == 1.0f ? 1.0f : (float) std::pow (base, -power1);
        const float n2 = base == 1.0f ? 1.0f : (float) std::pow (base, -power2);
        // Recombines n1 x uu' + n2 x vv' over the structure tensor, whose values were read into a,
        // b and d beforehand. The example above gives 0.196, -0.105 and 0.196.
        pa[i] = n1 * ux * ux + n2 * vx * vx;
        pb[i] = n1 * ux * uy + n2 * vx * vy;
        pc[i] = n1 * uy * uy + n2 * vy * vy;
    }
    return tensors;
}
