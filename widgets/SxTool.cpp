#include "widgets/SxTool.h"

SxTool::SxTool (const juce::String& componentName) : SxComponent (componentName)
{
    toolUIComponent = std::make_unique<SxComponent> ("toolUIComponent");
}

SxTool::~SxTool()
{
    // The options may still sit in a tool strip's container.
    if (toolUIComponent != nullptr)
        if (auto* parent = toolUIComponent->getParentComponent())
            parent->removeChildComponent (toolUIComponent.get());
}

void SxTool::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;

    if (toolCallback != nullptr)
        toolCallback->toolSelectionChanged (this, selected);

    if (secondToolCallback != nullptr)
        secondToolCallback->toolSelectionChanged (this, selected);
}
