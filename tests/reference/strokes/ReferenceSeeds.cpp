// SEEDS superpixels as they were before the pixel sweeps ran in place,
// unchanged but for the namespace.
#include "tests/reference/strokes/ReferenceSeeds.h"

#include "filters/colour/SxColourSpaces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace lumetra::reference
{
//==============================================================================
void SEEDSRevised::chooseParameters (int w, int h, int n, int& bestLevels, int& bestWidth, int& bestHeight)
{
    bool first = true;
    int bestError = 0;
    bestLevels = 2;
    bestWidth = 2;
    bestHeight = 2;
    for (int bw = 2; bw <= 4; ++bw)
        for (int bh = 2; bh <= 4; ++bh)
        {
            if (std::abs (bw - bh) > 1)
                continue;
            for (int j = 2; j <= 12; ++j)
            {
                const int scale = 1 << (j - 1);
                const int count = (w / (scale * bw)) * (h / (scale * bh));
                const int error = std::abs (n - count);
                if (first || error < bestError)
                {
                    first = false;
                    bestError = error;
                    bestLevels = j;
                    bestWidth = bw;
                    bestHeight = bh;
                }
            }
        }
}

void SEEDSRevised::constructCommon (const SxImageRgbaBytes& source)
{
    image = source.clone();
    if (image && ! image->isNull())
        convertToLab (*image, *image);
    height = image ? image->height : 0;
    width = image ? image->width : 0;
    if (image && image->isNull())
        height = width = 0;
    ownsImage = true;
    minimumSize = 1;
    labelsReady = false;
    histogramsReady = false;
    currentLevel = blockWidth = blockHeight = blocksX = blocksY = 0;
    superpixelsX = superpixelsY = superpixelWidth = superpixelHeight = 0;
}

SEEDSRevised::SEEDSRevised (const SxImageRgbaBytes& source, int numberOfLevels, int blockW, int blockH,
                            int numberOfBins, int neighbourhood, float moveThreshold)
{
    constructCommon (source);
    setNumberOfLevels (numberOfLevels);
    setMinimumBlockSize (blockW, blockH);
    setNumberOfBins (numberOfBins);
    neighbourhoodSize = neighbourhood;
    threshold = moveThreshold;
}

SEEDSRevised::SEEDSRevised (const SxImageRgbaBytes& source, int numberOfSuperpixels, int numberOfBins,
                            int neighbourhood, float moveThreshold)
{
    constructCommon (source);
    int l = 2, bw = 2, bh = 2;
    chooseParameters (width, height, numberOfSuperpixels, l, bw, bh);
    setNumberOfLevels (l);
    setMinimumBlockSize (bw, bh);
    setNumberOfBins (numberOfBins);
    neighbourhoodSize = neighbourhood;
    threshold = moveThreshold;
}

SEEDSRevised::~SEEDSRevised() = default;

void SEEDSRevised::setNumberOfLevels (int l) { levels = std::max (1, std::min (l, 24)); }
void SEEDSRevised::setMinimumBlockSize (int w, int h)
{
    minBlockWidth = std::max (1, w);
    minBlockHeight = std::max (1, h);
}
void SEEDSRevised::setThreshold (float t) { threshold = t; }
void SEEDSRevised::setNumberOfBins (int b) { bins = std::max (1, std::min (b, 40)); }
void SEEDSRevised::setNeighbourhoodSize (int n) { neighbourhoodSize = n; }

int SEEDSRevised::blockWidthAtLevel (int level) const { return level <= 0 ? 1 : minBlockWidth << (level - 1); }
int SEEDSRevised::blockHeightAtLevel (int level) const { return level <= 0 ? 1 : minBlockHeight << (level - 1); }

int SEEDSRevised::blocksXAtLevel (int level) const
{
    return level <= 0 ? width : std::max (1, width / blockWidthAtLevel (level));
}

int SEEDSRevised::blocksYAtLevel (int level) const
{
    return level <= 0 ? height : std::max (1, height / blockHeightAtLevel (level));
}

int SEEDSRevised::getNumberOfSuperpixels() const
{
    return blocksXAtLevel (levels) * blocksYAtLevel (levels);
}

int32_t* SEEDSRevised::superpixelHistogramAt (int spRow, int spColumn)
{
    return superpixelHistograms.data() + ((size_t) spRow * (size_t) superpixelsX + (size_t) spColumn) * (size_t) histogramSize;
}

const SEEDSRevised::BinCount* SEEDSRevised::blockBins (int level, int row, int column, int& count) const
{
    const size_t block = (size_t) row * (size_t) levelColumns[(size_t) level] + (size_t) column;
    const auto& offsets = binOffsets[(size_t) level];
    count = (int) (offsets[block + 1] - offsets[block]);
    return binCounts[(size_t) level].data() + offsets[block];
}

int SEEDSRevised::superpixelSize (int spRow, int spColumn) const
{
    return sizes[(size_t) levels][(size_t) spRow * (size_t) superpixelsX + (size_t) spColumn];
}

const int32_t* SEEDSRevised::superpixelHistogram (int spRow, int spColumn) const
{
    return superpixelHistograms.data() + ((size_t) spRow * (size_t) superpixelsX + (size_t) spColumn) * (size_t) histogramSize;
}

//==============================================================================
void SEEDSRevised::initialize()
{
    initializeLabels();
    initializeHistograms();
}

void SEEDSRevised::initializeLabels()
{
    if (width <= 0 || height <= 0)
    {
        labels.clear();
        updateFlags.clear();
        currentLevel = 0;
        labelsReady = true;
        return;
    }

    currentLevel = levels;
    blockWidth = superpixelWidth = blockWidthAtLevel (levels);
    blockHeight = superpixelHeight = blockHeightAtLevel (levels);
    blocksX = superpixelsX = blocksXAtLevel (levels);
    blocksY = superpixelsY = blocksYAtLevel (levels);

    labels.assign ((size_t) width * (size_t) height, -1);
    int next = 0;
    for (int r = 0; r < superpixelsY; ++r)
        for (int c = 0; c < superpixelsX; ++c)
            labelAt (r, c) = next++;

    updateFlags.assign ((size_t) width * (size_t) height, 1);
    goDownOneLevel();
    labelsReady = true;
}

void SEEDSRevised::goDownOneLevel()
{
    const int k = currentLevel - 1;
    if (k < 0 || labels.empty())
        return;

    const int oldX = blocksX, oldY = blocksY;
    currentLevel = k;

    if (k > 0)
    {
        const int newX = blocksXAtLevel (k), newY = blocksYAtLevel (k);
        for (int i = oldY - 1; i >= 0; --i)
        {
            const int rowEnd = (i == oldY - 1) ? newY : std::min (2 * i + 2, newY);
            for (int j = oldX - 1; j >= 0; --j)
            {
                const int32_t label = labelAt (i, j);
                const int columnEnd = (j == oldX - 1) ? newX : std::min (2 * j + 2, newX);
                for (int r = 2 * i; r < rowEnd; ++r)
                    for (int c = 2 * j; c < columnEnd; ++c)
                        labelAt (r, c) = label;
            }
        }
        blockWidth = blockWidthAtLevel (k);
        blockHeight = blockHeightAtLevel (k);
        blocksX = newX;
        blocksY = newY;
        return;
    }

    // Level 1 to pixels: every block writes its label into all its pixels.
    std::vector<int32_t> blockLabels ((size_t) oldX * (size_t) oldY);
    for (int i = 0; i < oldY; ++i)
        for (int j = 0; j < oldX; ++j)
            blockLabels[(size_t) i * (size_t) oldX + (size_t) j] = labelAt (i, j);

    for (int y = 0; y < height; ++y)
    {
        const int i = std::min (y / minBlockHeight, oldY - 1);
        int32_t* row = &labels[(size_t) y * (size_t) width];
        const int32_t* blockRow = &blockLabels[(size_t) i * (size_t) oldX];
        for (int x = 0; x < width; ++x)
            row[x] = blockRow[std::min (x / minBlockWidth, oldX - 1)];
    }
    blockWidth = blockHeight = 1;
    blocksX = width;
    blocksY = height;
}

void SEEDSRevised::initializeHistograms()
{
    channels = 3;
    histogramSize = bins * bins * bins;
    levelColumns.assign ((size_t) levels + 1, 0);
    for (int level = 0; level <= levels; ++level)
        levelColumns[(size_t) level] = blocksXAtLevel (level);
    sizes.assign ((size_t) levels + 1, {});
    binOf.assign ((size_t) width * (size_t) height, 0);
    if (width <= 0 || height <= 0)
    {
        histogramsReady = true;
        return;
    }

    // Equal-population bins per channel from a 1-in-25 sample.
    int cumulative[3][256] = {};
    int n = 0;
    for (int y = 0; y < height; y += 5)
    {
        const SxPixel* row = image->getRow (y);
        for (int x = 0; x < width; x += 5)
        {
            cumulative[0][row[x].r]++;
            cumulative[1][row[x].g]++;
            cumulative[2][row[x].b]++;
            ++n;
        }
    }
    for (auto& channel : cumulative)
        for (int v = 1; v < 256; ++v)
            channel[v] += channel[v - 1];

    const int binWidth = (n + 1 + bins - 1) / bins;
    int quantised[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            quantised[c][v] = cumulative[c][v] / binWidth;

    for (int y = 0; y < height; ++y)
    {
        const SxPixel* row = image->getRow (y);
        int32_t* out = &binOf[(size_t) y * (size_t) width];
        for (int x = 0; x < width; ++x)
            out[x] = (quantised[0][row[x].r] * bins + quantised[1][row[x].g]) * bins + quantised[2][row[x].b];
    }

    for (int level = 1; level <= levels; ++level)
        sizes[(size_t) level].assign ((size_t) blocksXAtLevel (level) * (size_t) blocksYAtLevel (level), 0);
    superpixelHistograms.assign ((size_t) blocksXAtLevel (levels) * (size_t) blocksYAtLevel (levels) * (size_t) histogramSize, 0);
    binOffsets.assign ((size_t) levels + 1, {});
    binCounts.assign ((size_t) levels + 1, {});

    // Level 1 from the pixels: each block's bins sorted and counted.
    {
        const int gx = blocksXAtLevel (1), gy = blocksYAtLevel (1);
        const bool dense = levels == 1;
        auto& offsets = binOffsets[1];
        auto& counts = binCounts[1];
        if (! dense)
        {
            offsets.assign ((size_t) gx * (size_t) gy + 1, 0);
            counts.reserve ((size_t) width * (size_t) height / 2);
        }
        std::vector<int32_t> gathered ((size_t) (2 * minBlockWidth) * (size_t) (2 * minBlockHeight) + (size_t) width + (size_t) height);
        for (int i = 0; i < gy; ++i)
        {
            const int rowStart = i * minBlockHeight;
            const int rowEnd = (i == gy - 1) ? height : rowStart + minBlockHeight;
            for (int j = 0; j < gx; ++j)
            {
                const int columnStart = j * minBlockWidth;
                const int columnEnd = (j == gx - 1) ? width : columnStart + minBlockWidth;
                sizeAt (1, i, j) = std::max (0, rowEnd - rowStart) * std::max (0, columnEnd - columnStart);
                if (dense)
                {
                    int32_t* target = superpixelHistogramAt (i, j);
                    for (int y = rowStart; y < rowEnd; ++y)
                        for (int x = columnStart; x < columnEnd; ++x)
                            target[binAt (y, x)]++;
                    continue;
                }
                // A level-1 block has fewer than 4 bw bh pixels: their bins are
                // sorted by insertion and counted in runs.
                int n = 0;
                for (int y = rowStart; y < rowEnd; ++y)
                    for (int x = columnStart; x < columnEnd; ++x)
                    {
                        const int32_t bin = binAt (y, x);
                        int k = n++;
                        gathered[(size_t) k] = bin;
                        while (k > 0 && gathered[(size_t) k - 1] > bin)
                        {
                            gathered[(size_t) k] = gathered[(size_t) k - 1];
                            gathered[(size_t) --k] = bin;
                        }
                    }
                for (int k = 0; k < n;)
                {
                    int e = k;
                    while (e < n && gathered[(size_t) e] == gathered[(size_t) k])
                        ++e;
                    counts.push_back ({ gathered[(size_t) k], (int32_t) (e - k) });
                    k = e;
                }
                offsets[(size_t) i * (size_t) gx + (size_t) j + 1] = (uint32_t) counts.size();
            }
        }
    }

    // Higher levels as sums of the level below (edge blocks take the
    // leftover rows and columns); the top level dense.
    std::vector<int32_t> scratch ((size_t) histogramSize, 0);
    std::vector<int32_t> touched;
    for (int level = 2; level <= levels; ++level)
    {
        const bool dense = level == levels;
        const int gx = blocksXAtLevel (level), gy = blocksYAtLevel (level);
        const int cx = blocksXAtLevel (level - 1), cy = blocksYAtLevel (level - 1);
        auto& offsets = binOffsets[(size_t) level];
        auto& counts = binCounts[(size_t) level];
        if (! dense)
            offsets.assign ((size_t) gx * (size_t) gy + 1, 0);
        for (int m = 0; m < gy; ++m)
            for (int g = 0; g < gx; ++g)
            {
                const int rowEnd = (m == gy - 1) ? cy : std::min (2 * m + 2, cy);
                const int columnEnd = (g == gx - 1) ? cx : std::min (2 * g + 2, cx);
                int32_t* target = dense ? superpixelHistogramAt (m, g) : scratch.data();
                int32_t& size = sizeAt (level, m, g);
                touched.clear();
                for (int r = 2 * m; r < rowEnd; ++r)
                    for (int c = 2 * g; c < columnEnd; ++c)
                    {
                        size += sizeAt (level - 1, r, c);
                        int n = 0;
                        const BinCount* child = blockBins (level - 1, r, c, n);
                        for (int k = 0; k < n; ++k)
                        {
                            if (! dense && target[child[k].bin] == 0)
                                touched.push_back (child[k].bin);
                            target[child[k].bin] += child[k].count;
                        }
                    }
                if (dense)
                    continue;
                std::sort (touched.begin(), touched.end());
                for (int32_t bin : touched)
                {
                    counts.push_back ({ bin, scratch[(size_t) bin] });
                    scratch[(size_t) bin] = 0;
                }
                offsets[(size_t) m * (size_t) gx + (size_t) g + 1] = (uint32_t) counts.size();
            }
    }
    histogramsReady = true;
}

//==============================================================================
void SEEDSRevised::iterate (int iterations)
{
    if (! labelsReady || ! histogramsReady || labels.empty())
        return;

    while (currentLevel > 0)
    {
        resetUpdateFlags();
        for (int i = 0; i < iterations; ++i)
            for (int r = 0; r < blocksY; ++r)
                for (int c = 0; c < blocksX; ++c)
                    if (flagAt (r, c) == 1)
                        updateBlock (r, c);
        goDownOneLevel();
    }

    beforePixelSweeps();
    resetUpdateFlags();
    for (int i = 0; i < 2 * iterations; ++i)
        sweepPixels();
}

void SEEDSRevised::sweepPixels()
{
    // An element whose flag is not set returns at once from its update;
    // the sweep jumps from flagged pixel to flagged pixel instead.
    for (int r = 0; r < height; ++r)
    {
        const uint8_t* row = &updateFlags[(size_t) r * (size_t) width];
        int c = 0;
        while (c < width)
        {
            const void* found = std::memchr (row + c, 1, (size_t) (width - c));
            if (found == nullptr)
                break;
            c = (int) (static_cast<const uint8_t*> (found) - row);
            updatePixel (r, c);
            ++c;
        }
    }
}

void SEEDSRevised::resetUpdateFlags()
{
    for (int r = 0; r < blocksY; ++r)
        std::memset (&flagAt (r, 0), 1, (size_t) blocksX);
}

bool SEEDSRevised::splitsIfMovedDown (int r, int c, int down, int up, int right, int left) const
{
    const int32_t s = labelAt (r, c);
    const bool u = sameLabel (up, c, s), lf = sameLabel (r, left, s), rt = sameLabel (r, right, s);
    return (! u && lf && rt) || (u && lf && ! sameLabel (up, left, s)) || (u && rt && ! sameLabel (up, right, s));
}

bool SEEDSRevised::splitsIfMovedUp (int r, int c, int down, int up, int right, int left) const
{
    const int32_t s = labelAt (r, c);
    const bool d = sameLabel (down, c, s), lf = sameLabel (r, left, s), rt = sameLabel (r, right, s);
    return (! d && lf && rt) || (d && lf && ! sameLabel (down, left, s)) || (d && rt && ! sameLabel (down, right, s));
}

bool SEEDSRevised::splitsIfMovedRight (int r, int c, int down, int up, int right, int left) const
{
    const int32_t s = labelAt (r, c);
    const bool lf = sameLabel (r, left, s), u = sameLabel (up, c, s), d = sameLabel (down, c, s);
    return (! lf && u && d) || (lf && u && ! sameLabel (up, left, s)) || (lf && d && ! sameLabel (down, left, s));
}

bool SEEDSRevised::splitsIfMovedLeft (int r, int c, int down, int up, int right, int left) const
{
    const int32_t s = labelAt (r, c);
    const bool rt = sameLabel (r, right, s), u = sameLabel (up, c, s), d = sameLabel (down, c, s);
    return (! rt && u && d) || (rt && u && ! sameLabel (up, right, s)) || (rt && d && ! sameLabel (down, right, s));
}

template <typename Gain>
int SEEDSRevised::bestMove (int r, int c, int down, int up, int right, int left, const int32_t (&targetLabels)[4],
                            Gain gain) const
{
    const int32_t s = labelAt (r, c);
    float best = 0.0f;
    int candidate = -1;
    for (int n = 0; n < 4; ++n)
    {
        if (targetLabels[n] == s)
            continue;
        bool splits = false;
        switch (n)
        {
            case 0: splits = splitsIfMovedDown (r, c, down, up, right, left); break;
            case 1: splits = splitsIfMovedUp (r, c, down, up, right, left); break;
            case 2: splits = splitsIfMovedRight (r, c, down, up, right, left); break;
            default: splits = splitsIfMovedLeft (r, c, down, up, right, left); break;
        }
        if (splits)
            continue;
        const float g = gain (n, targetLabels[n]);
        if (g > best)
        {
            best = g;
            candidate = n;
        }
    }
    return candidate;
}

void SEEDSRevised::updateBlock (int r, int c)
{
    uint8_t& flag = flagAt (r, c);
    if (flag != 1)
        return;
    flag = 0;

    const int down = std::min (r + 1, blocksY - 1), up = std::max (r - 1, 0);
    const int right = std::min (c + 1, blocksX - 1), left = std::max (c - 1, 0);
    const int32_t s = labelAt (r, c);
    const int32_t labelDown = labelAt (down, c), labelUp = labelAt (up, c);
    const int32_t labelRight = labelAt (r, right), labelLeft = labelAt (r, left);
    if (labelDown == s && labelUp == s && labelRight == s && labelLeft == s)
        return;

    const int a = s / superpixelsX, b = s % superpixelsX;
    const int blockSize = sizeAt (currentLevel, r, c);
    if (blockSize <= 0 || sizeAt (levels, a, b) / blockSize <= minimumSize)
        return;

    const float own = blockSimilarityToOwn (r, c, a, b);
    const int targetRows[4] = { down, up, r, r };
    const int targetColumns[4] = { c, c, right, left };
    const int32_t targetLabels[4] = { labelDown, labelUp, labelRight, labelLeft };
    // A block moves only to a superpixel more like it than its own by the threshold.
    const int candidate = bestMove (r, c, down, up, right, left, targetLabels, [&] (int, int32_t t) {
        const float sim = blockSimilarityTo (r, c, t / superpixelsX, t % superpixelsX);
        return sim > own + threshold ? sim : 0.0f;
    });

    if (candidate >= 0)
    {
        const int32_t t = targetLabels[candidate];
        moveBlock (r, c, targetRows[candidate], targetColumns[candidate], a, b, t / superpixelsX, t % superpixelsX,
                   down, up, right, left);
    }
}

float SEEDSRevised::blockSimilarityToOwn (int r, int c, int spRow, int spColumn)
{
    // Bins where the block has no pixels add nothing, so only its own bins
    // are visited (in ascending order, as a full pass would add them).
    int count = 0;
    const BinCount* h = blockBins (currentLevel, r, c, count);
    const int32_t* sp = superpixelHistogramAt (spRow, spColumn);
    const float n = (float) sizeAt (currentLevel, r, c);
    const float rest = (float) (sizeAt (levels, spRow, spColumn) - sizeAt (currentLevel, r, c));
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const int32_t hi = h[k].count, si = sp[h[k].bin];
        if (hi > 0 && hi < si)
            sum += std::min ((float) hi / n, (float) (si - hi) / rest);
    }
    return sum;
}

float SEEDSRevised::blockSimilarityTo (int r, int c, int spRow, int spColumn)
{
    int count = 0;
    const BinCount* h = blockBins (currentLevel, r, c, count);
    const int32_t* sp = superpixelHistogramAt (spRow, spColumn);
    const float n = (float) sizeAt (currentLevel, r, c);
    const float total = (float) sizeAt (levels, spRow, spColumn);
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const int32_t si = sp[h[k].bin];
        if (h[k].count > 0 && si > 0)
            sum += std::min ((float) si / total, (float) h[k].count / n);
    }
    return sum;
}

void SEEDSRevised::setFlagsAfterMove (int r, int c, int newLabel, int down, int up, int right, int left)
{
    flagAt (r, c) = 1;
    const int rows[4] = { down, up, r, r };
    const int columns[4] = { c, c, right, left };
    for (int n = 0; n < 4; ++n)
    {
        uint8_t& f = flagAt (rows[n], columns[n]);
        f = (f == 1 || labelAt (rows[n], columns[n]) != newLabel) ? 1 : 0;
    }
}

void SEEDSRevised::moveBlock (int r, int c, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                              int newSpRow, int newSpColumn, int down, int up, int right, int left)
{
    const int32_t newLabel = labelAt (targetRow, targetColumn);
    labelAt (r, c) = newLabel;

    const int32_t n = sizeAt (currentLevel, r, c);
    sizeAt (levels, oldSpRow, oldSpColumn) -= n;
    sizeAt (levels, newSpRow, newSpColumn) += n;
    int count = 0;
    const BinCount* h = blockBins (currentLevel, r, c, count);
    int32_t* from = superpixelHistogramAt (oldSpRow, oldSpColumn);
    int32_t* to = superpixelHistogramAt (newSpRow, newSpColumn);
    for (int k = 0; k < count; ++k)
    {
        from[h[k].bin] -= h[k].count;
        to[h[k].bin] += h[k].count;
    }
    setFlagsAfterMove (r, c, newLabel, down, up, right, left);
}

template <typename Self>
void SEEDSRevised::updatePixelAs (Self& self, int y, int x)
{
    uint8_t& flag = flagAt (y, x);
    if (flag != 1)
        return;
    flag = 0;

    const int down = std::min (y + 1, height - 1), up = std::max (y - 1, 0);
    const int right = std::min (x + 1, width - 1), left = std::max (x - 1, 0);
    const int32_t s = labelAt (y, x);
    const int32_t labelDown = labelAt (down, x), labelUp = labelAt (up, x);
    const int32_t labelRight = labelAt (y, right), labelLeft = labelAt (y, left);
    if (labelDown == s && labelUp == s && labelRight == s && labelLeft == s)
        return;

    const int a = s / superpixelsX, b = s % superpixelsX;
    if (! (sizeAt (levels, a, b) > minimumSize))
        return;

    const float own = self.pixelOwnFit (y, x, a, b);
    const int targetRows[4] = { down, up, y, y };
    const int targetColumns[4] = { x, x, right, left };
    const int32_t targetLabels[4] = { labelDown, labelUp, labelRight, labelLeft };
    const int candidate = bestMove (y, x, down, up, right, left, targetLabels, [&] (int n, int32_t t) {
        const float fit = self.pixelFit (y, x, t / superpixelsX, t % superpixelsX);
        return self.pixelMoveGain (y, x, targetRows[n], targetColumns[n], own, fit);
    });

    if (candidate >= 0)
    {
        const int32_t t = targetLabels[candidate];
        self.movePixel (y, x, targetRows[candidate], targetColumns[candidate], a, b, t / superpixelsX, t % superpixelsX,
                   down, up, right, left);
    }
}

void SEEDSRevised::updatePixel (int y, int x)
{
    updatePixelAs (*this, y, x);
}

float SEEDSRevised::pixelOwnFit (int y, int x, int spRow, int spColumn)
{
    return pixelFit (y, x, spRow, spColumn);
}

float SEEDSRevised::pixelFit (int y, int x, int spRow, int spColumn)
{
    return (float) superpixelHistogramAt (spRow, spColumn)[binAt (y, x)] / (float) sizeAt (levels, spRow, spColumn);
}

void SEEDSRevised::countWindow (int py, int px, int qy, int qx, int e, int f, int& g, int& h) const
{
    const int n = neighbourhoodSize;
    const int rowStart = std::max (std::min (py, qy) - n, 0);
    const int rowEnd = std::min (std::max (py, qy) + n + 1, blocksY);
    const int columnStart = std::max (std::min (px, qx) - n, 0);
    const int columnEnd = std::min (std::max (px, qx) + n + 1, blocksX);
    g = 0;
    h = 0;
    for (int r = rowStart; r < rowEnd; ++r)
    {
        const int32_t* row = &labels[(size_t) r * (size_t) width];
        for (int c = columnStart; c < columnEnd; ++c)
        {
            if (row[c] == e)
                ++g;
            else if (row[c] == f)
                ++h;
        }
    }
}

float SEEDSRevised::pixelMoveGain (int py, int px, int qy, int qx, float own, float fit)
{
    if (neighbourhoodSize < 1)
        return fit - own;
    int g = 0, h = 0;
    countWindow (py, px, qy, qx, labelAt (py, px), labelAt (qy, qx), g, h);
    return fit * (float) h - own * (float) g;
}

void SEEDSRevised::movePixel (int y, int x, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                              int newSpRow, int newSpColumn, int down, int up, int right, int left)
{
    const int32_t newLabel = labelAt (targetRow, targetColumn);
    labelAt (y, x) = newLabel;
    const int bin = binAt (y, x);
    sizeAt (levels, oldSpRow, oldSpColumn)--;
    superpixelHistogramAt (oldSpRow, oldSpColumn)[bin]--;
    sizeAt (levels, newSpRow, newSpColumn)++;
    superpixelHistogramAt (newSpRow, newSpColumn)[bin]++;
    setFlagsAfterMove (y, x, newLabel, down, up, right, left);
}

//==============================================================================
SEEDSRevisedMeanPixels::SEEDSRevisedMeanPixels (const SxImageRgbaBytes& source, int blockW, int blockH, int numberOfBins,
                                                int numberOfLevels, int neighbourhood, float moveThreshold, float weight)
    : SEEDSRevised (source, numberOfLevels, blockW, blockH, numberOfBins, neighbourhood, moveThreshold),
      spatialWeight (weight)
{
}

SEEDSRevisedMeanPixels::SEEDSRevisedMeanPixels (const SxImageRgbaBytes& source, int numberOfSuperpixels, int numberOfBins,
                                                int neighbourhood, float moveThreshold, float weight)
    : SEEDSRevised (source, numberOfSuperpixels, numberOfBins, neighbourhood, moveThreshold),
      spatialWeight (weight)
{
}

SEEDSRevisedMeanPixels::~SEEDSRevisedMeanPixels() = default;

void SEEDSRevisedMeanPixels::initializeMeans()
{
    featureSize = 5;
    labPixels = image->data;
    superpixelSums.assign ((size_t) superpixelsX * (size_t) superpixelsY * 5, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            float f[5];
            featuresAt (y, x, f);
            float* sum = &superpixelSums[(size_t) labelAt (y, x) * 5];
            for (int i = 0; i < 5; ++i)
                sum[i] += f[i];
        }
    superpixelMeans.assign (superpixelSums.size(), 0.0f);
    for (size_t i = 0; i < (size_t) superpixelsX * (size_t) superpixelsY; ++i)
        refreshMeans (i);
    meansReady = true;
    colourNormaliser = 3.0f * 65025.0f;
    spatialNormaliser = (float) width * (float) width + (float) height * (float) height;
}

void SEEDSRevisedMeanPixels::refreshMeans (size_t superpixel)
{
    const float size = (float) sizes[(size_t) levels][superpixel];
    const float* sum = &superpixelSums[superpixel * 5];
    float* mean = &superpixelMeans[superpixel * 5];
    for (int i = 0; i < 5; ++i)
        mean[i] = sum[i] / size;
}

void SEEDSRevisedMeanPixels::updatePixel (int y, int x)
{
    updatePixelAs (*this, y, x);
}

float SEEDSRevisedMeanPixels::pixelOwnFit (int y, int x, int spRow, int spColumn)
{
    return pixelFit (y, x, spRow, spColumn);
}

float SEEDSRevisedMeanPixels::pixelFit (int y, int x, int spRow, int spColumn)
{
    float f[5];
    featuresAt (y, x, f);
    const float* mean = &superpixelMeans[((size_t) spRow * (size_t) superpixelsX + (size_t) spColumn) * 5];
    const float m0 = mean[0], m1 = mean[1], m2 = mean[2];
    const float colour = ((m0 - f[0]) * (m0 - f[0]) + (m1 - f[1]) * (m1 - f[1]) + (m2 - f[2]) * (m2 - f[2])) / colourNormaliser;
    if (spatialWeight > 0.0f)
    {
        const float mx = mean[3], my = mean[4];
        return ((my - (float) y) * (my - (float) y) + (mx - (float) x) * (mx - (float) x)) / spatialNormaliser * spatialWeight
             + (1.0f - spatialWeight) * colour;
    }
    return colour;
}

float SEEDSRevisedMeanPixels::pixelMoveGain (int py, int px, int qy, int qx, float own, float fit)
{
    if (neighbourhoodSize < 1)
        return own - fit;
    int g = 0, h = 0;
    countWindow (py, px, qy, qx, labelAt (py, px), labelAt (qy, qx), g, h);
    return own / (float) g - fit / (float) h;
}

void SEEDSRevisedMeanPixels::movePixel (int y, int x, int targetRow, int targetColumn, int oldSpRow, int oldSpColumn,
                                        int newSpRow, int newSpColumn, int down, int up, int right, int left)
{
    SEEDSRevised::movePixel (y, x, targetRow, targetColumn, oldSpRow, oldSpColumn, newSpRow, newSpColumn, down, up, right, left);
    float f[5];
    featuresAt (y, x, f);
    float* from = &superpixelSums[((size_t) oldSpRow * (size_t) superpixelsX + (size_t) oldSpColumn) * 5];
    float* to = &superpixelSums[((size_t) newSpRow * (size_t) superpixelsX + (size_t) newSpColumn) * 5];
    for (int i = 0; i < 5; ++i)
    {
        from[i] -= f[i];
        to[i] += f[i];
    }
    refreshMeans ((size_t) oldSpRow * (size_t) superpixelsX + (size_t) oldSpColumn);
    refreshMeans ((size_t) newSpRow * (size_t) superpixelsX + (size_t) newSpColumn);
}

//==============================================================================
namespace
{
int32_t largestLabel (const int32_t* labels, size_t count)
{
    int32_t largest = -1;
    for (size_t i = 0; i < count; ++i)
        largest = std::max (largest, labels[i]);
    return largest;
}

// Tables indexed by label are used while the labels stay within a few
// times the pixel count; sparse, huge labels take slower paths instead of
// a huge table.
bool tableFits (int32_t largest, size_t count)
{
    return (uint64_t) largest < (uint64_t) count * 4 + 1024;
}
} // namespace

int countDistinctLabels (const int32_t* labels, int height, int width)
{
    if (labels == nullptr || height <= 0 || width <= 0)
        return 0;
    const size_t count = (size_t) height * (size_t) width;
    const int32_t largest = largestLabel (labels, count);
    if (largest < 0)
        return 0;
    if (! tableFits (largest, count))
    {
        std::vector<int32_t> values;
        for (size_t i = 0; i < count; ++i)
            if (labels[i] >= 0)
                values.push_back (labels[i]);
        std::sort (values.begin(), values.end());
        return (int) (std::unique (values.begin(), values.end()) - values.begin());
    }
    std::vector<uint8_t> seen ((size_t) largest + 1, 0);
    int distinct = 0;
    for (size_t i = 0; i < count; ++i)
        if (labels[i] >= 0 && ! seen[(size_t) labels[i]])
        {
            seen[(size_t) labels[i]] = 1;
            ++distinct;
        }
    return distinct;
}

void relabelConsecutive (int32_t* labels, int height, int width)
{
    if (labels == nullptr || height <= 0 || width <= 0)
        return;
    const size_t count = (size_t) height * (size_t) width;
    const int32_t largest = largestLabel (labels, count);
    if (largest < 0)
        return;
    if (! tableFits (largest, count))
    {
        std::unordered_map<int32_t, int32_t> numbers;
        for (size_t i = 0; i < count; ++i)
            if (labels[i] >= 0)
                labels[i] = numbers.emplace (labels[i], (int32_t) numbers.size()).first->second;
        return;
    }
    std::vector<int32_t> table ((size_t) largest + 1, -1);
    int32_t next = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (labels[i] < 0)
            continue;
        int32_t& entry = table[(size_t) labels[i]];
        if (entry < 0)
            entry = next++;
        labels[i] = entry;
    }
}

SxRef<SxImageRgbaBytes> paintLabelsRandomly (const int32_t* labels, const SxImageRgbaBytes& image)
{
    auto out = image.clone();
    if (! out || out->isNull() || labels == nullptr)
        return out;
    const size_t count = (size_t) image.width * (size_t) image.height;
    const int32_t largest = largestLabel (labels, count);
    if (! tableFits (largest, count))
        return out;
    std::vector<uint8_t> table (((size_t) std::max (largest, -1) + 2) * 3);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (uint8_t) (std::rand() % 256);

    for (size_t i = 0; i < count; ++i)
    {
        SxPixel& p = out->data[i];
        if (labels[i] < 0)
        {
            p.r = p.g = p.b = 0;
            continue;
        }
        const uint8_t* entry = &table[((size_t) labels[i] + 1) * 3];
        p.r = entry[2];
        p.g = entry[1];
        p.b = entry[0];
    }
    return out;
}

SxRef<SxImageRgbaBytes> paintLabelsMeanColour (const int32_t* labels, const SxImageRgbaBytes& image)
{
    auto out = image.clone();
    if (! out || out->isNull() || labels == nullptr)
        return out;
    const size_t count = (size_t) image.width * (size_t) image.height;
    const int distinct = countDistinctLabels (labels, image.height, image.width);
    std::vector<int64_t> sums ((size_t) distinct * 4, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t v = labels[i];
        if (v < 0 || v >= distinct)
            continue;
        int64_t* s = &sums[(size_t) v * 4];
        s[0] += image.data[i].r;
        s[1] += image.data[i].g;
        s[2] += image.data[i].b;
        s[3]++;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t v = labels[i];
        if (v < 0 || v >= distinct)
            continue;
        const int64_t* s = &sums[(size_t) v * 4];
        SxPixel& p = out->data[i];
        p.r = (uint8_t) (s[0] / s[3]);
        p.g = (uint8_t) (s[1] / s[3]);
        p.b = (uint8_t) (s[2] / s[3]);
    }
    return out;
}

SxRef<SxImageRgbaBytes> drawLabelContours (const int32_t* labels, const SxImageRgbaBytes& image, const int colour[3])
{
    auto out = image.clone();
    if (! out || out->isNull() || labels == nullptr)
        return out;
    const int w = image.width, h = image.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int32_t v = labels[(size_t) y * (size_t) w + (size_t) x];
            const bool border = (x > 0 && labels[(size_t) y * (size_t) w + (size_t) x - 1] != v)
                             || (x < w - 1 && labels[(size_t) y * (size_t) w + (size_t) x + 1] != v)
                             || (y > 0 && labels[(size_t) (y - 1) * (size_t) w + (size_t) x] != v)
                             || (y < h - 1 && labels[(size_t) (y + 1) * (size_t) w + (size_t) x] != v);
            if (border)
            {
                SxPixel& p = out->getRow (y)[x];
                p.r = (uint8_t) (colour[2] & 0xff);
                p.g = (uint8_t) (colour[1] & 0xff);
                p.b = (uint8_t) (colour[0] & 0xff);
            }
        }
    return out;
}

void segmentImageSeeds (SxImageRgbaBytes& image, int numberOfSuperpixels, int iterations, int bins,
                        int neighbourhoodSize, float threshold, float spatialWeight)
{
    if (image.isNull())
        return;
    SEEDSRevisedMeanPixels seeds (image, numberOfSuperpixels, bins, neighbourhoodSize, threshold, spatialWeight);
    seeds.initialize();
    seeds.iterate (iterations);
    int32_t* labels = seeds.getLabels();
    if (labels == nullptr)
        return;
    relabelConsecutive (labels, image.height, image.width);
    auto painted = paintLabelsRandomly (labels, image);
    const size_t count = (size_t) image.width * (size_t) image.height;
    for (size_t i = 0; i < count; ++i)
    {
        image.data[i].r = painted->data[i].r;
        image.data[i].g = painted->data[i].g;
        image.data[i].b = painted->data[i].b;
    }
}
} // namespace lumetra::reference
