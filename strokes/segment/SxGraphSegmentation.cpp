#include "strokes/segment/SxGraphSegmentation.h"

#include "core/images/SxImageRgbaBytes.h"
#include "filters/regions/Watershed.h"
#include "rendering/SxRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

//==============================================================================
SegmentationForest::SegmentationForest (int count)
    : setCount (std::max (count, 0)), vertexCount (std::max (count, 0))
{
    nodes.resize ((size_t) vertexCount);
    for (int i = 0; i < vertexCount; ++i)
        nodes[(size_t) i].parent = i;
}

int SegmentationForest::find (int vertex)
{
    int y = vertex;
    while (y != nodes[(size_t) y].parent)
        y = nodes[(size_t) y].parent;
    nodes[(size_t) vertex].parent = y;
    return y;
}

void SegmentationForest::join (int x, int y)
{
    auto& nx = nodes[(size_t) x];
    auto& ny = nodes[(size_t) y];
    if (ny.rank < nx.rank)
    {
        ny.parent = x;
        nx.size += ny.size;
    }
    else
    {
        nx.parent = y;
        ny.size += nx.size;
        if (nx.rank == ny.rank)
            ny.rank++;
    }
    --setCount;
}

namespace
{
// Weights are never negative, so their bit patterns sort as unsigned
// integers: three passes of 11 bits, each stable.
void sortEdgesByWeight (SegmentationEdge* edges, int count)
{
    if (count < 2)
        return;
    if (count < 4096)
    {
        std::sort (edges, edges + count, [] (const SegmentationEdge& a, const SegmentationEdge& b) { return a.weight < b.weight; });
        return;
    }

    auto key = [] (const SegmentationEdge& e)
    {
        uint32_t bits;
        std::memcpy (&bits, &e.weight, 4);
        return bits;
    };

    std::vector<SegmentationEdge> buffer ((size_t) count);
    SegmentationEdge* from = edges;
    SegmentationEdge* to = buffer.data();
    constexpr int radixBits = 11;
    constexpr uint32_t buckets = 1u << radixBits;
    std::vector<uint32_t> histograms (3 * buckets, 0);

    for (int i = 0; i < count; ++i)
    {
        const uint32_t k = key (edges[i]);
        histograms[k & (buckets - 1)]++;
        histograms[buckets + ((k >> radixBits) & (buckets - 1))]++;
        histograms[2 * buckets + (k >> (2 * radixBits))]++;
    }

    for (int pass = 0; pass < 3; ++pass)
    {
        uint32_t* h = histograms.data() + (size_t) pass * buckets;
        // A pass in which every key has the same digit changes nothing.
        bool trivial = false;
        for (uint32_t b = 0; b < buckets; ++b)
            if (h[b] == (uint32_t) count)
                trivial = true;
        if (trivial)
            continue;

        uint32_t sum = 0;
        for (uint32_t b = 0; b < buckets; ++b)
        {
            const uint32_t c = h[b];
            h[b] = sum;
            sum += c;
        }
        const int shift = pass * radixBits;
        for (int i = 0; i < count; ++i)
        {
            const uint32_t digit = (key (from[i]) >> shift) & (buckets - 1);
            to[h[digit]++] = from[i];
        }
        std::swap (from, to);
    }

    if (from != edges)
        std::memcpy (edges, from, sizeof (SegmentationEdge) * (size_t) count);
}

// Steps shared by the three RgbImage2D segmentations: smoothing, edges,
// merging and the minimum size.
std::unique_ptr<SegmentationForest> segmentPixels (const RgbImage2D& image, float sigma, float k, int minSize, int& setCount)
{
    const int w = image.width, h = image.height;
    std::unique_ptr<FloatImage2D> smoothed[3];
    {
        FloatImage2D channel (w, h, false);
        for (int c = 0; c < 3; ++c)
        {
            for (int y = 0; y < h; ++y)
            {
                const uint8_t* src = image.rows[(size_t) y];
                float* dst = channel.rows[(size_t) y];
                for (int x = 0; x < w; ++x)
                    dst[x] = (float) src[3 * x + c];
            }
            smoothed[c] = smoothFloatImage (channel, sigma);
        }
    }

    std::vector<SegmentationEdge> edges;
    edges.resize ((size_t) w * (size_t) h * 4);
    int count = 0;
    const float* r = smoothed[0]->data;
    const float* g = smoothed[1]->data;
    const float* b = smoothed[2]->data;
    auto weight = [r, g, b] (int p, int q)
    {
        const float dr = r[p] - r[q], dg = g[p] - g[q], db = b[p] - b[q];
        return std::sqrt (dr * dr + dg * dg + db * db);
    };

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const int p = y * w + x;
            if (x < w - 1)
                edges[(size_t) count++] = { weight (p, p + 1), p, p + 1 };
            if (y < h - 1)
                edges[(size_t) count++] = { weight (p, p + w), p, p + w };
            if (x < w - 1 && y < h - 1)
                edges[(size_t) count++] = { weight (p, p + w + 1), p, p + w + 1 };
            if (x < w - 1 && y > 0)
                edges[(size_t) count++] = { weight (p, p - w + 1), p, p - w + 1 };
        }
    }
    for (auto& s : smoothed)
        s.reset();

    auto forest = segmentGraph (w * h, edges.data(), count, k);

    for (int i = 0; i < count; ++i)
    {
        const int a = forest->find (edges[(size_t) i].a);
        const int bb = forest->find (edges[(size_t) i].b);
        if (a != bb && (forest->size (a) < minSize || forest->size (bb) < minSize))
            forest->join (a, bb);
    }

    setCount = forest->numSets();
    return forest;
}

// w x h entries of three random bytes each, from the runtime's generator.
std::vector<uint8_t> randomColourTable (size_t entries)
{
    std::vector<uint8_t> table (entries * 3);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (uint8_t) (std::rand() & 0xff);
    return table;
}
} // namespace

std::unique_ptr<SegmentationForest> segmentGraph (int vertexCount, SegmentationEdge* edges, int edgeCount, float k)
{
    sortEdgesByWeight (edges, edgeCount);

    auto forest = std::make_unique<SegmentationForest> (vertexCount);
    std::vector<float> threshold ((size_t) std::max (vertexCount, 0), k);

    for (int i = 0; i < edgeCount; ++i)
    {
        const SegmentationEdge& e = edges[i];
        int a = forest->find (e.a);
        const int b = forest->find (e.b);
        if (a != b && e.weight <= threshold[(size_t) a] && e.weight <= threshold[(size_t) b])
        {
            forest->join (a, b);
            a = forest->find (a);
            threshold[(size_t) a] = e.weight + k / (float) forest->size (a);
        }
    }
    return forest;
}

//==============================================================================
std::unique_ptr<SegmentationForest> RgbImage2D::segment (float sigma, float k, int minSize, int& setCount, bool randomColours) const
{
    auto forest = segmentPixels (*this, sigma, k, minSize, setCount);
    const int n = width * height;

    if (randomColours)
    {
        const auto table = randomColourTable ((size_t) n);
        for (int p = 0; p < n; ++p)
        {
            const int root = forest->find (p);
            auto& c = forest->nodes[(size_t) root].colour;
            c.r = table[3 * (size_t) root];
            c.g = table[3 * (size_t) root + 1];
            c.b = table[3 * (size_t) root + 2];
        }
        return forest;
    }

    std::vector<int> sums ((size_t) n * 4, 0);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = rows[(size_t) y];
        for (int x = 0; x < width; ++x)
        {
            const int root = forest->find (y * width + x);
            int* s = &sums[4 * (size_t) root];
            s[0] += src[3 * x];
            s[1] += src[3 * x + 1];
            s[2] += src[3 * x + 2];
            s[3]++;
        }
    }
    for (int v = 0; v < n; ++v)
    {
        const int* s = &sums[4 * (size_t) v];
        if (s[3] > 0)
            forest->nodes[(size_t) v].colour = SxPixel (255, (uint8_t) (s[0] / s[3]), (uint8_t) (s[1] / s[3]), (uint8_t) (s[2] / s[3]));
    }
    return forest;
}

std::unique_ptr<RgbImage2D> RgbImage2D::segmentToColours (float sigma, float k, int minSize, int& setCount, bool randomColours) const
{
    auto forest = segment (sigma, k, minSize, setCount, randomColours);
    auto output = std::make_unique<RgbImage2D> (width, height, true);
    const int n = width * height;

    std::vector<uint8_t> table;
    if (randomColours)
        table = randomColourTable ((size_t) n);

    for (int p = 0; p < n; ++p)
    {
        const int root = forest->find (p);
        uint8_t* dst = output->data + 3 * (size_t) p;
        if (randomColours)
        {
            std::memcpy (dst, &table[3 * (size_t) root], 3);
        }
        else
        {
            const SxPixel c = forest->nodes[(size_t) root].colour;
            dst[0] = c.r;
            dst[1] = c.g;
            dst[2] = c.b;
        }
    }
    return output;
}

std::unique_ptr<RgbImage2D> RgbImage2D::segmentWithPalette (float sigma, float k, int minSize, int& setCount,
                                                            const std::vector<SxPixel>& palette) const
{
    if (palette.empty())
    {
        setCount = 0;
        return nullptr;
    }

    auto forest = segmentPixels (*this, sigma, k, minSize, setCount);
    auto output = std::make_unique<RgbImage2D> (width, height, true);
    const int n = width * height;
    const int size = (int) palette.size();

    std::vector<SxPixel> table ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        const int index = std::min ((int) (nextSharedRandom() * (float) size), size - 1);
        table[(size_t) j] = palette[(size_t) index];
    }

    for (int p = 0; p < n; ++p)
    {
        const SxPixel c = table[(size_t) forest->find (p)];
        uint8_t* dst = output->data + 3 * (size_t) p;
        dst[0] = c.r;
        dst[1] = c.g;
        dst[2] = c.b;
    }
    return output;
}

//==============================================================================
namespace
{
std::unique_ptr<RgbImage2D> rgbCopy (const SxImageRgbaBytes& image)
{
    auto rgb = std::make_unique<RgbImage2D> (image.width, image.height, true);
    for (int y = 0; y < image.height; ++y)
    {
        const SxPixel* src = image.getRow (y);
        uint8_t* dst = rgb->rows[(size_t) y];
        for (int x = 0; x < image.width; ++x)
        {
            dst[3 * x] = src[x].r;
            dst[3 * x + 1] = src[x].g;
            dst[3 * x + 2] = src[x].b;
        }
    }
    return rgb;
}

void copyRgbBack (SxImageRgbaBytes& image, const RgbImage2D& rgb)
{
    for (int y = 0; y < image.height; ++y)
    {
        SxPixel* dst = image.getRow (y);
        const uint8_t* src = rgb.rows[(size_t) y];
        for (int x = 0; x < image.width; ++x)
        {
            dst[x].r = src[3 * x];
            dst[x].g = src[3 * x + 1];
            dst[x].b = src[3 * x + 2];
        }
    }
}
} // namespace

std::unique_ptr<SegmentationForest> segmentImageForest (const SxImageRgbaBytes& image, float sigma, float k, float minSize)
{
    int setCount = 0;
    return rgbCopy (image)->segment (sigma, k, (int) minSize, setCount, false);
}

void segmentImageRandomColours (SxImageRgbaBytes& image, float sigma, float k, float minSize)
{
    if (image.isNull())
        return;
    int setCount = 0;
    auto painted = rgbCopy (image)->segmentToColours (sigma, k, (int) minSize, setCount, true);
    copyRgbBack (image, *painted);
}

void segmentImagePaletteColours (SxImageRgbaBytes& image, float sigma, float k, float minSize,
                                 const std::vector<SxPixel>& palette)
{
    if (image.isNull() || palette.empty())
        return;
    int setCount = 0;
    auto painted = rgbCopy (image)->segmentWithPalette (sigma, k, (int) minSize, setCount, palette);
    if (painted != nullptr)
        copyRgbBack (image, *painted);
}

void applyWatershedRegions (SxImageRgbaBytes& image, float smoothing)
{
    watershedRegions (image, 10.0f, smoothing, 1);
}
