// The colour output of the Fourier-series equalisation: each source colour is
// rebuilt around the new luminance held in the accumulator.

#include "filters/equalise/FourierEqualise.h"

#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float whiteX = 0.3128f, whiteY = 0.329f;

// trunc(v) held well inside the int range; not a number gives 0.
inline int truncSafe (double v) noexcept
{
    if (! (v == v))
        return 0;
    return (int) std::max (-1.0e9, std::min (1.0e9, v));
}

// 16320 is 127.5 x 128, so an accumulator of 0 gives 127. The result is not clamped: an int16_t
// can yield -128..383, and callers must deal with values outside a byte.
inline int newLuminance (int16_t acc) noexcept
{
    return ((int) acc + 16320) / 128;
}

// Modes 0 to 3: the luminance replaced in XYZ.
void replaceLuminanceInXyz (int r, int g, int b, double y, int e, int mode, int out[3])
{
    const int X = (int) (0.392453 * r + 0.37758 * g + 0.180423 * b);
    const int Yi = (int) y;
    const int Z = (int) (0.009334 * r + 0.119193 * g + 0.950227 * b);
    int xn = 0, zn = 0;
    if (Yi < 1)
    {
        // Not reached: every colour this dark goes to the grey branch.
        out[0] = out[1] = out[2] = std::max (0, std::min (e, 255));
        return;
    }
    // The gamut step runs just for a raised luminance and takes e by reference. Modes 0 and 1 get
    // a moved chromaticity back; modes 2 and 3 get e lowered to the limit and a return of 0, so
    // the plain scaling below uses the lowered e.
    if (e > Yi)
    {
        const float total = (float) (X + Yi + Z);
        float cx = (float) X / total, cy = (float) Yi / total;
        const int moved = clipChromaticityToGamut (cx, cy, e, mode <= 1);
        if (moved != 0)
        {
            xn = truncSafe ((double) ((float) e * cx / cy));
            zn = truncSafe ((double) ((1.0f - cx - cy) * (float) e / cy));
        }
        else
        {
            xn = (int) ((int64_t) X * e / Yi);
            zn = (int) ((int64_t) Z * e / Yi);
        }
    }
    else
    {
        // A new luminance below 0 becomes 0, which makes xn and zn 0 as well.
        e = std::max (e, 0);
        xn = X * e / Yi;
        zn = Z * e / Yi;
    }
    out[0] = truncToByte (3.240479 * xn - 1.53715 * e - 0.498535 * zn + 0.5);
    out[1] = truncToByte (-0.969256 * xn + 1.876992 * e + 0.041556 * zn + 0.5);
    out[2] = truncToByte (0.055648 * xn - 0.204043 * e + 1.057311 * zn + 0.5);
}

// Modes 5 to 8: the colour differences scaled around the new grey.
void scaleDifferences (int r, int g, int b, double y, int gc, int mode, int out[3])
{
    const int a = (int) y;
    const int dr = r - a, dg = g - a, db = b - a;
    const int dmax = std::max ({ dr, dg, db });
    const int dmin = std::abs (std::min ({ dr, dg, db }));
    // One factor for all three differences keeps their ratios. For (200, 100, 50) a is 117, dmax
    // 83 and dmin 67; with gc 150 d is min(12450, 7035) / (min(9711, 9246) + 1) = 0.761, giving
    // about (213, 137, 99). The + 1 keeps the divisor above zero. If the lowest channel equals a,
    // dmin and d are 0 and the pixel turns grey.
    const double d = std::min ((double) dmax * gc, (double) (255 - gc) * dmin)
                   / (std::min ((double) dmax * a, (double) dmin * (255 - a)) + 1.0);
    const int in[3] = { r, g, b };
    for (int c = 0; c < 3; ++c)
        out[c] = truncToByte ((double) (in[c] - a) * d + gc);
    if (mode == 7 || mode == 8)
    {
        // Bright colours fade to the new grey: a channel sum of 690 gives h = 0.44, while half of
        // 765 gives only 0.004.
        const float h = (float) std::pow ((double) (r + g + b) / 765.0, 8.0);
        for (int c = 0; c < 3; ++c)
            out[c] = truncToByte ((double) ((float) out[c] * (1.0f - h) + (float) gc * h));
    }
}
} // namespace

int clipChromaticityToGamut (float& x, float& y, int& Y, bool clip)
{
    // Lines through the white point split the chromaticity plane into three sectors, and the
    // sector decides which channel is tested: 0 red, 1 green, 2 blue.
    int region = 0;
    if (y > whiteY)
        region = (x <= whiteX || (x - whiteX) * 0.176247 / 0.106519 <= y - whiteY) ? 1 : 0;
    else
        region = ((y - whiteY) * 0.008146 / (-0.174805) > x - whiteX) ? 2 : 0;

    // q is the tested channel's value per unit of luminance, so 255 / q is the luminance at which
    // it reaches 255. At the white point q is about 1.001 and the limit 254.
    double q = 0.0;
    if (region == 0)
        q = 3.240479 * x / y - 1.53715 - 0.498535 * (1.0 - x - y) / y;
    else if (region == 1)
        q = 1.876992 - 0.969256 * x / y + 0.041556 * (1.0 - x - y) / y;
    else
        q = 1.057311 * (1.0 - x - y) / y + 0.055648 * x / y - 0.204043;
    // A chromaticity whose channel never limits the luminance has no limit.
    const int limit = q > 0.0 ? truncSafe (255.0 / q) : 1000000000;

    if (limit >= Y)
        return 0;
    if (! clip)
    {
        Y = limit;
        return 0;
    }
    // No chromaticity is left to keep at this luminance. The excess is taken before Y is
    // overwritten.
    if (Y >= 255)
    {
        const int over = Y - limit;
        x = whiteX;
        y = whiteY;
        Y = 255;
        return over;
    }

    // Walks the straight line from (x, y) to the white point, with slope m in x per y, and solves
    // for the y value t at which the tested channel is exactly 255 at luminance Y.
    const double m = (whiteX - x) / (whiteY - y), o = 255.0 / Y;
    double t = 0.0;
    if (region == 0)
        t = (3.739014 * x - 3.739014 * m * y - 0.498535) / (o - 3.739014 * m + 1.53715 - 0.498535);
    else if (region == 1)
        t = (1.010812 * m * y - 1.010812 * x + 0.041556) / (o + 1.010812 * m - 1.876992 + 0.041556);
    else
        t = (1.001663 * m * y - 1.001663 * x + 1.057311) / (o + 1.001663 * m + 0.204043 + 1.057311);
    // x must be updated first, because it still needs the old y.
    x = (float) ((t - y) * m + x);
    y = (float) t;
    return Y - limit;
}

void FourierHeJob::writeOutput()
{
    if (settings.inputKind != 0)
        writeGreyOutput();
    else
        writeColourOutput();
}

void FourierHeJob::writeColourOutput()
{
    const int mode = settings.colourMode;
    const bool darkBlend = mode == 1 || mode == 3 || mode == 6 || mode == 8;
    const size_t n = accumulator.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The pixel is copied before anything is written, so source and destination can be one
        // picture.
        const SxPixel p = source.data[i];
        const int r = p.r, g = p.g, b = p.b;
        const int e = newLuminance (accumulator[i]);
        const int gc = std::max (0, std::min (e, 255));
        int out[3] = { gc, gc, gc };

        // A colour that fails the darkness test has r >= 6, g >= 2 or b >= 15, each enough for a
        // luminance above 1, so the divisions by Yi in replaceLuminanceInXyz never meet zero.
        const bool grey = mode == 4 || (r == g && g == b)
                       || (r < 5.20209854658134 && g < 1.898288494882264 && b < 14.356364921226566);
        if (! grey)
        {
            // An unknown mode keeps the source colour, though grey and very dark pixels still take
            // the new grey.
            if (mode < 0 || mode > 8)
            {
                out[0] = r;
                out[1] = g;
                out[2] = b;
            }
            else
            {
                const double y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
                if (mode <= 3)
                    replaceLuminanceInXyz (r, g, b, y, e, mode, out);
                else
                    scaleDifferences (r, g, b, y, gc, mode, out);

                const int top = std::max ({ r, g, b });
                if (darkBlend && top < 127)
                {
                    // The darker the source's brightest channel, the more grey is mixed in: top 51
                    // gives u = 0.8^3 = 0.512, top 126 gives 0.13.
                    const float u = (float) std::pow ((255.0 - top) / 255.0, 3.0);
                    for (int c = 0; c < 3; ++c)
                        out[c] = truncToByte ((double) ((float) out[c] * (1.0f - u) + (float) gc * u));
                }
            }
        }
        SxPixel& d = destination.data[i];
        d.r = (uint8_t) out[0];
        d.g = (uint8_t) out[1];
        d.b = (uint8_t) out[2];
    }
}

void FourierHeJob::writeGreyOutput()
{
    // The grey in R, G and B; two-byte output: the high byte in R and G, the
    // low byte in B. Alpha is not written.
    const size_t n = accumulator.size();
    for (size_t i = 0; i < n; ++i)
    {
        const int acc = accumulator[i];
        SxPixel& d = destination.data[i];
        if (settings.twoByteGreyOutput)
        {
            // From 16448 upward the grey would reach 256, and below -16320 it would be negative,
            // so both ends saturate first. An accumulator of 0 gives 32640, stored as 127 in R and
            // G and 128 in B.
            const int v = acc >= 16448 ? 65535 : acc < -16320 ? 0 : 2 * acc + 32640;
            d.r = d.g = (uint8_t) (v >> 8);
            d.b = (uint8_t) (v & 0xff);
        }
        else
        {
            const int v = acc >= 16448 ? 255 : acc < -16320 ? 0 : (acc + 16320) >> 7;
            d.r = d.g = d.b = (uint8_t) v;
        }
    }
}
