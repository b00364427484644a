#pragma once

// The plain value types of the 2-D geometry: document pixels as 32-bit
// floats, x to the right and y downwards, angles in radians. The operations
// on them live with the types below; these records are usable everywhere.

#include <vector>

struct SxFloatPoint
{
    float x = 0.0f;
    float y = 0.0f;

    SxFloatPoint() = default;
    SxFloatPoint (float px, float py) : x (px), y (py) {}
};

// A rectangle with inclusive edges: it covers left <= x <= right and
// top <= y <= bottom. Both the shared empty value and the all-zero
// rectangle count as empty.
struct SxFloatRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    SxFloatRect() = default;
    SxFloatRect (float l, float t, float r, float b) : left (l), top (t), right (r), bottom (b) {}
};

// The one shared "empty" rectangle that growing operations start from.
inline const SxFloatRect kSxEmptyRect { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
