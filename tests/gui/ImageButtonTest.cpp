// Picture buttons: where their pictures go, which pictures and opacities
// they use in each state, drops on thumbnails, captions.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxImageButton.h"

using namespace lumetra::test;

namespace
{
// Records what the image buttons ask the look-and-feel to draw.
struct RecordingLookAndFeel : CountingLookAndFeel
{
    struct Drawn
    {
        juce::Image picture;
        juce::Rectangle<int> area;
        juce::Colour overlay;
        float opacity = 0;
    };

    // Stands in for the framework's drawing: nothing reaches the canvas, the call is only noted.
    // Where the button puts its picture is therefore read from the arguments, not from pixels.
    void drawImageButton (juce::Graphics&, juce::Image* image, int x, int y, int w, int h,
                          const juce::Colour& overlay, float opacity, juce::ImageButton&) override
    {
        // The image pointer is followed unchecked, so a button must not ask for drawing while it
        // has no picture. Copying a juce::Image shares its pixels, which lets a test compare the
        // record with the picture it handed in.
        drawn.push_back ({ *image, { x, y, w, h }, overlay, opacity });
    }

    // One entry per draw call, in call order. It grows over several paints, so a test that paints
    // more than once clears it in between.
    std::vector<Drawn> drawn;
};

// Paints the component and its children synchronously into a throwaway image, with no window
// needed. The canvas is at least 1 x 1, because a component without a size would otherwise ask for
// an empty image.
void paintOnce (juce::Component& c)
{
    juce::Image canvas (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (canvas);
    c.paintEntireComponent (g, true);
}

// An opaque white picture of any proportions, 64 x 16 among them. Each call makes new pixel data,
// so the results of two calls compare as different images even at the same size.
juce::Image square (int w, int h)
{
    juce::Image picture (juce::Image::ARGB, w, h, true);
    picture.clear (picture.getBounds(), juce::Colours::white);
    return picture;
}

struct PlacementCase
{
    const char* name;
    bool fill; // scale-to-fill button instead of the checkbox button
    bool rescale, keepProportions;
    int buttonW, buttonH, pictureW, pictureH;
    // In the button's own coordinates; it may reach outside the button, as a negative x or y
    // shows.
    juce::Rectangle<int> expected;
};

// googletest finds this by its name and the argument's type, and shows the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo (const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicturePlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P (PicturePlacement, DrawsThePictureWhereItsModeSays)
{
    const auto& c = GetParam();
    RecordingLookAndFeel look;
    // Declared after the look-and-feel so that it is destroyed first, also when an ASSERT leaves
    // the test early.
    std::unique_ptr<SxImageButton> button;

    if (c.fill)
        button = std::make_unique<SxScaleToFillImageButton> ("b", nullptr, false);
    else
        button = std::make_unique<SxCheckboxImageButton> ("b");

    button->setLookAndFeel (&look);
    button->setSize (c.buttonW, c.buttonH);
    const auto picture = square (c.pictureW, c.pictureH);
    // The leading false keeps the button at the size just set instead of resizing it to the
    // picture. All three states share one picture, so the state cannot influence the placement.
    button->setImages (false, c.rescale, c.keepProportions, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});

    paintOnce (*button);

    ASSERT_EQ (look.drawn.size(), 1u);
    EXPECT_EQ (look.drawn[0].area, c.expected);
    // The button's own report of the area has to agree with what it handed to the look-and-feel.
    EXPECT_EQ (button->getDrawnImageBounds(), c.expected);
    button->setLookAndFeel (nullptr);
}

// The checkbox button fits the whole picture in, at the left edge and centred vertically: 64 x 16
// in 32 x 32 is halved to 32 x 8, at y = (32 - 8) / 2 = 12. The fill button takes the larger scale
// and lets the rest overhang: 200 x 200 on 100 x 50 scales by 0.5 to 100 x 100, at y = (50 - 100)
// / 2 = -25. Without rescaling both centre the picture at its natural size; without kept
// proportions both stretch it over the button.
INSTANTIATE_TEST_SUITE_P (
    Modes, PicturePlacement,
    ::testing::Values (
        PlacementCase { "checkboxWide", false, true, true, 100, 30, 64, 64, { 0, 0, 30, 30 } },
        PlacementCase { "checkboxTall", false, true, true, 30, 100, 64, 64, { 0, 35, 30, 30 } },
        PlacementCase { "checkboxStretched", false, true, false, 100, 30, 64, 64, { 0, 0, 100, 30 } },
        PlacementCase { "checkboxNatural", false, false, true, 100, 30, 20, 10, { 40, 10, 20, 10 } },
        PlacementCase { "checkboxWidePicture", false, true, true, 32, 32, 64, 16, { 0, 12, 32, 8 } },
        PlacementCase { "fillWide", true, true, true, 100, 50, 200, 200, { 0, -25, 100, 100 } },
        PlacementCase { "fillTall", true, true, true, 50, 100, 200, 200, { -25, 0, 100, 100 } },
        PlacementCase { "fillStretched", true, true, false, 100, 50, 200, 200, { 0, 0, 100, 50 } },
        PlacementCase { "fillNatural", true, false, true, 100, 50, 20, 10, { 40, 20, 20, 10 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CheckboxImageButton, StateChoosesPictureOverlayAndOpacity)
{
    RecordingLookAndFeel look;
    SxCheckboxImageButton button ("tick");
    button.setLookAndFeel (&look);
    button.setSize (32, 32);
    // Image equality in JUCE means the same shared pixel data, so these three are told apart by
    // identity; the differing sizes make a mix-up easier to recognise.
    const auto normal = square (8, 8), over = square (9, 9), down = square (10, 10);
    button.setImages (false, true, true, normal, 0.25f, juce::Colours::red, over, 0.5f, juce::Colours::green, down,
                      0.75f, juce::Colours::blue);

    struct Case
    {
        bool toggled;
        juce::Button::ButtonState state;
        bool enabled;
        juce::Image picture;
        float opacity;
        juce::Colour overlay;
    };

    // A ticked button shows the down look without being pressed, and disabling changes neither
    // look. No row expects the over look, but its values are distinct, so choosing it by mistake
    // would fail a row.
    const Case cases[] = {
        { false, juce::Button::buttonNormal, true, normal, 0.25f, juce::Colours::red },
        { true, juce::Button::buttonNormal, true, down, 0.75f, juce::Colours::blue },
        { false, juce::Button::buttonDown, true, down, 0.75f, juce::Colours::blue },
        { true, juce::Button::buttonNormal, false, down, 0.75f, juce::Colours::blue },
        { false, juce::Button::buttonNormal, false, normal, 0.25f, juce::Colours::red },
    };

    for (const auto& c : cases)
    {
        // The order matters: a change of the enabled flag makes a JUCE button work out its state
        // again from the mouse, so the wanted state is set last.
        button.setEnabled (c.enabled);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setState (c.state);
        look.drawn.clear();
        paintOnce (button);
        ASSERT_EQ (look.drawn.size(), 1u);
        EXPECT_EQ (look.drawn[0].picture, c.picture);
        EXPECT_FLOAT_EQ (look.drawn[0].opacity, c.opacity);
        EXPECT_EQ (look.drawn[0].overlay, c.overlay);
    }

    button.setLookAndFeel (nullptr);
}

// A button that was never given images must skip the draw call altogether, and its reported area
// must be empty rather than left at the button's size.
TEST (CheckboxImageButton, WithoutPictureDrawsNothing)
{
    RecordingLookAndFeel look;
    SxCheckboxImageButton button ("tick");
    button.setLookAndFeel (&look);
    button.setSize (30, 30);
    paintOnce (button);
    EXPECT_TRUE (look.drawn.empty());
    EXPECT_TRUE (button.getDrawnImageBounds().isEmpty());
    button.setLookAndFeel (nullptr);
}

//==============================================================================
struct DropLog : SxFileDropCallback
{
    void fileDropped (juce::File f) override { files.add (f.getFullPathName()); }
    juce::StringArray files;
};

TEST (ScaleToFillImageButton, AcceptsOnlyPictureFilesAndOnlyWhenAllowed)
{
    DropLog log;
    SxScaleToFillImageButton open ("thumb", &log, true);
    SxScaleToFillImageButton closed ("thumb", &log, false);

    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };

    // Letter case does not matter, and one picture among the dropped files is enough: b.PNG
    // carries the drag although a.gif beside it does not count.
    const Case cases[] = {
        { { "/p/photo.Tiff" }, true },
        { { "/p/a.jpg" }, true },
        { { "/p/a.JPEG" }, true },
        { { "/p/a.png" }, true },
        { { "/p/a.tif" }, true },
        { { "/p/a.gif", "/p/b.gif" }, false },
        { { "/p/a.gif", "/p/b.PNG" }, true },
        { { "/p/jpg" }, true }, // a name ending in the letters counts
        { {}, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (open.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");
        // The third constructor argument outranks the file names: with false, even a list of
        // pictures is turned down.
        EXPECT_FALSE (closed.isInterestedInFileDrag (c.files));
    }

    // Two files are dropped but only the first is reported; the callback takes one file at a time.
    open.filesDropped ({ "/p/first.png", "/p/second.png" }, 1, 1);
    EXPECT_EQ (log.files, juce::StringArray ("/p/first.png"));

    SxScaleToFillImageButton noCallback ("thumb", nullptr, true);
    noCallback.filesDropped ({ "/p/first.png" }, 1, 1); // nobody to tell: nothing happens
    // An empty drop must not reach for a first file; the log still holds the single entry from
    // before.
    open.filesDropped ({}, 1, 1);
    EXPECT_EQ (log.files.size(), 1);
}

//==============================================================================
class ThreeImageButtonTest : public ::testing::Test
{
protected:
    // A member of the fixture, so it exists before each test's body and outlasts the buttons made
    // there.
    StandInPictures pictures;
};

TEST_F (ThreeImageButtonTest, SlicesAreHalfWidthCapsAroundTheMiddle)
{
    juce::Rectangle<int> areas[3];
    // Each cap is half its picture's width: 12 / 2 = 6 on both sides, which leaves 100 - 6 - 6 =
    // 88 for the middle, and the right cap starts at 94.
    SxThreeImageButton::sliceRectangles (12, 12, 100, 23, areas);
    EXPECT_EQ (areas[0], juce::Rectangle<int> (0, 0, 6, 23));
    EXPECT_EQ (areas[1], juce::Rectangle<int> (6, 0, 88, 23));
    EXPECT_EQ (areas[2], juce::Rectangle<int> (94, 0, 6, 23));

    // Caps of unequal width: 40 / 2 = 20 on the left and 30 / 2 = 15 on the right, so the middle
    // gets 200 - 35 = 165.
    HorizontalTileComponent::tileRectangles (40, 30, 200, 27, areas);
    EXPECT_EQ (areas[0], juce::Rectangle<int> (0, 0, 20, 27));
    EXPECT_EQ (areas[1], juce::Rectangle<int> (20, 0, 165, 27));
    EXPECT_EQ (areas[2], juce::Rectangle<int> (185, 0, 15, 27));

    HorizontalTileComponent::tileRectangles (41, 31, 200, 27, areas); // halves truncated
    EXPECT_EQ (areas[0].getWidth(), 20);
    EXPECT_EQ (areas[1], juce::Rectangle<int> (20, 0, 165, 27));
    EXPECT_EQ (areas[2], juce::Rectangle<int> (185, 0, 15, 27));
}

TEST_F (ThreeImageButtonTest, ActiveLookFollowsTheEnabledState)
{
    const auto active = [] (int i)
    {
        static const char* const n[] = { "Button_Cyan_Left_Active", "Button_Cyan_Center_Active",
                                         "Button_Cyan_Right_Active" };
        return standInPicture (n[i]);
    };
    const auto plain = [] (int i)
    {
        static const char* const n[] = { "Button_Cyan_Left", "Button_Cyan_Center", "Button_Cyan_Right" };
        return standInPicture (n[i]);
    };

    // With the last argument true, the normal slices are the active pictures for as long as the
    // button is enabled; disabling swaps in the plain ones and enabling brings the active ones
    // back.
    SxThreeImageButton button ("done", "Done", true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (button.getNormalSlice (i), active (i));

    button.setEnabled (false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (button.getNormalSlice (i), plain (i));

    button.setEnabled (true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (button.getNormalSlice (i), active (i));

    // Without that flag the normal slices are plain although the button is enabled, while the
    // active set can still be asked for.
    SxThreeImageButton ordinary ("other", "", false);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (ordinary.getNormalSlice (i), plain (i));
        EXPECT_EQ (ordinary.getActiveSlice (i), active (i));
    }
}

TEST_F (ThreeImageButtonTest, CaptionCoversTheButtonAndLetsClicksThrough)
{
    SxThreeImageButton button ("savePreferenceDoneButton", "Done", false);
    button.setSize (92, 23);
    auto* label = button.getCaptionLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "savePreferenceDoneButtonlabel");
    EXPECT_EQ (label->getText(), "Done");
    EXPECT_EQ (label->getBounds(), button.getLocalBounds());
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 12.0f);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    // Both start as true, so the checks below pass only if the label really reports false for
    // itself and for its children.
    bool selfClicks = true, childClicks = true;
    label->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);

    // An empty caption creates no label at all, rather than a label without text.
    SxThreeImageButton bare ("bare", "", false);
    EXPECT_EQ (bare.getCaptionLabel(), nullptr);
    EXPECT_EQ (bare.getNumChildComponents(), 0);
}

//==============================================================================
TEST (RoundRectangleButton, PressedLookUsesThePressedColoursAndThickerOutline)
{
    // The components run alpha, red, green, blue: the fill (255, 0, 200, 0) is expected below as
    // the opaque colour (0, 200, 0).
    const SxPixel outline (255, 10, 20, 30), downOutline (255, 200, 0, 0), fill (255, 0, 200, 0),
        downFill (255, 0, 0, 200);
    SxRoundRectangleButton button ("okButton", "", "tip", 3.0f, outline, downOutline, fill, downFill);
    button.setSize (71, 22);
    EXPECT_EQ (button.getNumChildComponents(), 0);
    EXPECT_EQ (button.getCaptionLabel(), nullptr);
    EXPECT_EQ (button.getComponentID(), "okButton");
    EXPECT_EQ (button.getTooltip(), "tip");

    // Paints the given state on a fresh transparent canvas and returns two pixels of the middle
    // column: the centre, which shows the fill, and the top row, where the outline lies.
    const auto centreColour = [&button] (juce::Button::ButtonState state)
    {
        button.setState (state);
        juce::Image canvas (juce::Image::ARGB, 71, 22, true);
        juce::Graphics g (canvas);
        button.paintEntireComponent (g, true);
        return std::make_pair (canvas.getPixelAt (35, 11), canvas.getPixelAt (35, 0));
    };

    const auto [normalCentre, normalEdge] = centreColour (juce::Button::buttonNormal);
    EXPECT_EQ (normalCentre, juce::Colour (0, 200, 0));
    const auto [downCentre, downEdge] = centreColour (juce::Button::buttonDown);
    EXPECT_EQ (downCentre, juce::Colour (0, 0, 200));
    // The outline sits across the edge; its colour shows in the top row.
    EXPECT_GT (downEdge.getRed(), downEdge.getBlue());
    // The normal outline has red 10 and the pressed one 200, so a low red tells that the pressed
    // outline was not used here.
    EXPECT_LT (normalEdge.getRed(), 100);

    SxRoundRectangleButton captioned ("savePresetDoneButton", "Ok", "", 3.0f, outline, downOutline, fill, downFill);
    ASSERT_NE (captioned.getCaptionLabel(), nullptr);
    EXPECT_EQ (captioned.getCaptionLabel()->getName(), "savePresetDoneButtonlabel");
}

//==============================================================================
class ImageButtonClicks : public WidgetWindowTest
{
};

TEST_F (ImageButtonClicks, CaptionedButtonsTakeClicksThroughTheirLabels)
{
    int clicks = 0;
    auto* button = new SxThreeImageButton ("done", "Done", false);
    button->onClick = [&clicks] { ++clicks; };
    host.addAndMakeVisible (button);
    button->setBounds (100, 100, 92, 23);

    auto* round = new SxRoundRectangleButton ("ok", "Ok", "", 3.0f, {}, {}, {}, {});
    // Adds 10 where the other button adds 1, so the total of 11 shows that both were clicked: a
    // lost click would leave 1 or 10.
    round->onClick = [&clicks] { clicks += 10; };
    host.addAndMakeVisible (round);
    // Well clear of the first button, which ends at x = 192, so a click on one cannot land on the
    // other.
    round->setBounds (300, 100, 71, 22);

    clickOn (*button);
    clickOn (*round);
    EXPECT_EQ (clicks, 11);
}
} // namespace
