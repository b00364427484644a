// The polygon clipper against the Clipper library, intersection and union,
// each case the clipper as it was (when the tests' reference is built), ours
// and then theirs, so that they alternate in one run:
//
// - torn: 200 pairs of torn-paper outlines of 600 vertices each (the tests'
//   torn outlines), the shapes the clipper meets in torn sheets: the case
//   that counts;
// - star and crossing: 1,000 pairs of 40-vertex star-shaped polygons and of
//   12-vertex random (self-crossing) ones.
//
// The Clipper library works on integers; both get the same whole-number
// coordinates, both use the even-odd rule, and the library is called as it
// is fastest: one clipper object cleared between pairs, the result as plain
// paths. Each side clips on the calling thread only (neither starts threads;
// our row bands are held to one all the same); run the benchmark under
// `taskset -c N` to keep it on one core.
#include "bench/BenchPeers.h"
#include "strokes/clip/GpcClipper.h"
#include "tests/strokes/clip/TornOutlines.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if LUMETRA_HAVE_CLIPPER
 #include <polyclipping/clipper.hpp>
#endif

#if LUMETRA_HAVE_STROKES_BEFORE
 #include "tests/reference/strokes/ReferenceStrokes.h"
#endif

namespace
{
using lumetra::cliptest::Outline;

struct PolygonPair
{
    Outline subject, clip;
};

enum class Shapes { torn, star, crossing };

Outline randomPolygon (std::mt19937& rng, int n, bool selfCrossing)
{
    std::uniform_real_distribution<double> radius (0.3, 1.0);
    std::uniform_int_distribution<int> any (0, 100000);
    std::uniform_int_distribution<int> shift (-20000, 20000);
    Outline c;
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

const std::vector<PolygonPair>& pairs (Shapes shapes)
{
    static const auto make = [] (Shapes s)
    {
        std::vector<PolygonPair> p;
        if (s == Shapes::torn)
        {
            for (auto& pair : lumetra::cliptest::tornOutlinePairs (200, 600, 1955))
                p.push_back ({ std::move (pair.first), std::move (pair.second) });
            return p;
        }
        const bool crossing = s == Shapes::crossing;
        std::mt19937 rng (crossing ? 77 : 42);
        for (int i = 0; i < 1000; ++i)
            p.push_back ({ randomPolygon (rng, crossing ? 12 : 40, crossing), randomPolygon (rng, crossing ? 12 : 40, crossing) });
        return p;
    };
    static const std::vector<PolygonPair> torn = make (Shapes::torn), star = make (Shapes::star),
                                          crossing = make (Shapes::crossing);
    return shapes == Shapes::torn ? torn : shapes == Shapes::star ? star : crossing;
}

using ClipFunction = bool (*) (GpcOperation, GpcPolygon&, GpcPolygon&, GpcPolygon&);

// A program that works on photos has made and freed blocks of megabytes long
// before it clips, which raises the C library's limits for mapping and for
// giving back memory; a fresh benchmark process has not, and would hand the
// heap back to the system (and fault it in again) after every clip of any
// side that uses a few hundred kilobytes. Every side is timed in the state a
// photo program is in, whatever ran before it in the run.
void likeAPhotoProgram()
{
    static const bool done = []
    {
        void* block = std::malloc ((size_t) 16 << 20);
        benchmark::DoNotOptimize (block);
        std::free (block);
        return true;
    }();
    (void) done;
}

void clipLumetra (benchmark::State& state, Shapes shapes, bool unite, ClipFunction clipPolygons)
{
    lumetra::bench::OneBandThread oneThread;
    likeAPhotoProgram();
    const auto& all = pairs (shapes);
    const GpcOperation op = unite ? gpcUnion : gpcIntersection;
    // The polygons are built once; the clip is what is timed.
    std::vector<std::vector<GpcVertex>> vertices;
    std::vector<GpcVertexList> lists;
    for (auto& p : all)
        for (auto* c : { &p.subject, &p.clip })
        {
            std::vector<GpcVertex> v;
            for (auto& xy : *c)
                v.push_back ({ (double) xy.x, (double) xy.y });
            vertices.push_back (std::move (v));
        }
    for (auto& v : vertices)
        lists.push_back ({ (int) v.size(), v.data() });
    std::vector<int> holes (lists.size(), 0);

    double contours = 0, points = 0;
    for (auto _ : state)
    {
        contours = points = 0;
        for (size_t i = 0; i < all.size(); ++i)
        {
            GpcPolygon subject { 1, &holes[2 * i], &lists[2 * i] };
            GpcPolygon clip { 1, &holes[2 * i + 1], &lists[2 * i + 1] };
            GpcPolygon result;
            clipPolygons (op, subject, clip, result);
            contours += result.numContours;
            for (int c = 0; c < result.numContours; ++c)
                points += result.contour[c].numVertices;
            gpcFreePolygon (result);
        }
    }
    state.counters["contours"] = contours;
    state.counters["vertices"] = points;
    state.SetItemsProcessed (state.iterations() * (int64_t) all.size());
}

#if LUMETRA_HAVE_CLIPPER
void clipClipperLib (benchmark::State& state, Shapes shapes, bool unite)
{
    lumetra::bench::OneBandThread oneThread;
    likeAPhotoProgram();
    const auto& all = pairs (shapes);
    const auto type = unite ? ClipperLib::ctUnion : ClipperLib::ctIntersection;
    std::vector<ClipperLib::Path> paths;
    for (auto& p : all)
        for (auto* c : { &p.subject, &p.clip })
        {
            ClipperLib::Path path;
            for (auto& xy : *c)
                path.push_back ({ (ClipperLib::cInt) xy.x, (ClipperLib::cInt) xy.y });
            paths.push_back (std::move (path));
        }

    double contours = 0, points = 0;
    ClipperLib::Clipper clipper;
    ClipperLib::Paths out;
    for (auto _ : state)
    {
        contours = points = 0;
        for (size_t i = 0; i < all.size(); ++i)
        {
            clipper.Clear();
            clipper.AddPath (paths[2 * i], ClipperLib::ptSubject, true);
            clipper.AddPath (paths[2 * i + 1], ClipperLib::ptClip, true);
            clipper.Execute (type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            contours += (double) out.size();
            for (auto& path : out)
                points += (double) path.size();
        }
    }
    state.counters["contours"] = contours;
    state.counters["vertices"] = points;
    state.SetItemsProcessed (state.iterations() * (int64_t) all.size());
}
#endif

// Ours and the peer's case by case, in that order.
const bool clipperRegistered = []
{
    const std::pair<const char*, Shapes> families[] = { { "torn", Shapes::torn }, { "star", Shapes::star },
                                                        { "crossing", Shapes::crossing } };
    for (auto& [name, shapes] : families)
        for (bool unite : { false, true })
        {
            const std::string suffix = std::string ("/") + name + (unite ? "/union" : "/intersection");
            const Shapes s = shapes;
#if LUMETRA_HAVE_STROKES_BEFORE
            benchmark::RegisterBenchmark (("BM_ClipPolygons_Before" + suffix).c_str(), [s, unite] (benchmark::State& st) {
                clipLumetra (st, s, unite, lumetra::reference::gpcPolygonClipAsBefore);
            })->Unit (benchmark::kMillisecond);
#endif
            benchmark::RegisterBenchmark (("BM_ClipPolygons_Lumetra" + suffix).c_str(),
                                          [s, unite] (benchmark::State& st) { clipLumetra (st, s, unite, gpcPolygonClip); })
                ->Unit (benchmark::kMillisecond);
#if LUMETRA_HAVE_CLIPPER
            benchmark::RegisterBenchmark (("BM_ClipPolygons_ClipperLib" + suffix).c_str(),
                                          [s, unite] (benchmark::State& st) { clipClipperLib (st, s, unite); })
                ->Unit (benchmark::kMillisecond);
#endif
        }
    return true;
}();
} // namespace
