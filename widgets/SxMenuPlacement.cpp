#include "widgets/SxMenuPlacement.h"

juce::Component* sxWindowForMenu (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
        if (auto* window = target->getTopLevelComponent(); window != nullptr && window->isOnDesktop())
        {
            // A framework window keeps its own parts (title bar, menu bar,
            // borders) to itself: the menu goes into its content.
            if (auto* framed = dynamic_cast<juce::ResizableWindow*> (window))
                if (auto* content = framed->getContentComponent())
                    return content;
            return window;
        }

    return nullptr;
}
