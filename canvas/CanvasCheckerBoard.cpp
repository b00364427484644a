#include "canvas/CanvasCheckerBoard.h"

void fillCanvasCheckerBoard (juce::Graphics& g, juce::Rectangle<float> area, float checkWidth, float checkHeight,
                             juce::Colour colour1, juce::Colour colour2)
{
    if (! (checkWidth > 0.0f) || ! (checkHeight > 0.0f))
        return;

    juce::Graphics::ScopedSaveState state (g);
    if (colour1 == colour2)
    {
        g.setColour (colour1);
        g.fillRect (area);
        return;
    }

    // Only the cells the clip can show, counted from the area's corner: the
    // first cell shown is cell (firstX, firstY), and a cell's colour is
    // colour1 where its column and row, counted from there, have the parity
    // of (firstX + firstY).
    const auto clipped = g.getClipBounds().getIntersection (area.getSmallestIntegerContainer());
    if (clipped.isEmpty())
        return;
    const int firstX = (int) (((float) clipped.getX() - area.getX()) / checkWidth);
    const int firstY = (int) (((float) clipped.getY() - area.getY()) / checkHeight);
    const float startX = area.getX() + (float) firstX * checkWidth;
    const float startY = area.getY() + (float) firstY * checkHeight;
    const float right = (float) clipped.getRight(), bottom = (float) clipped.getBottom();
    const int firstColourSet = (firstX ^ firstY) & 1;

    int row = 0;
    for (float y = startY; y < bottom; y += checkHeight, ++row)
        for (int set = 0; set < 2; ++set)
        {
            juce::RectangleList<float> cells;
            for (float x = startX + (float) ((set + row) & 1) * checkWidth; x < right; x += checkWidth * 2.0f)
                cells.addWithoutMerging ({ x, y, checkWidth, checkHeight });
            cells.clipTo (area);
            g.setColour (set == firstColourSet ? colour1 : colour2);
            g.fillRectList (cells);
        }
}
