#pragma once

// Small helpers that the shape and object layers share: their random draws,
// picking a pack item for a new layer, stored picture names, aspects and
// damaged placements.

#include "core/content/SxResourcePack.h"
#include "core/geometry/SxTransform.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "rendering/SxRandom.h"
#include "layers/stack/LayerPixels.h"

#include <cmath>

namespace packpictures
{
// New layers draw from the same generator as the paper layers (a test may
// put its own sequence there).
inline float draw() { return Ripify::randomDraw != nullptr ? Ripify::randomDraw() : systemRandom(); }

// Item int(r x n - 1) of a pack group, truncated toward zero and clamped
// into the group (so the last item is never drawn); "" for an empty group.
inline juce::String pickItemBelowLast (const char* group, float r)
{
    const auto names = getPackGroupItemNames (group, false);
    const int n = names.size();
    if (n == 0)
        return {};
    const float position = r * (float) n - 1.0f;
    const int index = std::isfinite (position) ? juce::jlimit (0, n - 1, (int) position) : 0;
    return names[index];
}

// Stored pack names lose a ".jpg" or ".png" ending.
inline juce::String withoutPictureExtension (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}

// Width / height, or 0 without a usable picture.
inline float aspectOf (const SxImageAlphaByte* picture)
{
    if (picture == nullptr || picture->data == nullptr || picture->width <= 0 || picture->height <= 0)
        return 0.0f;
    return (float) picture->width / (float) picture->height;
}

inline float aspectOf (const SxImageRgbaBytes* picture)
{
    if (picture == nullptr || picture->isNull() || picture->width <= 0 || picture->height <= 0)
        return 0.0f;
    return (float) picture->width / (float) picture->height;
}

inline float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

// A placement read from a damaged set: numbers beyond a float become 0.
inline void makeFinite (SxTransform& t)
{
    t.center = { finiteOr (t.center.x, 0.0f), finiteOr (t.center.y, 0.0f) };
    t.scale = { finiteOr (t.scale.x, 0.0f), finiteOr (t.scale.y, 0.0f) };
    if (! std::isfinite (t.orientation) || ! std::isfinite ((float) t.orientation))
        t.orientation = 0.0;
}

using layerpixels::pixelRange;
} // namespace packpictures
