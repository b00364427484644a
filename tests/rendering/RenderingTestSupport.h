#pragma once

// Test helpers shared by the rendering tests: pixel bytes for comparisons,
// seeded random and flat pictures, lights and shadings, and a scoped
// processor count.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace lumetra::test
{
inline std::vector<uint8_t> bytesOf (const SxImageAlphaByte& m)
{
    return std::vector<uint8_t> (m.data, m.data + (size_t) m.width * (size_t) m.height);
}

inline std::vector<uint8_t> bytesOf (const SxImageRgbaBytes& image)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*> (image.data);
    return std::vector<uint8_t> (p, p + (size_t) image.width * (size_t) image.height * 4);
}

inline uint8_t at (const SxImageAlphaByte& m, int x, int y) { return m.data[y * m.width + x]; }

inline SxImageAlphaByte randomMask (int w, int h, unsigned seed)
{
    SxImageAlphaByte m (w, h);
    std::mt19937 gen (seed);
    for (int i = 0; i < w * h; ++i)
        m.data[i] = (uint8_t) (gen() & 0xff);
    return m;
}

inline SxImageRgbaBytes randomPicture (int w, int h, unsigned seed)
{
    SxImageRgbaBytes image (w, h);
    std::mt19937 gen (seed);
    uint8_t* p = reinterpret_cast<uint8_t*> (image.data);
    for (int i = 0; i < w * h * 4; ++i)
        p[i] = (uint8_t) (gen() & 0xff);
    return image;
}

inline SxImageRgbaBytes flatPicture (int w, int h, SxPixel colour)
{
    SxImageRgbaBytes image (w, h);
    for (int i = 0; i < w * h; ++i)
        image.data[i] = colour;
    return image;
}

// A light from the given direction with the given shadow radius and height;
// everything else keeps its default.
inline SxLight* lightAt (float azimuth, float elevation, float shadowRadius = 10.0f, float shadowHeight = 10.0f)
{
    auto* light = new SxLight();
    light->azimuth = azimuth;
    light->elevation = elevation;
    light->shadowRadius = shadowRadius;
    light->shadowHeight = shadowHeight;
    return light;
}

// A shading that owns exactly these lights.
inline SxShading shadingWith (std::initializer_list<SxLight*> lights)
{
    SxShading shading;
    shading.removeAllLights();
    for (auto* l : lights)
        shading.addLight (l);
    return shading;
}

// Restores the real processor count when a test that chose one ends.
struct ScopedCpuCount
{
    explicit ScopedCpuCount (int n) { setNumCpusCachedForTesting (n); }
    ~ScopedCpuCount() { setNumCpusCachedForTesting (0); }
};
} // namespace lumetra::test
