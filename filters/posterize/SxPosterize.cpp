/*
 * Reduces the bytes of a picture to a few values by clustering its histogram, much like a
 * one-dimensional k-means. posterizeLevels counts the bytes, spreads the first levels evenly, then
 * alternates refineLevels with an error measurement until the error stands still, and
 * remapToLevels draws the result. The level table is the state these steps share and is rewritten
 * in place, so the 256-entry maps have to be rebuilt after each refinement. Distances are compared
 * in gamma 2.2, but a level moves to the mean of the plain byte values.
 */
#include "filters/posterize/SxPosterize.h"

#include <cmath>
#include <cstring>

namespace
{
// The gamma-2.2 form of a byte value, in which level distances are measured.
struct GammaTable
{
    double g[256];

    GammaTable()
    {
        for (int v = 0; v < 256; ++v)
            g[v] = std::pow ((double) v / 255.0, 2.2);
    }
};

const GammaTable& gammaTable()
{
    // Filled on the first call and shared afterwards; C++ runs the initialisation of a local
    // static once, even with several threads.
    static const GammaTable table;
    return table;
}

bool isLevel (const int32_t* table, int v) noexcept
{
    return table[v] == v;
}
} // namespace

void buildLevelMapUp (const int32_t* table, uint8_t* map, bool dither)
{
    const double* g = gammaTable().g;
    int lo = 0, hi = 0;

    for (int v = 0; v < 256; ++v)
    {
        if (isLevel (table, v))
        {
            lo = v;
            for (int u = v + 1; u < 256; ++u)
                if (isLevel (table, u))
                {
                    hi = u;
                    break;
                }
        }

        double toLow = g[v] - g[lo];
        if (dither)
            toLow *= 0.5;
        const double toHigh = g[hi] - g[v];

        // A tie goes to the upper level. With levels 0 and 255 only, 186 maps to 0 and 187 to 255;
        // the halved distance of dithering moves that switch to between 212 and 213.
        map[v] = (uint8_t) (toLow < toHigh ? lo : hi);
    }
}

void buildLevelMapDown (const int32_t* table, uint8_t* map)
{
    const double* g = gammaTable().g;
    int lo = 255, hi = 255;

    for (int v = 255; v >= 0; --v)
    {
        if (isLevel (table, v))
        {
            hi = v;
            for (int u = v - 1; u >= 0; --u)
                if (isLevel (table, u))
                {
                    lo = u;
                    break;
                }
        }

        const double toLow = g[v] - g[lo];
        const double toHigh = g[hi] - g[v];

        // With levels 0 and 255 only, 155 and above go to 255 here, while the dithered upward map
        // keeps 0 up to 212. The values 155 to 212 therefore alternate in the checkerboard.
        map[v] = (uint8_t) (toLow >= toHigh * 0.5 ? hi : lo);
    }
}

void refineLevels (const double* histogram, int32_t* table)
{
    uint8_t map[256];
    buildLevelMapUp (table, map, false);

    double count[256] = {};
    double sum[256] = {};

    for (int v = 0; v < 256; ++v)
    {
        const int level = map[v];
        if (level != 0 && level != 255)
        {
            count[level] += histogram[v];
            sum[level] += (double) v * histogram[v];
        }
    }

    // The old levels may be wiped only now that the map has been built from them. A level that
    // drew no histogram weight is not put back, so the number of levels can shrink.
    std::memset (table, 0, 256 * sizeof (int32_t));

    for (int level = 1; level <= 254; ++level)
        if (count[level] != 0.0)
        {
            // Values 100 and 103 with weights 3 and 1 give 403 / 4 = 100.75, so the level moves to
            // 100.
            const int c = (int) std::floor (sum[level] / count[level]);
            table[c] = c;
        }

    table[0] = 0;
    table[255] = 255;
}

void remapToLevels (SxImageRgbaBytes& picture, const int32_t* table, bool dither)
{
    uint8_t mapA[256], mapB[256];

    if (dither)
    {
        buildLevelMapUp (table, mapA, true);
        buildLevelMapDown (table, mapB);
    }
    else
    {
        buildLevelMapUp (table, mapA, false);
        // Two equal maps let the pixel loop choose by parity without asking about dithering.
        std::memcpy (mapB, mapA, sizeof (mapA));
    }

    for (int y = 0; y < picture.height; ++y)
    {
        SxPixel* row = picture.getRow (y);

        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* map = ((x ^ y) & 1) == 0 ? mapB : mapA;
            SxPixel& p = row[x];

            if (map[p.a] == 0)
                p = SxPixel();
            else
                p = SxPixel (map[p.a], map[p.r], map[p.g], map[p.b]);
        }
    }
}

void posterizeLevels (SxImageRgbaBytes& picture, int levelCount, bool dither)
{
    if (picture.isNull())
        return;

    // The histogram of all four bytes: colours weighted by their opacity.
    double histogram[256] = {};

    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
    {
        const SxPixel& p = picture.data[i];

        if (p.a == 0)
        {
            // Counts as four zero bytes whatever colour is stored, because remapToLevels turns
            // such a pixel into all 0.
            histogram[0] += 4.0;
            continue;
        }

        const double weight = (double) p.a / 255.0;
        histogram[p.r] += weight;
        histogram[p.g] += weight;
        histogram[p.b] += weight;
        histogram[p.a] += 1.0;
    }

    // 0 and 255 are levels anyway; they need not pull the others.
    if (histogram[0] != 0.0 && levelCount > 2)
    {
        histogram[0] = 0.0;
        --levelCount;
    }
    if (histogram[255] != 0.0 && levelCount > 2)
        histogram[255] = 0.0;

    // The first levels spread evenly over 0..255.
    int32_t table[256] = {};
    // At least two levels keep the divisor below from being 0. Four levels start at 0, 85, 170 and
    // 255.
    const int levels = levelCount < 2 ? 2 : (levelCount > 256 ? 256 : levelCount);
    for (int i = 0; i < levels; ++i)
    {
        const int v = (int) std::lround ((double) i * 255.0 / (double) (levels - 1));
        table[v] = v;
    }

    const double* g = gammaTable().g;
    double previousError = 65535.0;

    for (int round = 0; round < 100; ++round)
    {
        refineLevels (histogram, table);

        uint8_t map[256];
        buildLevelMapUp (table, map, false);

        double error = 0.0;
        for (int v = 0; v < 256; ++v)
        {
            const double d = g[v] - g[map[v]];
            error += d * d * histogram[v];
        }

        // An unchanged table gives the same sum bit for bit, so exact equality detects the
        // standstill; the round limit covers a table that keeps moving.
        if (error == previousError)
            break;
        previousError = error;
    }

    remapToLevels (picture, table, dither);
}
