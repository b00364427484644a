/*
 * Lays text out into glyphs in one of two ways. Text with line breaks keeps its own lines and is
 * not checked against the box, while other text is first wrapped into lines by width and then
 * placed from the top down. Both ways place their lines through addLine, and the count of what did
 * not fit comes from the second alone.
 */
#include "extras/bubble/SxFittedText.h"

namespace
{
void addLine (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& line, float x, float y,
              float width, juce::Justification justification)
{
    juce::GlyphArrangement one;
    // Laid out at the origin first, because right and centred lines need their measured width
    // before they can be placed.
    one.addLineOfText (font, line, 0.0f, 0.0f);
    const float lineWidth = one.getBoundingBox (0, -1, false).getWidth();
    float left = x;
    if (justification.testFlags (juce::Justification::right))
        left = x + width - lineWidth;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        left = x + (width - lineWidth) * 0.5f;
    // y is the top of the line, so the ascent is added to reach the baseline.
    one.moveRangeOfGlyphs (0, -1, left, y + font.getAscent());
    glyphs.addGlyphArrangement (one);
}
} // namespace

int sxAddFittedTextCountingCuts (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                                 float x, float y, float width, float height, juce::Justification justification,
                                 int maxLines, float, float lineSpacing, bool)
{
    const float advance = font.getHeight() * lineSpacing;

    if (text.containsAnyOf ("\r\n"))
    {
        auto lines = juce::StringArray::fromLines (text);
        for (int i = 0; i < lines.size(); ++i)
            addLine (glyphs, font, lines[i], x, y + (float) i * advance, width, justification);
        return 0;
    }

    // Greedy word wrap; a word wider than the box, a line past maxLines or a
    // line below the box bottom is cut.
    auto words = juce::StringArray::fromTokens (text, " ", {});
    words.removeEmptyStrings();
    juce::StringArray lines;
    juce::String current;
    int cut = 0;
    for (auto& word : words)
    {
        // A word that is too wide is counted whole, yet still takes a line of its own; words are
        // not split.
        if (font.getStringWidthFloat (word) > width)
            cut += word.length();
        const auto candidate = current.isEmpty() ? word : current + " " + word;
        if (current.isEmpty() || font.getStringWidthFloat (candidate) <= width)
            current = candidate;
        else
        {
            lines.add (current);
            current = word;
        }
    }
    if (current.isNotEmpty())
        lines.add (current);

    for (int i = 0; i < lines.size(); ++i)
    {
        const float top = y + (float) i * advance;
        // With a box 100 high, font height 40 and line spacing 1, tops fall at 0, 40 and 80; the
        // third line would end at 120 and is cut.
        if (i >= maxLines || top + font.getHeight() > y + height || width <= 0.0f)
        {
            cut += lines[i].removeCharacters (" ").length();
            continue;
        }
        addLine (glyphs, font, lines[i], x, top, width, justification);
    }
    return cut;
}
