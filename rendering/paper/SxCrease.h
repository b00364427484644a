#pragma once

// Folds and creases as relief: each crease is a segment with an SxCreaseData
// record of its shape, added into a height map on row bands
// (SxHeightMap::renderCreases and renderCreasesInBand, defined with this
// file).

#include "core/geometry/SxGeometry.h"
#include "core/geometry/SxSegment.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRandom.h"
#include "rendering/SxRowBands.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// One crease's shape. Types: 0 and 1 rounded creases, 2 a one-sided fold,
// 9 a two-sided groove; any other type draws nothing.
class SxCreaseData
{
public:
    SxCreaseData();
    SxCreaseData (const SxCreaseData&) = default;
    SxCreaseData& operator= (const SxCreaseData&) = default;
    virtual ~SxCreaseData() = default;

    // The eight settings as one XML value under the key.
    virtual void saveToPropertySet (juce::PropertySet& set, const juce::String& key) const;
    // Reads them back (each missing one 0); without the key nothing changes.
    virtual void loadFromPropertySet (const juce::PropertySet& set, const juce::String& key);

    // Per-segment values before rendering: length, side, normal, and the
    // noise seeded with mSeed x 33 + seedBase.
    void prepare (const SxSegment& segment, int seedBase);

    int mCreaseType = 1;
    float mDepth = 0.5f;
    float mWidth = 0.25f;
    int mWayup = 0;
    float mFrequency = 50.0f;
    int mSeed = 5;
    float mUneven = 0.25f;
    float mBumps = 0.65f;
    SxOctaveNoise noise;
    float unused = 0.0f;
    float invLength = 0.0f;
    float length = 0.0f;
    float side = -1.0f;
    float normal[2] = { 0.0f, 0.0f };
};

// SxOctaveNoise::getValue along one row of fixed y, with the same result for
// every x: the row's lattice hashes are taken once per octave, and a cell's
// corners are kept while x stays inside it. The noise object must outlive
// the row and stay unchanged.
class SxNoiseRow
{
public:
    void start (const SxOctaveNoise& noise, float y);
    float getValue (float x);

    // getValue of `count` points x[i] into out[i], the same values,
    // evaluated octave by octave over a block of points at a time.
    void getValues (const float* x, float* out, int count);

private:
    struct Octave
    {
        float sy = 0.0f;
        uint32_t row0 = 0, row1 = 0;
        int cx = 0;
        bool cached = false;
        float c00 = 0.0f, c10 = 0.0f, c01 = 0.0f, c11 = 0.0f;

        // Takes the corners of the cell in column cx.
        void setCell (int column) noexcept
        {
            c00 = (float) latticeHash16 ((uint32_t) column, row0);
            c10 = (float) latticeHash16 ((uint32_t) column + 1u, row0);
            c01 = (float) latticeHash16 ((uint32_t) column, row1);
            c11 = (float) latticeHash16 ((uint32_t) column + 1u, row1);
            cx = column;
            cached = true;
        }

        // The corners of the cells in columns[0 .. n - 1], each cell's
        // taken once while the columns stay in it.
        void cornersOf (const int* columns, int n, float* a, float* b, float* c, float* d) noexcept
        {
            for (int j = 0; j < n; ++j)
            {
                if (! cached || cx != columns[j])
                    setCell (columns[j]);
                a[j] = c00;
                b[j] = c10;
                c[j] = c01;
                d[j] = c11;
            }
        }
    };
    // getValues of the points in whole groups of eight, on processors with
    // AVX2; returns how many it did.
    int valuesEight (const float* x, float* out, int count) noexcept;

    const SxOctaveNoise* noise = nullptr;
    int count = 0;
    Octave octaves[SxOctaveNoise::maxOctaves];
};

// Parallel lists: crease i belongs to segment i.
using SxSegmentList = std::vector<SxSegment>;
using SxCreaseList = std::vector<SxCreaseData>;

// The soft falloff 4.5 x ((x-1)^2 + (x-1)^3 + (x-1)^4 + (x-1)^5) limited to
// 0..1: 0 at x = 0 and x = 1 with a peak just under 1 near x = 0.27; below 0
// it is 0, past 1 it climbs again and is 1 from about x = 1.37 on. An x that
// is not a number gives 0.
float creaseFalloff (float x);

// The line through the segment's midpoint along its direction, cut where it
// enters and leaves the rectangle (inclusive edges); the result keeps the
// segment's direction (its first point lies on mPt1's side). False, leaving
// extended alone, for a segment of no length or with values that are not
// finite, an empty or inverted rectangle, or a line that misses it.
bool extendCreaseToRect (const SxSegment& segment, const SxFloatRect& rect, SxSegment& extended);

// How far the lifted side of a one-sided fold along the segment reaches
// inside the rectangle: the greatest distance from the fold's line of a
// rectangle corner on the side the fold lifts (the side a type-2 fold
// changes). 0 when no part of the rectangle lies on that side, and for the
// degenerate input extendCreaseToRect refuses.
float measureFoldReach (const SxSegment& segment, const SxFloatRect& rect);

// One rounded crease (types 0 and 1; any other type draws nothing) shown on
// a colour picture: each pixel the crease covers moves towards the same
// pixel of `other` by the crease's profile as a fraction of its full depth
// (nearly 1 on the crest, falling to 0 at three quarters of its radius,
// bumps included, limited to 0..1), rounded to the nearest byte and scaled
// by the mask byte / 255 when a mask is given. The raise/sink setting does
// not matter: `other` carries the look. As on a height map, the last column
// and row are never touched. Pictures and mask of different sizes, or empty
// ones, change nothing.
void renderCreaseOnPicture (SxImageRgbaBytes& picture, const SxImageRgbaBytes& other, const SxImageAlphaByte* mask,
                            const SxSegment& segment, const SxCreaseData& crease);
