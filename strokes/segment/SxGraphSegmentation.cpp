/*
 * Splits a picture into regions by merging pixels across edges of small colour difference, then
 * gives each region one colour. The image functions copy R, G and B into an RgbImage2D, whose
 * methods run segmentPixels: smooth the channels, order the edges by weight, merge, then absorb
 * small regions. What comes back is a disjoint-set forest with one vertex per pixel, and painting
 * asks it for each pixel's root and looks the colour up by that root's index. segmentGraph runs
 * the same merging on edges supplied by the caller, without the minimum-size step. Sizes and
 * colours count only at roots, so find has to come before either is read.
 */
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
    parents.resize ((size_t) vertexCount);
    for (int i = 0; i < vertexCount; ++i)
        parents[(size_t) i] = i;
}

// The walk stays short although just one link is rewritten: join hangs the root of lower rank
// under the other, so the depth grows at most with the logarithm of the set's size.
int SegmentationForest::find (int vertex)
{
    int32_t* p = parents.data();
    int y = vertex;
    while (y != p[y])
        y = p[y];
    p[vertex] = y;
    return y;
}

// Either argument can end up as the root, so callers must call find again afterwards. Passing the
// same root twice would double its size and lower the set count wrongly.
void SegmentationForest::join (int x, int y)
{
    auto& nx = nodes[(size_t) x];
    auto& ny = nodes[(size_t) y];
    if (ny.rank < nx.rank)
    {
        parents[(size_t) y] = x;
        nx.size += ny.size;
    }
    else
    {
        parents[(size_t) x] = y;
        ny.size += nx.size;
        // Rank grows only when two equal ranks meet, because only then can the tree become deeper.
        if (nx.rank == ny.rank)
            ny.rank++;
    }
    --setCount;
}

namespace
{
// Weights are never negative, so their bit patterns sort as unsigned
// integers: passes of 8 bits from the lowest, each stable; a pass whose
// digit is the same for every key is skipped.
template <typename Edge>
void sortEdgesByWeight (Edge* edges, int count)
{
    if (count < 2)
        return;
    // Both branches are stable, so edges of equal weight keep their incoming order whichever one
    // runs.
    if (count < 4096)
    {
        std::stable_sort (edges, edges + count, [] (const Edge& a, const Edge& b) { return a.weight < b.weight; });
        return;
    }

    auto key = [] (const Edge& e)
    {
        uint32_t bits;
        std::memcpy (&bits, &e.weight, 4);
        return bits;
    };

    constexpr int radixBits = 8, passes = 4;
    constexpr uint32_t buckets = 1u << radixBits;
    // One sweep can fill the histograms for all four passes, because reordering the edges does not
    // change how often a digit occurs.
    std::vector<uint32_t> histograms (passes * buckets, 0);
    for (int i = 0; i < count; ++i)
    {
        const uint32_t k = key (edges[i]);
        for (int pass = 0; pass < passes; ++pass)
            histograms[(size_t) pass * buckets + ((k >> (pass * radixBits)) & (buckets - 1))]++;
    }

    std::unique_ptr<Edge[]> buffer;
    Edge* from = edges;
    Edge* to = nullptr;
    for (int pass = 0; pass < passes; ++pass)
    {
        uint32_t* h = histograms.data() + (size_t) pass * buckets;
        bool trivial = false;
        for (uint32_t b = 0; b < buckets; ++b)
            trivial = trivial || h[b] == (uint32_t) count;
        if (trivial)
            continue;
        // The second buffer is allocated at the first pass that moves anything, so weights that
        // are all equal need none.
        if (buffer == nullptr)
        {
            buffer.reset (new Edge[(size_t) count]);
            to = buffer.get();
        }

        // Turns counts into the first write position of each bucket: counts 3, 0, 2 become 0, 3,
        // 3.
        uint32_t sum = 0;
        for (uint32_t b = 0; b < buckets; ++b)
        {
            const uint32_t c = h[b];
            h[b] = sum;
            sum += c;
        }
        const int shift = pass * radixBits;
        // Reading from front to back keeps edges with the same digit in order. The result of the
        // earlier, lower passes depends on this.
        for (int i = 0; i < count; ++i)
            to[h[(key (from[i]) >> shift) & (buckets - 1)]++] = from[i];
        std::swap (from, to);
    }

    // After an odd number of executed passes the sorted edges lie in the buffer and must be copied
    // back to the caller's array.
    if (from != edges)
        std::memcpy ((void*) edges, from, sizeof (Edge) * (size_t) count);
}

// Merging over edges sorted lightest first; ends (edge, a, b) gives an
// edge's two vertices.
template <typename Edge, typename Ends, typename Weight>
void mergeSortedEdges (SegmentationForest& forest, const Edge* edges, int count, float k, Ends ends, Weight weightOf)
{
    // A single vertex has no internal variation and size 1, so its limit is 0 + k. A larger k
    // therefore lets regions grow further before merging stops.
    std::vector<float> threshold ((size_t) forest.numVertices(), k);
    for (int i = 0; i < count; ++i)
    {
        const Edge& e = edges[i];
        int ea, eb;
        ends (e, ea, eb);
        int a = forest.find (ea);
        const int b = forest.find (eb);
        const float weight = weightOf (e);
        // The edge must satisfy the limits of both regions, so a small region with a generous
        // limit cannot pull in a uniform large one on its own.
        if (a != b && weight <= threshold[(size_t) a] && weight <= threshold[(size_t) b])
        {
            forest.join (a, b);
            a = forest.find (a);
            // Edges arrive lightest first, so this weight is the heaviest inside the new region
            // and stands for its internal variation. With k = 300, two single pixels joined at
            // weight 12 get the limit 12 + 300 / 2 = 162.
            threshold[(size_t) a] = weight + k / (float) forest.size (a);
        }
    }
}

// Steps shared by the three RgbImage2D segmentations: smoothing, edges,
// merging and the minimum size.
std::unique_ptr<SegmentationForest> segmentPixels (const RgbImage2D& image, float sigma, float k, int minSize, int& setCount)
{
    const int w = image.width, h = image.height;
    std::unique_ptr<FloatImage2D> smoothed[3];
    {
        // One scratch channel serves all three colours, as smoothFloatImage returns a new image
        // and leaves its source alone.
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

    // The edges are made twice over: the first pass counts them by the top
    // bits of their weight, the second writes each straight into its
    // bucket, and each bucket is then sorted on its own (in cache). The
    // order among equal weights is free; this one is fixed by the picture.
    const float* r = smoothed[0]->data;
    const float* g = smoothed[1]->data;
    const float* b = smoothed[2]->data;
    // Holds the weights of one run, and no run is longer than a row.
    std::vector<float> weights ((size_t) std::max (w, 1));
    auto weightBits = [] (float v)
    {
        uint32_t bits;
        std::memcpy (&bits, &v, 4);
        return bits;
    };

    // Calls visit (weight, code) for every edge, row by row and direction
    // by direction, so that the weights vectorise.
    auto forEachEdge = [&] (auto&& visit)
    {
        // Handles the n edges that lead from consecutive pixels, starting at first, to the pixel a
        // fixed offset away. The caller chooses n so that neither end leaves the picture.
        auto run = [&] (int first, int n, int offset, uint32_t direction)
        {
            float* wt = weights.data();
            for (int i = 0; i < n; ++i)
            {
                const int p = first + i, q = p + offset;
                const float dr = r[p] - r[q], dg = g[p] - g[q], db = b[p] - b[q];
                wt[i] = std::sqrt (dr * dr + dg * dg + db * db);
            }
            for (int i = 0; i < n; ++i)
                visit (wt[i], (uint32_t) (first + i) * 4u + direction);
        };
        for (int y = 0; y < h; ++y)
        {
            const int rowStart = y * w;
            // Each pixel looks right, down, down-right and up-right. The other four neighbours see
            // this pixel from their side, so every adjacent pair yields one edge. Runs that step
            // right stop one pixel early, as the last column would otherwise connect to the wrong
            // row. A 3 x 2 picture gives 4 + 3 + 2 + 2 = 11 edges.
            run (rowStart, w - 1, 1, 0);
            if (y < h - 1)
            {
                run (rowStart, w, w, 1);
                run (rowStart, w - 1, w + 1, 2);
            }
            if (y > 0)
                run (rowStart, w - 1, -w + 1, 3);
        }
    };

    // About four edges a bucket, from 2^8 to 2^20 buckets; the sort inside
    // the buckets makes the order the same for any number of them.
    const size_t edgeEstimate = (size_t) w * (size_t) h * 4;
    // A 100 x 100 picture estimates 40000 edges. 4 x 2^13 = 32768 is still below that, so the loop
    // ends at 14 bits, which is 16384 buckets.
    int bucketBits = 8;
    while (bucketBits < 20 && ((size_t) 4 << bucketBits) < edgeEstimate)
        ++bucketBits;
    const int bucketShift = 32 - bucketBits;
    const size_t bucketCount = (size_t) 1 << bucketBits;
    std::vector<uint32_t> bucketStart (bucketCount + 1, 0);
    // Counts are stored one slot late, so after the running sum slot i holds the start of bucket i
    // and slot i + 1 its end.
    forEachEdge ([&] (float weight, uint32_t) { bucketStart[(weightBits (weight) >> bucketShift) + 1]++; });
    for (size_t i = 1; i <= bucketCount; ++i)
        bucketStart[i] += bucketStart[i - 1];
    const int count = (int) bucketStart[bucketCount];

    // An edge in eight bytes: the weight's bits above code = a x 4 + d,
    // where d picks b among a + 1, a + w, a + w + 1, a - w + 1 (pictures hold
    // at most 2^30 pixels, so the code fits). Sorting these as integers
    // orders by weight, equal weights by code.
    std::unique_ptr<uint64_t[]> edges (new uint64_t[(size_t) std::max (count, 1)]);
    {
        // The write positions advance in a copy, because bucketStart is needed unchanged to
        // delimit the buckets for sorting.
        std::vector<uint32_t> next (bucketStart.begin(), bucketStart.end() - 1);
        // This second pass must visit exactly the edges the first one counted, or the buckets
        // would run into each other.
        forEachEdge ([&] (float weight, uint32_t code)
        {
            const uint32_t bits = weightBits (weight);
            edges[next[bits >> bucketShift]++] = ((uint64_t) bits << 32) | code;
        });
    }
    // The buckets already follow each other by weight, since the top bits of non-negative floats
    // rise with their value. Sorting inside each one completes the order.
    for (size_t i = 0; i < bucketCount; ++i)
    {
        uint64_t* first = edges.get() + bucketStart[i];
        uint64_t* last = edges.get() + bucketStart[i + 1];
        if (last - first > 1)
            std::sort (first, last);
    }
    // The channels are no longer needed once the weights are in the edges, so their memory is
    // released before the forest is allocated.
    for (auto& s : smoothed)
        s.reset();

    // The order must match the direction numbers given to run. With w = 10, code 95 means a = 95
    // >> 2 = 23 and d = 3, so b = 23 - 9 = 14, the pixel up and to the right.
    const int offsets[4] = { 1, w, w + 1, -w + 1 };
    auto ends = [&offsets] (uint64_t e, int& a, int& b)
    {
        const uint32_t code = (uint32_t) e;
        a = (int) (code >> 2);
        b = a + offsets[code & 3];
    };

    auto forest = std::make_unique<SegmentationForest> (w * h);
    mergeSortedEdges (*forest, edges.get(), count, k, ends, [] (uint64_t e)
    {
        const uint32_t bits = (uint32_t) (e >> 32);
        float weight;
        std::memcpy (&weight, &bits, 4);
        return weight;
    });

    // The second sweep is again lightest first, so a small region goes to a neighbour across one
    // of its lightest remaining edges. Sizes are read afresh at every edge, and a region that has
    // reached minSize stops asking. Afterwards a region can be below minSize only if it covers the
    // whole picture.
    for (int i = 0; i < count; ++i)
    {
        int ea, eb;
        ends (edges[(size_t) i], ea, eb);
        const int a = forest->find (ea);
        const int bb = forest->find (eb);
        if (a != bb && (forest->size (a) < minSize || forest->size (bb) < minSize))
            forest->join (a, bb);
    }

    setCount = forest->numSets();
    return forest;
}

// w x h entries of three random bytes each, from the runtime's generator.
std::vector<uint8_t> randomColourTable (size_t entries)
{
    // There is an entry for every vertex, not for every region, so a root's index can be used
    // directly without numbering the regions first.
    std::vector<uint8_t> table (entries * 3);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (uint8_t) (std::rand() & 0xff);
    return table;
}
} // namespace

// The caller's array comes back reordered. Vertex indices must lie in 0 to vertexCount - 1, and
// weights must not be negative, because the radix passes compare their bits as unsigned integers.
std::unique_ptr<SegmentationForest> segmentGraph (int vertexCount, SegmentationEdge* edges, int edgeCount, float k)
{
    sortEdgesByWeight (edges, edgeCount);
    auto forest = std::make_unique<SegmentationForest> (vertexCount);
    mergeSortedEdges (*forest, edges, edgeCount, k, [] (const SegmentationEdge& e, int& a, int& b)
    {
        a = e.a;
        b = e.b;
    }, [] (const SegmentationEdge& e) { return e.weight; });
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
        // A root is written once for each of its pixels, with the same three bytes each time.
        // Alpha is not set here.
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

    // Four integers per vertex hold the sums of R, G and B and the pixel count. Only the entries
    // of roots are filled, and the sums use the original bytes, not the smoothed channels.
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
        // The count is above 0 at roots alone, which also rules out a division by zero. Means are
        // truncated: a sum of 32 over 3 pixels gives 10.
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
    // segment has already drawn a table of its own by now, so the picture shows the second set of
    // values. Removing either draw would change the colours obtained from a given std::srand seed.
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

    // The set count is written through the reference here and is final before any colour is drawn.
    auto forest = segmentPixels (*this, sigma, k, minSize, setCount);
    auto output = std::make_unique<RgbImage2D> (width, height, true);
    const int n = width * height;
    const int size = (int) palette.size();

    std::vector<SxPixel> table ((size_t) n);
    // One colour is drawn per pixel, though only those at roots are used, so the shared generator
    // advances by width x height whatever the number of regions. Two touching regions can draw the
    // same colour.
    for (int j = 0; j < n; ++j)
    {
        // With 5 entries a draw of 0.5 gives 2.5 and so index 2. The upper limit keeps the index
        // valid should the product reach 5.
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

// Both pictures must have the same size, as the loops follow the image's dimensions. Alpha is
// never written.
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
    // The temporary copy can die at the end of this statement because the forest holds its own
    // nodes and links.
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
    // The pointer is null only for an empty palette, in which case the image keeps its colours.
    if (painted != nullptr)
        copyRgbBack (image, *painted);
}

// Takes no part in the graph code above: the work is done by the watershed filter, directly on the
// image.
void applyWatershedRegions (SxImageRgbaBytes& image, float smoothing)
{
    watershedRegions (image, 10.0f, smoothing, 1);
}
