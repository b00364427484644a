#include "app/documents/BuiltInPresets.h"

#include "app/documents/PresetFile.h"
#include "core/files/SxImageFormats.h"
#include "core/geometry/SxPointList.h"
#include "core/geometry/SxSegment.h"
#include "core/properties/SxAtomicFile.h"
#include "layers/paper/Ripify.h"
#include "layers/document/Document.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lumetra::app
{
namespace
{
constexpr float twoPi = 6.2831853f;

//==============================================================================
// Noise for the generated photo: a hash of the lattice point, smoothed.
float hashNoise (int x, int y, int salt)
{
    uint32_t h = (uint32_t) x * 374761393u + (uint32_t) y * 668265263u + (uint32_t) salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffffff) / (float) 0x1000000;
}

float valueNoise (float x, float y, int salt)
{
    const int ix = (int) std::floor (x), iy = (int) std::floor (y);
    const float fx = x - (float) ix, fy = y - (float) iy;
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = hashNoise (ix, iy, salt), b = hashNoise (ix + 1, iy, salt);
    const float c = hashNoise (ix, iy + 1, salt), d = hashNoise (ix + 1, iy + 1, salt);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float fractalNoise (float x, float y, int salt, int octaves = 4)
{
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * valueNoise (x, y, salt + i * 17);
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

struct Rgb
{
    float r, g, b;
};

Rgb mix (Rgb a, Rgb b, float t)
{
    t = std::clamp (t, 0.0f, 1.0f);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Rgb scaled (Rgb c, float k) { return { c.r * k, c.g * k, c.b * k }; }

// The heights of the far and near ridges and of the shore at u, which do
// not change down a column.
struct LandscapeColumn
{
    float farRidge, nearRidge, shore;
};

LandscapeColumn landscapeColumnAt (float u, float aspect)
{
    LandscapeColumn c;
    c.farRidge = 0.43f + 0.07f * fractalNoise (u * 3.0f * aspect, 0.5f, 11) - 0.02f * std::sin (u * 5.0f);
    c.nearRidge = 0.50f + 0.035f * std::sin (u * 6.5f + 0.8f) + 0.03f * fractalNoise (u * 5.0f * aspect, 2.5f, 23);
    c.shore = 0.66f + 0.025f * std::sin (u * 4.2f + 2.0f) + 0.015f * fractalNoise (u * 8.0f, 4.0f, 31);
    return c;
}

// Dark pines on the near hills: where each stands, how tall it is and the
// height of its foot.
struct Pine
{
    float base, height, foot;
};

constexpr int pineCount = 8;

std::array<Pine, pineCount> makePines()
{
    const float treeBases[pineCount] = { 0.08f, 0.12f, 0.155f, 0.2f, 0.81f, 0.85f, 0.9f, 0.935f };
    std::array<Pine, pineCount> pines {};
    for (int i = 0; i < pineCount; ++i)
    {
        const float base = treeBases[i];
        pines[(size_t) i].base = base;
        pines[(size_t) i].height = 0.1f + 0.06f * hashNoise ((int) (base * 1000.0f), 3, 79);
        pines[(size_t) i].foot = 0.52f + 0.035f * std::sin (base * 6.5f + 0.8f) + 0.02f;
    }
    return pines;
}

// The colour of the landscape at (u, v), both 0..1 across the picture, with
// the column's heights at u and the pines.
Rgb landscapeAt (float u, float v, float aspect, const LandscapeColumn& column, const std::array<Pine, pineCount>& pines)
{
    constexpr float horizon = 0.56f;
    const Rgb zenith { 46, 96, 176 }, low { 248, 196, 142 }, haze { 236, 206, 178 };
    const float sunU = 0.68f, sunV = 0.36f;

    auto skyAt = [&] (float sv) {
        const float t = std::pow (std::clamp (sv / horizon, 0.0f, 1.0f), 1.4f);
        Rgb sky = mix (zenith, low, t);
        const float du = (u - sunU) * aspect, dv = sv - sunV;
        const float d = std::sqrt (du * du + dv * dv);
        sky = mix (sky, Rgb { 255, 236, 196 }, 0.75f * std::exp (-d * 7.0f));
        if (d < 0.045f)
            sky = mix (sky, Rgb { 255, 250, 232 }, std::clamp ((0.045f - d) * 120.0f, 0.0f, 1.0f));
        // Long thin clouds, lit from below near the sun.
        const float cloud = fractalNoise (u * 4.0f * aspect, sv * 14.0f, 3);
        const float amount = std::clamp ((cloud - 0.55f) * 3.0f, 0.0f, 1.0f) * (1.0f - t * 0.6f);
        return mix (sky, mix (Rgb { 252, 248, 244 }, Rgb { 250, 190, 150 }, t), amount * 0.8f);
    };

    const float farRidge = column.farRidge, nearRidge = column.nearRidge, shore = column.shore;

    Rgb c;

    if (v < farRidge)
    {
        c = skyAt (v);
    }
    else if (v < nearRidge && v < horizon)
    {
        const float shade = fractalNoise (u * 12.0f, v * 12.0f, 41);
        c = mix (Rgb { 96, 110, 158 }, haze, 0.35f + 0.2f * shade);
    }
    else if (v < horizon)
    {
        const float shade = fractalNoise (u * 20.0f, v * 20.0f, 47);
        c = mix (Rgb { 52, 92, 72 }, Rgb { 120, 140, 120 }, 0.3f * shade + 0.25f * (horizon - v) / 0.1f);
    }
    else if (v < shore)
    {
        // The lake mirrors the sky and the hills, broken by ripples.
        const float ripple = std::sin (v * 420.0f + 6.0f * fractalNoise (u * 10.0f, v * 30.0f, 53)) * 0.012f;
        const float mirrored = 2.0f * horizon - v + ripple;
        Rgb reflected = mirrored < nearRidge ? (mirrored < farRidge ? skyAt (mirrored) : Rgb { 110, 120, 150 })
                                             : Rgb { 60, 90, 80 };
        c = mix (scaled (reflected, 0.82f), Rgb { 40, 70, 96 }, (v - horizon) / (shore - horizon) * 0.6f);
    }
    else
    {
        // The meadow: greens in bands, grass streaks and small flowers.
        const float depth = (v - shore) / (1.0f - shore);
        const float grass = fractalNoise (u * 60.0f * aspect, v * 8.0f, 61);
        c = mix (Rgb { 122, 150, 70 }, Rgb { 46, 86, 38 }, depth * 0.8f + 0.3f * grass);
        const float field = fractalNoise (u * 3.0f, v * 3.0f, 67);
        c = mix (c, Rgb { 170, 160, 70 }, std::clamp ((field - 0.55f) * 2.0f, 0.0f, 0.5f));
        const int fx = (int) (u * 260.0f * aspect), fy = (int) (v * 260.0f);
        if (hashNoise (fx, fy, 71) > 0.992f - 0.012f * depth)
            c = mix (c, hashNoise (fx, fy, 73) > 0.4f ? Rgb { 250, 214, 70 } : Rgb { 244, 240, 232 }, 0.8f);
    }

    for (const Pine& pine : pines)
    {
        const float base = pine.base, height = pine.height, foot = pine.foot;
        const float top = foot - height;
        if (v > top && v < foot)
        {
            const float halfWidth = (v - top) / height * 0.022f / aspect * 1.3f;
            if (std::abs (u - base) < halfWidth)
                c = mix (Rgb { 28, 52, 38 }, Rgb { 60, 84, 56 }, (u - base) / halfWidth * 0.5f + 0.2f);
        }
    }

    return c;
}
} // namespace

SxRef<SxImageRgbaBytes> makeBuiltInPresetPhoto (int width, int height)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (std::max (1, width), std::max (1, height)));
    const float aspect = (float) photo->width / (float) photo->height;

    const auto pines = makePines();
    std::vector<LandscapeColumn> columns ((size_t) photo->width);
    for (int x = 0; x < photo->width; ++x)
        columns[(size_t) x] = landscapeColumnAt (((float) x + 0.5f) / (float) photo->width, aspect);

    for (int y = 0; y < photo->height; ++y)
    {
        auto* row = photo->getRow (y);
        for (int x = 0; x < photo->width; ++x)
        {
            const float u = ((float) x + 0.5f) / (float) photo->width, v = ((float) y + 0.5f) / (float) photo->height;
            auto c = landscapeAt (u, v, aspect, columns[(size_t) x], pines);
            const float grain = (hashNoise (x, y, 97) - 0.5f) * 10.0f;
            auto channel = [grain] (float value) { return (uint8_t) std::clamp ((int) std::lround (value + grain), 0, 255); };
            row[x] = SxPixel (255, channel (c.r), channel (c.g), channel (c.b));
        }
    }

    return photo;
}

//==============================================================================
namespace
{
// The edge styles of the paper layer.
enum Edge
{
    rip = 0,
    border = 1,
    cut = 2,
    none = 3
};

// A torn outline in fractions of the document: the sheet is kept inside it
// (or, for a hole, torn away inside it).
struct Outline
{
    enum Kind
    {
        whole,     // no path: the whole sheet
        raggedBox, // a hand-torn rectangle: centre x, y, half width, half height
        oval,      // a hand-torn ellipse: centre x, y, radius x, y
        band,      // a strip across the document: centre y, half height
        corner     // everything above a torn line from (a, b) to (c, d)
    };

    Kind kind = whole;
    float a = 0, b = 0, c = 0, d = 0;
    bool hole = false;
};

struct Crease
{
    float x1, y1, x2, y2; // fractions of the document
    int type;             // 0 valley, 1 ridge
    float depth;
    int wayUp;
};

struct Light
{
    float azimuth, elevation; // fractions of a turn / of a quarter turn
    SxPixel colour;           // the alpha is the intensity
    float shadowStrength;
};

// One paper layer of a preset.
struct Sheet
{
    juce::String name { "Paper" };
    int picture = 3; // 1 colour, 2 paper texture, 3 the document's photo
    SxPixel colour { 255, 255, 255, 255 };
    juce::String paper;
    float tint = 0.0f;
    SxPixel tintColour { 255, 255, 0, 0 };
    float cx = 0.5f, cy = 0.5f, w = 1.0f, h = 1.0f, degrees = 0.0f;
    int edge = rip;
    float width = 0.4f, roughness = 0.6f, fibreLength = 0.4f, fibreAmount = 0.5f;
    SxPixel rim { 255, 234, 230, 220 }; // paper white, below the light's headroom
    float seed = 0.3f, curl = 0.0f, wrinkle = 0.0f;
    juce::String surface { "Texture06_t" };
    float surfaceStrength = 0.1f;
    Outline outline;
    std::vector<Crease> creases;
    std::vector<Light> lights;
    bool shadows = true;

    // Builders, so that the table below reads as a list of settings.
    static Sheet photo() { return Sheet().named ("Background"); }
    static Sheet ofPaper (const char* item) { Sheet s; s.picture = 2; s.paper = item; return s.named ("Paper"); }
    static Sheet ofColour (uint8_t r, uint8_t g, uint8_t b) { Sheet s; s.picture = 1; s.colour = { 255, r, g, b }; return s.named ("Colour"); }

    Sheet named (const char* n) const { auto s = *this; s.name = n; return s; }
    Sheet at (float x, float y, float width_, float height_, float angle = 0.0f) const
    {
        auto s = *this;
        s.cx = x, s.cy = y, s.w = width_, s.h = height_, s.degrees = angle;
        return s;
    }
    Sheet edged (int style, float edgeWidth, float rough) const { auto s = *this; s.edge = style, s.width = edgeWidth, s.roughness = rough; return s; }
    Sheet fibres (float length, float amount) const { auto s = *this; s.fibreLength = length, s.fibreAmount = amount; return s; }
    Sheet rimOf (uint8_t r, uint8_t g, uint8_t b) const { auto s = *this; s.rim = { 255, r, g, b }; return s; }
    Sheet tinted (float strength, uint8_t r, uint8_t g, uint8_t b) const { auto s = *this; s.tint = strength, s.tintColour = { 255, r, g, b }; return s; }
    Sheet seeded (float v) const { auto s = *this; s.seed = v; return s; }
    Sheet curled (float v) const { auto s = *this; s.curl = v; return s; }
    Sheet wrinkled (float v) const { auto s = *this; s.wrinkle = v; return s; }
    Sheet textured (const char* item, float strength) const { auto s = *this; s.surface = item, s.surfaceStrength = strength; return s; }
    Sheet torn (Outline o) const { auto s = *this; s.outline = o; return s; }
    Sheet folded (Crease c) const { auto s = *this; s.creases.push_back (c); return s; }
    Sheet lit (Light l) const { auto s = *this; s.lights.push_back (l); return s; }
    Sheet withoutShadows() const { auto s = *this; s.shadows = false; return s; }

    // A sheet under everything, large enough to cover documents from 9:16 to
    // 16:9 once the square layout is fitted into them.
    Sheet asBacking() const { return at (0.5f, 0.5f, 1.8f, 1.8f).edged (none, 0.0f, 0.5f).withoutShadows(); }
};

struct Recipe
{
    const char* name;
    std::vector<Sheet> sheets; // bottom first
};

Outline raggedBox (float x, float y, float hw, float hh) { return { Outline::raggedBox, x, y, hw, hh, false }; }
Outline oval (float x, float y, float rx, float ry) { return { Outline::oval, x, y, rx, ry, false }; }
Outline band (float y, float halfHeight) { return { Outline::band, y, halfHeight, 0, 0, false }; }
Outline corner (float x1, float y1, float x2, float y2) { return { Outline::corner, x1, y1, x2, y2, false }; }
Outline holeOf (Outline o) { o.hole = true; return o; }

const Light whiteLight { -0.375f, 0.5f, { 127, 255, 255, 255 }, 0.6f };
const Light warmLight { -0.4f, 0.45f, { 140, 255, 226, 186 }, 0.6f };

// The thirteen presets. Each keeps the document's photo on a layer named
// "Background"; the other sheets are paper or colour around or over it.
const std::vector<Recipe>& recipes()
{
    static const std::vector<Recipe> table {
        // A print torn from a larger sheet, lying on brown kraft paper.
        { "Template 01",
          { Sheet::ofPaper ("kraft01").named ("Kraft").asBacking().textured ("recycled_paper_t", 0.2f).lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.84f, 0.84f).edged (rip, 0.45f, 0.55f).fibres (0.45f, 0.55f).seeded (0.42f).curled (0.15f).lit (whiteLight) } },

        // The photo seen through a torn window in cream sketch paper.
        { "Template 02",
          { Sheet::photo().edged (none, 0.0f, 0.5f).withoutShadows().lit (whiteLight),
            Sheet::ofPaper ("sketch01").named ("Sketch Paper").at (0.5f, 0.5f, 1.8f, 1.8f).edged (rip, 0.5f, 0.7f).fibres (0.6f, 0.6f).rimOf (236, 233, 224)
                .seeded (0.17f).textured ("Texture02_t", 0.2f).torn (holeOf (oval (0.5f, 0.48f, 0.34f, 0.33f))).lit (whiteLight) } },

        // A bordered print, turned a little, on black card.
        { "Template 03",
          { Sheet::ofPaper ("charcoal_black").named ("Black Card").asBacking().lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.8f, 0.8f, -4.0f).edged (border, 0.6f, 0.5f).rimOf (236, 232, 221).seeded (0.61f)
                .curled (0.1f).lit ({ -0.3f, 0.55f, { 127, 255, 255, 255 }, 0.8f }) } },

        // A clean cut print folded twice, on linen.
        { "Template 04",
          { Sheet::ofPaper ("linen_cream").named ("Linen").asBacking().lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.8f, 0.8f).edged (cut, 0.3f, 0.5f).seeded (0.08f).wrinkled (0.2f)
                .folded ({ 0.5f, -0.5f, 0.5f, 1.5f, 0, 0.6f, 0 }).folded ({ -0.5f, 0.5f, 1.5f, 0.5f, 1, 0.4f, 1 }).lit (whiteLight) } },

        // A torn strip of the photo across midnight-blue card.
        { "Template 05",
          { Sheet::ofColour (24, 36, 66).named ("Blue Card").asBacking().textured ("canvas_t", 0.25f).lit (whiteLight),
            Sheet::photo().edged (rip, 0.55f, 0.75f).fibres (0.55f, 0.7f).rimOf (236, 230, 216).seeded (0.73f)
                .torn (band (0.5f, 0.24f)).lit (whiteLight) } },

        // A corner torn off, showing red card underneath.
        { "Template 06",
          { Sheet::ofPaper ("cardstock_red").named ("Red Card").asBacking().lit (whiteLight),
            Sheet::photo().edged (rip, 0.5f, 0.5f).fibres (0.5f, 0.5f).seeded (0.29f).curled (0.35f)
                .torn (corner (0.45f, 1.05f, 1.05f, 0.35f)).lit (whiteLight) } },

        // An old print: wrinkled, with a brown rim, on parchment under warm light.
        { "Template 07",
          { Sheet::ofPaper ("parchment01").named ("Parchment").asBacking().textured ("parchment_t", 0.3f).lit (warmLight),
            Sheet::photo().at (0.5f, 0.5f, 0.86f, 0.86f).edged (rip, 0.4f, 0.65f).fibres (0.35f, 0.45f).rimOf (214, 192, 150)
                .seeded (0.55f).wrinkled (0.55f).textured ("parchment_2_t", 0.3f).curled (0.1f).lit (warmLight) } },

        // Two torn sheets stacked on newsprint: mustard card, then the photo.
        { "Template 08",
          { Sheet::ofPaper ("newsprint01").named ("Newsprint").asBacking().lit (whiteLight),
            Sheet::ofColour (226, 170, 50).named ("Mustard").at (0.52f, 0.5f, 0.86f, 0.86f, 5.0f).edged (rip, 0.4f, 0.5f)
                .fibres (0.4f, 0.5f).rimOf (234, 222, 190).seeded (0.12f).lit (whiteLight),
            Sheet::photo().at (0.49f, 0.5f, 0.72f, 0.72f, -3.0f).edged (rip, 0.45f, 0.6f).fibres (0.45f, 0.55f).seeded (0.88f).lit (whiteLight) } },

        // A torn oval of the photo on pink dotted paper.
        { "Template 09",
          { Sheet::ofPaper ("dots_pink").named ("Dotted Paper").asBacking().lit (whiteLight),
            Sheet::photo().edged (rip, 0.5f, 0.6f).fibres (0.5f, 0.65f).seeded (0.36f).torn (oval (0.5f, 0.5f, 0.36f, 0.4f)).lit (whiteLight) } },

        // Evening: a pale blue rim under a cool and a warm light, on charcoal.
        { "Template 10",
          { Sheet::ofPaper ("charcoal_black").named ("Charcoal").asBacking().lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.84f, 0.84f, 2.0f).edged (rip, 0.45f, 0.55f).fibres (0.5f, 0.5f).rimOf (206, 222, 255)
                .seeded (0.66f).curled (0.2f).lit ({ 0.125f, 0.35f, { 120, 150, 190, 255 }, 0.5f })
                .lit ({ -0.375f, 0.4f, { 110, 255, 190, 120 }, 0.6f }) } },

        // A crumpled, twice-folded print with cut edges on blue card.
        { "Template 11b",
          { Sheet::ofPaper ("cardstock_blue").named ("Blue Card").asBacking().lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.88f, 0.88f, 1.5f).edged (cut, 0.3f, 0.5f).seeded (0.91f).wrinkled (0.8f)
                .textured ("wild_paper_t", 0.2f).folded ({ 0.33f, -0.5f, 0.39f, 1.5f, 1, 0.5f, 0 })
                .folded ({ 0.66f, -0.5f, 0.6f, 1.5f, 0, 0.45f, 1 }).folded ({ -0.5f, 0.54f, 1.5f, 0.45f, 1, 0.35f, 0 }).lit (whiteLight) } },

        // A deckled print on white mulberry paper: wide rim, long fibres.
        { "Template 13",
          { Sheet::ofPaper ("mulberry_white").named ("Mulberry").asBacking().textured ("white_parchment_t", 0.2f).lit (whiteLight),
            Sheet::photo().edged (rip, 0.8f, 0.85f).fibres (0.75f, 0.8f).rimOf (234, 230, 221).seeded (0.47f)
                .torn (raggedBox (0.5f, 0.5f, 0.4f, 0.38f)).lit ({ -0.375f, 0.6f, { 127, 255, 255, 255 }, 0.4f }) } },

        // A clean cut print on green grid paper, a torn cream caption strip
        // across its lower part and a scrap of teal paper over a corner.
        { "Template 14",
          { Sheet::ofPaper ("grid_green").named ("Grid Paper").asBacking().lit (whiteLight),
            Sheet::photo().at (0.5f, 0.5f, 0.9f, 0.9f).edged (cut, 0.3f, 0.5f).seeded (0.05f).lit (whiteLight),
            Sheet::ofColour (230, 222, 202).named ("Caption Strip").at (0.5f, 0.8f, 3.0f, 0.3f).edged (rip, 0.45f, 0.7f)
                .fibres (0.5f, 0.6f).rimOf (238, 234, 224).seeded (0.21f).textured ("Texture04_t", 0.3f).torn (band (0.8f, 0.07f)).lit (whiteLight),
            Sheet::ofColour (110, 178, 170).named ("Scrap").at (0.17f, 0.13f, 0.32f, 0.1f, -32.0f).edged (rip, 0.35f, 0.6f)
                .fibres (0.4f, 0.5f).rimOf (234, 233, 224).seeded (0.83f).lit (whiteLight) } },
    };

    return table;
}

//==============================================================================
// Torn outlines in document pixels; their wobble is fixed by `salt`.
float wobble (float t, int salt)
{
    const float s = (float) salt;
    return 0.6f * std::sin (t * 23.0f + s) + 0.3f * std::sin (t * 57.0f + 2.1f * s) + 0.25f * (fractalNoise (t * 9.0f, s, 101) - 0.5f) * 4.0f;
}

SxPointList outlinePoints (const Outline& o, SxFloatPoint size, int salt)
{
    SxPointList path;
    const float jag = std::min (size.x, size.y) * 0.012f;

    // One torn edge; `span` is its length in units of the document's side,
    // so that long edges keep the wobble of short ones.
    auto addEdge = [&] (SxFloatPoint from, SxFloatPoint to, float span, float offsetT) {
        const SxFloatPoint along (to.x - from.x, to.y - from.y);
        const float length = std::sqrt (along.x * along.x + along.y * along.y);
        const SxFloatPoint normal (length > 0 ? -along.y / length : 0.0f, length > 0 ? along.x / length : 0.0f);
        const int steps = std::max (16, (int) (span * 90.0f));
        for (int i = 0; i < steps; ++i)
        {
            const float t = (float) i / (float) steps;
            const float k = wobble (offsetT + t * span, salt) * jag;
            path.add ({ from.x + along.x * t + normal.x * k, from.y + along.y * t + normal.y * k });
        }
    };

    // Straight edges reach this far beyond the square layout, so that the
    // path still spans a wider or taller document it is fitted into.
    const float far = std::max (size.x, size.y);

    switch (o.kind)
    {
        case Outline::whole:
            break;

        case Outline::oval:
        {
            const int n = 160;
            for (int i = 0; i < n; ++i)
            {
                const float t = (float) i / (float) n;
                const float r = 1.0f + 0.035f * wobble (t * 4.0f, salt);
                path.add ({ size.x * (o.a + o.c * r * std::cos (t * twoPi)), size.y * (o.b + o.d * r * std::sin (t * twoPi)) });
            }
            break;
        }

        case Outline::raggedBox:
        {
            const SxFloatPoint tl (size.x * (o.a - o.c), size.y * (o.b - o.d)), br (size.x * (o.a + o.c), size.y * (o.b + o.d));
            addEdge (tl, { br.x, tl.y }, 2.0f * o.c, 0.0f);
            addEdge ({ br.x, tl.y }, br, 2.0f * o.d, 1.0f);
            addEdge (br, { tl.x, br.y }, 2.0f * o.c, 2.0f);
            addEdge ({ tl.x, br.y }, tl, 2.0f * o.d, 3.0f);
            break;
        }

        case Outline::band:
        {
            const float top = size.y * (o.a - o.b), bottom = size.y * (o.a + o.b);
            addEdge ({ -far, top }, { size.x + far, top }, 3.0f, 0.0f);
            addEdge ({ size.x + far, bottom }, { -far, bottom }, 3.0f, 5.0f);
            break;
        }

        case Outline::corner:
        {
            // Everything on the upper-left side of the torn line, the line
            // carried on beyond both of its ends.
            const SxFloatPoint p1 (size.x * o.a, size.y * o.b), p2 (size.x * o.c, size.y * o.d);
            const SxFloatPoint d (p2.x - p1.x, p2.y - p1.y);
            const SxFloatPoint e1 (p1.x - d.x, p1.y - d.y), e2 (p2.x + d.x, p2.y + d.y);
            addEdge (e1, e2, 3.0f * std::sqrt ((o.c - o.a) * (o.c - o.a) + (o.d - o.b) * (o.d - o.b)), 0.0f);
            path.add ({ e2.x, -2.0f * far });
            path.add ({ -2.0f * far, -2.0f * far });
            path.add ({ -2.0f * far, e1.y });
            break;
        }
    }

    return path;
}

std::unique_ptr<Ripify> makeSheet (const Sheet& recipe, const SxImageRgbaBytes& working, LayerCallback& callback, int salt)
{
    auto paper = std::make_unique<Ripify>();
    paper->setCallback (&callback);
    paper->name = recipe.name;
    paper->documentChanged (working, false);

    paper->seed = recipe.seed;
    paper->curl = recipe.curl;
    paper->wrinkle = recipe.wrinkle;
    paper->ripStyleMode = recipe.edge;
    paper->ripWidth = recipe.width;
    paper->ripSmoothing = recipe.roughness;
    paper->ripFiberLength = recipe.fibreLength;
    paper->ripFiberAmount = recipe.fibreAmount;
    paper->ripColor = recipe.rim;
    paper->imageStyleMode = recipe.picture;
    paper->backgroundColor = recipe.colour;
    paper->paperTextureImagePath = recipe.paper.isNotEmpty() ? recipe.paper : juce::String ("sketch01");
    paper->paperTintStrength = recipe.tint;
    paper->paperTintColor = recipe.tintColour;
    paper->ripBumpMaskFileName = recipe.surface;
    paper->ripBumpMaskStrength = recipe.surfaceStrength;

    const SxFloatPoint size ((float) working.width, (float) working.height);
    auto& item = paper->getBackgroundItem();
    item.isFreeFormAspect = recipe.picture == 1 || recipe.picture == 2;
    item.center = { size.x * recipe.cx, size.y * recipe.cy };
    item.scale = { size.x * recipe.w, size.y * recipe.h };
    item.orientation = recipe.degrees * twoPi / 360.0f;
    item.update();
    paper->getRipItem().isFreeFormAspect = item.isFreeFormAspect;
    copyPlacement (paper->getRipItem(), item);

    if (recipe.outline.kind != Outline::whole)
    {
        paper->edgeMode = recipe.outline.hole ? 1 : 0;
        paper->addTornPath (outlinePoints (recipe.outline, size, salt), size);
        paper->edgeMode = 0;
    }

    for (const auto& c : recipe.creases)
    {
        paper->manualSegments.push_back (SxSegment ({ size.x * c.x1, size.y * c.y1 }, { size.x * c.x2, size.y * c.y2 }));
        SxCreaseData data;
        data.mCreaseType = c.type;
        data.mDepth = c.depth;
        data.mWayup = c.wayUp;
        paper->manualSegmentData.push_back (data);
    }

    auto& shading = paper->getShading();
    shading.removeAllLights();
    for (size_t i = 0; i < recipe.lights.size(); ++i)
    {
        const auto& l = recipe.lights[i];
        auto* light = new SxLight (l.azimuth, l.elevation, l.colour);
        light->shadowStrength = l.shadowStrength;
        light->selected = i == 0;
        shading.addLight (light);
    }
    shading.shadowsEnabled = recipe.shadows;
    return paper;
}

// The document the thumbnails are made in: the generated photo as the
// document's photo, a transparent preview of its size shown by the photo
// layer.
void startThumbnailDocument (Document& document, int width, int height)
{
    document.setPhoto (makeBuiltInPresetPhoto (width, height));
    document.setPreview (sxMakeRef<SxImageRgbaBytes> (width, height));
    document.startPhotoLayer (document.getPreview());
}

bool makeVer2PresetData (const SxPropertySet& set, juce::MemoryBlock& result)
{
    juce::MemoryOutputStream out (result, false);
    out.write ("VER2", 4);
    set.writeToStream (out);
    out.flush();
    result.setSize (out.getDataSize());
    return true;
}
} // namespace

//==============================================================================
juce::StringArray getBuiltInPresetNames()
{
    juce::StringArray names;
    for (const auto& r : recipes())
        names.add (r.name);
    return names;
}

juce::StringArray getBuiltInPresetFileNames()
{
    juce::StringArray files;
    for (const auto& name : getBuiltInPresetNames())
    {
        files.add (name + ".jpg");
        files.add (name + ".pre");
    }
    return files;
}

void addBuiltInPresetLayers (int index, LayerManager& stack, LayerCallback& callback)
{
    if (index < 0 || index >= (int) recipes().size())
        return;

    auto* working = callback.getPreviewImage();
    if (working == nullptr || working->isNull())
        return;

    const auto& recipe = recipes()[(size_t) index];
    Layer* top = nullptr;
    int salt = index * 7;

    for (const auto& sheet : recipe.sheets)
        top = stack.appendLayer (makeSheet (sheet, *working, callback, ++salt));

    if (top != nullptr)
        stack.selectLayer (top, true);
}

bool makeBuiltInPresetFiles (int index, BuiltInPresetFiles& files, int documentSize)
{
    if (index < 0 || index >= (int) recipes().size() || documentSize < 1)
        return false;

    Document document;
    startThumbnailDocument (document, documentSize, documentSize);
    addBuiltInPresetLayers (index, document.getLayerManager(), document);

    const auto set = makePresetSet (document.getLayerManager(), PresetKind::effect);
    files.preset.reset();
    if (! makeVer2PresetData (set, files.preset))
        return false;

    const auto composite = document.renderPreview();
    const auto thumbnail = makePresetThumbnail (composite.get());

    juce::Image image;
    thumbnail->toJuceImage (image);
    files.thumbnail.reset();
    juce::MemoryOutputStream out (files.thumbnail, false);
    if (! image.isValid() || ! SxJpegImageFormat().writeImageToStream (image, out))
        return false;
    out.flush();
    files.thumbnail.setSize (out.getDataSize());
    return true;
}

bool writeBuiltInPresets (const juce::File& folder, int documentSize)
{
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    const auto names = getBuiltInPresetNames();
    bool allWritten = true;

    for (int i = 0; i < names.size(); ++i)
    {
        BuiltInPresetFiles files;
        if (! makeBuiltInPresetFiles (i, files, documentSize))
        {
            allWritten = false;
            continue;
        }

        allWritten = writeFileAtomically (folder.getChildFile (names[i] + ".jpg"), files.thumbnail.getData(), files.thumbnail.getSize())
                     && allWritten;
        allWritten = writeFileAtomically (folder.getChildFile (names[i] + ".pre"), files.preset.getData(), files.preset.getSize())
                     && allWritten;
    }

    return allWritten;
}

bool setUpBuiltInPresets (const juce::File& folder, bool refresh, int documentSize)
{
    if (folder.exists() && ! refresh)
        return false;

    writeBuiltInPresets (folder, documentSize);
    return true;
}
} // namespace lumetra::app
