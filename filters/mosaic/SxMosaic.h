#pragma once

// The mosaic filter: a grid laid over the picture, its vertices pulled onto
// nearby edges (the gradient magnitude), tiles that straddle a strong edge
// split along it, every tile filled with its average colour, shrunk to leave
// a gap and lit by a soft highlight along its edges. Module-level settings
// (MosaicParams) and a draw counter that keeps running from call to call make
// it a filter for one thread at a time.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

struct MosaicParams
{
    float tileSize = 15.0f;
    float tileHeight = 4.0f; // highlight falloff distance
    float tileSpacing = 1.0f;
    float tileNeatness = 0.65f;
    int allowSplit = 1;
    float lightDirection = 135.0f; // degrees
    float colourVariation = 0.2f;
    uint8_t antialiasing = 1;
    int colourAveraging = 1;
    int tileType = 1; // 0 squares, 1 hexagons, 2 octagons, 3 triangles
    int roughSurface = 0;
    uint8_t outline = 1;
};

// The record applyMosaic reads and partly sets; it keeps what the last call set.
MosaicParams& mosaicParams();

// Sets the draw counter (it starts at 0 and is never reset by the filter);
// for tests that compare runs.
void setMosaicDrawCounter (int value);

struct MosaicEdgeVector
{
    float baseX, baseY, normalX, normalY, light;
};

struct MosaicGrid
{
    float lightX = 0.0f, lightY = 0.0f;
    float scale = 1.0f;
    int width = 0, height = 0;
    std::vector<uint8_t> horizontal, vertical, magnitude;
    std::vector<SxFloatPoint> vertices;
    int rows = 0, columns = 0, multiple = 1, rowStride = 0;
    SxPixel background { 0, 0, 0, 0 };
    SxPixel foreground { 255, 255, 255, 255 };
    std::vector<MosaicEdgeVector> edges;
    SxPixel lastColour { 0, 0, 0, 0 };

    // The vertex of cell (i, j), k-th of the cell; i from -1, j from -1.
    SxFloatPoint& vertex (int i, int j, int k)
    {
        return vertices[(size_t) (rowStride + multiple + i * rowStride + j * multiple + k)];
    }
};

// Turns the picture into tiles in place: squares of the tile size (at least
// 4), spacing between tiles, neatness 0..1 (1 keeps the grid); with a mask
// (same size) it is cleared and set to 255 inside every finished tile. With
// outline set every tile pixel becomes opaque black.
void applyMosaic (SxImageRgbaBytes& image, SxImageAlphaByte* mask, int tileSize, int tileSpacing, int unused1,
                  float neatness, int unused2, uint8_t outline);

// The steps, exposed for tests.
void mosaicFindGradients (const SxImageRgbaBytes& image, MosaicGrid& grid, float sigma);
void mosaicClipPolygon (const std::vector<SxFloatPoint>& polygon, std::vector<SxFloatPoint>& out, SxFloatPoint direction,
                        SxFloatPoint point);
