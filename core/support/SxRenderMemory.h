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

// Bytes each layer keeps for every pixel of the document's preview (its
// output and its working pictures: a paper layer at the 1101-pixel preview
// holds about 24 MB once the preview is rendered, 30 bytes a pixel).
constexpr juce::int64 sxLayerBytesPerPreviewPixel = 32;

// The box the program fits the document's preview into (its preview
// bounds, as computePreviewSize takes them): the preview's longer side has
// one pixel more, 1101. A photo smaller than the box is scaled up to it: a
// 5 x 4 photo has a preview of 1101 x 826.
constexpr int sxPreviewBoxSide = 1100;

// The memory a width x height document of `layers` layers above its photo
// needs at the most: the full-size render, and every layer's pictures at
// the size computePreviewSize gives the preview in a box of boxWidth x
// boxHeight.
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
