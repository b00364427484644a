#pragma once

#include <cstdint>

// One colour pixel: four bytes in memory order A, R, G, B, straight (not
// premultiplied) alpha. Read as a little-endian 32-bit word the pixel is
// A | R << 8 | G << 16 | B << 24; operations that take a colour take such a
// word. The all-zero pixel is transparent black.
struct SxPixel
{
    uint8_t a = 0;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    SxPixel() = default;
    constexpr SxPixel (uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) noexcept
        : a (alpha), r (red), g (green), b (blue) {}

    // The packed word A | R << 8 | G << 16 | B << 24, whatever the byte order
    // of the machine.
    static constexpr SxPixel fromWord (uint32_t word) noexcept
    {
        return SxPixel ((uint8_t) (word & 0xff), (uint8_t) ((word >> 8) & 0xff),
                        (uint8_t) ((word >> 16) & 0xff), (uint8_t) ((word >> 24) & 0xff));
    }

    constexpr uint32_t toWord() const noexcept
    {
        return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
    }

    // The packed word of a colour given channel by channel.
    static constexpr uint32_t makeWord (uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) noexcept
    {
        return SxPixel (alpha, red, green, blue).toWord();
    }

    constexpr bool operator== (const SxPixel& o) const noexcept
    {
        return a == o.a && r == o.r && g == o.g && b == o.b;
    }
    constexpr bool operator!= (const SxPixel& o) const noexcept { return ! (*this == o); }

    // Further per-pixel colour operations are declared below this line.

    // Straight-alpha source-over of a colour word at an opacity: s =
    // trunc(colour alpha x opacity); nothing happens below 1, the colour is
    // copied whole at 255 or more, otherwise the pixel's alpha is weighted by
    // a rounded (255 - s) / 255 and each channel is the truncated weighted
    // mean. An opacity that is not a number changes nothing.
    void blendColor (uint32_t colour, float opacity) noexcept
    {
        const SxPixel c = fromWord (colour);
        const float sf = (float) c.a * opacity;
        if (! (sf >= 1.0f))
            return;
        if (sf >= 255.0f)
        {
            *this = c;
            return;
        }
        const int s = (int) sf;
        const int t = (255 - s) * a;
        const int dw = (t + ((t + 128) >> 8) + 128) >> 8;
        const int na = dw + s;
        const float inv = 1.0f / (float) na;
        auto channel = [inv] (int v) noexcept -> uint8_t
        {
            const float f = (float) v * inv;
            return f >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) f;
        };
        a = (uint8_t) na;
        r = channel (c.r * s + r * dw);
        g = channel (c.g * s + g * dw);
        b = channel (c.b * s + b * dw);
    }
};

static_assert (sizeof (SxPixel) == 4, "SxPixel must be exactly four bytes");
