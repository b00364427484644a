#pragma once

// Paint-media helpers: paper reliefs from pairs of pack textures (gouache,
// realism paper, or any numbered set), the random pixel scatter, the pencil-edge mask (the
// ratio of a grey picture to its blur, levelled and inverted), the
// watercolour base (oil paint at a working size and a scattered edge mask of
// it), and the noise and grain textures of the resource pack tiled into
// masks. Random numbers come from the shared generator, seeded by the
// caller's seed, so equal seeds give equal results (one thread at a time).

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Moves every pixel, row by row, by a random offset of at most `distance`
// in each direction (the angle drawn over half a turn for pictures and a
// whole turn for masks); values moved onto later pixels travel on.
void scatterPixels (SxImageRgbaBytes& picture, float distance, int seed);
void scatterPixels (SxImageAlphaByte& mask, float distance, int seed);

// The texture reliefs. Each picks two textures of a numbered set in the pack
// group (prefix + 1 .. prefix + 4; a number drawn twice in a row is drawn
// once more) and a mix weight from the shared generator seeded with `seed`,
// brings both to the picture's size, inverts them, mixes the first towards
// the second and presses the result into the picture as a relief lit from
// the upper right (embossFromMask: azimuth -45, elevation 55 degrees). A
// texture missing from the pack leaves the picture as it was.
//
// reliefFromNamedTextures: the textures' top-left textureScale part (at most
// the whole) stretched over the picture; a matte relief of depth
// 45 x depth + 10.
void reliefFromNamedTextures (SxImageRgbaBytes& picture, int seed, float depth, const juce::String& group,
                              const juce::String& prefix, float textureScale);

// gouacheRelief: the textures "Gouche" 1..4 as above, mixed into the picture's
// inverted and sharpened grey (35 percent texture with lightTexture, else 65),
// so that dark paint stands highest; relief depth (45 x strength + 15) x
// scale with a sheen of 0.35 on the lit slopes.
void gouacheRelief (SxImageRgbaBytes& picture, int seed, float strength, float scale, const juce::String& group,
                    bool lightTexture, float textureScale);

// realismRelief: the textures "Realism-" 1..4 resized to the picture (bilinear);
// relief depth 50 x strength x scale with a sheen of 0.35.
void realismRelief (SxImageRgbaBytes& picture, int seed, float strength, float scale, const juce::String& group);

// dst (same size as source) gets min(1, byte / blurred byte) x 255, the blur
// fractionalBlurAlpha with the radius, then levels 120..255 with mid-tone
// tone x 0.5 - 0.1. Where the blur is 0 the byte is 255.
void pencilSketchInto (const SxImageAlphaByte& source, SxImageAlphaByte& dst, float radius, float tone);

// The pencil-edge mask of a grey source into dst: the pencil sketch,
// inverted, through a contrast curve, blurred by blurRadius when above 0 and
// multiplied by the optional mask.
void pencilEdgeMask (const SxImageAlphaByte& source, SxImageAlphaByte& dst, const SxImageAlphaByte* mask, float radius,
                     float blurRadius, float tone);

// The pencil-edge mask of a picture's grey, as an opaque grey picture or as
// a mask (dst the picture's size).
void pencilEdgePicture (const SxImageRgbaBytes& picture, SxImageRgbaBytes& dst, const SxImageAlphaByte* mask,
                        float radius, float blurRadius, float tone);
void pencilEdgeMaskOf (const SxImageRgbaBytes& picture, SxImageAlphaByte& dst, const SxImageAlphaByte* mask,
                       float radius, float blurRadius, float tone);

// Oil-paints the picture in place at a working size (at most 1500 on the long
// side with limitSize) over an opaque mid-grey, and returns through
// edgeMaskOut a new edge mask of the painted picture at the picture's size,
// scattered by (1 - paintDetail) x scatterDistance. The caller owns it.
void watercolourBase (SxImageRgbaBytes& picture, SxRef<SxImageAlphaByte>& edgeMaskOut, const SxImageAlphaByte& brush,
                      float edgeDetail, float edgeStrength, float paintDetail, float scatterDistance, bool limitSize);

// The pack's noise ("GenNoise_t") or grain ("GrainF_t") texture of the group
// "General_Sunbrae_Content" tiled over the mask. Without the texture the
// mask is left as it is.
void tileNoiseTexture (SxImageAlphaByte& mask, float scale);
void tileGrainTexture (SxImageAlphaByte& mask, float repeat, float scale);
