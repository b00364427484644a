// lumetra_memory_path PATH KIND WIDTH HEIGHT COUNT FOLDER
//
// One way a document's layers come to be, run in a process of its own so
// that the peaks of its address space are the path's: the document of a
// WIDTH x HEIGHT photo started as the product starts one (its "Background"
// sheet), COUNT layers of KIND (paper, text, shape, tape, object) added as
// the add menu adds them (KIND "covering-text": text layers whose boxes are
// then enlarged to cover the document, as a drag of their corners leaves
// them), and then, by PATH:
//   add      the adds themselves;
//   undo     the layers above the "Background" sheet removed, and undo
//            bringing them back from the undo state;
//   project  (after a run of "write", which builds the document and saves
//            it as FOLDER/document.qrp) the project read and its document
//            built as the program opens one;
// each followed by the preview's render and a full-size render, as a save
// renders. It prints one line:
//   estimate_kib=<the estimate the path's check weighs> peak_kib=<the most
//   address space mapped beyond what was mapped before the photo>
//   resident_kib=<the same for the pages touched> layers=<above the photo>
// and exits 0; 1 when anything failed.
//
// Like the program under an address-space limit, the process keeps its
// allocator to two heaps: it runs under a limit far above any document.
#include "bench/GradientPhoto.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/PhotoOpening.h"
#include "app/documents/ProjectFile.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/documents/UndoHistory.h"
#include "app/effects/EffectCatalogue.h"
#include "core/content/SxResourcePack.h"
#include "core/files/SxPictureFiles.h"
#include "core/support/SxRenderMemory.h"
#include "layers/document/Document.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "resources/LumetraResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace
{
using namespace lumetra::app;

// The document with the undo store's pictures lent to its layers, as the
// program's session lends them.
struct UndoDocument : Document
{
    SxUndoImageCache* getUndoImageCache() override { return &history.getImageCache(); }
    UndoHistory history;
};

long statusKilobytes (const char* key)
{
    std::FILE* file = std::fopen ("/proc/self/status", "r");
    if (file == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const auto length = std::strlen (key);
    while (std::fgets (line, sizeof (line), file) != nullptr)
        if (std::strncmp (line, key, length) == 0)
            value = std::atol (line + length);
    std::fclose (file);
    return value;
}

const char* classOf (const juce::String& kind)
{
    if (kind == "text" || kind == "covering-text")
        return LayerClassNames::text;
    if (kind == "shape")
        return LayerClassNames::shape;
    if (kind == "tape")
        return LayerClassNames::tape;
    if (kind == "object")
        return LayerClassNames::object;
    return LayerClassNames::paper;
}

// The i-th layer of the kind as the add menu makes and places it; a paper
// sheet's random size and place drawn from the same spread every run (0.2
// to 0.65 of the document a side).
void addLayer (Document& document, const char* className, int i, bool covering)
{
    auto& stack = document.getLayerManager();
    const auto* preview = document.getPreview().get();
    auto prototype = createLayerByClassName (className);
    auto* layer = EffectCatalogue::makeLayer (prototype.get(), &stack, &document, preview);
    if (auto* paper = dynamic_cast<Ripify*> (layer))
    {
        paper->imageStyleMode = 1 + i % 2;
        if (paper->getClassName() == LayerClassNames::paper)
        {
            const float s = 0.2f + 0.45f * std::fmod ((float) i * 0.37f + 0.1f, 1.0f);
            const float w = (float) preview->width, h = (float) preview->height;
            for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
            {
                placement->scale = { w * s, h * s };
                placement->center = { w * (0.3f + 0.05f * (float) (i % 8)), h * 0.5f };
                placement->update();
            }
        }
    }
    if (auto* text = dynamic_cast<RipTextLayer*> (layer); text != nullptr && covering)
    {
        // The box over the whole preview, the background following it.
        const SxTransform before = text->getTextItem();
        auto& box = text->getTextItem();
        box.scale = { (float) preview->width, (float) preview->height };
        box.center = { (float) preview->width * 0.5f, (float) preview->height * 0.5f };
        box.orientation = 0.0;
        box.update();
        text->sheetMoved (before);
    }
    if (auto* shape = dynamic_cast<RipShapeLayer*> (layer))
        shape->applyImageStyle();
    if (auto* tape = dynamic_cast<TapeEffect*> (layer))
        tape->placeNewStrip (preview);
    stack.appendLayer (std::unique_ptr<Layer> (layer));
}

// The document of the photo with `count` layers of the class, each added as
// its own undo step and rendered; the estimate of the last add's check.
juce::int64 buildDocument (UndoDocument& document, int width, int height, const char* className, int count,
                           bool covering)
{
    SxOpenedPicture photo;
    photo.picture = lumetra::bench::makeGradientPhoto (width, height);
    if (! startDocumentFromPhoto (document, photo, ""))
        return -1;
    auto& stack = document.getLayerManager();
    document.history.record (stack, nullptr);
    document.renderPreview();
    juce::int64 estimate = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto added = newLayerMemory (className);
        auto after = heldLayersMemory (document);
        after += added;
        auto changed = describeDocumentMemory (document);
        changed.layers = after.layers;
        changed.layerCosts = after.costs;
        changed.layerPictureBytes = after.pictureBytes;
        estimate = changed.needed();
        addLayer (document, className, i, covering);
        // The document as it holds the layer (a box enlarged since its add
        // is priced as it is).
        estimate = std::max (estimate, describeDocumentMemory (document).needed());
        document.history.record (stack, nullptr);
        if (document.renderPreview() == nullptr)
            return -1;
    }
    return estimate;
}

SxDocumentMemory withLayers (SxDocumentMemory memory, const LayersMemory& layers)
{
    memory.layers = layers.layers;
    memory.layerCostsGiven = true;
    memory.layerCosts = layers.costs;
    memory.layerPictureBytes = layers.pictureBytes;
    return memory;
}

int run (const juce::String& path, const juce::String& kind, int width, int height, int count, const juce::File& folder)
{
    const auto* className = classOf (kind);
    const bool covering = kind == "covering-text";
    const auto projectFile = folder.getChildFile ("document.qrp");
    const long sizeBefore = statusKilobytes ("VmSize:");
    const long residentBefore = statusKilobytes ("VmRSS:");
    juce::int64 estimate = -1;

    UndoDocument document;
    auto& stack = document.getLayerManager();
    if (path == "add")
    {
        estimate = buildDocument (document, width, height, className, count, covering);
    }
    else if (path == "undo")
    {
        if (buildDocument (document, width, height, className, count, covering) < 0)
            return 1;
        while (stack.getNumLayers() > 2)
            stack.removeLayer (stack.getLayer (stack.getNumLayers() - 1));
        document.history.record (stack, nullptr);
        document.renderPreview();
        const auto state = document.history.undo();
        const auto layers = storedLayersMemory (state, 1, storedLayersPlace (document, LayerSaveOptions::memory(),
                                                                             &document.history.getImageCache()));
        estimate = withLayers (describeDocumentMemory (document), layers).needed();
        stack.readFromPropertySet (state, &document, LayerSaveOptions::memory());
    }
    else if (path == "write")
    {
        if (buildDocument (document, width, height, className, count, covering) < 0)
            return 1;
        ProjectFields fields;
        fields.originalImage = document.getBaseImage().get();
        fields.backgroundImage = document.getPhoto().get();
        return writeProjectFile (projectFile, stack, fields) == DocumentFileStatus::ok ? 0 : 1;
    }
    else if (path == "project")
    {
        ProjectContents contents;
        if (readProjectFile (projectFile, contents) != DocumentFileStatus::ok)
            return 1;
        // As the program shows an opened project: the photo, the base
        // picture and its preview, then the stack.
        const auto& base = contents.originalImage;
        const auto preview = PhotoOpening::makePreview (*base, documentPreviewBox, documentPreviewBox, true);
        StoredLayersPlace place;
        place.previewWidth = preview->width;
        place.previewHeight = preview->height;
        if (const auto& photo = contents.backgroundImage; photo != nullptr)
            place.photoAspect = (float) photo->width / (float) photo->height;
        place.parsedSettings = &contents.layerSettings;
        SxDocumentMemory stored;
        stored.width = base->width;
        stored.height = base->height;
        estimate = withLayers (stored, storedLayersMemory (contents.set, 1, place)).needed();
        document.setPhoto (contents.backgroundImage);
        document.setBaseImage (base);
        document.setPreview (preview);
        rebuildStackFromProject (contents, stack, &document, preview, nullptr);
    }
    else
        return 1;

    if (estimate < 0 || document.renderPreview() == nullptr || document.renderFullResolution() == nullptr)
        return 1;
    std::printf ("estimate_kib=%lld peak_kib=%ld resident_kib=%ld layers=%d\n", (long long) (estimate / 1024),
                 statusKilobytes ("VmPeak:") - sizeBefore, statusKilobytes ("VmHWM:") - residentBefore,
                 stack.getNumLayers() - 1);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf (stderr, "usage: lumetra_memory_path add|undo|write|project KIND WIDTH HEIGHT COUNT FOLDER\n");
        return 2;
    }
    const rlimit space { (rlim_t) 64 << 30, (rlim_t) 64 << 30 };
    setrlimit (RLIMIT_AS, &space);
    adaptAllocatorToAddressSpaceLimit();
    if (std::getenv ("JUCE_FONT_PATH") == nullptr)
        setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();
    const auto pack = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin");
    if (pack.existsAsFile())
        setResourcePackFile (pack);
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
    return run (argv[1], argv[2], std::atoi (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]), juce::File (juce::String (argv[6])));
}
