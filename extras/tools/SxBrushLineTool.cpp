/*
 * Turns pointer events into document points spaced evenly along the drag and reports them to
 * lineCallback segment by segment. A press starts a new list, drags extend it from lastPoint, and
 * the release hands the whole list over. The client does the painting, and it also decides whether
 * the touched area is rendered after each event.
 */
#include "extras/tools/SxBrushLineTool.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolCallbacks.h"

#include <cmath>

SxBrushLineTool::SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down, bool erase)
    : SxBrushTool (name, normal, over, down, erase)
{
}

void SxBrushLineTool::renderIfWanted (const SxFloatRect& rect)
{
    if (lineCallback != nullptr && lineCallback->shouldRenderLine())
        render (rect);
}

void SxBrushLineTool::pressAt (int x, int y)
{
    lineActive = true;
    lineMoved = false;
    if (lineCallback == nullptr)
        return;

    const auto p = toDocument (SxFloatPoint ((float) x, (float) y));
    lastPoint = p;
    points.clear();
    points.add (p);
    // The first segment has no length: both ends are the pressed point.
    lineCallback->lineSegmentAdded (this, p, p, *brush, eraseMode);
    renderIfWanted (dabRect (p));
}

void SxBrushLineTool::dragTo (int x, int y)
{
    // Comes before the checks so that the outline cursor follows the pointer even without a
    // client.
    moveCursorTo (SxFloatPoint ((float) x, (float) y));
    if (lineCallback == nullptr || ! lineActive)
        return;

    const auto c = toDocument (SxFloatPoint ((float) x, (float) y));
    SxFloatRect dirty = dabRect (c);
    const float dx = c.x - lastPoint.x, dy = c.y - lastPoint.y;
    const float distance = std::sqrt (dx * dx + dy * dy);
    const float spacing = getDabSpacing();

    if (distance >= spacing)
    {
        const float ux = dx / distance, uy = dy / distance;
        const int n = (int) (distance / spacing);
        SxFloatPoint previous = lastPoint;
        if (n < 1)
        {
            lineCallback->lineSegmentAdded (this, c, previous, *brush, eraseMode);
            points.add (c);
            dirty.unionWith (dabRect (c));
            previous = c;
        }
        // With spacing 10 and a distance of 25, points land at 10 and 20; lastPoint stays at 20,
        // so the last 5 count towards the next event.
        for (int i = 1; i <= n; ++i)
        {
            const SxFloatPoint q (lastPoint.x + ux * spacing * (float) i, lastPoint.y + uy * spacing * (float) i);
            lineCallback->lineSegmentAdded (this, q, previous, *brush, eraseMode);
            points.add (q);
            dirty.unionWith (dabRect (q));
            previous = q;
        }
        lastPoint = previous; // the rest of the distance carries into the next event
        lineMoved = true;
    }

    renderIfWanted (dirty);
}

void SxBrushLineTool::releaseAt (int x, int y)
{
    lineActive = false;
    lineMoved = false;
    if (canvas == nullptr || canvas->getActivePointers().empty())
        gestureActive = false;
    if (lineCallback == nullptr)
        return;

    const auto p = toDocument (SxFloatPoint ((float) x, (float) y));
    // The release point is not added to the list; it only sets lastPoint and the area rendered
    // below.
    lastPoint = p;
    lineCallback->lineFinished (this, points);
    renderIfWanted (dabRect (p));
}

void SxBrushLineTool::onePointerUp (const juce::MouseEvent& e)
{
    // releaseAt clears both flags, so a further pointer-up does not finish the same line twice.
    if (lineActive || lineMoved)
        releaseAt (e.getPosition().x, e.getPosition().y);
}

void SxBrushLineTool::otherPointerDown()
{
    // Keeps points and lastPoint, so a following drag continues from the last point.
    lineActive = true;
    lineMoved = false;
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView)
{
    if (lineCallback != nullptr)
        if (auto* document = getDocument())
            lineCallback->paintLineOverlay (this, g, *document, pictureInView);

    // The outline cursor only: no mask is shown.
    const bool wasActive = strokeActive;
    strokeActive = false;
    SxBrushTool::paintOverlay (g, pictureInView);
    // Put back, since the flag was changed only for the call above.
    strokeActive = wasActive;
}
