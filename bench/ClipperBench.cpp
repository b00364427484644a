// The polygon clipper against the Clipper library on 1,000 random polygon
// pairs per iteration, one core each: simple star-shaped polygons and
// self-crossing ones, for intersection and union. The Clipper library works
// on integers; both get the same integer coordinates.
#include "bench/BenchPeers.h"
#include "strokes/clip/GpcClipper.h"

#include <cmath>
#include <random>
#include <vector>

#if LUMETRA_HAVE_CLIPPER
 #include <polyclipping/clipper.hpp>
#endif

namespace
{
using Contour = std::vector<std::pair<int, int>>;

struct PolygonPair
{
    Contour subject, clip;
};

Contour randomPolygon (std::mt19937& rng, int n, bool selfCrossing)
{
    std::uniform_real_distribution<double> radius (0.3, 1.0);
    std::uniform_int_distribution<int> any (0, 100000);
    std::uniform_int_distribution<int> shift (-20000, 20000);
    Contour c;
    const int cx = 50000 + shift (rng), cy = 50000 + shift (rng);
    for (int i = 0; i < n; ++i)
    {
        if (selfCrossing)
        {
            c.push_back ({ any (rng), any (rng) });
            continue;
        }
        const double a = 2.0 * M_PI * i / n;
        const double r = radius (rng) * 40000.0;
        c.push_back ({ cx + (int) (r * std::cos (a)), cy + (int) (r * std::sin (a)) });
    }
    return c;
}

const std::vector<PolygonPair>& pairs (bool selfCrossing)
{
    static const auto make = [] (bool crossing)
    {
        std::mt19937 rng (crossing ? 77 : 42);
        std::vector<PolygonPair> p;
        for (int i = 0; i < 1000; ++i)
            p.push_back ({ randomPolygon (rng, crossing ? 12 : 40, crossing), randomPolygon (rng, crossing ? 12 : 40, crossing) });
        return p;
    };
    static const std::vector<PolygonPair> simple = make (false), crossing = make (true);
    return selfCrossing ? crossing : simple;
}

GpcOperation operationOf (int64_t i) { return i == 0 ? gpcIntersection : gpcUnion; }

void BM_ClipPolygonsLumetra (benchmark::State& state)
{
    const auto& all = pairs (state.range (1) != 0);
    const GpcOperation op = operationOf (state.range (0));
    // The polygons are built once; the clip is what is timed.
    std::vector<std::vector<GpcVertex>> vertices;
    std::vector<GpcVertexList> lists;
    for (auto& p : all)
        for (auto* c : { &p.subject, &p.clip })
        {
            std::vector<GpcVertex> v;
            for (auto& xy : *c)
                v.push_back ({ (double) xy.first, (double) xy.second });
            vertices.push_back (std::move (v));
        }
    for (auto& v : vertices)
        lists.push_back ({ (int) v.size(), v.data() });
    std::vector<int> holes (lists.size(), 0);

    double contours = 0;
    for (auto _ : state)
    {
        contours = 0;
        for (size_t i = 0; i < all.size(); ++i)
        {
            GpcPolygon subject { 1, &holes[2 * i], &lists[2 * i] };
            GpcPolygon clip { 1, &holes[2 * i + 1], &lists[2 * i + 1] };
            GpcPolygon result;
            gpcPolygonClip (op, subject, clip, result);
            contours += result.numContours;
            gpcFreePolygon (result);
        }
    }
    state.counters["contours"] = contours;
    state.SetItemsProcessed (state.iterations() * (int64_t) all.size());
}
BENCHMARK (BM_ClipPolygonsLumetra)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "union", "crossing" })->Unit (benchmark::kMillisecond);

#if LUMETRA_HAVE_CLIPPER
void BM_ClipPolygonsClipperLib (benchmark::State& state)
{
    const auto& all = pairs (state.range (1) != 0);
    const auto type = state.range (0) == 0 ? ClipperLib::ctIntersection : ClipperLib::ctUnion;
    std::vector<ClipperLib::Path> paths;
    for (auto& p : all)
        for (auto* c : { &p.subject, &p.clip })
        {
            ClipperLib::Path path;
            for (auto& xy : *c)
                path.push_back ({ xy.first, xy.second });
            paths.push_back (std::move (path));
        }

    double contours = 0;
    for (auto _ : state)
    {
        contours = 0;
        for (size_t i = 0; i < all.size(); ++i)
        {
            ClipperLib::Clipper clipper;
            clipper.AddPath (paths[2 * i], ClipperLib::ptSubject, true);
            clipper.AddPath (paths[2 * i + 1], ClipperLib::ptClip, true);
            ClipperLib::Paths out;
            clipper.Execute (type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            contours += (double) out.size();
        }
    }
    state.counters["contours"] = contours;
    state.SetItemsProcessed (state.iterations() * (int64_t) all.size());
}
BENCHMARK (BM_ClipPolygonsClipperLib)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "union", "crossing" })->Unit (benchmark::kMillisecond);
#endif
} // namespace
