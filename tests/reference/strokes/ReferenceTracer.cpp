// The mask tracer's closed curves as they were made before the bitmap was
// filled a word at a time and the anchors built straight from the segments,
// unchanged but for the name: the oracle of the tracer's tests and the
// "before" of the trace benchmark.
#include "tests/reference/strokes/ReferenceStrokes.h"

#include "core/images/SxImageAlphaByte.h"

#include <potracelib.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumetra::reference
{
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
// clear.
void setInkBits (potrace_bitmap_t& bm, const SxImageAlphaByte& mask, int low, int high, bool inset)
{
    const int w = mask.width;
    const int h = mask.height;
    const int first = inset ? 1 : 0;
    const int lastX = inset ? w - 2 : w - 1;
    const int lastY = inset ? h - 2 : h - 1;
    const int lo = low == -1 ? 76 : low;
    const int hi = low == -1 ? 255 : high;

    for (int y = first; y <= lastY; ++y)
    {
        const uint8_t* row = mask.data + (size_t) y * (size_t) w;
        potrace_word* words = bm.map + (size_t) y * (size_t) bm.dy;

        for (int x = first; x <= lastX; ++x)
        {
            const int v = row[x];
            if (v >= lo && v <= hi)
                words[x / wordBits] |= topBit >> (x % wordBits);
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
// outgoing handle u of segment k + 1 (curve) or that segment's end (corner).
SxBezierCurve closedCurveOf (const potrace_path_t& path)
{
    const auto& curve = path.curve;
    const int n = curve.n;

    std::vector<SxFloatPoint> list;
    list.reserve ((size_t) n * 3);
    for (int i = 0; i < n; ++i)
    {
        const auto* c = curve.c[i];
        if (curve.tag[i] == POTRACE_CURVETO)
        {
            list.push_back (toPoint (c[0]));
            list.push_back (toPoint (c[2]));
            list.push_back (toPoint (c[1]));
        }
        else
        {
            list.push_back (toPoint (c[2]));
            list.push_back (toPoint (c[2]));
            list.push_back (toPoint (c[1]));
        }
    }

    if (! list.empty())
    {
        const SxFloatPoint first = list.front();
        list.erase (list.begin());
        list.push_back (first);
    }

    SxBezierCurve result;
    result.points.reserve ((size_t) n);
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        result.points.push_back ({ list[i], list[i + 1], list[i + 2] });

    result.Closed = true;
    result.PositivePath = path.sign == '+';
    return result;
}
} // namespace

void traceMaskToClosedCurvesAsBefore (std::vector<SxBezierCurve>& curves, const SxImageAlphaByte& mask,
                              int turdSize, int low, int high)
{
    TraceResult traced;
    if (! traceMask (traced, mask, turdSize, low, high, false))
        return;

    for (const potrace_path_t* path = traced.paths(); path != nullptr; path = path->next)
        curves.push_back (closedCurveOf (*path));
}
} // namespace lumetra::reference
