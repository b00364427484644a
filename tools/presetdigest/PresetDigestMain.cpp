// lumetra_presetdigest [long side [pack file]]
//
// A check that renders stay byte for byte the same: every built-in preset
// applied to a document of the generated landscape photo, as the user gets
// it (the photo opened with its "Background" sheet, the preset file read
// back and applied over it), rendered as a preview and at full resolution,
// and the default document of the photo too (with fixed sheet settings). Prints one line per document:
// its name and a digest of each picture's size and bytes. Run it before and
// after a change to the renders and compare the output.
#include "app/documents/BuiltInPresets.h"
#include "bench/SheetDocuments.h"
#include "app/documents/PresetFile.h"
#include "app/documents/RenderOnlyRun.h"
#include "core/content/SxResourcePack.h"
#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "resources/LumetraResources.h"

#include <cinttypes>
#include <cstdio>

namespace
{
// FNV-1a over the size and every pixel's bytes; "-" for no picture.
juce::String digestOf (const SxRef<SxImageRgbaBytes>& picture)
{
    if (picture == nullptr || picture->isNull())
        return "-";
    uint64_t h = 1469598103934665603ull;
    const auto add = [&h] (const uint8_t* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    const int size[2] = { picture->width, picture->height };
    add ((const uint8_t*) size, sizeof (size));
    for (int y = 0; y < picture->height; ++y)
        add ((const uint8_t*) picture->getRow (y), (size_t) picture->width * sizeof (SxPixel));
    char text[32];
    std::snprintf (text, sizeof (text), "%016" PRIx64, h);
    return text;
}

// The documents besides the presets: the sheet as it opens, the sheet torn
// along a path, and a torn text layer over the sheet.
enum : int
{
    defaultSheet = -1,
    tornPath = -2,
    tornText = -3,
};

// Preset `index` over the document; when `index` is negative, the document
// as it opens with its sheet's random settings replaced by fixed ones (and
// some wrinkle), or one of the other documents above. False when the preset
// does not apply.
bool applyPreset (Document& document, int index)
{
    using namespace lumetra::app;
    if (index < 0)
    {
        auto* sheet = dynamic_cast<Ripify*> (document.getLayerManager().getLayer (1));
        if (sheet == nullptr)
            return false;
        lumetra::bench::setBenchSheetSettings (*sheet);
        const auto& preview = *document.getPreview();
        if (index == tornPath)
        {
            sheet->ripStyleMode = 0;
            sheet->edgeMode = 0;
            return sheet->addTornPath (lumetra::bench::benchTornOval (preview.width, preview.height),
                                       { (float) preview.width, (float) preview.height });
        }
        if (index == tornText)
        {
            auto layer = lumetra::bench::makeBenchTextLayer (document, preview.width, preview.height);
            layer->ripStyleMode = 0;
            return document.getLayerManager().appendLayer (std::move (layer)) != nullptr;
        }
        sheet->paperTextureImagePath = "sketch01";
        sheet->wrinkle = 0.6f;
        return true;
    }
    BuiltInPresetFiles files;
    PresetContents contents;
    return makeBuiltInPresetFiles (index, files)
        && readPresetData (files.preset.getData(), files.preset.getSize(), PresetKind::effect, contents) == DocumentFileStatus::ok
        && applyPresetToStack (contents, document.getLayerManager(), &document) == PresetApplyResult::applied;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setResourcePackFile (argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                                  : exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin"));

    const int longSide = argc > 1 ? juce::jlimit (16, 8000, juce::String (argv[1]).getIntValue()) : 1800;
    SxOpenedPicture photo;
    photo.picture = lumetra::app::makeBuiltInPresetPhoto (longSide, longSide * 2 / 3);

    const auto names = lumetra::app::getBuiltInPresetNames();
    int failures = 0;
    for (int i = tornText; i < names.size(); ++i)
    {
        const juce::String name = i == tornText ? juce::String ("Torn text")
                                : i == tornPath ? juce::String ("Torn path")
                                : i == defaultSheet ? juce::String ("Default")
                                                    : names[i];
        Document document;
        if (! startDocumentFromPhoto (document, photo, {}) || ! applyPreset (document, i))
        {
            std::printf ("%s: failed\n", name.toRawUTF8());
            ++failures;
            continue;
        }
        const auto preview = digestOf (document.renderPreview());
        const auto full = digestOf (document.renderFullResolution());
        std::printf ("%s: preview %s full %s\n", name.toRawUTF8(), preview.toRawUTF8(), full.toRawUTF8());
        std::fflush (stdout);
    }
    return failures == 0 ? 0 : 1;
}
