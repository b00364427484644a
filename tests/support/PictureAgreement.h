#pragma once

// Measures of how alike two pictures look inside a box: the correlation of
// their luminance (place, size and shading of what they show) and of their
// detail (each pixel's luminance minus the mean of its 9 x 9 neighbourhood:
// grain, rims, textures). The box keeps 4 pixels from every border.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace lumetra::test
{
inline std::vector<float> luminance (const SxImageRgbaBytes& p)
{
    std::vector<float> l ((size_t) p.width * (size_t) p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const auto& px = p.getRow (y)[x];
            l[(size_t) y * (size_t) p.width + (size_t) x] = 0.299f * px.r + 0.587f * px.g + 0.114f * px.b;
        }
    return l;
}

// The detail of the picture inside the box: luminance minus its local mean.
inline std::vector<float> detail (const SxImageRgbaBytes& p, juce::Rectangle<int> box)
{
    const auto l = luminance (p);
    std::vector<float> d;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            float sum = 0.0f;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    sum += l[(size_t) (y + dy) * (size_t) p.width + (size_t) (x + dx)];
            d.push_back (l[(size_t) y * (size_t) p.width + (size_t) x] - sum / 81.0f);
        }
    return d;
}

// The luminance inside the box.
inline std::vector<float> inside (const SxImageRgbaBytes& p, juce::Rectangle<int> box)
{
    const auto l = luminance (p);
    std::vector<float> v;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            v.push_back (l[(size_t) y * (size_t) p.width + (size_t) x]);
    return v;
}

inline double correlation (const std::vector<float>& a, const std::vector<float>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= (double) a.size();
    mb /= (double) b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt (saa * sbb) : 0.0;
}

// The root mean square of the values.
inline double rootMeanSquare (const std::vector<float>& v)
{
    double sum = 0;
    for (auto x : v)
        sum += (double) x * x;
    return v.empty() ? 0.0 : std::sqrt (sum / (double) v.size());
}
} // namespace lumetra::test
