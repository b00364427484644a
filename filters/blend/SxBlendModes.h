#pragma once

// Blend modes and pixel composites: operations that combine two pictures (or
// a picture and a constant colour or a grey mask) pixel by pixel into a
// destination, in the classic photo-editing modes, and the single-pixel
// operations other filters build on (the HSL pixel form, dodge, burn,
// overlay).
//
// Conventions: the destination comes first, the sources after it. `base` is
// the first source (for most modes its alpha becomes the result's alpha),
// `layer` the second (for most modes its alpha is the strength of the
// effect). Colours are packed words (SxPixel::toWord). For bytes a and b,
// rnd(a b) is the rounded product a b / 255 computed as t = a b + 128,
// (t + (t >> 8)) >> 8. Rectangles have inclusive edges (a null rectangle is
// the whole extent). Every operation clips its extent to the destination and
// to every source it reads (the overlays that resample a layer of another
// size excepted, which read inside that layer), so nothing is read or written
// outside a picture. None allocates, keeps state or reports an error; the
// destination may be one of the sources (each pixel is read before it is
// written), except a layer that an overlay resamples.

#include "core/geometry/SxGeometry.h"
#include "core/images/SxPixel.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

// --- Pixel operations ----------------------------------------------------------

// The rounded product a b / 255.
inline int roundedProduct (int a, int b) noexcept
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// R, G, B replaced by hue (R byte, 0..255 around the circle, 42.5 a sixth),
// lightness (G byte) and saturation (B byte); alpha untouched.
void pixelRgbToHsl (SxPixel& pixel) noexcept;
// Back from hue, lightness, saturation to R, G, B.
void pixelHslToRgb (SxPixel& pixel) noexcept;
// One channel of the HSL to RGB conversion, 0..255.
int hslHueToChannel (double m1, double m2, double hue) noexcept;
// (max(R, G, B) + min(R, G, B)) / 2 of a packed colour.
int pixelLightness (uint32_t colour) noexcept;

// The overlay of o switched on s: below 128 min(255, 2 o s / 255), else
// max(0, 255 + 2 (255 - s)(o - 255) / 255), integer divisions.
int overlayChannel (int s, int o) noexcept;
// The variant with 128 in place of 255: below 128 (o s) >> 7, else
// max(0, 255 - (255 - o)(255 - s) / 128).
int overlayChannel128 (int s, int o) noexcept;

// out.R, G, B = min(255, in.ch x 256 / (256 - c.ch)); out.A = in.A.
void colorDodgePixel (SxPixel& out, const SxPixel& in, uint32_t colour) noexcept;
// The same with one value for all three channels.
void colorDodgePixelByValue (SxPixel& out, const SxPixel& in, uint8_t value) noexcept;
// The dodge of a by b (alpha a.A); out then moves toward it by b.A / 255.
void dodgePixelInto (SxPixel& out, uint32_t a, uint32_t b) noexcept;
// The burn of a by b (alpha a.A); out then moves toward it by b.A / 255.
void burnPixelInto (SxPixel& out, uint32_t a, uint32_t b) noexcept;
// The overlay of d switched on c, alpha trunc(d.A c.A / 255), composited
// over out.
void overlayPixelOver (SxPixel& out, uint32_t c, uint32_t d) noexcept;
// The overlay of a value switched on c, alpha c.A, composited over out.
void overlayPixelByValue (SxPixel& out, uint32_t c, uint8_t value) noexcept;

// --- Colour pictures -------------------------------------------------------------
// The finishes: "moves toward the mix by F" is blendPixelTowards (every byte,
// alpha included); "over" is compositePixelOver onto the destination pixel;
// "written" stores the mix.

// Hue and saturation of base, lightness of layer, alpha layer.A; the layer
// pixel moves toward it by base.A / 255.
void blendHslColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// Hue and saturation of base, lightness of layer, alpha base.A; dest moves
// toward it by layer.A / 255.
void blendHslLuminosity (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// Hue of base, saturation and lightness of layer, alpha base.A; dest moves
// toward it by layer.A / 255.
void blendHslKeepHue (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// trunc(255 - (255 - l)(255 - b) / 255), alpha layer.A; dest moves toward it
// by layer.A / 255.
void blendScreen (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// The screen with a constant colour, alpha and strength c.A.
void blendScreenColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, uint32_t colour);
// The overlay of b switched on l, alpha trunc(layer.A x opacity), over dest.
void blendHardLight (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float opacity);
// Soft light rnd(rnd(b l)(255 - b)) + rnd(screen b), screen = 255 -
// rnd((255 - l)(255 - b)), alpha base.A; the base moves toward it by
// layer.A / 255; into dest.
void blendSoftLight (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     const SxFloatRect* rect = nullptr);
// max(b, trunc(l x scale)) with dest's alpha; dest moves toward it by
// layer.A / 255.
void blendLighten (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float scale);
// min(b, l) with dest's alpha, written.
void blendDarken (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// min(a, b) with a's alpha; the a pixel moves toward it by opacity; into dest.
void darkenFrom (SxImageRgbaBytes& dest, const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float opacity);
// Straight-alpha normal blend: U = base.A + (255 - base.A) layer.A / 255,
// colour (l layer.A + b base.A (255 - layer.A) / 255) / U, alpha trunc(U);
// dest moves toward it by trunc(U) / 255 (so two transparent sources leave
// dest as it was).
void blendNormal (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// min(255, b 256 / (256 - l)), alpha base.A; by layer.A / 255.
void blendColorDodge (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// Burn: 0 where l is 0, else trunc(max(0, 1 - (1 - b/255) / (l/255)) 255),
// alpha base.A; by layer.A / 255 x opacity.
void blendColorBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer, float opacity);
// The burn by a grey mask, by opacity. The rectangle, when given, is clipped
// to the base in place (the caller's rectangle holds the clipped edges).
void blendColorBurnMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                         float opacity, SxFloatRect* rect = nullptr);
// max(0, b + l - 255), alpha base.A; by layer.A / 255.
void blendLinearBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// (b l) >> 8, alpha base.A; by layer.A / 255.
void blendMultiply (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    const SxFloatRect* rect = nullptr);
// rnd(b c), alpha base.A; by rnd(c.A m) / 255, m the mask byte.
void blendMultiplyColor (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                         uint32_t colour);
// rnd(g b), alpha base.A, mixed with the base by opacity, written.
void blendMultiplyMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                        float opacity);
// The same where the selection byte is not 0 (every pixel when there is no
// selection), mixed by selection / 255 x opacity.
void blendMultiplyMaskSelection (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                                 const SxImageAlphaByte* selection, float opacity);
// Where the mask byte is not 0: dest becomes rnd(o t) of other and dest,
// moved toward by rnd(other.A m) / 255 x opacity.
void multiplyWithMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& other, const SxImageAlphaByte& mask,
                       float opacity);
// Dodge and burn mixed by the layer channel; by layer.A / 255; dest's alpha
// kept.
void blendDodgeBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// Dodge and burn by the layer's grey, softened and overlaid, mixed with the
// base by opacity; written.
void blendGreyDodgeBurn (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         float opacity);
// Soft dodge over the layer's extent, alpha layer.A, written.
void blendSoftDodge (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// Reflect: 255 where b is 255, else min(255, l l / (255 - b)); alpha layer.A;
// over the layer's extent, written.
void blendReflect (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer);
// The overlay of l switched on b, alpha trunc(layer.A base.A / 255), over
// dest. A layer of another size than the base is sampled at the nearest
// position (trunc(layerWidth / baseWidth x), likewise y).
void blendOverlay (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   const SxFloatRect* rect = nullptr);
// The same with alpha trunc(trunc(layer.A base.A / 255) x opacity).
void blendOverlayScaled (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         float opacity, const SxFloatRect* rect = nullptr);
// The same with alpha rnd(rnd(layer.A base.A) m), m the mask byte.
void blendOverlayMasked (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         const SxImageAlphaByte& mask, const SxFloatRect* rect = nullptr);
// The overlay of a colour switched on b, alpha trunc(rnd(g c.A) base.A / 255).
void blendOverlayColorMask (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageAlphaByte& grey,
                            uint32_t colour, const SxFloatRect* rect = nullptr);
// The 128-variant overlay of l switched on b, alpha
// trunc(|(lR + lG + lB) / 3 - reference| / 255 x layer.A base.A x opacity / 255)
// (limited to 0..255), over dest.
void blendOverlayByLightness (SxImageRgbaBytes& dest, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                              float opacity, int reference);

// --- Grey pictures (extent: the size of a) ----------------------------------------

// trunc(255 - (255 - b)(255 - a) / 255).
void blendScreenAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b);
// The overlay of a switched on b.
void blendHardLightAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b);
// (a b) >> 8.
void blendMultiplyAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b);
// The 128-variant overlay of b switched on a, clamped.
void blendOverlayAlpha (SxImageAlphaByte& dest, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                        const SxFloatRect* rect = nullptr);
// w = trunc(layer / 255 x 256); dest = ((256 - w) dest + 127 +
// max(base, trunc(layer x scale)) w) >> 8.
void blendLighten (SxImageAlphaByte& dest, const SxImageAlphaByte& base, const SxImageAlphaByte& layer, float scale);
