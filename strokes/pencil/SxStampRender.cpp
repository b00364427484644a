/*
 * Draws strokes with stamps that can be turned to an angle, and smears strokes through the
 * picture. The rotated-stamp renderer works on a canvas copy that it composites at the end,
 * whereas the smudge renderer paints straight onto the destination in list order, without a
 * shuffle. Smudging first builds a table of 360 turned stamps, one per degree, so that a dab can
 * look up its direction instead of turning the brush each time. Both renderers empty the caller's
 * stroke list.
 */
#include "strokes/pencil/SxStampRender.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "rendering/SxRandom.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/dabs/SxDabFootprint.h"
#include "strokes/pencil/SxPencilRender.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.28318530717958647692;
}

void paintRotatedStampDab (SxImageRgbaBytes& destination, SxFloatPoint centre, SxPixel colour, SxBrush& brush,
                           float angle, float opacity, const SxStampTable* table)
{
    if (destination.isNull())
        return;

    const SxImageAlphaByte* stamp = nullptr;
    if (table != nullptr)
    {
        const size_t index = (size_t) stampIndexForAngle (angle);
        // An index beyond the table or an empty entry falls back to the brush's own stamp, and the
        // angle then has no effect.
        if (index < table->size())
            stamp = (*table)[index].get();
    }
    const bool fromTable = stamp != nullptr;
    if (! fromTable)
        stamp = brush.getStamp (1.0f);
    if (stamp == nullptr || stamp->data == nullptr)
        return;

    const auto f = SxDabFootprint::place (centre, stamp->width, stamp->height, destination.width, destination.height);
    if (f.isEmpty())
        return;
    const uint32_t word = colour.toWord();

    for (int y = f.firstRow; y <= f.lastRow; ++y)
    {
        SxPixel* row = destination.getRow (y);
        for (int x = f.firstColumn; x <= f.lastColumn; ++x)
        {
            // Table tiles are read directly. The other path reads the brush's current stamp, which
            // the getStamp call above has set to scale 1.
            const int b = fromTable ? stamp->data[(size_t) (y - f.y0) * (size_t) stamp->width + (size_t) (x - f.x0)]
                                    : brush.getStampValue ((float) (x - f.x0), (float) (y - f.y0));
            if (b != 0)
                row[x].blendColor (word, (float) b * opacity / 255.0f);
        }
    }
}

void renderRotatedStampStrokes (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, SxStrokeList& strokes,
                                SxBrush& brush, bool resample, juce::Random* random)
{
    juce::ignoreUnused (source);
    SxStrokeList list;
    auto canvas = takeStrokesForRendering (destination, strokes, list, brush, resample, random);
    if (canvas == nullptr)
        return;

    for (const auto& stroke : list)
        forEachTaperedDab (stroke, [&] (SxFloatPoint point, float opacity) {
            // Angle 0 with no table stamps the brush unturned at each point.
            paintRotatedStampDab (*canvas, point, stroke.mColor, brush, 0.0f, opacity, nullptr);
        });

    destination.compositeOver (*canvas);
}

SxStampTable makeTurnedStampTable (SxBrush& brush)
{
    // The cap is applied before the conversion to int, and it also bounds the memory: diameter 100
    // already takes 360 x 10,000 bytes.
    const int side = std::max (0, (int) std::min (std::ceil (brush.diameter), 4096.0f));
    SxStampTable table;
    table.reserve (360);
    for (int d = 0; d < 360; ++d)
    {
        auto tile = sxMakeRef<SxImageAlphaByte> (side, side);
        {
            // Turning makes the result the brush's current stamp, and getStampValue reads that
            // one, so the copy must be complete before the next turn.
            auto turned = brush.getRotatedStamp ((float) ((double) d / 360.0 * kTwoPi), 1.0f);
            if (! tile->isNull())
                for (int j = 0; j < side; ++j)
                    for (int i = 0; i < side; ++i)
                        tile->data[(size_t) j * (size_t) side + (size_t) i] = brush.getStampValue ((float) i, (float) j);
        }
        // A tile that could not be allocated is still added, keeping each position equal to its
        // degree.
        table.push_back (std::move (tile));
    }
    // Later reads of the brush see its own stamp again, not the last turned one.
    brush.getStamp (1.0f);
    return table;
}

void renderSmudgeStrokes (SxImageRgbaBytes& destination, SxStrokeList& strokes, SxBrush& brush, float opacity,
                          int seed, bool resample, float pickUp)
{
    SxStrokeList list;
    list.swap (strokes);
    if (destination.isNull() || list.empty())
        return;

    const SxStampTable table = makeTurnedStampTable (brush);

    // Diameter 19 gives a spacing of 1.35. The 0.25 floor keeps it at 0.075 or more, where a
    // diameter of 3 or less would otherwise give zero or a negative value.
    if (resample)
        resampleStrokes (list, 0.3f * std::max (4.5f * (brush.diameter - 3.0f) / 16.0f, 0.25f));

    // Truncating diameter + 1 makes the tile at least as wide as the turned stamps: diameter 20
    // gives 21 against 20.
    const int tileSide = std::max (1, std::min (sxTruncToIntPinned (brush.diameter + 1.0f), 4097));
    SxImageRgbaBytes tile (tileSide, tileSide);
    if (tile.isNull())
        return;

    int k = 0;
    for (const auto& stroke : list)
    {
        // Drawn before the length checks, so skipped strokes use up a number too and a stroke's
        // curl depends on its place in the list.
        const float g = randomAt (k, seed);
        ++k;
        const int c = stroke.mLine.size();
        if (c < 1)
            continue;

        tile.fill (stroke.mColor.toWord());
        float h = opacity * stroke.mOpacity;
        // The turn added per dab lies within 0.0775 radians either way; g = 0.75 gives 0.03875,
        // and g = 0.5 gives no curl.
        const float l = (2.0f * g - 1.0f) * 0.0775f;
        if (c < 6)
            continue;

        // Mirrors the second point through the first to give the first dab a direction: points
        // (10, 10) and (12, 10) give u = (8, 10), the same heading as the first step. At least six
        // points are certain here.
        SxFloatPoint u { 2.0f * stroke.mLine[0].x - stroke.mLine[1].x, 2.0f * stroke.mLine[0].y - stroke.mLine[1].y };
        h *= 0.6f;
        float curl = l;
        for (const SxFloatPoint& p : stroke.mLine)
        {
            const float direction = std::atan2 (p.x - u.x, p.y - u.y);
            paintSmudgeDab (destination, tile, p, brush, h, direction + curl, pickUp, &table);
            // The turn accumulates, so the tenth dab is rotated by ten times l from the path's
            // direction.
            curl += l;
            u = p;
        }
    }
}
