/*
 * Makes and converts software pictures so that a missing pixel block shows up as an invalid
 * picture. Creation passes through the pixel check, which counts the failure and resets the
 * picture, and conversion builds on creation, so callers need only test isValid().
 */
#include "core/images/SxJucePicture.h"

#include "core/support/SxRenderMemory.h"

#include <new>

bool sxJucePictureHasPixels (juce::Image& picture)
{
    if (! picture.isValid())
        return false;
    // A software picture's pixels are its own block: BitmapData points at
    // it, null when the block was never allocated.
    {
        const juce::Image::BitmapData bits (picture, 0, 0, 1, 1, juce::Image::BitmapData::readOnly);
        if (bits.data != nullptr)
            return true;
    }
    // Reached only after the BitmapData above has gone out of scope, so nothing still refers to
    // the pixels when the picture is reset.
    sxNoteFailedPictureAllocation();
    picture = {};
    return false;
}

juce::Image sxMakeJucePicture (juce::Image::PixelFormat format, int width, int height, bool clearImage)
{
    // An empty size is not a memory failure, so it is not counted.
    if (width <= 0 || height <= 0)
        return {};
    juce::Image picture;
    try
    {
        picture = juce::Image (format, width, height, clearImage, juce::SoftwareImageType());
    }
    catch (const std::bad_alloc&)
    {
        // The picture's own record could not be made.
        sxNoteFailedPictureAllocation();
        return {};
    }
    // The result can be ignored because the call itself makes a picture without pixels invalid.
    sxJucePictureHasPixels (picture);
    return picture;
}

juce::Image sxJucePictureInFormat (const juce::Image& picture, juce::Image::PixelFormat format)
{
    // The same format gives back a picture that shares its pixels with the argument; no copy is
    // made.
    if (! picture.isValid() || picture.getFormat() == format)
        return picture;
    // As the framework converts, into a copy checked before anything is
    // written into it.
    auto copy = sxMakeJucePicture (format, picture.getWidth(), picture.getHeight(), false);
    if (! copy.isValid())
        return {};
    const int w = picture.getWidth(), h = picture.getHeight();
    // Each alpha value fills all four premultiplied components, which gives white at that opacity.
    if (picture.getFormat() == juce::Image::SingleChannel && format == juce::Image::ARGB)
    {
        const juce::Image::BitmapData to (copy, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData from (picture, 0, 0, w, h);
        for (int y = 0; y < h; ++y)
        {
            const auto* source = reinterpret_cast<const juce::PixelAlpha*> (from.getLinePointer (y));
            auto* target = reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y));
            for (int x = 0; x < w; ++x)
                target[x].set (source[x]);
        }
        return copy;
    }
    // A source without alpha is opaque everywhere, and opaque black stores 255 in a single-channel
    // picture.
    if (format == juce::Image::SingleChannel && ! picture.hasAlphaChannel())
    {
        copy.clear (copy.getBounds(), juce::Colours::black);
        return copy;
    }
    if (format == juce::Image::SingleChannel)
    {
        const juce::Image::BitmapData to (copy, 0, 0, w, h, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData from (picture, 0, 0, w, h);
        for (int y = 0; y < h; ++y)
        {
            const auto* source = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
            auto* target = to.getLinePointer (y);
            for (int x = 0; x < w; ++x)
                target[x] = source[x].getAlpha();
        }
        return copy;
    }
    // The copy was made uncleared, and drawing a picture with alpha blends with what is beneath.
    // An opaque source overwrites every pixel, so it needs no clearing.
    if (picture.hasAlphaChannel())
        copy.clear (copy.getBounds());
    juce::Graphics g (copy);
    g.drawImageAt (picture, 0, 0);
    return copy;
}
