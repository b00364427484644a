/*
 * Groups the pixels of a picture by exact colour into labelled regions, records which regions
 * touch, and recolours or merges them. The RegionMap constructor runs the chain: the label image
 * is rewritten so that its colours are the labels, adjacency is read from it, and then regions
 * take their mean colour from a second picture, snap it to the palette and are merged or painted.
 * A region need not be connected, since all pixels of one colour share it. The region table, the
 * label list and the adjacency lists must name the same labels, so each merge updates all three.
 * Small free helpers for sorting, masks and checksums follow at the end.
 */
#include "strokes/segment/SxRegionMap.h"

#include "core/images/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Alpha plays no part, so pixels that differ only there share a key. R, G, B of 1, 2, 3 give 65536
// + 512 + 3 = 66051.
inline int keyOf (const SxPixel& p)
{
    return ((int) p.r << 16) | ((int) p.g << 8) | (int) p.b;
}

inline bool sameRgb (const SxPixel& a, const SxPixel& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void eraseAll (std::vector<int>& list, int value)
{
    list.erase (std::remove (list.begin(), list.end(), value), list.end());
}

bool contains (const std::vector<int>& list, int value)
{
    return std::find (list.begin(), list.end(), value) != list.end();
}
} // namespace

//==============================================================================
bool ColourRegion::getBounds (int& x, int& y, int& width, int& height) const
{
    // On an empty region the four outputs are left as they were, so the return value has to be
    // checked first.
    if (pixels.empty())
        return false;
    int minX = pixels[0].first, maxX = minX, minY = pixels[0].second, maxY = minY;
    for (const auto& p : pixels)
    {
        minX = std::min (minX, p.first);
        maxX = std::max (maxX, p.first);
        minY = std::min (minY, p.second);
        maxY = std::max (maxY, p.second);
    }
    x = minX;
    y = minY;
    // Both ends are inside the region, hence the + 1: columns 3 to 5 are 3 wide.
    width = maxX - minX + 1;
    height = maxY - minY + 1;
    return true;
}

std::pair<int, int> makeOrderedPair (int a, int b)
{
    return { std::min (a, b), std::max (a, b) };
}

//==============================================================================
ColourRegion* RegionMap::findRegion (int label) const
{
    // The map keeps ownership. The pointer becomes invalid once the region is merged away or
    // applyPalette replaces the table, so look it up again after either.
    const auto it = regions.find (label);
    return it != regions.end() ? it->second.get() : nullptr;
}

std::vector<int> RegionMap::getNeighbours (int label) const
{
    // The caller gets a copy, which lets loops over it go on while a merge rewrites the lists in
    // the map.
    const auto it = adjacency.find (label);
    return it != adjacency.end() ? it->second : std::vector<int>();
}

void RegionMap::setNeighbours (int label, std::vector<int> list)
{
    // Sorting makes the stored order independent of the order in which neighbours were found, and
    // so makes later merges repeatable.
    std::sort (list.begin(), list.end());
    adjacency[label] = std::move (list);
}

void RegionMap::removeNeighbours (int label)
{
    adjacency.erase (label);
}

//==============================================================================
bool buildColourRegions (SxImageRgbaBytes& image, RegionMap& map)
{
    // Remembers the region of the previous pixel, so a run of one colour costs a single table
    // lookup.
    ColourRegion* last = nullptr;
    for (int y = 0; y < image.height; ++y)
    {
        SxPixel* row = image.getRow (y);
        for (int x = 0; x < image.width; ++x)
        {
            int key = keyOf (row[x]);
            // White would become 0x1000000 after the + 1, which does not fit in three bytes. It is
            // treated as 0xFEFEFE, so these two colours share a region.
            if (key == 0xFFFFFF)
                key = 0xFEFEFE;
            // Labels start at 1, for black. The label replaces the pixel's colour, which is what
            // lets buildRegionAdjacency read labels with keyOf. Running this twice on one image
            // would shift the labels again.
            const int label = key + 1;
            row[x].r = (uint8_t) (label >> 16);
            row[x].g = (uint8_t) (label >> 8);
            row[x].b = (uint8_t) label;

            if (last == nullptr || last->label != label)
            {
                auto& slot = map.regions[label];
                if (slot == nullptr)
                    slot = std::make_unique<ColourRegion> (label);
                last = slot.get();
            }
            last->addPixel (x, y);
        }
    }

    // The label list is rebuilt from the table and sorted, because the table itself has no fixed
    // order.
    map.labels.clear();
    for (const auto& entry : map.regions)
        map.labels.push_back (entry.first);
    std::sort (map.labels.begin(), map.labels.end());

    return buildRegionAdjacency (image, map);
}

bool buildRegionAdjacency (const SxImageRgbaBytes& image, RegionMap& map)
{
    static const int offsets[8][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } };
    std::unordered_map<int, std::vector<int>> lists;
    std::vector<int>* list = nullptr;
    int listKey = -1;

    for (int y = 0; y < image.height; ++y)
    {
        const SxPixel* row = image.getRow (y);
        for (int x = 0; x < image.width; ++x)
        {
            const int k = keyOf (row[x]);
            // The cached pointer survives new insertions, since an unordered_map does not move its
            // values when it grows.
            if (list == nullptr || listKey != k)
            {
                list = &lists[k];
                listKey = k;
            }
            for (const auto& o : offsets)
            {
                const int nx = x + o[0], ny = y + o[1];
                if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height)
                    continue;
                const int n = keyOf (image.getRow (ny)[nx]);
                // Every pixel tests all eight neighbours, so a contact is found from both sides
                // and the lists are symmetric. mergeRegions relies on that symmetry.
                if (n != k && ! contains (*list, n))
                    list->push_back (n);
            }
        }
    }

    // Every label gets an entry, even one without neighbours, for example when the picture has a
    // single colour.
    for (int label : map.labels)
    {
        auto it = lists.find (label);
        map.setNeighbours (label, it != lists.end() ? std::move (it->second) : std::vector<int>());
    }
    return true;
}

bool pointsHaveColour (const SxImageRgbaBytes& image, int key, const std::vector<std::pair<int, int>>& positions)
{
    // Positions are not checked against the picture, so they must lie inside it. An empty list
    // counts as a match.
    for (const auto& p : positions)
        if (keyOf (image.getRow (p.second)[p.first]) != key)
            return false;
    return true;
}

//==============================================================================
void RegionMap::computeMeanColours (const SxImageRgbaBytes& image)
{
    // The image must cover every position in the regions. It has to be a picture with real
    // colours, because the label image no longer holds them.
    for (int label : labels)
    {
        ColourRegion* region = findRegion (label);
        if (region == nullptr || region->pixels.empty())
            continue;
        double sum[3] = { 0, 0, 0 };
        for (const auto& p : region->pixels)
        {
            const SxPixel& px = image.getRow (p.second)[p.first];
            sum[0] += px.r;
            sum[1] += px.g;
            sum[2] += px.b;
        }
        const double n = (double) region->pixels.size();
        for (int c = 0; c < 3; ++c)
            region->colour[c] = (float) (sum[c] / n);
    }
}

void RegionMap::snapColoursToPalette (const std::vector<SxPixel>& palette)
{
    for (int label : labels)
    {
        ColourRegion* region = findRegion (label);
        if (region == nullptr)
            continue;
        // The starting value lies above the largest possible RGB distance, about 442, so any
        // palette entry beats it.
        float best = 65535.0f;
        float bestColour[3] = { 0.0f, 0.0f, 0.0f };
        for (const SxPixel& p : palette)
        {
            const float dr = region->colour[0] - p.r, dg = region->colour[1] - p.g, db = region->colour[2] - p.b;
            const float d = std::sqrt (dr * dr + dg * dg + db * db);
            // The strict comparison lets the earlier of two equally near entries win. Mean (100,
            // 100, 100) is about 173 from black and 268 from white, so it becomes black.
            if (d < best)
            {
                best = d;
                bestColour[0] = p.r;
                bestColour[1] = p.g;
                bestColour[2] = p.b;
            }
        }
        // The colour now equals a palette entry exactly, so applyPalette can compare floats with
        // ==. An empty palette would leave every region black.
        std::memcpy (region->colour, bestColour, sizeof (bestColour));
    }
}

void RegionMap::applyPalette (SxImageRgbaBytes& output, const std::vector<SxPixel>& palette, bool paint, bool mergeByColour)
{
    // Joins all regions of one palette colour, touching or not. Colours must have been snapped
    // beforehand, because a region matching no entry is dropped. If labels 5, 9 and 12 are red,
    // blue and red, 5 takes over the pixels of 12, and the contact of 12 with 9 becomes one of 5
    // with 9.
    if (mergeByColour)
    {
        std::unordered_map<int, std::unique_ptr<ColourRegion>> merged;
        std::vector<int> mergedLabels;
        std::unordered_map<int, int> newLabelOf; // old label -> label of the region it joined

        for (const SxPixel& entry : palette)
        {
            ColourRegion* target = nullptr;
            for (int label : labels)
            {
                ColourRegion* region = findRegion (label);
                // A region already taken is passed over, so a palette that lists a colour twice
                // does not add its pixels twice.
                if (region == nullptr || newLabelOf.count (label) != 0)
                    continue;
                if (region->colour[0] != (float) entry.r || region->colour[1] != (float) entry.g
                    || region->colour[2] != (float) entry.b)
                    continue;
                if (target == nullptr)
                {
                    // The first match supplies the label. Its pixels are copied, not moved, since
                    // the old table stays in use until the whole palette has been handled.
                    auto fresh = std::make_unique<ColourRegion> (region->label);
                    std::memcpy (fresh->colour, region->colour, sizeof (fresh->colour));
                    fresh->pixels = region->pixels;
                    target = fresh.get();
                    merged[region->label] = std::move (fresh);
                    mergedLabels.push_back (region->label);
                }
                else
                {
                    target->pixels.insert (target->pixels.end(), region->pixels.begin(), region->pixels.end());
                }
                newLabelOf[label] = target->label;
            }
        }

        // The neighbours of each merged region are the merged regions its
        // parts touched, so later merges never meet a label that is gone.
        std::unordered_map<int, std::vector<int>> mergedAdjacency;
        for (int label : mergedLabels)
            mergedAdjacency[label];
        // The visiting order is unspecified here, but setNeighbours sorts the finished lists, so
        // the result does not depend on it.
        for (const auto& entry : newLabelOf)
        {
            auto& list = mergedAdjacency[entry.second];
            const auto old = adjacency.find (entry.first);
            if (old == adjacency.end())
                continue;
            for (int n : old->second)
            {
                const auto to = newLabelOf.find (n);
                // Translates the old neighbour to its new label and leaves out parts of the same
                // merged region, dropped regions and duplicates.
                if (to != newLabelOf.end() && to->second != entry.second && ! contains (list, to->second))
                    list.push_back (to->second);
            }
        }

        // The old regions are destroyed here, so pointers to them end. From now on the labels
        // follow palette order, no longer ascending order.
        regions = std::move (merged);
        labels = std::move (mergedLabels);
        adjacency.clear();
        for (auto& entry : mergedAdjacency)
            setNeighbours (entry.first, std::move (entry.second));
    }

    if (paint)
    {
        for (int label : labels)
        {
            const ColourRegion* region = findRegion (label);
            if (region == nullptr)
                continue;
            const SxPixel colour (255, (uint8_t) region->colour[0], (uint8_t) region->colour[1], (uint8_t) region->colour[2]);
            // The output may be smaller than the picture the regions came from, so positions
            // outside it are skipped.
            for (const auto& p : region->pixels)
                if (p.first >= 0 && p.second >= 0 && p.first < output.width && p.second < output.height)
                    output.getRow (p.second)[p.first] = colour;
        }
    }
}

//==============================================================================
void RegionMap::mergeRegions (std::pair<int, int> pair)
{
    ColourRegion* a = findRegion (pair.first);
    ColourRegion* b = findRegion (pair.second);
    if (a == nullptr || b == nullptr || a == b)
        return;
    // The larger region survives with its label and colour, which keeps the number of moved pixels
    // small. On equal sizes the first of the pair survives.
    if (a->pixels.size() < b->pixels.size())
        std::swap (a, b);

    // The labels are copied now because they are still needed while b is being removed from the
    // other containers.
    const int aLabel = a->label, bLabel = b->label;
    a->pixels.insert (a->pixels.end(), b->pixels.begin(), b->pixels.end());
    b->clear();

    const auto at = std::find (labels.begin(), labels.end(), bLabel);
    if (at != labels.end())
        labels.erase (at);

    std::vector<int> aList = getNeighbours (aLabel);
    eraseAll (aList, bLabel);

    // Every neighbour of b swaps b for a in its own list. If 5 touches 7 and 9, and 7 touches 5, 9
    // and 12, merging 7 into 5 leaves 5 touching 9 and 12, while 9 and 12 both list 5 and no
    // longer 7.
    for (int n : getNeighbours (bLabel))
    {
        if (n == aLabel)
            continue;
        std::vector<int> nList = getNeighbours (n);
        eraseAll (nList, bLabel);
        // One test covers both directions: the lists are symmetric, so if n already names a, then
        // a already names n.
        if (! contains (nList, aLabel))
        {
            nList.push_back (aLabel);
            aList.push_back (n);
        }
        setNeighbours (n, std::move (nList));
    }
    // The loop skips a's own entry, so this list can be collected there and stored once at the
    // end.
    setNeighbours (aLabel, std::move (aList));

    removeNeighbours (bLabel);
    // Destroys b, so this must come last. Callers have to look up both labels again, as either may
    // be the one that went.
    regions.erase (bLabel);
}

bool RegionMap::isRegionUniform (const SxImageRgbaBytes& image, int label) const
{
    // An unknown label or an empty region counts as not uniform, so neither becomes a candidate
    // for merging.
    const ColourRegion* region = findRegion (label);
    if (region == nullptr || region->pixels.empty())
        return false;
    const SxPixel first = image.getRow (region->pixels[0].second)[region->pixels[0].first];
    for (const auto& p : region->pixels)
        if (! sameRgb (image.getRow (p.second)[p.first], first))
            return false;
    return true;
}

bool RegionMap::hasRegionColourOf (const SxImageRgbaBytes& image, const ColourRegion& region, int label) const
{
    const ColourRegion* other = findRegion (label);
    if (other == nullptr || region.pixels.empty())
        return false;
    // Only the first pixel of the given region is read, so the answer means something only if that
    // region is uniform. The other region is checked pixel by pixel.
    const SxPixel colour = image.getRow (region.pixels[0].second)[region.pixels[0].first];
    for (const auto& p : other->pixels)
        if (! sameRgb (image.getRow (p.second)[p.first], colour))
            return false;
    return true;
}

void RegionMap::mergeUniformNeighbours (const SxImageRgbaBytes& image)
{
    // Candidates are collected before any merge, because mergeRegions removes entries from the
    // label list being read here.
    std::vector<int> candidates;
    for (int label : labels)
        if (isRegionUniform (image, label))
            candidates.push_back (label);

    for (int a : candidates)
    {
        // An earlier round may have merged this candidate into a neighbour.
        if (findRegion (a) == nullptr)
            continue;
        // Runs over a copy of the list, so neighbours that a gains through a merge are not visited
        // in this loop.
        for (int c : getNeighbours (a))
        {
            const ColourRegion* region = findRegion (a);
            if (region == nullptr)
                break;
            if (hasRegionColourOf (image, *region, c))
            {
                mergeRegions (makeOrderedPair (a, c));
                // If the neighbour was larger, it absorbed a, and there is nothing left to compare
                // with.
                if (findRegion (a) == nullptr)
                    break;
            }
        }
    }
}

void RegionMap::sortLabelsBySize()
{
    std::sort (labels.begin(), labels.end(), [this] (int a, int b)
    {
        const ColourRegion* ra = findRegion (a);
        const ColourRegion* rb = findRegion (b);
        // Labels without a region go last, ordered by label. Handling each null case separately
        // keeps the ordering consistent, as std::sort requires.
        if (ra == nullptr || rb == nullptr)
            return ra != nullptr && rb == nullptr ? true : (ra == nullptr && rb == nullptr ? a < b : false);
        return compareRegionsBySize (*ra, *rb);
    });
}

RegionMap::RegionMap (SxImageRgbaBytes& output, const SxImageRgbaBytes& colourSource, SxImageRgbaBytes& labelImage,
                      const std::vector<SxPixel>& palette, bool paint, bool mergeByColour, unsigned int seed)
{
    // Must run first, and overwrites the label image. The colour source therefore has to be a
    // separate picture, or the means would be those of labels.
    buildColourRegions (labelImage, *this);
    // The output becomes all zero, alpha included, and stays so when the palette is empty or paint
    // is off.
    if (output.data != nullptr)
        std::memset ((void*) output.data, 0, (size_t) output.width * (size_t) output.height * sizeof (SxPixel));
    // Restarts the process-wide generator, so std::rand draws made later repeat for the same seed.
    std::srand (seed);
    if (! palette.empty())
    {
        computeMeanColours (colourSource);
        snapColoursToPalette (palette);
        applyPalette (output, palette, paint, mergeByColour);
    }
}

//==============================================================================
std::vector<float> successiveDifferences (const std::vector<float>& values)
{
    // The first value is kept because the difference starts from 0: 3, 5, 4 gives 3, 2, -1, and a
    // running sum restores the input.
    std::vector<float> out (values.size());
    float previous = 0.0f;
    for (size_t i = 0; i < values.size(); ++i)
    {
        out[i] = values[i] - previous;
        previous = values[i];
    }
    return out;
}

std::vector<uint32_t> neighbourPositions (uint32_t packed, int width, int height)
{
    static const int offsets[8][2] = { { 1, 0 }, { 0, -1 }, { -1, 0 }, { 0, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }, { 1, 1 } };
    // x sits in the low 16 bits and y in the high ones, so 0x00020005 is x 5, y 2, and neither may
    // exceed 65535.
    const int x = (int) (packed & 0xFFFF), y = (int) (packed >> 16);
    std::vector<uint32_t> out;
    // The four side neighbours come before the diagonal ones. Corner (0, 0) of a 2 x 2 picture
    // yields (1, 0), (0, 1), (1, 1).
    for (const auto& o : offsets)
    {
        const int nx = x + o[0], ny = y + o[1];
        if (nx >= 0 && nx < width && ny >= 0 && ny < height)
            out.push_back ((uint32_t) nx | ((uint32_t) ny << 16));
    }
    return out;
}

bool maskCentroid (const uint8_t* mask, int width, int height, unsigned int& x, unsigned int& y)
{
    uint64_t sumX = 0, sumY = 0, count = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (mask[(size_t) row * (size_t) width + (size_t) column] != 0)
            {
                sumX += (uint64_t) column;
                sumY += (uint64_t) row;
                ++count;
            }
    // Without a set byte there is no centre, and x and y stay unchanged.
    if (count == 0)
        return false;
    // Any non-zero byte has the same weight, and the mean is truncated: columns 2 and 5 give 3.
    // For a ring the point can lie outside the mask.
    x = (unsigned int) (sumX / count);
    y = (unsigned int) (sumY / count);
    return true;
}

// Only the first members are compared, and std::sort leaves the order of pairs with equal keys
// unspecified.
void sortPairsByKey (std::vector<std::pair<int32_t, int32_t>>& pairs, bool descending)
{
    if (descending)
        std::sort (pairs.begin(), pairs.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    else
        std::sort (pairs.begin(), pairs.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
}

// A new Adler-32 checksum starts from 1, and an earlier result can be passed in to continue it.
// The single byte 97 from start 1 makes both halves 98, so the result is 0x00620062.
uint32_t adler32Checksum (uint32_t start, const uint8_t* bytes, size_t length, bool nonZero)
{
    if (bytes == nullptr)
        return 1;
    uint32_t low = start & 0xFFFF, high = start >> 16;
    while (length > 0)
    {
        // 5552 is the most bytes the two sums can take before the 32-bit high sum could overflow,
        // so the costly remainder is needed once per block.
        const size_t block = std::min (length, (size_t) 5552);
        for (size_t i = 0; i < block; ++i)
        {
            low += bytes[i];
            high += low;
        }
        low %= 65521;
        high %= 65521;
        bytes += block;
        length -= block;
    }
    const uint32_t result = (high << 16) | low;
    // With nonZero set, a result of 0 is replaced, so the caller never receives 0.
    return (nonZero && result == 0) ? 0xFFFFFFFFu : result;
}

// Larger regions come first. The label decides ties, so regions with distinct labels have one
// fixed order.
bool compareRegionsBySize (const ColourRegion& a, const ColourRegion& b)
{
    if (a.pixels.size() != b.pixels.size())
        return a.pixels.size() > b.pixels.size();
    return a.label < b.label;
}

bool compareByBrightness (const float* a, const float* b)
{
    auto brightness = [] (const float* c)
    {
        const float r = c[0] / 255.0f, g = c[1] / 255.0f, b = c[2] / 255.0f;
        // The weights add up to 1, so white gives 1. Pure green gives about 0.83 and pure red
        // about 0.49, so green sorts ahead of red.
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    };
    return brightness (a) > brightness (b);
}

bool compareFloatsAscending (float a, float b)
{
    return a < b;
}
