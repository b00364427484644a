/*
 * Unpacks interleaved pixels into CImg's separate channel blocks, runs an operation there and
 * packs the result back into the same object. Arguments are checked before anything is written, so
 * a refused call leaves its input as it was. The blurs, the quantiser and the gradients write into
 * the existing buffer and leave alpha alone, while the resize builds a second picture and
 * exchanges buffers at the very end.
 */
#include "filters/cimg/CImgFilters.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterBytes.h"
#include "filters/cimg/CImgBridges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace cimg_library;

namespace
{
// Guards every picture filter below; the mask overload makes the same test itself.
bool isUsable (const SxImageRgbaBytes& picture) noexcept
{
    return picture.data != nullptr && picture.width > 0 && picture.height > 0;
}

} // namespace

void blurColourDeriche (SxImageRgbaBytes& picture, float sigma)
{
    if (! isUsable (picture))
        return;
    CImgBytes image = cimgFromColour (picture);
    // For example, -2 on a 400 x 300 picture becomes 8 pixels. A sigma that is not a number fails
    // this test and is then ignored by dericheBlurXY.
    if (sigma < 0.0f)
        sigma = -sigma * (float) std::max (picture.width, picture.height) / 100.0f;
    dericheBlurXY (image, sigma);
    cimgToColour (image, picture);
}

void quantizeColourLevels (SxImageRgbaBytes& picture, int levels)
{
    if (! isUsable (picture) || levels < 1)
        return;
    CImgBytes image = cimgFromColour (picture);
    // The second argument keeps the levels within the original value range instead of returning
    // level indices.
    image.quantize ((unsigned) levels, true);
    cimgToColour (image, picture);
}

void blurColourBilateral (SxImageRgbaBytes& picture, float a, float b, float c, int passes)
{
    if (! isUsable (picture) || passes <= 0)
        return;
    // The limit on c keeps the conversion to int below defined, and also refuses a c that is not a
    // number.
    if (! std::isfinite (a) || ! std::isfinite (b) || ! (std::fabs (c) < 1.0e6f))
        return;
    // The blur runs on float values 0..255 and rounds at the end, so that a
    // flat area keeps its value exactly.
    CImgFloat image (cimgFromColour (picture));
    const float largest = (float) std::max (picture.width, picture.height);
    // The sign flips here: c = 10 gives g = -10, which on a side of 400 means 40 cells of 10
    // pixels; c = -20 gives 20 cells of 20 pixels.
    const int g = (int) -c;

    // The grid is given as a number of cells per side (negative: a
    // percentage of the side); CImg takes the cell size in pixels instead.
    auto cellSize = [g] (int side) -> float
    {
        const float cells = g >= 0 ? (float) g : (float) -g * (float) side / 100.0f;
        return cells >= 1.0f ? std::max (1.0f, (float) side / cells) : 0.0f; // 0: CImg's own choice
    };
    const float sx = cellSize (picture.width), sy = cellSize (picture.height);

    for (int pass = 0; pass < passes; ++pass)
    {
        // Beyond the picture's size a larger sigma blurs no more; the grid
        // would only grow.
        const float e = std::min (a >= 0.0f ? a : largest * a / -100.0f, largest);
        float low = 0.0f;
        const float high = image.max_min (low);
        // Measured anew on each pass, because blurring changes the range. The floor of 1 keeps the
        // cell size above zero on a flat image.
        const float sr = std::max (1.0f, (high - low) / 32.0f);
        // A copy, since the blur overwrites image while reading its guide.
        const CImgFloat guide (image);
        image.blur_bilateral (guide, e, e, e, b, sx, sy, 1.0f, sr);
    }
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    for (size_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        // Adding 0.5 turns truncation into rounding: 99.6 becomes 100.
        p.r = truncToByte (image[i] + 0.5f);
        p.g = truncToByte (image[i + n] + 0.5f);
        p.b = truncToByte (image[i + 2 * n] + 0.5f);
    }
}

void resizeLanczos (SxImageRgbaBytes& picture, float newWidth, float newHeight)
{
    if (! isUsable (picture) || ! picture.ownsData)
        return;
    // Written as a negated conjunction so that sizes that are not numbers are refused too; the
    // upper bound keeps the int conversions defined.
    if (! (newWidth >= 1.0f && newHeight >= 1.0f && newWidth < 2147483648.0f && newHeight < 2147483648.0f))
        return;
    const int w = (int) newWidth, h = (int) newHeight;
    if (w == picture.width && h == picture.height)
        return;
    if (SxImageRgbaBytes::checkedBufferSize (w, h, 4) < 0)
        return;

    CImgBytes image ((unsigned) picture.width, (unsigned) picture.height, 1, 4);
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    for (size_t i = 0; i < n; ++i)
    {
        const SxPixel p = picture.data[i];
        image[i] = p.r;
        image[i + n] = p.g;
        image[i + 2 * n] = p.b;
        image[i + 3 * n] = p.a;
    }
    // Interpolation type 6 is Lanczos; alpha is resampled as a fourth independent channel.
    image.resize (w, h, 1, 4, 6, 0);

    auto resized = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    if (resized->isNull())
        return;
    const size_t m = (size_t) w * (size_t) h;
    // SxPixel takes alpha first, hence block 3 before blocks 0 to 2.
    for (size_t i = 0; i < m; ++i)
        resized->data[i] = SxPixel (image[i + 3 * m], image[i], image[i + m], image[i + 2 * m]);

    // Take over the new buffer; the emptied picture goes with its handle.
    std::swap (picture.data, resized->data);
    std::swap (picture.width, resized->width);
    std::swap (picture.height, resized->height);
    std::swap (picture.ownsData, resized->ownsData);
}

void gradientMagnitude (SxImageRgbaBytes& picture, float sigma, float power, bool normalise)
{
    if (! isUsable (picture))
        return;
    CImgFloat field = cimgFloatFromColour (picture);
    gradientMagnitudeField (field, sigma, power, normalise, 3);
    const size_t n = (size_t) picture.width * (size_t) picture.height;
    for (size_t i = 0; i < n; ++i)
    {
        // 85 is 255 / 3, so the mean and the byte scaling happen in one step: magnitudes 0.5, 0.25
        // and 0.25 give 85.
        const uint8_t v = truncToByte ((field[i] + field[i + n] + field[i + 2 * n]) * 85.0f);
        SxPixel& p = picture.data[i];
        p.r = p.g = p.b = v;
    }
}

void gradientMagnitude (SxImageAlphaByte& mask, float sigma, float power, bool normalise)
{
    if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    CImgFloat field = cimgFloatFromMask (mask);
    gradientMagnitudeField (field, sigma, power, normalise, 2);
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    for (size_t i = 0; i < n; ++i)
        mask.data[i] = truncToByte (field[i] * 255.0f);
}
