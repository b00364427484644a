#pragma once

// The framework's pictures made at a size the program works out (a text's
// letters at the size of its box, a mask or a picture on its way to a
// file). Asked for more memory than the system has, the framework gives a
// picture without pixels and says nothing; drawing into it or reading it
// then writes or reads through a null pointer. Here such a picture is the
// program's own out-of-memory case: no picture, and one more failed picture
// allocation (sxFailedPictureAllocations), which the render or the save
// that asked for it tells the user as its memory running out.

#include <juce_graphics/juce_graphics.h>

// A picture of that format and size in the program's memory (a software
// picture); invalid, and counted as a failed allocation, when the system
// had no memory for its pixels. An invalid picture for a size of no pixels.
juce::Image sxMakeJucePicture (juce::Image::PixelFormat format, int width, int height, bool clearImage);

// True when `picture` is valid and has its pixels. One without them (its
// allocation failed) is counted as a failed allocation and made invalid.
bool sxJucePictureHasPixels (juce::Image& picture);

// `picture` in another format, as juce::Image::convertedToFormat makes it;
// invalid (and counted) when the system had no memory for the copy.
juce::Image sxJucePictureInFormat (const juce::Image& picture, juce::Image::PixelFormat format);
