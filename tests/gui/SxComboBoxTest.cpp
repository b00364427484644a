// The typeface combo box: selection by id with its font, the pop-up list
// (entries, fonts, scroll arrows) and the box's own drawing.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxComboBox.h"

using namespace lumetra::test;

namespace
{
// Counts the notices, so that a test can tell one change from a repeated one.
struct ChangeCounter : juce::ComboBox::Listener
{
    int changes = 0;
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
};

class ComboBoxTest : public WidgetWindowTest
{
protected:
    // Fills the box before the listener joins, so the count starts at zero whatever adding the
    // items sends. The third name belongs to no typeface and serves the fallback cases.
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        box = new SxComboBox ("fontComboBox", 250, true);
        host.addAndMakeVisible (box);
        box->setBounds (100, 100, 200, 24);
        box->addItem ("DejaVu Sans", 1);
        box->addItem ("DejaVu Serif", 2);
        box->addItem ("No Such Typeface", 3);
        box->addListener (&counter);
    }

    SxComboBox* box = nullptr;
    ChangeCounter counter;
};
} // namespace

TEST_F (ComboBoxTest, ColoursAndTextLabelFollowTheDarkStyle)
{
    EXPECT_EQ (box->findColour (juce::ComboBox::backgroundColourId), juce::Colour (65, 65, 65));
    auto& look = box->getComboLookAndFeel();
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (65, 65, 65));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (119, 119, 119));
    EXPECT_EQ (look.findColour (juce::ComboBox::arrowColourId), juce::Colour (180, 180, 180));
    // Set by the constructor's last argument, true in the fixture; the entry fonts depend on it.
    EXPECT_TRUE (look.fontList);

    auto* label = box->getTextLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
    // For the 200 by 24 box this gives a width of 179 and a height of 22: one pixel is left free
    // above and below, and the arrow's side stays clear.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 200 + 3 - 24, 22));
}

// The text is both what the label should show and, unless it is empty, the typeface name it should
// carry.
struct SelectCase
{
    const char* name;
    int id;
    const char* text;
};

class ComboBoxSelection : public ComboBoxTest,
                          public ::testing::WithParamInterface<SelectCase>
{
};

TEST_P (ComboBoxSelection, ShowsTheItemInItsOwnTypefaceOnce)
{
    const auto& c = GetParam();
    // The synchronous notice reaches the counter before the call returns, so the count can be
    // checked without pumping messages.
    box->setSelectedId (c.id, juce::sendNotificationSync);

    auto* label = box->getTextLabel();
    EXPECT_EQ (label->getText(), juce::String (c.text));
    // A name no typeface has (empty included) is still asked for; the
    // framework then draws with its default typeface.
    EXPECT_EQ (label->getFont().getTypefaceName(),
               juce::String (c.text).isEmpty() ? juce::Font().getTypefaceName() : juce::String (c.text));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 17.0f);
    // This holds for id 9 too: no item has it and the text stays empty, but the id differs from
    // the one before, which counts as a change.
    EXPECT_EQ (counter.changes, 1);

    box->setSelectedId (c.id, juce::sendNotificationSync); // again: nothing
    EXPECT_EQ (counter.changes, 1);
}

INSTANTIATE_TEST_SUITE_P (Ids, ComboBoxSelection,
                          ::testing::Values (SelectCase { "installed", 1, "DejaVu Sans" },
                                             SelectCase { "otherInstalled", 2, "DejaVu Serif" },
                                             SelectCase { "notInstalled", 3, "No Such Typeface" },
                                             SelectCase { "noSuchItem", 9, "" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ComboBoxTest, PopupEntryFontsFollowTheFontListOption)
{
    auto& look = box->getComboLookAndFeel();
    // A precondition of the machine: without this typeface the next checks would meet the fallback
    // instead of the entry's own font.
    ASSERT_TRUE (SxComboBoxLookAndFeel::getInstalledTypefaceNames().contains ("DejaVu Serif"));

    const auto serif = look.getPopupEntryFont ("DejaVu Serif", 26);
    EXPECT_EQ (serif.getTypefaceName(), "DejaVu Serif");
    // The heights fit a limit of the row's height over 1.3. A row of 26 allows 20, so the font
    // keeps its 14; the row of 13 below allows only 10, and the font shrinks to that.
    EXPECT_FLOAT_EQ (serif.getHeight(), 14.0f);

    const auto unknown = look.getPopupEntryFont ("No Such Typeface", 13);
    EXPECT_EQ (unknown.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ (unknown.getHeight(), 13.0f / 1.3f);

    // The same name in a box without the font list gets the default typeface, at a height of 13,
    // which is under the row's limit of 20.
    SxComboBox plain ("plain", 250, false);
    const auto font = plain.getComboLookAndFeel().getPopupEntryFont ("DejaVu Serif", 26);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font().getTypefaceName());
}

TEST_F (ComboBoxTest, ClickingOpensTheListAndAChoiceSetsTheTypeface)
{
    clickOn (*box);
    pump (100);

    auto* menu = findMenuWindow();
    // The asserts end the test here, since the key presses below go through both pointers.
    ASSERT_NE (menu, nullptr);
    ASSERT_NE (menu->getPeer(), nullptr);

    // The second entry, chosen with the keys as the list takes them.
    pump (300);
    // Nothing is selected when the list opens, so the first press lands on entry one and the
    // second on entry two; return then takes it.
    menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pump (200);

    EXPECT_EQ (findMenuWindow(), nullptr);
    EXPECT_EQ (box->getSelectedId(), 2);
    EXPECT_EQ (box->getTextLabel()->getFont().getTypefaceName(), "DejaVu Serif");
    EXPECT_FLOAT_EQ (box->getTextLabel()->getFont().getHeight(), 17.0f);
    // The whole trip through the list counts as one change, not one for each key.
    EXPECT_EQ (counter.changes, 1);
}

TEST_F (ComboBoxTest, ArrowKeysSetTheTypefaceToo)
{
    box->setSelectedId (1, juce::dontSendNotification);
    // The key goes straight to the box, so no keyboard focus is needed; true means that the box
    // used it. The selection before it was silent and only sets the starting point.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (box->getSelectedId(), 2);
    EXPECT_EQ (box->getTextLabel()->getFont().getTypefaceName(), "DejaVu Serif");
}

TEST_F (ComboBoxTest, ADisabledBoxShowsItsBackgroundOnly)
{
    // Draws the box through its look into a picture of its own, with the arrow area at x = 176 to
    // 199. The box is passed along, so the drawing can follow its enabled state.
    const auto render = [this]
    {
        juce::Image image (juce::Image::RGB, 200, 24, true);
        juce::Graphics g (image);
        box->getComboLookAndFeel().drawComboBox (g, 200, 24, false, 176, 0, 24, 24, *box);
        return image;
    };

    const auto enabled = render();
    // The upper arrow's apex region at (bx + 0.5 bw, by + 0.35 bh).
    EXPECT_EQ (enabled.getPixelAt (188, 9).getRed(), 180);
    // The lower arrow is sampled in the same column, the middle of the arrow area (176 + 12 =
    // 188); x = 100 below lies left of that area and shows plain background.
    EXPECT_EQ (enabled.getPixelAt (188, 15).getRed(), 180);
    EXPECT_EQ (enabled.getPixelAt (100, 12).getRed(), 65);

    box->setEnabled (false);
    const auto disabled = render();
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ (disabled.getPixelAt (x, y).getRed(), 65);
}

TEST_F (ComboBoxTest, ScrollArrowsAreCyanTriangles)
{
    // Both points lie on the middle column. The upward triangle is missed above its tip at y = 5,
    // the downward one below its tip at y = 18.
    struct Case
    {
        bool up;
        int insideY, outsideY;
    };

    for (const auto c : { Case { true, 12, 5 }, Case { false, 9, 18 } })
    {
        // The picture starts cleared, so black at the outside point means that nothing was drawn
        // there.
        juce::Image image (juce::Image::RGB, 100, 24, true);
        {
            // The inner block ends the drawing context before the pixels are read.
            juce::Graphics g (image);
            box->getComboLookAndFeel().drawPopupMenuUpDownArrow (g, 100, 24, c.up);
        }
        EXPECT_EQ (image.getPixelAt (50, c.insideY), juce::Colour (0, 255, 255)) << c.up;
        EXPECT_EQ (image.getPixelAt (50, c.outsideY), juce::Colours::black) << c.up;
    }
}

TEST_F (ComboBoxTest, IdealEntrySizes)
{
    auto& look = box->getComboLookAndFeel();
    int w = 0, h = 0;
    // True marks a separator: it gets half the standard height, 22 / 2 = 11, and with no standard
    // height given it falls back to 10.
    look.getIdealPopupMenuItemSize ({}, true, 22, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 11);
    look.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (h, 10);

    look.getIdealPopupMenuItemSize ("Serif", false, 0, w, h);
    // 13 x 1.3 = 16.9, rounded to 17; the width is then the text's own plus 2 x 17 = 34.
    EXPECT_EQ (h, juce::roundToInt (13.0f * 1.3f));
    EXPECT_EQ (w, juce::Font (13.0f).getStringWidth ("Serif") + 2 * h);
}
