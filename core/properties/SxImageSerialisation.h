#pragma once

#include "core/images/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Pictures as bytes and text: inside property sets, as the tagged "IMAG"
// block, and as the raw files in the product's application-data folder.
//
// Packed payload (the content of a zlib stream):
//   byte 0      byte-order flag, written as 0
//   bytes 1-2   width, 16-bit signed little-endian
//   bytes 3-4   height, likewise
//   then        width x height pixels: SxPixel bytes A, R, G, B (colour) or
//               one byte per pixel (mask), row by row
// Width and height are 16-bit, so the writers refuse pictures wider or taller
// than sxMaxStoredImageSide.
//
// Every reader checks the sizes it is given against the data that is really
// there before it allocates: a damaged input gives null or false, never a
// picture with missing pixels.

constexpr int sxMaxStoredImageSide = 32767;

// The largest stored picture in pixels, for readers and writers alike: the
// largest picture file the program opens (2^28 pixels, 1 GiB of colour
// pixels), so every document it can open it can also store and read back,
// and no stored size, however small its file, asks for more memory than
// that. 32767 x 32767 would be 4.3 GB.
constexpr int64_t sxMaxStoredImagePixels = int64_t (1) << 28;

//==============================================================================
// The framework's memory-block text: the decimal byte count, ".", then one
// character per 6 bits (lowest bit of the first byte first) from
// ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+".
juce::String sxEncodeBase64Text (const void* data, size_t size);

// Decodes such text. False for text that is not exactly that: a missing "."
// or count, characters outside the alphabet, or a character count that does
// not match the declared byte count.
bool sxDecodeBase64Text (const juce::String& text, juce::MemoryBlock& result);

//==============================================================================
// zlib streams (RFC 1950).
bool sxZlibCompress (const void* data, size_t size, int level, juce::MemoryBlock& result);

// Compresses several pieces as one stream.
bool sxZlibCompressPieces (std::initializer_list<std::pair<const void*, size_t>> pieces, int level,
                           juce::MemoryBlock& result);

// Decompresses one complete stream that fills the input exactly (its checksum
// verified). With `expectedSize` >= 0, the output must be exactly that long,
// which is checked against what the input could possibly expand to before
// anything is allocated. False for any damage.
bool sxZlibDecompress (const void* data, size_t size, juce::MemoryBlock& result, int64_t expectedSize = -1);

//==============================================================================
// Pictures inside a property set under the key prefix p.
// Packed (raw false): p + "_data" holds the base-64 text of the zlib stream
// (level 9) of the packed payload. Raw (raw true): p + "_width" and
// p + "_height" as floats, p + "_data" the base-64 text of the bare pixels.
// False (and nothing stored) for a picture too large for the form.
bool sxSaveImageToPropertySet (const SxImageRgbaBytes& image, juce::PropertySet& set,
                               const juce::String& prefix, bool raw);
bool sxSaveAlphaImageToPropertySet (const SxImageAlphaByte& mask, juce::PropertySet& set,
                                    const juce::String& prefix, bool raw);

// A new picture with one reference for the caller, or null when the keys are
// missing or damaged. A stored picture without pixels (width or height 0)
// comes back as a picture without pixels.
SxRef<SxImageRgbaBytes> sxCreateImageFromPropertySet (const juce::PropertySet& set, const juce::String& prefix, bool raw);
SxRef<SxImageAlphaByte> sxCreateAlphaImageFromPropertySet (const juce::PropertySet& set, const juce::String& prefix,
                                                           bool raw);

// The same from the text of a "_data" key of the packed form.
SxRef<SxImageRgbaBytes> sxCreateImageFromPackedText (const juce::String& text);

// The width and height of a colour picture in that text, read from the
// start of its stream without unpacking the pixels. False when the text or
// the header is damaged, or the size cannot be the size of the data; a size
// of more than sxMaxStoredImagePixels is given as it is (no reader takes
// such a picture).
bool sxReadPackedImageSize (const juce::String& text, int& width, int& height);
SxRef<SxImageAlphaByte> sxCreateAlphaImageFromPackedText (const juce::String& text);

//==============================================================================
// The "IMAG" block: the tag "IMAG", the compressed length n (32-bit
// little-endian), then n bytes of a zlib stream (level 1) of the packed
// payload. An untagged block is the zlib stream alone.
bool sxWriteImageBlock (const SxImageRgbaBytes& image, juce::OutputStream& output);

// Null when the block is damaged, and when a tagged block's picture has a
// width or height of 0; an untagged one then gives a picture without pixels.
SxRef<SxImageRgbaBytes> sxCreateImageFromBlock (juce::InputStream& input);

//==============================================================================
// Raw picture files in the product's folder inside the user's
// application-data folder: width and height (16-bit little-endian), then the
// pixels. The folder is not created.
juce::File sxRawImageFile (const juce::String& fileName);
bool sxSaveRawImageToAppData (const SxImageRgbaBytes& image, const juce::String& fileName);

// Replaces the pixels of `image` with the file's (the image then owns them,
// with an empty swap name). False, and an image without pixels, for a
// missing, empty or damaged file.
bool sxLoadRawImageFromAppData (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterwards);
void deleteRawImageFromAppData (const juce::String& fileName);
