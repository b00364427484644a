// Reading stored XML: the program's own reader beside the framework's parser
// (the peer), on the text of a stored Bezier curve of N / 6 anchors (six keys
// each, a plist of 2 N elements and 2 N texts) and on a paper layer's
// settings holding one torn path of N points packed as base-64 text (a few
// elements around one long text). Both build the same element tree from the
// same text; they alternate at each size, so both meet the same load.
#include "core/geometry/SxPointList.h"
#include "core/geometry/SxPointListStorage.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/properties/SxXmlReader.h"
#include "strokes/curves/SxBezierCurve.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace
{
juce::String curveText (int keys)
{
    SxBezierCurve curve;
    for (int i = 0; i < keys / 6; ++i)
        curve.points.push_back ({ { (float) i, 1.0f }, { (float) i, 2.0f }, { (float) i, 3.0f } });
    SxPropertySet parent;
    curve.saveToPropertySet (parent, "curve");
    return parent.getValue ("curve");
}

juce::String pathText (int points)
{
    SxPointList path;
    path.points.reserve ((size_t) points);
    for (int i = 0; i < points; ++i)
        path.points.push_back ({ (float) (i % 1000), (float) (i / 1000) });
    SxPropertySet layer;
    savePointListToPropertySet (path, layer, "pointMask0");
    layer.setValue ("totalMaskCount", "1");
    SxPropertySet parent;
    layer.storeAsXmlValue (parent, "layer");
    return parent.getValue ("layer");
}

const juce::String& textFor (const benchmark::State& state)
{
    static std::map<std::pair<int, int>, juce::String> texts;
    const auto key = std::make_pair ((int) state.range (0), (int) state.range (1));
    auto& text = texts[key];
    if (text.isEmpty())
        text = key.second == 0 ? curveText (key.first) : pathText (key.first);
    return text;
}

void BM_LumetraReadXml (benchmark::State& state)
{
    const auto& text = textFor (state);
    for (auto _ : state)
    {
        juce::String reason;
        auto element = readXmlDocument (text.toRawUTF8(), rawByteLength (text), 256, reason);
        if (element == nullptr)
            std::abort();
        benchmark::DoNotOptimize (element);
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) rawByteLength (text));
}

// The same text read straight into a stored set's key and value texts.
void BM_LumetraReadXmlItems (benchmark::State& state)
{
    const auto& text = textFor (state);
    for (auto _ : state)
    {
        sxxml::ItemTexts items;
        juce::String reason;
        if (! readXmlDocumentItems (text.toRawUTF8(), rawByteLength (text), 256, items, reason))
            std::abort();
        benchmark::DoNotOptimize (items);
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) rawByteLength (text));
}

void BM_PeerFrameworkParseXml (benchmark::State& state)
{
    const auto& text = textFor (state);
    for (auto _ : state)
    {
        auto element = juce::parseXML (text);
        if (element == nullptr)
            std::abort();
        benchmark::DoNotOptimize (element);
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) rawByteLength (text));
}
} // namespace

// Second argument: 0 for the curve, 1 for the torn path. Ours and the peer
// alternate at each size.
BENCHMARK (BM_LumetraReadXml)->Args ({ 10000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PeerFrameworkParseXml)->Args ({ 10000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraReadXml)->Args ({ 240000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraReadXmlItems)->Args ({ 240000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PeerFrameworkParseXml)->Args ({ 240000, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraReadXml)->Args ({ 100000, 1 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PeerFrameworkParseXml)->Args ({ 100000, 1 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraReadXml)->Args ({ 2000000, 1 })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PeerFrameworkParseXml)->Args ({ 2000000, 1 })->Unit (benchmark::kMillisecond)->UseRealTime();
