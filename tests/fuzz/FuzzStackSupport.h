#pragma once

// Shared by the fuzz targets that read a stored stack into a layer manager.

#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "tests/support/QuietStackMain.h"

#include <memory>

namespace fuzzstack
{
using QuietMainComponent = lumetra::test::QuietStackMain;

// A layer type that only carries a class name, so that stored layers of
// every kind are read with the base keys alone.
class NamedLayer : public Layer
{
public:
    explicit NamedLayer (const char* name) : className (name) {}
    Layer* createNewInstance() const override { return new NamedLayer (className); }
    juce::String getClassName() const override { return className; }
    const char* className;
};

// Registers a NamedLayer for each of the program's layer and sub-layer
// types, once.
inline void registerNamedPrototypes()
{
    static const bool done = [] {
        for (auto* name : { "Ripify", "RipTextLayer", "RipShapeLayer", "TapeEffect", "RipObjectLayer" })
            registerLayerPrototype (std::make_unique<NamedLayer> (name));
        registerSubLayerPrototype (std::make_unique<NamedLayer> ("CreaseSubLayer"));
        return true;
    }();
    (void) done;
}
} // namespace fuzzstack
