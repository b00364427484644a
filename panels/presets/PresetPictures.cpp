/*
 * Paints the browser's artwork with vector drawing code and keeps the results in one map. A public
 * function builds a key from its flags and hands a painter to cached, which runs it only when the
 * key is new. The key alone decides which image comes back, so a flag that changes the drawing
 * must also change the key. The map has no lock, so the functions have to be called from a single
 * thread.
 */
#include "panels/presets/PresetPictures.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>

namespace PresetPictures
{
namespace
{
using Painter = std::function<void (juce::Graphics&, float w, float h)>;

// Each picture is drawn once and kept under its key until the framework
// shuts down.
class PictureCache : private juce::DeletedAtShutdown
{
public:
    // The framework deletes this object at shutdown; without the clearing, the singleton pointer
    // would still refer to the deleted cache.
    ~PictureCache() override { clearSingletonInstance(); }

    // A juce::Image is a handle to shared pixels, so callers get the very pixels held here:
    // drawing into a returned picture would change it for later callers too.
    std::map<juce::String, juce::Image> pictures;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PictureCache)
};

// The size and the painter matter only on a miss. A second call with a known key returns the first
// picture even when it asks for other dimensions.
juce::Image cached (const juce::String& key, int width, int height, const Painter& paint)
{
    auto& pictures = PictureCache::getInstance()->pictures;

    auto found = pictures.find (key);
    if (found != pictures.end())
        return found->second;

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the Graphics before the image is stored and returned, so that
        // drawing finished by its destructor is already in the pixels.
        juce::Graphics g (image);
        paint (g, (float) width, (float) height);
    }
    pictures[key] = image;
    return image;
}

const juce::Colour turquoise (78, 191, 208);

void drawTile (juce::Graphics& g, float w, float h, bool last, bool pressed, juce::Colour face)
{
    // A 214 x 56 tile gets a 210 x 48 face at (2, 4), which leaves a transparent margin around it.
    auto area = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (2.0f, 4.0f);
    g.setColour (pressed ? face.brighter (0.25f) : face);
    g.fillRoundedRectangle (area, 6.0f);

    if (pressed)
    {
        g.setColour (turquoise);
        // removeFromBottom cuts the bar off the face's rectangle, which is not used again
        // afterwards. On a 214 x 56 tile the bar is 190 x 5, starting at (12, 47).
        g.fillRect (area.removeFromBottom (5.0f).reduced (10.0f, 0.0f));
    }

    if (! last)
    {
        // The separator lies on the right edge, half the tile's height and centred vertically; the
        // last tile has no neighbour to be separated from.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (w - 2.0f, h * 0.25f, 2.0f, h * 0.5f);
    }
}

// The chevron is defined around the origin, pointing right. Angles turn it clockwise because y
// grows downwards: 0 points right, half pi down, pi left and minus half pi up.
void drawArrow (juce::Graphics& g, juce::Rectangle<float> area, float angle, juce::Colour colour, float thickness)
{
    juce::Path chevron;
    chevron.startNewSubPath (-0.25f, -0.5f);
    chevron.lineTo (0.25f, 0.0f);
    chevron.lineTo (-0.25f, 0.5f);
    const auto size = juce::jmin (area.getWidth(), area.getHeight());
    // Scaling and turning must come before the move to the centre, as both work about the origin.
    // In a 60 x 60 area the tip of a right arrow lands at (45, 30).
    chevron.applyTransform (juce::AffineTransform::scale (size).rotated (angle).translated (area.getCentre()));
    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Starts at the bottom tip, runs up the left lobe to the notch at a quarter of the height, then
// down the mirrored right lobe. Some control points lie outside the area, but the curve itself
// stays inside.
juce::Path heartPath (juce::Rectangle<float> area)
{
    juce::Path p;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    p.startNewSubPath (x + w * 0.5f, y + h * 0.95f);
    p.cubicTo (x - w * 0.15f, y + h * 0.45f, x + w * 0.05f, y - h * 0.05f, x + w * 0.5f, y + h * 0.25f);
    p.cubicTo (x + w * 0.95f, y - h * 0.05f, x + w * 1.15f, y + h * 0.45f, x + w * 0.5f, y + h * 0.95f);
    p.closeSubPath();
    return p;
}

JUCE_IMPLEMENT_SINGLETON (PictureCache)
} // namespace

juce::Image tab (bool last, bool pressed, bool withCategories)
{
    // A pressed last tab without categories gets the key "tabLP". The leading word keeps these
    // keys apart from those of the other functions, which share the same map.
    const auto key = juce::String ("tab") + (last ? "L" : "N") + (pressed ? "P" : "") + (withCategories ? "C" : "");
    return cached (key, 214, 56, [=] (juce::Graphics& g, float w, float h)
                   { drawTile (g, w, h, last, pressed, withCategories ? juce::Colour (58, 58, 58) : juce::Colour (88, 88, 88)); });
}

juce::Image categoryTile (bool last, bool pressed)
{
    const auto key = juce::String ("category") + (last ? "L" : "N") + (pressed ? "P" : "");
    return cached (key, 178, 60, [=] (juce::Graphics& g, float w, float h)
                   { drawTile (g, w, h, last, pressed, juce::Colour (96, 96, 96)); });
}

juce::Image strip (bool withCategories)
{
    return cached (withCategories ? "stripC" : "strip", 214, 56, [=] (juce::Graphics& g, float w, float h)
                   {
                       // Both gradient points have x = 0, so the colour changes only from top to
                       // bottom: from grey 96 down to 77 without categories, and from 70 up to 77
                       // with them.
                       g.setGradientFill (juce::ColourGradient (juce::Colour (withCategories ? 70 : 96, withCategories ? 70 : 96, withCategories ? 70 : 96), 0.0f, 0.0f,
                                                                juce::Colour (77, 77, 77), 0.0f, h, false));
                       g.fillAll();
                       g.setColour (juce::Colours::black.withAlpha (0.4f));
                       g.fillRect (0.0f, h - 2.0f, w, 2.0f);
                   });
}

juce::Image scrollArrow (bool right, bool pressed)
{
    const auto key = juce::String ("arrow") + (right ? "R" : "L") + (pressed ? "P" : "");
    return cached (key, 60, 60, [=] (juce::Graphics& g, float w, float h)
                   {
                       drawArrow (g, { 0.0f, 0.0f, w, h }, right ? 0.0f : juce::MathConstants<float>::pi,
                                  pressed ? turquoise : juce::Colour (200, 200, 200), 6.0f);
                   });
}

juce::Image button (Button which, bool pressed)
{
    // The enum's number stands in the key, so a pressed remove button is "button1P". The cache
    // lives only as long as the program, so renumbering the enum does no harm.
    const auto key = juce::String ("button") + juce::String ((int) which) + (pressed ? "P" : "");
    return cached (key, 88, 88, [=] (juce::Graphics& g, float w, float h)
                   {
                       const auto disc = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (10.0f);
                       g.setColour (pressed ? turquoise.darker (0.3f) : juce::Colour (60, 60, 60));
                       g.fillEllipse (disc);
                       g.setColour (pressed ? juce::Colours::white : juce::Colour (215, 215, 215));
                       g.drawEllipse (disc, 3.0f);
                       const auto c = disc.getCentre();
                       // Half the length of a symbol's bars: the disc is 68 wide, which gives
                       // about 15, so the plus and minus are about 30 long.
                       const auto r = disc.getWidth() * 0.22f;

                       if (which == Button::add)
                       {
                           g.fillRect (c.x - r, c.y - 3.0f, 2.0f * r, 6.0f);
                           g.fillRect (c.x - 3.0f, c.y - r, 6.0f, 2.0f * r);
                       }
                       else if (which == Button::remove)
                       {
                           g.fillRect (c.x - r, c.y - 3.0f, 2.0f * r, 6.0f);
                       }
                       else
                       {
                           // The remaining case, randomize: a square outline about 30 wide with
                           // three 7-pixel dots on its diagonal. The dot positions are fractions
                           // of r, so the outer two sit about 7.5 pixels from the centre on each
                           // axis.
                           const auto dice = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c);
                           g.drawRoundedRectangle (dice, 4.0f, 4.0f);
                           for (auto p : { juce::Point<float> (-0.5f, -0.5f), { 0.5f, 0.5f }, { 0.0f, 0.0f } })
                               g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (c + p * r));
                       }
                   });
}

juce::Image hideArrow (bool withCategories)
{
    return cached (withCategories ? "hideC" : "hide", 82, 60, [=] (juce::Graphics& g, float w, float h)
                   {
                       g.setColour (juce::Colour (withCategories ? 65 : 77, withCategories ? 65 : 77, withCategories ? 65 : 77));
                       g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
                       // The area is shortened to 54 of the 60 pixels, which moves the chevron's
                       // centre up from 30 to 27 and, as the smaller side sets the size, shrinks
                       // it a little.
                       drawArrow (g, { 0.0f, 0.0f, w, h * 0.9f }, juce::MathConstants<float>::halfPi, juce::Colour (200, 200, 200), 5.0f);
                   });
}

juce::Image showArrow()
{
    return cached ("show", 82, 60, [] (juce::Graphics& g, float w, float h)
                   {
                       g.setColour (juce::Colour (77, 77, 77).withAlpha (0.9f));
                       g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
                       // Here the area is taller than the picture, 66 pixels, so the centre moves
                       // down to 33 and the chevron grows.
                       drawArrow (g, { 0.0f, 0.0f, w, h * 1.1f }, -juce::MathConstants<float>::halfPi, juce::Colour (220, 220, 220), 5.0f);
                   });
}

juce::Image tileShadow()
{
    return cached ("shadow", 220, 220, [] (juce::Graphics& g, float w, float h)
                   {
                       // Twelve faint layers, each one pixel further in, add up to a soft edge:
                       // the rim has one layer at 5 percent black, the middle all twelve, about 46
                       // percent (1 - 0.95^12).
                       for (int i = 0; i < 12; ++i)
                       {
                           g.setColour (juce::Colours::black.withAlpha (0.05f));
                           g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced ((float) i), 10.0f);
                       }
                   });
}

juce::Image deleteIcon()
{
    return cached ("delete", 46, 46, [] (juce::Graphics& g, float w, float h)
                   {
                       const auto disc = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (2.0f);
                       g.setColour (juce::Colour (110, 110, 110));
                       g.fillEllipse (disc);
                       g.setColour (juce::Colours::white);
                       g.drawEllipse (disc, 2.0f);
                       const auto c = disc.getCentre();
                       const auto r = disc.getWidth() * 0.22f;
                       g.drawLine (c.x - r, c.y - r, c.x + r, c.y + r, 5.0f);
                       g.drawLine (c.x - r, c.y + r, c.x + r, c.y - r, 5.0f);
                   });
}

juce::Image heart (bool filled)
{
    return cached (filled ? "heartFilled" : "heartOutline", 46, 46, [=] (juce::Graphics& g, float w, float h)
                   {
                       // The inset of 5 pixels leaves room for the outline, half of whose width
                       // falls outside the path.
                       const auto path = heartPath (juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (5.0f));
                       if (filled)
                       {
                           g.setColour (juce::Colour (222, 38, 48));
                           g.fillPath (path);
                       }
                       // Stroked after the fill, so that the white line lies on top of the red.
                       g.setColour (juce::Colours::white);
                       g.strokePath (path, juce::PathStrokeType (filled ? 2.0f : 3.5f));
                   });
}

juce::Image layerBadge()
{
    return cached ("badge", 46, 46, [] (juce::Graphics& g, float w, float h)
                   {
                       const juce::Colour blue (40, 120, 230);
                       g.setColour (blue.darker (0.3f));
                       g.fillRect (4.0f, 4.0f, w * 0.6f, h * 0.6f);
                       g.setColour (juce::Colours::white);
                       g.drawRect (4.0f, 4.0f, w * 0.6f, h * 0.6f, 2.0f);
                       // The second square is painted over the first, whose lower right part it
                       // covers: they span about 4 to 32 and 15 to 43 pixels on both axes.
                       g.setColour (blue);
                       g.fillRect (w * 0.33f, h * 0.33f, w * 0.6f, h * 0.6f);
                       g.setColour (juce::Colours::white);
                       g.drawRect (w * 0.33f, h * 0.33f, w * 0.6f, h * 0.6f, 2.0f);
                   });
}
} // namespace PresetPictures
