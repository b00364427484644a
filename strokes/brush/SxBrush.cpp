/*
 * Makes a round, soft-edged alpha stamp and serves it plain, scaled or turned. rebuildStamp draws
 * the base image from diameter, softness, opacity and an optional shape; getStamp calls it on
 * first use and keeps one scaled copy; getRotatedStamp turns what getStamp returns. Each leaves
 * its result in current, which getStampValue samples, so the last call decides what is read. A new
 * shape shows only once rebuildStamp has run.
 */
#include "strokes/brush/SxBrush.h"

#include "core/geometry/SxGeometry.h"
#include "filters/SxFilterBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
// A profile value 0..1 (opacity may push it past 1) as a stamp byte.
inline uint8_t profileByte (float v) noexcept
{
    return truncToByte (v * 255.0f);
}
} // namespace

SxBrush::SxBrush (int newDiameter, float newSoftness, float newOpacity)
    : diameter ((float) newDiameter), softness (newSoftness), opacity (newOpacity)
{
}

SxBrush::~SxBrush() = default;

void SxBrush::setShape (SxRef<SxImageAlphaByte> newShape)
{
    shape = std::move (newShape);
}

void SxBrush::rebuildStamp()
{
    // The scaled copy goes with its source: a new stamp may land at the old address, where
    // scaledFrom alone would still match.
    stamp.reset();
    scaledStamp.reset();
    scaledFrom = nullptr;
    current.reset();

    const bool shaped = shape != nullptr && shape->width > 0 && shape->height > 0;

    const int w = std::max (1, sxTruncToInt (diameter + 0.99f));
    // The height follows the shape's aspect: width 100 with a 200 by 50 shape gives 25. The
    // product is taken in 64 bits because it can pass the int range before the division.
    int h = w;
    if (shaped)
        h = (int) std::max<int64_t> (1, std::min<int64_t> ((int64_t) w * shape->height / shape->width, 1 << 30));

    stamp = sxMakeRef<SxImageAlphaByte> (w, h);
    current = stamp;
    if (stamp->isNull())
        return; // too large to hold: an empty stamp stamps nothing

    const float cx = (float) w * 0.5f;
    const float cy = (float) h * 0.5f;
    // Full strength inside inner, then a smooth fall to 0 at radius. For diameter 20 and softness
    // 0.5, radius is 10, inner 5 and k 0.2; at distance 7.5, s is 0.5 and v is half the opacity.
    const float radius = diameter * 0.5f;
    const float inner = radius - radius * softness;
    const float band = radius - inner;
    // With no fading band (softness 0) the profile is a hard disc: no
    // distance falls between inner and radius, and k is never used.
    const float k = band > 0.0f ? 1.0f / band : 0.0f;
    const float peak = opacity;

    // Maps the last stamp pixel onto the last shape pixel: 5 columns over a shape 9 wide step by
    // 2, so column 4 reads 8. With one column the index is only 0, and 0.0001 just avoids dividing
    // by zero.
    const float sx = shaped ? (float) (shape->width - 1) / (w - 1 != 0 ? (float) (w - 1) : 0.0001f) : 0.0f;
    const float sy = shaped ? (float) (shape->height - 1) / (h - 1 != 0 ? (float) (h - 1) : 0.0001f) : 0.0f;

    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = stamp->data + (size_t) i * (size_t) w;
        const float dy = (float) i - cy;
        const float dy2 = dy * dy;
        const uint8_t* shapeRow = shaped
            ? shape->data + (size_t) std::min (shape->height - 1, sxTruncToInt ((float) i * sy)) * (size_t) shape->width
            : nullptr;

        for (int j = 0; j < w; ++j)
        {
            const float dx = (float) j - cx;
            const float t = std::sqrt (dx * dx + dy2);
            float v = 0.0f;

            if (t < inner)
                v = peak;
            else if (t < radius)
            {
                const float s = (radius - t) * k;
                v = (3.0f - 2.0f * s) * s * s * peak;
            }

            if (shapeRow == nullptr)
                row[j] = profileByte (v);
            else
            {
                // The shape byte scaled by the profile (not by 255 again).
                const float sv = (float) shapeRow[std::min (shape->width - 1, sxTruncToInt ((float) j * sx))] * v;
                row[j] = truncToByte (sv);
            }
        }
    }
}

// The brush keeps ownership: a later call with another scale, or a rebuild, can free the returned
// image.
SxImageAlphaByte* SxBrush::getStamp (float scale)
{
    if (stamp == nullptr)
        rebuildStamp();

    const int w = stamp->width;
    const int h = stamp->height;
    const int sw = std::max (1, sxTruncToInt ((float) w * scale));
    const int sh = std::max (1, sxTruncToInt ((float) h * scale));

    // Scales are compared by the pixel size they give, so a 10 by 10 stamp at scale 1.05 is still
    // the base stamp.
    if (sw == w && sh == h)
    {
        current = stamp;
        return stamp.get();
    }

    if (scaledStamp != nullptr && scaledFrom == stamp.get()
        && scaledStamp->width == sw && scaledStamp->height == sh)
    {
        current = scaledStamp;
        return scaledStamp.get();
    }

    scaledStamp = sxMakeRef<SxImageAlphaByte> (sw, sh);
    scaledFrom = stamp.get();
    if (! scaledStamp->isNull() && ! stamp->isNull())
        scaledStamp->blitScaled (*stamp, SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)),
                                 SxFloatRect (0.0f, 0.0f, (float) (sw - 1), (float) (sh - 1)), 1);

    current = scaledStamp;
    return scaledStamp.get();
}

uint8_t SxBrush::getStampValue (float x, float y)
{
    if (current == nullptr)
        getStamp (1.0f);

    const int ix = sxTruncToIntPinned (x);
    const int iy = sxTruncToIntPinned (y);
    const auto& image = *current;
    if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height)
        return 0;

    return image.data[(size_t) iy * (size_t) image.width + (size_t) ix];
}

// Makes a new image on each call, no larger than the source, so corners turned past the edge are
// cut off.
SxRef<SxImageAlphaByte> SxBrush::getRotatedStamp (float angle, float scale)
{
    const SxImageAlphaByte& source = *getStamp (scale);
    const int w = source.width;
    const int h = source.height;
    auto turned = sxMakeRef<SxImageAlphaByte> (w, h);

    if (! turned->isNull() && ! source.isNull())
    {
        const float cx = (float) w * 0.5f;
        const float cy = (float) h * 0.5f;
        const float c = std::cos (angle);
        const float s = std::sin (angle);
        // A non-finite angle yields NaN, which would slip through the range check below and make
        // the int casts undefined, so the stamp is then copied unturned.
        const bool turnable = std::isfinite (c) && std::isfinite (s);

        for (int i = 0; i < h; ++i)
        {
            uint8_t* row = turned->data + (size_t) i * (size_t) w;
            for (int j = 0; j < w; ++j)
            {
                if (! turnable)
                {
                    row[j] = source.data[(size_t) i * (size_t) w + (size_t) j];
                    continue;
                }

                // The stamp position that turns onto (j, i).
                const float dx = (float) j - cx;
                const float dy = (float) i - cy;
                // Looking back from target to source leaves no gaps. On a quarter turn the pixel
                // one row below the centre reads the one a column right of the centre.
                const float fx = cx + c * dx + s * dy;
                const float fy = cy - s * dx + c * dy;

                // Bilinear over the four neighbours, those outside the stamp
                // reading 0.
                const float flx = std::floor (fx);
                const float fly = std::floor (fy);
                // A floor of -1 is kept because its next neighbour is column or row 0, which still
                // adds its share.
                if (flx < -1.0f || fly < -1.0f || flx >= (float) w || fly >= (float) h)
                {
                    row[j] = 0;
                    continue;
                }

                const int x0 = (int) flx;
                const int y0 = (int) fly;
                const float ax = fx - flx;
                const float ay = fy - fly;

                auto at = [&] (int x, int y) -> float
                {
                    if (x < 0 || y < 0 || x >= w || y >= h)
                        return 0.0f;
                    return (float) source.data[(size_t) y * (size_t) w + (size_t) x];
                };

                const float v = (at (x0, y0) * (1.0f - ax) + at (x0 + 1, y0) * ax) * (1.0f - ay)
                              + (at (x0, y0 + 1) * (1.0f - ax) + at (x0 + 1, y0 + 1) * ax) * ay;
                // Adding 0.5 rounds to the nearest byte; the weights sum to 1, so min only catches
                // float rounding.
                row[j] = (uint8_t) std::min (255, (int) (v + 0.5f));
            }
        }
    }

    current = turned;
    return turned;
}
