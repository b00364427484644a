#include "app/GenericAppComponent.h"

#include "app/GenericApplication.h"
#include "app/preview/MainComponentPreview.h"
#include "app/preview/PreviewRequests.h"
#include "app/preview/PreviewRenderer.h"
#include "app/window/ActiveToolSwitch.h"
#include "app/window/MainWindowObjects.h"
#include "app/window/UserAlerts.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/StaticImageLayer.h"
#include "app/documents/ParkedOriginal.h"
#include "core/support/SxAppServices.h"
#include "core/support/SxFileReading.h"
#include "platform/AppDataFiles.h"
#include "widgets/SxActivityContainer.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxMainLookAndFeel.h"

namespace
{
GenericAppComponent* mainComponentInstance = nullptr;

// The program's settings are a few hundred values; far beyond this is not
// a settings file.
constexpr juce::int64 maxSettingsFileBytes = 64 * 1024 * 1024;
} // namespace

juce::PropertiesFile* makeSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options)
{
    // The framework reads the file as it is made, and would wait for ever on
    // a FIFO and read any size. Something at the name that is not a
    // settings file is left alone: this run keeps its settings in memory.
    if (file.exists() && ! SxRegularFileReader (file, maxSettingsFileBytes).isOpen())
        return new juce::PropertiesFile (juce::File(), options);
    return new juce::PropertiesFile (file, options);
}

GenericAppComponent::GenericAppComponent()
    : juce::ImageComponent (juce::String()),
      documentSide (std::make_unique<DocumentSide> (*this)),
      session (*documentSide, *this, hostKind, handoff),
      document (session.getDocument()),
      previewHooks (std::make_unique<MainComponentPreview> (document, composedPreview, canvas, hostKind, handoff)),
      previewRenderer (std::make_unique<PreviewRenderer> (*previewHooks, activity)),
      previewRequests (
          std::make_unique<lumetra::app::PreviewRequests> (*this, *previewRenderer, suppressPreviewRender, nullptr))
{
    previewHooks->setRequests (previewRequests.get());
    owned.documentSession = &session;
    owned.effectCatalogue = &effects;
    owned.renderer = previewRenderer.get();
    owned.windowActivity = &activity;
    owned.parts = &ui;
    owned.composed = &composedPreview;
    mainComponentInstance = this;
    SxAppHost::setInstance (this);
    lookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    windowObjects = std::make_unique<MainWindowObjects> (*this);
    owned.windowObjects = windowObjects.get();
    // A render's overlay switches the window's controls itself.
    activity.setControlsSwitch ([&controls = windowObjects->controls] (bool on)
                                { on ? controls.enable() : controls.disable(); });
    windowObjects->commands.setUpManager (*this, *this, *this);

    // The first prototype without a category joins one named after the
    // product, with its icon.
    effects.makeFirstCategory = [this]
    {
        juce::Image icon;
        if (auto picture = getImageNamed ("icon_png"))
        {
            picture->toJuceImage (icon);
            if (icon.isValid())
                icon = icon.rescaled (128, 128);
        }
        return EffectCategory { {}, getProductName(), icon };
    };
}

GenericAppComponent::~GenericAppComponent()
{
    hideTooltips();
    windowObjects->commands.releaseManager (*this);

    // A render still running is asked to stop and waited for; its completion
    // message, if already posted, then finds no renderer and does nothing.
    previewRenderer->abandonRunningRender();

    stopTimer (timerFitAfterOpen);
    handoff.dropMasks();

    // Also an indicator that was created but never shown (it has no parent).
    hideActivityIndicator();

    if (activeTool != nullptr)
        activeTool->setSelected (false);
    if (canvas != nullptr)
        canvas->currentTool = nullptr;

    // The window's tools go with its parts, after the canvas: none may keep
    // it (a tool that goes asks its canvas whether it is the current one).
    windowObjects->letToolsForgetCanvas();

    deleteAllChildren();
    canvas = nullptr;
    activity.setCanvas (nullptr);

    // The prototypes outlive the component too.
    effects.forgetCallback (&session.getLayerCallback());

    // The document's stack goes with the component, after this body: it no
    // longer reports here, and its layers ask nothing of it on their way.
    auto& stack = document.getLayerManager();
    stack.setListener (nullptr);
    for (int i = 0; i < stack.getNumLayers(); ++i)
        if (auto* layer = stack.getLayer (i); layer != nullptr && layer->getCallback() == &session.getLayerCallback())
            layer->setCallback (nullptr);
    composedPreview.reset();

    setLookAndFeel (nullptr);
    if (SxAppHost::getInstance() == this)
        SxAppHost::setInstance (nullptr);
    if (mainComponentInstance == this)
        mainComponentInstance = nullptr;
}

GenericAppComponent* GenericAppComponent::getInstance() { return mainComponentInstance; }

//==============================================================================
// Start-up

void GenericAppComponent::detectHost (const juce::String& commandLine)
{
    hostText = findHostText (commandLine);
    hostKind = detectHostKind (hostText);
}

juce::PropertiesFile* GenericAppComponent::createSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = getProductName();
    options.filenameSuffix = "plist";
    options.folderName = getProductName();
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return makeSettingsFile (lumetra::platform::getSettingsFile (getProductName()), options);
}

void GenericAppComponent::initialise()
{
    if (isHostDetectionEnabled())
    {
        detectHost (startCommandLine);
    }

    // The settings object lives as long as the process.
    settings = createSettings();
    useImageLocation = readStoredBool (*settings, "useImageLocation", true);
    lastVersionNumber = readStoredInt (*settings, "lastVersionNumber", 0);
    versionCode = currentVersionCode;
    settings->setValue ("lastVersionNumber", currentVersionCode);

    // What the document session keeps to the product's choices.
    lumetra::app::DocumentSession::Options options = session.getOptions();
    options.projectExtension = getProjectFileExtension();
    options.previewBounds = getPreviewBounds();
    options.highQualityPreview = isHighQualityPreview();
    options.recordsUndo = isLayersMode();
    options.asksBeforeOpeningPhoto = asksBeforeOpeningPhoto();
    session.setOptions (std::move (options));
    session.setSettings (settings);
    activity.setShowsRenderOverlay (shouldShowRenderOverlay());

    // The one stack, the document's; the photo layer at its bottom.
    layerManager = &document.getLayerManager();
    layerManager->setListener (previewRequests.get());
    previewRenderer->setStack (layerManager);
    if (layerManager->getNumLayers() == 0)
        layerManager->appendLayer (std::make_unique<StaticImageLayer>());

    registerLayerPrototypes();

    canvas = new GenericAppDocument (this);
    activity.setCanvas (canvas);
    canvas->currentTool = activeTool;
    addAndMakeVisible (canvas);
    resized();

    if (getUserDataWipeVersion() != -1 && lastVersionNumber < getUserDataWipeVersion())
        wipeUserDataFolder();

    const bool refresh = getPresetRefreshVersion() != -1 && lastVersionNumber < getPresetRefreshVersion()
                         && lastVersionNumber < versionCode;
    setUpPresetFolders (refresh);
    setUpExchangePaths();
    readExchangeHeader();
}

void GenericAppComponent::resized()
{
    // main window (app/window/): once built, the parts keep their own bounds
    if (ui.built)
    {
        windowObjects->panel.layOut (true);
        return;
    }
    if (canvas != nullptr)
        canvas->setBounds (30, 34, juce::jmax (0, getWidth() - 300), juce::jmax (0, getHeight() - 150));
}

void GenericAppComponent::initialiseComplete()
{
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    if (auto* parent = getParentComponent())
        parent->toFront (true);

    windowObjects->panel.restoreAtStart(); // main window (app/window/)

    if (renderOnly)
    {
        runRenderOnly();

        // An unattended run that wrote nothing must not end as a success.
        const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (renderOutputPath);
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            if (renderOutputPath.isEmpty() || ! output.existsAsFile())
                app->setApplicationReturnValue (1);
        GenericApplication::quitMessageLoop();
        return;
    }

    if (isHost (1))
    {
        // The request must still be there now that the window is up.
        handoff.checkRequestOrEnd (hostKind);
        startTimer (timerLoadExchangeImage, 325);
    }
}

void GenericAppComponent::runRenderOnly()
{
    suppressPreviewRender = true;
    openImage (juce::File (renderInputPath), false);
    saveOrApply();
}

bool GenericAppComponent::quitRequested()
{
    quitting = true;
    quitStarted = true;

    if (! isHost (1))
    {
        lumetra::app::removeParkedOriginal();
        return true;
    }

    // Without the host's picture (refused, or not read yet) there is nothing
    // to apply: the run ends as Quit ends it, and the host hears that nothing
    // was applied. No question goes over the refusal's notice.
    if (! handoff.isRequestLoaded())
        return true;

    if (quitAlert == nullptr)
        quitAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                "Plugin is active, would you like to Quit or Apply?", this);
    return false;
}

void GenericAppComponent::prepareForShutdown()
{
    // The settings object is never deleted: write what is pending now, or
    // the last changes would be lost with the process.
    if (settings != nullptr)
        settings->saveIfNeeded();
}

bool GenericAppComponent::isHost (int kind) const { return isHostOfKind (hostKind, kind); }

//==============================================================================
// Timers: every id is a one-shot.

juce::String GenericAppComponent::workStillToCome (int horizonMs) const
{
    juce::StringArray work;
    if (previewRenderer->isRenderRunning())
        work.add ("a render");
    if (activity.isBusy())
        work.add ("an activity");

    // The component's one-shot steps: one that runs is due within its
    // interval at the latest.
    for (const int id : { timerPanelClosed, timerPanelOpened, timerLoadPreset, timerSaveProject, timerPresetPanelRebuild,
                          timerSavePresetDialogAgain, timerSaveLayersPresetDialogAgain, timerHideFirstOverlay,
                          timerHideSecondOverlay, timerInitialiseComplete, timerSaveOrApply, timerSaveProjectFromPopover,
                          timerPresetPreviews, timerFitAfterOpen, timerLoadExchangeImage, timerFocusCanvas,
                          timerFirstLayerRender })
        if (isTimerRunning (id) && getTimerInterval (id) <= horizonMs)
            work.add ("step " + juce::String (id));

    if (const auto due = SxClockMultiTimer::timeUntilNextDue(); due && *due <= horizonMs)
        work.add ("a clock timer due in " + juce::String (*due) + " ms");
    if (canvas != nullptr && canvas->isTimerRunning (GenericAppDocument::animationTimerId))
        work.add ("the canvas's animation");
    return work.joinIntoString (", ");
}

void GenericAppComponent::timerCallback (int timerId)
{
    stopTimer (timerId);

    switch (timerId)
    {
        case timerFitAfterOpen:
            if (canvas != nullptr)
                canvas->fitToWindow (false);
            break;

        case timerFocusCanvas:
            // Not from a notice or an overlay that came up meanwhile (the
            // host's picture refused at the start): the keyboard answers it.
            if (canvas != nullptr && canvas->isShowing() && ! canvas->isCurrentlyBlockedByAnotherModalComponent())
                canvas->grabKeyboardFocus();
            break;

        case timerLoadExchangeImage:
            loadExchangeImage();
            break;

        case timerPresetPreviews:
            // Only with preset previews switched on, which no class does.
            if (shouldRenderPresetPreviews() && (document.getPreview() == nullptr || activity.isBusy()))
                startTimer (timerPresetPreviews, 100);
            break;

        default:
            // main window (app/window/): the panels' and the overlays' timers
            if (! windowObjects->panel.timerFired (timerId))
                windowObjects->overlays.timerFired (timerId);
            break;
    }
}

//==============================================================================
// Pictures

void GenericAppComponent::showImage (SxImageRgbaBytes* picture)
{
    if (canvas != nullptr)
        canvas->setDocumentImage (picture);
}

void GenericAppComponent::repaintCanvas()
{
    if (canvas != nullptr)
        canvas->repaint();
}

juce::Colour GenericAppComponent::getCanvasBackgroundColour() const
{
    if (settings == nullptr)
        return juce::Colours::transparentWhite;
    return juce::Colour::fromFloatRGBA ((float) readStoredInt (*settings, "backgroundColor.red", 255) / 255.0f,
                                        (float) readStoredInt (*settings, "backgroundColor.green", 255) / 255.0f,
                                        (float) readStoredInt (*settings, "backgroundColor.blue", 255) / 255.0f,
                                        (float) readStoredInt (*settings, "backgroundColor.alpha", 0) / 255.0f);
}

void GenericAppComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (120, 120, 120));
}

void GenericAppComponent::setOverlayControlsEnabled (bool enabled)
{
    // main window (app/window/)
    if (enabled)
        enableControls();
    else
        disableControls();
}

void GenericAppComponent::showOriginal (bool down)
{
    if (down)
    {
        if (canvas != nullptr)
            canvas->setDocumentImage (document.getPreview().get());
        ui.showingOriginal = true;
        return;
    }

    if (layerManager != nullptr)
    {
        composedPreview = layerManager->renderComposite (previewRequest());
        showImage (composedPreview.get());
    }
    ui.showingOriginal = false;
}

void GenericAppComponent::setActiveTool (SxTool* tool) { lumetra::app::switchActiveTool (activeTool, tool, canvas); }

//==============================================================================
// Activity indicator

void GenericAppComponent::showActivityIndicator (const juce::String& title, bool animate, bool show)
{
    activity.showIndicator (title, animate, show);
}

void GenericAppComponent::hideActivityIndicator() { activity.hideIndicator(); }

//==============================================================================
// Opening and saving pictures

//==============================================================================
// Layer prototypes and categories

void GenericAppComponent::selectCategoryByIndex (int index, int effectIndex, bool flag)
{
    if (! effects.select (index))
        return;
    if (settings != nullptr)
        settings->setValue ("LastCategory", effects.getCurrentIndex());
    selectEffect (effectIndex, flag);
}

void GenericAppComponent::selectCategoryByName (const juce::String& name, int effectIndex, bool flag)
{
    selectCategoryByIndex (effects.findByName (name), effectIndex, flag);
}

Layer* GenericAppComponent::cloneLayerPrototype (Layer* prototype)
{
    return EffectCatalogue::makeLayer (prototype, layerManager, &session.getLayerCallback(), document.getPreview().get());
}

void GenericAppComponent::selectEffect (int index, bool flag)
{
    auto* prototype = effects.takePrototypeFor (index, layerManager);
    if (prototype == nullptr)
        return;
    setActiveTool (nullptr);
    EffectCatalogue::place (*layerManager, std::unique_ptr<Layer> (cloneLayerPrototype (prototype)),
                            EffectCatalogue::Placement::appendAndSelect, flag);
}

Layer* GenericAppComponent::addLayerFromPrototype (Layer* prototype, bool flag)
{
    if (layerManager == nullptr || prototype == nullptr)
        return nullptr;

    // Always a clone: the registry owns the prototypes, and the stack deletes
    // the layers it holds.
    return EffectCatalogue::place (*layerManager, std::unique_ptr<Layer> (cloneLayerPrototype (prototype)),
                                   isLayersMode() ? EffectCatalogue::Placement::append
                                                  : EffectCatalogue::Placement::replaceFirstAndSelect,
                                   flag);
}

void GenericAppComponent::wipeUserDataFolder() { lumetra::platform::deleteFolderContents (getSxProductDataFolder()); }

int GenericAppComponent::pickRandomEffectIndex()
{
    juce::Random random;
    return effects.pickRandomIndex (random);
}

void GenericAppComponent::randomizeEffect()
{
    selectEffect (pickRandomEffectIndex(), false);
    if (layerManager != nullptr)
    {
        layerManager->randomizeAll();
        layerManager->invalidateAll();
    }
    requestRender();
    layerChanged();
    startTimer (timerPresetPreviews, 2000);
}

void GenericAppComponent::selectFirstEffect()
{
    selectEffect (0, false);
    requestRender();
}
