/*
 * Handles keys in two callbacks: keyPressed() uses up a plain space and offers other presses to
 * the layer controls and then the active tool, while keyStateChanged() does the panning. The
 * panning state lives in the parts, as the tool to go back to and a flag that space started it.
 */
#include "app/window/WindowKeys.h"

#include "panels/layers/LayerControls.h"

namespace
{
bool textEditorHasFocus()
{
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}
} // namespace

WindowKeys::WindowKeys (MainWindowParts& p, Hooks h) : parts (p), hooks (std::move (h)) {}

bool WindowKeys::keyPressed (const juce::KeyPress& key)
{
    auto* canvas = hooks.canvasWithPicture();
    if (canvas == nullptr)
        return false;

    // A modal component stops the keys here unless it lets events through to the canvas.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (! modal->canModalEventBeSentToComponent (canvas))
            return false;

    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
        return true; // the pan tool follows the key state

    if (! hooks.hasSelectedLayer())
        return false;
    // While a preview render runs the keys are refused, as the tools' are.
    if (parts.shownLayerControls != nullptr && ! hooks.isBusy() && parts.shownLayerControls->keyPressed (key))
        return true;

    auto* tool = hooks.activeTool();
    if (tool != nullptr && tool->isSelected() && ! hooks.isBusy())
        return tool->keyPressed (key);
    return false;
}

bool WindowKeys::keyStateChanged (bool isKeyDown)
{
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;

    // Tab hides and shows the panels through its command (one toggle per
    // press); here it only stops when the controls are off.
    if (parts.isKeyDown (juce::KeyPress::tabKey) && ! parts.controlsEnabled)
        return false;

    if (hooks.canvasWithPicture() == nullptr || (! parts.controlsEnabled && ! parts.exclusiveMode))
        return true;

    if (parts.isKeyDown (juce::KeyPress::spaceKey) && ! textEditorHasFocus())
    {
        auto* pan = parts.panTool.get();
        // While space stays down, later key changes end here because the pan tool is already
        // selected. Without this check the pan tool itself would be remembered as the tool to go
        // back to.
        if (pan == nullptr || pan->isSelected())
            return true;
        parts.toolBeforePanning = hooks.activeTool();
        hooks.setActiveTool (pan);
        parts.panningBySpace = true;
        return true;
    }

    // Reached once space is up, or when a text editor has the focus. The flag and the remembered
    // tool are cleared before the switch, so the return happens once.
    if (parts.panningBySpace)
    {
        auto* back = parts.toolBeforePanning;
        parts.panningBySpace = false;
        parts.toolBeforePanning = nullptr;
        if (back != nullptr)
        {
            hooks.setActiveTool (back);
            return true;
        }
    }

    if (! hooks.hasSelectedLayer())
        return false;
    if (parts.shownLayerControls != nullptr && ! hooks.isBusy() && parts.shownLayerControls->keyStateChanged (isKeyDown))
        return true;

    auto* tool = hooks.activeTool();
    if (tool != nullptr && tool->isSelected() && ! hooks.isBusy())
        tool->keyStateChanged (isKeyDown);
    return true;
}
