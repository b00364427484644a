#pragma once

#include "resources/content/ContentGenerator.h"

#include <juce_graphics/juce_graphics.h>

// The textures of the painterly filters, in one pack group: the canvas weave
// that the canvas effect displaces a picture by ("Canvas"), the fibre strands
// that the fibre effect works into an edge mask ("Fibers"), and two numbered
// sets of paper that the texture reliefs press into a picture: gouache paper
// and board ("Gouche1" .. "Gouche4") and drawing and watercolour papers
// ("Realism-1" .. "Realism-4").
//
// All are grey pictures made from seeded, band-limited noise (every feature
// at least a few pixels across and softened once more at the end), so they
// scale down without aliasing and depend only on their names. The canvas
// repeats seamlessly (the filter tiles it). The paper sets are stored as
// depth maps: the reliefs invert them, so the bright places of a stored
// paper are its hollows and the dark ones the tooth that stands up.
namespace lumetra::content
{
juce::String paintTextureGroup();
juce::StringArray paintTextureNames();

// The texture at its pack size (Canvas 512 x 512, the others 1024 x 1024),
// or an eighth of that with `small`. Unknown names give a null image.
juce::Image makePaintTexture (const juce::String& name, bool small = false);

// The pack item: the papers as PNG (the reliefs magnify every step between
// neighbouring bytes, so they must not carry a lossy encoder's blocks), the
// canvas and the fibres as JPEG (they only move and weight pixels).
GeneratedItem makePaintTextureItem (const juce::String& name, bool small = false);

// Cells for the content contact sheet, each cell x cell: every texture at
// full size (the canvas tiled around a corner so a seam would show), and each
// paper lit from the upper right as the reliefs light it.
juce::Array<juce::Image> paintTextureSheetCells (int cell);
} // namespace lumetra::content
