#pragma once

// Whether a document of a given size can be rendered at full size in the
// memory this computer has free. A full-size render holds the photo, the
// finished picture and each layer's working pictures at once: measured at
// 24 megapixels, the save of a built-in preset (the photo decoded, the
// document rendered and written) peaks at 22 to 26 bytes a pixel of the
// document, as does a torn text layer; the default document with a torn
// sheet at about 23.
// Opening a photo or a project refuses a document that could not be
// rendered, rather than opening it half and failing at the save.

#include <juce_core/juce_core.h>

// Bytes a pixel of the document that a full-size render needs at the most.
constexpr juce::int64 sxRenderBytesPerPixel = 48;

// The memory available to a new allocation now: MemAvailable of
// /proc/meminfo, else the physical memory, and less when the process's
// address-space limit or its control group's memory limit leaves less; -1
// when none can be read.
juce::int64 getAvailableMemoryBytes();

// Makes getAvailableMemoryBytes answer `bytes` (tests); a negative value
// reads the system again.
void setAvailableMemoryForTesting (juce::int64 bytes);

// Empty when a width x height document can be rendered in the memory
// available now (or when that cannot be told); otherwise why not, in one
// sentence fragment for the user.
juce::String renderMemoryProblem (int width, int height);

// What a document takes beside its full-size render, in address space (an
// address-space limit counts that, not the pages touched): measured as the
// peak of the program from before a photo is opened to the end of the first
// preview render after a preset of 1 to 40 paper layers (the built-in
// presets' "Background") is applied, over photos from 3000 x 1 and 64 x 48
// to 6000 x 4000. The estimate below is at least 30 % above every one.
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
void sxNoteFailedPictureAllocation() noexcept;
