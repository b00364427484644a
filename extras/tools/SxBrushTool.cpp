/*
 * Turns a drag into a row of brush dabs. The base stroke class handles the pointer, the spacing
 * and the area to render, while its two subclasses supply the target: one paints into the client's
 * mask, the other into its colour picture. A press paints the first dab, drags add more at fixed
 * steps from lastPoint, and the release ends the stroke. Changing a brush setting makes a new
 * brush and, on a selected tool with a canvas, a new cursor. During a stroke the overlay shows the
 * target as painted so far.
 */
#include "extras/tools/SxBrushTool.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolCallbacks.h"
#include "strokes/brush/SxBrush.h"
#include "strokes/dabs/SxBrushDabs.h"

#include <cmath>

SxBrushStrokeTool::SxBrushStrokeTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                      const juce::Image& down, bool erase)
    : SxOnePointerTool (name, normal, over, down), eraseMode (erase)
{
    rebuildBrush();
}

SxBrushStrokeTool::~SxBrushStrokeTool() = default;

void SxBrushStrokeTool::rebuildBrush()
{
    // The diameter is truncated to whole pixels; the brush is always new.
    brush = std::make_unique<SxBrush> ((int) diameter, softness, opacity);
    brush->rebuildStamp();
}

void SxBrushStrokeTool::setOpacity (float newOpacity)
{
    opacity = newOpacity;
    // The brush must be rebuilt before prepareTool, which may draw the cursor from its stamp.
    rebuildBrush();
    if (isSelected() && canvas != nullptr)
        prepareTool();
}

void SxBrushStrokeTool::setDiameter (float newDiameter)
{
    diameter = newDiameter;
    rebuildBrush();
    if (isSelected() && canvas != nullptr)
        prepareTool();
}

void SxBrushStrokeTool::setSoftness (float newSoftness)
{
    softness = newSoftness;
    rebuildBrush();
    if (isSelected() && canvas != nullptr)
        prepareTool();
}

void SxBrushStrokeTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // Called on deselection too; the subclasses check isSelected themselves and then do nothing.
    prepareTool();
}

float SxBrushStrokeTool::getZoomFactor() const
{
    return canvas != nullptr ? canvas->getZoom() : 1.0f;
}

SxFloatPoint SxBrushStrokeTool::mapPosition (int x, int y) const
{
    auto p = toDocument (SxFloatPoint ((float) x, (float) y));
    // The client may move the point, so dabs and lastPoint use its position rather than the raw
    // pointer's.
    if (auto* client = getClient())
        p = client->mapPoint (p);
    return p;
}

float SxBrushStrokeTool::getStampWidth() const
{
    // Asks for the stamp at scale 1, not at the zoom, so spacing and dab areas stay in document
    // units however far the view is zoomed.
    auto* stamp = brush != nullptr ? brush->getStamp (1.0f) : nullptr;
    return stamp != nullptr ? (float) stamp->width : 0.0f;
}

float SxBrushStrokeTool::getDabSpacing() const
{
    const float width = getStampWidth();
    // Without a client the step is a fifth of the stamp: a stamp 50 wide gives a dab every 10.
    const float spacing = getClient() != nullptr ? getClient()->getDabSpacing (width) : width / 5.0f;
    // A spacing of 0 or less (or none at all) would never move along the drag.
    return spacing > 0.0f && std::isfinite (spacing) ? spacing : 1.0f;
}

SxFloatRect SxBrushStrokeTool::dabRect (SxFloatPoint p) const
{
    // Half the stamp in whole pixels plus the margin: a width of 41 with a margin of 3 gives 23 to
    // each side of the point.
    const float h = (float) ((int) getStampWidth() / 2 + dabMargin());
    return SxFloatRect (p.x - h, p.y - h, p.x + h, p.y + h);
}

void SxBrushStrokeTool::render (const SxFloatRect& rect)
{
    if (renderHost != nullptr)
        renderHost->renderRect (rect, false);
}

void SxBrushStrokeTool::pressAt (int x, int y)
{
    // Set before the checks, so a drag can still paint if a client or target turns up during the
    // gesture.
    strokeActive = true;
    strokeMoved = false;
    if (getClient() == nullptr || ! hasTarget())
        return;

    const auto p = mapPosition (x, y);
    lastPoint = p;
    render (paintDab (p));
}

void SxBrushStrokeTool::dragTo (int x, int y)
{
    if (! strokeActive || getClient() == nullptr || ! hasTarget())
        return;

    const auto c = mapPosition (x, y);
    const float dx = c.x - lastPoint.x, dy = c.y - lastPoint.y;
    const float distance = std::sqrt (dx * dx + dy * dy);
    const float spacing = getDabSpacing();
    // Written as a negation so that a distance that is not a number also returns here. lastPoint
    // is left alone, which is what lets short moves add up.
    if (! (distance >= spacing))
        return; // too short: the distance adds up over later events

    SxFloatRect dirty = dabRect (c);
    const float ux = dx / distance, uy = dy / distance;
    const int n = (int) (distance / spacing);
    if (n < 1)
        dirty.unionWith (paintDab (c));
    // With spacing 10 and a distance of 25, dabs land at 10 and 20, and the next event measures
    // from 25.
    for (int i = 1; i <= n; ++i)
        dirty.unionWith (paintDab (SxFloatPoint (lastPoint.x + ux * spacing * (float) i,
                                                 lastPoint.y + uy * spacing * (float) i)));

    lastPoint = c; // what lies beyond the last dab is dropped
    strokeMoved = true;
    render (dirty);
}

void SxBrushStrokeTool::releaseAt (int x, int y)
{
    // The old state is kept because the flag is cleared first: a release without an active stroke
    // must neither paint nor report an end.
    const bool wasActive = strokeActive;
    strokeActive = false;
    if (! wasActive || getClient() == nullptr || ! hasTarget())
        return;

    // When no drag was long enough to paint, the release adds a dab at its own position.
    if (! strokeMoved)
        render (paintDab (mapPosition (x, y)));
    strokeEnded();
}

// These three handlers go through the virtual pressAt, dragTo and releaseAt, so a subclass that
// overrides those changes the gesture without touching the event code.
void SxBrushStrokeTool::onePointerDown (const juce::MouseEvent& e) { pressAt (e.getPosition().x, e.getPosition().y); }

void SxBrushStrokeTool::onePointerDrag (const juce::MouseEvent& e) { dragTo (e.getPosition().x, e.getPosition().y); }

void SxBrushStrokeTool::onePointerUp (const juce::MouseEvent& e) { releaseAt (e.getPosition().x, e.getPosition().y); }

void SxBrushStrokeTool::otherPointerDown()
{
    // No dab is painted here; with strokeMoved cleared, a release without a long enough drag still
    // paints one.
    strokeActive = true;
    strokeMoved = false;
}

void SxBrushStrokeTool::otherPointerUp() { strokeActive = false; }

//==============================================================================
SxBrushTool::SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down, bool erase)
    : SxBrushStrokeTool (name, normal, over, down, erase)
{
}

SxBrushTool::~SxBrushTool() = default;

bool SxBrushTool::hasTarget() const
{
    return callback != nullptr && callback->getMaskImage() != nullptr;
}

SxFloatRect SxBrushTool::paintDab (SxFloatPoint p)
{
    if (auto* mask = callback != nullptr ? callback->getMaskImage() : nullptr)
    {
        // Erasing works at 0.35 of the opacity, so full opacity erases at 0.35. Painting scales it
        // to a byte, cut to a whole number: 0.5 gives 127. The opacity must lie between 0 and 1
        // for that byte to hold it.
        if (eraseMode)
            eraseBrushDab (*mask, nullptr, p, *brush, opacity * 0.35f);
        else
            paintBrushDab (*mask, nullptr, p, (uint8_t) (int) (opacity * 255.0f), *brush);
    }
    // The area is returned even when there was no mask to paint, so callers can join it to theirs
    // unchecked.
    return dabRect (p);
}

void SxBrushTool::strokeEnded()
{
    if (callback != nullptr)
        callback->brushStrokeFinished (this);
}

void SxBrushTool::setDiameter (float newDiameter)
{
    // Read before the base call overwrites it; the repaint below must cover the larger of the two
    // outlines or part of the old one would stay on screen.
    const float oldDiameter = diameter;
    SxBrushStrokeTool::setDiameter (newDiameter);

    if (cursorKnown() && canvas != nullptr)
    {
        // Going from 40 to 60 at zoom 2 gives (30 + 1) x 2 = 62 to each side of the cursor.
        const float b = (std::max (oldDiameter, newDiameter) * 0.5f + 1.0f) * getZoomFactor();
        canvas->getCanvasComponent().repaint ((int) (cursorPosition.x - b), (int) (cursorPosition.y - b),
                                              (int) (2.0f * b), (int) (2.0f * b));
    }
}

void SxBrushTool::prepareTool()
{
    if (! isSelected() || canvas == nullptr)
        return;

    cursorImage.reset();

    const float zoom = getZoomFactor();
    // The outline is drawn at twice its size on screen, and softness shrinks it by up to 15
    // percent. Diameter 50 with softness 1 gives 42.5, cut to 42, so d is 84; at zoom 2 the
    // picture is 168 wide and paintOverlay shows it 84 wide.
    const float d = 2.0f * (float) (int) (diameter * (1.0f - std::min (std::max (softness * 0.15f, 0.0f), 0.15f)));
    // Keeps the picture at least one pixel wide, as an image needs, and limits its memory at high
    // zoom.
    const int side = std::clamp ((int) (d * zoom), 1, 4096);

    juce::Image picture (juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g (picture);
        // The inset of 3 leaves room for half of the 4 pixel line, which would otherwise be
        // clipped at the picture's edge.
        const float size = d * zoom - 6.0f;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 100));
        g.drawEllipse (3.0f, 3.0f, size, size, 4.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (3.0f, 3.0f, size, size, 2.0f);
    }

    cursorPicture = picture;
    cursorImage = std::make_unique<SxImageRgbaBytes> (picture);
    // The system cursor is hidden because paintOverlay draws the outline itself.
    canvas->getCanvasComponent().setMouseCursor (juce::MouseCursor::NoCursor);
}

void SxBrushTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    auto* document = getDocument();
    auto* mask = callback != nullptr ? callback->getMaskImage() : nullptr;
    if (strokeActive && mask != nullptr && document != nullptr && mask->width > 0 && mask->height > 0)
    {
        // The mask's bytes become the alpha of a plain red image, so unpainted places stay clear.
        // The image is built again on each repaint during a stroke.
        juce::Image red (juce::Image::ARGB, mask->width, mask->height, true);
        {
            // The inner block releases the pixel access before the image is drawn.
            juce::Image::BitmapData bits (red, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < mask->height; ++y)
                for (int x = 0; x < mask->width; ++x)
                    bits.setPixelColour (x, y, juce::Colour ((juce::uint8) 255, (juce::uint8) 0, (juce::uint8) 0,
                                                             mask->data[(size_t) y * (size_t) mask->width + (size_t) x]));
        }
        // Mapping both corners makes the red image follow the view's zoom and scroll.
        const auto topLeft = document->imageToView ({ 0.0f, 0.0f });
        const auto bottomRight = document->imageToView ({ (float) mask->width, (float) mask->height });
        g.drawImage (red, juce::Rectangle<float> (topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
    }

    if (cursorKnown() && cursorPicture.isValid())
    {
        const int w = cursorPicture.getWidth();
        // Half the picture's size, starting a quarter of its width left of and above the pointer,
        // which puts the outline's centre on it.
        g.drawImage (cursorPicture, (int) (cursorPosition.x - (float) w / 4.0f), (int) (cursorPosition.y - (float) w / 4.0f),
                     w / 2, w / 2, 0, 0, w, cursorPicture.getHeight());
    }
}

juce::Rectangle<float> SxBrushTool::cursorSquare (SxFloatPoint at) const
{
    // The outline reaches a quarter of the picture's width from the pointer; one pixel is added
    // for rounding. The square runs on further to the right and below than the outline does.
    const float k = (float) cursorPicture.getWidth() * 0.25f + 1.0f;
    return { at.x - k, at.y - k, 3.0f * k, 3.0f * k };
}

void SxBrushTool::moveCursorTo (SxFloatPoint viewPosition)
{
    auto area = cursorSquare (viewPosition);
    // The old square must be joined in before cursorPosition changes, or the outline would be left
    // behind at its former place.
    if (cursorKnown())
        area = area.getUnion (cursorSquare (cursorPosition));
    cursorPosition = viewPosition;
    if (canvas != nullptr)
        canvas->getCanvasComponent().repaint ((int) area.getX(), (int) area.getY(), (int) area.getWidth() + 1,
                                              (int) area.getHeight() + 1);
}

void SxBrushTool::dragTo (int x, int y)
{
    // Moves the outline first, because the base call returns early for short moves and when there
    // is no target.
    moveCursorTo (SxFloatPoint ((float) x, (float) y));
    SxBrushStrokeTool::dragTo (x, y);
}

void SxBrushTool::mouseMove (const juce::MouseEvent& e)
{
    if (canvas != nullptr)
        moveCursorTo (SxFloatPoint ((float) e.getPosition().x, (float) e.getPosition().y));
}

void SxBrushTool::mouseEnter (const juce::MouseEvent&)
{
    if (canvas != nullptr)
        canvas->getCanvasComponent().setMouseCursor (juce::MouseCursor::NoCursor);
}

void SxBrushTool::mouseExit (const juce::MouseEvent&)
{
    if (canvas == nullptr)
    {
        cursorPosition = { -1000.0f, -1000.0f };
        return;
    }

    if (cursorKnown())
    {
        // Needs the old position, so the repaint comes before the cursor is parked far outside the
        // view.
        const auto area = cursorSquare (cursorPosition);
        canvas->getCanvasComponent().repaint ((int) area.getX(), (int) area.getY(), (int) area.getWidth() + 1,
                                              (int) area.getHeight() + 1);
    }
    cursorPosition = { -1000.0f, -1000.0f };
    canvas->getCanvasComponent().setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
SxColorBrushTool::SxColorBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                    const juce::Image& down, bool erase)
    : SxBrushStrokeTool (name, normal, over, down, erase)
{
}

bool SxColorBrushTool::hasTarget() const
{
    return callback != nullptr && callback->getColorImage() != nullptr;
}

SxFloatRect SxColorBrushTool::paintDab (SxFloatPoint p)
{
    if (auto* picture = callback != nullptr ? callback->getColorImage() : nullptr)
    {
        // Unlike in the mask tool, the tool's opacity is not passed along; the brush received it
        // when it was made.
        if (eraseMode)
            eraseBrushDab (*picture, nullptr, p, *brush);
        else
            paintBrushDab (*picture, nullptr, p, paintColor, *brush, 1.0f);
    }
    return dabRect (p);
}

void SxColorBrushTool::prepareTool()
{
    if (! isSelected() || canvas == nullptr)
        return;

    // Here the stamp is taken at the current zoom, so the cursor matches the dab's size on screen.
    // Without a usable stamp the cursor stays as it was.
    auto* stamp = brush->getStamp (getZoomFactor());
    if (stamp == nullptr || stamp->width <= 0 || stamp->height <= 0)
        return;

    juce::Image picture (juce::Image::ARGB, stamp->width, stamp->height, true);
    {
        juce::Image::BitmapData bits (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < stamp->height; ++y)
            for (int x = 0; x < stamp->width; ++x)
            {
                const auto v = stamp->data[(size_t) y * (size_t) stamp->width + (size_t) x];
                // The stamp's value is the cursor's alpha; values up to 25 are drawn in a darker
                // grey, which sets the faint rim apart from the white body.
                const juce::uint8 grey = v > 25 ? 255 : 150;
                bits.setPixelColour (x, y, juce::Colour (grey, grey, grey, v));
            }
    }

    // The hot spot is the middle of the stamp, since dabs are placed around the pointer's point.
    canvas->getCanvasComponent().setMouseCursor (
        juce::MouseCursor (picture, (int) ((float) picture.getWidth() * 0.5f), (int) ((float) picture.getHeight() * 0.5f)));
}

void SxColorBrushTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    auto* document = getDocument();
    auto* picture = callback != nullptr ? callback->getColorImage() : nullptr;
    if (! strokeActive || picture == nullptr || document == nullptr)
        return;

    juce::Image image;
    // The whole picture is converted on each repaint during a stroke, so the overlay shows the
    // dabs painted so far.
    picture->toJuceImage (image);
    const auto topLeft = document->imageToView ({ 0.0f, 0.0f });
    const auto bottomRight = document->imageToView ({ (float) picture->width, (float) picture->height });
    g.drawImage (image, juce::Rectangle<float> (topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}
