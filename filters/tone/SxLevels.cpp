/*
 * Remaps tones between a black and a white point through a 256-entry table, for pictures and for
 * masks. The levels, the mid-tone exponent and the strength are folded into the table once, so the
 * pixel loops only look bytes up within the clipped rectangle. The automatic variant estimates
 * both points from a small grey histogram and then goes through the same picture function.
 */
#include "filters/tone/SxLevels.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/SxFilterExtent.h"

#include <algorithm>
#include <cmath>

float levelsMidToneExponent (float midTone) noexcept
{
    // The exponent is applied to values in 0..1, so above 1 it darkens and below 1 it brightens:
    // 0.25 gives 0.75, 0.5 gives the neutral 1 and 0.6 gives 2.65.
    if (midTone > 0.5f)
        return (midTone - 0.49f) * 15.0f + 1.0f;
    return midTone + 0.5f;
}

std::array<uint8_t, 256> makeLevelsTable (int black, int white, float midTone, float strength) noexcept
{
    std::array<uint8_t, 256> table {};
    const float e = levelsMidToneExponent (midTone);
    const float whiteFraction = (float) white / 255.0f;
    const float blackFraction = (float) black / 255.0f;
    // Dividing by this fraction stretches the range to 0..255: with black 55 and white 205 it is
    // 0.588, and level 130 becomes 127.
    const double span = (double) whiteFraction - (double) blackFraction;

    for (int i = 0; i < 256; ++i)
    {
        int entry;
        // Tested first, so where the points meet or cross, a level at or above white becomes 255
        // even if it is also at or below black.
        if (i >= white)
            entry = 255;
        else if (i <= black)
            entry = 0;
        else
        {
            // black < i < white, so span is positive and the quotient finite.
            const double v = ((double) i - (double) black) / span;
            int vi = v >= 255.0 ? 255 : (v <= 0.0 ? 0 : (int) v);
            if (e != 0.0f && std::isfinite (e))
            {
                const float p = 255.0f * std::pow ((float) vi / 255.0f, e);
                // A negative exponent turns level 0 into infinity, which is stored as 0.
                vi = std::isfinite (p) ? (int) std::clamp (p, 0.0f, 255.0f) : 0;
            }
            entry = vi;
        }

        if (strength != 1.0f)
        {
            const float mixed = (1.0f - strength) * (float) i + strength * (float) entry;
            // Strength 0.5 takes level 100 with entry 200 to 150; strengths above 1 overshoot and
            // are clamped, and a mix that is not finite keeps the input level.
            entry = std::isfinite (mixed) ? (int) std::clamp (mixed, 0.0f, 255.0f) : i;
        }
        table[(size_t) i] = (uint8_t) entry;
    }
    return table;
}

void applyLevels (SxImageRgbaBytes& picture, int black, int white, float midTone, float strength, const SxFloatRect* rect)
{
    if (picture.isNull())
        return;
    const auto table = makeLevelsTable (black, white, midTone, strength);
    const SxPixelExtent e = clipExtent (rect, picture.width, picture.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        SxPixel* row = picture.getRow (y);
        for (int x = e.left; x < e.right; ++x)
        {
            SxPixel& p = row[x];
            if (p.a == 0)
                continue;
            p.r = table[p.r];
            p.g = table[p.g];
            p.b = table[p.b];
        }
    }
}

void applyLevels (SxImageAlphaByte& mask, int black, int white, float midTone, float strength, const SxFloatRect* rect)
{
    if (mask.isNull())
        return;
    const auto table = makeLevelsTable (black, white, midTone, strength);
    const SxPixelExtent e = clipExtent (rect, mask.width, mask.height);
    for (int y = e.top; y < e.bottom; ++y)
    {
        uint8_t* row = mask.data + (int64_t) y * mask.width;
        // Byte 0 stays 0 even if the table would lift it, so empty mask areas remain empty.
        for (int x = e.left; x < e.right; ++x)
            if (row[x] != 0)
                row[x] = table[row[x]];
    }
}

std::vector<int> greyHistogramSample (const SxImageRgbaBytes& picture)
{
    std::vector<int> bins (256, 0);
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return bins;

    // A fixed 10000 samples make the counts independent of picture size, so a threshold of 10 in
    // autoLevels means one sample in a thousand.
    SxImageRgbaBytes sample (100, 100);
    sample.resampleFrom (picture, SxFloatRect (0.0f, 0.0f, (float) (picture.width - 1), (float) (picture.height - 1)),
                         SxFloatRect (0.0f, 0.0f, 99.0f, 99.0f), SxResampleType::nearest);
    for (int i = 0; i < 100 * 100; ++i)
    {
        const SxPixel& p = sample.data[i];
        if (p.a == 0)
            continue;
        const int level = (int) ((float) (p.r + p.g + p.b) / 3.0f);
        ++bins[(size_t) std::clamp (level, 0, 255)];
    }
    return bins;
}

void autoLevels (SxImageRgbaBytes& picture, float strength, const SxFloatRect* rect)
{
    const std::vector<int> hist = greyHistogramSample (picture);

    // Each point lies one level outside the populated range: levels 40..199 give white 200 and
    // black 39, hence a mid tone of 0.316 and an exponent of 0.816. For a fully transparent
    // picture the starting values remain, and applyLevels then skips its pixels.
    int white = 0;
    for (int level = 255; level >= 0; --level)
        if (hist[(size_t) level] > 10)
        {
            white = std::min (255, level + 1);
            break;
        }

    int black = 255;
    for (int level = 0; level < 256; ++level)
        if (hist[(size_t) level] >= 10)
        {
            black = std::max (0, level - 1);
            break;
        }

    applyLevels (picture, black, white, (float) (white - black) * 0.5f / 255.0f, strength, rect);
}
