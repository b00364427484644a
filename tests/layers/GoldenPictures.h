#pragma once

// Golden pictures of the layer renders, compared byte for byte. A picture is
// kept as an opaque strip twice its width: its colour channels on the left,
// its alpha as grey on the right. Opaque pixels pass through PNG unchanged,
// so the strip compares exactly.
//
// After an intended change of a render, rewrite the goldens with
// LUMETRA_REGENERATE_GOLDENS=1 set, look at them, and commit them with the
// change.
#include "core/images/SxImageRgbaBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace goldentest
{
inline bool regenerating()
{
    const char* v = std::getenv ("LUMETRA_REGENERATE_GOLDENS");
    return v != nullptr && *v != 0 && *v != '0';
}

inline juce::Image toStrip (const SxImageRgbaBytes& p)
{
    juce::Image strip (juce::Image::ARGB, p.width * 2, p.height, true);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const SxPixel c = p.getRow (y)[x];
            strip.setPixelAt (x, y, juce::Colour (c.r, c.g, c.b, (juce::uint8) 255));
            strip.setPixelAt (p.width + x, y, juce::Colour (c.a, c.a, c.a, (juce::uint8) 255));
        }
    return strip;
}

// Compares the picture with folder/name, or writes it there when the goldens
// are being rewritten.
inline void compareWithGolden (const juce::File& folder, const juce::String& name, const SxImageRgbaBytes& picture)
{
    SCOPED_TRACE (name.toStdString());
    const auto strip = toStrip (picture);
    const auto file = folder.getChildFile (name);

    if (regenerating())
    {
        folder.createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (strip, out));
        return;
    }

    const auto golden = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (golden.isValid()) << "missing golden picture " << file.getFullPathName();
    ASSERT_EQ (golden.getWidth(), strip.getWidth());
    ASSERT_EQ (golden.getHeight(), strip.getHeight());
    for (int y = 0; y < strip.getHeight(); ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            if (strip.getPixelAt (x, y) != golden.getPixelAt (x, y))
            {
                ADD_FAILURE() << "first difference at " << x << ", " << y;
                return;
            }
}
} // namespace goldentest
