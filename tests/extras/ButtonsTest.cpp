// The press-and-hold button, the arrow button, the tiled row, and the colour
// buttons' looks.

#include "extras/widgets/SxColorButtons.h"
#include "extras/widgets/SxImageButtons.h"
#include "tests/extras/ExtrasTestSupport.h"

using namespace lumetra::test;

// The handlers are called directly, so the checks for being held and enabled must sit in the
// handlers themselves.
TEST_F (HeadlessExtrasTest, TheHoldButtonTellsTheMainComponentOnPressExitAndRelease)
{
    SxOriginalButton button ("originalButton");
    EXPECT_EQ (button.getName(), "originalButton");
    button.setBounds (0, 0, 40, 40);
    const auto at = [&button] { return makeMouseEvent (button, { 5, 5 }, 0, { 5, 5 }); };

    button.mouseDown (at());
    EXPECT_TRUE (button.pressed);
    button.mouseExit (at());
    EXPECT_TRUE (button.pressed); // still held
    button.mouseUp (at());
    EXPECT_FALSE (button.pressed);
    EXPECT_EQ (host.changedControls, juce::Array<juce::Component*> (&button, &button, &button));

    host.changedControls.clear();
    button.mouseExit (at()); // not held: nothing
    button.setEnabled (false);
    button.mouseDown (at());
    button.mouseExit (at());
    button.mouseUp (at());
    EXPECT_TRUE (host.changedControls.isEmpty());
    EXPECT_FALSE (button.pressed);
}

TEST_F (HeadlessExtrasTest, TheArrowButtonKeepsItsCaptionClearOfTheArrow)
{
    // The lookup is set through a static call, so it outlives this test unless it is replaced; the
    // last line does that. Names beginning with buttonArrowR get a 24 x 28 picture, and the
    // caption stops 12 short of the right edge, half of that width.
    SxWidgetImages::setLookup ([] (const juce::String& n)
    {
        if (n.startsWith ("buttonArrowR"))
            return juce::Image (juce::Image::ARGB, 24, 28, true);
        return standInPicture (n);
    });
    SxRightArrowThreeImageButton withCaption ("next", "Next");
    SxRightArrowThreeImageButton bare ("next", {});
    auto* caption = withCaption.getCaptionLabel();
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (sxGetBoundsExpression (*caption), "0, 0, left + parent.width - 12, top + parent.height - 2");
    EXPECT_EQ (caption->findColour (juce::Label::textColourId), juce::Colour::fromFloatRGBA (0.95f, 0.81f, 0.3f, 1.0f));
    if (auto* bareCaption = bare.getCaptionLabel())
        EXPECT_TRUE (sxGetBoundsExpression (*bareCaption).isEmpty());

    withCaption.setBounds (0, 0, 120, 30);
    // Runs the label's layout at once; in a parent 120 wide the caption ends at 120 - 12 = 108.
    caption->getParentComponent()->resized();
    EXPECT_EQ (withCaption.createComponentSnapshot ({ 0, 0, 120, 30 }).getWidth(), 120);
    SxWidgetImages::setLookup ({});
}

// Tiles take half their picture's size, so 200 x 100 pictures give 100 x 50 tiles, and three of
// them side by side a strip 300 wide. The strip keeps the row's height of 60.
TEST_F (HeadlessExtrasTest, TheTiledRowMakesAStripOfHalfSizeNamedTiles)
{
    const auto picture = [] (juce::Colour c)
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        image.clear (image.getBounds(), c);
        return image;
    };

    SxTiledButtons row (false);
    row.setBounds (0, 0, 500, 60);
    row.layoutTiles(); // no tiles: nothing
    EXPECT_EQ (row.getNumChildComponents(), 0);

    for (auto* caption : { "Torn", "Cut", "Deckle" })
        row.addTile (picture (juce::Colours::red), picture (juce::Colours::green), picture (juce::Colours::blue), caption);
    // A picture added this way goes into tileImages, not tiles, so it does not widen the strip:
    // three tiles still give 300.
    row.addTileImage (picture (juce::Colours::grey));
    EXPECT_EQ (row.tileImages.size(), 1);
    EXPECT_EQ (row.tileImages[0]->getName(), "newComp");

    row.layoutTiles();
    auto* strip = row.getStrip();
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 300, 60));
    for (int i = 0; i < 3; ++i)
    {
        auto* tile = row.tiles[i];
        EXPECT_EQ (tile->getParentComponent(), strip);
        EXPECT_EQ (tile->getName(), juce::String (i));
        EXPECT_EQ (tile->getBounds(), juce::Rectangle<int> (100 * i, 0, 100, 50));
        auto* label = dynamic_cast<juce::Label*> (tile->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getName(), "SxTiledButtonsLabel");
        EXPECT_EQ (label->getText(), row.captions[i]);
        EXPECT_EQ (label->getBounds().getCentre(), juce::Point<int> (50, 25));
    }

    // A second layout shows a new strip only.
    row.centred = true;
    // The old strip has to go and the tiles move to the new one, each with its single label, or
    // repeated layouts would pile up children. Centred, the strip starts at (500 - 300) / 2 = 100.
    row.layoutTiles();
    EXPECT_EQ (row.getNumChildComponents(), 1);
    EXPECT_NE (row.getStrip(), nullptr);
    EXPECT_EQ (row.getStrip()->getBounds(), juce::Rectangle<int> (100, 0, 300, 60));
    EXPECT_EQ (row.tiles[2]->getParentComponent(), row.getStrip());
    EXPECT_EQ (row.tiles[2]->getNumChildComponents(), 1);
}

namespace
{
// Paints a button's looks into a picture.
template <class Button>
struct Painted : Button
{
    using Button::Button;
    // The picture starts transparent, so anything left unpainted reads as alpha 0. The button
    // needs its size first because the picture takes it over. Deriving from the button gives
    // access to paintButton, which JUCE declares protected.
    juce::Image look (bool over, bool down)
    {
        juce::Image image (juce::Image::ARGB, this->getWidth(), this->getHeight(), true);
        juce::Graphics g (image);
        this->paintButton (g, over, down);
        return image;
    }
};
} // namespace

// Each channel moves on its own, by bands. Pressed: 30 gains 90, 100 stays, 200 loses 90. Hovered:
// 30 gains 90, 100 gains 50, 200 loses 40. The bands differ between the two, as 41 gains 90 when
// pressed but only 50 when hovered. Alpha 0 becomes 40, so a transparent colour still shows a
// reaction.
TEST (ColourButtons, HoverAndPressShiftEachChannel)
{
    const struct
    {
        juce::Colour colour, pressed, hovered;
    } cases[] = {
        { { 200, 100, 30 }, { 110, 100, 120 }, { 160, 150, 120 } },
        { { 0, 90, 255 }, { 90, 90, 165 }, { 90, 140, 215 } },
        { { 41, 91, 130 }, { 131, 91, 130 }, { 91, 141, 90 } },
        { juce::Colour (10, 20, 30).withAlpha ((juce::uint8) 0), juce::Colour (100, 110, 120).withAlpha ((juce::uint8) 40),
          juce::Colour (100, 110, 120).withAlpha ((juce::uint8) 40) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SxColorButton::pressedColour (c.colour), c.pressed) << c.colour.toString();
        EXPECT_EQ (SxColorButton::hoveredColour (c.colour), c.hovered) << c.colour.toString();
    }
}

TEST (ColourButtons, TheFrameColourChoosesTheLooks)
{
    // A white frame has a black one a pixel further in, so both edge pixels are read as well as
    // the fill.
    Painted<SxColorButton> framed ("swatch", { 200, 100, 30 }, juce::Colours::white, true);
    framed.setSize (20, 20);
    auto look = framed.look (false, true);
    EXPECT_EQ (look.getPixelAt (10, 10), juce::Colour (110, 100, 120));
    EXPECT_EQ (look.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (look.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_EQ (framed.look (true, false).getPixelAt (10, 10), juce::Colour (160, 150, 120));

    Painted<SxColorButton> black ("swatch", { 200, 100, 30 }, juce::Colours::black, true);
    black.setSize (20, 20);
    look = black.look (false, false);
    EXPECT_EQ (look.getPixelAt (0, 0), juce::Colours::black); // a single black frame
    EXPECT_EQ (look.getPixelAt (1, 1), juce::Colour (200, 100, 30));

    // The last argument is still true, so it is the transparent frame colour alone that drops the
    // frame and turns the hovered and pressed looks off.
    Painted<SxColorButton> frameless ("swatch", { 200, 100, 30 }, juce::Colours::transparentBlack, true);
    frameless.setSize (20, 20);
    EXPECT_EQ (frameless.look (true, false).getPixelAt (10, 10).getAlpha(), 0); // nothing at all
    EXPECT_EQ (frameless.look (false, true).getPixelAt (10, 10).getAlpha(), 0);
    look = frameless.look (false, false);
    EXPECT_EQ (look.getPixelAt (0, 0), juce::Colour (200, 100, 30)); // no frame
}

TEST (ColourButtons, CheckerboardsForNoColour)
{
    Painted<SxTransparencyColorButton> none ("none");
    none.setSize (20, 20);
    auto look = none.look (false, false);
    // The samples lie in three quarters of the 20 x 20 button: opposite quarters match and
    // neighbours differ, as on a two by two board.
    EXPECT_EQ (look.getPixelAt (5, 5), look.getPixelAt (15, 15));
    EXPECT_NE (look.getPixelAt (5, 5), look.getPixelAt (15, 5));
    none.setActive (false);
    EXPECT_EQ (none.look (false, false).getPixelAt (5, 5), look.getPixelAt (5, 5)); // painting ignores it
}

TEST_F (HeadlessExtrasTest, TheTransparentPickerShowsAlphaZeroAsACheckerboard)
{
    Painted<SxTransparentColorPicker> picker ("chip", juce::Colours::white, juce::Colours::white, false, false);
    picker.setSize (20, 20);
    EXPECT_TRUE (picker.isAlphaShown());

    picker.setPixelColour (SxPixel (0, 200, 10, 10));
    auto look = picker.look (false, false);
    // Two pixels along is one cell on, which flips the shade; two along and two down flips it
    // twice.
    EXPECT_NE (look.getPixelAt (4, 4), look.getPixelAt (6, 4)); // 2 x 2 cells
    EXPECT_EQ (look.getPixelAt (4, 4), look.getPixelAt (6, 6));

    // The smallest alpha above 0 already gets a flat fill with no board behind it, so the pixel's
    // own alpha stays 1.
    picker.setPixelColour (SxPixel (1, 200, 10, 10));
    look = picker.look (false, false);
    EXPECT_EQ (look.getPixelAt (4, 4), look.getPixelAt (6, 4));
    EXPECT_EQ (look.getPixelAt (4, 4).getAlpha(), 1);

    picker.setPixelColour (SxPixel (255, 200, 10, 10));
    picker.pickerEnabled = false;
    EXPECT_EQ (picker.look (false, false).getPixelAt (10, 10), juce::Colour (105, 105, 105));
}
