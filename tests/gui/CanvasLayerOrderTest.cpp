// The canvas shows the stack in its order whichever layer is selected: in
// the main component on the desktop, a tape strip under a text layer, the
// layers panel opened and its rows clicked as a user does. Where the saved
// (full-size) picture shows the letters over the strip, the canvas shows
// the letters too, with the Text, the Tape or the Background row selected.

#include "ProductOnTheDesktop.h"

#include "app/window/MainWindowObjects.h"
#include "app/window/MainWindowParts.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "panels/layerlist/LayerController.h"
#include "resources/LumetraResources.h"
#include "widgets/SxImageButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using canvassession::Product;

Layer* addLayerOfClass (Product& c, const juce::String& className)
{
    const auto prototypes = c.getCurrentCategoryPrototypes();
    for (int i = 0; i < prototypes.size(); ++i)
        if (prototypes[i]->getClassName() == className)
            return c.addLayerFromPrototypeIndex (i);
    return nullptr;
}

// The text's red: the letters are the sheet (edge style "None"), filled
// with it.
const SxPixel letterColour (255, 250, 10, 10);

bool isLetterColour (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 70 && c.getBlue() < 70; }

bool isLetterColour (const SxPixel& p) { return isLetterColour (juce::Colour (p.r, p.g, p.b)); }
} // namespace

TEST (CanvasLayerOrder, LettersOverATapeStripStayOverItWhicheverRowIsSelected)
{
    lumetra::resources::initialise();
    documenttest::Folder folder;
    RecordedAlerts alerts;
    canvassession::ProductOnTheDesktop desk;
    auto& c = desk.c;
    c.openImage (canvassession::writePhoto (folder.file ("photo.png"), 400, 300), false);
    desk.settle();
    auto& stack = *c.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 2);
    auto* background = stack.getLayer (1);

    // The layers panel, opened with its arrow.
    auto* arrow = c.getObjects().windowParts().leftArrowButton;
    ASSERT_NE (arrow, nullptr);
    desk.clickAt (c.getLocalPoint (arrow, arrow->getLocalBounds().getCentre()));
    for (int i = 0; i < 200 && c.getObjects().windowParts().panelAnimator.isAnimatingAnything(); ++i)
        canvassession::pumpMessages (10);
    ASSERT_FALSE (c.getObjects().window().panel.isHidden());

    // A grey duct strip across the middle, then red letters over it.
    auto* tape = dynamic_cast<TapeEffect*> (addLayerOfClass (c, LayerClassNames::tape));
    ASSERT_NE (tape, nullptr);
    auto* text = dynamic_cast<RipTextLayer*> (addLayerOfClass (c, LayerClassNames::text));
    ASSERT_NE (text, nullptr);
    ASSERT_EQ (stack.getNumLayers(), 4);
    ASSERT_EQ (stack.getLayer (2), tape);
    ASSERT_EQ (stack.getLayer (3), text);

    const float w = (float) c.getPreviewImage()->width, h = (float) c.getPreviewImage()->height;
    auto& strip = tape->getTapeItem();
    strip.center = { w * 0.5f, h * 0.5f };
    strip.scale = { w * 0.9f, h * 0.25f };
    strip.orientation = 0.0;
    strip.update();
    tape->tapeStyle = 2;
    tape->ripColor = SxPixel (255, 40, 60, 200);
    tape->ripColorStrength = 1.0f;
    auto& letters = text->getTextItem();
    letters.text = "HH";
    letters.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
    letters.center = { w * 0.5f, h * 0.5f };
    letters.scale = { w * 0.7f, h * 0.6f };
    letters.orientation = 0.0;
    letters.textColor = letterColour;
    letters.textAlpha = 1.0f;
    letters.update();
    text->ripStyleMode = 3;
    stack.invalidateAll();
    c.requestRender();
    desk.settle();

    // Where the saved picture shows the letters over the strip: pixels well
    // inside a letter's stroke (its 5 x 5 neighbourhood all red) whose place
    // lies on the strip.
    const auto saved = c.renderFullResolution();
    desk.settle();
    ASSERT_NE (saved, nullptr);
    const float toPreview = w / (float) saved->width;
    std::vector<SxFloatPoint> lettersOnStrip;
    for (int y = 2; y < saved->height - 2; y += 3)
        for (int x = 2; x < saved->width - 2; x += 3)
        {
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = isLetterColour (saved->getRow (y + dy)[x + dx]);
            SxFloatPoint p (((float) x + 0.5f) * toPreview, ((float) y + 0.5f) * toPreview);
            SxFloatPoint uv = p;
            strip.documentToUnit (uv);
            if (inside && uv.x > 0.05f && uv.x < 0.95f && uv.y > 0.1f && uv.y < 0.9f)
                lettersOnStrip.push_back (p);
        }
    ASSERT_GT (lettersOnStrip.size(), 20u) << "the saved picture shows no letters over the strip";

    auto* panel = c.getObjects().layerController();
    ASSERT_NE (panel, nullptr);
    auto& canvas = *c.getCanvas();
    const struct
    {
        const char* row;
        Layer* layer;
    } rows[] = { { "Text", text }, { "Tape", tape }, { "Background", background } };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.row) + " row selected");
        auto* row = panel->findRowForLayer (r.layer);
        ASSERT_NE (row, nullptr);
        // On the row's band between its visibility box and its name.
        desk.clickAt (c.getLocalPoint (row, juce::Point<int> (50, row->getRowHeight() / 2)));
        ASSERT_EQ (stack.getSelectedLayer(), r.layer);
        ASSERT_EQ (stack.getSelectedLayers().size(), 1u);

        lumetra::test::keepShot (c, juce::String ("canvas-order-") + r.row + "-row");
        const auto shown = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, 1.0f);
        int wrong = 0;
        juce::String first;
        for (auto p : lettersOnStrip)
        {
            const auto v = canvas.imageToView (p);
            const auto colour = shown.getPixelAt ((int) v.x, (int) v.y);
            if (! isLetterColour (colour))
                if (++wrong == 1)
                    first = colour.toDisplayString (true) + " at " + juce::String (p.x) + ", " + juce::String (p.y);
        }
        EXPECT_EQ (wrong, 0) << "of " << lettersOnStrip.size() << " places where the letters cover the strip, first "
                             << first;
    }
    EXPECT_TRUE (alerts.shown.isEmpty()) << alerts.shown.joinIntoString ("\n");
}
