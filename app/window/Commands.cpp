// The product's answer to the command that activates the default tool.

#include "app/program/LumetraAppComponent.h"

void LumetraAppComponent::activateDefaultTool()
{
    if (auto* tool = getMainPlacementTool())
        setActiveTool (tool);
}
