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
// own threads and buffers, 24 bytes a pixel of the picture, and 12 bytes a
// pixel of the paper sheet it works on beyond one and a half times the
// picture: the sheet is the picture grown on every side by a margin of at
// most 180 reference pixels (1024 a side) scaled by the picture's longer
// side, about twice the picture when it is of a photo's proportions and
// many times the picture when it is long (30000 x 1500 has a sheet of 40548
// x 12048). Measured as the smallest address-space limit under which the
// command-line render of a picture finishes, less what the program had
// mapped when it asked: 64 MB for 64 x 48, 528 MB for 6000 x 4000, 183 MB
// for 6000 x 200, 1683 MB for 18000 x 1500, 3947 MB for 30000 x 1500 and
// 2329 MB for 1 x 32767 (the render-memory test holds them); the estimate is
// at least 30 % above every one (the least: 4000 x 3000, 33 % above).
constexpr juce::int64 sxRenderBytes = (juce::int64) 96 << 20;
constexpr juce::int64 sxRenderBytesPerPixel = 24;
constexpr juce::int64 sxRenderBytesPerSheetPixel = 12;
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

// The address space the process has mapped now (what an address-space limit
// counts); -1 when it cannot be read.
juce::int64 processMappedBytes();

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

// What a layer takes in address space beside the document (an
// address-space limit counts that, not the pages touched), by its kind:
// for every pixel of the document's preview, its output and the working
// pictures it keeps for its next preview, the more the larger the share of
// the document its sheet covers; for every pixel of the full-size picture,
// what it holds while a save renders; and its threads' and buffers' share
// whatever the sizes. Measured as the peaks of the program's address space
// in a child process under a limit, from before a photo is opened through
// layers of one kind added from the layers panel and rendered to the end of
// a full-size save (DocumentMemoryEstimate's test does it for each kind):
// at the 1101 x 826 preview a paper sheet the add menu places (a fifth of
// the document on average) 17 to 24 MB, one over the whole document (the
// "Background" sheet) 36 to 44, a text's 15 to 19, a shape's 15 to 18, a
// tape strip's 15 to 19, an object's 3 to 9; during the save of a 6000 x
// 4000 photo 28 to 62 MB a sheet more, of an 8000 x 6000 one 102, an object
// next to nothing. Each kind's estimate is 5 to 47 % above its share (an
// object's, 9 MB at that preview, at the top of its range: the document
// around it holds the rest of the margin).
struct SxLayerMemoryCost
{
    double bytesPerPreviewPixel = 0.0;
    double bytesPerPixel = 0.0;
    juce::int64 bytes = 0;

    SxLayerMemoryCost& operator+= (const SxLayerMemoryCost& other) noexcept
    {
        bytesPerPreviewPixel += other.bytesPerPreviewPixel;
        bytesPerPixel += other.bytesPerPixel;
        bytes += other.bytes;
        return *this;
    }
    SxLayerMemoryCost times (int count) const noexcept
    {
        return { bytesPerPreviewPixel * count, bytesPerPixel * count, bytes * count };
    }
};

// A kind of layer: what it takes with a sheet covering `share` of the
// document (0 .. 1; a sheet larger than the document works within it and
// its margins).
struct SxLayerKindMemory
{
    double bytesPerPreviewPixel = 0.0;
    double bytesPerCoveredPreviewPixel = 0.0;
    double bytesPerPixel = 0.0;
    juce::int64 bytes = 0;
    // What the full-size render takes more the larger the share covered.
    double bytesPerCoveredPixel = 0.0;

    SxLayerMemoryCost covering (double share) const noexcept
    {
        const double s = share < 0.0 ? 0.0 : (share > 1.0 ? 1.0 : share);
        return { bytesPerPreviewPixel + bytesPerCoveredPreviewPixel * s, bytesPerPixel + bytesPerCoveredPixel * s, bytes };
    }
    // Where the sheet's place is not known (a layer to be added, a stored
    // one): over the whole document, the most it takes.
    SxLayerMemoryCost anywhere() const noexcept { return covering (1.0); }
};

// A torn sheet of paper, text or a shape, a tape strip, an object, and a
// layer of a kind the estimate does not know (as a sheet over the whole
// document, the most any kind takes). A tape strip's own picture, the strip
// it renders over the whole preview, is part of its kind's share (4 bytes a
// preview pixel of its 24), and so is an object's picture from the
// program's pack (512 x 512, 1 MB of its 3), whether the layer has them yet
// or not: a layer about to be added or stored in an undo state or a project
// counts as one that has.
constexpr SxLayerKindMemory sxSheetLayerMemory { 12.0, 40.0, 3.0, (juce::int64) 4 << 20 };
// A text's sheet is a sheet, and its letters' masks at the full size take
// more the more of the document its box covers: measured in a process of
// its own (bench/MemoryEstimateBench, "covering-text"), text boxes over the
// whole document take 7 to 8 bytes a pixel each beyond the preview's share
// during the save of a 4000 x 3000 or 6000 x 4000 photo (87 MB and 180 MB a
// layer), next to nothing at 2000 x 1500; the estimate gives them 11.
constexpr SxLayerKindMemory sxTextLayerMemory { 12.0, 40.0, 3.0, (juce::int64) 4 << 20, 8.0 };
constexpr SxLayerKindMemory sxTapeLayerMemory { 24.0, 0.0, 2.0, (juce::int64) 4 << 20 };
constexpr SxLayerKindMemory sxObjectLayerMemory { 5.0, 0.0, 0.5, (juce::int64) 3 << 20 };

// The document itself beside its layers and its full-size render (whose
// own threads and buffers count the render thread and the preview's
// pictures): the picture the canvas shows and the window's share.
constexpr juce::int64 sxDocumentBytes = (juce::int64) 16 << 20;

// The box the program fits the document's preview into (its preview
// bounds, as computePreviewSize takes them): the preview's longer side has
// one pixel more, 1101. A photo smaller than the box is scaled up to it: a
// 5 x 4 photo has a preview of 1101 x 826.
constexpr int sxPreviewBoxSide = 1100;

// The memory a width x height document of `layers` layers above its photo
// needs at the most, each layer counted as the kind that takes most (a
// sheet): the full-size render, the document's own, and every layer's share
// at the size computePreviewSize gives the preview in a box of boxWidth x
// boxHeight and at the full size. Opening a project, applying a preset, the
// renders after either and a full-size save stay below it.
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
    // Its layers above the photo, what they take by their kinds (when
    // given; otherwise each counts as a sheet), and the bytes of the
    // pictures they hold beside their renders (a placed photo).
    int layers = 0;
    bool layerCostsGiven = false;
    SxLayerMemoryCost layerCosts;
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
