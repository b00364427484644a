// The product's own control dispatch and keys, ahead of the main window's
// (app/window/WindowControls.h, app/window/WindowKeys.h).

#include "app/program/LumetraAppComponent.h"

#include "panels/layers/LayerControls.h"

void LumetraAppComponent::controlChanged (juce::Component* component)
{
    // The main placement tool answers its own reset button.
    if (component != nullptr && component->getName() == "resetToolButton")
        return;
    GenericAppComponentLayers::controlChanged (component);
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
