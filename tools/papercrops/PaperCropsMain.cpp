// lumetra_papercrops <output.png> <label> [pack file]
//
// 100 % crops of paper sheets as a full-size save renders them: a document of
// a 6000 x 4000 photo whose "Background" sheet shows a paper picture (no
// edge, no folds, no surface texture) rendered at full quality, and the same
// 120 x 80 pixels from the middle of each, every pixel shown as 3 x 3 so that
// single pixels can be told apart on screen. Each cell is labelled with the
// paper's name and the label given, so that sheets made before and after a
// change can be set one above the other and looked at by eye.
#include "tools/ContactSheet.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_papercrops <output.png> <label> [pack file]\n");
        return 2;
    }
    // The pack is the third argument of startResources.
    char* packArgs[] = { argv[0], argv[1], argv[2], argc > 3 ? argv[3] : nullptr };
    lumetra::sheet::startResources (argc > 3 ? 4 : 3, packArgs);

    constexpr int width = 6000, height = 4000, cropW = 120, cropH = 80, zoom = 3;
    const char* papers[] = { "kraft01", "sketch01", "newsprint01", "watercolor01", "linen_cream", "grid_green" };

    SxImageRgbaBytes photo (width, height);
    photo.fill (SxPixel::makeWord (255, 128, 128, 128));

    std::vector<SxRef<SxImageRgbaBytes>> cells;
    juce::StringArray labels;
    for (const char* name : papers)
    {
        lumetra::sheet::SheetDocument doc (photo);
        auto paper = doc.makeBackground();
        paper->imageStyleMode = 2;
        paper->paperTextureImagePath = name;
        paper->ripStyleMode = 3;
        paper->curl = 0.0f;
        paper->wrinkle = 0.0f;
        paper->ripBumpMaskStrength = 0.0f;
        doc.manager.appendLayer (std::move (paper));

        auto request = doc.main.previewRequest();
        request.fullQuality = true;
        request.scale = (float) width / 1024.0f;
        const auto render = lumetra::sheet::overTable (doc.manager.renderComposite (request));

        SxRef<SxImageRgbaBytes> crop;
        if (render != nullptr)
        {
            crop = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (cropW * zoom, cropH * zoom));
            const int x0 = (width - cropW) / 2, y0 = (height - cropH) / 2;
            for (int y = 0; y < cropH * zoom; ++y)
                for (int x = 0; x < cropW * zoom; ++x)
                    crop->getRow (y)[x] = render->getRow (y0 + y / zoom)[x0 + x / zoom];
        }
        cells.push_back (crop);
        labels.add (juce::String (name) + " " + juce::String (argv[2]));
    }

    const auto sheet = lumetra::sheet::assembleLabelledSheet (cells, labels, cropW * zoom, cropH * zoom, 3);
    return lumetra::sheet::writeSheet (sheet, argv[1], (int) cells.size(), cropW * zoom, cropH * zoom);
}
