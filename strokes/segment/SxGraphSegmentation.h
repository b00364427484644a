#pragma once

// Graph-based segmentation (Felzenszwalb and Huttenlocher): every pixel is a
// vertex, neighbouring pixels are joined by edges weighted by their colour
// distance after Gaussian smoothing, and a disjoint-set forest merges
// regions edge by edge, lightest first, while the edge is no heavier than
// both regions' internal variation plus k / size. Regions below a minimum
// size are absorbed afterwards.
//
// The random colourings draw three values per colour (low 8 bits each) from
// the runtime's process-wide generator (std::rand); the palette colourings
// draw from the shared generator (nextSharedRandom).

#include "core/images/SxPixel.h"
#include "strokes/segment/FloatImage2D.h"

#include <cstdint>
#include <memory>
#include <vector>

class SxImageRgbaBytes;

struct SegmentationEdge
{
    float weight;
    int32_t a; // vertex index y x width + x
    int32_t b;
};

// One vertex of the forest. Its parent link lives in the forest's own
// parent array (parentOf), which find walks: a compact array of links keeps
// the walk in cache on large pictures.
struct SegmentationForestNode
{
    int32_t rank = 0;
    int32_t size = 1;
    SxPixel colour; // meaningful at roots
};

class SegmentationForest
{
public:
    explicit SegmentationForest (int vertexCount);

    // The root of the vertex's set; the queried vertex is pointed straight
    // at it (only that vertex is compressed).
    int find (int vertex);

    // Union by rank of two distinct roots; the set count falls by one.
    void join (int rootX, int rootY);

    int size (int root) const { return nodes[(size_t) root].size; }
    int parentOf (int vertex) const { return parents[(size_t) vertex]; }
    int numSets() const { return setCount; }
    int numVertices() const { return vertexCount; }

    std::vector<SegmentationForestNode> nodes;

private:
    std::vector<int32_t> parents; // a root is its own parent
    int setCount = 0;
    int vertexCount = 0;
};

// Sorts the edges by weight (lightest first) in place and merges; the
// forest belongs to the caller.
std::unique_ptr<SegmentationForest> segmentGraph (int vertexCount, SegmentationEdge* edges, int edgeCount, float k);

// On the shared colour image (minSize is truncated to an integer).
//
// The forest with each region's mean colour at its root; the image is not
// changed.
std::unique_ptr<SegmentationForest> segmentImageForest (const SxImageRgbaBytes& image, float sigma, float k, float minSize);
// Repaints R, G, B in place, one random colour per region; alpha is kept.
void segmentImageRandomColours (SxImageRgbaBytes& image, float sigma, float k, float minSize);
// The watershed "regions" filter with seed threshold 10 and the given
// smoothing.
void applyWatershedRegions (SxImageRgbaBytes& image, float smoothing);
// Repaints R, G, B in place, one palette colour per region; alpha is kept.
// An empty palette leaves the picture unchanged.
void segmentImagePaletteColours (SxImageRgbaBytes& image, float sigma, float k, float minSize,
                                 const std::vector<SxPixel>& palette);
