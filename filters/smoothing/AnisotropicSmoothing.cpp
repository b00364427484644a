/*
 * Blurs pictures and masks along their edges with CImg, steered by a field that holds a small
 * tensor for each pixel. The smoothing functions copy the pixels into a CImg image, derive the
 * field from it, run one or more blur passes and write back at the end. The diffusionTensors
 * functions stop after the field and hand it to the caller. Strengths and radii are often
 * multiplied by scaleOf, so that large and small pictures get a comparable look.
 */
#include "filters/smoothing/AnisotropicSmoothing.h"

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgBridges.h"
#include "filters/median/SxConstantTimeMedian.h"
#include "filters/photocopy/SxPhotocopy.h"
#include "filters/smoothing/TensorFields.h"

#include <algorithm>

using namespace cimg_library;

namespace
{
// Bounds the cost of the field. It also means that the blur s + 1 counts working pixels: in a
// picture 4000 pixels wide, one of them covers about four real ones.
constexpr int workingLimit = 1000;

// max(w, h) / 1024 in single precision.
float scaleOf (int w, int h)
{
    // A longer side of 2048 gives 2, one of 512 gives 0.5.
    return (float) std::max (w, h) / 1024.0f;
}

// The field of an image's values (0..255) with sharpness 0 and anisotropy 1.
template <typename T>
CImgFloat fieldOf (const CImg<T>& image, float alpha, float sigma)
{
    return diffusionTensorsOf (CImgFloat (image), 0.0f, 1.0f, alpha, sigma);
}

// The field of `image` made on its working-size copy, multiplied by f and
// brought back to w x h with nearest-neighbour resizes.
template <typename T>
CImgFloat workingSizeField (const CImg<T>& image, float alpha, float sigma)
{
    const int w = image.width(), h = image.height();
    int ww = 0, wh = 0;
    workingSizeFor (w, h, workingLimit, ww, wh);
    CImg<T> working (image);
    // In CImg's resize, -100 means 100 percent, which keeps the channel count, and the last 1
    // selects nearest neighbour.
    working.resize (ww, wh, 1, -100, 1);
    CImgFloat field = fieldOf (working, alpha, sigma);
    // The factor comes from the full size, not from the working copy; larger tensors make the blur
    // reach further. The 3 in the resize below is the number of distinct entries of a symmetric 2
    // x 2 tensor.
    field *= scaleOf (w, h);
    field.resize (w, h, 1, 3, 1);
    return field;
}

bool isUsable (const SxImageAlphaByte& mask) noexcept
{
    return mask.data != nullptr && mask.width > 0 && mask.height > 0;
}
} // namespace

void workingSizeFor (int w, int h, int limit, int& workingWidth, int& workingHeight)
{
    SxFloatRect rect (0.0f, 0.0f, (float) w, (float) h);
    rect.fitCentred (SxFloatRect (0.0f, 0.0f, (float) limit, (float) limit));
    // Adding 1 after truncation gives a very thin picture a side of at least 1; resize would read
    // a negative size as a percentage.
    workingWidth = std::max (1, (int) (rect.right - rect.left) + 1);
    workingHeight = std::max (1, (int) (rect.bottom - rect.top) + 1);
}

void diffusionTensorsFromColour (TensorField& out, const SxImageRgbaBytes& picture, float s, float al,
                                 bool backToFullSize, bool fullResolution)
{
    // Emptied first, so an unusable picture leaves the caller an empty field and not an earlier
    // one.
    out.assign();
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    const CImgBytes image = cimgFromColour (picture);
    const float f = scaleOf (picture.width, picture.height);
    // fullResolution wins over backToFullSize. With neither set, the field stays at working size,
    // though it is still scaled for the full picture.
    if (fullResolution)
    {
        out = fieldOf (image, al, s + 1.0f);
        out *= f;
        return;
    }
    int ww = 0, wh = 0;
    workingSizeFor (picture.width, picture.height, workingLimit, ww, wh);
    CImgBytes working (image);
    working.resize (ww, wh, 1, -100, 1);
    out = fieldOf (working, al, s + 1.0f);
    out *= f;
    if (backToFullSize)
        out.resize (picture.width, picture.height, 1, 3, 1);
}

void diffusionTensorsFromMask (TensorField& out, const SxImageAlphaByte& mask, float s, float al,
                               bool backToFullSize, bool fullResolution)
{
    out.assign();
    if (! isUsable (mask))
        return;
    // The mask byte in all three channels.
    SxImageRgbaBytes grey (mask.width, mask.height);
    if (grey.isNull())
        return;
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    // One index walks both buffers, which relies on rows stored without gaps.
    for (size_t i = 0; i < n; ++i)
        grey.data[i] = SxPixel (255, mask.data[i], mask.data[i], mask.data[i]);
    diffusionTensorsFromColour (out, grey, s, al, backToFullSize, fullResolution);
}

void diffusionTensorsForMask (TensorField& out, const SxImageAlphaByte& mask)
{
    out.assign();
    if (! isUsable (mask))
        return;
    const float f = scaleOf (mask.width, mask.height);
    // Here the scale sets the two blur radii instead of multiplying the tensors: a longer side of
    // 2048 gives a gradient blur of 2 and a structure blur of 2.2.
    out = fieldOf (cimgFromMask (mask), f, 1.1f * f);
}

void smoothAnisotropic (SxImageRgbaBytes& picture, float s, float al, int passes)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    CImgBytes image = cimgFromColour (picture);
    // Made once from the unsmoothed picture and reused, so the directions stay fixed while each
    // pass works on the result of the one before.
    const CImgFloat field = workingSizeField (image, al, s + 1.0f);
    for (int pass = 0; pass < std::max (passes, 1); ++pass)
        image.blur_anisotropic (field, 60.0f, 0.8f, 30.0f, 1.1f, 0, true);
    cimgToColour (image, picture);
}

void smoothAnisotropic (SxImageAlphaByte& mask, float s, float al, int passes)
{
    if (! isUsable (mask))
        return;
    CImgBytes image = cimgFromMask (mask);
    const CImgFloat field = workingSizeField (image, al, s + 1.0f);
    image.blur_anisotropic (field, 30.0f, 1.1f, 75.0f, 1.1f, 0, true);
    for (int pass = 1; pass < passes; ++pass)
        image.blur_anisotropic (field, 30.0f, 2.0f, 135.0f, 0.65f, 0, true);
    cimgToMask (image, mask);
}

void smoothAnisotropicStyle (SxImageAlphaByte& mask, float s, float k, bool preFilter, int style, int passes)
{
    if (! isUsable (mask))
        return;
    const int w = mask.width, h = mask.height;
    const float f = scaleOf (w, h);
    if (preFilter)
    {
        const SxImageAlphaByte copy (mask);
        // The radius is truncated: it is 0 when the longer side is below 1024, and 2 at 2048.
        medianFilterAlpha (&copy, &mask, (int) f);
        photocopyMask (mask, mask, f * k, 1.0f, 0.2f);
    }

    CImgBytes image = cimgFromMask (mask);
    int ww = 0, wh = 0;
    workingSizeFor (w, h, workingLimit, ww, wh);
    // A working copy is used only when it is narrower than the mask; otherwise the field comes
    // straight from the mask at its own size.
    CImgFloat field = ww < w ? workingSizeField (image, 0.0f, s + 1.0f) : fieldOf (image, 0.0f, s + 1.0f);

    // A larger angle step averages fewer directions per pixel, which is faster and rougher. The
    // lower precision of the remaining styles also cuts the averaging lines shorter.
    const float da = style == 2 ? 70.0f : style == 1 ? 95.0f : 130.0f;
    const float precision = (style == 1 || style == 2) ? 1.1f : 0.65f;
    image.blur_anisotropic (field, 30.0f, 2.0f, da, precision, 0, true);
    for (int pass = 1; pass < passes; ++pass)
    {
        // Recomputed from the current result, so the directions follow the shapes the last pass
        // left; each further pass therefore costs a full-size field as well.
        field = fieldOf (image, 0.0f, s + 1.0f);
        image.blur_anisotropic (field, 30.0f, 2.0f, da, precision, 0, true);
    }
    cimgToMask (image, mask);
}

void smoothAnisotropicSharpened (SxImageAlphaByte& mask, float s, float, bool equalise)
{
    if (! isUsable (mask))
        return;
    const int w = mask.width, h = mask.height;
    const float f = scaleOf (w, h);
    {
        const SxImageAlphaByte copy (mask);
        // Rounds by truncation: the radius is 0 below a longer side of 1024, 1 from there and 2
        // from 3072.
        medianFilterAlpha (&copy, &mask, (int) ((f + 1.0f) * 0.5f));
    }

    // Blurred a little, then sharpened by inverse diffusion.
    auto blurAndSharpen = [f] (CImgBytes& image)
    {
        // The blur has to come first, because inverse diffusion amplifies small differences and
        // would bring out noise.
        dericheBlurXY (image, 0.3f * f);
        image.sharpen (4000.0f, false, 1.0f, 0.0f, 0.0f);
    };
    CImgBytes image = cimgFromMask (mask);
    blurAndSharpen (image);
    // Taken from the sharpened image, so that the directions match the edges smoothed below.
    const CImgFloat field = workingSizeField (image, 0.0f, s + 1.0f);

    image = cimgFromMask (mask);
    blurAndSharpen (image);
    image.blur_anisotropic (field, 30.0f, 0.8f, 30.0f, 1.1f, 0, true);
    if (equalise)
    {
        // CImg's equalisation divides by the value range: a constant image
        // skips it (and the stretch then makes it 0).
        unsigned char low = 0;
        // max_min returns the largest value and stores the smallest in low.
        const unsigned char high = image.max_min (low);
        if (high > low)
            image.equalize (256);
        image.normalize (0, 255);
    }
    cimgToMask (image, mask);
}
