#include "resources/content/ContentPaintTextures.h"

#include "resources/content/ContentNoise.h"

#include <algorithm>
#include <cmath>

namespace lumetra::content
{
namespace
{
constexpr float kPi = 3.14159265f;

// Soft round bumps, one per cell of a jittered grid that repeats over the
// field: the tooth of a paper. Radii are fractions of the cell; a few bumps
// are hollows instead, as in pressed paper.
void addBumps (Field& f, float cell, float radiusLo, float radiusHi, float amplitude, uint32_t seed)
{
    const int nx = std::max (1, (int) std::lround ((float) f.width / cell));
    const int ny = std::max (1, (int) std::lround ((float) f.height / cell));
    const float cw = (float) f.width / (float) nx, ch = (float) f.height / (float) ny;
    Rng rng (seed);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
        {
            const float cx = ((float) i + (float) rng.uniform (0.05, 0.95)) * cw;
            const float cy = ((float) j + (float) rng.uniform (0.05, 0.95)) * ch;
            const float r = cell * (float) rng.uniform (radiusLo, radiusHi);
            const float a = amplitude * (float) rng.uniform (0.45, 1.0) * (rng.uniform() < 0.15 ? -0.6f : 1.0f);
            const int reach = (int) std::ceil (2.6f * r);
            const int ix = (int) std::floor (cx), iy = (int) std::floor (cy);
            const float inv = 1.0f / (r * r);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                {
                    const float px = (float) (ix + dx) + 0.5f - cx, py = (float) (iy + dy) + 0.5f - cy;
                    const float d2 = (px * px + py * py) * inv;
                    if (d2 < 6.76f)
                        f.addWrapped (ix + dx, iy + dy, a * std::exp (-d2));
                }
        }
}

// Streaks along x (brush drag on a board): gradient noise with long cells
// along the streak and short ones across it.
void addStreaks (Field& f, float cellAlong, float cellAcross, float amplitude, int octaves, uint32_t seed)
{
    int px = std::max (1, (int) std::lround ((float) f.width / cellAlong));
    int py = std::max (1, (int) std::lround ((float) f.height / cellAcross));
    float amp = amplitude;
    for (int o = 0; o < octaves; ++o)
    {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
            {
                const float n = tileNoise ((float) x * (float) px / (float) f.width, (float) y * (float) py / (float) f.height,
                                           px, py, seed + (uint32_t) o * 7919u);
                f.at (x, y) += amp * (2.0f * n - 1.0f);
            }
        px *= 2;
        py = std::min (py * 2, f.height / 3);
        amp *= 0.5f;
    }
}

// Laid paper: the close laid lines of the mould (a rounded rib every
// `period` pixels down the sheet, slightly wavy) and the chain lines across
// them every `chainPeriod` pixels.
void addLaidLines (Field& f, float period, float chainPeriod, float amplitude, uint32_t seed)
{
    const int ribs = std::max (1, (int) std::lround ((float) f.height / period));
    const int chains = std::max (1, (int) std::lround ((float) f.width / chainPeriod));
    const float chainWidth = 2.2f;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const float wave = 0.8f * (2.0f * tileNoise ((float) x * 8.0f / (float) f.width, (float) y * 8.0f / (float) f.height, 8, 8, seed) - 1.0f);
            const float s = std::sin (((float) y + wave) * (float) ribs / (float) f.height * kPi);
            float chain = (float) x * (float) chains / (float) f.width;
            chain = (chain - std::floor (chain) - 0.5f) * (float) f.width / (float) chains;
            f.at (x, y) += amplitude * (s * s - 0.5f) - 0.8f * amplitude * std::exp (-chain * chain / (chainWidth * chainWidth));
        }
}

// Fibres pressed into the sheet: curved strands a little raised.
void addPaperFibres (Field& f, float perMegapixel, float length, float amount, uint32_t seed)
{
    Rng rng (seed);
    const int count = (int) (perMegapixel * (float) f.width * (float) f.height / 1.0e6f);
    for (int i = 0; i < count; ++i)
    {
        const float l = length * (float) rng.uniform (0.4, 1.6);
        const float radius = (float) rng.uniform (0.9, 1.4);
        Rng fibre (rng.next());
        f.addFibre (fibre, l, radius, amount * (float) rng.uniform (0.5, 1.0));
    }
}

// A smooth maximum: max(a, b) with its corner rounded over about `e`.
float smoothMax (float a, float b, float e)
{
    return 0.5f * (a + b + std::sqrt ((a - b) * (a - b) + e * e));
}

// A plain-weave canvas: warp threads down, weft threads across, each passing
// over one thread and under the next, with threads of uneven thickness that
// meander a little, and the fine fibres of the yarn on top.
Field canvasHeight (int size, uint32_t seed)
{
    const int threads = std::max (2, 80 * size / 512) & ~1; // even: the weave repeats seamlessly
    const float t = (float) size / (float) threads;

    Field wobbleX (size, size), wobbleY (size, size);
    wobbleX.addFbm (1.0f, (float) size / 6.0f, 3, 0.5f, seed + 1);
    wobbleY.addFbm (1.0f, (float) size / 6.0f, 3, 0.5f, seed + 2);
    Field slub (size, size);
    slub.addFbm (1.0f, 2.0f * t, 2, 0.5f, seed + 3);

    Rng rng (seed);
    std::vector<float> warp ((size_t) threads), weft ((size_t) threads);
    for (auto& v : warp) v = (float) rng.uniform (0.93, 1.07);
    for (auto& v : weft) v = (float) rng.uniform (0.93, 1.07);

    Field h (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float xs = (float) x / t + 0.3f * wobbleX.at (x, y);
            const float ys = (float) y / t + 0.3f * wobbleY.at (x, y);
            const float fx = std::floor (xs), fy = std::floor (ys);
            const int i = (((int) fx % threads) + threads) % threads, j = (((int) fy % threads) + threads) % threads;
            const float u = xs - fx, v = ys - fy;
            const float thick = 1.0f + 0.2f * slub.at (x, y);
            const float pw = std::pow (std::sin (kPi * u), 1.6f) * warp[(size_t) i] * thick;
            const float pf = std::pow (std::sin (kPi * v), 1.6f) * weft[(size_t) j] * thick;
            // Warp i is up where it crosses weft j with i + j even; a thread
            // stays up over most of its float and dives between floats.
            const float upWarp = std::tanh (2.2f * std::cos (kPi * (ys - 0.5f) + kPi * (float) i)) / std::tanh (2.2f);
            const float upWeft = -std::tanh (2.2f * std::cos (kPi * (xs - 0.5f) + kPi * (float) j)) / std::tanh (2.2f);
            // The twist of the yarn shows as slanted ridges along each float.
            const float twistWarp = 1.0f + 0.1f * std::sin (2.0f * kPi * (1.5f * ys + u));
            const float twistWeft = 1.0f + 0.1f * std::sin (2.0f * kPi * (1.5f * xs + v));
            const float hw = pw * (0.5f + 0.5f * upWarp) * twistWarp;
            const float hf = pf * (0.5f + 0.5f * upWeft) * twistWeft;
            h.at (x, y) = smoothMax (hw, hf, 0.12f);
        }

    // The profiles above are smooth and no finer than a few pixels: the
    // weave needs no softening, which would only blur the threads.
    h.addFbm (0.08f, 3.0f, 2, 0.5f, seed + 4);
    return h;
}

// The fibre strands: pale curved fibres of many lengths, crossing each
// other, on a darker cloudy ground.
Field fibreStrands (int size, uint32_t seed)
{
    Field ground (size, size);
    ground.addFbm (1.0f, (float) size / 6.0f, 4, 0.55f, seed + 1);
    ground.normalise (55.0f, 95.0f);

    Field strands (size, size);
    Rng rng (seed);
    const float scale = (float) size / 1024.0f;
    const int count = (int) (2600.0f * scale * scale);
    for (int i = 0; i < count; ++i)
    {
        const float length = (float) rng.uniform (20.0, 140.0) * scale;
        const float radius = (float) rng.uniform (0.8, 1.3);
        Rng fibre (rng.next());
        strands.addFibre (fibre, std::max (4.0f, length), radius, (float) rng.uniform (40.0, 90.0));
    }

    Field out (size, size);
    for (size_t k = 0; k < out.v.size(); ++k)
    {
        const float g = ground.v[k];
        out.v[k] = g + (250.0f - g) * (1.0f - std::exp (-std::max (0.0f, strands.v[k]) / 110.0f));
    }
    out.blur (1);
    return out;
}

// The height of a paper of a numbered set, zero mean.
Field paperHeight (bool gouache, int number, int size, uint32_t seed)
{
    Field h (size, size);
    const float s = (float) size / 1024.0f;
    // Features are never smaller than a few pixels: the reliefs shrink these
    // papers to the picture's size, the realism set bilinearly.
    const float px = std::max (1.0f, s);

    if (gouache)
    {
        switch (number)
        {
            case 1: // fine cold-pressed paper
                addBumps (h, 7.0f * px, 0.45f, 0.75f, 1.0f, seed + 1);
                h.addFbm (0.5f, 90.0f * s, 4, 0.5f, seed + 2);
                h.addFbm (0.25f, 8.0f * px, 2, 0.5f, seed + 3);
                break;
            case 2: // medium cold-pressed paper
                addBumps (h, 12.0f * px, 0.5f, 0.8f, 1.0f, seed + 1);
                addBumps (h, 5.0f * px, 0.45f, 0.7f, 0.3f, seed + 2);
                h.addFbm (0.4f, 120.0f * s, 4, 0.5f, seed + 3);
                break;
            case 3: // rough paper
                addBumps (h, 20.0f * px, 0.5f, 0.9f, 1.0f, seed + 1);
                addBumps (h, 8.0f * px, 0.45f, 0.75f, 0.45f, seed + 2);
                h.addFbm (0.5f, 60.0f * s, 3, 0.5f, seed + 3, true);
                break;
            default: // illustration board with the drag of a wide brush
                addStreaks (h, 300.0f * s, 6.0f * px, 1.0f, 3, seed + 1);
                addBumps (h, 5.0f * px, 0.45f, 0.7f, 0.35f, seed + 2);
                h.addFbm (0.3f, 150.0f * s, 3, 0.5f, seed + 3);
                break;
        }
    }
    else
    {
        switch (number)
        {
            case 1: // smooth drawing paper
                h.addFbm (1.0f, 10.0f * px, 2, 0.5f, seed + 1);
                addPaperFibres (h, 1500.0f, 30.0f * px, 0.5f, seed + 2);
                h.addFbm (0.6f, 150.0f * s, 4, 0.5f, seed + 3);
                break;
            case 2: // cold-pressed watercolour paper
                addBumps (h, 14.0f * px, 0.5f, 0.85f, 1.0f, seed + 1);
                addBumps (h, 6.0f * px, 0.45f, 0.7f, 0.35f, seed + 2);
                addPaperFibres (h, 600.0f, 40.0f * px, 0.4f, seed + 3);
                h.addFbm (0.4f, 200.0f * s, 4, 0.5f, seed + 4);
                break;
            case 3: // laid paper
                addLaidLines (h, 9.0f * px, 128.0f * s, 1.0f, seed + 1);
                h.addFbm (0.35f, 10.0f * px, 2, 0.5f, seed + 2);
                addPaperFibres (h, 800.0f, 35.0f * px, 0.4f, seed + 3);
                h.addFbm (0.3f, 180.0f * s, 3, 0.5f, seed + 4);
                break;
            default: // handmade paper
                addBumps (h, 26.0f * px, 0.5f, 1.0f, 1.0f, seed + 1);
                addBumps (h, 9.0f * px, 0.45f, 0.75f, 0.5f, seed + 2);
                addPaperFibres (h, 1800.0f, 70.0f * px, 1.0f, seed + 3);
                h.addFbm (0.5f, 80.0f * s, 3, 0.5f, seed + 4, true);
                break;
        }
    }
    h.blur (1);

    double mean = 0.0;
    for (float v : h.v)
        mean += v;
    mean /= (double) h.v.size();
    for (float& v : h.v)
        v -= (float) mean;
    return h;
}

// The paper as stored: a depth map around mid-grey, scaled so that its
// slopes (the differences across two pixels, halved) have a mean square of
// `slope` grey levels a pixel: what the relief lighting sees, whatever the
// size of the paper's features. The spread stays within 40 levels.
Field paperDepth (const Field& height, float slope)
{
    double sq = 0.0, sqSlope = 0.0;
    for (int y = 0; y < height.height; ++y)
        for (int x = 0; x < height.width; ++x)
        {
            const double v = height.at (x, y);
            const double gx = 0.5 * (height.wrapped (x + 1, y) - height.wrapped (x - 1, y));
            const double gy = 0.5 * (height.wrapped (x, y + 1) - height.wrapped (x, y - 1));
            sq += v * v;
            sqSlope += 0.5 * (gx * gx + gy * gy);
        }
    const double n = (double) std::max<size_t> (1, height.v.size());
    const float deviation = (float) std::sqrt (sq / n), slopes = (float) std::sqrt (sqSlope / n);
    float k = slopes > 0.0f ? slope / slopes : 0.0f;
    if (deviation * k > 40.0f)
        k = 40.0f / deviation;
    Field out (height.width, height.height);
    for (size_t i = 0; i < out.v.size(); ++i)
        out.v[i] = 128.0f - k * height.v[i];
    return out;
}

juce::Image greyImage (const Field& f)
{
    juce::Image image (juce::Image::RGB, f.width, f.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            auto* px = bits.getPixelPointer (x, y);
            px[0] = px[1] = px[2] = (juce::uint8) std::clamp ((int) std::lround (f.at (x, y)), 0, 255);
        }
    return image;
}

float greyAt (const juce::Image::BitmapData& bits, int x, int y, int w, int h)
{
    return (float) bits.getPixelPointer (std::clamp (x, 0, w - 1), std::clamp (y, 0, h - 1))[1];
}

// A stored paper lit as the reliefs light it: heights the inverted bytes,
// one light from the upper right at 55 degrees, a byte of 255 standing 50
// pixels high.
juce::Image litPaper (const juce::Image& paper, int cell)
{
    const int w = paper.getWidth(), h = paper.getHeight();
    const juce::Image::BitmapData bits (paper, juce::Image::BitmapData::readOnly);
    juce::Image out (juce::Image::RGB, cell, cell, false, juce::SoftwareImageType());
    juce::Image::BitmapData lit (out, juce::Image::BitmapData::writeOnly);
    const float el = 55.0f * kPi / 180.0f, az = -45.0f * kPi / 180.0f;
    const float lx = std::cos (az) * std::cos (el), ly = std::sin (az) * std::cos (el), lz = std::sin (el);
    const float nz = 1530.0f / 50.0f;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
        {
            float gx = 0.0f, gy = 0.0f;
            for (int k = -1; k <= 1; ++k)
            {
                // Heights are 255 - byte: differences change sign.
                gx -= greyAt (bits, x + 1, y + k, w, h) - greyAt (bits, x - 1, y + k, w, h);
                gy -= greyAt (bits, x + k, y + 1, w, h) - greyAt (bits, x + k, y - 1, w, h);
            }
            const float s = std::max (0.0f, (-gx * lx - gy * ly + nz * lz) / std::sqrt (gx * gx + gy * gy + nz * nz));
            auto* px = lit.getPixelPointer (x, y);
            px[0] = px[1] = px[2] = (juce::uint8) std::clamp ((int) std::lround (190.0f * s / lz), 0, 255);
        }
    return out;
}
} // namespace

juce::String paintTextureGroup()
{
    return "Oil_Effect_General";
}

juce::StringArray paintTextureNames()
{
    return { "Canvas", "Fibers", "Gouche1", "Gouche2", "Gouche3", "Gouche4",
             "Realism-1", "Realism-2", "Realism-3", "Realism-4" };
}

juce::Image makePaintTexture (const juce::String& name, bool small)
{
    const int paperSize = small ? 128 : 1024;
    const uint32_t seed = hashName (name.toRawUTF8());

    if (name == "Canvas")
    {
        Field h = canvasHeight (small ? 64 : 512, seed);
        h.normalise (0.0f, 1.0f);
        for (float& v : h.v)
            v = 60.0f + 160.0f * v;
        return greyImage (h);
    }
    if (name == "Fibers")
        return greyImage (fibreStrands (paperSize, seed));

    const bool gouache = name.startsWith ("Gouche");
    if (! gouache && ! name.startsWith ("Realism-"))
        return {};
    const int number = name.fromFirstOccurrenceOf (gouache ? "Gouche" : "Realism-", false, false).getIntValue();
    if (number < 1 || number > 4)
        return {};
    return greyImage (paperDepth (paperHeight (gouache, number, paperSize, seed), 1.0f));
}

GeneratedItem makePaintTextureItem (const juce::String& name, bool small)
{
    const auto image = makePaintTexture (name, small);
    if (name == "Canvas" || name == "Fibers")
        return { name, name + ".jpg", encodeJpeg (image, 0.92f) };
    return { name, name + ".png", encodePng (image) };
}

juce::Array<juce::Image> paintTextureSheetCells (int cell)
{
    juce::Array<juce::Image> cells;
    for (auto& name : paintTextureNames())
    {
        const auto texture = makePaintTexture (name);
        juce::Image shown (juce::Image::RGB, cell, cell, true, juce::SoftwareImageType());
        {
            juce::Graphics g (shown);
            if (name == "Canvas")
            {
                // Four copies meeting in the middle: a seam would cross it.
                const int half = cell / 2, w = texture.getWidth(), h = texture.getHeight();
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        g.drawImageAt (texture, half - w + x * w, half - h + y * h);
            }
            else
            {
                g.drawImageAt (texture, 0, 0);
            }
        }
        cells.add (shown);
        if (name != "Canvas" && name != "Fibers")
            cells.add (litPaper (texture, cell));
    }
    return cells;
}
} // namespace lumetra::content
