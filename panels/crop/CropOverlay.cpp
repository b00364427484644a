/*
 * Shows a picture with a crop rectangle over it and turns mouse drags into changes of that
 * rectangle. A subclass's layoutImage fills pictureRect, cropRect and displayPicture, which
 * ensureLayout triggers; until then the overlay is not usable and ignores presses. mouseDown
 * chooses a handle, and dragTo then moves cropRect, passing corner drags through the subclass's
 * constrainToAspect, and repaints just the areas that changed. Outside callers exchange the
 * rectangle as fractions of the picture, while painting and dragging work on component pixels.
 */
#include "panels/crop/CropOverlay.h"

#include "widgets/SxActivityContainer.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>

namespace
{
// One NaN or infinity would spread from a set rectangle into the drawing and into the fractions
// read back, so setCropRectNormalized drops the whole rectangle when this is false.
bool isFiniteRect (const SxFloatRect& r)
{
    return std::isfinite (r.left) && std::isfinite (r.top) && std::isfinite (r.right) && std::isfinite (r.bottom);
}

// Rounds outward and adds one because the right and bottom edges are inclusive: 2.3 to 5.1 gives
// left 2 and width 6 - 2 + 1 = 5, which covers pixels 2 to 6.
juce::Rectangle<int> spanRectangle (float x0, float y0, float x1, float y1)
{
    const int left = (int) std::floor (x0), top = (int) std::floor (y0);
    return { left, top, (int) std::ceil (x1) - left + 1, (int) std::ceil (y1) - top + 1 };
}
} // namespace

CropOverlay::CropOverlay()
    : SxComponent (juce::String())
{
    // paint leaves the margins around the picture untouched, so whatever lies behind must be drawn
    // first.
    setOpaque (false);
}

// With inclusive edges, 10 to 19 is 10 pixels wide. A fraction is dropped, so 10 to 19.7 is 10
// wide too.
int CropOverlay::wholeWidth (const SxFloatRect& r)
{
    return sxTruncToInt (r.right - r.left + 1.0f);
}

int CropOverlay::wholeHeight (const SxFloatRect& r)
{
    return sxTruncToInt (r.bottom - r.top + 1.0f);
}

SxFloatRect CropOverlay::layoutPicture (int W, int H, int cw, int ch)
{
    // Keeps the divisions by W and H below valid and avoids fitting into an empty component.
    if (W < 1 || H < 1 || cw < 1 || ch < 1)
        return {};

    const float s = std::min ((float) cw / (float) W, (float) ch / (float) H);
    const float aspect = (float) W / (float) H;
    // The margins follow the picture's proportions: a 400 x 200 picture has aspect 2, so mx is 10
    // and my is 5.
    const float mx = aspect >= 1.0f ? 10.0f : aspect * 10.0f;
    const float my = aspect >= 1.0f ? 10.0f / aspect : 10.0f;

    SxFloatRect fitted (0.0f, 0.0f, (float) (W - 1), (float) (H - 1));
    fitted.fitCentred (SxFloatRect (0.0f, 0.0f, (float) (sxTruncToInt ((float) W * s) - 1),
                                    (float) (sxTruncToInt ((float) H * s) - 1)));

    // The margins come off here and again when r is built. If a 400 x 200 picture in a 300 x 300
    // component is fitted to 300 x 150, shrunk is 280 x 140 and r becomes 20, 85, 279, 214, which
    // is 260 x 130.
    const SxFloatRect shrunk (fitted.left + mx, fitted.top + my, fitted.right - mx, fitted.bottom - my);
    int w = wholeWidth (shrunk), h = wholeHeight (shrunk);

    SxFloatRect r;
    r.left = (float) ((cw - w) / 2) + mx;
    r.top = (float) ((ch - h) / 2) + my;
    r.right = r.left + (float) w - 1.0f - 2.0f * mx;
    r.bottom = r.top + (float) h - 1.0f - 2.0f * my;

    // A small fit ends up with crossed edges: with mx 10 and w 20, right is left + 20 - 1 - 20,
    // one less than left. A fitted width of 40 then gives trunc (40 * 0.85) = 34 pixels, centred
    // without margins.
    if (r.right < r.left || r.bottom < r.top)
    {
        w = sxTruncToInt ((float) wholeWidth (fitted) * 0.85f);
        h = sxTruncToInt ((float) wholeHeight (fitted) * 0.85f);
        r.left = (float) ((cw - w) / 2);
        r.top = (float) ((ch - h) / 2);
        r.right = r.left + (float) w - 1.0f;
        r.bottom = r.top + (float) h - 1.0f;
    }

    return r;
}

// Children added later lie above earlier ones, so the background goes in first and the title after
// its bar. A panel calls this before adding its own controls. The children are made with new and
// no pointer is returned, so the panel must delete them.
void CropOverlay::addPanelFrame (SxComponent& panel)
{
    auto* background = new ColorComponent();
    background->colour = juce::Colour (32, 32, 32);
    background->setOpaque (true);
    panel.addAndMakeVisible (background);
    background->setBounds ("0, 0, left + parent.width, top+parent.height");

    auto* titleBar = new SxColorComponent();
    titleBar->setColour (SxPixel (255, 72, 72, 72));
    panel.addAndMakeVisible (titleBar);
    titleBar->setBounds ("0, 0, left + parent.width, top + 26");

    auto* title = new juce::Label ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    panel.addAndMakeVisible (title);
    sxSetBounds (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}

bool CropOverlay::isUsable() const
{
    // Two pixels is the least that works, because the fraction conversions divide by the shown
    // width and height minus one.
    const auto source = getSourceSize();
    return source.x >= 2 && source.y >= 2 && ! pictureRect.isEmpty() && wholeWidth (pictureRect) >= 2
        && wholeHeight (pictureRect) >= 2;
}

void CropOverlay::ensureLayout()
{
    // Does nothing once pictureRect is set, so calling it again neither resets the user's
    // rectangle nor follows a later change of size.
    if (pictureRect.isEmpty() && getWidth() > 0 && getHeight() > 0)
        layoutImage();
}

void CropOverlay::setCropRectNormalized (const SxFloatRect& f)
{
    // Must come before the isUsable test, which fails while pictureRect is empty; the rectangle
    // would otherwise be ignored.
    ensureLayout();

    if (! isUsable() || ! isFiniteRect (f))
        return;

    // One less than the width, so that fraction 1 lands on the last pixel: for a picture at 20 to
    // 279, pw is 259, 0 gives 20 and 1 gives 279.
    const float pw = (float) (wholeWidth (pictureRect) - 1);
    const float ph = (float) (wholeHeight (pictureRect) - 1);

    // The right and bottom fractions count back from the picture's right and
    // bottom edges, as getCropRectNormalized reads them, so that a rectangle
    // read and set again stays where it was even when the picture's edges
    // fall between pixels.
    cropRect = SxFloatRect (pictureRect.left + f.left * pw, pictureRect.top + f.top * ph,
                            pictureRect.right - (1.0f - f.right) * pw, pictureRect.bottom - (1.0f - f.bottom) * ph);

    // Truncates each edge separately: fraction 0.5 in that picture gives 149.5, stored as 149.
    if (wholePixelCrop)
        cropRect = SxFloatRect ((float) sxTruncToInt (cropRect.left), (float) sxTruncToInt (cropRect.top),
                                (float) sxTruncToInt (cropRect.right), (float) sxTruncToInt (cropRect.bottom));

    repaint();
}

SxFloatRect CropOverlay::getCropRectNormalized() const
{
    // Reports the whole picture and avoids dividing by zero when the picture is shown one pixel
    // wide or high.
    if (! isUsable())
        return { 0.0f, 0.0f, 1.0f, 1.0f };

    const float pw = (float) (wholeWidth (pictureRect) - 1);
    const float ph = (float) (wholeHeight (pictureRect) - 1);

    return { (cropRect.left - pictureRect.left) / pw, (cropRect.top - pictureRect.top) / ph,
             1.0f - (pictureRect.right - cropRect.right) / pw, 1.0f - (pictureRect.bottom - cropRect.bottom) / ph };
}

//==============================================================================
void CropOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Forgets the handle of the previous drag, so a press that hits nothing cannot continue it.
    dragHandle = noHandle;

    if (! isUsable())
        return;

    lastPointer = e.position;

    // Uses the whole-pixel size, so a fractional rest is left out: 10.5 to 20.2 counts as 10
    // pixels and puts the right corners at 19.5.
    const float right = cropRect.left + (float) wholeWidth (cropRect) - 1.0f;
    const float bottom = cropRect.top + (float) wholeHeight (cropRect) - 1.0f;
    const juce::Point<float> corners[4] = { { cropRect.left, cropRect.top },
                                            { right, cropRect.top },
                                            { cropRect.left, bottom },
                                            { right, bottom } };

    // The first corner within reach wins, in the order of the Handle values, which matters when a
    // small rectangle has several corners close together.
    for (int i = 0; i < 4; ++i)
    {
        if (corners[i].getDistanceFrom (e.position) <= handleReach)
        {
            dragHandle = i + 1;
            break;
        }
    }

    // Tested after the corners, so a press inside the rectangle but near a corner resizes instead
    // of moving. A press that meets neither leaves noHandle, and mouseDrag then does nothing.
    if (dragHandle == noHandle && cropRect.contains ({ e.position.x, e.position.y }))
        dragHandle = moveHandle;

    repaint();
}

void CropOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle == noHandle || ! isUsable())
        return;

    dragTo (e.position);
}

// Expects a usable overlay, which mouseDrag checks, so that the limits passed to jlimit are in
// order.
void CropOverlay::dragTo (juce::Point<float> pointer)
{
    const float firstX = pictureRect.left, firstY = pictureRect.top;
    const float lastX = pictureRect.left + (float) wholeWidth (pictureRect) - 1.0f;
    const float lastY = pictureRect.top + (float) wholeHeight (pictureRect) - 1.0f;
    auto clampX = [=] (float v) { return juce::jlimit (firstX, lastX, v); };
    auto clampY = [=] (float v) { return juce::jlimit (firstY, lastY, v); };

    // A pointer outside the picture counts as being on its nearest edge.
    const float px = clampX (pointer.x), py = clampY (pointer.y);
    float x = px, y = py;
    const auto before = cropRect;
    auto& c = cropRect;

    switch (dragHandle)
    {
        case topLeft:
        {
            // The minimum side is applied first and the picture's limits last, so the picture's
            // edge wins when both cannot be met.
            x = clampX (std::min (x, c.right - handleReach));
            y = clampY (std::min (y, c.bottom - handleReach));
            // The size is measured from the opposite corner, which stays fixed while the
            // constraint changes a side. With right and bottom at 200, x 100 and y 140, the size
            // is 100 x 60; a constraint that makes it 100 x 50 puts left at 100 and top at 150.
            const auto size = constrainToAspect ({ c.right - x, c.bottom - y });
            c.left = c.right - size.x;
            c.top = c.bottom - size.y;
            break;
        }
        case topRight:
        {
            x = clampX (std::max (x, c.left + handleReach));
            y = clampY (std::min (y, c.bottom - handleReach));
            const auto size = constrainToAspect ({ x - c.left, c.bottom - y });
            c.right = c.left + size.x;
            c.top = c.bottom - size.y;
            break;
        }
        case bottomLeft:
        {
            x = clampX (std::min (x, c.right - handleReach));
            y = clampY (std::max (y, c.top + handleReach));
            const auto size = constrainToAspect ({ c.right - x, y - c.top });
            c.left = c.right - size.x;
            c.bottom = c.top + size.y;
            break;
        }
        case bottomRight:
        {
            x = clampX (std::max (x, c.left + handleReach));
            y = clampY (std::max (y, c.top + handleReach));
            const auto size = constrainToAspect ({ x - c.left, y - c.top });
            c.right = c.left + size.x;
            c.bottom = c.top + size.y;
            break;
        }
        case moveHandle:
        {
            // The offset is old minus new, so it is subtracted from the edges: a pointer moving
            // right gives a negative dx.
            float dx = lastPointer.x - px, dy = lastPointer.y - py;

            // Shortens the step so the edge stops at the picture: left 25, firstX 20 and dx 8
            // would reach 17, so dx becomes 5.
            if (c.left - dx < firstX)
                dx = std::min (c.left - firstX, dx);
            // The same with the sign turned: right 275, lastX 279 and dx -10 gives dx -4.
            if (c.right - dx > lastX)
                dx = -std::min (lastX - c.right, -dx);
            if (c.top - dy < firstY)
                dy = std::min (c.top - firstY, dy);
            if (c.bottom - dy > lastY)
                dy = -std::min (lastY - c.bottom, -dy);

            // All edges shift by the same amounts, so a move keeps the size.
            c = SxFloatRect (c.left - dx, c.top - dy, c.right - dx, c.bottom - dy);
            break;
        }
        default:
            return;
    }

    // Stores the clamped position even if the rectangle was held back, so it follows at once when
    // the pointer turns round.
    lastPointer = { px, py };

    if (dragHandle == moveHandle)
        repaintMove (before, cropRect);
    else
        repaintCornerDrag (before, cropRect);
}

// Repaints two strips that cover the old and new positions of the moved edges, and relies on
// dragHandle still naming the dragged corner. If the top goes from 100 to 90, the horizontal strip
// runs from 45 to 145 with the margin of 45.
void CropOverlay::repaintCornerDrag (const SxFloatRect& a, const SxFloatRect& b)
{
    const float m = (float) repaintMargin;
    const bool topMoved = dragHandle == topLeft || dragHandle == topRight;
    const bool leftMoved = dragHandle == topLeft || dragHandle == bottomLeft;

    const float h0 = topMoved ? std::min (a.top, b.top) : std::min (a.bottom, b.bottom);
    const float h1 = topMoved ? std::max (a.top, b.top) : std::max (a.bottom, b.bottom);
    const float v0 = leftMoved ? std::min (a.left, b.left) : std::min (a.right, b.right);
    const float v1 = leftMoved ? std::max (a.left, b.left) : std::max (a.right, b.right);

    // Along the moved horizontal edge, from the fixed vertical edge to the
    // farther of the old and new moved one; likewise along the vertical edge.
    const float x0 = std::min (a.left, b.left) - m, x1 = std::max (a.right, b.right) + m;
    const float y0 = std::min (a.top, b.top) - m, y1 = std::max (a.bottom, b.bottom) + m;

    repaint (spanRectangle (x0, h0 - m, x1, h1 + m));
    repaint (spanRectangle (v0 - m, y0, v1 + m, y1));
}

// The picture itself does not move, so pixels well inside both the old and the new rectangle look
// the same and are cut out of the repainted area.
void CropOverlay::repaintMove (const SxFloatRect& a, const SxFloatRect& b)
{
    const float m = (float) repaintMargin;
    juce::RectangleList<int> area (spanRectangle (std::min (a.left, b.left) - m, std::min (a.top, b.top) - m,
                                                  std::max (a.right, b.right) + m, std::max (a.bottom, b.bottom) + m));

    const float il = std::max (a.left, b.left) + m, it = std::max (a.top, b.top) + m;
    const float ir = std::min (a.right, b.right) - m, ib = std::min (a.bottom, b.bottom) - m;

    // The container rounds outward, so one pixel is taken off again to keep needed pixels: 10.4 to
    // 50.6 becomes 10 to 51, then 11 to 50. When the margins leave no common inside, the whole
    // union is repainted.
    if (il < ir && it < ib)
        area.subtract (juce::Rectangle<float> (il, it, ir - il, ib - it).getSmallestIntegerContainer().reduced (1));

    for (auto& r : area)
        repaint (r);
}

//==============================================================================
void CropOverlay::paint (juce::Graphics& g)
{
    if (! displayPicture.isValid() || pictureRect.isEmpty())
        return;

    const juce::Rectangle<float> pictureArea (pictureRect.left, pictureRect.top, (float) wholeWidth (pictureRect),
                                              (float) wholeHeight (pictureRect));
    const int cw = wholeWidth (cropRect), ch = wholeHeight (cropRect);
    const juce::Rectangle<int> cropArea (sxTruncToInt (cropRect.left), sxTruncToInt (cropRect.top), cw, ch);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // The crop area is left to the second pass, which draws it over the veil.
        g.excludeClipRegion (cropArea);
        g.drawImage (displayPicture, pictureArea);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setColour (juce::Colour ((juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 160));
        g.fillRect (pictureArea);
        g.reduceClipRegion (cropArea);
        // Images are drawn with the current opacity, and the veil's colour has just set that to
        // 160 of 255.
        g.setOpacity (1.0f);
        g.drawImage (displayPicture, pictureArea);
    }

    // Here r and b lie one past the last pixel: left 10 with a width of 10 puts the right line at
    // 20.
    const float l = cropRect.left, t = cropRect.top, r = l + (float) cw, b = t + (float) ch;
    g.setOpacity (1.0f);
    g.setColour (juce::Colours::white);
    g.drawLine (l, t, r, t, 3.0f);
    g.drawLine (r, t, r, b, 3.0f);
    g.drawLine (r, b, l, b, 3.0f);
    g.drawLine (l, b, l, t, 3.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const std::pair<const char*, juce::Point<float>> handles[4] = { { "crop-circle-l.r", { l, t } },
                                                                    { "crop-circle-l.l", { r, t } },
                                                                    { "crop-circle-u.r", { l, b } },
                                                                    { "crop-circle-u.l", { r, b } } };

    for (auto& [name, corner] : handles)
    {
        const auto picture = SxWidgetImages::get (name);
        // A missing image only leaves its handle undrawn; picking a corner in mouseDown does not
        // depend on it.
        if (picture.isValid())
            g.drawImage (picture, juce::Rectangle<float> (corner.x - 10.0f, corner.y - 10.0f, 20.0f, 20.0f));
    }
}
