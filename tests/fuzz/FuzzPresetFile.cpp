// The preset readers: any bytes, read as an effect or a layer preset, either
// load a consistent set into a stack of the program's real layer types, which
// renders a small preview, or change nothing; a preset that reads is weighed
// first, as the program weighs it. (The browser's reader of the
// embedded preview has its own target, FuzzPresetPreview.)
//
// First byte: bit 0 selects the kind (0 effect, 1 layer).
#include "tests/fuzz/FuzzStackSupport.h"
#include "app/documents/PresetFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    fuzzstack::prepareRealLayerRun();
    using namespace lumetra::app;

    const auto kind = (data[0] & 1) != 0 ? PresetKind::layer : PresetKind::effect;
    PresetContents contents;
    const auto status = readPresetData (data + 1, size - 1, kind, contents);

    if (status != DocumentFileStatus::ok && const_cast<SxPropertySet&> (contents.set).getAllProperties().size() != 0)
        std::abort(); // a refused preset must hand nothing on

    if (status == DocumentFileStatus::ok)
    {
        fuzzstack::PreviewDocument document;
        // Weighed as the program weighs a preset before it applies it: each
        // stored layer's settings read from their text.
        (void) presetMemoryProblem (contents, document.main);
        applyPresetToStack (contents, document.manager, &document.main);
        document.main.renderPreview();
    }

    return 0;
}
