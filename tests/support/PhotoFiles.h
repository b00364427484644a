#pragma once

// A photo file for the tests that open one: a teal PNG of the given size.

#include "core/files/SxImageFormats.h"

#include <juce_graphics/juce_graphics.h>

namespace lumetra::test
{
inline juce::File writeTealPng (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace lumetra::test
