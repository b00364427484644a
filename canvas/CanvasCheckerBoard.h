#pragma once

// The checkerboard the canvas draws behind a picture, one row of cells at a
// time: the cells, their colours and their pixels are those of
// juce::Graphics::fillCheckerBoard, but the framework's own builds one list
// of every cell of the area and an edge table for all of them at once,
// which for a picture filling a large window asks for tens of megabytes at
// every paint. A row of cells needs a few kilobytes.

#include <juce_graphics/juce_graphics.h>

void fillCanvasCheckerBoard (juce::Graphics& g, juce::Rectangle<float> area, float checkWidth, float checkHeight,
                             juce::Colour colour1, juce::Colour colour2);
