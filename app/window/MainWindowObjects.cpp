#include "app/window/MainWindowObjects.h"

#include "app/GenericAppComponent.h"
#include "app/documents/PresetFile.h"
#include "app/window/WebPages.h"
#include "canvas/GenericAppDocument.h"

MainWindowObjects::MainWindowObjects (GenericAppComponent& c)
    : component (c),
      panel (c.ui, c,
             { [&c] { return c.getSettingsFile(); },
               [&c] (int timerId, int milliseconds) { c.startTimer (timerId, milliseconds); },
               [&c] (juce::Component* control) { c.controlChanged (control); },
               [&c] { return c.isLayersMode(); } }),
      commands (*this, *this, *this),
      keys (c.ui,
            { [&c]() -> juce::Component*
              {
                  auto* canvas = c.getCanvas();
                  return canvas != nullptr && canvas->getDocumentImage() != nullptr ? canvas : nullptr;
              },
              [&c]
              {
                  auto* stack = c.getLayerManager();
                  return stack != nullptr && stack->getSelectedLayer() != nullptr;
              },
              [&c] { return c.isBusy(); },
              [&c] { return c.activeTool; },
              [&c] (SxTool* tool) { c.setActiveTool (tool); } }),
      controls (c.ui, *this, *this, panel, c.document, c),
      overlays (c.ui, c,
                { [&c] { return c.getSettingsFile(); },
                  [&c] { return c.lookAndFeel.get(); },
                  [&c] { return c.getProductName(); },
                  [&c] (int timerId, int milliseconds) { c.startTimer (timerId, milliseconds); },
                  [&c] (juce::Component* overlay) { c.showOverlay (overlay, true); },
                  [&c] (juce::Component* overlay) { c.hideOverlay (overlay); } }),
      builder (c.ui, c, c, *this, panel, overlays),
      provided { {}, {}, {}, [] (bool) {}, [] (juce::Component*) {} }
{
}

MainWindowObjects::~MainWindowObjects() = default;

void MainWindowObjects::letToolsForgetCanvas()
{
    auto* canvas = component.canvas;
    auto forget = [canvas] (SxTool* tool)
    {
        if (tool != nullptr && tool->canvas == canvas)
            tool->canvas = nullptr;
    };
    for (auto* tool : component.ui.globalTools)
        forget (tool);
    forget (component.ui.panTool.get());
    forget (component.ui.mainPlacementTool.get());
    forget (component.activeTool);
}

//==============================================================================
int MainWindowObjects::getHostKind() const { return component.hostKind; }
bool MainWindowObjects::isLayersMode() const { return component.isLayersMode(); }
bool MainWindowObjects::hasShareMenu() const { return component.hasShareMenu(); }
bool MainWindowObjects::hasProductTips() const { return component.hasProductTips(); }
void MainWindowObjects::getPhoto() { component.getPhoto(); }
void MainWindowObjects::saveOrApply() { component.saveOrApply(); }
void MainWindowObjects::undo() { component.undo(); }
void MainWindowObjects::redo() { component.redo(); }
bool MainWindowObjects::canUndo() const { return component.canUndo(); }
bool MainWindowObjects::canRedo() const { return component.canRedo(); }
void MainWindowObjects::showProductTips() { component.showStartupTips(); }
void MainWindowObjects::openInfoPage() { component.openInfoPage(); }
void MainWindowObjects::openProductsPage() { component.openProductsPage(); }

//==============================================================================
bool MainWindowObjects::areControlsEnabled() const { return component.ui.controlsEnabled; }
bool MainWindowObjects::isExclusiveMode() const { return component.ui.exclusiveMode; }

bool MainWindowObjects::isPictureShown() const
{
    auto* canvas = component.getCanvas();
    return canvas != nullptr && canvas->getDocumentImage() != nullptr;
}

juce::String MainWindowObjects::getProductName() const { return component.getProductName(); }
bool MainWindowObjects::hasProjectCommands() const { return component.hasProjectCommands(); }
bool MainWindowObjects::hasNewProjectCommand() const { return component.hasNewProjectCommand(); }
void MainWindowObjects::openProject() { component.openChooser(); }
void MainWindowObjects::savePreset() { component.showSavePresetDialog(); }
void MainWindowObjects::saveProject() { component.saveProject (false); }
void MainWindowObjects::newProject() { component.newProject (true); }
void MainWindowObjects::showPreferences() { component.showPreferences(); }
void MainWindowObjects::selectAll() { component.selectAll(); }

void MainWindowObjects::zoomIn()
{
    if (auto* canvas = component.getCanvas())
        canvas->zoomIn();
}

void MainWindowObjects::zoomOut()
{
    if (auto* canvas = component.getCanvas())
        canvas->zoomOut();
}

void MainWindowObjects::fitInWindow()
{
    if (auto* canvas = component.getCanvas())
        canvas->fitToWindow (false);
}

void MainWindowObjects::showActualSize()
{
    // The canvas shows the preview: 100 % is the full-size document's pixels.
    auto* canvas = component.getCanvas();
    if (canvas == nullptr)
        return;
    const auto* original = component.document.getBaseImage().get();
    const auto* preview = component.getPreviewImage();
    if (original != nullptr && preview != nullptr && preview->width > 0 && original->width > 0)
        canvas->showDocumentAtActualSize ((float) original->width / (float) preview->width);
    else
        canvas->showActualSize();
}

void MainWindowObjects::togglePanels() { panel.toggle(); }
void MainWindowObjects::showAboutBox() { component.showAboutBox(); }
void MainWindowObjects::revealPresetFolder() { lumetra::app::revealFolder (lumetra::app::getPresetFolder()); }

//==============================================================================
void MainWindowObjects::closePreferences() { overlays.closePreferences(); }
void MainWindowObjects::showShareMenu (juce::Component* at) { provided.shareMenu (at); }

bool MainWindowObjects::hasOriginal() const
{
    auto* original = component.document.getBaseImage().get();
    return original != nullptr && original->width > 0 && original->height > 0;
}

void MainWindowObjects::showOriginal (bool down) { component.showOriginal (down); }
void MainWindowObjects::randomizeEffect() { component.randomizeEffect(); }
void MainWindowObjects::quit() { juce::JUCEApplicationBase::quit(); }
void MainWindowObjects::enableControls() { component.enableControls(); }
void MainWindowObjects::disableControls() { component.disableControls(); }
void MainWindowObjects::setPresetThumbnailsEnabled (bool enabled) { provided.presetThumbnailsEnabled (enabled); }

void MainWindowObjects::takeKeyboardFocus()
{
    if (component.isShowing())
        component.grabKeyboardFocus();
}

void MainWindowObjects::repaintCanvas()
{
    if (auto* canvas = component.getCanvas())
        canvas->repaint();
}

//==============================================================================
juce::PropertiesFile* MainWindowObjects::getSettings() { return component.getSettingsFile(); }
GenericAppDocument* MainWindowObjects::getCanvas() { return component.getCanvas(); }
bool MainWindowObjects::hasCropButton() const { return component.hasCropButton(); }
bool MainWindowObjects::hasOriginalButton() const { return component.hasOriginalButton(); }
bool MainWindowObjects::hasToolStrip() const { return component.hasToolStrip(); }

int MainWindowObjects::getCurrentCategorySize() const
{
    auto* category = component.getObjects().effects().getCurrent();
    return category != nullptr ? (int) category->categoryPrototypes.size() : -1;
}

juce::Component* MainWindowObjects::createLayersPanel() { return provided.layersPanel(); }
juce::Component* MainWindowObjects::createPresetBrowser() { return provided.presetBrowser(); }
std::unique_ptr<SxTool> MainWindowObjects::createPanTool() { return provided.panTool(); }
void MainWindowObjects::setActiveTool (SxTool* tool) { component.setActiveTool (tool); }
void MainWindowObjects::startTimer (int timerId, int milliseconds) { component.startTimer (timerId, milliseconds); }
