#pragma once

// The program's one main component: the content of the main window and the
// controller of the whole document. It owns the document's pictures, the one
// layer stack, the canvas, the settings and the background threads; it
// detects the host that started the program, answers the layers and the
// stack, and runs its deferred work on one-shot timers.

#include "canvas/GenericAppDocument.h"
#include "core/geometry/SxGeometry.h"
#include "core/images/SxSmartPtr.h"
#include "core/files/SxPictureFiles.h"
#include "app/effects/EffectCatalogue.h"
#include "app/handoff/HandoffSession.h"
#include "app/window/MainWindowParts.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRenderParams.h"
#include "online/SxProShareController.h"            // share panel (app/share/)
#include "online/SxProShareSendToAppController.h"   // share panel (app/share/)
#include "widgets/SxAppHost.h"
#include "widgets/SxTool.h"

// ---- layer controls and document flows (app/flows/) ----
#include "app/documents/ProjectSession.h"
#include "app/flows/NewProjectWizardSeam.h"
#include "layers/undo/SxUndo.h"
#include "layers/undo/SxUndoImageCache.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxCallbacks.h"
#include "app/flows/FlowTimers.h"
// ---- end layer controls and document flows ----

// ---- panels: layers panel, document size, colour history ----
#include "panels/document/ColorHistoryAddon.h"
#include "panels/document/DocumentSizeAddon.h"
#include "panels/layerlist/LayerControllerDelegate.h"
class LayerController;
// ---- end panels ----
// ---- tools and preset browser wiring ----
#include "canvas/SxToolCallbacks.h"
#include "panels/presets/PresetBrowserHost.h"
// ---- end tools and preset browser wiring ----

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Layer;
class LayerManager;
class SxActivityContainer;
class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxPluginAlertComponent;
class RenderThread;
class PreviewRenderer;
class SxCallOutBox; // share panel (app/share/)
class ShareFlow;

// The host kinds.
enum HostKind
{
    hostStandalone = 0,
    hostPhotoshop = 2,
    hostLightroom = 4,
    hostPaintShop = 9,
    hostAffinityPhoto = 10
};

// ---- document flows ----
// Parks the full-size original as "origBeforeEdit.tmp" in the product's
// folder (a picture that holds nothing is not kept).
void parkFullSizeOriginal (const SxImageRgbaBytes& picture);
// ---- end document flows ----

// Which host a host text (the parent's executable path, or the command line)
// names; 0 when it names none of them.
int detectHostKind (const juce::String& hostText);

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

class GenericAppComponent : public juce::ImageComponent,
                            public LayerManagerCallback,
                            public LayerCallback,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public SxAppHost,
                            public SxToolHost,
                            public GenericAppDocumentHost,
                            public juce::FileDragAndDropTarget,
                            // main window: commands and menus (app/window/)
                            public juce::ApplicationCommandTarget,
                            public juce::MenuBarModel
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    static GenericAppComponent* getInstance();

    // This program's version 1.1.2 as 0x010102.
    static constexpr int currentVersionCode = 65794;

    //==============================================================================
    // Start-up and shutdown

    virtual void initialise();
    virtual void initialiseComplete();
    virtual void runRenderOnly();
    virtual bool quitRequested();
    virtual void prepareForShutdown();
    virtual void onApplicationEvent() {}
    virtual void onApplicationResumed() {}

    // Host kinds: 1 any external host, 7 the touch hosts, else that kind.
    bool isHost (int kind) const override;
    int getHostKind() const { return hostKind; }

    // The host detection of initialise: with the command line "photoshop "
    // the command line is the host text; otherwise the process-id line is
    // printed once and the parent's executable is the host text (the command
    // line when it cannot be read).
    void detectHost (const juce::String& commandLine);

    //==============================================================================
    // Hooks that select the product's behaviour

    virtual juce::String getProductName() const { return "GenericApp"; }
    virtual juce::String getDisplayName() const { return getProductName(); }
    virtual juce::String getCompanyName() const { return "Quorlan"; }
    virtual juce::String getBundleIdentifier() const { return "com.quorlan.GenericApp"; }
    virtual juce::String getShareHashtag() const { return {}; }
    virtual juce::String getProjectFileExtension() const { return "qhp"; }
    virtual bool isHostDetectionEnabled() const { return false; }
    virtual bool isLayersMode() const { return false; }
    virtual bool hasShareMenu() const { return false; }
    virtual bool hasProjectCommands() const { return hasShareMenu(); }
    virtual bool hasNewProjectCommand() const { return false; }
    virtual bool hasLayerStack() const { return isLayersMode(); }
    virtual bool hasCropButton() const { return true; }
    virtual bool hasOriginalButton() const { return true; }
    virtual bool hasToolStrip() const { return false; }
    virtual bool hasProductTips() const { return false; }
    virtual bool usesPresetCategories() const { return false; }
    virtual int getPresetRefreshVersion() const { return -1; }
    virtual int getUserDataWipeVersion() const { return -1; }
    virtual int getMaxLayerCount() const { return -1; }
    virtual bool shouldShowRenderOverlay() const { return true; }
    virtual bool showOverlayWhenReloading() const { return true; }
    virtual bool shouldRenderPresetPreviews() const { return false; }
    virtual bool allowsManualRedraw() const { return false; }
    virtual bool shouldLimitImageSize() const { return false; }
    virtual int getMaxImageSize() const { return 4096; }
    virtual SxFloatRect getMaxPlacedImageSize() const { return { 0.0f, 0.0f, 3199.0f, 3199.0f }; }
    virtual SxFloatRect getPreviewBounds() const { return { 0.0f, 0.0f, 1024.0f, 1024.0f }; }
    virtual bool isHighQualityPreview() const { return false; }
    virtual bool isDarkenedPreview() const { return false; }
    virtual bool restorePreviewAfterFullRender() const { return true; }
    virtual void registerLayerPrototypes() {}
    virtual void setUpPresetFolders (bool refresh) {}
    // ---- layer controls ----
    // The selected layer's window side (panel, tools, keys) while exactly one
    // layer is selected; the product builds them, none here.
    virtual LayerControls* getSelectedLayerControls() const { return nullptr; }
    // ---- end layer controls ----
    // The plug-in hand-off: the files' paths, the start-up check of the
    // request (the process ends with 174 when it is missing or damaged), and
    // the whole read that opens the host's picture as the document. A
    // replayed action applies its recorded settings at once.
    virtual void setUpExchangePaths();
    virtual void readExchangeHeader();
    virtual void loadExchangeImage();
    // The host's picture is the document's full-size picture: open it for
    // editing, or replay the recorded action and hand the result back.
    virtual void exchangeImageLoaded();
    virtual void openFiles (const juce::StringArray&) {}

    // Opening documents. A photo that cannot be read leaves the current
    // document as it was.
    virtual void openImage (const juce::File& file, bool fitCanvas);
    virtual void openProject (const juce::File& file) {}

    // The photo chooser, then openImage.
    void getPhoto();

    // Starts a document from the full-size picture: the preview, the photo layer,
    // the first effect.
    virtual void newProjectFromImage (bool markFresh);

    // Renders at full resolution and writes the picture: to the render
    // output of a render-only run, else where the save dialog says. A save
    // that fails is reported through the alert seam and leaves any previous
    // file as it was. Returns whether a picture was written.
    virtual bool saveOrApply();

    // Drops: pictures and projects by their names; nothing while a host owns
    // the picture.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Where messages for the user go (title, text). The default shows the
    // framework's message box without waiting; tests and unattended runs
    // install their own. Returns the previous one.
    using AlertHandler = std::function<void (const juce::String& title, const juce::String& message)>;
    static AlertHandler installAlertHandler (AlertHandler handler);
    static void showAlert (const juce::String& title, const juce::String& message);

    juce::File getCurrentImageFile() const { return currentImageFile; }
    float getResolutionX() const { return resolutionX; }
    float getResolutionY() const { return resolutionY; }
    // The full-size picture under the layers (the document holds it).
    SxImageRgbaBytes* getFullSizeOriginal() const { return document.getBaseImage().get(); }

    // Shows a picture on the canvas.
    virtual void showImage (SxImageRgbaBytes* picture);

    //==============================================================================
    // Layer prototypes in categories, and the effect of a new document

    // The categories are the effect catalogue's (app/effects/): one category
    // of layer prototypes (the registry keeps them alive).
    using EffectCategory = EffectCatalogue::Category;
    EffectCatalogue& getEffectCatalogue() { return effects; }

    // The record at the current category; null while there is none.
    EffectCategory* getCurrentCategory() { return effects.getCurrent(); }
    int getCurrentCategoryIndex() const { return effects.getCurrentIndex(); }
    const std::vector<EffectCategory>& getCategories() const { return effects.getCategories(); }

    // Appends an empty category and makes it current.
    void addCategory (const juce::String& name, const juce::Image& icon) { effects.addCategory (name, icon); }

    // Appends a prototype to the current category; the first call creates
    // the category named after the product.
    void addLayerPrototype (Layer* prototype) { effects.addPrototype (prototype); }

    juce::StringArray getCategoryNames() const { return effects.getNames(); }
    juce::Array<juce::Image> getCategoryIcons() const { return effects.getIcons(); }

    // Makes category `index` (limited to the list) current, remembers it as
    // "LastCategory" and selects effect `effectIndex` in it.
    void selectCategoryByIndex (int index, int effectIndex, bool flag);
    // The first category of exactly that name, else the first.
    void selectCategoryByName (const juce::String& name, int effectIndex, bool flag);

    // A new layer of the prototype's class with random settings, ready for
    // this document but not yet in the stack.
    virtual Layer* cloneLayerPrototype (Layer* prototype);

    // A new layer of the prototype's class: in the layers mode on top of the
    // stack, otherwise in place of the first layer above the photo, selected.
    // Either way it is marked for rendering and the stack from it on is
    // invalidated (flag: tell the listener). Null without a stack.
    virtual Layer* addLayerFromPrototype (Layer* prototype, bool flag);

    // Deletes every non-hidden file below the product's data folder, then
    // every non-hidden folder directly inside it. Links are not followed.
    virtual void wipeUserDataFolder();

    // Puts a clone of prototype [index] of the current category on top of
    // the stack and selects it; nothing without the photo layer.
    virtual void selectEffect (int index, bool flag);
    virtual void selectFirstEffect();

    //==============================================================================
    // Rendering

    void renderRequested (bool showOverlay, const SxFloatRect* region) override;
    void autoRenderRequested (bool showOverlay, const SxFloatRect* region) override;
    // The scale of effect sizes for the photo layer's current picture (its
    // larger side / 1024); 1 without a photo.
    float getPreviewScale();
    // A preview-quality request of the whole picture at the current scale.
    CompositeRequest previewRequest();
    void activateDefaultTool() override {}
    virtual void requestRender();
    // The preview renders are the preview renderer's (app/preview/): these
    // hand the work to it. The picture a finished render handed over is
    // shown (the whole stack composed first when it is not what the stack
    // would compose now); one rectangle is composed and shown at once.
    virtual void showRenderedPreview (SxRef<SxImageRgbaBytes> finished);
    void renderRect (const SxFloatRect& region, bool editingOverlay) override;
    virtual void previewRenderFinished() {}
    // A new full-size composite that the caller owns; null without a photo.
    // The document's FullResolutionRender composes it under the activity
    // window; the canvas keeps a copy of its picture meanwhile, and shows the
    // preview composed again afterwards.
    virtual SxRef<SxImageRgbaBytes> renderFullResolution();

    // Whether a threaded preview render is running.
    bool isRenderRunning() const;
    RenderThread* getRenderThread() const;
    PreviewRenderer& getPreviewRenderer() const { return *previewRenderer; }

    // Run by the render thread's completion message on the message thread.
    void renderThreadFinished();

    // Every edit of the layers on the message thread comes here first (the
    // canvas before it hands the current tool an event, the layers' controls
    // before they change their layer, the stack before it adds, removes or
    // reorders layers): a preview render still reading the layers is stopped
    // and waited for, so nothing it reads changes under it. What it was to
    // show is asked for again once the edit is through.
    void stopRenderBeforeEdit();
    // How many running renders an edit has stopped.
    int getRendersStoppedByEdits() const noexcept;

    void layersAboutToChange() override { stopRenderBeforeEdit(); }
    void toolInputArriving() override { stopRenderBeforeEdit(); }

    //==============================================================================
    // Activity indicator

    void showActivityIndicator (const juce::String& title, bool animate, bool show);
    void hideActivityIndicator();
    SxActivityContainer* getActivityOverlay() const { return activityOverlay; }

    //==============================================================================
    // LayerCallback

    // Borrowed from the document: the preview, and the full-size picture the
    // layers draw from (the product answers with its own photo).
    SxImageRgbaBytes* getPreviewImage() override { return document.getPreview().get(); }
    SxImageRgbaBytes* getOriginalImage() override { return document.getBaseImage().get(); }
    void repaintCanvas() override;
    void layerChanged() override {}
    void setActiveTool (SxTool* tool) override;

    //==============================================================================
    // SxAppHost, SxToolHost, GenericAppDocumentHost

    juce::Component& getHostComponent() override { return *this; }
    juce::PropertiesFile* getSettingsFile() override { return settings; }
    bool isBusy() const override { return busy; }
    juce::Colour getCanvasBackgroundColour() const override;
    void paintSelectedLayerOnCanvas (juce::Graphics&, GenericAppDocument&, const SxFloatRect&,
                                     const SxFloatRect&) override {}


    //==============================================================================
    // ==== Main window (app/window/): begin ====
    // The window's parts, built once by buildUserInterface
    // (MainWindowInterface.cpp); the control dispatch, keys and panel layout
    // (ControlDispatch.cpp); overlays, tooltips, about box and web pages
    // (Overlays.cpp); commands and menus (Commands.cpp).

    virtual void buildUserInterface();
    virtual void setUpTooltips() {}

    // Factory hooks of the parts other folders provide. Until those are
    // connected, each gives a placeholder of the part's name, ID and bounds.
    virtual juce::Component* createLayersPanel();
    virtual juce::Component* createPresetBrowser();
    virtual std::unique_ptr<SxTool> createPanTool();
    // The preset browser's thumbnail list follows exclusive mode.
    virtual void setPresetThumbnailsEnabled (bool) {}

    // The adjust panel shows these controls' tab pages and the main
    // component offers them every key first (null: none).
    void showLayerControlsPages (LayerControls* controls);
    LayerControls* getShownLayerControls() const { return ui.shownLayerControls; }

    const MainWindowParts& getWindowParts() const { return ui; }
    MainWindowParts& getWindowParts() { return ui; }
    juce::ApplicationCommandManager* getCommandManager() const { return ui.commandManager.get(); }

    // SxToolHost
    juce::Array<SxTool*> getGlobalTools() override { return ui.globalTools; }
    SxTool* getPanTool() override { return ui.panTool.get(); }
    virtual SxTool* getMainPlacementTool() { return nullptr; }

    // Control dispatch and keys.
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* component) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void layOutRightHandPanel (bool storeProportions);
    // The window's one-shot timers (panel closed or opened, preferences
    // gone); false for other ids.
    bool windowTimerCallback (int timerId);

    // The panels: the right-hand panel slides; the preset browser slides
    // itself when it hears its own button names.
    void hideRightHandPanel();
    void showRightHandPanel();
    bool isRightHandPanelHidden() const;
    bool isPresetBrowserHidden() const;
    void clickPresetBrowserButton (const juce::String& buttonName);
    // Hides both panels, or shows both when both are hidden.
    void togglePanels();
    // At the end of start-up: the panels the user left open come back
    // ("PresetManagerOpened", "effectControlComponentOpened", both default on).
    void restorePanelsAtStart();

    virtual void enableControls();
    virtual void disableControls();
    virtual void firstImageShown();
    virtual void showOriginal (bool down);
    bool isShowingOriginal() const { return ui.showingOriginal; }
    bool areControlsEnabled() const { return ui.controlsEnabled; }

    // Overlays, tooltips, about box, web pages, news.
    virtual void beginExclusiveMode (juce::Component* owner);
    virtual void endExclusiveMode();
    bool isExclusiveMode() const { return ui.exclusiveMode; }
    virtual void showTooltips();
    virtual void hideTooltips();
    void createTooltipWindow() override { showTooltips(); }
    void removeTooltipWindow() override { hideTooltips(); }
    virtual void showAboutBox();
    virtual void openProductsPage();
    virtual void openInfoPage() {}
    virtual juce::String getInfoPageUrl() const { return {}; }
    virtual void openAdvertisementUrl (const juce::String& url);
    virtual void startNotificationCheck();
    virtual void startNewsCheck();
    virtual void newsCountChanged (int show, int count);
    virtual void requestQuit();
    virtual void showStartupTips() {}
    // The share call-out at a button, when hasShareMenu (app/share/).
    virtual void showShareMenu (juce::Component*) {}
    virtual void showPreferences();
    // A random effect of the current category on top of the stack, then new
    // random settings for every layer and a new render.
    virtual void randomizeEffect();
    // A random index below the number of prototypes of the current category
    // (0 when it has none).
    virtual int pickRandomEffectIndex();

    // Hooks the commands reach whose bodies other parts of the program give
    // (the undo store, presets, projects, new documents, the layers panel).
    virtual void undo() {}
    virtual void redo() {}
    virtual void showSavePresetDialog() {}
    virtual bool openChooser() { return false; }
    virtual bool saveProject (bool) { return false; }
    virtual void newProject (bool) {}
    virtual void selectAll() {}

    // Commands and menus.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

protected:
    void setUpCommandManager();
    // Before the look-and-feel and the command manager go.
    void releaseWindowParts();
    MainWindowParts ui;

public:
    // ==== Main window (app/window/): end ====
    //==============================================================================
    void timerCallback (int timerId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The document's full-size picture and preview (either may be null). A
    // preview render still running is stopped first; the photo layer then
    // shows the new preview. The document shares the pictures with whoever
    // else holds them.
    void setPictures (SxRef<SxImageRgbaBytes> newOriginal, SxRef<SxImageRgbaBytes> newPreview);

    GenericAppDocument* getCanvas() const { return canvas; }
    LayerManager* getLayerManager() const { return layerManager; }
    // The picture the canvas shows: the last preview composite (the top
    // layer's picture, shared with it).
    SxImageRgbaBytes* getComposedPreview() const { return composedPreview.get(); }

    int hostKind = hostStandalone;
    bool quitting = false;
    int lastVersionNumber = 0;
    int versionCode = currentVersionCode;
    bool renderOnly = false;
    juce::String renderInputPath, renderOutputPath;
    bool suppressPreviewRender = false;
    bool busy = false;
    juce::String hostText;

    // The command line as the application kept it (set before initialise).
    juce::String startCommandLine;

protected:
    void setOverlayControlsEnabled (bool enabled) override;

    // The settings file of the product name in the roaming folder.
    virtual juce::PropertiesFile* createSettings();

    // The document: the full-size picture under the layers (its base), the
    // preview, the product's photo, and the one layer stack (layerManager
    // points at it from initialise on).
    Document document;
    SxRef<SxImageRgbaBytes> composedPreview;
    GenericAppDocument* canvas = nullptr;
    SxActivityContainer* activityOverlay = nullptr;
    SxTool* activeTool = nullptr;
    LayerManager* layerManager = nullptr;
    juce::PropertiesFile* settings = nullptr;
    SxPluginAlertComponent* quitAlert = nullptr;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    EffectCatalogue effects;

    // The plug-in hand-off of this run (app/handoff/HandoffSession.h).
    lumetra::app::HandoffSession handoff;
    bool replayHostAction (bool startDocument);
    bool applyToHost();
    // Rebuilds the layers above the photo from a stored set; the layers
    // edition also closes and reopens their controls.
    virtual void rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options);
    void scheduleTestAutoApply();
    [[noreturn]] static void endHandoff (lumetra::app::HandoffStatus status);

    juce::File currentImageFile;
    float resolutionX = 72.0f, resolutionY = 72.0f;
    juce::NamedValueSet imageMetadata;

    // Reads a photo; false leaves every member as it was and reports nothing
    // (the callers say what failed). A photo read from data the decoder
    // calls damaged is read, with a "Damaged Picture" notice.
    bool readPhoto (const juce::File& file, SxOpenedPicture& photo);

protected:
    // Stops the running preview render and takes its overlay down.
    void stopRunningRender();

private:
    // The preview renders and what they ask of the component.
    struct PreviewHooks;
    std::unique_ptr<PreviewHooks> previewHooks;
    std::unique_ptr<PreviewRenderer> previewRenderer;
};

// The layers edition: every main component of this program runs in layers
// mode; its start-up completion waits for its timer.
class GenericAppComponentLayers : public GenericAppComponent,
                                  // ---- document flows (app/flows/) ----
                                  public SxPopoverComboBoxCallback,
                                  public lumetra::app::ProjectSessionHost,
                                  // ---- end document flows ----
                                  public SxProShareDialogCallback // share panel (app/share/)
{
public:
    GenericAppComponentLayers();

    bool isLayersMode() const override { return true; }
    void initialiseComplete() override;
    void timerCallback (int timerId) override;

    // ---- document flows (app/flows/LayersEditionFlow.cpp) ----
    ~GenericAppComponentLayers() override;

    // The top bar's pop-overs: "openProjectImageComboBox" (0 get a photo,
    // else the project chooser) and "saveProjectImageComboBox" (0 save the
    // picture, else the project, each 100 ms later on the flow timers).
    virtual void comboItemChosen (const juce::String& boxName, int index);
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;

    // Asks about unsaved changes before a photo replaces the document (when
    // asksBeforeOpeningPhoto); then the photo opens as the base class opens it.
    void openImage (const juce::File& file, bool fitCanvas) override;
    virtual bool asksBeforeOpeningPhoto() const { return false; }

    // Quitting with unsaved changes asks the unsaved-changes question first:
    // Cancel, or a save that is cancelled or fails, keeps the program
    // running.
    bool quitRequested() override;

    // Projects: the open dialog, opening (with the unsaved question), saving
    // in place or through the dialog. A damaged project changes nothing and
    // the user is told.
    bool openChooser() override;
    void openProject (const juce::File& file) override;
    bool saveProject (bool openPendingAfterwards) override;
    virtual void resetWorkspace() {}
    virtual void showNewProjectWizard() {}
    // The wizard comes first; the window then sets its tooltips.
    void setUpTooltips() override;
    // ==== Main window (app/window/): the top bar's tooltips ====
    void setUpWindowTooltips();
    // Run by opening a project after the preview pictures are built.
    virtual void previewPicturesBuilt() {}
    // The product's own picture kept with projects (none here).
    virtual SxImageRgbaBytes* getProjectBackgroundImage() { return nullptr; }
    virtual void readProjectFields (lumetra::app::ProjectContents& contents) {}
    // The colour history kept with projects (none here).
    virtual lumetra::app::ProjectColourHistory* getProjectColourHistory() { return nullptr; }
    lumetra::app::ProjectSession& getProjectSession();

    // ProjectSessionHost
    lumetra::app::DocumentFileStatus writeProject (const juce::File& file) override;
    void showProject (lumetra::app::ProjectContents& contents, const juce::File& file) override;
    void openPhoto (const juce::File& file) override;
    void startNewProject() override;
    void reportFailure (const juce::File& file, lumetra::app::DocumentFileStatus status) override;
    void saveSettings() override;

    // Undo: every change a layer reports is a whole-stack snapshot; the
    // second snapshot of a document ends its fresh state.
    // After each snapshot the undo image cache lets go of the pictures no
    // stored state refers to any more.
    void layerChanged() override;
    SxUndo& getUndoStore() { return undoStore; }
    // The pictures of the undo snapshots (owned here, emptied with the store).
    SxUndoImageCache* getUndoImageCache() override { return &undoImageCache; }
    // The previous or next snapshot becomes the stack (nothing without a
    // document or at either end of the store); the controls are dropped
    // first and shown again for the selected layer afterwards.
    void undo() override;
    void redo() override;

    // The flows' one-shot timers run on the toolkit's clock.
    void startFlowTimer (int timerId, int milliseconds);
    bool isFlowTimerRunning (int timerId) const;

protected:
    // Opening a photo without the question.
    void openPhotoWithoutAsking (const juce::File& file, bool fitCanvas);
    // Every layer above the photo drops its controls (the product's hook).
    virtual void dropAllLayerControls() {}
    // The selected layer's controls again after the stack was rebuilt.
    virtual void showSelectedLayerControls() {}
    // The stack was rebuilt from a snapshot: the product's layers panel
    // follows it.
    virtual void layerRowsChanged() {}
    void restoreUndoSnapshot (SxPropertySet snapshot);
    // Empties the undo store and the pictures its states kept.
    void resetUndo();
    void rebuildStackFrom (const SxPropertySet& set, LayerSaveOptions options) override;

    SxUndo undoStore;
    SxUndoImageCache undoImageCache;
    std::unique_ptr<FlowTimers> flowTimers;
    std::unique_ptr<lumetra::app::ProjectSession> projectSession;
    // ---- end document flows ----

public:
    // ==== Share panel and send-to (the share flow, app/share/): begin ====
    // Both share controllers are made once, when start-up completes, and
    // live as long as the component; the panel is filled when it opens and
    // emptied when it closes. Each chosen item runs its action here.
    void createShareControllers();
    virtual SxProShareController* showShareDialog();
    void showShareMenu (juce::Component* button) override;
    void shareItemChosen (int item) override;
    void shareDialogClosed() override;
    virtual void shareExtraItem() {}
    // The folder scanned for the maker's other programs.
    virtual juce::File getMakerProgramFolder() const;
    SxProShareController* getShareController() const;
    SxProShareSendToAppController* getSendToAppController() const;
    SxCallOutBox* getShareCallOut() const;

private:
    // What the share flow asks of the component.
    struct ShareHooks;
    std::unique_ptr<ShareHooks> shareHooks;
    // Declared last, the first member to go: the call-out closes and the
    // scan is joined while the component is still whole.
    std::unique_ptr<ShareFlow> shareFlow;
    // ==== Share panel and send-to: end ====
};

// The product.
class LumetraAppComponent : public GenericAppComponentLayers,
                            // ---- layer controls and document flows (app/flows/) ----
                            public LayerControlsHost,
                            public SxNewProjectWizardCallback,
                            // ---- end layer controls and document flows ----
                            // ---- panels (app/window/PanelWiring.cpp) ----
                            public LayerControllerDelegate,
                            public DocumentSizeAddonCallback,
                            // ---- end panels ----
                            // ---- tools and preset browser wiring ----
                            public SxLayerPlacementHost,
                            public SxToolRenderHost,
                            public PresetManagerCallback,
                            public PresetBrowserHost,
                            // ---- end tools and preset browser wiring ----
                            // ---- saving presets (app/window/PresetSaving.cpp) ----
                            public SxNamingDialogCallback
{
public:
    LumetraAppComponent();
    ~LumetraAppComponent() override;

    // The placed-picture box from the setting "RenderSize": 0 gives an
    // 850 box, 1 a 1400 box, anything else (and no setting) a 2400 box.
    SxFloatRect getMaxPlacedImageSize() const override;

    // Tab ("Hide Panels") on the start screen moves the focus between its
    // width and height boxes; elsewhere it hides or shows the panels.
    bool perform (const InvocationInfo& info) override;

    // ---- panels (app/window/PanelWiring.cpp) ----
    void initialise() override;
    // The layers panel, its rows following the stack.
    juce::Component* createLayersPanel() override;
    LayerController* getLayerController() const;
    DocumentSizeAddon& getDocumentSizeAddon() { return *documentSizeAddon; }
    ColorHistoryAddon& getColorHistory() { return colorHistory; }
    lumetra::app::ProjectColourHistory* getProjectColourHistory() override;
    void showProject (lumetra::app::ProjectContents& contents, const juce::File& file) override;

    // LayerControllerDelegate (showLayerControls and newProjectFromImage
    // below serve it too)
    Layer* cloneLayerPrototype (Layer* prototype) override;
    int getMaxLayerCount() const override { return GenericAppComponentLayers::getMaxLayerCount(); }
    void listLayerPrototypes (SxPopoverComboBox& popover) override;
    void addLayerFromPrototypeIndex (SxPopoverComboBox* popover, int index) override;
    void destroyLayerControls (Layer& layer) override;
    void setQuietRenderOnce() override { quietRenderOnce = true; }
    // Asked through the program's document dialogs (tests script them).
    bool confirmResetLayers (const juce::String& title, const juce::String& text) override;
    void layerRowControlChanged (Layer& layer, juce::Component* control) override;
    void renderRequested (bool showOverlay, const SxFloatRect* region) override;

    // DocumentSizeAddonCallback
    void documentSizeApplied (DocumentSizeAddon* addon, SxFloatPoint size) override;
    bool canEditDocumentSize (DocumentSizeAddon* addon) override;
    // ---- end panels ----

    // ---- layer controls (app/flows/LayerControlsFlow.cpp) ----
    // While a layer is the selected one its controls exist: built when it
    // becomes selected, dropped when the selection moves on.
    LayerControls* getSelectedLayerControls() const override { return selectedLayerControls.get(); }
    // The layers panel's request: drop the controls shown, then build the
    // layer's (none for null or the photo layer).
    void showLayerControls (Layer* layer) override;
    void dropLayerControls();
    // Builds or drops the controls so that they belong to the selected layer.
    void syncLayerControlsToSelection();
    juce::String getControlsTitle() const { return controlsTitle; }
    // Told whenever the controls were built or dropped (the window lays the
    // pages out).
    std::function<void (LayerControls*)> onLayerControlsChanged;

    // T picks the main placement tool (the key stays unhandled); other keys
    // go to the selected layer's controls first (app/window/ControlDispatch.cpp).
    bool keyPressed (const juce::KeyPress& key) override;

    // LayerControlsHost (and the tool host both bases share)
    GenericAppDocument* getDocumentCanvas() override { return canvas; }
    void setControlsTitle (const juce::String& title) override { controlsTitle = title; }
    void aboutToEditLayer() override { stopRenderBeforeEdit(); }
    juce::Array<SxTool*> getGlobalTools() override { return GenericAppComponentLayers::getGlobalTools(); }
    SxTool* getPanTool() override { return GenericAppComponentLayers::getPanTool(); }
    void setActiveTool (SxTool* tool) override;

    void selectEffect (int index, bool flag) override;

    // ---- layer categories, presets and the layers panel (app/flows/LayerPanelFlow.cpp) ----
    // The layers panel's add menu: the type names of the first category.
    juce::StringArray listLayerPrototypes() const;
    // Adds a clone of prototype [index] of the first category above the
    // selection; a plain paper layer gets a random place and size; its first
    // render comes from timer 'RIPL'.
    virtual Layer* addLayerFromPrototypeIndex (int index);
    Layer* getLastAddedLayer() const { return lastAddedLayer; }
    // The preset browser changed its presets.
    void presetsChanged() override;
    // Puts a new layer into the stack above the selection, selects it and
    // records an undo state (the layers panel's row operation).
    Layer* addLayerRow (Layer* layer);
    // The layers panel rebuilds its rows (wired by the window).
    std::function<void()> onLayersChanged;
    // "Select All": every layer above the photo; with several selected no
    // layer shows its controls.
    void selectAll() override;

    // ---- new documents and document size (app/flows/NewDocumentFlow.cpp) ----
    void newProject (bool resetWhenFresh) override;
    void resetWorkspace() override;
    void openProject (const juce::File& file) override;
    void newProjectFromImage (bool markFresh) override;
    void showNewProjectWizard() override;
    void newProjectRequested (const SxNewProjectSettings& settings) override;
    void wizardClosed (juce::Component* wizard) override;
    void openProjectRequested (juce::Component* wizard) override;
    bool isWizardShowing() const { return newProjectWizard != nullptr; }
    void closeNewProjectWizard();
    juce::Component* getNewProjectWizard() const { return newProjectWizard.getComponent(); }
    // How the wizard is made (the program installs the document panel's).
    static void setNewProjectWizardFactory (SxNewProjectWizardFactory factory);

    // The document-size pop-over: sizes from 1 to sxMaxStoredImageSide a
    // side; others are refused with a message and change nothing.
    bool documentSizeApplied (int width, int height);
    bool canEditDocumentSize() const;
    // The size the read-out shows ("Doc Size: w x h"); wired by the window.
    juce::Point<int> getShownDocumentSize() const { return shownDocumentSize; }
    std::function<void (int, int)> onDocumentSizeShown;

    void showStartupTips() override;
    SxImageRgbaBytes* getProjectBackgroundImage() override { return document.getPhoto().get(); }
    void readProjectFields (lumetra::app::ProjectContents& contents) override;
    bool asksBeforeOpeningPhoto() const override { return true; }
    // The open pop-over's third entry is "New Project".
    void comboItemChosen (const juce::String& boxName, int index) override;

    void timerCallback (int timerId) override;
    // ---- end layer controls and document flows ----

    // A photo starts a document drawn by the "Background" paper layer when
    // there is none; with a document it becomes a new paper layer.
    void openImage (const juce::File& file, bool fitCanvas) override;
    // The host's picture is the document's photo, drawn by the "Background"
    // paper layer; a replay rebuilds the recorded stack over it.
    void exchangeImageLoaded() override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The document's photo, which paper layers of image style 3 draw.
    SxImageRgbaBytes* getOriginalImage() override { return document.getPhoto().get(); }
    SxImageRgbaBytes* getBackgroundImage() const { return document.getPhoto().get(); }

    juce::String getProductName() const override { return "Lumetra"; }
    juce::String getShareHashtag() const override { return "#Lumetra"; }
    juce::String getBundleIdentifier() const override { return "com.quorlan.LumetraMac"; }
    juce::String getProjectFileExtension() const override { return "qrp"; }
    bool isHostDetectionEnabled() const override { return true; }
    bool hasProjectCommands() const override { return true; }
    bool hasNewProjectCommand() const override { return true; }
    bool hasCropButton() const override { return false; }
    bool hasOriginalButton() const override { return false; }
    bool hasToolStrip() const override { return true; }
    bool hasProductTips() const override { return true; }
    // ==== Main window (app/window/): begin ====
    void buildUserInterface() override;
    SxTool* getMainPlacementTool() override { return ui.mainPlacementTool.get(); }
    virtual std::unique_ptr<SxTool> createMainPlacementTool();
    // The document-size read-out inside the sub-tool content.
    virtual void buildDocumentSizeReadout (juce::Component& subToolContent);
    void activateDefaultTool() override;
    void controlChanged (juce::Component* component) override;
    void openInfoPage() override;
    juce::String getInfoPageUrl() const override;
    // ==== Main window (app/window/): end ====
    void registerLayerPrototypes() override;
    void selectFirstEffect() override;
    SxFloatRect getPreviewBounds() const override { return { 0.0f, 0.0f, 1100.0f, 1100.0f }; }
    bool isHighQualityPreview() const override { return true; }

    // The built-in presets: written into the preset folder when it is
    // missing, and again (never touching the user's own presets) when the
    // user rebuilds the default presets.
    void setUpPresetFolders (bool refresh) override;
    void refreshPresets() override;

private:
    // Whether the stack holds a document: the photo layer and a preview.
    bool hasDocument() const;
    void addDroppedPictureLayers (const juce::StringArray& files);

    // ---- layer controls and document flows ----
    void dropAllLayerControls() override { dropLayerControls(); }
    void showSelectedLayerControls() override { syncLayerControlsToSelection(); }
    void layerRowsChanged() override
    {
        if (onLayersChanged)
            onLayersChanged();
    }
    void setUpBackgroundLayer (int mode, const juce::String& photoPath, SxPixel colour, const juce::String& paper);
    void showDocumentSize (int width, int height);
    void pushFirstSnapshot();

    std::unique_ptr<LayerControls> selectedLayerControls;
    Layer* controlsLayer = nullptr;
    juce::String controlsTitle;
    Layer* lastAddedLayer = nullptr;
    juce::Component::SafePointer<juce::Component> newProjectWizard;
    juce::Point<int> shownDocumentSize;
    // ---- end layer controls and document flows ----

    // ---- panels ----
    // The colour history as the project files read and write it.
    struct ProjectColours : lumetra::app::ProjectColourHistory
    {
        explicit ProjectColours (ColorHistoryAddon& h) : history (h) {}
        void saveToPropertySet (SxPropertySet& set) const override { history.saveToPropertySet (set); }
        void loadFromPropertySet (const SxPropertySet& set) override { history.loadFromPropertySet (set); }
        ColorHistoryAddon& history;
    };
    std::unique_ptr<DocumentSizeAddon> documentSizeAddon;
    ColorHistoryAddon colorHistory;
    std::unique_ptr<ProjectColours> projectColours;
    bool quietRenderOnce = false;
    // ---- end panels ----
    // ---- tools and preset browser wiring ----
    // (app/window/ToolWiring.cpp, app/window/PresetBrowserWiring.cpp)
public:
    // The global tools: the pan tool, and the main placement tool over every
    // layer that hands out placed items (the item editors are installed with
    // it, once).
    std::unique_ptr<SxTool> createPanTool() override;

    // SxLayerPlacementHost: the layers above the photo with placed items (a
    // paper layer's sheet through its own sheet answers); the selection and
    // removal go through the layers panel when it is the real one, else
    // straight to the stack.
    std::vector<ItemLayer> getItemLayers() override;
    void selectLayerRow (Layer* layer, bool additive) override;
    void deleteLayerRow (Layer* layer) override;
    void removeSelectedLayers() override;
    // One undo snapshot after the rows the placement tool deleted.
    void recordDeletionSnapshot();
    bool deletionSnapshotPending = false;

    // SxToolRenderHost (and the layers' callback, which shares two calls).
    void renderRect (const SxFloatRect& documentRect, bool editingOverlay) override;
    void layerChanged() override;
    bool isRenderingFullSize() const override;

    // The preset browser.
    juce::Component* createPresetBrowser() override;
    void setPresetThumbnailsEnabled (bool enabled) override;
    void setOverlayControlsEnabled (bool enabled) override;
    class PresetManager* getPresetManager() const;
    // The browser's choice: the preset is loaded 100 ms later on the flow
    // timers (timerLoadPreset), unless a render runs, the component is busy
    // or no photo is open.
    void presetChosen (const juce::File& presetFile) override;
    // Reads the chosen preset and applies it to the stack; a preset that
    // cannot be read changes nothing and the user is told.
    bool loadChosenPreset();
    // The preset load of the timer dispatcher; false for other ids.
    bool presetTimerCallback (int timerId);

    // PresetManagerCallback
    using GenericAppComponentLayers::isBusy;
    bool isBusy() override { return busy; }
    void presetListChanged (const juce::File& presetFile) override;
    void randomizeRequested() override;
    void selectEffectIndex (int index) override;
    using GenericAppComponentLayers::getCategoryIcons;
    juce::Array<juce::Image> getCategoryIcons() override { return GenericAppComponentLayers::getCategoryIcons(); }
    using GenericAppComponentLayers::getCategoryNames;
    juce::StringArray getCategoryNames() override { return GenericAppComponentLayers::getCategoryNames(); }
    void selectCategoryByIndex (int index, int effectIndex, bool render) override;
    void selectCategoryByName (const juce::String& name, int effectIndex, bool render) override;

    // PresetBrowserHost
    using GenericAppComponentLayers::isLayersMode;
    bool isLayersMode() override { return true; }
    using GenericAppComponentLayers::isHost;
    bool isHost (int kind) override { return GenericAppComponentLayers::isHost (kind); }
    juce::Array<Layer*> getCurrentCategoryPrototypes() override;
    Layer* getFirstUserLayer() override;
    bool hasPreviewImage() override { return document.getPreview() != nullptr; }
    bool canvasShowsPicture() override;

private:
    // The sheet answers of the paper layers, kept while their layers are in
    // the stack.
    struct ToolWiringState;
    std::shared_ptr<ToolWiringState> toolWiring;
    ToolWiringState& getToolWiring();
    juce::File chosenPresetFile;
    // ---- end tools and preset browser wiring ----

public:
    // ---- saving presets (app/window/PresetSaving.cpp) ----
    // The naming dialog "PresetSaveDialog" ("Save Preset") for an effect
    // preset: the menu, the preset browser's "+" and the share menu.
    void showSavePresetDialog() override;
    // The naming dialog "PresetLayersSaveDialog" for a preset of the
    // selected layers (the layers panel's "Save Layer Preset").
    void showSaveLayersPresetDialog() override;
    // SxNamingDialogCallback: the name typed into the current dialog.
    void nameEntered (juce::String name, SxNamingDialog* dialog) override;
    // Decides the kind by the dialog, asks before replacing a preset of that
    // name (Cancel opens the dialog again 400 ms later) and saves under the
    // activity window.
    void nameChosen (SxNamingDialog* dialog, const juce::String& name);
    // Writes <name>.prel (selected layers) or <name>.pre into the preset
    // folder, with its thumbnail; runs on the activity window's thread.
    void writePreset (const juce::String& name, bool selectedLayersOnly);
    // The naming dialog on screen, or null.
    SxNamingDialog* getNamingDialog() const;
    // The preset the last save wrote (empty before any, or when it failed).
    juce::File getLastSavedPreset() const { return lastSavedPreset; }

private:
    void openNamingDialog (const juce::String& dialogName, const juce::String& title);
    bool presetSaveTimerCallback (int timerId);
    juce::Component::SafePointer<juce::Component> namingDialog;
    juce::File lastSavedPreset;
    // ---- end saving presets ----
};
