/*
 * Draws the program's paper and tape textures, relief maps, shape masks, lit objects, buttons,
 * icons and wizard pages by code, and encodes them as PNG, JPEG or text items. Two dispatchers
 * drive it: makeEmbeddedItem turns one embedded name into a file, and makePackGroup lists a
 * group's names and hands each to makePackItem. Papers go from a recipe to a height field and a
 * tone field, which are shaded and multiplied into pixels; objects fill an ObjectSurface that
 * litObject then lights. Interface pictures are chosen by words found in the name, so the order of
 * the tests is part of the behaviour. Random detail is seeded from names or fixed numbers, and no
 * changing state is kept between calls.
 */
#include "resources/content/ContentGenerator.h"

#include "core/content/SxEmbeddedResources.h"
#include "resources/EmbeddedNames.h"
#include "resources/content/ContentBubblePictures.h"
#include "resources/content/ContentNoise.h"
#include "resources/content/ContentPaintTextures.h"

#include <map>

namespace lumetra::content
{
namespace
{
// The name goes in with its case unchanged, whereas recipeFor and styleFor compare in lower case.
// Two spellings can therefore share a recipe and still differ in their seed, and renaming an item
// changes its random detail.
uint32_t seedOf (const juce::String& name)
{
    return hashName (name.toRawUTF8());
}

// Rounds to the nearest whole level, then limits it: 160.74 becomes 161, -3.2 becomes 0 and 300
// becomes 255. The limit has to come before the cast, because a cast alone would wrap 256 round to
// 0 and leave black dots in highlights.
juce::uint8 toByte (float v)
{
    return (juce::uint8) std::clamp ((int) std::lround (v), 0, 255);
}

//==============================================================================
// Paper textures
struct PaperRecipe
{
    // The defaults describe a warm, lightly fibred sheet. Recipes set only what differs from it,
    // so changing a default also changes the papers that leave that field alone, including names
    // that match no recipe.
    float tone = 200.0f;                       // base brightness 0..255
    float r = 1.0f, g = 0.98f, b = 0.94f;       // tint
    float mottle = 10.0f, mottleCell = 180.0f; // cloudy variation of tone
    float grain = 6.0f;                        // per-pixel grain
    // Counts per megapixel keep the density the same at any size, but lengths and radii are in
    // pixels: a smaller picture gets fewer fibres of the same size, not a scaled-down copy of the
    // large one.
    float fibres = 600.0f;                     // fibres per megapixel
    // The length is an average. paperHeight scales it by 0.4 to 1.6 for each fibre, so 40 gives
    // fibres of 16 to 64 pixels.
    float fibreLength = 40.0f, fibreRadius = 0.8f, fibreAmount = 0.5f;
    float flecks = 0.0f, fleckAmount = 40.0f;  // dark specks per megapixel
    int creases = 0;                           // crumple lines
    float creaseAmount = 0.0f;
    float relief = 5.0f;                       // strength of the shading
    float bumps = 1.0f, bumpCell = 24.0f;      // fine relief
    bool ridged = false;                       // stony relief
    float weave = 0.0f, weavePeriod = 8.0f;    // canvas threads
    float ribs = 0.0f, ribPeriod = 12.0f;      // laid lines
};

// Chooses by the start of the name, ignoring case, and changes only the fields that make the
// material. A name that matches nothing is not an error: it comes back with the defaults, which
// makeGreyTexture relies on when it adjusts the result further.
PaperRecipe recipeFor (const juce::String& name)
{
    PaperRecipe p;
    const auto n = name.toLowerCase();

    if (n.startsWith ("canvas"))
    {
        p.tone = 196; p.weave = 1.0f; p.weavePeriod = 7.0f; p.fibres = 150; p.relief = 9.0f; p.mottle = 8;
    }
    else if (n.startsWith ("fleks"))
    {
        p.tone = 214; p.flecks = 900; p.fleckAmount = 70; p.fibres = 500; p.relief = 4;
    }
    else if (n.startsWith ("grey"))
    {
        p.tone = 150; p.r = p.g = p.b = 1.0f; p.mottle = 16; p.fibres = 400; p.grain = 9; p.relief = 4;
    }
    else if (n.startsWith ("limestone"))
    {
        p.tone = 190; p.ridged = true; p.bumps = 3.0f; p.bumpCell = 60; p.relief = 10; p.flecks = 300;
        p.fleckAmount = 25; p.fibres = 0;
    }
    else if (n.startsWith ("parchment"))
    {
        p.tone = 206; p.r = 1.0f; p.g = 0.93f; p.b = 0.80f; p.mottle = 26; p.mottleCell = 260; p.fibres = 250;
        // The digit may stand anywhere in the name and 2 is looked for first: "parchment_3_t" gets
        // 12 creases, a name holding a 2 gets 10, and a name with neither gets 4.
        p.relief = 3; p.creases = n.contains ("2") ? 10 : (n.contains ("3") ? 12 : 4); p.creaseAmount = 12.0f;
    }
    else if (n.startsWith ("plaster"))
    {
        // A name with a 2 in it, such as "Plaster_2_t", gets bumps of 40 pixels instead of 90, so
        // a finer stony relief.
        p.tone = 205; p.r = p.g = p.b = 1.0f; p.ridged = true; p.bumps = 4.0f; p.bumpCell = n.contains ("2") ? 40.0f : 90.0f;
        p.relief = 12; p.fibres = 0; p.grain = 8;
    }
    else if (n.startsWith ("recycled"))
    {
        p.tone = 186; p.r = 1.0f; p.g = 0.97f; p.b = 0.9f; p.fibres = 2500; p.fibreLength = 30; p.flecks = 700;
        p.fleckAmount = 60; p.relief = 5;
    }
    else if (n.startsWith ("rigid"))
    {
        p.tone = 192; p.ribs = 1.6f; p.ribPeriod = 10.0f; p.fibres = 300; p.relief = 8;
    }
    else if (n.startsWith ("wild"))
    {
        p.tone = 208; p.fibres = 1400; p.fibreLength = 90; p.fibreRadius = 1.1f; p.fibreAmount = 0.9f; p.relief = 6;
        p.flecks = 120;
    }
    else if (n.startsWith ("white_construction"))
    {
        p.tone = 232; p.r = p.g = p.b = 1.0f; p.fibres = 900; p.bumps = 1.6f; p.bumpCell = 14; p.relief = 6;
    }
    else if (n.startsWith ("white_parchment"))
    {
        p.tone = 236; p.r = 1.0f; p.g = 0.99f; p.b = 0.95f; p.mottle = 12; p.fibres = 500; p.relief = 3;
    }
    else if (n.startsWith ("texture"))
    {
        // The numbered textures each stress one property of real paper.
        const int number = n.substring (7).getIntValue();
        // The number is read straight after the seven letters of "texture" and parsing stops at
        // the first other character, so "texture10_t" gives 10. Text without leading digits gives
        // 0, which like 1 and 5 has no case and keeps the default sheet.
        switch (number)
        {
            case 2:  p.creases = 16; p.creaseAmount = 30.0f; p.relief = 7; break;               // crumpled
            case 3:  p.fibres = 3000; p.fibreLength = 55; p.relief = 5; break;                 // fibrous
            case 4:  p.ribs = 1.0f; p.ribPeriod = 9.0f; p.fibres = 800; p.relief = 7; break;  // laid
            case 6:  p.creases = 20; p.creaseAmount = 18.0f; p.bumps = 1.5f; p.relief = 8; break;
            case 7:  p.bumps = 2.5f; p.bumpCell = 10; p.fibres = 1200; p.relief = 6; break;   // cotton rag
            case 8:  p.bumps = 2.0f; p.bumpCell = 6; p.fibres = 2500; p.fibreLength = 20; p.relief = 7; break; // felt
            case 9:  p.mottle = 30; p.mottleCell = 300; p.fibres = 500; p.relief = 4; break;  // mottled
            case 10: p.ridged = true; p.bumps = 3.0f; p.bumpCell = 36; p.relief = 9; break;   // hammered
            default: break;
        }
    }

    return p;
}

// Builds the relief and returns it, and at the same time adds the tint of fibres and flecks to
// albedo, in brightness levels. The caller must pass an albedo of the same w by h; it is added to,
// not cleared. The generator is read in a fixed sequence, so an extra draw anywhere moves all the
// fibres and flecks that come after it.
Field paperHeight (const PaperRecipe& p, int w, int h, uint32_t seed, Field& albedo)
{
    Field height (w, h);
    Rng rng (seed);

    // Each random layer takes its own offset from the seed: 1, 2, 11 and 12 here, 3 and 4 in
    // paperImage. A new layer needs an unused offset, or its pattern may follow that of an
    // existing layer.
    height.addFbm (p.bumps, p.bumpCell, 4, 0.55f, seed + 1, p.ridged);
    height.addGrain (0.25f, seed + 2);

    const double megapixels = (double) w * (double) h / 1.0e6;
    // A 1024 by 1024 picture is 1.048576 megapixels, so the default of 600 gives 629 fibres. The
    // count is cut to a whole number, and a tiny picture can end up with none.
    const int fibreCount = (int) (p.fibres * megapixels);

    for (int i = 0; i < fibreCount; ++i)
    {
        const float length = (float) (p.fibreLength * rng.uniform (0.4, 1.6));
        // About six fibres in ten lighten the paper and the rest darken it. The sign affects only
        // the tint; the relief is raised in either case.
        const float sign = rng.uniform() < 0.6 ? 1.0f : -1.0f;
        // Fibres lift the surface and tint it a little lighter or darker.
        Rng fibreRng (rng.next());
        // Both calls below start from the same generator state, so the tint is laid along the same
        // strand as the raised relief. Feeding the second call from the already used generator
        // would put the colour beside the fibre instead of on it.
        Rng copy = fibreRng;
        height.addFibre (fibreRng, length, p.fibreRadius, p.fibreAmount * 0.3f);
        albedo.addFibre (copy, length, p.fibreRadius, sign * p.fibreAmount * 18.0f);
    }

    if (p.creases > 0)
    {
        // Folds are sized from the shorter side rather than in fixed pixels, so they keep their
        // share of the sheet. At 1024 pixels the coarse set works with about 341 and the fine set
        // with about 171.
        const float cell = (float) std::min (w, h);
        // A coarse set comes first, then a finer and weaker one between its lines: 16 creases give
        // 9 coarse folds at full strength and 16 fine ones at 60 percent.
        height.addFolds (p.creases / 2 + 1, 4, 10, p.creaseAmount, cell / 3.0f, seed + 11);
        height.addFolds (p.creases, 10, 24, p.creaseAmount * 0.6f, cell / 6.0f, seed + 12);
    }

    if (p.weave > 0.0f)
    {
        // Whole periods across the picture keep the weave seamless.
        const int px = std::max (1, (int) std::lround (w / p.weavePeriod));
        // The period is adjusted rather than the picture: 1024 pixels at a period of 7 round to
        // 146 threads of about 7.01 pixels. The lower limit of 1 keeps a picture narrower than
        // half a period from getting no thread at all.
        const int py = std::max (1, (int) std::lround (h / p.weavePeriod));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // u and v count periods, so their whole part names the cell of the weave and their
                // fraction the place inside it. They reach px and py just past the last pixel,
                // which is where the next tile begins.
                const float u = (float) x * (float) px / (float) w, v = (float) y * (float) py / (float) h;
                const float warp = std::sin (u * 6.2831853f), weft = std::sin (v * 6.2831853f);
                // The parity of the cell decides which thread lies on top, as on a chessboard: in
                // odd cells the relief follows the wave along x, in even ones the wave along y.
                // Taking the absolute value turns both halves of a wave into raised threads.
                const bool over = (((int) std::floor (u) + (int) std::floor (v)) & 1) != 0;
                const float thread = over ? std::abs (warp) : std::abs (weft);
                height.at (x, y) += p.weave * 1.5f * thread;
            }
    }

    if (p.ribs > 0.0f)
    {
        // The same rounding as for the weave: 1024 pixels at a period of 10 give 102 whole ribs,
        // so the top and bottom edges of the tile meet without a jump.
        const int py = std::max (1, (int) std::lround (h / p.ribPeriod));
        for (int y = 0; y < h; ++y)
        {
            // One hump per rib, zero where two ribs meet. The third power narrows the crest: half
            // way up the plain sine only an eighth of the height is left. The value depends on y
            // alone, so the ribs run across the picture.
            const float rib = std::pow (std::abs (std::sin ((float) y * (float) py / (float) h * 3.1415926f)), 3.0f);
            for (int x = 0; x < w; ++x)
                height.at (x, y) += p.ribs * rib;
        }
    }

    const int fleckCount = (int) (p.flecks * megapixels);
    for (int i = 0; i < fleckCount; ++i)
    {
        // The cube favours small specks: a draw of 0.5 gives a radius of 0.6 pixels, and only
        // draws close to 1 come near the largest radius of 2.
        const float radius = (float) (0.4 + 1.6 * std::pow (rng.uniform(), 3.0));
        albedo.splat ((float) rng.uniform (0, w), (float) rng.uniform (0, h), radius,
                      -p.fleckAmount * (float) rng.uniform (0.4, 1.0));
    }

    // The blur comes last so that it covers fibres, folds and threads alike. Shading works from
    // height differences, and unsoftened pixel steps would turn into harsh speckle.
    height.blur (1);
    return height;
}

// Turns a recipe into a finished sheet. The tint comes only from red, green and blue; the r, g and
// b of the recipe are not read here, so a caller that wants them must pass them. A negative
// toneOverride means the recipe's own tone, while 0 is a valid, black, tone.
juce::Image paperImage (const PaperRecipe& p, int w, int h, uint32_t seed, float red, float green, float blue,
                        float toneOverride = -1.0f)
{
    // The tone field has to exist before the relief is made, because paperHeight already writes
    // fibres and flecks into it. The cloudy variation and the grain are then added on top.
    Field albedo (w, h);
    Field height = paperHeight (p, w, h, seed, albedo);
    albedo.addFbm (p.mottle, p.mottleCell, 5, 0.5f, seed + 3);
    albedo.addGrain (p.grain, seed + 4);

    const Field light = shade (height, p.relief * 0.12f);
    const float tone = toneOverride >= 0.0f ? toneOverride : p.tone;

    // The image is created without being cleared, which is allowed only because the loop below
    // writes each of its pixels.
    juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float lit = light.at (x, y);
            // The light multiplies tone and variation together, so shadows darken specks and
            // fibres in proportion. With tone 200, variation -10 and light 0.9 the value is 171,
            // which a blue tint of 0.94 turns into 161.
            const float v = (tone + albedo.at (x, y)) * lit;
            auto* px = bits.getPixelPointer (x, y);
            // RGB images store B, G, R in memory.
            px[2] = toByte (v * red);
            px[1] = toByte (v * green);
            px[0] = toByte (v * blue);
        }

    return image;
}

//==============================================================================
// Drawing helpers
juce::Path tornOutline (juce::Rectangle<float> r, Rng& rng, float roughness)
{
    juce::Path path;
    // A corner point about every 6 pixels, but at least 4 per side so that even a tiny scrap looks
    // torn: a side of 120 pixels gets 20 steps. One random number is drawn for each step, so the
    // outline's size decides how far the generator moves on.
    const int stepsX = std::max (4, (int) (r.getWidth() / 6.0f)), stepsY = std::max (4, (int) (r.getHeight() / 6.0f));
    auto jitter = [&rng, roughness] { return (float) rng.uniform (-roughness, roughness); };

    path.startNewSubPath (r.getX(), r.getY());
    // The outline runs clockwise from the upper left: top, right, bottom, left. The random offset
    // acts only across the side being drawn while progress along it stays even, so the points of a
    // side never run backwards.
    for (int i = 1; i <= stepsX; ++i)
        path.lineTo (r.getX() + r.getWidth() * (float) i / (float) stepsX, r.getY() + jitter());
    for (int i = 1; i <= stepsY; ++i)
        path.lineTo (r.getRight() + jitter(), r.getY() + r.getHeight() * (float) i / (float) stepsY);
    for (int i = 1; i <= stepsX; ++i)
        path.lineTo (r.getRight() - r.getWidth() * (float) i / (float) stepsX, r.getBottom() + jitter());
    // Stops one step early, because closing the path draws the last piece back to the exact
    // starting corner.
    for (int i = 1; i < stepsY; ++i)
        path.lineTo (r.getX() + jitter(), r.getBottom() - r.getHeight() * (float) i / (float) stepsY);
    path.closeSubPath();
    return path;
}

juce::Path starPath (juce::Point<float> c, float outer, float inner, int points)
{
    juce::Path p;
    // addStar wants the number of points and the inner radius before the outer one, the reverse of
    // this function's own order of radii. An angle of 0 puts the first point straight up.
    p.addStar (c, points, inner, outer, 0.0f);
    return p;
}

juce::Path heartPath (juce::Rectangle<float> r)
{
    juce::Path p;
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // The path starts and ends at the bottom tip: two curves climb the left side to the dip at 26
    // percent of the height, and two mirrored ones come down the right. Some control points lie 2
    // percent outside the rectangle, but the curve itself does not reach them.
    p.startNewSubPath (x + w * 0.5f, y + h * 0.95f);
    p.cubicTo (x + w * 0.05f, y + h * 0.62f, x - w * 0.02f, y + h * 0.2f, x + w * 0.27f, y + h * 0.1f);
    p.cubicTo (x + w * 0.4f, y + h * 0.06f, x + w * 0.48f, y + h * 0.16f, x + w * 0.5f, y + h * 0.26f);
    p.cubicTo (x + w * 0.52f, y + h * 0.16f, x + w * 0.6f, y + h * 0.06f, x + w * 0.73f, y + h * 0.1f);
    p.cubicTo (x + w * 1.02f, y + h * 0.2f, x + w * 0.95f, y + h * 0.62f, x + w * 0.5f, y + h * 0.95f);
    p.closeSubPath();
    return p;
}

juce::Path cloudPath (juce::Rectangle<float> r)
{
    juce::Path p;
    const float w = r.getWidth(), h = r.getHeight();
    // The puffs and the rectangle overlap and merge only when the path is filled; a stroke would
    // show each piece's own outline. The two outer puffs and the rectangle end together at 85
    // percent of the height, which gives the flat base.
    p.addEllipse (r.getX() + w * 0.05f, r.getY() + h * 0.45f, w * 0.35f, h * 0.4f);
    p.addEllipse (r.getX() + w * 0.22f, r.getY() + h * 0.2f, w * 0.38f, h * 0.5f);
    p.addEllipse (r.getX() + w * 0.48f, r.getY() + h * 0.28f, w * 0.35f, h * 0.45f);
    p.addEllipse (r.getX() + w * 0.6f, r.getY() + h * 0.48f, w * 0.35f, h * 0.37f);
    p.addRectangle (r.getX() + w * 0.2f, r.getY() + h * 0.6f, w * 0.6f, h * 0.25f);
    return p;
}

juce::Path regularPolygon (juce::Point<float> c, float radius, int sides, float rotation)
{
    juce::Path p;
    // The radius runs to the corners, not to the sides, and a rotation of 0 puts a corner at the
    // top.
    p.addPolygon (c, sides, radius, rotation);
    return p;
}

//==============================================================================
// Interface pictures
struct Style
{
    // face and faceBottom are the upper and lower ends of the button's gradient. drawButtonFace
    // uses the first three colours and leaves glyph alone; whoever draws the icon must set that
    // colour before calling drawGlyph.
    juce::Colour face, faceBottom, border, glyph;
};

// Reads the state of a control from words in its name and layers the colours in order: base, blue,
// active, hover, segment, disabled. Later steps overwrite earlier ones, so moving a block changes
// which state wins when a name carries several.
Style styleFor (const juce::String& name)
{
    const auto n = name.toLowerCase();
    // "inactive" holds "active": only the word itself marks the active state.
    const bool active = (n.contains ("active") && ! n.contains ("inactive")) || n.contains ("down") || n.contains ("pressed")
                        || n.contains ("selected")
                        || n.contains ("-on") || n.endsWith ("2");
    // These are plain substring tests, so "over" already covers "hover", and any new picture name
    // that happens to contain such a word takes on that look.
    const bool hover = n.contains ("hover") || n.contains ("over");
    const bool light = n.contains ("_light");
    // "inactive" alone gives a disabled look only. A name with both "selected" and "inactive" is
    // active and disabled at once, and is drawn with the active face and a faded glyph.
    const bool disabled = n.contains ("disabled") || n.contains ("inactive") || n.contains ("dim");
    // The selected layer row stands out in the list in the accent colour.
    const bool blue = n.contains ("blu") || n.contains ("cyan") || n.contains ("blue")
                      || (n.contains ("layer_layer") && n.contains ("selected"));

    Style s;
    s.face = light ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff3a3a3c);
    s.faceBottom = light ? juce::Colour (0xffc8c8c8) : juce::Colour (0xff262628);
    s.border = light ? juce::Colour (0xff9a9a9a) : juce::Colour (0xff141416);
    s.glyph = light ? juce::Colour (0xff404040) : juce::Colour (0xffd0d0d0);

    if (blue)
    {
        s.face = juce::Colour (0xff3d8fe0);
        s.faceBottom = juce::Colour (0xff2466b0);
        s.glyph = juce::Colours::white;
    }
    if (active)
    {
        // This step needs the face chosen above it: a grey face is darkened from whatever the
        // light or dark scheme set, while blue is replaced by a fixed deeper pair with a white
        // glyph.
        s.glyph = juce::Colour (0xff4aa3ff);
        if (blue) { s.face = juce::Colour (0xff2466b0); s.faceBottom = juce::Colour (0xff184a84); s.glyph = juce::Colours::white; }
        else { s.face = s.face.darker (0.25f); s.faceBottom = s.faceBottom.darker (0.25f); }
    }
    // Placed after the active step so that a pointer over an active control shows the white glyph
    // rather than the blue one.
    if (hover)
        s.glyph = juce::Colours::white;
    // The selected segment of a segment row wears the accent, as the tool
    // strip's selected tool does: a darker grey beside the grey of the other
    // segments could not be told from them.
    if (active && n.startsWith ("seg_"))
    {
        s.face = juce::Colour (0xff3d8fe0);
        s.faceBottom = juce::Colour (0xff2466b0);
        s.border = juce::Colour (0xff184a84);
        s.glyph = juce::Colours::white;
    }
    if (disabled)
    {
        // Fading works on the glyph colour the earlier steps settled on, leaving 45 percent of its
        // opacity, so it has to stay last.
        s.glyph = s.glyph.withMultipliedAlpha (0.45f);
        // A disabled accent button is drawn in a muted accent, so the enabled
        // one (a page dot, a default button) stands out beside it.
        if (blue)
        {
            s.face = juce::Colour (0xff35506e);
            s.faceBottom = juce::Colour (0xff2a3e55);
        }
    }

    return s;
}

// Draws an open chevron that points right at angle 0. Angles turn clockwise on the screen because
// y grows downward: 1.5708 points down, 3.14159 left and -1.5708 up. It uses the current colour
// and sizes itself from the shorter side: in a 40 pixel square it is 14 wide and 24 high.
void drawArrow (juce::Graphics& g, juce::Rectangle<float> r, float angle, float thickness)
{
    juce::Path p;
    const auto c = r.getCentre();
    const float s = std::min (r.getWidth(), r.getHeight()) * 0.5f;
    p.startNewSubPath (c.x - s * 0.35f, c.y - s * 0.6f);
    p.lineTo (c.x + s * 0.35f, c.y);
    p.lineTo (c.x - s * 0.35f, c.y + s * 0.6f);
    p.applyTransform (juce::AffineTransform::rotation (angle, c.x, c.y));
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// One glyph by keyword, drawn in the current colour inside `r`.
void drawGlyph (juce::Graphics& g, const juce::String& n, juce::Rectangle<float> r)
{
    // The first branch that matches wins, so the order of the tests ranks the keywords:
    // "text-color" has to come before both "text" and "color", and a more specific word must be
    // placed above a general one it contains.
    const float s = std::min (r.getWidth(), r.getHeight());
    const float t = std::max (1.5f, s * 0.09f);
    const auto c = r.getCentre();
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The drawing box is a centred square of 64 percent of the shorter side: a 48 pixel button
    // gives a box of about 31 pixels and strokes of 4.3. The strokes never fall below 1.5 pixels,
    // so small icons stay readable.
    auto box = juce::Rectangle<float> (s, s).withCentre (c).reduced (s * 0.18f);

    // Case counts here, unlike in styleFor. The name must arrive in its original spelling, because
    // some keywords, such as "Horz" and "Vert", are written with a capital.
    auto has = [&n] (const char* k) { return n.contains (k); };

    if (n.startsWith ("tool_rip"))
    {
        // The torn-path tool: a sheet torn along a jagged line, its two
        // halves a little apart.
        juce::Path tear;
        const int steps = 7;
        // Eight points from top to bottom swing left and right of the middle by 9 percent of the
        // box, which makes the jagged tear.
        for (int i = 0; i <= steps; ++i)
        {
            const float y = box.getY() + box.getHeight() * (float) i / (float) steps;
            const float x = c.x + ((i % 2 == 0) ? -1.0f : 1.0f) * box.getWidth() * 0.09f;
            if (i == 0)
                tear.startNewSubPath (x, y);
            else
                tear.lineTo (x, y);
        }
        juce::Path left, right;
        left.addRectangle (box.getX(), box.getY(), box.getWidth() * 0.34f, box.getHeight());
        right.addRectangle (box.getRight() - box.getWidth() * 0.34f, box.getY(), box.getWidth() * 0.34f, box.getHeight());
        g.strokePath (left, juce::PathStrokeType (t * 0.8f));
        g.strokePath (right, juce::PathStrokeType (t * 0.8f));
        g.strokePath (tear, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
    else if (n.startsWith ("tool_crease"))
    {
        // The crease tool: a sheet with a fold running across it and the
        // folded corner turned over.
        juce::Path sheet;
        sheet.startNewSubPath (box.getX(), box.getY());
        sheet.lineTo (box.getRight() - box.getWidth() * 0.3f, box.getY());
        sheet.lineTo (box.getRight(), box.getY() + box.getHeight() * 0.3f);
        sheet.lineTo (box.getRight(), box.getBottom());
        sheet.lineTo (box.getX(), box.getBottom());
        sheet.closeSubPath();
        g.strokePath (sheet, juce::PathStrokeType (t * 0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        juce::Path corner;
        corner.addTriangle (box.getRight() - box.getWidth() * 0.3f, box.getY(), box.getRight(),
                            box.getY() + box.getHeight() * 0.3f, box.getRight() - box.getWidth() * 0.3f,
                            box.getY() + box.getHeight() * 0.3f);
        g.fillPath (corner);
        // The pair gives the length of a dash and of the gap after it. createDashedStroke returns
        // an outline of the dashes, which is why the result is filled and not stroked.
        const float dash[] = { t * 1.6f, t * 1.1f };
        juce::Path fold, dashed;
        fold.startNewSubPath (box.getX(), box.getBottom());
        fold.lineTo (box.getRight() - box.getWidth() * 0.3f, box.getY() + box.getHeight() * 0.3f);
        juce::PathStrokeType (t).createDashedStroke (dashed, fold, dash, 2);
        g.fillPath (dashed);
    }
    else if (n.startsWith ("tool_move_image"))
    {
        // The move-picture tool: a framed picture (hills under a sun) with
        // the move arrows over its middle.
        const auto frame = box.reduced (box.getWidth() * 0.08f);
        g.drawRect (frame, t * 0.7f);
        juce::Path hills;
        hills.startNewSubPath (frame.getX(), frame.getBottom());
        hills.lineTo (frame.getX() + frame.getWidth() * 0.35f, frame.getY() + frame.getHeight() * 0.55f);
        hills.lineTo (frame.getX() + frame.getWidth() * 0.6f, frame.getBottom());
        hills.closeSubPath();
        g.fillPath (hills);
        g.fillEllipse (juce::Rectangle<float> (t * 2.2f, t * 2.2f)
                           .withCentre ({ frame.getRight() - frame.getWidth() * 0.25f, frame.getY() + frame.getHeight() * 0.25f }));
        const float d = frame.getWidth() * 0.36f;
        g.drawLine (c.x - d, c.y, c.x + d, c.y, t * 0.7f);
        g.drawLine (c.x, c.y - d, c.x, c.y + d, t * 0.7f);
        // The same angle does two jobs: its cosine and sine place the arrow at an end of the
        // cross, and it also turns the arrow outward.
        for (int i = 0; i < 4; ++i)
            drawArrow (g, juce::Rectangle<float> (t * 3, t * 3).withCentre ({ c.x + d * std::cos (i * 1.5708f), c.y + d * std::sin (i * 1.5708f) }),
                       (float) i * 1.5708f, t * 0.7f);
    }
    else if (has ("align"))
    {
        // Four text lines of uneven length show the alignment by the edge they share. A name with
        // neither "left" nor "right" falls through to centred lines.
        const float widths[] = { 1.0f, 0.6f, 0.85f, 0.5f };
        for (int i = 0; i < 4; ++i)
        {
            const float w = box.getWidth() * widths[i];
            const float x = has ("left") ? box.getX() : has ("right") ? box.getRight() - w : c.x - w * 0.5f;
            const float y = box.getY() + box.getHeight() * (0.12f + 0.25f * (float) i);
            g.drawLine (x, y, x + w, y, t);
        }
    }
    else if (has ("calender") || has ("calendar"))
    {
        g.drawRoundedRectangle (box, t * 0.6f, t);
        g.fillRect (box.withHeight (box.getHeight() * 0.25f));
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 3; ++k)
                g.fillRect (juce::Rectangle<float> (t * 1.4f, t * 1.4f).withCentre ({ box.getX() + box.getWidth() * (0.25f + 0.25f * (float) k), box.getY() + box.getHeight() * (0.5f + 0.25f * (float) r) }));
    }
    else if (has ("keyboard"))
    {
        const auto body = box.withSizeKeepingCentre (box.getWidth(), box.getHeight() * 0.65f);
        g.drawRoundedRectangle (body, t * 0.6f, t);
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 5; ++k)
                g.fillRect (juce::Rectangle<float> (t, t).withCentre ({ body.getX() + body.getWidth() * (0.15f + 0.175f * (float) k), body.getY() + body.getHeight() * (0.3f + 0.25f * (float) r) }));
        g.drawLine (body.getX() + body.getWidth() * 0.3f, body.getBottom() - body.getHeight() * 0.22f, body.getRight() - body.getWidth() * 0.3f, body.getBottom() - body.getHeight() * 0.22f, t);
    }
    else if (has ("butn-top"))
    {
        g.drawLine (box.getX(), box.getY(), box.getRight(), box.getY(), t);
        drawArrow (g, box.withTrimmedTop (box.getHeight() * 0.2f), -1.5708f, t);
    }
    else if (has ("textured"))
    {
        // The torn edge is seeded from the name, so each such picture has its own edge but draws
        // it the same way at a given size.
        Rng rng (seedOf (n));
        g.fillPath (tornOutline (box.reduced (box.getWidth() * 0.05f), rng, t * 0.35f));
    }
    else if (has ("text-color"))
    {
        g.fillRect (juce::Rectangle<float> (box.getX() + box.getWidth() * 0.1f, box.getY(), box.getWidth() * 0.8f, t * 1.3f));
        g.fillRect (juce::Rectangle<float> (c.x - t * 0.65f, box.getY(), t * 1.3f, box.getHeight() * 0.7f));
        // The bar shows a sample colour, so this glyph leaves the graphics context with a
        // different colour than it was given. Anything drawn after it has to set its own.
        g.setColour (juce::Colour (0xffe85a4f));
        g.fillRect (box.withTrimmedTop (box.getHeight() * 0.85f));
    }
    else if (has ("zoom-in") || has ("zoom-out") || has ("zoom"))
    {
        // withSize keeps the upper left corner, so the lens sits there and leaves the lower right
        // of the box for the handle. The bar across the lens is drawn for any zoom name; only
        // "zoom-in" adds the upright that makes it a plus.
        const auto lens = box.withSize (box.getWidth() * 0.7f, box.getHeight() * 0.7f);
        g.drawEllipse (lens, t);
        g.drawLine (lens.getRight() - t, lens.getBottom() - t, box.getRight(), box.getBottom(), t * 1.3f);
        const auto lc = lens.getCentre();
        g.drawLine (lc.x - lens.getWidth() * 0.25f, lc.y, lc.x + lens.getWidth() * 0.25f, lc.y, t);
        if (has ("zoom-in"))
            g.drawLine (lc.x, lc.y - lens.getHeight() * 0.25f, lc.x, lc.y + lens.getHeight() * 0.25f, t);
    }
    else if (has ("add") || has ("plus"))
    {
        g.drawLine (c.x - box.getWidth() * 0.4f, c.y, c.x + box.getWidth() * 0.4f, c.y, t * 1.3f);
        g.drawLine (c.x, c.y - box.getHeight() * 0.4f, c.x, c.y + box.getHeight() * 0.4f, t * 1.3f);
    }
    else if (has ("delete") || has ("remove") || has ("close") || has ("clear"))
    {
        const float d = box.getWidth() * 0.32f;
        g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, t * 1.3f);
        g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, t * 1.3f);
    }
    else if (has ("light") || has ("bulb") || has ("spotlight"))
    {
        g.drawEllipse (box.withSizeKeepingCentre (box.getWidth() * 0.6f, box.getHeight() * 0.6f).translated (0, -box.getHeight() * 0.08f), t);
        g.drawLine (c.x - box.getWidth() * 0.14f, box.getBottom() - t, c.x + box.getWidth() * 0.14f, box.getBottom() - t, t);
        for (int i = 0; i < 8; ++i)
        {
            // Eight rays, 45 degrees apart, around the same raised centre as the bulb. They begin
            // at 42 percent of the box width, clear of the bulb's radius of 30 percent.
            const float a = (float) i * 0.785398f;
            const float r0 = box.getWidth() * 0.42f, r1 = box.getWidth() * 0.52f;
            g.drawLine (c.x + std::cos (a) * r0, c.y - box.getHeight() * 0.08f + std::sin (a) * r0,
                        c.x + std::cos (a) * r1, c.y - box.getHeight() * 0.08f + std::sin (a) * r1, t * 0.6f);
        }
    }
    else if (has ("undo") || has ("redo") || has ("rotate") || has ("reset") || has ("random"))
    {
        juce::Path arc;
        const bool mirror = has ("redo");
        // JUCE measures arc angles clockwise from twelve o'clock. Undo runs from -0.6 to -5.4, so
        // it turns anticlockwise, and redo is its mirror image; either sweep covers 4.8 radians,
        // about 275 degrees, and leaves a gap at the top.
        arc.addCentredArc (c.x, c.y, box.getWidth() * 0.38f, box.getHeight() * 0.38f, 0.0f,
                           mirror ? 0.6f : -0.6f, mirror ? 5.4f : -5.4f, true);
        g.strokePath (arc, stroke);
        // The path's current position is the end of the arc just added, which saves working out
        // where the arrowhead belongs. It must be read before anything else is added to the path.
        const auto end = arc.getCurrentPosition();
        juce::Path head;
        head.addTriangle (end.x - t * 1.6f, end.y - t * 0.2f, end.x + t * 1.6f, end.y - t * 0.2f, end.x, end.y + t * 1.8f);
        g.fillPath (head);
    }
    else if (has ("move") || has ("pan") || has ("placement"))
    {
        const float d = box.getWidth() * 0.45f;
        g.drawLine (c.x - d, c.y, c.x + d, c.y, t);
        g.drawLine (c.x, c.y - d, c.x, c.y + d, t);
        for (int i = 0; i < 4; ++i)
            drawArrow (g, juce::Rectangle<float> (t * 4, t * 4).withCentre ({ c.x + d * std::cos (i * 1.5708f), c.y + d * std::sin (i * 1.5708f) }),
                       (float) i * 1.5708f, t);
    }
    else if (has ("brush") || has ("smudge") || has ("paint"))
    {
        juce::Path handle;
        handle.startNewSubPath (box.getRight(), box.getY());
        handle.lineTo (c.x, c.y);
        g.strokePath (handle, juce::PathStrokeType (t * 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillEllipse (juce::Rectangle<float> (box.getWidth() * 0.4f, box.getHeight() * 0.4f).withCentre ({ c.x - box.getWidth() * 0.12f, c.y + box.getHeight() * 0.12f }));
    }
    else if (has ("eraser") || has ("erase"))
    {
        juce::Path p;
        p.addRoundedRectangle (box.withSizeKeepingCentre (box.getWidth() * 0.9f, box.getHeight() * 0.45f), t);
        p.applyTransform (juce::AffineTransform::rotation (-0.6f, c.x, c.y));
        g.strokePath (p, stroke);
    }
    else if ((has ("text") || has ("Text")) && ! has ("texture"))
    {
        // "texture" contains "text", so the condition above excludes it; without that, texture
        // icons would get this letter T and never reach the torn sheet further down.
        g.fillRect (juce::Rectangle<float> (box.getX() + box.getWidth() * 0.1f, box.getY(), box.getWidth() * 0.8f, t * 1.3f));
        g.fillRect (juce::Rectangle<float> (c.x - t * 0.65f, box.getY(), t * 1.3f, box.getHeight()));
    }
    else if (has ("info"))
    {
        g.drawEllipse (box, t);
        g.fillEllipse (juce::Rectangle<float> (t * 1.4f, t * 1.4f).withCentre ({ c.x, box.getY() + box.getHeight() * 0.28f }));
        g.fillRect (juce::Rectangle<float> (c.x - t * 0.6f, c.y - box.getHeight() * 0.05f, t * 1.2f, box.getHeight() * 0.35f));
    }
    else if (has ("save"))
    {
        g.drawRoundedRectangle (box, t, t);
        g.fillRect (box.withHeight (box.getHeight() * 0.3f).reduced (box.getWidth() * 0.2f, 0));
        g.drawRect (box.withTrimmedTop (box.getHeight() * 0.55f).reduced (box.getWidth() * 0.18f, t), t * 0.7f);
    }
    else if (has ("print"))
    {
        g.drawRoundedRectangle (box.withTrimmedTop (box.getHeight() * 0.3f).withTrimmedBottom (box.getHeight() * 0.2f), t, t);
        g.drawRect (box.withHeight (box.getHeight() * 0.3f).reduced (box.getWidth() * 0.2f, 0), t * 0.8f);
        g.drawRect (box.withTrimmedTop (box.getHeight() * 0.6f).reduced (box.getWidth() * 0.2f, 0), t * 0.8f);
    }
    else if (has ("crop"))
    {
        // Two L shapes shifted against each other by a quarter of the box, whose arms cross to
        // form the cropping frame.
        g.drawLine (box.getX() + box.getWidth() * 0.25f, box.getY(), box.getX() + box.getWidth() * 0.25f, box.getBottom() - box.getHeight() * 0.25f, t);
        g.drawLine (box.getX(), box.getBottom() - box.getHeight() * 0.25f, box.getRight() - box.getWidth() * 0.25f, box.getBottom() - box.getHeight() * 0.25f, t);
        g.drawLine (box.getRight() - box.getWidth() * 0.25f, box.getBottom(), box.getRight() - box.getWidth() * 0.25f, box.getY() + box.getHeight() * 0.25f, t);
        g.drawLine (box.getRight(), box.getY() + box.getHeight() * 0.25f, box.getX() + box.getWidth() * 0.25f, box.getY() + box.getHeight() * 0.25f, t);
    }
    else if (has ("flip-h") || has ("Horz"))
    {
        drawArrow (g, box.withTrimmedRight (box.getWidth() * 0.5f), 3.14159f, t);
        drawArrow (g, box.withTrimmedLeft (box.getWidth() * 0.5f), 0.0f, t);
    }
    else if (has ("flip-v") || has ("Vert"))
    {
        drawArrow (g, box.withTrimmedBottom (box.getHeight() * 0.5f), -1.5708f, t);
        drawArrow (g, box.withTrimmedTop (box.getHeight() * 0.5f), 1.5708f, t);
    }
    else if (has ("unlock") || has ("lock"))
    {
        g.fillRoundedRectangle (box.withTrimmedTop (box.getHeight() * 0.45f), t * 0.6f);
        juce::Path shackle;
        const float sw = box.getWidth() * 0.3f;
        // Both shackles start at nine o'clock. The locked one runs over the top to three o'clock,
        // while the unlocked one stops at 0.9 radians, about 52 degrees past the top, and so hangs
        // open on the right.
        shackle.addCentredArc (c.x, box.getY() + box.getHeight() * 0.4f, sw, box.getHeight() * 0.3f, 0.0f,
                               has ("unlock") ? -1.5708f : -1.5708f, has ("unlock") ? 0.9f : 1.5708f, true);
        g.strokePath (shackle, stroke);
    }
    else if (has ("eye") || has ("dropper"))
    {
        g.drawLine (box.getX() + t, box.getBottom() - t, c.x + box.getWidth() * 0.1f, c.y - box.getHeight() * 0.1f, t * 1.2f);
        g.fillEllipse (juce::Rectangle<float> (box.getWidth() * 0.35f, box.getHeight() * 0.35f).withCentre ({ box.getRight() - box.getWidth() * 0.2f, box.getY() + box.getHeight() * 0.2f }));
    }
    else if (has ("photo") || has ("image") || has ("pict") || has ("get"))
    {
        g.drawRoundedRectangle (box.reduced (0, box.getHeight() * 0.1f), t * 0.8f, t);
        juce::Path m;
        m.addTriangle (box.getX() + t, box.getBottom() - box.getHeight() * 0.15f, c.x - box.getWidth() * 0.05f, c.y - box.getHeight() * 0.05f,
                       c.x + box.getWidth() * 0.2f, box.getBottom() - box.getHeight() * 0.15f);
        g.fillPath (m);
        g.fillEllipse (juce::Rectangle<float> (box.getWidth() * 0.18f, box.getHeight() * 0.18f).withCentre ({ box.getRight() - box.getWidth() * 0.25f, c.y - box.getHeight() * 0.12f }));
    }
    else if (has ("object") || has ("funobject") || has ("star"))
    {
        g.fillPath (starPath (c, box.getWidth() * 0.45f, box.getWidth() * 0.2f, 5));
    }
    else if (has ("duplicate") || has ("clone") || has ("layer"))
    {
        // The outlined sheet takes the upper left 70 percent of the box and the filled one the
        // lower right 70 percent. The filled one is drawn second so that it lies in front.
        g.drawRoundedRectangle (box.withTrimmedRight (box.getWidth() * 0.3f).withTrimmedBottom (box.getHeight() * 0.3f), t, t);
        g.fillRoundedRectangle (box.withTrimmedLeft (box.getWidth() * 0.3f).withTrimmedTop (box.getHeight() * 0.3f), t);
    }
    else if (has ("texture") || has ("paper") || has ("style"))
    {
        Rng rng (seedOf (n));
        g.fillPath (tornOutline (box.reduced (box.getWidth() * 0.05f), rng, t * 0.35f));
    }
    else if (has ("color") || has ("palette") || has ("tint") || has ("hue"))
    {
        const juce::Colour colours[] = { juce::Colour (0xffe85a4f), juce::Colour (0xfff2c14e), juce::Colour (0xff5fbf6a), juce::Colour (0xff4a90d9) };
        for (int i = 0; i < 4; ++i)
        {
            // As with the text colour glyph, the context's colour is changed here, and on return
            // it holds the last of the four dot colours.
            g.setColour (colours[i]);
            g.fillEllipse (juce::Rectangle<float> (box.getWidth() * 0.38f, box.getHeight() * 0.38f)
                               .withCentre ({ c.x + box.getWidth() * 0.22f * std::cos (i * 1.5708f + 0.785f), c.y + box.getHeight() * 0.22f * std::sin (i * 1.5708f + 0.785f) }));
        }
    }
    else if (has ("home"))
    {
        juce::Path p;
        p.startNewSubPath (box.getX(), c.y);
        p.lineTo (c.x, box.getY());
        p.lineTo (box.getRight(), c.y);
        g.strokePath (p, stroke);
        g.drawRect (box.withTrimmedTop (box.getHeight() * 0.45f).reduced (box.getWidth() * 0.15f, 0), t);
    }
    else if (has ("grid") || has ("tile") || has ("puzzle"))
    {
        // Three lines each way, at 0, one half and 1 of the box, enclose four cells.
        for (int i = 0; i < 3; ++i)
        {
            g.drawLine (box.getX() + box.getWidth() * (float) i / 2.0f, box.getY(), box.getX() + box.getWidth() * (float) i / 2.0f, box.getBottom(), t * 0.7f);
            g.drawLine (box.getX(), box.getY() + box.getHeight() * (float) i / 2.0f, box.getRight(), box.getY() + box.getHeight() * (float) i / 2.0f, t * 0.7f);
        }
    }
    else if (has ("snowflake") || has ("holiday"))
    {
        // Each line runs right through the centre, so three of them at 60 degree steps make six
        // arms.
        for (int i = 0; i < 3; ++i)
        {
            const float a = (float) i * 1.0472f;
            g.drawLine (c.x - std::cos (a) * box.getWidth() * 0.45f, c.y - std::sin (a) * box.getWidth() * 0.45f,
                        c.x + std::cos (a) * box.getWidth() * 0.45f, c.y + std::sin (a) * box.getWidth() * 0.45f, t);
        }
    }
    else if (has ("cloud") || has ("rain"))
    {
        g.fillPath (cloudPath (box.withTrimmedBottom (box.getHeight() * 0.2f)));
        // "rain" adds three slanting drops under the cloud. The cloud was drawn in the upper 80
        // percent of the box to leave room for them.
        if (has ("rain"))
            for (int i = 0; i < 3; ++i)
                g.drawLine (box.getX() + box.getWidth() * (0.3f + 0.2f * (float) i), box.getBottom() - box.getHeight() * 0.15f,
                            box.getX() + box.getWidth() * (0.25f + 0.2f * (float) i), box.getBottom(), t * 0.7f);
    }
    else if (has ("ellipse") || has ("circle") || has ("vignette") || has ("focus"))
    {
        g.drawEllipse (box.reduced (box.getWidth() * 0.05f, box.getHeight() * 0.18f), t);
    }
    else if (has ("diagnol") || has ("lasso") || has ("freeform") || has ("selection"))
    {
        juce::Path p;
        p.startNewSubPath (box.getX(), box.getBottom());
        p.quadraticTo (c.x, box.getY(), box.getRight(), c.y);
        g.strokePath (p, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (has ("adjust") || has ("brighten") || has ("contrast") || has ("effect"))
    {
        for (int i = 0; i < 3; ++i)
        {
            const float y = box.getY() + box.getHeight() * (0.2f + 0.3f * (float) i);
            g.drawLine (box.getX(), y, box.getRight(), y, t * 0.7f);
            g.fillEllipse (juce::Rectangle<float> (t * 2.6f, t * 2.6f).withCentre ({ box.getX() + box.getWidth() * (0.3f + 0.2f * (float) i), y }));
        }
    }
    else if (has ("favorite"))
    {
        g.fillPath (heartPath (box));
    }
    else if (has ("news") || has ("mail") || has ("share") || has ("send") || has ("contact"))
    {
        g.drawRoundedRectangle (box.reduced (0, box.getHeight() * 0.15f), t * 0.6f, t);
        juce::Path p;
        p.startNewSubPath (box.getX(), box.getY() + box.getHeight() * 0.15f);
        p.lineTo (c.x, c.y + box.getHeight() * 0.05f);
        p.lineTo (box.getRight(), box.getY() + box.getHeight() * 0.15f);
        g.strokePath (p, stroke);
    }
    else
    {
        // A plain mark derived from the name keeps unnamed glyphs distinct.
        const int sides = 3 + (int) (seedOf (n) % 4u);
        // The hash picks three, four, five or six sides, so there are only four such marks, and
        // two names without a keyword can still share one.
        g.strokePath (regularPolygon (c, box.getWidth() * 0.42f, sides, 0.0f), stroke);
    }
}

void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> r, const Style& s, float corner)
{
    // The gradient runs straight down: both ends have the same x, and only the height of the
    // rectangle matters.
    g.setGradientFill (juce::ColourGradient (s.face, 0, r.getY(), s.faceBottom, 0, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (s.border);
    // A one pixel line drawn on the exact edge would be split between two pixels. Moving it in by
    // half a pixel lets it fill a single row and stay crisp.
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // A faint light line just inside the upper border makes the face look raised. It is shortened
    // by the corner radius at both ends so that it does not cross the rounded corners.
    g.drawLine (r.getX() + corner, r.getY() + 1.5f, r.getRight() - corner, r.getY() + 1.5f, 1.0f);
}

// Stacks torn sheets from back to front. The same seed gives the same stack only at the same size:
// tornOutline draws one number per step and a larger sheet has more steps, so the angle of the
// first sheet and the draws after it differ at another size.
void drawPaperIllustration (juce::Graphics& g, juce::Rectangle<float> area, uint32_t seed, int layers)
{
    Rng rng (seed);
    const juce::Colour palette[] = { juce::Colour (0xffe9dcc6), juce::Colour (0xffc96b4f), juce::Colour (0xff5c8fa8),
                                     juce::Colour (0xff8fae6b), juce::Colour (0xfff0c75e), juce::Colour (0xff7a5c8f) };

    for (int i = 0; i < layers; ++i)
    {
        const float w = area.getWidth() * (float) rng.uniform (0.3, 0.7), h = area.getHeight() * (float) rng.uniform (0.25, 0.6);
        // The position is drawn from the space the sheet leaves free, so before it is turned it
        // lies wholly inside the area. The turn of up to 0.25 radians, about 14 degrees, may carry
        // its corners a little outside.
        const float x = area.getX() + (float) rng.uniform (0, area.getWidth() - w), y = area.getY() + (float) rng.uniform (0, area.getHeight() - h);
        auto outline = tornOutline ({ x, y, w, h }, rng, std::max (2.0f, area.getWidth() * 0.006f));
        outline.applyTransform (juce::AffineTransform::rotation ((float) rng.uniform (-0.25, 0.25), x + w * 0.5f, y + h * 0.5f));

        // The shadow goes down before its own sheet is filled, so it darkens only what lies
        // underneath. An area 1000 pixels wide gives a radius of 12 + 2 = 14.
        juce::DropShadow (juce::Colours::black.withAlpha (0.35f), (int) (area.getWidth() * 0.012f) + 2, { 2, 3 }).drawForPath (g, outline);
        // The limit must match the number of colours in the palette, as nothing else guards the
        // index.
        g.setColour (palette[rng.below (6)]);
        g.fillPath (outline);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.strokePath (outline, juce::PathStrokeType (std::max (1.5f, area.getWidth() * 0.004f)));
    }
}
} // namespace

//==============================================================================
juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    // JPEG has no transparency, so the picture is turned into plain RGB first. Pictures whose
    // transparent surroundings matter have to go through encodePng.
    jpeg.writeImageToStream (image.convertedToFormat (juce::Image::RGB), out);
    return out.getMemoryBlock();
}

juce::Image makePaperTexture (const juce::String& name, int width, int height)
{
    const auto p = recipeFor (name);
    return paperImage (p, width, height, seedOf (name), p.r, p.g, p.b);
}

juce::Image makeCrinkleMap (int number, int size)
{
    // The seed comes from the same "Texture_" name under which the map is listed in its pack
    // group, so the number alone fixes the pattern.
    const uint32_t seed = seedOf ("Texture_" + juce::String (number));
    Rng rng (seed);
    Field height (size, size);

    // Crumpled paper: large folds in every direction that fade in and out,
    // then smaller ones between them, each a sharp ridge or valley.
    height.addFolds (8 + rng.below (6), 3, 7, 1.0f, (float) size / 3.0f, seed + 1);
    // With the random extras, a map gets 8 to 13 large folds, 14 to 21 medium ones and always 12
    // small ones. Fold sizes follow the picture's size, so a small map shows folds in proportion.
    height.addFolds (14 + rng.below (8), 8, 16, 0.8f, (float) size / 5.0f, seed + 2);
    height.addFolds (12, 16, 32, 0.5f, (float) size / 8.0f, seed + 3);
    height.addFbm (0.04f, (float) size / 8.0f, 4, 0.55f, seed + 7);
    height.addGrain (0.002f, seed + 9);
    height.blur (1);
    // Stretching comes after the blur, because a blur afterwards would pull the peaks in again.
    // Every map thus spans 0 to 255 however many folds it drew, and the grain, tiny beside the
    // folds, stays faint.
    height.normalise (0.0f, 255.0f);

    juce::Image image (juce::Image::RGB, size, size, false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            auto* px = bits.getPixelPointer (x, y);
            px[0] = px[1] = px[2] = toByte (height.at (x, y));
        }

    return image;
}

juce::StringArray scrapbookPaperNames()
{
    // makeScrapbookPaper finds the colours and pattern from parts of these names, so a new name
    // needs a word it knows or it comes out as the default cream sheet. A small pack takes only
    // the first two names.
    return { "sketch00", "sketch01", "sketch02", "kraft01", "newsprint01", "watercolor01", "cardstock_red",
             "cardstock_blue", "cardstock_yellow", "dots_pink", "stripes_blue", "grid_green", "linen_cream",
             "parchment01", "mulberry_white", "charcoal_black" };
}

juce::Image makeScrapbookPaper (const juce::String& name, int width, int height)
{
    PaperRecipe p;
    // These tints and this tone are handed to paperImage in place of the recipe's own, so setting
    // p.tone or p.r in a branch below would have no effect.
    float r = 1.0f, g = 0.98f, b = 0.94f, tone = 228.0f;
    const auto n = name.toLowerCase();

    // The colour words are tried before "linen", "parchment", "mulberry" and "charcoal". A name
    // such as "linen_red" would therefore turn red and lose its weave.
    if (n.startsWith ("sketch"))      { tone = 236; p.bumps = 0.8f; p.bumpCell = 16; p.relief = 4; p.fibres = 900; }
    else if (n.startsWith ("kraft"))  { tone = 190; r = 1.0f; g = 0.78f; b = 0.55f; p.fibres = 3000; p.fibreLength = 35; p.flecks = 400; }
    else if (n.startsWith ("newsprint")) { tone = 214; r = 1.0f; g = 0.97f; b = 0.9f; p.fibres = 1500; p.flecks = 500; p.fleckAmount = 30; }
    else if (n.startsWith ("watercolor")) { tone = 238; p.ridged = true; p.bumps = 2.5f; p.bumpCell = 30; p.relief = 9; }
    else if (n.contains ("red"))      { tone = 200; r = 0.86f; g = 0.28f; b = 0.24f; }
    else if (n.contains ("blue"))     { tone = 210; r = 0.35f; g = 0.55f; b = 0.82f; }
    else if (n.contains ("yellow"))   { tone = 230; r = 1.0f; g = 0.86f; b = 0.42f; }
    else if (n.contains ("pink"))     { tone = 236; r = 1.0f; g = 0.74f; b = 0.8f; }
    else if (n.contains ("green"))    { tone = 222; r = 0.66f; g = 0.84f; b = 0.6f; }
    else if (n.startsWith ("linen"))  { tone = 226; r = 1.0f; g = 0.95f; b = 0.84f; p.weave = 0.5f; p.weavePeriod = 5; }
    else if (n.startsWith ("parchment")) { tone = 206; r = 1.0f; g = 0.9f; b = 0.72f; p.mottle = 28; p.mottleCell = 300; }
    else if (n.startsWith ("mulberry")) { tone = 240; p.fibres = 2500; p.fibreLength = 120; p.fibreRadius = 1.2f; p.fibreAmount = 1.0f; }
    else if (n.startsWith ("charcoal")) { tone = 70; r = g = b = 1.0f; p.fibres = 1200; p.grain = 5; }

    auto image = paperImage (p, width, height, seedOf (name), r, g, b, tone);

    // Printed patterns sit on the paper, not in it: drawn over at part opacity.
    juce::Graphics gr (image);
    if (n.startsWith ("dots"))
    {
        gr.setColour (juce::Colours::white.withAlpha (0.75f));
        // Spacing comes from the width in both directions, so the 24 rows fill a square sheet: at
        // 1536 pixels the step is 64 and a dot is about 20 pixels wide. Odd rows are shifted by
        // half a step.
        const float step = (float) width / 24.0f;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                gr.fillEllipse (juce::Rectangle<float> (step * 0.32f, step * 0.32f)
                                    .withCentre ({ (x + ((y & 1) ? 0.5f : 0.0f)) * step, (y + 0.5f) * step }));
    }
    else if (n.startsWith ("stripes"))
    {
        gr.setColour (juce::Colours::white.withAlpha (0.45f));
        // Sixteen stripes cover 40 percent of their step each: at 1536 pixels that is 38.4 pixels
        // out of 96.
        const float step = (float) width / 16.0f;
        for (int x = 0; x < 16; ++x)
            gr.fillRect (juce::Rectangle<float> ((float) x * step, 0.0f, step * 0.4f, (float) height));
    }
    else if (n.startsWith ("grid"))
    {
        gr.setColour (juce::Colour (0xff2e6b3a).withAlpha (0.35f));
        const float step = (float) width / 32.0f;
        // One line more than there are cells, so that both outer edges carry a line. At 1536
        // pixels the lines are 48 pixels apart.
        for (int i = 0; i <= 32; ++i)
        {
            gr.drawLine ((float) i * step, 0.0f, (float) i * step, (float) height, 1.2f);
            gr.drawLine (0.0f, (float) i * step, (float) width, (float) i * step, 1.2f);
        }
    }

    return image;
}

juce::StringArray shapeNames()
{
    // makeShapeMask compares these names exactly, including case and spaces. "Leaf" has no test of
    // its own: it is what the last branch draws, so a misspelt name also yields a leaf.
    return { "Circle", "Square", "Rounded Square", "Heart", "Star", "Cloud", "Hexagon", "Triangle", "Flower",
             "Speech Bubble", "Arrow", "Leaf" };
}

juce::Image makeShapeMask (const juce::String& name, int size)
{
    juce::Image image (juce::Image::RGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The mask is white on opaque black with no alpha channel, so the shape is read from
    // brightness and the ground must really be black.
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);

    // A margin of 6 percent surrounds the shape: at 512 pixels it is about 31 pixels, and half
    // comes to about 225. The shapes below are sized as fractions of half.
    const auto r = juce::Rectangle<float> ((float) size, (float) size).reduced ((float) size * 0.06f);
    const auto c = r.getCentre();
    const float half = r.getWidth() * 0.5f;
    juce::Path p;

    // The triangle is moved down by 15 percent of half and drawn 5 percent larger, because an even
    // triangle reaches further above its centre than below. It then spans from 0.9 of half above
    // the middle to about 0.68 below and stays inside the margin.
    if (name == "Circle")              p.addEllipse (r);
    else if (name == "Square")         p.addRectangle (r.reduced (half * 0.08f));
    else if (name == "Rounded Square") p.addRoundedRectangle (r.reduced (half * 0.08f), half * 0.25f);
    else if (name == "Heart")          p = heartPath (r);
    else if (name == "Star")           p = starPath (c, half, half * 0.42f, 5);
    else if (name == "Cloud")          p = cloudPath (r.reduced (0, half * 0.2f));
    else if (name == "Hexagon")        p = regularPolygon (c, half, 6, 0.0f);
    else if (name == "Triangle")       p = regularPolygon (c.translated (0, half * 0.15f), half * 1.05f, 3, 0.0f);
    else if (name == "Flower")
    {
        for (int i = 0; i < 6; ++i)
        {
            // Six petals 60 degrees apart overlap one another, and the disc added after them
            // closes the hole they leave in the centre.
            const float a = (float) i * 1.0472f;
            p.addEllipse (juce::Rectangle<float> (half * 0.8f, half * 0.8f).withCentre ({ c.x + std::cos (a) * half * 0.52f, c.y + std::sin (a) * half * 0.52f }));
        }
        p.addEllipse (juce::Rectangle<float> (half, half).withCentre (c));
    }
    else if (name == "Speech Bubble")
    {
        p.addRoundedRectangle (r.withTrimmedBottom (half * 0.5f), half * 0.3f);
        // The tail begins a tenth of half above the lower edge of the bubble, so the two pieces
        // overlap and the fill shows no gap between them.
        p.addTriangle (c.x - half * 0.4f, r.getBottom() - half * 0.6f, c.x - half * 0.05f, r.getBottom() - half * 0.6f, c.x - half * 0.55f, r.getBottom());
    }
    else if (name == "Arrow")
    {
        p.addArrow ({ r.getX(), c.y, r.getRight(), c.y }, half * 0.45f, half * 1.1f, half * 0.9f);
    }
    else
    {
        // The remaining shape is a leaf: two curves between the top and bottom points, bulging
        // towards the sides.
        p.startNewSubPath (c.x, r.getY());
        p.quadraticTo (r.getRight(), c.y, c.x, r.getBottom());
        p.quadraticTo (r.getX(), c.y, c.x, r.getY());
        p.closeSubPath();
    }

    g.fillPath (p);
    return image;
}

juce::StringArray objectNames()
{
    // makeObject compares these names exactly and draws the flower for whatever it does not know.
    // The first two are the ones a small pack contains, so reordering the list changes that pack.
    return { "00_GetPhoto", "Ribbon Natural", "Button Red", "Paper Clip", "Leaf Green", "Star Gold", "Heart Pink",
             "Flower Blue" };
}

namespace
{
// What an object is made of before it is lit: its coverage (0..1), its
// relief in pixels, its colour, a darkening where light hardly reaches, and
// how glossy it is.
struct ObjectSurface
{
    // Occlusion starts at 1, meaning fully lit, because the later steps multiply into it; starting
    // at 0 would leave the object black. Coverage and height start empty and are built up.
    explicit ObjectSurface (int size)
        : coverage (size, size), height (size, size), occlusion (size, size, 1.0f),
          colour (juce::Image::ARGB, size, size, true, juce::SoftwareImageType())
    {
    }

    // These fields and the colour picture share one size. The helpers walk them by a common index
    // without checking, so mixing fields of different sizes would read out of bounds.
    Field coverage, height, occlusion;
    juce::Image colour;
    // gloss is the strength of the highlight and shininess its exponent: a high exponent gives a
    // small sharp glint, a low one a broad sheen.
    float gloss = 0.2f, shininess = 20.0f;
    juce::Colour sheen { juce::Colours::white };
    float metal = 0.0f; // how much the colour tints the highlight and how dark the diffuse light is
};

// The anti-aliased coverage of a filled path.
Field coverageOf (const juce::Path& path, int size)
{
    juce::Image mask (juce::Image::SingleChannel, size, size, true, juce::SoftwareImageType());
    {
        // The inner block ends the graphics context before the mask is read back, so the drawing
        // is finished by the time the pixels are looked at.
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillPath (path);
    }
    Field f (size, size);
    const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            f.at (x, y) = (float) bits.getPixelPointer (x, y)[0] / 255.0f;
    return f;
}

Field strokeCoverage (const juce::Path& centreLine, float width, int size)
{
    juce::Path stroked;
    // The line is widened into an outline with rounded joints and ends, so a stroked part can be
    // treated like any other filled shape.
    juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, centreLine);
    return coverageOf (stroked, size);
}

// A copy softened over about `radius` pixels (a tent of that half-width).
Field softened (Field f, float radius)
{
    // The field is taken by value, so the caller's copy stays as it was. A radius of 15.4 pixels
    // gives a blur of 8, and the blur never drops below 1, so even tiny sizes are softened a
    // little.
    f.blur (std::max (1, (int) std::lround (radius * 0.5f)));
    return f;
}

// A rounded cushion in the shape of the coverage, rising over about `radius`
// pixels from its edge to `rise` pixels, standing only where the shape is.
Field cushion (const Field& coverage, float radius, float rise)
{
    Field h = softened (coverage, radius);
    for (size_t i = 0; i < h.v.size(); ++i)
    {
        // Rescaled so the middle of a wide part is flat at full height.
        const float t = std::clamp ((h.v[i] - 0.05f) / 0.9f, 0.0f, 1.0f);
        // The square root climbs steeply at the edge and levels off inside, like padding: half
        // way, at t = 0.5, the surface is already at 71 percent of its rise. The last factor
        // removes the blur's spill beyond the shape and reaches 1 where coverage is at least a
        // quarter.
        h.v[i] = rise * std::sqrt (t) * std::min (1.0f, coverage.v[i] * 4.0f);
    }
    return h;
}

// Keeps the higher of the two at each pixel instead of adding them, so overlapping parts do not
// pile up. It also serves to unite coverages, whose values then stay within 0 to 1.
void raiseTo (Field& height, const Field& part)
{
    for (size_t i = 0; i < height.v.size(); ++i)
        height.v[i] = std::max (height.v[i], part.v[i]);
}

// Adds to what is already there, so a fold or rib rides on the part below it. A negative factor
// presses a groove in.
void addScaled (Field& to, const Field& from, float k)
{
    for (size_t i = 0; i < to.v.size(); ++i)
        to.v[i] += from.v[i] * k;
}

// Light from the upper left, 50 degrees up, as on the paper; a soft contact
// shadow down and to the right; the edge feathered over a few pixels.
juce::Image litObject (const ObjectSurface& o, int size)
{
    const float s = (float) size;
    // Negative x and y point to the left and up, since y grows downward. The components are only
    // roughly of unit length, about 0.999, and the division that follows corrects that.
    const float lx = -0.45f, ly = -0.45f, lz = 0.77f; // normalised below
    const float ll = std::sqrt (lx * lx + ly * ly + lz * lz);
    const float Lx = lx / ll, Ly = ly / ll, Lz = lz / ll;
    // Half way between the light and the eye (straight above).
    const float hx = Lx, hy = Ly, hz = Lz + 1.0f, hl = std::sqrt (hx * hx + hy * hy + hz * hz);

    Field alpha = o.coverage;
    // One pixel of feathering up to a size of 767, then more as the object grows. The shading uses
    // the untouched height, so only the edge is softened.
    alpha.blur (std::max (1, size / 384));

    Field shadow (size, size);
    // At 512 pixels the shadow lies 10 pixels to the right and 13 down. Source places outside the
    // picture count as empty, so the shadow does not wrap round to the opposite side.
    const int dx = (int) std::lround (s * 0.02f), dy = (int) std::lround (s * 0.026f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            shadow.at (x, y) = x >= dx && y >= dy ? o.coverage.at (x - dx, y - dy) : 0.0f;
    shadow.blur (std::max (1, (int) std::lround (s * 0.012f)));

    juce::Image out (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    const juce::Image::BitmapData colour (o.colour, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData bits (out, juce::Image::BitmapData::writeOnly);
    const float sr = o.sheen.getFloatRed(), sg = o.sheen.getFloatGreen(), sb = o.sheen.getFloatBlue();

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // The slope is the difference between the two neighbours, halved because they are two
            // pixels apart. Reading across the border wraps round, which does no harm here since
            // the objects keep a flat margin there.
            const float gx = (o.height.wrapped (x + 1, y) - o.height.wrapped (x - 1, y)) * 0.5f;
            const float gy = (o.height.wrapped (x, y + 1) - o.height.wrapped (x, y - 1)) * 0.5f;
            const float nl = std::sqrt (gx * gx + gy * gy + 1.0f);
            const float nx = -gx / nl, ny = -gy / nl, nz = 1.0f / nl;

            // Dividing by the light's own height makes flat ground come out as exactly 1, so it
            // keeps its base colour: 0.38 + 0.62 = 1. A slope turned straight to the light reaches
            // about 1.3, which brightens the colour by some 18 percent.
            const float lambert = std::max (0.0f, nx * Lx + ny * Ly + nz * Lz) / Lz;
            const float occ = o.occlusion.at (x, y);
            const float diffuse = (0.38f + 0.62f * lambert) * occ * (1.0f - 0.35f * o.metal);
            const float facing = std::max (0.0f, (nx * hx + ny * hy + nz * hz) / hl);
            // On flat ground facing is about 0.94. An exponent of 9 leaves 0.58 of the highlight
            // there and spreads it over the surface; an exponent of 60 leaves 0.03 and confines it
            // to slopes turned the right way.
            const float spec = o.gloss * std::pow (facing, o.shininess) * occ * 235.0f;

            const auto c = colour.getPixelColour (x, y);
            const float r = c.getFloatRed() * 255.0f, g = c.getFloatGreen() * 255.0f, b = c.getFloatBlue() * 255.0f;
            // With metal at 0 the highlight has the sheen colour, at 1 the colour of the object
            // itself, as on gold; values between mix the two.
            auto tint = [metal = o.metal] (float base, float sheen) { return sheen * (1.0f - metal) + base / 255.0f * metal; };
            const float R = r * diffuse + spec * tint (r, sr);
            const float G = g * diffuse + spec * tint (g, sg);
            const float B = b * diffuse + spec * tint (b, sb);

            // The object over its shadow (black at up to 40 %).
            const float a = std::clamp (alpha.at (x, y), 0.0f, 1.0f);
            // The shadow counts only where the object does not cover it. At an edge with coverage
            // 0.5 and full shadow it adds 0.2, for a total opacity of 0.7.
            const float sh = 0.4f * std::clamp (shadow.at (x, y), 0.0f, 1.0f) * (1.0f - a);
            const float total = a + sh;
            // Leaving the pixel alone is enough, because the picture was created cleared, and it
            // avoids dividing by zero in the next step.
            if (total <= 0.0f)
                continue;
            // The shadow is black, so it only dilutes the object's colour: with 0.5 out of 0.7 the
            // colour is scaled to 71 percent. Without this the edge would be too bright over its
            // own shadow.
            const float k = a / total;
            bits.setPixelColour (x, y, juce::Colour::fromFloatRGBA (std::clamp (R * k / 255.0f, 0.0f, 1.0f),
                                                                    std::clamp (G * k / 255.0f, 0.0f, 1.0f),
                                                                    std::clamp (B * k / 255.0f, 0.0f, 1.0f), total));
        }
    return out;
}

// A flat colour with a faint cloudy variation and a fine texture of its
// own (threads for cloth, none for smooth things).
void fillColour (ObjectSurface& o, juce::Colour base, float variation, float threads, uint32_t seed)
{
    // Fills the whole square, not just the object, since coverage decides later what shows. It
    // overwrites what was there, so veins or a flower's middle have to be painted after this call.
    const int size = o.colour.getWidth();
    Field v (size, size);
    v.addFbm (1.0f, (float) size / 6.0f, 3, 0.5f, seed);
    // After this stretch the noise runs from -1 to 1, so variation reads directly as a share: 0.05
    // means at most 5 percent lighter or darker before the threads are added.
    v.normalise (-1.0f, 1.0f);
    juce::Image::BitmapData bits (o.colour, juce::Image::BitmapData::writeOnly);
    // The thread spacing follows the size, about 4.7 pixels at 512, but never goes under 3, where
    // the wave could no longer be drawn cleanly.
    const float period = std::max (3.0f, (float) size / 110.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float k = 1.0f + variation * v.at (x, y);
            // Two waves, one along each axis, add up to at most 2 either way; the factor 0.5
            // brings that back, so threads is the largest change of brightness.
            if (threads > 0.0f)
                k *= 1.0f + threads * 0.5f * (std::sin ((float) x * 6.2831853f / period) + std::sin ((float) y * 6.2831853f / period));
            bits.setPixelColour (x, y, juce::Colour::fromFloatRGBA (std::clamp (base.getFloatRed() * k, 0.0f, 1.0f),
                                                                    std::clamp (base.getFloatGreen() * k, 0.0f, 1.0f),
                                                                    std::clamp (base.getFloatBlue() * k, 0.0f, 1.0f), 1.0f));
        }
}

// Darker where a part lies near another: `near` spread over `radius`
// pixels, kept off the part itself.
void occludeNear (ObjectSurface& o, const Field& near, float radius, float amount, const Field* except = nullptr)
{
    const Field spread = softened (near, radius);
    for (size_t i = 0; i < o.occlusion.v.size(); ++i)
    {
        // Without an exception field the part named by near is itself spared, so the darkness
        // falls only on its surroundings. With one, the exception is spared instead.
        const float keep = except != nullptr ? 1.0f - except->v[i] : 1.0f - near.v[i];
        // The factor is multiplied in, so several calls deepen one another. With amount 0.7, a
        // spread of 0.5 and nothing spared, the light falls to 65 percent.
        o.occlusion.v[i] *= 1.0f - amount * std::clamp (spread.v[i], 0.0f, 1.0f) * std::clamp (keep, 0.0f, 1.0f);
    }
}
} // namespace

// Each branch fills the surface with coverage, height and colour plus its gloss, and the common
// last line lights it. Measures are fractions of the size, so an object keeps its proportions at
// any resolution.
juce::Image makeObject (const juce::String& name, int size)
{
    const float s = (float) size;
    // The margin of 8 percent leaves room for the shadow, which is shifted by up to 2.6 percent of
    // the size and then blurred.
    const auto r = juce::Rectangle<float> (s, s).reduced (s * 0.08f);
    const auto c = r.getCentre();
    const uint32_t seed = seedOf (name);
    ObjectSurface o (size);

    if (name == "00_GetPhoto")
    {
        // Stands for the user's own picture: a print of a landscape with a
        // white border, lying almost flat, with the sheen of photo paper.
        const auto print = r.reduced (0, s * 0.1f);
        juce::Path shape;
        shape.addRectangle (print);
        o.coverage = coverageOf (shape, size);
        o.height = cushion (o.coverage, s * 0.012f, s * 0.008f);
        o.gloss = 0.12f;
        o.shininess = 14.0f;

        juce::Graphics g (o.colour);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7fb2d8), 0, r.getY(), juce::Colour (0xffcfe3ee), 0, c.y, false));
        // The landscape is painted over the full square area although the print is lower; the
        // parts above and below it stay hidden because coverage ends at the print.
        g.fillRect (r);
        juce::Path hills;
        hills.startNewSubPath (r.getX(), r.getBottom());
        hills.lineTo (r.getX(), c.y + s * 0.1f);
        hills.quadraticTo (c.x - s * 0.15f, c.y - s * 0.15f, c.x + s * 0.05f, c.y + s * 0.08f);
        hills.quadraticTo (c.x + s * 0.25f, c.y - s * 0.05f, r.getRight(), c.y + s * 0.05f);
        hills.lineTo (r.getRight(), r.getBottom());
        hills.closeSubPath();
        g.setColour (juce::Colour (0xff557f44));
        g.fillPath (hills);
        g.setColour (juce::Colour (0xffe8c75a));
        g.fillEllipse (juce::Rectangle<float> (s * 0.14f, s * 0.14f).withCentre ({ r.getRight() - s * 0.2f, r.getY() + s * 0.25f }));
        g.setColour (juce::Colour (0xffeeece6));
        // The border is painted last, over the edges of the scenery, and lies inside the print's
        // outline, so its whole width is visible.
        g.drawRect (print, s * 0.03f);
    }
    else if (name == "Ribbon Natural")
    {
        // A bow of natural linen ribbon: two loops, two trailing ends and a
        // knot standing on top. The bands are flat with a soft fold down
        // each, which catches a highlight; through each loop the ribbon's
        // inner face shows, darker toward the knot, round a small opening.
        juce::Path loopL, loopR, tails, tail2, knot;
        loopL.startNewSubPath (c);
        loopL.cubicTo (c.x - s * 0.5f, c.y - s * 0.45f, c.x - s * 0.52f, c.y + s * 0.2f, c.x, c.y);
        loopR = loopL;
        // Scaling x by -1 about the centre mirrors the left loop, so both halves of the bow change
        // together when the curve above is edited.
        loopR.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, c.x, c.y));
        tails.startNewSubPath (c.x - s * 0.03f, c.y);
        // The tail's lower edge goes out, up and out again: the middle point lies 5 percent higher
        // than its neighbours and cuts the swallowtail notch.
        tails.lineTo (c.x - s * 0.3f, r.getBottom());
        tails.lineTo (c.x - s * 0.18f, r.getBottom() - s * 0.05f);
        tails.lineTo (c.x - s * 0.08f, r.getBottom());
        tails.lineTo (c.x + s * 0.02f, c.y + s * 0.04f);
        tails.closeSubPath();
        tail2 = tails;
        tail2.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, c.x, c.y));
        knot.addEllipse (juce::Rectangle<float> (s * 0.15f, s * 0.13f).withCentre (c));

        Field loops = strokeCoverage (loopL, s * 0.1f, size);
        raiseTo (loops, strokeCoverage (loopR, s * 0.1f, size));
        // The same centre lines as the bands but much thinner, so the fold runs exactly along the
        // middle of the ribbon.
        Field folds = strokeCoverage (loopL, s * 0.012f, size);
        raiseTo (folds, strokeCoverage (loopR, s * 0.012f, size));

        // The inner faces: inside each loop, but for an opening at its far end.
        juce::Path inside;
        inside.addPath (loopL);
        inside.addPath (loopR);
        juce::Path openings;
        for (float side : { -1.0f, 1.0f })
            openings.addEllipse (juce::Rectangle<float> (s * 0.17f, s * 0.1f).withCentre ({ c.x + side * s * 0.27f, c.y - s * 0.045f }));
        Field faces = coverageOf (inside, size);
        const Field opening = coverageOf (openings, size);
        // Multiplying by what the others leave free carves the opening out of the inner face and
        // removes the part under the band, with soft edges where the masks are partly covered.
        for (size_t i = 0; i < faces.v.size(); ++i)
            faces.v[i] = faces.v[i] * (1.0f - opening.v[i]) * (1.0f - loops.v[i]);

        Field ends = coverageOf (tails, size);
        raiseTo (ends, coverageOf (tail2, size));
        juce::Path tailFolds;
        tailFolds.startNewSubPath (c.x - s * 0.01f, c.y + s * 0.02f);
        tailFolds.lineTo (c.x - s * 0.19f, r.getBottom() - s * 0.06f);
        tailFolds.startNewSubPath (c.x + s * 0.01f, c.y + s * 0.02f);
        tailFolds.lineTo (c.x + s * 0.19f, r.getBottom() - s * 0.06f);
        const Field knotCover = coverageOf (knot, size);

        o.coverage = loops;
        raiseTo (o.coverage, faces);
        raiseTo (o.coverage, ends);
        raiseTo (o.coverage, knotCover);

        // The parts are stacked by their rise, from the inner faces at 0.8 percent of the size
        // through the ends at 1.4 to the loops at 3. The knot must top them: 4 + 3.5 = 7.5 percent
        // stays above a band with its fold, at most 4.8.
        o.height = cushion (faces, s * 0.02f, s * 0.008f);
        raiseTo (o.height, cushion (ends, s * 0.012f, s * 0.014f));
        raiseTo (o.height, cushion (loops, s * 0.014f, s * 0.03f));
        addScaled (o.height, softened (folds, s * 0.03f), s * 0.018f);
        addScaled (o.height, softened (strokeCoverage (tailFolds, s * 0.01f, size), s * 0.03f), s * 0.012f);
        Field knotHeight = cushion (knotCover, s * 0.03f, s * 0.04f);
        // Lifts the knot only where it exists. Adding the offset to the empty surroundings as well
        // would let raiseTo raise the whole picture to that level and drown the ribbon.
        for (auto& v : knotHeight.v)
            v = v > 0.0f ? v + s * 0.035f : 0.0f;
        raiseTo (o.height, knotHeight);

        // Little light reaches the inner faces, least of all by the knot; the
        // bands darken where they go under it.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The sideways distance from the knot, reaching 1 at 36 percent of the size. The
                // light on an inner face grows with it from 0.38 beside the knot to 0.68 at the
                // far end.
                const float d = std::abs ((float) x - c.x) / (s * 0.36f);
                const float face = faces.at (x, y) * (1.0f - loops.at (x, y));
                o.occlusion.at (x, y) *= 1.0f - face * (0.62f - 0.3f * std::clamp (d, 0.0f, 1.0f));
            }
        occludeNear (o, knotCover, s * 0.06f, 0.35f);
        fillColour (o, juce::Colour (0xffd6bf94), 0.05f, 0.035f, seed);
        o.gloss = 0.22f;
        o.shininess = 14.0f;
    }
    else if (name == "Button Red")
    {
        // A sewing button: a raised rim round a recessed middle with four
        // holes, their walls in shadow, and a little gloss.
        const auto disc = r.reduced (s * 0.05f);
        const float R = disc.getWidth() * 0.5f;
        juce::Path shape, holes;
        shape.addEllipse (disc);
        // The two lowest bits of the counter choose the side in x and in y, which places one hole
        // in each quarter.
        for (int i = 0; i < 4; ++i)
            holes.addEllipse (juce::Rectangle<float> (s * 0.08f, s * 0.08f)
                                  .withCentre ({ c.x + (i & 1 ? 1.f : -1.f) * s * 0.08f, c.y + (i & 2 ? 1.f : -1.f) * s * 0.08f }));
        const Field holeCover = coverageOf (holes, size);
        o.coverage = coverageOf (shape, size);
        // The holes are taken out of the coverage, so they are see-through and cast no shadow of
        // their own. This comes before the cushion is made, so the edges of the holes are rounded
        // like the outer edge.
        for (size_t i = 0; i < o.coverage.v.size(); ++i)
            o.coverage.v[i] *= 1.0f - holeCover.v[i];

        o.height = cushion (o.coverage, s * 0.02f, s * 0.03f);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The distance from the centre in units of the button's radius: 0 in the middle
                // and 1 at the edge, so the profile below does not depend on the size.
                const float d = std::hypot ((float) x - c.x, (float) y - c.y) / R;
                // A smooth ridge that peaks at 80 percent of the radius and is down to 61 percent
                // of its height 0.07 to either side.
                const float rim = std::exp (-(d - 0.8f) * (d - 0.8f) / (2.0f * 0.07f * 0.07f));
                // The recess is full inside 55 percent of the radius and fades out by 70 percent,
                // just before the rim rises. At 512 pixels the rim adds about 15 pixels of height
                // and the recess takes away about 6.
                const float dish = 1.0f - std::clamp ((d - 0.55f) / 0.15f, 0.0f, 1.0f);
                o.height.at (x, y) += (rim * 0.03f - dish * 0.012f) * s * std::min (1.0f, o.coverage.at (x, y) * 4.0f);
            }
        // The holes fall away into the dark.
        const Field walls = softened (holeCover, s * 0.03f);
        addScaled (o.height, walls, -s * 0.02f);
        occludeNear (o, holeCover, s * 0.03f, 0.7f);
        fillColour (o, juce::Colour (0xffb8302c), 0.04f, 0.0f, seed);
        o.gloss = 0.45f;
        o.shininess = 45.0f;
    }
    else if (name == "Paper Clip")
    {
        // Steel wire, round in section: dark along its sides, with a bright
        // line where it faces the light.
        // Drawn a little above the middle, so the lower loop and its shadow
        // stay inside the picture.
        juce::Path wire;
        wire.startNewSubPath (c.x - s * 0.1f, r.getBottom() - s * 0.15f);
        wire.lineTo (c.x - s * 0.1f, r.getY() + s * 0.2f);
        // The arc joins the path already begun: it starts at nine o'clock, exactly where the
        // straight piece ended, and leads over the top to three o'clock. If its centre or radius
        // changes, the straight pieces have to follow or the wire gets a kink.
        wire.addCentredArc (c.x, r.getY() + s * 0.2f, s * 0.1f, s * 0.1f, 0.0f, -1.5708f, 1.5708f);
        wire.lineTo (c.x + s * 0.1f, r.getBottom() - s * 0.05f);
        // Sweeps from three o'clock under the bottom to nine o'clock. Its centre is moved 2
        // percent to the left and its radius is 12 percent, so it starts on the right-hand wire
        // and ends 14 percent left of centre, where the inner wire begins.
        wire.addCentredArc (c.x - s * 0.02f, r.getBottom() - s * 0.05f, s * 0.12f, s * 0.12f, 0.0f, 1.5708f, 4.71239f);
        wire.lineTo (c.x - s * 0.14f, r.getY() + s * 0.3f);
        wire.applyTransform (juce::AffineTransform::translation (0.0f, -s * 0.07f));
        o.coverage = strokeCoverage (wire, s * 0.035f, size);
        o.height = cushion (o.coverage, s * 0.03f, s * 0.03f);
        fillColour (o, juce::Colour (0xff9a9ea6), 0.03f, 0.0f, seed);
        o.gloss = 1.0f;
        o.shininess = 60.0f;
        // A little metal tints the highlight with the steel's grey and takes about 10 percent off
        // the diffuse light, which strengthens the contrast along the wire.
        o.metal = 0.3f;
    }
    else if (name == "Leaf Green")
    {
        // A leaf with a raised midrib, side veins pressed into it, a short
        // stem, and the broad waxy sheen of a leaf's surface.
        juce::Path blade, stem, veins;
        blade.startNewSubPath (c.x, r.getY());
        blade.quadraticTo (r.getRight(), c.y, c.x, r.getBottom() - s * 0.04f);
        blade.quadraticTo (r.getX(), c.y, c.x, r.getY());
        blade.closeSubPath();
        stem.startNewSubPath (c.x, r.getBottom() - s * 0.08f);
        stem.quadraticTo (c.x + s * 0.01f, r.getBottom(), c.x + s * 0.04f, r.getBottom() + s * 0.03f);
        const Field bladeCover = coverageOf (blade, size);
        const Field stemCover = strokeCoverage (stem, s * 0.018f, size);
        o.coverage = bladeCover;
        raiseTo (o.coverage, stemCover);

        juce::Path midrib;
        midrib.startNewSubPath (c.x, r.getY() + s * 0.04f);
        midrib.lineTo (c.x, r.getBottom() - s * 0.06f);
        for (int i = 0; i < 7; ++i)
        {
            // Seven pairs of veins leave the midrib 8.5 percent of the size apart and curve
            // upward, each pair mirrored by side.
            const float y = r.getY() + s * (0.15f + 0.085f * (float) i);
            for (float side : { -1.0f, 1.0f })
            {
                veins.startNewSubPath (c.x, y);
                veins.quadraticTo (c.x + side * s * 0.1f, y - s * 0.04f, c.x + side * s * 0.2f, y - s * 0.12f);
            }
        }
        const Field ribCover = strokeCoverage (midrib, s * 0.016f, size);
        Field veinCover = strokeCoverage (veins, s * 0.008f, size);
        // Near the tip the blade is narrower than the veins are long. Limiting them to the blade
        // keeps their grooves from denting the empty ground beside the leaf.
        for (size_t i = 0; i < veinCover.v.size(); ++i)
            veinCover.v[i] *= bladeCover.v[i];

        o.height = cushion (bladeCover, s * 0.06f, s * 0.04f);
        raiseTo (o.height, cushion (stemCover, s * 0.01f, s * 0.01f));
        // The midrib is added and the veins are subtracted, both on top of the finished cushion,
        // so they follow its curve.
        addScaled (o.height, softened (ribCover, s * 0.012f), s * 0.012f);
        addScaled (o.height, softened (veinCover, s * 0.008f), -s * 0.008f);

        fillColour (o, juce::Colour (0xff4f8a36), 0.07f, 0.0f, seed);
        {
            // The lines are painted over the base colour and must come after fillColour, which
            // would wipe them out. The block closes the context before the colours are read for
            // lighting.
            juce::Graphics g (o.colour);
            g.setColour (juce::Colour (0xff8fb35a).withAlpha (0.55f));
            g.strokePath (midrib, juce::PathStrokeType (s * 0.012f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (juce::Colour (0xff79a24c).withAlpha (0.4f));
            g.strokePath (veins, juce::PathStrokeType (s * 0.006f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (juce::Colour (0xff6e7f38));
            g.strokePath (stem, juce::PathStrokeType (s * 0.018f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        o.gloss = 0.35f;
        o.shininess = 9.0f;
        o.sheen = juce::Colour (0xfff2f8e4);
    }
    else if (name == "Star Gold")
    {
        // A domed star of gold foil.
        o.coverage = coverageOf (starPath (c, s * 0.42f, s * 0.18f, 5), size);
        // The wide radius leaves hardly any flat area on the narrow points, so the star looks
        // domed and catches light along each arm.
        o.height = cushion (o.coverage, s * 0.08f, s * 0.06f);
        fillColour (o, juce::Colour (0xffd4a83c), 0.05f, 0.0f, seed);
        o.gloss = 0.8f;
        o.shininess = 30.0f;
        o.metal = 0.6f;
    }
    else if (name == "Heart Pink")
    {
        // A padded heart of pink felt.
        o.coverage = coverageOf (heartPath (r), size);
        o.height = cushion (o.coverage, s * 0.1f, s * 0.06f);
        fillColour (o, juce::Colour (0xffde8ca3), 0.05f, 0.02f, seed);
        o.gloss = 0.1f;
        o.shininess = 8.0f;
    }
    else
    {
        // A flower of five padded petals round a raised yellow middle; the
        // petals darken where they meet it.
        Field petals (size, size);
        o.height = Field (size, size);
        for (int i = 0; i < 5; ++i)
        {
            // 1.2566 is a fifth of a full turn, which spaces the five petals evenly.
            const float a = (float) i * 1.2566f;
            juce::Path petal;
            petal.addEllipse (juce::Rectangle<float> (s * 0.36f, s * 0.36f).withCentre ({ c.x + std::cos (a) * s * 0.2f, c.y + std::sin (a) * s * 0.2f }));
            const Field p = coverageOf (petal, size);
            raiseTo (petals, p);
            // Each petal is 0.4 percent of the size higher than the one before, so where two
            // overlap the later one lies visibly on top. If they were equally high they would melt
            // into one surface.
            raiseTo (o.height, cushion (p, s * 0.06f, s * 0.035f + s * 0.004f * (float) i));
        }
        juce::Path middle;
        middle.addEllipse (juce::Rectangle<float> (s * 0.2f, s * 0.2f).withCentre (c));
        const Field middleCover = coverageOf (middle, size);
        Field middleHeight = cushion (middleCover, s * 0.06f, s * 0.04f);
        // The middle is lifted by 3 percent on top of its own 4, which clears the highest petal at
        // 5.1 percent. Only its own pixels are lifted, so the surroundings stay at zero.
        for (auto& v : middleHeight.v)
            v = v > 0.0f ? v + s * 0.03f : 0.0f;
        raiseTo (o.height, middleHeight);
        o.coverage = petals;
        raiseTo (o.coverage, middleCover);

        fillColour (o, juce::Colour (0xff6f8fd6), 0.06f, 0.0f, seed);
        {
            juce::Graphics g (o.colour);
            g.setColour (juce::Colour (0xffe3b948));
            g.fillPath (middle);
        }
        occludeNear (o, middleCover, s * 0.06f, 0.35f);
        o.gloss = 0.15f;
        o.shininess = 12.0f;
    }

    return litObject (o, size);
}

juce::StringArray extraPaperTextureNames()
{
    return { "parchment_3_t", "Plaster_2_t", "white_construction_t", "white_parchment_t" };
}

// Sorts the picture into a family by the first test that fits and falls back to a button face with
// a glyph. Names often hold several of these words, so a new test belongs above the broad ones,
// such as "bar" or "tile", if it is to be reached.
juce::Image makeInterfacePicture (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto full = image.getBounds().toFloat();
    // The original spelling is kept for drawGlyph, whose keywords depend on case; the lower-case
    // copy serves the tests in this function.
    const auto n = name;
    const auto lower = name.toLowerCase();
    const Style s = styleFor (name);
    // One unit is a 24th of the shorter side, but at least a pixel: a button 48 pixels high has a
    // unit of 2. Margins, corners and lines are given in units so that larger pictures keep the
    // same look.
    const float unit = std::max (1.0f, std::min (full.getWidth(), full.getHeight()) / 24.0f);

    // The name is already in lower case here, so a keyword must be too if it is to match. The
    // startsWith tests look at the original name and do depend on case.
    auto has = [&lower] (const char* k) { return lower.contains (k); };

    if (name.startsWith ("Tavlet_Wizard") || has ("drag-image") || has ("box_big") || has ("box_small"))
    {
        g.fillAll (juce::Colour (0xff2b2b2d));
        drawPaperIllustration (g, full.reduced (full.getWidth() * 0.12f), seedOf (name), 5);
        g.setColour (juce::Colour (0xffd0d0d0).withAlpha (0.8f));
        const float dash[] = { unit * 3.0f, unit * 2.0f };
        juce::Path frame;
        frame.addRoundedRectangle (full.reduced (unit * 2.0f), unit * 2.0f);
        juce::Path dashed;
        juce::PathStrokeType (unit * 0.5f).createDashedStroke (dashed, frame, dash, 2);
        g.fillPath (dashed);
    }
    else if (has ("shadow"))
    {
        // Soft shadows: black fading towards the far side.
        const bool vertical = has ("-l") || has ("-r") || has ("cntr-l") || has ("cntr-r");
        // "vertical" stands for a shadow along a left or right edge: its gradient then runs across
        // the width, otherwise down the height. By default the dark end is at the left or top.
        juce::ColourGradient grad (juce::Colours::black.withAlpha (0.45f), full.getX(), full.getY(),
                                   juce::Colours::transparentBlack, vertical ? full.getRight() : full.getX(),
                                   vertical ? full.getY() : full.getBottom(), false);
        // The right and bottom edges need the same gradient turned round, so that the dark end
        // lies against the edge that casts it.
        if (has ("bottom") || has ("-b") || has ("-r"))
            grad = juce::ColourGradient (juce::Colours::transparentBlack, full.getX(), full.getY(),
                                         juce::Colours::black.withAlpha (0.45f), vertical ? full.getRight() : full.getX(),
                                         vertical ? full.getY() : full.getBottom(), false);
        // These two get an even, rounded patch, and the gradient worked out above is not used for
        // them.
        if (has ("image-list") || has ("preset"))
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillRoundedRectangle (full.reduced (unit * 0.5f), unit);
        }
        else
        {
            g.setGradientFill (grad);
            g.fillAll();
        }
    }
    else if (name.startsWith ("tool_divider_"))
    {
        // The recessed tray that holds one to four tools, with a groove
        // between neighbouring tools.
        const auto tray = full.reduced (unit * 0.5f);
        const float corner = tray.getHeight() * 0.2f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1c1e), 0, tray.getY(), juce::Colour (0xff2a2a2c), 0,
                                                 tray.getBottom(), false));
        g.fillRoundedRectangle (tray, corner);
        g.setColour (juce::Colour (0xff0e0e10));
        g.drawRoundedRectangle (tray.reduced (0.5f), corner, unit * 0.5f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawLine (tray.getX() + corner, tray.getBottom() - unit * 0.4f, tray.getRight() - corner,
                    tray.getBottom() - unit * 0.4f, unit * 0.4f);

        // The loop starts at 1, so a tray with one section gets no groove, two sections get one
        // and three get two.
        const int sections = has ("_3") ? 3 : (has ("2or4") ? 2 : 1);
        for (int i = 1; i < sections; ++i)
        {
            const float x = tray.getX() + tray.getWidth() * (float) i / (float) sections;
            const float top = tray.getY() + tray.getHeight() * 0.2f, bottom = tray.getBottom() - tray.getHeight() * 0.2f;
            // A dark strip left of the line and a light one right of it read as a groove cut into
            // the tray.
            g.setColour (juce::Colour (0xff0e0e10));
            g.fillRect (x - unit * 0.5f, top, unit * 0.5f, bottom - top);
            g.setColour (juce::Colour (0xff4a4a4c));
            g.fillRect (x, top, unit * 0.5f, bottom - top);
        }
    }
    else if (has ("breaker_bar_dot"))
    {
        // The grip in the middle of the splitter bar.
        const auto dot = juce::Rectangle<float> (std::min (full.getWidth(), full.getHeight()),
                                                 std::min (full.getWidth(), full.getHeight()))
                             .withCentre (full.getCentre())
                             .reduced (unit * 0.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9a9c), 0, dot.getY(), juce::Colour (0xff5a5a5c), 0,
                                                 dot.getBottom(), false));
        g.fillEllipse (dot);
        g.setColour (juce::Colour (0xff141416));
        g.drawEllipse (dot, std::max (0.75f, unit * 0.5f));
    }
    else if (has ("divider") || has ("breaker") || has ("butn-line"))
    {
        // A groove: a dark line beside a light one, across the long side.
        const bool horizontal = full.getWidth() > full.getHeight();
        // The dark line gets at least one whole pixel. In a picture one pixel thick it takes
        // everything, and the light line is left with nothing to fill.
        const auto dark = horizontal ? full.withHeight (std::max (1.0f, full.getHeight() * 0.5f))
                                     : full.withWidth (std::max (1.0f, full.getWidth() * 0.5f));
        const auto light = horizontal ? full.withTrimmedTop (dark.getHeight()) : full.withTrimmedLeft (dark.getWidth());
        g.setColour (juce::Colour (0xff141416));
        g.fillRect (dark);
        g.setColour (juce::Colour (0xff4a4a4c));
        g.fillRect (light);
    }
    else if (has ("dialog") || name.startsWith ("butn_tool"))
    {
        // Faces the widgets lay a caption or an icon over: shading only.
        drawButtonFace (g, full.reduced (unit * 0.5f), s, std::min (unit * 2.5f, full.getHeight() * 0.2f));
    }
    else if (has ("check_box"))
    {
        const auto box = full.reduced (unit * 2.0f);
        g.setColour (juce::Colour (0xffd0d0d0));
        if (has ("circle")) g.drawEllipse (box, unit * 1.2f); else g.drawRoundedRectangle (box, unit, unit * 1.2f);
        // The underscore matters: "_inactive" contains "active" but not "_active", so an inactive
        // box stays empty.
        if (has ("_active"))
        {
            g.setColour (juce::Colour (0xff4aa3ff));
            if (has ("circle")) g.fillEllipse (box.reduced (unit * 3.0f)); else g.fillRoundedRectangle (box.reduced (unit * 3.0f), unit * 0.5f);
        }
    }
    else if (has ("number_circle") || has ("number-circle"))
    {
        // Count badges: a saturated red disc that the light digits read on.
        const float d = std::min (full.getWidth(), full.getHeight());
        const auto disc = juce::Rectangle<float> (d, d).withCentre (full.getCentre()).reduced (unit);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0392b), 0, disc.getY(), juce::Colour (0xffa81c14), 0,
                                                 disc.getBottom(), false));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawEllipse (disc, unit * 0.8f);
    }
    else if (has ("swipe_dot") || has ("open_circle") || has ("crop-circle"))
    {
        const float d = std::min (full.getWidth(), full.getHeight());
        const auto disc = juce::Rectangle<float> (d, d).withCentre (full.getCentre()).reduced (unit);
        g.setColour (has ("active") ? juce::Colour (0xff4aa3ff) : juce::Colour (0xffd0d0d0));
        g.fillEllipse (disc);
        g.setColour (juce::Colour (0xff141416).withAlpha (0.6f));
        g.drawEllipse (disc, unit * 0.6f);

        // The numbered steps of the start screen ("open_circle_1" ...).
        // Drawn as strokes, not with a font, so that the pictures are the
        // same on every machine.
        if (name.startsWith ("open_circle_"))
        {
            // Takes the number at the end of the name. A number above 9 draws no digit, since the
            // table covers 0 to 9 only, and a name without a number at its end reads as 0.
            const int digit = name.getTrailingIntValue();
            // Seven segments: top, upper right, lower right, bottom, lower
            // left, upper left, middle.
            static const char* const segments[] = { "1111110", "0110000", "1101101", "1111001", "0110011",
                                                     "1011011", "1011111", "1110000", "1111111", "1111011" };
            const auto glyph = juce::Rectangle<float> (disc.getWidth() * 0.3f, disc.getHeight() * 0.5f).withCentre (disc.getCentre());
            const float l = glyph.getX(), r = glyph.getRight(), t = glyph.getY(), b = glyph.getBottom(), m = glyph.getCentreY();
            // The seven lines stand in the same order as the marks in the strings above. Digit 7,
            // "1110000", uses the first three: top, upper right and lower right.
            const juce::Line<float> lines[] = { { l, t, r, t }, { r, t, r, m }, { r, m, r, b }, { l, b, r, b },
                                                { l, m, l, b }, { l, t, l, m }, { l, m, r, m } };
            juce::Path strokes;
            // The one is drawn as a single stroke in the middle, because its two segments would
            // sit at the right edge and look off centre in the disc. Thickness 0 adds just the
            // centre line; the width comes from the stroke below.
            if (digit == 1)
                strokes.addLineSegment ({ glyph.getCentreX(), t, glyph.getCentreX(), b }, 0.0f);
            else if (digit >= 0 && digit <= 9)
                for (int k = 0; k < 7; ++k)
                    if (segments[digit][k] == '1')
                        strokes.addLineSegment (lines[k], 0.0f);
            g.setColour (juce::Colour (0xff2a2a2c));
            g.strokePath (strokes, juce::PathStrokeType (disc.getWidth() * 0.09f, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::rounded));
        }
    }
    else if (has ("arrow"))
    {
        float angle = 0.0f;
        if (has ("left") || has ("arrowl")) angle = 3.14159f;
        if (has ("up")) angle = -1.5708f;
        // Here "-down" and "_down" mean a pressed button, not a direction: "arrow_left_down" still
        // points left, and only its style changes. The tests run in order and a later one replaces
        // the angle, so "menu" always ends up pointing down.
        if (has ("down") && ! has ("-down") && ! has ("_down")) angle = 1.5708f;
        if (has ("menu")) angle = 1.5708f;
        if (name.startsWith ("tool_") || name.startsWith ("butn_"))
            drawButtonFace (g, full.reduced (unit * 0.5f), s, unit * 2.0f);
        g.setColour (has ("grey") ? juce::Colour (0xff8a8a8a) : s.glyph);
        drawArrow (g, full.reduced (full.getWidth() * 0.2f, full.getHeight() * 0.2f), angle, std::max (1.5f, unit * 1.4f));
    }
    else if (has ("slider"))
    {
        if (has ("thumb"))
        {
            // A round knob; the pointer thumb carries a tip below it.
            const float d = std::min (full.getWidth(), full.getHeight());
            const bool pointer = has ("pointer");
            // The knob's square is as wide as the shorter side. For the pointer thumb it moves to
            // the top, which frees the rest of the height for the tip.
            auto square = juce::Rectangle<float> (d, d).withCentre (full.getCentre());
            if (pointer)
                square = square.withY (full.getY());
            const auto knob = square.reduced (unit * 2.0f);
            // The gradient spans the whole picture and serves both parts, so tip and knob have the
            // same shade where they meet.
            const juce::ColourGradient shade (juce::Colour (0xfff4f4f4), 0, 0, juce::Colour (0xffb8b8b8), 0, full.getBottom(), false);
            if (pointer)
            {
                // The tip goes first so that the knob covers its inner edge.
                juce::Path tip;
                tip.addTriangle (knob.getCentreX() - knob.getWidth() * 0.3f, knob.getCentreY(),
                                 knob.getCentreX() + knob.getWidth() * 0.3f, knob.getCentreY(),
                                 knob.getCentreX(), full.getBottom() - unit);
                g.setGradientFill (shade);
                g.fillPath (tip);
                g.setColour (juce::Colour (0xff505050));
                g.strokePath (tip, juce::PathStrokeType (unit * 0.6f));
            }
            g.setGradientFill (shade);
            g.fillEllipse (knob);
            g.setColour (juce::Colour (0xff505050));
            g.drawEllipse (knob, unit * 0.6f);
        }
        else
        {
            g.setColour (has ("blue") ? juce::Colour (0xff3d8fe0) : juce::Colour (0xff141416));
            // The track fills the middle 40 percent of the height. The "-c" piece has square ends
            // because it is the stretched centre between other pieces.
            g.fillRoundedRectangle (full.reduced (0, full.getHeight() * 0.3f), has ("-c") ? 0.0f : full.getHeight() * 0.2f);
        }
    }
    else if (name == "layer_show" || name == "layer_hide")
    {
        // The layer row's visibility toggle: an open eye, or a closed one
        // with a stroke through it.
        const auto box = full.reduced (full.getWidth() * 0.18f);
        const float t = std::max (1.5f, full.getWidth() * 0.06f);
        const auto c = box.getCentre();
        juce::Path lids;
        lids.startNewSubPath (box.getX(), c.y);
        // A quadratic curve only gets half way to its control point, so each lid bulges by 27.5
        // percent of the box height, not 55.
        lids.quadraticTo (c.x, c.y - box.getHeight() * 0.55f, box.getRight(), c.y);
        lids.quadraticTo (c.x, c.y + box.getHeight() * 0.55f, box.getX(), c.y);
        lids.closeSubPath();
        if (name == "layer_show")
        {
            g.setColour (juce::Colour (0xffe6e6e6));
            g.strokePath (lids, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.fillEllipse (juce::Rectangle<float> (box.getHeight() * 0.42f, box.getHeight() * 0.42f).withCentre (c));
        }
        else
        {
            g.setColour (juce::Colour (0xff7a7a7a));
            g.strokePath (lids, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.drawLine (box.getX(), box.getBottom(), box.getRight(), box.getY(), t);
        }
    }
    else if (name.startsWith ("seg_") || name.startsWith ("Button_") || name.startsWith ("tab") || has ("butn-style-bar")
             || name.startsWith ("ui_") || name.startsWith ("layer") || name.startsWith ("sublayer") || has ("bar")
             || has ("panel") || has ("segment-button") || has ("background") || has ("tile") || has ("blueButton")
             || has ("bluebutton") || has ("window") || has ("label") || has ("imagelistborder") || has ("notifytab")
             || has ("share_titlebar") || has ("tableButton") || has ("tablebutton") || has ("hueselection") || has ("text-bar"))
    {
        if (has ("hueselection"))
        {
            // Both ends are red, so the scale closes on itself; the five stops between them lie 60
            // degrees of hue apart.
            juce::ColourGradient grad (juce::Colours::red, 0, 0, juce::Colours::red, full.getRight(), 0, false);
            for (int i = 1; i < 6; ++i)
                grad.addColour ((double) i / 6.0, juce::Colour::fromHSV ((float) i / 6.0f, 1.0f, 1.0f, 1.0f));
            g.setGradientFill (grad);
            g.fillRect (full);
        }
        else if (has ("imagelistborder"))
        {
            g.setColour (juce::Colour (0xffd0d0d0));
            g.drawRoundedRectangle (full.reduced (unit * 0.5f), unit, unit * 0.5f);
        }
        else
        {
            // Panel pieces meet their neighbours: only the outer corners round.
            // A side mark ends the name or a word of it ("-r", "-r-"), so the
            // "r" of "rpanel" is no side.
            const auto sideMark = [&lower] (const char* mark)
            {
                const juce::String m (mark);
                return lower.endsWith (m) || lower.contains (m + "-") || lower.contains (m + "_");
            };
            // The inset well stacks top, stretched centre and bottom pieces.
            const bool stacked = has ("inset-rpanel");
            const bool top = stacked && has ("top");
            const bool bottom = stacked && has ("bottom");
            const bool between = stacked && ! top && ! bottom;
            const bool left = ! stacked && (has ("left") || sideMark ("-l") || has ("_l_") || name.endsWith ("_L"));
            const bool right = ! stacked && (has ("right") || sideMark ("-r") || has ("_r_"));
            // Pieces that form an outer corner, and free-standing controls, get rounded corners of
            // at most a quarter of the height or three units. The others stay square.
            const float corner = (stacked || left || right || has ("button") || has ("butn") || has ("window") || has ("layer_layer") || has ("label"))
                                     ? std::min (full.getHeight() * 0.25f, unit * 3.0f) : 0.0f;
            // Middle pieces stretch between two ends: no side borders.
            const bool middle = ! stacked && ! left && ! right
                                && (has ("center") || has ("centre") || has ("cntr") || has ("middle") || has ("stretch")
                                    || lower.endsWith ("-c"));
            const float roundness = middle ? std::min (full.getHeight() * 0.25f, unit * 3.0f) : corner;
            auto area = full;
            // The face is drawn larger than the picture on each side that meets a neighbour, so
            // the rounding and border there fall outside and are cut off. A left piece 20 pixels
            // wide with a roundness of 3 is drawn 23 wide and shows only its left corners.
            if (left) area = area.withWidth (area.getWidth() + roundness);
            if (right) area = area.withX (area.getX() - roundness).withWidth (area.getWidth() + roundness);
            // The extra pixel pushes the side border wholly out of sight, so a centre piece shows
            // no line when it is repeated or stretched.
            if (middle) area = area.expanded (roundness + 1.0f, 0.0f);
            if (top) area = area.withHeight (area.getHeight() + roundness + 1.0f);
            if (bottom) area = area.withY (area.getY() - roundness - 1.0f).withHeight (area.getHeight() + roundness + 1.0f);
            if (between) area = area.expanded (0.0f, roundness + 1.0f);
            // Panel bodies stretch to any height: straight sides, no caps.
            if (has ("bpanel")) area = area.expanded (0.0f, roundness + 1.0f);
            drawButtonFace (g, area, s, roundness);
        }
        // Only icon and tool names carry a glyph here; the other pieces stay plain.
        if (name.startsWith ("icon") || name.startsWith ("tool"))
        {
            g.setColour (s.glyph);
            drawGlyph (g, n, full);
        }
    }
    else if (name.startsWith ("Activity_Indicator"))
    {
        // Twelve spokes, 30 degrees apart, grow steadily from an opacity of 0.15 to 0.92, which
        // suggests a turning motion. The "still" picture gives them all 0.6.
        for (int i = 0; i < 12; ++i)
        {
            const float a = (float) i * 0.5236f;
            g.setColour (juce::Colours::white.withAlpha (has ("still") ? 0.6f : 0.15f + 0.07f * (float) i));
            const auto c = full.getCentre();
            const float r0 = full.getWidth() * 0.22f, r1 = full.getWidth() * 0.42f;
            g.drawLine (c.x + std::cos (a) * r0, c.y + std::sin (a) * r0, c.x + std::cos (a) * r1, c.y + std::sin (a) * r1, unit * 1.6f);
        }
    }
    else if (has ("eyedropper_cursor"))
    {
        g.setColour (juce::Colours::white);
        // The fixed keyword is passed instead of the name, so no other word in the name can select
        // a different glyph.
        drawGlyph (g, "dropper", full);
    }
    else
    {
        // Buttons, tool pictures and icons: a face with a glyph. Tab and
        // segment icons have no face of their own.
        const bool bare = name.startsWith ("icon") || name.startsWith ("share_") || name.startsWith ("get-photo");
        if (! bare)
            drawButtonFace (g, full.reduced (unit * 0.5f), s, unit * 2.5f);
        g.setColour (s.glyph);
        drawGlyph (g, n, full);
    }

    return image;
}

juce::String wizardPageHeadline (const juce::String& name)
{
    // The start screen's tips, in the order of its tip texts, and the pages
    // of the info tour: each picture's caption bar says what its tip is about.
    static const std::map<juce::String, const char*> headlines {
        { "Rip_ProjectWizard_01", "Tear out a shape with the Lasso tool" },
        { "Rip_ProjectWizard_02", "Every picture gets a torn edge" },
        { "Rip_ProjectWizard_03", "Dropped pictures arrange themselves" },
        { "Rip_ProjectWizard_04", "Word collages, one letter at a time" },
        { "Rip_ProjectWizard_05", "Shadows off: the Light tool's check box" },
        { "Rip_ProjectWizard_06", "Plain text: set Edge Style to None" },
        { "Rip_ProjectWizard_07", "Softer shadows: lower the Light Strength" },
        { "Rip_ProjectWizard_08", "Several lights for creative shadows" },
        { "Rip_ProjectWizard_09", "Objects press a dent into the paper" },
        { "Rip_ProjectWizard_10", "Two shapes and two objects: a flower" },
        { "Rip_ProjectWizard_11", "Your own clip-art with transparency" },
        { "Rip_ProjectWizard_12", "A picture inside any shape" },
        { "Rip_ProjectWizard_13", "Free projects to start from" },
        { "Rip_Info-01", "Drop a photo on the window to begin" },
        { "Rip_Info-02", "Tear the photo with the Lasso tool (L)" },
        { "Rip_Info-04", "Add paper, text, shapes, tape and objects" },
        { "Rip_Info-05", "Move, turn and size layers with Placement (T)" },
        { "Rip_Info-06", "Light the paper with the Light tool (S)" },
        { "Rip_Info-07", "Crease and fold with the Crease tool" },
        { "Rip_Info-08", "Presets: a new look in one click" },
        { "Rip_Info-09", "Layers: reorder, hide and duplicate" },
        { "Rip_Info-10", "Save the picture, or the project to edit later" },
    };
    // A name that is not in the table gives an empty string, and the page is then drawn with a
    // caption bar but no caption. The texts have to stay plain ASCII, as juce::String expects of a
    // char pointer.
    const auto found = headlines.find (name);
    return found != headlines.end() ? juce::String (found->second) : juce::String();
}

juce::Image makeWizardPage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    {
        PaperRecipe p;
        p.relief = 4.0f;
        auto paper = paperImage (p, width, height, seedOf (name), 1.0f, 0.98f, 0.94f, 226.0f);
        juce::Graphics g (image);
        g.drawImageAt (paper, 0, 0);

        const auto full = image.getBounds().toFloat();
        auto frame = full.reduced (full.getWidth() * 0.06f, full.getHeight() * 0.08f);
        g.setColour (juce::Colour (0xff2b2b2d).withAlpha (0.85f));
        // removeFromTop also shortens frame, so the illustration drawn later starts below the
        // caption bar and cannot cover it.
        const auto bar = frame.removeFromTop (frame.getHeight() * 0.12f);
        g.fillRoundedRectangle (bar, 8.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (bar.getHeight() * 0.55f, juce::Font::bold));
        // The caption is kept to one line and may be squeezed to 60 percent of its width before it
        // is cut short.
        g.drawFittedText (wizardPageHeadline (name), bar.reduced (bar.getHeight() * 0.4f, 0.0f).toNearestInt(),
                          juce::Justification::centred, 1, 0.6f);
        // One is added to the seed so that the sheets do not repeat the random sequence of the
        // paper beneath them. The hash also sets their number, from four to seven.
        drawPaperIllustration (g, frame.reduced (frame.getWidth() * 0.05f), seedOf (name) + 1, 4 + (int) (seedOf (name) % 4u));
    }

    // This page alone is returned with an alpha channel. Its pixels come from an RGB picture, so
    // they are all opaque.
    if (name == "Rip_ProjectWizard_11")
        return image.convertedToFormat (juce::Image::ARGB);

    return image;
}

juce::Image makeProductIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const auto full = image.getBounds().toFloat().reduced ((float) size * 0.06f);
    juce::Path plate;
    plate.addRoundedRectangle (full, (float) size * 0.18f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a6ea5), 0, full.getY(), juce::Colour (0xff1d3557), 0, full.getBottom(), false));
    g.fillPath (plate);
    g.saveState();
    // The clip cuts the torn sheets off at the plate's rounded corners, since turned sheets and
    // their shadows may reach beyond the area. The saved state is restored before anything else
    // could be drawn.
    g.reduceClipRegion (plate);
    drawPaperIllustration (g, full.reduced ((float) size * 0.1f), 7u, 4);
    g.restoreState();
    return image;
}

namespace
{
// The tape textures are height fields, not pictures: the tape render lights
// them itself. They are read bilinearly with no prefilter at several texels
// per output pixel (about 6 for masking tape, 3 for clear tape, 2 for cloth
// and duct tape in a preview), so every feature is made smooth and at least
// a few texels across; detail finer than that would only alias.
juce::Image heightImage (const Field& height, float lo, float hi)
{
    // normalise works in place, so a copy is made to leave the caller's field alone. The range
    // from lo to hi sets the depth of the relief: the weave uses 100 levels, the crepe 115 and the
    // film only 56.
    Field f = height;
    f.normalise (lo, hi);
    juce::Image image (juce::Image::RGB, f.width, f.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            auto* px = bits.getPixelPointer (x, y);
            px[0] = px[1] = px[2] = toByte (f.at (x, y));
        }
    return image;
}

// Tileable smooth noise with cells of about cellX by cellY texels (whole
// numbers of cells across the field).
float smoothNoise (const Field& f, float x, float y, float cellX, float cellY, uint32_t seed)
{
    // The cell size is adjusted until a whole number fits: 512 texels with cells of 40 give 13
    // cells of about 39.4. A broken cell at the edge would show as a seam.
    const int px = std::max (1, (int) std::lround ((float) f.width / cellX));
    const int py = std::max (1, (int) std::lround ((float) f.height / cellY));
    // Only the size of f is read, never its contents, so the callers can pass the very field they
    // are still filling. Subtracting a half centres the noise.
    return tileNoise (x * (float) px / (float) f.width, y * (float) py / (float) f.height, px, py, seed) - 0.5f;
}

// A plain weave of round threads: warp threads down the texture and weft
// threads across it, each rising over one crossing and dipping under the
// next. The thread spacing is a whole fraction of the texture, at least
// eight texels; each thread has its own thickness, a few slubs (thick
// stretches) along its length, and the whole cloth wanders a little.
Field weaveHeight (int size, uint32_t seed)
{
    Field h (size, size);
    // Clearing the lowest bit rounds down to an even count: 512 texels give 56 threads of 9.1
    // texels, and 64 give 6 of 10.7.
    const int threads = std::max (2, (size / 9) & ~1); // even, so the over/under pattern tiles
    const float p = (float) size / (float) threads;
    constexpr float pi = 3.14159265f;

    std::vector<float> warpThickness ((size_t) threads), weftThickness ((size_t) threads);
    for (int i = 0; i < threads; ++i)
    {
        // The second argument keeps the two directions apart, so warp and weft thread number i do
        // not get the same thickness although they share a seed.
        warpThickness[(size_t) i] = 0.85f + 0.3f * latticeValue (i, 0, seed + 1);
        weftThickness[(size_t) i] = 0.85f + 0.3f * latticeValue (i, 1, seed + 1);
    }

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // The threads wander by about a texel.
            const float wx = (float) x + 1.2f * smoothNoise (h, (float) x, (float) y, 64.0f, 64.0f, seed + 2);
            const float wy = (float) y + 1.2f * smoothNoise (h, (float) x, (float) y, 64.0f, 64.0f, seed + 3);

            // Across a thread: a raised cosine, flat between neighbours.
            const float ux = wx / p, uy = wy / p;
            // The wander can push a place below 0 or past the last thread. The remainder of a
            // negative number stays negative in C++, so threads is added and the remainder taken
            // again: -1 becomes 55 when there are 56 threads.
            const int i = ((int) std::floor (ux) % threads + threads) % threads;
            const int j = ((int) std::floor (uy) % threads + threads) % threads;
            // Zero on the boundary between two threads and 1 along the middle of each, with no
            // sharp edge anywhere.
            const float acrossWarp = 0.5f - 0.5f * std::cos (2.0f * pi * ux);
            const float acrossWeft = 0.5f - 0.5f * std::cos (2.0f * pi * uy);

            // Along a thread: over one crossing, under the next.
            const float alongWarp = std::sin (pi * uy) * ((i & 1) != 0 ? -1.0f : 1.0f);
            // The opposite sign makes the weft dip exactly where the warp rises, and the parity of
            // the thread shifts the pattern by one crossing from thread to thread. The pattern
            // repeats after two threads, hence the even count.
            const float alongWeft = -std::sin (pi * ux) * ((j & 1) != 0 ? -1.0f : 1.0f);

            // Slubs: stretches of a few crossings where a thread is thicker.
            const float slubWarp = std::clamp ((tileNoise ((float) i + 0.5f, wy / 40.0f, threads, std::max (1, size / 40), seed + 4) - 0.68f) * 3.0f, 0.0f, 0.6f);
            // Only noise above 0.68 thickens a thread, so most of its length stays normal: 0.78
            // adds 30 percent, and from 0.88 on the addition stays at 60.
            const float slubWeft = std::clamp ((tileNoise (wx / 40.0f, (float) j + 0.5f, std::max (1, size / 40), threads, seed + 5) - 0.68f) * 3.0f, 0.0f, 0.6f);

            // Going over or under changes a thread's height by a quarter either way, so a dipped
            // thread keeps three quarters of its height and does not vanish.
            const float warp = acrossWarp * warpThickness[(size_t) i] * (1.0f + slubWarp) * (1.0f + 0.25f * alongWarp);
            const float weft = acrossWeft * weftThickness[(size_t) j] * (1.0f + slubWeft) * (1.0f + 0.25f * alongWeft);
            h.at (x, y) = warp + weft;
        }

    // A little unevenness of the cloth, in broad patches.
    h.addFbm (0.25f, 96.0f, 2, 0.5f, seed + 6);
    h.blur (1);
    return h;
}

// Crepe paper: fine wrinkles running across the tape (down the texture, as
// the tape's length runs along it), about 20 texels apart, of varying depth,
// slightly wavy, and a faint broad mottle.
Field crepeHeight (int size, uint32_t seed)
{
    Field h (size, size);
    constexpr float twoPi = 6.2831853f;
    // A whole number of wrinkles makes the left and right edges meet: 512 texels give 25 of them,
    // about 20.5 texels apart.
    const int waves = std::max (1, size / 20);

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float fx = (float) x, fy = (float) y;
            // The phase wanders slowly down each wrinkle and along the tape,
            // so the wrinkles bend, merge and part.
            const float phase = 0.7f * smoothNoise (h, fx, fy, 64.0f, 128.0f, seed + 1)
                              + 0.3f * smoothNoise (h, fx, fy, 32.0f, 64.0f, seed + 2);
            // The phase is counted in turns, so a shift of 0.1 moves a wrinkle by a tenth of its
            // spacing.
            const float crepe = std::sin (twoPi * (fx * (float) waves / (float) size) + twoPi * phase);
            const float depth = 0.55f + 0.9f * smoothNoise (h, fx, fy, 40.0f, 96.0f, seed + 3);
            // Short streaks between the wrinkles: noise long down, narrow across.
            const float streak = smoothNoise (h, fx, fy, 14.0f, 85.0f, seed + 4);
            // The lower limit keeps a trace of every wrinkle. Without it a low or negative depth
            // would flatten the wrinkle or turn its ridge into a valley.
            h.at (x, y) = crepe * std::max (0.15f, depth) + 0.7f * streak;
        }

    h.addFbm (0.35f, 170.0f, 2, 0.5f, seed + 5);
    h.blur (1);
    return h;
}

// Clear tape: a smooth, gentle undulation of the film, nothing finer than a
// few dozen texels.
Field filmHeight (int size, uint32_t seed)
{
    Field h (size, size);
    h.addFbm (1.0f, 170.0f, 3, 0.45f, seed + 1);
    // A wider blur than for the other tapes, because this film must show no fine detail at all.
    h.blur (2);
    return h;
}
} // namespace

juce::Image makeGreyTexture (const juce::String& name, int size)
{
    const auto n = name.toLowerCase();
    // The seed follows the full name, while the kind of texture depends only on the word it
    // contains.
    const uint32_t seed = seedOf (name);

    // The tape layer's textures (the group "Canvas"): height fields.
    if (n.contains ("canvas"))
        // The weave stays shallow: duct tape's coating smooths it, and under its
        // gloss every crossing would glint.
        return heightImage (weaveHeight (size, seed), 78.0f, 178.0f);
    if (n.contains ("vellum"))
        return heightImage (crepeHeight (size, seed), 70.0f, 185.0f);
    if (n.contains ("sketch"))
        return heightImage (filmHeight (size, seed), 100.0f, 156.0f);

    // Names that no tape test caught become a lit grey paper. recipeFor may not know them either,
    // in which case the changes below start from the default sheet.
    auto p = recipeFor (name);
    if (n.contains ("newsprint")) { p.fibres = 3000; p.fibreLength = 25; p.flecks = 600; p.relief = 4; }
    else if (n.contains ("grain"))    { p.fibres = 0; p.grain = 30; p.bumps = 0.5f; p.bumpCell = 3; }
    else if (n.contains ("noise"))    { p.fibres = 0; p.mottle = 40; p.mottleCell = 64; p.grain = 10; }

    // Equal tints leave the three channels the same, so the result is a neutral grey whatever tint
    // the recipe holds.
    return paperImage (p, size, size, seed, 1.0f, 1.0f, 1.0f);
}

juce::Image makeReflectionMap (int size)
{
    // A soft satin environment for duct tape: a muted sky above a broad,
    // gentle brightening and a darker ground, with faint wide clouds. No
    // sharp horizon and nothing narrow, so the tape's slopes pick up soft
    // sheens rather than the bright streaks of chrome.
    Field light (size, size);
    // The noise uses the name under which this map is listed in its pack group, so the clouds are
    // fixed for a given size.
    light.addFbm (1.0f, (float) size / 3.0f, 2, 0.5f, seedOf ("CHROME_2"));
    light.normalise (-1.0f, 1.0f);

    juce::Image image (juce::Image::RGB, size, size, false, juce::SoftwareImageType());
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
    {
        // Measured at the middle of the pixel row, so v runs evenly from just above 0 to just
        // below 1 at any size.
        const float v = ((float) y + 0.5f) / (float) size;
        // Sky 172, a broad band of 196 a little above the middle, ground 128.
        const float band = std::exp (-((v - 0.44f) * (v - 0.44f)) / (2.0f * 0.16f * 0.16f));
        // The sky stays at 172 down to 0.44 of the height; from there the ground falls evenly to
        // 128 at the bottom. Both parts give 172 at the change, so no edge shows, and the band
        // adds its full 24 there.
        const float base = (v < 0.44f ? 172.0f : 128.0f + 44.0f * (1.0f - (v - 0.44f) / 0.56f)) + 24.0f * band;
        for (int x = 0; x < size; ++x)
        {
            const float t = base + 8.0f * light.at (x, y);
            auto* px = bits.getPixelPointer (x, y);
            // Cool above, neutral below (B, G, R in memory).
            const float cool = 1.0f - v;
            // The tint fades with the height: at the top red loses 3 percent and blue gains 4, and
            // at the bottom the channels are equal.
            px[2] = toByte (t * (1.0f - 0.03f * cool));
            px[1] = toByte (t);
            px[0] = toByte (t * (1.0f + 0.04f * cool));
        }
    }
    return image;
}

//==============================================================================
juce::StringArray allEmbeddedNames()
{
    juce::StringArray names;
    // The tables are bare arrays of C strings that do not know their length, so each one is passed
    // with its own count.
    auto addTable = [&names] (const char* const* table, int count)
    {
        for (int i = 0; i < count; ++i)
            names.add (juce::String::fromUTF8 (table[i]));
    };

    using namespace SxEmbeddedTables;
    addTable (wizardNames(), wizardCount);
    addTable (interfaceNames(), interfaceCount);
    addTable (paperTextureNames(), paperTextureCount);
    addTable (funItemEditorNames(), funItemEditorCount);
    addTable (binaryResourceNames(), binaryResourceCount);
    // The spinner names stand outside the tables and are added by hand; makeEmbeddedItem likewise
    // handles them before it turns to the table formats.
    names.addArray (activitySpinnerNames());
    return names;
}

juce::StringArray activitySpinnerNames() { return { "activity-spinner", "activity-spinner-still" }; }

juce::Image makeActivitySpinner (const juce::String& name)
{
    const bool fading = name == "activity-spinner";
    juce::Image picture (juce::Image::ARGB, 130, 130, true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    const juce::Point<float> centre (65.0f, 65.0f);

    // Sixteen ticks; turning the mark by one step (pi / 8) moves the
    // brightest tick onto the next place.
    for (int i = 0; i < 16; ++i)
    {
        // The first tick gets a sixteenth of full opacity and the last one all of it. In the still
        // version the ticks are equally bright.
        const float alpha = fading ? (float) (i + 1) / 16.0f : 1.0f;
        juce::Path tick;
        // The tick is laid out around the origin, pointing up, from 32 to 60 pixels out. With the
        // centre at 65 that leaves 5 pixels free at the edge of the picture.
        tick.addRoundedRectangle (-4.0f, -60.0f, 8.0f, 28.0f, 4.0f);
        // The turn has to come before the move, since it goes round the origin; in the other order
        // the ticks would swing away from the centre.
        tick.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 8.0f)
                                 .translated (centre));
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillPath (tick);
    }
    return picture;
}

// Makes the file for one embedded name. The icon, the spinner and the text entries return early
// because they do not use the picture size from the table; the rest is drawn at that size and
// encoded in the listed format.
GeneratedItem makeEmbeddedItem (const juce::String& name)
{
    GeneratedItem item;
    item.name = name;
    const auto format = SxEmbeddedTables::getEntryFormat (name);
    int width = 0, height = 0;
    SxEmbeddedTables::getPictureSize (name, width, height);

    if (name == "icon_png")
    {
        item.fileName = name + ".png";
        item.data = encodePng (makeProductIcon (1024));
        return item;
    }

    if (activitySpinnerNames().contains (name))
    {
        item.fileName = name + ".png";
        item.data = encodePng (makeActivitySpinner (name));
        return item;
    }

    if (format == "txt")
    {
        item.fileName = name + ".txt";
        juce::String text;
        if (name == "Lumetra_entitlements")
            text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>app-sandbox</key><true/><key>pictures.read-write</key><true/>"
                   "<key>user-selected.read-write</key><true/><key>network.client</key><true/>"
                   "<key>print</key><true/></dict></plist>\n";
        else
            text = "Lumetra filter plug-in resource description (" + name + "): name Lumetra, category Lumetra, "
                   "modes RGB and grey, 8 bits per channel.\n";
        // Only the bytes of the text go in; the count leaves out the terminating zero.
        item.data.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return item;
    }

    juce::Image image;
    const bool isPaper = SxEmbeddedTables::getEntryFormat (name) == "jpg" && name.endsWith ("_t");

    // The kinds are tried from the most specific to the most general, and makeInterfacePicture
    // takes whatever is left. A new kind has to be tested before that last branch.
    if (isPaper)
        image = makePaperTexture (name, width, height);
    else if (name.startsWith ("Rip_Info") || name.startsWith ("Rip_ProjectWizard"))
        image = makeWizardPage (name, width, height);
    else if (isBubbleEditorPicture (name))
        image = makeBubbleEditorPicture (name, width, height);
    else
        image = makeInterfacePicture (name, width, height);

    if (format == "jpg")
    {
        item.fileName = name + ".jpg";
        // Paper textures get a slightly higher quality than other JPEG pictures, as compression
        // blocks would show in their fine grain.
        item.data = encodeJpeg (image, isPaper ? 0.92f : 0.88f);
    }
    else
    {
        item.fileName = name + ".png";
        item.data = encodePng (image);
    }

    return item;
}

//==============================================================================
std::vector<juce::String> packGroupNames()
{
    // packGroupItemNames and makePackItem compare these strings exactly. A group added only here
    // would come out empty, since the item list has no entry for it.
    return { "ScrapbookPapers", "ScrapbookPapers_Preview", "Thumbnail_ScrapbookPapers", "Rip_Objects",
             "Thumbnail_Rip_Objects", "Rip_Shapes", "Thumbnail_Rip_Shapes", "Paper_Texture_Maps",
             "Thumbnail_Paper_Texture_Maps", "Crinkle_Maps", "Reflection_Maps", "Canvas", "Generic_Shared_Content",
             "General_Sunbrae_Content", paintTextureGroup() };
}

namespace
{
// The picture reduced to size x size by averaging whole blocks of pixels. The
// framework's rescale leaves the edge pixels of a picture without alpha
// blended with memory it never cleared, so its result changed from run to
// run; a block average reads only the picture. The sizes used here divide
// evenly; any other size goes through a cleared picture instead.
juce::Image reducedTo (const juce::Image& image, int size)
{
    const int w = image.getWidth(), h = image.getHeight();
    // The test for size comes first so that the remainders are never taken with zero. Both sides
    // must shrink by the same whole factor; otherwise the blocks would not be square.
    if (size <= 0 || w % size != 0 || h % size != 0 || w / size != h / size)
    {
        juce::Image out (image.getFormat(), size, size, true, juce::SoftwareImageType());
        juce::Graphics g (out);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, out.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return out;
    }
    // One target pixel averages f by f source pixels: going from 1536 to 512 gives blocks of 3 by
    // 3, so nine pixels.
    const int f = w / size, n = f * f;
    juce::Image out (image.getFormat(), size, size, true, juce::SoftwareImageType());
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint32_t a = 0, r = 0, gr = 0, b = 0;
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx)
                {
                    const auto c = src.getPixelColour (x * f + dx, y * f + dy);
                    a += c.getAlpha(); r += c.getRed(); gr += c.getGreen(); b += c.getBlue();
                }
            // Adding half the count before the whole-number division rounds to the nearest level:
            // a sum of 1004 over nine pixels gives 1008 / 9 = 112, where plain division would give
            // 111.
            dst.setPixelColour (x, y, juce::Colour::fromRGBA ((juce::uint8) ((r + (uint32_t) n / 2) / (uint32_t) n),
                                                              (juce::uint8) ((gr + (uint32_t) n / 2) / (uint32_t) n),
                                                              (juce::uint8) ((b + (uint32_t) n / 2) / (uint32_t) n),
                                                              (juce::uint8) ((a + (uint32_t) n / 2) / (uint32_t) n)));
        }
    return out;
}

juce::Image thumbnailOf (const juce::Image& image, int size)
{
    juce::Image thumb (image.getFormat() == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB, size, size, true,
                       juce::SoftwareImageType());
    juce::Graphics g (thumb);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The picture is fitted in whole and keeps its proportions. Strips left free by one that is
    // not square stay cleared, black in RGB and transparent in ARGB.
    g.drawImage (image, thumb.getBounds().toFloat(), juce::RectanglePlacement::centred);
    return thumb;
}

juce::StringArray paperTextureMapNames()
{
    juce::StringArray names;
    for (int i = 0; i < SxEmbeddedTables::paperTextureCount; ++i)
        names.add (juce::String::fromUTF8 (SxEmbeddedTables::paperTextureNames()[i]));
    names.addArray (extraPaperTextureNames());
    return names;
}

GeneratedItem jpegItem (const juce::String& name, const juce::Image& image, float quality = 0.9f)
{
    return { name, name + ".jpg", encodeJpeg (image, quality) };
}

GeneratedItem pngItem (const juce::String& name, const juce::Image& image)
{
    return { name, name + ".png", encodePng (image) };
}

juce::StringArray firstFew (const juce::StringArray& names, bool small)
{
    if (! small)
        return names;

    juce::StringArray few;
    // The limit also holds for lists with fewer than two names, which are then copied in full.
    for (int i = 0; i < juce::jmin (2, names.size()); ++i)
        few.add (names[i]);
    return few;
}

void paperTextureSize (const juce::String& name, int& w, int& h)
{
    // Names without a size in the embedded tables are drawn as squares of 1024 pixels.
    if (! SxEmbeddedTables::getPictureSize (name, w, h))
        w = h = 1024;
}
} // namespace

// The one source of a group's contents and their order. small shortens most of the longer lists;
// the paint textures are listed in full and get the flag later, in makePackItem. An unknown group
// gives an empty list.
juce::StringArray packGroupItemNames (const juce::String& group, bool small)
{
    if (group == paintTextureGroup())
        return paintTextureNames();
    if (group == "ScrapbookPapers" || group == "ScrapbookPapers_Preview" || group == "Thumbnail_ScrapbookPapers")
        return firstFew (scrapbookPaperNames(), small);
    if (group == "Rip_Objects" || group == "Thumbnail_Rip_Objects")
        return firstFew (objectNames(), small);
    if (group == "Rip_Shapes" || group == "Thumbnail_Rip_Shapes")
        return firstFew (shapeNames(), small);
    if (group == "Paper_Texture_Maps" || group == "Thumbnail_Paper_Texture_Maps")
        return firstFew (paperTextureMapNames(), small);
    if (group == "Crinkle_Maps")
    {
        juce::StringArray names;
        // The numbers start at 1 and become part of the name, from which makePackItem reads them
        // back.
        for (int i = 1; i <= (small ? 2 : 21); ++i)
            names.add ("Texture_" + juce::String (i));
        return names;
    }
    if (group == "Reflection_Maps")
        return { "CHROME_2" };
    // The words in these names choose the texture in makeGreyTexture: "canvas" gives the weave,
    // "vellum" the crepe and "sketch" the film. Renaming one would change what is drawn, not just
    // its label.
    if (group == "Canvas")
        return { "Canvas_Small_t", "Vellum_right_t", "SketchPaper_t" };
    if (group == "Generic_Shared_Content")
        return { "Newsprint_t" };
    if (group == "General_Sunbrae_Content")
        return { "GenNoise_t", "GrainF_t" };
    return {};
}

GeneratedItem makePackItem (const juce::String& group, const juce::String& name, bool small)
{
    if (group == paintTextureGroup())
        return makePaintTextureItem (name, small);
    // The small sizes keep the same steps as the full ones: paper is a whole multiple of its
    // preview, 256 to 128 and 1536 to 512, so reducedTo can average whole blocks.
    const int paperSize = small ? 256 : 1536;
    const int previewSize = small ? 128 : 512;
    const int thumbSize = 130;
    const int shapeSize = small ? 128 : 512;
    const int greySize = small ? 64 : 512;

    if (group == "ScrapbookPapers")
        return jpegItem (name, makeScrapbookPaper (name, paperSize, paperSize));
    // The preview paper is the full-size paper scaled down, never a paper
    // made at the smaller size: the fibres, bumps and flecks are sized in
    // pixels, so a paper made smaller would show them coarser on the
    // preview than in the saved picture.
    if (group == "ScrapbookPapers_Preview")
        return jpegItem (name, reducedTo (makeScrapbookPaper (name, paperSize, paperSize), previewSize));
    // The thumbnail is made from the preview rather than from a fresh small drawing, so all three
    // groups show the same fibres and flecks.
    if (group == "Thumbnail_ScrapbookPapers")
        return jpegItem (name, thumbnailOf (reducedTo (makeScrapbookPaper (name, paperSize, paperSize), previewSize),
                                            thumbSize));
    if (group == "Rip_Objects")
        return pngItem (name, makeObject (name, shapeSize));
    if (group == "Thumbnail_Rip_Objects")
        return pngItem (name, thumbnailOf (makeObject (name, shapeSize), thumbSize));
    // Masks are stored as PNG because JPEG would blur their edges and leave faint marks in the
    // black ground.
    if (group == "Rip_Shapes")
        return pngItem (name, makeShapeMask (name, shapeSize));
    if (group == "Thumbnail_Rip_Shapes")
        return pngItem (name, thumbnailOf (makeShapeMask (name, shapeSize), thumbSize));
    if (group == "Paper_Texture_Maps" || group == "Thumbnail_Paper_Texture_Maps")
    {
        int w = 0, h = 0;
        paperTextureSize (name, w, h);
        // Each side is limited on its own, so a large texture that is not square becomes 128 by
        // 128 and loses its proportions.
        if (small) { w = juce::jmin (w, 128); h = juce::jmin (h, 128); }
        auto image = makePaperTexture (name, w, h);
        return group == "Paper_Texture_Maps" ? jpegItem (name, image, 0.92f) : jpegItem (name, thumbnailOf (image, thumbSize));
    }
    // The number is what follows the last underscore: "Texture_7" gives 7, and makeCrinkleMap
    // builds the same name from it for its seed.
    if (group == "Crinkle_Maps")
        return jpegItem (name, makeCrinkleMap (name.fromLastOccurrenceOf ("_", false, false).getIntValue(), small ? 128 : 1024), 0.92f);
    if (group == "Reflection_Maps")
        return jpegItem (name, makeReflectionMap (small ? 64 : 512));
    // The groups not handled above share the grey textures, where the item's name alone decides
    // what is drawn.
    return jpegItem (name, makeGreyTexture (name, greySize));
}

GeneratedGroup makePackGroup (const juce::String& group, bool small)
{
    GeneratedGroup result;
    result.name = group;
    // Items are made one after another in the order of the list, each from its name alone, so
    // leaving one out does not change the others.
    for (auto& name : packGroupItemNames (group, small))
        result.items.push_back (makePackItem (group, name, small));
    return result;
}

//==============================================================================
juce::Image makeContactSheet()
{
    constexpr int cell = 256, gap = 8;
    juce::Array<juce::Image> tiles;

    // Textures are shown at full size around the corner where four copies
    // meet, so any seam shows as a cross through the middle of the cell.
    auto tiled = [] (const juce::Image& texture)
    {
        juce::Image sheet (juce::Image::RGB, cell, cell, true, juce::SoftwareImageType());
        juce::Graphics g (sheet);
        // The four copies are placed so that their common corner falls on the middle of the cell:
        // a texture of 1024 pixels is drawn at -896 and at 128. It must measure at least 128
        // pixels each way, or the cell is not filled.
        const int half = cell / 2, w = texture.getWidth(), h = texture.getHeight();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                g.drawImageAt (texture, half - w + x * w, half - h + y * h);
        return sheet;
    };

    for (auto& name : paperTextureMapNames())
    {
        int w = 0, h = 0;
        paperTextureSize (name, w, h);
        tiles.add (tiled (makePaperTexture (name, w, h)));
    }
    for (int i = 1; i <= 4; ++i)
    {
        // A relief map reads best lit: the raw heights, then the same lit.
        auto map = makeCrinkleMap (i, 1024);
        tiles.add (tiled (map));
        // The heights are read back from the finished picture, so the lit version shows the map
        // with its rounding to 256 levels, just as it would be used.
        Field height (map.getWidth(), map.getHeight());
        const juce::Image::BitmapData bits (map, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < map.getHeight(); ++y)
            for (int x = 0; x < map.getWidth(); ++x)
                height.at (x, y) = (float) bits.getPixelPointer (x, y)[0];
        const auto lit = shade (height, 0.04f);
        juce::Image litImage (juce::Image::RGB, map.getWidth(), map.getHeight(), false, juce::SoftwareImageType());
        juce::Image::BitmapData out (litImage, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < map.getHeight(); ++y)
            for (int x = 0; x < map.getWidth(); ++x)
            {
                auto* px = out.getPixelPointer (x, y);
                px[0] = px[1] = px[2] = toByte (160.0f * lit.at (x, y));
            }
        tiles.add (tiled (litImage));
    }
    // 1024 is four times the cell size, so reducedTo can average whole blocks of 4 by 4 pixels.
    for (auto& name : scrapbookPaperNames())
        tiles.add (reducedTo (makeScrapbookPaper (name, 1024, 1024), cell));
    for (auto& name : shapeNames())
        tiles.add (makeShapeMask (name, cell));
    for (auto& name : objectNames())
        tiles.add (makeObject (name, cell));
    tiles.addArray (paintTextureSheetCells (cell));

    // The tape textures at 100 %, then as a preview reads them: every
    // texels-per-pixel step apart, bilinearly and with no prefilter, so any
    // detail too fine for the tape shows as moire or grain.
    struct TapeUse
    {
        const char* name;
        float texelsPerPixel; // clear, masking, cloth and duct tape in a preview
        bool atFullSize;      // the weave is shown at 100 % once, for both its tapes
    };
    for (auto use : { TapeUse { "SketchPaper_t", 3.2f, true }, TapeUse { "Vellum_right_t", 6.4f, true },
                      TapeUse { "Canvas_Small_t", 2.1f, true }, TapeUse { "Canvas_Small_t", 1.7f, false } })
    {
        const auto texture = makeGreyTexture (use.name, 512);
        // The weave is listed twice with different steps; this flag keeps its full-size cell from
        // appearing twice as well.
        if (use.atFullSize)
            tiles.add (tiled (texture));
        juce::Image sampled (juce::Image::RGB, cell, cell, false, juce::SoftwareImageType());
        const juce::Image::BitmapData in (texture, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (sampled, juce::Image::BitmapData::writeOnly);
        // Masking with 511 wraps the place round, and works only because the texture is 512 wide
        // and high. A different size needs another mask, and one that is not a power of two needs
        // a real remainder.
        auto at = [&in] (int x, int y) { return (float) in.getPixelPointer (x & 511, y & 511)[0]; };
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
            {
                const float u = (float) x * use.texelsPerPixel, v = (float) y * use.texelsPerPixel;
                // Cutting off the fraction equals rounding down here, since u and v are never
                // negative. At 6.4 texels per pixel they run to 1632, so the texture repeats about
                // three times across the cell.
                const int x0 = (int) u, y0 = (int) v;
                const float fx = u - (float) x0, fy = v - (float) y0;
                // Blends between the two texels of the upper row, then of the lower row, and
                // finally between both rows. Texels skipped by the step are not looked at, which
                // is what brings out any moire.
                const float top = at (x0, y0) + (at (x0 + 1, y0) - at (x0, y0)) * fx;
                const float bottom = at (x0, y0 + 1) + (at (x0 + 1, y0 + 1) - at (x0, y0 + 1)) * fx;
                auto* px = out.getPixelPointer (x, y);
                px[0] = px[1] = px[2] = toByte (top + (bottom - top) * fy);
            }
        tiles.add (sampled);
    }
    tiles.add (makeReflectionMap (cell));

    const int columns = 8;
    // Rounds up so that a last, partly filled row still gets its space: 33 pictures in 8 columns
    // need 5 rows.
    const int rows = (tiles.size() + columns - 1) / columns;
    // One gap more than there are columns and rows leaves a border all round: 8 * 264 + 8 = 2120
    // pixels across.
    juce::Image sheet (juce::Image::RGB, columns * (cell + gap) + gap, rows * (cell + gap) + gap, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff606060));

    // The remainder gives the column and the quotient the row, so the cells fill from left to
    // right and then downward in the order they were added.
    for (int i = 0; i < tiles.size(); ++i)
        g.drawImageAt (tiles[i], gap + (i % columns) * (cell + gap), gap + (i / columns) * (cell + gap));

    return sheet;
}
} // namespace lumetra::content
