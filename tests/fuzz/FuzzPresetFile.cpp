// The preset readers: any bytes, read as an effect or a layer preset, either
// load a consistent set into a stack or change nothing; the embedded
// thumbnail is decoded only from inside the data.
//
// First byte: bit 0 selects the kind (0 effect, 1 layer).
#include "app/documents/PresetFile.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"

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
    if (size < 1)
        return 0;

    registerPrototypes();
    using namespace lumetra::app;

    const auto kind = (data[0] & 1) != 0 ? PresetKind::layer : PresetKind::effect;
    PresetContents contents;
    const auto status = readPresetData (data + 1, size - 1, kind, contents);

    if (status != DocumentFileStatus::ok && const_cast<SxPropertySet&> (contents.set).getAllProperties().size() != 0)
        std::abort(); // a refused preset must hand nothing on

    if (status == DocumentFileStatus::ok)
    {
        QuietMainComponent main;
        LayerManager stack;
        stack.setListener (&main);
        auto photo = std::make_unique<StaticImageLayer>();
        photo->setPhoto (sxMakeRef<SxImageRgbaBytes> (4, 3));
        stack.appendLayer (std::move (photo));
        applyPresetToStack (contents, stack, &main);
        stack.renderComposite (nullptr, false, false);
    }

    decodeEmbeddedThumbnail (data + 1, size - 1); // the handle gives the picture back
    return 0;
}
