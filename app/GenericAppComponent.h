#pragma once

// The program's one main component: the content of the main window and the
// controller of the whole document. It owns the document (its pictures and
// the one layer stack), the canvas, the settings and the background threads;
// it detects the host that started the program, answers the layers and the
// stack, and runs its deferred work on one-shot timers. The layers edition
// (app/GenericAppComponentLayers.h) and the product
// (app/program/LumetraAppComponent.h) build on it.

#include "canvas/GenericAppDocument.h"
#include "core/geometry/SxGeometry.h"
#include "core/images/SxSmartPtr.h"
#include "core/files/SxPictureFiles.h"
#include "app/ComponentObjects.h"
#include "app/ProgramVersion.h"
#include "app/effects/EffectCatalogue.h"
#include "app/handoff/HandoffSession.h"
#include "app/handoff/HostDetection.h"
#include "app/session/DocumentSession.h"
#include "app/window/WindowActivity.h"
#include "app/window/MainWindowParts.h"
#include "layers/document/Document.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRenderParams.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxTool.h"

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
class MainWindowObjects;
class MainComponentPreview;
namespace lumetra::app
{
class PreviewRequests;
}
class LayerControls;

// The settings kept at `file`; kept in memory only (and the file left alone)
// when what is at the name is not a regular file of a settings file's size.
juce::PropertiesFile* makeSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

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

    // This program's version as a number (0x010102 for 1.1.2).
    static constexpr int currentVersionCode = lumetra::app::programVersionCode;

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
    // The plug-in hand-off: the files' paths, the start-up check of the
    // request (the process ends with 174 when it is missing or damaged), and
    // the whole read that opens the host's picture as the document. A
    // replayed action applies its recorded settings at once.
    virtual void setUpExchangePaths();
    virtual void readExchangeHeader();
    // The host's picture becomes the document through the document session:
    // opened for editing, or the recorded action replayed and the result
    // handed back.
    virtual void loadExchangeImage();
    virtual void openFiles (const juce::StringArray&) {}

    // Opening documents: each hands over to the document session. A photo
    // that cannot be read leaves the current document as it was; projects
    // open in the layers edition only.
    virtual void openImage (const juce::File& file, bool fitCanvas);
    virtual void openProject (const juce::File& file);
    // The files a command line names (the start's or a second start's), as
    // full paths, taken as a drop of the same files is; `refused` says why
    // names among them open nothing (the system finds no such file), told
    // with the rest. The photo edition opens the first (a project by its
    // name).
    virtual void openNamedFiles (const juce::StringArray& paths, const juce::StringArray& refused);

    // The photo chooser, then openImage.
    void getPhoto();

    // Renders at full resolution and writes the picture: to the render
    // output of a render-only run, else where the save dialog says. A save
    // that fails is reported through the alert seam and leaves any previous
    // file as it was. Returns whether a picture was written. In the layers
    // edition a saved picture holds what the user made: quitting does not
    // ask again until the next change. In a plug-in run the result is
    // handed back to the host instead (Apply).
    virtual bool saveOrApply();

    // Drops: pictures and projects by their names; nothing while a host owns
    // the picture.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Shows a picture on the canvas.
    virtual void showImage (SxImageRgbaBytes* picture);

    //==============================================================================
    // Layer prototypes in categories, and the effect of a new document

    // The categories are the effect catalogue's (app/effects/): one category
    // of layer prototypes (the registry keeps them alive), the current one,
    // the prototypes added to it.
    using EffectCategory = EffectCatalogue::Category;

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
    // A new full-size composite that the caller owns; null without a photo.
    // The document's FullResolutionRender composes it under the activity
    // window; the canvas keeps a copy of its picture meanwhile, and shows the
    // preview composed again afterwards.
    virtual SxRef<SxImageRgbaBytes> renderFullResolution();

    // The canvas calls this before it hands the current tool an event: a
    // preview render still reading the layers is stopped and waited for (the
    // preview renderer's stopRenderBeforeEdit), so nothing it reads changes
    // under it. What it was to show is asked for again once the edit is
    // through. (The stack's and the controls' edits reach the renderer
    // directly.)
    void toolInputArriving() override;

    //==============================================================================
    // Activity indicator

    void showActivityIndicator (const juce::String& title, bool animate, bool show);
    void hideActivityIndicator();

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
    bool isBusy() const override { return activity.isBusy(); }
    juce::Colour getCanvasBackgroundColour() const override;
    void paintSelectedLayerOnCanvas (juce::Graphics&, GenericAppDocument&, const SxFloatRect&,
                                     const SxFloatRect&) override {}


    //==============================================================================
    // ==== Main window (app/window/): begin ====
    // The window's objects (app/window/MainWindowObjects.h) do this work:
    // the build of its parts (MainWindowBuilder), the right-hand panel
    // (RightHandPanel), the controls (WindowControls), the keys (WindowKeys),
    // the overlays and notices (WindowOverlays), the commands and menus
    // (MainCommands). These members hand the work to them.

    virtual void buildUserInterface();
    virtual void setUpTooltips() {}

    // SxToolHost (the product's component reaches that interface twice: the
    // tools and the strip are given this one)
    SxToolHost* getToolHost() override { return this; }
    juce::Array<SxTool*> getGlobalTools() override { return ui.globalTools; }
    SxTool* getPanTool() override { return ui.panTool.get(); }
    virtual SxTool* getMainPlacementTool() { return nullptr; }

    // Control dispatch and keys.
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* component) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void parentHierarchyChanged() override;

    virtual void enableControls();
    virtual void disableControls();
    virtual void firstImageShown();
    virtual void showOriginal (bool down);

    // Overlays, tooltips, about box, web pages, news.
    virtual void beginExclusiveMode (juce::Component* owner);
    virtual void endExclusiveMode();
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
    // Whether undo or redo would go to another state.
    virtual bool canUndo() const { return false; }
    virtual bool canRedo() const { return false; }
    virtual void showSavePresetDialog() {}
    virtual bool openChooser() { return false; }
    virtual bool saveProject (bool) { return false; }
    void newProject (bool resetWhenFresh) { session.newProject (resetWhenFresh); }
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
    // What the document session asks of the window; the product answers more.
    struct DocumentSide : lumetra::app::DocumentWindowSide
    {
        explicit DocumentSide (GenericAppComponent& c) : component (c) {}
        void stopRenderBeforeEdit() override;
        void setWindowName (const juce::String& name) override;
        void dropLayerControls() override {}
        void syncLayerControls() override {}
        void refreshLayerControls (Layer&) override {}
        void putAwayTool() override { component.setActiveTool (nullptr); }
        void layerRowsChanged() override {}
        void forgetLastAddedLayer() override {}
        void showPicture (SxImageRgbaBytes* picture, bool fit) override;
        void stackStarted() override;
        void requestRender() override { component.requestRender(); }
        bool addDroppedPictureLayers (const juce::StringArray&, const juce::StringArray&,
                                      lumetra::app::PhotoOpening::Others) override
        {
            return false;
        }
        bool replayHostAction() override { return replayHostAction (true); }
        // The recorded action replayed over the document (a new stack over
        // the host's picture first when asked), then applied.
        bool replayHostAction (bool startDocument);
        GenericAppComponent& component;
    };
    std::unique_ptr<DocumentSide> documentSide;

    // The open document: the full-size picture under the layers (its base),
    // the preview, the product's photo, and the one layer stack
    // (layerManager points at it from initialise on), with its undo history
    // and project file. Declared before the window's parts, so its layers go
    // after the tools and panels that show them.
    lumetra::app::DocumentSession session;
    Document& document;
    MainWindowParts ui;

private:
    // The window's objects; they go before the parts they point at.
    friend class MainWindowObjects;
    std::unique_ptr<MainWindowObjects> windowObjects;

public:
    // ==== Main window (app/window/): end ====
    //==============================================================================
    void timerCallback (int timerId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    GenericAppDocument* getCanvas() const { return canvas; }
    LayerManager* getLayerManager() const { return layerManager; }
    // The objects the component owns (app/ComponentObjects.h): the document
    // session, the effect catalogue, the preview renderer, the activity, the
    // window's parts and objects, and what the editions add. The window's
    // parts other folders provide are the window objects' `provided`
    // factories.
    const ComponentObjects& getObjects() const noexcept { return owned; }

    // The main component's part of GenericApplication::workStillToCome: a
    // render or an activity, its own one-shot steps and the toolkit's clock
    // timers due within `horizonMs`, the canvas's animation.
    juce::String workStillToCome (int horizonMs) const;

    int hostKind = hostStandalone;
    bool quitting = false;
    int lastVersionNumber = 0;
    int versionCode = currentVersionCode;
    bool renderOnly = false;
    juce::String renderInputPath, renderOutputPath;
    bool suppressPreviewRender = false;
    juce::String hostText;

    // The command line as the application kept it (set before initialise).
    juce::String startCommandLine;

protected:
    void setOverlayControlsEnabled (bool enabled) override;

    // The settings file of the product name in the roaming folder.
    virtual juce::PropertiesFile* createSettings();

    SxRef<SxImageRgbaBytes> composedPreview;
    GenericAppDocument* canvas = nullptr;
    WindowActivity activity { beepOnOutsideClick, {} };
    SxTool* activeTool = nullptr;
    LayerManager* layerManager = nullptr;
    juce::PropertiesFile* settings = nullptr;
    SxPluginAlertComponent* quitAlert = nullptr;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    EffectCatalogue effects;

    // The plug-in hand-off of this run (app/handoff/HandoffSession.h).
    lumetra::app::HandoffSession handoff;

    // Whether opening a photo asks about unsaved changes first.
    virtual bool asksBeforeOpeningPhoto() const { return false; }

private:
    // The preview renders and what they ask of the component.
    std::unique_ptr<MainComponentPreview> previewHooks;
    std::unique_ptr<PreviewRenderer> previewRenderer;

protected:
    // The stack's requests for renders, straight to the renderer.
    std::unique_ptr<lumetra::app::PreviewRequests> previewRequests;
    // What getObjects hands out; each edition fills in its own.
    ComponentObjects owned;
};
