/*
 * Fills the blend and ramp tables on demand, reads them to mix pixels, and scatters grid points.
 * The tables sit in one file-wide struct whose pointers stay null until a builder has run, so each
 * function here that reads an entry calls its builder first. The grid generator uses none of them;
 * its state is the shared random generator, which it reseeds.
 */
#include "filters/blend/SxBlendTables.h"

#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
SxBlendTables tables;
std::once_flag alphaOnce;
std::once_flag rampOnce;
} // namespace

const SxBlendTables& blendTables() noexcept
{
    return tables;
}

void buildAlphaBlendTables()
{
    std::call_once (alphaOnce, []
    {
        // Never freed: the tables live as long as the process.
        auto* mul = new int32_t[256 * 256];
        auto* inv = new int32_t[256 * 256];
        for (int v = 0; v < 256; ++v)
            for (int w = 0; w < 256; ++w)
            {
                const float f = (float) w / 255.0f;
                // Both products are cut separately, so their sum can fall one short: 200 over 200
                // at weight 128 gives 100 + 99 = 199.
                mul[w * 256 + v] = (int32_t) ((float) v * f);
                inv[w * 256 + v] = (int32_t) ((1.0f - f) * (float) v);
            }
        tables.mul = mul;
        tables.inv = inv;
    });
}

void buildSumRampTables()
{
    buildAlphaBlendTables();
    std::call_once (rampOnce, []
    {
        auto* dark = new float[766];
        auto* light = new float[766];
        for (int s = 0; s < 766; ++s)
        {
            dark[s] = ((float) s / 765.0f) * 2.0f * 255.0f;
            light[s] = (1.0f - ((float) s / 765.0f - 0.5f) * 2.0f) * 255.0f;
        }
        tables.dark = dark;
        tables.light = light;
    });
}

int sumRampWeight (int sum)
{
    buildSumRampTables();
    const int s = std::clamp (sum, 0, 765);
    // The ramps meet here: sums 382 and 383 both come to about 254.67, cut to 254.
    const float weight = s <= 382 ? tables.dark[s] : tables.light[s];
    return std::clamp ((int) weight, 0, 255);
}

namespace
{
inline void blendRow (SxPixel& dst, const SxPixel& src, int w)
{
    // w must be 0..255, as it picks a row of 256 entries.
    const int32_t* mul = tables.mul + w * 256;
    const int32_t* inv = tables.inv + w * 256;
    dst.r = (uint8_t) ((uint8_t) inv[dst.r] + (uint8_t) mul[src.r]);
    dst.g = (uint8_t) ((uint8_t) inv[dst.g] + (uint8_t) mul[src.g]);
    dst.b = (uint8_t) ((uint8_t) inv[dst.b] + (uint8_t) mul[src.b]);
}
} // namespace

void blendPixelByAlpha (SxPixel& dst, const SxPixel& src)
{
    buildAlphaBlendTables();
    blendRow (dst, src, src.a);
}

void blendPixelByAlphaOpacity (SxPixel& dst, const SxPixel& src, int opacity)
{
    buildAlphaBlendTables();
    const int o = std::clamp (opacity, 0, 256);
    // The limit of 256 keeps the row within 255; opacity 128 with alpha 200 gives row 100.
    blendRow (dst, src, (o * src.a) >> 8);
}

SxPointList makeJitteredGrid (int width, int height, int spacing, int seed)
{
    SxPointList points;
    if (spacing < 1 || width < 0 || height < 0)
        return points;

    // A grid refused below for its size has already reseeded the generator.
    seedSharedRandom (seed);
    const float e = (float) spacing;
    const float rowsF = (float) height / e + 2.0f;
    const float columnsF = (float) width / e + 2.0f;
    // Tested in floating point before the casts, so huge counts never reach int.
    if ((double) rowsF * (double) columnsF > 16.0 * 1024.0 * 1024.0)
        return points;
    const int rows = (int) rowsF;
    const int columns = (int) columnsF;

    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            // x takes the first draw and y the second; swapping them changes the list a seed
            // gives.
            const float r1 = nextSharedRandom();
            const float r2 = nextSharedRandom();
            const float x = std::trunc (r1 * e - e * 0.5f + (float) ((int64_t) j * spacing));
            const float y = std::trunc (r2 * e - e * 0.5f + (float) ((int64_t) i * spacing));
            points.add (SxFloatPoint (x, y));
        }
    return points;
}
