/*
 * Bends a picture through a field of per-pixel offset vectors and edits that field with brush
 * dabs. A stroke is broken into dabs, and a dab moves the vectors under its stamp towards a target
 * set by the mode, in proportion to the stamp byte. The warp then reads the map, fetches a pixel
 * from its own place plus its scaled vector and writes to the destination only, so one map can
 * serve several warps at different strengths.
 */
#include "strokes/dabs/SxDisplacement.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/dabs/SxDabFootprint.h"

#include <algorithm>
#include <cmath>
#include <new>

SxDisplacementMap::SxDisplacementMap (int w, int h)
{
    // The product is formed in 64 bits so that large sides cannot wrap past the test; 16384 x
    // 16384 is exactly 2^28 and still accepted.
    if (w <= 0 || h <= 0 || (int64_t) w * h > ((int64_t) 1 << 28))
        return;

    try
    {
        data.assign ((size_t) w * (size_t) h, SxFloatPoint());
        // Set only once the vectors exist: a failed allocation leaves both at 0, so isEmpty()
        // holds and at() is not reached by the dabs.
        width = w;
        height = h;
    }
    catch (const std::bad_alloc&)
    {
        data.clear();
    }
}

void warpImageByDisplacement (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                              const SxDisplacementMap& map, float strength, const SxFloatRect* limit)
{
    if (destination.isNull() || source.isNull())
        return;

    SxFloatRect area (0.0f, 0.0f, (float) (destination.width - 1), (float) (destination.height - 1));
    if (limit != nullptr)
    {
        SxFloatRect r = *limit;
        r.clipTo (area);
        area = r;
    }

    const int width = destination.width;
    const int height = destination.height;
    const int firstColumn = std::max (0, sxTruncToIntPinned (area.left));
    const int firstRow = std::max (0, sxTruncToIntPinned (area.top));
    // Only where the source and the map both reach.
    const int lastColumn = std::min ({ sxTruncToIntPinned (area.right), width - 1, source.width - 1 });
    const int lastRow = std::min ({ sxTruncToIntPinned (area.bottom), height - 1, source.height - 1 });

    for (int y = firstRow; y <= lastRow; ++y)
    {
        SxPixel* out = destination.getRow (y);
        const SxPixel* in = source.getRow (y);

        for (int x = firstColumn; x <= lastColumn; ++x)
        {
            if (x >= map.width || y >= map.height)
            {
                out[x] = in[x];
                continue;
            }

            const SxFloatPoint d = map.at (x, y);
            // Pixel (10, 10) with the vector (3, -2) at strength 0.5 fetches from (11.5, 9).
            const float sx = (float) x + d.x * strength;
            const float sy = (float) y + d.y * strength;

            // A position that is not a number fails these comparisons and takes the unmoved pixel
            // too.
            if (sx >= 0.0f && sx < (float) width && sy >= 0.0f && sy < (float) height)
                out[x] = source.sampleAt (sx, sy, SxResampleType::bilinear);
            else
                out[x] = in[x];
        }
    }
}

void renderDisplacementStrokes (SxDisplacementMap& map, const std::vector<SxDisplacementStroke>& strokes)
{
    // The order matters: a stroke works on the vectors its predecessors left, so a restore before
    // a push does not undo that push.
    for (const auto& stroke : strokes)
        renderDisplacementStroke (map, stroke);
}

void renderDisplacementStroke (SxDisplacementMap& map, const SxDisplacementStroke& stroke)
{
    if (stroke.points.isEmpty())
        return;

    SxBrush brush (sxTruncToInt (stroke.diameter), 1.0f, stroke.strength);
    brush.rebuildStamp();

    if (stroke.points.size() == 1)
    {
        applyDisplacementDab (map, stroke.points[0], stroke.points[0], 1.0f, brush, stroke.mode);
        return;
    }

    // A stamp 50 pixels wide gets a dab every 10 pixels.
    const float spacing = (float) brush.getStamp (1.0f)->width / 5.0f;
    SxPointList path = stroke.points;
    const SxPointList dabs = path.resampled (spacing);

    // The first dab is its own predecessor, so its motion is zero and a push does nothing there,
    // just as for a single point.
    for (int i = 0; i < dabs.size(); ++i)
        applyDisplacementDab (map, dabs[i], dabs[std::max (i - 1, 0)], 1.0f, brush, stroke.mode);
}

void applyDisplacementDab (SxDisplacementMap& map, SxFloatPoint cur, SxFloatPoint prev, float s,
                           SxBrush& brush, int mode)
{
    if (map.isEmpty() || mode < 0 || mode > 5)
        return;

    const auto& stamp = *brush.getStamp (1.0f);
    const int w = stamp.width;
    const int h = stamp.height;
    const auto f = SxDabFootprint::place (cur, w, h, map.width, map.height);
    if (f.isEmpty() || stamp.isNull())
        return;

    // Offset and slope of t for each mode. At s = 0 every mode is neutral; at s = 1 restore and
    // push get 0.5, pinch 0.9, bloat 1.1 and both twirls 1.
    static constexpr float weights[6][2] = { { 1.0f, -0.5f }, { 0.0f, 0.5f }, { 1.0f, -0.1f },
                                             { 1.0f, 0.1f }, { 0.0f, 1.0f }, { 0.0f, 1.0f } };
    const float t = weights[mode][0] + s * weights[mode][1];
    const SxFloatPoint motion = (cur - prev) * t;
    const float halfW = (float) w / 2.0f;
    const float halfH = (float) h / 2.0f;

    for (int y = f.firstRow; y <= f.lastRow; ++y)
    {
        const uint8_t* stampRow = stamp.data + (size_t) (y - f.y0) * (size_t) w;

        for (int x = f.firstColumn; x <= f.lastColumn; ++x)
        {
            const int b = stampRow[x - f.x0];
            if (b == 0)
                continue;

            const SxFloatPoint p ((float) x, (float) y);
            SxFloatPoint& d = map.at (x, y);
            SxFloatPoint n;

            switch (mode)
            {
                case sxDisplaceRestore:
                    n = d * t;
                    break;

                case sxDisplacePush:
                    // A stroke step of 10 to the right gives a motion of 5; subtracting it makes
                    // the pixel fetch from 5 further left, so the picture follows the brush.
                    n = d - motion;
                    break;

                case sxDisplacePinch:
                case sxDisplaceBloat:
                    // A pixel 20 right of the centre gets -2 for pinch (t = 0.9) and +2 for bloat
                    // (t = 1.1).
                    n = d + (p - cur) * (t - 1.0f);
                    break;

                default:
                {
                    const float nx = (p.x - cur.x) / halfW;
                    const float ny = (p.y - cur.y) / halfH;
                    const float r = std::sqrt (nx * nx + ny * ny);
                    // The turn grows outwards: at t = 1 it is 0.1 radian in the centre and 0.4 at
                    // r = 1, the stamp's edge along an axis.
                    const float turn = (r + 1.0f) * (r + 1.0f) * 0.1f * t;
                    // atan2 takes x first to match the sine for x and cosine for y below; with no
                    // turn the pixel maps back onto itself.
                    const float a = std::atan2 (nx, ny) + (mode == sxDisplaceTwirlDown ? -turn : turn);
                    const SxFloatPoint turned (cur.x + std::sin (a) * r * halfW, cur.y + std::cos (a) * r * halfH);
                    n = d + (turned - p);
                    break;
                }
            }

            // d (1 - f) + n f, written so that n = d leaves d exactly.
            const float fraction = (float) b / 255.0f;
            // A stamp byte of 51 moves the vector a fifth of the way to n, 255 all the way.
            d = d + (n - d) * fraction;
        }
    }
}
