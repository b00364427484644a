#pragma once

// Lighting of whole pictures on row bands, and the band scheme that the
// relief renders share.
//
// The band scheme splits the rows 0..h-1 of a picture into at most four
// contiguous bands: with three or more processors, bands 1 to 3 run on worker
// threads (started in that order) and the calling thread runs band 4; with
// two, one worker and the calling thread take a half each; with one, the
// calling thread does everything. The calling thread then waits for the
// workers in the order they were started and deletes them. Workers write
// disjoint rows and take no locks; a worker is always joined before it, or
// anything it uses, goes away, and no thread is ever killed.

#include "core/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxMaterial;
class SxShading;

// Rows top..bottom, inclusive; empty when bottom < top.
struct SxRowBand
{
    int top = 0;
    int bottom = -1;

    bool isEmpty() const noexcept { return bottom < top; }
    bool operator== (const SxRowBand& o) const noexcept { return top == o.top && bottom == o.bottom; }
};

// The bands for a processor count and a picture height, in start order: the
// workers' bands first, the calling thread's band last. Every row 0..h-1
// lies in exactly one band, and no band reaches outside them.
std::vector<SxRowBand> computeRowBands (int processorCount, int height);

// A band as the rectangle the row functions take: columns 0..width-1.
SxFloatRect rowBandRect (const SxRowBand& band, int width);

// A band worker that tells whoever waits for it the moment its band is done
// (a plain framework thread is only seen to end by polling). Subclasses are
// named after their class and implement runBand; their destructor must not
// run while the band still runs (runInRowBands joins every worker before
// deleting it).
class SxBandThread : public juce::Thread
{
public:
    explicit SxBandThread (const juce::String& threadName);
    ~SxBandThread() override;

    virtual void runBand() = 0;

    // Waits until the band has run and the thread has ended. With a limit
    // (milliseconds, -1 for none) it returns false when the band is still
    // running at the limit; the thread is never killed.
    bool waitForBand (int timeoutMs);

private:
    void run() final;

    juce::WaitableEvent bandDone { true };
};

// Runs `rows` over a picture of width x height split by the band scheme for
// the cached processor count (getNumCpusCached). `makeWorker` builds a
// not-yet-started thread for a band (an SxBandThread is waited for without
// polling); a worker that cannot be started has its band run on the calling
// thread instead. waitTimeoutMs limits each wait (-1: none); a worker still
// running after its wait is asked to exit and is then joined all the same
// before it is deleted.
void runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const SxFloatRect&)>& makeWorker,
                    const std::function<void (const SxFloatRect&)>& rows,
                    int waitTimeoutMs = -1);

// Clips a rectangle to a picture's pixels (0..width-1, 0..height-1) in place:
// an empty rectangle becomes the whole picture; edges outside are moved onto
// the picture's nearest edge.
void clipRectToPicture (SxFloatRect& rect, int width, int height);

// The band worker of SxShading::illuminate.
class Illuminate3DThread : public SxBandThread
{
public:
    Illuminate3DThread (const SxShading& shading, const SxImageRgbaBytes* base, SxImageRgbaBytes& target,
                        const SxImageAlphaByte* mask, const SxHeightMap& map, const SxMaterial& material,
                        float opacity, const SxFloatRect& band);
    ~Illuminate3DThread() override;

    void runBand() override;

private:
    const SxShading& shading;
    const SxImageRgbaBytes* base;
    SxImageRgbaBytes& target;
    const SxImageAlphaByte* mask;
    const SxHeightMap& map;
    const SxMaterial& material;
    float opacity;
    SxFloatRect band;
};
