#pragma once

// TIFF pictures that libtiff's RGBA reader does not take, read sample by
// sample: floating-point samples (16, 32 or 64 bits), unsigned integers of
// any width up to 32 bits, palette pictures with alpha, CIE L*a*b* (and the
// ICC's encoding of it) with alpha. The TIFF readers of SxImageFile.h ask
// which reader a picture needs (sxChooseTiffReader) and turn what either
// gives upright.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>
#include <tiffio.h>

enum class SxTiffReader
{
    rgba,    // libtiff's RGBA reader takes it
    samples, // sxReadTiffSamples reads it
    none     // a kind of picture neither reads
};

// Which reader takes the picture of the open TIFF's current directory. For
// `none`, `kind` names the kind in a few words ("32-bit signed integer RGB
// with alpha").
SxTiffReader sxChooseTiffReader (TIFF* tif, juce::String& kind);

// Reads the picture of the open TIFF's current directory (a kind
// sxChooseTiffReader gave to `samples`) into `picture`, whose size is the
// directory's: the rows as stored (not turned by the Orientation tag), top
// row first, straight alpha, 8 bits a channel. Floating-point values are
// clipped to 0..1 (white is 1, and 0 for the minimum-is-white grey),
// integers scaled from their whole range (rounded), palette entries taken
// as libtiff's RGBA reader takes them, and CIE L*a*b* turned into sRGB from
// the D65 white. False when a strip or tile could not be read whole (libtiff
// says why, as an error, while the pixels are read) or the memory for one
// could not be had (SxDecoderMessages::addOutOfMemory).
bool sxReadTiffSamples (TIFF* tif, SxImageRgbaBytes& picture);
