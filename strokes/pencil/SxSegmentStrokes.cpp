/*
 * Turns the lines of a picture into short coloured strokes. A builder makes one or two grey line
 * maps, detects straight segments in them, and hands the segments to chainSegmentsIntoStrokes,
 * which links, jitters, smooths and cuts them. The two builders differ just in how the maps are
 * made, from a photocopy effect or from an edge mask. New strokes are appended to the caller's
 * list, and a map that cannot be made leaves that list untouched.
 */
#include "strokes/pencil/SxSegmentStrokes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/edges/SxEdgeMasks.h"
#include "filters/photocopy/SxPhotocopy.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/curves/SxBezierCurve.h"
#include "strokes/pencil/SxLineSegments.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinLength = 5.0f;
constexpr float kMaxLength = 50.0f;
constexpr float kScanStep = 4.0f;
constexpr float kNeighbourStep = 1.0f;

// The inverted, contrast-curved grey mask of a photocopied picture.
void lineMapOf (const SxImageRgbaBytes& photocopied, SxImageAlphaByte& map)
{
    map.setGrayFromRgba (photocopied);
    map.invertRegion();
    applyContrastCurve (map, map, 0.4f, 0.95f);
}

SxPixel pixelUnder (const SxImageRgbaBytes& picture, SxFloatPoint p)
{
    return picture.getPixel (sxTruncToIntPinned (p.x), sxTruncToIntPinned (p.y));
}

void appendStroke (SxStrokeList& strokes, SxPointList& line, SxPixel colour, float diameter)
{
    SxStroke stroke (line, colour, 1.0f);
    // The diameter is recorded on the stroke, but renderPencilStrokes takes the size of its dabs
    // from the brush it is given.
    stroke.mDiameter = diameter;
    stroke.mSoftness = 1.0f;
    stroke.strokeStyle = 0;
    strokes.push_back (std::move (stroke));
}

inline float angleOf (const SxSegment& s)
{
    // With x as the first argument the angle is measured from the y axis: a segment pointing
    // towards +y has 0, one towards +x about 1.571. Swapping the end points turns it by pi, so the
    // order of the points matters when chaining.
    return std::atan2 (s.mPt2.x - s.mPt1.x, s.mPt2.y - s.mPt1.y);
}
} // namespace

int segmentSeedStep (int segmentCount, int density)
{
    if (density <= 0 || segmentCount <= 0)
        return 1;
    const double n = (double) segmentCount;
    // The segment count cancels out, leaving about 1000 / density. Density 100 gives a spacing
    // near 10 and a step of 6; very high densities truncate to 0 and are raised to 1, so the seed
    // loop always advances.
    const double perSeed = n / ((double) density * 0.01 * n * 0.1);
    // Capping at 1.0e9 keeps the conversion to int in range.
    const int spacing = std::max ((int) std::min (perSeed, 1.0e9), 1);
    return std::max ((int) ((double) spacing / 1.5), 1);
}

void chainSegmentsIntoStrokes (const SxImageRgbaBytes& picture, const std::vector<SxSegment>& segments,
                               SxStrokeList& strokes, int density, int seed, float diameter)
{
    const int n = (int) segments.size();
    if (n == 0)
        return;

    std::vector<float> angles ((size_t) n);
    // Worked out once up front, because each path compares its direction with the whole list
    // twice.
    for (int i = 0; i < n; ++i)
        angles[(size_t) i] = angleOf (segments[(size_t) i]);

    const int step = segmentSeedStep (n, density);
    // The jitter counter runs on across all paths of the call, so a path's offsets depend on how
    // many anchors were jittered before it.
    int k = 0;
    SxBezierCurve curve;
    SxPointList samples;

    for (int s = 0; s < n; s += step)
    {
        // Nothing marks a segment as used, so the same one may become part of several paths.
        const SxSegment& start = segments[(size_t) s];
        curve.points.clear();
        curve.points.push_back ({ start.mPt1, {}, {} });
        curve.points.push_back ({ start.mPt2, {}, {} });
        SxFloatPoint tip = start.mPt2;
        float angle = angles[(size_t) s];
        bool joined = false;

        // Joining moves the tip, so a segment earlier in the list may fit only afterwards. If the
        // first pass joins segment 7 and segment 2 continues from there, the second pass picks it
        // up.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int j = 0; j < n; ++j)
            {
                const SxSegment& other = segments[(size_t) j];
                const float dx = tip.x - other.mPt1.x;
                const float dy = tip.y - other.mPt1.y;
                // The box test is a cheap rejection ahead of the square root; the real limit is a
                // gap under 5 pixels. The angle limit, 0.875 radians or about 50 degrees, is taken
                // against the segment joined last, so a path can bend gradually.
                if (std::abs (dx) < 8.75f && std::abs (dy) < 8.75f && std::sqrt (dx * dx + dy * dy) < 5.0f
                    && std::abs (angle - angles[(size_t) j]) < 0.875f)
                {
                    curve.points.push_back ({ other.mPt2, {}, {} });
                    tip = other.mPt2;
                    angle = angles[(size_t) j];
                    joined = true;
                }
            }
        }

        if (! joined)
        {
            const float lx = start.mPt2.x - start.mPt1.x;
            const float ly = start.mPt2.y - start.mPt1.y;
            // A segment without a neighbour becomes a plain two-point stroke if it is longer than
            // 10 pixels and is dropped otherwise. Neither case advances the jitter counter.
            if (std::sqrt (lx * lx + ly * ly) > 10.0f)
            {
                SxPointList line { start.mPt1, start.mPt2 };
                appendStroke (strokes, line, pixelUnder (picture, start.mPt2), diameter);
            }
            continue;
        }

        for (auto& anchor : curve.points)
        {
            // A random value of 0.5 leaves the coordinate alone and 0.9 moves it by 2. Each anchor
            // uses two numbers, y first, so changing this order would change the drawing for a
            // given seed.
            anchor.mAnchor.y += randomAt (k, seed) * 5.0f - 2.5f;
            anchor.mAnchor.x += randomAt (k + 1, seed) * 5.0f - 2.5f;
            k += 2;
        }

        samples.clear();
        curve.sampleSmoothInto (samples, 5.0f);
        const int c = samples.size();
        const float f = (float) c / 5.0f;
        for (int g = 0; g < 5; ++g)
        {
            SxPointList piece;
            // Neighbouring pieces share a sample, which leaves no gap at the cuts. For c = 12, f
            // is 2.4: the first piece takes samples 0 to 2, the second 2 to 4, the third 4 to 7.
            for (int i = sxTruncToIntPinned ((float) g * f); i < c && (float) i <= (float) (g + 1) * f; ++i)
                piece.add (samples[i]);
            // No samples means no pieces, and the middle point read next needs at least one.
            if (piece.isEmpty())
                continue;
            // Each piece takes its colour from the picture at its own middle point, so the colour
            // can change along a path.
            const SxPixel colour = pixelUnder (picture, piece[sxTruncToIntPinned ((float) piece.size() * 0.5f)]);
            appendStroke (strokes, piece, colour, diameter);
        }
    }
}

bool makePhotocopyLineMaps (const SxImageRgbaBytes& picture, float photocopyRadius, SxImageAlphaByte& mapA,
                            SxImageAlphaByte& mapB)
{
    auto copy = picture.clone();
    if (copy == nullptr || copy->isNull())
        return false;
    photocopyRgba (picture, *copy, photocopyRadius, 1.0f, 0.3625f);
    // Map A is finished here, which frees copy to serve again as the output of the second
    // photocopy pass.
    lineMapOf (*copy, mapA);

    auto second = picture.clone();
    if (second == nullptr || second->isNull())
        return false;
    // These steps all rework second in place, so their order matters: invert, blur, overlay with
    // the untouched picture, then overlay with itself.
    second->invertColors();
    boxBlurRgba (second.get(), second.get(), 6.0f);
    blendOverlay (*second, *second, picture);
    blendOverlay (*second, *second, *second);
    photocopyRgba (*second, *copy, photocopyRadius, 1.0f, 0.3625f);
    lineMapOf (*copy, mapB);
    return true;
}

bool makeEdgeLineMap (const SxImageRgbaBytes& picture, float edgeSoftness, SxImageAlphaByte& map)
{
    map.setGrayFromRgba (picture);
    SxImageAlphaByte grey (picture);
    if (map.isNull() || grey.isNull())
        return false;
    // The mask scale follows the longer side: 700 pixels give 0.5 and 2800 give 2.
    const float scale = (float) std::max (picture.width, picture.height) / 1400.0f;
    makeEdgeMask (&grey, &map, 0.75f, edgeSoftness, 0.0f, true, scale);
    return true;
}

void detectStrokeSegments (const SxImageAlphaByte& map, std::vector<SxSegment>& segments)
{
    detectLineSegments (map, segments, kMinLength, kMaxLength, kScanStep, kNeighbourStep);
}

void buildSegmentStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, int density, int seed,
                          float photocopyRadius, const SxBrush& brush)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;

    std::vector<SxSegment> segments;
    {
        // The maps live in this inner block and are released before chaining, which needs just the
        // segments and the picture.
        SxImageAlphaByte mapA, mapB;
        if (! makePhotocopyLineMaps (picture, photocopyRadius, mapA, mapB))
            return;
        detectStrokeSegments (mapA, segments);
        detectStrokeSegments (mapB, segments);
    }

    chainSegmentsIntoStrokes (picture, segments, strokes, density, seed, brush.diameter);
}

void buildEdgeSegmentStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, int density, int seed,
                              const SxBrush& brush, float edgeSoftness)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;

    std::vector<SxSegment> segments;
    {
        SxImageAlphaByte map;
        if (! makeEdgeLineMap (picture, edgeSoftness, map))
            return;
        detectStrokeSegments (map, segments);
    }

    chainSegmentsIntoStrokes (picture, segments, strokes, density, seed, brush.diameter);
}
