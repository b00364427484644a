// The polygon clipper as it was before its scanbeams were reworked (and
// before contours that were never opened stopped crashing it), unchanged but
// for its name and namespace: the oracle the clipper's tests hold the new one
// to, contour for contour and vertex for vertex, and the "before" the
// clipping benchmark times beside it. Its results are freed with
// gpcFreePolygon.
#include "tests/reference/strokes/ReferenceStrokes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace lumetra::reference
{
namespace
{
// These values index the two-element arrays below, and the code relies on them being 0 and 1: "!
// kind" selects the other polygon, and LEFT and RIGHT double as parity bits that are flipped with
// an exclusive or.
enum { CLIP = 0, SUBJECT = 1 };
enum { ABOVE = 0, BELOW = 1 };
enum { LEFT = 0, RIGHT = 1 };
// In a run of coincident edges the last one is the head and carries the combined state; the edges
// before it are tails with empty state.
enum { unbundled = 0, bundleHead = 1, bundleTail = 2 };
enum { noHorizontal = 0, bottomHorizontal = 1, topHorizontal = 2 };

// Vertex classes: which of the four quadrants around an event lie inside.
enum
{
    // The value is the sum tr + 2 tl + 4 br + 8 bl of the inside flags. 8 is thus a corner with
    // only bl inside, and 10 (tl and bl) a left edge that passes through. 0, 3, 12 and 15 have no
    // name: no contour vertex is due there.
    externalMaximum = 1,
    externalLeftIntermediate = 2,
    externalRightIntermediate = 4,
    rightEdge = 5,
    internalMaximumAndMinimum = 6,
    internalMinimum = 7,
    externalMinimum = 8,
    externalMaximumAndMinimum = 9,
    leftEdge = 10,
    internalLeftIntermediate = 11,
    internalRightIntermediate = 13,
    internalMaximum = 14
};

// Horizontal-edge state after an edge, by state and (exists - 1) * 2 + parity.
const int nextHorizontalState[3][6] = {
    { bottomHorizontal, topHorizontal, topHorizontal, bottomHorizontal, noHorizontal, noHorizontal },
    { noHorizontal, noHorizontal, noHorizontal, noHorizontal, topHorizontal, topHorizontal },
    { noHorizontal, noHorizontal, noHorizontal, noHorizontal, bottomHorizontal, bottomHorizontal }
};

//==============================================================================
// Allocation: every request carries the label that is reported when it fails.
int failAfter = -1;

// Thrown by reportFailure and caught in two places: sweep catches it to drop a half-built result
// and throws it on, and gpcPolygonClipAsBefore turns it into a false return.
struct OutOfMemory {};

[[noreturn]] void reportFailure (const char* label)
{
    std::fprintf (stderr, "gpc malloc failure: %s\n", label);
    throw OutOfMemory();
}

// A countdown: with failAfter at 2, two requests pass, the third fails and the counter goes back
// to -1, which switches the mechanism off. Negative means that nothing is made to fail.
bool injectedFailure()
{
    if (failAfter < 0)
        return false;
    if (failAfter == 0)
    {
        failAfter = -1;
        return true;
    }
    --failAfter;
    return false;
}

// A plain heap block; nullptr for zero bytes.
void* checkedMalloc (size_t bytes, const char* label)
{
    // Comes before the injected failure, so an empty request is not counted as an allocation.
    if (bytes == 0)
        return nullptr;
    if (injectedFailure())
        reportFailure (label);
    void* p = std::malloc (bytes);
    if (p == nullptr)
        reportFailure (label);
    return p;
}

// The working memory of one clip: bump allocation from chunks, all freed at
// once when the clip ends, whether it finished or ran out of memory.
class Arena
{
public:
    Arena() = default;
    // A copy would free the same chunks a second time.
    Arena (const Arena&) = delete;
    Arena& operator= (const Arena&) = delete;

    ~Arena()
    {
        // Frees raw memory without running destructors, so only types that own nothing may be made
        // in here; the nodes and edges below hold plain numbers and pointers.
        for (auto* c : chunks)
            std::free (c);
    }

    template <typename T>
    T* make (const char* label)
    {
        void* p = allocate (sizeof (T), label);
        return new (p) T();
    }

    template <typename T>
    T* makeArray (size_t count, const char* label)
    {
        // An empty array takes no memory and is not counted as a request.
        if (count == 0)
            return nullptr;
        void* p = allocate (sizeof (T) * count, label);
        T* t = static_cast<T*> (p);
        for (size_t i = 0; i < count; ++i)
            new (t + i) T();
        return t;
    }

private:
    void* allocate (size_t bytes, const char* label)
    {
        if (injectedFailure())
            reportFailure (label);
        // Rounds up to a multiple of 16, which keeps the next object aligned: 1 becomes 16, 16
        // stays and 17 becomes 32.
        bytes = (bytes + 15) & ~(size_t) 15;
        // Both pointers start null, so the first request finds no room and makes the first chunk.
        // What is left of an older chunk is given up when a new one is started.
        if (bytes > (size_t) (end - next))
        {
            // A request larger than the usual chunk gets a chunk of its own size.
            const size_t size = std::max (bytes, chunkSize);
            if (chunks.size() == chunks.capacity())
            {
                // Room for the pointer is made before the chunk is allocated, so the push_back
                // below cannot throw and lose the chunk.
                try { chunks.reserve (chunks.size() * 2 + 8); }
                catch (const std::bad_alloc&) { reportFailure (label); }
            }
            char* c = static_cast<char*> (std::malloc (size));
            if (c == nullptr)
                reportFailure (label);
            chunks.push_back (c);
            next = c;
            end = c + size;
            // Chunks double from 16 KiB up to 4 MiB, which keeps their number small for large
            // inputs without taking much for small ones.
            if (chunkSize < (size_t) 1 << 22)
                chunkSize *= 2;
        }
        void* p = next;
        next += bytes;
        return p;
    }

    std::vector<char*> chunks;
    char* next = nullptr;
    char* end = nullptr;
    size_t chunkSize = 16384;
};

//==============================================================================
struct OutputPolygon;

// One vertex of a contour under construction, linked from the left end to the right end.
struct VertexNode
{
    double x = 0.0, y = 0.0;
    VertexNode* next = nullptr;
};

// A contour that is open at both ends while the sweep runs: v[LEFT] is the head of its vertex list
// and v[RIGHT] the tail. Vertices are added at either end, and two contours are joined by linking
// one's tail to the other's head.
struct OutputPolygon
{
    // 1 while the contour stands for itself and 0 once it was merged into another; when the result
    // is collected it is reused for the number of vertices.
    int active = 0;
    int hole = 0;
    VertexNode* v[2] = { nullptr, nullptr };
    OutputPolygon* next = nullptr;
    // The contour that now owns the vertices, at first the contour itself. Edges may go on
    // pointing at a merged contour, so its list must be reached through here.
    OutputPolygon* proxy = nullptr;
};

// A non-horizontal edge together with its state in the sweep. ABOVE and BELOW refer to the two
// sides of the current scanbeam boundary; what is ABOVE in one beam is moved to BELOW for the
// next.
struct GpcEdge
{
    GpcVertex vertex; // spare slot, used while the table is built
    GpcVertex bottom, top;
    // xBottom and xTop belong to the current scanbeam, not to the edge's ends, and move up with
    // the sweep. slope is the change of x per unit of y.
    double xBottom = 0.0, xTop = 0.0, slope = 0.0;
    int kind = 0;
    // For either side of the boundary, a bit per polygon telling whether this edge, with the
    // coincident ones it stands for, changes that polygon's inside state.
    int bundle[2][2] = { { 0, 0 }, { 0, 0 } };
    int bundleSide[2] = { 0, 0 };
    int bundleState[2] = { 0, 0 };
    OutputPolygon* output[2] = { nullptr, nullptr };
    // Three separate chains: the active edges from left to right, the consecutive edges of one
    // bound going up, and the bounds that start at the same y.
    GpcEdge* prevActive = nullptr;
    GpcEdge* nextActive = nullptr;
    GpcEdge* predecessor = nullptr;
    GpcEdge* successor = nullptr;
    GpcEdge* nextBound = nullptr;
};

struct LocalMinimum
{
    double y = 0.0;
    GpcEdge* firstBound = nullptr;
};

// A crossing inside a scanbeam. y is measured from the beam's bottom, so the beam's own y has to
// be added before it is used as a coordinate. e0 is the edge that lies further left at the bottom.
struct Intersection
{
    GpcEdge* e0 = nullptr;
    GpcEdge* e1 = nullptr;
    double x = 0.0, y = 0.0;
};

// A list ordered by xTop with the largest first; prev leads to the next smaller one.
struct SortedEdge
{
    GpcEdge* edge = nullptr;
    double xBottom = 0.0, xTop = 0.0, slope = 0.0;
    SortedEdge* prev = nullptr;
};

struct BoundStart
{
    double y;
    GpcEdge* bound;
};

//==============================================================================
inline int prevIndex (int i, int n) { return (i - 1 + n) % n; }
inline int nextIndex (int i, int n) { return (i + 1) % n; }

// False only for a vertex whose two neighbours share its y, the middle of a horizontal run.
// Leaving it out loses nothing, since horizontal stretches do not become edges anyway.
inline bool isOptimal (const GpcVertex* v, int i, int n)
{
    return v[prevIndex (i, n)].y != v[i].y || v[nextIndex (i, n)].y != v[i].y;
}

// What one clip works with. The vectors and outputs point into the arena, so none of those
// pointers may be kept once the state is gone.
struct ClipState
{
    Arena arena;
    std::vector<double> scanbeamYs;
    std::vector<BoundStart> bounds;
    std::vector<Intersection> intersections;
    OutputPolygon* outputs = nullptr;
};

// Turns a failed growth of the vector into the same labelled failure that the arena reports.
template <typename T>
void pushChecked (std::vector<T>& v, const T& value, const char* label)
{
    try { v.push_back (value); }
    catch (const std::bad_alloc&) { reportFailure (label); }
}

GpcEdge* buildEdgeTable (ClipState& state, GpcPolygon& p, int kind, GpcOperation op)
{
    // The number of kept vertices is an upper limit for the edges, as a closed contour has as many
    // sides as vertices and the horizontal ones are dropped. Negative counts contribute nothing
    // here because the loop does not run.
    int total = 0;
    for (int c = 0; c < p.numContours; ++c)
    {
        const GpcVertexList& contour = p.contour[c];
        for (int i = 0; i < contour.numVertices; ++i)
            if (isOptimal (contour.vertex, i, contour.numVertices))
                ++total;
    }

    auto* table = state.arena.makeArray<GpcEdge> ((size_t) total, "edge table creation");
    int edgeIndex = 0;

    for (int c = 0; c < p.numContours; ++c)
    {
        GpcVertexList& contour = p.contour[c];
        // Marked by boundingBoxTest as unable to contribute: the count is turned positive again
        // and the contour gives no edges.
        if (contour.numVertices < 0)
        {
            contour.numVertices = -contour.numVertices;
            continue;
        }

        int n = 0;
        for (int i = 0; i < contour.numVertices; ++i)
        {
            if (isOptimal (contour.vertex, i, contour.numVertices))
            {
                // The vertex slots serve as a scratch list that starts again at 0 for every
                // contour, while edges are handed out further along the same table. This does not
                // clash, since makeBound copies coordinates into bottom and top, which are
                // separate fields.
                table[n].vertex = contour.vertex[i];
                // A scanbeam boundary lies at the y of every kept vertex; duplicates are removed
                // in sweep.
                pushChecked (state.scanbeamYs, contour.vertex[i].y, "scanbeam tree insertion");
                ++n;
            }
        }

        // Takes the next numEdges entries of the table and links them into one bound that climbs
        // from the minimum. forward selects the direction around the contour, so a minimum can
        // give one bound per direction.
        auto makeBound = [&] (int minimum, int numEdges, bool forward)
        {
            GpcEdge* e = table + edgeIndex;
            edgeIndex += numEdges;
            int v = minimum;
            e[0].bundleState[BELOW] = unbundled;
            e[0].bundle[BELOW][CLIP] = 0;
            e[0].bundle[BELOW][SUBJECT] = 0;
            for (int i = 0; i < numEdges; ++i)
            {
                GpcEdge& edge = e[i];
                edge.xBottom = table[v].vertex.x;
                edge.bottom = table[v].vertex;
                v = forward ? nextIndex (v, n) : prevIndex (v, n);
                edge.top = table[v].vertex;
                // The divisor is above zero because the passes below count only strictly rising
                // steps. From (0, 0) to (4, 2) the slope is 2.
                edge.slope = (table[v].vertex.x - edge.bottom.x) / (edge.top.y - edge.bottom.y);
                edge.kind = kind;
                edge.output[ABOVE] = nullptr;
                edge.output[BELOW] = nullptr;
                edge.nextActive = nullptr;
                edge.prevActive = nullptr;
                edge.successor = (numEdges > 1 && i < numEdges - 1) ? &e[i + 1] : nullptr;
                edge.predecessor = (numEdges > 1 && i > 0) ? &e[i - 1] : nullptr;
                edge.nextBound = nullptr;
                // A difference is computed as an intersection with the outside of the clip
                // polygon, so the clip's sides start out swapped.
                edge.bundleSide[CLIP] = (op == gpcDifference) ? RIGHT : LEFT;
                edge.bundleSide[SUBJECT] = LEFT;
            }
            pushChecked (state.bounds, BoundStart { table[minimum].vertex.y, e }, "LMT insertion");
        };

        // Forward pass.
        for (int m = 0; m < n; ++m)
        {
            // The passes put ">=" on opposite sides. A pointed minimum passes both tests and gives
            // two bounds from one vertex. For a flat bottom with y values 0, 0, 5, 5, this pass
            // starts at the second vertex and the reverse pass at the first, so the horizontal
            // side itself yields no edge.
            if (table[prevIndex (m, n)].vertex.y >= table[m].vertex.y
                && table[nextIndex (m, n)].vertex.y > table[m].vertex.y)
            {
                int numEdges = 1;
                int mx = nextIndex (m, n);
                // Stops at the first side that no longer rises, so a horizontal side ends the
                // bound just as a falling one does.
                while (table[nextIndex (mx, n)].vertex.y > table[mx].vertex.y)
                {
                    ++numEdges;
                    mx = nextIndex (mx, n);
                }
                makeBound (m, numEdges, true);
            }
        }

        // Reverse pass.
        for (int m = 0; m < n; ++m)
        {
            if (table[prevIndex (m, n)].vertex.y > table[m].vertex.y
                && table[nextIndex (m, n)].vertex.y >= table[m].vertex.y)
            {
                int numEdges = 1;
                int mx = prevIndex (m, n);
                while (table[prevIndex (mx, n)].vertex.y > table[mx].vertex.y)
                {
                    ++numEdges;
                    mx = prevIndex (mx, n);
                }
                makeBound (m, numEdges, false);
            }
        }
    }
    return table;
}

// The local minima table: one node per distinct bound-start y, ascending;
// within a node the bounds in ascending bottom x, then slope, equal ones in
// the order they were built.
std::vector<LocalMinimum> buildLocalMinima (ClipState& state)
{
    // Stability matters for edges that tie in all three keys: their order decides the order in the
    // active list, and so the vertex order of the result.
    std::stable_sort (state.bounds.begin(), state.bounds.end(), [] (const BoundStart& a, const BoundStart& b)
    {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.bound->bottom.x != b.bound->bottom.x)
            return a.bound->bottom.x < b.bound->bottom.x;
        return a.bound->slope < b.bound->slope;
    });

    std::vector<LocalMinimum> lmt;
    // There are never more nodes than bounds, so the push_back below does not need to grow the
    // vector.
    try { lmt.reserve (state.bounds.size()); }
    catch (const std::bad_alloc&) { reportFailure ("LMT insertion"); }

    GpcEdge* last = nullptr;
    for (const auto& b : state.bounds)
    {
        // The exact comparison works because bound starts and scanbeam boundaries are copies of
        // the same vertex values. An empty table takes this branch first, so last is set before
        // the other branch uses it.
        if (lmt.empty() || lmt.back().y != b.y)
        {
            lmt.push_back ({ b.y, b.bound });
        }
        else
        {
            last->nextBound = b.bound;
        }
        last = b.bound;
    }
    return lmt;
}

// Inserts by xBottom and then slope, so edges leaving one point stand in the order they have just
// above it. An edge that ties in both goes behind those already there. aet is a reference because
// a new first edge changes the head.
void addEdgeToActive (GpcEdge*& aet, GpcEdge* edge)
{
    GpcEdge* prev = nullptr;
    GpcEdge* node = aet;
    while (node != nullptr)
    {
        if (edge->xBottom < node->xBottom || (edge->xBottom == node->xBottom && edge->slope < node->slope))
            break;
        prev = node;
        node = node->nextActive;
    }
    edge->prevActive = prev;
    edge->nextActive = node;
    if (node != nullptr)
        node->prevActive = edge;
    if (prev != nullptr)
        prev->nextActive = edge;
    else
        aet = edge;
}

void buildIntersectionTable (ClipState& state, GpcEdge* aet, double dy)
{
    // Works like an insertion sort from the order at the bottom of the beam to the order at its
    // top: every step an edge has to move past another is one crossing.
    state.intersections.clear();
    SortedEdge* st = nullptr;

    for (GpcEdge* edge = aet; edge != nullptr; edge = edge->nextActive)
    {
        // Bundle tails and edges without any state bit are left out; the head of a bundle stands
        // for its tails and takes them along when it is swapped.
        if (! (edge->bundleState[ABOVE] == bundleHead || edge->bundle[ABOVE][CLIP] || edge->bundle[ABOVE][SUBJECT]))
            continue;

        // Points at the link to be changed, whether that is the list head or some node's prev, so
        // insertion needs no special case for the front.
        SortedEdge** slot = &st;
        for (;;)
        {
            SortedEdge* node = *slot;
            if (node == nullptr)
            {
                auto* n = state.arena.make<SortedEdge> ("ST insertion");
                n->edge = edge;
                n->xBottom = edge->xBottom;
                n->xTop = edge->xTop;
                n->slope = edge->slope;
                n->prev = nullptr;
                *slot = n;
                break;
            }

            const double den = (node->xTop - node->xBottom) - (edge->xTop - edge->xBottom);
            // No crossing within the beam: the edge also ends at or to the right of the node, or
            // the two run parallel. The test on den also keeps the division below away from zero.
            if (edge->xTop >= node->xTop || edge->slope == node->slope || std::fabs (den) <= DBL_EPSILON)
            {
                auto* n = state.arena.make<SortedEdge> ("ST insertion");
                n->edge = edge;
                n->xBottom = edge->xBottom;
                n->xTop = edge->xTop;
                n->slope = edge->slope;
                n->prev = node;
                *slot = n;
                break;
            }

            // r is the share of the beam's height at which both lines have the same x. With a node
            // going from 0 to 6 and an edge from 4 to 2, den is 6 - (-2) = 8, r = 4 / 8 = 0.5 and
            // x = 3; in a beam of height 8, y is 4.
            const double r = (edge->xBottom - node->xBottom) / den;
            const double x = node->xBottom + r * (node->xTop - node->xBottom);
            const double y = r * dy;
            pushChecked (state.intersections, Intersection { node->edge, edge, x, y }, "IT insertion");
            // The edge passed this node, so it is compared with the next smaller xTop until it
            // finds its place.
            slot = &node->prev;
        }
    }

    // Ascending y; equal y in the order found.
    std::stable_sort (state.intersections.begin(), state.intersections.end(),
                      [] (const Intersection& a, const Intersection& b) { return a.y < b.y; });
}

//==============================================================================
// Output contour primitives.
void addLocalMinimum (ClipState& state, GpcEdge* edge, double x, double y)
{
    auto* p = state.arena.make<OutputPolygon> ("polygon node creation");
    auto* nv = state.arena.make<VertexNode> ("vertex node creation");
    nv->x = x;
    nv->y = y;
    nv->next = nullptr;
    p->proxy = p;
    p->active = 1;
    p->hole = 0;
    p->next = state.outputs;
    // One node is both head and tail: the contour can then grow to either side from its lowest
    // point. Being put at the front of outputs is why results come out newest first.
    p->v[LEFT] = nv;
    p->v[RIGHT] = nv;
    state.outputs = p;
    edge->output[ABOVE] = p;
}

void addLeft (ClipState& state, OutputPolygon* p, double x, double y)
{
    auto* nv = state.arena.make<VertexNode> ("vertex node creation");
    nv->x = x;
    nv->y = y;
    // Goes through the proxy, as the contour may have been merged since the edge was given its
    // pointer; the vertex then lands on the list that is really in use.
    nv->next = p->proxy->v[LEFT];
    p->proxy->v[LEFT] = nv;
}

void addRight (ClipState& state, OutputPolygon* p, double x, double y)
{
    auto* nv = state.arena.make<VertexNode> ("vertex node creation");
    nv->x = x;
    nv->y = y;
    nv->next = nullptr;
    // The tail is kept up to date, so appending does not walk the list; there is always a tail
    // because a contour starts with one vertex.
    p->proxy->v[RIGHT]->next = nv;
    p->proxy->v[RIGHT] = nv;
}

void redirectProxies (OutputPolygon* list, OutputPolygon* from, OutputPolygon* to)
{
    for (; list != nullptr; list = list->next)
    {
        // Also catches from itself, whose proxy is itself. Redirecting every contour that pointed
        // there keeps proxies one step long, which is why the other functions follow the pointer
        // only once.
        if (list->proxy == from)
        {
            list->active = 0;
            list->proxy = to;
        }
    }
}

// Puts p's vertices in front of q's and leaves q's contour as the owner, marked as a hole. If both
// already share one proxy, the contour has closed on itself and there is nothing to link.
void mergeLeft (OutputPolygon* p, OutputPolygon* q, OutputPolygon* list)
{
    q->proxy->hole = 1;
    if (p->proxy != q->proxy)
    {
        // Kept aside because redirectProxies changes p->proxy while it runs.
        OutputPolygon* target = p->proxy;
        target->v[RIGHT]->next = q->proxy->v[LEFT];
        q->proxy->v[LEFT] = target->v[LEFT];
        redirectProxies (list, target, q->proxy);
    }
}

// The mirror image of mergeLeft: p's vertices go behind q's, and the joined contour is marked as
// not being a hole.
void mergeRight (OutputPolygon* p, OutputPolygon* q, OutputPolygon* list)
{
    q->proxy->hole = 0;
    if (p->proxy != q->proxy)
    {
        OutputPolygon* target = p->proxy;
        q->proxy->v[RIGHT]->next = target->v[LEFT];
        q->proxy->v[RIGHT] = target->v[RIGHT];
        redirectProxies (list, target, q->proxy);
    }
}

//==============================================================================
void boundingBoxTest (GpcPolygon& subject, GpcPolygon& clip, GpcOperation op)
{
    // Finds contours whose bounding box meets no contour of the other polygon, so that the sweep
    // can leave them out. It writes to the inputs by negating vertex counts, which must be undone
    // before the caller sees them again.
    struct Box { double xMin, yMin, xMax, yMax; };

    auto makeBoxes = [] (const GpcPolygon& p)
    {
        std::vector<Box> boxes;
        try { boxes.resize ((size_t) p.numContours); }
        catch (const std::bad_alloc&) { reportFailure ("Bounding box creation"); }
        if (injectedFailure())
            reportFailure ("Bounding box creation");
        for (int c = 0; c < p.numContours; ++c)
        {
            // Starts inside out, so the first vertex sets all four limits. A contour without
            // vertices keeps this box and overlaps nothing.
            Box b { DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX };
            for (int i = 0; i < p.contour[c].numVertices; ++i)
            {
                const GpcVertex& v = p.contour[c].vertex[i];
                b.xMin = std::min (b.xMin, v.x);
                b.xMax = std::max (b.xMax, v.x);
                b.yMin = std::min (b.yMin, v.y);
                b.yMax = std::max (b.yMax, v.y);
            }
            boxes[(size_t) c] = b;
        }
        return boxes;
    };

    const auto s = makeBoxes (subject);
    const auto c = makeBoxes (clip);

    std::vector<char> overlap;
    try { overlap.resize ((size_t) subject.numContours * (size_t) clip.numContours); }
    catch (const std::bad_alloc&) { reportFailure ("overlap table creation"); }
    if (injectedFailure())
        reportFailure ("overlap table creation");

    for (int si = 0; si < subject.numContours; ++si)
        for (int ci = 0; ci < clip.numContours; ++ci)
        {
            const Box& a = s[(size_t) si];
            const Box& b = c[(size_t) ci];
            // Boxes that only touch count as overlapping. The table has one row per clip contour:
            // with 3 subject contours, clip 1 and subject 2 meet at index 1 * 3 + 2 = 5.
            overlap[(size_t) ci * (size_t) subject.numContours + (size_t) si] =
                ! ((a.xMax < b.xMin) || (a.xMin > b.xMax) || (a.yMax < b.yMin) || (a.yMin > b.yMax));
        }

    // Negated counts mark contours that cannot contribute; the edge-table
    // build (or the failure path) turns them back.
    for (int ci = 0; ci < clip.numContours; ++ci)
    {
        bool any = false;
        for (int si = 0; si < subject.numContours && ! any; ++si)
            any = overlap[(size_t) ci * (size_t) subject.numContours + (size_t) si] != 0;
        if (! any)
            clip.contour[ci].numVertices = -clip.contour[ci].numVertices;
    }

    // Only for an intersection may subject contours be dropped as well. In a difference, a subject
    // contour that meets no clip contour belongs to the result unchanged.
    if (op == gpcIntersection)
    {
        for (int si = 0; si < subject.numContours; ++si)
        {
            bool any = false;
            for (int ci = 0; ci < clip.numContours && ! any; ++ci)
                any = overlap[(size_t) ci * (size_t) subject.numContours + (size_t) si] != 0;
            if (! any)
                subject.contour[si].numVertices = -subject.contour[si].numVertices;
        }
    }
}

void restoreCounts (GpcPolygon& p)
{
    // Needed in addition to the edge-table build, because a failure in between can leave some
    // counts negative. Counts that are already positive are left alone.
    for (int c = 0; c < p.numContours; ++c)
        if (p.contour[c].numVertices < 0)
            p.contour[c].numVertices = -p.contour[c].numVertices;
}

void setEmpty (GpcPolygon& p)
{
    // Clears the pointers without freeing what they held; that has to happen before.
    p.numContours = 0;
    p.hole = nullptr;
    p.contour = nullptr;
}

// The sweep proper; writes the result into `out` (its arrays freshly made).
void sweep (ClipState& state, GpcOperation op, GpcPolygon& subject, GpcPolygon& clip, GpcPolygon& out,
            bool& haveResult)
{
    haveResult = false;

    if ((op == gpcIntersection || op == gpcDifference) && subject.numContours > 0 && clip.numContours > 0)
        boundingBoxTest (subject, clip, op);

    // Subject first, then clip: bounds that tie in the sort keep this order, so exchanging the two
    // calls could change the result's vertex order.
    if (subject.numContours > 0)
        buildEdgeTable (state, subject, SUBJECT, op);
    if (clip.numContours > 0)
        buildEdgeTable (state, clip, CLIP, op);

    // Happens when the contours were left out or have only horizontal sides; out stays as it was
    // handed in.
    if (state.bounds.empty())
        return;

    auto lmt = buildLocalMinima (state);

    auto& sbt = state.scanbeamYs;
    std::sort (sbt.begin(), sbt.end());
    // unique removes only neighbours, hence the sort before it. Afterwards each step up is larger
    // than zero.
    sbt.erase (std::unique (sbt.begin(), sbt.end()), sbt.end());
    if (injectedFailure())
        reportFailure ("sbt creation");

    // The inside state left of the first edge. For a difference the clip starts as inside, so that
    // its outside counts as covered.
    int parity[2] = { LEFT, LEFT };
    if (op == gpcDifference)
        parity[CLIP] = RIGHT;

    GpcEdge* aet = nullptr;
    OutputPolygon* cf = nullptr;
    size_t localMin = 0;
    const size_t n = sbt.size();
    size_t s = 0;
    double yb = 0.0, yt = 0.0, dy = 0.0;

    // One pass per distinct y: new bounds enter, coincident edges are bundled, the corners at this
    // y are written, finished edges leave, crossings up to the next y are handled, and the state
    // moves up. The steps build on each other and cannot be reordered.
    while (s < n)
    {
        yb = sbt[s++];
        if (s < n)
        {
            // At the last y there is no beam above, so yt and dy keep their old values; the loop
            // ends before they would be used for crossings.
            yt = sbt[s];
            dy = yt - yb;
        }

        // New bounds starting here.
        if (localMin < lmt.size() && lmt[localMin].y == yb)
        {
            for (GpcEdge* edge = lmt[localMin].firstBound; edge != nullptr; edge = edge->nextBound)
                addEdgeToActive (aet, edge);
            ++localMin;
        }

        // The x of the last vertex written at this y. It keeps two edges that meet in one point
        // from writing that point twice.
        double px = -DBL_MAX;

        // Bundles of coincident edges.
        if (aet != nullptr)
        {
            GpcEdge* e0 = aet;
            // An edge that ends at this y does not exist above it, so its bit is 0; it still takes
            // part below through its BELOW state.
            aet->bundle[ABOVE][aet->kind] = (aet->top.y != yb);
            aet->bundle[ABOVE][! aet->kind] = 0;
            aet->bundleState[ABOVE] = unbundled;

            for (GpcEdge* next = aet->nextActive; next != nullptr; next = next->nextActive)
            {
                const int k = next->kind;
                next->bundle[ABOVE][k] = (next->top.y != yb);
                next->bundle[ABOVE][! k] = 0;
                next->bundleState[ABOVE] = unbundled;

                if (next->bundle[ABOVE][k])
                {
                    if (std::fabs (e0->xBottom - next->xBottom) <= DBL_EPSILON
                        && std::fabs (e0->slope - next->slope) <= DBL_EPSILON
                        && e0->top.y != yb)
                    {
                        // Two edges of the same polygon on top of each other cancel, 1 ^ 1 = 0,
                        // while a clip and a subject edge leave both bits set in the new head. The
                        // edge before gives up its bits, so the bundle is counted once.
                        next->bundle[ABOVE][k] ^= e0->bundle[ABOVE][k];
                        next->bundle[ABOVE][! k] = e0->bundle[ABOVE][! k];
                        next->bundleState[ABOVE] = bundleHead;
                        e0->bundle[ABOVE][CLIP] = 0;
                        e0->bundle[ABOVE][SUBJECT] = 0;
                        e0->bundleState[ABOVE] = bundleTail;
                    }
                    // Only edges that go on above can be bundle partners, so an edge ending here
                    // does not come between two coincident ones.
                    e0 = next;
                }
            }
        }

        int horiz[2] = { noHorizontal, noHorizontal };

        // Events at the boundary.
        for (GpcEdge* edge = aet; edge != nullptr; edge = edge->nextActive)
        {
            int exists[2];
            // 1 when the polygon's edge begins here, 2 when it ends, 3 when it passes through and
            // 0 when it is absent.
            exists[CLIP] = edge->bundle[ABOVE][CLIP] + (edge->bundle[BELOW][CLIP] << 1);
            exists[SUBJECT] = edge->bundle[ABOVE][SUBJECT] + (edge->bundle[BELOW][SUBJECT] << 1);
            if (! exists[CLIP] && ! exists[SUBJECT])
                continue;

            // Stores the inside state just left of the edge, which the crossing code later uses to
            // tell which side is covered.
            edge->bundleSide[CLIP] = parity[CLIP];
            edge->bundleSide[SUBJECT] = parity[SUBJECT];

            const int pc = parity[CLIP], ps = parity[SUBJECT];
            const int hc = horiz[CLIP] != noHorizontal, hs = horiz[SUBJECT] != noHorizontal;
            const int bc = edge->bundle[ABOVE][CLIP], bs = edge->bundle[ABOVE][SUBJECT];
            const int dc = edge->bundle[BELOW][CLIP], ds = edge->bundle[BELOW][SUBJECT];
            int contributing = 0, br = 0, bl = 0, tr = 0, tl = 0;

            switch (op)
            {
                case gpcDifference:
                case gpcIntersection:
                    // Intersection and difference share these formulas because the clip's parity
                    // was inverted at the start. Example: in a difference, a subject's left edge
                    // starting clear of the clip has pc 1, ps 0 and bs 1. Only bl comes out as 1,
                    // so the class is 8, externalMinimum, and a new contour begins.
                    contributing = (exists[CLIP] && (ps || hs)) || (exists[SUBJECT] && (pc || hc))
                                || (exists[CLIP] && exists[SUBJECT] && pc == ps);
                    br = pc && ps;
                    bl = (pc ^ bc) && (ps ^ bs);
                    tr = (pc ^ hc) && (ps ^ hs);
                    tl = (pc ^ hc ^ dc) && (ps ^ hs ^ ds);
                    break;
                case gpcExclusiveOr:
                    contributing = exists[CLIP] || exists[SUBJECT];
                    br = pc ^ ps;
                    bl = (pc ^ bc) ^ (ps ^ bs);
                    tr = (pc ^ hc) ^ (ps ^ hs);
                    tl = (pc ^ hc ^ dc) ^ (ps ^ hs ^ ds);
                    break;
                case gpcUnion:
                    contributing = (exists[CLIP] && (! ps || hs)) || (exists[SUBJECT] && (! pc || hc))
                                || (exists[CLIP] && exists[SUBJECT] && pc == ps);
                    br = pc || ps;
                    bl = (pc ^ bc) || (ps ^ bs);
                    tr = (pc ^ hc) || (ps ^ hs);
                    tl = (pc ^ hc ^ dc) || (ps ^ hs ^ ds);
                    break;
            }

            // Flipped only now, since the flags above need the state left of the edge; the
            // horizontal state below needs the state right of it.
            parity[CLIP] ^= bc;
            parity[SUBJECT] ^= bs;

            if (exists[CLIP])
                horiz[CLIP] = nextHorizontalState[horiz[CLIP]][((exists[CLIP] - 1) << 1) + parity[CLIP]];
            if (exists[SUBJECT])
                horiz[SUBJECT] = nextHorizontalState[horiz[SUBJECT]][((exists[SUBJECT] - 1) << 1) + parity[SUBJECT]];

            // Parity and horizontal state were updated before this exit on purpose: later edges at
            // this y depend on edges that write nothing themselves.
            if (! contributing)
                continue;

            const int vclass = tr + (tl << 1) + (br << 2) + (bl << 3);
            const double xb = edge->xBottom;

            // For corners reached along a horizontal stretch: the point is left out if the
            // previous edge has just written it at the same x.
            auto emitLeft = [&] (OutputPolygon* p)
            {
                if (xb != px)
                {
                    addLeft (state, p, xb, yb);
                    px = xb;
                }
            };
            auto emitRight = [&] (OutputPolygon* p)
            {
                if (xb != px)
                {
                    addRight (state, p, xb, yb);
                    px = xb;
                }
            };

            switch (vclass)
            {
                // cf is the contour whose horizontal side is open between this edge and a later
                // one at the same y. A minimum opens it, and the cases below hand it on to an edge
                // or close it.
                case externalMinimum:
                case internalMinimum:
                    addLocalMinimum (state, edge, xb, yb);
                    px = xb;
                    cf = edge->output[ABOVE];
                    break;
                // The open horizontal side ends here and the contour continues upwards along this
                // edge, so cf is empty again.
                case externalRightIntermediate:
                    emitRight (cf);
                    edge->output[ABOVE] = cf;
                    cf = nullptr;
                    break;
                // The reverse: the edge ends here and its contour continues along the horizontal
                // side.
                case externalLeftIntermediate:
                    addLeft (state, edge->output[BELOW], xb, yb);
                    px = xb;
                    cf = edge->output[BELOW];
                    break;
                // The contour coming along the horizontal side meets the one coming up this edge:
                // both are joined and nothing stays open.
                case externalMaximum:
                    emitLeft (cf);
                    mergeRight (cf, edge->output[BELOW], state.outputs);
                    cf = nullptr;
                    break;
                case internalLeftIntermediate:
                    emitLeft (cf);
                    edge->output[ABOVE] = cf;
                    cf = nullptr;
                    break;
                case internalRightIntermediate:
                    addRight (state, edge->output[BELOW], xb, yb);
                    px = xb;
                    cf = edge->output[BELOW];
                    edge->output[BELOW] = nullptr;
                    break;
                case internalMaximum:
                    emitRight (cf);
                    mergeLeft (cf, edge->output[BELOW], state.outputs);
                    cf = nullptr;
                    edge->output[BELOW] = nullptr;
                    break;
                // Two contours end in the same point where a new one begins. The old ones must be
                // merged first, because addLocalMinimum then replaces what cf refers to.
                case internalMaximumAndMinimum:
                    emitRight (cf);
                    mergeLeft (cf, edge->output[BELOW], state.outputs);
                    edge->output[BELOW] = nullptr;
                    addLocalMinimum (state, edge, xb, yb);
                    cf = edge->output[ABOVE];
                    break;
                case externalMaximumAndMinimum:
                    emitLeft (cf);
                    mergeRight (cf, edge->output[BELOW], state.outputs);
                    edge->output[BELOW] = nullptr;
                    addLocalMinimum (state, edge, xb, yb);
                    cf = edge->output[ABOVE];
                    break;
                // An edge that merely passes this boundary hands its contour on without a vertex;
                // one is written only where a new edge of the bound starts. Without this, each
                // boundary would add a superfluous point to a straight side.
                case leftEdge:
                    if (edge->bottom.y == yb)
                        addLeft (state, edge->output[BELOW], xb, yb);
                    edge->output[ABOVE] = edge->output[BELOW];
                    px = xb;
                    break;
                case rightEdge:
                    if (edge->bottom.y == yb)
                        addRight (state, edge->output[BELOW], xb, yb);
                    edge->output[ABOVE] = edge->output[BELOW];
                    px = xb;
                    break;
                default:
                    break;
            }
        }

        // Edges ending here leave; the others get their x at the beam's top.
        for (GpcEdge* edge = aet; edge != nullptr; edge = edge->nextActive)
        {
            // An edge with a successor was already exchanged for it at the end of the previous
            // beam, so what leaves here is the last edge of its bound. Its nextActive stays
            // intact, which lets the loop go on from it.
            if (edge->top.y == yb)
            {
                GpcEdge* prev = edge->prevActive;
                GpcEdge* next = edge->nextActive;
                if (prev != nullptr)
                    prev->nextActive = next;
                else
                    aet = next;
                if (next != nullptr)
                    next->prevActive = prev;

                // A head that leaves passes its contour to the tail before it. That tail becomes a
                // head itself if another tail precedes it, otherwise an edge on its own.
                if (edge->bundleState[BELOW] == bundleHead && prev != nullptr
                    && prev->bundleState[BELOW] == bundleTail)
                {
                    prev->output[BELOW] = edge->output[BELOW];
                    prev->bundleState[BELOW] = unbundled;
                    if (prev->prevActive != nullptr && prev->prevActive->bundleState[BELOW] == bundleTail)
                        prev->bundleState[BELOW] = bundleHead;
                }
            }
            else
            {
                // At its own end the edge takes the exact vertex x, so that it meets its neighbour
                // without rounding. Elsewhere the x is computed: from bottom (0, 0) with slope 2
                // and yt 3 it is 6.
                edge->xTop = (edge->top.y == yt) ? edge->top.x
                                                 : edge->bottom.x + edge->slope * (yt - edge->bottom.y);
            }
        }

        if (s >= n)
            break;

        // Crossings inside the scanbeam.
        buildIntersectionTable (state, aet, dy);

        for (const Intersection& it : state.intersections)
        {
            GpcEdge* e0 = it.e0;
            GpcEdge* e1 = it.e1;

            // Contours change only where both edges count. The flip of the sides and the swap
            // further down are done in any case, as the order of the active list must follow.
            if ((e0->bundle[ABOVE][CLIP] || e0->bundle[ABOVE][SUBJECT])
                && (e1->bundle[ABOVE][CLIP] || e1->bundle[ABOVE][SUBJECT]))
            {
                OutputPolygon* p = e0->output[ABOVE];
                OutputPolygon* q = e1->output[ABOVE];
                const double ix = it.x;
                const double iy = it.y + yb;

                // Tells for either polygon whether the wedge between the two edges just below the
                // crossing is inside: right of e0 if that is a left edge, left of e1 if that is a
                // right edge, and otherwise by the parity stored in both.
                int in[2];
                for (int k = 0; k < 2; ++k)
                {
                    const int b0 = e0->bundle[ABOVE][k], b1 = e1->bundle[ABOVE][k];
                    const int s0 = e0->bundleSide[k], s1 = e1->bundleSide[k];
                    in[k] = (b0 && ! s0) || (b1 && s1) || (! b0 && ! b1 && s0 && s1);
                }

                const int c0 = e0->bundle[ABOVE][CLIP], c1 = e1->bundle[ABOVE][CLIP];
                const int s0 = e0->bundle[ABOVE][SUBJECT], s1 = e1->bundle[ABOVE][SUBJECT];
                int tr = 0, tl = 0, br = 0, bl = 0;
                // tr is the wedge itself, and the others follow by stepping over e1, e0 or both.
                // Example for a union: a subject's right edge e0 meets a clip's left edge e1. The
                // wedge is outside both, so tr is 0 and the other three are 1: class 14,
                // internalMaximum, where the gap closes.
                switch (op)
                {
                    case gpcDifference:
                    case gpcIntersection:
                        tr = in[CLIP] && in[SUBJECT];
                        tl = (in[CLIP] ^ c1) && (in[SUBJECT] ^ s1);
                        br = (in[CLIP] ^ c0) && (in[SUBJECT] ^ s0);
                        bl = (in[CLIP] ^ c1 ^ c0) && (in[SUBJECT] ^ s1 ^ s0);
                        break;
                    case gpcExclusiveOr:
                        tr = in[CLIP] ^ in[SUBJECT];
                        tl = (in[CLIP] ^ c1) ^ (in[SUBJECT] ^ s1);
                        br = (in[CLIP] ^ c0) ^ (in[SUBJECT] ^ s0);
                        bl = (in[CLIP] ^ c1 ^ c0) ^ (in[SUBJECT] ^ s1 ^ s0);
                        break;
                    case gpcUnion:
                        tr = in[CLIP] || in[SUBJECT];
                        tl = (in[CLIP] ^ c1) || (in[SUBJECT] ^ s1);
                        br = (in[CLIP] ^ c0) || (in[SUBJECT] ^ s0);
                        bl = (in[CLIP] ^ c1 ^ c0) || (in[SUBJECT] ^ s1 ^ s0);
                        break;
                }

                switch (tr + (tl << 1) + (br << 2) + (bl << 3))
                {
                    case externalMinimum:
                    case internalMinimum:
                        addLocalMinimum (state, e0, ix, iy);
                        // Both edges now border the new contour, one on either side.
                        e1->output[ABOVE] = e0->output[ABOVE];
                        break;
                    case externalRightIntermediate:
                        // An edge may have no contour at this point; the vertex is then left out
                        // and the outputs stay as they are.
                        if (p != nullptr)
                        {
                            addRight (state, p, ix, iy);
                            e1->output[ABOVE] = p;
                            e0->output[ABOVE] = nullptr;
                        }
                        break;
                    case externalLeftIntermediate:
                        if (q != nullptr)
                        {
                            addLeft (state, q, ix, iy);
                            e0->output[ABOVE] = q;
                            e1->output[ABOVE] = nullptr;
                        }
                        break;
                    case externalMaximum:
                        if (p != nullptr && q != nullptr)
                        {
                            // The vertex is added once, before the merge, so that it ends up
                            // between the two joined lists. The edges then border nothing until
                            // another event gives them a contour.
                            addLeft (state, p, ix, iy);
                            mergeRight (p, q, state.outputs);
                            e0->output[ABOVE] = nullptr;
                            e1->output[ABOVE] = nullptr;
                        }
                        break;
                    case internalLeftIntermediate:
                        if (p != nullptr)
                        {
                            addLeft (state, p, ix, iy);
                            e1->output[ABOVE] = p;
                            e0->output[ABOVE] = nullptr;
                        }
                        break;
                    case internalRightIntermediate:
                        if (q != nullptr)
                        {
                            addRight (state, q, ix, iy);
                            e0->output[ABOVE] = q;
                            e1->output[ABOVE] = nullptr;
                        }
                        break;
                    case internalMaximum:
                        if (p != nullptr && q != nullptr)
                        {
                            addRight (state, p, ix, iy);
                            mergeLeft (p, q, state.outputs);
                            e0->output[ABOVE] = nullptr;
                            e1->output[ABOVE] = nullptr;
                        }
                        break;
                    case internalMaximumAndMinimum:
                        if (p != nullptr && q != nullptr)
                        {
                            addRight (state, p, ix, iy);
                            mergeLeft (p, q, state.outputs);
                            addLocalMinimum (state, e0, ix, iy);
                            e1->output[ABOVE] = e0->output[ABOVE];
                        }
                        break;
                    case externalMaximumAndMinimum:
                        if (p != nullptr && q != nullptr)
                        {
                            addLeft (state, p, ix, iy);
                            mergeRight (p, q, state.outputs);
                            addLocalMinimum (state, e0, ix, iy);
                            e1->output[ABOVE] = e0->output[ABOVE];
                        }
                        break;
                    default:
                        break;
                }
            }

            // Crossing flips the bundle sides.
            if (e0->bundle[ABOVE][CLIP])
                e1->bundleSide[CLIP] = ! e1->bundleSide[CLIP];
            if (e1->bundle[ABOVE][CLIP])
                e0->bundleSide[CLIP] = ! e0->bundleSide[CLIP];
            if (e0->bundle[ABOVE][SUBJECT])
                e1->bundleSide[SUBJECT] = ! e1->bundleSide[SUBJECT];
            if (e1->bundle[ABOVE][SUBJECT])
                e0->bundleSide[SUBJECT] = ! e0->bundleSide[SUBJECT];

            // Swap the two edges, each with its run of bundle tails, in the AET.
            auto runStart = [] (GpcEdge* e)
            {
                // Steps back over the tails directly before a head, so the bundle moves as a block
                // and the tails stay next to their head.
                GpcEdge* t = e;
                if (e->bundleState[ABOVE] == bundleHead)
                    while (t->prevActive != nullptr && t->prevActive->bundleState[ABOVE] == bundleTail)
                        t = t->prevActive;
                return t;
            };
            GpcEdge* e0t = runStart (e0);
            GpcEdge* e1t = runStart (e1);
            // The outer neighbours are read before any link is changed, since the lines below
            // overwrite them.
            GpcEdge* e0p = e0t->prevActive;
            GpcEdge* e1p = e1t->prevActive;
            GpcEdge* e0n = e0->nextActive;
            GpcEdge* e1n = e1->nextActive;

            if (e0p != nullptr && e0p != e1)
                e0p->nextActive = e1t;
            if (e1p != nullptr && e1p != e0)
                e1p->nextActive = e0t;
            if (e0p == nullptr)
                aet = e1t;
            if (e1p == nullptr)
                aet = e0t;
            // Adjacent blocks need care, because one's neighbour is the other. In the usual case
            // e1p is e0: then e0 is followed by what came after e1, and e1 by the start of e0's
            // block, giving e1's block, e0's block and the rest.
            e0->nextActive = (e0p == e1) ? e1t : e1n;
            e1->nextActive = (e1p == e0) ? e0t : e0n;

            // Only the forward links were set above; the backward ones are derived from them here,
            // and the new head gets none.
            for (GpcEdge* y : { e0p, e1p, e0, e1 })
                if (y != nullptr && y->nextActive != nullptr)
                    y->nextActive->prevActive = y;
            if (aet != nullptr)
                aet->prevActive = nullptr;
        }

        // Ready for the next scanbeam.
        GpcEdge* nextEdge = nullptr;
        for (GpcEdge* edge = aet; edge != nullptr; edge = nextEdge)
        {
            // Read first, because the edge may be replaced in the list during this step.
            nextEdge = edge->nextActive;
            GpcEdge* succ = edge->successor;

            if (edge->top.y == yt && succ != nullptr)
            {
                // The successor takes over the contour and bundle state as if it had been there
                // below, so the corner at the next boundary is seen as one edge ending and the
                // next beginning. Its xBottom was set when the table was built.
                succ->output[BELOW] = edge->output[ABOVE];
                succ->bundleState[BELOW] = edge->bundleState[ABOVE];
                succ->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
                succ->bundle[BELOW][SUBJECT] = edge->bundle[ABOVE][SUBJECT];
                GpcEdge* prev = edge->prevActive;
                if (prev != nullptr)
                    prev->nextActive = succ;
                else
                    aet = succ;
                if (nextEdge != nullptr)
                    nextEdge->prevActive = succ;
                succ->prevActive = prev;
                succ->nextActive = nextEdge;
            }
            else
            {
                // Also taken by an edge that ends at yt without a successor. It has to stay for
                // one more boundary, where its end is turned into a corner and it is removed.
                edge->output[BELOW] = edge->output[ABOVE];
                edge->bundleState[BELOW] = edge->bundleState[ABOVE];
                edge->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
                edge->bundle[BELOW][SUBJECT] = edge->bundle[ABOVE][SUBJECT];
                edge->xBottom = edge->xTop;
            }
            // Cleared so that a contour of this beam is not mistaken for one of the next; the
            // events at the next boundary set it anew.
            edge->output[ABOVE] = nullptr;
        }
    }

    // The result: contours of more than two vertices, newest first.
    int count = 0;
    for (OutputPolygon* poly = state.outputs; poly != nullptr; poly = poly->next)
    {
        if (! poly->active)
            continue;
        int nv = 0;
        for (VertexNode* v = poly->proxy->v[LEFT]; v != nullptr; v = v->next)
            ++nv;
        // One or two points enclose no area, so such contours are dropped.
        if (nv > 2)
        {
            // From here on the field holds the vertex count, which is also what the copying loop
            // below allocates by.
            poly->active = nv;
            ++count;
        }
        else
        {
            poly->active = 0;
        }
    }

    haveResult = true;
    if (count == 0)
        return;

    out.hole = static_cast<int*> (checkedMalloc (sizeof (int) * (size_t) count, "hole flag table creation"));
    try
    {
        out.contour = static_cast<GpcVertexList*> (checkedMalloc (sizeof (GpcVertexList) * (size_t) count, "contour creation"));
        // The lists are emptied before numContours is set, so that a failure halfway leaves only
        // filled or empty contours for gpcFreePolygon to walk.
        for (int i = 0; i < count; ++i)
            out.contour[i] = GpcVertexList();
        out.numContours = count;

        int c = 0;
        for (OutputPolygon* poly = state.outputs; poly != nullptr; poly = poly->next)
        {
            if (! poly->active)
                continue;
            out.hole[c] = poly->proxy->hole;
            GpcVertexList& list = out.contour[c];
            list.vertex = static_cast<GpcVertex*> (checkedMalloc (sizeof (GpcVertex) * (size_t) poly->active, "vertex creation"));
            list.numVertices = poly->active;
            // Filled from the back: the head of the linked list becomes the last vertex, which
            // reverses the direction of the contour.
            int v = list.numVertices - 1;
            for (VertexNode* node = poly->proxy->v[LEFT]; node != nullptr; node = node->next)
            {
                list.vertex[v].x = node->x;
                list.vertex[v].y = node->y;
                --v;
            }
            ++c;
        }
    }
    catch (const OutOfMemory&)
    {
        gpcFreePolygon (out);
        // The caller frees the same polygon again after a failure; emptied, it gives that call
        // nothing left to free.
        setEmpty (out);
        throw;
    }
}
} // namespace

bool gpcPolygonClipAsBefore (GpcOperation op, GpcPolygon& subject, GpcPolygon& clip, GpcPolygon& result)
{
    // Cases whose result is empty without a sweep: no input at all, an intersection with an empty
    // side, or a difference from nothing. A union with one empty side still goes through the
    // sweep.
    if ((subject.numContours == 0 && clip.numContours == 0)
        || (subject.numContours == 0 && (op == gpcIntersection || op == gpcDifference))
        || (clip.numContours == 0 && op == gpcIntersection))
    {
        // When the result is also an input, its old arrays would be lost in setEmpty, so they are
        // freed first. A separate result is overwritten without being freed.
        if (&result == &subject || &result == &clip)
            gpcFreePolygon (result);
        setEmpty (result);
        return true;
    }

    // The result is built aside, so that an input that is also the result
    // stays whole until the clip has succeeded.
    GpcPolygon built;
    bool ok = true;
    try
    {
        // Lives inside the try block, so the working memory is released before the code below
        // runs, whichever way the sweep ends.
        ClipState state;
        bool haveResult = false;
        sweep (state, op, subject, clip, built, haveResult);
    }
    catch (const OutOfMemory&)
    {
        ok = false;
    }
    catch (const std::bad_alloc&)
    {
        // For a container that runs out of memory outside the wrapped places; it is reported under
        // this general label.
        std::fprintf (stderr, "gpc malloc failure: %s\n", "edge table creation");
        ok = false;
    }

    // Done after success and failure alike: the inputs must get their vertex counts back before
    // the caller or gpcFreePolygon reads them.
    restoreCounts (subject);
    restoreCounts (clip);

    if (! ok)
    {
        gpcFreePolygon (built);
        // On failure a separate result becomes empty, while an input that doubles as the result
        // keeps its contents.
        if (&result != &subject && &result != &clip)
            setEmpty (result);
        return false;
    }

    // Only now, with the new polygon complete, may the old input be freed.
    if (&result == &subject || &result == &clip)
        gpcFreePolygon (result);
    result = built;
    return true;
}
} // namespace lumetra::reference
