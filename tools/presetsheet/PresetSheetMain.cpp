// lumetra_presetsheet <photo> <output.png> [pack file]
//
// A contact sheet of the built-in presets applied to one photo, for looking
// at by eye: the photo first, then each preset as the user gets it (its
// preset file read back and applied to a document of the photo), labelled
// with its name.
#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "core/content/SxResourcePack.h"
#include "core/files/SxImageFile.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "resources/LumetraResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
struct MainStandIn : LayerManagerCallback, LayerCallback
{
    void renderRequested (bool, const SxFloatRect*) override {}
    void autoRenderRequested (bool, const SxFloatRect*) override {}
    float getPreviewScale() override { return (float) std::max (preview->width, preview->height) / 1024.0f; }
    void activateDefaultTool() override {}
    SxImageRgbaBytes* getPreviewImage() override { return preview.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    void repaintCanvas() override {}
    void layerChanged() override {}
    void setActiveTool (SxTool*) override {}
    void renderRect (const SxFloatRect&, bool) override {}

    SxRef<SxImageRgbaBytes> preview, original;
};

SxRef<SxImageRgbaBytes> renderPreset (const SxImageRgbaBytes& photo, int index)
{
    using namespace lumetra::app;
    BuiltInPresetFiles files;
    PresetContents contents;
    if (! makeBuiltInPresetFiles (index, files)
        || readPresetData (files.preset.getData(), files.preset.getSize(), PresetKind::effect, contents) != DocumentFileStatus::ok)
        return {};

    MainStandIn main;
    main.original = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo));
    main.preview = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    LayerManager manager;
    manager.setListener (&main);
    auto photoLayer = std::make_unique<StaticImageLayer>();
    photoLayer->setPhoto (main.preview);
    manager.appendLayer (std::move (photoLayer));

    if (applyPresetToStack (contents, manager, &main) != PresetApplyResult::applied)
        return {};

    auto result = manager.renderComposite (nullptr, false, false);
    if (result == nullptr)
        return {};
    // Transparent parts over a light grey table.
    auto table = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo.width, photo.height));
    table->fill (SxPixel::makeWord (255, 214, 210, 202));
    table->compositeOver (*result);
    return table;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_presetsheet <photo> <output.png> [pack file]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();
    registerPaperLayerPrototype();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setResourcePackFile (argc > 3 ? juce::File (argv[3]) : exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin"));

    SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])));
    if (source == nullptr || source->isNull())
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    // Preview size: the larger side 480 pixels.
    const float k = 480.0f / (float) std::max (source->width, source->height);
    const int w = (int) (source->width * k), h = (int) (source->height * k);
    SxImageRgbaBytes photo (w, h);
    photo.resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                        { 0, 0, (float) w - 1, (float) h - 1 }, 3);

    const auto names = lumetra::app::getBuiltInPresetNames();
    std::vector<SxRef<SxImageRgbaBytes>> cells;
    juce::StringArray labels;
    cells.push_back (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo)));
    labels.add ("Photo");
    for (int i = 0; i < names.size(); ++i)
    {
        cells.push_back (renderPreset (photo, i));
        labels.add (names[i]);
    }

    const int columns = 4, gap = 10, label = 22;
    const int rows = ((int) cells.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * (w + gap) + gap, rows * (h + gap + label) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int x0 = gap + (int) (i % columns) * (w + gap), y0 = gap + (int) (i / columns) * (h + gap + label);
        g.setColour (juce::Colours::black);
        g.setFont (15.0f);
        g.drawText (labels[(int) i], x0, y0 + h, w, label, juce::Justification::centred);
        if (cells[i] == nullptr)
            continue;
        juce::Image cell;
        cells[i]->toJuceImage (cell);
        g.drawImageAt (cell, x0, y0);
    }

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2]));
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (sheet, stream))
        return 1;
    std::printf ("%s: %d cells of %d x %d\n", argv[2], (int) cells.size(), w, h);
    return 0;
}
