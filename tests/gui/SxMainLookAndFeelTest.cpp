// The frame's look-and-feels: tooltip size and drawing, the main window's
// menus, menu bar and bubbles, and the main component's alert sound rule.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxMainLookAndFeel.h"

using namespace lumetra::test;

namespace
{
juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// The channels are promoted to int before subtracting, so a negative difference does not wrap.
// Alpha is not compared. The default tolerance of 1 absorbs rounding in blending.
bool sameRgb (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The brightest red channel in a rectangle: the text's colour where glyphs
// are solid.
int brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting at 0 means that an empty area, or one holding only black, yields 0.
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
    return best;
}

// Draws one item over the menu background in a 200 by 24 image. It always passes red as the wanted
// text colour, so a look that honoured the request would show red glyphs.
juce::Image menuItem (SxMainWindowLookAndFeel& look, bool active, bool highlighted, const juce::String& text,
                      const juce::String& shortcut = {})
{
    juce::Image image (juce::Image::RGB, 200, 24, true);
    juce::Graphics g (image);
    look.drawPopupMenuBackground (g, 200, 24);
    const juce::Colour askedFor (juce::Colours::red);
    look.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, false, false, text, shortcut, nullptr,
                            &askedFor);
    return image;
}
} // namespace

TEST (SxMainLookAndFeel, TooltipIsItsLayoutPlusEightEachWay)
{
    for (const juce::String text : { "A", "Opacity", "A long tooltip that needs more than one line to fit inside "
                                                      "the three hundred pixels a tip may be wide" })
    {
        const auto layout = SxMainLookAndFeel::layoutTooltipText (text, juce::Colours::white);
        const auto size = SxMainLookAndFeel::getTooltipSize (text);
        // The sum is cut to whole pixels, not rounded: a layout 50.6 wide gives 58.6 and so a tip
        // of 58. The cast must come after the addition here, as it does in the code under test.
        EXPECT_EQ (size.x, (int) (layout.getWidth() + 8.0f)) << text;
        EXPECT_EQ (size.y, (int) (layout.getHeight() + 8.0f)) << text;
        // 300 is the wrapping width, which is why the long text must come out with more than one
        // line below.
        EXPECT_LE (layout.getWidth(), 300.0f);

        SxMainLookAndFeel look;
        // Only the size is compared; where the tip is placed is left open.
        const auto bounds = look.getTooltipBounds (text, { 100, 100 }, { 0, 0, 1600, 1000 });
        EXPECT_EQ (bounds.getWidth(), size.x);
        EXPECT_EQ (bounds.getHeight(), size.y);
    }

    EXPECT_GT (SxMainLookAndFeel::layoutTooltipText ("A long tooltip that needs more than one line to fit inside "
                                                     "the three hundred pixels a tip may be wide",
                                                     juce::Colours::white)
                   .getNumLines(),
               1);
}

TEST (SxMainLookAndFeel, TooltipIsDarkWithAWhiteOutlineAndTextInsetByFourAndThree)
{
    SxMainLookAndFeel look;
    const auto size = SxMainLookAndFeel::getTooltipSize ("I");
    juce::Image image (juce::Image::RGB, size.x, size.y, true);
    {
        // The block ends the Graphics before any pixel is read, so all drawing has reached the
        // image. The later tests use the same pattern.
        juce::Graphics g (image);
        look.drawTooltip (g, "I", size.x, size.y);
    }

    EXPECT_TRUE (sameRgb (pixel (image, 0, 0), juce::Colours::white));
    EXPECT_TRUE (sameRgb (pixel (image, size.x - 1, size.y - 1), juce::Colours::white));
    // (2, 2) lies inside the outline but before the text inset, so it shows the plain background.
    EXPECT_TRUE (sameRgb (pixel (image, 2, 2), juce::Colour (66, 66, 66)));

    // The letter's ink starts at x >= 4 and y >= 3.
    int firstInkX = size.x, firstInkY = size.y;
    // The loops leave out the outermost pixels, because the white outline would otherwise count as
    // ink. The threshold of 120 sits well above the background's 66, so faint edge pixels of the
    // letter are ignored.
    for (int y = 1; y < size.y - 1; ++y)
        for (int x = 1; x < size.x - 1; ++x)
            if (image.getPixelAt (x, y).getRed() > 120)
            {
                firstInkX = juce::jmin (firstInkX, x);
                firstInkY = juce::jmin (firstInkY, y);
            }
    EXPECT_GE (firstInkX, 4);
    EXPECT_GE (firstInkY, 3);
    // With no ink found, firstInkX would still be size.x and pass the check for 4; this line makes
    // a blank tip fail.
    EXPECT_LT (firstInkX, size.x - 1);
}

// One menu item state with the background and the range of text brightness it must produce.
// Brightness is a range because it is read from rendered glyphs.
struct MenuItemCase
{
    const char* name;
    bool active, highlighted;
    juce::Colour background;
    int textLow, textHigh; // the brightest text pixel's red channel
};

class MainWindowMenuItems : public ::testing::TestWithParam<MenuItemCase>
{
};

TEST_P (MainWindowMenuItems, UseTheFixedColoursWhateverTheMenuAsks)
{
    const auto& c = GetParam();
    SxMainWindowLookAndFeel look;
    const auto image = menuItem (look, c.active, c.highlighted, "WWWWWW");

    // The last column lies to the right of the short text, so it shows pure background.
    EXPECT_TRUE (sameRgb (pixel (image, 199, 12), c.background)) << pixel (image, 199, 12).toDisplayString (false);
    // The area starts at x = 30, where the text is expected, and the wide letters give strokes
    // solid enough to reach the full text colour.
    const int text = brightest (image, { 30, 0, 120, 24 });
    EXPECT_GE (text, c.textLow);
    EXPECT_LE (text, c.textHigh);

    // Never the red the menu asked for.
    for (int x = 30; x < 120; ++x)
        for (int y = 0; y < 24; ++y)
        {
            const auto p = image.getPixelAt (x, y);
            // The fixed colours are greys, so red and green must agree to within 2. Pure red would
            // differ by up to 255.
            ASSERT_LE (std::abs (p.getRed() - p.getGreen()), 2);
        }
}

// Highlighting changes only the background, from 64 to 94, while disabling changes only the text.
// The lambda turns `name` into the test's suffix, so names must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (
    Items, MainWindowMenuItems,
    ::testing::Values (MenuItemCase { "plain", true, false, { 64, 64, 64 }, 240, 246 },
                       MenuItemCase { "highlighted", true, true, { 94, 94, 94 }, 240, 246 },
                       // (245 - 64) x 0.3 + 64 = 118
                       MenuItemCase { "disabled", false, false, { 64, 64, 64 }, 110, 122 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SxMainWindowLookAndFeel, SeparatorsMenuBarAndBubble)
{
    SxMainWindowLookAndFeel look;

    juce::Image separator (juce::Image::RGB, 100, 20, true);
    {
        juce::Graphics g (separator);
        // Filled with 64 first, so the two lines can be judged as darker or lighter than a known
        // grey.
        g.fillAll (juce::Colour (64, 64, 64));
        look.drawPopupMenuItem (g, { 0, 0, 100, 20 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_LT (pixel (separator, 50, 10).getRed(), 64); // dark line at half
    EXPECT_GT (pixel (separator, 50, 11).getRed(), 64); // light line below
    // At x = 2 the fill is untouched: the separator stops short of the item's left edge.
    EXPECT_TRUE (sameRgb (pixel (separator, 2, 10), juce::Colour (64, 64, 64)));

    juce::MenuBarComponent bar;
    bar.setSize (300, 20);
    juce::Image barImage (juce::Image::RGB, 300, 20, true);
    {
        juce::Graphics g (barImage);
        look.drawMenuBarBackground (g, 300, 20, false, bar);
    }
    EXPECT_TRUE (sameRgb (pixel (barImage, 150, 10), juce::Colour (40, 40, 40)));

    juce::Image itemImage (juce::Image::RGB, 60, 20, true);
    {
        juce::Graphics g (itemImage);
        // The flags say that the mouse is over the item and the bar but the menu is not open. The
        // hovered item turns to 64, against 40 for the bare bar.
        look.drawMenuBarItem (g, 60, 20, 0, "File", true, false, true, bar);
    }
    EXPECT_TRUE (sameRgb (pixel (itemImage, 1, 1), juce::Colour (64, 64, 64)));
    EXPECT_GE (brightest (itemImage, { 0, 0, 60, 20 }), 240);

    // BubbleComponent is abstract, so this stub supplies the least it needs: a 10 by 10 content
    // that paints nothing.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    juce::Image bubbleImage (juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g (bubbleImage);
        // The tip is at the bottom, (60, 79), and the body fills the top 60 rows, so the pixel
        // (60, 30) checked below is the middle of the body.
        look.drawBubble (g, bubble, { 60.0f, 79.0f }, { 0.0f, 0.0f, 120.0f, 60.0f });
    }
    EXPECT_TRUE (sameRgb (pixel (bubbleImage, 60, 30), juce::Colour (59, 59, 59)));
}

// Draws the same item with both looks and compares every pixel exactly. The item is active,
// highlighted and ticked and has a submenu and a shortcut, so one image covers many drawing
// branches.
TEST (SxMainLookAndFeel, MenusAreTheFrameworksVersionTwoDrawing)
{
    SxMainLookAndFeel look;
    juce::LookAndFeel_V2 reference;

    // Takes the base class by reference, so any override in SxMainLookAndFeel is what gets called
    // and compared.
    const auto draw = [] (juce::LookAndFeel_V2& l)
    {
        juce::Image image (juce::Image::RGB, 150, 24, true);
        juce::Graphics g (image);
        l.drawPopupMenuBackground (g, 150, 24);
        l.drawPopupMenuItem (g, { 0, 0, 150, 24 }, false, true, true, true, true, "Open", "Ctrl+O", nullptr, nullptr);
        return image;
    };

    const auto ours = draw (look), theirs = draw (reference);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_EQ (ours.getPixelAt (x, y), theirs.getPixelAt (x, y)) << x << "," << y;
}
