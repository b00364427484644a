#include "rendering/lighting/SxMaterial.h"

#include "core/images/SxImageAlphaByte.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxShading.h"

#include <algorithm>
#include <cmath>

SxMaterial::~SxMaterial() = default;

void SxMaterial::prepare (SxHeightMap* map, bool isFullQuality)
{
    heightMap = map;
    fullQuality = isFullQuality;

    const float g = 1.0f - (glossiness * 0.65f + 0.2f) + 0.1f;
    const float base = g * 10.0f;
    shininess = base * base;
    specularMultiplier = (1.0f - glossiness * 0.75f) * 2.0f + 1.0f;

    if (map != nullptr && ! map->isEmpty())
        resolutionScale = (float) std::max (map->width, map->height) / 1024.0f;
    else
        resolutionScale = 1.0f;
}

float SxMaterial::sampleTextureHeight (float x, float y, float pictureWidth, float pictureHeight) const
{
    if (heightTexture == nullptr || heightTexture->data == nullptr
        || heightTexture->width <= 0 || heightTexture->height <= 0)
        return 0.0f;

    if (warp != 0.0f && heightMap != nullptr)
    {
        SxFloatPoint p (x, y);
        displacePointFromMapCentre (p, *heightMap, warp);
        x = p.x;
        y = p.y;
    }

    const auto tw = (float) heightTexture->width;
    const auto th = (float) heightTexture->height;
    float u, v;
    if (tileTexture)
    {
        u = std::fmod ((x + textureOffsetX) / textureScale / resolutionScale, tw);
        v = std::fmod ((y + textureOffsetY) / textureScale / resolutionScale, th);
    }
    else
    {
        u = tw / pictureWidth * x;
        v = th / pictureHeight * y;
    }

    // Limited to the texture; the last column is the furthest the sampler may
    // start from, so a position on the far edge reads that column.
    u = u > 0.0f ? std::min (u, tw - 1.0f) : 0.0f;
    v = v > 0.0f ? std::min (v, th) : 0.0f;

    const int b = heightTexture->sampleAt (u, v, 1);
    const float f = fullQuality ? 1.0f : 1.35f;
    return f * 0.03f * (float) b * textureDepth * 0.1f;
}
