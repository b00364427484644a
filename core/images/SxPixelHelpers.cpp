/*
 * Does the arithmetic for single pixels and samples: compositing with straight alpha, two
 * interpolation curves, and conversions between RGB and HSV, HLS and CMYK. The conversions work in
 * place, so the same three integers carry one colour model in and another out, in the order of the
 * function's name. Hue is in degrees and the other components use 0 to 255. Grey has no hue of its
 * own and is handled apart in each hue conversion.
 */
#include "core/images/SxPixelHelpers.h"

#include <algorithm>
#include <cmath>

void compositePixelOverWithAlpha (SxPixel& destination, const SxPixel& source, int alpha) noexcept
{
    const int extra = std::clamp (alpha, 0, 255);
    // Multiplies two bytes and divides by 255 with rounding, without a division: 128 and 128 give
    // 16512, then (16512 + 64) >> 8 = 64.
    const int t = source.a * extra + 128;
    const int a = (t + t / 256) >> 8;

    if (a == 0)
        return;

    // Reached only when both the source alpha and the extra alpha are 255.
    if (a == 255)
    {
        destination = source;
        return;
    }

    // k is the share of the destination that still shows, rounded the same way. Since k is at most
    // 255 - a, the new alpha fits a byte, and a being at least 1 keeps it from being zero. With a
    // = 64 over an opaque pixel, k is 191, and 200 over 100 gives 125.
    const int u = (255 - a) * destination.a;
    const int k = (u + ((u + 128) >> 8) + 128) >> 8;
    const int newAlpha = a + k;
    const float f = (float) (1.0 / (double) newAlpha);

    destination.a = (uint8_t) newAlpha;
    destination.r = (uint8_t) (int) ((float) (k * destination.r + a * source.r) * f);
    destination.g = (uint8_t) (int) ((float) (k * destination.g + a * source.g) * f);
    destination.b = (uint8_t) (int) ((float) (k * destination.b + a * source.b) * f);
}

float smoothInterpolate4 (float t, float p0, float p1, float p2, float p3) noexcept
{
    // A smooth weight that moves from the curve through p0, p1, p2 to the one through p1, p2, p3.
    // Both curves equal p1 at t = 0 and p2 at t = 1, so neighbouring segments join.
    const float f = t * t * (3.0f - 2.0f * t);
    const float t3 = t * t * t;
    const float u = 1.0f - t;
    const float u3 = u * u * u;

    const float a = (p1 - (p0 + p2) / 2.0f) * (1.0f - t3) + (p2 - p0) * (t + 1.0f) / 2.0f + p0;
    const float b = (1.0f - u3) * (p2 - (p1 + p3) / 2.0f) + (p3 - p1) * t / 2.0f + p1;

    return a * (1.0f - f) + b * f;
}

float cubicKernel (float x) noexcept
{
    const float a = std::fabs (x);

    if (a < 1.0f)
        return 1.5f * a * a * a - 2.5f * a * a + 1.0f;

    // Meets the inner piece at 1, where both are 0, and returns to 0 at 2. There is no cut-off, so
    // x has to stay within -2 to 2.
    return -0.5f * a * a * a + 2.5f * a * a - 4.0f * a + 2.0f;
}

//==============================================================================
void rgbToHsvInPlace (int& r, int& g, int& b) noexcept
{
    const int maxC = std::max (r, std::max (g, b));
    const int minC = std::min (r, std::min (g, b));

    const float s = maxC == 0 ? 0.0f : (float) (maxC - minC) / (float) maxC;

    double hue = 0.0;

    if (s != 0.0f)
    {
        const double d = (double) (maxC - minC);

        // When channels tie for the largest, red is taken before green and green before blue.
        if (r == maxC)
            hue = (double) (g - b) * 60.0 / d;
        else if (g == maxC)
            hue = (double) (b - r) * 60.0 / d + 120.0;
        else
            hue = (double) (r - g) * 60.0 / d + 240.0;

        if (hue < 0.0)
            hue += 360.0;
        else if (hue > 360.0)
            hue -= 360.0;
    }

    int h = (int) std::lround (hue);
    // Rounding can lift 359.6 to 360, which is the same hue as 0.
    if (h == 360)
        h = 0;

    // Written only now, since the tests above need the original channels. For example 200, 100, 50
    // becomes hue 20, saturation 191, value 200.
    r = h;
    g = (int) std::lround (s * 255.0f);
    b = maxC;
}

void hsvToRgbInPlace (int& h, int& s, int& v) noexcept
{
    if (s == 0)
    {
        h = v;
        s = v;
        return;
    }

    const double hue = h == 360 ? 0.0 : (double) h;
    const double q6 = hue / 60.0;
    const double fi = std::floor (q6);

    // Sectors 0..5 only: a hue beyond 360 (or below 0) changes nothing.
    if (! (fi >= 0.0 && fi < 6.0))
        return;

    const int sector = (int) fi;
    const double fr = q6 - fi;
    const double f = (double) v / 255.0;
    const double sat = (double) s / 255.0;

    // p is the lowest channel, q falls across the sector and t rises. Hue 20, saturation 191,
    // value 200 lies in sector 0 and gives back 200, 100, 50.
    const double p = (1.0 - sat) * f;
    const double q = (1.0 - fr * sat) * f;
    const double t = (1.0 - (1.0 - fr) * sat) * f;

    double rr = 0, gg = 0, bb = 0;

    switch (sector)
    {
        case 0: rr = f; gg = t; bb = p; break;
        case 1: rr = q; gg = f; bb = p; break;
        case 2: rr = p; gg = f; bb = t; break;
        case 3: rr = p; gg = q; bb = f; break;
        case 4: rr = t; gg = p; bb = f; break;
        default: rr = f; gg = p; bb = q; break;
    }

    h = (int) std::lround (rr * 255.0);
    s = (int) std::lround (gg * 255.0);
    v = (int) std::lround (bb * 255.0);
}

int rgbToHlsInPlace (int& r, int& g, int& b) noexcept
{
    const int maxC = std::max (r, std::max (g, b));
    const int minC = std::min (r, std::min (g, b));

    const double l = (double) (minC + maxC) * 0.5;
    double hue = 0.0;
    double sat = 0.0;

    if (minC != maxC)
    {
        const double d = (double) (maxC - minC);

        // The divisor cannot be zero for byte channels: the largest sum of two different ones is
        // 509, which leaves 2.
        if (l < 128.0)
            sat = d * 255.0 / (double) (minC + maxC);
        else
            sat = d * 255.0 / (double) (511 - minC - maxC);

        if (r == maxC)
            hue = 60.0 * ((double) (g - b) / d);
        else if (g == maxC)
            hue = 60.0 * ((double) (b - r) / d + 2.0);
        else
            hue = 60.0 * ((double) (r - g) / d + 4.0);

        if (hue < 0.0)
            hue += 360.0;
        else if (hue > 360.0)
            hue -= 360.0;
    }

    // Adding a half rounds because none of the values is negative. A hue may come out as 360 here,
    // and hlsToRgbInPlace treats that like 0.
    r = (int) (hue + 0.5);
    g = (int) (sat + 0.5);
    b = (int) (l + 0.5);
    return b;
}

namespace
{
int hlsChannel (double m1, double m2, double x) noexcept
{
    // One turn is enough for a hue from 0 to 360 shifted by 120 either way.
    if (x > 360.0)
        x -= 360.0;
    else if (x < 0.0)
        x += 360.0;

    double value;
    if (x < 60.0)
        value = m1 + (m2 - m1) * x / 60.0;
    else if (x < 180.0)
        value = m2;
    else if (x < 240.0)
        value = m1 + (m2 - m1) * (240.0 - x) / 60.0;
    else
        value = m1;

    const float narrowed = (float) value;
    return (int) (narrowed * 255.0f + 0.5f);
}
} // namespace

void hlsToRgbInPlace (int& h, int& s, int& l) noexcept
{
    if (s == 0)
    {
        h = l;
        s = l;
        return;
    }

    const double hue = (double) h, sat = (double) s, light = (double) l;

    const double m2 = light < 128.0 ? (sat + 255.0) * light / 65025.0
                                    : (light + sat - light * sat / 255.0) / 255.0;
    // light / 127.5 is twice the lightness on a 0 to 1 scale, so m1 and m2 lie evenly about it.
    // Lightness 100 at saturation 255 gives channels between 0 and 200.
    const double m1 = light / 127.5 - m2;

    const int r = hlsChannel (m1, m2, hue + 120.0);
    const int g = hlsChannel (m1, m2, hue);
    const int b = hlsChannel (m1, m2, hue - 120.0);

    h = r;
    s = g;
    l = b;
}

int rgbToLightness (int r, int g, int b) noexcept
{
    const int maxC = std::max (r, std::max (g, b));
    const int minC = std::min (r, std::min (g, b));
    return (int) std::lround ((double) (maxC + minC) * 0.5);
}

void cmykToRgbInPlace (int& c, int& m, int& y, int k) noexcept
{
    auto convert = [k] (int x)
    {
        if (k != 0)
            return 255 - ((x * (256 - k)) >> 8) - k;
        return 255 - x;
    };

    c = convert (c);
    m = convert (m);
    y = convert (y);
}

void rgbToCmykInPlace (int& r, int& g, int& b, int& k) noexcept
{
    // Channels outside 0..255 would let the black amount reach 256 below.
    const int c0 = 255 - std::clamp (r, 0, 255);
    const int m0 = 255 - std::clamp (g, 0, 255);
    const int y0 = 255 - std::clamp (b, 0, 255);

    if (k == 0)
    {
        r = c0;
        g = m0;
        b = y0;
        return;
    }

    const int percent = std::clamp (k, 0, 100);
    const int black = std::min (c0, std::min (m0, y0)) * percent / 100;

    r = ((c0 - black) * 256) / (256 - black);
    g = ((m0 - black) * 256) / (256 - black);
    b = ((y0 - black) * 256) / (256 - black);
    k = black;
}
