#pragma once

// A photo-like picture for the benchmarks: smooth gradients, a fine texture
// and some edges, so that a JPEG of it holds a realistic amount of data
// (several megabytes at 24 megapixels). The same every time.

#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

inline juce::Image makeBenchPhoto (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    juce::uint32 noise = 12345;
    for (int y = 0; y < height; ++y)
    {
        juce::uint8* p = bits.getLinePointer (y);
        for (int x = 0; x < width; ++x, p += 3)
        {
            noise = noise * 1664525u + 1013904223u;
            const int grain = (int) (noise >> 28) - 8;
            const int edge = ((x / 250 + y / 180) % 3) * 40;
            p[0] = (juce::uint8) juce::jlimit (0, 255, x * 200 / width + grain + edge);
            p[1] = (juce::uint8) juce::jlimit (0, 255, y * 220 / height + grain);
            p[2] = (juce::uint8) juce::jlimit (0, 255, 128 + ((x ^ y) & 31) + grain - edge / 2);
        }
    }
    return image;
}

// A real photo for a benchmark: the file named by the environment variable
// when it is set, else the given file (a Debian wallpaper photo); the
// synthetic photo of the given size when neither can be read.
inline SxRef<SxImageRgbaBytes> loadBenchPhoto (const char* variable, const char* fallbackFile, int width, int height)
{
    const char* named = std::getenv (variable);
    const juce::File file (juce::String (named != nullptr ? named : fallbackFile));
    SxRef<SxImageRgbaBytes> loaded;
    if (file.existsAsFile())
        loaded = loadImageFile (file);
    if (loaded == nullptr || loaded->isNull())
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (makeBenchPhoto (width, height)));
    return loaded;
}
