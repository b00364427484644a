#pragma once

// Drop shadows of a layer under each light of its shading: the layer's
// coverage is cast away from the light (further for lower lights and higher
// paper), blurred by the light's shadow radius and put under every pixel that
// is not fully opaque. The entry points are members of SxShading
// (renderDropShadows, renderDropShadowsHighQuality); the helper below is
// shared with them.

#include <cstdint>

// A rounded v / 255 for v up to 255 x 255.
inline int div255 (int v) noexcept { return (v + ((v + 128) >> 8) + 128) >> 8; }
