// Filling a torn path and reading a document's numbered keys, at 10 k, 100 k
// and 1 M points: both used to grow with the square of the count (the fill
// put each edge in its row by a linear search, every key was looked up by
// comparing it with the keys before it).
//
// The fill: a jagged closed path around the middle of a preview-sized mask
// (1100 x 733), its points spread along its length as a torn path's are;
// OpenCV's fillPoly fills the same polygon (truncated to whole pixels, as
// ours truncates) into a mask of the same size as the peer.
//
// The keys: a paper layer's set with N paths ("pointMask<i>", "subMask<i>Bool")
// read back as the layer reads it, and a curve of N / 6 anchors (six keys
// each) loaded from its stored XML. No peer: OpenCV's FileStorage, the one
// keyed store among the peers, finds a name in a map by a linear search too
// (100 000 names took minutes).
#include "core/geometry/SxPointList.h"
#include "core/geometry/SxPointListStorage.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/properties/SxPropertySet.h"
#include "strokes/curves/SxBezierCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
#endif

namespace
{
constexpr int pathAndKeysMaskWidth = 1100, maskHeight = 733;

std::vector<SxFloatPoint> tornLoop (int count)
{
    std::vector<SxFloatPoint> points;
    points.reserve ((size_t) count);
    uint32_t state = 99;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double a = 2.0 * M_PI * i / count;
        const double r = 300.0 + 12.0 * std::sin (a * 37.0) + (double) (state >> 28);
        points.push_back ({ (float) (550.0 + r * 1.4 * std::cos (a)), (float) (366.0 + r * std::sin (a)) });
    }
    return points;
}

void BM_LumetraFillPath (benchmark::State& state)
{
    const auto points = tornLoop ((int) state.range (0));
    SxImageAlphaByte mask (pathAndKeysMaskWidth, maskHeight);
    for (auto _ : state)
    {
        SxPointList list;
        list.points = points;
        list.fillIntoMask (mask, 255);
        benchmark::DoNotOptimize (mask.data);
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}

//==============================================================================
SxPropertySet paperLayerSet (int paths)
{
    SxPropertySet set;
    setPropertyInt (set, "totalMaskCount", paths);
    SxPointList path { { 1, 2 }, { 30, 4 }, { 12, 40 } };
    for (int i = 0; i < paths; ++i)
    {
        const juce::String n (i);
        setPropertyInt (set, "subMask" + n + "Bool", i & 1);
        savePointListToPropertySet (path, set, "pointMask" + n);
    }
    return set;
}

void BM_LumetraReadNumberedKeys (benchmark::State& state)
{
    const int paths = (int) state.range (0);
    const auto set = paperLayerSet (paths);
    for (auto _ : state)
    {
        // A copy: the index of a set read from a file is built by its reader.
        SxPropertySet read (set);
        size_t points = 0;
        for (int i = 0; i < read.getIntValue ("totalMaskCount", 0); ++i)
        {
            const juce::String n (i);
            SxPointList list;
            loadPointListFromPropertySet (list, read, "pointMask" + n);
            points += (size_t) list.size() + (read.getIntValue ("subMask" + n + "Bool", 0) != 0 ? 1 : 0);
        }
        benchmark::DoNotOptimize (points);
    }
    state.SetItemsProcessed (state.iterations() * paths);
}

void BM_LumetraLoadCurve (benchmark::State& state)
{
    const int anchors = (int) state.range (0) / 6;
    SxBezierCurve curve;
    for (int i = 0; i < anchors; ++i)
        curve.points.push_back ({ { (float) i, 1.0f }, { (float) i, 2.0f }, { (float) i, 3.0f } });
    SxPropertySet parent;
    curve.saveToPropertySet (parent, "curve");
    for (auto _ : state)
    {
        SxBezierCurve loaded;
        benchmark::DoNotOptimize (loaded.loadFromPropertySet (parent, "curve"));
    }
    state.SetItemsProcessed (state.iterations() * anchors * 6);
}

#if LUMETRA_HAVE_OPENCV
void BM_PeerOpenCvFillPoly (benchmark::State& state)
{
    const auto points = tornLoop ((int) state.range (0));
    std::vector<cv::Point> polygon;
    polygon.reserve (points.size());
    for (const auto& p : points)
        polygon.emplace_back ((int) p.x, (int) p.y);
    cv::Mat mask (maskHeight, pathAndKeysMaskWidth, CV_8UC1, cv::Scalar (0));
    for (auto _ : state)
    {
        const cv::Point* rings[] = { polygon.data() };
        const int sizes[] = { (int) polygon.size() };
        cv::fillPoly (mask, rings, sizes, 1, cv::Scalar (255));
        benchmark::DoNotOptimize (mask.data);
    }
    state.SetItemsProcessed (state.iterations() * state.range (0));
}

#endif
} // namespace

// Ours and the peer alternate at each size, so both meet the same load.
BENCHMARK (BM_LumetraFillPath)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime();
#if LUMETRA_HAVE_OPENCV
BENCHMARK (BM_PeerOpenCvFillPoly)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK (BM_LumetraReadNumberedKeys)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_LumetraLoadCurve)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime();
