#pragma once

// The main window's parts as the main component keeps them: the top bar and
// its buttons, the right-hand panel (layers panel, splitter, adjust panel),
// the preset browser, the sub-tool bar with the tool strip, the global tools,
// the tooltip window and the state the controls share
// (enabled as a group, exclusive mode, the space-bar pan). The children are
// owned through the component tree; what is owned here says so.

#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxComponent.h"
#include "widgets/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class GenericAppComponent;
class LayerControls;
class SxAdvertisementClass;
class SxColorComponent;
class SxComponent;
class SxImageButton;
class SxImageComponent;
class SxLabel;
class SxMainMenuButton;
class SxMainTabController;
class SxNewsController;
class SxNotifyButton;
class SxPreferenceComponent;
class SxTabSegmentController;
class SxToolTabController;

// The main component's one-shot timers.
enum MainTimerId
{
    timerPanelClosed = 100,
    timerPanelOpened = 101,
    timerLoadPreset = 300,
    timerSaveProject = 303,
    timerPresetPanelRebuild = 500,
    timerSavePresetDialogAgain = 512,
    timerSaveLayersPresetDialogAgain = 513,
    timerHideFirstOverlay = 601,
    timerHideSecondOverlay = 701,
    timerInitialiseComplete = 1000,
    timerSaveOrApply = 1100,
    timerSaveProjectFromPopover = 1101,
    timerPresetPreviews = 3005,
    timerFitAfterOpen = 8200,
    timerLoadExchangeImage = 8300,
    timerFocusCanvas = 9000,
    timerFirstLayerRender = 0x5249504c // 'RIPL'
};

// The command ids of the main component.
enum MainCommandId
{
    commandGetPhoto = 0x2011,
    commandOpenProject = 0x5000,
    commandSavePreset = 0x2000,
    commandSaveOrApply = 0x2001,
    commandSaveProject = 0x5001,
    commandNewProject = 0x5002,
    commandPreferences = 0x2010,
    commandUndo = 0x2002,
    commandRedo = 0x2003,
    commandCut = 0x2004,
    commandCopy = 0x2005,
    commandPaste = 0x2006,
    commandPasteAndMatchStyle = 0x2007,
    commandDelete = 0x2008,
    commandSelectAll = 0x2009,
    commandZoomIn = 0x3001,
    commandZoomOut = 0x3002,
    commandFitInWindow = 0x3003,
    commandActualSize = 0x3004,
    commandHidePanels = 0x3005,
    commandAbout = 0x4008,
    commandInfo = 0x4001,
    commandProductTips = 0x4004,
    commandProducts = 0x4002,
    commandCheckForUpdates = 0x4005,
    commandRevealPresetFolder = 0x4006
};

// The splitter between the layers panel and the adjust panel: two pictures,
// and a move lays the right-hand panel out again.
class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int itemIndex,
                                                    juce::Component& window);

    void paint (juce::Graphics& g) override;
    void hasBeenMoved() override;

    // The window whose layout follows the splitter (borrowed).
    juce::Component& window;
};

struct MainWindowParts
{
    MainWindowParts();
    ~MainWindowParts();

    // Top bar.
    SxColorComponent* topBar = nullptr;
    SxImageComponent* topBarShadow = nullptr;
    SxMainMenuButton* getPhotoButton = nullptr;
    juce::Button* savePhotoButton = nullptr;
    SxMainMenuButton* zoomInButton = nullptr;
    SxMainMenuButton* zoomOutButton = nullptr;
    SxMainMenuButton* undoButton = nullptr;
    SxMainMenuButton* redoButton = nullptr;
    SxMainMenuButton* cropButton = nullptr;
    SxMainMenuButton* originalButton = nullptr;
    SxNotifyButton* newsButton = nullptr;
    SxMainMenuButton* infoButton = nullptr;
    SxMainMenuButton* productsButton = nullptr;
    SxMainMenuButton* randomizeButton = nullptr;

    // Panels.
    juce::Component* presetBrowser = nullptr;
    SxColorComponent* effectControlPanel = nullptr;
    juce::Component* layersPanel = nullptr;
    GenericAppComponentStretchableLayoutResizerBar* splitterBar = nullptr;
    juce::StretchableLayoutManager splitterLayout;
    SxComponent* adjustPanel = nullptr;
    SxTabSegmentController* tabSegmentController = nullptr;
    SxLabel* adjustTitleLabel = nullptr;
    SxImageButton* randomizeEffectButton = nullptr;
    SxMainTabController* mainTabController = nullptr;
    SxImageButton* arrowRightButton = nullptr;
    SxImageButton* leftArrowButton = nullptr;
    SxColorComponent* subToolBar = nullptr;
    SxComponent* subToolContent = nullptr;
    SxToolTabController* toolStrip = nullptr;
    SxAdvertisementClass* notificationPanel = nullptr;
    SxNewsController* newsController = nullptr;

    // Buttons that were made but never added (no crop or show-original
    // button in this product; no get-photo button in a host): owned here.
    std::vector<std::unique_ptr<juce::Component>> unaddedControls;

    // The global tools in strip order (owned here: the pan tool and the main
    // placement tool).
    std::unique_ptr<SxTool> panTool;
    std::unique_ptr<SxTool> mainPlacementTool;
    juce::Array<SxTool*> globalTools;

    // The selected layer's window side whose pages the adjust panel shows and
    // whose keys come first (borrowed; set by showLayerControlsPages).
    LayerControls* shownLayerControls = nullptr;

    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    bool built = false;
    bool controlsEnabled = false;
    bool exclusiveMode = false;
    juce::Component* exclusiveOwner = nullptr;
    bool showingOriginal = false;
    bool firstImageWasShown = false;

    // The space-bar pan: the tool to go back to.
    bool panningBySpace = false;
    SxTool* toolBeforePanning = nullptr;

    EaseComponentAnimatorLinkedBottomToTopComponent panelAnimator;
    EaseComponentAnimator preferencesAnimator;
    SxPreferenceComponent* preferencesPanel = nullptr;

    // Whether a key is held down now (the framework's query unless a test
    // installs its own).
    std::function<bool (int keyCode)> isKeyDown;

    // The listeners the main component keeps for the right-hand panel's
    // moves and for the online panels (defined with the interface).
    struct Listeners;
    std::unique_ptr<Listeners> listeners;
    // The selected layer's controls as the tool strip sees the selection.
    struct SelectionForStrip;
    std::unique_ptr<SelectionForStrip> selectionForStrip;
};
