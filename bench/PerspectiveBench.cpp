// The perspective displacement and the warped texture heights alone, at the
// full size of a 24-megapixel document: the two largest single stages of the
// paper's crease render (torn text, the paper layer).
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxMaterial.h"
#include "rendering/paper/SxPerspective.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kFullW = 6000, kFullH = 4000;

// A photo-like picture over smooth heights of 0..1 (points move up to about
// ten rows at the crease render's warp), and a tiled relief texture.
struct FullScene
{
    SxHeightMap map { kFullW, kFullH };
    SxImageRgbaBytes picture { kFullW, kFullH };
    SxImageAlphaByte texture { 512, 512 };

    FullScene()
    {
        for (int y = 0; y < kFullH; ++y)
        {
            float* heights = map.getRow (y);
            SxPixel* row = picture.getRow (y);
            for (int x = 0; x < kFullW; ++x)
            {
                heights[x] = 0.5f + 0.3f * std::sin ((float) x * 0.011f) * std::cos ((float) y * 0.007f)
                           + 0.2f * std::sin ((float) (x + y) * 0.053f);
                row[x] = SxPixel (255, (uint8_t) (x * 3), (uint8_t) (y * 5), (uint8_t) (x ^ y));
            }
        }
        std::mt19937 gen (7);
        for (int i = 0; i < texture.width * texture.height; ++i)
            texture.data[i] = (uint8_t) (gen() & 0xff);
    }

    void prepare (SxMaterial& material, bool withTexture, bool tile = false)
    {
        material.warp = 0.4f * 1.25f + 0.15f;
        material.textureDepth = 0.35f;
        material.tileTexture = tile;
        material.heightTexture = withTexture ? &texture : nullptr;
        material.prepare (&map, true);
    }
};

FullScene& fullScene()
{
    static FullScene scene;
    return scene;
}

// The in-place displacement of the whole picture. Arg: processors.
void BM_Perspective_Full (benchmark::State& state)
{
    setNumCpusCachedForTesting ((int) state.range (0));
    auto& scene = fullScene();
    SxMaterial material;
    scene.prepare (material, false);
    SxImageRgbaBytes target (kFullW, kFullH);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::memcpy (target.data, scene.picture.data, (size_t) kFullW * kFullH * sizeof (SxPixel));
        state.ResumeTiming();
        renderPerspectiveInBands (target, scene.map, material, SxFloatPoint (2900.0f, 2100.0f), {});
        benchmark::DoNotOptimize (target.data);
    }
    setNumCpusCachedForTesting (0);
    state.SetItemsProcessed (state.iterations() * (int64_t) kFullW * kFullH);
}
BENCHMARK (BM_Perspective_Full)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (1.0);

// The warped relief texture's heights subtracted along 1000 full rows, on one
// thread, as the lighting takes them. Args: 0 every pixel, 1 only under a
// mask of every other run of 64 columns; the texture stretched over the
// picture (0) or tiled (1).
void BM_TextureRows_Warped (benchmark::State& state)
{
    auto& scene = fullScene();
    SxMaterial material;
    scene.prepare (material, true, state.range (1) != 0);
    const SxTextureRows rows (material, 0, kFullW, (float) kFullW, (float) kFullH);
    std::vector<float> heights ((size_t) kFullW);
    std::vector<uint8_t> need ((size_t) kFullW);
    for (int x = 0; x < kFullW; ++x)
        need[(size_t) x] = (uint8_t) ((x / 64) % 2);
    const uint8_t* needed = state.range (0) != 0 ? need.data() : nullptr;
    for (auto _ : state)
    {
        for (int y = 1500; y < 2500; ++y)
        {
            std::memcpy (heights.data(), scene.map.getRow (y), (size_t) kFullW * sizeof (float));
            rows.subtract (heights.data(), y, needed);
            benchmark::DoNotOptimize (heights.data());
        }
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) kFullW * 1000);
}
BENCHMARK (BM_TextureRows_Warped)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (1.0);
} // namespace
