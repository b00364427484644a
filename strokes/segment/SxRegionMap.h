#pragma once

// Region maps: a picture painted in flat colours (a segmentation, say) turned
// into a graph. Every distinct colour becomes a labelled region holding its
// pixel positions; an adjacency table lists, per region, the regions touching
// it in the 8-neighbourhood. On that graph the map takes mean colours from a
// second picture, snaps them to a palette, merges regions by colour or as
// uniform neighbours, orders them by size and paints the result.
//
// A pixel's label is its colour key R x 65536 + G x 256 + B plus 1, except
// that white counts as (254, 254, 254): labels fit in 24 bits and are never 0.

#include "core/images/SxPixel.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class SxImageRgbaBytes;

struct ColourRegion
{
    ColourRegion() = default;
    explicit ColourRegion (int regionLabel) : label (regionLabel) {}

    void clear() { pixels.clear(); pixels.shrink_to_fit(); }
    void addPixel (int x, int y) { pixels.emplace_back (x, y); }
    // min x, min y, width and height over the pixels; false (outputs
    // untouched) when the region has none.
    bool getBounds (int& x, int& y, int& width, int& height) const;

    float colour[3] = { 0.0f, 0.0f, 0.0f }; // R, G, B on the 0..255 scale
    int label = 0;
    std::vector<std::pair<int, int>> pixels; // (x, y) in the order added
};

std::pair<int, int> makeOrderedPair (int a, int b);

class RegionMap
{
public:
    RegionMap() = default;

    // Builds the regions and adjacency from labelImage (which is rewritten
    // with labels), clears every byte of output, seeds the runtime's random
    // generator and, when the palette holds a colour, computes mean colours
    // from colourSource, snaps them to the palette and applies it.
    RegionMap (SxImageRgbaBytes& output, const SxImageRgbaBytes& colourSource, SxImageRgbaBytes& labelImage,
               const std::vector<SxPixel>& palette, bool paint, bool mergeByColour, unsigned int seed);

    RegionMap (const RegionMap&) = delete;
    RegionMap& operator= (const RegionMap&) = delete;

    ColourRegion* findRegion (int label) const;
    std::vector<int> getNeighbours (int label) const;
    void setNeighbours (int label, std::vector<int> list); // stored sorted
    void removeNeighbours (int label);

    void computeMeanColours (const SxImageRgbaBytes& image);
    void snapColoursToPalette (const std::vector<SxPixel>& palette);
    // With mergeByColour, the regions of each palette colour become one
    // region (its neighbours are the merged neighbours of its parts); with
    // paint, every region is written into output in its colour, opaque.
    void applyPalette (SxImageRgbaBytes& output, const std::vector<SxPixel>& palette, bool paint, bool mergeByColour);

    // The region with more pixels absorbs the other (the first on a tie);
    // pairs naming a missing region change nothing.
    void mergeRegions (std::pair<int, int> labels);
    void mergeUniformNeighbours (const SxImageRgbaBytes& image);
    bool isRegionUniform (const SxImageRgbaBytes& image, int label) const;
    bool hasRegionColourOf (const SxImageRgbaBytes& image, const ColourRegion& region, int label) const;
    void sortLabelsBySize();

    std::unordered_map<int, std::unique_ptr<ColourRegion>> regions;
    std::vector<int> labels;
    std::unordered_map<int, std::vector<int>> adjacency;
};

// Fills an empty map from the picture and rewrites its R, G, B with labels.
bool buildColourRegions (SxImageRgbaBytes& image, RegionMap& map);
// Fills the map's adjacency from a labelled picture.
bool buildRegionAdjacency (const SxImageRgbaBytes& image, RegionMap& map);

// True when every position's colour key equals key (an empty list too).
bool pointsHaveColour (const SxImageRgbaBytes& image, int key, const std::vector<std::pair<int, int>>& positions);

// Companion utilities.
std::vector<float> successiveDifferences (const std::vector<float>& values);
// Packed positions hold x in the low and y in the high 16 bits.
std::vector<uint32_t> neighbourPositions (uint32_t packedPosition, int width, int height);
// The mean position of the set mask bytes; false (outputs untouched) when
// no byte is set.
bool maskCentroid (const uint8_t* mask, int width, int height, unsigned int& x, unsigned int& y);
void sortPairsByKey (std::vector<std::pair<int32_t, int32_t>>& pairs, bool descending);
uint32_t adler32Checksum (uint32_t start, const uint8_t* bytes, size_t length, bool nonZero);
bool compareRegionsBySize (const ColourRegion& a, const ColourRegion& b);
bool compareByBrightness (const float* a, const float* b); // colours as R, G, B on 0..255
bool compareFloatsAscending (float a, float b);
