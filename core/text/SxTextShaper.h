#pragma once

// Text laid out as the desktop lays it out: each paragraph in its reading
// order by the bidirectional algorithm (FriBidi), each run of one font,
// script and direction shaped by HarfBuzz with the font file's own rules
// (letters that join, reorder, form clusters or stack their marks), and a
// letter the font lacks taken, with its whole cluster, from the first font
// of the system's fallback order that has it (platform/FontFallback.h). A
// letter no installed font has shows as the font's own missing-glyph box
// (where that draws nothing, the first fallback font's that draws).
//
// Glyphs are numbered by their index in the font file they come from, and
// drawn from that file's outlines (FreeType) through `shapedFontFor`, a
// framework font of those glyphs: the canvas, the text layer's render and
// its text box draw the same glyphs.
//
// Everything is measured in units of the font height: a face's height is
// its ascender less its descender, as the framework sizes a font file.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

// One cluster: characters [start, end) of the text that show as one (a
// letter with its marks, a conjunct, a ligature), with the glyphs that
// draw them in the order they show, left to right.
struct SxShapedCluster
{
    struct Glyph
    {
        int number = 0;           // the glyph as the shaped font draws it (face and index)
        float offset = 0;         // from the cluster's left end
        float rise = 0;           // up from the baseline
    };

    int start = 0, end = 0;
    float advance = 0;            // its width
    uint8_t level = 0;            // bidirectional level: odd reads right to left
    bool whitespace = false;      // a space, a tab or a line break: breaks lines, draws nothing
    std::vector<Glyph> glyphs;
};

// The text shaped, in units of the font height: its paragraphs, each a list
// of clusters in the text's order.
struct SxShapedText
{
    struct Paragraph
    {
        int start = 0, end = 0;   // its characters, its line break left out
        bool rightToLeft = false; // by its first strong letter
        std::vector<SxShapedCluster> clusters;
    };

    juce::String text;
    std::vector<Paragraph> paragraphs;
    float ascent = 0.8f, descent = 0.2f; // of the font's own face
    juce::Array<juce::juce_wchar> missing; // letters no installed font has, each once
};

// One line as it shows at a height: the clusters, left to right, with the
// left end of each from the line's start.
struct SxShownLine
{
    struct Piece
    {
        const SxShapedCluster* cluster = nullptr;
        float left = 0;           // from the line's start (its letters' left end)
        float at = 0;             // where the cluster starts in the text's order, from the text's start
        float width = 0;
    };

    int paragraph = 0;
    int start = 0, end = 0;       // characters of the text on the line, its line break left out
    bool rightToLeft = false;     // the paragraph's direction
    float width = 0;              // to the right end of its last letter (white space at the line's end takes no room)
    float leading = 0;            // the width of its white space at the end, which a right-to-left line shows left of its letters
    bool inTextOrder = true;      // its clusters show in the text's order
    std::vector<Piece> pieces;    // left to right
};

// Shapes the text with the font (its family and style; the height does not
// matter). Line breaks ("\n", "\r", "\r\n") end paragraphs; a paragraph
// reads right to left when its first strong letter does. Shaped texts are
// made afresh on each call; safe from any thread.
SxShapedText shapeText (const juce::String& text, const juce::Font& font);

// The lines of shaped text at a font height: each paragraph broken after
// the last white space that lets a line fit in `wrapWidth` pixels, or
// before the cluster that does not (no width: the paragraphs' own lines),
// then each line in the order it shows. Widths in pixels; the pieces'
// places in pixels.
std::vector<SxShownLine> showLines (const SxShapedText& shaped, float height, float wrapWidth = 0.0f);

// The characters [first, end) of one paragraph as one line at a font height
// (the clusters that start there), in the order they show: a line of
// another layout's breaking.
SxShownLine showPart (const SxShapedText& shaped, int first, int end, float height);

// The lines laid out as glyphs of the shaped font at (x, y) (the first
// line's baseline at y + ascent), each line moved in `maxWidth` by the
// alignment (the line's letters, without its white space at the end,
// flush left, centred or flush right), lines `height + leading` apart.
// White space shows as glyphs that draw nothing.
juce::GlyphArrangement arrangeLines (const SxShapedText& shaped, const std::vector<SxShownLine>& lines,
                                     const juce::Font& font, float height, float x, float y, float maxWidth,
                                     juce::Justification justification, float leading);

// The framework font that draws the glyph numbers of texts shaped with
// `font` (same family and style), at the font's height. Its glyphs are
// outlines from the font files, as they are; its ascent and descent those
// of the font's own face.
juce::Font shapedFontFor (const juce::Font& font);

// The glyph index in its font file and the file of a glyph number of a
// shaped font (for tests); an empty file for a number of no face.
struct SxGlyphSource
{
    juce::String file;
    int faceIndex = 0;
    uint32_t glyph = 0;
};
SxGlyphSource glyphSourceOf (const juce::Font& font, int glyphNumber);

// For tests: the families a family falls back on for shaping, in place of
// the system's order (an empty function: the system's order again).
void setShapingFallbackOrderForTesting (std::function<juce::StringArray (const juce::String& family)> order);
