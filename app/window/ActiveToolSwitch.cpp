/*
 * Moves the selection from one tool to another and keeps the caller's activeTool pointer, both
 * tools' selected states, the new tool's canvas pointer and the canvas's currentTool in step.
 */
#include "app/window/ActiveToolSwitch.h"

#include "canvas/GenericAppDocument.h"
#include "widgets/SxTool.h"

namespace lumetra::app
{
void switchActiveTool (SxTool*& activeTool, SxTool* tool, GenericAppDocument* canvas)
{
    // Null to null ends here too, so choosing no tool twice leaves the cursor alone.
    if (tool == activeTool)
        return;

    if (tool != nullptr)
    {
        if (activeTool != nullptr)
            activeTool->setSelected (false);
        if (canvas != nullptr)
            canvas->currentTool = nullptr;
        activeTool = tool;
        tool->canvas = canvas;
        if (canvas != nullptr)
            canvas->currentTool = tool;
        tool->setSelected (true);
    }
    else
    {
        if (activeTool != nullptr)
            activeTool->setSelected (false);
        activeTool = nullptr;
        if (canvas != nullptr)
        {
            canvas->currentTool = nullptr;
            canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
        }
    }

    if (canvas != nullptr)
        canvas->repaint();
}
} // namespace lumetra::app
