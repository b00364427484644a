/*
 * Adds the relief of paper creases to a height map, pixel by pixel, from a list of line segments
 * and a parallel list of crease records. renderCreases splits the map into row bands; in each band
 * renderCreasesInBand walks the pairs, has prepare derive the values that belong to one segment,
 * and adds a profile chosen by the crease type. SxNoiseRow serves the row-by-row loops with noise
 * and must be started for a row before values are read from it. The bands add into the same maps
 * without a lock, so they must not overlap.
 */
#include "rendering/SxCrease.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxPropertySet.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxIlluminate.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>

//==============================================================================
void SxFloatRect::unionWith (const SxFloatRect& other)
{
    // The empty rectangle is a marker recognised by exact comparison; it is replaced outright so
    // that its coordinates never enter the minimum and maximum below.
    if (left == kSxEmptyRect.left && top == kSxEmptyRect.top && right == kSxEmptyRect.right && bottom == kSxEmptyRect.bottom)
    {
        *this = other;
        return;
    }
    left = std::min (left, other.left);
    top = std::min (top, other.top);
    right = std::max (right, other.right);
    bottom = std::max (bottom, other.bottom);
}

//==============================================================================
SxCreaseData::SxCreaseData()
{
    noise.init (200);
}

// Stores the settings as one nested XML value under the key. Length, normal, side and noise state
// are left out because prepare derives them again. The names must match those in
// loadFromPropertySet.
void SxCreaseData::saveToPropertySet (juce::PropertySet& set, const juce::String& key) const
{
    SxPropertySet values;
    setPropertyInt (values, "mCreaseType", mCreaseType);
    setPropertyFloat (values, "mDepth", mDepth);
    setPropertyFloat (values, "mWidth", mWidth);
    setPropertyInt (values, "mWayup", mWayup);
    setPropertyFloat (values, "mFrequency", mFrequency);
    setPropertyInt (values, "mSeed", mSeed);
    setPropertyFloat (values, "mUneven", mUneven);
    setPropertyFloat (values, "mBumps", mBumps);
    values.storeAsXmlValue (set, key);
}

void SxCreaseData::loadFromPropertySet (const juce::PropertySet& set, const juce::String& key)
{
    // Only a key holding XML replaces the values.
    if (! set.containsKey (key) || parseXmlSafely (set.getValue (key)) == nullptr)
        return;
    // From here on the record is replaced as a whole: an entry absent from the XML becomes 0 and
    // does not keep its former value.
    const SxPropertySet values = createPropertySetFromXmlValue (set, key);
    mCreaseType = values.getIntValue ("mCreaseType", 0);
    mDepth = (float) values.getDoubleValue ("mDepth", 0.0);
    mWidth = (float) values.getDoubleValue ("mWidth", 0.0);
    mWayup = values.getIntValue ("mWayup", 0);
    mFrequency = (float) values.getDoubleValue ("mFrequency", 0.0);
    mSeed = values.getIntValue ("mSeed", 0);
    mUneven = (float) values.getDoubleValue ("mUneven", 0.0);
    mBumps = (float) values.getDoubleValue ("mBumps", 0.0);
}

// Needs two distinct end points, since it divides by the length; renderCreasesInBand filters out
// the others first. For (0, 0) to (3, 4) the length is 5 and the normal (-0.8, 0.6), the direction
// turned by a quarter.
void SxCreaseData::prepare (const SxSegment& segment, int seedBase)
{
    const double dx = (double) segment.mPt2.x - (double) segment.mPt1.x;
    const double dy = (double) segment.mPt2.y - (double) segment.mPt1.y;
    const double len = std::sqrt (dx * dx + dy * dy);
    length = (float) len;
    invLength = (float) (1.0 / len);
    side = mWayup != 0 ? 1.0f : -1.0f;
    const float flen = (float) std::sqrt (dx * dx + dy * dy);
    normal[0] = (float) -dy / flen;
    normal[1] = (float) dx / flen;

    // The same record and base give the same noise, which lets separate bands draw matching parts
    // of one crease. The renderer passes mSeed as the base too, so mSeed 2 gives 2 * 33 + 2 = 68.
    noise.setSeed (mSeed * 33 + seedBase);
    noise.setScale (mFrequency / 25.0f * 0.5f);
    noise.setOctaves (7);
}

//==============================================================================
namespace
{
// The noise's own limits on lattice coordinates: far inside the int range.
inline float limitLattice (float u) noexcept
{
    // The negated test catches NaN as well as values that are too low, because comparisons with
    // NaN are false. Converting either to int unchecked would be undefined.
    if (! (u > -1.0e9f))
        return u != u ? 0.0f : -1.0e9f;
    return u < 1.0e9f ? u : 1.0e9f;
}
inline int latticeInt (float v) noexcept { return (int) limitLattice (v); }
} // namespace

// Works out, for each octave, all that depends on y alone, so that getValue only handles x. It
// keeps a pointer to the noise, which must outlive the row and keep its seed and scale until the
// next start.
void SxNoiseRow::start (const SxOctaveNoise& n, float y)
{
    noise = &n;
    count = std::clamp ((int) n.octaveCount, 0, SxOctaveNoise::maxOctaves);
    const int s = latticeInt (n.seed);
    for (int i = 0; i < count; ++i)
    {
        Octave& o = octaves[i];
        const float v = limitLattice (y * n.steps[i]);
        // Truncation rounds toward zero, so negative positions step down one cell: v = -0.3 gives
        // cell -1 and fraction 0.7. An exact -2 gives cell -3 and fraction 1, which lands on the
        // same lattice row.
        const int cy = y < 0.0f ? (int) v - 1 : (int) v;
        const float fy = v - (float) cy;
        o.row0 = (uint32_t) latticeInt ((float) latticeHash16 ((uint32_t) cy, (uint32_t) s) + n.seed);
        o.row1 = (uint32_t) latticeInt ((float) latticeHash16 ((uint32_t) cy + 1u, (uint32_t) s) + n.seed);
        // Smooth weight with zero slope at both ends, so cells join without a visible edge; a
        // fraction of 0.25 becomes 0.15625.
        o.sy = fy * fy * (3.0f - 2.0f * fy);
        // The corner hashes depend on row0 and row1, so those of the previous row must not be
        // reused.
        o.cached = false;
    }
}

float SxNoiseRow::getValue (float x)
{
    if (count < 1)
        return 0.0f;
    int acc = 0;
    for (int i = 0; i < count; ++i)
    {
        Octave& o = octaves[i];
        const float u = limitLattice (x * noise->steps[i]);
        const int cx = x < 0.0f ? (int) u - 1 : (int) u;
        const float fx = u - (float) cx;
        // Neighbouring pixels often fall into the same cell; the four corners are hashed again
        // only when the column changes.
        if (! o.cached || o.cx != cx)
        {
            o.c00 = (float) latticeHash16 ((uint32_t) cx, o.row0);
            o.c10 = (float) latticeHash16 ((uint32_t) cx + 1u, o.row0);
            o.c01 = (float) latticeHash16 ((uint32_t) cx, o.row1);
            o.c11 = (float) latticeHash16 ((uint32_t) cx + 1u, o.row1);
            o.cx = cx;
            o.cached = true;
        }
        const float sx = fx * fx * (3.0f - 2.0f * fx);
        const float top = o.c00 + (o.c10 - o.c00) * sx;
        const float bottom = o.c01 + (o.c11 - o.c01) * sx;
        const float value = top + (bottom - top) * o.sy;
        // The sum is cut to a whole number after each octave, and this is part of the result: 10.7
        // then 5.6 gives 15, where a single cut at the end would give 16.
        acc = latticeInt ((float) acc + value * noise->weights[i]);
    }
    // The factor is 1 / 65535, so a sum of 65535 reads as about 1.
    return (float) acc * 1.5259022e-05f;
}

//==============================================================================
namespace
{
inline bool usableMap (const SxHeightMap* map) { return map != nullptr && map->data != nullptr && map->width > 0 && map->height > 0; }

// Clamps a double into the int range before truncating (damaged records may
// hold huge or non-finite values).
inline int truncClamped (double v)
{
    if (! (v == v)) return 0;
    return (int) std::clamp (v, -2.0e9, 2.0e9);
}
} // namespace

// Segment i belongs to crease i. The lists are taken by value because prepare writes into the
// records, which threads could not share.
void SxHeightMap::renderCreasesInBand (SxHeightMap* second, SxSegmentList segments, SxCreaseList creases,
                                       const SxImageAlphaByte* texture, const SxFloatRect& band)
{
    if (! usableMap (this))
        return;
    // Both maps are addressed with one index, so a second map of another size is dropped.
    if (second != nullptr && (second->data == nullptr || second->width != width || second->height != height))
        second = nullptr;
    if (texture != nullptr && (texture->data == nullptr || texture->width <= 0 || texture->height <= 0))
        texture = nullptr;

    const int w = width, h = height;
    // Scale against a longer side of 1024 pixels: 2048 gives 2. Noise positions are divided by it,
    // so the pattern grows with the map.
    const float res = (float) std::max (w, h) / 1024.0f;
    const float sx = texture != nullptr ? (float) texture->width / (float) w : 1.0f;
    const float sy = texture != nullptr ? (float) texture->height / (float) h : 1.0f;
    // The right and bottom values are the last column and row drawn, not one past them; bands
    // sharing an edge row would draw it twice.
    const int bandLeft = sxTruncToInt (band.left), bandTop = sxTruncToInt (band.top);
    const int bandRight = sxTruncToInt (band.right), bandBottom = sxTruncToInt (band.bottom);

    auto add = [&] (int x, int y, float v) {
        data[(size_t) y * (size_t) w + (size_t) x] += v;
        if (second != nullptr)
            second->data[(size_t) y * (size_t) w + (size_t) x] += v;
    };

    const size_t count = std::min (segments.size(), creases.size());
    for (size_t i = 0; i < count; ++i)
    {
        SxSegment segment = segments[i];
        // Keeps the end points apart, so a segment of no length still gets a direction. Only the
        // local copy moves, and prepare receives the same moved points.
        if (segment.mPt2.x == segment.mPt1.x) segment.mPt2.x += 0.01f;
        if (segment.mPt2.y == segment.mPt1.y) segment.mPt2.y += 0.01f;
        const double x1 = segment.mPt1.x, y1 = segment.mPt1.y, x2 = segment.mPt2.x, y2 = segment.mPt2.y;
        const double dx = x2 - x1, dy = y2 - y1;
        const double len = std::sqrt (dx * dx + dy * dy);
        const double ux = dx / len, uy = dy / len;
        // Also catches a zero length that survives the nudge: at a coordinate of 1000000 a float
        // cannot hold the extra 0.01, and 0 / 0 gives NaN.
        if (! std::isfinite (len) || ! std::isfinite (ux) || ! std::isfinite (uy))
            continue;

        SxCreaseData& crease = creases[i];
        // A record with values that are not numbers (a damaged document) draws nothing.
        if (! std::isfinite (crease.mDepth) || ! std::isfinite (crease.mWidth) || ! std::isfinite (crease.mUneven)
            || ! std::isfinite (crease.mBumps) || ! std::isfinite (crease.mFrequency))
            continue;
        crease.prepare (segment, crease.mSeed);
        const float side = crease.side;
        const int type = crease.mCreaseType;

        if (type == 0 || type == 1)
        {
            // D scales the height and W the reach, as a share of half the longer side. Depth 1 and
            // width 0.5 give D 0.1125 and W 0.21125 for type 0, but 0.75 and 0.375 for type 1.
            float D, W;
            if (type == 0)
            {
                D = crease.mDepth * 0.1f + 0.0125f;
                W = crease.mWidth * 0.2f + 0.1f + D * 0.1f;
            }
            else
            {
                D = (crease.mDepth * 0.85f + 0.15f) * ((crease.mWidth + 1.0f) * 0.5f);
                W = crease.mWidth * 0.5f + 0.125f;
            }
            const int r = truncClamped ((double) ((float) std::max (w, h) * 0.5f * W));
            // A zero radius would divide by zero in q and R2.
            if (r <= 0)
                continue;
            // Only three quarters of r is drawn: r = 108 reaches 81 pixels from the segment.
            const double R2 = ((double) r * 0.75) * ((double) r * 0.75);
            // Edge of the core around the line, as a share of the reach. It comes to 2.25 * res
            // pixels whatever r is.
            const float q = res * 3.0f / (float) r;

            const int cx0 = std::max (truncClamped (std::min (x1, x2) - r), bandLeft);
            // Types 0 and 1 stop at w - 2 and h - 2, leaving the last column and row untouched;
            // types 2 and 9 go up to them.
            const int cx1 = std::min (truncClamped (std::max (x1, x2) + r), std::min (w - 2, bandRight));
            const int cy0 = std::max (truncClamped (std::min (y1, y2) - r), bandTop);
            const int cy1 = std::min (truncClamped (std::max (y1, y2) + r), std::min (h - 2, bandBottom));
            SxNoiseRow bumpsRow, unevenRow;
            for (int y = std::max (cy0, 0); y <= cy1; ++y)
            {
                bumpsRow.start (crease.noise, (float) y * 0.15f / res);
                unevenRow.start (crease.noise, (float) y * 0.0085f / res);
                for (int x = std::max (cx0, 0); x <= cx1; ++x)
                {
                    const double ax = x - x1, ay = y - y1;
                    const double t = ux * ax + uy * ay;
                    double d2;
                    // Beyond either end the distance is taken to that end point, which rounds off
                    // the crease; in between it is the distance to the line.
                    if (t < 0.0)
                        d2 = ax * ax + ay * ay;
                    else if (t > len)
                        d2 = (x - x2) * (x - x2) + (y - y2) * (y - y2);
                    else
                    {
                        const double c = ux * ay - uy * ax;
                        d2 = c * c;
                    }
                    if (d2 >= R2)
                        continue;
                    float o = (float) std::sqrt (d2 / R2);
                    // Inside the core the distance is remapped from 0..q to q/2..q, which blunts
                    // the ridge yet meets the outer profile at q. The bumps fade to nothing at the
                    // same edge.
                    if (o < q)
                    {
                        const float a = o / q;
                        if (crease.mBumps != 0.0f)
                        {
                            const float nb = bumpsRow.getValue ((float) x * 0.15f / res);
                            add (x, y, -((nb - 0.5f) * (1.0f - a) * (1.0f - a) * side * crease.mBumps * D));
                        }
                        o = (a * a * 0.5f + 0.5f) * q;
                    }
                    if (crease.mUneven != 0.0f && texture != nullptr && o < 1.0f)
                    {
                        const float v = (float) texture->sampleAt ((float) x * sx, (float) y * sy, 1);
                        // Texture draws pixels towards the crest, and the seventh power confines
                        // this to the line's vicinity. With v 255, mUneven 1 and o 0.1, p is about
                        // 0.48 and o falls to about 0.052.
                        const float p = std::clamp (v / 255.0f * crease.mUneven * std::pow (1.0f - o, 7.0f), 0.0f, 1.0f);
                        o = o * (1.0f - p);
                    }
                    float P = 1.0f - o;
                    if (crease.mUneven != 0.0f)
                    {
                        const float nu = unevenRow.getValue ((float) x * 0.0085f / res);
                        // Slow noise varies the strength: with mUneven 1 the factor runs from
                        // 1.0625 at nu 0 to 0.9375 at nu 1, before cubing.
                        P *= 1.0f - crease.mUneven * 0.25f * ((nu - 0.5f) * 0.5f);
                    }
                    // The cube makes the flanks steep near the line: at P = 0.5 an eighth of the
                    // full 7 * D is added.
                    add (x, y, P * P * P * side * 7.0f * D);
                }
            }
        }
        else if (type == 2 || type == 9)
        {
            // Here the width is in map pixels, unscaled by the map's size, and a radius of 0 is
            // still drawn.
            const int r = truncClamped ((double) crease.mWidth);
            const int cx0 = std::max (truncClamped (std::min (x1, x2) - r), bandLeft);
            const int cx1 = std::min (truncClamped (std::max (x1, x2) + r), std::min (w - 1, bandRight));
            const int cy0 = std::max (truncClamped (std::min (y1, y2) - r), bandTop);
            const int cy1 = std::min (truncClamped (std::max (y1, y2) + r), std::min (h - 1, bandBottom));
            const float F = (crease.mDepth * 0.5f + 0.5f) * 7.0f;
            for (int y = std::max (cy0, 0); y <= cy1; ++y)
                for (int x = std::max (cx0, 0); x <= cx1; ++x)
                {
                    const double ax = x - x1, ay = y - y1;
                    const double along = ux * ax + uy * ay;
                    const double perp = ux * ay - uy * ax;
                    float C;
                    // The height grows from 0 on the line to its full value at r and stays there
                    // to the edge of the box. Radius 0 becomes a hard step, avoiding the division.
                    if (r == 0)
                        C = perp != 0.0 ? 1.0f : 0.0f;
                    else
                        C = std::clamp ((float) std::abs (perp / r), 0.0f, 1.0f);

                    if (type == 2)
                    {
                        // Type 2 raises or lowers only the side facing away from the normal; the
                        // line itself is left alone.
                        if (! (perp < 0.0))
                            continue;
                        float E = std::min (C * C * C, 1.0f);
                        if (crease.mUneven != 0.0f)
                        {
                            // The noise is read along and across the crease, so its pattern turns
                            // with the segment. Both coordinates change from pixel to pixel, which
                            // rules out SxNoiseRow.
                            const float n = crease.noise.getValue ((float) (along * 0.0075 / res), (float) (perp * 0.0075 / res));
                            E *= 1.45f - std::max (1.0f - C, 0.0f) * crease.mUneven * 0.4f * (n * 1.75f);
                        }
                        const float v = E * F * side;
                        data[(size_t) y * (size_t) w + (size_t) x] += v;
                        // The second map takes a quarter of the change with the opposite sign: 4
                        // here means -1 there. That is why add is not used.
                        if (second != nullptr)
                            second->data[(size_t) y * (size_t) w + (size_t) x] -= v * 0.25f;
                    }
                    else
                    {
                        // Type 9 shapes both sides of the line and, unlike type 2, adds nothing at
                        // depth 0.
                        const float v = C * C * C * 1.45f * crease.mDepth * 7.0f * side;
                        data[(size_t) y * (size_t) w + (size_t) x] += v;
                        if (second != nullptr)
                            second->data[(size_t) y * (size_t) w + (size_t) x] -= v * 0.25f;
                    }
                }
        }
    }
}

void SxHeightMap::renderCreases (SxHeightMap* second, SxSegmentList segments, SxCreaseList creases,
                                 const SxImageAlphaByte* texture)
{
    if (! usableMap (this) || segments.empty() || creases.empty())
        return;

    // Each band, the calling thread's included, works on its own copies of
    // both lists; every worker is joined before the lists and the map go.
    runInRowBands (
        width, height,
        [&] (const SxFloatRect& band) -> std::unique_ptr<juce::Thread> {
            return std::make_unique<PaperCreaseThread> (this, second, segments, creases, texture, band);
        },
        [&] (const SxFloatRect& band) { renderCreasesInBand (second, segments, creases, texture, band); },
        5000000);
}

//==============================================================================
PaperCreaseThread::PaperCreaseThread (SxHeightMap* m, SxHeightMap* s, const SxSegmentList& segs,
                                      const SxCreaseList& cs, const SxImageAlphaByte* tex, SxFloatRect b)
    : juce::Thread ("PaperCreaseThread"), map (m), secondMap (s), segments (segs), creases (cs), texture (tex), band (b)
{
}

PaperCreaseThread::~PaperCreaseThread()
{
    // Its lists are freed only once the thread has ended.
    stopThread (-1);
}

void PaperCreaseThread::run()
{
    // Nothing in the drawing polls for a stop request, so the destructor waits until the whole
    // band is done.
    map->renderCreasesInBand (secondMap, segments, creases, texture, band);
}
