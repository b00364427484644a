// The project readers (the "VER2" stream form and the old XML form with its
// "IMAG" block): any bytes either give a consistent set with a decoded photo
// or are refused with nothing handed on; what was read rebuilds a stack.
#include "app/documents/ProjectFile.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include <cstdint>
#include <cstdlib>

namespace
{
class FuzzLayer : public Layer
{
public:
    explicit FuzzLayer (const char* name) : className (name) {}
    Layer* createNewInstance() const override { return new FuzzLayer (className); }
    juce::String getClassName() const override { return className; }
    const char* className;
};

struct QuietMainComponent : LayerManagerCallback, LayerCallback
{
    void renderRequested (bool, const SxFloatRect*) override {}
    void autoRenderRequested (bool, const SxFloatRect*) override {}
    float getPreviewScale() override { return 1.0f; }
    void activateDefaultTool() override {}
    SxImageRgbaBytes* getPreviewImage() override { return nullptr; }
    SxImageRgbaBytes* getOriginalImage() override { return nullptr; }
    void repaintCanvas() override {}
    void layerChanged() override {}
    void setActiveTool (SxTool*) override {}
    void renderRect (const SxFloatRect&, bool) override {}
};

void registerPrototypes()
{
    static const bool done = [] {
        for (auto* name : { "Ripify", "RipTextLayer", "RipShapeLayer", "TapeEffect", "RipObjectLayer" })
            registerLayerPrototype (std::make_unique<FuzzLayer> (name));
        registerSubLayerPrototype (std::make_unique<FuzzLayer> ("CreaseSubLayer"));
        return true;
    }();
    (void) done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    registerPrototypes();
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

    QuietMainComponent main;
    LayerManager stack;
    stack.setListener (&main);
    rebuildStackFromProject (contents, stack, &main, contents.originalImage, nullptr);
    stack.renderComposite (nullptr, false, false);
    return 0;
}
