// lumetra_filtersheet <photo> <output.png>
//
// A contact sheet of one photo through the CImg filters, the watershed
// regions, the anisotropic and tensor smoothings, the line-integral
// smoothing and the Fourier-series equalisation, for looking at by eye: the
// photo first, then one labelled cell per filter.
#include "core/files/SxImageFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "filters/cimg/CImgFilters.h"
#include "filters/equalise/FourierEqualise.h"
#include "filters/regions/Watershed.h"
#include "filters/smoothing/AnisotropicSmoothing.h"
#include "filters/smoothing/LineIntegralSmoothing.h"
#include "filters/smoothing/TensorDiffusion.h"
#include "tools/ContactSheet.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using Picture = SxRef<SxImageRgbaBytes>;

using lumetra::sheet::loadOpaquePreview;

// The filter works in place on a fresh copy, so the photo stays as loaded and every cell starts
// from the same pixels, whatever ran before it.
Picture colourCell (const SxImageRgbaBytes& photo, const std::function<void (SxImageRgbaBytes&)>& filter)
{
    auto cell = Picture::adopt (new SxImageRgbaBytes (photo));
    filter (*cell);
    return cell;
}

// A mask filter run on the photo's grey, shown as grey.
Picture maskCell (const SxImageRgbaBytes& photo, const std::function<void (SxImageAlphaByte&)>& filter)
{
    // The filter also works in place here, and it must keep the size: the loop below reads the
    // grey with the pixel count of the photo's width and height.
    SxImageAlphaByte grey (photo);
    filter (grey);
    auto cell = Picture::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    // The one grey value goes into all three colours at full alpha, so 128 becomes (255, 128, 128,
    // 128).
    for (int64_t i = 0; i < cell->getPixelCount(); ++i)
        cell->data[i] = SxPixel (255, grey.data[i], grey.data[i], grey.data[i]);
    return cell;
}

// The equalisation job run with a colour mode other than the entry's.
void equaliseWithMode (SxImageRgbaBytes& picture, int mode)
{
    // The same picture is passed for both arguments, so the caller's copy is what the job works
    // on. The settings have to be filled in before prepare() is called.
    FourierHeJob job (picture, picture);
    FourierHeSettings& s = job.settings;
    const int w = picture.width, h = picture.height;
    // The window size follows the longer side and is held below both sides. A 480 x 320 picture
    // gives 60 * 480 / 1024 = 28.1, cut to 28; at 480 x 10 the height limits it to 9.
    const int r = std::min ({ (int) (60.0f * (float) std::max (w, h) / 1024.0f), w - 1, h - 1 });
    s.inputKind = 0;
    s.sizeW = s.sizeH = r;
    s.numberOfTerms = 45;
    s.heFactor = 0.0f;
    s.passThrough = 0.55f;
    s.colourMode = mode;
    // The loop body is empty because runTerm() does the work itself and returns false when there
    // is nothing left to run. When prepare() fails, no term is run.
    if (job.prepare())
        while (job.runTerm())
        {
        }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <photo> <output.png>\n", argv[0]);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    // Held until the end of main, since p below is only a reference into it.
    const Picture photo = loadOpaquePreview (argv[1], 480.0f);
    if (photo == nullptr)
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const SxImageRgbaBytes& p = *photo;
    // The size of the loaded preview, which the sheet is later given for its cells.
    const int w = p.width, h = p.height;

    std::vector<Picture> cells;
    juce::StringArray labels;
    // Adds to both lists in one step, so that label i always belongs to cell i. The order of the
    // calls is the order in the lists.
    auto add = [&] (const char* label, Picture cell)
    {
        cells.push_back (cell);
        labels.add (label);
    };

    // The empty filter leaves the copy as it is, which gives the plain photo to compare with.
    add ("Photo", colourCell (p, [] (SxImageRgbaBytes&) {}));
    add ("Deriche blur, sigma 4", colourCell (p, [] (SxImageRgbaBytes& c) { blurColourDeriche (c, 4.0f); }));
    add ("Quantise, 4 levels", colourCell (p, [] (SxImageRgbaBytes& c) { quantizeColourLevels (c, 4); }));
    add ("Bilateral, sigma 6, range 40", colourCell (p, [] (SxImageRgbaBytes& c) { blurColourBilateral (c, 6.0f, 40.0f, 10.0f, 1); }));
    // The second resize brings the cell back to w x h, the size the sheet is given. The quarter
    // size is an integer division, so 480 x 320 goes through 120 x 80.
    add ("Lanczos to 1/4 and back", colourCell (p, [w, h] (SxImageRgbaBytes& c)
    {
        resizeLanczos (c, (float) (w / 4), (float) (h / 4));
        resizeLanczos (c, (float) w, (float) h);
    }));
    add ("Colour gradient, normalised", colourCell (p, [] (SxImageRgbaBytes& c) { gradientMagnitude (c, 1.0f, 1.0f, true); }));
    // Picks the mask overload of gradientMagnitude by the type of its argument. The last flag is
    // false here and true in the colour cell above.
    add ("Mask gradient, sigma 1", maskCell (p, [] (SxImageAlphaByte& m) { gradientMagnitude (m, 1.0f, 1.0f, false); }));
    add ("Watershed regions, sigma 2", colourCell (p, [] (SxImageRgbaBytes& c) { watershedRegions (c, 10.0f, 2.0f, 1); }));
    add ("Watershed of the grey, sigma 3", maskCell (p, [] (SxImageAlphaByte& m) { watershedRegionsMask (m, 255.0f, 3.0f); }));
    add ("Anisotropic, 2 passes", colourCell (p, [] (SxImageRgbaBytes& c) { smoothAnisotropic (c, 1.0f, 0.6f, 2); }));
    add ("Anisotropic grey, 3 passes", maskCell (p, [] (SxImageAlphaByte& m) { smoothAnisotropic (m, 1.0f, 0.6f, 3); }));
    // This cell and the next share their first and last arguments and differ in the three between,
    // so the two can be compared side by side.
    add ("Styled grey, pre-filter k 20, style 2", maskCell (p, [] (SxImageAlphaByte& m) { smoothAnisotropicStyle (m, 1.0f, 20.0f, true, 2, 2); }));
    add ("Styled grey, style 0, 2 passes", maskCell (p, [] (SxImageAlphaByte& m) { smoothAnisotropicStyle (m, 1.0f, 1.0f, false, 0, 2); }));
    add ("Sharpened grey, equalised", maskCell (p, [] (SxImageAlphaByte& m) { smoothAnisotropicSharpened (m, 1.0f, 0.0f, true); }));
    add ("Tensor diffusion, amount 3", colourCell (p, [] (SxImageRgbaBytes& c) { smoothColourByTensorDiffusion (c, 3.0f, false); }));
    add ("Line integral, 30 degrees", colourCell (p, [] (SxImageRgbaBytes& c) { smoothColourAlongTensorLines (c, 60.0f, 0.8f, 30.0f, 1.0f); }));
    add ("Equalised (default)", colourCell (p, [] (SxImageRgbaBytes& c) { equalizeHistogramFourierDefault (c); }));
    // The modes run through equaliseWithMode, each on its own copy of the photo. They differ only
    // in the colour mode, so any difference between these cells comes from that setting.
    add ("Equalised, colour mode 2", colourCell (p, [] (SxImageRgbaBytes& c) { equaliseWithMode (c, 2); }));
    add ("Equalised, colour mode 8", colourCell (p, [] (SxImageRgbaBytes& c) { equaliseWithMode (c, 8); }));
    add ("Equalised, grey (mode 4)", colourCell (p, [] (SxImageRgbaBytes& c) { equaliseWithMode (c, 4); }));

    // What writeSheet returns becomes the exit status of the program.
    return lumetra::sheet::writeSheet (lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 4), argv[2], (int) cells.size(), w, h);
}
