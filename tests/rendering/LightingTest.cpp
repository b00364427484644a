#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxIlluminate.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/lighting/SxShading.h"

#include "tests/rendering/RenderingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <cstring>
#include <vector>

using namespace lumetra::test;

namespace
{
// A light that counts its destructions, to see who frees lights.
struct CountedLight : SxLight
{
    explicit CountedLight (int& counter) : deaths (counter) {}
    ~CountedLight() override { ++deaths; }
    int& deaths;
};

bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * sizeof (SxPixel)) == 0;
}

void fill (SxImageRgbaBytes& img, SxPixel p)
{
    std::fill (img.data, img.data + (size_t) img.width * (size_t) img.height, p);
}

// A relief with bumps in every direction (so every light sees lit and
// turned-away slopes) and a colourful picture.
void makeScene (SxImageRgbaBytes& img, SxHeightMap& map)
{
    SxOctaveNoise noise;
    noise.init (7);
    noise.setSize (40.0f);
    noise.setScale (8.0f);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
        {
            map.setValue (x, y, noise.getValue ((float) x, (float) y) * 3.0f);
            img.data[y * img.width + x] = SxPixel ((uint8_t) (x * 7 + y), (uint8_t) (x * 3), (uint8_t) (y * 5),
                                                   (uint8_t) (x + y * 2));
        }
}

// The scene above with the default shading, its lights prepared for the
// picture, and the relief's material.
struct LitScene
{
    LitScene (int w, int h) : source (w, h), map (w, h)
    {
        makeScene (source, map);
        material.prepare (&map, true);
        shading.prepareLights (source, true);
    }

    SxImageRgbaBytes source;
    SxHeightMap map;
    SxShading shading;
    SxMaterial material;
};

const float kUp[3] = { 0.0f, 0.0f, 1.0f };
} // namespace

//==============================================================================
TEST (LightingLightTest, DefaultsAndDirection)
{
    SxLight light;
    EXPECT_EQ (light.lightType, 0);
    EXPECT_EQ (light.azimuth, -0.375f);
    EXPECT_EQ (light.elevation, 0.5f);
    EXPECT_EQ (light.lightColor, SxPixel (127, 255, 255, 255));
    EXPECT_EQ (light.lightStrength, 0.5f);
    EXPECT_EQ (light.shadowColor, SxPixel (255, 0, 0, 0));
    EXPECT_EQ (light.shadowStrength, 0.6f);
    EXPECT_EQ (light.shadowHeight, 10.0f);
    EXPECT_EQ (light.shadowRadius, 10.0f);
    EXPECT_EQ (light.featherDistance, 0.375f);
    EXPECT_FALSE (light.selected);
    EXPECT_EQ (light.elevationLowerModifier, 0.0f);
    EXPECT_EQ (light.elevationUpperModifier, 1.0f);
    for (float c : light.preparedColor)
        EXPECT_EQ (c, 0.0f);

    // Azimuth -0.375 is -135 degrees, elevation 0.5 is 45 degrees.
    EXPECT_NEAR (light.direction[0], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[1], -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction[2], 0.70710678f, 1e-6f);

    SxLight custom (0.25f, 1.0f, SxPixel (10, 20, 30, 40));
    EXPECT_EQ (custom.lightColor, SxPixel (10, 20, 30, 40));
    EXPECT_EQ (custom.shadowColor, SxPixel (255, 0, 0, 0));
    EXPECT_NEAR (custom.direction[2], 1.0f, 1e-6f); // straight overhead
}

TEST (LightingLightTest, ElevationModifiersSetTheVerticalAngle)
{
    struct Case
    {
        float lower, upper, elevation, expectedDegrees;
    };
    const Case cases[] = {
        { 0.5f, 0.5f, 0.0f, 45.0f }, { 0.5f, 0.5f, 1.0f, 45.0f }, { 0.5f, 0.5f, 0.3f, 45.0f },
        { 0.2f, 0.8f, 0.0f, 18.0f }, { 0.2f, 0.8f, 1.0f, 72.0f }, { 0.2f, 0.8f, 0.5f, 45.0f },
    };
    for (const auto& c : cases)
    {
        SxLight light;
        light.elevationLowerModifier = c.lower;
        light.elevationUpperModifier = c.upper;
        light.elevation = c.elevation;
        const auto v = light.getDirectionVector();
        EXPECT_NEAR (std::asin (v[2]) * 180.0 / juce::MathConstants<double>::pi, c.expectedDegrees, 1e-4);
        EXPECT_NEAR (v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-6f);
    }
}

//==============================================================================
TEST (LightingMaterialTest, DefaultsAndPrepare)
{
    SxMaterial m;
    EXPECT_FALSE (m.fullQuality);
    EXPECT_EQ (m.specular, 0.15f);
    EXPECT_EQ (m.glossiness, 1.0f);
    EXPECT_EQ (m.reflection, 0.2f);
    EXPECT_EQ (m.refraction, 0.0f);
    EXPECT_EQ (m.textureDepth, 0.3f);
    EXPECT_EQ (m.textureScale, 0.5f);
    EXPECT_FALSE (m.tileTexture);
    EXPECT_EQ (m.reflection2, 0.0f);
    EXPECT_EQ (m.warp, 0.0f);
    EXPECT_EQ (m.heightMap, nullptr);
    EXPECT_EQ (m.heightTexture, nullptr);

    struct Case
    {
        float glossiness;
        int mapW, mapH;
        float shininess, multiplier, resolutionScale;
    };
    const Case cases[] = {
        { 1.0f, 2048, 1024, 6.25f, 1.5f, 2.0f },
        { 0.0f, 512, 1536, 81.0f, 3.0f, 1.5f },
        { 0.5f, 0, 0, 33.0625f, 2.25f, 1.0f }, // no map: scale 1
    };
    for (const auto& c : cases)
    {
        SxMaterial mat;
        mat.glossiness = c.glossiness;
        SxHeightMap map (c.mapW, c.mapH);
        mat.prepare (c.mapW > 0 ? &map : nullptr, true);
        EXPECT_TRUE (mat.fullQuality);
        EXPECT_NEAR (mat.shininess, c.shininess, 1e-4f);
        EXPECT_NEAR (mat.specularMultiplier, c.multiplier, 1e-6f);
        EXPECT_EQ (mat.resolutionScale, c.resolutionScale);
    }
}

TEST (LightingMaterialTest, TextureHeight)
{
    SxMaterial m;
    EXPECT_EQ (m.sampleTextureHeight (3.0f, 4.0f, 10.0f, 10.0f), 0.0f); // no texture

    SxImageAlphaByte texture (4, 4);
    for (int i = 0; i < 16; ++i)
        texture.data[i] = (uint8_t) (i * 16);
    m.heightTexture = &texture;
    m.textureDepth = 1.0f;

    // Stretched over an 8 x 8 picture: picture (2, 4) is texture (1, 2), byte 144.
    m.prepare (nullptr, true);
    EXPECT_FLOAT_EQ (m.sampleTextureHeight (2.0f, 4.0f, 8.0f, 8.0f), 1.0f * 0.03f * 144.0f * 1.0f * 0.1f);
    m.prepare (nullptr, false); // preview quality: 1.35 times as deep
    EXPECT_FLOAT_EQ (m.sampleTextureHeight (2.0f, 4.0f, 8.0f, 8.0f), 1.35f * 0.03f * 144.0f * 0.1f);

    // Tiled: (x + offset) / scale / resolutionScale, wrapped by the texture size.
    m.prepare (nullptr, true);
    m.tileTexture = true;
    m.textureScale = 0.5f;
    m.textureOffsetX = 1.0f;
    EXPECT_FLOAT_EQ (m.sampleTextureHeight (3.0f, 0.5f, 8.0f, 8.0f), // u = 8 mod 4 = 0, v = 1
                     0.03f * 64.0f * 0.1f);
    // Far outside and negative positions stay inside the texture.
    for (float p : { -1000.0f, -0.5f, 1.0e7f })
    {
        const float v = m.sampleTextureHeight (p, p, 8.0f, 8.0f);
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 0.03f * 255.0f * 0.1f);
    }
}

//==============================================================================
TEST (LightingMaterialTest, TiledPositionsWrapAsTheRemainder)
{
    // Tiled at scale 1 the texture position is std::fmod (x, size); the same
    // texture stretched over a picture of its own size samples at x itself.
    SxImageAlphaByte texture (5, 3);
    for (int i = 0; i < 15; ++i)
        texture.data[i] = (uint8_t) ((i * 73 + 11) & 0xff);
    SxMaterial tiled, stretched;
    for (SxMaterial* m : { &tiled, &stretched })
    {
        m->heightTexture = &texture;
        m->textureDepth = 1.0f;
        m->textureScale = 1.0f;
        m->prepare (nullptr, true);
    }
    tiled.tileTexture = true;

    const float tw = 5.0f, th = 3.0f;
    for (float x : { -10.5f, -10.0f, -9.75f, -5.25f, -5.0f, -4.5f, -0.5f, 0.0f, 1.75f, 4.999f, 5.0f, 5.5f, 9.75f,
                     10.0f, 10.25f, 17.7f, 1.0e6f + 0.5f })
        for (float y : { -3.0f, 0.25f, 3.0f, 4.5f, 6.0f, 7.5f })
            EXPECT_EQ (tiled.sampleTextureHeight (x, y, 100.0f, 100.0f),
                       stretched.sampleTextureHeight (std::fmod (x, tw), std::fmod (y, th), tw, th))
                << x << ", " << y;
}

namespace
{
// A material with the given relief texture, 2 deep.
void useTexture (SxMaterial& material, SxImageAlphaByte& texture, bool tile, float scale, float offsetX, float offsetY)
{
    material.heightTexture = &texture;
    material.textureDepth = 2.0f;
    material.tileTexture = tile;
    material.textureScale = scale;
    material.textureOffsetX = offsetX;
    material.textureOffsetY = offsetY;
}

// Every row of a w x h picture: the texture rows of count columns from
// first take off of each height what sampleTextureHeight gives for its
// pixel, with `withNeed` only where needed (i, y) is true.
template <typename Needed>
void expectRowsAreThePixelsOwnSamples (const SxMaterial& material, int first, int count, int w, int h, bool withNeed, Needed needed)
{
    const SxTextureRows rows (material, first, count, (float) w, (float) h);
    for (int y = 0; y < h; ++y)
    {
        std::vector<uint8_t> need ((size_t) count);
        for (int i = 0; i < count; ++i)
            need[(size_t) i] = (uint8_t) needed (i, y);
        std::vector<float> heights ((size_t) count, 1.0f);
        rows.subtract (heights.data(), y, withNeed ? need.data() : nullptr);
        for (int i = 0; i < count; ++i)
        {
            const float expected = ! withNeed || need[(size_t) i] != 0
                                     ? 1.0f - material.sampleTextureHeight ((float) (first + i), (float) y, (float) w, (float) h)
                                     : 1.0f;
            EXPECT_EQ (heights[(size_t) i], expected) << i << ", " << y;
        }
    }
}
} // namespace

// The texture heights along a row of a warped material are the heights
// sampleTextureHeight gives pixel by pixel, whatever the map holds (heights
// that push positions off the picture or far beyond the texture, heights
// that are not numbers), tiled or stretched, for runs of any length and
// start, with and without a mask of the needed columns, for textures of
// every small size (the first and last texels read) and maps narrower than
// the picture (columns beyond the map read its last column).
TEST (LightingMaterialTest, WarpedTextureRowsAreThePixelsOwnSamples)
{
    constexpr int w = 23, h = 9;
    const float odd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 4.0e6f, -3.0e5f, 250.0f, -40.0f };

    struct Case { bool tile; float scale, offsetX, offsetY, warp; int first, count; bool withNeed; int textureWidth, textureHeight, mapWidth; };
    const Case cases[] = { { true, 0.5f, 0.0f, 0.0f, 0.775f, 0, w, false, 7, 5, w }, { true, 0.07f, 3.5f, -2.25f, 1.4f, 2, 19, true, 7, 5, w },
                           { false, 0.5f, 0.0f, 0.0f, 0.9f, 1, 22, false, 7, 5, w }, { false, 1.0f, 0.0f, 0.0f, 40.0f, 0, 7, true, 7, 5, w },
                           { true, 0.3f, -50.0f, 9.0f, 0.15f, 5, 13, false, 7, 5, w }, { false, 0.5f, 0.0f, 0.0f, 0.9f, 0, w, false, 2, 2, w },
                           { true, 0.2f, 1.5f, 0.0f, 0.6f, 0, w, true, 2, 2, w }, { false, 0.5f, 0.0f, 0.0f, 0.9f, 0, w, false, 3, 1, w },
                           { true, 0.2f, 0.0f, 0.0f, 0.6f, 0, w, false, 1, 6, w }, { false, 0.5f, 0.0f, 0.0f, 0.4f, 0, w, false, 4, 1, w },
                           { false, 0.5f, 0.0f, 0.0f, 0.9f, 0, w, false, 7, 5, 15 }, { true, 0.4f, 2.0f, 1.0f, 1.1f, 3, 20, true, 5, 3, 11 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "tile " << c.tile << " scale " << c.scale << " first " << c.first << " count " << c.count
                                           << " texture " << c.textureWidth << "x" << c.textureHeight << " map width " << c.mapWidth);
        SxImageAlphaByte texture (c.textureWidth, c.textureHeight);
        for (int i = 0; i < c.textureWidth * c.textureHeight; ++i)
            texture.data[i] = (uint8_t) ((i * 89 + 17) & 0xff);
        const int mw = c.mapWidth;
        SxHeightMap map (mw, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < mw; ++x)
                map.data[y * mw + x] = (x * 7 + y * 3) % 11 == 0 ? odd[(x + y) % 7] : std::sin ((float) (x * 3 + y)) * 6.0f;
        SxMaterial material;
        useTexture (material, texture, c.tile, c.scale, c.offsetX, c.offsetY);
        material.warp = c.warp;
        material.prepare (&map, true);

        expectRowsAreThePixelsOwnSamples (material, c.first, c.count, w, h, c.withNeed, [] (int i, int y) { return (i + y) % 3 != 0; });
    }
}

// Without a warp too, the texture heights along a row are the heights
// sampleTextureHeight gives pixel by pixel: textures one or more texels wide,
// positions reaching the texture's last column and row, tiled or stretched,
// for runs of any length and start, with and without a mask.
TEST (LightingMaterialTest, TextureRowsAreThePixelsOwnSamples)
{
    struct Case { int textureWidth, textureHeight, w, h; bool tile; float scale, offsetX, offsetY; int first, count; bool withNeed, full; };
    const Case cases[] = { { 7, 5, 23, 9, false, 0.5f, 0.0f, 0.0f, 0, 23, false, true }, { 7, 5, 23, 9, false, 0.5f, 0.0f, 0.0f, 3, 18, true, false },
                           { 1, 4, 10, 6, false, 0.5f, 0.0f, 0.0f, 0, 10, false, true }, { 2, 1, 9, 5, false, 0.5f, 0.0f, 0.0f, 1, 7, true, true },
                           { 16, 8, 5, 3, false, 0.5f, 0.0f, 0.0f, 0, 5, false, true }, { 7, 5, 23, 9, true, 0.3f, -50.0f, 9.0f, 2, 21, true, false },
                           { 6, 3, 31, 7, true, 0.07f, 3.5f, -2.25f, 0, 31, false, true }, { 1, 1, 6, 4, true, 0.5f, 0.0f, 0.0f, 0, 6, false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "texture " << c.textureWidth << "x" << c.textureHeight << " tile " << c.tile
                                           << " first " << c.first << " count " << c.count << " full " << c.full);
        SxImageAlphaByte texture (c.textureWidth, c.textureHeight);
        for (int i = 0; i < c.textureWidth * c.textureHeight; ++i)
            texture.data[i] = (uint8_t) ((i * 89 + 17) & 0xff);
        SxHeightMap map (c.w, c.h);
        SxMaterial material;
        useTexture (material, texture, c.tile, c.scale, c.offsetX, c.offsetY);
        material.prepare (&map, c.full);

        // Whole runs of four unneeded columns as well as single ones.
        expectRowsAreThePixelsOwnSamples (material, c.first, c.count, c.w, c.h, c.withNeed,
                                          [] (int i, int y) { return (i / 4 + y) % 3 != 0 && (i + y) % 5 != 0; });
    }
}

TEST (LightingShadingTest, CopiesOwnTheirLightsAndFreeThem)
{
    int deaths = 0;
    {
        SxShading s;
        s.removeAllLights();
        auto* light = new CountedLight (deaths);
        light->selected = true;
        light->preparedColor[2] = 0.5f;
        s.addLight (light);
        s.caustic = 0.4f;
        s.illuminateAsTranslucent = true;
        s.depth = 2.0f;

        {
            SxShading copy (s);
            ASSERT_EQ (copy.lights.size(), 1);
            EXPECT_NE (copy.lights[0], s.lights[0]);
            EXPECT_FALSE (copy.lights[0]->selected);
            EXPECT_EQ (copy.lights[0]->preparedColor[2], 0.5f);
            EXPECT_EQ (copy.caustic, 0.4f);
            EXPECT_TRUE (copy.illuminateAsTranslucent);
            EXPECT_EQ (copy.depth, 2.0f);
        }
        EXPECT_EQ (deaths, 0); // the copy freed only its own light

        s.addLight (s.lights[0]); // a light the list holds already is not added twice
        EXPECT_EQ (s.lights.size(), 1);
        s.removeAllLights();
        EXPECT_EQ (deaths, 1);
        EXPECT_TRUE (s.lights.isEmpty());

        s.addLight (new CountedLight (deaths));
        s.addLight (new CountedLight (deaths));
    }
    EXPECT_EQ (deaths, 3); // the destructor frees what is left
}

TEST (LightingShadingTest, ARenderWorksOnASnapshotWhileThePanelEdits)
{
    SxShading layer; // the layer's own shading, edited by its panel
    layer.ambientLight = SxPixel (255, 40, 40, 40);
    layer.addLight (new SxLight (0.2f, 0.6f, SxPixel (200, 255, 128, 64)));

    SxShading snapshot (layer); // taken on the layer's thread for one render
    const SxImageRgbaBytes picture (64, 48);
    snapshot.prepareLights (picture, true);

    // Preparing the snapshot leaves the layer's settings and lights alone.
    EXPECT_EQ (layer.prepared.imageWidth, 0.0f);
    for (auto* light : layer.lights)
        for (float c : light->preparedColor)
            EXPECT_EQ (c, 0.0f);

    const float up[3] = { 0.0f, 0.0f, 1.0f };
    SxPixel before (255, 100, 100, 100);
    snapshot.lightColor (before, up);

    // The panel edits while the render runs: the snapshot lights as before.
    layer.lights[0]->lightStrength = 0.0f;
    layer.ambientLight = SxPixel (255, 0, 0, 0);
    layer.removeAllLights();
    ASSERT_EQ (snapshot.lights.size(), 2);
    SxPixel after (255, 100, 100, 100);
    snapshot.lightColor (after, up);
    EXPECT_EQ (after, before);
    EXPECT_NE (after, SxPixel (255, 100, 100, 100)); // the lights did light it
}

TEST (LightingShadingTest, PrepareLights)
{
    SxShading s;
    auto* point = new SxLight (0.25f, 0.0f, SxPixel (200, 100, 50, 25));
    point->lightType = 1;
    point->lightStrength = 0.8f;
    s.addLight (point);
    s.depth = 2.0f;
    s.ambientLight = SxPixel (51, 255, 0, 102);

    SxImageRgbaBytes picture (2048, 1000);
    s.prepareLights (picture, false);

    // The default light comes first and is the selected one.
    ASSERT_EQ (s.lights.size(), 2);
    const auto* dir = s.lights[0];
    EXPECT_TRUE (dir->selected);
    EXPECT_NEAR (dir->direction[0], -0.5f, 1e-5f);
    EXPECT_NEAR (dir->direction[1], -0.5f, 1e-5f);
    EXPECT_NEAR (dir->direction[2], 0.7071068f, 1e-5f);
    // Directional: everything boosted by strength / 0.75, so the intensity carries the strength twice.
    EXPECT_FLOAT_EQ (dir->preparedColor[0], 127.0f / 255.0f * 0.5f * (0.5f / 0.75f));
    EXPECT_FLOAT_EQ (dir->preparedColor[1], 0.5f / 0.75f);
    // Point light: intensity x 0.7, colour unchanged.
    EXPECT_FLOAT_EQ (point->preparedColor[0], 200.0f / 255.0f * 0.8f * 0.7f);
    EXPECT_FLOAT_EQ (point->preparedColor[1], 100.0f / 255.0f);
    EXPECT_FLOAT_EQ (point->preparedColor[3], 25.0f / 255.0f);

    EXPECT_FLOAT_EQ (s.prepared.ambient[0], 0.2f);
    EXPECT_FLOAT_EQ (s.prepared.ambient[1], 0.2f);
    EXPECT_FLOAT_EQ (s.prepared.ambient[2], 0.0f);
    EXPECT_FLOAT_EQ (s.prepared.ambient[3], 0.4f * 0.2f);

    EXPECT_EQ (s.prepared.exposure, 1.0f);
    EXPECT_EQ (s.prepared.resolutionScale, 2.0f);
    EXPECT_EQ (s.prepared.normalZ, 0.2f / 2.0f / 2.0f);
    EXPECT_EQ (s.prepared.imageWidth, 2048.0f);
    EXPECT_EQ (s.prepared.imageHeight, 1000.0f);

    // The shading's lower modifier is added unscaled.
    SxShading t;
    ASSERT_EQ (t.lights.size(), 1);
    t.lights[0]->elevationLowerModifier = 0.5f;
    t.lights[0]->elevationUpperModifier = 1.0f;
    t.lights[0]->elevation = 0.0f;
    t.prepareLights (picture, false);
    EXPECT_NEAR (t.lights[0]->direction[2], std::sin (0.5f), 1e-6f);
}

TEST (LightingShadingTest, ExposureKeepsFlatGrey)
{
    // Default shading, flat grey 64 under ambient and the default light: the
    // lit grey is 62 (0.12549 ambient + 0.11831 diffuse), so the gain is 64 / 62.
    SxShading s;
    SxImageRgbaBytes picture (16, 16);
    s.prepareLights (picture, true);
    EXPECT_FLOAT_EQ (s.prepared.exposure, 64.0f / 62.0f);

    SxPixel grey (255, 64, 64, 64);
    s.lightColor (grey, kUp);
    EXPECT_EQ (grey, SxPixel (255, 62, 62, 62));

    // Nothing lit: the average is 0 and the gain stays finite.
    SxShading dark;
    dark.ambientLight = SxPixel (255, 0, 0, 0);
    dark.removeAllLights();
    dark.prepareLights (picture, true);
    EXPECT_EQ (dark.prepared.exposure, 1.0f);
}

TEST (LightingShadingTest, LightColorWithoutLightsIsTheAmbientLight)
{
    SxShading s;
    s.removeAllLights();
    s.ambientLight = SxPixel (255, 255, 128, 0);
    SxImageRgbaBytes picture (4, 4);
    s.prepareLights (picture, false);

    SxPixel p (100, 200, 200, 200);
    s.lightColor (p, kUp);
    // Colour times the premultiplied ambient; alpha a x ambient a + a.
    EXPECT_EQ (p.r, 200);
    EXPECT_EQ (p.g, (uint8_t) (int) (200.0f / 255.0f * (128.0f / 255.0f) * 255.0f));
    EXPECT_EQ (p.b, 0);
    EXPECT_EQ (p.a, 200);
}

TEST (LightingShadingTest, ShadePixelLightsOnlyWhatFacesTheLight)
{
    SxShading s;
    SxImageRgbaBytes picture (64, 64);
    SxMaterial m;
    m.prepare (nullptr, true);
    s.prepareLights (picture, false);

    SxShading ambientOnly (s);
    ambientOnly.removeAllLights();
    ambientOnly.prepareLights (picture, false);

    const SxPixel grey (255, 100, 100, 100);
    const float towards[3] = { -0.5f, -0.5f, 0.70710678f };
    const float away[3] = { 0.70710678f, 0.70710678f, 0.0f }; // d < 0

    SxPixel lit = grey, dark = grey, ambient = grey;
    s.shadePixel (nullptr, lit, towards, m, 1.0f, 0.0f, 5.0f, 5.0f);
    s.shadePixel (nullptr, dark, away, m, 1.0f, 0.0f, 5.0f, 5.0f);
    ambientOnly.shadePixel (nullptr, ambient, away, m, 1.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_GT (lit.r, dark.r);
    EXPECT_EQ (dark, ambient); // turned away: neither diffuse nor specular
    EXPECT_EQ (lit.a, 255);

    // A caustic can still light the turned-away pixel when the normal
    // mirrored in y faces the light.
    s.caustic = 1.0f;
    const float mirrored[3] = { -0.5f, 0.5f, 0.70710678f }; // d = 0, d' = 1
    SxPixel withCaustic = grey, without = grey;
    s.shadePixel (nullptr, withCaustic, mirrored, m, 1.0f, 0.0f, 5.0f, 5.0f);
    s.caustic = 0.0f;
    s.shadePixel (nullptr, without, mirrored, m, 1.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_GT (withCaustic.r, without.r);

    // The mix factor blends the passed pixel toward the result.
    SxPixel none = grey;
    s.shadePixel (nullptr, none, towards, m, 0.0f, 0.0f, 5.0f, 5.0f);
    EXPECT_EQ (none, grey);
    SxPixel half = grey;
    s.shadePixel (nullptr, half, towards, m, 0.5f, 0.0f, 5.0f, 5.0f);
    EXPECT_EQ (half.r, (uint8_t) (int) (lit.r * 0.5f + grey.r * 0.5f));
}

TEST (LightingShadingTest, PointLightReach)
{
    SxShading s;
    s.removeAllLights();
    s.ambientLight = SxPixel (0, 0, 0, 0);
    auto* light = new SxLight (0.0f, 1.0f, SxPixel (255, 255, 255, 255)); // elevation 1: the middle
    light->lightType = 1;
    light->lightStrength = 1.0f;
    light->featherDistance = 0.25f; // radius 0.25 x 200 = 50
    s.addLight (light);
    SxImageRgbaBytes picture (200, 100);
    s.prepareLights (picture, false);
    SxMaterial m;
    m.prepare (nullptr, true);

    auto shadeAt = [&] (float x, float y) {
        SxPixel p (255, 0, 0, 0);
        s.shadePixel (nullptr, p, kUp, m, 1.0f, 0.0f, x, y);
        return p;
    };
    const SxPixel centre = shadeAt (100.0f, 50.0f);
    EXPECT_EQ (centre, shadeAt (100.0f + 25.0f, 50.0f)); // within half the radius: full
    EXPECT_EQ (centre, shadeAt (100.0f, 50.0f - 24.0f));
    const SxPixel between = shadeAt (100.0f + 37.5f, 50.0f);
    EXPECT_LT (between.r, centre.r);
    EXPECT_GT (between.r, 0);
    EXPECT_EQ (shadeAt (100.0f + 51.0f, 50.0f), SxPixel (255, 0, 0, 0)); // beyond the radius: nothing
    EXPECT_GT (centre.r, 0);

    // Moving the light after preparing is still seen.
    light->elevation = 0.0f; // now on the circle sqrt(2) half-sizes out, to the right
    EXPECT_EQ (shadeAt (100.0f, 50.0f), SxPixel (255, 0, 0, 0));
}

TEST (LightingShadingTest, FixedColourReplacesThePicture)
{
    SxShading s;
    s.useFixedColor = true;
    s.fixedColor = SxPixel (255, 10, 200, 30);
    SxImageRgbaBytes target (8, 8);
    fill (target, SxPixel (255, 250, 0, 250));
    SxHeightMap map (8, 8);
    SxMaterial m;
    m.prepare (&map, true);
    s.prepareLights (target, true);
    s.illuminate (&target, target, nullptr, map, m, 1.0f, nullptr);

    SxImageRgbaBytes other (8, 8);
    fill (other, SxPixel (255, 0, 0, 0));
    s.illuminate (&other, other, nullptr, map, m, 1.0f, nullptr);
    EXPECT_TRUE (samePixels (target, other)); // whatever the picture held
    EXPECT_GT (target.data[0].g, target.data[0].r);
}

//==============================================================================
TEST (LightingBandsTest, BandTable)
{
    struct Case
    {
        int cpus, height;
        std::vector<SxRowBand> bands;
    };
    const Case cases[] = {
        { 4, 100, { { 0, 24 }, { 25, 48 }, { 49, 72 }, { 73, 99 } } },
        { 3, 100, { { 0, 24 }, { 25, 48 }, { 49, 72 }, { 73, 99 } } },
        { 5, 100, { { 0, 19 }, { 20, 39 }, { 40, 59 }, { 60, 79 }, { 80, 99 } } },
        { 8, 100, { { 0, 11 }, { 12, 24 }, { 25, 36 }, { 37, 49 }, { 50, 61 }, { 62, 74 }, { 75, 86 }, { 87, 99 } } },
        { 6, 3, { { 0, -1 }, { 0, 0 }, { 0, -1 }, { 1, 1 }, { 1, 0 }, { 2, 2 } } },
        { 4, 4, { { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 3 } } },
        { 4, 3, { { 0, -1 }, { 0, -1 }, { 0, -1 }, { 0, 2 } } },
        { 4, 1, { { 0, -1 }, { 0, -1 }, { 0, -1 }, { 0, 0 } } },
        { 4, 7, { { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 6 } } },
        { 2, 5, { { 0, 1 }, { 2, 4 } } },
        { 2, 1, { { 0, -1 }, { 0, 0 } } },
        { 1, 5, { { 0, 4 } } },
        { 0, 5, { { 0, 4 } } },
    };
    for (const auto& c : cases)
    {
        const auto bands = computeRowBands (c.cpus, c.height);
        ASSERT_EQ (bands.size(), c.bands.size()) << c.cpus << " cpus, h " << c.height;
        std::vector<int> covered ((size_t) c.height, 0);
        for (size_t i = 0; i < bands.size(); ++i)
        {
            EXPECT_EQ (bands[i].isEmpty(), c.bands[i].isEmpty()) << c.cpus << " cpus, h " << c.height << " band " << i;
            if (! c.bands[i].isEmpty()) // an empty band may sit anywhere
            {
                EXPECT_EQ (bands[i], c.bands[i]) << c.cpus << " cpus, h " << c.height << " band " << i;
            }
            for (int y = bands[i].top; y <= bands[i].bottom; ++y)
            {
                ASSERT_GE (y, 0);
                ASSERT_LT (y, c.height);
                ++covered[(size_t) y];
            }
        }
        for (int n : covered)
            EXPECT_EQ (n, 1); // every row exactly once
    }
    EXPECT_EQ (computeRowBands (4, 0).back().isEmpty(), true);
}

TEST (LightingBandsTest, RunnerJoinsEveryWorkerAndCoversEveryRow)
{
    for (int cpus : { 1, 2, 3, 4, 8 })
    {
        ScopedCpuCount count (cpus);
        std::vector<std::atomic<int>> rows (37);
        // The bands run on other threads (whole bands: one call each) in the
        // first call are counted.
        std::atomic<int> threadsMade { 0 };
        bool counting = true;
        const auto caller = std::this_thread::get_id();
        auto runRows = [&] (int top, int bottom) {
            if (counting && std::this_thread::get_id() != caller)
                ++threadsMade;
            for (int y = top; y <= bottom; ++y)
                ++rows[(size_t) y];
        };
        runInRowBands (5, 37, runRows);
        for (auto& n : rows)
            EXPECT_EQ (n.load(), 1) << cpus;
        counting = false;
        SxRowBandOptions ownWorkers;
        ownWorkers.reuseThreads = false;
        runInRowBands (5, 37, runRows, ownWorkers);
        for (auto& n : rows)
            EXPECT_EQ (n.load(), 2) << cpus;
        // A worker per band but the caller's: four bands from three
        // processors, one per processor from five.
        EXPECT_EQ (threadsMade.load(), cpus >= 5 ? cpus - 1 : (cpus >= 3 ? 3 : (cpus == 2 ? 1 : 0)));
    }
}

TEST (LightingBandsTest, TallPicturesGoOutInPiecesThatCoverEveryRowOnce)
{
    // Tall pictures are handed out in pieces to whichever thread is free:
    // every row still runs exactly once, on no more threads than bands, and
    // a band that runs banded work itself (the kept threads taken) still
    // covers its rows.
    struct Case
    {
        int cpus, height;
    };
    for (const Case c : { Case { 2, 300 }, Case { 4, 1000 }, Case { 4, 4001 }, Case { 8, 777 }, Case { 3, 129 } })
    {
        ScopedCpuCount count (c.cpus);
        std::vector<std::atomic<int>> rows ((size_t) c.height);
        std::mutex lock;
        std::set<std::thread::id> threads;
        const bool done = runInRowBands (3, c.height, [&] (int top, int bottom) {
            {
                const std::lock_guard<std::mutex> l (lock);
                threads.insert (std::this_thread::get_id());
            }
            ASSERT_LE (top, bottom);
            for (int y = top; y <= bottom; ++y)
                ++rows[(size_t) y];
            // Banded work inside a piece: its rows are covered too.
            std::atomic<int> inner { 0 };
            runInRowBands (2, 200, [&] (int t, int b) { inner += b - t + 1; });
            ASSERT_EQ (inner.load(), 200);
        });
        EXPECT_TRUE (done);
        for (auto& n : rows)
            ASSERT_EQ (n.load(), 1) << c.cpus << " " << c.height;
        EXPECT_LE (threads.size(), computeRowBands (c.cpus, c.height).size());

        // The pieces with their index, on workers of the call's own: each
        // piece runs once, as the piece it is told it is.
        const auto pieces = computeRowPieces (c.cpus, c.height);
        ASSERT_FALSE (pieces.empty());
        EXPECT_EQ (pieces.front().top, 0);
        EXPECT_EQ (pieces.back().bottom, c.height - 1);
        std::vector<std::atomic<int>> runs (pieces.size());
        SxRowBandOptions ownWorkers;
        ownWorkers.reuseThreads = false;
        EXPECT_TRUE (runRowPieces (pieces, [&] (size_t index, int top, int bottom) {
            ASSERT_LT (index, pieces.size());
            EXPECT_EQ (pieces[index], (SxRowBand { top, bottom }));
            for (int y = top; y <= bottom; ++y)
                ++rows[(size_t) y];
            ++runs[index];
        }, ownWorkers));
        for (auto& n : rows)
            ASSERT_EQ (n.load(), 2) << c.cpus << " " << c.height;
        for (auto& n : runs)
            EXPECT_EQ (n.load(), 1);
    }
}

TEST (LightingBandsTest, ACancelledPieceStopsThePiecesAfterIt)
{
    ScopedCpuCount count (4);
    // The check says yes once a second piece has begun. Said that way it
    // holds however the threads are scheduled: a flag set after the count
    // could come late, when a slow thread had let the others run every piece.
    std::atomic<int> calls { 0 }, callsAfterCancel { 0 };
    const SxCancelCheck cancel = [&] { return calls.load() >= 2; };
    SxRowBandOptions options;
    options.cancel = &cancel;
    const bool done = runInRowBands (3, 4000, [&] (int, int) {
        if (++calls > 2)
            ++callsAfterCancel;
    }, options);
    EXPECT_FALSE (done);
    // Only the pieces the other three threads had already checked may
    // start after the second; of the 16 no more run.
    EXPECT_LE (callsAfterCancel.load(), 3);
    EXPECT_LE (calls.load(), 5);
}

TEST (LightingBandsTest, IlluminateWorkersAreNamedAfterTheirClass)
{
    // The workers the runner starts carry the name the operation gives them
    // (the lighting's: "Illuminate3DThread").
    ScopedCpuCount count (2);
    SxRowBandOptions options;
    options.reuseThreads = false;
    options.name = "Illuminate3DThread";
    juce::String name;
    runInRowBands (
        4, 4,
        [&] (int, int) {
            if (auto* thread = juce::Thread::getCurrentThread())
                name = thread->getThreadName();
        },
        options);
    EXPECT_EQ (name, "Illuminate3DThread");
}

TEST (LightingBandsTest, AWaitLimitNeverLeavesAWorkerRunning)
{
    ScopedCpuCount count (4);
    std::atomic<int> finished { 0 };
    const auto caller = std::this_thread::get_id();
    SxRowBandOptions ownWorkers;
    ownWorkers.reuseThreads = false;
    runInRowBands (
        4, 40,
        [&] (int, int) {
            if (std::this_thread::get_id() == caller)
                return;
            juce::Thread::sleep (30); // slow bands: each must still be joined
            ++finished;
        },
        ownWorkers);
    EXPECT_EQ (finished.load(), 3); // every worker ran to its end before the call returned
}

//==============================================================================
TEST (LightingIlluminateTest, BitIdenticalForEveryBandSplitAndRun)
{
    const int w = 67, h = 53;
    SxImageRgbaBytes source (w, h);
    SxHeightMap map (w, h);
    makeScene (source, map);

    SxImageAlphaByte texture (16, 16);
    for (int i = 0; i < 256; ++i)
        texture.data[i] = (uint8_t) ((i * 37) & 0xff);
    SxImageAlphaByte mask (w, h);
    for (int i = 0; i < w * h; ++i)
        mask.data[i] = (uint8_t) (i % 7 == 0 ? 0 : (i * 13) & 0xff);

    SxShading shading;
    shading.caustic = 0.3f;
    auto* second = new SxLight (0.1f, 0.3f, SxPixel (200, 255, 120, 40));
    auto* point = new SxLight (0.6f, 0.4f, SxPixel (180, 40, 90, 255));
    point->lightType = 1;
    shading.addLight (second);
    shading.addLight (point);

    SxMaterial material;
    material.heightTexture = &texture;
    material.tileTexture = true;
    material.warp = 0.2f;
    material.refraction = 0.8f; // reads the base at rows that other bands write
    material.prepare (&map, false);

    auto render = [&] (int cpus) {
        ScopedCpuCount count (cpus);
        SxImageRgbaBytes target (source);
        shading.prepareLights (target, true);
        shading.illuminate (&target, target, &mask, map, material, 1.0f, nullptr);
        return target;
    };

    const auto reference = render (1);
    EXPECT_FALSE (samePixels (reference, source)); // it did light something
    for (int cpus : { 1, 2, 3, 4, 8 })
        EXPECT_TRUE (samePixels (render (cpus), reference)) << cpus << " processors";

    // Any split of the rows gives the same picture too: three bands one
    // after the other, and eleven uneven bands (more than the largest
    // processor count above) all at once, each reading the unlit picture.
    const SxImageRgbaBytes unlit (source);
    SxImageRgbaBytes threeBands (source);
    shading.prepareLights (threeBands, true);
    for (const auto& band : { SxFloatRect (0, 0, (float) (w - 1), 10), SxFloatRect (0, 11, (float) (w - 1), 11),
                              SxFloatRect (0, 12, (float) (w - 1), (float) (h - 1)) })
        shading.illuminateRows (&unlit, threeBands, &mask, map, material, 1.0f, band);
    EXPECT_TRUE (samePixels (threeBands, reference));

    const std::vector<SxRowBand> elevenBands = { { 0, 0 }, { 1, 7 }, { 8, 8 }, { 9, 15 }, { 16, 16 }, { 17, 29 },
                                                 { 30, 31 }, { 32, 40 }, { 41, 41 }, { 42, 50 }, { 51, 52 } };
    SxImageRgbaBytes concurrent (source);
    shading.prepareLights (concurrent, true);
    SxRowBandOptions steps;
    steps.rowsPerStep = 3;
    EXPECT_TRUE (runRowBands (
        elevenBands,
        [&] (int top, int bottom) {
            shading.illuminateRows (&unlit, concurrent, &mask, map, material, 1.0f, rowsRect (w, top, bottom));
        },
        steps));
    EXPECT_TRUE (samePixels (concurrent, reference));
}

TEST (LightingIlluminateTest, AnAreaIsLitAsTheWholePictureLightsIt)
{
    // Inside the area every pixel is the whole-picture result, outside it
    // every pixel is untouched, for any band split. The texture is read at
    // columns that start inside the picture, and the refraction reads the
    // unlit picture beyond the area's edges.
    const int w = 41, h = 29;
    SxImageRgbaBytes source (w, h);
    SxHeightMap map (w, h);
    makeScene (source, map);
    SxImageAlphaByte texture (16, 16);
    for (int i = 0; i < 256; ++i)
        texture.data[i] = (uint8_t) ((i * 53) & 0xff);

    SxShading shading;
    SxMaterial material;
    material.heightTexture = &texture;
    material.textureDepth = 2.0f;
    material.warp = 0.3f;
    material.refraction = 0.5f;
    material.prepare (&map, true);
    shading.prepareLights (source, true);

    SxImageRgbaBytes whole (source);
    shading.illuminate (&whole, whole, nullptr, map, material, 1.0f, nullptr);
    ASSERT_FALSE (samePixels (whole, source));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        SxFloatRect area;
        int x0, y0, x1, y1; // the pixels lit (none when x1 < x0)
    };
    const Case cases[] = {
        { "inside, fractional edges truncated", { 5.7f, 3.2f, 20.9f, 17.5f }, 5, 3, 20, 17 },
        { "the whole picture", { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }, 0, 0, w - 1, h - 1 },
        { "over every edge", { -9.0f, -4.0f, 1.0e9f, 1.0e9f }, 0, 0, w - 1, h - 1 },
        { "one row at the bottom", { 10.0f, (float) (h - 1), 12.0f, (float) (h + 3) }, 10, h - 1, 12, h - 1 },
        { "one column at the left", { -1.0f, 4.0f, 0.5f, 6.0f }, 0, 4, 0, 6 },
        { "wholly outside", { (float) w, 2.0f, (float) w + 5.0f, 8.0f }, 0, 0, -1, -1 },
        { "above the picture", { 2.0f, -8.0f, 9.0f, -1.0f }, 0, 0, -1, -1 },
        { "turned inside out", { 20.0f, 3.0f, 10.0f, 8.0f }, 0, 0, -1, -1 },
        { "not a number", { nan, 3.0f, 10.0f, 8.0f }, 0, 0, -1, -1 },
    };
    for (const auto& c : cases)
        for (int cpus : { 1, 4 })
        {
            SCOPED_TRACE (std::string (c.name) + ", " + std::to_string (cpus) + " processors");
            ScopedCpuCount count (cpus);
            SxImageRgbaBytes target (source);
            EXPECT_TRUE (shading.illuminateArea (&target, target, nullptr, map, material, 1.0f, c.area));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const bool lit = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                    ASSERT_EQ (target.getRow (y)[x], (lit ? whole : source).getRow (y)[x]) << x << ", " << y;
                }
        }
}

TEST (LightingIlluminateTest, MaskOpacityAndAlpha)
{
    const int w = 12, h = 9;
    LitScene scene (w, h);
    auto& [source, map, shading, material] = scene;

    // A mask of zeros changes nothing.
    SxImageAlphaByte zeros (w, h);
    SxImageRgbaBytes untouched (source);
    shading.illuminate (&untouched, untouched, &zeros, map, material, 1.0f, nullptr);
    EXPECT_TRUE (samePixels (untouched, source));

    // Mask 128 with opacity 1 equals no mask with opacity 128 / 255.
    SxImageAlphaByte halves (w, h);
    std::fill (halves.data, halves.data + w * h, (uint8_t) 128);
    SxImageRgbaBytes masked (source), faded (source), full (source);
    shading.illuminate (&masked, masked, &halves, map, material, 1.0f, nullptr);
    shading.illuminate (&faded, faded, nullptr, map, material, 128.0f / 255.0f, nullptr);
    shading.illuminate (&full, full, nullptr, map, material, 1.0f, nullptr);
    EXPECT_TRUE (samePixels (masked, faded));
    EXPECT_FALSE (samePixels (masked, full));

    // Opaque or not, the alpha stays unless the shading is translucent.
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ (full.data[i].a, source.data[i].a);

    SxImageRgbaBytes clear (w, h); // transparent black
    shading.illuminateAsTranslucent = true;
    shading.lights[0]->lightStrength = 3.0f;
    shading.prepareLights (clear, true);
    shading.illuminate (&clear, clear, nullptr, map, material, 1.0f, nullptr);
    int gained = 0;
    for (int i = 0; i < w * h; ++i)
        gained += clear.data[i].a > 0 ? 1 : 0;
    EXPECT_GT (gained, w * h / 2);
}

TEST (LightingIlluminateTest, RectangleIsClippedForTheCaller)
{
    const int w = 10, h = 8;
    LitScene scene (w, h);
    auto& [source, map, shading, material] = scene;

    SxImageRgbaBytes whole (source);
    shading.illuminate (&whole, whole, nullptr, map, material, 1.0f, nullptr);

    struct Case
    {
        SxFloatRect in, clipped;
    };
    const Case cases[] = {
        { { -5.0f, 2.0f, 4.0f, 20.0f }, { 0.0f, 2.0f, 4.0f, 7.0f } },
        { { 3.5f, -1.0f, 30.0f, 3.9f }, { 3.5f, 0.0f, 9.0f, 3.9f } },
        { { 20.0f, 20.0f, 30.0f, 30.0f }, { 9.0f, 7.0f, 9.0f, 7.0f } }, // outside: the nearest corner
        { { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 9.0f, 7.0f } },     // empty: the whole picture
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes target (source);
        SxFloatRect r = c.in;
        shading.illuminate (&target, target, nullptr, map, material, 1.0f, &r);
        EXPECT_EQ (r.left, c.clipped.left);
        EXPECT_EQ (r.top, c.clipped.top);
        EXPECT_EQ (r.right, c.clipped.right);
        EXPECT_EQ (r.bottom, c.clipped.bottom);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool inside = x >= (int) r.left && x <= (int) r.right && y >= (int) r.top && y <= (int) r.bottom;
                const auto& expected = inside ? whole.data[y * w + x] : source.data[y * w + x];
                EXPECT_EQ (target.data[y * w + x], expected) << x << ", " << y;
            }
    }
}

TEST (LightingIlluminateTest, EdgesUseTheirOwnHeights)
{
    // A ramp rising to the right: inside, neighbours two apart differ by 2;
    // on the first and last column the missing neighbour is the pixel itself.
    const int w = 5, h = 3;
    SxHeightMap map (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            map.setValue (x, y, 40.0f * (float) x);
    SxImageRgbaBytes target (w, h);
    fill (target, SxPixel (255, 128, 128, 128));
    const SxImageRgbaBytes source (target);

    SxShading shading;
    SxMaterial material;
    material.prepare (&map, true);
    shading.prepareLights (target, true);
    shading.illuminate (&target, target, nullptr, map, material, 1.0f, nullptr);

    auto expectedFor = [&] (float dx) {
        const float z = shading.prepared.normalZ * 0.5f;
        const float inverse = 1.0f / std::sqrt (dx * dx + z * z);
        const float n[3] = { dx * inverse, 0.0f, z * inverse };
        SxPixel p = source.data[0];
        shading.shadePixel (&source, p, n, material, 1.0f, 0.0f, 0.0f, 0.0f);
        return p;
    };
    for (int y = 0; y < h; ++y)
    {
        EXPECT_EQ (target.data[y * w + 0], expectedFor (0.0f - 40.0f)) << y;
        EXPECT_EQ (target.data[y * w + 2], expectedFor (40.0f - 120.0f)) << y;
        EXPECT_EQ (target.data[y * w + 4], expectedFor (120.0f - 160.0f)) << y;
    }
    EXPECT_NE (target.data[0], target.data[2]);
}

TEST (LightingIlluminateTest, OddInputNeverFails)
{
    SxShading shading;
    SxMaterial material;
    SxImageRgbaBytes empty;
    SxHeightMap noMap;
    material.prepare (&noMap, true);
    shading.prepareLights (empty, true);
    shading.illuminate (&empty, empty, nullptr, noMap, material, 1.0f, nullptr);
    EXPECT_EQ (empty.data, nullptr);

    // A map and a mask of the wrong size: the map is read clamped, as if its
    // last row and column went on, and the mask is ignored.
    const int w = 9, h = 6;
    SxImageRgbaBytes grey (w, h);
    fill (grey, SxPixel (255, 90, 90, 90));
    SxHeightMap small (3, 2), stretched (w, h);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            small.setValue (x, y, (float) (x * 7 + y * 19) * 0.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            stretched.setValue (x, y, small.getValue (std::min (x, 2), std::min (y, 1)));
    SxImageAlphaByte wrongMask (2, 2);
    shading.prepareLights (grey, true);
    SxImageRgbaBytes odd (grey), expected (grey);
    shading.illuminate (&odd, odd, &wrongMask, small, material, 1.0f, nullptr);
    shading.illuminate (&expected, expected, nullptr, stretched, material, 1.0f, nullptr);
    EXPECT_TRUE (samePixels (odd, expected));
    EXPECT_FALSE (samePixels (odd, grey)) << "the reliefs were lit";

    // A depth of 0 leaves the normal without a finite value: every pixel is
    // lit as if it faced straight up.
    shading.depth = 0.0f;
    shading.prepareLights (grey, true);
    SxImageRgbaBytes flat (grey);
    shading.illuminate (&flat, flat, &wrongMask, small, material, 1.0f, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            SxPixel up = grey.data[y * w + x];
            shading.shadePixel (&grey, up, kUp, material, 1.0f, small.getValue (std::min (x, 2), std::min (y, 1)),
                                (float) x, (float) y);
            EXPECT_EQ (flat.data[y * w + x], up) << x << "," << y;
        }

    // No base picture, and a rectangle beyond the target: the rectangle is
    // clipped for the caller and the pixels are lit as with the target as base.
    SxImageRgbaBytes withoutBase (grey), withBase (grey);
    SxFloatRect r (-100.0f, -100.0f, 100.0f, 100.0f);
    shading.illuminate (nullptr, withoutBase, nullptr, small, material, 1.0f, &r);
    EXPECT_EQ (r, SxFloatRect (0.0f, 0.0f, (float) (w - 1), (float) (h - 1)));
    SxFloatRect all (0.0f, 0.0f, (float) (w - 1), (float) (h - 1));
    shading.illuminate (&withBase, withBase, nullptr, small, material, 1.0f, &all);
    EXPECT_TRUE (samePixels (withoutBase, withBase));
}

//==============================================================================
TEST (LightingGrayShadingTest, FlatFacingAwayAndClipping)
{
    SxShading shading;
    SxImageRgbaBytes picture (8, 8);
    shading.prepareLights (picture, true);
    SxMaterial material;
    material.prepare (nullptr, true);

    // No map: one flat grey from the default light (d = 0.7071).
    SxImageAlphaByte out (8, 8);
    std::fill (out.data, out.data + 64, (uint8_t) 7);
    SxFloatRect r (2.0f, 1.0f, 100.0f, 3.0f);
    shading.renderGrayShading (out, nullptr, material, r);
    EXPECT_EQ (r.right, 7.0f);
    const float d = 0.70710678f;
    const float v = d * 0.5f + 0.125f + std::pow (d, 6.25f) * 1.5f * 0.15f * 2.0f * 0.5f;
    const int flat = (int) (v * shading.prepared.exposure * 255.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && y >= 1 && y <= 3;
            EXPECT_NEAR (out.data[y * 8 + x], inside ? flat : 7, inside ? 1 : 0) << x << ", " << y;
        }

    // A steep slope turned away from the light (rising toward the light's side) gives 0.
    SxHeightMap map (8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            map.setValue (x, y, -100.0f * (float) (x + y));
    SxFloatRect all;
    shading.renderGrayShading (out, &map, material, all);
    EXPECT_EQ (out.data[3 * 8 + 3], 0);
    // A slope facing the light is brighter than flat.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            map.setValue (x, y, 5.0f * (float) (x + y));
    shading.renderGrayShading (out, &map, material, all);
    EXPECT_GT (out.data[3 * 8 + 3], flat);
}

TEST (LightingDisplaceTest, MovesAwayFromTheCentreWithinTheMap)
{
    SxHeightMap map (10, 10);
    std::fill (map.data, map.data + 100, 1.0f);

    struct Case
    {
        SxFloatPoint in;
        float amount;
        SxFloatPoint out;
    };
    const Case cases[] = {
        { { 5.0f, 5.0f }, 1.0f, { 5.0f, 5.0f } },                  // the centre stays
        { { 7.0f, 5.0f }, 0.1f, { 7.0f - 0.4f * 2.75f * 0.1f, 5.0f } },
        { { 9.5f, 5.0f }, -1.0f, { 9.0f, 5.0f } },                 // pushed beyond: the last column
        { { 0.0f, 0.0f }, 1.0f, { 2.75f, 2.75f } },
        { { -3.0f, -3.0f }, 0.0f, { 0.0f, 0.0f } },                // negative: 0
        { { 9.5f, 9.5f }, 0.0f, { 9.5f, 9.5f } },                  // from w - 1 up to w: left alone
    };
    for (const auto& c : cases)
    {
        SxFloatPoint p = c.in;
        displacePointFromMapCentre (p, map, c.amount);
        EXPECT_NEAR (p.x, c.out.x, 1e-5f) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR (p.y, c.out.y, 1e-5f) << c.in.x << ", " << c.in.y;
    }
}

//==============================================================================
TEST (LightingPowerTest, CloseToThePowerAndExactWhereItMatters)
{
    for (float y : { 6.25f, 2.346f * 2.346f, 1.0f, 0.5f, 81.0f, 2.0f })
        for (float x = 0.001f; x <= 4.0f; x *= 1.37f)
        {
            const double exact = std::pow ((double) x, (double) y);
            if (exact < 1e-30 || exact > 1e30)
                continue;
            EXPECT_NEAR (shadingPower (x, y) / exact, 1.0, 1e-5) << x << " ^ " << y;
        }
    EXPECT_EQ (shadingPower (0.0f, 6.25f), 0.0f);
    EXPECT_EQ (shadingPower (-1.0f, 6.25f), 0.0f);
    EXPECT_EQ (shadingPower (0.0f, 0.0f), 1.0f);
    EXPECT_EQ (shadingPower (0.7f, 0.0f), 1.0f);
    EXPECT_NEAR (shadingPower (1.0f, 6.25f), 1.0f, 1e-6f);
    EXPECT_TRUE (std::isfinite (shadingPower (std::numeric_limits<float>::infinity(), 6.25f)));
    EXPECT_TRUE (std::isfinite (shadingPower (1.0f, std::numeric_limits<float>::infinity())));
}

TEST (LightingPowerTest, EveryLaneCountGivesTheSameBits)
{
    std::vector<float> x;
    for (float v = 1.0e-6f; v < 3.0f; v *= 1.0173f)
        x.push_back (v);
    for (float v : { 0.0f, -0.0f, -1.0f, 1.0f, 1.0e-39f, 0.5f, 0.70710678f, 0.9999999f })
        x.push_back (v);
    while (x.size() % 8 != 7) // a four-lane step and single values at the end
        x.push_back (0.25f);
    for (float y : { 6.25f, 2.346f * 2.346f, 0.0f, 81.0f, 1.0e-3f })
    {
        std::vector<float> out (x.size());
        shadingPowerArray (x.data(), out.data(), (int) x.size(), y);
        int differing = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float one = shadingPower (x[i], y);
            differing += std::memcmp (&one, &out[i], sizeof (float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ (differing, 0) << "y = " << y;
    }
}

// Every pixel of illuminate equals shadePixel on the pixel with the normal
// taken from the neighbouring heights, whichever inner path lit it.
TEST (LightingIlluminateTest, EveryPixelIsTheOnePixelShading)
{
    struct Case
    {
        const char* name;
        int lights;
        float caustic;
        int mask; // 0 none, 1 dense, 2 sparse (long runs of 0, lone pixels), 3 mostly full (runs of 255)
        bool fixedColour, translucent;
        float opacity;
        bool texture, tiled = false;
        float warp = 0.0f;
        bool everyByte = false; // every value 0 to 255 in each channel and in the mask
    };
    const Case cases[] = {
        { "one light", 1, 0.0f, 0, false, false, 1.0f, false },
        { "three lights, caustic", 3, 0.7f, 0, false, false, 1.0f, false },
        { "mask and opacity", 2, 0.0f, 1, false, false, 0.6f, false },
        { "fixed colour", 1, 0.2f, 1, true, false, 1.0f, false },
        { "translucent", 3, 0.0f, 0, false, true, 1.0f, true },
        { "no lights", 0, 0.0f, 1, false, false, 1.0f, false },
        // The texture's heights are needed only around the lit pixels.
        { "texture under a dense mask", 2, 0.0f, 1, false, false, 1.0f, true, true },
        { "tiled texture under a sparse mask", 2, 0.3f, 2, false, false, 1.0f, true, true },
        { "stretched texture under a sparse mask", 1, 0.0f, 2, true, false, 0.8f, true, false },
        { "warped texture under a sparse mask", 2, 0.0f, 2, false, false, 1.0f, true, true, 0.4f },
        { "warped texture, no mask", 1, 0.0f, 0, false, true, 1.0f, true, false, 0.7f },
        // Steps that mix wholly to the result next to steps that do not.
        { "mostly full mask", 1, 0.0f, 3, false, false, 1.0f, false },
        { "translucent under a mostly full mask", 2, 0.4f, 3, false, true, 1.0f, false },
        { "translucent under a mask, with opacity", 1, 0.0f, 1, false, true, 0.7f, false },
        { "every byte value", 1, 0.0f, 4, false, false, 1.0f, false, false, 0.0f, true },
        { "every byte value, translucent", 2, 0.3f, 4, false, true, 1.0f, false, false, 0.0f, true },
    };
    // 38 columns: eight-pixel steps from column 1, then a four-pixel step,
    // then single pixels, whichever the processor offers.
    const int w = 38, h = 11;
    SxImageRgbaBytes source (w, h);
    SxHeightMap map (w, h);
    makeScene (source, map);
    SxImageAlphaByte mask (w, h), sparse (w, h), full (w, h), everyValue (w, h);
    SxImageRgbaBytes everyColour (w, h);
    for (int i = 0; i < w * h; ++i)
    {
        mask.data[i] = (uint8_t) (i % 5 == 0 ? 0 : (i * 29) & 0xff);
        full.data[i] = (uint8_t) (i % 29 == 0 ? 0 : (i % 13 == 0 ? 140 : 255));
        everyValue.data[i] = (uint8_t) ((i * 97 + 5) & 0xff);
        everyColour.data[i] = SxPixel ((uint8_t) ((i * 201 + 11) & 0xff), (uint8_t) ((i * 73) & 0xff),
                                       (uint8_t) ((i * 151 + 7) & 0xff), (uint8_t) ((i * 29 + 3) & 0xff));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 3 + y * 5) % 23 == 0 || (y == 5 && x >= 10 && x <= 13) || (x == w - 1 && y == h - 1))
                sparse.data[y * w + x] = (uint8_t) (60 + x * 5);
    SxImageAlphaByte texture (8, 8);
    for (int i = 0; i < 64; ++i)
        texture.data[i] = (uint8_t) (i * 4);

    for (const auto& c : cases)
    {
        SxShading shading;
        shading.removeAllLights();
        for (int i = 0; i < c.lights; ++i)
            shading.addLight (new SxLight (0.13f + 0.31f * (float) i, 0.2f + 0.25f * (float) i,
                                           SxPixel ((uint8_t) (200 - 40 * i), 255, (uint8_t) (100 + 60 * i), 90)));
        shading.caustic = c.caustic;
        shading.useFixedColor = c.fixedColour;
        shading.fixedColor = SxPixel (255, 30, 160, 220);
        shading.illuminateAsTranslucent = c.translucent;
        SxMaterial material;
        if (c.texture)
        {
            material.heightTexture = &texture;
            material.textureDepth = 3.0f;
            material.tileTexture = c.tiled;
            material.textureScale = 0.7f;
            material.warp = c.warp;
        }
        material.prepare (&map, true);

        const SxImageRgbaBytes& unlit = c.everyByte ? everyColour : source;
        SxImageRgbaBytes target (unlit);
        shading.prepareLights (target, true);
        const SxImageAlphaByte* const masks[] = { nullptr, &mask, &sparse, &full, &everyValue };
        const SxImageAlphaByte* m = masks[c.mask];
        shading.illuminate (&target, target, m, map, material, c.opacity, nullptr);

        auto H = [&] (int x, int y) {
            x = std::clamp (x, 0, w - 1);
            y = std::clamp (y, 0, h - 1);
            float v = map.getValue (x, y);
            if (c.texture)
                v -= material.sampleTextureHeight ((float) x, (float) y, (float) w, (float) h);
            return v;
        };
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t mb = m != nullptr ? m->data[y * w + x] : 255;
                SxPixel expected = unlit.data[y * w + x];
                if (mb != 0)
                {
                    const float mf = (float) mb / 255.0f;
                    const float nx = H (x - 1, y) - H (x + 1, y), ny = H (x, y - 1) - H (x, y + 1);
                    const float nz = shading.prepared.normalZ * 0.5f;
                    const float inverse = 1.0f / std::sqrt (nx * nx + ny * ny + nz * nz);
                    const float n[3] = { nx * inverse, ny * inverse, nz * inverse };
                    SxPixel p = expected;
                    if (c.fixedColour)
                    {
                        p = shading.fixedColor;
                        p.a = (uint8_t) (int) ((float) shading.fixedColor.a * mf);
                    }
                    const uint8_t a0 = p.a;
                    shading.shadePixel (&unlit, p, n, material, mf * c.opacity, H (x, y), (float) x, (float) y);
                    if (! c.translucent)
                        p.a = a0;
                    expected = p;
                }
                if (target.data[y * w + x] != expected)
                    ++mismatches;
            }
        EXPECT_EQ (mismatches, 0) << c.name;
    }
}

TEST (LightingShadingTest, RefractionAndReflectionsChangeWhatIsLit)
{
    SxShading shading;
    SxImageRgbaBytes base (8, 1);
    for (int x = 0; x < 8; ++x)
        base.data[x] = SxPixel (255, (uint8_t) (10 * x), 100, 200);
    shading.prepareLights (base, false);
    const float n[3] = { 0.6f, 0.0f, 0.8f };

    auto shade = [&] (const SxMaterial& m, SxPixel p) {
        shading.shadePixel (&base, p, n, m, 1.0f, 2.0f, 4.0f, 0.0f);
        return p;
    };
    SxMaterial plain;
    plain.reflection = 0.0f;
    plain.prepare (nullptr, true);

    // Refraction samples the base at x - height x N.x x refraction = 4 - 2 x 0.6 = 2.8:
    // red 20 blended toward 30 by 0.8 gives 28.
    SxMaterial refracting = plain;
    refracting.refraction = 1.0f;
    EXPECT_EQ (shade (refracting, SxPixel (255, 0, 0, 0)), shade (plain, SxPixel (255, 28, 100, 200)));

    // Refraction 0 or a null base changes nothing.
    SxPixel noBase (255, 0, 0, 0);
    shading.shadePixel (nullptr, noBase, n, refracting, 1.0f, 2.0f, 4.0f, 0.0f);
    EXPECT_EQ (noBase, shade (plain, SxPixel (255, 0, 0, 0)));

    // A reflection picture of one colour, fully weighted, replaces the colour but not the alpha.
    SxImageRgbaBytes mirror (4, 4);
    fill (mirror, SxPixel (255, 40, 50, 60));
    SxMaterial reflecting = plain;
    reflecting.reflectionMap = &mirror;
    reflecting.reflection = 1.0f;
    EXPECT_EQ (shade (reflecting, SxPixel (128, 0, 0, 0)), shade (plain, SxPixel (128, 40, 50, 60)));
    reflecting.reflection = 0.5f;
    EXPECT_EQ (shade (reflecting, SxPixel (255, 100, 100, 100)), shade (plain, SxPixel (255, 70, 75, 80)));

    SxMaterial second = plain;
    second.reflectionMap2 = &mirror;
    second.reflection2 = 1.0f;
    EXPECT_EQ (shade (second, SxPixel (200, 9, 9, 9)), shade (plain, SxPixel (200, 40, 50, 60)));
}

TEST (LightingShadingTest, AssignmentReplacesAndFreesTheLights)
{
    int deaths = 0;
    SxShading target;
    target.removeAllLights();
    target.addLight (new CountedLight (deaths));
    SxShading source;
    source.caustic = 0.9f;
    target = source;
    EXPECT_EQ (deaths, 1);
    ASSERT_EQ (target.lights.size(), 1);
    EXPECT_NE (target.lights[0], source.lights[0]);
    EXPECT_FALSE (target.lights[0]->selected);
    EXPECT_EQ (target.caustic, 0.9f);
    const SxShading& same = target;
    target = same; // assigning a shading to itself keeps everything
    EXPECT_EQ (target.lights.size(), 1);
}

TEST (LightingTwoPassTest, TwoPassesLightLikeIlluminateWithOneLight)
{
    for (bool translucent : { false, true })
    {
        SxShading shading;
        shading.illuminateAsTranslucent = translucent;
        shading.lights[0]->elevation = 0.3f;
        shading.lights[0]->updateDirection();
        const SxImageRgbaBytes original = randomPicture (31, 19, 41);
        SxHeightMap map (31, 19);
        for (int i = 0; i < 31 * 19; ++i)
            map.data[i] = std::sin ((float) i * 0.21f) * 0.05f;
        SxMaterial material;
        material.prepare (&map, true);
        shading.prepareLights (original, true);

        SxImageRgbaBytes lit (original), twoPass (original);
        shading.illuminate (&lit, lit, nullptr, map, material, 1.0f, nullptr);
        SxHeightMap dots, highlights;
        shading.storeLightTerms (map, material, 0, dots, highlights);
        ASSERT_EQ (dots.width, 31);
        ASSERT_EQ (highlights.height, 19);
        shading.applyLightTerms (twoPass, 0, dots, highlights);
        int worst = 0;
        for (int i = 0; i < 31 * 19; ++i)
        {
            const SxPixel a = lit.data[i], b = twoPass.data[i];
            worst = std::max ({ worst, std::abs (a.a - b.a), std::abs (a.r - b.r), std::abs (a.g - b.g), std::abs (a.b - b.b) });
        }
        EXPECT_LE (worst, 1) << translucent;
        EXPECT_NE (bytesOf (twoPass), bytesOf (original));
    }
}

TEST (LightingTwoPassTest, TurnedAwayGivesAmbientOnlyAndBadInputChangesNothing)
{
    SxShading shading;
    const SxImageRgbaBytes original = randomPicture (8, 6, 42);
    shading.prepareLights (original, false);
    SxHeightMap zeros (8, 6), away (8, 6), highlights (8, 6);
    std::fill (away.data, away.data + 48, -0.5f);
    std::fill (highlights.data, highlights.data + 48, 0.0f);
    SxImageRgbaBytes ambient (original), turned (original);
    shading.applyLightTerms (ambient, 0, zeros, highlights);
    shading.applyLightTerms (turned, 0, away, highlights);
    EXPECT_EQ (bytesOf (turned), bytesOf (ambient));

    SxImageRgbaBytes picture (original);
    shading.applyLightTerms (picture, 1, zeros, highlights);          // no such light
    shading.applyLightTerms (picture, 0, SxHeightMap (3, 3), highlights); // another size
    EXPECT_EQ (bytesOf (picture), bytesOf (original));
    SxHeightMap untouched (2, 2);
    SxMaterial material;
    shading.storeLightTerms (SxHeightMap(), material, 0, untouched, untouched);
    shading.storeLightTerms (zeros, material, -1, untouched, untouched);
    EXPECT_EQ (untouched.width, 2);
}
