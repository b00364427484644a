// A sheet with every extras widget, each labelled, at its natural size, drawn
// with the program's own interface pictures and the DejaVu fonts, saved as a
// PNG for a person to look at: $LUMETRA_TEST_OUTPUT/extras-widget-sheet.png,
// or extras-widget-sheet.png in the build folder. The test checks only that
// the sheet was drawn and written; it needs a display.

#include "extras/widgets/SxColorRows.h"
#include "extras/widgets/SxColorSliderRows.h"
#include "extras/widgets/SxHorizontalMobileImageList.h"
#include "extras/widgets/SxHueSelectionSlider.h"
#include "extras/widgets/SxImageButtons.h"
#include "extras/widgets/SxImageListRows.h"
#include "extras/widgets/SxImageListSliders.h"
#include "extras/widgets/SxIndicators.h"
#include "extras/widgets/SxRotarySliders.h"
#include "extras/widgets/SxSlideInComponent.h"
#include "extras/widgets/SxSliderRows.h"
#include "extras/widgets/SxTextEntry.h"
#include "extras/widgets/SxToolAndComboRows.h"
#include "tests/extras/ExtrasTestSupport.h"
#include "tests/support/ProgramPictures.h"

using namespace lumetra::test;

namespace
{
// Draws labelled widgets into one tall component, takes a snapshot of it and writes that as a PNG.
// Painted gives the flat backgrounds, Tiles the numbered pictures of the image lists, and
// toolButton the icons of the tool rows. The test fills four columns from top to bottom; its
// helper lambdas set a caption, place a widget under it and move the y cursor on. The surfaces
// that open with an animation are run on the hand-driven clock and then moved into a band at the
// bottom. Widgets hold addresses of the test's local variables, so they are deleted before the
// test body ends.
class Painted : public juce::Component
{
public:
    explicit Painted (std::function<void (juce::Graphics&)> f) : draw (std::move (f)) {}
    void paint (juce::Graphics& g) override { draw (g); }
    // Called on each repaint, so whatever the function captures must live as long as the
    // component. The two used below capture nothing.
    std::function<void (juce::Graphics&)> draw;
};

// Square pictures that can be told apart by eye: picture i shows the number i + 1 on its own hue.
// A source made from a Tiles is given pointers into it, so keep the Tiles alive while lists may
// still read the source.
struct Tiles : PngPictures
{
    explicit Tiles (int count)
        : PngPictures (count, [count] (int i)
                       {
                           juce::Image image (juce::Image::RGB, 120, 120, true);
                           juce::Graphics g (image);
                           // The casts come before the division; in whole numbers i / count would
                           // be 0 for all pictures. With six tiles the hues are 0, 1/6 and so on
                           // up to 5/6. Hue 1 would be the same red as hue 0, and it is never
                           // reached. Both ends of the gradient share the hue and differ in
                           // saturation and brightness.
                           g.setGradientFill (juce::ColourGradient (
                               juce::Colour::fromHSV ((float) i / (float) count, 0.6f, 0.95f, 1.0f), 0, 0,
                               juce::Colour::fromHSV ((float) i / (float) count, 0.8f, 0.5f, 1.0f), 120, 120, false));
                           g.fillAll();
                           g.setColour (juce::Colours::white);
                           g.setFont (juce::Font (40.0f, juce::Font::bold));
                           g.drawText (juce::String (i + 1), image.getBounds(), juce::Justification::centred);
                           return image;
                       })
    {
    }

    // Makes one name per picture, so the names and the count passed to the table agree. Item 0 is
    // called "Tile 1", matching the number drawn on it.
    SxImageListSource source() const
    {
        juce::StringArray names;
        for (int i = 0; i < (int) data.size(); ++i)
            names.add ("Tile " + juce::String (i + 1));
        return SxImageListSource::table ((int) data.size(), data.data(), sizes.data(), names);
    }
};

// A tool button as the canvas tools show it.
juce::Component* toolButton (const juce::String& icon)
{
    // A plain new with no owner yet: the caller has to pass the button on to a component that
    // takes it over.
    auto* button = new SxImageButton (icon);
    const auto picture = SxWidgetImages::get (icon);
    // One picture serves the normal, hovered and pressed states, and the empty colours add no
    // tint, so the mouse position cannot change how the sheet looks.
    button->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    return button;
}
} // namespace

// The order of the locals matters, as they are destroyed in reverse: the host goes before the
// clock, the look-and-feel and the pictures. The colours and values that widgets point to are
// declared after the host and so would go before it, which is why the widgets are deleted by hand
// at the end.
TEST (ExtrasWidgetSheet, DrawsEveryExtrasWidgetIntoAPicture)
{
    // GTEST_SKIP returns from the test body, so this stands before anything is installed that
    // would need undoing.
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    ProgramPictures pictures ([] (const juce::String& name) { return standInPicture (name); });
    CountingLookAndFeel lookAndFeel;
    // JUCE keeps a pointer to this local object, so the default has to be reset before the test
    // returns.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    ManualClock clock;
    ExtrasHost host;
    // Wide enough for four columns 330 apart, starting at x = 15, 345, 675 and 1005, and high
    // enough for the bottom band, which runs from 930 to 1220.
    host.setBounds (0, 0, 1360, 1240);
    host.effectPanel->setBounds (1100, 700, 256, 420);
    // An empty rectangle keeps the canvas from taking any room over the sheet.
    host.canvas->setBounds (0, 0, 0, 0);
    DisplayTurn::takeForThisTest();
    host.addToDesktop (0);
    host.setVisible (true);

    auto* sheet = new SxComponent ("sheet");
    host.addAndMakeVisible (sheet);
    sheet->setBounds (host.getLocalBounds());
    // The host already has its effect column and canvas as children; the sheet goes behind them,
    // so the effect column stays in front.
    sheet->toBack();
    // Added as the sheet's first child, and therefore drawn beneath everything placed later.
    auto* background = new Painted ([] (juce::Graphics& g) { g.fillAll (juce::Colour (48, 48, 48)); });
    sheet->addAndMakeVisible (background);
    background->setBounds (sheet->getLocalBounds());

    const auto caption = [sheet] (const juce::String& text, int x, int y)
    {
        auto* label = new juce::Label ({}, text);
        label->setFont (juce::Font (11.0f, juce::Font::italic));
        label->setColour (juce::Label::textColourId, juce::Colour (150, 200, 210));
        // A JUCE label insets its text by default; without the border the caption lines up with
        // the left edge of the widget below it.
        label->setBorderSize ({});
        sheet->addAndMakeVisible (label);
        label->setBounds (x, y, 320, 14);
    };

    // A row in a panel of its own: rows size themselves from their parent.
    const auto place = [sheet, &caption] (const juce::String& name, juce::Component* row, int x, int& y, int w, int h)
    {
        caption (name, x, y);
        auto* panel = new SxComponent ("rowPanel");
        // A separate backdrop behind the row's panel. It is added before the panel, with the same
        // bounds, so it shows where the row's area ends without covering the row.
        auto* frame = new Painted ([] (juce::Graphics& g) { g.fillAll (juce::Colour (38, 38, 38)); });
        sheet->addAndMakeVisible (frame);
        frame->setBounds (x, y + 15, w, h);
        sheet->addAndMakeVisible (panel);
        // The panel gets its size before the row joins it, since the row looks to its parent for
        // its own size. Added the other way round, the row would meet an empty parent.
        panel->setBounds (x, y + 15, w, h);
        panel->addAndMakeVisible (row);
        // y is the caller's variable, taken by reference. The step is 15 for the caption, h for
        // the row and 10 of space: a row 50 high placed at y = 10 fills 25 to 75, and the next
        // caption starts at 85.
        y += h + 25;
    };

    Tiles tiles (6);
    const auto items = tiles.source();
    const int W = 300;

    //==========================================================================
    // Column 1: colour rows, tool and combo rows, image-list rows.
    int x = 15, y = 10;
    // The three palette rows share these pixels by address: the first row takes five entries, the
    // second six, and the third the whole array. A change made through one row would therefore
    // reach the others when they update.
    SxPixel palette[7] = { { 255, 230, 80, 60 },  { 255, 240, 200, 70 }, { 255, 80, 190, 90 },  { 255, 60, 150, 230 },
                           { 255, 150, 90, 220 }, { 255, 250, 250, 250 }, { 255, 20, 20, 20 } };
    auto* five = new SxLabelFiveColorPickers ("palette", "Palette (five)", &palette[0], &palette[1], &palette[2],
                                              &palette[3], &palette[4], false);
    place ("SxLabelFiveColorPickers", five, x, y, W + 10, 50);
    five->update();
    auto* six = new SxLabelSixColorPickers ("palette", "Palette (six)", &palette[0], &palette[1], &palette[2],
                                            &palette[3], &palette[4], &palette[5], false);
    place ("SxLabelSixColorPickers", six, x, y, W + 6, 50);
    six->update();
    place ("SxLabelSevenColorButton", new SxLabelSevenColorButton ("swatch", "Swatches", palette), x, y, W + 10, 50);

    place ("SxToolHoldingComponent (one tool)",
           new SxToolHoldingComponent ("tools", "Brush", toolButton ("icon_Mtab_brush"), nullptr), x, y, W, 65);
    place ("SxToolHoldingComponent (two tools)",
           new SxToolHoldingComponent ("tools", "Brush and Eraser", toolButton ("icon_Mtab_brush"),
                                       toolButton ("icon_Mtab_brush_orig")),
           x, y, W, 65);

    // The items are added before one is selected, because an id can be selected only once it
    // exists. Ids start at 1, as JUCE's combo boxes use 0 for no selection.
    auto* combo = new SxLabelComboBox ("edgeCombo", "Edge Style", nullptr);
    place ("SxLabelComboBox", combo, x, y, W, 24);
    combo->addItem ("Torn Edge", 1);
    combo->addItem ("Straight Cut", 2);
    combo->selectItemById (1);

    // Shared by address with two rows of this column and with the open colour list near the end,
    // so it has to outlive all three.
    SxPixel patternColour (255, 240, 120, 60);
    place ("SxLabelImageListWithColorPickerInImageList",
           new SxLabelImageListWithColorPickerInImageList ("unused", "Pattern", "Pattern Colour", &patternColour, items,
                                                           "Patterns", false, false, {}),
           x, y, W, 60);
    place ("SxLabelDualImageList",
           new SxLabelDualImageList ("paperList", "Paper", items, "Papers", "Edge", items, "Edges", false, false, {}),
           x, y, W, 60);
    place ("SxMobileLabelDualImageListColorPicker",
           new SxMobileLabelDualImageListColorPicker ("paperList", "Paper", items, "Papers", "Edge", items, "Edges",
                                                      "Colour", &patternColour, false, false, {}),
           x, y, W, 60);

    //==========================================================================
    // Column 2: slider composites.
    x = 345;
    y = 10;
    float values[24];
    // Gives each slider a different position: 0.15 for the first, 0.42 for values[9], 0.84 for the
    // last, all between 0 and 1. The sliders are given the addresses of the entries, so the array
    // must stay in place while they exist.
    for (int i = 0; i < 24; ++i)
        values[i] = 0.15f + 0.03f * (float) i;
    // One angle and one distance drive the offset controls of the glow and shadow rows and the
    // free pad in column 4, so the three show the same offset.
    float angle = -0.8f, distance = 0.6f;
    SxPixel chipA (255, 250, 200, 80), chipB (255, 80, 120, 250);

    auto* round = new SxLabelRoundSlider ("turn", nullptr, "Turn (rotary)");
    place ("SxLabelRoundSlider", round, x, y, W, 40);
    // The slider rows follow one order: place the row, point it at its variable, then call
    // update() so that it takes up the value.
    round->setFloatTarget (&values[0]);
    round->update();

    auto* glow = new SxLabelSliderColorPickerRoundSlider ("glow", nullptr, "Glow", &chipA, false);
    place ("SxLabelSliderColorPickerRoundSlider", glow, x, y, W, 56);
    glow->setFloatTarget (&values[1]);
    glow->offsetControl->setAngleTarget (&angle);
    glow->offsetControl->setDistanceTarget (&distance);
    glow->update();

    auto* shadow = new SxLabelSliderDualColorPickerRoundSlider ("shadow", nullptr, "Shadow", &chipA, &chipB, false);
    place ("SxLabelSliderDualColorPickerRoundSlider", shadow, x, y, W, 56);
    shadow->setFloatTarget (&values[2]);
    // Set before update(), so the control is already in rim mode when it takes up the angle and
    // distance. The glow row above leaves the flag alone, which puts both modes on the sheet.
    shadow->offsetControl->rimOnly = true;
    shadow->offsetControl->setAngleTarget (&angle);
    shadow->offsetControl->setDistanceTarget (&distance);
    shadow->update();

    // Replaces the 0.24 that the loop stored here. It is the one negative entry in the array, for
    // the slider whose range reaches below zero.
    values[3] = -0.4f;
    auto* balance = new SxNegativeToOneLabelSlider ("balance", nullptr, "Balance", "Warm");
    place ("SxNegativeToOneLabelSlider", balance, x, y, W, 44);
    balance->setFloatTarget (&values[3]);
    balance->update();

    auto* pair = new SxLabelTwoSliders ("pair", nullptr, "Width", "Height");
    place ("SxLabelTwoSliders", pair, x, y, W, 44);
    pair->setFloatTarget (&values[4]);
    pair->setSecondFloatTarget (&values[5]);
    pair->update();

    auto* sliderButton = new SxLabelSliderButton ("size", nullptr, "Size", "Reset");
    place ("SxLabelSliderButton", sliderButton, x, y, W, 23);

    auto* rgb = new SxRGBSlider ("filter", nullptr, "unused", false);
    place ("SxRGBSlider (full)", rgb, x, y, W, 44);
    // place() sizes the panel and leaves the row alone; here the row is given its bounds
    // explicitly, filling the panel. The compact form below gets the same treatment.
    rgb->setBounds (0, 0, W, 44);
    rgb->setRedFloatTarget (&values[6]);
    rgb->setGreenFloatTarget (&values[7]);
    rgb->setBlueFloatTarget (&values[8]);
    rgb->update();

    auto* rgbCompact = new SxRGBSlider ("filter", nullptr, "unused", true);
    place ("SxRGBSlider (compact)", rgbCompact, x, y, W, 34);
    rgbCompact->setBounds (0, 0, W, 34);

    auto* hue = new SxHueSelectionSlider ("hue", nullptr, "Hue");
    place ("SxHueSelectionSlider", hue, x, y, W, 67);
    hue->setFloatTarget (&values[9]);
    hue->update();

    //==========================================================================
    // Column 3: slider rows with colour choices and image lists.
    x = 675;
    y = 10;
    auto* bw = new SxBlackAndWhiteButtonSlider ("paperTone", nullptr, "Paper Tone");
    place ("SxBlackAndWhiteButtonSlider", bw, x, y, W, 44);
    auto* chipDual = new SxColorChipDualSelectionSlider ("mix", nullptr, "Mix", "Amount", &chipA, false);
    place ("SxColorChipDualSelectionSlider", chipDual, x, y, W, 44);
    chipDual->update();
    auto* twoChips = new SxTwoColorChipSelectionSlider ("tint", nullptr, "Tint", &chipA, &chipB, false);
    place ("SxTwoColorChipSelectionSlider", twoChips, x, y, W, 44);
    twoChips->update();

    place ("SxColorChipImageListSlider",
           new SxColorChipImageListSlider ("pattern", nullptr, "Pattern", &chipB, items, "Patterns", false), x, y, W,
           60);
    place ("SxLabelDualImageListSlider",
           new SxLabelDualImageListSlider ("texture", nullptr, "Texture", items, "Textures", items, "Masks", false), x,
           y, W, 60);
    auto* multi = new SxLabelMultiSelectionImageListSlider ("shapes", nullptr, "Shapes", items, "Shapes", false, false,
                                                            {}, true, true);
    place ("SxLabelMultiSelectionImageListSlider", multi, x, y, W, 60);
    // The index counts from 0, so this marks the tile numbered 3. It runs after place(), when the
    // list inside the row is there to be selected from.
    multi->imageList->selectIndex (2);
    place ("SxLabelImageListSliderWithColorPickerInImageList",
           new SxLabelImageListSliderWithColorPickerInImageList ("stamp", nullptr, "Stamp", "Stamp Colour", &chipA,
                                                                 items, "Stamps", false, false, {}),
           x, y, W, 60);
    place ("SxLabelImageListTwoSliders",
           new SxLabelImageListTwoSliders ("grain", nullptr, "Grain", "Scale", items, "Grains", false), x, y, W, 60);

    //==========================================================================
    // Column 4: the small widgets.
    x = 1005;
    y = 10;
    // Unlike place(), this sets the widget's own bounds directly on the sheet, with no panel
    // around it. It captures by reference, so it reads the column's current x and moves the same y
    // on.
    const auto small = [&] (const juce::String& name, juce::Component* c, int w, int h)
    {
        caption (name, x, y);
        sheet->addAndMakeVisible (c);
        c->setBounds (x, y + 15, w, h);
        y += h + 25;
    };

    auto* pad = new SxOffsetControl ("pad");
    small ("SxOffsetControl (free)", pad, 100, 100);
    pad->setAngleTarget (&angle);
    pad->setDistanceTarget (&distance);
    pad->update();

    auto* rim = new SxOffsetControl ("rim");
    // Set before the control is laid out and given values. This one takes fixed numbers instead of
    // addresses, so it does not follow the shared angle and distance.
    rim->rimOnly = true;
    small ("SxOffsetControl (rim only)", rim, 70, 70);
    rim->setFromValues (1.2f, 1.0f);

    auto* badge = new SxNotificationCircleComponent();
    badge->setColour (SxPixel (255, 48, 48, 48));
    small ("SxNotificationCircleComponent", badge, 36, 36);

    auto* bar = new ScColorVerticalBar();
    bar->setColour (SxPixel (255, 79, 195, 212));
    small ("ScColorVerticalBar (1 px line)", bar, 10, 40);

    auto* dots = new SxCircleTabsComponent (5);
    small ("SxCircleTabsComponent", dots, 200, 20);
    // The order counts: the component has its size by now, the dots are built to fit it, and a tab
    // can be selected once there are dots.
    dots->buildDots();
    dots->selectTab (2);

    auto* original = new SxOriginalButton ("originalButton");
    const auto eye = SxWidgetImages::get ("icon-original");
    const auto eyeDown = SxWidgetImages::get ("icon-original-down");
    original->setImages (false, true, true, eye, 1.0f, {}, eye, 1.0f, {}, eyeDown, 1.0f, {});
    small ("SxOriginalButton", original, 40, 40);

    small ("SxRightArrowThreeImageButton", new SxRightArrowThreeImageButton ("next", "Next Step"), 150, 27);

    auto* tiled = new SxTiledButtons (true);
    for (auto* t : { "Torn", "Cut", "Deckle" })
        tiled->addTile (SxWidgetImages::get ("butn_tool"), SxWidgetImages::get ("butn_tool"),
                        SxWidgetImages::get ("butn_tool-down"), t);
    small ("SxTiledButtons (centred)", tiled, 250, 30);
    // Repeated after small() has set the bounds, since centring the tiles depends on the final
    // width of 250.
    tiled->layoutTiles();

    caption ("SxColorButton x3, transparency, alpha chips x2", x, y);
    y += 15;
    // Each widget is paired with its x offset in the row. At 23 wide and 30 apart the chips have 7
    // pixels between them, with a wider gap around the transparency button. The cast to uint8
    // chooses JUCE's whole-number form of withAlpha; a bare 0 would fit the float form equally
    // well and not compile.
    const std::pair<juce::Component*, int> swatches[] = {
        { new SxColorButton ("c1", juce::Colour (230, 80, 60), juce::Colours::white, true), 0 },
        { new SxColorButton ("c2", juce::Colour (80, 190, 90), juce::Colours::black, true), 30 },
        { new SxColorButton ("c3", juce::Colour (60, 150, 230), juce::Colours::transparentBlack, true), 60 },
        { new SxTransparencyColorButton ("none"), 100 },
        { new SxTransparentColorPicker ("clear", juce::Colour (60, 150, 230).withAlpha ((juce::uint8) 0),
                                        juce::Colours::white, false, false),
          140 },
        { new SxTransparentColorPicker ("half", juce::Colour (250, 200, 80).withAlpha (0.5f), juce::Colours::white,
                                        false, false),
          170 },
    };
    for (const auto& s : swatches)
    {
        sheet->addAndMakeVisible (s.first);
        s.first->setBounds (x + s.second, y, 23, 23);
    }
    y += 45;

    auto* number = new EditableNumber ("42", nullptr);
    small ("EditableNumber", number, 50, 20);

    auto* container = new SxUIComponent ("updateContainer");
    small ("SxUIComponent (holds a badge, draws nothing)", container, 40, 30);
    auto* inner = new SxNotificationCircleComponent();
    inner->setColour (SxPixel (255, 48, 48, 48));
    container->addAndMakeVisible (inner);
    inner->setBounds (0, 0, 30, 30);
    container->update();

    //==========================================================================
    // The surfaces: the image lists' open panels, the strip, the slide-in
    // panel and the text dialog, moved into the sheet once they rest.
    auto* colourList = new SxColorPickerImageList ("unused", "Pattern Colour", &patternColour, false, false, {});
    sheet->addAndMakeVisible (colourList);
    colourList->setBounds (-100, -100, 50, 50);
    items.applyTo (*colourList);
    colourList->columnCount = 3;
    colourList->hasOpener = true;
    colourList->title = "Patterns";
    // Builds the panel from the settings above, so the items, column count, opener flag and title
    // all come first.
    colourList->refreshPanel();
    colourList->clickOpener();

    auto* strip = new SxHorizontalMobileImageList ("strip");
    sheet->addAndMakeVisible (strip);
    strip->setBounds (-100, -100, 50, 50);
    items.applyTo (*strip);
    strip->hasOpener = true;
    strip->showItemNumbers = true;
    strip->showSelectionFrame = true;
    strip->title = "Stamps";
    // The strip is built here but not opened yet; that waits until the other surfaces have
    // finished moving.
    strip->refreshPanel();

    auto* slideIn = new SxSlideInComponent ("slideIn", nullptr);
    auto* slideContent = new SxLabelTwoSliders ("inside", nullptr, "Inside", "Content");
    // The content is sized before it is handed to the slide-in panel, which has its own animation
    // still to run.
    slideContent->setBounds (0, 10, 250, 44);
    slideIn->show ("Slide-In Panel", slideContent, "Done");

    auto* dialog = new SxTextEditSimpleDialog ("editText", nullptr, "Two lines\nof bubble text", juce::Font (15.0f), true);

    // 80 steps of 10 ms give 800 ms on the manual clock. The clock moves first, so the animators
    // and timers of a step see the new time; the short message loop then delivers what they
    // posted. Real time alone would not move these animations.
    for (int i = 0; i < 80; ++i)
    {
        clock.advance (10);
        colourList->getAnimator().tick();
        slideIn->getAnimator().tick();
        dialog->getAnimator().tick();
        SxClockMultiTimer::fireDueTimers();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    // Ends the modal state of the opened surfaces before they are taken from their places and
    // given to the sheet.
    exitModalComponents();

    // The longest column leaves its cursor at y = 733. The strip's caption follows at 755, its
    // panel from 770 to 890, and this band begins at 930, so nothing overlaps.
    const int bandY = 930;
    auto* panel = colourList->getPanelContainer();
    caption ("SxColorPickerImageList (open panel)", 15, bandY - 15);
    sheet->addAndMakeVisible (panel);
    // A JUCE positioner works out a component's bounds again when its surroundings change.
    // Dropping it makes the fixed bounds on the next line stay.
    panel->setPositioner (nullptr);
    panel->setBounds (15, bandY, 306, 290);

    caption ("SxSlideInComponent (open)", 340, bandY - 15);
    slideIn->setPositioner (nullptr);
    sheet->addAndMakeVisible (slideIn);
    slideIn->setBounds (340, bandY, 256, 290);

    caption ("SxTextEditSimpleDialog", 615, bandY - 15);
    dialog->setPositioner (nullptr);
    sheet->addAndMakeVisible (dialog);
    // Moved without resizing, so the dialog appears at the size it chose for itself.
    dialog->setTopLeftPosition (615, bandY);

    caption ("SxHorizontalMobileImageList (strip)", 15, bandY - 175);
    // Opening the strip puts its panel on the main component as a modal one. The modal state is
    // ended at once, and after that the panel can move to the sheet.
    strip->buttonClicked (strip->getOpener());
    exitModalComponents();
    auto* stripPanel = strip->getPanelContainer();
    stripPanel->setPositioner (nullptr);
    sheet->addAndMakeVisible (stripPanel);
    stripPanel->setBounds (15, bandY - 160, 640, 120);

    // Lets queued messages, such as pending layout and repaint work, run before the picture is
    // taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Paints the component tree into an image at scale 1, giving 1360 by 1240 pixels. The clip to
    // the host's bounds leaves out the two lists parked at negative positions.
    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (image.isValid());

    // EXPECT lets the test go on after a failure, so the path is still printed and the tear-down
    // still runs.
    EXPECT_GT (writeTestPicture (image, "extras-widget-sheet.png"), 10000);
    std::cerr << "extras widget sheet: " << testPictureOutputFile ("extras-widget-sheet.png").getFullPathName() << " (pictures from "
              << (pictures.folder.isDirectory() ? pictures.folder.getFullPathName() : juce::String ("stand-ins")) << ")"
              << std::endl;

    // Tear down while the pictures still exist: the panels the lists lent to
    // the sheet go back to their lists.
    sheet->removeChildComponent (panel);
    sheet->removeChildComponent (stripPanel);
    // A JUCE component leaves its parent when deleted, so the sheet no longer knows the two lists
    // when it is deleted itself. Their panels were detached first, so the sheet has no hold on
    // them either.
    delete colourList;
    delete strip;
    // Deletes the sheet along with the effect column and the canvas; the host's pointers to those
    // two are stale from here on.
    host.deleteAllChildren();
    host.removeFromDesktop();
    // Must come before lookAndFeel goes out of scope, or JUCE would keep a pointer to a destroyed
    // object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
