// The main window's user interface: every child of the main component, built
// once right after initialise, and the tooltips the buttons end with.

#include "app/program/LumetraAppComponent.h"

#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolCallbacks.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "panels/layerlist/LayerController.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
juce::Image picture (const juce::String& name) { return SxWidgetImages::get (name); }

SxPixel opaque (int r, int g, int b) { return SxPixel (255, (uint8_t) r, (uint8_t) g, (uint8_t) b); }

SxColorComponent* makeColourComponent (SxPixel colour, const juce::String& id)
{
    auto* c = new SxColorComponent();
    c->setColour (colour);
    c->setOpaque (true);
    if (id.isNotEmpty())
        c->setComponentID (id);
    return c;
}

// A stand-in for a panel that another part of the program provides: it shows
// its name so that the window can be laid out and tried before the panel
// exists.
class PlaceholderPanel : public SxComponent,
                         public juce::Button::Listener
{
public:
    PlaceholderPanel (const juce::String& name, const juce::String& id, const juce::String& caption)
        : SxComponent (name), caption (caption)
    {
        setComponentID (id);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (60, 60, 60));
        g.setColour (juce::Colour (250, 250, 250).withAlpha (0.5f));
        g.setFont (14.0f);
        g.drawText (caption, getLocalBounds().reduced (6), juce::Justification::centred, true);
    }

    void buttonClicked (juce::Button*) override {}

private:
    juce::String caption;
};

// The preset browser's stand-in also slides like the browser: up into view
// and down out of it, by the names of the browser's own buttons.
class PlaceholderPresetBrowser : public PlaceholderPanel
{
public:
    PlaceholderPresetBrowser() : PlaceholderPanel ("PresetManager", "presetControlComponent", "Presets") {}

    void buttonClicked (juce::Button* button) override
    {
        if (button == nullptr)
            return;
        const int h = getHeight();
        if (button->getName() == "upArrowButton")
            setBounds ("0, parent.height - " + juce::String (h) + ", left + parent.width, top + " + juce::String (h));
        else if (button->getName() == "presetArrowDownButton")
            setBounds ("0, parent.height, left + parent.width, top + " + juce::String (h));
    }
};

// The framework's relative rectangle for the bounds text of a button of the
// centred top-bar layout.
juce::String centredBounds (const juce::String& prefix, int n)
{
    return prefix + juce::String (n) + ", 1, left + 50, top + 30";
}
} // namespace

//==============================================================================
// The selected layer's controls as the tool strip sees the selection.
struct MainWindowParts::SelectionForStrip : public SxTabLayerManager
{
    explicit SelectionForStrip (MainWindowParts& p) : parts (p) {}

    juce::Array<SxTabLayer*> getSelectedLayers() override
    {
        juce::Array<SxTabLayer*> list;
        if (parts.shownLayerControls != nullptr)
            list.add (parts.shownLayerControls);
        return list;
    }

    SxTabLayer* getSelectedLayer() override { return parts.shownLayerControls; }

    MainWindowParts& parts;
};

//==============================================================================
// The listeners: the right-hand panel's resizes, and the online panels'
// callbacks, which open their addresses through the main component.
struct MainWindowParts::Listeners : public juce::ComponentListener,
                                    public SxAdvertisementCallback,
                                    public SxNewsControllerCallback
{
    explicit Listeners (GenericAppComponent& o) : owner (o) {}

    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized && component.getComponentID() == "effectControlComponent")
            owner.layOutRightHandPanel (false);
    }

    void openAdvertisementUrl (const juce::String& url) override { owner.openAdvertisementUrl (url); }
    void openNewsUrl (const juce::String& url) override { owner.openAdvertisementUrl (url); }
    void newsCountChanged (int itemCount, int unreadCount) override
    {
        owner.newsCountChanged (itemCount, unreadCount);
    }

    GenericAppComponent& owner;
};

MainWindowParts::MainWindowParts()
{
    isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
    selectionForStrip = std::make_unique<SelectionForStrip> (*this);
}

MainWindowParts::~MainWindowParts() = default;

//==============================================================================
GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
    juce::StretchableLayoutManager* layout, int itemIndex, GenericAppComponent& o)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, false), owner (o)
{
}

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    static const juce::Image gradient = picture ("tab_breaker_bar_gradient");
    static const juce::Image dot = picture ("tab_breaker_bar_dot");

    if (gradient.isValid())
        g.drawImage (gradient, getLocalBounds().toFloat());
    if (dot.isValid())
        g.drawImage (dot, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f));
}

void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    owner.resized();
}

//==============================================================================
juce::Component* GenericAppComponent::createLayersPanel()
{
    return new PlaceholderPanel ("LayerController", "layerContainer", "Layers");
}

juce::Component* GenericAppComponent::createPresetBrowser()
{
    return new PlaceholderPresetBrowser();
}

std::unique_ptr<SxTool> GenericAppComponent::createPanTool()
{
    return std::make_unique<SxTool> ("panTool", picture ("tool_move"), picture ("tool_move_active"),
                                     picture ("tool_move_active"));
}

// LumetraAppComponent::createMainPlacementTool: app/window/ToolWiring.cpp.

//==============================================================================
void GenericAppComponent::buildUserInterface()
{
    if (ui.built)
        return;

    ui.listeners = std::make_unique<MainWindowParts::Listeners> (*this);

    // 1-3. Size, fresh project, tooltips.
    setSize (1024, 768);
    if (settings != nullptr)
    {
        settings->setValue ("freshProject", true);
        settings->saveIfNeeded();
    }
    if (settings == nullptr || settings->getBoolValue ("showToolTips", true))
        showTooltips();
    else
        hideTooltips();

    // 4-5. The top bar and its shadow.
    ui.topBar = makeColourComponent (opaque (65, 65, 65), "topBar");
    addAndMakeVisible (ui.topBar);
    sxSetBounds (*ui.topBar, "0, 0, left+parent.width, top+33");

    ui.topBarShadow = new SxImageComponent (juce::String());
    ui.topBarShadow->setComponentID ("topBarShadow");
    ui.topBarShadow->setImage (picture ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (ui.topBarShadow);
    sxSetBounds (*ui.topBarShadow, "0, " + juce::String (ui.topBar->getHeight()) + ", topBar.width, top+8");
    ui.topBarShadow->toBehind (ui.topBar);
    ui.topBarShadow->setEnabled (false);

    // 6. The get-photo button: standalone only.
    auto getPhoto = std::make_unique<SxMainMenuButton> ("getPhotoButton", picture ("tool_get-photo"),
                                                        "Click to get your photo!");
    ui.getPhotoButton = getPhoto.get();
    if (hostKind == hostStandalone)
    {
        addAndMakeVisible (getPhoto.release());
        sxSetBounds (*ui.getPhotoButton, "16, 1, left + 50, top + 30");
        ui.getPhotoButton->addListener (this);
        ui.getPhotoButton->setTooltip ("Load a photo from your hard drive. ");
    }
    else
    {
        ui.unaddedControls.push_back (std::move (getPhoto));
    }

    // 7. Save or apply, by host kind.
    if (hostKind == hostPhotoshop || hostKind == hostPaintShop || hostKind == hostAffinityPhoto
        || hostKind == hostLightroom)
    {
        auto* apply = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", juce::String(), 1.0f,
                                                  opaque (79, 195, 212), opaque (129, 129, 129),
                                                  opaque (39, 39, 39), opaque (49, 49, 49));
        addAndMakeVisible (apply);
        sxSetBounds (*apply, "15, 5, left + 130, top + 24");
        apply->addListener (this);
        apply->setTooltip (hostKind == hostLightroom ? "Apply your image back to Lightroom."
                                                     : "Apply your image back to Host.");
        ui.savePhotoButton = apply;
    }
    else
    {
        auto* save = new SxMainMenuButton ("savePhotoButton", picture ("tool_save"), "Click to save your photo!");
        save->setComponentID ("savePhotoButton");
        addAndMakeVisible (save);
        sxSetBounds (*save, "82, 1, left + 50, top + 30");
        save->addListener (this);
        save->setTooltip ("Save your image to your hard drive.");
        ui.savePhotoButton = save;
    }

    // 8. The crop button: made, added only with a crop button in the
    // standalone program.
    {
        auto crop = std::make_unique<SxMainMenuButton> ("cropButton", picture ("tool_crop"),
                                                        "Click to Crop your Image!");
        ui.cropButton = crop.get();
        if (hasCropButton() && hostKind == hostStandalone)
        {
            addAndMakeVisible (crop.release());
            ui.cropButton->addListener (this);
        }
        else
        {
            ui.unaddedControls.push_back (std::move (crop));
        }
    }

    // 9-12. Undo, zoom in, zoom out, redo.
    auto addTopButton = [this] (SxMainMenuButton* button, const juce::String& bounds, juce::Button::Listener* listener,
                                const juce::String& tooltip)
    {
        addAndMakeVisible (button);
        sxSetBounds (*button, bounds);
        button->addListener (listener);
        button->setTooltip (tooltip);
        return button;
    };

    ui.undoButton = addTopButton (new SxMainMenuButton ("undoButton", picture ("tool_undo"),
                                                        "Click to undo your last change!"),
                                  "(parent.width - 256 - 130)/2 - 146 + 165 + 20, 1, left + 50, top + 30", this,
                                  "Undo the last edit");
    ui.zoomInButton = addTopButton (new SxMainMenuButton ("zoomInButton", picture ("tool_zoom-in"), "Click to zoom in!"),
                                    "(parent.width - 256 - 130)/2 - 104 + 165 + 40, 1, left + 50, top + 30", canvas,
                                    "Zoom in to examine small details.");
    ui.zoomOutButton = addTopButton (new SxMainMenuButton ("zoomOutButton", picture ("tool_zoom-out"),
                                                           "Click to zoom out!"),
                                     "(parent.width - 256 - 130)/2 - 20 + 165 + 80, 1, left + 50, top + 30", canvas,
                                     "Zoom Out to view a larger proportion of your image.");
    ui.redoButton = addTopButton (new SxMainMenuButton ("redoButton", picture ("tool_redo"),
                                                        "Click to redo your last change!"),
                                  "(parent.width - 256 - 130)/2 + 22 + 165 + 100, 1, left + 50, top + 30", this,
                                  "Redo the last edit that was undone.");

    // 13. The show-original button.
    {
        auto original = std::make_unique<SxMainMenuButton> ("originalButton", picture ("tool_original"),
                                                            "Click to go to the website!");
        ui.originalButton = original.get();
        ui.originalButton->notifyOnPress = true;
        if (hasOriginalButton())
        {
            addTopButton (original.release(),
                          "(parent.width - 256 - 130)/2 + 64 + 165 + 120, 1, left + 50, top + 30", this,
                          "Hold down to view the original image for a quick comparison.");
        }
        else
        {
            ui.originalButton->setTooltip ("Hold down to view the original image for a quick comparison.");
            ui.unaddedControls.push_back (std::move (original));
        }
    }

    // 14-17. Info, products, news, randomize.
    ui.infoButton = addTopButton (new SxMainMenuButton ("infoButton", picture ("tool_info"), "Click to go to the website!"),
                                  "parent.width - 180, 1, left + 50, top + 30", this,
                                  "Opens the Info Page for this product. Internet connection required to view Info Page using web browser.");
    ui.productsButton = addTopButton (new SxMainMenuButton ("productsButton", picture ("tool_products"),
                                                            "Click to go to the website!"),
                                      "parent.width - 126, 1, left + 50, top + 30", this, "Takes you to our website.");
    ui.newsButton = new SxNotifyButton ("newsButton", picture ("tool_news"), "News from Quorlan");
    addTopButton (ui.newsButton, "parent.width - 234, 1, left + 50, top + 30", this, "Shows the Latest News.");
    ui.newsButton->setVisible (false);
    ui.randomizeButton = addTopButton (new SxMainMenuButton ("randomizeButton", picture ("tool_randomize"),
                                                             "Click to go to the website!"),
                                       "parent.width - 68, 1, left + 50, top + 30", this,
                                       "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings.");
    if (isLayersMode())
        ui.randomizeButton->setVisible (false);

    // 18. The centred layout of the middle buttons with the tool strip.
    if (hasToolStrip())
    {
        const int n = 140;
        // Buttons this product never adds keep no bounds text: it would
        // name a parent they do not have.
        if (ui.cropButton->getParentComponent() != nullptr)
            sxSetBounds (*ui.cropButton, centredBounds ("(parent.width / 2 - 25) - 320 + ", n));
        sxSetBounds (*ui.zoomInButton, centredBounds ("(parent.width / 2 - 25) - 260 + ", n));
        sxSetBounds (*ui.undoButton, centredBounds ("(parent.width / 2 - 25) - 200 + ", n));
        sxSetBounds (*ui.redoButton, centredBounds ("(parent.width / 2 - 25) - 140 + ", n));
        sxSetBounds (*ui.zoomOutButton, centredBounds ("(parent.width / 2 - 25) - 80 + ", n));
        if (ui.originalButton->getParentComponent() != nullptr)
            sxSetBounds (*ui.originalButton, centredBounds ("(parent.width / 2 - 25) - 20 + ", n));
    }

    // 19. The preset browser, below the visible area until it slides in.
    ui.presetBrowser = createPresetBrowser();
    addAndMakeVisible (ui.presetBrowser);
    sxSetBounds (*ui.presetBrowser, "0, parent.height, left + parent.width, top + 140");
    ui.presetBrowser->setComponentID ("presetControlComponent");

    // 20. The right-hand panel, just beyond the right edge.
    ui.effectControlPanel = makeColourComponent (opaque (52, 52, 52), "effectControlComponent");
    addAndMakeVisible (ui.effectControlPanel);
    sxSetBounds (*ui.effectControlPanel, "parent.width, topBar.height, left + 256, presetControlComponent.top");
    {
        auto* title = makeColourComponent (opaque (77, 77, 77), {});
        ui.effectControlPanel->addAndMakeVisible (title);
        sxSetBounds (*title, "0,0,parent.width, 30");
    }

    // 21. Layers mode: layers panel, adjust panel, splitter.
    if (isLayersMode())
    {
        ui.effectControlPanel->addComponentListener (ui.listeners.get());

        ui.layersPanel = createLayersPanel();
        ui.layersPanel->setComponentID ("layerContainer");
        ui.effectControlPanel->addAndMakeVisible (ui.layersPanel);
        sxSetBounds (*ui.layersPanel, "0, 0, parent.width, parent.height/2 - 4");

        ui.adjustPanel = new SxComponent (juce::String());
        ui.adjustPanel->setComponentID ("effectControlComponent");
        ui.effectControlPanel->addAndMakeVisible (ui.adjustPanel);
        sxSetBounds (*ui.adjustPanel, "0, parent.height/2 + 4, left + parent.width, parent.height");

        auto* adjustTitle = makeColourComponent (opaque (77, 77, 77), "effectTabSegmentTitleBar");
        ui.adjustPanel->addAndMakeVisible (adjustTitle);
        sxSetBounds (*adjustTitle, "0,0,parent.width,30");

        ui.tabSegmentController = new SxTabSegmentController();
        ui.adjustPanel->addAndMakeVisible (ui.tabSegmentController);
        sxSetBounds (*ui.tabSegmentController, "62, 0, left + parent.width - 62, 30");

        ui.adjustTitleLabel = new SxLabel (juce::String(), juce::String());
        ui.adjustTitleLabel->setFont (juce::Font (14.0f, juce::Font::plain));
        ui.adjustTitleLabel->setJustificationType (juce::Justification::centredLeft);
        ui.adjustTitleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
        ui.adjustPanel->addAndMakeVisible (ui.adjustTitleLabel);
        sxSetBounds (*ui.adjustTitleLabel, "2,3, 300, top + 23");
        ui.adjustTitleLabel->setText ("ADJUST", juce::dontSendNotification);

        ui.randomizeEffectButton = new SxImageButton ("randomizeEffectButton");
        ui.randomizeEffectButton->setImages (false, true, true, picture ("tool_random-style_light"), 1.0f, {},
                                             picture ("tool_random-style-hover_light"), 1.0f, {},
                                             picture ("tool_random-style-hover"), 1.0f, {});
        ui.adjustPanel->addAndMakeVisible (ui.randomizeEffectButton);
        sxSetBounds (*ui.randomizeEffectButton, "parent.width - 50, -7, left + 44, top + 44");
        ui.randomizeEffectButton->setTooltip (
            "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        ui.randomizeEffectButton->addListener (this);
        ui.randomizeEffectButton->setAlwaysOnTop (true);
        if (auto* category = getCurrentCategory(); category != nullptr && category->categoryPrototypes.size() == 1)
            ui.randomizeEffectButton->setVisible (false);

        ui.mainTabController = new SxMainTabController();
        ui.adjustPanel->addAndMakeVisible (ui.mainTabController);
        sxSetBounds (*ui.mainTabController, "0, 35, left + parent.width, parent.height");
        ui.mainTabController->tabBar = ui.tabSegmentController;
        ui.tabSegmentController->owner = ui.mainTabController;

        ui.splitterBar = new GenericAppComponentStretchableLayoutResizerBar (&ui.splitterLayout, 1, *this);
        ui.effectControlPanel->addAndMakeVisible (ui.splitterBar);
        sxSetBounds (*ui.splitterBar, "0, parent.height / 2 -4, parent.width, top + 8");

        const double layersSize = settings != nullptr ? settings->getDoubleValue ("layerSplitterBarSize", -0.25) : -0.25;
        const double adjustSize = settings != nullptr ? settings->getDoubleValue ("controlSplitterBarSize", -0.75) : -0.75;
        ui.splitterLayout.setItemLayout (0, -0.25, -0.8, layersSize);
        ui.splitterLayout.setItemLayout (1, 8, 8, 8);
        ui.splitterLayout.setItemLayout (2, -0.25, -0.8, adjustSize);
    }

    // 22-23. The hide and show arrows.
    auto makeArrow = [this] (const juce::String& name, const juce::String& pictureName, float alpha,
                             const juce::String& bounds, const juce::String& tooltip)
    {
        auto* arrow = new SxImageButton (name);
        const auto image = picture (pictureName);
        arrow->setImages (true, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        addAndMakeVisible (arrow);
        arrow->setAlpha (alpha);
        arrow->addListener (this);
        sxSetBounds (*arrow, bounds);
        arrow->setTooltip (tooltip);
        return arrow;
    };
    ui.arrowRightButton = makeArrow ("arrowRightButton", "ui_arrow-right", 0.0f,
                                     "parent.width - 256 - 33, 33, left + 41, top + 30", "Click to hide the Adjust Tab.");
    ui.leftArrowButton = makeArrow ("leftArrowButton", "ui_arrow-left", 1.0f, "parent.width - 35, 33, left + 41, top + 30",
                                    "Click to show the Adjust Tab.");
    ui.leftArrowButton->setEnabled (true);

    // 24. The preset browser in front.
    ui.presetBrowser->toFront (false);

    // 25-27. The sub-tool bar, its content and the tool strip.
    const juce::String topBarHeight (ui.topBar->getHeight());
    ui.subToolBar = makeColourComponent (opaque (77, 77, 77), "subToolBarComp");
    addAndMakeVisible (ui.subToolBar);
    ui.subToolBar->toBehind (ui.topBar);
    ui.subToolContent = new SxComponent ("subToolInsideControlComponent");
    addAndMakeVisible (ui.subToolContent);
    ui.subToolContent->toBehind (ui.topBar);
    if (hasToolStrip())
    {
        sxSetBounds (*ui.subToolBar, "0, " + topBarHeight + ", effectControlComponent.left, top+30");
        ui.subToolBar->setVisible (true);
        sxSetBounds (*ui.subToolContent, "50, " + topBarHeight + ", left + effectControlComponent.left - left, top+30");
        ui.subToolContent->setVisible (true);

        ui.toolStrip = new SxToolTabController (ui.selectionForStrip.get());
        ui.subToolContent->addAndMakeVisible (ui.toolStrip);
        sxSetBounds (*ui.toolStrip, "4, 0, left + parent.width, top + parent.height");
    }

    // 28. The canvas between the bars and the panels.
    if (canvas != nullptr)
        sxSetBounds (*canvas, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
                              "top + presetControlComponent.top - top + 1");
    ui.topBarShadow->toFront (false);

    // 29. The notification panel and the news controller.
    ui.notificationPanel = new SxAdvertisementClass();
    ui.notificationPanel->callback = ui.listeners.get();
    addAndMakeVisible (ui.notificationPanel);
    sxSetBounds (*ui.notificationPanel, "0, 0, 0, 0");
    ui.newsController = new SxNewsController();
    ui.newsController->callback = ui.listeners.get();
    addAndMakeVisible (ui.newsController);
    sxSetBounds (*ui.newsController, "0, 0, 0, 0");
    startNewsCheck();

    // 30. The pan tool: a global tool, shown by the tool strip.
    ui.panTool = createPanTool();
    ui.panTool->setName ("panTool");
    ui.globalTools.add (ui.panTool.get());
    if (! hasToolStrip())
    {
        addAndMakeVisible (ui.panTool.get());
        sxSetBounds (*ui.panTool, "(parent.width - 256 - 130)/2 - 62 + 165 + 60, 1, left + 50, top + 30");
    }
    ui.panTool->addListener (this);
    ui.panTool->setTooltip ("Use this to move the image within the app.");
    setActiveTool (ui.panTool.get());

    ui.built = true;

    // 31. No picture yet: the controls wait for the first one.
    disableControls();
    setWantsKeyboardFocus (true);
    if (isShowing())
    {
        grabKeyboardFocus();
        if (canvas != nullptr)
            canvas->grabKeyboardFocus();
    }
    startTimer (timerFocusCanvas, 600);
}

void LumetraAppComponent::buildUserInterface()
{
    if (ui.built)
        return;
    GenericAppComponentLayers::buildUserInterface();

    if (ui.adjustTitleLabel != nullptr)
        ui.adjustTitleLabel->setText ("ADJUST", juce::dontSendNotification);

    // The main placement tool, after the pan tool.
    ui.mainPlacementTool = createMainPlacementTool();
    auto& tool = *ui.mainPlacementTool;
    tool.setName ("placementTool");
    tool.canvas = canvas;
    tool.setTopLeftPosition (0, 0);
    tool.setSize (50, 27);
    tool.setTooltip ("Moves and transforms the selected object : keyboard ( T )");
    if (auto* options = tool.getToolUIComponent())
    {
        auto* reset = new SxImageButton ("resetToolButton");
        reset->setImages (false, true, true, picture ("icon_Mtab_reset"), 1.0f, {}, picture ("icon_Mtab_reset"), 1.0f, {},
                          picture ("icon_Mtab_reset_active"), 1.0f, {});
        reset->addListener (&tool);
        options->addAndMakeVisible (reset);
        sxSetBounds (*reset, "0, 3, left + 24, top + 24");
        reset->setTooltip ("Resets the selected object back to its original size and location");
    }
    ui.globalTools.add (&tool);

    // panels: the placement tool follows the layers panel's changes; the
    // rows show the stack
    if (auto* panel = getLayerController())
    {
        if (auto* listener = dynamic_cast<LayerChangedDelegate*> (&tool))
            panel->addLayerChangedDelegate (listener);
        panel->update();
    }

    if (ui.subToolContent != nullptr)
        buildDocumentSizeReadout (*ui.subToolContent);

    if (ui.toolStrip != nullptr)
    {
        ui.toolStrip->rebuildTools (true, true);
        ui.toolStrip->setEnabled (ui.controlsEnabled); // the rebuild dropped its cover
    }
}

void GenericAppComponentLayers::setUpWindowTooltips()
{
    struct Replacement
    {
        const char* name;
        const char* tooltip;
    };
    static const Replacement replacements[] = {
        { "getPhotoButton", "Load a photo or project from your hard drive" },
        { "savePhotoButton", "Save your image or project to your hard drive" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "panTool", "Move your image within the app (spacebar)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };

    juce::Array<juce::SettableTooltipClient*> clients;
    for (auto* c : { (juce::Component*) ui.getPhotoButton, (juce::Component*) ui.savePhotoButton,
                     (juce::Component*) ui.cropButton, (juce::Component*) ui.zoomInButton,
                     (juce::Component*) ui.panTool.get(), (juce::Component*) ui.zoomOutButton,
                     (juce::Component*) ui.redoButton, (juce::Component*) ui.originalButton,
                     (juce::Component*) ui.infoButton, (juce::Component*) ui.productsButton,
                     (juce::Component*) ui.leftArrowButton })
    {
        if (c == nullptr)
            continue;
        for (auto& r : replacements)
            if (c->getName() == r.name)
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (c))
                    client->setTooltip (r.tooltip);
    }
}

void GenericAppComponent::showLayerControlsPages (LayerControls* controls)
{
    ui.shownLayerControls = controls;
    if (ui.mainTabController == nullptr)
        return;

    ui.mainTabController->clearPages();
    ui.mainTabController->pageOwnerLayer = controls;
    if (controls != nullptr)
    {
        for (auto* page : controls->getTabPages())
            ui.mainTabController->addPage (page);
        ui.mainTabController->layoutTabBar();
        const int stored = controls->getActiveTabIndex();
        ui.mainTabController->selectPage (stored >= 0 ? stored : 0, false);
    }

    if (ui.toolStrip != nullptr)
    {
        ui.toolStrip->rebuildTools (true, true);
        ui.toolStrip->setEnabled (ui.controlsEnabled);
    }
}
