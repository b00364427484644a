#include "app/window/MainWindowBuilder.h"

#include "app/handoff/HostDetection.h"
#include "app/window/RightHandPanel.h"
#include "app/window/WebPages.h"
#include "app/window/WindowOverlays.h"
#include "canvas/GenericAppDocument.h"
#include "core/properties/SxPropertySet.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxNewsController.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTabs.h"
#include "widgets/SxWidgetImages.h"

namespace
{
juce::Image windowPicture (const juce::String& name) { return SxWidgetImages::get (name); }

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
// callbacks, which open their addresses as web pages.
struct MainWindowParts::Listeners : public juce::ComponentListener,
                                    public SxAdvertisementCallback,
                                    public SxNewsControllerCallback
{
    Listeners (RightHandPanel& p, WindowOverlays& o) : panel (p), overlays (o) {}

    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized && component.getComponentID() == "effectControlComponent")
            panel.layOut (false);
    }

    void openAdvertisementUrl (const juce::String& url) override { lumetra::app::openWebPage (url); }
    void openNewsUrl (const juce::String& url) override { lumetra::app::openWebPage (url); }
    void newsCountChanged (int itemCount, int unreadCount) override
    {
        overlays.newsCountChanged (itemCount, unreadCount);
    }

    RightHandPanel& panel;
    WindowOverlays& overlays;
};

MainWindowParts::MainWindowParts()
{
    isKeyDown = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
    selectionForStrip = std::make_unique<SelectionForStrip> (*this);
}

MainWindowParts::~MainWindowParts() = default;

//==============================================================================
GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
    juce::StretchableLayoutManager* layout, int itemIndex, juce::Component& w)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, false), window (w)
{
}

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    static const juce::Image gradient = windowPicture ("tab_breaker_bar_gradient");
    static const juce::Image dot = windowPicture ("tab_breaker_bar_dot");

    if (gradient.isValid())
        g.drawImage (gradient, getLocalBounds().toFloat());
    if (dot.isValid())
        g.drawImage (dot, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f));
}

void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    window.resized();
}

//==============================================================================
MainWindowBuilder::MainWindowBuilder (MainWindowParts& p, juce::Component& w, juce::Button::Listener& l,
                                      MainWindowBuilderOwner& o, RightHandPanel& r, WindowOverlays& v)
    : parts (p), window (w), listener (l), owner (o), panel (r), overlays (v)
{
}

//==============================================================================
void MainWindowBuilder::build()
{
    if (parts.built)
        return;

    parts.listeners = std::make_unique<MainWindowParts::Listeners> (panel, overlays);
    auto* settings = owner.getSettings();
    const int hostKind = owner.getHostKind();
    auto* canvas = owner.getCanvas();

    // 1-3. Size, fresh project, tooltips.
    window.setSize (1024, 768);
    if (settings != nullptr)
    {
        settings->setValue ("freshProject", true);
        settings->saveIfNeeded();
    }
    if (settings == nullptr || readStoredBool (*settings, "showToolTips", true))
        overlays.showTooltips();
    else
        overlays.hideTooltips();

    // 4-5. The top bar and its shadow.
    parts.topBar = makeColourComponent (opaque (65, 65, 65), "topBar");
    window.addAndMakeVisible (parts.topBar);
    sxSetBounds (*parts.topBar, "0, 0, left+parent.width, top+33");

    parts.topBarShadow = new SxImageComponent (juce::String());
    parts.topBarShadow->setComponentID ("topBarShadow");
    parts.topBarShadow->setImage (windowPicture ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    window.addAndMakeVisible (parts.topBarShadow);
    sxSetBounds (*parts.topBarShadow, "0, " + juce::String (parts.topBar->getHeight()) + ", topBar.width, top+8");
    parts.topBarShadow->toBehind (parts.topBar);
    parts.topBarShadow->setEnabled (false);

    // 6. The get-photo button: standalone only.
    auto getPhoto = std::make_unique<SxMainMenuButton> ("getPhotoButton", windowPicture ("tool_get-photo"),
                                                        "Click to get your photo!");
    parts.getPhotoButton = getPhoto.get();
    if (hostKind == hostStandalone)
    {
        window.addAndMakeVisible (getPhoto.release());
        sxSetBounds (*parts.getPhotoButton, "16, 1, left + 50, top + 30");
        parts.getPhotoButton->addListener (&listener);
        parts.getPhotoButton->setTooltip ("Load a photo from your hard drive. ");
    }
    else
    {
        parts.unaddedControls.push_back (std::move (getPhoto));
    }

    // 7. Save or apply, by host kind.
    if (hostKind == hostPhotoshop || hostKind == hostPaintShop || hostKind == hostAffinityPhoto
        || hostKind == hostLightroom)
    {
        auto* apply = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", juce::String(), 1.0f,
                                                  opaque (79, 195, 212), opaque (129, 129, 129),
                                                  opaque (39, 39, 39), opaque (49, 49, 49));
        window.addAndMakeVisible (apply);
        sxSetBounds (*apply, "15, 5, left + 130, top + 24");
        apply->addListener (&listener);
        apply->setTooltip (hostKind == hostLightroom ? "Apply your image back to Lightroom."
                                                     : "Apply your image back to Host.");
        parts.savePhotoButton = apply;
    }
    else
    {
        auto* save = new SxMainMenuButton ("savePhotoButton", windowPicture ("tool_save"), "Click to save your photo!");
        save->setComponentID ("savePhotoButton");
        window.addAndMakeVisible (save);
        sxSetBounds (*save, "82, 1, left + 50, top + 30");
        save->addListener (&listener);
        save->setTooltip ("Save your image to your hard drive.");
        parts.savePhotoButton = save;
    }

    // 8. The crop button: made, added only with a crop button in the
    // standalone program.
    {
        auto crop = std::make_unique<SxMainMenuButton> ("cropButton", windowPicture ("tool_crop"),
                                                        "Click to Crop your Image!");
        parts.cropButton = crop.get();
        if (owner.hasCropButton() && hostKind == hostStandalone)
        {
            window.addAndMakeVisible (crop.release());
            parts.cropButton->addListener (&listener);
        }
        else
        {
            parts.unaddedControls.push_back (std::move (crop));
        }
    }

    // 9-12. Undo, zoom in, zoom out, redo.
    auto addTopButton = [this] (SxMainMenuButton* button, const juce::String& bounds, juce::Button::Listener* listener,
                                const juce::String& tooltip)
    {
        window.addAndMakeVisible (button);
        sxSetBounds (*button, bounds);
        button->addListener (listener);
        button->setTooltip (tooltip);
        return button;
    };

    parts.undoButton = addTopButton (new SxMainMenuButton ("undoButton", windowPicture ("tool_undo"),
                                                           "Click to undo your last change!"),
                                     "(parent.width - 256 - 130)/2 - 146 + 165 + 20, 1, left + 50, top + 30", &listener,
                                     "Undo the last edit");
    parts.zoomInButton = addTopButton (new SxMainMenuButton ("zoomInButton", windowPicture ("tool_zoom-in"), "Click to zoom in!"),
                                       "(parent.width - 256 - 130)/2 - 104 + 165 + 40, 1, left + 50, top + 30", canvas,
                                       "Zoom in to examine small details.");
    parts.zoomOutButton = addTopButton (new SxMainMenuButton ("zoomOutButton", windowPicture ("tool_zoom-out"),
                                                              "Click to zoom out!"),
                                        "(parent.width - 256 - 130)/2 - 20 + 165 + 80, 1, left + 50, top + 30", canvas,
                                        "Zoom Out to view a larger proportion of your image.");
    parts.redoButton = addTopButton (new SxMainMenuButton ("redoButton", windowPicture ("tool_redo"),
                                                           "Click to redo your last change!"),
                                     "(parent.width - 256 - 130)/2 + 22 + 165 + 100, 1, left + 50, top + 30", &listener,
                                     "Redo the last edit that was undone.");

    // 13. The show-original button.
    {
        auto original = std::make_unique<SxMainMenuButton> ("originalButton", windowPicture ("tool_original"),
                                                            "Click to go to the website!");
        parts.originalButton = original.get();
        parts.originalButton->notifyOnPress = true;
        if (owner.hasOriginalButton())
        {
            addTopButton (original.release(),
                          "(parent.width - 256 - 130)/2 + 64 + 165 + 120, 1, left + 50, top + 30", &listener,
                          "Hold down to view the original image for a quick comparison.");
        }
        else
        {
            parts.originalButton->setTooltip ("Hold down to view the original image for a quick comparison.");
            parts.unaddedControls.push_back (std::move (original));
        }
    }

    // 14-17. Info, products, news, randomize.
    parts.infoButton = addTopButton (new SxMainMenuButton ("infoButton", windowPicture ("tool_info"), "Click to go to the website!"),
                                     "parent.width - 180, 1, left + 50, top + 30", &listener,
                                     "Opens the Info Page for this product. Internet connection required to view Info Page using web browser.");
    parts.productsButton = addTopButton (new SxMainMenuButton ("productsButton", windowPicture ("tool_products"),
                                                               "Click to go to the website!"),
                                         "parent.width - 126, 1, left + 50, top + 30", &listener, "Takes you to our website.");
    parts.newsButton = new SxNotifyButton ("newsButton", windowPicture ("tool_news"), "News from Quorlan");
    addTopButton (parts.newsButton, "parent.width - 234, 1, left + 50, top + 30", &listener, "Shows the Latest News.");
    parts.newsButton->setVisible (false);
    parts.randomizeButton = addTopButton (new SxMainMenuButton ("randomizeButton", windowPicture ("tool_randomize"),
                                                                "Click to go to the website!"),
                                          "parent.width - 68, 1, left + 50, top + 30", &listener,
                                          "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings.");
    if (owner.isLayersMode())
        parts.randomizeButton->setVisible (false);

    // 18. The centred layout of the middle buttons with the tool strip.
    if (owner.hasToolStrip())
    {
        const int n = 140;
        // Buttons this product never adds keep no bounds text: it would
        // name a parent they do not have.
        if (parts.cropButton->getParentComponent() != nullptr)
            sxSetBounds (*parts.cropButton, centredBounds ("(parent.width / 2 - 25) - 320 + ", n));
        sxSetBounds (*parts.zoomInButton, centredBounds ("(parent.width / 2 - 25) - 260 + ", n));
        sxSetBounds (*parts.undoButton, centredBounds ("(parent.width / 2 - 25) - 200 + ", n));
        sxSetBounds (*parts.redoButton, centredBounds ("(parent.width / 2 - 25) - 140 + ", n));
        sxSetBounds (*parts.zoomOutButton, centredBounds ("(parent.width / 2 - 25) - 80 + ", n));
        if (parts.originalButton->getParentComponent() != nullptr)
            sxSetBounds (*parts.originalButton, centredBounds ("(parent.width / 2 - 25) - 20 + ", n));
    }

    // 19. The preset browser, below the visible area until it slides in.
    parts.presetBrowser = owner.createPresetBrowser();
    window.addAndMakeVisible (parts.presetBrowser);
    sxSetBounds (*parts.presetBrowser, "0, parent.height, left + parent.width, top + 140");
    parts.presetBrowser->setComponentID ("presetControlComponent");

    // 20. The right-hand panel, just beyond the right edge.
    parts.effectControlPanel = makeColourComponent (opaque (52, 52, 52), "effectControlComponent");
    window.addAndMakeVisible (parts.effectControlPanel);
    sxSetBounds (*parts.effectControlPanel, "parent.width, topBar.height, left + 256, presetControlComponent.top");
    {
        auto* title = makeColourComponent (opaque (77, 77, 77), {});
        parts.effectControlPanel->addAndMakeVisible (title);
        sxSetBounds (*title, "0,0,parent.width, 30");
    }

    // 21. Layers mode: layers panel, adjust panel, splitter.
    if (owner.isLayersMode())
    {
        parts.effectControlPanel->addComponentListener (parts.listeners.get());

        parts.layersPanel = owner.createLayersPanel();
        parts.layersPanel->setComponentID ("layerContainer");
        parts.effectControlPanel->addAndMakeVisible (parts.layersPanel);
        sxSetBounds (*parts.layersPanel, "0, 0, parent.width, parent.height/2 - 4");

        parts.adjustPanel = new SxComponent (juce::String());
        parts.adjustPanel->setComponentID ("effectControlComponent");
        parts.effectControlPanel->addAndMakeVisible (parts.adjustPanel);
        sxSetBounds (*parts.adjustPanel, "0, parent.height/2 + 4, left + parent.width, parent.height");

        auto* adjustTitle = makeColourComponent (opaque (77, 77, 77), "effectTabSegmentTitleBar");
        parts.adjustPanel->addAndMakeVisible (adjustTitle);
        sxSetBounds (*adjustTitle, "0,0,parent.width,30");

        parts.tabSegmentController = new SxTabSegmentController();
        parts.adjustPanel->addAndMakeVisible (parts.tabSegmentController);
        sxSetBounds (*parts.tabSegmentController, "62, 0, left + parent.width - 62, 30");

        parts.adjustTitleLabel = new SxLabel (juce::String(), juce::String());
        parts.adjustTitleLabel->setFont (juce::Font (14.0f, juce::Font::plain));
        parts.adjustTitleLabel->setJustificationType (juce::Justification::centredLeft);
        parts.adjustTitleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
        parts.adjustPanel->addAndMakeVisible (parts.adjustTitleLabel);
        sxSetBounds (*parts.adjustTitleLabel, "2,3, 300, top + 23");
        parts.adjustTitleLabel->setText ("ADJUST", juce::dontSendNotification);

        parts.randomizeEffectButton = new SxImageButton ("randomizeEffectButton");
        parts.randomizeEffectButton->setImages (false, true, true, windowPicture ("tool_random-style_light"), 1.0f, {},
                                                windowPicture ("tool_random-style-hover_light"), 1.0f, {},
                                                windowPicture ("tool_random-style-hover"), 1.0f, {});
        parts.adjustPanel->addAndMakeVisible (parts.randomizeEffectButton);
        sxSetBounds (*parts.randomizeEffectButton, "parent.width - 50, -7, left + 44, top + 44");
        parts.randomizeEffectButton->setTooltip (
            "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        parts.randomizeEffectButton->addListener (&listener);
        parts.randomizeEffectButton->setAlwaysOnTop (true);
        if (owner.getCurrentCategorySize() == 1)
            parts.randomizeEffectButton->setVisible (false);

        parts.mainTabController = new SxMainTabController();
        parts.adjustPanel->addAndMakeVisible (parts.mainTabController);
        sxSetBounds (*parts.mainTabController, "0, 35, left + parent.width, parent.height");
        parts.mainTabController->tabBar = parts.tabSegmentController;
        parts.tabSegmentController->owner = parts.mainTabController;

        parts.splitterBar = new GenericAppComponentStretchableLayoutResizerBar (&parts.splitterLayout, 1, window);
        parts.effectControlPanel->addAndMakeVisible (parts.splitterBar);
        sxSetBounds (*parts.splitterBar, "0, parent.height / 2 -4, parent.width, top + 8");

        panel.restoreProportions();
    }

    // 22-23. The hide and show arrows.
    auto makeArrow = [this] (const juce::String& name, const juce::String& pictureName, float alpha,
                             const juce::String& bounds, const juce::String& tooltip)
    {
        auto* arrow = new SxImageButton (name);
        const auto image = windowPicture (pictureName);
        arrow->setImages (true, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
        window.addAndMakeVisible (arrow);
        arrow->setAlpha (alpha);
        arrow->addListener (&listener);
        sxSetBounds (*arrow, bounds);
        arrow->setTooltip (tooltip);
        return arrow;
    };
    parts.arrowRightButton = makeArrow ("arrowRightButton", "ui_arrow-right", 0.0f,
                                        "parent.width - 256 - 33, 33, left + 41, top + 30", "Click to hide the Adjust Tab.");
    parts.leftArrowButton = makeArrow ("leftArrowButton", "ui_arrow-left", 1.0f, "parent.width - 35, 33, left + 41, top + 30",
                                       "Click to show the Adjust Tab.");
    parts.leftArrowButton->setEnabled (true);
    // The panel starts hidden: its hide arrow takes no clicks until it shows.
    parts.arrowRightButton->setInterceptsMouseClicks (false, false);

    // 24. The preset browser in front.
    parts.presetBrowser->toFront (false);

    // 25-27. The sub-tool bar, its content and the tool strip.
    const juce::String topBarHeight (parts.topBar->getHeight());
    parts.subToolBar = makeColourComponent (opaque (77, 77, 77), "subToolBarComp");
    window.addAndMakeVisible (parts.subToolBar);
    parts.subToolBar->toBehind (parts.topBar);
    parts.subToolContent = new SxComponent ("subToolInsideControlComponent");
    window.addAndMakeVisible (parts.subToolContent);
    parts.subToolContent->toBehind (parts.topBar);
    if (owner.hasToolStrip())
    {
        sxSetBounds (*parts.subToolBar, "0, " + topBarHeight + ", effectControlComponent.left, top+30");
        parts.subToolBar->setVisible (true);
        sxSetBounds (*parts.subToolContent, "50, " + topBarHeight + ", left + effectControlComponent.left - left, top+30");
        parts.subToolContent->setVisible (true);

        parts.toolStrip = new SxToolTabController (parts.selectionForStrip.get());
        parts.subToolContent->addAndMakeVisible (parts.toolStrip);
        sxSetBounds (*parts.toolStrip, "4, 0, left + parent.width, top + parent.height");
    }

    // 28. The canvas between the bars and the panels.
    if (canvas != nullptr)
        sxSetBounds (*canvas, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, "
                              "top + presetControlComponent.top - top + 1");
    parts.topBarShadow->toFront (false);

    // 29. The notification panel and the news controller.
    parts.notificationPanel = new SxAdvertisementClass();
    parts.notificationPanel->callback = parts.listeners.get();
    window.addAndMakeVisible (parts.notificationPanel);
    sxSetBounds (*parts.notificationPanel, "0, 0, 0, 0");
    parts.newsController = new SxNewsController();
    parts.newsController->callback = parts.listeners.get();
    window.addAndMakeVisible (parts.newsController);
    sxSetBounds (*parts.newsController, "0, 0, 0, 0");
    overlays.startNewsCheck();

    // 30. The pan tool: a global tool, shown by the tool strip.
    parts.panTool = owner.createPanTool();
    parts.panTool->setName ("panTool");
    parts.globalTools.add (parts.panTool.get());
    if (! owner.hasToolStrip())
    {
        window.addAndMakeVisible (parts.panTool.get());
        sxSetBounds (*parts.panTool, "(parent.width - 256 - 130)/2 - 62 + 165 + 60, 1, left + 50, top + 30");
    }
    parts.panTool->addListener (&listener);
    parts.panTool->setTooltip ("Use this to move the image within the app.");
    owner.setActiveTool (parts.panTool.get());

    parts.built = true;

    // 31. No picture yet: the controls wait for the first one.
    owner.disableControls();
    window.setWantsKeyboardFocus (true);
    if (window.isShowing())
    {
        window.grabKeyboardFocus();
        if (canvas != nullptr)
            canvas->grabKeyboardFocus();
    }
    owner.startTimer (timerFocusCanvas, 600);
}

void MainWindowBuilder::showLayerControlsPages (LayerControls* controls)
{
    parts.shownLayerControls = controls;
    if (parts.mainTabController == nullptr)
        return;

    parts.mainTabController->clearPages();
    parts.mainTabController->pageOwnerLayer = controls;
    if (controls != nullptr)
    {
        for (auto* page : controls->getTabPages())
            parts.mainTabController->addPage (page);
        parts.mainTabController->layoutTabBar();
        const int stored = controls->getActiveTabIndex();
        parts.mainTabController->selectPage (stored >= 0 ? stored : 0, false);
    }

    if (parts.toolStrip != nullptr)
    {
        parts.toolStrip->rebuildTools (true, true);
        parts.toolStrip->setEnabled (parts.controlsEnabled);
    }
}
