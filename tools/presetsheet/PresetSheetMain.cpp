// lumetra_presetsheet <photo> <output.png> [pack file [long side]]
//
// A contact sheet of the built-in presets applied to one photo, for looking
// at by eye: the photo first, then each preset as the user gets it (its
// preset file read back and applied to a document of the photo), labelled
// with its name.
#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "tools/ContactSheet.h"

#include <cstdio>

namespace
{
struct MainStandIn : LayerManagerCallback, LayerCallback
{
    void renderRequested (bool, const SxFloatRect*) override {}
    void autoRenderRequested (bool, const SxFloatRect*) override {}
    void activateDefaultTool() override {}
    SxImageRgbaBytes* getPreviewImage() override { return preview.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
    void repaintCanvas() override {}
    void layerChanged() override {}
    void setActiveTool (SxTool*) override {}
    void renderRect (const SxFloatRect&, bool) override {}

    // A preview composite's request, effect sizes scaled to the preview.
    CompositeRequest previewRequest() const
    {
        return CompositeRequest().withScale ((float) std::max (preview->width, preview->height) / 1024.0f);
    }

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

    return lumetra::sheet::overTable (manager.renderComposite (main.previewRequest()));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_presetsheet <photo> <output.png> [pack file [long side]]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::sheet::startResources (argc, argv);
    registerPaperLayerPrototype();

    // Preview size: the larger side 480 pixels unless named.
    const auto preview = lumetra::sheet::loadPreviewPhoto (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), argv[1],
                                                           lumetra::sheet::longSideArgument (argc, argv, 480.0f));
    if (preview == nullptr)
        return 1;
    const SxImageRgbaBytes& photo = *preview;
    const int w = photo.width, h = photo.height;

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

    const auto sheet = lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 4);
    return lumetra::sheet::writeSheet (sheet, argv[2], (int) cells.size(), w, h);
}
