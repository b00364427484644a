/*
 * Turns pictures or masks into outline strokes along one route: trace gives owned curves, an
 * optional tidy pass refines them, and a sampling helper makes point lists that appendStroke
 * colours from the picture. The two photocopy builders first make their own masks, while the two
 * mask builders trace what they are given. Strokes are appended, so the caller's earlier ones
 * stay, and an early return for a null image leaves the list as it was.
 */
#include "strokes/pencil/SxOutlineStrokes.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/adjust/SxContrastCurves.h"
#include "filters/blend/SxBlendModes.h"
#include "filters/photocopy/SxPhotocopy.h"
#include "rendering/SxRandom.h"
#include "rendering/filters/SxBlur.h"
#include "strokes/curves/SxBezierCurve.h"
#include "strokes/trace/SxMaskTracer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using CurveList = std::vector<std::unique_ptr<SxBezierCurve>>;

// Takes ownership of the raw curves the tracer hands out, so the callers never delete any.
// Negative low and high select the tracer's default range.
CurveList trace (const SxImageAlphaByte& mask, int turdSize, int low, int high)
{
    std::vector<SxBezierCurve*> raw;
    traceMaskToCurves (raw, mask, turdSize, low, high);
    CurveList curves;
    curves.reserve (raw.size());
    for (auto* c : raw)
        curves.emplace_back (c);
    return curves;
}

void simplifyAll (CurveList& curves, float distance)
{
    if (distance != 0.0f)
        for (auto& c : curves)
            c->simplify (distance);
}

// A curve of exactly the minimum length goes too. The survivors keep their order, which later
// becomes the stroke order.
void dropShort (CurveList& curves, float minimumLength)
{
    if (minimumLength == 0.0f)
        return;
    curves.erase (std::remove_if (curves.begin(), curves.end(),
                                  [minimumLength] (const std::unique_ptr<SxBezierCurve>& c)
                                  { return c->isNoLongerThan (minimumLength); }),
                  curves.end());
}

void smoothAll (CurveList& curves, float smoothing)
{
    if (smoothing != 0.0f)
        for (auto& c : curves)
            c->smoothHandles (smoothing);
}

// The order matters: length is judged on the simplified curve, and smoothing then works on the
// anchors that remain.
void tidy (CurveList& curves, float simplifyDistance, float smoothing, float minimumLength)
{
    simplifyAll (curves, simplifyDistance);
    dropShort (curves, minimumLength);
    smoothAll (curves, smoothing);
}

// The pixel under the middle sample: transparent black outside the picture,
// or clamped into it.
SxPixel middleColour (const SxImageRgbaBytes& picture, const SxPointList& line, bool clampInside)
{
    if (line.isEmpty())
        return {};
    // Truncates half the count: 5 samples give index 2, 2 give index 1, 1 gives index 0, so the
    // index stays inside a non-empty line.
    const SxFloatPoint m = line[sxTruncToIntPinned ((float) line.size() * 0.5f)];
    int x = sxTruncToIntPinned (m.x);
    int y = sxTruncToIntPinned (m.y);
    if (clampInside)
    {
        // The inner max keeps the upper bound from falling below 0 for an empty picture, as
        // std::clamp needs ordered bounds.
        x = std::clamp (x, 0, std::max (picture.width - 1, 0));
        y = std::clamp (y, 0, std::max (picture.height - 1, 0));
    }
    return picture.getPixel (x, y);
}

void appendStroke (const SxImageRgbaBytes& picture, SxStrokeList& strokes, SxPointList& line, bool clampInside)
{
    const SxPixel colour = middleColour (picture, line, clampInside);
    strokes.emplace_back (line, colour, 1.0f);
}

void sampleAll (const SxImageRgbaBytes& picture, const CurveList& curves, SxStrokeList& strokes, float samples)
{
    for (const auto& c : curves)
    {
        SxPointList line;
        c->sampleInto (line, samples);
        appendStroke (picture, strokes, line, false);
    }
}

void sampleInPiecesAll (const SxImageRgbaBytes& picture, const CurveList& curves, SxStrokeList& strokes)
{
    std::vector<SxPointList> pieces;
    for (const auto& c : curves)
    {
        // The vector is reused, so it is emptied for each curve; otherwise earlier pieces would
        // become strokes again.
        pieces.clear();
        c->sampleInPieces (pieces, 20.0f, 5.0f);
        for (auto& piece : pieces)
            appendStroke (picture, strokes, piece, true);
    }
}

// Traces the inverted, contrast-curved grey mask of a photocopied picture.
void traceLineMap (const SxImageRgbaBytes& photocopied, CurveList& curves)
{
    SxImageAlphaByte map (photocopied);
    // The tracer takes high values as ink, so dark lines must be turned bright before tracing.
    map.invertRegion();
    applyContrastCurve (map, map, 0.4f, 0.95f);
    // Appends rather than replaces, which lets buildSketchOutlineStrokes collect two passes in one
    // list.
    for (auto& c : trace (map, 10, -1, -1))
        curves.push_back (std::move (c));
}
} // namespace

void buildPhotocopyOutlineStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, float simplifyDistance,
                                   float smoothing, float minimumLength)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;

    CurveList curves;
    {
        SxImageAlphaByte mask (picture);
        if (mask.isNull())
            return;
        // The radius follows the picture's width: 1024 pixels give 24, 2048 give 48.
        photocopyRgbaToMask (picture, mask, (float) picture.width / 1024.0f * 24.0f, 0.95f, 0.05f);
        applyContrastCurve (mask, mask, -0.25f, 0.95f);
        curves = trace (mask, 10, -1, -1);
    }

    tidy (curves, simplifyDistance, smoothing, minimumLength);

    CurveList pieces;
    // Each piece is a curve of its own, adopted here, so the whole curves can be released
    // afterwards.
    for (const auto& c : curves)
        for (auto* piece : c->splitByLength (200.0f))
            pieces.emplace_back (piece);
    curves.clear();

    // Running index into the random sequence, with a fixed seed of 0. Adding or removing a draw
    // shifts all later jitter.
    int s = 0;
    CurveList jittered;
    for (auto& piece : pieces)
    {
        // A random value of 0.37 gives 4.7 and so 4 copies, besides the original, which is kept
        // unjittered.
        const int copies = sxTruncToIntPinned (randomAt (s, 0) * 10.0f + 1.0f);
        ++s;
        std::unique_ptr<SxBezierCurve> original = std::move (piece);
        // Stays valid after the move and while jittered grows, because the vector relocates the
        // pointers and not the curves.
        const SxBezierCurve& source = *original;
        jittered.push_back (std::move (original));

        for (int i = 0; i < copies; ++i)
        {
            std::unique_ptr<SxBezierCurve> copy (source.clone());
            auto& points = copy->points;
            for (size_t k = 0; k < points.size(); ++k)
            {
                float d = 0.0f;
                // The previous anchor has already been jittered here, so the distance includes its
                // shift. The first anchor has no predecessor and uses the still unmoved second
                // one.
                if (k > 0)
                    d = (points[k].mAnchor - points[k - 1].mAnchor).length();
                else if (points.size() > 1)
                    d = (points[1].mAnchor - points[0].mAnchor).length();
                // Closely spaced anchors move less, so short spans are not torn about: a distance
                // of 15 gives 0.5 and shifts up to about 1.25 pixels, while 3 is raised to 0.125,
                // about 0.31 pixels.
                const float r = std::max (std::min (d / 30.0f, 1.0f), 0.125f);
                points[k].mAnchor.x += (randomAt (s, 0) * 5.0f - 2.5f) * r;
                points[k].mAnchor.y += (randomAt (s + 1, 0) * 5.0f - 2.5f) * r;
                s += 2;
            }
            jittered.push_back (std::move (copy));
        }
    }
    pieces.clear();

    // Needed a second time, since cutting leaves short tails and jitter changes lengths.
    dropShort (jittered, minimumLength);
    smoothAll (jittered, smoothing);
    sampleAll (picture, jittered, strokes, 20.0f);
}

void buildSketchOutlineStrokes (const SxImageRgbaBytes& picture, SxStrokeList& strokes, float photocopyRadius,
                                float simplifyDistance, float smoothing, float minimumLength)
{
    if (picture.isNull() || picture.width <= 0 || picture.height <= 0)
        return;

    CurveList curves;
    {
        auto copy = picture.clone();
        if (copy == nullptr || copy->isNull())
            return;
        photocopyRgba (picture, *copy, photocopyRadius, 1.0f, 0.3625f);
        // Must run before the second photocopy, which writes its result into the same copy.
        traceLineMap (*copy, curves);

        auto second = picture.clone();
        if (second == nullptr || second->isNull())
            return;
        // Works on a clone, as the untouched picture is still needed for the overlay and for the
        // stroke colours.
        second->invertColors();
        boxBlurRgba (second.get(), second.get(), 3.0f);
        blendOverlay (*second, *second, picture);
        photocopyRgba (*second, *copy, photocopyRadius, 1.0f, 0.23625f);
        traceLineMap (*copy, curves);
    }

    tidy (curves, simplifyDistance, smoothing, minimumLength);
    sampleAll (picture, curves, strokes, 5.0f);
}

// Curve positions are mask pixels and are used unscaled to read colours, so mask and picture
// should share one coordinate system. Middles beyond the picture take its edge colour.
void buildMaskOutlineStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, SxStrokeList& strokes,
                              float simplifyDistance, float smoothing, float minimumLength)
{
    if (mask.isNull())
        return;
    CurveList curves = trace (mask, 5, -1, -1);
    tidy (curves, simplifyDistance, smoothing, minimumLength);
    sampleInPiecesAll (picture, curves, strokes);
}

void buildMaskBandStrokes (const SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, int low, int high,
                           SxStrokeList& strokes)
{
    if (mask.isNull())
        return;
    // No tidy pass follows, so short curves are kept and handles stay as traced.
    CurveList curves = trace (mask, 5, low, high);
    sampleInPiecesAll (picture, curves, strokes);
}
