#pragma once

// The torn-path tool: records the pointer's track in document pixels while
// the button is held, draws it as a two-tone line with a ring at each end,
// and hands the whole track, resampled to an even spacing, to its client.

#include "canvas/SxToolCallbacks.h"
#include "core/geometry/SxPointList.h"
#include "widgets/SxTool.h"

class SxPointListLineTool : public SxTool
{
public:
    SxPointListLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                         const juce::Image& down, juce::uint8 toolId);

    void prepareTool() override {}
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    bool isDrawing() const { return drawing; }
    bool isPinching() const { return pinching; }
    const SxPointList& getPoints() const { return points; }

    // Spacing of the path handed to the client, document pixels.
    static constexpr float resampleSpacing = 10.0f;

    SxPointListLineToolCallback* callback = nullptr;

private:
    SxFloatPoint toDocument (const juce::MouseEvent& e) const;

    SxFloatPoint lastPoint;
    SxPointList points;
    juce::Path outerOutline, innerOutline;
    int strokedCount = 0;
    juce::uint8 toolId = 0;
    bool pinching = false;
    bool drawing = false;
};
