#pragma once

// TIFF pictures that libtiff's RGBA reader does not take (or takes wrongly),
// read sample by sample: floating-point samples (16, 32 or 64 bits),
// unsigned integers of any width up to 32 bits, signed ones of 2 to 32 bits
// (grey, RGB, CMYK), palette pictures with alpha or of 16 bits, CMYK with
// alpha or of other than 8 bits, CIE L*a*b* (and the ICC's encoding of it).
// The TIFF readers of SxImageFile.h ask which reader a picture needs
// (sxChooseTiffReader) and turn what either gives upright.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>
#include <tiffio.h>

enum class SxTiffReader
{
    rgba,    // libtiff's RGBA reader takes it
    samples, // sxReadTiffSamples reads it
    none     // a kind of picture neither reads
};

// Which reader takes the picture of the open TIFF's current directory:
// libtiff's RGBA reader only where it can set up the conversion (a trial
// that may make libtiff say things of no consequence; the caller keeps them
// from the picture's messages). For `none`, `kind` names the kind in a few
// words ("32-bit complex integer RGB with alpha").
SxTiffReader sxChooseTiffReader (TIFF* tif, juce::String& kind);

// Reads the picture of the open TIFF's current directory (a kind
// sxChooseTiffReader gave to `samples`) into `picture`, whose size is the
// directory's: the rows as stored (not turned by the Orientation tag), top
// row first, straight alpha, 8 bits a channel. Floating-point values are
// clipped to 0..1 (white is 1, and 0 for the minimum-is-white grey),
// unsigned integers scaled from their whole range (rounded), signed ones
// from 0 to their largest value (0 and below black), palette entries taken
// as libtiff's RGBA reader takes them, and CIE L*a*b* turned into sRGB from
// the D65 white. False when a strip or tile could not be read whole (libtiff
// says why, as an error, while the pixels are read) or the memory for one
// could not be had (SxDecoderMessages::addOutOfMemory).
bool sxReadTiffSamples (TIFF* tif, SxImageRgbaBytes& picture);
