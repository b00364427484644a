#pragma once

// SEEDS superpixels. The picture is covered by a grid of rectangular
// superpixels, each split into a hierarchy of smaller blocks (level k has
// blocks of bw x 2^(k-1) by bh x 2^(k-1) pixels; level L, the top, holds one
// block per superpixel, level 0 single pixels); the superpixels then trade
// blocks, level by level down to pixels, whenever a block's colours fit a
// neighbouring superpixel better and the move does not cut its old
// superpixel apart. Colours are taken in Lab and quantised into a joint
// histogram of bins^3 entries with equal-population bins per channel.
//
// SEEDSRevised compares histograms; SEEDSRevisedMeanPixels moves pixels by
// the distance to the superpixels' mean colour and position instead.
//
// Superpixel (row r, column c) of the level-L grid has the label r x SX + c.
// A picture smaller than one level-L block still has a grid of one
// superpixel (every level's grid is at least 1 x 1), so labels always decode.
//
// Label arrays are H rows of W 32-bit labels, row 0 first; a negative label
// means no region.

#include "core/images/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

class SEEDSRevised
{
public:
    SEEDSRevised (const SxImageRgbaBytes& image, int levels, int minBlockWidth, int minBlockHeight,
                  int bins, int neighbourhoodSize, float threshold);
    // Levels and minimum block size chosen for the wanted number of superpixels.
    SEEDSRevised (const SxImageRgbaBytes& image, int numberOfSuperpixels, int bins, int neighbourhoodSize, float threshold);
    virtual ~SEEDSRevised();

    SEEDSRevised (const SEEDSRevised&) = delete;
    SEEDSRevised& operator= (const SEEDSRevised&) = delete;

    // Labels at the level below the top and histograms of every level; must
    // run before iterate.
    virtual void initialize();
    // Block sweeps on every remaining level, then pixel sweeps (2 x n).
    virtual void iterate (int iterations);
    // Between the last block sweep and the first pixel sweep.
    virtual void beforePixelSweeps() {}
    virtual void updateBlock (int row, int column);
    virtual void updatePixel (int row, int column);
    virtual void resetUpdateFlags();
    virtual float blockSimilarityToOwn (int row, int column, int spRow, int spColumn);
    virtual float blockSimilarityTo (int row, int column, int spRow, int spColumn);
    virtual void moveBlock (int row, int column, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                            int newSpRow, int newSpColumn, int down, int up, int right, int left);
    virtual float pixelOwnFit (int row, int column, int spRow, int spColumn);
    virtual float pixelFit (int row, int column, int spRow, int spColumn);
    virtual float pixelMoveGain (int row, int column, int neighbourRow, int neighbourColumn, float own, float fit);
    virtual void movePixel (int row, int column, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                            int newSpRow, int newSpColumn, int down, int up, int right, int left);

    // True when moving the element would cut its superpixel apart locally.
    bool splitsIfMovedDown (int row, int column, int down, int up, int right, int left) const;
    bool splitsIfMovedUp (int row, int column, int down, int up, int right, int left) const;
    bool splitsIfMovedRight (int row, int column, int down, int up, int right, int left) const;
    bool splitsIfMovedLeft (int row, int column, int down, int up, int right, int left) const;

    void initializeLabels();
    void initializeHistograms();
    void goDownOneLevel();

    // H rows of W labels, owned by the object (nullptr before initialize).
    int32_t* getLabels() { return labels.empty() ? nullptr : labels.data(); }
    int getNumberOfSuperpixels() const;
    int getCurrentLevel() const { return currentLevel; }

    void setNumberOfLevels (int levels);
    void setMinimumBlockSize (int width, int height);
    void setThreshold (float threshold);
    void setNumberOfBins (int bins);
    void setNeighbourhoodSize (int size);

    int blockWidthAtLevel (int level) const;
    int blockHeightAtLevel (int level) const;
    int blocksXAtLevel (int level) const; // at least 1
    int blocksYAtLevel (int level) const; // at least 1

    // The size of superpixel (spRow, spColumn) and its histogram.
    int superpixelSize (int spRow, int spColumn) const;
    const int32_t* superpixelHistogram (int spRow, int spColumn) const;
    int binAt (int row, int column) const { return binOf[(size_t) row * (size_t) width + (size_t) column]; }
    int superpixelsAcross() const { return superpixelsX; }
    int histogramEntries() const { return histogramSize; }

    // The block and pixel sizes chosen for a wanted number of superpixels.
    static void chooseParameters (int width, int height, int numberOfSuperpixels, int& levels,
                                  int& minBlockWidth, int& minBlockHeight);

protected:
    int32_t& labelAt (int row, int column) { return labels[(size_t) row * (size_t) width + (size_t) column]; }
    int32_t labelAt (int row, int column) const { return labels[(size_t) row * (size_t) width + (size_t) column]; }
    uint8_t& flagAt (int row, int column) { return updateFlags[(size_t) row * (size_t) width + (size_t) column]; }
    // The superpixel histograms (the top level) are dense; below the top a
    // block holds few distinct bins, so each block keeps its non-zero bins
    // in ascending order with their counts.
    struct BinCount
    {
        int32_t bin;
        int32_t count;
    };
    int32_t* superpixelHistogramAt (int spRow, int spColumn);
    const BinCount* blockBins (int level, int row, int column, int& count) const;
    int32_t& sizeAt (int level, int row, int column)
    {
        return sizes[(size_t) level][(size_t) row * (size_t) levelColumns[(size_t) level] + (size_t) column];
    }
    // Counts of labels e and f (f only where not e) in the gain window.
    void countWindow (int row, int column, int neighbourRow, int neighbourColumn, int e, int f, int& g, int& h) const;
    void setFlagsAfterMove (int row, int column, int newLabel, int down, int up, int right, int left);
    // One pixel sweep: updatePixel on every flagged pixel in row order
    // (unflagged ones would return at once).
    void sweepPixels();
    bool sameLabel (int row, int column, int32_t label) const
    {
        return row >= 0 && row < height && column >= 0 && column < width && labelAt (row, column) == label;
    }
    // The neighbour (0 down, 1 up, 2 right, 3 left) whose label the element
    // at (row, column) gains most by taking, gain (n, label) above zero; -1
    // for none. Neighbours of its own label and moves that would cut its
    // superpixel apart are passed over.
    template <typename Gain>
    int bestMove (int row, int column, int down, int up, int right, int left, const int32_t (&neighbourLabels)[4],
                  Gain gain) const;
    // The pixel update with the fit, gain and move of Self (a final class
    // lets them be called directly).
    template <typename Self>
    void updatePixelAs (Self& self, int row, int column);
    // One pixel sweep of an object whose class is exactly Self: inner pixels
    // are updated in place with Self's label-addressed fit, gain and move
    // (the arithmetic of its pixelFit, pixelMoveGain and movePixel), the
    // picture's outermost rows and columns through updatePixelAs.
    template <typename Self>
    void sweepPixelsAs (Self& self);

    // The histogram fit of the pixel's bin to the superpixel with the given
    // label, the gain of a move from label e to label f, and the move itself
    // (labels, sizes and histograms; not the update flags).
    float fitByLabel (int row, int column, int32_t label) const
    {
        return (float) superpixelHistograms[(size_t) label * (size_t) histogramSize + (size_t) binAt (row, column)]
             / (float) sizes[(size_t) levels][(size_t) label];
    }
    float gainByLabels (int row, int column, int neighbourRow, int neighbourColumn, int32_t e, int32_t f, float own,
                        float fit) const
    {
        if (neighbourhoodSize < 1)
            return fit - own;
        int g = 0, h = 0;
        countWindow (row, column, neighbourRow, neighbourColumn, e, f, g, h);
        return fit * (float) h - own * (float) g;
    }
    void moveByLabels (int row, int column, int32_t from, int32_t to);

    SxRef<SxImageRgbaBytes> image; // the class's own Lab copy
    int height = 0, width = 0;
    bool ownsImage = true;
    int levels = 1;
    int minBlockWidth = 2, minBlockHeight = 2;
    int minimumSize = 1;
    int neighbourhoodSize = 0;
    float threshold = 0.0f;
    int bins = 5;

    std::vector<int32_t> labels;
    int currentLevel = 0;
    int blockWidth = 0, blockHeight = 0;
    int blocksX = 0, blocksY = 0;
    int superpixelsX = 0, superpixelsY = 0;
    int superpixelWidth = 0, superpixelHeight = 0;
    bool labelsReady = false;

    std::vector<int32_t> superpixelHistograms;         // [(row x SX + column) x histogramSize + bin]
    std::vector<std::vector<uint32_t>> binOffsets;     // [level][block]: start of the block's bins, one more at the end
    std::vector<std::vector<BinCount>> binCounts;      // [level][...]: the blocks' non-zero bins
    std::vector<std::vector<int32_t>> sizes;           // [level][row x columns + column]
    std::vector<int> levelColumns;                     // [level]: blocksXAtLevel
    int channels = 3;
    int histogramSize = 0;
    std::vector<uint16_t> binOf;                      // below bins^3 <= 64000
    bool histogramsReady = false;
    std::vector<uint8_t> updateFlags;

private:
    void constructCommon (const SxImageRgbaBytes& source);
};

class SEEDSRevisedMeanPixels final : public SEEDSRevised
{
public:
    SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int minBlockWidth, int minBlockHeight, int bins, int levels,
                            int neighbourhoodSize, float threshold, float spatialWeight);
    SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int numberOfSuperpixels, int bins, int neighbourhoodSize,
                            float threshold, float spatialWeight);
    ~SEEDSRevisedMeanPixels() override;

    // The pixel sweeps start from the means of the superpixels the blocks left.
    void beforePixelSweeps() override { initializeMeans(); }
    void updatePixel (int row, int column) override;
    float pixelOwnFit (int row, int column, int spRow, int spColumn) override;
    float pixelFit (int row, int column, int spRow, int spColumn) override;
    float pixelMoveGain (int row, int column, int neighbourRow, int neighbourColumn, float own, float fit) override;
    void movePixel (int row, int column, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                    int newSpRow, int newSpColumn, int down, int up, int right, int left) override;
    virtual void initializeMeans();

    void setSpatialWeight (float weight) { spatialWeight = weight; }

protected:
    // A pixel's features: Lab bytes 3, 2, 1, then x and y (read from the
    // Lab copy when needed rather than stored).
    void featuresAt (int row, int column, float f[5]) const
    {
        const SxPixel p = labPixels[(size_t) row * (size_t) width + (size_t) column];
        f[0] = p.b;
        f[1] = p.g;
        f[2] = p.r;
        f[3] = (float) column;
        f[4] = (float) row;
    }
    const SxPixel* labPixels = nullptr;

    friend class SEEDSRevised;
    // The cost of the pixel in the superpixel with the given label, the gain
    // of a move from label e to label f, and the move (see the base class).
    float fitByLabel (int row, int column, int32_t label) const
    {
        float f[5];
        featuresAt (row, column, f);
        const float* mean = &superpixelMeans[(size_t) label * 5];
        const float m0 = mean[0], m1 = mean[1], m2 = mean[2];
        const float colour = ((m0 - f[0]) * (m0 - f[0]) + (m1 - f[1]) * (m1 - f[1]) + (m2 - f[2]) * (m2 - f[2])) / colourNormaliser;
        if (spatialWeight > 0.0f)
        {
            const float mx = mean[3], my = mean[4];
            return ((my - (float) row) * (my - (float) row) + (mx - (float) column) * (mx - (float) column)) / spatialNormaliser * spatialWeight
                 + (1.0f - spatialWeight) * colour;
        }
        return colour;
    }
    float gainByLabels (int row, int column, int neighbourRow, int neighbourColumn, int32_t e, int32_t f, float own,
                        float fit) const
    {
        if (neighbourhoodSize < 1)
            return own - fit;
        int g = 0, h = 0;
        countWindow (row, column, neighbourRow, neighbourColumn, e, f, g, h);
        return own / (float) g - fit / (float) h;
    }
    void moveByLabels (int row, int column, int32_t from, int32_t to);

    int featureSize = 5;
    std::vector<float> superpixelSums; // per superpixel: the sums of the features
    // Per superpixel: each sum divided by the size, kept up to date with the
    // sums (the very quotients a fit would take).
    std::vector<float> superpixelMeans;
    void refreshMeans (size_t superpixel);
    bool meansReady = false;
    float colourNormaliser = 3.0f * 65025.0f;
    float spatialWeight = 0.0f;
    float spatialNormaliser = 1.0f;
};

// Label helpers; labels are H rows of W values.
int countDistinctLabels (const int32_t* labels, int height, int width); // negative labels are not counted
void relabelConsecutive (int32_t* labels, int height, int width);       // 0, 1, 2 ... by first appearance
// A copy of the image whose R, G, B are a random colour per label (three
// draws of the runtime's generator per colour, one colour per label value
// up to the largest); negative labels black. Labels far beyond the pixel
// count (more than 4 per pixel) are not painted: the copy comes back as it was.
SxRef<SxImageRgbaBytes> paintLabelsRandomly (const int32_t* labels, const SxImageRgbaBytes& image);
// A copy with each label's mean colour (labels consecutive from 0); alpha kept.
SxRef<SxImageRgbaBytes> paintLabelsMeanColour (const int32_t* labels, const SxImageRgbaBytes& image);
// A copy with the label borders in colour (values used as B, G, R); alpha kept.
SxRef<SxImageRgbaBytes> drawLabelContours (const int32_t* labels, const SxImageRgbaBytes& image, const int colour[3]);

// Repaints the picture's R, G, B with one random colour per superpixel of
// SEEDSRevisedMeanPixels; alpha is kept.
void segmentImageSeeds (SxImageRgbaBytes& image, int numberOfSuperpixels, int iterations, int bins,
                        int neighbourhoodSize, float threshold, float spatialWeight);
