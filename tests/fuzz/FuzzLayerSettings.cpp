// The real layer types' stored-settings readers, without rendering: any
// settings text loads into a paper, text, shape, tape or object layer or a
// crease sub-layer without harm, and what was read writes back, reads again
// and writes the same set. Nothing is composed, so each run is quick and the
// readers get many runs in a short slot.
//
// First byte: the layer type (its value halved, modulo six: paper, text,
// shape, tape, object, crease). The rest: the layer's settings as the XML
// text a project or preset stores for it.
#include "core/content/SxResourcePack.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxTiming.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/StaticImageLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "tests/fuzz/FuzzStackSupport.h"

#include <cstdint>
#include <cstdlib>

namespace
{
const char* const layerTypes[] = { "Ripify", "RipTextLayer", "RipShapeLayer", "TapeEffect", "RipObjectLayer",
                                   "CreaseSubLayer" };

// A new layer of the type, read from `set` as a document reads it, then
// written back.
SxPropertySet readAndWrite (int type, const SxPropertySet& set)
{
    fuzzstack::SmallDocument document;
    const bool sub = type == 5;
    auto layer = sub ? createSubLayerByClassName (layerTypes[type]) : createLayerByClassName (layerTypes[type]);

    if (layer == nullptr)
        std::abort();

    layer->setManager (&document.manager);
    layer->setCallback (&document.main);
    layer->loadFromPropertySet (set, LayerSaveOptions::text());

    SxPropertySet written;
    layer->saveToPropertySet (written, LayerSaveOptions::text());
    return written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    fuzzstack::prepareRealLayerRun();

    const int type = (data[0] >> 1) % 6;
    juce::PropertySet holder;
    holder.setValue ("settings", makeStringFromUtf8 (reinterpret_cast<const char*> (data + 1), size - 1));
    const auto input = createPropertySetFromXmlValue (holder, "settings");

    const auto written = readAndWrite (type, input);
    const auto rewritten = readAndWrite (type, written);

    if (const_cast<SxPropertySet&> (written).getAllProperties()
        != const_cast<SxPropertySet&> (rewritten).getAllProperties())
        std::abort();

    return 0;
}
