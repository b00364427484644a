// The project readers (the "VER2" stream form and the old XML form with its
// "IMAG" block): any bytes either give a consistent set with a decoded photo
// or are refused with nothing handed on; what was read rebuilds a stack of
// the program's real layer types, which renders a small preview.
#include "tests/fuzz/FuzzStackSupport.h"
#include "app/documents/ProjectFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzzstack::prepareRealLayerRun();
    using namespace lumetra::app;

    ProjectContents contents;
    const auto status = readProjectData (data, size, contents);

    if (status != DocumentFileStatus::ok)
    {
        if (contents.originalImage || const_cast<SxPropertySet&> (contents.set).getAllProperties().size() != 0)
            std::abort(); // a refused project must hand nothing on

        return 0;
    }

    if (! contents.originalImage || contents.originalImage->isNull() || ! (contents.resolutionX > 0.0)
        || ! (contents.resolutionY > 0.0))
        std::abort();

    // The stack is rebuilt over a small photo rather than the decoded one, so
    // that a large photo in the file costs its decoding only.
    fuzzstack::PreviewDocument document;
    rebuildStackFromProject (contents, document.manager, &document.main, document.main.getPreview(), nullptr);
    document.main.renderPreview();

    return 0;
}
