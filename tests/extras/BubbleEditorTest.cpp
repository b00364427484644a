// The speech bubble's editor: its widgets, its handlers driven directly, the
// date it inserts (from a date the test sets), its font list's look, and the
// editor in its call-out on a canvas with real key and mouse input (those
// skip themselves without a display).

#include "extras/bubble/SxBubbleItem.h"
#include "tests/canvas/ToolTestSupport.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxSegmentController.h"

using namespace lumetra::test;

namespace
{
// A bubble on a 300 x 200 picture with a text area inside it, in the default
// font (the same on every machine), counting its renderings, changes and
// closings.
struct CountingBubble : SxBubbleItem
{
    CountingBubble()
    {
        setImage (sxMakeRef<SxImageRgbaBytes> (300, 200), true);
        // The area keeps 20 pixels from each side, with the far edges at the last pixels: 299 - 20
        // = 279 and 199 - 20 = 179.
        textArea = { 20.0f, 20.0f, 279.0f, 179.0f };
        fontIndex = -1;
        text = "Hi";
        center = { 300.0f, 250.0f };
        scale = { 150.0f, 100.0f };
        update();
        // Set last, so that nothing the set-up does is counted as a change.
        onChange = [this] { ++changes; };
    }

    // Counts the call and then renders for real, so tests can check both the count and the
    // rendered image.
    int renderBubble() override
    {
        ++renders;
        return SxBubbleItem::renderBubble();
    }
    // Replaces the base class's handler without calling it; the tests need the count alone.
    void editorClosed() override { ++closings; }

    int renders = 0, changes = 0, closings = 0;
};

// Looks at direct children only and gives the first match, or null when there is none.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// 7 March 2025, at noon local time.
struct FixedDate
{
    // juce::Time counts months from 0, so the 2 here is March.
    FixedDate() { SxBubbleItem::setDateSource ([] { return juce::Time (2025, 2, 7, 12, 0); }); }
    // The date source belongs to the class and not to one bubble, so it is cleared here; otherwise
    // the fixed date would reach into later tests.
    ~FixedDate() { SxBubbleItem::setDateSource ({}); }
};

using BubbleEditor = HeadlessExtrasTest;
} // namespace

TEST_F (BubbleEditor, BuildsItsWidgetsWhereTheLayoutPutsThem)
{
    CountingBubble bubble;
    // Font and colour are set before the panel is first asked for, since this test checks that
    // building the widgets picks them up.
    bubble.fontIndex = 0;
    bubble.textColour = SxPixel (255, 10, 20, 30);
    auto* panel = bubble.getEditorPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 340, 330));
    EXPECT_EQ (bubble.getEditorPanel(), panel); // made once

    // The widgets sit in the text editor's parent, not directly in the panel, and childNamed does
    // not search deeper.
    auto* content = bubble.textEditor->getParentComponent();
    ASSERT_NE (content, nullptr);
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "SxBubbleItemTextEditor", { 8, 10, 304, 176 } },   { "textFontLabel", { 5, 245, 72, 17 } },
        { "textFontComboBox", { 74, 240, 240, 26 } },        { "SxLabelColorPickerLabel", { 5, 205, 80, 17 } },
        { "SxBubbleItemColorPicker", { 74, 201, 26, 25 } },  { "SxBubbleItemDateButton", { 134, 201, 59, 25 } },
        { "componentSegController", { 223, 200, 95, 27 } },
    };
    for (auto& c : cases)
    {
        auto* child = childNamed (*content, c.name);
        ASSERT_NE (child, nullptr) << c.name;
        EXPECT_EQ (child->getBounds(), c.bounds) << c.name;
    }

    auto* label = dynamic_cast<juce::Label*> (childNamed (*content, "textFontLabel"));
    EXPECT_EQ (label->getText(), "Text Font : ");
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    EXPECT_EQ (bubble.textEditor->getTextToShowWhenEmpty(), "Bubble Text....");
    EXPECT_TRUE (bubble.textEditor->isMultiLine());
    EXPECT_EQ (bubble.textEditor->getText(), "Hi");
    EXPECT_FLOAT_EQ (bubble.textEditor->getFont().getHeight(), 40.0f);

    // The editor shows the item as it is: its colour, its font.
    EXPECT_EQ (bubble.colourPicker->getPixelColour().r, 10);
    EXPECT_EQ (bubble.colourPicker->getPixelColour().b, 30);
    EXPECT_EQ (bubble.fontIndex, 0);
    // An entry's id is its font index plus 1, because 0 means that nothing is selected. Font 0
    // therefore shows as id 1, and as 0 on a machine without fonts.
    EXPECT_EQ (bubble.fontBox->getSelectedId(), bubble.fonts.isEmpty() ? 0 : 1);
    EXPECT_EQ (&bubble.fontBox->getLookAndFeel(), bubble.lookAndFeel.get());

    // Three alignment segments with their icons; showAlignment selects the
    // item's alignment.
    ASSERT_EQ (bubble.alignmentControl->getNumSegments(), 3);
    // Setting the item's field does not move the control by itself; showAlignment carries it over.
    bubble.alignmentMode = 2;
    bubble.showAlignment();
    EXPECT_EQ (bubble.alignmentControl->getSelectedIndex(), 2);
    int icons = 0;
    // The whole condition is evaluated before the question mark, so each image child 16 pixels
    // wide adds 1 and all others add 0.
    for (auto* child : bubble.alignmentControl->getChildren())
        icons += dynamic_cast<SxImageComponent*> (child) != nullptr && child->getWidth() == 16 ? 1 : 0;
    EXPECT_EQ (icons, 3);
    // Filling in text, font and colour must not count as edits by the user, or opening the editor
    // would already render the bubble.
    EXPECT_EQ (bubble.renders, 0); // building renders nothing
}

TEST_F (BubbleEditor, TheDateButtonInsertsTodaysDateAtTheCaret)
{
    FixedDate date;
    EXPECT_EQ (SxBubbleItem::formatDate (juce::Time (2025, 2, 7, 12, 0)), "3-7-2025");
    // The month is raised by one, from 11 to 12, and neither month nor day is padded with a zero,
    // as 3-7-2025 shows.
    EXPECT_EQ (SxBubbleItem::formatDate (juce::Time (1999, 11, 31, 23, 59)), "12-31-1999");

    CountingBubble bubble;
    bubble.text = "Today  ok";
    bubble.getEditorPanel();
    // Position 6 lies between the two spaces, after the six characters of "Today ", so the date
    // ends up with one space on either side.
    bubble.textEditor->setCaretPosition (6);
    bubble.buttonClicked (bubble.dateButton);
    pump(); // the box tells its listeners of a change asynchronously
    EXPECT_EQ (bubble.textEditor->getText(), "Today 3-7-2025 ok");
    EXPECT_EQ (bubble.text, "Today 3-7-2025 ok");
    // At least one rendering is asked for and not an exact count, since the test does not fix how
    // many change messages the box sends.
    EXPECT_GE (bubble.renders, 1);

    // Another button does nothing; one named as the close button closes.
    juce::TextButton other ("other");
    bubble.buttonClicked (&other);
    EXPECT_EQ (bubble.closings, 0);
    // The handler recognises the close button by its name: this one is made by the test and does
    // not belong to the editor.
    juce::TextButton close ("sxTavletFunCloseButton");
    // The insertion above may already have reported changes, so the close is measured from here.
    const int changesBefore = bubble.changes;
    bubble.buttonClicked (&close);
    EXPECT_EQ (bubble.closings, 1);
    EXPECT_EQ (bubble.changes, changesBefore + 1);
}

TEST_F (BubbleEditor, TypedLineBreaksLeaveTheTextAndTheBox)
{
    CountingBubble bubble;
    bubble.getEditorPanel();
    bubble.textEditor->setCaretPosition (2);
    // Covers a break of two characters and one of a single character. Both go, and the words
    // around them join without a space.
    bubble.textEditor->insertTextAtCaret ("\r\nthere\n");
    pump();
    EXPECT_EQ (bubble.text, "Hithere");
    EXPECT_EQ (bubble.textEditor->getText(), "Hithere");
    EXPECT_GE (bubble.renders, 1);
    EXPECT_GE (bubble.changes, 1);
    ASSERT_NE (bubble.renderedImage, nullptr);
}

TEST_F (BubbleEditor, ChangesRenderAndAnEqualColourChangesNothing)
{
    CountingBubble bubble;
    bubble.getEditorPanel();

    // The colour already set: no rendering.
    bubble.colourPicked (bubble.colourPicker, bubble.textColour);
    EXPECT_EQ (bubble.renders, 0);
    EXPECT_EQ (bubble.renderedImage, nullptr);

    bubble.colourPicked (bubble.colourPicker, SxPixel (255, 200, 0, 0));
    EXPECT_EQ (bubble.renders, 1);
    EXPECT_EQ (bubble.textColour.r, 200);
    // The picker is brought into line with the item, although the new colour came through the
    // handler and not from the picker itself.
    EXPECT_EQ (bubble.colourPicker->getPixelColour().r, 200);
    // Alpha alone differs: that is a change too.
    bubble.colourPicked (bubble.colourPicker, SxPixel (128, 200, 0, 0));
    EXPECT_EQ (bubble.renders, 2);

    // The alignment segments set the alignment; any controller renders.
    bubble.segmentChanged (2, bubble.alignmentControl);
    EXPECT_EQ (bubble.alignmentMode, 2);
    EXPECT_EQ (bubble.renders, 3);
    // A controller that is not the editor's own must leave the alignment at 2, although it reports
    // segment 0. It still causes a rendering, the fourth.
    SegmentController other (true);
    bubble.segmentChanged (0, &other);
    EXPECT_EQ (bubble.alignmentMode, 2);
    EXPECT_EQ (bubble.renders, 4);

    // A chosen font: index = id - 1, the box takes it at height 40.
    if (bubble.fonts.size() > 1)
    {
        // The silent selection keeps the box from calling the handler itself; the direct call
        // below is then the one rendering that makes five.
        bubble.fontBox->setSelectedId (2, juce::dontSendNotification);
        bubble.comboBoxChanged (bubble.fontBox.get());
        EXPECT_EQ (bubble.fontIndex, 1);
        EXPECT_EQ (bubble.textEditor->getFont().getTypefaceName(), bubble.fonts[1].getTypefaceName());
        EXPECT_FLOAT_EQ (bubble.textEditor->getFont().getHeight(), 40.0f);
        EXPECT_EQ (bubble.renders, 5);
    }

    // Nothing selected (id 0): index -1, the default font.
    bubble.fontBox->setSelectedId (0, juce::dontSendNotification);
    bubble.comboBoxChanged (bubble.fontBox.get());
    // The same rule of id minus 1 turns 0 into -1, which getFontAt answers with the default font.
    EXPECT_EQ (bubble.fontIndex, -1);
    EXPECT_EQ (bubble.getFontAt (bubble.fontIndex).getTypefaceName(), juce::Font().getTypefaceName());
}

TEST_F (BubbleEditor, LoadingAndCopyingRefreshAnOpenEditor)
{
    CountingBubble bubble;
    bubble.getEditorPanel();
    CountingBubble source;
    source.alignmentMode = 2;
    bubble.copyFrom (source);
    // The test does not call showAlignment here: copyFrom itself has to refresh the open editor.
    EXPECT_EQ (bubble.alignmentControl->getSelectedIndex(), 2);

    SxPropertySet set;
    set.setValue ("text", "Loaded");
    set.setValue ("textColorRed", 40);
    set.setValue ("textColorAlpha", 255);
    bubble.loadFromPropertySet (set, { 800.0f, 600.0f });
    EXPECT_EQ (bubble.textEditor->getText(), "Loaded");
    EXPECT_EQ (bubble.colourPicker->getPixelColour().r, 40);
    // Neither copying nor loading renders the bubble; they update the item and the editor's
    // widgets.
    EXPECT_EQ (bubble.renders, 0);
}

TEST (BubbleLookAndFeel, EntriesNamedAfterATypefaceUseIt)
{
    const auto& fonts = SxBubbleLookAndFeel::installedFonts();
    const auto plain = SxBubbleLookAndFeel::fontForEntry ("No typeface has this name", 40);
    EXPECT_EQ (plain.getTypefaceName(), juce::Font().getTypefaceName());
    // Never taller than the entry's height / 1.3.
    EXPECT_LE (SxBubbleLookAndFeel::fontForEntry ("x", 13).getHeight(), 10.0f + 1.0e-4f);

    if (fonts.isEmpty())
        GTEST_SKIP() << "no fonts installed";
    const auto name = fonts.getLast().getTypefaceName();
    EXPECT_EQ (SxBubbleLookAndFeel::fontForEntry (name, 40).getTypefaceName(), name);
    EXPECT_NE (SxBubbleLookAndFeel::fontForEntry (name.toUpperCase() + "x", 40).getTypefaceName(), name);

    // Drawing an entry draws its text.
    SxBubbleLookAndFeel lookAndFeel;
    // White text on black lets the brightness count below tell the text from the background.
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    juce::Image image (juce::Image::ARGB, 200, 24, true);
    {
        // The Graphics ends with this block, so the drawing is complete before pixels are read.
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 200, 24);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, true, false, name, {}, nullptr,
                                       nullptr);
    }
    int bright = 0;
    // Starts at column 30, so that a tick mark at the left, drawn because the entry is ticked, is
    // not taken for text.
    for (int y = 0; y < 24; ++y)
        for (int x = 30; x < 200; ++x)
            bright += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    // The limit is low against the 170 x 24 pixels looked at, since the typeface differs between
    // machines and may be thin.
    EXPECT_GT (bright, 10);
}

TEST_F (BubbleEditor, GoingAwayWithTheEditorBuiltReleasesEverythingOnce)
{
    auto bubble = std::make_unique<CountingBubble>();
    auto* panel = bubble->getEditorPanel();
    // Puts the panel into a parent that outlives the bubble, so its removal can be seen from
    // outside.
    host.addAndMakeVisible (panel);
    bubble.reset(); // the font list is taken out of the panel first
    // The panel may be gone by now, so its address is only looked up among the children and not
    // followed.
    EXPECT_EQ (host.getIndexOfChildComponent (panel), -1);
}

//==============================================================================
namespace
{
// The editor in its call-out over a canvas in the host window.
class BubbleEditorWindow : public WindowExtrasTest
{
protected:
    void SetUp() override
    {
        WindowExtrasTest::SetUp();
        // A skip in the base class's SetUp returns from that function alone, so it has to be asked
        // for here before anything is built.
        if (IsSkipped())
            return;
        // With the canvas corner at (100, 50) in a view of 800 x 600, a picture of 600 x 500
        // leaves equal margins on opposite sides.
        canvas = std::make_unique<tooltest::TestCanvas> (600, 500);
        host.addAndMakeVisible (*canvas);
        canvas->setBounds (0, 0, 800, 600);
        bubble.canvas = canvas.get();
    }

    void TearDown() override
    {
        // The editor is closed while the host window and the canvas still exist, and the pump lets
        // the call-out's delayed removal finish before the base class takes the window down.
        bubble.closeEditor();
        pump();
        WindowExtrasTest::TearDown();
    }

    FixedDate date;
    std::unique_ptr<tooltest::TestCanvas> canvas;
    // Declared after the canvas and the date, so it is destroyed before both: it keeps a plain
    // pointer to the canvas.
    CountingBubble bubble;
};
} // namespace

TEST_F (BubbleEditorWindow, OpensBesideTheItemAndTakesTypingAndTheDate)
{
    bubble.alignmentMode = 2;
    bubble.runEditorCallout();
    pump();
    auto* box = bubble.getCallOutBox();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_TRUE (box->isParentOf (bubble.getEditorPanel()));
    EXPECT_EQ (bubble.alignmentControl->getSelectedIndex(), 2);
    EXPECT_EQ (bubble.renders, 1); // no rendering yet: one is made

    // The item's box on the canvas (zoom 1, pan (100, 50)) lies outside the box.
    const auto itemBox = canvas->imageRectToView (bubble.getBoundingBox());
    // The casts cut off fractions, so one pixel is added to each size to keep the item's far edges
    // inside the rectangle.
    const juce::Rectangle<int> target ((int) itemBox.left, (int) itemBox.top, (int) (itemBox.right - itemBox.left) + 1,
                                       (int) (itemBox.bottom - itemBox.top) + 1);
    EXPECT_FALSE (box->getBounds().intersects (target));

    bubble.textEditor->setCaretPosition (2);
    // Typed keys go to the component with the keyboard focus, so the box must have it before the
    // first one.
    bubble.textEditor->grabKeyboardFocus();
    pump();
    type ('!');
    pump();
    EXPECT_EQ (bubble.text, "Hi!");
    type (' ');
    // The click must leave the caret where typing put it: the date is expected right after the
    // space.
    clickOn (*bubble.dateButton);
    pump();
    EXPECT_EQ (bubble.text, "Hi! 3-7-2025");

    key (juce::KeyPress (juce::KeyPress::escapeKey));
    // The call-out goes away asynchronously after Escape, so the messages run a little longer
    // before it is looked for.
    pump (50);
    EXPECT_EQ (bubble.getCallOutBox(), nullptr);
    EXPECT_EQ (bubble.closings, 1);
}

TEST_F (BubbleEditorWindow, ClosingTheEditorTakesTheCallOutDown)
{
    bubble.runEditorCallout();
    pump();
    ASSERT_NE (bubble.getCallOutBox(), nullptr);
    // Opening the editor may itself report changes, so the one change of closing is counted from
    // here.
    const int changes = bubble.changes;
    bubble.closeEditor();
    pump (50);
    EXPECT_EQ (bubble.getCallOutBox(), nullptr);
    EXPECT_EQ (bubble.changes, changes + 1);
    EXPECT_EQ (bubble.closings, 1);
    // A call-out left modal would keep blocking input to the canvas after it had disappeared.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // It opens again with the same panel.
    bubble.runEditorCallout();
    pump();
    // The box is left open on purpose of the test's end; TearDown closes it.
    EXPECT_NE (bubble.getCallOutBox(), nullptr);
}
