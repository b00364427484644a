#pragma once

// Pictures from the network and from the online services' caches. Only PNG,
// JPEG and GIF data whose header names a size of at most maxSide x maxSide
// is decoded; the size is read from the header before any decoding.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxImageButton;
class SxPropertySet;

namespace SxOnlinePictures
{
constexpr int maxSide = 4096;
constexpr size_t maxEncodedBytes = 8 * 1024 * 1024;

// The width and height a PNG, JPEG or GIF header names; false for anything
// else or a header cut short.
bool readPictureSize (const void* data, size_t size, int& width, int& height);

// The decoded picture, or a null image for data that is too long, not a
// known format, names a size above maxSide or does not decode.
juce::Image decode (const void* data, size_t size);

// Downloads and decodes (as above) the picture at url into picture, unless
// it already holds one or there is no url.
void downloadIfMissing (juce::Image& picture, const juce::String& url);

// Makes the button that shows a downloaded picture (stretched with its
// proportions, the same in every state) and tells the listener of clicks;
// nothing when there is no picture or the button is made already.
void createPictureButton (std::unique_ptr<SxImageButton>& button, const juce::Image& picture,
                          juce::Button::Listener* listener);

// The memory-block base-64 text of a cached picture, decoded as above. The
// declared byte count is checked against maxEncodedBytes and against the
// text's length before anything is allocated.
juce::Image decodeStoredText (const juce::String& text);

// The picture as JPEG at quality 0.8 in memory-block base-64 text; empty for
// a null picture.
juce::String encodeAsJpegText (const juce::Image& picture);

// Reads a small local file as text: empty and false when it is missing or
// longer than maxBytes.
bool readLocalText (const juce::File& file, size_t maxBytes, juce::String& text);

// Property sets in their XML form as files of the online services' caches:
// a UTF-8 XML document with a line-wrap length of 60 and no DTD, written
// through a temporary file (the folders are created first). Reading refuses
// files longer than maxBytes and text the safe parser refuses.
bool writePropertySetFile (const SxPropertySet& set, const juce::File& file);
bool readPropertySetFile (const juce::File& file, size_t maxBytes, SxPropertySet& set);
bool readPropertySetText (const juce::String& xmlText, SxPropertySet& set);
} // namespace SxOnlinePictures
