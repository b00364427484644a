// A sheet with one widget of each kind, drawn with the program's own
// interface pictures and the DejaVu fonts, saved as a PNG for a person to
// look at: $LUMETRA_TEST_OUTPUT/widget-sheet.png, or widget-sheet.png in the
// build folder. The test checks only that the sheet was drawn and written.

#include "core/images/SxImageRgbaBytes.h"
#include "tests/gui/GuiWidgetTestSupport.h"
#include "tests/support/ProgramPictures.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxCheckbox.h"
#include "widgets/SxColorChipSelectionSlider.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxComboBox.h"
#include "widgets/SxCustomImageComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxMainLookAndFeel.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxNamingDialog.h"
#include "widgets/SxPanelComponent.h"
#include "widgets/SxPreferenceComponent.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxTabs.h"

#include <map>

using namespace lumetra::test;

namespace
{
// A tool drawn as its 24 x 24 icon.
class IconTool : public SxTool
{
public:
    // The icon is fetched once, here, so the lookup for widget pictures has to be in place before
    // a tool is made; the test sets it up first with ProgramPictures.
    IconTool (const juce::String& name, const juce::String& icon) : SxTool (name), picture (SxWidgetImages::get (icon)) {}
    void paint (juce::Graphics& g) override
    {
        g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
    }
    juce::Image picture;
};

// The top component and the tool host in one: the test fills the array, and the global tools are
// handed out from there. The order counts, as the first entry is also handed out as the pan tool.
struct ToolHost : TestHost,
                  SxToolHost
{
    juce::Array<SxTool*> tools;
    juce::Array<SxTool*> getGlobalTools() override { return tools; }
    SxTool* getPanTool() override { return tools.getFirst(); }
    void setActiveTool (SxTool*) override {}
};

struct NoLayers : SxTabLayerManager
{
    // An empty selection, in agreement with the null from getSelectedLayer.
    juce::Array<SxTabLayer*> getSelectedLayers() override { return {}; }
    SxTabLayer* getSelectedLayer() override { return nullptr; }
};

// Paints through a function.
class Painted : public juce::Component
{
public:
    // The function runs at each paint, so whatever it captures has to live as long as the
    // component; the drawings below capture nothing or a widget on the same sheet.
    explicit Painted (std::function<void (juce::Graphics&, juce::Component&)> f) : draw (std::move (f)) {}
    void paint (juce::Graphics& g) override { draw (g, *this); }
    std::function<void (juce::Graphics&, juce::Component&)> draw;
};

// Item pictures for the pickers: coloured tiles with a number.
struct Tiles : PngPictures
{
    // Picture i, counted from zero, has the hue i / count and shows the number i + 1. With nine
    // tiles, i = 4 gives the hue 4/9 and a "5"; the last hue is 8/9, short of 1, which would be
    // the red of the first tile again.
    explicit Tiles (int count)
        : PngPictures (count, [count] (int i)
                       {
                           juce::Image image (juce::Image::RGB, 120, 120, true);
                           juce::Graphics g (image);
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
};
} // namespace

// The widgets go onto one sheet at fixed positions, then the dialogs are moved into a band under
// them and the whole host is taken as one snapshot. Captions with class names stand above the
// samples, so a new sample needs a free place and a caption of its own.
TEST (WidgetSheet, DrawsOneWidgetOfEachKindIntoAPicture)
{
    ProgramPictures pictures ([] (const juce::String& name) { return standInPicture (name); });
    CountingLookAndFeel lookAndFeel;
    // The default is a pointer to a local, so the last line of the test sets it back before the
    // object goes.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    ManualClock clock;
    ToolHost host;
    host.setBounds (0, 0, 1480, 1240);
    // In JUCE a component counts as showing only when its top parent has a window peer, so the
    // host goes on the desktop although the picture is taken from the component.
    host.addToDesktop (0);
    host.setVisible (true);

    auto* sheet = new SxComponent ("sheet");
    host.addAndMakeVisible (sheet);
    sheet->setBounds (host.getLocalBounds());

    // Added first, so that it lies behind the widgets, as children are painted in the order they
    // were added.
    Painted* background = new Painted ([] (juce::Graphics& g, juce::Component&) { g.fillAll (juce::Colour (48, 48, 48)); });
    sheet->addAndMakeVisible (background);
    background->setBounds (sheet->getLocalBounds());

    const auto caption = [sheet] (const juce::String& text, int x, int y)
    {
        auto* label = new juce::Label ({}, text);
        label->setFont (juce::Font (11.0f, juce::Font::italic));
        label->setColour (juce::Label::textColourId, juce::Colour (150, 200, 210));
        // Without the label's own border the text begins exactly at x, in line with the widget
        // below.
        label->setBorderSize ({});
        sheet->addAndMakeVisible (label);
        label->setBounds (x, y, 300, 14);
    };

    // A column of rows: each row in its own 300 px panel (rows size to their parent).
    const auto rowPanel = [sheet] (int x, int y, int w, int h)
    {
        auto* panel = new SxComponent ("rowPanel");
        sheet->addAndMakeVisible (panel);
        panel->setBounds (x, y, w, h);
        return panel;
    };

    //==========================================================================
    // Column 1: the rows of the layer panels.
    int y = 10;
    caption ("SxComboBox (typeface list)", 20, y);
    auto* combo = new SxComboBox ("fontComboBox", 250, true);
    sheet->addAndMakeVisible (combo);
    combo->setBounds (20, y + 16, 260, 24);
    combo->addItem ("DejaVu Sans", 1);
    combo->addItem ("DejaVu Serif", 2);
    combo->addItem ("DejaVu Sans Mono", 3);
    combo->setSelectedId (2, juce::dontSendNotification);

    y += 56;
    caption ("SegmentController", 20, y);
    auto* segments = new SegmentController (false);
    sheet->addAndMakeVisible (segments);
    segments->setBounds (20, y + 16, 300, 27);
    for (auto* t : { "Clear", "Masking", "Duct", "Cloth" })
        segments->addSegments (t, 1);
    segments->rebuild();
    segments->setSelectedIndex (1);

    y += 56;
    caption ("SxScrollingSegmentController", 20, y);
    auto* scrolling = new SxScrollingSegmentController (true);
    sheet->addAndMakeVisible (scrolling);
    scrolling->setBounds (20, y + 16, 300, 30);
    // Six segments of 70 make 420, more than the 300 of the strip, so there is something to
    // scroll.
    scrolling->segmentWidth = 70;
    for (auto* t : { "Custom", "Square", "4 x 3", "3 x 2", "16 x 9", "5 x 7" })
        scrolling->addSegment (t);
    scrolling->rebuild();
    // The bounds were set before the width and the segments, so the layout is run again by hand
    // now that both are known.
    scrolling->resized();

    y += 60;
    caption ("SxLabelSegmentController", 20, y);
    // The row gets the address of this value, as the sliders below get theirs through
    // setFloatTarget; update() is then called to bring the widget into line with it. The values
    // are locals of the test, so the widgets are deleted before it returns.
    int edgeStyle = 2;
    auto* labelSegments = new SxLabelSegmentController ("edgeStyle", "Edge Style", &edgeStyle, false, false);
    rowPanel (20, y + 16, 300, 50)->addAndMakeVisible (labelSegments);
    labelSegments->setBounds (0, 0, 300, 50);
    for (auto* t : { "Torn", "Cut", "Deckle" })
        labelSegments->addSegments (t, 1);
    labelSegments->rebuildSegments();
    labelSegments->update();

    y += 70;
    caption ("SxColorChipSelectionSlider", 20, y);
    SxPixel lightColour (255, 250, 200, 80);
    float lightStrength = 0.6f;
    auto* chipSlider = new SxColorChipSelectionSlider ("lightStrength", nullptr, "Light Strength", &lightColour, false,
                                                       false);
    rowPanel (20, y + 16, 300, 44)->addAndMakeVisible (chipSlider);
    chipSlider->setFloatTarget (&lightStrength);
    chipSlider->update();

    // Nine pictures shared by the lists that take bytes. They are handed pointers into this object
    // and the count 9, so the count has to match and the object has to stay until the widgets are
    // gone.
    Tiles tiles (9);

    y += 64;
    caption ("SxLabelImageListSlider", 20, y);
    float paperStrength = 0.35f;
    auto* listSlider = new SxLabelImageListSlider ("paperStrength", nullptr, "Paper", "NoGroup", "Papers", false, false,
                                                   {}, false, true, false);
    rowPanel (20, y + 16, 300, 60)->addAndMakeVisible (listSlider);
    listSlider->setFloatTarget (&paperStrength);
    // Pictures handed in as bytes instead of a pack group.
    listSlider->getImageList()->packGroup = {};
    listSlider->getImageList()->setEmbeddedImages (tiles.data.data(), tiles.sizes.data(), 9);
    // The panel is dropped and made again because the list was built for a pack group before it
    // got these pictures; the selection follows once the new panel is there.
    listSlider->getImageList()->destroyPanel();
    listSlider->getImageList()->refreshPanel();
    listSlider->getImageList()->selectIndex (4);
    listSlider->update();

    y += 80;
    caption ("SxLabelImageList", 20, y);
    auto* labelList = new SxLabelImageList ("shapeList", "Shape", "NoGroup", "Shapes", 0, 0, {}, true, false);
    rowPanel (20, y + 16, 300, 60)->addAndMakeVisible (labelList);

    y += 80;
    caption ("SxCustomImageComponent (thumbnail of a 400 x 100 picture)", 20, y);
    auto* custom = new SxCustomImageComponent ("customImage", "Custom Image");
    rowPanel (20, y + 16, 300, 60)->addAndMakeVisible (custom);
    {
        // A gradient from left to right makes it visible which part of the wide picture the
        // thumbnail shows: orange is the left edge and purple the right one, at x = 400.
        juce::Image wide (juce::Image::RGB, 400, 100, true);
        juce::Graphics g (wide);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::purple, 400, 0, false));
        g.fillAll();
        SxImageRgbaBytes picture (wide);
        custom->setImage (&picture);
    }

    y += 80;
    caption ("SxCustomImageComponent (placeholder)", 20, y);
    rowPanel (20, y + 16, 300, 60)->addAndMakeVisible (new SxCustomImageComponent ("customImage2", "Background"));

    y += 80;
    caption ("SxLabelSlider", 20, y);
    float opacity = 0.8f;
    auto* labelSlider = new SxLabelSlider ("opacity", nullptr, "Opacity", false);
    rowPanel (20, y + 16, 300, 44)->addAndMakeVisible (labelSlider);
    labelSlider->setFloatTarget (&opacity);
    labelSlider->update();

    //==========================================================================
    // Column 2: tabs, tool strip, pickers.
    const int x2 = 350;
    caption ("SxTabSegmentController + SxMainTabController (3 pages)", x2, 10);
    auto* tabBar = new SxTabSegmentController();
    sheet->addAndMakeVisible (tabBar);
    tabBar->setBounds (x2, 26, 300, 36);
    auto* tabs = new SxMainTabController();
    sheet->addAndMakeVisible (tabs);
    tabs->setBounds (x2, 62, 300, 110);
    // The bar and the page controller are two components that refer to each other, so both
    // pointers are set before pages come in. The bar's lower edge, 26 + 36 = 62, is the
    // controller's top, so they touch.
    tabs->tabBar = tabBar;
    tabBar->owner = tabs;

    juce::OwnedArray<SxMainTabComponent> pages;
    float pageValues[3] = { 0.25f, 0.5f, 0.75f };
    const char* pageIcons[3][2] = { { "icon_tab_home", "icon_tab_home_down" },
                                    { "icon_tab_texture", "icon_tab_texture_down" },
                                    { "icon_tab_color", "icon_tab_color_active" } };
    for (int i = 0; i < 3; ++i)
    {
        auto* page = new SxMainTabComponent (true, true);
        pages.add (page);
        if (i > 0)
            page->setHomeButton (SxWidgetImages::get (pageIcons[i][0]), SxWidgetImages::get (pageIcons[i][1]),
                                 SxWidgetImages::get (pageIcons[i][1]));
        page->setName (juce::StringArray ("Paper", "Texture", "Colour")[i]);
        auto* slider = new SxLabelSlider ("pageSlider" + juce::String (i), nullptr,
                                          juce::String ("Page ") + juce::String (i + 1) + " strength", false);
        // Each page points to its own value, a quarter, a half and three quarters, so the slider
        // position and the label both tell which page is on view.
        slider->setFloatTarget (&pageValues[i]);
        page->addItem (slider, false);
        slider->update();
        tabs->addPage (page);
    }
    tabs->layoutTabBar();
    tabs->selectPage (1, false);
    for (auto* page : pages)
        page->layoutItems();

    caption ("SxToolTabController (global tools, divider, options)", x2, 180);
    IconTool pan ("pan", "tool_move"), zoom ("zoomIn", "tool_zoom-in"), light ("light", "tool_light");
    host.tools.addArray ({ &pan, &zoom, &light });
    NoLayers noLayers;
    auto* strip = new SxToolTabController (&noLayers);
    sheet->addAndMakeVisible (strip);
    strip->setBounds (x2, 196, 300, 30);
    {
        auto* options = new juce::Label ({}, "(pan tool options)");
        options->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
        options->setFont (juce::Font (12.0f));
        options->setBounds (0, 3, 150, 20);
        // The options go into the pan tool's own component before rebuildTools, so the strip is
        // built from a complete tool. The label takes y 3 to 23 and so fits in the height of 24
        // set below.
        dynamic_cast<SxComponent*> (pan.getToolUIComponent())->addAndMakeVisible (options);
        pan.getToolUIComponent()->setSize (150, 24);
    }
    strip->rebuildTools (true, true);

    caption ("GenericImageList (inset frame, 3 columns, item numbers, frame)", x2, 236);
    auto* inset = new GenericImageList (false, false, {}, true);
    // The three lists in this column are set up alike: pictures first, then the fields, then the
    // bounds, and refreshPanel last, so the panel is made from the final settings. Nine tiles in
    // three columns give three rows.
    inset->setEmbeddedImages (tiles.data.data(), tiles.sizes.data(), 9);
    inset->columnCount = 3;
    inset->showItemNumbers = true;
    inset->showSelectionFrame = true;
    inset->title = "Papers";
    inset->selectedIndex = 4;
    sheet->addAndMakeVisible (inset);
    inset->setBounds (x2, 252, 256, 400);
    inset->refreshPanel();

    caption ("GenericImageList (opener)", x2, 662);
    auto* opener = new GenericImageList (false, false, {}, false);
    opener->setEmbeddedImages (tiles.data.data(), tiles.sizes.data(), 9);
    opener->hasOpener = true;
    opener->columnCount = 3;
    opener->selectedIndex = 6;
    sheet->addAndMakeVisible (opener);
    opener->setBounds (x2, 680, 50, 50);
    opener->refreshPanel();

    caption ("GenericImageList (plain strip)", x2, 740);
    auto* plain = new GenericImageList (false, false, {}, false);
    plain->setEmbeddedImages (tiles.data.data(), tiles.sizes.data(), 9);
    plain->columnCount = 5;
    sheet->addAndMakeVisible (plain);
    plain->setBounds (x2, 756, 300, 130);
    plain->refreshPanel();

    //==========================================================================
    // Column 3: buttons, frames, cards, look-and-feels.
    const int x3 = 690;
    caption ("SxImageButton / SxMainMenuButton / SxCheckbox", x3, 10);
    auto* imageButton = new SxImageButton ("info");
    const auto info = SxWidgetImages::get ("butn_b-info");
    imageButton->setImages (false, true, true, info, 1.0f, {}, info, 1.0f, {}, SxWidgetImages::get ("butn_b-info_down"),
                            1.0f, {});
    sheet->addAndMakeVisible (imageButton);
    imageButton->setBounds (x3, 28, 40, 40);
    auto* menuButton = new SxMainMenuButton ("saveButton", SxWidgetImages::get ("tool_save"), "Save");
    sheet->addAndMakeVisible (menuButton);
    menuButton->setBounds (x3 + 50, 28, 51, 30);
    auto* checkbox = new SxCheckbox ("autoClose", "Check to Auto-Close", nullptr);
    sheet->addAndMakeVisible (checkbox);
    checkbox->setBounds (x3 + 115, 34, 170, 16);
    checkbox->setChecked (true);

    caption ("SxThreeImageButton / SxRoundRectangleButton / SxColorPicker", x3, 78);
    auto* three = new SxThreeImageButton ("applyButton", "Apply", true);
    sheet->addAndMakeVisible (three);
    three->setBounds (x3, 96, 100, 27);
    auto* round = new SxRoundRectangleButton ("okButton", "OK", "Confirm", 6.0f, SxPixel (255, 200, 200, 200),
                                              SxPixel (255, 255, 255, 255), SxPixel (255, 70, 70, 70),
                                              SxPixel (255, 100, 100, 100));
    sheet->addAndMakeVisible (round);
    round->setBounds (x3 + 110, 96, 80, 27);
    auto* chip = new SxColorPicker ("chip", juce::Colour (80, 160, 220), juce::Colours::white, false, false);
    sheet->addAndMakeVisible (chip);
    chip->setBounds (x3 + 200, 98, 44, 23);

    caption ("HorizontalTileComponent / WhiteTurquoise borders / ColorComponent / SxRoundedComponent", x3, 132);
    auto* tile = new HorizontalTileComponent (SxWidgetImages::get ("ui_rpanel-top-left"),
                                              SxWidgetImages::get ("ui_rpanel-top-center"),
                                              SxWidgetImages::get ("ui_rpanel-top-right"));
    sheet->addAndMakeVisible (tile);
    tile->setBounds (x3, 150, 200, 27);
    auto* thin = new WhiteTurquoiseBorderComponent();
    sheet->addAndMakeVisible (thin);
    thin->setBounds (x3 + 210, 150, 40, 40);
    auto* thick = new WhiteTurquoiseThickBorderComponent();
    sheet->addAndMakeVisible (thick);
    thick->setBounds (x3 + 260, 150, 40, 40);
    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (32, 32, 32);
    sheet->addAndMakeVisible (fill);
    fill->setBounds (x3 + 310, 150, 40, 40);
    auto* rounded = new SxRoundedComponent ("rounded", 4.5f, true, false, true, true);
    sheet->addAndMakeVisible (rounded);
    rounded->setBounds (x3 + 360, 150, 200, 90);

    caption ("SxActivityContainer", x3, 200);
    auto* activity = new SxActivityContainer();
    sheet->addAndMakeVisible (activity);
    activity->setTopLeftPosition (x3, 216);
    activity->setTitle ("Rendering...");
    activity->setIndicatorStyle (1);

    caption ("SxPanelComponent", x3 + 250, 250);
    auto* panel = new SxPanelComponent (false, false);
    sheet->addAndMakeVisible (panel);
    panel->setBounds (x3 + 250, 266, 280, 130);
    panel->setTitle ("Panel Title");
    panel->buildFrame();

    caption ("SxCallOutBox (pointing at the square)", x3, 400);
    auto* target = new ColorComponent();
    target->colour = juce::Colour (78, 191, 208);
    sheet->addAndMakeVisible (target);
    target->setBounds (x3 + 100, 420, 20, 20);
    // Not added to the sheet but passed to the box by reference, so the test deletes it itself,
    // and only after the box has been dismissed. Its size is set before the box is made.
    auto* calloutContent = new juce::Label ({}, "Call-out content");
    calloutContent->setColour (juce::Label::textColourId, juce::Colours::white);
    calloutContent->setJustificationType (juce::Justification::centred);
    calloutContent->setSize (200, 60);
    // The target is a direct child of the sheet, so its bounds are already in the coordinates of
    // the parent given to the box.
    auto* box = new SxCallOutBox (*calloutContent, target->getBounds(), sheet, true);
    juce::ignoreUnused (box);

    // Look-and-feel drawings: the main tooltip, the main window's menu and
    // the combo box's open list.
    caption ("SxMainLookAndFeel tooltip / SxMainWindowLookAndFeel menu / SxComboBoxLookAndFeel list", x3, 560);
    // Tooltips and menus normally appear in windows of their own; calling the drawing methods
    // directly puts them into the same picture with no menu open. The list uses the look-and-feel
    // of the combo box from column 1, so that widget has to exist whenever this one paints.
    auto* lookDrawings = new Painted ([combo] (juce::Graphics& g, juce::Component&)
    {
        SxMainLookAndFeel main;
        const juce::String tip = "Drag to move the light; double-click to reset it.";
        const auto size = SxMainLookAndFeel::getTooltipSize (tip);
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (0, 0);
            g.reduceClipRegion (0, 0, size.x, size.y);
            main.drawTooltip (g, tip, size.x, size.y);
        }

        SxMainWindowLookAndFeel window;
        // The menu starts 10 below the tooltip, whose height is measured from its text. Its five
        // rows of 24 make a height of 120.
        const int menuX = 0, menuY = size.y + 10, w = 220, h = 24;
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (menuX, menuY);
            g.reduceClipRegion (0, 0, w, 5 * h);
            window.drawPopupMenuBackground (g, w, 5 * h);
            // The flags after the area are separator, active, highlighted, ticked and submenu. The
            // five rows show one case each: ticked, highlighted, separator, disabled and submenu.
            window.drawPopupMenuItem (g, { 0, 0, w, h }, false, true, false, true, false, "Open Photo...", "Ctrl+O",
                                      nullptr, nullptr);
            window.drawPopupMenuItem (g, { 0, h, w, h }, false, true, true, false, false, "Save Project", "Ctrl+S",
                                      nullptr, nullptr);
            window.drawPopupMenuItem (g, { 0, 2 * h, w, h }, true, true, false, false, false, {}, {}, nullptr,
                                      nullptr);
            window.drawPopupMenuItem (g, { 0, 3 * h, w, h }, false, false, false, false, false, "Apply (disabled)", {},
                                      nullptr, nullptr);
            window.drawPopupMenuItem (g, { 0, 4 * h, w, h }, false, true, false, false, true, "Recent", {}, nullptr,
                                      nullptr);
        }

        auto& comboLook = combo->getComboLookAndFeel();
        {
            juce::Graphics::ScopedSaveState s (g);
            // The menu beside it is 220 wide, so a start at 240 leaves a gap of 20. The height is
            // 12 for the scroll arrow and 4 x 24 for the rows, 108 in all; the last row runs from
            // 84 to 108.
            g.setOrigin (240, menuY);
            g.reduceClipRegion (0, 0, 220, 4 * h + 12);
            comboLook.drawPopupMenuBackground (g, 220, 4 * h + 12);
            comboLook.drawPopupMenuUpDownArrow (g, 220, 12, true);
            const char* names[] = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "No Such Typeface" };
            for (int i = 0; i < 4; ++i)
                comboLook.drawPopupMenuItem (g, { 0, 12 + i * h, 220, h }, false, true, i == 1, i == 1, false,
                                             names[i], {}, nullptr, nullptr);
        }
    });
    sheet->addAndMakeVisible (lookDrawings);
    lookDrawings->setBounds (x3, 576, 480, 200);

    // Main window menu bar.
    caption ("SxMainWindowLookAndFeel menu bar", x3, 790);
    auto* menuBar = new Painted ([] (juce::Graphics& g, juce::Component& c)
    {
        SxMainWindowLookAndFeel window;
        juce::MenuBarComponent bar;
        bar.setSize (c.getWidth(), 22);
        window.drawMenuBarBackground (g, c.getWidth(), 22, false, bar);
        int x = 0;
        int index = 0;
        for (auto* item : { "File", "Edit", "View", "Help" })
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (x, 0);
            // With 60 for each item, index 1 puts "Edit" at x 60 to 120, drawn as if the mouse
            // were over it.
            window.drawMenuBarItem (g, 60, 22, index, item, index == 1, false, true, bar);
            x += 60;
            ++index;
        }
    });
    sheet->addAndMakeVisible (menuBar);
    menuBar->setBounds (x3, 806, 480, 22);

    //==========================================================================
    // A band of the dialog-like surfaces. They slide in over the main
    // component as its overlay; once they rest they are moved into the band.
    auto* alert = new SxAlertComponent ("ExceededLayers", "Too Many Layers",
                                        "You have reached the largest number of layers a picture may hold.", nullptr);
    auto* naming = new SxNamingDialog ("savePreset", nullptr, "Name your preset:");
    auto* preferences = new SxPreferenceComponent();
    host.addAndMakeVisible (preferences);

    for (int i = 0; i < 60; ++i)
    {
        // Each round moves the manual clock by 10 ms, lets real messages run for 12 ms and then
        // fires the timers that are due. Sixty rounds give the surfaces 600 ms of clock time to
        // come to rest.
        clock.advance (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (12);
        SxClockMultiTimer::fireDueTimers();
    }

    // A width of zero would leave nothing to see in the band, so the component gets a size here.
    if (preferences->getWidth() == 0)
        preferences->setSize (380, 300);

    int bandX = 20;
    const char* surfaceNames[] = { "SxAlertComponent", "SxNamingDialog", "SxPreferenceComponent" };
    int surfaceIndex = 0;
    // The casts give the list one element type. The order has to match surfaceNames, which is read
    // with a separate index.
    for (juce::Component* surface : { (juce::Component*) alert, (juce::Component*) naming, (juce::Component*) preferences })
    {
        // The order matters: the host first lets go of the overlay, then the positioner is removed
        // so that it does not override the position set below, and then the sheet becomes the
        // parent, which also makes the surface visible again.
        host.hideOverlay (surface);
        sxSetPositioner (*surface, nullptr);
        sheet->addAndMakeVisible (surface);
        surface->setTopLeftPosition (bandX, 922);
        caption (surfaceNames[surfaceIndex++], bandX, 905);
        // Widths differ, so the next surface starts 15 after the right edge of this one: after a
        // surface 300 wide at 20 comes one at 335.
        bandX += surface->getWidth() + 15;
    }

    // The pop-over list, open under its anchor.
    caption ("SxPopoverComboBox (open)", 1090, 10);
    auto* popover = new SxPopoverComboBox ("fontPopover", 160, 200, true);
    sheet->addAndMakeVisible (popover);
    popover->setBounds (1090, 28, 160, 24);
    for (auto* entry : { "Torn Edge", "Straight Cut", "Deckle", "Scalloped" })
        popover->addEntry (entry);
    popover->showList (popover);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (image.isValid());

    // An EXPECT lets the test go on, so the path is still printed and the teardown still runs when
    // the number is too small.
    EXPECT_GT (writeTestPicture (image, "widget-sheet.png"), 10000);
    std::cerr << "widget sheet: " << testPictureOutputFile ("widget-sheet.png").getFullPathName() << " (pictures from "
              << (pictures.folder.isDirectory() ? pictures.folder.getFullPathName() : juce::String ("stand-ins"))
              << ")" << std::endl;

    // Tear down while the pictures and the pages still exist.
    box->dismiss();
    // Gives the dismissal time to finish before the content the box was given is deleted further
    // down.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    exitModalComponents();
    // The pages go out of the controller first, as the array above owns them and deletes them at
    // the end of the test.
    tabs->clearPages();
    // Deleted before the host's list of tools is emptied; a component leaves its parent when it is
    // deleted, so deleteAllChildren does not meet it again.
    delete strip;
    // The host was declared before the tools and so outlives them; an empty array keeps no
    // pointers to them.
    host.tools.clear();
    delete calloutContent;
    host.deleteAllChildren();
    host.removeFromDesktop();
    // Null brings back JUCE's own default before the local look-and-feel is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
