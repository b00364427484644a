// The torn text item: the fit loop, line spacing, margins, empty masks and
// its stored keys.
#include "tests/layers/TextTestSupport.h"

#include "layers/stack/LayerStorage.h"
#include "rendering/lighting/SxBevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace texttest;

namespace
{
// The heights the fit loop tries, from 3550 down.
std::vector<int> fitHeights()
{
    std::vector<int> heights;
    for (int h = 3550; h > 7; h = (int) (h * 0.95))
        heights.push_back (h);
    return heights;
}

// The layout the item measures at one height (q = 2, as for edge styles 0-2).
juce::Rectangle<float> measured (const SxRipTextItem& item, float height)
{
    juce::GlyphArrangement glyphs;
    const float spacing = item.textSpacingMode == 1 ? 1.4f : 0.95f;
    glyphs.addJustifiedText (SxRipTextItem::fontAt (item.currentSelectedFont).withHeight (height), item.text, 0, 0, 500000.0f,
                             juce::Justification::left, (spacing - 1.0f) * height);
    return glyphs.getBoundingBox (0, -1, true);
}

// First and last rows of the mask that hold a byte above 127, per band of
// rows separated by empty rows (one band per line of text).
std::vector<std::pair<int, int>> inkBands (const SxImageAlphaByte& m)
{
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < m.height; ++y)
    {
        bool ink = false;
        for (int x = 0; x < m.width && ! ink; ++x)
            ink = m.data[(size_t) y * (size_t) m.width + (size_t) x] > 127;
        if (ink && ! inBand)
            bands.push_back ({ y, y });
        if (ink)
            bands.back().second = y;
        inBand = ink;
    }
    return bands;
}

LayerRenderParams atScale (float s)
{
    LayerRenderParams p;
    p.scale = s;
    return p;
}

SxRipTextItem& fixedItem (RipTextLayer& layer, const juce::String& text, SxFloatPoint size)
{
    auto& item = layer.getTextItem();
    setFixedText (item, text, { 300, 300 }, size);
    item.alignmentMode = 0;
    return item;
}
} // namespace

TEST (TextItemFit, LongLineShrinksUntilItsWidthFits)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = fixedItem (layer, "A long single line of text that must shrink a lot", { 500, 150 });

    for (float s : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (s);
        item.renderTextMask (atScale (s), false);
        const float C = (item.ripSpacing * 15.0f + 1.0f) * s;
        const float fitted = item.getLastFittedHeight();
        ASSERT_GT (fitted, 8.0f);

        // The width decides: below 475 - 2C at the height found, not below
        // it at the height tried just before.
        EXPECT_LT (measured (item, fitted).getWidth(), 475.0f - 2.0f * C);
        const auto heights = fitHeights();
        const auto at = std::find (heights.begin(), heights.end(), (int) fitted);
        ASSERT_NE (at, heights.end());
        ASSERT_NE (at, heights.begin());
        EXPECT_GE (measured (item, (float) *(at - 1)).getWidth(), 475.0f - 2.0f * C);

        // Masks are twice the item's size.
        ASSERT_NE (item.glyphMask, nullptr);
        EXPECT_EQ (item.glyphMask->width, 1000);
        EXPECT_EQ (item.glyphMask->height, 300);
        EXPECT_GT (countAbove (*item.glyphMask, 127), 0);
        EXPECT_FALSE (item.needsApply);
    }
}

TEST (TextItemFit, AFullSizeRenderKeepsTheLettersOfThePreview)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = fixedItem (layer, "Dinner Is In The Oven", { 500, 150 });
    item.renderTextMask (atScale (1.1f), false);
    const float preview = item.getLastFittedHeight();
    ASSERT_GT (preview, 8.0f);

    // The document grows from the preview's 1100 pixels to 1500 for the
    // saved picture: the letters grow with the item, not by the 5 % steps
    // of a fresh fit.
    const float f = 1500.0f / 1100.0f;
    layer.remapToDocumentSize ({ 1100, 733 }, { 1500, 1000 });
    EXPECT_FLOAT_EQ (item.scale.x, 500.0f * f);
    item.renderTextMask (atScale (1.1f * f), false);
    EXPECT_NEAR (item.getLastFittedHeight(), preview * f, 0.01f);
    ASSERT_NE (item.glyphMask, nullptr);
    EXPECT_EQ (item.glyphMask->width, (int) (item.scale.x * 2.0f));

    // Back at the preview's size the fit is the preview's again, exactly.
    layer.remapFromDocumentSize ({ 1100, 733 }, { 1500, 1000 });
    EXPECT_EQ (item.getFitScale(), 1.0f);
    item.renderTextMask (atScale (1.1f), false);
    EXPECT_EQ (item.getLastFittedHeight(), preview);
}

TEST (TextItemFit, LineSpacingIsAFactorOfTheHeight)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    // Two identical lines in a tall item, so that the height is found by the
    // lines' width and is the same in both modes... unless the second line
    // no longer fits below the first.
    auto& item = fixedItem (layer, "HH\nHH", { 300, 900 });

    struct Case { int mode; float factor; };
    float heightSingle = 0, heightDouble = 0;
    for (auto c : { Case { 0, 0.95f }, Case { 1, 1.4f } })
    {
        SCOPED_TRACE (c.mode);
        item.textSpacingMode = c.mode;
        item.renderTextMask (atScale (1.0f), true);
        const float h = item.getLastFittedHeight();
        ASSERT_GT (h, 8.0f);
        (c.mode == 0 ? heightSingle : heightDouble) = h;

        // The distance between the tops of the two lines of capitals is the
        // factor times the font height (the framework's leading is in pixels).
        const auto bands = inkBands (*item.glyphMask);
        ASSERT_EQ (bands.size(), 2u);
        EXPECT_NEAR ((float) (bands[1].first - bands[0].first), c.factor * h, 2.0f);
    }
    EXPECT_EQ (heightSingle, heightDouble);

    // In a flat item the height decides: double spacing fits at a smaller
    // height than single.
    item.scale = { 500, 150 };
    item.textSpacingMode = 0;
    item.renderTextMask (atScale (1.0f), true);
    const float flatSingle = item.getLastFittedHeight();
    item.textSpacingMode = 1;
    item.renderTextMask (atScale (1.0f), true);
    EXPECT_LT (item.getLastFittedHeight(), flatSingle);
    EXPECT_GT (item.getLastFittedHeight(), 8.0f);
}

TEST (TextItemFit, AlignmentPlacesTheLinesInsideTheMargins)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    // A 400 x 100 item: masks of 800 x 200, the item's line box from x 200
    // to 600; the lines move by C (left), C / 2 (centre) or -C (right).
    auto& item = fixedItem (layer, "Hi\nHi Hi", { 400, 100 });
    const float C = (item.ripSpacing * 15.0f + 1.0f);

    struct Case { int mode; };
    for (auto c : { Case { 0 }, Case { 1 }, Case { 2 } })
    {
        SCOPED_TRACE (c.mode);
        item.alignmentMode = c.mode;
        item.renderTextMask (atScale (1.0f), true);
        const auto ink = item.glyphMask->getBoundsAbove (127);
        ASSERT_LT (ink.left, ink.right);
        // The top of the lines sits C below the item's top edge (50), less
        // the space above the capitals.
        EXPECT_GE ((float) ink.top, 50.0f + C);
        if (c.mode == 0)
        {
            EXPECT_GE ((float) ink.left, 200.0f + C);
            EXPECT_LE ((float) ink.left, 200.0f + C + 12.0f);
        }
        else if (c.mode == 1)
        {
            EXPECT_NEAR ((float) (ink.left + ink.right) * 0.5f, 400.0f + C * 0.5f, 4.0f);
        }
        else
        {
            EXPECT_LE ((float) ink.right, 600.0f - C);
            EXPECT_GE ((float) ink.right, 600.0f - C - 12.0f);
        }
    }
}

// Letters whose strokes reach past their advance: the last letter's right
// of where the next would start, the first letter's left of its origin;
// marks stacked above the font's ascent.
// Placed by their advances alone, flush right (or left) at the margin C,
// the strokes stick out of the item, whose edges cut the letters off. The
// ink keeps the margin on every side, at the smallest margin too (a
// preview's scale), and the line stays flush.
TEST (TextItemFit, LettersThatReachPastTheirAdvanceStayInsideTheItem)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    // A 400 x 100 item: masks of 800 x 200, the item's line box from x 200
    // to 600. DejaVu Sans's d with caron reaches a tenth of its height past
    // its advance; its s with hook (U+01AA) a tenth before its origin.
    struct Case { const char* name; juce::String text; int mode; float scale; };
    const juce::String dCaron = juce::String::charToString (0x010f), hookedS = juce::String::charToString (0x01aa);
    const juce::String acutes = juce::String::repeatedString (juce::String::charToString (0x0301), 5);
    for (const auto& c : { Case { "d caron last, right", "Ad" + dCaron, 2, 1.0f },
                           Case { "d caron last, right, small margin", "Ad" + dCaron, 2, 0.2f },
                           Case { "two lines, right", "Ad" + dCaron + "\nHH", 2, 0.2f },
                           Case { "hooked s first, left", hookedS + "AH", 0, 0.2f },
                           Case { "accents stacked over the capitals' height", "HHHHHHA" + acutes + "HHHHHH", 1, 0.2f } })
    {
        SCOPED_TRACE (c.name);
        auto& item = fixedItem (layer, c.text, { 400, 100 });
        item.alignmentMode = c.mode;
        item.renderTextMask (atScale (c.scale), true);
        const float C = (item.ripSpacing * 15.0f + 1.0f) * c.scale;
        ASSERT_GT (item.getLastFittedHeight(), 0.0f);
        const auto ink = item.glyphMask->getBoundsAbove (0);
        ASSERT_LT (ink.left, ink.right);
        EXPECT_GE ((float) ink.left, 200.0f + C - 1.0f);
        EXPECT_LE ((float) ink.right + 1.0f, 600.0f - C + 1.0f);
        EXPECT_GE ((float) ink.top, 50.0f + C - 1.0f);
        EXPECT_LE ((float) ink.bottom + 1.0f, 150.0f - C + 1.0f);
        if (c.mode == 2)
        {
            EXPECT_GE ((float) ink.right + 1.0f, 600.0f - C - 3.0f) << "the line no longer stands flush right";
        }
        else if (c.mode == 0)
        {
            EXPECT_LE ((float) ink.left, 200.0f + C + 3.0f) << "the line no longer stands flush left";
        }
        item.glyphMask.reset();
    }
}

TEST (TextItemFit, MasksFollowEverySettingThatShapesThem)
{
    pinFonts();
    struct Case { const char* name; std::function<void (RipTextLayer&, SxRipTextItem&, float&)> change; bool changes; };
    const Case cases[] = {
        { "text", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.text = "Other"; }, true },
        { "font", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Serif"); }, true },
        { "alignment", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.alignmentMode = 2; }, true },
        { "line spacing", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.textSpacingMode = 1; }, true },
        { "edge area", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.ripSpacing = 0.9f; }, true },
        { "size", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.scale = { 240, 70 }; }, true },
        { "render scale", [] (RipTextLayer&, SxRipTextItem&, float& s) { s = 2.0f; }, true },
        { "edge style", [] (RipTextLayer& l, SxRipTextItem&, float&) { l.ripStyleMode = 3; }, true },
        { "place and angle only", [] (RipTextLayer&, SxRipTextItem& i, float&) { i.center = { 10, 20 }; i.orientation = 1.0; }, false },
    };
    auto bytesOf = [] (const SxImageAlphaByte& m) { return std::vector<uint8_t> (m.data, m.data + (size_t) m.width * (size_t) m.height); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RipTextLayer layer;
        layer.ripStyleMode = 0;
        auto& item = fixedItem (layer, "Two\nlines", { 200, 80 });
        float s = 1.0f;
        item.renderTextMask (atScale (s), false);
        const auto glyphs = bytesOf (*item.glyphMask);
        const auto grown = bytesOf (*item.ripMask);

        c.change (layer, item, s);
        item.renderTextMask (atScale (s), true);
        item.renderTextMask (atScale (s), false);
        const bool same = bytesOf (*item.glyphMask) == glyphs && bytesOf (*item.ripMask) == grown;
        EXPECT_EQ (same, ! c.changes);
    }
}

TEST (TextItemFit, EmptyTextGivesEmptyMasks)
{
    pinFonts();
    for (int style : { 0, 3 })
    {
        SCOPED_TRACE (style);
        RipTextLayer layer;
        layer.ripStyleMode = style;
        auto& item = fixedItem (layer, "", { 500, 150 });
        item.renderTextMask (atScale (1.0f), false);
        EXPECT_EQ (item.getLastFittedHeight(), 0.0f);
        for (const auto* m : { item.glyphMask.get(), item.ripMask.get() })
        {
            ASSERT_NE (m, nullptr);
            EXPECT_EQ (countAbove (*m, 0), 0);
        }
    }
}

// A text that fits at no height of the loop is drawn at its smallest height,
// 8, its lines wrapped at the item's width: the letters show (so does the
// paper around them), they do not vanish.
TEST (TextItemFit, TextTooLongForTheItemIsDrawnAtTheSmallestHeight)
{
    pinFonts();
    juce::String longLine;
    while (longLine.length() < 741)
        longLine << "Went shopping, back in a bit. ";
    longLine = longLine.substring (0, 741);

    struct Case { const char* name; juce::String text; SxFloatPoint size; int style; };
    const Case cases[] = {
        { "a 741-character line in a new item", longLine, { 500, 150 }, 0 },
        { "the same with edge style None", longLine, { 500, 150 }, 3 },
        { "a short line in a tiny item", "Too long for a tiny item", { 12, 6 }, 0 },
    };
    const int smallest = fitHeights().back();
    ASSERT_EQ (smallest, 8);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RipTextLayer layer;
        layer.ripStyleMode = c.style;
        auto& item = fixedItem (layer, c.text, c.size);
        item.renderTextMask (atScale (1.0f), false);
        EXPECT_EQ (item.getLastFittedHeight(), (float) smallest);
        ASSERT_NE (item.glyphMask, nullptr);
        ASSERT_NE (item.ripMask, nullptr);
        EXPECT_GT (countAbove (*item.glyphMask, 127), 0);
        EXPECT_GE (countAbove (*item.ripMask, 127), countAbove (*item.glyphMask, 127));
    }

    // The long line is wrapped inside the item's width (the middle half of
    // the mask across, which is at twice the item's size), in several lines
    // of 8 pixels.
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = fixedItem (layer, longLine, { 500, 150 });
    item.renderTextMask (atScale (1.0f), true);
    const auto inked = item.glyphMask->getBoundsAbove (127);
    const int w = item.glyphMask->width;
    EXPECT_GE (inked.left, w / 4 - 2);
    EXPECT_LE (inked.right, w * 3 / 4 + 12);
    EXPECT_GT (inked.bottom - inked.top, 3 * smallest);
}

TEST (TextItemFit, MarginGrowsTheLettersByC)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = fixedItem (layer, "I", { 200, 100 });

    // ripSpacing 0 still leaves C = s: the grown mask covers the letters and
    // reaches exactly C pixels beyond them.
    struct Case { float spacing; float scale; };
    for (auto c : { Case { 0.0f, 1.0f }, Case { 0.0f, 3.0f }, Case { 0.4f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.spacing) + " at " + juce::String (c.scale));
        item.ripSpacing = c.spacing;
        item.renderTextMask (atScale (c.scale), false);
        const int C = (int) ((c.spacing * 15.0f + 1.0f) * c.scale);
        const auto& g = *item.glyphMask;
        const auto& r = *item.ripMask;

        const auto letters = g.getBoundsAbove (127);
        const auto grown = r.getBoundsAbove (127);
        EXPECT_EQ (grown.left, letters.left - C);
        EXPECT_EQ (grown.right, letters.right + C);
        for (int i = 0; i < g.width * g.height; ++i)
            if (g.data[i] > 127)
            {
                ASSERT_GT (r.data[i], 127);
            }
    }
}

// The letters' mask is 0 outside its letters area, and the grown letters
// are the bevel of the whole mask, whether the letters fill the item or sit
// small at one side, with narrow and wide margins.
TEST (TextItemFit, GrownLettersAreTheWholeMasksBevel)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    struct Case { const char* text; SxFloatPoint size; int alignment; float spacing, scale; };
    const Case cases[] = {
        { "Menu", { 200, 100 }, 1, 0.25f, 1.0f },
        { "Back In\nA Bit", { 300, 120 }, 0, 0.0f, 2.0f },
        { "gj|", { 400, 60 }, 2, 1.0f, 1.0f },
        { "Went Shopping", { 400, 120 }, 1, 0.6f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text) + " " + juce::String (c.spacing) + " at " + juce::String (c.scale));
        auto& item = fixedItem (layer, c.text, c.size);
        item.alignmentMode = c.alignment;
        item.ripSpacing = c.spacing;
        item.renderTextMask (atScale (c.scale), false);
        ASSERT_NE (item.glyphMask, nullptr);
        ASSERT_NE (item.ripMask, nullptr);
        const auto& g = *item.glyphMask;
        const auto area = item.getLettersArea();
        int outside = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                outside += g.data[(size_t) y * (size_t) g.width + (size_t) x] != 0 && ! area.contains (x, y) ? 1 : 0;
        EXPECT_EQ (outside, 0);
        EXPECT_GT (countAbove (g, 127), 0);

        SxImageAlphaByte expected (g.width, g.height);
        SxBevelStraight straight;
        bevelMask (&g, &expected, (int) ((c.spacing * 15.0f + 1.0f) * c.scale), true, &straight);
        EXPECT_EQ (std::memcmp (expected.data, item.ripMask->data, (size_t) g.width * (size_t) g.height), 0);
    }
}

TEST (TextItemFit, EdgeStyleNoneDrawsLargerAndKeepsTheLetters)
{
    pinFonts();
    RipTextLayer layer;
    auto& item = fixedItem (layer, "Soft", { 100, 40 });

    layer.ripStyleMode = 0;
    item.renderTextMask (atScale (1.0f), false);
    const int grown = countAbove (*item.ripMask, 127);

    // Style None: drawn at four times the size and halved, no margin.
    layer.ripStyleMode = 3;
    item.renderTextMask (atScale (1.0f), false);
    ASSERT_NE (item.glyphMask, nullptr);
    EXPECT_EQ (item.glyphMask->width, 200);
    EXPECT_EQ (item.glyphMask->height, 80);
    EXPECT_EQ (std::memcmp (item.glyphMask->data, item.ripMask->data, 200 * 80), 0);
    EXPECT_LT (countAbove (*item.ripMask, 127), grown);
}

TEST (TextItemFit, HugeItemIsDrawnWithinTheMemoryLimit)
{
    pinFonts();
    RipTextLayer layer;
    layer.ripStyleMode = 3;
    auto& item = fixedItem (layer, "Big", { 20000, 9000 });
    item.renderTextMask (atScale (1.0f), false);
    ASSERT_NE (item.glyphMask, nullptr);
    EXPECT_LE ((int64_t) item.glyphMask->width * item.glyphMask->height * 4, SxRipTextItem::maxGlyphPicturePixels);
    EXPECT_GT (countAbove (*item.glyphMask, 127), 0);
    // Still the item's aspect.
    EXPECT_NEAR ((float) item.glyphMask->width / (float) item.glyphMask->height, 20000.0f / 9000.0f, 0.01f);

    // A size that is not a number or absurdly thin draws nothing.
    for (SxFloatPoint size : { SxFloatPoint (NAN, 100), SxFloatPoint (1.0e30f, 1), SxFloatPoint (-5, 10) })
    {
        item.scale = size;
        item.renderTextMask (atScale (1.0f), false);
        EXPECT_TRUE (item.glyphMask == nullptr || countAbove (*item.glyphMask, 0) == 0);
    }
}

// The letters' picture is read only where the glyphs may have drawn: every
// pixel they touch lies inside that area, for small hinted sizes, slanted
// and accented letters, several lines and positions between pixels.
TEST (TextItemFit, AreaDrawnByHoldsEveryPixelTheGlyphsTouch)
{
    pinFonts();
    struct Case
    {
        const char* typeface;
        bool italic;
        float height, x, y;
        const char* text;
    };
    const Case cases[] = {
        { "DejaVu Sans", false, 8.0f, 3.3f, 2.6f, "gjpqy|\u00c5" },
        { "DejaVu Sans", false, 13.0f, 0.5f, 0.25f, "Back In\nA Bit" },
        { "DejaVu Sans", false, 24.0f, 10.7f, 5.1f, "\u00c9t\u00e9 Wj" },
        { "DejaVu Serif", true, 17.0f, 1.0f, 1.0f, "fly{}[]" },
        { "DejaVu Sans Mono", false, 31.0f, 0.0f, 0.0f, "__||__" },
        { "DejaVu Serif", true, 140.0f, 20.4f, 9.9f, "Jf\u00c5g" },
        { "DejaVu Sans", false, 400.0f, 0.0f, 0.0f, "Q" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typeface) + " " + juce::String (c.height) + " " + c.text);
        juce::Font font (c.typeface, c.height, c.italic ? juce::Font::italic : juce::Font::plain);
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (font, juce::CharPointer_UTF8 (c.text), c.x, c.y, 100000.0f, juce::Justification::left);
        const auto box = glyphs.getBoundingBox (0, -1, true);
        const int w = (int) std::ceil (box.getRight()) + 64, h = (int) std::ceil (box.getBottom()) + 64;
        juce::Image picture (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (picture);
            g.setColour (juce::Colours::white);
            glyphs.draw (g);
        }
        const auto area = SxRipTextItem::areaDrawnBy (glyphs, w, h);
        ASSERT_TRUE (picture.getBounds().contains (area));
        int touched = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (picture.getPixelAt (x, y).getAlpha() != 0)
                {
                    ++touched;
                    outside += area.contains (x, y) ? 0 : 1;
                }
        EXPECT_GT (touched, 0);
        EXPECT_EQ (outside, 0);
    }

    EXPECT_TRUE (SxRipTextItem::areaDrawnBy (juce::GlyphArrangement(), 100, 100).isEmpty());
}

//==============================================================================
TEST (TextItemStorage, KeysInOrder)
{
    pinFonts();
    RipTextLayer layer;
    auto& item = fixedItem (layer, "Keys", { 120, 40 });
    SxPropertySet set;
    item.saveToPropertySet (set, { 400, 300 });
    const juce::StringArray expected { "imageSize.x", "imageSize.y", "scaleX", "scaleY", "centerX", "centerY",
                                       "orientation", "isCurrentlyLocked", "isFreeFormAspect", "alignmentMode",
                                       "currentSelectedFont", "textSpacingMode", "text", "ripReversed", "ripSpacing",
                                       "textAlpha", "textColor.red", "textColor.green", "textColor.blue",
                                       "textColor.alpha", "currentFontName" };
    EXPECT_EQ (pairsOf (set).getAllKeys(), expected);
    EXPECT_EQ (set.getValue ("currentFontName"), "DejaVu Sans");
}

TEST (TextItemStorage, FontIsFoundByName)
{
    pinFonts();
    const int count = (int) SxRipTextItem::getFontList().size();
    ASSERT_GE (count, 3);
    const juce::String third = SxRipTextItem::fontAt (3).getTypefaceName();

    struct Case { const char* name; juce::String fontName; int storedPosition; int expected; };
    const Case cases[] = {
        { "third font by name", third, 1, 3 },
        { "name wins over a damaged position", third, 9999, 3 },
        { "unknown name: the first font", "No Such Font", 2, 1 },
        { "missing name: the first font", {}, 2, 1 },
        { "the default font stays the default font", juce::Font().getTypefaceName(), 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RipTextLayer layer;
        SxPropertySet set;
        setPropertyInt (set, "currentSelectedFont", c.storedPosition);
        if (c.fontName.isNotEmpty())
            setPropertyString (set, "currentFontName", c.fontName);
        auto& item = layer.getTextItem();
        item.needsApply = false;
        item.loadFromPropertySet (set, {});
        EXPECT_EQ (item.currentSelectedFont, c.expected);
        EXPECT_TRUE (item.needsApply);
    }
}

TEST (TextItemStorage, CopyTakesTheTextButNotTheLook)
{
    pinFonts();
    RipTextLayer a, b;
    auto& from = fixedItem (a, "Copied", { 100, 50 });
    from.textSpacingMode = 1;
    from.ripReversed = true;
    from.textAlpha = 0.5f;
    from.renderTextMask (atScale (1.0f), false);
    auto& to = b.getTextItem();
    to.textAlpha = 0.75f;
    to.ripReversed = false;
    to.copyFrom (from);
    EXPECT_EQ (to.text, "Copied");
    EXPECT_EQ (to.textSpacingMode, 1);
    EXPECT_EQ (to.currentSelectedFont, from.currentSelectedFont);
    EXPECT_EQ (to.scale.x, 100.0f);
    EXPECT_FALSE (to.ripReversed);
    EXPECT_EQ (to.textAlpha, 0.75f);
    EXPECT_EQ (to.glyphMask, nullptr);
}

//==============================================================================
// The font a new item draws must draw its text: a symbol font shows "Menu" as
// nothing at all.
namespace
{
// A font made from a font file alone, without adding it to the fonts the
// process knows.
juce::Font fontFromFile (const juce::String& path)
{
    juce::MemoryBlock data;
    if (! juce::File (path).loadFileAsData (data))
        return {};
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
}

// The symbol and script fonts of the URW set, in the two forms the package
// installs: Type 1 (which the framework takes when both are there: their
// folder sorts first) and OpenType, whose symbol fonts read codes in an
// encoding of their own.
const char* const symbolFont = "/usr/share/fonts/X11/Type1/D050000L.pfb";
const char* const greekSymbolFont = "/usr/share/fonts/X11/Type1/StandardSymbolsPS.pfb";
const char* const scriptFont = "/usr/share/fonts/X11/Type1/Z003-MediumItalic.pfb";
const char* const symbolFontOpenType = "/usr/share/fonts/opentype/urw-base35/D050000L.otf";
const char* const greekSymbolFontOpenType = "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf";
const char* const scriptFontOpenType = "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";
const char* const sansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool haveFontFiles()
{
    for (auto* path : { symbolFont, greekSymbolFont, scriptFont, symbolFontOpenType, greekSymbolFontOpenType,
                        scriptFontOpenType, sansFont })
        if (! juce::File (path).existsAsFile())
            return false;
    return true;
}
} // namespace

TEST (TextItemFont, ASymbolFontDrawsNoneOfTheLetters)
{
    pinFonts();
    ASSERT_TRUE (haveFontFiles()) << "the URW base 35 and DejaVu fonts are missing (tools/dev installs them)";
    struct Case { const char* font; const char* text; bool draws; };
    const Case cases[] = {
        // Nothing at all for letters: the text shows blank.
        { symbolFont, "Menu", false },
        { symbolFont, "Things To Do:", false },
        { greekSymbolFont, "Back In A Bit", false },
        // Symbols for the letters' codes: four symbols for "Menu".
        { symbolFontOpenType, "Menu", false },
        { greekSymbolFontOpenType, "Went Shopping", false },
        { sansFont, "Things To Do:", true },
        { scriptFont, "Dinner Is In The Oven", true },
        { scriptFontOpenType, "Out With Friends", true },
        { sansFont, "Two\nlines", true },
        // Letters the font lacks draw its stand-in (DejaVu's is a box).
        { sansFont, "Menu \xe6\x97\xa5\xe6\x9c\xac", false },
        // Blanks draw nothing in any font.
        { symbolFont, " \n\t", true },
        { symbolFont, "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.font) + ": " + juce::String::fromUTF8 (c.text));
        EXPECT_EQ (SxRipTextItem::drawsLettersOf (fontFromFile (c.font), juce::String::fromUTF8 (c.text)), c.draws);
    }
}

TEST (TextItemFont, TheDrawnFontGivesWayToTheNextThatDrawsTheLetters)
{
    pinFonts();
    ASSERT_TRUE (haveFontFiles()) << "the URW base 35 and DejaVu fonts are missing (tools/dev installs them)";
    const std::vector<juce::Font> fonts { fontFromFile (symbolFont), fontFromFile (sansFont),
                                          fontFromFile (greekSymbolFontOpenType), fontFromFile (scriptFont) };
    struct Case { std::vector<juce::Font> list; int drawn; const char* text; int expected; };
    const Case cases[] = {
        { fonts, 2, "Menu", 2 },   // the drawn font draws the letters: it stays
        { fonts, 1, "Menu", 2 },   // a symbol font: the next font
        { fonts, 3, "Menu", 4 },
        { fonts, 0, "Menu", 0 },   // the default font (DejaVu Sans here)
        { fonts, 1, "", 1 },       // nothing to draw: any font does
        // After the last font the default font (position 0) is asked.
        { { fontFromFile (sansFont), fontFromFile (symbolFont) }, 2, "Call Me", 0 },
        // A letter no font has: the default font.
        { fonts, 3, "\xe6\x97\xa5", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.drawn) + " " + juce::String::fromUTF8 (c.text));
        EXPECT_EQ (SxRipTextItem::positionDrawingLetters (c.list, c.drawn, juce::String::fromUTF8 (c.text)), c.expected);
    }
}

//==============================================================================
// Letters of other scripts: a letter the item's font lacks is drawn from the
// font the system falls back on (here, with the tests' DejaVu fonts, DejaVu
// Sans for the Hebrew that DejaVu Sans Mono lacks); right-to-left text reads
// right to left; Arabic letters join.
namespace
{
juce::String fromCodes (std::initializer_list<juce::juce_wchar> codes)
{
    juce::String out;
    for (auto c : codes)
        out += juce::String::charToString (c);
    return out;
}

// The letters' mask of a 500 x 150 item with this text and font.
SxRef<SxImageAlphaByte> lettersOf (const juce::String& text, const juce::String& font)
{
    RipTextLayer layer;
    layer.ripStyleMode = 0;
    auto& item = fixedItem (layer, text, { 500, 150 });
    item.currentSelectedFont = SxRipTextItem::findFontPosition (font);
    item.renderTextMask (atScale (1.0f), true);
    return item.glyphMask;
}

bool sameMask (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height) == 0;
}

// The widths of the runs of columns with ink, left to right.
std::vector<int> inkRunWidths (const SxImageAlphaByte& m)
{
    std::vector<int> widths;
    bool inRun = false;
    for (int x = 0; x < m.width; ++x)
    {
        bool ink = false;
        for (int y = 0; y < m.height && ! ink; ++y)
            ink = m.data[(size_t) y * (size_t) m.width + (size_t) x] > 127;
        if (ink && ! inRun)
            widths.push_back (0);
        if (ink)
            ++widths.back();
        inRun = ink;
    }
    return widths;
}

const juce::juce_wchar shin = 0x05e9, vav = 0x05d5;
} // namespace

TEST (TextItemScripts, ALetterTheFontLacksIsDrawnByTheFontTheSystemFallsBackOn)
{
    pinFonts();
    ASSERT_GT (SxRipTextItem::findFontPosition ("DejaVu Sans Mono"), 0) << "DejaVu fonts are missing";
    const auto shalom = fromCodes ({ shin, 0x05dc, vav, 0x05dd });
    const auto inMono = lettersOf (shalom, "DejaVu Sans Mono");
    const auto inSans = lettersOf (shalom, "DejaVu Sans");
    ASSERT_NE (inMono, nullptr);
    ASSERT_NE (inSans, nullptr);
    EXPECT_GT (countAbove (*inMono, 127), 1000);
    // DejaVu Sans Mono's glyphs for letters it lacks are boxes.
    EXPECT_FALSE (sameMask (*inMono, *lettersOf (fromCodes ({ 0xffff, 0xffff, 0xffff, 0xffff }), "DejaVu Sans Mono")));
    // The two fonts share their heights: the Hebrew is DejaVu Sans's, pixel
    // for pixel.
    EXPECT_TRUE (sameMask (*inMono, *inSans));
}

TEST (TextItemScripts, HebrewReadsRightToLeft)
{
    pinFonts();
    // Shin then vav: the wide shin shows on the right, the narrow vav left.
    const auto mask = lettersOf (fromCodes ({ shin, vav }), "DejaVu Sans");
    ASSERT_NE (mask, nullptr);
    const auto runs = inkRunWidths (*mask);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_LT (runs[0] * 2, runs[1]) << "the first letter in the text is not the one on the right";
}

TEST (TextItemScripts, ArabicLettersJoin)
{
    pinFonts();
    // Lam and alef are drawn as their ligature.
    const auto lamAlef = lettersOf (fromCodes ({ 0x0644, 0x0627 }), "DejaVu Sans");
    const auto ligature = lettersOf (fromCodes ({ 0xfefb }), "DejaVu Sans");
    ASSERT_NE (lamAlef, nullptr);
    EXPECT_GT (countAbove (*lamAlef, 127), 1000);
    EXPECT_TRUE (sameMask (*lamAlef, *ligature));
}
