/*
 * Pins down the noise code's results: random values seeded from a position, the four lattice
 * tables and the hash built from them, and the octave noise that adds weighted lattice values at
 * several steps. The random tests work on one shared generator, so they set its seed or its seeded
 * flag before relying on either. The octave tests build their own SxOctaveNoise with init, then
 * the setters, which decide the period, step and weight tables, then the calls that read those
 * tables. Single-point getValue is the yardstick for the warped and many-point calls, and the last
 * test ties it to stored values.
 */
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace
{
// Octave noise set up in the order the settings are usually given.
SxOctaveNoise noiseWith (int seed, float size, float scale, float persistence, int octaves)
{
    // After init a new object has size 10, scale 1, persistence 0.5 and 4 octaves, so init comes
    // before the setters that replace them; called last, it could put those defaults back.
    SxOctaveNoise n;
    n.init (seed);
    n.setSize (size);
    n.setScale (scale);
    n.setPersistence (persistence);
    n.setOctaves (octaves);
    return n;
}
} // namespace

TEST (NoiseRandomTest, RandomAtDependsOnThePositionAlone)
{
    EXPECT_NEAR (randomAt (0, 0), 0.6570767f, 1e-6f);
    // The position (0, 0) seeds the generator with 2560317498, read unsigned.
    juce::Random reference ((juce::int64) 2560317498u);
    // Order matters here: the reference gives its first draw to this line and its second to the
    // next. randomAt can be called again because it reseeds each time. As a signed int the seed
    // would be -1734649798, which widens to a different 64-bit seed.
    EXPECT_EQ (randomAt (0, 0), reference.nextFloat());
    EXPECT_EQ (sharedRandom().random.nextFloat(), reference.nextFloat()); // the shared generator continues from there

    struct Case
    {
        int x, y;
    };
    // The pairs at the limits of int are where signed arithmetic on a position would overflow;
    // they must give repeatable values in [0, 1) like the rest.
    const Case cases[] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 }, { 1000, 2000 },
                           { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
                           { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() } };
    std::vector<float> first;
    for (const auto& c : cases)
    {
        const float v = randomAt (c.x, c.y);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
        first.push_back (v);
    }

    // Whatever is drawn in between, the same position gives the same value.
    seedSharedRandom (12345);
    // Moves the shared generator well away from where the first pass left it, so equal values
    // below can only come from the position.
    for (int i = 0; i < 10; ++i)
        nextSharedRandom();
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (randomAt (cases[i].x, cases[i].y), first[i]) << i;

    // Neighbouring positions give different values.
    EXPECT_NE (first[0], first[1]);
    // (1, 0) against (0, 1): swapping x and y must change the value, which a hash symmetric in the
    // two would not do.
    EXPECT_NE (first[1], first[2]);
}

// randomValueAt is randomAt without the shared generator: the same values,
// and the generator is left where it was.
TEST (NoiseRandomTest, RandomValueAtGivesRandomAtsValuesAndLeavesTheGenerator)
{
    std::vector<std::pair<int, int>> positions { { 0, 0 }, { 1, 0 }, { 0, 1 }, { -1, -1 }, { 1000, 2000 },
                                                 { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
                                                 { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() } };
    // Adds 2858 positions along y = 0, with x going up to 19999 * 977 = 19539023, still inside
    // int.
    for (int k = 0; k < 20000; k += 7)
        positions.push_back ({ k * 977, 0 });

    for (const auto& [x, y] : positions)
    {
        // Needed on every turn: the randomAt call at the end of the previous turn left the
        // generator on another seed. randomValueAt is called before randomAt so that the seed
        // check sees its effect alone.
        seedSharedRandom (5);
        const float value = randomValueAt (x, y);
        EXPECT_EQ (sharedRandom().random.getSeed(), (juce::int64) 5);
        EXPECT_EQ (value, randomAt (x, y)) << x << "," << y;
    }
}

TEST (NoiseRandomTest, RandomAtKeepsTheSeededFlagAndSeedingIsRepeatable)
{
    sharedRandom().seeded = false;
    // randomAt reseeds the generator but leaves the flag alone, so a later nextSharedRandom still
    // knows that it has to seed itself.
    randomAt (3, 4);
    EXPECT_FALSE (sharedRandom().seeded);

    seedSharedRandom (-7);
    EXPECT_TRUE (sharedRandom().seeded);
    EXPECT_EQ (sharedRandom().random.getSeed(), (juce::int64) -7); // sign-extended
    const float a = nextSharedRandom();
    const float b = nextSharedRandom();
    seedSharedRandom (-7);
    EXPECT_EQ (nextSharedRandom(), a);
    EXPECT_EQ (nextSharedRandom(), b);

    // The flag stays true although the generator now follows position (3, 4). To return to a
    // chosen sequence, seedSharedRandom must be called again.
    randomAt (3, 4);
    EXPECT_TRUE (sharedRandom().seeded);

    sharedRandom().seeded = false;
    const float v = nextSharedRandom(); // seeds itself first
    EXPECT_TRUE (sharedRandom().seeded);
    EXPECT_GE (v, 0.0f);
    EXPECT_LT (v, 1.0f);

    // Nothing here fixes the seed behind this value, so only its range can be checked.
    const float s = systemRandom();
    EXPECT_GE (s, 0.0f);
    EXPECT_LT (s, 1.0f);
}

TEST (NoiseLatticeTest, TablesArePermutationsWithTheirFixedFirstEntries)
{
    const uint8_t firsts[4][8] = { { 211, 49, 87, 153, 162, 229, 50, 233 },
                                   { 142, 36, 229, 236, 51, 185, 89, 116 },
                                   { 14, 189, 160, 196, 252, 105, 25, 192 },
                                   { 88, 18, 93, 91, 242, 140, 3, 66 } };
    for (int t = 0; t < 4; ++t)
    {
        // 256 different values of an 8-bit type must be exactly 0 to 255, so the size of the set
        // alone proves a permutation.
        std::set<int> seen (kSxLatticeTables[t], kSxLatticeTables[t] + 256);
        EXPECT_EQ (seen.size(), 256u) << "table " << t;
        // The set ignores order; these entries catch a table that is still a permutation but has
        // been reordered at its start or swapped with another.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (kSxLatticeTables[t][i], firsts[t][i]) << "table " << t << " entry " << i;
    }
}

TEST (NoiseLatticeTest, HashUsesTheLow16BitsOfTheXor)
{
    const auto& T = kSxLatticeTables;
    // h = 0: lo = hi = 0.
    EXPECT_EQ (latticeHash16 (0, 0), (uint32_t) T[3][T[2][0]] * 256u + T[1][T[0][0]]);
    // The same sum with the fixed entries filled in: T[2][0] is 14 and T[0][0] is 211. Tables 2
    // then 3 give the high byte, tables 0 then 1 the low byte.
    EXPECT_EQ (latticeHash16 (0, 0), (uint32_t) T[3][14] * 256u + T[1][211]);
    // Only a XOR b counts, and bits above 15 are ignored.
    EXPECT_EQ (latticeHash16 (0x1234, 0x00ff), latticeHash16 (0x12cb, 0));
    EXPECT_EQ (latticeHash16 (0xabcd0000u | 0x5a5a, 7), latticeHash16 (0x5a5a, 7));
    EXPECT_EQ (latticeHash16 (0xffffffffu, 0), latticeHash16 (0xffff, 0));
    // The largest result is 255 * 256 + 255 = 65535. The loop runs to 69790 so that some inputs
    // need more than 16 bits.
    for (uint32_t a = 0; a < 70000; a += 997)
        EXPECT_LE (latticeHash16 (a, a * 31u), 65535u);
}

TEST (NoiseOctaveTest, OctaveTablesFollowSizeScaleAndPersistence)
{
    struct Case
    {
        float size, scale, persistence;
        int octaves;
        std::vector<int> periods;
        std::vector<float> steps;
        double weightSum; // before normalising
    };
    // In the first row 20 / 5 gives 4 cells, and each later period is a little less than double
    // the one before. A step is its period divided by (first period * scale): 7 / (4 * 5) = 0.35.
    // In the third row 1 / 1 is raised to 2 cells, so the second step is 3 / (2 * 1) = 1.5.
    const Case cases[] = {
        { 20.0f, 5.0f, 0.75f, 7, { 4, 7, 13, 25, 49, 96, 189 }, { 0.2f, 0.35f, 0.65f, 1.25f, 2.45f, 4.8f, 9.45f }, 3.466064453125 },
        { 10.0f, 1.0f, 0.5f, 4, { 10, 19, 37, 72 }, { 1.0f, 1.9f, 3.7f, 7.2f }, 1.875 },
        // size / scale below 2: period 2 and the step scaled down so the base cell stays `scale` long.
        { 1.0f, 1.0f, 0.5f, 2, { 2, 3 }, { 1.0f, 1.5f }, 1.5 },
        { 3.0f, 2.0f, 0.5f, 1, { 2 }, { 0.5f }, 1.0 },
        { 10.0f, 1.0f, 0.5f, 8, { 10, 19, 37, 72, 141, 277, 545, 1073 }, { 1.0f, 1.9f, 3.7f, 7.2f, 14.1f, 27.7f, 54.5f, 107.3f }, 1.9921875 },
    };
    for (const auto& c : cases)
    {
        SxOctaveNoise n = noiseWith (3, c.size, c.scale, c.persistence, c.octaves);
        // Stops the test on a mismatch, since the loop below reads that many entries from the
        // tables.
        ASSERT_EQ (n.octaveCount, c.octaves);
        float sum = 0.0f;
        for (int i = 0; i < c.octaves; ++i)
        {
            EXPECT_EQ (n.periods[i], c.periods[(size_t) i]) << "octave " << i;
            EXPECT_FLOAT_EQ (n.steps[i], c.steps[(size_t) i]) << "octave " << i;
            // Weights are powers of the persistence divided by their sum. With persistence 0.5 and
            // 4 octaves the sum is 1.875, so the first weight is 1 / 1.875, about 0.533.
            EXPECT_NEAR (n.weights[i], std::pow (c.persistence, i) / c.weightSum, 1e-6) << "octave " << i;
            sum += n.weights[i];
        }
        EXPECT_NEAR (sum, 1.0f, 1e-6f);
    }
}

TEST (NoiseOctaveTest, InitDefaultsAndSeedDoesNotTouchTheTables)
{
    SxOctaveNoise a;
    a.init (17);
    EXPECT_EQ (a.seed, 17.0f);
    EXPECT_EQ (a.persistence, 0.5f);
    EXPECT_EQ (a.size, 10.0f);
    EXPECT_EQ (a.scale, 1.0f);
    EXPECT_EQ (a.octaveCount, 4);

    SxOctaveNoise b = a;
    b.setSeed (18);
    for (int i = 0; i < SxOctaveNoise::maxOctaves; ++i)
    {
        EXPECT_EQ (a.periods[i], b.periods[i]);
        EXPECT_EQ (a.steps[i], b.steps[i]);
        EXPECT_EQ (a.weights[i], b.weights[i]);
    }
    // The seed has to show in the values even though the tables are equal. Two seeds may agree at
    // a few points by chance, so more than 40 of the 50 is enough.
    int differing = 0;
    for (int i = 0; i < 50; ++i)
        differing += a.getValue (i * 0.37f, i * 0.53f) != b.getValue (i * 0.37f, i * 0.53f) ? 1 : 0;
    EXPECT_GT (differing, 40);
}

TEST (NoiseOctaveTest, ValuesStayInRangeAndAreRepeatable)
{
    SxOctaveNoise n;
    n.init (42);
    n.setOctaves (6);
    // Starts the limits the wrong way round, so the first value, which lies in [0, 1], sets both.
    float lo = 1.0f, hi = 0.0f;
    for (int y = -40; y < 40; ++y)
        for (int x = -40; x < 40; ++x)
        {
            const float v = n.getValue (x * 0.731f, y * 0.417f);
            ASSERT_GE (v, 0.0f);
            ASSERT_LE (v, 1.0f);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
            ASSERT_EQ (v, n.getValue (x * 0.731f, y * 0.417f));
        }
    EXPECT_GT (hi - lo, 0.3f); // it varies
}

TEST (NoiseOctaveTest, NoOctavesGivesZero)
{
    SxOctaveNoise n;
    n.init (5);
    // With no octaves there are no weights to add up or normalise, and the result must still be a
    // plain 0 rather than a division by zero.
    n.setOctaves (0);
    for (float x : { -3.5f, 0.0f, 1.25f, 1000.0f })
    {
        EXPECT_EQ (n.getValue (x, x * 2.0f), 0.0f);
        EXPECT_EQ (n.getWarpedValue (x, x, 1), 0.0f);
    }
}

TEST (NoiseOctaveTest, LatticeRepeatsEvery65536Cells)
{
    SxOctaveNoise n;
    n.init (9);
    n.setOctaves (1); // one octave with one lattice cell per unit
    ASSERT_EQ (n.steps[0], 1.0f);
    // These coordinates are multiples of 1/128, the spacing of floats just above 65536, so the
    // shifted position keeps its fraction exactly and the values can be compared for equality. A
    // coordinate such as 0.3 would be rounded by the shift.
    for (float x : { 0.25f, 3.5f, 100.75f })
        for (float y : { 0.5f, 7.125f })
        {
            EXPECT_EQ (n.getValue (x, y), n.getValue (x + 65536.0f, y));
            EXPECT_EQ (n.getValue (x, y), n.getValue (x, y + 65536.0f));
        }
}

TEST (NoiseOctaveTest, NegativeCoordinatesAreContinuousAcrossLatticeLines)
{
    // The cell below is taken for negative positions: no jump at a lattice
    // line and none at 0.
    SxOctaveNoise n;
    n.init (4);
    n.setOctaves (1);
    const float y = 2.5f;
    // A move of 0.001 may change the value by 0.002 at most. Rounding towards zero instead of down
    // would pick the wrong cell below zero and show up as a jump.
    for (float line : { -3.0f, -2.0f, -1.0f, 0.0f })
    {
        const float at = n.getValue (line, y);
        EXPECT_NEAR (n.getValue (line - 0.001f, y), at, 0.002f) << line;
        EXPECT_NEAR (n.getValue (line + 0.001f, y), at, 0.002f) << line;
    }
    // On a negative lattice line the fraction is 1: the same value as the line seen from the right.
    EXPECT_NEAR (n.getValue (-2.0f, -3.0f), n.getValue (-1.99999f, -2.99999f), 0.0001f);
}

TEST (NoiseOctaveTest, WarpedValueTypes)
{
    SxOctaveNoise n;
    n.init (11);
    const float x = 3.3f, y = 4.4f;
    // The warp offset is the noise at the point itself times the scale. Types 1 and 5 add it to
    // both coordinates; type 2 keeps x and samples at y = offset + 6 * y. Any other type tried
    // below gives 0.
    const float base = n.getValue (x, y) * n.scale;
    EXPECT_EQ (n.getWarpedValue (x, y, 1), n.getValue (x + base, y + base));
    EXPECT_EQ (n.getWarpedValue (x, y, 5), n.getWarpedValue (x, y, 1));
    EXPECT_EQ (n.getWarpedValue (x, y, 2), n.getValue (x, base + 6.0f * y));
    for (int type : { 0, 3, 4, 6, -1, 99 })
        EXPECT_EQ (n.getWarpedValue (x, y, type), 0.0f) << type;
}

// The many-point calls give each point's single-point value bit for bit,
// whatever the count (a partial block of lanes, one point, none), the
// settings or the warp type, odd coordinates included.
TEST (NoiseOctaveTest, ManyPointsGiveTheSinglePointValues)
{
    struct Case
    {
        int seed;
        float size, scale, persistence;
        int octaves;
    };
    // The last two have weights that are not numbers or are infinite, whose
    // sums must be held inside the lattice's limits as single values hold them.
    const Case cases[] = { { 840, 10.0f, 1.0f, 0.5f, 4 },         { 3, 2.5f, 0.7f, 0.65f, 8 },
                           { 1, 10.0f, 1.0f, 0.5f, 0 },           { -7, 0.0f, 0.0f, 0.5f, 4 },
                           { 5, 10.0f, 1.0f, std::nanf (""), 4 }, { 6, 10.0f, 1.0f, -1.0f, 2 } };
    // A first block of lanes all in one lattice cell (below zero), then
    // runs of close points (mostly in one cell) broken by far ones, and
    // back again; more than three blocks of lanes in all.
    std::vector<float> xs, ys;
    for (int i = 0; i < SxOctaveNoise::lanes; ++i)
    {
        xs.push_back (-0.31f - (float) i * 0.0001f);
        ys.push_back (-0.62f + (float) i * 0.00005f);
    }
    for (int i = 0; i < 2 * SxOctaveNoise::lanes + 5; ++i)
    {
        // Every seventh point, from i = 3 on, is far off: i = 3 lies at about (-28.9, 6.7), while
        // i = 4 is back at about (0.2, 0.26). Blocks therefore mix points that share a cell with
        // points that do not.
        const bool far = i % 7 == 3;
        xs.push_back (far ? -40.0f + (float) i * 3.71f : (float) i * 0.05f);
        ys.push_back (far ? 12.5f - (float) i * 1.93f : 0.3f - (float) i * 0.011f);
    }
    // The last two points pair a NaN with a huge value and a huge value with infinity, none of
    // which fits an int cell number.
    xs.push_back (std::nanf (""));
    ys.push_back (1.0e12f);
    xs.push_back (-1.0e12f);
    ys.push_back (std::numeric_limits<float>::infinity());
    const int count = (int) xs.size();

    for (const auto& c : cases)
    {
        const SxOctaveNoise n = noiseWith (c.seed, c.size, c.scale, c.persistence, c.octaves);
        for (int used : { count, SxOctaveNoise::lanes, 1, 0 })
        {
            // One slot more than the points, all set to -99, which is outside the noise range. The
            // slot at index used must keep it, also when used equals count.
            std::vector<float> out ((size_t) count + 1, -99.0f);
            n.getValues (xs.data(), ys.data(), out.data(), used);
            for (int i = 0; i < used; ++i)
            {
                const float one = n.getValue (xs[(size_t) i], ys[(size_t) i]);
                // Bytes are compared because == calls a NaN unequal to itself and treats -0 and +0
                // as equal.
                EXPECT_EQ (std::memcmp (&out[(size_t) i], &one, sizeof (float)), 0) << "seed " << c.seed << " point " << i;
            }
            EXPECT_EQ (out[(size_t) used], -99.0f) << "wrote past the count";
            // Type 0 gives 0 for a single point, so the refill with -99 shows that the many-point
            // call really writes those zeros and does not just return early.
            for (int type : { 1, 2, 5, 0, 7 })
            {
                std::fill (out.begin(), out.end(), -99.0f);
                n.getWarpedValues (xs.data(), ys.data(), out.data(), used, type);
                for (int i = 0; i < used; ++i)
                {
                    const float one = n.getWarpedValue (xs[(size_t) i], ys[(size_t) i], type);
                    EXPECT_EQ (std::memcmp (&out[(size_t) i], &one, sizeof (float)), 0) << "seed " << c.seed << " type " << type << " point " << i;
                }
                EXPECT_EQ (out[(size_t) used], -99.0f) << "wrote past the count";
            }
        }
    }
}

TEST (NoiseOctaveTest, OddParametersNeverFail)
{
    struct Case
    {
        float size, scale, persistence;
        int octaves;
    };
    const Case cases[] = { { 10.0f, 0.0f, 0.5f, 4 }, { 0.0f, 0.0f, 0.5f, 4 }, { -5.0f, 1.0f, 0.5f, 4 },
                           { 1.0e30f, 1.0f, 0.5f, 8 }, { 10.0f, 1.0f, std::nanf (""), 4 },
                           { 10.0f, 1.0f, 0.5f, 100 }, { 10.0f, 1.0f, 0.5f, -3 } };
    for (const auto& c : cases)
    {
        SxOctaveNoise n = noiseWith (1, c.size, c.scale, c.persistence, c.octaves);
        // The octave count is held to 0 to 8 whatever is asked for, as with 100 and -3 here.
        EXPECT_GE (n.octaveCount, 0);
        EXPECT_LE (n.octaveCount, 8);
        for (float x : { -1.0e12f, -2.5f, 0.0f, 3.75f, 1.0e12f, std::numeric_limits<float>::infinity() })
        {
            const float v = n.getValue (x, x);
            EXPECT_TRUE (std::isfinite (v));
            // Only getValue has its result checked for being finite; for these four it is enough
            // that they return.
            n.getWarpedValue (x, x, 2);
            n.getTiledValue (x, x);
            n.getTurbulence (x, x);
            n.getValue1D (x);
        }
    }
}

TEST (NoiseOctaveTest, TiledValueRepeatsVerticallyEverySize)
{
    SxOctaveNoise n;
    n.init (6);
    n.setSize (20.0f);
    n.setScale (5.0f);
    n.setOctaves (3);
    for (float x : { 0.5f, 3.25f, 11.0f })
        for (float y : { 0.25f, 6.5f, 13.0f })
        {
            const float v = n.getTiledValue (x, y);
            EXPECT_GE (v, 0.0f);
            EXPECT_LE (v, 1.0f);
            // With size 20 and scale 5 the octaves have 4, 7 and 13 cells at steps 0.2, 0.35 and
            // 0.65, so moving y by 20 moves each octave by exactly its own period. The small
            // tolerance covers rounding in y + 20 and in the products.
            EXPECT_NEAR (n.getTiledValue (x, y + 20.0f), v, 1e-5f);
        }
    const float t = n.getTurbulence (2.5f, 3.5f);
    EXPECT_GE (t, 0.0f);
    EXPECT_LE (t, 1.0f);
    const float v1 = n.getValue1D (3.0f);
    // At the whole position 3 the result is one lattice value, the hash of position and seed 6
    // divided by the largest hash. The three octaves and the scale of 5 set above do not enter
    // into it.
    EXPECT_EQ (v1, (float) latticeHash16 (3, 6) / 65535.0f);
}

TEST (NoiseOctaveTest, ValuesAndTurbulenceKeepTheirBits)
{
    // Pictures and saved projects depend on these exact values.
    const SxOctaveNoise n = noiseWith (-7, 13.0f, 2.0f, 0.6f, 5);
    struct Case { float x, y, value, turbulence; };
    // Hexadecimal literals give each float exactly, with no decimal rounding; the first value is
    // about 0.323. EXPECT_EQ allows no tolerance, so even regrouping the additions in the noise
    // code can change a last bit and fail here.
    const Case cases[] = {
        { 0.0f, 0.0f, 0x1.4ac54ap-2f, 0x1.6a5d6cp-2f },
        { 3.3f, 17.9f, 0x1.9f69ap-2f, 0x1.50a76p-2f },
        { -4.6f, 2.2f, 0x1.72cd72p-1f, 0x1.cf1cdap-2f },
        { -25.5f, -0.75f, 0x1.277f28p-1f, 0x1.3c29e4p-3f },
        { 101.25f, -63.0f, 0x1.3be33cp-1f, 0x1.89d59cp-2f },
        { 7.0f, -1.0e6f, 0x1.a755a8p-2f, 0x1.5af8bap-2f },
        { -0.001f, 0.5f, 0x1.91d192p-2f, 0x1.03f1fp-2f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (n.getValue (c.x, c.y), c.value) << c.x << ", " << c.y;
        EXPECT_EQ (n.getTurbulence (c.x, c.y), c.turbulence) << c.x << ", " << c.y;
    }
}
