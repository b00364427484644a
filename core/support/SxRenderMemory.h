#pragma once

// Whether a document of a given size can be rendered at full size in the
// memory this computer has free. A full-size render holds the photo, the
// finished picture and each layer's working pictures at once, the sheet of a
// paper layer larger than the picture (see fullRenderMemoryNeeded).
// Opening a photo or a project refuses a document that could not be
// rendered, rather than opening it half and failing at the save; so does
// every edit that adds pictures to the document.

#include <juce_core/juce_core.h>

// What a full-size render of a document takes at the most, in address space
// (an address-space limit counts that, not the pages touched): the render's
// own threads and buffers, 24 bytes a pixel of the picture, and 9 bytes a
// pixel of the paper sheet it works on: the picture grown on every side by a
// margin of at most 180 reference pixels (1024 a side) scaled by the
// picture's longer side, many times the picture when it is long (30000 x
// 1500 has a sheet of 40548 x 12048). Measured as the smallest address-space
// limit under which the command-line render of a picture finishes, less
// what the program had mapped when it asked: 64 MB for 64 x 48, 528 MB for
// 6000 x 4000, 183 MB for 6000 x 200, 1683 MB for 18000 x 1500, 3947 MB for
// 30000 x 1500 and 2329 MB for 1 x 32767 (the render-memory test holds
// them); the estimate is at least 30 % above every one (the least: 30000 x
// 1500, 35 % above).
constexpr juce::int64 sxRenderBytes = (juce::int64) 96 << 20;
constexpr juce::int64 sxRenderBytesPerPixel = 24;
constexpr juce::int64 sxRenderBytesPerSheetPixel = 9;
constexpr float sxSheetMarginPerScale = 180.0f;

// The margin in pixels of the largest sheet of a width x height picture's
// full-size render.
int sheetMarginFor (int width, int height);

// The memory a full-size render of a width x height document takes at the
// most (0 for no picture).
juce::int64 fullRenderMemoryNeeded (int width, int height);

// The memory available to a new allocation now: MemAvailable of
// /proc/meminfo, else the physical memory, and less when the process's
// address-space limit or its control group's memory limit leaves less; -1
// when none can be read.
juce::int64 getAvailableMemoryBytes();

// Makes getAvailableMemoryBytes answer `bytes` (tests); a negative value
// reads the system again.
void setAvailableMemoryForTesting (juce::int64 bytes);

// Empty when a width x height document can be rendered in the memory
// available now (or when that cannot be told), beside `heldBeside` bytes
// its opening keeps of its own (a plug-in host's pixels); otherwise why not,
// in one sentence fragment for the user.
juce::String renderMemoryProblem (int width, int height, juce::int64 heldBeside = 0);

// The program notes what it holds while it holds no document (before its
// first one is read): whatever it takes beyond that later is taken by its
// documents. The least of the notes counts.
void noteMemoryWithoutDocument();

// Forgets the notes (tests).
void forgetMemoryWithoutDocument();

// The memory a document may have: what is available now, and of what the
// process has taken beyond its note without a document, as much as the
// estimate of the document it holds now (`heldEstimate`, 0 without one).
// That part comes back when the document it holds is replaced or changed,
// and what its edits let go of (the layers they dropped, the pictures the
// allocator keeps for reuse) is counted as free; whatever the process holds
// beyond its document's estimate stays taken. So one document asks the same
// of the same memory whatever happened before. -1 when nothing can be told.
juce::int64 getMemoryForDocument (juce::int64 heldEstimate);

// What a document takes beside its full-size render, in address space (an
// address-space limit counts that, not the pages touched): measured as the
// peak of the program from before a photo is opened to the end of the first
// preview render after a preset of 1 to 40 paper layers (the built-in
// presets' "Background") is applied, over photos from 3000 x 1 and 64 x 48
// to 6000 x 4000 (PictureFiles' test of the estimate holds them). The
// estimate below is at least 30 % above every one; the least is 2200 x 953
// with 40 layers, 32 % above.
//
// Each layer, for every pixel of the document's preview: its output and its
// working pictures. A paper layer at the 1101 x 826 preview holds about 25 MB
// once the preview is rendered but maps 34 MB: a picture of two to eight
// megabytes starts on a huge page and spans whole ones, so a 1101 x 477
// preview's 2.1 MB pictures map 6 MB each and the layer 28 MB (57 bytes a
// pixel), where a 1101 x 470 one maps 16 MB.
constexpr juce::int64 sxLayerBytesPerPreviewPixel = 48;

// Each layer whatever the preview's size (a 1101 x 1 preview's layer maps
// 7 MB).
constexpr juce::int64 sxLayerBytes = (juce::int64) 8 << 20;

// The document itself, whatever its layers: the preview and its pictures,
// the preview buffers kept for reuse (at most 64 MB), the render thread and
// the memory arena its allocations start: 70 to 180 MB measured beside the
// layers.
constexpr juce::int64 sxDocumentBytes = (juce::int64) 192 << 20;

// The box the program fits the document's preview into (its preview
// bounds, as computePreviewSize takes them): the preview's longer side has
// one pixel more, 1101. A photo smaller than the box is scaled up to it: a
// 5 x 4 photo has a preview of 1101 x 826.
constexpr int sxPreviewBoxSide = 1100;

// The memory a width x height document of `layers` layers above its photo
// needs at the most: the full-size render, the document's own, and every
// layer's pictures at the size computePreviewSize gives the preview in a box
// of boxWidth x boxHeight. Opening a project, applying a preset and the
// first render after either stay below it.
juce::int64 documentMemoryNeeded (int width, int height, int layers, int boxWidth = sxPreviewBoxSide,
                                  int boxHeight = sxPreviewBoxSide);

// As renderMemoryProblem, for a document of `layers` layers: empty when it
// fits in the memory available now, otherwise why not with the figures.
juce::String documentMemoryProblem (int width, int height, int layers, int boxWidth = sxPreviewBoxSide,
                                    int boxHeight = sxPreviewBoxSide);

// A document as its memory estimate sees it.
struct SxDocumentMemory
{
    // Its full-size picture.
    int width = 0, height = 0;
    // Its layers above the photo, and the bytes of the pictures they hold
    // beside their renders (a placed photo).
    int layers = 0;
    juce::int64 layerPictureBytes = 0;
    // The box its preview is fitted into, or the preview's own size when
    // it has one (previewWidth and previewHeight above 0).
    int boxWidth = sxPreviewBoxSide, boxHeight = sxPreviewBoxSide;
    int previewWidth = 0, previewHeight = 0;

    // The estimate (documentMemoryNeeded of the above and the pictures).
    juce::int64 needed() const;
};

// Empty when the document `after` (an edit's result, a document opened in
// place of the one held) fits in the memory the process may give it, the
// document it holds now estimated at `heldEstimate` (0 without one; see
// getMemoryForDocument); otherwise why not with the figures.
juce::String documentMemoryProblem (const SxDocumentMemory& after, juce::int64 heldEstimate);

// What to tell the user of a render an allocation failed in: "the document
// is too large to render in the memory available", with what is free now
// when that can be told.
juce::String renderOutOfMemoryProblem();

// How many picture allocations of a valid size have failed in this process:
// the system had no memory for them. A stage that fails can tell by this
// count (taken before and after) that it ran out of memory rather than met
// bad data.
juce::int64 sxFailedPictureAllocations() noexcept;

// For the picture classes and the decoders: one more allocation failed.
// The memory reserve goes back to the system.
void sxNoteFailedPictureAllocation() noexcept;

// Under an address-space limit the allocator keeps to two heaps (the main
// thread's and one the other threads share): each heap a thread starts
// reserves 64 MB of address space at once, and eight threads' own would take
// a limit's room from the pictures of a render, whose need is counted
// without them. Without a limit nothing changes. The program asks at its
// start; a memory note without a document asks again (a limit set since).
void adaptAllocatorToAddressSpaceLimit();

// Under an address-space limit the program keeps 32 MB of address space
// aside from its first note without a document on (mapped without access:
// it costs no memory), so that the window can still paint and tell the user
// when the rest has run out. It goes back to the system when an allocation
// failed, when a render is told it had no memory, and when a memory check
// finds less than that left; a later check that finds room for it twice
// over takes it again.
void releaseMemoryReserve() noexcept;
