#pragma once

// The one hue ramp (and its two ends) behind the HSL conversions of the filters: the value
// (0..1 for m1, m2 in 0..1) a colour channel takes at a hue on a circle of
// `circle` units, with the ramp ends m1 and m2. The blend modes truncate
// the scaled value and the hue ranges round it, each through its own named
// function; the ramp itself is shared.

// The hue is first brought into 0..circle by one step of the circle; then
// the value climbs from m1 to m2 over the first sixth, stays at m2 up to
// half the circle, falls back to m1 by two thirds and stays there.
inline double hslHueRamp (double m1, double m2, double hue, double circle) noexcept
{
    if (hue < 0.0)
        hue += circle;
    else if (hue > circle)
        hue -= circle;
    const double sixth = circle / 6.0;
    if (hue < sixth)
        return m1 + (m2 - m1) * hue / sixth;
    if (hue < 3.0 * sixth)
        return m2;
    if (hue < 4.0 * sixth)
        return m1 + (m2 - m1) * (4.0 * sixth - hue) / sixth;
    return m1;
}

// The ramp ends of a colour with lightness l and saturation s (both 0..255,
// s above 0): m2 = (s + 255) l / 65025 below lightness 128, else
// (s + l - s l / 255) / 255; m1 = l / 127.5 - m2.
inline void hslRampEnds (double l, double s, double& m1, double& m2) noexcept
{
    m2 = l < 128.0 ? (s + 255.0) * l / 65025.0 : (s + l - s * l / 255.0) / 255.0;
    m1 = l / 127.5 - m2;
}

// The hue circles in use: 0..255 bytes and degrees.
constexpr double kHueCircleBytes = 255.0;
constexpr double kHueCircleDegrees = 360.0;
