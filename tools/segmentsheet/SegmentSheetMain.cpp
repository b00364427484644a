// lumetra_segmentsheet <photo> <output.png> [pack file]
//
// A labelled contact sheet of one photo segmented, for looking at by eye:
// the photo; graph-based segmentation in random colours, in each region's
// mean colour and in colours of a small palette; SEEDS superpixels in random
// colours, in their mean colours, and their borders drawn over the photo.
#include "rendering/SxRandom.h"
#include "strokes/segment/SxGraphSegmentation.h"
#include "strokes/segment/SxSeeds.h"
#include "tools/ContactSheet.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The three graph-segmentation cells are all made with these same values, so they differ in
// colouring and not in how the photo was divided.
constexpr float sigma = 0.5f, k = 400.0f, minSize = 60.0f;

// The segmentation calls in main paint into the image they are given, so each needs its own image
// while photo stays the untouched source for the later cells.
SxRef<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes& photo)
{
    return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo));
}

// The regions of the forest each in its root's (mean) colour.
SxRef<SxImageRgbaBytes> meanColours (const SxImageRgbaBytes& photo)
{
    auto forest = segmentImageForest (photo, sigma, k, minSize);
    auto out = copyOf (photo);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
        {
            // Nodes are numbered row by row: in a photo 560 wide, pixel x = 3, y = 2 is node 2 *
            // 560 + 3 = 1123. Only the root's colour counts, hence the find.
            const SxPixel c = forest->nodes[(size_t) forest->find (y * photo.width + x)].colour;
            SxPixel& p = out->getRow (y)[x];
            // Alpha is not written, so it keeps the value copied from the photo.
            p.r = c.r;
            p.g = c.g;
            p.b = c.b;
        }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    // argc counts the program name too, so two arguments give 3. A usage error returns 2, a photo
    // that fails to load returns 1.
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_segmentsheet <photo> <output.png> [pack file]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::sheet::startResources (argc, argv);
    const auto preview = lumetra::sheet::loadPreviewPhoto (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), argv[1], 560.0f);
    if (preview == nullptr)
        return 1;
    const SxImageRgbaBytes& photo = *preview;
    const int w = photo.width, h = photo.height;

    // cells and labels run in parallel: each image pushed needs its label added at the same
    // position.
    std::vector<SxRef<SxImageRgbaBytes>> cells;
    juce::StringArray labels;
    cells.push_back (copyOf (photo));
    labels.add ("Photo");

    // A fixed seed right before the call keeps colours drawn from std::rand the same from run to
    // run.
    std::srand (1);
    auto random = copyOf (photo);
    segmentImageRandomColours (*random, sigma, k, minSize);
    cells.push_back (random);
    labels.add ("Graph segmentation: random colours");

    cells.push_back (meanColours (photo));
    labels.add ("Graph segmentation: mean colours");

    const std::vector<SxPixel> palette { SxPixel (255, 38, 70, 83), SxPixel (255, 42, 157, 143), SxPixel (255, 233, 196, 106),
                                         SxPixel (255, 244, 162, 97), SxPixel (255, 231, 111, 81), SxPixel (255, 250, 240, 220) };
    seedSharedRandom (7);
    auto paletted = copyOf (photo);
    segmentImagePaletteColours (*paletted, sigma, k, minSize, palette);
    cells.push_back (paletted);
    labels.add ("Graph segmentation: palette of six");

    SEEDSRevisedMeanPixels seeds (photo, 300, 5, 1, 0.0f, 0.25f);
    seeds.initialize();
    seeds.iterate (4);
    // main never frees this pointer, which comes from seeds, so keep seeds in scope until the last
    // cell is drawn.
    int32_t* superpixels = seeds.getLabels();
    // These label helpers take height before width, the reverse of the sheet calls below.
    relabelConsecutive (superpixels, h, w);
    const int count = countDistinctLabels (superpixels, h, w);

    std::srand (2);
    cells.push_back (paintLabelsRandomly (superpixels, photo));
    labels.add (juce::String ("SEEDS: ") + juce::String (count) + " superpixels, random colours");
    cells.push_back (paintLabelsMeanColour (superpixels, photo));
    labels.add ("SEEDS: mean colours");
    const int white[3] = { 255, 255, 255 };
    cells.push_back (drawLabelContours (superpixels, photo, white));
    labels.add ("SEEDS: borders over the photo");

    const auto sheet = lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 2);
    return lumetra::sheet::writeSheet (sheet, argv[2], (int) cells.size(), w, h);
}
