/*
 * Builds the soft round stamp of the pencil brush and runs the pencil drawings from source picture
 * to finished destination. Each drawing collects strokes in one list, prepares a brush with
 * rebuildStamp, and passes both to renderWithPencil, the step that writes to the destination.
 * Stroke building therefore comes before rendering, so the strokes reflect the untouched source.
 * The edge drawing finds its lines on a resampled working picture and maps them back to source
 * coordinates first.
 */
#include "strokes/pencil/SxPencilBrush.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/pencil/SxPatternStrokes.h"
#include "strokes/pencil/SxPencilRender.h"
#include "strokes/pencil/SxSegmentStrokes.h"

#include <algorithm>
#include <cmath>

void SxPencilBrush::rebuildStamp()
{
    if (shape != nullptr && shape->width > 0 && shape->height > 0)
    {
        SxBrush::rebuildStamp();
        return;
    }

    stamp.reset();
    scaledStamp.reset();
    current.reset();

    const int w = std::max (1, sxTruncToInt (diameter + 0.99f));
    stamp = sxMakeRef<SxImageAlphaByte> (w, w);
    // current and stamp share one image, so the bytes filled in below show up through both.
    current = stamp;
    if (stamp->isNull())
        return;

    const float centre = (float) w * 0.5f;
    const float radius = diameter * 0.5f;
    // Softness sets how much of the radius fades: 1 gives inner = 0, a fade from the centre
    // outwards, while 0 gives an empty band and a hard disc. In that case k is 0 to avoid dividing
    // by zero, and no pixel reaches the fading branch.
    const float inner = radius - radius * softness;
    const float band = radius - inner;
    const float k = band > 0.0f ? 1.0f / band : 0.0f;

    for (int i = 0; i < w; ++i)
    {
        uint8_t* row = stamp->data + (size_t) i * (size_t) w;
        const float dy = (float) i - centre;
        for (int j = 0; j < w; ++j)
        {
            // Distances run from whole pixel indices. For diameter 4, w is 4 and centre is 2, so
            // pixel (2, 2) has t = 0 and gets the full opacity, while row 0 and column 0 lie at t
            // >= 2 and stay 0.
            const float dx = (float) j - centre;
            const float t = std::sqrt (dx * dx + dy * dy);
            float v = 0.0f;
            if (t < inner)
                v = opacity;
            else if (t < radius)
            {
                const float s = (radius - t) * k;
                v = s * s * s * s * opacity;
            }
            const float b = v * 255.0f;
            // The negated test also sends NaN to 0, and both ends are settled before the cast
            // because converting an out-of-range float to an integer is undefined.
            row[j] = ! (b > 0.0f) ? (uint8_t) 0 : b >= 255.0f ? (uint8_t) 255 : (uint8_t) (int) b;
        }
    }
}

namespace
{
inline int wholeDiameter (float diameter)
{
    return sxTruncToIntPinned (diameter);
}

// The copy the strokes are built from when the source is the destination.
struct StrokeSource
{
    StrokeSource (const SxImageRgbaBytes& source, const SxImageRgbaBytes& destination)
    {
        // The test compares addresses, so two separate picture objects are not cloned. The clone
        // must be taken before anything draws on the destination.
        if (&source == &destination)
            copy = source.clone();
    }
    const SxImageRgbaBytes& get (const SxImageRgbaBytes& source) const
    {
        // A null copy means either distinct pictures or a clone that gave nothing; both fall back
        // to the source itself.
        return copy != nullptr ? *copy : source;
    }
    SxRef<SxImageRgbaBytes> copy;
};

void renderWithPencil (SxImageRgbaBytes& destination, SxStrokeList& strokes, SxPencilBrush& brush, float grain,
                       const SxImageAlphaByte* paperTexture, float textureScale, juce::Random* random)
{
    SxStrokeList copy (strokes);
    // The renderer empties the list it receives, here the copy, and the clear below empties the
    // caller's list as well.
    renderPencilStrokes (destination, destination, copy, brush, grain, paperTexture, textureScale, true, random);
    strokes.clear();
}
} // namespace

void drawPencilSketch (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int count, int seed,
                       float length, float variation, float diameter, float baseAngle, float grain,
                       const SxImageAlphaByte* paperTexture, float textureScale, juce::Random* random)
{
    StrokeSource lines (source, destination);
    SxPencilBrush brush (wholeDiameter (diameter), 1.0f, 1.0f);
    brush.rebuildStamp();

    SxStrokeList strokes;
    buildPatternStrokes (source, nullptr, 0, count, 0, length, variation, diameter, baseAngle, brush, strokes,
                         360.0f, false, true, SxPixel (255, 255, 255, 255));
    // The line strokes join the hatching in the same list, so the renderer's shuffle mixes the two
    // kinds. The seed reaches this call alone, and count serves as its density percentage.
    buildSegmentStrokes (lines.get (source), strokes, count, seed, 10.0f, brush);
    renderWithPencil (destination, strokes, brush, grain, paperTexture, textureScale, random);
}

void drawPencilLines (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int density, int seed,
                      float diameter, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                      juce::Random* random)
{
    StrokeSource lines (source, destination);
    SxPencilBrush brush (wholeDiameter (diameter), 1.0f, 1.0f);
    brush.rebuildStamp();

    SxStrokeList strokes;
    buildSegmentStrokes (lines.get (source), strokes, density, seed, 10.0f, brush);
    renderWithPencil (destination, strokes, brush, grain, paperTexture, textureScale, random);
}

SxFloatPoint scaledEdgeWorkingSize (int width, int height)
{
    SxFloatRect fitted (0.0f, 0.0f, (float) width, (float) height);
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, 1500.0f, 1500.0f));
    // The extra 1 turns the distance between the fitted edges into a pixel count with both ends
    // included: a side of 1500 becomes 1501.
    return { fitted.right - fitted.left + 1.0f, fitted.bottom - fitted.top + 1.0f };
}

void buildScaledEdgeStrokes (const SxImageRgbaBytes& source, SxStrokeList& strokes, int density, int seed,
                             float diameter, SxPixel colour, float edgeSoftness)
{
    if (source.isNull() || source.width <= 0 || source.height <= 0)
        return;

    const SxFloatPoint size = scaledEdgeWorkingSize (source.width, source.height);
    const int w = sxTruncToIntPinned (size.x);
    const int h = sxTruncToIntPinned (size.y);
    if (w <= 0 || h <= 0)
        return;

    // Strokes already in the list belong to the caller; remembering the old size keeps the
    // rescaling and recolouring below off them.
    const size_t first = strokes.size();
    {
        SxImageRgbaBytes working (w, h);
        if (working.isNull())
            return;
        // Both rectangles end at size minus 1, so the first and last pixels of the two pictures
        // line up.
        working.resampleFrom (source, SxFloatRect (0.0f, 0.0f, (float) (source.width - 1), (float) (source.height - 1)),
                              SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)), 1);
        // This brush needs no stamp, since the stroke builder reads just its diameter.
        SxPencilBrush brush (wholeDiameter (diameter), 1.0f, 1.0f);
        buildEdgeSegmentStrokes (working, strokes, density, seed, brush, edgeSoftness);
    }

    for (size_t i = first; i < strokes.size(); ++i)
    {
        strokes[i].rescale ({ (float) source.width, (float) source.height }, { (float) w, (float) h });
        // Replaces the colour that the chaining step sampled from the working picture.
        strokes[i].mColor = colour;
    }
}

void drawPencilEdgeLines (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int density, int seed,
                          float diameter, float grain, const SxImageAlphaByte* paperTexture, float textureScale,
                          SxPixel colour, float edgeSoftness, juce::Random* random)
{
    SxStrokeList strokes;
    buildScaledEdgeStrokes (source, strokes, density, seed, diameter, colour, edgeSoftness);
    SxPencilBrush brush (wholeDiameter (diameter), 1.0f, 1.0f);
    brush.rebuildStamp();
    renderWithPencil (destination, strokes, brush, grain, paperTexture, textureScale, random);
}
