#include "strokes/trace/SxMaskTracer.h"

#include "core/images/SxImageAlphaByte.h"

#include <potracelib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
std::atomic<int> failureForTesting { 0 };

constexpr int wordBits = (int) (sizeof (potrace_word) * CHAR_BIT);
constexpr potrace_word topBit = (potrace_word) 1 << (wordBits - 1);

struct BitmapDeleter
{
    void operator() (potrace_bitmap_t* bm) const noexcept
    {
        if (bm != nullptr)
            std::free (bm->map);
        delete bm;
    }
};
using Bitmap = std::unique_ptr<potrace_bitmap_t, BitmapDeleter>;

// potrace's bitmap of the mask's size, every bit clear; null when it cannot
// be had.
Bitmap makeBitmap (int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};

    const int64_t dy = ((int64_t) w + wordBits - 1) / wordBits;
    if (dy > INT_MAX || dy * (int64_t) h > ((int64_t) 1 << 40) / (int64_t) sizeof (potrace_word))
        return {};

    Bitmap bm (new (std::nothrow) potrace_bitmap_t());
    if (bm == nullptr)
        return {};

    bm->w = w;
    bm->h = h;
    bm->dy = (int) dy;
    bm->map = (potrace_word*) std::calloc ((size_t) dy * (size_t) h, sizeof (potrace_word));
    if (bm->map == nullptr)
        return {};
    return bm;
}

// Sets the bits of the ink pixels: bytes of at least 76 when low is -1,
// otherwise bytes in low..high; `inset` leaves the outermost rows and columns
// clear. A word of the bitmap is made at a time.
void setInkBits (potrace_bitmap_t& bm, const SxImageAlphaByte& mask, int low, int high, bool inset)
{
    const int w = mask.width;
    const int h = mask.height;
    const int first = inset ? 1 : 0;
    const int lastX = inset ? w - 2 : w - 1;
    const int lastY = inset ? h - 2 : h - 1;
    // The ink range within the byte values.
    const int lo = low == -1 ? 76 : std::max (low, 0);
    const int hi = low == -1 ? 255 : std::min (high, 255);
    if (lo > hi)
        return; // no byte is ink
    const unsigned span = (unsigned) (hi - lo);

    for (int y = first; y <= lastY; ++y)
    {
        const uint8_t* row = mask.data + (size_t) y * (size_t) w;
        potrace_word* words = bm.map + (size_t) y * (size_t) bm.dy;

        for (int x0 = 0; x0 <= lastX; x0 += wordBits)
        {
            const int from = std::max (x0, first), to = std::min (x0 + wordBits - 1, lastX);
            potrace_word word = 0;
            // A byte v is ink when v - lo, taken unsigned, is at most span.
            for (int x = from; x <= to; ++x)
                word |= (potrace_word) ((unsigned) (row[x] - lo) <= span) << (wordBits - 1 - (x - x0));
            words[x0 / wordBits] = word;
        }
    }
}

struct TraceResult
{
    potrace_param_t* param = nullptr;
    potrace_state_t* state = nullptr;

    TraceResult() = default;
    TraceResult (const TraceResult&) = delete;
    TraceResult& operator= (const TraceResult&) = delete;

    ~TraceResult()
    {
        if (state != nullptr)
            potrace_state_free (state);
        if (param != nullptr)
            potrace_param_free (param);
    }

    const potrace_path_t* paths() const { return state != nullptr ? state->plist : nullptr; }
};

// Traces the mask; false (with the message on standard error) or with no
// bitmap (silently) when nothing can be traced.
bool traceMask (TraceResult& result, const SxImageAlphaByte& mask, int turdSize, int low, int high, bool inset)
{
    Bitmap bm = makeBitmap (mask.width, mask.height);
    if (bm == nullptr || mask.isNull())
        return false;

    setInkBits (*bm, mask, low, high, inset);

    const int failure = failureForTesting.load();
    result.param = failure == 1 ? nullptr : potrace_param_default();
    if (result.param == nullptr)
    {
        if (failure == 1)
            errno = ENOMEM;
        std::fprintf (stderr, "Error allocating parameters: %s\n", std::strerror (errno));
        return false;
    }

    result.param->turdsize = turdSize;
    result.param->alphamax = 1.0;

    result.state = failure == 2 ? nullptr : potrace_trace (result.param, bm.get());
    bm.reset();

    if (result.state == nullptr || result.state->status != POTRACE_STATUS_OK)
    {
        if (failure == 2)
            errno = ENOMEM;
        std::fprintf (stderr, "Error tracing bitmap: %s\n", std::strerror (errno));
        return false;
    }

    return true;
}

SxFloatPoint toPoint (const potrace_dpoint_t& p)
{
    return { (float) p.x, (float) p.y };
}

SxBezierPoint anchorAt (SxFloatPoint p)
{
    return { p, p, p };
}

// A closed curve of one anchor per segment: anchor k at the end of segment
// k, its incoming handle w (curve) or the vertex (corner) of segment k, its
// outgoing handle u of segment k + 1 (curve) or that segment's end (corner),
// the last anchor's taken from segment 0.
SxBezierCurve closedCurveOf (const potrace_path_t& path)
{
    const auto& curve = path.curve;
    const int n = curve.n;

    SxBezierCurve result;
    result.points.reserve ((size_t) std::max (n, 0));
    for (int k = 0; k < n; ++k)
    {
        const auto* c = curve.c[k];
        const int next = k + 1 == n ? 0 : k + 1;
        const auto* d = curve.c[next];
        const SxFloatPoint incoming = toPoint (c[1]); // w, or the corner's vertex
        const SxFloatPoint outgoing = toPoint (curve.tag[next] == POTRACE_CURVETO ? d[0] : d[2]);
        result.points.push_back ({ toPoint (c[2]), incoming, outgoing });
    }

    result.Closed = true;
    result.PositivePath = path.sign == '+';
    return result;
}
} // namespace

void setMaskTracerFailureForTesting (int step)
{
    failureForTesting = step;
}

void traceMaskToCurves (std::vector<SxBezierCurve*>& curves, const SxImageAlphaByte& mask,
                        int turdSize, int low, int high)
{
    TraceResult traced;
    if (! traceMask (traced, mask, turdSize, low, high, false))
        return;

    for (const potrace_path_t* path = traced.paths(); path != nullptr; path = path->next)
    {
        const auto& curve = path->curve;
        auto* out = new SxBezierCurve();
        out->Closed = false;
        out->PositivePath = path->sign == '+';
        out->points.reserve ((size_t) curve.n * 2 + 1);

        if (curve.n > 0)
            out->points.push_back (anchorAt (toPoint (curve.c[curve.n - 1][2])));

        for (int i = 0; i < curve.n; ++i)
        {
            const auto* c = curve.c[i];
            if (curve.tag[i] == POTRACE_CURVETO)
            {
                out->points.back().mHandle2 = toPoint (c[0]);
                out->points.push_back ({ toPoint (c[2]), toPoint (c[1]), toPoint (c[2]) });
            }
            else
            {
                out->points.push_back (anchorAt (toPoint (c[1])));
                out->points.push_back (anchorAt (toPoint (c[2])));
            }
        }

        curves.push_back (out);
    }
}

void traceMaskToClosedCurves (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                              int turdSize, int low, int high)
{
    TraceResult traced;
    if (! traceMask (traced, mask, turdSize, low, high, false))
        return;

    size_t count = 0;
    for (const potrace_path_t* path = traced.paths(); path != nullptr; path = path->next)
        ++count;
    curves.reserve (curves.size() + count);
    for (const potrace_path_t* path = traced.paths(); path != nullptr; path = path->next)
        curves.push_back (closedCurveOf (*path));
}

void smoothByTracing (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                      int turdSize, int low, int high, float amount)
{
    TraceResult traced;
    if (! traceMask (traced, source, turdSize, low, high, low != -1))
        return;

    for (const potrace_path_t* path = traced.paths(); path != nullptr; path = path->next)
    {
        SxBezierCurve curve = closedCurveOf (*path);
        curve.relaxAnchors (amount);
        curve.smoothHandles (amount);

        SxPointList outline;
        curve.sampleInto (outline, 100.0f);
        if (! outline.isEmpty())
            outline.fillIntoMask (destination, curve.PositivePath ? 255 : 0);
    }
}
