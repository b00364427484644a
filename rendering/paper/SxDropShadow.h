#pragma once

// Drop shadows of a layer under each light of its shading: the layer's
// coverage is cast away from the light (further for lower lights and higher
// paper), blurred by the light's shadow radius and put under every pixel that
// is not fully opaque. The entry points are members of SxShading
// (renderDropShadows, renderDropShadowsHighQuality, estimateDropShadowBounds);
// the helpers below are shared with them and with the paper shadows.

#include "core/geometry/SxGeometry.h"

#include <cstdint>

class SxHeightMap;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxLight;
class SxShading;

// A rounded v / 255 for v up to 255 x 255.
inline int div255 (int v) noexcept { return (v + ((v + 128) >> 8) + 128) >> 8; }

// The light's azimuth as an angle in radians.
float lightAngle (const SxLight& light) noexcept;

// How far a light casts per unit of distance: min(tan((1 - el) x pi / 2), 10)
// with el the light's elevation between its two modifiers (the lower one at
// least 0.35); 0 for settings that give no number.
float lightCastTangent (const SxLight& light) noexcept;

// Moves the point by the light's constant cast offset for the render scale,
// t x scale x shadowHeight x (cos a, sin a) with a the azimuth as an angle
// (forward), or by the opposite of it (mirrored).
void offsetByLightCast (SxFloatPoint& point, const SxLight& light, float scale) noexcept;
void offsetByLightCastMirrored (SxFloatPoint& point, const SxLight& light, float scale) noexcept;

// Simple coloured shadow of a mask: the mask is box-blurred twice with half
// the radius and the colour is composited over the picture through it,
// shifted by the offset (truncated to whole pixels). With a rectangle (mask
// positions) only that rectangle grown by 1.25 x radius is blurred and drawn.
void renderSimpleShadow (SxImageRgbaBytes& picture, const SxImageAlphaByte& mask, uint32_t colour, float radius,
                         SxFloatPoint offset, const SxFloatRect* rect = nullptr);

// Fills `out` (kept at its size) with the texture repeated over it: position
// p reads the texture at (p + offset) / scale, wrapping around its edges.
// Scales below 0.5 first reduce the texture by area averaging and read it
// nearest; others read it bilinearly. A texture without pixels or a scale
// that is not a positive number leaves `out` unchanged.
void tileTexture (SxImageAlphaByte& out, const SxImageAlphaByte& texture, float scale, SxFloatPoint offset);

// Embosses the picture in place with the texture tiled over it (tileTexture)
// as relief, `depth` high at a byte of 255, lit by one white light from the
// azimuth and elevation given in degrees.
void embossWithTiledTexture (SxImageRgbaBytes& picture, const SxImageAlphaByte& texture, float scale,
                             SxFloatPoint offset, float depth, float azimuthDegrees, float elevationDegrees);

// The shading's renderDropShadowsHighQuality over the whole picture, with
// the map handed over: it is emptied, its memory freed, as soon as the
// shadows have read it for the last time, before the blur's working pictures
// are made, so that a render never holds both. The map is empty afterwards.
void renderDropShadowsHighQualityTakingHeights (const SxShading& shading, SxImageRgbaBytes& picture, SxHeightMap& map,
                                                float scale, float heightFactor);

// The shading's renderDropShadowsHighQuality over the whole picture (the
// map handed over as above when `takeHeights`), drawn only inside `shown`
// (picture pixels, inclusive edges): every pixel there becomes what the
// whole render makes it, the pixels outside keep theirs. Every footprint
// pixel still casts; only the blur and the composite are left out where
// nothing shows. For callers that show only part of the picture.
void renderDropShadowsShownIn (const SxShading& shading, SxImageRgbaBytes& picture, SxHeightMap& map, float scale,
                               float heightFactor, const SxFloatRect& shown, bool takeHeights);

// Tests: whether the drop shadow leaves out footprint pixels whose shadow
// cannot show (on unless told otherwise), and how many it has left out since
// the last call.
void setDropShadowLeavesOutHiddenCasters (bool leaveOut);
int64_t takeDropShadowCastersLeftOut();
