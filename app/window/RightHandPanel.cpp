/*
 * Slides the right-hand panel by animating its pixel bounds, and ties it back to the window's
 * edges with bound expressions once the slide ends. A slide starts in hide or show, which also set
 * slidIn and start a 150 ms timer; the window must pass that timer back to timerFired, where the
 * panel settles. Whether something is hidden is read from its position, not from a flag, while
 * slidIn only sorts out late timers. In the layers mode, restoreProportions sets the splitter's
 * limits before layOut places the three parts.
 */
#include "app/window/RightHandPanel.h"

#include "app/window/MainWindowParts.h"
#include "core/properties/SxPropertySet.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

namespace
{
// In a window 1200 wide the arrow starts at 1165 when the panel is out, and at 911 when it is in,
// just overlapping the panel's left edge at 944.
const char* const hiddenArrowBounds = "parent.width - 35, 33, left + 41, top + 30";
const char* const shownArrowBounds = "parent.width - 256 - 33, 33, left + 41, top + 30";

// An arrow that is not offered is invisible and must not swallow the clicks
// meant for what lies under it (the layers panel's buttons, the canvas).
void offerArrow (juce::Component& arrow, bool offered)
{
    arrow.setEnabled (offered);
    arrow.setInterceptsMouseClicks (offered, offered);
}
} // namespace

RightHandPanel::RightHandPanel (MainWindowParts& p, juce::Component& w, Hooks h)
    : parts (p), window (w), hooks (std::move (h))
{
}

bool RightHandPanel::isHidden() const
{
    return parts.effectControlPanel == nullptr || parts.effectControlPanel->getX() >= window.getWidth();
}

bool RightHandPanel::isPresetBrowserHidden() const
{
    return parts.presetBrowser == nullptr || parts.presetBrowser->getY() >= window.getHeight();
}

void RightHandPanel::clickPresetBrowserButton (const juce::String& buttonName)
{
    // The cast gives null for a missing browser too, so nothing happens then. The button exists
    // only during the call, so the listener may read its name but must not keep the pointer.
    if (auto* listener = dynamic_cast<juce::Button::Listener*> (parts.presetBrowser))
    {
        juce::TextButton named (buttonName);
        listener->buttonClicked (&named);
    }
}

void RightHandPanel::remember (const char* key, const juce::var& value)
{
    if (auto* file = settings())
    {
        file->setValue (key, value);
        file->saveIfNeeded();
    }
}

void RightHandPanel::hide()
{
    auto* panel = parts.effectControlPanel;
    if (panel == nullptr || parts.panelAnimator.isAnimating (panel))
        return;

    // The bounds must not depend on the window while the animation moves them; timerFired sets the
    // expression again.
    sxSetPositioner (*panel, nullptr);
    // The shift is relative: in a window 1200 wide a panel 256 wide goes from 944 to 1200, where
    // isHidden turns true. Called on a hidden panel it would push it further out, so toggle checks
    // first.
    const auto target = panel->getBounds().translated (panel->getWidth(), 0);
    parts.panelAnimator.animateLinked (panel, target, 1.0f, 150, false, 0.5, 0.5, 0, parts.presetBrowser);
    slidIn = false;

    if (auto* arrow = parts.arrowRightButton)
    {
        parts.panelAnimator.fadeOut (arrow, 150);
        sxSetBounds (*arrow, shownArrowBounds);
        offerArrow (*arrow, false);
    }
    // As long as the slide itself, so the panel settles when the movement is over.
    hooks.startTimer (timerPanelClosed, 150);
    remember ("effectControlComponentOpened", juce::var());
}

void RightHandPanel::show()
{
    auto* panel = parts.effectControlPanel;
    if (panel == nullptr || parts.panelAnimator.isAnimating (panel))
        return;

    sxSetPositioner (*panel, nullptr);
    const auto target = panel->getBounds().translated (-panel->getWidth(), 0);
    parts.panelAnimator.animateLinked (panel, target, 1.0f, 150, false, 0.5, 0.5, 1, parts.presetBrowser);
    slidIn = true;

    if (auto* arrow = parts.arrowRightButton)
        parts.panelAnimator.fadeIn (arrow, 150);
    remember ("effectControlComponentOpened", true);
    if (auto* arrow = parts.arrowRightButton)
        sxSetBounds (*arrow, shownArrowBounds);
    hooks.startTimer (timerPanelOpened, 150);
    if (auto* arrow = parts.arrowRightButton)
        offerArrow (*arrow, true);

    if (auto* arrow = parts.leftArrowButton)
    {
        // A fade-in the end of the last slide out started would bring it
        // back over the panel.
        parts.panelAnimator.cancelAnimation (arrow, false);
        // A cancelled fade can leave the arrow partly visible, so its alpha is set directly.
        arrow->setAlpha (0.0f);
        offerArrow (*arrow, false);
        sxSetBounds (*arrow, hiddenArrowBounds);
    }
}

void RightHandPanel::toggle()
{
    // Both states are read before anything moves, since the calls below change them. With only one
    // of the two open, that one closes and the other stays hidden.
    const bool browserHidden = isPresetBrowserHidden();
    const bool panelHidden = isHidden();

    if (browserHidden && panelHidden)
    {
        clickPresetBrowserButton ("upArrowButton");
        show();
        return;
    }
    if (! browserHidden)
        clickPresetBrowserButton ("presetArrowDownButton");
    if (! panelHidden)
        hide();
}

void RightHandPanel::restoreAtStart()
{
    auto* file = settings();
    // Without a settings file both count as left open.
    const auto opened = [file] (const char* key) { return file == nullptr || readStoredBool (*file, key, true); };

    if (parts.presetBrowser != nullptr && opened ("PresetManagerOpened") && isPresetBrowserHidden())
        clickPresetBrowserButton ("upArrowButton");
    if (parts.effectControlPanel != nullptr && isHidden() && opened ("effectControlComponentOpened"))
        hooks.clickControl (parts.leftArrowButton);
}

bool RightHandPanel::timerFired (int timerId)
{
    // The end of a slide that a slide the other way has followed since is
    // that one's to take (the arrow must not come back over the panel).
    if ((timerId == timerPanelClosed && slidIn) || (timerId == timerPanelOpened && ! slidIn))
        return true;

    switch (timerId)
    {
        case timerPanelClosed:
            // Tied to the parent's width, the closed panel stays out of view when the window
            // grows; a fixed left of 1200 would show in a window widened to 1500.
            if (parts.effectControlPanel != nullptr)
                sxSetBounds (*parts.effectControlPanel, "parent.width, topBar.height, left + 256, presetControlComponent.top");
            if (auto* arrow = parts.leftArrowButton)
            {
                parts.panelAnimator.fadeIn (arrow, 300);
                offerArrow (*arrow, true);
                sxSetBounds (*arrow, hiddenArrowBounds);
            }
            return true;

        case timerPanelOpened:
            if (parts.effectControlPanel != nullptr)
            {
                sxSetBounds (*parts.effectControlPanel,
                             "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
                for (auto* child : parts.effectControlPanel->getChildren())
                    child->setAlpha (1.0f);
            }
            return true;

        default:
            return false;
    }
}

void RightHandPanel::restoreProportions()
{
    auto* file = settings();
    const double layersSize = file != nullptr ? readStoredDouble (*file, "layerSplitterBarSize", -0.25) : -0.25;
    const double adjustSize = file != nullptr ? readStoredDouble (*file, "controlSplitterBarSize", -0.75) : -0.75;
    // Negative sizes are shares of the total height, positive ones pixels: at a height of 800 the
    // layers panel may take 200 to 640, and the splitter stays 8. The indexes must match the order
    // of the items in layOut.
    parts.splitterLayout.setItemLayout (0, -0.25, -0.8, layersSize);
    parts.splitterLayout.setItemLayout (1, 8, 8, 8);
    parts.splitterLayout.setItemLayout (2, -0.25, -0.8, adjustSize);
}

void RightHandPanel::layOut (bool storeProportions)
{
    if (! hooks.isLayersMode() || parts.effectControlPanel == nullptr || parts.adjustPanel == nullptr
        || parts.layersPanel == nullptr || parts.splitterBar == nullptr)
        return;

    juce::Component* items[] = { parts.layersPanel, parts.splitterBar, parts.adjustPanel };
    for (auto* item : items)
        sxSetPositioner (*item, nullptr);

    // The last argument leaves each item's own left edge and width alone; only the vertical
    // position and height are set.
    parts.splitterLayout.layOutComponents (items, 3, 0, 0, parts.effectControlPanel->getWidth(),
                                           parts.effectControlPanel->getHeight(), true, false);

    if (auto* file = settings(); storeProportions && file != nullptr)
    {
        // The relative size comes back negative, 200 of 800 as -0.25, which is the form
        // restoreProportions passes to setItemLayout.
        file->setValue ("layerSplitterBarSize", parts.splitterLayout.getItemCurrentRelativeSize (0));
        file->setValue ("controlSplitterBarSize", parts.splitterLayout.getItemCurrentRelativeSize (2));
    }
}
