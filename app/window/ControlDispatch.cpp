// The main window's control dispatch by component name, its keys (space for
// panning, keys for the selected layer and the active tool), the sliding
// right-hand panel and its splitter layout, and enabling the controls as a
// group.

#include "app/program/LumetraAppComponent.h"

#include "canvas/GenericAppDocument.h"
#include "core/images/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "online/SxNewsController.h"
#include "panels/layers/LayerControls.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxPreferenceComponent.h"
#include "widgets/SxSimpleComponents.h"
#include "widgets/SxTabs.h"

namespace
{
bool textEditorHasFocus()
{
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

void setEnabledIfAny (juce::Component* c, bool enabled)
{
    if (c != nullptr)
        c->setEnabled (enabled);
}
} // namespace

//==============================================================================
// Dispatch

void GenericAppComponent::buttonClicked (juce::Button* button)
{
    controlChanged (button);
}

void GenericAppComponent::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;

    const auto name = component->getName();

    if (name == "randomizeEffectButton")
        clickPresetBrowserButton (name);
    else if (name == "getPhotoButton")
        getPhoto();
    else if (name == "arrowRightButton")
        hideRightHandPanel();
    else if (name == "leftArrowButton")
        showRightHandPanel();
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
    {
        auto* panel = ui.preferencesPanel;
        if (panel != nullptr && ! ui.preferencesAnimator.isAnimating (panel))
        {
            sxSetPositioner (*panel, nullptr);
            const auto target = panel->getBounds().translated (0, -(panel->getHeight() + 47));
            ui.preferencesAnimator.animateComponent (panel, target, 1.0f, 300, false, 0.5, 0.5, 9);
            startTimer (timerHideFirstOverlay, 300);
        }
    }
    else if (name == "savePhotoButton")
    {
        if (hasShareMenu())
            showShareMenu (component); // the share call-out (ShareFlow.cpp)
        else
            saveOrApply();
    }
    else if (name == "originalButton")
    {
        if (const auto& original = document.getBaseImage(); original != nullptr && original->width > 0 && original->height > 0)
        {
            bool down = false;
            if (auto* menuButton = dynamic_cast<SxMainMenuButton*> (component))
                down = menuButton->isPressed();
            else if (auto* button = dynamic_cast<juce::Button*> (component))
                down = button->isDown();
            showOriginal (down);
        }
    }
    else if (name == "randomizeButton")
        randomizeEffect();
    else if (name == "undoButton")
        undo();
    else if (name == "redoButton")
        redo();
    else if (name == "infoButton")
    {
        if (hasProductTips())
            showStartupTips();
        else
            openInfoPage();
    }
    else if (name == "newsButton")
    {
        if (ui.newsController != nullptr)
            ui.newsController->showNewsPopover (component);
    }
    else if (name == "productsButton")
        openProductsPage();

    if (isHost (1))
    {
        if (name == "pluginQuitAlertApplyButton")
            saveOrApply();
        else if (name == "pluginQuitAlertQuitButton")
            juce::JUCEApplicationBase::quit();
    }
}

void LumetraAppComponent::controlChanged (juce::Component* component)
{
    // The main placement tool answers its own reset button.
    if (component != nullptr && component->getName() == "resetToolButton")
        return;
    GenericAppComponentLayers::controlChanged (component);
}

//==============================================================================
// Keys

bool GenericAppComponent::keyPressed (const juce::KeyPress& key)
{
    if (canvas == nullptr || canvas->getDocumentImage() == nullptr)
        return false;

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (! modal->canModalEventBeSentToComponent (canvas))
            return false;

    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
        return true; // the pan tool follows the key state

    if (layerManager == nullptr || layerManager->getSelectedLayer() == nullptr)
        return false;
    // While a preview render runs the keys are refused, as the tools' are.
    if (ui.shownLayerControls != nullptr && ! busy && ui.shownLayerControls->keyPressed (key))
        return true;

    if (activeTool != nullptr && activeTool->isSelected() && ! busy)
        return activeTool->keyPressed (key);
    return false;
}

bool LumetraAppComponent::keyPressed (const juce::KeyPress& key)
{
    // T (any modifiers) picks the main placement tool; the key stays
    // unhandled.
    if (key.getKeyCode() == 'T' || key.getKeyCode() == 't')
    {
        if (auto* tool = getMainPlacementTool(); tool != nullptr && ! tool->isSelected())
            setActiveTool (tool);
        return false;
    }
    // The selected layer's controls, unless the adjust panel shows them (the
    // base class offers the key to those).
    if (auto* controls = getSelectedLayerControls();
        controls != nullptr && controls != getShownLayerControls() && ! busy && controls->keyPressed (key))
        return true;
    return GenericAppComponentLayers::keyPressed (key);
}

bool GenericAppComponent::keyStateChanged (bool isKeyDown)
{
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;

    // Tab hides and shows the panels through its command (one toggle per
    // press); here it only stops when the controls are off.
    if (ui.isKeyDown (juce::KeyPress::tabKey) && ! ui.controlsEnabled)
        return false;

    if (canvas == nullptr || canvas->getDocumentImage() == nullptr || (! ui.controlsEnabled && ! ui.exclusiveMode))
        return true;

    if (ui.isKeyDown (juce::KeyPress::spaceKey) && ! textEditorHasFocus())
    {
        auto* pan = ui.panTool.get();
        if (pan == nullptr || pan->isSelected())
            return true;
        ui.toolBeforePanning = activeTool;
        setActiveTool (pan);
        ui.panningBySpace = true;
        return true;
    }

    if (ui.panningBySpace)
    {
        auto* back = ui.toolBeforePanning;
        ui.panningBySpace = false;
        ui.toolBeforePanning = nullptr;
        if (back != nullptr)
        {
            setActiveTool (back);
            return true;
        }
    }

    if (layerManager == nullptr || layerManager->getSelectedLayer() == nullptr)
        return false;
    if (ui.shownLayerControls != nullptr && ! busy && ui.shownLayerControls->keyStateChanged (isKeyDown))
        return true;

    if (activeTool != nullptr && activeTool->isSelected() && ! busy)
        activeTool->keyStateChanged (isKeyDown);
    return true;
}

//==============================================================================
// The panels

bool GenericAppComponent::isRightHandPanelHidden() const
{
    return ui.effectControlPanel == nullptr || ui.effectControlPanel->getX() >= getWidth();
}

bool GenericAppComponent::isPresetBrowserHidden() const
{
    return ui.presetBrowser == nullptr || ui.presetBrowser->getY() >= getHeight();
}

void GenericAppComponent::clickPresetBrowserButton (const juce::String& buttonName)
{
    // The browser reacts to its own buttons' names, whichever button carries
    // the name.
    if (auto* listener = dynamic_cast<juce::Button::Listener*> (ui.presetBrowser))
    {
        juce::TextButton named (buttonName);
        listener->buttonClicked (&named);
    }
}

void GenericAppComponent::hideRightHandPanel()
{
    auto* panel = ui.effectControlPanel;
    if (panel == nullptr || ui.panelAnimator.isAnimating (panel))
        return;

    sxSetPositioner (*panel, nullptr);
    const auto target = panel->getBounds().translated (panel->getWidth(), 0);
    ui.panelAnimator.animateLinked (panel, target, 1.0f, 150, false, 0.5, 0.5, 0, ui.presetBrowser);

    if (auto* arrow = ui.arrowRightButton)
    {
        ui.panelAnimator.fadeOut (arrow, 150);
        sxSetBounds (*arrow, "parent.width - 256 - 33, 33, left + 41, top + 30");
        arrow->setEnabled (false);
    }
    startTimer (timerPanelClosed, 150);

    if (settings != nullptr)
    {
        settings->setValue ("effectControlComponentOpened", juce::var());
        settings->saveIfNeeded();
    }
}

void GenericAppComponent::showRightHandPanel()
{
    auto* panel = ui.effectControlPanel;
    if (panel == nullptr || ui.panelAnimator.isAnimating (panel))
        return;

    sxSetPositioner (*panel, nullptr);
    const auto target = panel->getBounds().translated (-panel->getWidth(), 0);
    ui.panelAnimator.animateLinked (panel, target, 1.0f, 150, false, 0.5, 0.5, 1, ui.presetBrowser);

    if (auto* arrow = ui.arrowRightButton)
        ui.panelAnimator.fadeIn (arrow, 150);
    if (settings != nullptr)
    {
        settings->setValue ("effectControlComponentOpened", true);
        settings->saveIfNeeded();
    }
    if (auto* arrow = ui.arrowRightButton)
        sxSetBounds (*arrow, "parent.width - 256 - 33, 33, left + 41, top + 30");
    startTimer (timerPanelOpened, 150);
    setEnabledIfAny (ui.arrowRightButton, true);

    if (auto* arrow = ui.leftArrowButton)
    {
        arrow->setAlpha (0.0f);
        arrow->setEnabled (false);
        sxSetBounds (*arrow, "parent.width - 35, 33, left + 41, top + 30");
    }
}

void GenericAppComponent::togglePanels()
{
    const bool browserHidden = isPresetBrowserHidden();
    const bool panelHidden = isRightHandPanelHidden();

    if (browserHidden && panelHidden)
    {
        clickPresetBrowserButton ("upArrowButton");
        showRightHandPanel();
        return;
    }
    if (! browserHidden)
        clickPresetBrowserButton ("presetArrowDownButton");
    if (! panelHidden)
        hideRightHandPanel();
}

void GenericAppComponent::restorePanelsAtStart()
{
    const auto opened = [this] (const char* key) { return settings == nullptr || settings->getBoolValue (key, true); };

    if (ui.presetBrowser != nullptr && opened ("PresetManagerOpened") && isPresetBrowserHidden())
        clickPresetBrowserButton ("upArrowButton");
    if (ui.effectControlPanel != nullptr && isRightHandPanelHidden() && opened ("effectControlComponentOpened"))
        controlChanged (ui.leftArrowButton);
}

bool GenericAppComponent::windowTimerCallback (int timerId)
{
    switch (timerId)
    {
        case timerPanelClosed:
            if (ui.effectControlPanel != nullptr)
                sxSetBounds (*ui.effectControlPanel, "parent.width, topBar.height, left + 256, presetControlComponent.top");
            if (auto* arrow = ui.leftArrowButton)
            {
                ui.panelAnimator.fadeIn (arrow, 300);
                arrow->setEnabled (true);
                sxSetBounds (*arrow, "parent.width - 35, 33, left + 41, top + 30");
            }
            return true;

        case timerPanelOpened:
            if (ui.effectControlPanel != nullptr)
            {
                sxSetBounds (*ui.effectControlPanel,
                             "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
                for (auto* child : ui.effectControlPanel->getChildren())
                    child->setAlpha (1.0f);
            }
            return true;

        case timerHideFirstOverlay:
            if (auto* panel = ui.preferencesPanel)
            {
                ui.preferencesPanel = nullptr;
                hideOverlay (panel);
                removeChildComponent (panel);
                delete panel;
            }
            return true;

        default:
            return false;
    }
}

void GenericAppComponent::layOutRightHandPanel (bool storeProportions)
{
    if (! isLayersMode() || ui.effectControlPanel == nullptr || ui.adjustPanel == nullptr || ui.layersPanel == nullptr
        || ui.splitterBar == nullptr)
        return;

    juce::Component* items[] = { ui.layersPanel, ui.splitterBar, ui.adjustPanel };
    for (auto* item : items)
        sxSetPositioner (*item, nullptr);

    ui.splitterLayout.layOutComponents (items, 3, 0, 0, ui.effectControlPanel->getWidth(),
                                        ui.effectControlPanel->getHeight(), true, false);

    if (storeProportions && settings != nullptr)
    {
        settings->setValue ("layerSplitterBarSize", ui.splitterLayout.getItemCurrentRelativeSize (0));
        settings->setValue ("controlSplitterBarSize", ui.splitterLayout.getItemCurrentRelativeSize (2));
    }
}

//==============================================================================
// The controls as a group

void GenericAppComponent::enableControls()
{
    if (document.getPreview() == nullptr || ui.exclusiveMode)
        return;

    ui.controlsEnabled = true;
    for (auto* c : { (juce::Component*) ui.getPhotoButton, (juce::Component*) ui.savePhotoButton,
                     (juce::Component*) ui.zoomInButton, (juce::Component*) ui.undoButton,
                     (juce::Component*) ui.cropButton, (juce::Component*) ui.zoomOutButton,
                     (juce::Component*) ui.redoButton, (juce::Component*) ui.originalButton,
                     (juce::Component*) ui.randomizeButton, (juce::Component*) ui.randomizeEffectButton,
                     ui.presetBrowser })
        setEnabledIfAny (c, true);
    if (ui.toolStrip != nullptr)
        ui.toolStrip->setEnabled (true);
    menuItemsChanged();
}

void GenericAppComponent::disableControls()
{
    ui.controlsEnabled = false;
    for (auto* c : { (juce::Component*) ui.savePhotoButton, (juce::Component*) ui.zoomInButton,
                     (juce::Component*) ui.undoButton, (juce::Component*) ui.cropButton,
                     (juce::Component*) ui.zoomOutButton, (juce::Component*) ui.redoButton,
                     (juce::Component*) ui.originalButton, (juce::Component*) ui.randomizeButton,
                     (juce::Component*) ui.randomizeEffectButton, ui.presetBrowser })
        setEnabledIfAny (c, false);
    if (ui.toolStrip != nullptr)
        ui.toolStrip->setEnabled (false);
    menuItemsChanged();
}

void GenericAppComponent::firstImageShown()
{
    enableControls();
    if (isShowing())
        grabKeyboardFocus();
    setEnabledIfAny (ui.presetBrowser, true);
    if (canvas != nullptr)
        canvas->repaint();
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
