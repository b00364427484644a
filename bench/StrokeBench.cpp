// The stroke library at full photo size: 10,000 strokes stamped into a
// 24-megapixel mask, and a 24-megapixel mask traced into curves beside
// potrace's library called directly on the same mask, both in this process
// and on its calling thread (neither has threads of its own; run the
// benchmark under `taskset -c N` to keep both on one core).
#include "BenchPeers.h"

#include "core/images/SxImageAlphaByte.h"
#include "strokes/dabs/SxBrushDabs.h"
#include "strokes/stroke/SxStroke.h"
#include "strokes/trace/SxMaskTracer.h"

#include <juce_core/juce_core.h>

#include <potracelib.h>

#if LUMETRA_HAVE_STROKES_BEFORE
 #include "tests/reference/strokes/ReferenceStrokes.h"
#endif


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int strokeMaskWidth = 6000;
constexpr int maskHeight = 4000;
constexpr double maskPixels = (double) strokeMaskWidth * maskHeight;
constexpr int traceTurdSize = 10;

// 10,000 strokes of 20 points each, wandering across the mask, with
// diameters from 4 to 40 (with fractions, as generators make them) and a
// tenth of them erasing.
SxStrokeList makeStrokes()
{
    juce::Random random (1234);
    SxStrokeList strokes;
    strokes.reserve (10000);

    for (int i = 0; i < 10000; ++i)
    {
        SxPointList line;
        float x = random.nextFloat() * strokeMaskWidth;
        float y = random.nextFloat() * maskHeight;
        const float angle = random.nextFloat() * 6.2831855f;
        for (int p = 0; p < 20; ++p)
        {
            line.add ({ x, y });
            x += std::cos (angle) * 3.0f + random.nextFloat() - 0.5f;
            y += std::sin (angle) * 3.0f + random.nextFloat() - 0.5f;
        }

        strokes.emplace_back (line, SxPixel (255, 255, 255, 255), 0.3f + 0.7f * random.nextFloat());
        strokes.back().mDiameter = 4.0f + 36.0f * random.nextFloat();
        strokes.back().strokeStyle = i % 10 == 9 ? 1 : 0;
    }

    return strokes;
}

// Blobs, rings and specks over the whole mask: 4,000 discs, every third one
// with a hole, plus scattered specks.
const SxImageAlphaByte& traceMask()
{
    static SxImageAlphaByte mask = []
    {
        SxImageAlphaByte m (strokeMaskWidth, maskHeight);
        juce::Random random (99);
        for (int i = 0; i < 4000; ++i)
        {
            const float cx = random.nextFloat() * strokeMaskWidth;
            const float cy = random.nextFloat() * maskHeight;
            const float outer = 4.0f + random.nextFloat() * 40.0f;
            const float inner = i % 3 == 0 ? outer * 0.5f : -1.0f;
            const int x0 = std::max (0, (int) (cx - outer)), x1 = std::min (strokeMaskWidth - 1, (int) (cx + outer));
            const int y0 = std::max (0, (int) (cy - outer)), y1 = std::min (maskHeight - 1, (int) (cy + outer));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const float d = std::hypot ((float) x - cx, (float) y - cy);
                    if (d <= outer && d >= inner)
                        m.data[(size_t) y * strokeMaskWidth + (size_t) x] = 255;
                }
        }
        for (int i = 0; i < 20000; ++i)
            m.data[(size_t) random.nextInt (maskHeight) * strokeMaskWidth + (size_t) random.nextInt (strokeMaskWidth)] = 255;
        return m;
    }();
    return mask;
}

void BM_StrokesIntoMask24MP (benchmark::State& state)
{
    const SxStrokeList strokes = makeStrokes();
    SxImageAlphaByte mask (strokeMaskWidth, maskHeight);

    for (auto _ : state)
    {
        renderStrokesIntoMask (mask, strokes);
        benchmark::DoNotOptimize (mask.data);
    }

    state.counters["strokes/s"] = benchmark::Counter ((double) strokes.size() * (double) state.iterations(),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK (BM_StrokesIntoMask24MP)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);

// Our tracer: the mask traced into closed curves.
size_t traceLumetra (const SxImageAlphaByte& mask)
{
    std::vector<SxBezierCurve> out;
    traceMaskToClosedCurves (out, mask, traceTurdSize, -1, -1);
    benchmark::DoNotOptimize (out.data());
    return out.size();
}

// potrace's library on the same mask, as its best caller would use it: the
// bitmap filled with the same ink test a word at a time, potrace's defaults
// with the same speckle limit and corner threshold, the traced paths left
// in memory (ours turns them into curves besides). 0 when potrace failed.
size_t tracePotrace (const SxImageAlphaByte& mask)
{
    constexpr int wordBits = (int) (sizeof (potrace_word) * 8);
    const int wordsPerRow = (strokeMaskWidth + wordBits - 1) / wordBits;
    potrace_bitmap_t bitmap;
    bitmap.w = strokeMaskWidth;
    bitmap.h = maskHeight;
    bitmap.dy = wordsPerRow;
    bitmap.map = static_cast<potrace_word*> (std::calloc ((size_t) wordsPerRow * maskHeight, sizeof (potrace_word)));
    if (bitmap.map == nullptr)
        return 0;
    for (int y = 0; y < maskHeight; ++y)
    {
        const uint8_t* row = mask.data + (size_t) y * strokeMaskWidth;
        potrace_word* words = bitmap.map + (size_t) y * (size_t) wordsPerRow;
        for (int x0 = 0; x0 < strokeMaskWidth; x0 += wordBits)
        {
            potrace_word word = 0;
            const int n = std::min (wordBits, strokeMaskWidth - x0);
            for (int b = 0; b < n; ++b)
                word |= (potrace_word) (row[x0 + b] >= 76) << (wordBits - 1 - b);
            words[x0 / wordBits] = word;
        }
    }

    potrace_param_t* param = potrace_param_default();
    param->turdsize = traceTurdSize;
    param->alphamax = 1.0;
    potrace_state_t* traced = potrace_trace (param, &bitmap);
    std::free (bitmap.map);
    size_t paths = 0;
    if (traced != nullptr && traced->status == POTRACE_STATUS_OK)
        for (const potrace_path_t* path = traced->plist; path != nullptr; path = path->next)
            ++paths;
    if (traced != nullptr)
        potrace_state_free (traced);
    potrace_param_free (param);
    return paths;
}

// potrace makes and frees many small blocks, and how long that takes depends
// on what the heap went through before: each side traces once untimed, so
// that the timed traces meet the heap a trace leaves.
template <size_t (*trace) (const SxImageAlphaByte&)>
void runTrace (benchmark::State& state)
{
    lumetra::bench::OneBandThread oneThread;
    const auto& mask = traceMask();
    size_t curves = trace (mask);
    if (curves == 0)
    {
        state.SkipWithError ("tracing failed");
        return;
    }

    for (auto _ : state)
        curves = trace (mask);

    state.counters["curves"] = (double) curves;
    state.counters["Mpx/s"] = benchmark::Counter (maskPixels * 1.0e-6 * (double) state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

#if LUMETRA_HAVE_STROKES_BEFORE
// The tracer as it was, for the "before" beside ours and potrace's.
size_t traceBefore (const SxImageAlphaByte& mask)
{
    std::vector<SxBezierCurve> out;
    lumetra::reference::traceMaskToClosedCurvesAsBefore (out, mask, traceTurdSize, -1, -1);
    benchmark::DoNotOptimize (out.data());
    return out.size();
}

void BM_TraceMask24MP_Before (benchmark::State& state) { runTrace<traceBefore> (state); }
BENCHMARK (BM_TraceMask24MP_Before)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
#endif

void BM_TraceMask24MP_Lumetra (benchmark::State& state) { runTrace<traceLumetra> (state); }
BENCHMARK (BM_TraceMask24MP_Lumetra)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void BM_TraceMask24MP_Potrace (benchmark::State& state) { runTrace<tracePotrace> (state); }
BENCHMARK (BM_TraceMask24MP_Potrace)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
} // namespace
