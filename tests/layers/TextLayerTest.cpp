// The torn text layer: construction and its random draws, the sheet's
// outline from the letters and the torn paths, the printed letters, the
// placements following the text, stored forms, damaged sets and band counts.
#include "tests/layers/TextTestSupport.h"

#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerStorage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace papertest;
using namespace texttest;

namespace
{
// Only the scale is set; the other parameters keep their defaults. The mask tests use 1.0 so that
// one mask pixel is one document unit, and a document point such as (100, 100) can index the mask
// directly.
LayerRenderParams atScale (float s)
{
    LayerRenderParams p;
    p.scale = s;
    return p;
}

// Reads row by row with the width as the stride and does no bounds check, so callers must keep 0
// <= x < width and 0 <= y < height.
uint8_t at (const SxImageAlphaByte& m, int x, int y) { return m.data[(size_t) y * (size_t) m.width + (size_t) x]; }

// Stops at the first pixel whose alpha is not zero. Colour left in a fully transparent pixel does
// not count as something drawn.
bool anyAlpha (const SxImageRgbaBytes& p)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.getRow (y)[x].a != 0)
                return true;
    return false;
}

juce::StringArray storedKeysOf (const juce::PropertySet& set) { return pairsOf (set).getAllKeys(); }
} // namespace

TEST (TextLayer, IdentityAndPrototype)
{
    pinFonts();
    // (The registry may already hold another prototype of that name in a
    // test process; the clone is checked through the layer itself.)
    registerTextLayerPrototype();
    registerTextLayerPrototype(); // once only
    EXPECT_TRUE (isLayerClassRegistered ("RipTextLayer"));
    RipTextLayer prototype;
    // The raw pointer from createNewInstance goes straight into a unique_ptr, so the clone is
    // freed even when an ASSERT leaves the test early.
    std::unique_ptr<Layer> layer (prototype.createNewInstance());
    auto* text = dynamic_cast<RipTextLayer*> (layer.get());
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->name, "Text");
    EXPECT_EQ (text->getTypeName(), "Text");
    EXPECT_EQ (text->getFamilyName(), "Rip Layer");
    EXPECT_EQ (text->getClassName(), "RipTextLayer");
    EXPECT_FALSE (text->dependsOnLayersBelow());

    // The item is the one placement the layer placement tool moves.
    const auto items = text->getPlacementItems();
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0], &text->getTextItem());
    // The back pointer must name the clone itself. If it were carried over from the prototype, it
    // would point at a different layer.
    EXPECT_EQ (text->getTextItem().owner, text);
    EXPECT_TRUE (text->getTextItem().isFreeFormAspect);
    EXPECT_FALSE (text->getBackgroundItem().isFreeFormAspect);
    EXPECT_EQ (text->getTextItem().scale, SxFloatPoint (500, 150));
    EXPECT_EQ (text->getTextItem().center, SxFloatPoint (350, 350));
    EXPECT_EQ (text->getTextItem().getTypeName(), "SxRipTextItem");
}

TEST (TextLayer, ConstructionDrawsInOrder)
{
    pinFonts();
    const int fonts = (int) SxRipTextItem::getFontList().size();
    // Nine draws of the paper layer's randomiser, then the item's font,
    // alignment, font again and text, then the paper layer's reset again.
    std::vector<float> draws (9, 0.1f);
    // These are draws 10 to 13: font, alignment, font again, text. The two font draws differ (0.9
    // and 0.5) so that the check below can tell which one is kept.
    draws.insert (draws.end(), { 0.9f, 0.7f, 0.5f, 0.3f });
    // The second randomise takes nine more draws. Its first value, 0.77, differs from the 0.1 of
    // the first pass, so a seed of 0.77 shows that the later pass wins. An added or removed draw
    // in the constructor shifts this whole sequence.
    draws.insert (draws.end(), { 0.77f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f });

    {
        // The fixed draws must be in place before the layer is declared, because the constructor
        // itself does the drawing.
        FixedDraws fixed (draws);
        RipTextLayer layer;
        const auto& item = layer.getTextItem();
        EXPECT_EQ (item.alignmentMode, 2);                          // int(0.7 x 3)
        // The factor is the count less one, so a draw of 1.0 still gives the last valid index.
        // With 5 fonts, 0.5 x 4 gives index 2. The text draw differs: it multiplies by the full 8.
        EXPECT_EQ (item.currentSelectedFont, (int) (0.5f * (float) (fonts - 1)));
        EXPECT_EQ (item.text, "Back In A Bit");                     // int(0.3 x 8) = 2
        EXPECT_FLOAT_EQ (layer.seed, 0.77f);                        // the second randomise
    }

    // r = 1.0 for the text leaves it empty.
    {
        std::vector<float> one (9, 0.1f);
        // With the factor 8 used above, 1.0 x 8 = 8 lies past index 7, so no text is picked. The
        // thirteenth draw is the one that matters here; the three zeros before it feed the font
        // and alignment.
        one.insert (one.end(), { 0.0f, 0.0f, 0.0f, 1.0f });
        FixedDraws fixed (one);
        RipTextLayer layer;
        EXPECT_EQ (layer.getTextItem().text, "");
    }
}

TEST (TextLayer, PlacedInTheMiddleOfANewDocument)
{
    pinFonts();
    struct Case { int w, h; SxFloatPoint backgroundSize; };
    // The background takes the picture's aspect around a 500 x 150 text.
    for (auto c : { Case { 1000, 500, { 500, 250 } }, Case { 300, 900, { 500, 1480 } } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        Document main;
        // The preview has to be set before the layer is constructed, since the constructor takes
        // the document size from it for the placement checked below.
        main.setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (c.w, c.h)));
        // Thirteen zeros cover the first randomise and the item's own draws. Of the four values
        // after them, the third (0.6) and fourth (0.8) place the centre in x and y.
        std::vector<float> draws (13, 0.0f);
        draws.insert (draws.end(), { 0.1f, 0.2f, 0.6f, 0.8f });
        FixedDraws fixed (draws);
        RipTextLayer layer (&main);
        const float W = (float) c.w, H = (float) c.h;
        // A draw from 0 to 1 maps to the middle half of each side, from a quarter to three
        // quarters. For 1000 x 500 this gives x = 0.6 x 500 + 250 = 550 and y = 0.8 x 250 + 125 =
        // 325.
        const SxFloatPoint centre (0.6f * W * 0.5f + W * 0.25f, 0.8f * H * 0.5f + H * 0.25f);
        EXPECT_EQ (layer.getTextItem().center, centre);
        EXPECT_EQ (layer.getBackgroundItem().center, centre);
        EXPECT_EQ (layer.getBackgroundItem().scale, c.backgroundSize);
        EXPECT_EQ (layer.getTextItem().scale, SxFloatPoint (500, 150));
    }
}

//==============================================================================
TEST (TextLayerMask, LettersPathsAndCorners)
{
    pinFonts();
    PaperDocument doc (200, 200);
    auto& layer = addText (doc, 0, "WW", { 100, 100 }, { 120, 60 });
    auto& item = layer.getTextItem();
    item.orientation = 0.5; // the bounding box has corners outside the rectangle
    // The orientation was written straight into the field, so update() follows before the mask and
    // the bounding box are taken from the item.
    item.update();
    const auto params = atScale (1.0f);

    SxImageAlphaByte mask (200, 200);
    layer.rasterizeTextMask (mask, {}, params);
    const int letters = countAbove (mask, 127);
    EXPECT_GT (letters, 0);

    // Inside the item the mask is the grown letters.
    int inRipMask = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (at (mask, x, y) == 255)
                ++inRipMask;
    // The count of pixels at exactly 255 equals the count above 127, so the grown letters have no
    // values from 128 to 254.
    EXPECT_EQ (inRipMask, letters);

    // An "Add Edge" path over the whole document: sheet inside the rectangle
    // and beyond the bounding box, never in the box's corners outside the
    // rotated rectangle.
    layer.edgeMode = 0;
    // The mode is set before the path is added, here and for the removing path below. The ellipse
    // of radius 99 around the centre holds all three points tested next, so a 0 at the corner
    // comes from the box rule and not from the path ending short of it.
    ASSERT_TRUE (layer.addTornPath (ellipsePath ({ 100, 100 }, 99, 99, 64), { 200, 200 }));
    layer.rasterizeTextMask (mask, {}, params);
    const auto box = item.getBoundingBox();
    const SxFloatPoint corner (box.left + 2, box.top + 2), beyond (100, box.bottom + 10), middle (100, 100);
    // Guards the test itself: if the point two pixels in from the box's corner were inside the
    // rotated rectangle, the expected 0 would be the wrong answer.
    ASSERT_FALSE (item.contains (corner));
    EXPECT_EQ (at (mask, (int) corner.x, (int) corner.y), 0);
    EXPECT_EQ (at (mask, (int) beyond.x, (int) beyond.y), 255);
    EXPECT_EQ (at (mask, (int) middle.x, (int) middle.y), 255);

    // A "Remove Edge" path tears the letters away where it lies.
    layer.pointMasks.clear();
    // The adding path was cleared first, so the removing path acts on the plain letters. The count
    // above 0 must then be exactly zero, which leaves no room even for faint edge pixels.
    layer.edgeMode = 1;
    ASSERT_TRUE (layer.addTornPath (ellipsePath ({ 100, 100 }, 99, 99, 64), { 200, 200 }));
    layer.rasterizeTextMask (mask, {}, params);
    EXPECT_EQ (countAbove (mask, 0), 0);

    // Style None: the letters' own coverage; paths are ignored.
    layer.ripStyleMode = 3;
    // The removing path is still in pointMasks. It emptied the torn mask a moment ago, so any
    // letters found now show that this style passes paths by.
    layer.rasterizeTextMask (mask, {}, params);
    const int none = countAbove (mask, 127);
    EXPECT_GT (none, 0);
    // The torn sheet grows the letters outwards, so the bare glyph coverage must be the smaller of
    // the two counts.
    EXPECT_LT (none, letters);
}

TEST (TextLayerMask, ReverseRipCutsTheLettersOut)
{
    pinFonts();
    PaperDocument doc (200, 120);
    auto& layer = addText (doc, 0, "O", { 100, 60 }, { 120, 80 });
    const auto params = atScale (1.0f);
    SxImageAlphaByte letters (200, 120), reversed (200, 120);
    layer.rasterizeTextMask (letters, {}, params);
    layer.getTextItem().ripReversed = true;
    layer.rasterizeTextMask (reversed, {}, params);

    // Inside the rectangle one is the other's inverse; outside both are 0.
    auto& item = layer.getTextItem();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // The pixel's integer position is converted in place to the item's unit square. The
            // range is half open: without rotation, this rectangle spans x from 40 to 160, so x =
            // 40 gives 0 and is inside, while x = 160 gives 1 and is outside.
            SxFloatPoint uv ((float) x, (float) y);
            item.documentToUnit (uv);
            const bool inside = uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1;
            // The sum of both masks is 255 at each inside pixel, partly covered edges included: a
            // letter value of 0 must give 255 in the reversed mask. ASSERT stops at the first bad
            // pixel instead of reporting thousands.
            if (inside)
                ASSERT_EQ (at (reversed, x, y), 255 - at (letters, x, y)) << x << ", " << y;
            else
                ASSERT_EQ (at (reversed, x, y), 0) << x << ", " << y;
        }

    // No letters are printed on a reversed sheet; style None ignores the
    // reverse.
    SxImageRgbaBytes picture (200, 120);
    layer.renderTextIntoMask (picture, {}, params);
    EXPECT_FALSE (anyAlpha (picture));
    layer.ripStyleMode = 3;
    // The first mask is made with the reverse still on and the second with it off. Equal bytes
    // over all 200 x 120 pixels show that the flag has no effect in this style.
    layer.rasterizeTextMask (reversed, {}, params);
    layer.getTextItem().ripReversed = false;
    layer.rasterizeTextMask (letters, {}, params);
    EXPECT_EQ (std::memcmp (reversed.data, letters.data, 200 * 120), 0);
}

TEST (TextLayerMask, PrintedLettersInTheTextColour)
{
    pinFonts();
    PaperDocument doc (200, 120);
    auto& layer = addText (doc, 0, "T", { 100, 60 }, { 120, 80 });
    auto& item = layer.getTextItem();
    // SxPixel takes alpha first, then red, green and blue. The opacity of the print comes from
    // textAlpha, while the pixel's own alpha is 255.
    item.textColor = SxPixel (255, 10, 200, 30);
    item.textAlpha = 0.5f;
    const auto params = atScale (1.0f);

    SxImageRgbaBytes picture (200, 120);
    layer.renderTextIntoMask (picture, {}, params);
    int maxAlpha = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto p = picture.getRow (y)[x];
            maxAlpha = std::max (maxAlpha, (int) p.a);
            if (p.a != 0)
            {
                // The green value stays 200 at any non-zero alpha, soft letter edges included, so
                // the colour is not premultiplied by the alpha.
                ASSERT_EQ (p.g, 200);
            }
        }
    // 255 x 0.5 = 127.5 is cut off to 127, not rounded to 128. The maximum is taken because edge
    // pixels may be fainter.
    EXPECT_EQ (maxAlpha, 127); // int(255 x 0.5)

    // Style None fills the whole rectangle with the colour; the sheet's
    // outline cuts the letters out of it.
    layer.ripStyleMode = 3;
    SxImageRgbaBytes filled (200, 120);
    layer.renderTextIntoMask (filled, {}, params);
    EXPECT_EQ (filled.getRow (60)[100], SxPixel (127, 10, 200, 30));
    // The rectangle starts at (40, 20), so (45, 25) lies just inside its corner, where the centred
    // T has no ink. (5, 5) lies outside and must stay transparent.
    EXPECT_EQ (filled.getRow (25)[45], SxPixel (127, 10, 200, 30));
    EXPECT_EQ (filled.getRow (5)[5].a, 0);
}

//==============================================================================
TEST (TextLayerRender, EmptyTextDrawsNothing)
{
    pinFonts();
    for (int style : { 0, 3 })
        for (bool full : { false, true })
        {
            SCOPED_TRACE (juce::String (style) + (full ? " full" : " preview"));
            PaperDocument doc (160, 96);
            doc.main.setPreviewScale (0.25f);
            addText (doc, style, "", { 80, 48 }, { 120, 64 });
            const auto result = doc.render (full);
            // An empty text still yields a picture, a fully transparent one. A null result would
            // be a failed render, so it is ruled out before the pixels are read.
            ASSERT_NE (result, nullptr);
            EXPECT_FALSE (anyAlpha (*result));
        }
}

TEST (TextLayerRender, SameBytesOnAnyNumberOfProcessors)
{
    pinFonts();
    for (int style : { 0, 3 })
        for (bool full : { false, true })
        {
            SCOPED_TRACE (juce::String (style) + (full ? " full" : " preview"));
            SxRef<SxImageRgbaBytes> first;
            for (int processors : { 1, 2, 8 })
            {
                // Holds the processor count for the rest of this pass, so it must be declared
                // before the render. The pass with 1 processor becomes the reference that those
                // with 2 and 8 are compared with.
                ProcessorCount count (processors);
                PaperDocument doc (160, 96);
                doc.main.setPreviewScale (0.25f);
                auto& text = addText (doc, style, "Bands\nof rows", { 80, 48 }, { 130, 70 });
                text.wrinkle = 0.3f;
                text.edgeMode = 0;
                text.addTornPath (ellipsePath ({ 80, 80 }, 30, 12, 32), { 160, 96 });
                auto result = doc.render (full);
                ASSERT_NE (result, nullptr);
                // Without this check, blank pictures from each pass would compare as equal and the
                // test would prove nothing.
                ASSERT_TRUE (anyAlpha (*result));
                if (first == nullptr)
                    first = result;
                else
                    EXPECT_TRUE (samePixels (*first, *result)) << processors << " processors";
            }
        }
}

TEST (TextLayerRender, RegionRule)
{
    // A region render after a change: outside the region nothing moves;
    // inside it the picture is what a whole render gives; twice is once.
    pinFonts();
    PaperDocument doc (160, 96, true);
    auto& text = addText (doc, 0, "Region", { 80, 48 }, { 130, 60 });
    const auto whole = doc.render();

    // Both the print and the torn edge change colour while the geometry stays the same. The
    // earlier whole render still holds the old colours and serves as the expected picture outside
    // the region.
    text.getTextItem().textColor = SxPixel (255, 10, 200, 20);
    text.ripColor = SxPixel (255, 250, 20, 20);
    text.setNeedsRender (true);
    const SxFloatRect region (30, 20, 90, 60);
    const auto once = doc.render (false, &region);
    const auto twice = doc.render (false, &region);
    EXPECT_TRUE (samePixels (*once, *twice));

    // The layer is marked again so that the whole render draws it with the new colours over the
    // full document instead of relying on the region renders before it.
    text.setNeedsRender (true);
    const auto changedWhole = doc.render();
    // If the colour change were not visible, old and new pictures would be equal and the loop
    // below could not tell inside from outside.
    ASSERT_FALSE (samePixels (*whole, *changedWhole));
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x)
        {
            const bool inside = region.contains ({ (float) x, (float) y });
            const auto& expected = inside ? *changedWhole : *whole;
            ASSERT_EQ (once->getRow (y)[x], expected.getRow (y)[x]) << x << ", " << y;
        }
}

TEST (TextLayerRender, MoveToolPreviewShowsThePictureInsideTheLetters)
{
    pinFonts();
    PaperDocument doc (160, 96);
    auto& text = addText (doc, 0, "Move", { 80, 48 }, { 130, 60 });
    text.setSelected (true);
    // Selection alone gives the black editing letters of the next test; the move tool flag on top
    // of it switches the overlay to the background picture.
    text.moveToolSelected = true;
    const auto result = doc.manager.renderComposite (doc.main.previewRequest().withEditingOverlay (true));
    ASSERT_NE (result, nullptr);
    // The colour background shows where the sheet is, nowhere else.
    int sheet = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x)
            if (result->getRow (y)[x] == SxPixel (255, 200, 30, 40))
                ++sheet;
    // The limit is a loose lower bound, not an expected count. Only exact matches of the
    // background colour are counted, so blended edge pixels are left out.
    EXPECT_GT (sheet, 50);
    // The text rectangle spans x 15 to 145 and y 18 to 78, so (2, 2) is well outside it and must
    // not show the sheet.
    EXPECT_NE (result->getRow (2)[2], SxPixel (255, 200, 30, 40));
}

TEST (TextLayerRender, EditingPreviewShowsBlackLetters)
{
    pinFonts();
    PaperDocument doc (160, 96);
    auto& text = addText (doc, 0, "Edit", { 80, 48 }, { 120, 60 });
    text.setSelected (true);
    const auto result = doc.manager.renderComposite (doc.main.previewRequest().withEditingOverlay (true));
    ASSERT_NE (result, nullptr);
    int letters = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x)
        {
            const auto p = result->getRow (y)[x];
            if (p.a == 255 && p.r == 0 && p.g == 0 && p.b == 0)
                ++letters;
        }
    EXPECT_GT (letters, 20);
}

//==============================================================================
TEST (TextLayerPlacement, BackgroundFollowsTheText)
{
    pinFonts();
    // The move is added to the text's centre and the resize multiplies its size. backgroundGrows
    // tells whether the background must become wider or keep exactly its old size.
    struct Case { const char* name; int style; bool withPicture; SxFloatPoint move, resize; bool backgroundGrows; };
    const Case cases[] = {
        { "colour: scales with the text", 1, false, { 10, 0 }, { 2, 1 }, true },
        { "picture: kept while it holds the text", 0, true, { 2, 0 }, { 1, 1 }, false },
        { "picture: enlarged when the text leaves it", 0, true, { 0, 0 }, { 3, 1 }, true },
        { "no picture: size stays", 0, false, { 0, 0 }, { 3, 1 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaperDocument doc (400, 300);
        auto& layer = addText (doc, 0, "Move", { 200, 150 }, { 100, 40 });
        layer.imageStyleMode = c.style;
        if (c.withPicture)
        {
            auto picture = makeGradient (60, 40);
            layer.setBackgroundImage (picture.get(), {});
        }
        layer.edgeMode = 0;
        layer.addTornPath (ellipsePath ({ 200, 150 }, 30, 20, 20), { 400, 300 });
        const SxFloatPoint pointBefore = layer.pointMasks[0].points[0];

        auto& item = layer.getTextItem();
        // A copy by value of the placement, taken before the item changes. sheetMoved needs it to
        // work out how far the text moved and scaled, so a reference would show no difference.
        const SxTransform old = item;
        const SxFloatPoint backgroundBefore = layer.getBackgroundItem().scale;
        const SxFloatPoint centreBefore = layer.getBackgroundItem().center;
        item.center = item.center + c.move;
        item.scale = { item.scale.x * c.resize.x, item.scale.y * c.resize.y };
        item.update();
        // Must come after the new centre and size are written and update() has run, since the
        // layer compares the old placement with the item's current one.
        layer.sheetMoved (old);

        const auto& background = layer.getBackgroundItem();
        EXPECT_EQ (background.center.x, centreBefore.x + c.move.x);
        if (c.backgroundGrows)
            EXPECT_GT (background.scale.x, backgroundBefore.x);
        else
            EXPECT_EQ (background.scale, backgroundBefore);
        if (c.withPicture && c.backgroundGrows)
        {
            // The 60 x 40 picture has the aspect 1.5, which must survive the enlargement. The text
            // is now 300 wide, so the background needs at least 300 x 200 to hold it.
            EXPECT_NEAR (background.scale.x / background.scale.y, 1.5f, 0.001f);
            EXPECT_GE (background.scale.x, item.scale.x);
        }
        // The torn path moves with the background.
        if (! c.backgroundGrows)
        {
            // Only the cases with an unchanged background size can be compared with a plain shift
            // by the move.
            EXPECT_NEAR (layer.pointMasks[0].points[0].x, pointBefore.x + c.move.x, 0.01f);
        }
    }
}

TEST (TextLayerPlacement, StyleChangeCoversTheTextWithThePicturesAspect)
{
    pinFonts();
    PaperDocument doc (400, 300);
    auto& layer = addText (doc, 0, "Cover", { 120, 100 }, { 200, 50 });
    doc.main.setPhoto (makeGradient (100, 100));
    layer.imageStyleMode = 3;
    // The style was written directly to its field, so the refit has to be asked for. The text is
    // 200 x 50 and the photo is square, so the smallest square that covers the text is 200 x 200.
    layer.imageStyleChanged();
    EXPECT_EQ (layer.getBackgroundItem().center, SxFloatPoint (120, 100));
    EXPECT_EQ (layer.getBackgroundItem().scale, SxFloatPoint (200, 200));

    // A remap moves the text with the document.
    layer.remapToDocumentSize ({ 400, 300 }, { 800, 600 });
    EXPECT_EQ (layer.getTextItem().center, SxFloatPoint (240, 200));
    EXPECT_EQ (layer.getTextItem().scale, SxFloatPoint (400, 100));
}

TEST (TextLayerPlacement, PictureAspectAroundTheText)
{
    pinFonts();
    struct Case { const char* name; SxFloatPoint text, picture; int style; bool reset; SxFloatPoint expected; };
    const Case cases[] = {
        // A new picture: the background keeps its place, one side changes.
        { "wide text, square picture", { 200, 50 }, { 100, 100 }, 1, false, { 220, 220 } },
        { "wide text, wider picture", { 200, 50 }, { 500, 100 }, 1, false, { 325, 65 } },
        { "tall text, square picture", { 50, 200 }, { 100, 100 }, 1, false, { 260, 260 } },
        // The reset: the text's place, then the picture's aspect.
        { "reset, picture style", { 200, 50 }, { 100, 100 }, 0, true, { 200, 200 } },
        { "reset, paper style", { 200, 50 }, { 400, 100 }, 2, true, { 200, 50 } },
        { "reset does nothing for a colour", { 200, 50 }, { 100, 100 }, 1, true, { 220, 220 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaperDocument doc (400, 300);
        auto& layer = addText (doc, 0, "Aspect", { 150, 120 }, c.text);
        // Starts the background a little larger than the text. For 200 x 50 it is 220 x 65. A
        // square picture keeps the width and gives 220 x 220. A 5:1 picture would give a height of
        // 44, less than the text's 50, so the height 65 is kept and the width becomes 325.
        layer.getBackgroundItem().scale = { c.text.x * 1.1f, c.text.y * 1.3f };
        layer.getBackgroundItem().update();
        auto picture = makeGradient ((int) c.picture.x, (int) c.picture.y);
        layer.setBackgroundImage (picture.get(), {});
        // The style is set after the picture, so it governs the reset and not the fitting above.
        // That is why the colour case keeps the 220 x 220 of the new picture, while the picture
        // style goes back to the text's 200 x 50 and ends at 200 x 200.
        layer.imageStyleMode = c.style;
        if (c.reset)
            layer.resetPlacement();
        EXPECT_NEAR (layer.getBackgroundItem().scale.x, c.expected.x, 0.01f);
        EXPECT_NEAR (layer.getBackgroundItem().scale.y, c.expected.y, 0.01f);
        EXPECT_EQ (layer.getBackgroundItem().center, SxFloatPoint (150, 120));
    }
}

TEST (TextLayerPlacement, ANewWorkingPictureKeepsTheTextInPlace)
{
    // The paper layer fits its sheet to a new picture; the text keeps its
    // size and place (a new text layer keeps its prototype's placement).
    pinFonts();
    PaperDocument doc (400, 300);
    auto& layer = addText (doc, 0, "Stay", { 120, 100 }, { 200, 50 });
    auto picture = makeGradient (800, 600);
    layer.documentChanged (*picture, false);
    EXPECT_EQ (layer.getTextItem().center, SxFloatPoint (120, 100));
    EXPECT_EQ (layer.getTextItem().scale, SxFloatPoint (200, 50));
    EXPECT_EQ (layer.getEffectImage(), nullptr);
}

//==============================================================================
TEST (TextLayerStorage, RoundTripsInBothForms)
{
    pinFonts();
    for (auto options : { LayerSaveOptions::text(), LayerSaveOptions::memory() })
    {
        SCOPED_TRACE (options.inMemory ? "in memory" : "text");
        PaperDocument doc (160, 96);
        auto& layer = addText (doc, 2, "Stored\ntext", { 70, 40 }, { 100, 50 });
        auto& item = layer.getTextItem();
        item.alignmentMode = 2;
        item.textSpacingMode = 1;
        item.ripReversed = true;
        item.ripSpacing = 0.6f;
        item.textAlpha = 0.8f;
        item.orientation = 0.25;
        item.update();
        layer.edgeMode = 1;
        layer.addTornPath (ellipsePath ({ 70, 40 }, 20, 10, 16), { 160, 96 });

        SxPropertySet set;
        layer.saveToPropertySet (set, options);
        const auto keys = storedKeysOf (set);
        // The base layer's values are written first and the text item goes in last, as one nested
        // entry that is XML in both forms.
        EXPECT_EQ (keys[keys.size() - 1], "smallPlacement");
        ASSERT_TRUE (holdsXml (set, "smallPlacement"));

        RipTextLayer loaded;
        loaded.setCallback (&doc.main);
        loaded.loadFromPropertySet (set, options);
        const auto& copy = loaded.getTextItem();
        EXPECT_EQ (copy.text, "Stored\ntext");
        EXPECT_EQ (copy.alignmentMode, 2);
        EXPECT_EQ (copy.textSpacingMode, 1);
        EXPECT_TRUE (copy.ripReversed);
        EXPECT_FLOAT_EQ (copy.ripSpacing, 0.6f);
        EXPECT_FLOAT_EQ (copy.textAlpha, 0.8f);
        EXPECT_EQ (copy.textColor, item.textColor);
        EXPECT_EQ (copy.currentSelectedFont, item.currentSelectedFont);
        EXPECT_EQ (copy.center, item.center);
        EXPECT_EQ (copy.scale, item.scale);
        EXPECT_NEAR (copy.orientation, 0.25, 1e-6);
        // The owner must be the layer that was loaded, not the one that saved.
        EXPECT_EQ (copy.owner, &loaded);
        EXPECT_TRUE (copy.isFreeFormAspect);
        EXPECT_EQ (loaded.pointMasks.size(), 1u);

        // Saving again gives the same set.
        SxPropertySet again;
        // Comparing whole sets also catches stored values that the field checks above do not name,
        // such as those of the torn path.
        loaded.saveToPropertySet (again, options);
        EXPECT_TRUE (haveSameContent (set, again));
    }
}

TEST (TextLayerStorage, ADuplicateHasItsOwnItem)
{
    pinFonts();
    PaperDocument doc (160, 96);
    auto& layer = addText (doc, 1, "Twice", { 70, 40 }, { 100, 50 });
    RipTextLayer copy;
    // The copy was constructed with its own text and style, so matching values show that copyFrom
    // replaced them. The owner must still be the copy, and the later change of its text must not
    // reach the source.
    copy.copyFrom (layer);
    EXPECT_EQ (copy.getTextItem().text, "Twice");
    EXPECT_EQ (copy.getTextItem().owner, &copy);
    EXPECT_EQ (copy.ripStyleMode, 1);
    EXPECT_NE (&copy.getTextItem(), &layer.getTextItem());
    copy.getTextItem().text = "Changed";
    EXPECT_EQ (layer.getTextItem().text, "Twice");
}

TEST (TextLayerStorage, WithoutTheItemKeepsTheConstructedText)
{
    pinFonts();
    std::vector<float> draws (9, 0.1f);
    draws.insert (draws.end(), { 0.0f, 0.0f, 0.0f, 0.95f });
    FixedDraws fixed (draws);
    RipTextLayer source;
    SxPropertySet set;
    // The qualified call skips the virtual override and runs the base class's save, which gives a
    // set with the paper layer's values but no text item.
    static_cast<Ripify&> (source).Ripify::saveToPropertySet (set, LayerSaveOptions::text());
    ASSERT_FALSE (set.containsKey ("smallPlacement"));

    RipTextLayer loaded;
    loaded.getTextItem().text = "Kept";
    loaded.loadFromPropertySet (set, LayerSaveOptions::text());
    // A missing entry leaves the item as it was before the load instead of clearing it.
    EXPECT_EQ (loaded.getTextItem().text, "Kept");
}

TEST (TextLayerStorage, DamagedValuesRenderSafely)
{
    pinFonts();
    struct Case { const char* name; std::function<void (SxPropertySet&)> damage; };
    // Wraps a change to the nested item: the item's set is unpacked from its XML, changed, and
    // stored again under the same key, so the outer set stays well formed. The inner lambda
    // captures the change by value because it runs after this call has returned.
    auto item = [] (std::function<void (SxPropertySet&)> change) {
        return [change] (SxPropertySet& set) {
            SxPropertySet nested = createPropertySetFromXmlValue (set, "smallPlacement");
            change (nested);
            nested.storeAsXmlValue (set, "smallPlacement");
        };
    };
    const Case cases[] = {
        { "not XML", [] (SxPropertySet& s) { s.setValue ("smallPlacement", "<<<not xml"); } },
        { "not a number", item ([] (SxPropertySet& s) { s.setValue ("scaleX", "nan"); s.setValue ("centerY", "inf"); }) },
        { "huge item", item ([] (SxPropertySet& s) { s.setValue ("scaleX", "1e30"); s.setValue ("scaleY", "1e30"); }) },
        { "negative size", item ([] (SxPropertySet& s) { s.setValue ("scaleX", "-300"); }) },
        { "settings out of range", item ([] (SxPropertySet& s) {
              s.setValue ("alignmentMode", "-7");
              s.setValue ("textSpacingMode", "42");
              s.setValue ("currentSelectedFont", "-3");
              s.setValue ("ripSpacing", "1e20");
              s.setValue ("textAlpha", "-5");
              s.setValue ("textColor.red", "9999");
          }) },
        { "control characters", item ([] (SxPropertySet& s) { s.setValue ("text", juce::String::charToString (1) + "\r\r\n\t"); }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaperDocument doc (120, 80);
        doc.main.setPreviewScale (0.25f);
        auto& layer = addText (doc, 0, "Safe", { 60, 40 }, { 80, 40 });
        SxPropertySet set;
        layer.saveToPropertySet (set, LayerSaveOptions::text());
        c.damage (set);
        // Loads the damaged set back into the layer that wrote it, which is already part of the
        // document and can be rendered at once.
        layer.loadFromPropertySet (set, LayerSaveOptions::text());
        for (int style : { 0, 3 })
        {
            layer.ripStyleMode = style;
            // The style is changed directly, so the layer is marked before each render; otherwise
            // the second style could be answered with the picture of the first.
            layer.setNeedsRender (true);
            EXPECT_NE (doc.render (false), nullptr);
        }
        const auto& loaded = layer.getTextItem();
        // The exact replacement values are left open. The test asks for finite numbers, because
        // one nan or infinity in the placement would spread into every coordinate worked out from
        // it.
        EXPECT_TRUE (std::isfinite (loaded.center.x) && std::isfinite (loaded.center.y));
        EXPECT_TRUE (std::isfinite (loaded.scale.x) && std::isfinite (loaded.scale.y));
    }
}
