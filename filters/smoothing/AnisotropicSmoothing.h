#pragma once

// Edge-preserving smoothing along a field of diffusion tensors (the look of a
// painted or restored picture): the field is built on a working copy whose
// longer side is about 1000 pixels, scaled to the picture, and the picture is
// blurred along it at full size. Alpha is never changed; a uniform picture
// stays as it is.

class SxImageAlphaByte;
class SxImageRgbaBytes;

// R, G, B smoothed: field with gradient blur al and structure blur s + 1,
// then max(passes, 1) passes of amplitude 60.
void smoothAnisotropic (SxImageRgbaBytes& picture, float s, float al, int passes);

// The mask smoothed: a first pass of amplitude 30 and angle step 75, further
// ones of angle step 135 along the same field.
void smoothAnisotropic (SxImageAlphaByte& mask, float s, float al, int passes);

// The mask smoothed in one of three styles (2 fine, 1 medium, others coarse
// angle steps), each further pass along a field made anew from the result.
// With preFilter the mask is first median-filtered and photocopied at the
// radius factor k.
void smoothAnisotropicStyle (SxImageAlphaByte& mask, float s, float k, bool preFilter, int style, int passes);

// The mask median-filtered, blurred and sharpened (inverse diffusion), then
// smoothed along its field; with equalise its histogram is equalised and
// stretched to 0..255 at the end. The second argument has no effect.
void smoothAnisotropicSharpened (SxImageAlphaByte& mask, float s, float unused, bool equalise);
