#include "layers/text/SxRipTextItem.h"

#include "core/images/SxJucePicture.h"
#include "core/text/SxTextShaper.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerStorage.h"
#include "layers/text/RipTextLayer.h"
#include "rendering/SxRandom.h"
#include "rendering/SxRowBands.h"
#include "rendering/lighting/SxBevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
float draw() { return Ripify::randomDraw != nullptr ? Ripify::randomDraw() : systemRandom(); }

float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

const char* const phrases[] = { "Menu",    "Things To Do:",         "Back In A Bit", "Went Shopping", "Out With Friends",
                                "Dinner Is In The Oven", "Call Me", "Back Soon" };

// The grey of a drawn ARGB picture as SxImageAlphaByte (const juce::Image&)
// takes it (the mean of red, green and blue, 0 where the alpha is 0), row by
// row in row bands; null when the picture is not ARGB or memory is short.
// Only `drawn` is read: the picture is clear outside it, and so is the new
// grey picture. (The picture's untouched pages are never read in.)
SxRef<SxImageAlphaByte> greyOfDrawing (const juce::Image& picture, juce::Rectangle<int> drawn)
{
    if (! picture.isValid() || picture.getFormat() != juce::Image::ARGB)
        return SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (picture));
    auto grey = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (picture.getWidth(), picture.getHeight()));
    drawn = drawn.getIntersection (picture.getBounds());
    if (grey->isNull() || drawn.isEmpty())
        return grey;
    const juce::Image::BitmapData bitmap (picture, juce::Image::BitmapData::readOnly);
    const int width = grey->width, left = drawn.getX(), right = drawn.getRight(), top = drawn.getY();
    const size_t stride = (size_t) bitmap.pixelStride;
    SxRowBandOptions options;
    options.name = "TextGreyThread";
    runInRowBands (drawn.getWidth(), drawn.getHeight(), [&] (int first, int last) {
        for (int y = top + first; y <= top + last; ++y)
        {
            const auto* source = bitmap.getLinePointer (y);
            uint8_t* row = grey->data + (size_t) y * (size_t) width;
            for (int x = left; x < right; ++x)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (source + (size_t) x * stride);
                row[x] = p->getAlpha() == 0 ? 0 : (uint8_t) ((p->getRed() + p->getGreen() + p->getBlue()) / 3);
            }
        }
    }, options);
    return grey;
}

juce::Justification justificationOf (int alignmentMode)
{
    switch (alignmentMode)
    {
        case 0: return juce::Justification::left;
        case 1: return juce::Justification::centred;
        case 2: return juce::Justification::right;
        default: return juce::Justification::centredTop;
    }
}

// The shaped text's lines at a height, wrapped at `wrapWidth` (0: the text's
// own lines), aligned in `maxWidth` at (x, y), their top moved to y. The line
// spacing factor becomes the leading in pixels: (factor - 1) x height. With
// `lineStarts`, the index of each line's first glyph.
juce::GlyphArrangement layOut (const SxShapedText& shaped, const juce::Font& font, float height, float x, float y,
                               float maxWidth, float wrapWidth, juce::Justification justification, float spacing,
                               std::vector<int>* lineStarts = nullptr)
{
    const auto lines = showLines (shaped, height, wrapWidth);
    auto glyphs = arrangeLines (shaped, lines, font, height, x, y, maxWidth, justification, (spacing - 1.0f) * height);
    const auto box = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, 0.0f, y - box.getY());
    if (lineStarts != nullptr)
    {
        // A line adds a glyph for each glyph of each of its clusters.
        lineStarts->clear();
        int start = 0;
        for (const auto& line : lines)
        {
            lineStarts->push_back (start);
            for (const auto& piece : line.pieces)
                start += (int) piece.cluster->glyphs.size();
        }
    }
    return glyphs;
}

// The bounds of the outlines of glyphs [first, end); empty when they draw
// nothing.
juce::Rectangle<float> inkOf (const juce::GlyphArrangement& glyphs, int first, int end)
{
    juce::Rectangle<float> ink;
    for (int i = first; i < end; ++i)
    {
        juce::Path outline;
        glyphs.begin()[i].createPath (outline);
        if (outline.isEmpty())
            continue;
        const auto bounds = outline.getBounds();
        ink = ink.isEmpty() ? bounds : ink.getUnion (bounds);
    }
    return ink;
}

// How far to move ink spanning [low, high] so that it lies inside
// [inside0, inside1]: 0 when it does, or when it is wider.
float moveInside (float low, float high, float inside0, float inside1)
{
    if (! (std::isfinite (low) && std::isfinite (high)) || high - low > inside1 - inside0)
        return 0.0f;
    if (high > inside1)
        return inside1 - high;
    if (low < inside0)
        return inside0 - low;
    return 0.0f;
}

// Lines are placed by their letters' advances, but a letter may draw past
// its advance: a last letter's stroke over where the next would start (the
// bar of Devanagari's long i, a d with caron), a first letter's before its
// origin. Past the item's margin its ink would be cut off at the item's
// edge: each line is moved in until its ink keeps the margin, and the
// lines together likewise from the top and bottom. Ink already inside, or
// wider than the room, stays where the advances put it.
void keepInkInside (juce::GlyphArrangement& glyphs, const std::vector<int>& lineStarts, juce::Rectangle<float> inside)
{
    for (size_t i = 0; i < lineStarts.size(); ++i)
    {
        const int first = lineStarts[i];
        const int end = i + 1 < lineStarts.size() ? lineStarts[i + 1] : glyphs.getNumGlyphs();
        if (first >= end || end > glyphs.getNumGlyphs())
            continue;
        const auto ink = inkOf (glyphs, first, end);
        if (ink.isEmpty())
            continue;
        if (const float dx = moveInside (ink.getX(), ink.getRight(), inside.getX(), inside.getRight()); dx != 0.0f)
            glyphs.moveRangeOfGlyphs (first, end - first, dx, 0.0f);
    }
    const auto ink = inkOf (glyphs, 0, glyphs.getNumGlyphs());
    if (ink.isEmpty())
        return;
    if (const float dy = moveInside (ink.getY(), ink.getBottom(), inside.getY(), inside.getBottom()); dy != 0.0f)
        glyphs.moveRangeOfGlyphs (0, -1, 0.0f, dy);
}
} // namespace

//==============================================================================
const std::vector<juce::Font>& SxRipTextItem::getFontList()
{
    static const std::vector<juce::Font> fonts = [] {
        juce::Array<juce::Font> found;
        juce::Font::findFonts (found);
        std::vector<juce::Font> list (found.begin(), found.end());
        std::stable_sort (list.begin(), list.end(), [] (const juce::Font& a, const juce::Font& b) {
            return a.getTypefaceName().compare (b.getTypefaceName()) < 0;
        });
        return list;
    }();
    return fonts;
}

juce::Font SxRipTextItem::fontAt (int position)
{
    const auto& fonts = getFontList();
    if (position >= 1 && position <= (int) fonts.size())
        return fonts[(size_t) position - 1];
    return juce::Font();
}

int SxRipTextItem::findFontPosition (const juce::String& typefaceName)
{
    const auto& fonts = getFontList();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].getTypefaceName() == typefaceName)
            return (int) i + 1;
    return 0;
}

//==============================================================================
bool SxRipTextItem::drawsLettersOf (const juce::Font& font, const juce::String& text)
{
    auto typeface = font.getTypefacePtr();
    if (typeface == nullptr)
        return false;

    auto outlineOf = [&typeface] (juce::juce_wchar c, juce::Path& outline) {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        outline.clear();
        return ! glyphs.isEmpty() && typeface->getOutlineForGlyph (glyphs.getFirst(), outline) && ! outline.isEmpty();
    };

    // What the font draws for a letter it lacks: no font has a letter for
    // this code point, so its outline is the font's stand-in (often a box,
    // often nothing).
    juce::Path standIn;
    outlineOf ((juce::juce_wchar) 0xffff, standIn);
    auto drawsOwnOutline = [&] (juce::juce_wchar c) {
        juce::Path outline;
        return outlineOf (c, outline) && (standIn.isEmpty() || outline != standIn);
    };

    bool anyLetter = false;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        if (c < 32 || juce::CharacterFunctions::isWhitespace (c))
            continue;
        if (! drawsOwnOutline (c))
            return false;
        anyLetter = true;
    }
    if (! anyLetter)
        return true;

    // A symbol font in an 8-bit encoding of its own has an outline for every
    // code of "Menu", but a scissors or a Greek capital, not the letter.
    // Every font made for text has some of these marks under their Unicode
    // code points, which no 8-bit encoding holds.
    for (const juce::juce_wchar mark : { 0x2019, 0x2014, 0x201c, 0x20ac, 0x2022, 0x2026 })
        if (drawsOwnOutline (mark))
            return true;
    return false;
}

int SxRipTextItem::positionDrawingLetters (const std::vector<juce::Font>& fonts, int drawn, const juce::String& text)
{
    const int count = (int) fonts.size();
    auto fontAtPosition = [&fonts, count] (int position) {
        return position >= 1 && position <= count ? fonts[(size_t) position - 1] : juce::Font();
    };

    // Positions 0 (the default font) to count, from the drawn one on.
    const int start = std::clamp (drawn, 0, count);
    for (int i = 0; i <= count; ++i)
    {
        const int position = (start + i) % (count + 1);
        if (drawsLettersOf (fontAtPosition (position), text))
            return position;
    }
    return 0;
}

SxRipTextItem::SxRipTextItem()
{
    const int fontCount = (int) getFontList().size();
    currentSelectedFont = (int) (draw() * (float) (fontCount - 1));
    alignmentMode = (int) (draw() * 3.0f);
    currentSelectedFont = (int) (draw() * (float) (fontCount - 1));
    const int k = (int) (draw() * 8.0f);
    if (k >= 0 && k < 8)
        text = phrases[k];

    // A symbol font would show the text as nothing at all (or as boxes):
    // the drawn font stands when it has the text's letters, else the next
    // font of the list that has them.
    if (text.isNotEmpty() && ! drawsLettersOf (fontAt (currentSelectedFont), text))
        currentSelectedFont = positionDrawingLetters (getFontList(), currentSelectedFont, text);
}

SxRipTextItem::~SxRipTextItem() = default;

void SxRipTextItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);

    if (auto* item = dynamic_cast<const SxRipTextItem*> (&other); item != nullptr && item != this)
    {
        needsApply = item->needsApply;
        alignmentMode = item->alignmentMode;
        text = item->text;
        currentSelectedFont = item->currentSelectedFont;
        textSpacingMode = item->textSpacingMode;
    }

    glyphMask.reset();
    ripMask.reset();
}

SxFunItem* SxRipTextItem::createNewInstance() const { return new SxRipTextItem(); }

SxFloatPoint SxRipTextItem::getEditorSize() const { return { 235.0f, 270.0f }; }

SxFloatPoint SxRipTextItem::getDefaultDisplaySize (float) const { return { 500.0f, 150.0f }; }

juce::String SxRipTextItem::getTypeName() const { return "SxRipTextItem"; }

void SxRipTextItem::saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options) const
{
    SxFunItem::saveToPropertySet (set, documentSize, options);

    setPropertyInt (set, "alignmentMode", alignmentMode);
    setPropertyInt (set, "currentSelectedFont", currentSelectedFont);
    setPropertyInt (set, "textSpacingMode", textSpacingMode);
    setPropertyString (set, "text", text);
    setPropertyInt (set, "ripReversed", ripReversed ? 1 : 0);
    setPropertyFloat (set, "ripSpacing", ripSpacing);
    setPropertyFloat (set, "textAlpha", textAlpha);
    setColourKeys (set, "textColor", textColor);
    setPropertyString (set, "currentFontName", fontAt (currentSelectedFont).getTypefaceName());
}

void SxRipTextItem::loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options)
{
    SxFunItem::loadFromPropertySet (set, documentSize, options);

    alignmentMode = set.getIntValue ("alignmentMode", 0);
    currentSelectedFont = set.getIntValue ("currentSelectedFont", 0);
    textSpacingMode = set.getIntValue ("textSpacingMode", 0);
    text = set.getValue ("text", {});
    ripReversed = set.getIntValue ("ripReversed", 0) != 0;
    ripSpacing = finiteOr ((float) set.getDoubleValue ("ripSpacing", 0.0), 0.0f);
    textAlpha = finiteOr ((float) set.getDoubleValue ("textAlpha", 0.0), 0.0f);
    textColor = readColourKeys (set, "textColor");

    // The name decides, not the stored position: the list differs between
    // machines. The default font is written under its own name and comes
    // back as the default font, so that a document keeps its look.
    const juce::String name = set.getValue ("currentFontName", {});
    currentSelectedFont = 1;
    if (const int found = findFontPosition (name); found > 0)
        currentSelectedFont = found;
    else if (name.isNotEmpty() && name == juce::Font().getTypefaceName())
        currentSelectedFont = 0;

    markTextChanged();
}

void SxRipTextItem::markTextChanged()
{
    needsApply = true;
    if (editorChanged)
        editorChanged();
}

int SxRipTextItem::ownerEdgeStyle() const { return owner != nullptr ? owner->ripStyleMode : 0; }

//==============================================================================
void SxRipTextItem::renderTextMask (const LayerRenderParams& params, bool lettersOnly)
{
    const float W = scale.x, H = scale.y;
    const float s = std::isfinite (params.scale) && params.scale > 0.0f ? params.scale : 1.0f;
    // Settings come from a slider of 0 .. 1; a damaged document may hold
    // anything, which must not become a huge margin.
    const float spacing = std::clamp (finiteOr (ripSpacing, 0.0f), 0.0f, 1.0f);
    const int style = ownerEdgeStyle();
    const float q = style == 3 ? 4.0f : 2.0f;

    const float f = fitScale;
    const MaskInputs inputs { W, H, s, spacing, f, style, currentSelectedFont, alignmentMode, textSpacingMode, text };
    if (masksCurrent && glyphMask != nullptr && inputs == maskInputs)
    {
        if (! lettersOnly && ripMask == nullptr)
            growLetters (maskMargin);
        needsApply = false;
        return;
    }

    glyphMask.reset();
    ripMask.reset();
    lastFittedHeight = 0.0f;
    lettersArea = {};
    masksCurrent = false;

    // No document is a million pixels across: a larger item comes only from
    // a damaged set and draws nothing.
    if (! (std::isfinite (W) && std::isfinite (H) && W > 0.0f && H > 0.0f && W < 1.0e6f && H < 1.0e6f))
        return;

    // The letters are drawn at q times the item's size. A size beyond the
    // memory a picture may take is drawn at a lower resolution: the factor
    // and the margin shrink together, the masks cover the same rectangle.
    float k = 1.0f;
    const double pixels = (double) W * q * (double) H * q;
    if (pixels > (double) maxGlyphPicturePixels)
        k = (float) std::sqrt ((double) maxGlyphPicturePixels / pixels);
    const float qf = q * k;
    const float C = (spacing * 15.0f + 1.0f) * s * k;

    const int pw = (int) (W * qf), ph = (int) (H * qf);
    if (pw <= 0 || ph <= 0)
        return;

    // No memory for the picture: no masks, and the render that asked is
    // told it ran out of memory.
    juce::Image picture = sxMakeJucePicture (juce::Image::ARGB, pw, ph, true);
    if (! picture.isValid())
        return;
    juce::Rectangle<int> drawnArea;
    const float x0 = (float) pw * 0.25f, y0 = (float) ph * 0.25f;

    // Shaped once: letters the font lacks come from the fonts the system
    // falls back on, each line in the order it reads; the shapes scale with
    // the height.
    const juce::Font font = fontAt (currentSelectedFont);
    const auto shaped = shapeText (text, font);
    missingLetters = shaped.missing;
    const auto justification = justificationOf (alignmentMode);
    const float lineSpacing = textSpacingMode == 1 ? 1.4f : 0.95f;

    // The largest height from 3550 down in 5 % steps at which the text
    // fits inside the item less its margins, both taken at the item's size
    // before an enlargement (the fit then grows with the item). A text too
    // long for the item even at the smallest height (8) is drawn at that
    // height, its lines wrapped at the item's width, rather than not at all:
    // the user sees the letters and can give them a larger item.
    const float roomH = (H / f) * (qf / 2.0f) * 0.95f - 2.0f * (C / f);
    const float roomW = (W / f) * (qf / 2.0f) * 0.95f - 2.0f * (C / f);
    int fitted = 0;
    if (text.isNotEmpty())
    {
        std::vector<int> heights;
        for (int height = 3550; height > 7; height = (int) (height * 0.95))
            heights.push_back (height);
        const auto fits = [&] (int height) {
            const auto glyphs = layOut (shaped, font, (float) height, x0, y0, 500000.0f, 0.0f, justification, lineSpacing);
            const auto box = glyphs.getBoundingBox (0, -1, true);
            return roomH > box.getHeight() && roomW > box.getWidth();
        };
        // The text's box grows with the height (its lines do not wrap
        // here): the first height that fits is found by halving.
        const auto first = std::partition_point (heights.begin(), heights.end(), [&] (int height) { return ! fits (height); });
        fitted = first != heights.end() ? *first : heights.back();
    }

    if (fitted > 0)
    {
        const float drawn = (float) fitted * f;
        const float lineWidth = W * (qf / 2.0f);
        // Lines the text wraps into are ordered each on its own.
        std::vector<int> lineStarts;
        auto glyphs = layOut (shaped, font, drawn, x0, y0, lineWidth, lineWidth, justification, lineSpacing, &lineStarts);
        const float dx = alignmentMode == 0 ? C : (alignmentMode == 1 ? C * 0.5f : -C);
        glyphs.moveRangeOfGlyphs (0, -1, dx, C);
        // The item is the middle half of the picture; its edges cut off
        // whatever lies outside.
        keepInkInside (glyphs, lineStarts,
                       juce::Rectangle<float> ((float) pw * 0.25f, (float) ph * 0.25f, (float) pw * 0.5f, (float) ph * 0.5f).reduced (C));

        juce::Graphics g (picture);
        g.setOpacity (1.0f);
        g.setColour (juce::Colours::white);
        glyphs.draw (g);
        lastFittedHeight = drawn;
        drawnArea = areaDrawnBy (glyphs, pw, ph);
    }

    glyphMask = greyOfDrawing (picture, drawnArea);
    picture = {};
    lettersArea = drawnArea;
    if (q == 4.0f)
    {
        glyphMask->resize (glyphMask->width / 2, glyphMask->height / 2, 3);
        if (! drawnArea.isEmpty())
            lettersArea = { 0, 0, glyphMask->width, glyphMask->height };
    }

    maskInputs = inputs;
    maskMargin = C;
    masksCurrent = true;
    if (! lettersOnly)
        growLetters (C);

    needsApply = false;
}

juce::Rectangle<int> SxRipTextItem::areaDrawnBy (const juce::GlyphArrangement& glyphs, int pictureWidth, int pictureHeight)
{
    if (glyphs.getNumGlyphs() == 0)
        return {};
    auto box = glyphs.getBoundingBox (0, -1, true);
    juce::Path outlines;
    glyphs.createPath (outlines);
    if (! outlines.isEmpty())
        box = box.getUnion (outlines.getBounds());
    float height = 0.0f;
    for (const auto& glyph : glyphs)
        height = std::max (height, glyph.getBounds().getHeight());
    // Edges are spread over the pixels either side; small sizes are hinted,
    // which moves outlines by a part of the height.
    const float margin = 4.0f + std::ceil (std::min (height, 64.0f) * 0.25f);
    if (! (std::isfinite (box.getX()) && std::isfinite (box.getRight()) && std::isfinite (box.getY())
           && std::isfinite (box.getBottom()) && std::isfinite (margin)))
        return { 0, 0, pictureWidth, pictureHeight };
    const auto grown = box.expanded (margin);
    const auto clip = [] (float v, int limit) { return (int) std::clamp (v, 0.0f, (float) limit); };
    const int x0 = clip (std::floor (grown.getX()), pictureWidth), y0 = clip (std::floor (grown.getY()), pictureHeight);
    const int x1 = clip (std::ceil (grown.getRight()), pictureWidth), y1 = clip (std::ceil (grown.getBottom()), pictureHeight);
    return { x0, y0, x1 - x0, y1 - y0 };
}

void SxRipTextItem::documentEnlarged (float factor)
{
    if (std::isfinite (factor) && factor > 0.0f)
        fitScale *= factor;
}

void SxRipTextItem::documentRestored (float factor)
{
    if (std::isfinite (factor) && factor > 0.0f)
        fitScale /= factor;

    // Back at the document's own size: exactly 1, whatever the rounding.
    if (! std::isfinite (fitScale) || std::abs (fitScale - 1.0f) < 1.0e-4f)
        fitScale = 1.0f;
}

void SxRipTextItem::growLetters (float margin)
{
    if (glyphMask == nullptr)
        return;

    const int width = glyphMask->width;
    ripMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, glyphMask->height));
    if (ripMask->isNull())
        return;
    // The letters grown by the margin: the bevel writes every byte. It
    // reaches its width past the letters (the rest of the new mask stays
    // 0), so it runs on the part of the mask around them when that is
    // small enough to be worth the copies.
    if (ownerEdgeStyle() != 3 && lastFittedHeight > 0.0f)
    {
        SxBevelStraight profile;
        const int n = sxTruncToInt (margin);
        const auto around = lettersArea.expanded (std::max (n, 0) + 4).getIntersection ({ 0, 0, width, glyphMask->height });
        if (n <= 0 || (int64_t) around.getWidth() * around.getHeight() * 2 > (int64_t) width * glyphMask->height)
        {
            bevelMask (glyphMask.get(), ripMask.get(), n, true, &profile);
            return;
        }
        if (around.isEmpty())
            return;
        SxImageAlphaByte part (around.getWidth(), around.getHeight()), grown (around.getWidth(), around.getHeight());
        if (part.isNull() || grown.isNull())
        {
            bevelMask (glyphMask.get(), ripMask.get(), n, true, &profile);
            return;
        }
        const size_t partWidth = (size_t) part.width;
        auto rowsOf = [&] (const char* name, const std::function<void (int)>& row) {
            SxRowBandOptions options;
            options.name = name;
            runInRowBands (part.width, part.height, [&] (int top, int bottom) {
                for (int y = top; y <= bottom; ++y)
                    row (y);
            }, options);
        };
        rowsOf ("TextLettersCopyThread", [&] (int y) {
            std::memcpy (part.data + (size_t) y * partWidth,
                         glyphMask->data + (size_t) (around.getY() + y) * (size_t) width + (size_t) around.getX(), partWidth);
        });
        bevelMask (&part, &grown, n, true, &profile);
        rowsOf ("TextLettersCopyThread", [&] (int y) {
            std::memcpy (ripMask->data + (size_t) (around.getY() + y) * (size_t) width + (size_t) around.getX(),
                         grown.data + (size_t) y * partWidth, partWidth);
        });
        return;
    }
    // Otherwise a copy of the letters, made in row bands.
    SxRowBandOptions options;
    options.name = "TextLettersCopyThread";
    runInRowBands (width, glyphMask->height, [&] (int top, int bottom) {
        std::memcpy (ripMask->data + (size_t) top * (size_t) width, glyphMask->data + (size_t) top * (size_t) width,
                     (size_t) (bottom - top + 1) * (size_t) width);
    }, options);
}
