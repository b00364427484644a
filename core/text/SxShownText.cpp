#include "core/text/SxShownText.h"

#include "core/text/SxArabicJoining.h"
#include "core/text/SxFontFallback.h"

namespace
{
// What the framework's layout takes for white space (a break and no width at
// a line's end).
bool isLayoutBlank (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c) || c == 0x00a0 || c == 0x2007 || c == 0x202f || c == 0x2060;
}

// The controls that draw nothing and steer only the order or the joining.
bool drawsNothingShown (juce::juce_wchar c, SxBidiClass type)
{
    return type == SxBidiClass::BN || c == 0x200e || c == 0x200f || c == 0x061c;
}

bool isShownLineBreak (juce::juce_wchar c) { return c == '\n' || c == '\r'; }
} // namespace

SxShownParagraph shapeParagraph (const juce::String& paragraph, const juce::Font& font)
{
    const auto withFallback = withFontFallback (font);
    const auto joined = joinArabicLetters (paragraph, [&withFallback] (juce::juce_wchar c) {
        return fontCanDraw (withFallback, c);
    });

    std::vector<SxBidiClass> types;
    std::vector<juce::juce_wchar> codes;
    types.reserve (joined.size());
    codes.reserve (joined.size());
    for (const auto& c : joined)
    {
        types.push_back (bidiClassOf (c.code));
        codes.push_back (c.code);
    }

    SxShownParagraph shown;
    shown.level = paragraphLevelOf (types);
    const auto levels = resolveBidiLevels (types, shown.level, codes);
    shown.chars.reserve (joined.size());
    for (size_t i = 0; i < joined.size(); ++i)
    {
        const auto& c = joined[i];
        if (drawsNothingShown (c.code, types[i]))
            continue;
        const auto level = levels[i];
        shown.chars.push_back ({ level % 2 == 1 ? bidiMirrorOf (c.code) : c.code, c.source, c.length, level, types[i] });
    }
    return shown;
}

std::vector<int> shownOrder (const SxShownParagraph& paragraph, int first, int last)
{
    const int count = (int) paragraph.chars.size();
    first = juce::jlimit (0, count, first);
    last = juce::jlimit (first, count, last);

    int end = last;
    while (end > first && isLayoutBlank (paragraph.chars[(size_t) end - 1].code))
        --end;

    std::vector<SxBidiClass> types;
    std::vector<uint8_t> levels;
    types.reserve (paragraph.chars.size());
    levels.reserve (paragraph.chars.size());
    for (const auto& c : paragraph.chars)
    {
        types.push_back (c.type);
        levels.push_back (c.level);
    }
    auto order = reorderBidiLine (types, levels, paragraph.level, first, end);
    for (int i = end; i < last; ++i)
        order.push_back (i);
    return order;
}

namespace
{
// Where the paragraph's lines start (indices into its chars), broken as the
// framework's justified layout breaks them: a line takes at least one
// character; the first letter that reaches past the width ends it after
// the last white space before it, or before that letter when there is none.
std::vector<int> shownLineStarts (const SxShownParagraph& paragraph, const juce::Font& font, float width)
{
    std::vector<int> starts { 0 };
    const int n = (int) paragraph.chars.size();
    if (width <= 0.0f || n == 0)
        return starts;

    juce::String codes;
    for (const auto& c : paragraph.chars)
        codes += juce::String::charToString (c.code);
    juce::Array<int> glyphs;
    juce::Array<float> x;
    withFontFallback (font).getGlyphPositions (codes, glyphs, x);
    if (x.size() < n + 1)
        return starts;

    // Broken a little early: the framework measures the line again in its
    // shown order, where other letters stand side by side.
    const float slack = 0.5f;
    for (int start = 0; start < n;)
    {
        const float limit = x[start] + width - slack;
        int i = start + 1, lastBreak = -1;
        for (; i < n; ++i)
        {
            if (isLayoutBlank (paragraph.chars[(size_t) i].code))
                lastBreak = i + 1;
            else if (x[i + 1] - 0.0001f >= limit)
            {
                if (lastBreak >= 0)
                    i = lastBreak;
                break;
            }
        }
        if (i < n)
            starts.push_back (i);
        start = i;
    }
    return starts;
}
} // namespace

juce::String textAsShown (const juce::String& text, const juce::Font& font, float wrapWidth)
{
    if (! hasRightToLeftLetters (text))
        return text;

    juce::String shown;
    for (auto t = text.getCharPointer();;)
    {
        // One paragraph, then its line break as the text has it.
        juce::String paragraph;
        while (! t.isEmpty() && ! isShownLineBreak (*t))
            paragraph += juce::String::charToString (t.getAndAdvance());
        juce::String lineBreak;
        if (! t.isEmpty())
        {
            lineBreak = juce::String::charToString (t.getAndAdvance());
            if (lineBreak == "\r" && *t == '\n')
                lineBreak += juce::String::charToString (t.getAndAdvance());
        }

        const auto shaped = shapeParagraph (paragraph, font);
        auto starts = shownLineStarts (shaped, font, wrapWidth);
        starts.push_back ((int) shaped.chars.size());
        for (size_t line = 0; line + 1 < starts.size(); ++line)
        {
            if (line > 0)
                shown += "\n";
            for (int i : shownOrder (shaped, starts[line], starts[line + 1]))
                shown += juce::String::charToString (shaped.chars[(size_t) i].code);
        }
        shown += lineBreak;
        if (t.isEmpty())
            break;
    }
    return shown;
}
