#include "widgets/SxMenuPlacement.h"

juce::Component* sxWindowForMenu (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
        if (auto* window = target->getTopLevelComponent(); window != nullptr && window->isOnDesktop())
            return window;

    return nullptr;
}
