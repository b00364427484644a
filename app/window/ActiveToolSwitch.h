#pragma once

// The window's active tool: one tool at a time is selected and is the
// canvas's current tool (it hands that tool its mouse events); no tool
// leaves the canvas with the normal cursor.

class GenericAppDocument;
class SxTool;

namespace lumetra::app
{
// Makes `tool` the active tool (null: none) on the canvas (may be null):
// the previous one is deselected, the new one selected and pointed at the
// canvas, and the canvas repainted. Nothing when it already is.
void switchActiveTool (SxTool*& activeTool, SxTool* tool, GenericAppDocument* canvas);
} // namespace lumetra::app
