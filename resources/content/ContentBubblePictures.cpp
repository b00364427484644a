/*
 * Paints the text editor's pictures in code instead of loading them. makeBubbleEditorPicture
 * creates a cleared image, opens a Graphics on it and passes both the name's variant and the
 * canvas to one draw function, chosen by exact name or by prefix. The draw functions build on
 * shared helpers for button faces, shadowed glyphs, soft shadows and grain, and they keep no state
 * between calls. Order matters throughout, because later fills cover earlier ones and grain
 * changes only what is already painted. isBubbleEditorPicture is the separate test of whether a
 * name belongs to the table.
 */
#include "resources/content/ContentBubblePictures.h"

#include "resources/EmbeddedNames.h"
#include "resources/content/ContentNoise.h"

#include <cmath>

namespace lumetra::content
{
namespace
{
// The interface's colours: charcoal faces lit from above, light-grey glyphs,
// the blue accent.
const juce::Colour faceTop (0xff3a3a3c), faceBottom (0xff262628), faceBorder (0xff141416);
// Colours are written alpha first, so the leading ff makes each of them opaque; softer uses go
// through withAlpha.
const juce::Colour glyphGrey (0xffd0d0d0), accent (0xff4aa3ff), accentFace (0xff3d8fe0), accentFaceBottom (0xff2466b0);

constexpr float pi = juce::MathConstants<float>::pi;

// A rounded button face; pressed faces are darker and shaded at the top.
void drawFace (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool pressed,
               juce::Colour top = faceTop, juce::Colour bottom = faceBottom)
{
    // The colours must be darkened before the gradient below is built from them. darker (0.3f)
    // divides each channel by 1.3, so the default top's red of 58 becomes 44.
    if (pressed)
    {
        top = top.darker (0.3f);
        bottom = bottom.darker (0.3f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);

    if (pressed)
    {
        juce::Path face;
        face.addRoundedRectangle (r, corner);
        // The saved state ends with this block, so the clip is gone again before the border is
        // drawn.
        juce::Graphics::ScopedSaveState state (g);
        // The shade is filled as a plain rectangle; without this clip it would darken the corners
        // outside the rounded face.
        g.reduceClipRegion (face);
        // The shade reaches full transparency 30% of the way down, and below that the rectangle
        // changes nothing.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, r.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, r.getY() + r.getHeight() * 0.3f,
                                                 false));
        g.fillRect (r);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        // The highlight stops one corner radius short of each side, where the top edge starts to
        // curve away.
        g.drawLine (r.getX() + corner, r.getY() + 1.5f, r.getRight() - corner, r.getY() + 1.5f, 1.0f);
    }

    g.setColour (faceBorder);
    // A one-pixel line is centred on its path, so the half-pixel inset keeps it within r.
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
}

// Fills a path in the glyph colour over a one-pixel dark shadow below it.
void fillGlyph (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float shadowOffset = 1.0f)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (path, juce::AffineTransform::translation (0.0f, shadowOffset));
    g.setColour (colour);
    g.fillPath (path);
}

// Turns a centre line into a closed outline, so that fillGlyph can fill it and its shadow like any
// other shape. The rounded ends reach half the thickness beyond the line's end points, which
// callers must leave room for.
juce::Path strokeOf (const juce::Path& centreLine, float thickness)
{
    juce::Path out;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (out, centreLine);
    return out;
}

// A soft shadow: the shape filled a few times, growing and fading.
void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float spread, float alpha)
{
    // Four copies are laid over each other from the widest to the narrowest, each with a quarter
    // of the alpha, so the overlap is darkest in the middle. With alpha 0.6 each copy has 0.15,
    // and the centre builds up to 1 - 0.85^4, about 0.48.
    for (int i = 4; i >= 1; --i)
    {
        const float grow = spread * (float) i / 4.0f;
        const auto b = shape.getBounds();
        auto grown = shape;
        // Scaling about the centre adds `grow` pixels on every side of the bounds: a width of 40
        // with grow 2 is scaled by 44 / 40 = 1.1. The shape must have a width and height above
        // zero, as both are divisors. The offset is applied after the scaling, so it is not scaled
        // itself.
        grown.applyTransform (juce::AffineTransform::scale ((b.getWidth() + 2.0f * grow) / b.getWidth(),
                                                            (b.getHeight() + 2.0f * grow) / b.getHeight(),
                                                            b.getCentreX(), b.getCentreY())
                                  .translated (offset));
        g.setColour (juce::Colours::black.withAlpha (alpha / 4.0f));
        g.fillPath (grown);
    }
}

// Grain over the opaque or drawn pixels: each colour channel moves by up to
// `amount` levels, the same for every channel of a pixel; `weave` adds row and
// column streaks like a cloth.
void addGrain (juce::Image& image, uint32_t seed, float amount, float weave)
{
    // Works on the pixels directly, so whatever should carry grain has to be drawn before the
    // call, and whatever should stay crisp after it.
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        // One value serves the whole row, which makes the streak. The altered seeds here and for
        // the columns keep the streaks from asking for the same values as the pixel grain at x = 0
        // or y = 0.
        const float row = latticeValue (0, y, seed ^ 0x51u) - 0.5f;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float column = latticeValue (x, 0, seed ^ 0xa7u) - 0.5f;
            // With a pixel value of 0.9, row 0.2, column -0.1, amount 5 and weave 6, the shift is
            // 0.4 * 5 + 0.1 * 6 = 2.6 levels.
            const float n = (latticeValue (x, y, seed) - 0.5f) * amount + (row + column) * weave;
            auto c = bits.getPixelColour (x, y);
            // Undrawn pixels have no colour to shift. For the others alpha is written back
            // unchanged, so grain leaves the shape's soft edges as they were.
            if (c.getAlpha() == 0)
                continue;
            // The limit has to come before the narrowing cast: a channel of 3 shifted by -4 gives
            // -1, which would wrap to 255 instead of staying at 0.
            auto shift = [n] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v + n)); };
            bits.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()),
                                                     c.getAlpha()));
        }
    }
}

//==============================================================================
// Four lines of text ranged left, centred or right.
void drawAlignment (juce::Graphics& g, juce::Rectangle<float> full, int mode)
{
    const auto area = full.reduced (full.getWidth() * 0.1f, full.getHeight() * 0.14f);
    const float lengths[] = { 1.0f, 0.6f, 0.85f, 0.45f };
    const float thickness = area.getHeight() * 0.16f;
    // Four lines have three steps between them, and taking off one thickness first puts the last
    // line's bottom on the area's bottom. For a height of 50 the thickness is 8 and the step 14,
    // so the tops are at 0, 14, 28 and 42.
    const float step = (area.getHeight() - thickness) / 3.0f;
    juce::Path lines;
    for (int i = 0; i < 4; ++i)
    {
        const float w = area.getWidth() * lengths[i];
        // Mode 0 is left, 2 is right and any other value is centred. In an area 100 wide, the
        // second line is 60 long and starts 0, 40 or 20 pixels in.
        const float x = mode == 0 ? area.getX() : mode == 2 ? area.getRight() - w : area.getCentreX() - w * 0.5f;
        lines.addRoundedRectangle (x, area.getY() + step * (float) i, w, thickness, thickness * 0.5f);
    }
    fillGlyph (g, lines, glyphGrey);
}

// A capital A over a strip of colours.
void drawTextColour (juce::Graphics& g, juce::Rectangle<float> full)
{
    drawFace (g, full.reduced (1.0f), 7.0f, false);
    // The position is taken from the width and height alone, so `full` must start at 0, 0, as an
    // image's bounds do.
    const auto letter = juce::Rectangle<float> (full.getWidth() * 0.24f, full.getHeight() * 0.16f,
                                                full.getWidth() * 0.52f, full.getHeight() * 0.46f);
    juce::Path a;
    a.startNewSubPath (letter.getX(), letter.getBottom());
    a.lineTo (letter.getCentreX(), letter.getY());
    a.lineTo (letter.getRight(), letter.getBottom());
    // The crossbar lies 64% of the way down, where the legs' centre lines are 18% of the width in
    // from each side. It starts at 24%, and the thickness of the strokes closes the gap.
    a.startNewSubPath (letter.getX() + letter.getWidth() * 0.24f, letter.getY() + letter.getHeight() * 0.64f);
    a.lineTo (letter.getRight() - letter.getWidth() * 0.24f, letter.getY() + letter.getHeight() * 0.64f);
    fillGlyph (g, strokeOf (a, full.getWidth() * 0.09f), glyphGrey);

    const auto strip = juce::Rectangle<float> (full.getWidth() * 0.2f, full.getHeight() * 0.72f, full.getWidth() * 0.6f,
                                               full.getHeight() * 0.11f);
    // The constructor sets the two end colours; the three added below sit at the quarters between
    // them.
    juce::ColourGradient rainbow (juce::Colour (0xffe8453c), strip.getX(), 0.0f, juce::Colour (0xffb04ae0),
                                  strip.getRight(), 0.0f, false);
    rainbow.addColour (0.25, juce::Colour (0xfff2c230));
    rainbow.addColour (0.5, juce::Colour (0xff4cc26a));
    rainbow.addColour (0.75, accent);
    g.setGradientFill (rainbow);
    g.fillRoundedRectangle (strip, strip.getHeight() * 0.4f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // Half a pixel outward puts the one-pixel outline just around the strip instead of over its
    // colours.
    g.drawRoundedRectangle (strip.expanded (0.5f), strip.getHeight() * 0.4f, 1.0f);
}

// A face with a fine woven texture.
void drawTextured (juce::Graphics& g, juce::Image& image, const juce::String& name, bool pressed)
{
    const auto full = image.getBounds().toFloat();
    drawFace (g, full.reduced (1.0f), 9.0f, pressed, juce::Colour (0xff404044), juce::Colour (0xff2a2a2e));
    // The grain needs the painted face to work on, so it comes after drawFace. Its seed is taken
    // from the name, so the pattern depends on which picture is being made.
    addGrain (image, hashName (name.toRawUTF8()), 7.0f, 5.0f);
    // The border again, crisp over the grain.
    g.setColour (faceBorder);
    // An inset of 1.5 is the face's own 1 pixel plus the half pixel drawFace uses, so this line
    // falls exactly on the first border.
    g.drawRoundedRectangle (full.reduced (1.5f), 9.0f, 1.0f);
}

// A glossy top-bar button; the pressed one is darker with an accent rule.
void drawTopButton (juce::Graphics& g, juce::Rectangle<float> full, bool pressed)
{
    const auto r = full.reduced (1.0f);
    drawFace (g, r, 8.0f, pressed, juce::Colour (0xff46464a), juce::Colour (0xff2a2a2c));
    if (! pressed)
    {
        juce::Path gloss;
        // Only the top corners are rounded. The radius of 6 is the face's 8 less the inset of 2,
        // which keeps the two curves parallel.
        gloss.addRoundedRectangle (r.getX() + 2.0f, r.getY() + 2.0f, r.getWidth() - 4.0f, r.getHeight() * 0.45f, 6.0f,
                                   6.0f, true, true, false, false);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), 0.0f, r.getY(),
                                                 juce::Colours::white.withAlpha (0.02f), 0.0f, r.getCentreY(), false));
        g.fillPath (gloss);
    }
    else
    {
        g.setColour (accent);
        g.fillRoundedRectangle (r.getX() + 14.0f, r.getBottom() - 6.0f, r.getWidth() - 28.0f, 3.0f, 1.5f);
    }
}

// A calendar page with two rings, an accent header and a grid of days.
void drawCalendar (juce::Graphics& g, juce::Rectangle<float> full)
{
    // The extra trim at the top makes room for the rings, which stand half above the page. In an
    // image 100 high the page runs from 16 to 90, and a ring 19.24 high centred on 16 reaches up
    // to about 6.4.
    const auto page = full.reduced (full.getWidth() * 0.12f, full.getHeight() * 0.1f).withTrimmedTop (
        full.getHeight() * 0.06f);
    const float corner = page.getWidth() * 0.1f;
    juce::Path outline;
    outline.addRoundedRectangle (page, corner);
    softShadow (g, outline, { 0.0f, 1.5f }, 1.5f, 0.6f);
    g.setColour (juce::Colour (0xffe6e6e6));
    g.fillPath (outline);

    const auto header = page.withHeight (page.getHeight() * 0.3f);
    juce::Path top;
    // The header shares the page's corner radius, so its rounded top follows the page outline,
    // while its lower edge is straight.
    top.addRoundedRectangle (header.getX(), header.getY(), header.getWidth(), header.getHeight(), corner, corner, true,
                             true, false, false);
    g.setColour (accentFaceBottom);
    g.fillPath (top);

    // Rings over the header.
    for (float fx : { 0.3f, 0.7f })
    {
        const auto ring = juce::Rectangle<float> (page.getWidth() * 0.09f, page.getHeight() * 0.26f)
                              .withCentre ({ page.getX() + page.getWidth() * fx, page.getY() });
        // The dark shape is one pixel larger all round and goes first, leaving a rim that sets the
        // ring off from the header.
        g.setColour (juce::Colour (0xff1c1c1e));
        g.fillRoundedRectangle (ring.expanded (1.0f), ring.getWidth() * 0.5f);
        g.setColour (glyphGrey);
        g.fillRoundedRectangle (ring, ring.getWidth() * 0.5f);
    }

    // Three rows of four days, today in the accent colour.
    const auto grid = page.withTrimmedTop (header.getHeight()).reduced (page.getWidth() * 0.1f, page.getHeight() * 0.1f);
    const float cw = grid.getWidth() / 4.0f, ch = grid.getHeight() / 3.0f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
        {
            const auto cell = juce::Rectangle<float> (grid.getX() + cw * (float) col, grid.getY() + ch * (float) row, cw,
                                                      ch)
                                  .reduced (cw * 0.18f, ch * 0.18f);
            // Counting from zero, row 1 and column 2 is the seventh of the twelve cells.
            g.setColour (row == 1 && col == 2 ? juce::Colour (0xffe8453c) : juce::Colour (0xff7a7a7e));
            g.fillRoundedRectangle (cell, 1.0f);
        }

    // The outline comes last so that one edge line runs over both the page and the header.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (page.reduced (0.5f), corner, 1.0f);
}

// A backspace key with a cross.
void drawClearText (juce::Graphics& g, juce::Rectangle<float> full)
{
    drawFace (g, full.reduced (1.0f), 8.0f, false);
    const auto k = full.reduced (full.getWidth() * 0.22f, full.getHeight() * 0.27f);
    // The point is half as long as the key is high, so its two slanted sides run at 45 degrees.
    const float tip = k.getHeight() * 0.5f;
    juce::Path key;
    key.startNewSubPath (k.getX(), k.getCentreY());
    key.lineTo (k.getX() + tip, k.getY());
    key.lineTo (k.getRight(), k.getY());
    key.lineTo (k.getRight(), k.getBottom());
    key.lineTo (k.getX() + tip, k.getBottom());
    key.closeSubPath();
    // The rounding needs the finished, closed outline, so that the point where the path starts and
    // ends is treated as a corner too.
    key = key.createPathWithRoundedCorners (3.0f);
    fillGlyph (g, key, glyphGrey);

    // The cross is placed within the part to the right of the slope, at 45% of its width, slightly
    // towards the point.
    const auto c = juce::Point<float> (k.getX() + tip + (k.getWidth() - tip) * 0.45f, k.getCentreY());
    const float arm = k.getHeight() * 0.22f;
    juce::Path cross;
    cross.startNewSubPath (c.x - arm, c.y - arm);
    cross.lineTo (c.x + arm, c.y + arm);
    cross.startNewSubPath (c.x + arm, c.y - arm);
    cross.lineTo (c.x - arm, c.y + arm);
    // Using the face's own dark colour without a shadow makes the cross look cut out of the key.
    g.setColour (faceBottom);
    g.fillPath (strokeOf (cross, 3.0f));
}

// A keyboard with a chevron below it: the key that hides the keyboard.
void drawKeyboard (juce::Graphics& g, juce::Rectangle<float> full)
{
    drawFace (g, full.reduced (1.0f), 8.0f, false);
    const auto body = juce::Rectangle<float> (full.getWidth() * 0.18f, full.getHeight() * 0.18f, full.getWidth() * 0.64f,
                                              full.getHeight() * 0.46f);
    juce::Path frame;
    frame.addRoundedRectangle (body, 3.0f);
    fillGlyph (g, frame, glyphGrey);

    const auto keys = body.reduced (3.0f);
    // The grid is seven keys by three rows, but the loop fills two rows and leaves the third for
    // the space bar. Each key is inset by 0.7 in its cell, so neighbours stand 1.4 pixels apart.
    const float kw = keys.getWidth() / 7.0f, kh = keys.getHeight() / 3.0f;
    g.setColour (faceBottom);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 7; ++col)
            g.fillRoundedRectangle (keys.getX() + kw * (float) col + 0.7f, keys.getY() + kh * (float) row + 0.7f,
                                    kw - 1.4f, kh - 1.4f, 1.0f);
    // The space bar starts 1.5 keys in and is 4 keys wide, which leaves 1.5 keys on the right and
    // centres it in the seven.
    g.fillRoundedRectangle (keys.getX() + kw * 1.5f, keys.getY() + kh * 2.0f + 0.7f, kw * 4.0f, kh - 1.4f, 1.0f);

    juce::Path chevron;
    // y grows downwards, so the middle point at cy + arm * 0.5 makes the chevron point down.
    const float cx = full.getCentreX(), cy = full.getHeight() * 0.8f, arm = full.getWidth() * 0.08f;
    chevron.startNewSubPath (cx - arm, cy - arm * 0.5f);
    chevron.lineTo (cx, cy + arm * 0.5f);
    chevron.lineTo (cx + arm, cy - arm * 0.5f);
    fillGlyph (g, strokeOf (chevron, 2.5f), glyphGrey);
}

// A round close badge over a soft shadow; the hovered one in the accent.
void drawCloseBadge (juce::Graphics& g, juce::Rectangle<float> full, bool over)
{
    // The margin of 10 pixels leaves room for the shadow. In a 50 by 50 image the disc is 40 wide
    // and, moved up by 2, runs from 3 to 43; the shadow drops 3 and spreads 2.5, ending at 48.5.
    const float d = std::min (full.getWidth(), full.getHeight()) - 10.0f;
    const auto disc = juce::Rectangle<float> (d, d).withCentre ({ full.getCentreX(), full.getCentreY() - 2.0f });
    juce::Path circle;
    circle.addEllipse (disc);
    softShadow (g, circle, { 0.0f, 3.0f }, 2.5f, 0.7f);

    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillEllipse (disc);
    // The inset leaves a ring of the light disc showing as the badge's rim.
    const auto inner = disc.reduced (d * 0.07f);
    const auto top = over ? accentFace : juce::Colour (0xff3e3e42);
    const auto bottom = over ? accentFaceBottom : juce::Colour (0xff1e1e20);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillEllipse (inner);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillEllipse (inner.withHeight (inner.getHeight() * 0.5f).reduced (inner.getWidth() * 0.12f, 0.0f).translated (
        0.0f, inner.getHeight() * 0.04f));

    const auto c = inner.getCentre();
    const float arm = d * 0.17f;
    juce::Path cross;
    cross.startNewSubPath (c.x - arm, c.y - arm);
    cross.lineTo (c.x + arm, c.y + arm);
    cross.startNewSubPath (c.x + arm, c.y - arm);
    cross.lineTo (c.x - arm, c.y + arm);
    fillGlyph (g, strokeOf (cross, d * 0.1f), over ? juce::Colours::white : glyphGrey);
}

// The rotate handle: a translucent disc with a turning arrow, on a short
// stem that ends in a grip.
void drawRotateHandle (juce::Graphics& g, juce::Rectangle<float> full)
{
    // The diameter comes from the width alone, so the picture must be taller than it is wide. At a
    // width of 120 the disc runs from 8 to 112 and the stem starts at 106; with the grip 20 above
    // the bottom, the stem has a length only if the height is over 126.
    const float d = full.getWidth() - 16.0f;
    const auto disc = juce::Rectangle<float> (d, d).withCentre ({ full.getCentreX(), 8.0f + d * 0.5f });

    juce::Path stem;
    // The stem begins 6 pixels inside the disc, which is painted later and hides the join.
    const float stemTop = disc.getBottom() - 6.0f, gripY = full.getBottom() - 20.0f;
    stem.addRoundedRectangle (full.getCentreX() - 7.0f, stemTop, 14.0f, gripY - stemTop, 7.0f);
    stem.addEllipse (juce::Rectangle<float> (32.0f, 32.0f).withCentre ({ full.getCentreX(), gripY }));
    juce::Path shape;
    shape.addEllipse (disc);
    // Disc and stem go into one path so that they throw a single shadow, not two that double up
    // where they overlap.
    shape.addPath (stem);
    softShadow (g, shape, { 0.0f, 4.0f }, 5.0f, 0.55f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f4f4), full.getCentreX() - 16.0f, 0.0f,
                                             juce::Colour (0xffb8b8bc), full.getCentreX() + 16.0f, 0.0f, false));
    g.fillPath (stem);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (stem, juce::PathStrokeType (1.0f));
    g.setColour (accentFaceBottom);
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ full.getCentreX(), gripY }));

    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillEllipse (disc);
    // Ten pixels of the light disc stay visible as a rim. The dark fill above it has alpha 224 of
    // 255, so a little of that light disc also shows through.
    const auto inner = disc.reduced (10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe03c3c40), 0.0f, inner.getY(), juce::Colour (0xe01c1c1e),
                                             0.0f, inner.getBottom(), false));
    g.fillEllipse (inner);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillEllipse (inner.reduced (inner.getWidth() * 0.1f, 0.0f).withHeight (inner.getHeight() * 0.45f).translated (
        0.0f, 8.0f));

    // A three-quarter turn with an arrow head at its end.
    const auto c = inner.getCentre();
    const float radius = inner.getWidth() * 0.3f, thickness = inner.getWidth() * 0.085f;
    // Arc angles run clockwise from twelve o'clock. The arc goes from -36 to 234 degrees, which is
    // the three-quarter turn of 270, and ends at the lower left.
    const float start = -0.2f * pi, end = 1.3f * pi;
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, start, end, true);
    // With angles counted from the top, a point on the circle is (sin, -cos). At 234 degrees that
    // is about (-0.81, 0.59) radii from the centre, with positive y downwards.
    const juce::Point<float> tip (c.x + radius * std::sin (end), c.y - radius * std::cos (end));
    const juce::Point<float> along (std::cos (end), std::sin (end));       // the arc's direction at its end
    // The direction turned by a right angle, used to spread the arrow head's base evenly to both
    // sides of the arc.
    const juce::Point<float> across (-along.y, along.x);
    const float head = thickness * 1.5f;
    juce::Path arrow = strokeOf (arc, thickness);
    // The base lies slightly behind the arc's end, so the head overlaps the stroke without a gap.
    // It is three stroke thicknesses wide, and its point is 1.95 thicknesses ahead. Sharing one
    // path with the arc gives both a single shadow.
    arrow.addTriangle (tip + along * (head * 1.3f), tip + across * head - along * (head * 0.2f),
                       tip - across * head - along * (head * 0.2f));
    fillGlyph (g, arrow, glyphGrey, 3.0f);
}

// A toolbar strip: charcoal, lit from the top edge, brushed.
void drawTextBar (juce::Graphics& g, juce::Image& image)
{
    const auto full = image.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff38383b), 0.0f, 0.0f, juce::Colour (0xff222224), 0.0f,
                                             full.getBottom(), false));
    g.fillAll();
    // The weave outweighs the grain here, 4 against 2, so the streaks dominate. The edge lines
    // follow afterwards and stay free of noise.
    addGrain (image, 0x7e47ba4u, 2.0f, 4.0f);
    g.setColour (juce::Colour (0xff505054));
    g.fillRect (0.0f, 0.0f, full.getWidth(), 2.0f);
    g.setColour (juce::Colour (0xff0e0e10));
    g.fillRect (0.0f, full.getBottom() - 3.0f, full.getWidth(), 3.0f);
}

// The editor's backdrop: dark woven cloth with a gentle vignette.
void drawEditorBackground (juce::Graphics& g, juce::Image& image)
{
    const auto full = image.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e2e31), 0.0f, 0.0f, juce::Colour (0xff1c1c1e), 0.0f,
                                             full.getBottom(), false));
    g.fillAll();
    // The cloth texture goes in before the vignette, so the vignette darkens it along with the
    // gradient.
    addGrain (image, 0x3bd5e11u, 5.0f, 6.0f);
    // The gradient is radial and its radius reaches from the centre to a corner, so the four
    // corners are equally dark. In an 800 by 600 image the radius is 500, and the middle of the
    // left edge, 400 away, gets 0.8 of the 0.35 alpha, or 0.28.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, full.getCentreX(), full.getCentreY(),
                                   juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f, true);
    g.setGradientFill (vignette);
    g.fillAll();
}

// A rounded panel holding a recessed text field.
void drawEditorPanel (juce::Graphics& g, juce::Rectangle<float> full)
{
    // The bottom margin is 6 pixels in all, exactly what the shadow needs: it spreads by 3 and is
    // moved down by 3.
    const auto panel = full.reduced (4.0f, 3.0f).withTrimmedBottom (3.0f);
    juce::Path outline;
    outline.addRoundedRectangle (panel, 18.0f);
    softShadow (g, outline, { 0.0f, 3.0f }, 3.0f, 0.5f);
    drawFace (g, panel, 18.0f, false, juce::Colour (0xff424246), juce::Colour (0xff2a2a2c));

    const auto field = panel.reduced (18.0f, 18.0f);
    g.setColour (juce::Colour (0xff19191b));
    g.fillRoundedRectangle (field, 10.0f);
    juce::Path fieldShape;
    fieldShape.addRoundedRectangle (field, 10.0f);
    // This state lasts to the end of the function, so both the inner shade and the light line at
    // the bottom are clipped to the field.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (fieldShape);
    // The shade fades out over the top 14 pixels, which makes the field look sunk into the panel.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, field.getY(),
                                             juce::Colours::transparentBlack, 0.0f, field.getY() + 14.0f, false));
    g.fillRect (field);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine (field.getX() + 10.0f, field.getBottom() - 0.5f, field.getRight() - 10.0f, field.getBottom() - 0.5f,
                1.0f);
}

// The text tools: a serif T, alone or beside lines that wrap round.
void drawTextTool (juce::Graphics& g, juce::Rectangle<float> full, bool wrap)
{
    // With wrapping, the letter keeps to the left so that the lines fit beside it. At a width of
    // 40 it spans 3 to 23, and the lines start at 24.
    const auto area = wrap ? full.reduced (3.0f).withWidth (full.getWidth() * 0.5f) : full.reduced (full.getWidth() * 0.22f, 4.0f);
    const float bar = area.getHeight() * 0.16f, stem = area.getWidth() * (wrap ? 0.24f : 0.2f);
    juce::Path t;
    t.addRectangle (area.getX(), area.getY(), area.getWidth(), bar);
    t.addRectangle (area.getX(), area.getY(), bar * 0.7f, bar * 2.0f);
    t.addRectangle (area.getRight() - bar * 0.7f, area.getY(), bar * 0.7f, bar * 2.0f);
    // The stem ends 0.6 bars above the bottom while the foot starts 0.8 bars above it, so they
    // overlap and no seam shows.
    t.addRectangle (area.getCentreX() - stem * 0.5f, area.getY(), stem, area.getHeight() - bar * 0.6f);
    t.addRectangle (area.getCentreX() - stem * 1.3f, area.getBottom() - bar * 0.8f, stem * 2.6f, bar * 0.8f);
    fillGlyph (g, t, glyphGrey);

    if (! wrap)
        return;

    const float x0 = full.getWidth() * 0.6f, x1 = full.getRight() - 3.0f;
    juce::Path lines;
    lines.startNewSubPath (x0, full.getHeight() * 0.25f);
    lines.lineTo (x1 - 2.0f, full.getHeight() * 0.25f);
    // The control point lies to the right of both ends, so the first line bulges out and turns
    // back to the left, lower down.
    lines.quadraticTo (x1 + 1.0f, full.getHeight() * 0.4f, x1 - 3.0f, full.getHeight() * 0.55f);
    lines.lineTo (x0 + 4.0f, full.getHeight() * 0.55f);
    lines.startNewSubPath (x0, full.getHeight() * 0.82f);
    lines.lineTo (x1 - 4.0f, full.getHeight() * 0.82f);
    juce::Path shape = strokeOf (lines, 2.2f);
    // The arrow head points left and its base is at x0 + 6, beyond the line's end at x0 + 4, so
    // the two join.
    const juce::Point<float> tip (x0 + 1.0f, full.getHeight() * 0.55f);
    shape.addTriangle (tip.x, tip.y, tip.x + 5.0f, tip.y - 3.5f, tip.x + 5.0f, tip.y + 3.5f);
    fillGlyph (g, shape, accent);
}
} // namespace

// Compares the whole name, with case, against each table entry in turn, and stops at the first
// match.
bool isBubbleEditorPicture (const juce::String& name)
{
    for (int i = 0; i < SxEmbeddedTables::funItemEditorCount; ++i)
        if (name == SxEmbeddedTables::funItemEditorNames()[i])
            return true;
    return false;
}

// The name is not checked here: one that fits no branch returns the cleared image with nothing
// drawn. The prefix tests also accept names outside the table, so callers should ask
// isBubbleEditorPicture first.
juce::Image makeBubbleEditorPicture (const juce::String& name, int width, int height)
{
    // These two pictures are filled from edge to edge, so they need no alpha channel; the others
    // leave parts of the canvas transparent.
    const bool opaque = name == "text-bar" || name == "text-editor_bkgnd";
    // The image is cleared on creation because many draw functions leave margins untouched. The
    // software type keeps the pixels in ordinary memory, where addGrain can change them between
    // drawing steps while g is still open.
    juce::Image image (opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto full = image.getBounds().toFloat();

    // An align_ name other than align_left and align_right is drawn centred.
    if (name.startsWith ("align_"))
        drawAlignment (g, full, name == "align_left" ? 0 : name == "align_right" ? 2 : 1);
    else if (name == "butn-text-color")
        drawTextColour (g, full);
    else if (name.startsWith ("butn-textured"))
        drawTextured (g, image, name, name.endsWith ("-down"));
    else if (name.startsWith ("butn-top"))
        drawTopButton (g, full, name.endsWith ("-down"));
    else if (name == "butn_calender")
        drawCalendar (g, full);
    else if (name == "butn_clear-text")
        drawClearText (g, full);
    else if (name == "butn_keyboard")
        drawKeyboard (g, full);
    else if (name.startsWith ("FunStuff-close"))
        drawCloseBadge (g, full, name.endsWith ("-over"));
    else if (name == "funStuffrotate")
        drawRotateHandle (g, full);
    else if (name == "text-bar")
        drawTextBar (g, image);
    else if (name == "text-editor_bkgnd")
        drawEditorBackground (g, image);
    else if (name == "text-editor_panel")
        drawEditorPanel (g, full);
    else if (name.startsWith ("tool_text"))
        drawTextTool (g, full, name == "tool_text_wrap");

    return image;
}
} // namespace lumetra::content
