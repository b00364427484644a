#pragma once

// Reading the preview pictures of preset files: a picture file beside the
// preset, or the JPEG that a "VER3" preset carries. Both readers take
// outside bytes: anything damaged or crafted gives a null image, never a
// read outside the data or an allocation beyond the limits below.

#include <juce_graphics/juce_graphics.h>

namespace PresetPreviews
{
// Neither a side-car picture nor an embedded preview is read when larger.
inline constexpr juce::int64 maxPictureBytes = 32 * 1024 * 1024;

// Any picture format recognised by its content.
juce::Image decodePicture (const void* data, size_t size);

// The preview embedded in "VER3" preset bytes: bytes 4 to 7 hold the
// little-endian offset of the JPEG from the start, which must lie inside the
// data; the JPEG runs from there to the end.
juce::Image decodeEmbeddedPreview (const void* data, size_t size);

// The same from files; only the header and the picture's bytes are read.
juce::Image loadPicture (const juce::File& file);
juce::Image loadEmbeddedPreview (const juce::File& presetFile);
} // namespace PresetPreviews
