/*
 * Turns clicks into calls on the owner, the window or the panels by comparing the control's name,
 * and switches the controls as a group. Both enable() and disable() lead to setGroupEnabled(),
 * which records the state in the parts and passes it on to the buttons, the preset browser, the
 * tool strip and the menus. Exclusive mode keeps its flag and its owner in the same parts, and
 * enable() does nothing while that flag is set.
 */
#include "app/window/WindowControls.h"

#include "app/window/RightHandPanel.h"
#include "app/handoff/HostDetection.h"
#include "layers/document/Document.h"
#include "online/SxNewsController.h"
#include "panels/presets/PresetManager.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainMenuButton.h"
#include "widgets/SxTabs.h"

WindowControls::WindowControls (MainWindowParts& p, WindowControlsOwner& o, ControlsWindowOwner& w, PanelControls& r,
                                const Document& d, juce::MenuBarModel& m)
    : parts (p), owner (o), window (w), panels (r), document (d), menus (m)
{
}

void WindowControls::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;

    const auto name = component->getName();

    if (name == "randomizeEffectButton")
        panels.clickPresetBrowserButton (name);
    else if (name == "getPhotoButton")
        owner.getPhoto();
    else if (name == "arrowRightButton")
        panels.hide();
    else if (name == "leftArrowButton")
        panels.show();
    else if (name == "cancelPreferenceButton" || name == "savePreferenceDoneButton")
        window.closePreferences();
    else if (name == "savePhotoButton")
    {
        if (owner.hasShareMenu())
            owner.showShareMenu (component); // the share call-out (app/share/)
        else
            owner.saveOrApply();
    }
    else if (name == "originalButton")
    {
        if (owner.hasOriginal())
        {
            // Stays false for a control of neither type below, so its click asks for showOriginal
            // (false).
            bool down = false;
            if (auto* menuButton = dynamic_cast<SxMainMenuButton*> (component))
                down = menuButton->isPressed();
            else if (auto* button = dynamic_cast<juce::Button*> (component))
                down = button->isDown();
            owner.showOriginal (down);
        }
    }
    else if (name == "randomizeButton")
        owner.randomizeEffect();
    else if (name == "undoButton")
        owner.undo();
    else if (name == "redoButton")
        owner.redo();
    else if (name == "infoButton")
    {
        if (owner.hasProductTips())
            owner.showProductTips();
        else
            owner.openInfoPage();
    }
    else if (name == "newsButton")
    {
        if (parts.newsController != nullptr)
            parts.newsController->showNewsPopover (component);
    }
    else if (name == "productsButton")
        owner.openProductsPage();

    // Tested apart from the chain above, whose names differ from these two, so a click still leads
    // to one action at most.
    if (isHostOfKind (owner.getHostKind(), 1))
    {
        if (name == "pluginQuitAlertApplyButton")
            owner.saveOrApply();
        else if (name == "pluginQuitAlertQuitButton")
            window.quit();
    }
}

void WindowControls::setGroupEnabled (bool enabled)
{
    // Stored whether or not the buttons exist; WindowKeys reads it to decide if key state changes
    // go any further.
    parts.controlsEnabled = enabled;
    // The get-photo button comes on with the group but does not go off with
    // it (the Get Photo command says whether it may be used).
    if (enabled && parts.getPhotoButton != nullptr)
        parts.getPhotoButton->setEnabled (true);
    // The casts give the braced list one element type. A button the window does not have is null
    // and is passed over.
    for (auto* c : { (juce::Component*) parts.savePhotoButton, (juce::Component*) parts.zoomInButton,
                     (juce::Component*) parts.undoButton, (juce::Component*) parts.cropButton,
                     (juce::Component*) parts.zoomOutButton, (juce::Component*) parts.redoButton,
                     (juce::Component*) parts.originalButton, (juce::Component*) parts.randomizeButton,
                     (juce::Component*) parts.randomizeEffectButton })
        if (c != nullptr)
            c->setEnabled (enabled);
    setPresetBrowserEnabled (enabled);
    if (parts.toolStrip != nullptr)
        parts.toolStrip->setEnabled (enabled);
    menus.menuItemsChanged();
}

void WindowControls::setPresetBrowserEnabled (bool enabled)
{
    // The browser's own switch covers its buttons and rows but not its
    // thumbnails: the thumbnail list in delete mode is the overlay that
    // switched the group off, and takes the clicks meanwhile.
    if (auto* browser = dynamic_cast<PresetManager*> (parts.presetBrowser))
        browser->setEnabled (enabled);
    else if (parts.presetBrowser != nullptr)
        parts.presetBrowser->setEnabled (enabled);
}

void WindowControls::enable()
{
    // A request that comes too early is dropped, not kept for later: with no preview yet, the
    // controls stay off until something asks again, as firstImageShown() does through the window.
    if (document.getPreview() == nullptr || parts.exclusiveMode)
        return;
    setGroupEnabled (true);
}

void WindowControls::disable() { setGroupEnabled (false); }

void WindowControls::firstImageShown()
{
    window.enableControls();
    window.takeKeyboardFocus();
    // Not left to the group: this switches the browser on even where enable() would return early.
    setPresetBrowserEnabled (true);
    window.repaintCanvas();
}

void WindowControls::beginExclusiveMode (juce::Component* exclusiveOwner)
{
    window.disableControls();
    parts.exclusiveMode = true;
    parts.exclusiveOwner = exclusiveOwner;
    window.setPresetThumbnailsEnabled (false);
}

void WindowControls::endExclusiveMode()
{
    // The flag must be cleared before the window is asked to enable its controls, since enable()
    // returns at once while it is set.
    parts.exclusiveMode = false;
    parts.exclusiveOwner = nullptr;
    window.enableControls();
    window.setPresetThumbnailsEnabled (true);
}
