/*
 * Blurs colour along local edges by averaging source colours on short curved lines. The colour
 * entry point checks its inputs, makes a tensor field from the grey picture if it got none, and
 * runs the integrator on a CImg image that is written back afterwards. The integrator works angle
 * by angle: it turns the whole field into quantised moves for that angle, then walks a line from
 * each pixel. The output image doubles as the running sum, so colours are read from a separate
 * copy.
 */
#include "filters/smoothing/LineIntegralSmoothing.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgBridges.h"

#include <algorithm>
#include <cmath>

using namespace cimg_library;

void integrateAlongTensorLines (CImgBytes& image, const TensorField& field, float amplitude, float s, float da,
                                float d, const SxImageAlphaByte* mask)
{
    if (image.is_empty() || image.spectrum() < 3 || field.is_empty() || field.spectrum() < 3)
        return;
    // The negated test also turns away a step that is not a number; only a positive step uses up a
    // line's budget.
    if (! (s > 0.0f) || ! std::isfinite (s))
        return;
    const int w = image.width(), h = image.height();
    if (mask != nullptr && (mask->data == nullptr || mask->width != w || mask->height != h))
        return;
    if (! (da >= 1.0f))
        da = 1.0f; // also for a step that is not a number
    da = std::min (da, 1.0e6f);

    const CImgBytes source (image);
    image.fill (0);
    const int X = w - 1, Y = h - 1;
    const int fw = field.width(), fh = field.height();
    const float tx = (float) fw / (float) w, ty = (float) fh / (float) h;
    const float O = std::sqrt (2.0f * amplitude);
    // Divisor for each angle's average: a step of 30 degrees gives 12, matching the angles 0, 30
    // up to 330.
    const float n = 360.0f / da;
    const size_t plane = (size_t) w * (size_t) h;
    const size_t fieldPlane = (size_t) fw * (size_t) fh;
    const float* fa = field.data (0, 0, 0, 0);
    const float* fb = field.data (0, 0, 0, 1);
    const float* fc = field.data (0, 0, 0, 2);

    // Directions quantised to 1/64 pixel around 128, two bytes per field
    // position; the field position of a picture position.
    std::vector<uint8_t> directions (fieldPlane * 2);
    auto fieldIndex = [tx, ty, fw, fh] (int x, int y) -> size_t
    {
        const int fx = std::min ((int) ((float) x * tx), fw - 1), fy = std::min ((int) ((float) y * ty), fh - 1);
        return (size_t) fy * (size_t) fw + (size_t) fx;
    };

    const int wholeStep = (int) da;
    // Starts at half of what a whole step leaves of 360: a step of 50 leaves 10, so the angles run
    // 5, 55 up to 355.
    for (float theta = (float) (360 % wholeStep) * 0.5f; theta < 360.0f; theta += da)
    {
        const float ct = (float) std::cos ((double) theta * (3.14159265358979323846 / 180.0));
        const float st = (float) std::sin ((double) theta * (3.14159265358979323846 / 180.0));
        for (size_t i = 0; i < fieldPlane; ++i)
        {
            const float v = fa[i] * ct + fb[i] * st, u = fb[i] * ct + fc[i] * st;
            // The small constant avoids a division by zero: a zero tensor gives bytes of 128,
            // which decode to no movement.
            const float m = std::sqrt (v * v + 0.00001f + u * u);
            // v / m lies within -1..1, so the result stays in 57..198 and fits a byte; a move
            // straight to the right is stored as 198 and decodes to 1.09 pixels.
            directions[2 * i] = (uint8_t) (int) (1.1f * v / m * 64.0f + 128.0f);
            directions[2 * i + 1] = (uint8_t) (int) (1.1f * u / m * 64.0f + 128.0f);
        }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t here = (size_t) y * (size_t) w + (size_t) x;
                size_t f = fieldIndex (x, y);
                float dx = ((float) directions[2 * f] - 128.0f) / 64.0f;
                float dy = ((float) directions[2 * f + 1] - 128.0f) / 64.0f;
                // With a move of length 1.09, amplitude 8 and factor 1 the budget is about 4.4,
                // which s = 1 uses up at the fifth sample.
                float budget = std::sqrt (dx * dx + 0.00001f + dy * dy) * O * d;
                if (mask != nullptr)
                    budget = budget * (float) mask->data[here] / 255.0f;

                int sum[3] = { 0, 0, 0 };
                int count = 0;
                if (budget > 0.0f)
                {
                    float px = (float) x, py = (float) y, travelled = 0.0f;
                    // Bounds are checked before each read, so the rounded position stays inside
                    // the picture; the sample limit ends lines whose s is tiny against the budget.
                    while (px >= 0.0f && px <= (float) X && py >= 0.0f && py <= (float) Y && count < maxLineSamples)
                    {
                        const int rx = (int) (px + 0.5f), ry = (int) (py + 0.5f);
                        const size_t at = (size_t) ry * (size_t) w + (size_t) rx;
                        sum[0] += source[at];
                        sum[1] += source[at + plane];
                        sum[2] += source[at + 2 * plane];
                        travelled += s;
                        ++count;
                        f = fieldIndex (rx, ry);
                        dx = ((float) directions[2 * f] - 128.0f) / 64.0f;
                        dy = ((float) directions[2 * f + 1] - 128.0f) / 64.0f;
                        px += dx;
                        py += dy;
                        // Tested after the sample, so a positive budget yields at least the pixel
                        // itself.
                        if (travelled >= budget)
                            break;
                    }
                }
                if (count == 0)
                {
                    // No sample: this angle keeps the pixel's own colour.
                    sum[0] = source[here];
                    sum[1] = source[here + plane];
                    sum[2] = source[here + 2 * plane];
                    count = 1;
                }
                for (int c = 0; c < 3; ++c)
                {
                    unsigned char& out = image[here + (size_t) c * plane];
                    // The byte holds the sum so far, truncated after each angle: with n = 12 a
                    // first average of 100 adds 8.33 and is stored as 8.
                    const float v = (float) sum[c] / (float) count / n + (float) out;
                    out = v >= 255.0f ? (unsigned char) 255 : (unsigned char) (int) v;
                }
            }
    }
}

void smoothColourAlongTensorLines (SxImageRgbaBytes& picture, float amplitude, float step, float angleStep,
                                   float lengthFactor, const TensorField* field, const SxImageAlphaByte* mask)
{
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0)
        return;
    if (mask != nullptr && (mask->data == nullptr || mask->width != picture.width || mask->height != picture.height))
        return;
    // Has to live until the integration is done, because field may point at it.
    TensorField own;
    if (field == nullptr || field->is_empty())
    {
        const SxImageAlphaByte grey (picture);
        diffusionTensorsForMask (own, grey);
        field = &own;
    }
    CImgBytes image = cimgFromColour (picture);
    integrateAlongTensorLines (image, *field, amplitude, step, angleStep, lengthFactor, mask);
    cimgToColour (image, picture);
}
