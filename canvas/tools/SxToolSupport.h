#pragma once

// Small helpers the canvas tools share: the canvas a tool works on, the
// number of pressed pointers, event positions and repaints of view areas.

#include "canvas/GenericAppDocument.h"
#include "core/geometry/SxTransform.h"
#include "widgets/SxTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SxToolSupport
{
// The canvas the tool works on, when it is the program's canvas.
inline GenericAppDocument* documentOf (const SxTool& tool)
{
    return dynamic_cast<GenericAppDocument*> (tool.canvas);
}

inline int pointerCount (const SxTool& tool)
{
    return tool.canvas != nullptr ? (int) tool.canvas->getActivePointers().size() : 0;
}

// The event's position as whole view pixels.
inline SxFloatPoint viewPoint (const juce::MouseEvent& e)
{
    return { (float) e.x, (float) e.y };
}

inline float distance (SxFloatPoint a, SxFloatPoint b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

// The document rectangle's view area (width and height + 1) repainted.
inline void repaintDocumentArea (GenericAppDocument& doc, const SxFloatRect& area)
{
    if (area.isEmpty())
        return;
    const auto v = doc.imageRectToView (area);
    doc.repaint ((int) v.left, (int) v.top, (int) (v.right - v.left) + 1, (int) (v.bottom - v.top) + 1);
}

// A rectangle grown by g on every side (an empty one stays empty).
inline SxFloatRect grown (SxFloatRect r, float g)
{
    if (r.isEmpty())
        return r;
    return { r.left - g, r.top - g, r.right + g, r.bottom + g };
}

inline SxFloatRect united (SxFloatRect a, const SxFloatRect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    a.unionWith (b);
    return a;
}

// atan2 of the x difference over the y difference: the tools measure the
// pointer's angle about a centre this way throughout.
inline float angleAbout (SxFloatPoint p, SxFloatPoint centre)
{
    return (float) std::atan2 (p.x - centre.x, p.y - centre.y);
}
} // namespace SxToolSupport

#include "widgets/SxClockTimer.h"

#include <functional>

// Numbered one-shot steps of a tool measured on the toolkit's injectable
// clock, so that tests move time instead of waiting for it.
class SxToolClockTimer : public SxClockMultiTimer
{
public:
    explicit SxToolClockTimer (std::function<void (int)> onTimer) : fire (std::move (onTimer)) {}
    void timerCallback (int timerID) override { fire (timerID); }

private:
    std::function<void (int)> fire;
};

namespace SxToolSupport
{
// The arrow keys' unit step (right +x, left -x, up -y, down +y); false for
// any other key.
inline bool arrowDirection (const juce::KeyPress& key, SxFloatPoint& direction)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey) direction = { -1.0f, 0.0f };
    else if (code == juce::KeyPress::rightKey) direction = { 1.0f, 0.0f };
    else if (code == juce::KeyPress::upKey) direction = { 0.0f, -1.0f };
    else if (code == juce::KeyPress::downKey) direction = { 0.0f, 1.0f };
    else return false;
    return true;
}

// The four sides of a frame whose corners are given in view pixels (corner
// order of SxTransform: 0-2, 2-3, 3-1, 1-0).
inline void drawFrameSides (juce::Graphics& g, const SxFloatPoint (&c)[4], juce::Colour colour, float width)
{
    g.setColour (colour);
    g.drawLine (c[0].x, c[0].y, c[2].x, c[2].y, width);
    g.drawLine (c[2].x, c[2].y, c[3].x, c[3].y, width);
    g.drawLine (c[3].x, c[3].y, c[1].x, c[1].y, width);
    g.drawLine (c[1].x, c[1].y, c[0].x, c[0].y, width);
}

// A disc of the given diameter centred on the point.
inline void drawDisc (juce::Graphics& g, SxFloatPoint at, float size, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (at.x - size / 2.0f, at.y - size / 2.0f, size, size);
}

// The rubber band: a light fill, a dark, a white and a dark outline each one
// pixel further out.
inline void drawRubberBand (juce::Graphics& g, const juce::Rectangle<float>& band)
{
    g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 85));
    g.fillRect (band);
    g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
    g.drawRect (band, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawRect (band.expanded (1.0f), 1.0f);
    g.setColour (juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 55));
    g.drawRect (band.expanded (2.0f), 1.0f);
}
} // namespace SxToolSupport

namespace SxToolSupport
{
// One step of a corner drag that turns and scales a frame about its centre:
// the pointer's angle about the centre turns the frame from its orientation
// at the press, the change of its distance scales it. A shrinking step that
// would leave the larger side below three hit radii (3 x int (15 / zoom)
// document pixels) keeps the size. `lastDistance` moves on to this step's
// distance. Returns the scale factor applied (1 when none was).
inline float turnAndScaleStep (SxTransform& frame, SxFloatPoint p, float pressOrientation, float pressAngle,
                               float& lastDistance, float zoom, bool turn, bool scale)
{
    const float a = angleAbout (p, frame.center);
    const float d = distance (p, frame.center);
    float t = lastDistance > 0.0f ? d / lastDistance : 1.0f;
    if (3.0f * (float) (int) (15.0f / zoom) > std::max (frame.scale.x, frame.scale.y) * t && t < 1.0f)
        t = 1.0f;
    if (turn)
        frame.orientation = pressOrientation - (pressAngle - a);
    if (! scale)
        t = 1.0f;
    frame.scale = { frame.scale.x * t, frame.scale.y * t };
    lastDistance = d;
    return t;
}

// Carries items along with a frame that turned and scaled by `t` from
// `previous` to `frame`: each turns by the same angle, scales by t and keeps
// its place in the frame.
template <typename Item>
void carryWithFrame (const std::vector<Item*>& items, const SxTransform& previous, const SxTransform& frame, float t)
{
    for (auto* item : items)
    {
        item->orientation += frame.orientation - previous.orientation;
        item->scale = { item->scale.x * t, item->scale.y * t };
        auto c = item->center;
        previous.documentToUnit (c);
        frame.unitToDocument (c);
        item->center = c;
        item->update();
    }
}
} // namespace SxToolSupport
