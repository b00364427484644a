#pragma once

// The surface description of one render: specular strength and glossiness,
// up to two reflection pictures, a refraction offset into the picture
// underneath, a grey relief texture subtracted from the height map, and a
// perspective warp. Built on the renderer's stack; it borrows every picture
// and map it points to and frees nothing. Callers set the fields they need
// directly after construction, then call prepare.

#include <cstdint>
#include <vector>

class SxHeightMap;
class SxImageRgbaBytes;
class SxImageAlphaByte;

class SxMaterial
{
public:
    SxMaterial() = default;
    virtual ~SxMaterial();

    // Stores the map and the flag and derives shininess, specularMultiplier
    // and resolutionScale (max(map width, map height) / 1024, or 1 without a map).
    void prepare (SxHeightMap* map, bool isFullQuality);

    // The relief texture's height under picture position (x, y) of a picture
    // of the given size; 0 without a texture.
    float sampleTextureHeight (float x, float y, float pictureWidth, float pictureHeight) const;

    // Whether the texture takes part in the heights at all.
    bool usesHeightTexture() const noexcept { return heightTexture != nullptr && textureDepth != 0.0f; }

    bool fullQuality = false;   // when false the relief texture counts 1.35 times
    float specular = 0.15f;
    float glossiness = 1.0f;
    float reflection = 0.2f;    // weight of reflectionMap
    float refraction = 0.0f;    // sampling offset into the base picture per unit of height
    float textureDepth = 0.3f;
    float textureScale = 0.5f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    bool tileTexture = false;   // tile (true) or stretch (false) the texture
    float reflection2 = 0.0f;   // weight of reflectionMap2
    float warp = 0.0f;          // perspective warp amount
    SxHeightMap* heightMap = nullptr;
    SxImageRgbaBytes* reflectionMap = nullptr;
    SxImageRgbaBytes* reflectionMap2 = nullptr;
    SxImageAlphaByte* heightTexture = nullptr;
    float resolutionScale = 1.0f;
    float specularMultiplier = 1.5f;
    float shininess = 6.25f;    // specular exponent
};

// The texture heights of a material along picture rows, exactly as
// sampleTextureHeight gives them, for a run of columns. Without a warp a
// texel's column and row depend on the picture's column or row alone, so
// the column taps are worked out once and the row taps once per row; a
// warped texture is sampled pixel by pixel, the displacement's direction and
// map column worked out once per column. Made once per run of rows, it
// is read-only afterwards.
class SxTextureRows
{
public:
    SxTextureRows (const SxMaterial& material, int firstColumn, int count, float pictureWidth, float pictureHeight);

    // heights[i] -= the texture height at (firstColumn + i, y), for every i
    // below the count or, with `need`, only where need[i] is not 0.
    void subtract (float* heights, int y, const uint8_t* need) const;

    // A column's texels and weight in the texture's bilinear sampler.
    struct ColumnTap
    {
        int x0, x1, fx;
    };

private:

    const SxMaterial& material;
    const int first, count;
    const float pictureWidth, pictureHeight;
    bool active = false, separable = false, warpedRows = false;
    bool mapColumnsFollow = false;       // warped: the map column of column i is firstColumn + i
    std::vector<ColumnTap> columns;
    std::vector<float> columnDirections; // warped: the displacement's direction across
    std::vector<int> columnIndices;      // warped: the map column under each column
    float byteHeights[256] {}; // the height of each texture byte
};
