// lumetra_presetsheet <photo> <output.png> [pack file [long side]]
//
// A contact sheet of the built-in presets applied to one photo, for looking
// at by eye: the photo first, then each preset as the user gets it (its
// preset file read back and applied to a document of the photo), labelled
// with its name.
#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "tools/ContactSheet.h"

#include <cstdio>

namespace
{
SxRef<SxImageRgbaBytes> renderPreset (const SxRef<SxImageRgbaBytes>& photo, int index)
{
    using namespace lumetra::app;
    BuiltInPresetFiles files;
    PresetContents contents;
    if (! makeBuiltInPresetFiles (index, files)
        || readPresetData (files.preset.getData(), files.preset.getSize(), PresetKind::effect, contents) != DocumentFileStatus::ok)
        return {};

    // The photo as the document's photo (shared), a transparent preview of
    // its size shown by the photo layer.
    Document document;
    document.setPhoto (photo);
    document.setPreview (sxMakeRef<SxImageRgbaBytes> (photo->width, photo->height));
    document.startPhotoLayer (document.getPreview());

    if (applyPresetToStack (contents, document.getLayerManager(), &document) != PresetApplyResult::applied)
        return {};

    return lumetra::sheet::overTable (document.renderPreview());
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
    const int w = preview->width, h = preview->height;

    const auto names = lumetra::app::getBuiltInPresetNames();
    std::vector<SxRef<SxImageRgbaBytes>> cells;
    juce::StringArray labels;
    cells.push_back (preview);
    labels.add ("Photo");
    for (int i = 0; i < names.size(); ++i)
    {
        cells.push_back (renderPreset (preview, i));
        labels.add (names[i]);
    }

    const auto sheet = lumetra::sheet::assembleLabelledSheet (cells, labels, w, h, 4);
    return lumetra::sheet::writeSheet (sheet, argv[2], (int) cells.size(), w, h);
}
