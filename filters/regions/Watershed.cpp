#include "filters/regions/Watershed.h"

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgBridges.h"

#include <algorithm>
#include <vector>

using namespace cimg_library;

namespace
{
using CImgIndex = CImg<unsigned int>;

// The seed index image of a gradient magnitude M: 1, 2, ... at the seeds in
// row order, 0 elsewhere. A seed's value lies below the threshold and
// strictly below the four neighbours of its position held one pixel inside
// the border, so the outer rows and columns (corners excepted) never seed.
// `positions` receives each seed's pixel index.
CImgIndex findSeeds (const CImgFloat& m, float threshold, std::vector<int>& positions)
{
    const int w = m.width(), h = m.height();
    CImgIndex seeds ((unsigned) w, (unsigned) h, 1, 1, 0u);
    positions.clear();
    for (int y = 0; y < h; ++y)
    {
        const int cy = std::min (std::max (y, 1), h - 2);
        for (int x = 0; x < w; ++x)
        {
            const int cx = std::min (std::max (x, 1), w - 2);
            const float d = m (x, y);
            if (d < threshold && d < m (cx + 1, cy) && d < m (cx - 1, cy) && d < m (cx, cy + 1) && d < m (cx, cy - 1))
            {
                positions.push_back (y * w + x);
                seeds (x, y) = (unsigned) positions.size();
            }
        }
    }
    return seeds;
}

// Floods the seed indices over the picture, lowest gradient first.
void flood (CImgIndex& seeds, CImgFloat& m)
{
    m *= -1.0f;
    seeds.watershed (m, false);
}

// The gradient magnitude of a grey image in 0..1.
CImgFloat gradientOf (CImgFloat grey, float sigma)
{
    gradientMagnitudeField (grey, sigma, 1.0f, false, 3);
    return grey;
}
} // namespace

void watershedRegions (SxImageRgbaBytes& picture, float threshold, float sigma, int)
{
    if (picture.data == nullptr || picture.width < 3 || picture.height < 3)
        return;
    const SxImageAlphaByte grey (picture);
    CImgFloat m = gradientOf (cimgFloatFromMask (grey), sigma);

    std::vector<int> positions;
    CImgIndex seeds = findSeeds (m, threshold, positions);

    CImgBytes colours = cimgFromColour (picture);
    if (sigma != 0.0f)
        dericheBlurXY (colours, sigma);

    flood (seeds, m);

    const size_t n = (size_t) picture.width * (size_t) picture.height;
    for (size_t i = 0; i < n; ++i)
    {
        SxPixel& p = picture.data[i];
        const unsigned label = seeds[i];
        if (label == 0)
        {
            p.r = p.g = p.b = 0;
            continue;
        }
        const size_t s = (size_t) positions[label - 1];
        p.r = colours[s];
        p.g = colours[s + n];
        p.b = colours[s + 2 * n];
    }
}

void watershedRegionsMask (SxImageAlphaByte& mask, float threshold, float sigma)
{
    if (mask.data == nullptr || mask.width < 3 || mask.height < 3)
        return;
    CImgFloat values = cimgFloatFromMask (mask);
    CImgFloat m = gradientOf (values, sigma);

    std::vector<int> positions;
    CImgIndex seeds = findSeeds (m, threshold / 255.0f, positions);

    if (sigma != 0.0f)
        dericheBlurXY (values, sigma);

    flood (seeds, m);

    CImgFloat result ((unsigned) mask.width, (unsigned) mask.height, 1, 1, 0.0f);
    const size_t n = (size_t) mask.width * (size_t) mask.height;
    for (size_t i = 0; i < n; ++i)
        if (seeds[i] != 0)
            result[i] = values[(size_t) positions[seeds[i] - 1]];
    cimgFloatToMask (result, mask);
}
